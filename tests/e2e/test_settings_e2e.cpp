// The whole program on a host root: settings survive an orderly shutdown and a kill, a fatal
// error leaves its record. Settings are changed through the start-up stand-in's control FIFO.
#include "support/file_bytes.h"
#include "support/host_root.h"
#include "system/h_nvram.h"
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int STARTED_MS = 20000;

class Program : public ::testing::Test
{
  protected:
    HostRoot root;

    void startAndWait()
    {
        ASSERT_TRUE(root.start());
        ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    }
    // Writes one line to the control FIFO and waits for the log line it causes.
    void control(const std::string& line, const std::string& expectLog)
    {
        {
            std::ofstream f(root.path("tmp/lorvat/control"));
            f << line << "\n";
        }
        ASSERT_TRUE(root.waitForLog(expectLog, 5000)) << line << "\n" << root.output();
    }
    int shutdown()
    {
        std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
        int status = root.waitExit(10000);
        if (status != 10) ADD_FAILURE() << "shutdown ended with " << status << "\n" << root.output();
        return status;
    }
    std::string data(const std::string& name) const { return root.dataDir() + "/" + name; }
};

TEST_F(Program, FirstStartWritesTheVersionWord)
{
    startAndWait();
    EXPECT_EQ(FileBytes_lSize(data("nvr_entries.dat")), 186628);
    EXPECT_EQ(FileBytes_u32At(data("nvr_entries.dat"), 186624), 0xFFFFFFF8u);
    EXPECT_EQ(FileBytes_lSize(data("nvr_statbit.dat")), 5836);
    EXPECT_EQ(FileBytes_u32At(data("nvr_statbit.dat"), 1458 * 4) & 1u, 1u);
    EXPECT_EQ(shutdown(), 10);
}

TEST_F(Program, SettingSurvivesOrderlyShutdownWithNvramLast)
{
    startAndWait();
    control("set S1A3 42", "control: set S1A3 = 42");
    EXPECT_EQ(shutdown(), 10);
    std::string out = root.output();
    size_t nvram = out.find("shutdown: NVRAM last");
    ASSERT_NE(nvram, std::string::npos) << out;
    EXPECT_EQ(out.find("shutdown: ", nvram + 1), out.find("shutdown: settings saved")) << out;
    EXPECT_NE(out.find("status 10"), std::string::npos);
    startAndWait();
    control("get S1A3", "control: S1A3 = 42");
    EXPECT_EQ(shutdown(), 10);
}

TEST_F(Program, KillLosesNothingStoredBefore)
{
    startAndWait();
    control("set S111 5", "control: set S111 = 5");
    control("set SMDL 574", "control: set SMDL = 574");
    EXPECT_EQ(shutdown(), 10);
    startAndWait();
    control("set S111 6", "control: set S111 = 6");
    control("set SMDL 575", "control: set SMDL = 575"); // a header item: written at once
    control("set S222 7", "control: set S222 = 7");
    // The NVRAM task writes the header item on its own thread, without a save.
    const U32 smdl = H_NVRAM_u32SlotOf(FCID("SMDL"));
    for (int i = 0; i < 500 && FileBytes_u32At(data("nvr_entries.dat"), smdl * 4) != 575u; ++i)
        usleep(10000);
    root.signal(SIGKILL);
    EXPECT_EQ(root.waitExit(), 128 + SIGKILL);
    startAndWait();
    control("get S111", "control: S111 = 5");
    control("get SMDL", "control: SMDL = 575");
    control("get S222", "control: S222 absent");
    EXPECT_EQ(shutdown(), 10);
}

TEST_F(Program, FatalErrorLeavesItsRecordAndExits10)
{
    // Without the NVRAM task the start-up task gives up after 50 x 100 ms.
    ASSERT_TRUE(root.start({"task_rem", "14"}));
    EXPECT_EQ(root.waitExit(STARTED_MS), 10) << root.output();
    std::ifstream f(data("FATAL.LOG"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(f, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 24u);
    EXPECT_EQ(lines[1].rfind("error: STARTUP: Where's tNVRAM in ", 0), 0u) << lines[1];
    // Main waited for the start-up task, which never got so far: no later task started.
    EXPECT_EQ(root.output().find("T_TONE_vMain"), std::string::npos) << root.output();
    ASSERT_TRUE(root.start({"task_rem", "14"}));
    EXPECT_EQ(root.waitExit(STARTED_MS), 10);
    std::ifstream again(data("FATAL.LOG"));
    int n = 0;
    for (std::string l; std::getline(again, l);)
        ++n;
    EXPECT_EQ(n, 4); // a second record appended
}

TEST_F(Program, WithoutStartupTaskMainNeverStartsTheRest)
{
    ASSERT_TRUE(root.start({"task_rem", "18"}));
    // Main starts the serial-port task, then waits for the start-up task for ever: none of
    // the tasks it starts after that (the tone task first to log) comes.
    ASSERT_TRUE(root.waitForLog("T_UART_vMain", STARTED_MS)) << root.output();
    EXPECT_FALSE(root.waitForLog("T_TONE_vMain", 1500)) << root.output();
    root.signal(SIGTERM);
    EXPECT_EQ(root.waitExit(), 2);
}
} // namespace

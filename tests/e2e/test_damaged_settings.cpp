// Settings files that cannot be read must never stop a start: they are moved aside and the
// unit starts anew with its defaults; a data directory that cannot be written leaves the
// unit running on its defaults; a save that cannot be written is reported, not claimed.
#include "support/file_bytes.h"
#include "support/host_root.h"
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int STARTED_MS = 20000;

class Settings : public ::testing::Test
{
  protected:
    HostRoot root;

    std::string data(const std::string& name) const { return root.dataDir() + "/" + name; }
    bool startAndWait()
    {
        if (!root.start()) return false;
        bool ok = root.waitForLog("startup: system running", STARTED_MS);
        if (!ok) ADD_FAILURE() << root.output();
        return ok;
    }
    void control(const std::string& line, const std::string& expectLog)
    {
        std::ofstream(root.path("tmp/lorvat/control")) << line << "\n";
        EXPECT_TRUE(root.waitForLog(expectLog, 5000)) << line << "\n" << root.output();
    }
    void shutdown()
    {
        std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
        EXPECT_EQ(root.waitExit(10000), 10) << root.output();
    }
    bool exists(const std::string& name) const
    {
        struct stat st;
        return lstat(data(name).c_str(), &st) == 0;
    }
};

TEST_F(Settings, DamagedFilesAreMovedAsideAndTheUnitStartsAnew)
{
    struct Case
    {
        const char* name;
        std::function<void(const std::string& dir)> damage;
        bool bitmapMoved; // else only the entries file was there to move
    } cases[] = {
        {"entries cut to 100 bytes",
         [](const std::string& d) { (void)truncate((d + "/nvr_entries.dat").c_str(), 100); }, true},
        {"entries cut by 4 bytes",
         [](const std::string& d) { (void)truncate((d + "/nvr_entries.dat").c_str(), 186624); }, true},
        {"entries empty", [](const std::string& d) { (void)truncate((d + "/nvr_entries.dat").c_str(), 0); },
         true},
        {"bitmap cut to 1 byte",
         [](const std::string& d) { (void)truncate((d + "/nvr_statbit.dat").c_str(), 1); }, true},
        {"bitmap cut to 5832 bytes",
         [](const std::string& d) { (void)truncate((d + "/nvr_statbit.dat").c_str(), 5832); }, true},
        {"bitmap without the version bit",
         [](const std::string& d) { HostRoot_bWriteFile(d + "/nvr_statbit.dat", std::string(5836, '\0')); },
         true},
        {"entries missing beside a bitmap",
         [](const std::string& d) { unlink((d + "/nvr_entries.dat").c_str()); }, true},
        {"entries path a directory",
         [](const std::string& d)
         {
             unlink((d + "/nvr_entries.dat").c_str());
             mkdir((d + "/nvr_entries.dat").c_str(), 0755);
         },
         true},
    };
    ASSERT_TRUE(startAndWait());
    shutdown();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.damage(root.dataDir());
        ASSERT_TRUE(startAndWait());
        EXPECT_NE(root.output().find("settings files moved aside"), std::string::npos);
        EXPECT_TRUE(exists("nvr_statbit.dat.bad")) << "the damaged files are kept";
        // A new unit: the version word is there, and a setting survives the next start.
        EXPECT_EQ(FileBytes_u32At(data("nvr_entries.dat"), 186624), 0xFFFFFFF8u);
        control("set S1A3 42", "control: set S1A3 = 42");
        shutdown();
        ASSERT_TRUE(startAndWait());
        EXPECT_EQ(root.output().find("moved aside"), std::string::npos);
        control("get S1A3", "control: S1A3 = 42");
        control("set S1A3 0", "control: set S1A3 = 0");
        shutdown();
    }
    // Moving aside again replaces the older copy, also a directory of that name.
    EXPECT_TRUE(exists("nvr_entries.dat.bad"));
}

// Runs the program as an ordinary user when the tests run as root, for whom no mode bit
// makes a directory read-only.
class AsUser
{
  public:
    explicit AsUser(HostRoot& root)
    {
        const char* bin = getenv("LORVAT_BIN");
        m_saved = bin ? bin : "";
        if (geteuid() != 0) return;
        m_wrapper = root.path("lorvat-as-user");
        HostRoot_bWriteFile(m_wrapper,
                            "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups '" + m_saved +
                                "' \"$@\"\n");
        chmod(m_wrapper.c_str(), 0755);
        (void)system(("chmod -R a+rwX '" + root.root() + "'").c_str());
        setenv("LORVAT_BIN", m_wrapper.c_str(), 1);
    }
    ~AsUser() { setenv("LORVAT_BIN", m_saved.c_str(), 1); }
    static bool possible() { return geteuid() != 0 || system("command -v setpriv >/dev/null") == 0; }

  private:
    std::string m_saved, m_wrapper;
};

TEST_F(Settings, ReadOnlyDataDirectoryRunsOnTheDefaults)
{
    if (!AsUser::possible()) GTEST_SKIP() << "no setpriv to leave root";
    AsUser user(root);
    ASSERT_EQ(chmod(root.dataDir().c_str(), 0555), 0);
    ASSERT_TRUE(startAndWait());
    EXPECT_NE(root.output().find("cannot be written, running on the defaults: nothing will be saved"),
              std::string::npos)
        << root.output();
    control("set S1A3 42", "control: set S1A3 = 42");
    std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
    EXPECT_EQ(root.waitExit(10000), 10) << root.output();
    EXPECT_NE(root.output().find("shutdown: settings not saved"), std::string::npos) << root.output();
    EXPECT_EQ(root.output().find("shutdown: settings saved"), std::string::npos);
    chmod(root.dataDir().c_str(), 0755);
}

// A file size limit stands in for a full disk: the settings file cannot grow to the slot.
TEST_F(Settings, SaveThatCannotBeWrittenIsReportedNotClaimed)
{
    ASSERT_TRUE(startAndWait());
    shutdown();
    // CREV lies past the end of the entries file, S1A3 in the middle; 4096 bytes are allowed.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing
    setrlimit(RLIMIT_FSIZE, &small);
    bool started = root.start();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(started);
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    control("set S1A3 42", "control: set S1A3 = 42");
    std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
    EXPECT_EQ(root.waitExit(10000), 10) << root.output();
    std::string out = root.output();
    // S1A3 cannot be written; what else the tasks changed meanwhile may fail with it.
    EXPECT_NE(out.find("NVRAM: save failed, "), std::string::npos) << out;
    EXPECT_NE(out.find(" settings not written"), std::string::npos) << out;
    EXPECT_NE(out.find("shutdown: settings not saved"), std::string::npos) << out;
    EXPECT_EQ(out.find("shutdown: settings saved"), std::string::npos) << out;
    ASSERT_TRUE(startAndWait());
    control("get S1A3", "control: S1A3 absent");
    shutdown();
}
} // namespace

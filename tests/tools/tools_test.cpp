// The host tools a person or a test drives a unit with: they never hang on a unit that is
// not there or does not listen.
#include "support/host_root.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
struct Tool
{
    pid_t pid = -1;
    int out = -1; // standard output and error
    Tool(const std::string& name, const std::vector<std::string>& args)
    {
        int p[2];
        if (pipe(p) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, p[1], 1);
        posix_spawn_file_actions_adddup2(&fa, p[1], 2);
        posix_spawn_file_actions_addclose(&fa, p[0]);
        const std::string path = std::string(LORVAT_BINARY_DIR) + "/" + name;
        std::vector<char*> argv = {const_cast<char*>(path.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(p[1]);
        out = p[0];
    }
    ~Tool()
    {
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0) close(out);
    }
    // Reads output until it holds n bytes or text, or timeoutMs pass.
    std::string Read(size_t n, const std::string& text, int timeoutMs)
    {
        std::string got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (got.size() < n && (text.empty() || got.find(text) == std::string::npos))
        {
            const int left = (int)std::chrono::duration_cast<std::chrono::milliseconds>(
                                 until - std::chrono::steady_clock::now())
                                 .count();
            struct pollfd p = {out, POLLIN, 0};
            if (left <= 0 || poll(&p, 1, left) <= 0) break;
            char buf[8192];
            const ssize_t r = read(out, buf, sizeof buf);
            if (r <= 0) break;
            got.append(buf, (size_t)r);
        }
        return got;
    }
    // Exit status, or -1 when it still runs after timeoutMs.
    int Wait(int timeoutMs)
    {
        for (int waited = 0; waited <= timeoutMs; waited += 10)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
};

std::string TempRoot(const char* name)
{
    const std::string root =
        std::string(LORVAT_BINARY_DIR) + "/test-output/" + name + std::to_string(getpid());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/dev/input");
    return root;
}

TEST(Tools, KeysendWithoutAKeyReaderSaysSoAndFails)
{
    const std::string root = TempRoot("keysend");
    ASSERT_EQ(mkfifo((root + "/dev/input/event6").c_str(), 0666), 0);
    Tool t("keysend", {root, "menu"});
    ASSERT_GT(t.pid, 0);
    EXPECT_EQ(t.Wait(30000), 1);
    EXPECT_NE(t.Read(1 << 20, "no reader", 5000).find("no reader"), std::string::npos);
    // With a reader the key's press and release arrive.
    const int reader = open((root + "/dev/input/event6").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    Tool ok("keysend", {root, "menu", "1"});
    EXPECT_EQ(ok.Wait(30000), 0);
    char buf[256];
    EXPECT_GT(read(reader, buf, sizeof buf), 0);
    close(reader);
    std::filesystem::remove_all(root);
}

// The unit's side of a feeder's line: far more than a pseudo-terminal buffers, written
// blocking; TRUE when it all went out.
bool FloodLine(const std::string& root, Tool& t)
{
    const int unit = open((root + "/dev/ttyO4").c_str(), O_RDWR | O_NOCTTY);
    if (unit < 0) return false;
    const std::string block(200000, 'x');
    size_t done = 0;
    std::thread writer(
        [&]
        {
            while (done < block.size())
            {
                const ssize_t w = write(unit, block.data() + done, block.size() - done);
                if (w <= 0) break;
                done += (size_t)w;
            }
        });
    for (int waited = 0; waited < 60000 && done < block.size(); waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done < block.size()) kill(t.pid, SIGKILL); // the line goes down: a stuck writer returns
    writer.join();
    close(unit);
    return done == block.size();
}

TEST(Tools, NmeafeedReadsWhatTheUnitSendsQuietlyOrIntoAFile)
{
    const std::string root = TempRoot("nmeafeed");
    const std::string file = root + "/feed.txt", copy = root + "/sent.bin";
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("$GPGLL,5300.0000,N,00600.0000,E,120000,A*2C\n", f);
    fclose(f);
    {
        // By default nothing of it reaches the terminal, and the port never fills.
        Tool t("nmeafeed", {root, file, "ttyO4", "20", "loop"});
        ASSERT_GT(t.pid, 0);
        ASSERT_NE(t.Read(1 << 20, "->", 30000).find("->"), std::string::npos);
        EXPECT_TRUE(FloodLine(root, t));
        const std::string shown = t.Read(1 << 20, "", 500);
        EXPECT_EQ(shown.find('x'), std::string::npos) << shown.size() << " bytes shown";
    }
    {
        Tool t("nmeafeed", {"-o", copy, root, file, "ttyO4", "20", "loop"});
        ASSERT_GT(t.pid, 0);
        ASSERT_NE(t.Read(1 << 20, "->", 30000).find("->"), std::string::npos);
        EXPECT_TRUE(FloodLine(root, t));
        size_t xs = 0;
        for (int waited = 0; waited < 30000 && xs < 200000; waited += 50)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::error_code e;
            xs = (size_t)std::filesystem::file_size(copy, e);
        }
        EXPECT_EQ(xs, 200000u);
    }
    std::filesystem::remove_all(root);
}
TEST(Tools, ControlAsksARunningUnitAndSaysWhenNoneRuns)
{
    HostRoot root;
    auto ask = [&](const std::vector<std::string>& words, int want)
    {
        std::vector<std::string> args = {root.root()};
        args.insert(args.end(), words.begin(), words.end());
        Tool t("control", args);
        EXPECT_GT(t.pid, 0);
        EXPECT_EQ(t.Wait(30000), want) << words[0];
        return t.Read(1 << 16, "\n", 5000);
    };
    // No unit yet (no FIFO), and one that ended (the FIFO left without a reader): said at once.
    EXPECT_EQ(ask({"get", "SNCS"}, 1), "no unit\n");
    ASSERT_EQ(mkfifo(root.path("tmp/lorvat/control").c_str(), 0666), 0);
    EXPECT_EQ(ask({"get", "SNCS"}, 1), "no unit\n");

    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", 60000)) << root.output();
    EXPECT_EQ(ask({"set", "SAIS", "1"}, 0), "set SAIS = 1\n");
    EXPECT_EQ(ask({"get", "SAIS"}, 0), "SAIS = 1\n");
    EXPECT_EQ(ask({"get", "ZZZZ"}, 0), "ZZZZ absent\n");
    // Signed settings are shown signed (the time zone by its range, a position by its kind),
    // and their words are set either way; the others stay unsigned.
    EXPECT_EQ(ask({"get", "SLTZ"}, 0), "SLTZ = -300\n");
    EXPECT_EQ(ask({"set", "SLTZ", "-420"}, 0), "set SLTZ = -420\n");
    EXPECT_EQ(ask({"get", "SLTZ"}, 0), "SLTZ = -420\n");
    EXPECT_EQ(ask({"set", "SLTZ", "4294966996"}, 0), "set SLTZ = -300\n");
    EXPECT_EQ(ask({"get", "SNLN"}, 0), "SNLN = -117220\n");
    EXPECT_EQ(ask({"get", "SNTV"}, 0), "SNTV = 4294967295\n");
    EXPECT_EQ(ask({"shutdown"}, 0), "");
    EXPECT_EQ(root.waitExit(60000), 10) << root.output();
    EXPECT_EQ(ask({"get", "SAIS"}, 1), "no unit\n");
}
} // namespace

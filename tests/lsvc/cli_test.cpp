// The process as a whole: command line, exit statuses, signals, the dump and the log line.
#include "lsvc_env.h"
#include "lsvc/linux_fs.h"
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string Slurp(const std::string& path)
{
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// One run of the real program with its output in files.
struct ProgramRun
{
    std::string dir, out, err;
    pid_t pid = -1;

    explicit ProgramRun(std::vector<std::string> args, bool bDataDir = true)
    {
        char tmpl[] = "/tmp/lorvat-cli-XXXXXX";
        dir = mkdtemp(tmpl);
        out = dir + "/stdout";
        err = dir + "/stderr";
        mkdir((dir + "/usr").c_str(), 0755); // where the root's own data directory goes
        pid = fork();
        if (pid == 0)
        {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            setenv("LORVAT_ROOT", dir.c_str(), 1);
            if (bDataDir)
                setenv("LORVAT_CWD", dir.c_str(), 1);
            else
                unsetenv("LORVAT_CWD");
            std::vector<char*> argv;
            const char* bin = getenv("LORVAT_BIN") ? getenv("LORVAT_BIN") : LORVAT_BINARY_DIR "/lorvat";
            argv.push_back(const_cast<char*>(bin));
            for (std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(bin, argv.data());
            _exit(127);
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        (void)system(("rm -rf '" + dir + "'").c_str());
    }
    bool WaitForOutput(const std::string& text, int ms = 20000)
    {
        return Eventually([&] { return Slurp(out).find(text) != std::string::npos; }, ms);
    }
    // Exit status, or -1 when it did not end in time (then it is killed).
    int Wait(int ms = 20000)
    {
        int status = 0;
        for (int i = 0; i < ms / 10; ++i)
        {
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            L_CLOCK_Sleep(10);
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
};
} // namespace

TEST(CommandLine, BadWordsEndWithStatusOne)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string text;
    } cases[] = {
        {{"task_rem"}, "specifier required for argument task_rem"},
        {{"notone", "quit_sec"}, "specifier required for argument quit_sec"},
        {{"bogus"}, "invalid argument bogus"},
        {{"fake_key", "13"}, "invalid argument 13"},
        {{"fake_key", "-1"}, "invalid argument -1"},
        // Wraps round to 14 in 64 bits: would disable the NVRAM task.
        {{"task_rem", "18446744073709551630"}, "invalid argument 18446744073709551630"},
    };
    for (const Case& c : cases)
    {
        ProgramRun r(c.args);
        EXPECT_EQ(1, r.Wait()) << c.text;
        EXPECT_NE(std::string::npos, Slurp(r.out).find(c.text + "\r\n")) << Slurp(r.out);
    }
}

TEST(CommandLine, FirstLineHasTheLogFormat)
{
    ProgramRun r({"bogus"});
    r.Wait();
    std::string first = Slurp(r.out).substr(0, Slurp(r.out).find('\n') + 1);
    EXPECT_TRUE(std::regex_match(
        first, std::regex(R"( *\d+\.\d{3} +\d+\.\d{3} 72 MAINTHREAD TAVIX7_GPS_b start\r\n)")))
        << first;
}

TEST(Signals, TermEndsWithTwo)
{
    ProgramRun r({});
    ASSERT_TRUE(r.WaitForOutput("LWP ID") /* a task runs: every table exists */);
    kill(r.pid, SIGTERM);
    EXPECT_EQ(2, r.Wait());
    EXPECT_NE(std::string::npos, Slurp(r.out).find("status 2\r\n"));
}

TEST(Signals, IntDumpsTheTablesInOrderAndEndsWithTwo)
{
    ProgramRun r({});
    ASSERT_TRUE(r.WaitForOutput("LWP ID") /* a task runs: every table exists */);
    kill(r.pid, SIGINT);
    EXPECT_EQ(2, r.Wait());
    std::string err = Slurp(r.err);
    size_t at = 0;
    for (const char* head : {"run time ", "task information (72 total)", "timer information (75 total",
                             "semaphore information (318 total)", "queue information (13 total)",
                             "mutex information (117 total)", "mbox information (81 total)",
                             "memory block information (0 static 8 dynamic)"})
    {
        size_t pos = err.find(head, at);
        ASSERT_NE(std::string::npos, pos) << head;
        at = pos;
    }
    EXPECT_NE(std::string::npos, err.find("  18 STARTTASK: active ")) << "task rows";
    EXPECT_NE(std::string::npos, err.find("  104 SEMA_VIEW_UPDATE: pending task #0 () fired at 0"));
}

TEST(DebugExits, WatchdogEndsASilentProcessWithThree)
{
    ProgramRun r({"task_flush", "debug_sec", "1"});
    EXPECT_EQ(3, r.Wait());
    EXPECT_NE(std::string::npos, Slurp(r.err).find("after sleep 0 remaining"));
    EXPECT_NE(std::string::npos, Slurp(r.err).find("task information"));
}

TEST(DebugExits, QuitTimerActsAtTheFirstLogLineAfterItsDeadline)
{
    for (bool nolog : {false, true})
    {
        std::vector<std::string> args = {"quit_sec", "1"};
        if (nolog) args.push_back("no_log");
        ProgramRun r(args);
        L_CLOCK_Sleep(1500); // past the deadline, with nothing logged yet
        EXPECT_EQ(-lsTIMEOUT,
                  [&]
                  {
                      int st;
                      return waitpid(r.pid, &st, WNOHANG) == 0 ? -lsTIMEOUT : 0;
                  }())
            << "only a log line ends it";
        kill(r.pid, SIGTERM); // its exit line is the next log line
        EXPECT_EQ(4, r.Wait()) << nolog;
        EXPECT_NE(std::string::npos, Slurp(r.err).find("mbox information"));
        EXPECT_EQ(nolog, Slurp(r.out).find("quit seconds expired") == std::string::npos);
    }
}

TEST(CommandLine, TaskListsAndFlags)
{
    char a0[] = "lorvat", a1[] = "task_rem", a2[] = "99,3", a3[] = "notone", a4[] = "quit_sec", a5[] = "12";
    char* argv[] = {a0, a1, a2, a3, a4, a5, nullptr};
    ASSERT_EQ(0, L_UTILS_nParseArgs(6, argv));
    EXPECT_TRUE(task_disabled[3]);
    for (int id = 1; id <= 71; ++id)
        EXPECT_EQ(id == 3, task_disabled[id]) << id;
    EXPECT_TRUE(opt_notone);
    EXPECT_EQ(12000u, quit_seconds);
    quit_seconds = 0;
    task_disabled[3] = false;

    char b1[] = "task_flush", b2[] = "task_add", b3[] = "2,18";
    char* argv2[] = {a0, b1, b2, b3, nullptr};
    ASSERT_EQ(0, L_UTILS_nParseArgs(4, argv2));
    for (int id = 1; id <= 71; ++id)
        EXPECT_EQ(id != 2 && id != 18, task_disabled[id]) << id;
    for (bool& d : task_disabled)
        d = false;
}

// What log_me writes to standard output for the one call.
template <class F> std::string LoggedBy(F call)
{
    fflush(stdout);
    char path[] = "/tmp/lorvat-log-XXXXXX";
    int fd = mkstemp(path);
    int saved = dup(1);
    dup2(fd, 1);
    opt_nolog = FALSE;
    call();
    opt_nolog = TRUE;
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(fd);
    std::string text = Slurp(path);
    unlink(path);
    return text;
}

TEST(Log, LongTextIsCutTo255)
{
    std::string line = LoggedBy([] { log_me("%s", std::string(300, 'x').c_str()); });
    EXPECT_NE(std::string::npos, line.find(" " + std::string(255, 'x') + "\r\n")) << line;
}

// A text that brings its own line end is still one line: no empty line after it.
TEST(Log, ATextsOwnLineEndGivesNoEmptyLine)
{
    std::string text = LoggedBy([] { log_me("Get cursor message %d\n", 42); });
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '\n')) << text;
    EXPECT_NE(std::string::npos, text.find(" Get cursor message 42\r\n")) << text;
}

TEST(Helpers, TextAndDirectoryHelpers)
{
    char buf[40];
    EXPECT_STREQ("-255", itoa(-255, buf, 10));
    EXPECT_STREQ("FF", itoa(255, buf, 16));
    EXPECT_STREQ("0", itoa(0, buf, 2));
    EXPECT_EQ(0x1Fu, atoh("1f"));
    EXPECT_EQ(0xABCu, atoh("ABC-9"));
    EXPECT_EQ(16u, atoh("G"));

    char tmpl[] = "/tmp/lorvat-dir-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    LORVAT_DIR* d = FS_OpenDir(dir.c_str());
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(nullptr, FS_ReadDir(d)); // only "." and ".."
    std::ofstream(dir + "/a.txt") << "hello";
    mkdir((dir + "/sub").c_str(), 0755);
    FS_RewindDir(d);
    int files = 0, dirs = 0;
    while (LORVAT_DIRENT* e = FS_ReadDir(d))
    {
        char name[256];
        FS_DirEnt2Name(e, name);
        if (e->attr == 16)
            dirs += std::string(name) == "sub";
        else
            files += std::string(name) == "a.txt" && FS_DirEnt2Size(e) == 5 &&
                     std::string((const char*)e->full_name) == dir + "/a.txt";
    }
    EXPECT_EQ(1, files);
    EXPECT_EQ(1, dirs);
    FS_CloseDir(d);
    EXPECT_EQ(nullptr, FS_OpenDir((dir + "/none").c_str()));
    EXPECT_EQ(255, FS_GetFileAttributes((dir + "/none").c_str()));
    EXPECT_EQ(16, FS_GetFileAttributes(dir.c_str()));
    FILE* f = fopen((dir + "/a.txt").c_str(), "r");
    fgetc(f);
    EXPECT_EQ(5u, FS_GetFileSize(f));
    EXPECT_EQ(1, ftell(f));
    EXPECT_FALSE(LS_feof(f));
    fseek(f, 0, SEEK_END);
    EXPECT_TRUE(LS_feof(f));
    fclose(f);
}

TEST(Helpers, DataDirectoryDefault)
{
    unsetenv("LORVAT_CWD");
    EXPECT_STREQ("/usr/lorvat", L_UTILS_cpGetPathnamePtr());
}

TEST(CommandLine, NumbersAreDigitsOnlyAndInRange)
{
    struct Case
    {
        const char* word;
        const char* value;
        bool ok;
    } cases[] = {
        {"task_rem", "18446744073709551630", false}, // 2^64 + 14
        {"task_rem", "4294967310", false},           // 2^32 + 14
        {"task_rem", "3,x", false},
        {"task_rem", "3,", false},
        {"task_rem", "", false},
        {"task_rem", "+3", false},
        {"task_add", "99,3", true},
        {"fake_key", "12", true},
        {"fake_key", "13", false},
        {"fake_key", "18446744073709551617", false}, // 2^64 + 1
        {"fake_key", "1x", false},
        {"debug_sec", "4294967301", false},       // 2^32 + 5
        {"debug_sec", "0", true},                 // a watchdog would end this test program
        {"quit_sec", "18446744073709552", false}, // times 1000 wraps in 64 bits
        {"quit_sec", "12x", false},
        {"quit_sec", " 1", false},
        {"sleeper", "-1", false},
        {"sleeper", "4294967295", true},
    };
    for (const Case& c : cases)
    {
        std::string w = c.word, v = c.value;
        char a0[] = "lorvat";
        char* argv[] = {a0, &w[0], &v[0], nullptr};
        EXPECT_EQ(c.ok ? 0 : 1, L_UTILS_nParseArgs(3, argv)) << c.word << " " << c.value;
        for (int id = 1; id <= 71; ++id)
            EXPECT_FALSE(task_disabled[id]) << c.value << " " << id;
    }
    quit_seconds = 0;
    debug_seconds = 0;
    opt_fakekey = OPT_FAKEKEY_NONE;
    opt_sleeper = 0;
}

TEST(CommandLine, DataDirectoryDefaultsToTheHostRootsOwn)
{
    ProgramRun r({}, false); // LORVAT_ROOT set, LORVAT_CWD not
    EXPECT_TRUE(
        Eventually([&] { return access((r.dir + "/usr/lorvat/nvr_entries.dat").c_str(), F_OK) == 0; }, 20000))
        << Slurp(r.out);
    kill(r.pid, SIGTERM);
    EXPECT_EQ(2, r.Wait());
}

// The process entry on the main thread (command line, service set-up, the registered Main),
// and the log line, exits and helpers every thread uses.
#include "lsvc/l_utils.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mem.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/dd_cmd.h"
#include "lsvc/dd_root.h"
#include "lsvc/h_memory.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

U64 quit_seconds = 0;
U32 debug_seconds = 0;
U32 opt_fakekey = OPT_FAKEKEY_NONE;
U64 opt_sleeper = 0;
BOOLEAN opt_fake_transducer = FALSE, opt_nolog = FALSE, opt_noadc = FALSE, opt_fsync = FALSE,
        opt_nodisclaimer = FALSE, opt_notone = FALSE;
const char model_string[13] = "TAVIX7_GPS_b";

static std::recursive_mutex s_logMutex;
static FILE* s_pOut = nullptr;            // none until the first log line
static std::atomic<int> last_time{0};     // ms of the monotonic clock at the previous line
static std::atomic<TASK> debug_taskno{0}; // the task that is dumping
static std::atomic<pthread_t> debug_thread{0};
static std::once_flag s_onceFirstLine;
static int s_aSignalPipe[2] = {-1, -1};
static void (*s_pfnMain)(void) = nullptr;

static int prvRawMillis(void)
{
    struct timespec ts;
    CLOCK_internalGetTimespec(&ts);
    return (int)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

// ---- the dump and the exits -------------------------------------------------------------

void L_UTILS_vDumpTables(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_logMutex);
    debug_taskno = L_TASK_GetID(0);
    debug_thread = pthread_self();
    FILE* saved = s_pOut;
    s_pOut = stderr;
    L_TASK_Debug();
    L_TIMER_Debug();
    L_SEMA_Debug();
    L_QUEUE_Debug();
    L_MUTEX_Debug();
    L_MBOX_Debug();
    L_MEM_Debug();
    s_pOut = saved;
    debug_thread = 0;
    debug_taskno = 0;
}

void lm_exit(const char* fname, int lineno, int status)
{
    log_me("exit from file %s line #%d status %d", fname, lineno, status);
    fflush(stdout);
    fflush(stderr);
    // Other threads keep running: leave without running static destructors under them.
    _exit(status);
}

void bail_out(const char* fmt, ...)
{
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    log_me("%s", text);
    lm_exit(__FILE__, __LINE__, 1);
}

// SIGINT and SIGTERM are handed to a helper thread: the dump and the exit must not run
// inside a signal handler that may have interrupted a log line.
static void prvSignalHandler(int sig)
{
    unsigned char c = (unsigned char)sig;
    ssize_t n = write(s_aSignalPipe[1], &c, 1);
    (void)n;
}

static void* prvSignalThread(void*)
{
    for (;;)
    {
        unsigned char c;
        ssize_t n = read(s_aSignalPipe[0], &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 1) return nullptr;
        if (c == SIGINT)
        {
            log_me("exit from file %s line #%d status %d", __FILE__, __LINE__, 2);
            L_UTILS_vDumpTables();
            fflush(stdout);
            fflush(stderr);
            _exit(2);
        }
        lm_exit(__FILE__, __LINE__, 2);
    }
}

static void* prvWatchdog(void*)
{
    L_UTILS_vRealtime();
    int count = 0;
    int prev = last_time.load();
    for (;;)
    {
        struct timespec req = {(time_t)debug_seconds, 0}, rem;
        while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        {
            fprintf(stderr, "%d: after sleep %d remaining (last=%d prev=%d)\n", ++count, (int)rem.tv_sec,
                    last_time.load(), prev);
            req = rem;
        }
        int last = last_time.load();
        fprintf(stderr, "%d: after sleep %d remaining (last=%d prev=%d)\n", ++count, 0, last, prev);
        if (last == prev)
        {
            L_UTILS_vDumpTables();
            fflush(stdout);
            fflush(stderr);
            _exit(3);
        }
        prev = last;
    }
}

static void prvFirstLine(void)
{
    if (pipe(s_aSignalPipe) == 0)
    {
        struct sigaction sa;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = prvSignalHandler;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        // A plain thread: the log line of its start would recurse into this first line.
        pthread_t th;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attr, LORVAT_STACK_FLOOR);
        pthread_create(&th, &attr, prvSignalThread, nullptr);
        pthread_attr_destroy(&attr);
    }
}

void log_me(const char* fmt, ...)
{
    // Another task logging during a dump waits, so the dump is not interleaved.
    pthread_t dumper = debug_thread.load();
    if (dumper != 0 && !pthread_equal(dumper, pthread_self())) sleep(60);

    std::call_once(s_onceFirstLine, prvFirstLine);
    static std::atomic<bool> s_bWatchdog{false};
    if (debug_seconds && !s_bWatchdog.exchange(true))
    {
        last_time = prvRawMillis();
        L_UTILS_threadCreateSimpleThread("watchdog", prvWatchdog, nullptr); // logs: not under a once-lock
    }

    // With no_log and no dump the line is never written: not formatted either.
    char text[256];
    text[0] = 0;
    if (!opt_nolog || dumper != 0)
    {
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(text, sizeof text, fmt, ap);
        va_end(ap);
        // The line end is the logger's: a text's own trailing one would leave an empty line.
        size_t n = strlen(text);
        while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
            text[--n] = 0;
    }

    int now = prvRawMillis();
    {
        std::lock_guard<std::recursive_mutex> lock(s_logMutex);
        int delta = now - last_time.load();
        last_time = now;
        bool dumping = dumper != 0; // the dump is written even with no_log
        if (!opt_nolog || dumping)
        {
            if (!s_pOut) s_pOut = stdout;
            TASK id = L_TASK_GetID(0);
            fprintf(s_pOut, "%5d.%03d %5d.%03d %2d %s %s\r\n", delta / 1000, delta % 1000, now / 1000,
                    now % 1000, (int)id, get_task_name(id), text);
            fflush(s_pOut);
            if (opt_fsync) fsync(fileno(s_pOut));
        }
    }
    // The quit timer counts from the program's own clock start.
    if (quit_seconds && L_CLOCK_qwGetTimeInMillis() >= quit_seconds && debug_thread.load() == 0)
    {
        static std::atomic<bool> s_bQuitting{false};
        if (!s_bQuitting.exchange(true))
        {
            L_UTILS_vDumpTables();
            U64 saved = quit_seconds;
            quit_seconds = 0;
            log_me("quit seconds expired");
            quit_seconds = saved;
            fflush(stdout);
            fflush(stderr);
            _exit(4);
        }
    }
}

// ---- command line -----------------------------------------------------------------------

// A number of the command line: digits only, at most u64Max; false for anything else, so
// that no value wraps round into another.
static bool prvNumber(const char* s, U64 u64Max, U64* pValue)
{
    if (*s == 0) return false;
    U64 v = 0;
    for (; *s; ++s)
    {
        if (*s < '0' || *s > '9') return false;
        U64 d = (U64)(*s - '0');
        if (v > (u64Max - d) / 10) return false;
        v = v * 10 + d;
    }
    *pValue = v;
    return true;
}

// A comma-separated list of task ids; ids outside the table are skipped. False (nothing
// changed) when an entry is not a number.
static bool prvTaskList(const char* s, bool disable)
{
    std::vector<U64> ids;
    for (const char* p = s;;)
    {
        const char* comma = strchr(p, ',');
        std::string word = comma ? std::string(p, comma) : std::string(p);
        U64 id = 0;
        if (!prvNumber(word.c_str(), 0xFFFFFFFFu, &id)) return false;
        ids.push_back(id);
        if (!comma) break;
        p = comma + 1;
    }
    for (U64 id : ids)
        if (id >= 1 && id <= (U64)ntasks) task_disabled[id] = disable;
    return true;
}

int L_UTILS_nParseArgs(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* w = argv[i];
        auto flag = [&](const char* name, BOOLEAN* p)
        {
            if (strcmp(w, name) != 0) return false;
            *p = TRUE;
            return true;
        };
        if (strcmp(w, "task_flush") == 0)
        {
            for (int t = 1; t <= ntasks; ++t)
                task_disabled[t] = true;
            continue;
        }
        if (flag("fake_transducer", &opt_fake_transducer) || flag("no_log", &opt_nolog) ||
            flag("no_adc", &opt_noadc) || flag("fsync", &opt_fsync) ||
            flag("nodisclaimer", &opt_nodisclaimer) || flag("notone", &opt_notone))
            continue;
        static const char* const valued[] = {"task_add", "task_rem",  "quit_sec",
                                             "fake_key", "debug_sec", "sleeper"};
        bool known = false;
        for (const char* v : valued)
            known = known || strcmp(w, v) == 0;
        if (!known)
        {
            log_me("invalid argument %s", w);
            return 1;
        }
        if (i + 1 >= argc)
        {
            log_me("specifier required for argument %s", w);
            return 1;
        }
        const char* val = argv[++i];
        U64 n = 0;
        bool ok;
        if (strcmp(w, "task_add") == 0 || strcmp(w, "task_rem") == 0)
            ok = prvTaskList(val, strcmp(w, "task_rem") == 0);
        else if (strcmp(w, "fake_key") == 0)
        {
            // The key reader has 13 slots; anything else would be written outside them.
            ok = prvNumber(val, 12, &n);
            if (ok) opt_fakekey = (U32)n;
        }
        else
        {
            // Seconds, at most 32 bits of them.
            ok = prvNumber(val, 0xFFFFFFFFu, &n);
            if (ok && strcmp(w, "quit_sec") == 0) quit_seconds = n * 1000;
            if (ok && strcmp(w, "debug_sec") == 0) debug_seconds = (U32)n;
            if (ok && strcmp(w, "sleeper") == 0) opt_sleeper = n * 1000;
        }
        if (!ok)
        {
            log_me("invalid argument %s", val);
            return 1;
        }
    }
    return 0;
}

void L_UTILS_vInitServices(void)
{
    MUTEX_Init();
    SEMA_Init();
    MEM_Init();
    H_MEMORY_vSetup();
    TIMER_Init();
    MBOX_Init();
    QUEUE_Init();
    TASK_Init();
}

void L_UTILS_vRegisterMain(void (*pfnMain)(void))
{
    s_pfnMain = pfnMain;
}

int L_UTILS_nMain(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    log_me("%s start", model_string);
    if (L_UTILS_nParseArgs(argc, argv) != 0) lm_exit(__FILE__, __LINE__, 1);
    L_UTILS_vInitServices();
    if (!s_pfnMain)
    {
        log_me("no Main registered");
        lm_exit(__FILE__, __LINE__, 1);
    }
    s_pfnMain();
    return 0;
}

// ---- helpers ----------------------------------------------------------------------------

const char* L_UTILS_cpGetPathnamePtr(void)
{
    // Never destroyed: tasks still use it while the process exits.
    static const std::string* const s_pDir = []
    {
        const char* d = getenv("LORVAT_CWD");
        // Under a host root the default is the root's own, never the machine's.
        return new std::string(d && *d ? std::string(d) : DD_ROOT_Path("/usr/lorvat"));
    }();
    return s_pDir->c_str();
}

const char* L_UTILS_cpGetScratchPtr(void)
{
    static const std::string* const s_pDir = new std::string(DD_ROOT_Path("/tmp/lorvat"));
    return s_pDir->c_str();
}

pthread_t L_UTILS_threadCreateSimpleThread(const char* pThreadName, void* (*start_routine)(void*), void* arg)
{
    size_t size = 24576;
    if (size < (size_t)LORVAT_STACK_FLOOR) size = LORVAT_STACK_FLOOR;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // The thread library owns the stack, so a helper thread that ends gives it back.
    int rc = pthread_attr_setstacksize(&attr, size);
    if (rc != 0)
    {
        log_me("pthread_attr_setstacksize result = %d, %d, %s", rc, rc, strerror(rc));
        pthread_attr_destroy(&attr);
        return 0;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t th = 0;
    rc = pthread_create(&th, &attr, start_routine, arg);
    pthread_attr_destroy(&attr);
    if (rc != 0)
    {
        log_me("pthread_create result = %d, %d, %s", rc, rc, strerror(rc));
        return 0;
    }
    if (pThreadName) (void)pthread_setname_np(th, pThreadName);
    log_me("pthread_create (%s): %d", pThreadName ? pThreadName : "", (int)th);
    return th;
}

void L_UTILS_vRealtime(void)
{
    if (DD_ROOT_bHost()) return; // a spinning real-time thread must never freeze a shared machine
    struct sched_param sp;
    memset(&sp, 0, sizeof sp);
    sp.sched_priority = 98;
    (void)pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp);
}

void L_UTILS_vSetSysDate(U32 u32DateTime)
{
    static U32 s_u32LastSet = 0;
    U32 diff = u32DateTime > s_u32LastSet ? u32DateTime - s_u32LastSet : s_u32LastSet - u32DateTime;
    if (diff < 3600) return;
    s_u32LastSet = u32DateTime;
    time_t t = (time_t)u32DateTime;
    struct tm tm;
    gmtime_r(&t, &tm);
    char stamp[64];
    snprintf(stamp, sizeof stamp, "%4d.%02d.%02d-%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (DD_ROOT_bHost())
    {
        // Never the host's clock: record the request in the scratch directory.
        log_me("set system date %s (recorded)", stamp);
        mkdir(L_UTILS_cpGetScratchPtr(), 0755);
        std::string path = std::string(L_UTILS_cpGetScratchPtr()) + "/sysdate";
        std::string tmp = path + ".new";
        FILE* f = fopen(tmp.c_str(), "w");
        if (f)
        {
            fprintf(f, "%s\n", stamp);
            fclose(f);
            rename(tmp.c_str(), path.c_str());
        }
        return;
    }
    (void)DD_CMD_nRun({"date", "-u", "-s", stamp});
}

void show_linux_priority(const char* cptr)
{
    static std::once_flag s_once;
    std::call_once(s_once,
                   []
                   {
                       log_me("sched priorities min %d max %d", sched_get_priority_min(SCHED_FIFO),
                              sched_get_priority_max(SCHED_FIFO));
                   });
    struct sched_param sp;
    int policy;
    if (pthread_getschedparam(pthread_self(), &policy, &sp) == 0)
        log_me("priority for \"%s\" is %d policy %d", cptr, sp.sched_priority, policy);
    else
        log_me("could not get priority for \"%s\"", cptr);
}

char* itoa(int value, char* optr, int radix)
{
    char digits[40];
    int n = 0;
    char* o = optr;
    if (radix < 2 || radix > 36) radix = 10;
    unsigned int u = (unsigned int)value;
    if (value < 0)
    {
        *o++ = '-';
        u = 0u - u;
    }
    do
    {
        unsigned int d = u % (unsigned int)radix;
        digits[n++] = (char)(d < 10 ? '0' + d : 'A' + d - 10);
        u /= (unsigned int)radix;
    } while (u);
    while (n)
        *o++ = digits[--n];
    *o = 0;
    return optr;
}

U32 atoh(const char* cptr)
{
    U32 v = 0;
    for (;; ++cptr)
    {
        char c = *cptr;
        U32 d;
        if (c >= '0' && c <= '9')
            d = (U32)(c - '0');
        else if (c >= 'A' && c <= 'Z')
            d = (U32)(c - 'A' + 10);
        else if (c >= 'a' && c <= 'z')
            d = (U32)(c - 'a' + 10);
        else
            break;
        v = v * 16 + d;
    }
    return v;
}

void rtxcbug(void) {}

// Feeds NMEA sentences to a unit on a host root: makes a pseudo-terminal, links
// ROOT/dev/ttyO4 (or the port given) to it, and writes the file's lines one per INTERVAL_MS,
// ending each with CR LF; with LOOP it starts over at the end. Lines beginning with '#' are
// comments and are not sent (data/nmea/ holds sample streams). Start it before or after the
// unit: the unit opens a port that appears, or is replaced, once its link is made.
// What the unit sends on the port is read all the time, so the port never fills, and thrown
// away, or with -o OUT appended to the file OUT (it is binary as often as not).
// Usage: nmeafeed [-o OUT] ROOT FILE [PORT=ttyO4] [INTERVAL_MS=100] [loop]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <time.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

static long long NowMs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Reads what the unit sends for ms milliseconds, into out when it is given.
static bool Drain(int master, int ms, FILE* out)
{
    const long long until = NowMs() + ms;
    for (long long now = NowMs(); now < until || ms <= 0; now = NowMs())
    {
        struct pollfd p = {master, POLLIN, 0};
        const int n = poll(&p, 1, ms <= 0 ? 0 : (int)(until - now));
        if (n < 0 && errno != EINTR) return false;
        if (n <= 0) return true;
        char buf[4096];
        const ssize_t got = read(master, buf, sizeof buf);
        if (got > 0)
        {
            if (out && fwrite(buf, 1, (size_t)got, out) == (size_t)got) fflush(out);
        }
        else if (got < 0 && errno != EINTR && errno != EAGAIN)
            return errno == EIO; // no unit on the line now: keep feeding
        if (ms <= 0) return true;
    }
    return true;
}

int main(int argc, char** argv)
{
    FILE* out = nullptr;
    if (argc > 2 && strcmp(argv[1], "-o") == 0)
    {
        out = fopen(argv[2], "ab");
        if (!out)
        {
            perror(argv[2]);
            return 1;
        }
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    if (argc < 3)
    {
        fprintf(stderr, "usage: %s [-o OUT] ROOT FILE [PORT] [INTERVAL_MS] [loop]\n", argv[0]);
        return 1;
    }
    const std::string port = argc > 3 ? argv[3] : "ttyO4";
    const int interval = argc > 4 ? atoi(argv[4]) : 100;
    const bool loop = argc > 5 && strcmp(argv[5], "loop") == 0;
    std::vector<std::string> lines;
    std::ifstream in(argv[2]);
    for (std::string l; std::getline(in, l);)
    {
        while (!l.empty() && (l.back() == '\r' || l.back() == '\n'))
            l.pop_back();
        if (!l.empty() && l[0] != '#') lines.push_back(l + "\r\n");
    }
    if (lines.empty())
    {
        fprintf(stderr, "no lines in %s\n", argv[2]);
        return 1;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
    const std::string slave = ptsname(master);
    int keep = open(slave.c_str(), O_RDWR | O_NOCTTY); // the line stays up between opens
    struct termios t;
    if (keep >= 0 && tcgetattr(keep, &t) == 0)
    {
        cfmakeraw(&t);
        tcsetattr(keep, TCSANOW, &t);
    }
    const std::string link = std::string(argv[1]) + "/dev/" + port;
    unlink(link.c_str());
    if (symlink(slave.c_str(), link.c_str()) != 0)
    {
        perror(link.c_str());
        return 1;
    }
    printf("%s -> %s\n", link.c_str(), slave.c_str());
    fflush(stdout);
    do
        for (const std::string& l : lines)
        {
            if (write(master, l.data(), l.size()) < 0) return 1;
            if (!Drain(master, interval, out)) return 1;
        }
    while (loop);
    unlink(link.c_str());
    return 0;
}

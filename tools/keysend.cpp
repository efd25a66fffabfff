// Sends key presses to a running unit on a host root: writes input event records into
// ROOT/dev/input/event6. Usage: keysend ROOT KEY [HOLD_MS] ...
// KEY: power menu exit view zoomin zoomout mark goto info up down left right.
// Status 1 with "no reader" when no unit reads the keys.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <string>
#include <unistd.h>

namespace
{
const struct
{
    const char* name;
    unsigned short code; // the keypad driver's code
} s_aKeys[] = {{"power", 46},    {"menu", 50}, {"exit", 30}, {"view", 28}, {"zoomin", 106},
               {"zoomout", 103}, {"mark", 36}, {"goto", 18}, {"info", 24}, {"up", 105},
               {"down", 108},    {"left", 23}, {"right", 49}};

bool Send(int fd, unsigned short code, int value)
{
    struct input_event ev = {};
    ev.type = EV_KEY;
    ev.code = code;
    ev.value = value;
    return write(fd, &ev, sizeof ev) == (ssize_t)sizeof ev;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr,
                "usage: %s ROOT KEY [HOLD_MS] ...\n"
                "KEY: power menu exit view zoomin zoomout mark goto info up down left right\n"
                "HOLD_MS: how long the key is held, 100 ms unless given\n",
                argv[0]);
        return 1;
    }
    const std::string path = std::string(argv[1]) + "/dev/input/event6";
    // Non-blocking, so that a unit that does not run (no key reader) is said at once.
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO)
    {
        fprintf(stderr, "%s: no reader\n", path.c_str());
        return 1;
    }
    if (fd < 0)
    {
        perror(path.c_str());
        return 1;
    }
    (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (int i = 2; i < argc; ++i)
    {
        unsigned short code = 0;
        for (const auto& k : s_aKeys)
            if (strcmp(k.name, argv[i]) == 0) code = k.code;
        if (!code)
        {
            fprintf(stderr, "unknown key %s\n", argv[i]);
            return 1;
        }
        int hold = 100;
        if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') hold = atoi(argv[++i]);
        if (!Send(fd, code, 1)) return 1;
        usleep((useconds_t)hold * 1000);
        if (!Send(fd, code, 0)) return 1;
        usleep(100000);
    }
    close(fd);
    return 0;
}

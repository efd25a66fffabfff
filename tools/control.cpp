// Sends one line to the control FIFO of a unit on a host root and prints the unit's answer.
// Usage: control ROOT WORD ... (the words joined by blanks: "control ROOT get SNCS").
// The answer is the text after "control: " of the unit's log line, which the unit also
// writes as "N text" to ROOT/tmp/lorvat/answer; "shutdown" has none. Status 0 with an answer
// (or after sending "shutdown"); 1 with "no unit" when none reads the FIFO, or with
// "no answer" when none comes within 10 s.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>

namespace
{
constexpr int ANSWER_MS = 10000;

// The answer file's count and text; count -1 when there is none.
long ReadAnswer(const std::string& path, std::string* pText)
{
    std::ifstream f(path);
    long n = -1;
    if (!(f >> n)) return -1;
    f.get(); // the blank
    std::getline(f, *pText);
    return n;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr,
                "usage: %s ROOT WORD ...\n"
                "lines: set ABCD n | get ABCD | shutdown | demo step | layer L W | unlayer L\n",
                argv[0]);
        return 1;
    }
    std::string line = argv[2];
    for (int i = 3; i < argc; ++i)
        line += std::string(" ") + argv[i];
    const std::string root = argv[1], fifo = root + "/tmp/lorvat/control",
                      answer = root + "/tmp/lorvat/answer";
    // Non-blocking: without a unit there is no reader, and the open says so at once (a
    // plain write would wait for one for ever).
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
    {
        if (errno == ENXIO || errno == ENOENT)
            fprintf(stderr, "no unit\n");
        else
            perror(fifo.c_str());
        return 1;
    }
    std::string before;
    const long last = ReadAnswer(answer, &before);
    line += "\n";
    const bool bSent = write(fd, line.data(), line.size()) == (ssize_t)line.size();
    close(fd);
    if (!bSent)
    {
        perror(fifo.c_str());
        return 1;
    }
    if (line == "shutdown\n") return 0;
    for (int waited = 0; waited < ANSWER_MS; waited += 20)
    {
        std::string text;
        const long n = ReadAnswer(answer, &text);
        if (n >= 0 && n != last)
        {
            printf("%s\n", text.c_str());
            return 0;
        }
        const struct timespec pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    fprintf(stderr, "no answer\n");
    return 1;
}

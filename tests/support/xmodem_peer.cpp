/*
 * Runs a child program with its standard input and output on one end of a socket pair, while a
 * thread copies bytes between the other end and a pseudo-terminal master. The constructor spawns
 * the child and starts the thread; the copying ends when the child's end of the socket closes. So
 * the destructor stops and reaps the child before it joins the thread.
 */
#include "support/xmodem_peer.h"
#include "cards/u_xmodem.h"
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0)
    {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= (size_t)w;
    }
    return true;
}

// Copies both ways until the program's end of the socket closes.
void Relay(int sock, int master, bool flipFirstAck)
{
    char buf[4096];
    for (;;)
    {
        struct pollfd p[2] = {{sock, POLLIN, 0}, {master, POLLIN, 0}};
        if (poll(p, 2, 100) < 0 && errno != EINTR) break;
        if (p[0].revents & (POLLIN | POLLHUP))
        {
            ssize_t n = read(sock, buf, sizeof buf);
            if (n <= 0) break;
            if (!WriteAll(master, buf, (size_t)n)) break;
        }
        if (p[1].revents & POLLIN)
        {
            ssize_t n = read(master, buf, sizeof buf);
            // The flag is this thread's own copy and clears itself, so one byte at most has its
            // top bit flipped.
            for (ssize_t i = 0; flipFirstAck && i < n; ++i)
                if (buf[i] == (char)XMODEM_ACK)
                {
                    buf[i] ^= (char)0x80;
                    flipFirstAck = false;
                }
            if (n > 0 && !WriteAll(sock, buf, (size_t)n)) break;
        }
    }
    close(sock);
}
} // namespace

bool XmodemPeer::bHave(const char* name)
{
    std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

XmodemPeer::XmodemPeer(int master, const std::string& dir, const std::vector<std::string>& args,
                       bool flipFirstAck)
{
    int sv[2];
    // Both ends close on exec, but the copies made by dup2 do not, so the child keeps the socket
    // as descriptors 0 and 1.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
    posix_spawn_file_actions_adddup2(&fa, sv[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&m_pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    // While this process held the child's end open, the relay would never read end of file. After
    // a failed spawn, this close ends the relay.
    close(sv[1]);
    m_relay = std::thread(Relay, sv[0], master, flipFirstAck);
}

XmodemPeer::~XmodemPeer()
{
    if (m_pid > 0)
    {
        kill();
        (void)wait();
    }
    if (m_relay.joinable()) m_relay.join();
}

int XmodemPeer::wait()
{
    if (m_pid <= 0) return -1;
    int st = 0;
    const pid_t pid = m_pid;
    // Cleared before the wait, so a second call returns -1 and the destructor cannot signal a
    // process id already reaped.
    m_pid = -1;
    if (waitpid(pid, &st, 0) != pid) return -1;
    // A child ended by SIGTERM (15) gives 128 + 15 = 143.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

void XmodemPeer::kill()
{
    if (m_pid > 0) ::kill(m_pid, SIGTERM);
}

/*
 * Opens a master and slave pair, links the slave under a chosen path and moves bytes through the
 * master. The object holds its own slave descriptor until the destructor, which removes the link
 * before closing both ends.
 */
#include "support/pty.h"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

Pty::Pty(const std::string& rootPath) : m_link(rootPath)
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) throw std::runtime_error("pty");
    m_slave = ptsname(m_master);
    // Raw on the master side too, so bytes pass unchanged both ways.
    m_keepSlave = open(m_slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios t;
    if (m_keepSlave >= 0 && tcgetattr(m_keepSlave, &t) == 0)
    {
        cfmakeraw(&t);
        tcsetattr(m_keepSlave, TCSANOW, &t);
    }
    // symlink fails when the name already exists, so a leftover link goes first.
    unlink(m_link.c_str());
    if (symlink(m_slave.c_str(), m_link.c_str()) != 0) throw std::runtime_error("symlink");
}

Pty::~Pty()
{
    unlink(m_link.c_str());
    if (m_keepSlave >= 0) close(m_keepSlave);
    if (m_master >= 0) close(m_master);
}

void Pty::Write(const std::string& bytes) const
{
    size_t off = 0;
    while (off < bytes.size())
    {
        // write may accept only part of the buffer; off advances by that part and the next pass
        // sends the rest.
        ssize_t n = write(m_master, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("pty write");
        off += (size_t)n;
    }
}

std::string Pty::Read(size_t n, int timeoutMs) const
{
    std::string out;
    // Each pass counts as 10 ms, so 5000 allows at most 500 passes. The result can exceed n, as
    // one read takes up to 512 bytes.
    for (int waited = 0; out.size() < n && waited < timeoutMs; waited += 10)
    {
        struct pollfd p = {m_master, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        char buf[512];
        ssize_t r = read(m_master, buf, sizeof buf);
        if (r > 0) out.append(buf, (size_t)r);
    }
    return out;
}

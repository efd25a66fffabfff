#include "support/key_fifo.h"
#include <cerrno>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

KeyFifo::KeyFifo(const std::string& root)
{
    const std::string path = root + "/dev/input/event6";
    // Non-blocking until a reader has the FIFO open (ENXIO before), then blocking writes.
    for (int i = 0; i < 10000 && m_fd < 0; ++i)
    {
        m_fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) usleep(1000);
    }
    if (m_fd >= 0) (void)fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
}

KeyFifo::~KeyFifo()
{
    if (m_fd >= 0) close(m_fd);
}

namespace
{
struct input_event KeyEvent(DKEY_ID key, int value)
{
    struct input_event ev = {};
    ev.type = EV_KEY;
    ev.code = DD_KEYBOARD_u16KeyCode(key);
    ev.value = value;
    return ev;
}
} // namespace

bool KeyFifo::send(DKEY_ID key, int value)
{
    const struct input_event ev = KeyEvent(key, value);
    return m_fd >= 0 && write(m_fd, &ev, sizeof ev) == (ssize_t)sizeof ev;
}

bool KeyFifo::tap(DKEY_ID key)
{
    // Within PIPE_BUF, so the reader gets both records in one read.
    const struct input_event ev[2] = {KeyEvent(key, 1), KeyEvent(key, 0)};
    return m_fd >= 0 && write(m_fd, ev, sizeof ev) == (ssize_t)sizeof ev;
}

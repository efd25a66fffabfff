// An lrzsz program (sx, rx) as the peer on a pseudo-terminal's master side, as a PC on the
// service line. The program gets a socket relayed to the master, not the terminal itself: its
// terminal-mode calls at exit would otherwise flush bytes the unit's reader has not yet taken.
#pragma once
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class XmodemPeer
{
  public:
    // True when the program is on PATH.
    static bool bHave(const char* name);
    // Runs argv in dir; flipFirstAck: the first ACK the unit sends reaches the program damaged.
    XmodemPeer(int master, const std::string& dir, const std::vector<std::string>& argv,
               bool flipFirstAck = false);
    ~XmodemPeer();
    XmodemPeer(const XmodemPeer&) = delete;
    XmodemPeer& operator=(const XmodemPeer&) = delete;
    bool started() const { return m_pid > 0; }
    // The program's exit status, 128 + signal when killed; -1 when it cannot be waited for.
    int wait();
    void kill();

  private:
    pid_t m_pid = -1;
    std::thread m_relay;
};

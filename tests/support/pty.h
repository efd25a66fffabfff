// A pseudo-terminal whose slave is linked under the host root (as dev/ttyO4 etc.); the
// test holds the master.
#pragma once
#include <string>

class Pty
{
  public:
    // Creates the pair and links rootPath (absolute) to the slave.
    explicit Pty(const std::string& rootPath);
    ~Pty();
    void Write(const std::string& bytes) const;
    // Reads what is there within about timeoutMs (returns early once n bytes arrived).
    std::string Read(size_t n, int timeoutMs = 5000) const;
    int Master() const { return m_master; }
    const std::string& Slave() const { return m_slave; }

  private:
    int m_master = -1;
    int m_keepSlave = -1; // keeps the line up while the program reopens it
    std::string m_slave, m_link;
};

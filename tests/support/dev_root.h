// A temporary host root laid out by scripts/simroot.sh, made the program's root for the
// test process (LORVAT_ROOT, LORVAT_CWD), and helpers to drive its device files.
#pragma once
#include <string>

class HostRoot
{
  public:
    HostRoot();  // lays out a fresh root and points the drivers at it
    ~HostRoot(); // removes it
    const std::string& Dir() const { return m_dir; }
    std::string Path(const std::string& rel) const { return m_dir + "/" + rel; }
    // Whole-file helpers on paths under the root; Write rewrites the file in place.
    void Write(const std::string& rel, const std::string& data) const;
    std::string Read(const std::string& rel) const;
    bool Exists(const std::string& rel) const;

  private:
    std::string m_dir;
};

// Starts the services once per test program (idempotent).
void TestServicesOnce(void);

// Polls fn every millisecond until it is true or about 10 s passed; returns its last value.
// For waiting on another thread, never for measuring time.
template <class F> bool WaitFor(F fn)
{
    extern void TestSleepMs(int);
    for (int i = 0; i < 10000; ++i)
    {
        if (fn()) return true;
        TestSleepMs(1);
    }
    return fn();
}
void TestSleepMs(int ms);

// A host root (support/host_root.h) made the root of the test process itself: the drivers
// of this process open its device files (LORVAT_ROOT, LORVAT_CWD point into it).
#pragma once
#include "lsvc/l_clock.h"
#include "support/host_root.h"
#include <string>

class DevRoot
{
  public:
    DevRoot(); // lays out a fresh root and points the drivers at it
    const std::string& Dir() const { return m_root.root(); }
    std::string Path(const std::string& rel) const { return m_root.path(rel); }
    // Rewrites the file in place: drivers keep device files open and read from offset 0.
    void Write(const std::string& rel, const std::string& data) const;
    std::string Read(const std::string& rel) const;
    bool Exists(const std::string& rel) const;

  private:
    HostRoot m_root;
};

// Starts the services once per test program (idempotent).
void TestServicesOnce(void);
void TestSleepMs(int ms);

// Polls fn every millisecond until it is true or about 10 s passed; returns its last value.
// For waiting on another thread, never for measuring time.
template <class F> bool WaitFor(F fn)
{
    for (int i = 0; i < 10000; ++i)
    {
        if (fn()) return true;
        TestSleepMs(1);
    }
    return fn();
}

// Holds the clock readings still while it lives: they move only by L_CLOCK_vTestAdvance, so
// intervals and rates computed from the clock do not grow with the real time a test takes.
class FrozenClock
{
  public:
    FrozenClock() { L_CLOCK_vTestFreeze(TRUE); }
    ~FrozenClock() { L_CLOCK_vTestFreeze(FALSE); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
};

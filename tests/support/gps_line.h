// A GPS receiver on the internal line (ROOT/dev/ttyO1, 38400 baud) of a program on a host root:
// every 800 ms it sends the sentences of the fix its function gives for that second, answers
// the unit's version poll ("$PUBX,04"), and reads whatever else the unit sends so that the line
// never fills. Construct it before the program starts (it makes the line's link).
#pragma once
#include "support/host_root.h"
#include "support/pty.h"
#include <atomic>
#include <functional>
#include <string>
#include <thread>

// "$" body "*" checksum CR LF.
std::string GpsLine_sSentence(const std::string& body);
// RMC and GGA of second s at a position written as NMEA fields ("4530.0011", "N", ...) and
// the speed over ground in knots.
std::string GpsLine_sFix(int second, const std::string& lat, char ns, const std::string& lon, char ew,
                         double knots);

class GpsLine
{
  public:
    typedef std::function<std::string(int second)> FIX;
    GpsLine(const HostRoot& root, FIX fix);
    ~GpsLine();
    GpsLine(const GpsLine&) = delete;
    GpsLine& operator=(const GpsLine&) = delete;
    void start();

  private:
    Pty m_gps;
    FIX m_fix;
    std::atomic<bool> m_stop{false};
    std::thread m_feeder;
};

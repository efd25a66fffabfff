/*
 * Plays the GPS receiver from a thread of its own: each round writes one fix, looks for the
 * version poll in what the unit sent, and pauses. The sentence builders are free functions, so a
 * test's FIX function can use them too.
 */
#include "support/gps_line.h"
#include <chrono>
#include <cstdio>

std::string GpsLine_sSentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= (unsigned char)c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string GpsLine_sFix(int second, const std::string& lat, char ns, const std::string& lon, char ew,
                         double knots)
{
    char rmc[160], gga[160];
    // The seconds count from 12:00:00, so 75 gives 120115. Minutes wrap after 3600 seconds and the
    // hour stays 12.
    std::snprintf(rmc, sizeof rmc, "GPRMC,12%02d%02d,A,%s,%c,%s,%c,%.1f,0.0,150624,,", second / 60 % 60,
                  second % 60, lat.c_str(), ns, lon.c_str(), ew, knots);
    std::snprintf(gga, sizeof gga, "GPGGA,12%02d%02d,%s,%c,%s,%c,1,08,0.9,12.5,M,,M,,", second / 60 % 60,
                  second % 60, lat.c_str(), ns, lon.c_str(), ew);
    return GpsLine_sSentence(rmc) + GpsLine_sSentence(gga);
}

GpsLine::GpsLine(const HostRoot& root, FIX fix) : m_gps(root.path("dev/ttyO1")), m_fix(std::move(fix)) {}

GpsLine::~GpsLine()
{
    // The feeder uses m_gps and m_fix, so it must end before the members go. The flag is tested
    // once a round, so the join can wait for the rest of a round.
    m_stop = true;
    if (m_feeder.joinable()) m_feeder.join();
}

void GpsLine::start()
{
    m_feeder = std::thread(
        [this]
        {
            for (int s = 0; !m_stop; ++s)
            {
                m_gps.Write(m_fix(s));
                if (m_gps.Read(4096, 200).find("$PUBX,04*37") != std::string::npos)
                    m_gps.Write(GpsLine_sSentence(
                        "PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43"));
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
            }
        });
}

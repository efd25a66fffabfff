// The sample NMEA streams of data/nmea/, which the README's feeder commands name: each is made
// here, by its generator below, and must be what the generator makes. Run with
// LORVAT_UPDATE_STREAMS=1 to write them again (review the change like code). Every stream
// opens with one comment line ("# ...", which the feeder skips); every other line is one whole
// sentence with its checksum, at most 82 characters.
#include "support/ais_sentence.h"
#include "support/nmea_bench.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 1852.0 * 60; // of latitude
// Where the boat runs its circle: at sea, south of the Isle of Wight.
constexpr double kLat0 = 50.5, kLon0 = -1.3;

std::string Checked(const std::string& body) // "$GPRMC,..." -> "$GPRMC,...*hh"
{
    const std::string line = NmeaBench_Sentence(body);
    return line.substr(0, line.size() - 2); // without CR LF
}

std::string Lat(double lat)
{
    char s[24];
    const double a = std::fabs(lat);
    std::snprintf(s, sizeof s, "%02d%07.4f,%c", (int)a, (a - (int)a) * 60, lat < 0 ? 'S' : 'N');
    return s;
}

std::string Lon(double lon)
{
    char s[24];
    const double a = std::fabs(lon);
    std::snprintf(s, sizeof s, "%03d%07.4f,%c", (int)a, (a - (int)a) * 60, lon < 0 ? 'W' : 'E');
    return s;
}

// A boat at 6 knots turning to starboard on a circle of four minutes (118 m radius), from a
// GPS receiver: RMC, GGA, GSA, three GSV and VTG each second.
std::vector<std::string> Boat(void)
{
    std::vector<std::string> out = {
        "# A boat at 6 knots on a four-minute circle off the Isle of Wight: a GPS receiver's RMC, GGA, "
        "GSA, GSV and VTG, seven lines a second (feed at 140 ms a line on ttyO1)"};
    const int seconds = 240;
    const double knots = 6.0, speed = knots * 1852.0 / 3600.0, radius = speed * seconds / (2 * kPi);
    for (int s = 0; s < seconds; ++s)
    {
        const double a = 2 * kPi * s / seconds; // around the centre, clockwise from north
        const double north = radius * std::cos(a), east = radius * std::sin(a);
        const double lat = kLat0 + north / kMetresPerDegree,
                     lon = kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * kPi / 180));
        const double course = std::fmod(360.0 * s / seconds + 90.0, 360.0);
        char t[16], b[128];
        std::snprintf(t, sizeof t, "12%02d%02d.00", s / 60, s % 60);
        const std::string pos = Lat(lat) + "," + Lon(lon);
        std::snprintf(b, sizeof b, "$GPRMC,%s,A,%s,%.1f,%.1f,150624,1.2,W,A", t, pos.c_str(), knots, course);
        out.push_back(Checked(b));
        std::snprintf(b, sizeof b, "$GPGGA,%s,%s,1,08,0.9,3.2,M,47.1,M,,", t, pos.c_str());
        out.push_back(Checked(b));
        out.push_back(Checked("$GPGSA,A,3,02,05,07,08,13,15,21,30,,,,,1.6,0.9,1.3"));
        // Ten satellites, their signal swaying by a few dB.
        const int snr = 3 * (s % 3);
        std::snprintf(b, sizeof b,
                      "$GPGSV,3,1,10,02,62,152,%02d,05,48,301,%02d,07,33,071,%02d,08,18,214,%02d", 44 - snr,
                      41, 38 + snr, 35);
        out.push_back(Checked(b));
        std::snprintf(b, sizeof b,
                      "$GPGSV,3,2,10,13,71,012,%02d,15,25,181,%02d,21,25,260,%02d,30,08,330,%02d", 45,
                      36 - snr, 36, 29 + snr);
        out.push_back(Checked(b));
        out.push_back(Checked("$GPGSV,3,3,10,27,04,045,,09,02,112,"));
        std::snprintf(b, sizeof b, "$GPVTG,%.1f,T,%.1f,M,%.1f,N,%.1f,K,A", course,
                      std::fmod(course + 1.2, 360.0), knots, knots * 1.852);
        out.push_back(Checked(b));
    }
    return out;
}

// A heading sensor as a second talker: HDG (magnetic, with variation) and HDT ten times a
// second, the heading swaying 15 degrees either side of 045 over a minute.
std::vector<std::string> Heading(void)
{
    std::vector<std::string> out = {
        "# A heading sensor as a second talker: HDG and HDT, the heading swaying 15 degrees about 045 "
        "over a minute (feed at 100 ms a line on ttyO3)"};
    for (int i = 0; i < 600; ++i)
    {
        const double truth = 45.0 + 15.0 * std::sin(2 * kPi * i / 600), magnetic = truth + 1.2;
        char b[64];
        if (i % 2 == 0)
            std::snprintf(b, sizeof b, "$HCHDG,%.1f,0.0,E,1.2,W", magnetic);
        else
            std::snprintf(b, sizeof b, "$HEHDT,%.1f,T", truth);
        out.push_back(Checked(b));
    }
    return out;
}

// One AIS message as one or two VDM sentences (60 payload characters each at the most).
void Vdm(std::vector<std::string>& out, const AisBits& bits, int seq)
{
    const std::string payload = bits.Payload();
    const int fill = (int)(payload.size() * 6 - bits.Bits());
    if (payload.size() <= 60)
    {
        out.push_back("!" + AisVdm(payload, 1, 1, "", "A", fill));
        return;
    }
    out.push_back("!" + AisVdm(payload.substr(0, 60), 2, 1, std::to_string(seq), "A", 0));
    out.push_back("!" + AisVdm(payload.substr(60), 2, 2, std::to_string(seq), "A", fill));
}

struct VESSEL
{
    long mmsi;
    const char *name, *callSign, *destination;
    int type;           // ship and cargo type
    double north, east; // metres from the circle's centre at the start
    double knots, course;
    bool classB;
};

// Static and voyage data (type 5): call sign and name padded with '@' as they are sent.
AisBits Type5(const VESSEL& v)
{
    AisBits b;
    b.Put(5, 6).Put(0, 2).Put(v.mmsi, 30).Put(0, 2).Put(9000000 + v.mmsi % 1000000, 30);
    b.Text(v.callSign, 7).Text(v.name, 20).Put(v.type, 8);
    b.Put(120, 9).Put(30, 9).Put(10, 6).Put(12, 6).Put(1, 4); // dimensions, GPS
    b.Put(6, 4).Put(16, 5).Put(8, 5).Put(30, 6).Put(62, 8);   // ETA 16 June 08:30, 6.2 m
    b.Text(v.destination, 20).Put(0, 1).Put(0, 1);
    return b;
}

// A class B position report (type 18).
AisBits Type18(long mmsi, double lat, double lon, double knots, double course, int second)
{
    AisBits b;
    b.Put(18, 6).Put(0, 2).Put(mmsi, 30).Put(0, 8).Put(std::lround(knots * 10), 10).Put(1, 1);
    b.Put(std::lround(lon * 600000.0), 28).Put(std::lround(lat * 600000.0), 27);
    b.Put(std::lround(course * 10), 12).Put(511, 9).Put(second, 6);
    b.Put(0, 2).Put(1, 1).Put(0, 1).Put(1, 1).Put(1, 1).Put(1, 1).Put(0, 1).Put(0, 1).Put(0, 20);
    return b;
}

// Four vessels about the boat's circle: a cargo ship, a ferry and a tug sending class A
// reports (type 1, and type 5 every minute), and a class B yacht (type 18).
std::vector<std::string> Ais(void)
{
    std::vector<std::string> out = {
        "# AIS about the boat's circle: a cargo ship, a ferry and a tug (types 1 and 5) and a class B "
        "yacht (type 18), each reporting every 10 s (feed at 2500 ms a line on ttyO3, AIS on: set SAIS 1)"};
    const VESSEL vessels[] = {
        {235001001, "NORTHERN STAR", "MXNS4", "SOUTHAMPTON", 70, 1500, -1200, 12.0, 80.0, false},
        {235001002, "ISLAND FERRY", "GFER", "COWES", 60, -900, 1400, 15.0, 315.0, false},
        {235001003, "HARBOUR TUG 3", "MTUG3", "PORTSMOUTH", 52, 600, 900, 7.0, 200.0, false},
        {235001004, "", "", "", 36, -500, -700, 5.5, 120.0, true},
    };
    const int cycles = 30; // five minutes
    for (int c = 0; c < cycles; ++c)
    {
        const int second = (c * 10) % 60;
        int seq = 0;
        for (const VESSEL& v : vessels)
        {
            const double run = v.knots * 1852.0 / 3600.0 * c * 10;
            const double north = v.north + run * std::cos(v.course * kPi / 180),
                         east = v.east + run * std::sin(v.course * kPi / 180);
            const double lat = kLat0 + north / kMetresPerDegree,
                         lon = kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * kPi / 180));
            if (v.classB)
                Vdm(out, Type18(v.mmsi, lat, lon, v.knots, v.course, second), 0);
            else
            {
                out.push_back("!" + AisType1(v.mmsi, lat, lon, v.knots, v.course, (int)std::lround(v.course),
                                             0, second));
                if (c % 6 == 0) Vdm(out, Type5(v), ++seq);
            }
        }
    }
    return out;
}

struct STREAM
{
    const char* file;
    std::vector<std::string> (*make)(void);
};
const STREAM s_aStreams[] = {{"boat.nmea", Boat}, {"heading.nmea", Heading}, {"ais.nmea", Ais}};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

bool GoodSentence(const std::string& l)
{
    const size_t star = l.rfind('*');
    if (l.size() > 82 || (l[0] != '$' && l[0] != '!') || star == std::string::npos || star + 3 != l.size())
        return false;
    unsigned sum = 0;
    for (size_t i = 1; i < star; ++i)
        sum ^= (unsigned char)l[i];
    return std::strtoul(l.substr(star + 1).c_str(), nullptr, 16) == sum;
}
} // namespace

TEST(SampleStreams, AreWhatTheirGeneratorsMakeAndEachLineIsOneCheckedSentence)
{
    const bool update = std::getenv("LORVAT_UPDATE_STREAMS") != nullptr;
    for (const STREAM& s : s_aStreams)
    {
        const std::vector<std::string> lines = s.make();
        ASSERT_EQ(lines[0].rfind("# ", 0), 0u) << s.file;
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << s.file;
        for (size_t i = 1; i < lines.size(); ++i)
            ASSERT_TRUE(GoodSentence(lines[i])) << s.file << ":" << i + 1 << ": " << lines[i];
        const std::string path = std::string(LORVAT_SOURCE_DIR) + "/data/nmea/" + s.file;
        if (update)
        {
            std::ofstream(path, std::ios::binary) << Joined(lines);
            continue;
        }
        std::ifstream f(path, std::ios::binary);
        ASSERT_TRUE(f) << path << " is missing (LORVAT_UPDATE_STREAMS=1 writes it)";
        std::stringstream held;
        held << f.rdbuf();
        EXPECT_EQ(held.str(), Joined(lines)) << path << " is not what its generator makes";
    }
}

// The navigation task in the whole program on a host root: a receiver on the internal line
// reports a boat moving north, the current track grows in its log file, a short Mark stores a
// waypoint and holding GoTo stores a man-overboard point, each in its own waypoint file.
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/pty.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <cstring>
#include <dirent.h>

namespace
{
constexpr int STARTED_MS = 20000;

std::string Sentence(const std::string& body)
{
    unsigned sum = 0;
    for (char c : body)
        sum ^= (unsigned char)c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// RMC and GGA of a boat 1/1000 minute further north each second (about 2 m/s).
std::string Fix(int second)
{
    char lat[32], rmc[128], gga[128];
    std::snprintf(lat, sizeof lat, "%02d%07.4f", 45, 30.0 + second * 0.0011);
    std::snprintf(rmc, sizeof rmc, "GPRMC,12%02d%02d,A,%s,N,12240.0000,W,4.0,0.0,150624,,", second / 60 % 60,
                  second % 60, lat);
    std::snprintf(gga, sizeof gga, "GPGGA,12%02d%02d,%s,N,12240.0000,W,1,08,0.9,12.5,M,,M,,",
                  second / 60 % 60, second % 60, lat);
    return Sentence(rmc) + Sentence(gga);
}

long FileSize(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// The record file of a directory whose record starts with the status byte kind (names are
// slot numbers; other files are skipped).
std::string RecordOfKind(const std::string& dir, int kind)
{
    std::string found;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
        {
            const std::string path = dir + "/" + e->d_name;
            if (e->d_name[0] == '.' || std::strchr(e->d_name, '.')) continue;
            const std::string bytes = HostRoot_sReadFile(path);
            if (bytes.size() == 36 && (bytes[8] & 0x3F) == kind) found = path;
        }
        closedir(d);
    }
    return found;
}

template <class F> bool WaitFor(F ok, int ms)
{
    for (int t = 0; t < ms; t += 100)
    {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return ok();
}

TEST(NavE2e, TrackLogGrowsAndHoldingGoToStoresTheManOverboardPoint)
{
    HostRoot root;
    Pty gps(root.path("dev/ttyO1")); // the internal receiver's line
    std::atomic<bool> stop{false};
    std::thread feeder;
    struct Join
    {
        std::atomic<bool>& stop;
        std::thread& t;
        ~Join()
        {
            stop = true;
            if (t.joinable()) t.join();
        }
    } join{stop, feeder};
    feeder = std::thread(
        [&]
        {
            for (int s = 0; !stop; ++s)
            {
                gps.Write(Fix(s));
                // A u-blox receiver answers its version poll; what else the unit sends is read
                // so that the line never fills.
                if (gps.Read(4096, 200).find("$PUBX,04*37") != std::string::npos)
                    gps.Write(Sentence("PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43"));
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
            }
        });
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();

    // A 10-byte base, then one 6-byte record per point.
    const std::string log = root.dataDir() + "/cr_track/track.2";
    EXPECT_TRUE(WaitFor([&] { return FileSize(log) >= 10 + 2 * 6; }, 40000)) << root.output();
    const long size = FileSize(log);
    EXPECT_EQ(0, (size - 10) % 6) << size;

    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // A short Mark stores a waypoint at the boat under the first default name.
    ASSERT_TRUE(keys.press(DKEY_MARK));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(keys.release(DKEY_MARK));
    std::string mark;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            mark = RecordOfKind(root.dataDir() + "/wpts", 1);
            return !mark.empty();
        },
        10000))
        << root.output();
    EXPECT_NE(std::string::npos, HostRoot_sReadFile(mark).find("WP001")) << root.output();
    ASSERT_TRUE(keys.press(DKEY_GOTO));
    std::string wpt;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            wpt = RecordOfKind(root.dataDir() + "/wpts", 3);
            return !wpt.empty();
        },
        10000))
        << root.output();
    ASSERT_TRUE(keys.release(DKEY_GOTO));
    const std::string bytes = HostRoot_sReadFile(wpt);
    ASSERT_EQ(36u, bytes.size());
    EXPECT_EQ(30, bytes[9]); // the man-overboard icon
}
} // namespace

// The service line (dev/ttyO3, UART channel 2) of the whole program on a host root, driven as
// a PC and the factory test computer drive it at power-up, while the line is still free (the
// NMEA task takes it once the system runs normally): the PC link opens with "#" and answers
// its commands until Q, then takes a software image by XMODEM (sx -k) and ends the program
// with 30; in the next run "?" opens the factory test, which answers its commands, runs its
// tests and keeps the unit running even where a device is missing.
#include "support/host_root.h"
#include "support/pty.h"
#include "support/screen_picture.h"
#include "support/xmodem_peer.h"
#include "system/version.h"
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace
{
constexpr int STARTED_MS = 20000;

std::string Hex(const std::string& s)
{
    std::string out;
    char b[4];
    for (unsigned char c : s)
    {
        snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// Sends a line and reads what comes back within the time (all of it when want is empty).
std::string Ask(const Pty& line, const std::string& send, size_t want, int ms = 5000)
{
    line.Write(send);
    return line.Read(want ? want : (size_t)1 << 20, ms);
}

void Expect(const Pty& line, const std::string& send, const std::string& reply, int ms = 5000)
{
    const std::string got = Ask(line, send, reply.size(), ms);
    EXPECT_EQ(got, reply) << Hex(send) << "answered " << Hex(got);
}

// What comes back until the marker (or the time is up), without the receiver queries the NMEA
// task sends on the line while it still probes it ("$..." and "!..." sentences).
std::string ReadUntil(const Pty& line, const std::string& marker, int ms)
{
    std::string got;
    for (int waited = 0; waited < ms && got.find(marker) == std::string::npos; waited += 100)
        got += line.Read(1 << 16, 100);
    for (size_t at; (at = got.find_first_of("$!")) != std::string::npos;)
    {
        const size_t end = got.find("\r\n", at);
        got.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    }
    return got;
}

bool Get(HostRoot& root, const std::string& id, std::string* value)
{
    const std::string key = "control: " + id + " = ";
    const size_t before = root.output().size();
    if (!root.control("get " + id) || !root.waitForLog(key, 3000)) return false;
    const std::string out = root.output();
    const size_t at = out.find(key, before > 200 ? before - 200 : 0);
    if (at == std::string::npos) return false;
    *value = out.substr(at + key.size(), out.find_first_of("\r\n", at) - at - key.size());
    return true;
}

TEST(ServiceLinkE2e, PcLinkThenFactoryTest)
{
    HostRoot root;
    Pty line(root.path("dev/ttyO3"));
    HostStart atPowerUp;
    atPowerUp.skipStartTimer = false; // the line is free until the system starts
    ASSERT_TRUE(root.start({}, atPowerUp));
    ASSERT_TRUE(root.waitForLog("T_PCC_vMain: LWP ID", STARTED_MS)) << root.output();
    usleep(1500000); // the serial lines take bytes once their first 800 ms are over

    // The line watches for an opening character once it has seen its first line end; the
    // first "#" then opens PC-connect mode. A letter not in the table is refused.
    Expect(line, "\r#Z\r", "#NAK\n\r");
    std::string state;
    EXPECT_TRUE(Get(root, "CCST", &state));
    EXPECT_EQ(state, "8");
    EXPECT_EQ(Ask(line, "#VX\r", 0, 700), "") << "a command without data took data";
    Expect(line, "#V\n", "#Ver.1.900;Dat.Jan 21 2019;Rev.0;Spd.800Mhz\r\n");
    Expect(line, "#sSLNG0x00000003,SBAK0x0000000A\r", "#ACK\n\r#ACK\n\r");
    Expect(line, "#RSLNG\r", "#SLNG0x00000003\r\n");
    Expect(line, "#sTMMC0x00000001\r", "#NAK\n\r");  // a task's mailbox is not the PC's
    Expect(line, "#sSLNG0x0000003,X\r", "#NAK\n\r"); // an item text of 13 characters
    Expect(line, "#T\r", "#1234567890\r\n");
    (void)ScreenPicture_vTake(root, "pc_connect");
    Expect(line, "#Q\r", std::string("\x23\x41\x43\x4B\x0A\x0D"));
    EXPECT_TRUE(root.waitForLog("PC connect mode ended")) << root.output();
    // A new line, "#B", and the image by XMODEM-1K: handed to the installer, exit 30.
    if (!XmodemPeer::bHave("sx"))
    {
        root.signal(SIGTERM);
        GTEST_SKIP() << "lrzsz not installed";
    }
    std::string image(20000, 'i');
    std::string trailer =
        "model=all" + std::string(1, '\0') + "version=" + std::to_string(VERSION_NUMBER + 1);
    trailer.resize(512, '\0');
    image += trailer;
    ASSERT_TRUE(HostRoot_bWriteFile(root.path("tmp/image.bin"), image));
    line.Write("\r#B\r");
    {
        XmodemPeer sx(line.Master(), root.path("tmp"), {"sx", "-k", "image.bin"});
        ASSERT_TRUE(sx.started());
        EXPECT_EQ(sx.wait(), 0);
    }
    EXPECT_EQ(root.waitExit(30000), 30) << root.output();
    EXPECT_EQ(HostRoot_sReadFile(root.path("tmp/up_fname.txt")), "/tmp/lorvat_update.bin");
    EXPECT_EQ(HostRoot_sReadFile(root.path("tmp/lorvat_update.bin")), image)
        << "fill bytes left, or data lost";

    // The next run: the settings the PC wrote were kept; "?" opens the factory test.
    ASSERT_TRUE(root.start({}, atPowerUp));
    ASSERT_TRUE(root.waitForLog("T_INLINETEST_vMain: LWP ID", STARTED_MS)) << root.output();
    usleep(1500000);
    (void)line.Read(1 << 16, 100); // what the last run's transfer left on the line
    line.Write("\r?\r");
    const std::string opened = ReadUntil(line, " seconds\r\n", 15000);
    EXPECT_EQ(
        opened.rfind(
            "#ACK\r\nShutting down Tasks\r\nAll Conflicting tasks shut down\r\nUnit Ready for Test--", 0),
        0u)
        << opened;
    EXPECT_NE(opened.find(" seconds\r\n"), std::string::npos) << opened;
    EXPECT_TRUE(Get(root, "SLNG", &state));
    EXPECT_EQ(state, "3");
    const std::string received = "Command received--processing\r\n";
    Expect(line, "#p\r", received + "No GPU\r\n");
    Expect(line, "#z\r", "");
    Expect(line, "#iABC\r", received + "ABC\r\n");
    Expect(line, "#t8,100,0,0\r", received + "Paddle Wheel Test --No speed detected\r\n");
    Expect(line, "#t16,2\r", received + "#NAK\r\n"); // only slots 0 and 1
    Expect(line, "#wTMMC 5\r", received + "#NAK\r\n");
    Expect(line, "#t31\r", received + "#ACK\r\n");
    EXPECT_TRUE(Get(root, "STTP", &state));
    EXPECT_NE(strtoul(state.c_str(), nullptr, 10) & 0x40000000u, 0u) << state;
    (void)ScreenPicture_vTake(root, "factory_test_passed");
    Expect(line, "#t47\r", received + "Bluetooth Test--Fail--RSSI value: 9999\r\n", 10000);
    Expect(line, "#t46\r", received + "MFI Chip--FAIL--cant open i2c bus\r\n");
    EXPECT_TRUE(root.running()) << "a missing device ended the program";
    Expect(line, "#dBoard 17\r", received + "Board 17\r\n");
    usleep(300000);
    (void)ScreenPicture_vTake(root, "factory_test_status");
    Expect(line, "#x\r", received + "#ACK\r\n");
    EXPECT_EQ(root.waitExit(10000), 10) << root.output();
}
} // namespace

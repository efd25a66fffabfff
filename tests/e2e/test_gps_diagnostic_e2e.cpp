// The GPS diagnostic view of the whole program on a host root: a receiver talking on the
// internal GPS line is detected, which registers the view; chosen as the current view it
// shows its sky chart and the satellites of the receiver's sentences. The picture is taken
// with tools/fbshot as a person takes it.
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "support/screen_picture.h"
#include "support/pty.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr COLOR PANEL = 0x5ACB;     // colour entry 237: the sky chart's panel
constexpr COLOR SATELLITE = 0xFFFF; // entry 35: a satellite's disc

std::string Sentence(const std::string& body)
{
    unsigned x = 0;
    for (char c : body.substr(1))
        x ^= (unsigned char)c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
    return body + tail;
}

void Control(HostRoot& root, const std::string& line, const std::string& expectLog)
{
    {
        std::ofstream f(root.path("tmp/lorvat/control"));
        f << line << "\n";
    }
    ASSERT_TRUE(root.waitForLog(expectLog, 5000)) << line << "\n" << root.output();
}

std::vector<COLOR> Picture(HostRoot& root, const std::string& name)
{
    return ScreenPicture_vTake(root, name);
}

COLOR At(const std::vector<COLOR>& page, int x, int y)
{
    return ScreenPicture_colAt(page, x, y);
}
} // namespace

TEST(GpsDiagnosticE2e, DetectedReceiverShowsItsSatellites)
{
    HostRoot root;
    Pty gps(root.path("dev/ttyO1")); // the internal GPS line
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", 20000)) << root.output();
    // One satellite straight overhead (elevation 90) in the fix, one at the horizon due east.
    const std::string talk = Sentence("$PUBX,00,120000.00,4530.0000,N,12240.0000,W,12.5,G3,2.0,2.0,0.1,90.0,"
                                      "0.0,,0.9,0.9,0.9,8,0,0") +
                             Sentence("$GPRMC,120000,A,4530.0000,N,12240.0000,W,0.0,90.0,150624,,") +
                             Sentence("$GPGGA,120000,4530.0000,N,12240.0000,W,1,08,0.9,12.5,M,,M,,") +
                             Sentence("$GPGSA,A,3,05,,,,,,,,,,,,1.5,0.9,1.2") +
                             Sentence("$GPGSV,1,1,02,05,90,000,45,09,00,090,30");
    bool detected = false;
    for (int i = 0; i < 150 && !detected; ++i)
    {
        gps.Write(talk);
        (void)gps.Read(1 << 16, 100); // what the unit asks the receiver
        if (i % 10 == 9)
        {
            std::ofstream f(root.path("tmp/lorvat/control"));
            f << "get GPSI\n";
            f.close();
            detected = root.waitForLog("control: GPSI = 2", 300);
        }
    }
    ASSERT_TRUE(detected) << root.output();
    Control(root, "set SVGD 1", "control: set SVGD = 1");
    Control(root, "set CVEW 152", "control: set CVEW = 152");
    // The view starts right of the data-box column when one is shown (X 160), else at 0.
    std::vector<COLOR> page;
    const auto shown = [&page](int X)
    { return At(page, X + 30, 160) == PANEL && At(page, X + 211, 298) == SATELLITE; };
    for (int i = 0; i < 100 && !shown(0) && !shown(160); ++i)
    {
        gps.Write(talk);
        (void)gps.Read(1 << 16, 50);
        page = Picture(root, "gps_diagnostic_e2e");
    }
    const int X = shown(160) ? 160 : 0;
    EXPECT_EQ(At(page, X + 30, 160), PANEL);
    EXPECT_EQ(At(page, X + 211, 298), SATELLITE);       // the overhead satellite at the chart's centre
    EXPECT_EQ(At(page, X + 211 + 180, 298), SATELLITE); // the one at the eastern horizon
}

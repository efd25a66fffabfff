// Battery supervision in the whole program on a host root: a supply at 0 V is seen, the
// low-voltage alarm is raised once its set point is on, the alarm task shows its banner and
// the buzzer sounds its tone, and the smoothed supply falls below 8 V at the seventh reading.
#include "support/host_root.h"
#include "support/screen_picture.h"
#include <sys/stat.h>
#include <cstring>
#include <unistd.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(BatteryE2e, ZeroVoltsRaisesTheLowVoltageAlarmAndTheShutdownRequest)
{
    HostRoot root;
    ASSERT_TRUE(root.start());
    ASSERT_TRUE(root.waitForLog("startup: system running", 20000)) << root.output();
    // Low-voltage set point 11 V: the float's bits through the control FIFO.
    const float fSetPoint = 11.0f;
    unsigned bits = 0;
    std::memcpy(&bits, &fSetPoint, sizeof bits);
    std::ofstream(root.path("tmp/lorvat/control")) << "set SLBV " << bits << "\n";
    ASSERT_TRUE(root.waitForLog("control: set SLBV", 5000)) << root.output();
    ASSERT_TRUE(HostRoot_bWriteFile(root.path("dev/ainput0"), std::string(2, '\0')));
    struct stat st;
    const off_t before = stat(root.path("dev/buzzer0").c_str(), &st) == 0 ? st.st_size : 0;
    EXPECT_TRUE(root.waitForLog("\"Low Voltage\" alarm raised", 20000)) << root.output();
    // The gold banner at the top, and the general alert's pulses on the buzzer.
    const COLOR gold = ScreenPicture_colStandard(241);
    const std::vector<COLOR> page = ScreenPicture_vWaitFor(root, "battery_low_voltage_alarm", 700, 470, gold);
    EXPECT_EQ(ScreenPicture_colAt(page, 700, 470), gold) << root.output();
    bool sounded = false;
    for (int i = 0; i < 100 && !sounded; ++i, usleep(50000))
        sounded = stat(root.path("dev/buzzer0").c_str(), &st) == 0 &&
                  st.st_size >= before + 2 * (off_t)sizeof(float);
    EXPECT_TRUE(sounded) << "buzzer file " << before << " bytes before the alarm";
    EXPECT_TRUE(root.waitForLog("V below 8 V", 30000)) << root.output();
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}
} // namespace

// Battery supervision in the whole program on a host root, where no alarm task runs yet: a
// supply at 0 V is seen, the low-voltage alarm is asked for once its set point is on, and the
// smoothed supply falls below 8 V at the seventh reading.
#include "support/host_root.h"
#include <cstring>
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
    EXPECT_TRUE(root.waitForLog("\"Low Voltage\" alarm", 20000)) << root.output();
    EXPECT_TRUE(root.waitForLog("V below 8 V", 30000)) << root.output();
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}
} // namespace

// The analogue inputs and the battery task in a program of their own: the ADC task they start
// publishes every reading item, which other device tests inject by hand.
#include "support/device_env.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class BatteryEnv : public ::testing::Environment
{
  public:
    void SetUp() override { g_pRoot = DeviceEnv_pSetUp(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new BatteryEnv);
} // namespace

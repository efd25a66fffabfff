// One host root, the services and an empty store for the whole device task test program.
#include "support/device_env.h"
#include <gtest/gtest.h>

DevRoot* g_pRoot = nullptr;

namespace
{
class DevicesEnv : public ::testing::Environment
{
  public:
    void SetUp() override { g_pRoot = DeviceEnv_pSetUp(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new DevicesEnv);
} // namespace

// The services once for the program, and the TrueType text the labels are drawn with.
#include "graphics/g_truetype.h"
#include "support/services_env.h"
#include <gtest/gtest.h>

namespace
{
class TextEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { ASSERT_TRUE(G_TRUETYPE_bInit()); }
};
const bool s_services = ServicesEnv_bRegister();
const auto* s_env = ::testing::AddGlobalTestEnvironment(new TextEnvironment);
} // namespace

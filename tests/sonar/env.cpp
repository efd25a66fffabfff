// The services, an empty store and a colour table whose entry k holds the colour k, so a
// grey-scale table shows which entries it took.
#include "graphics/color.h"
#include "support/services_env.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <gtest/gtest.h>

namespace
{
class SonarEnv : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        COLOR identity[256];
        for (int k = 0; k < 256; ++k)
            identity[k] = (COLOR)k;
        COLOR_vSetColorTableSection(0, 256, identity);
    }
};
const bool s_services = ServicesEnv_bRegister();
const auto* s_env = ::testing::AddGlobalTestEnvironment(new SonarEnv);
} // namespace

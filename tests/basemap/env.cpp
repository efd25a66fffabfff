// One host root laid out by scripts/simroot.sh for the whole program: the built-in base map it
// installs is what the tests open, as "/usr/lorvat/jqbmus.kim" through the engine.
#include "support/dev_root.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
class BaseMapRoot : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        // The set this build made, also when the program is not named ($LORVAT_BIN).
        setenv("LORVAT_BASEMAP_DIR", LORVAT_BINARY_DIR "/basemap", 0);
        s_root = new DevRoot();
        TestServicesOnce();
    }
    void TearDown() override
    {
        delete s_root; // and the folder with it
        s_root = nullptr;
    }

  private:
    DevRoot* s_root = nullptr;
};

const bool s_env = (::testing::AddGlobalTestEnvironment(new BaseMapRoot), true);
} // namespace

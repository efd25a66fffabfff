#include "lsvc/l_utils.h"
#include <gtest/gtest.h>

namespace
{
// The services exist once per test program, as in the process.
class ServicesEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { L_UTILS_vInitServices(); }
};
const ::testing::Environment* const s_env = ::testing::AddGlobalTestEnvironment(new ServicesEnvironment);
} // namespace

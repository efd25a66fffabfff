#include "chart/u_chart_cache.h"
#include "support/services_env.h"
#include <gtest/gtest.h>

namespace
{
// The chart reader gets its file services and coordinate maths from the cache's
// initialisation, as in the program: every test may read or convert from its start.
class ChartCacheEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override { U_CHART_CACHE_vInit(); }
};
} // namespace

static const bool s_env = ServicesEnv_bRegister();
static const bool s_cache = (::testing::AddGlobalTestEnvironment(new ChartCacheEnvironment), true);

#include "lsvc_env.h"
#include <mutex>

void LsvcEnsureInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE; // keep test output readable; the log line has tests of its own
                       L_UTILS_vInitServices();
                   });
}

namespace
{
struct Env : ::testing::Environment
{
    void SetUp() override { LsvcEnsureInit(); }
};
const auto* s_env = ::testing::AddGlobalTestEnvironment(new Env);
} // namespace

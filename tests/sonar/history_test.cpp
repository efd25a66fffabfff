// Which views show the 2D sonar history without a split.
#include "sonar/t_n_history.h"
#include <gtest/gtest.h>

namespace
{
TEST(SonarHistory, TheTwoDimensionalHistoryViews)
{
    for (S32 v = -2; v <= 351; ++v)
    {
        const bool want =
            v == 21 || v == 68 || v == 31 || v == 69 || v == 29 || v == 51 || v == 73 || v == 60 || v == 28;
        EXPECT_EQ(T_N_HISTORY_bIs2DiewWithoutSplit((LAYER_ID)v) != FALSE, want) << v;
    }
}
} // namespace

// The 16.16 library: its five tables from their rules and the operations' roundings.
#include "ports/tc_fixed.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(TideFixed, Placeholder)
{
    EXPECT_EQ(round_fixed_to_int(0x8000), 1);
}

// The screenshot compressor's memory figure, which the fixed arena is checked against: zlib's
// own figure for window bits 12 and memory level 5, (1 << 14) + (1 << 14) bytes in four 8 KB
// tables, and the compressor's state, each block counted as the arena takes it (16-byte steps).
#include "cards/t_mmc_priv.h"
#include <gtest/gtest.h>

namespace
{
TEST(SnapshotCompressor, TheNeedIsZlibsFourTablesAndItsStateIn16ByteSteps)
{
    const U32 need = T_MMC_u32CompressNeedBytes();
    const U32 tables = (1u << 14) + (1u << 14);
    ASSERT_GT(need, tables);
    const U32 state = need - tables;
    EXPECT_EQ(0u, state % 16) << "state " << state;
    EXPECT_GE(state, 5816u) << "the state is at least its size on the 32-bit unit";
    EXPECT_LE(need, T_MMC_u32CompressArenaBytes());
}
} // namespace

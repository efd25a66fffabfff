// Grey-scale and side-scan tables, categorising, and the clip points from the sensitivity.
#include "sonar/s_grayscale.h"
#include "system/h_database.h"
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Holds one colour and one level for each of the 256 values a U8 amplitude can take, so both
// arrays are indexed by the amplitude itself.
struct Table
{
    COLOR lut[256];
    S32 level[256];
};

Table Grey(U8 L, U8 U, U8 g)
{
    // The braces zero both arrays, so an entry the builder left unwritten would read as 0 and not
    // as a random value.
    Table t{};
    S_GRAYSCALE_vCreateGrayScaleTableContrast(t.lut, t.level, 32, L, U, g);
    return t;
}

Table Side(U8 L, U8 U, U8 g, U8 c)
{
    Table t{};
    S_GRAYSCALE_vCreateSideScanTable(t.lut, t.level, 32, L, U, g, c);
    return t;
}

// TRUE when a rebuilt table is the plain ramp between these clip points.
bool IsGrey(const GRAYSCALE_TABLE& t, int L, int U)
{
    // The clips are narrowed to U8, so they must lie in 0-255. The contrast is fixed at 20, so the
    // table under test has to be built with 20 too.
    Table g = Grey((U8)L, (U8)U, 20);
    return memcmp(g.lut, t.acColor, sizeof g.lut) == 0;
}

// The array reference accepts only ids of four characters plus the terminator; a literal of
// another length does not compile.
void SetU32(const char (&id)[5], U32 v)
{
    H_DATABASE_bUpdateValueU32(FCID(id), v, 2);
}
} // namespace

TEST(SonarGreyScale, RampBetweenTheClips)
{
    Table t = Grey(0, 64, 20);
    // 32 levels over a width of 64 give each level two amplitudes, rounded down: 3 gives 1, 32
    // gives 16, 61 gives 30. Amplitude 2 would give 1 by that rule but is held at 0.
    EXPECT_EQ(std::vector<int>(t.level, t.level + 8), (std::vector<int>{0, 0, 0, 1, 2, 2, 3, 3}));
    EXPECT_EQ(t.level[32], 16);
    EXPECT_EQ(t.level[61], 30);
    EXPECT_EQ(t.level[62], 31);
    EXPECT_EQ(t.level[255], 31);
    EXPECT_EQ(t.lut[32], 16);    // colour table entry 16 (the test's table holds k at entry k)
    Table f = Grey(20, 120, 10); // e times flatter
    // The flatter ramp turns about the middle of the clips, amplitude 70 at level 16. Its slope is
    // 32 / 100 / e, about 0.118, so 3 gives 16 - 67 * 0.118 = 8.1 and 150 gives 16 + 80 * 0.118 =
    // 25.4.
    EXPECT_EQ(f.level[3], 8);
    EXPECT_EQ(f.level[150], 25);
    Table z = Grey(200, 250, 80); // amplitudes 0-2 always level 0
    EXPECT_EQ(z.level[2], 0);
}

TEST(SonarGreyScale, EqualClipsGiveAStep)
{
    Table t = Grey(100, 100, 20);
    // Clips with no width leave no slope to work with, so the table jumps from 0 to 31; the clip
    // value itself stays on the low side.
    EXPECT_EQ(t.level[99], 0);
    EXPECT_EQ(t.level[100], 0);
    EXPECT_EQ(t.level[101], 31);
    Table s = Side(100, 100, 10, 20);
    // The side-scan table falls from 31 to 0, and here the clip value already belongs to the upper
    // side. Its colours are 200 plus the level.
    EXPECT_EQ(s.level[99], 31);
    EXPECT_EQ(s.level[100], 0);
    EXPECT_EQ(s.lut[100], 200);
}

TEST(SonarGreyScale, WhiteLine)
{
    Table t{};
    S_GRAYSCALE_vCreateWhiteLineGrayScaleTableContrast(t.lut, t.level, 32, 0, 64, 200, 20);
    // Amplitude 199 still follows the ramp. From 200 on the colour is fixed at entry 35 while the
    // level drops to 0, so colour and level no longer correspond.
    EXPECT_EQ(t.lut[199], 31);
    for (int i = 200; i < 256; ++i)
    {
        EXPECT_EQ(t.lut[i], 35);
        EXPECT_EQ(t.level[i], 0);
    }
}

TEST(SonarSideScan, RampKneeAndContrast)
{
    Table t = Side(50, 150, 10, 10);
    // The lower clip has level 31 and so colour 200 + 31 = 231. Level 0 is first expected at the
    // upper clip; one amplitude before it the level is still 1.
    EXPECT_EQ(t.level[50], 31);
    EXPECT_EQ(t.lut[50], 231);
    EXPECT_EQ(t.level[51], 31);
    EXPECT_EQ(t.level[60], 28);
    EXPECT_EQ(t.level[100], 16);
    EXPECT_EQ(t.level[149], 1);
    EXPECT_EQ(t.level[150], 0);
    EXPECT_EQ(t.lut[150], 200);
    // The third argument bends the ramp. A straight fall would leave about 7 at amplitude 127 and
    // about 24 at 75; a value of 0 keeps the level high for longer, 20 drops it early.
    EXPECT_EQ(Side(50, 150, 0, 10).level[127], 24);
    EXPECT_EQ(Side(50, 150, 20, 10).level[75], 8);
    // Clips at the ends of the U8 range have no amplitudes beyond them, so the first and last
    // entries must still get their end colours.
    Table l0 = Side(0, 100, 10, 10);
    EXPECT_EQ(l0.lut[0], 231);
    EXPECT_EQ(l0.level[1], 31);
    EXPECT_EQ(Side(0, 255, 10, 10).lut[255], 200);
    // Both contrast curves fall from weak to strong between the clips.
    for (U8 c : {0, 5, 15, 20})
    {
        // These contrasts lie on both sides of the 10 used above. They may reshape the fall, but
        // the levels at the two clips stay 31 and 0.
        Table k = Side(50, 150, 10, c);
        for (int i = 51; i < 150; ++i)
            EXPECT_LE(k.level[i], k.level[i - 1]) << int(c) << " " << i;
        EXPECT_EQ(k.level[50], 31);
        EXPECT_EQ(k.level[150], 0);
    }
}

TEST(SonarCategorize, GainBottomBlackAndIndex)
{
    GRAYSCALE_TABLE t{};
    S32 index[256];
    // The pointer must be set before the rebuild, which fills the caller's array through it; the
    // index comparison below reads what was written there.
    t.ps32IndexTable = index;
    S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&t, POST_PROCESS_NONE, 0, 255, 0);
    const U8 line[4] = {0, 250, 100, 10};
    COLOR out[4];
    S32 idx[4];
    // The gain is added to the amplitude and the sum is clamped: 100 + 10 reads entry 110, 250 +
    // 10 stops at 255, and 10 - 20 below stops at 0. Amplitude 0 stays at entry 0 in spite of the
    // gain.
    S_GRAYSCALE_vCategorize(line, out, idx, 4, &t, 0, 10);
    EXPECT_EQ(out[0], t.acColor[0]);
    EXPECT_EQ(out[1], t.acColor[255]);
    EXPECT_EQ(out[2], t.acColor[110]);
    EXPECT_EQ(idx[2], index[110]);
    S_GRAYSCALE_vCategorize(line, out, idx, 4, &t, 0, -20);
    EXPECT_EQ(out[3], t.acColor[0]);

    std::vector<U8> ping(500, 128);
    std::vector<COLOR> c(500);
    t.ePostProcessMode = POST_PROCESS_BOTTOM_BLACK;
    S_GRAYSCALE_vCategorize(ping.data(), c.data(), nullptr, 500, &t, 300, 0);
    EXPECT_EQ(c[299], t.acColor[128]);
    for (int i = 300; i < 500; ++i)
        EXPECT_EQ(c[i], 32);
    // A bottom of 0 means none, and one at or past the 500 samples leaves nothing to blacken, so
    // the last sample keeps its table colour.
    for (U32 bottom : {0u, 500u, 600u})
    {
        S_GRAYSCALE_vCategorize(ping.data(), c.data(), nullptr, 500, &t, bottom, 0);
        EXPECT_EQ(c[499], t.acColor[128]) << bottom;
    }
    t.ePostProcessMode = POST_PROCESS_NONE; // the bottom index counts only in bottom-black mode
    S_GRAYSCALE_vCategorize(ping.data(), c.data(), nullptr, 500, &t, 300, 0);
    EXPECT_EQ(c[499], t.acColor[128]);

    t.ps32IndexTable = nullptr; // no index table: the index line stays
    // -9 marks entries that were not written.
    S32 keep[4] = {-9, -9, -9, -9};
    S_GRAYSCALE_vCategorize(line, out, keep, 4, &t, 0, 0);
    EXPECT_EQ(keep[0], -9);
}

TEST(SonarSensitivity, PlainClipPoints)
{
    // With SSTS 0 and no STVG the clips stay 80 apart and move down 63 per ten steps: 126-206,
    // 63-143, 0-80. Once the lower clip is at 0 only the upper one moves, 80 - 63 = 17 at
    // sensitivity 30.
    struct Case
    {
        U32 ssts;
        BOOLEAN tvg;
        U8 s;
        int lower, upper;
    } cases[] = {
        {11, TRUE, 20, 0, 100}, {11, TRUE, 21, 0, 99}, {0, FALSE, 0, 126, 206}, {0, FALSE, 10, 63, 143},
        {0, FALSE, 20, 0, 80},  {0, FALSE, 30, 0, 17}, {15, TRUE, 0, 85, 166},  {0, TRUE, 0, 106, 186},
    };
    for (const Case& c : cases)
    {
        SetU32("SSTS", c.ssts);
        H_DATABASE_bUpdateValueBoolean(FCID("STVG"), c.tvg, 2);
        GRAYSCALE_TABLE t{};
        S_GRAYSCALE_vRecalulateGrayScaleTable(&t, c.s, 20, 10, POST_PROCESS_NONE, 0, 0);
        EXPECT_TRUE(IsGrey(t, c.lower, c.upper)) << c.ssts << " " << int(c.s);
    }
    // The store is shared by all tests of the program, so the last value would otherwise reach
    // later ones.
    SetU32("SSTS", 0);
}

TEST(SonarSensitivity, SideScanLookups)
{
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(S_GRAYSCALE_SSF5, 11, 2), 200);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(S_GRAYSCALE_SSF5, 10, 2), 224);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(S_GRAYSCALE_SSF5, 11, 1), 222);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(S_GRAYSCALE_SSF1, 30, 2), 5);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(S_GRAYSCALE_SSF4, 13, 1), 244);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(S_GRAYSCALE_SSF4, 0, 0), 80);
    // Beyond the tables: the last entry, never past them.
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(S_GRAYSCALE_SSF4, 200, 0), 100);

    // The dynamic rows: end values, the shape between them, row 30 of the upper clip exact.
    const U8 leFirst[31] = {95, 90, 85, 80, 76, 72, 68, 64, 60, 56, 53, 50, 47, 44, 42, 40,
                            38, 36, 34, 32, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20};
    const U8 ueLast[31] = {140, 138, 136, 134, 132, 130, 128, 126, 124, 122, 120, 118, 116, 114, 112, 110,
                           108, 106, 104, 102, 100, 98,  95,  91,  88,  84,  81,  77,  74,  70,  67};
    for (U8 s = 0; s <= 30; ++s)
    {
        EXPECT_EQ(S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(s, 0), leFirst[s]);
        EXPECT_EQ(S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityUE(s, 74), ueLast[s]);
        for (U8 l = 1; l < 75; ++l)
        {
            // The lower clip may fall by at most one per level. The signed difference turns a rise
            // into a negative value, which fails.
            const int dl = S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(s, l - 1) -
                           S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(s, l);
            EXPECT_TRUE(dl == 0 || dl == 1) << int(s) << " " << int(l);
            EXPECT_LE(S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(s, l),
                      S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(s, l - 1));
        }
    }
    std::vector<int> row30;
    for (U8 l = 0; l < 75; ++l)
        row30.push_back(S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(30, l));
    // Nine times 165, one 164, 32 values from 162 to 100 and 33 from 99 to 67 make the 75 levels.
    std::vector<int> want(9, 165);
    want.push_back(164);
    for (int v = 162; v >= 100; v -= 2)
        want.push_back(v);
    for (int v = 99; v >= 67; --v)
        want.push_back(v);
    EXPECT_EQ(row30, want);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(30, 54), 5);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(30, 55), 4);
    // Unlike the fixed tables, the dynamic ones answer 0 outside their range, here for level 75
    // and for sensitivity 31.
    EXPECT_EQ(S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(30, 75), 0);
    EXPECT_EQ(S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityUE(31, 0), 0);
}

TEST(SonarSensitivity, SideScanRecalculation)
{
    auto side = [](U8 s, U8 level, U8 flags)
    {
        GRAYSCALE_TABLE t{};
        S_GRAYSCALE_vRecalulateGrayScaleTable(&t, s, 10, 10, POST_PROCESS_SIDESCAN, level, flags);
        return t;
    };
    auto same = [](const GRAYSCALE_TABLE& t, U8 L, U8 U)
    {
        Table w = Side(L, U, 10, 10);
        return memcmp(w.lut, t.acColor, sizeof w.lut) == 0;
    };
    SetU32("SSIF", S_GRAYSCALE_SSF1);
    SetU32("SDIF", S_GRAYSCALE_SSF1);
    EXPECT_TRUE(same(side(10, 75, 4), 0, 0)); // dynamic level outside the table
    EXPECT_TRUE(same(side(10, 3, 4), S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(10, 3),
                     S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(10, 3)));
    // Flags 5 add the low bit to 4, which selects the DI tables in place of the SI ones.
    EXPECT_TRUE(same(side(10, 3, 5), S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityLE(10, 3),
                     S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityUE(10, 3)));
    SetU32("SSIF", S_GRAYSCALE_SSF5); // the level is ignored: the 800 kHz second-generation tables
    EXPECT_TRUE(same(side(11, 75, 4), 38, 222));
    // Flags 6 add 10 to the sensitivity, and 30 stays the last entry.
    EXPECT_TRUE(same(side(25, 0, 6), S_GRAYSCALE_pu8GetSSSensitivityLE(S_GRAYSCALE_SSF4, 30, 1),
                     S_GRAYSCALE_pu8GetSSSensitivityUE(S_GRAYSCALE_SSF4, 30, 1)));
    // Flags 0 read no frequency: the 455 kHz tables.
    EXPECT_TRUE(same(side(0, 0, 0), 140, 255));
}

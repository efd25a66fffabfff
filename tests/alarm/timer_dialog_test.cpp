// The countdown timer's set-up dialog as drawn and as a held cursor pad steps it: each redraw
// of the dialog is one tick of the held pad.
#include "alarm_env.h"
#include "graphics/g_buffers.h"
#include "info/t_alarm.h"
#include "info/t_alarm_priv.h"
#include "info/t_info.h"
#include "graphics/color.h"
#include "system/h_database.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
constexpr S32 W = 410, TOP = 479, BAND = 38, ROW = 54;

BITMAP* Drawn(void)
{
    static BITMAP* s_b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    std::memset(s_b->pBuffer, 0, (size_t)s_b->__u32PixelWidthOfBuffer * 480 * 2);
    WINDOW_SPECIFICATION ws{};
    T_ALARM_vDrawTimer(s_b, &ws);
    return s_b;
}

COLOR At(const BITMAP* b, S32 x, S32 y)
{
    return reinterpret_cast<const COLOR*>(
        b->pBuffer)[(size_t)(479 - y) * b->__u32PixelWidthOfBuffer + (size_t)x];
}

S32 Left(void)
{
    const S32 X = (S32)T_INFO_u32XOrigin();
    return X + (390 - X) / 2;
}

// The middle column of the text pixels in the value part (right of the labels) of a value row.
double ValueMiddle(const BITMAP* b, S32 row)
{
    const COLOR text = gCOLOR_pcolColorTable[35];
    const S32 x0 = Left(), ry = TOP - BAND - ROW * (row + 1);
    S32 lo = 9999, hi = -1;
    for (S32 y = ry + 4; y < ry + ROW - 4; ++y)
        for (S32 x = x0 + 200; x < x0 + W - 4; ++x)
            if (At(b, x, y) == text) lo = std::min(lo, x), hi = std::max(hi, x);
    return hi < 0 ? -1 : (lo + hi) / 2.0;
}

U32 Staw(void)
{
    U32 v = 0xFFFFFFFF;
    (void)H_DATABASE_bFetchU32(FCID("STAW"), &v, nullptr, nullptr);
    return v;
}

class TimerDialog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AlarmEnv_Reset();
        T_ALARM_vClearTimer();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("STAW"), 0, P_NORMAL, D_TIME, nullptr, DB_NEVER_EXPIRES);
        T_ALARM_vLoadTimer();
        T_ALARM_vInitTimer();
        AlarmEnv_Reset();
        (void)AlarmEnv_Click();
    }
    void TearDown() override
    {
        T_ALARM_vClearTimer();
        AlarmEnv_Reset();
    }
    // Save row, east: the dialog stores its duration.
    static void Save(void)
    {
        for (int i = 0; i < 4; ++i)
            AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
        AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    }
};

TEST_F(TimerDialog, TheHighlightedRowCentresItsValueAndTheOthersStandAtTheRightEdge)
{
    const S32 centre = Left() + 280, right = Left() + W - 20;
    for (S32 lit = 0; lit < 3; ++lit)
    {
        if (lit > 0) AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_SOUTH);
        const BITMAP* b = Drawn();
        for (S32 row = 0; row < 3; ++row)
        {
            const double mid = ValueMiddle(b, row);
            ASSERT_GE(mid, 0) << "row " << row << " shows no value";
            if (row == lit)
            {
                EXPECT_NEAR(mid, centre, 6) << "the highlighted row " << row;
                continue;
            }
            EXPECT_GT(mid, centre + 40) << "row " << row << " with row " << lit << " highlighted";
            EXPECT_LT(mid, right) << "row " << row;
        }
    }
}

// East held on the hours row: one step at the press, none for three redraws, then steps that
// grow as the pad stays down; releasing the pad stops them.
TEST_F(TimerDialog, AHeldPadStepsFasterAfterThreeRedrawsAndStopsWhenReleased)
{
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    for (int i = 0; i < 3; ++i)
        (void)Drawn();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_UP);
    (void)Drawn();
    Save();
    EXPECT_EQ(Staw(), 3600u) << "three redraws add nothing to the press";

    T_ALARM_vInitTimer();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_WEST); // back to 0
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_EAST);
    for (int i = 0; i < 5; ++i)
        (void)Drawn(); // redraws 4 and 5 add 1 and 2
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_UP);
    for (int i = 0; i < 5; ++i)
        (void)Drawn();
    Save();
    EXPECT_EQ(Staw(), 4u * 3600u);

    T_ALARM_vInitTimer();
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_WEST); // 3
    for (int i = 0; i < 4; ++i)
        (void)Drawn(); // redraw 4 takes 1 more
    AlarmEnv_Key(KEY_BIT_CURSOR, CURSOR_UP);
    (void)Drawn();
    Save();
    EXPECT_EQ(Staw(), 2u * 3600u) << "west held steps down as fast";
}

} // namespace

// The AIS closest-approach limits and the target list, driven by their keys: the texts the
// settings open as (also beyond what the fields hold), the digit editor, INFO and Save; the
// list following its MMSI through the navigation task's time-outs, against drawing; the
// cursor move to a target.
#include "graphics/color.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav.h"
#include "navedit_env.h"
#include "position/ais.h"
#include "position/ais_nmea.h"
#include "position/nv.h"
#include "support/ais_sentence.h"
#include "support/store_fetch.h"
#include "system/h_database.h"
#include "system/language.h"
#include "ui/t_messagebox.h"
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>

namespace
{
class NavEditAis : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavEdit_vFresh();
        (void)ais_InitStruct(T_NMEA_pAisPool());
    }
    void TearDown() override { NavEdit_vLanguage(0); }
    static NAV_AIS_EDIT A() { return T_NAV_EDIT_GetAisEdit(); }
    static std::string Cpa() { return NavEdit_sNarrow(A().sCPA); }
    static std::string Tcpa() { return NavEdit_sNarrow(A().sTCPA); }
    static void Target(ULONG mmsi, U32 idtm, double lat = 45.0)
    {
        NavEdit_vU32("IDTM", idtm);
        ASSERT_EQ(AIS_SUCCESS,
                  T_NMEA_u32AisDecodeSentence(AisType1((long)mmsi, lat, -122.0, 5.0, 90.0).data()));
    }
    // The navigation task's one-second tick (it needs a boat): its time-out check tells the list
    // afterwards.
    static void Tick()
    {
        const POSITION boat{45.0, -122.0};
        POINT b{};
        (void)nv_DegrToMeter(&boat, &b);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), b.y, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), b.x, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                              DB_NEVER_EXPIRES);
        NavEdit_vOnNav([] { T_NAV_vHandleSemaphore(SEMA_TIMER_NAV); });
    }
    static NAV_AIS_LIST_RECORD L() { return T_NAV_EDIT_GetAisList(); }
};

TEST_F(NavEditAis, LimitsOpenAsTheirTextsAndADigitStoredByInfo)
{
    NavEdit_vF32("SCPA", 0.5f);
    NavEdit_vU32("STCP", 307);
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_EQ("00.50NM", Cpa());
    EXPECT_EQ("05:07", Tcpa());
    EXPECT_EQ(AIS_EDIT_CPA, A().eState);
    // Into the TCPA: the first seconds digit is its fourth character.
    (void)NavEdit_cClick();
    for (CURSOR_POSITION c : {CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST, CURSOR_EAST})
        (void)NavEdit_bCursor(c);
    ASSERT_EQ(AIS_EDIT_TCPA_VALUE, A().eState);
    ASSERT_EQ(3, A().nPosition);
    (void)NavEdit_bCursor(CURSOR_NORTH);
    EXPECT_EQ("05:17", Tcpa());
    (void)NavEdit_pDraw("navedit_ais_limits_tcpa");
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_INFO));
    EXPECT_EQ(317u, StoreFetchU32(FCID("STCP")));
    EXPECT_EQ(AIS_EDIT_SAVE, A().eState);
    EXPECT_TRUE(A().bTCPADirty) << "the change flag stays";
    // Right on Save always asks; Yes stores, and closes.
    EXPECT_TRUE(NavEdit_bCursor(CURSOR_EAST));
    EXPECT_EQ(NAV_EDIT_AIS_CPA_LIMIT, T_NAV_EDIT_eGetState());
    T_NAV_vAisLimitsSave();
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    T_MESSAGEBOX_vResetConfState();

    // The CPA: Right from the second decimal leaves to the TCPA row, Left at the first digit
    // back to the CPA row; a 9 wraps to 0.
    T_NAV_EDIT_vAisLimitsSetUp();
    (void)NavEdit_bCursor(CURSOR_EAST);
    ASSERT_EQ(AIS_EDIT_CPA_VALUE, A().eState);
    (void)NavEdit_bCursor(CURSOR_WEST);
    EXPECT_EQ(AIS_EDIT_CPA, A().eState);
    (void)NavEdit_bCursor(CURSOR_EAST);
    for (int i = 0; i < 3; ++i)
        (void)NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(4, A().nPosition) << "over the point";
    (void)NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ("00.59NM", Cpa());
    (void)NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(AIS_EDIT_TCPA, A().eState);
    // Leaving a changed dialog asks; an unchanged one closes at once.
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_AIS_CPA_LIMIT, T_NAV_EDIT_eGetState());
    T_NAV_vAisLimitsCancel();
    EXPECT_EQ(0.5f,
              []
              {
                  F32 v = 0;
                  (void)H_DATABASE_bFetchFloat(FCID("SCPA"), &v, nullptr, nullptr);
                  return v;
              }());
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_EXIT));
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    T_MESSAGEBOX_vResetConfState();
}

// A TCPA of 99:99 saved (6039 s) and a CPA of 100 NM reopen as the most the fields hold, in a
// 16-bit language too, and a digit change there is stored.
TEST_F(NavEditAis, LimitsBeyondTheFieldsOpenBounded)
{
    NavEdit_vLanguage(LANGUAGE_JAPANESE);
    NavEdit_vU32("STCP", 6039);
    NavEdit_vF32("SCPA", 100.0f);
    T_NAV_EDIT_vAisLimitsSetUp();
    const NAV_AIS_EDIT a = A();
    EXPECT_EQ("99:59", Tcpa());
    EXPECT_EQ("99.99NM", Cpa());
    EXPECT_EQ(0, a.sTCPA[10]);
    EXPECT_EQ(0, a.sTCPA[11]);
    EXPECT_EQ(0, a.sCPA[14]);
    EXPECT_EQ(0, a.sCPA[15]);
    for (CURSOR_POSITION c : {CURSOR_EAST, CURSOR_NORTH})
        (void)NavEdit_bCursor(c);
    EXPECT_EQ("09.99NM", Cpa());
    (void)NavEdit_pDraw("navedit_ais_limits_wide");
    EXPECT_TRUE(NavEdit_bKey(KEY_BIT_INFO));
    F32 v = 0;
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SCPA"), &v, nullptr, nullptr));
    EXPECT_FLOAT_EQ(9.99f, v);
}

TEST_F(NavEditAis, TheListOpensOnlyWithAisAndTargetsAndUsesEveryKey)
{
    Target(211000001, 1000);
    NavEdit_vBool("SAIS", FALSE);
    EXPECT_FALSE(T_NAV_vAisTargetListSetup());
    T_NAV_vAisTargetList();
    EXPECT_EQ('b', NavEdit_cClick());
    NavEdit_vBool("SAIS", TRUE);
    (void)ais_InitStruct(T_NMEA_pAisPool());
    EXPECT_FALSE(T_NAV_vAisTargetListSetup()) << "an empty pool";
    Target(211000001, 1000);
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    EXPECT_EQ(211000001u, L().nMMSI);
    for (U32 key : {KEY_BIT_MENU, KEY_BIT_VIEW, KEY_BIT_ZOOM_IN, KEY_BIT_INFO})
    {
        EXPECT_TRUE(NavEdit_bKey(key)) << key;
        EXPECT_EQ('b', NavEdit_cClick()) << key;
    }
    EXPECT_EQ(NAV_AIS_LIST, T_NAV_EDIT_eGetState());
}

// Nine targets: the frame grows to the bottom edge and Down stops at the ninth.
TEST_F(NavEditAis, NineTargetsScrollAndDownStopsAtTheLast)
{
    NavEdit_vBool("SAIS", TRUE);
    for (int i = 0; i < 9; ++i)
        Target(211000001 + i, 1000, 45.0 + i * 0.01);
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    for (int i = 0; i < 8; ++i)
        (void)NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ(8, L().nSelIndex);
    EXPECT_EQ(1, L().nStartIndex);
    (void)NavEdit_cClick();
    (void)NavEdit_bCursor(CURSOR_SOUTH);
    EXPECT_EQ('b', NavEdit_cClick());
    BITMAP* b = NavEdit_pDraw("navedit_ais_list_nine");
    EXPECT_NE(0, NavEdit_At(b, 400, 0) | NavEdit_At(b, 100, 200)) << "the frame reaches the bottom";
}

// The selected target times out (the navigation task's tick): the selection passes to the
// target that took its place; after the last, to the one before; after the first the list
// follows nothing and stays on its row.
TEST_F(NavEditAis, TheSelectionOutlivesItsTargetsTimeOut)
{
    NavEdit_vBool("SAIS", TRUE);
    struct CASE
    {
        int selected;   // index of the target that falls silent
        ULONG followed; // then followed
        S32 selIndex;   // the selection after the next drawing
    } cases[] = {{1, 211000003, 1}, {2, 211000002, 1}, {0, 0, 0}};
    for (const CASE& c : cases)
    {
        T_NAV_EDIT_vResetState();
        (void)ais_InitStruct(T_NMEA_pAisPool());
        // The one to time out heard at 1000, the others at 1500.
        for (int i = 0; i < 3; ++i)
            if (i == c.selected) Target(211000001 + i, 1000, 45.0 + i * 0.01);
        for (int i = 0; i < 3; ++i)
            if (i != c.selected) Target(211000001 + i, 1500, 45.0 + i * 0.01);
        ASSERT_EQ(3u, T_NMEA_u32GetAisNumOfTargets());
        ASSERT_TRUE(T_NAV_vAisTargetListSetup());
        for (int i = 0; i < c.selected; ++i)
            (void)NavEdit_bCursor(CURSOR_SOUTH);
        ASSERT_EQ(211000001u + c.selected, L().nMMSI);
        NavEdit_vU32("IDTM", 1960);
        Tick();
        ASSERT_EQ(2u, T_NMEA_u32GetAisNumOfTargets()) << c.selected;
        EXPECT_EQ(c.followed, L().nMMSI) << c.selected;
        (void)NavEdit_pDraw("navedit_ais_list_timeout");
        EXPECT_EQ(c.selIndex, L().nSelIndex) << c.selected;
    }
}

// The time-out notification takes RES_NAV_EDIT before RES_AIS_DATA, as the drawing does:
// both run side by side a thousand times.
TEST_F(NavEditAis, TimeOutNotificationsAndDrawingsDoNotDeadlock)
{
    NavEdit_vBool("SAIS", TRUE);
    Target(211000001, 1000);
    Target(211000002, 1000);
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    auto notify = std::async(std::launch::async,
                             []
                             {
                                 for (int i = 0; i < 1000; ++i)
                                 {
                                     {
                                         L_MUTEX_Guard ais(RES_AIS_DATA); // the time-out check
                                     }
                                     T_NAV_vDeleteTargetListIndex(T_NAV_EDIT_GetAisList().nMMSI, 1);
                                 }
                             });
    auto draw = std::async(std::launch::async,
                           []
                           {
                               static BITMAP* s_b = NavEdit_pPage();
                               WINDOW_SPECIFICATION w{};
                               for (int i = 0; i < 1000; ++i)
                                   T_NAV_vAisRenderTargetList(s_b, &w);
                           });
    EXPECT_EQ(std::future_status::ready, notify.wait_for(std::chrono::seconds(120)));
    EXPECT_EQ(std::future_status::ready, draw.wait_for(std::chrono::seconds(120)));
}

// The TCPA column shows the time to the closest approach as hours and minutes of the
// duration: 90 minutes are "1:30", whatever the clock's zone and format.
TEST_F(NavEditAis, TheTcpaColumnIsADuration)
{
    NavEdit_vBool("SAIS", TRUE);
    NavEdit_vS32("SLTZ", -300);
    NavEdit_vU32("SITF", 3);
    Target(211000001, 1000);
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    auto draw = [](double tcpa)
    {
        {
            L_MUTEX_Guard ais(RES_AIS_DATA);
            T_NMEA_pAisPool()->TargetStruct[0].aisInfo.TCPA = tcpa;
        }
        BITMAP* b = NavEdit_pPage();
        WINDOW_SPECIFICATION w{};
        T_NAV_vAisRenderTargetList(b, &w);
        if (tcpa > 0) NavEdit_vSave(b, "navedit_ais_list_tcpa");
        return std::vector<COLOR>((const COLOR*)b->pBuffer, (const COLOR*)b->pBuffer + 800 * 480);
    };
    const std::vector<COLOR> shown = draw(90.0);
    (void)draw(0.0); // not closing: an empty cell; then "1:30" written where the column stands
    BITMAP* b = NavEdit_pPage();
    WINDOW_SPECIFICATION w{};
    T_NAV_vAisRenderTargetList(b, &w);
    POINT at{80 + 558, 480 - 107};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[35], &at, myriad_pro_size14_font_def_ptr, (const BYTE*)"1:30");
    const std::vector<COLOR> expected((const COLOR*)b->pBuffer, (const COLOR*)b->pBuffer + 800 * 480);
    EXPECT_TRUE(shown == expected);
}

TEST_F(NavEditAis, RightMovesTheCursorOntoTheTarget)
{
    NavEdit_vBool("SAIS", TRUE);
    Target(211000001, 1000, 45.25);
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    // Without a boat position the move is refused.
    (void)NavEdit_cClick();
    (void)NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ(NAV_EDIT_NONE, T_NAV_EDIT_eGetState());
    EXPECT_EQ('b', NavEdit_cClick());
    const POSITION boat{45.0, -122.0};
    POINT b{};
    (void)nv_DegrToMeter(&boat, &b);
    NavEdit_vS32("ILAT", b.y);
    NavEdit_vS32("ILON", b.x);
    NavEdit_vF32("IHDG", 10.0f);
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    (void)NavEdit_bCursor(CURSOR_EAST);
    EXPECT_EQ('g', NavEdit_cClick());
    const POSITION t{45.25, -122.0};
    POINT tm{};
    (void)nv_DegrToMeter(&t, &tm);
    S32 y = 0;
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ICLT"), &y, nullptr, nullptr));
    EXPECT_NEAR(tm.y, y, 2);
    BOOLEAN active = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("ICAC"), &active, nullptr, nullptr) && active);
}
} // namespace

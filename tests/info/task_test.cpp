// The info task: the sorted choice lists of the readout menus, the menus set up once, the
// defaults and the factory reset, the info palette and the blink clock.
#include "graphics/color.h"
#include "info/t_info.h"
#include "info/t_nav_infobox.h"
#include "info_env.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/menu_capture.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <string>
#include <vector>

namespace
{
// Does nothing: only its address matters, as the value of the render items below.
void Renderer(BITMAP*, POINT*, VIB_DIRECTION, U32) {}

// Stores a readout item that points to another: the value is the id of the live item and the title
// is the text table that the choice lists take their names from.
void Alias(FOURCHARID id, FOURCHARID live, DB_TEXT_TABLE title)
{
    (void)H_DATABASE_bUpdateEverythingU32(id, live, P_NORMAL, D_FCID, title, DB_NEVER_EXPIRES);
}

// Stores a readout item that draws itself: the value is a function pointer, marked D_POINTER,
// where an alias is marked D_FCID.
void Render(FOURCHARID id, DB_TEXT_TABLE title)
{
    (void)H_DATABASE_bUpdateEverythingVoidPointer(id, reinterpret_cast<void*>(Renderer), P_NORMAL, D_POINTER,
                                                  title, DB_NEVER_EXPIRES);
}

// The English texts of the list registered last for a readout item.
std::vector<std::string> ReadoutList(const std::vector<MenuRequest>& requests, DB_TEXT_TABLE item,
                                     DB_TEXT_TABLE subMenu)
{
    std::vector<std::string> list;
    for (const MenuRequest& r : requests)
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == item && r.tab == subMenu)
        {
            // A later registration of the same item replaces the earlier one, so the list starts
            // again at each match and the last one remains.
            list.clear();
            // Each entry of the selection list is a table of texts by language; index 0 is the
            // English one.
            const M_SELECTION_BOX_PARAMETERS& s = r.item.descriptor.parameters.selector;
            for (U32 i = 0; i < s.numberSelections; ++i)
                list.push_back(s.pSelectionList[i][0]);
        }
    return list;
}

int Count(const std::vector<MenuRequest>& requests, DB_TEXT_TABLE name)
{
    int n = 0;
    for (const MenuRequest& r : requests)
        n += r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == name;
    return n;
}

// Has the info task build its menus again and returns the requests it sent to the menu mailbox.
// Older requests are taken out first, so the result belongs to this rebuild alone.
std::vector<MenuRequest> Rebuild(void)
{
    (void)MenuCapture_Take();
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    InfoEnv_Sync();
    std::vector<MenuRequest> got = MenuCapture_Take();
    // Under load the task can answer the sync before it takes the signal: a later sync comes
    // after the whole rebuild.
    for (int i = 0; i < 1000 && got.empty(); ++i)
    {
        // Up to 1000 waits of 10 ms, about ten seconds. If nothing has come by then the result is
        // empty and the caller's list checks fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        InfoEnv_Sync();
        got = MenuCapture_Take();
    }
    return got;
}

// The items are stored once for the suite, before the system is set running, so they already exist
// when the task first builds its menus. The tests share that store and task, and therefore remove
// the items they add.
class InfoTask : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        Alias(FCID("BHDG"), FCID("IHDG"), NAV_Box_COG);
        Alias(FCID("BSOG"), FCID("ISOG"), NAV_Box_SOG);
        Render(FCID("BPOS"), NAV_Box_Position);
        Render(FCID("BTMO"), NAV_Box_Time_Label);
        Alias(FCID("BVLT"), FCID("IVLT"), Voltage);
        Alias(FCID("BXXX"), FCID("IXXX"), nullptr); // no title: never offered
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SDBO"), DATA_BOXES_OVERLAY, P_NORMAL, D_FCID, nullptr,
                                              DB_NEVER_EXPIRES);
        InfoEnv_RunSystemOnce();
    }
};

TEST_F(InfoTask, TheListsAreSortedByTitleWithOneOff)
{
    const std::vector<MenuRequest> menus = Rebuild();
    // Off is sorted in among the titles, not put first, and the untitled BXXX does not appear.
    const std::vector<std::string> b = {"COG", "Off", "Position", "SOG", "Time", "Timer", "Voltage"};
    EXPECT_EQ(ReadoutList(menus, Readout_1, Select_Readouts), b);
    EXPECT_EQ(ReadoutList(menus, Readout_5, Select_Readouts), b);
    EXPECT_EQ(ReadoutList(menus, Readout_CNavigating_1, Select_CNavigating_Readouts), b)
        << "without Q items the navigation list is the B list";

    // Q items are offered only while navigating: the plain readout list must stay as it was, and
    // the navigation list becomes the B and Q titles sorted together.
    Alias(FCID("QBRG"), FCID("IBRG"), NAV_Box_Bearing);
    Render(FCID("QTSP"), NAV_Box_TTG_Speed);
    const std::vector<MenuRequest> again = Rebuild();
    EXPECT_EQ(ReadoutList(again, Readout_3, Select_Readouts), b);
    EXPECT_EQ(ReadoutList(again, Readout_CNavigating_3, Select_CNavigating_Readouts),
              (std::vector<std::string>{"Bearing", "COG", "Off", "Position", "SOG", "TTG/Speed", "Time",
                                        "Timer", "Voltage"}));
    // The rebuild replaces the readout items, and the sub-menus follow SDBO's user level.
    int removed = 0;
    // One removal for each of the five plain readouts; without them a rebuild would leave the old
    // entries beside the new ones.
    for (const MenuRequest& r : again)
        removed += r.cmd == CMD_ID_UNREGISTER_MENU_ITEM && r.tab == Select_Readouts;
    EXPECT_EQ(removed, 5);
    for (const MenuRequest& r : again)
        if (r.cmd == CMD_ID_REGISTER_MENU_ITEM && r.name == Select_Readouts)
        {
            EXPECT_EQ(r.item.descriptor.menuUserLevel, M_SUPER_USER) << "the default is the overlay";
        }
    // The following tests expect the short list again, so the two Q items are taken out.
    H_DATABASE_vDeleteEntry(FCID("QBRG"));
    H_DATABASE_vDeleteEntry(FCID("QTSP"));
}

TEST_F(InfoTask, AListHoldsAtMostFortyNineItemsBesideOff)
{
    // Static, because the store is handed pointers to these tables and texts and the info task may
    // read them outside this function.
    static std::vector<std::string> s_texts;
    static std::vector<std::array<const char*, 27>> s_tables(60);
    for (int i = 0; i < 60; ++i)
        s_texts.push_back("Item " + std::to_string(100 + i));
    // A second loop is needed: push_back can move the strings as the vector grows, so c_str() is
    // taken only when all 60 are in place.
    for (int i = 0; i < 60; ++i)
    {
        // Every language column gets the same text, so the item has a title whichever one is read.
        s_tables[i].fill(s_texts[i].c_str());
        Alias(FOURCHARID('B', 'Z', '0' + i / 10, '0' + i % 10), FCID("IVLT"), s_tables[i].data());
    }
    const std::vector<std::string> list = ReadoutList(Rebuild(), Readout_2, Select_Readouts);
    // The 60 items added here and those of the suite do not fit: 49 of them and Off make 50.
    EXPECT_EQ(list.size(), 50u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "Off"), 1);
    // The order is checked on the first ten characters of each title, and equal beginnings are
    // allowed.
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].substr(0, 10), list[i].substr(0, 10)) << i;
    for (int i = 0; i < 60; ++i)
        H_DATABASE_vDeleteEntry(FOURCHARID('B', 'Z', '0' + i / 10, '0' + i % 10));
    // With the BZ items deleted the list returns to its seven entries, so a rebuild keeps nothing
    // of the longer one.
    EXPECT_EQ(ReadoutList(Rebuild(), Readout_2, Select_Readouts).size(), 7u);
}

// A second start command sets up nothing again: the menus and one blink clock.
TEST_F(InfoTask, ASecondStartCommandStartsNoSecondClock)
{
    (void)MenuCapture_Take();
    // The suite has already sent the system running once, so this is the second start; a repeated
    // set-up would register INFO_Digits_Format again.
    InfoEnv_Command(CMD_ID_RUN_SYSTEM);
    EXPECT_EQ(Count(MenuCapture_Take(), INFO_Digits_Format), 0);
    // Real time: one clock flips the phase once a second; a second clock would flip it twice.
    int flips = 0;
    BOOLEAN last = T_INFO_bBlinkState();
    // In 3.5 seconds one clock flips the phase three or four times and two clocks about seven, so
    // the upper limit of 4 tells them apart. The lower limit is only 1, which leaves room for a
    // busy machine.
    const U64 until = L_CLOCK_qwGetRawTimeInNans() + 3500000000ull;
    while (L_CLOCK_qwGetRawTimeInNans() < until)
    {
        const BOOLEAN now = T_INFO_bBlinkState();
        flips += now != last;
        last = now;
        // Sampling every 5 ms is far shorter than a phase, so a flip is not missed between two
        // looks.
        TestSleepMs(5);
    }
    EXPECT_GE(flips, 1);
    EXPECT_LE(flips, 4);
}

TEST_F(InfoTask, TheFactoryResetOverridesTheUserAndTheStartDefaultsDoNot)
{
    InfoEnv_U32(FCID("SIS1"), FCID("BPOS"), D_FCID);
    InfoEnv_U32(FCID("SFMT"), NO_TENTHS, D_UNKNOWN);
    // FALSE fills in defaults without replacing what is set: SIS1 must keep the user's BPOS.
    T_INFO_vSetDefaultSettings(FALSE);
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SIS1"), &v, nullptr, nullptr));
    EXPECT_EQ(v, FCID("BPOS"));
    // The reset replaces the user's choices too: SIS1 goes from BPOS to BHDG and SFMT from
    // NO_TENTHS to SMALL_TENTHS.
    InfoEnv_Command(CMD_ID_RESET_POS);
    const std::pair<FOURCHARID, U32> defaults[] = {
        {FCID("SIS1"), FCID("BHDG")}, {FCID("SIS2"), FCID("BVLT")},       {FCID("SIS3"), FCID("BTMO")},
        {FCID("SIS4"), FCID("BPOS")}, {FCID("SIS5"), FCID("BSOG")},       {FCID("SC50"), FCID("BHDG")},
        {FCID("SC51"), FCID("QBRG")}, {FCID("SC52"), FCID("BTMO")},       {FCID("SC53"), FCID("QCTD")},
        {FCID("SC54"), FCID("QTSP")}, {FCID("SDBO"), DATA_BOXES_OVERLAY}, {FCID("SFMT"), SMALL_TENTHS}};
    for (const auto& d : defaults)
    {
        EXPECT_TRUE(H_DATABASE_bFetchU32(d.first, &v, nullptr, nullptr));
        EXPECT_EQ(v, d.second) << d.first;
    }
}

TEST_F(InfoTask, ThePaletteSettingPicksTheInfoColours)
{
    const struct
    {
        U32 palette;
        COLOR set[4];
    } cases[] = {{2, {0x2815, 0x7BFF, 0x8410, 0xFFFF}},
                 {3, {0x0000, 0x5AF5, 0x4208, 0xFFFF}},
                 {1, {0xFFFF, 0xA510, 0x4208, 0x0000}}};
    for (const auto& c : cases)
    {
        InfoEnv_U32(FCID("SPAL"), c.palette, D_UNKNOWN);
        // The task changes the colours in its own thread, so the table may be read only after the
        // sync has returned.
        InfoEnv_Sync();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(gCOLOR_pcolColorTable[128 + i], c.set[i])
                << "palette " << c.palette << " entry " << 128 + i;
    }
}
} // namespace

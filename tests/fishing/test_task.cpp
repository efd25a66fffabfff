// The fishing-spot task and its menu: opening for a lake of the card list, the keys through
// the tabs, popups and side lists, the presets and criteria, both searches ended by the
// layer's drawing, and the drawing itself (its pictures under the test's folder).
#include "fishing/sfs.h"
#include "fishing/t_pellandorix_priv.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "system/language.h"
#include "lake_fixture.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "support/golden_image.h"
#include "support/key_message.h"
#include "support/services_env.h"
#include "support/task_runner.h"
#include "system/h_database.h"
#include "graphics/texts.h"
#include <gtest/gtest.h>
#include <thread>

using namespace pellandorix;

namespace
{
// Runs the task's own handlers inside the test: a key is sent to the mailbox M_PELLANDORIX, Mail
// lets the task handle it, and the result is read from the database entries, from s_state or from
// the pixels of a Screen. A value changed in the database takes effect on other values and menu
// rows only once the task has handled the mail about it, so Mail follows each change that matters.
// A lake and its list must be loaded before the menu is opened. A search needs two threads,
// because the task waits in it until a drawing has seen the end.
const bool s_env = ServicesEnv_bRegister();

U32 U32Of(const char* id)
{
    // A value no test expects. It stays when the entry cannot be fetched, so a missing entry does
    // not pass for 0.
    U32 v = 0xDEAD;
    (void)H_DATABASE_bFetchU32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}
// Changes a setting as the menu would. What follows from it in other settings happens at the next
// Mail, and several Puts before one Mail are handled together.
void Put(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateValueU32(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL);
}

struct Screen
{
    // Owned by the Screen, which therefore must not be copied.
    BITMAP* b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    ~Screen() { G_BUFFERS_vFreeBitmap(b); }
    void draw()
    {
        G_BMP_vSet(b, 0x0000);
        // Drawing does more than paint: it is also what notices that a search has finished and
        // lets the waiting task go on.
        T_PELLANDORIX_vDrawPellandorixMenu(b, nullptr);
    }
    COLOR at(int x, int y) const { return *G_PIXEL_pcolLogical(b, x, y); }
    // Counts along one row, from x0 up to but not including x1.
    int columnsOf(COLOR c, int y, int x0, int x1) const
    {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += at(x, y) == c;
        return n;
    }
    void save(const char* name) const
    {
        // Pictures are a by-product: the result of writing one is dropped, so a file that cannot
        // be written fails no test.
        std::filesystem::create_directories(TestOutputDir());
        (void)G_PNG_bWriteBitmap((TestOutputDir() + "/fishing_" + name + ".png").c_str(), b);
    }
};

class Task : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit(); // each case a fresh start of the task, its mailbox unpublished
        Sfs_vResetForTest();
        std::filesystem::remove_all(LakeUnit());
        std::filesystem::remove_all(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes");
        // Publishes the mailboxes of the keyboard and view tasks, so that what the menu sends them
        // waits where a test can read it. The second letter tells the two ids apart.
        for (const char* id : {"TKBD", "TVUE"})
            (void)H_DATABASE_bUpdateEverythingU32(FOURCHARID(id[0], id[1], id[2], id[3]),
                                                  id[1] == 'K' ? M_KEYB : M_VIEW, P_NORMAL, D_MAILBOX,
                                                  nullptr, DB_NEVER_EXPIRES);
        // Depths in feet. One case below changes this to 10 for metres.
        Put("SUDP", 11);
        // Static, so the fonts are set up once for all cases. The comma turns the call without a
        // result into true, and it is reached only if the first call succeeded.
        static const bool s_bFonts = G_TRUETYPE_bInit() && (U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH), true);
        ASSERT_TRUE(s_bFonts);
        // Comes after the database has been set up, since the task stores its entries and its
        // mailbox there. The Mail after it handles what the start itself has queued.
        RunAsTask(PELLANDORIXTASK, T_PELLANDORIX_vInit);
        Mail();
    }
    void TearDown() override
    {
        // Closes the menu first, so that anything this sends to the two mailboxes is removed with
        // the rest and the next case finds them empty.
        T_PELLANDORIX_vResetPellandorixMenuStatus(FALSE);
        Drain(M_KEYB);
        Drain(M_VIEW);
    }
    // A 20 ft lake of 8 x 8 cells, depths 0 to 20 with one cell of each shape, its list.
    static void Lake(const std::string& name = "Test Lake")
    {
        LakeCard lake;
        lake.width = 8, lake.height = 8;
        // The depth of a cell is its index, 0 to 20 ft, so a depth range names the cells directly:
        // 16 to 20 ft are the five cells 16 to 20.
        for (U32 i = 0; i < 21; ++i)
            lake.cells.push_back({i, LakeCell((int)i, 1 + i % 5, 1 + i % 4, 1 + i % 3, 1)});
        // The names are in mixed case, and "Sunfish" is one the name tables lack. The one search
        // entry limits the depth to 10 to 12 ft and leaves the other ranges wide.
        lake.xml =
            "<fish><species name=\"largemouth BASS\"><season name=\"Spring\"><time_of_day name=\"None\">"
            "<condition name=\"none\"><str name=\"a\">10,12,0,15,0,15,0,15,99,0,0,15</str></condition>"
            "<condition name=\"WINDY\"><str name=\"changeInDepth\">-3</str></condition>"
            "</time_of_day><time_of_day name=\"Dusk\"/></season></species>"
            "<species name=\"Sunfish\"><season name=\"Fall\"><time_of_day name=\"Morning\"/></season>"
            "</species></fish>";
        lake.write();
        LakeWrite(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes/lakelist.txt",
                  name + "| -93 | 45.15 | 0 | 0 | 0 | 0 | 0 | 0\n");
        // The list is read from the file just written, so calling Lake again with another name
        // stands for a change of card.
        ASSERT_TRUE(U_SFS_bLoadLakeList(MMC0));
    }
    static void Mail() { RunAsTask(PELLANDORIXTASK, T_PELLANDORIX_vHandleMail); }
    static void Drain(MBOX box)
    {
        // Ends at the null an empty mailbox gives. Whoever receives a message has to release it,
        // also when its content is of no interest.
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
            H_MEMORY_vDumpMail(m);
    }
    // Keys, each handled and the menu drawn after it, as the view task would.
    void Keys(std::initializer_list<CURSOR_POSITION> keys)
    {
        for (CURSOR_POSITION c : keys)
        {
            // A 0 in the list stands for the EXIT key; other values are sent as a cursor key with
            // that direction.
            ASSERT_TRUE(KeyMessage_bSend(M_PELLANDORIX, c ? KEY_BIT_CURSOR : KEY_BIT_EXIT, KEY_DOWN, c, 1));
            Mail();
            Mail(); // the store changes the key made
            screen.draw();
        }
    }
    // A key whose action searches: the task waits in it until a drawing sees the end.
    void SearchKey()
    {
        ASSERT_TRUE(KeyMessage_bSend(M_PELLANDORIX, KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST, 1));
        std::thread t(Mail);
        // The task searches, then waits until a drawing has seen the search finish.
        for (int i = 0; i < 400 && (i < 20 || s_state.s_bSearching.load()); ++i)
        {
            screen.draw();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        t.join();
        screen.draw();
    }
    Screen screen;
};

TEST_F(Task, OpeningRegistersTheLayerAndKeysAndShowsTheLake)
{
    // Read before any lake or menu exists: these are the defaults that the start of the task has
    // stored.
    for (const char* id : {"CS07", "CS08", "CS37"})
        EXPECT_EQ(1u, U32Of(id)) << id;
    for (const char* id : {"CS09", "CS13", "CS14", "CS28", "CS31", "CS39", "CS40"})
        EXPECT_EQ(0u, U32Of(id)) << id;
    Lake();
    // Empties the mailbox so that a layer found below was registered by opening the menu.
    Drain(M_VIEW);
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    EXPECT_TRUE(T_PELLANDORIX_bMenuIsUp());
    bool bLayer = false;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        if (m->Cmd == CMD_ID_REGISTER_LAYER)
            bLayer |= reinterpret_cast<MSG_REGISTER_LAYER*>(m)->layer == NAV_PELLANDORIX_LAYER;
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_TRUE(bLayer);
    U32 keys = 0;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        // The cast is valid only for this command, so the command is tested first; && stops before
        // the cast otherwise.
        if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS &&
            reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->mailbox == M_PELLANDORIX)
            keys |= reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->keys << (keys ? 16 : 0);
        H_MEMORY_vDumpMail(m);
    }
    // The first registration goes into the low 16 bits and the second into the high ones: 0xFFEF
    // is every bit but 0x0010, and 0x0010 is the cursor.
    EXPECT_EQ(0x0010FFEFu, keys) << "every key but the cursor, then the cursor";
    for (const char* id : {"CS01", "CS02", "CS03", "CS04", "CS05", "CS06"})
        EXPECT_EQ(0u, U32Of(id)) << id;
    // The lake's names through the name tables: any letter case, "UNKNOWN", "None" as "Select".
    SFS_menu_item* species = s_state.s_SFSMenuTabs[SPECIES].pFirstItem;
    ASSERT_EQ(2, species->s16NumChoices);
    EXPECT_STREQ("Largemouth Bass", species->pChoices[0][0]);
    EXPECT_STREQ("UNKNOWN", species->pChoices[1][0]);
    // The selectors are chained: species, then season, then time of day.
    EXPECT_STREQ("Select", species->pNextMenu->pNextMenu->pChoices[0][0]);
    screen.draw();
    screen.save("options");
    EXPECT_EQ(gCOLOR_pcolColorTable[238], screen.at(712, 443))
        << "the header from x 80 without the data boxes";
}

TEST_F(Task, TheHeaderCutsALongNameAndKeepsItWhenTheListIsRebuilt)
{
    const std::string name41 = "A lake whose name runs to forty-one chars";
    ASSERT_EQ(41u, name41.size());
    Lake(name41);
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    screen.draw();
    Screen cut;
    // The list is rebuilt (another card): the menu's name is its own copy.
    Lake(name41.substr(0, 39) + "...");
    cut.draw();
    EXPECT_EQ(name41, s_state.s_cLakeName);
    // Puts in the name from the rebuilt list, 39 characters and three dots. It is 42 long, but
    // cutting it again gives the same text, so both screens must agree in all 25,600 pixels.
    snprintf(s_state.s_cLakeName, sizeof s_state.s_cLakeName, "%s", U_SFS_pGetLakeName(0));
    cut.draw();
    int same = 0;
    for (int x = 80; x < 720; ++x)
        for (int y = 440; y < 480; ++y)
            same += screen.at(x, y) == cut.at(x, y);
    EXPECT_EQ(640 * 40, same) << "41 characters are drawn as 39 and \"...\"";
    screen.save("header");
}

TEST_F(Task, ThePresetFeedingShelvesOnALakeOf20FtAndTheAdvancedSearch)
{
    Lake();
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    screen.draw();
    // Options -> Advanced, down to Preset Searches, open it, Deep, its list, Feeding Shelves.
    Keys({CURSOR_WEST, CURSOR_SOUTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST});
    screen.save("presets");
    Keys({CURSOR_SOUTH, CURSOR_SOUTH});
    ASSERT_TRUE(s_state.s_pSelectedFlyoutSubmenuItem);
    EXPECT_STREQ("Feeding Shelves", s_state.s_pSelectedFlyoutSubmenuItem->pMenuTitle[0]);
    Keys({CURSOR_EAST});
    EXPECT_EQ(16u, U32Of("CS13"));
    EXPECT_EQ(20u, U32Of("CS14")) << "45 ft limited to the lake's 20 ft";
    EXPECT_EQ(3u, U32Of("CS39"));
    EXPECT_EQ(1u, U32Of("CS31"));
    EXPECT_EQ(1u, U32Of("CS38"));
    EXPECT_EQ(8u, U32Of("CS32"));
    // The preset has moved the selection to this row, which is why SearchKey further down starts
    // the search with no other key before it.
    EXPECT_EQ(7, s_state.s_SFSMenuTabs[ADVANCED].s16CurrentMenuIndex);
    EXPECT_STREQ("Execute Search", s_state.s_pSelectedMenuItem->pMenuTitle[0]);

    // Nothing lies within 50 m of a ledge (every code 0 is "none"): no match, the menu stays.
    Put("CS31", 0);
    // Switches off further criteria, so that the depth range decides the searches below.
    Put("CS15", 0), Put("CS16", 0), Put("CS17", 0);
    Mail();
    // Deeper than the deepest cell, 20 ft, so no cell can match whatever the end of the range is.
    Put("CS13", 30);
    Mail();
    SearchKey();
    EXPECT_TRUE(T_PELLANDORIX_bMenuIsUp()) << "no match: the menu stays";
    EXPECT_EQ(0, Sfs_GetTotalSearchResultPoints());
    // 16 to 20 ft: five cells; the menu closes and the chart images are rendered again.
    Put("CS13", 16);
    Put("CS14", 20);
    Mail();
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSMR"), FALSE, P_NORMAL);
    SearchKey();
    EXPECT_EQ(5, Sfs_GetTotalSearchResultPoints());
    EXPECT_FALSE(T_PELLANDORIX_bMenuIsUp());
    BOOLEAN b = FALSE;
    // The entry was set to FALSE just before the search, so a TRUE here can only come from it.
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CSMR"), &b, nullptr, nullptr) && b);
}

TEST_F(Task, ClearCriteriaAndTheFollowersOfAValue)
{
    Lake();
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    Put("CS09", 1);
    Mail();
    EXPECT_EQ(0u, U32Of("CS08")) << "Inlets clears Entire Lake";
    Put("CS09", 0);
    Mail();
    EXPECT_EQ(1u, U32Of("CS08")) << "the last region box unchecked sets it again";
    Put("CS14", 12), Put("CS13", 15);
    Mail();
    EXPECT_EQ(15u, U32Of("CS14")) << "Depth Start drags Depth End up";
    // Moves the values away from their defaults; otherwise the checks after the clearing would
    // hold without it.
    Put("CS07", 0), Put("CS33", 1), Put("CS39", 3);
    Mail();
    T_PELLANDORIX_vClearCriteria();
    Mail();
    EXPECT_EQ(1u, U32Of("CS08"));
    EXPECT_EQ(1u, U32Of("CS07")) << "Display Results";
    EXPECT_EQ(1u, U32Of("CS37"));
    EXPECT_EQ(0u, U32Of("CS39"));
    EXPECT_EQ(0u, U32Of("CS33"));
    SFS_menu_item* structure = prvFind(s_state.s_SFSMenuTabs[ADVANCED].pFirstItem, PQ_Structure);
    ASSERT_TRUE(structure);
    // Rows depend on the values above them: with the criteria cleared there is nothing to refine
    // here, and with CS39 at 0 the three depth rows below have no range to set.
    EXPECT_FALSE(prvFind(structure->pSubMenu, PQ_Limit_Search_to_Spot_on_Spots)->bActive);
    SFS_menu_item* depth = prvFind(s_state.s_SFSMenuTabs[ADVANCED].pFirstItem, PQ_Depth_Slope);
    for (DB_TEXT_TABLE t : {PQ_Depth, PQ_Depth_Start, PQ_Depth_End})
        EXPECT_FALSE(prvFind(depth->pSubMenu, t)->bActive) << t[0];
}

TEST_F(Task, ASpeciesSearchWithWindyLowersTheDepths)
{
    Lake();
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    // Species tab, "Wind" to "Windy", then Execute Search: 10-12 ft less 3 is 7-9 ft.
    Keys({CURSOR_EAST, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST,
          CURSOR_EAST});
    EXPECT_EQ(2u, U32Of("CS05"));
    Keys({CURSOR_SOUTH, CURSOR_SOUTH});
    screen.save("species");
    SearchKey();
    EXPECT_EQ(3, Sfs_GetTotalSearchResultPoints());
    // Cells are numbered from the north-west and map rows from the south: cell 7 is column 7 of
    // map row 7, cell 8 is column 0 of map row 6.
    for (int cell : {7, 8, 9})
        EXPECT_TRUE(CFishSearch::instance()->bIsMatchPixel(cell % 8, 7 - cell / 8)) << cell;

    // A second species resets the seasons, times of day and conditions.
    Put("CS05", 2);
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    s_state.s_SFSMenuTabs[SPECIES].s16CurrentMenuIndex = 1;
    s_state.s_s16CurrentTab = SPECIES;
    screen.draw();
    Keys({CURSOR_EAST});
    EXPECT_EQ(1u, U32Of("CS01"));
    EXPECT_EQ(0u, U32Of("CS05"));
    // Only the second species has "Fall" as its season, so the season selector has been filled
    // anew from that species.
    EXPECT_STREQ("Fall", s_state.s_SFSMenuTabs[SPECIES].pFirstItem->pNextMenu->pChoices[0][0]);
}

TEST_F(Task, ALakeOfMoreNamesThanChoicesOrAChoiceItLacksSearchesNothing)
{
    // 20 seasons: the selector offers 15; a species index the lake lacks searches nothing.
    std::string seasons;
    for (int i = 0; i < 20; ++i)
        seasons += "<season name=\"S" + std::to_string(i) + "\"><time_of_day name=\"Morning\"/></season>";
    LakeCard lake;
    // A single cell of 1 ft, so that the lake is also as shallow as the slider check at the end
    // needs it.
    lake.cells = {{0, LakeCell(1)}};
    lake.xml = "<fish><species name=\"Walleye\">" + seasons + "</species></fish>";
    lake.write();
    LakeWrite(std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes/lakelist.txt",
              "Zero | -93 | 45.15 | 0 | 0 | 0 | 0 | 0 | 0\n");
    ASSERT_TRUE(U_SFS_bLoadLakeList(MMC0));
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    EXPECT_EQ(15, s_state.s_SFSMenuTabs[SPECIES].pFirstItem->pNextMenu->s16NumChoices);
    // The lake has one species, index 0. The tab and row are then set directly, and a drawing
    // precedes the key that starts the search.
    Put("CS01", 9);
    s_state.s_s16CurrentTab = SPECIES;
    s_state.s_SFSMenuTabs[SPECIES].s16CurrentMenuIndex = 7;
    screen.draw();
    SearchKey();
    EXPECT_EQ(0, Sfs_GetTotalSearchResultPoints());
    EXPECT_TRUE(T_PELLANDORIX_bMenuIsUp()) << "nothing found: the menu stays";

    // A lake of 1 ft is 0 m deep: the slider shows no fill rather than dividing by zero.
    Put("SUDP", 10);
    Mail();
    s_state.s_s16CurrentTab = ADVANCED;
    s_state.s_SFSMenuTabs[ADVANCED].s16CurrentMenuIndex = 3;
    screen.draw();
    Keys({CURSOR_EAST, CURSOR_EAST, CURSOR_SOUTH});
    ASSERT_TRUE(s_state.s_pSelectedSubmenuItem);
    EXPECT_STREQ("Depth", s_state.s_pSelectedSubmenuItem->pMenuTitle[0]);
    EXPECT_EQ(0, Sfs_GetMaxDepth(U_METRES));
    // Looks for the fill colour across the full width at two heights, 451 and 343, 54 pixels
    // either side of 397.
    EXPECT_EQ(0, screen.columnsOf(0x3D1F, 386 + 11 + 54, 0, 800) +
                     screen.columnsOf(0x3D1F, 386 + 11 - 54, 0, 800));
}

TEST_F(Task, APopupOfNineRowsScrollsOneRowAtATime)
{
    Lake();
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    // Advanced, Sun and Direction: Exposure and the eight directions.
    Keys({CURSOR_WEST, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST});
    ASSERT_STREQ("Sun and Direction", s_state.s_pSelectedMenuItem->pMenuTitle[0]);
    Keys({CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH});
    // The popup shows seven of its nine rows, counted from 1. Six steps reach row 7 without moving
    // the window; the seventh step moves it by one.
    EXPECT_EQ(1, s_state.s_s16TopMenuIndex);
    EXPECT_EQ(7, s_state.s_s16BottomMenuIndex);
    Keys({CURSOR_SOUTH});
    EXPECT_EQ(2, s_state.s_s16TopMenuIndex);
    EXPECT_EQ(8, s_state.s_s16BottomMenuIndex);
    // At rows 2 to 8 one row is hidden above and one below, so both arrows show.
    EXPECT_TRUE(s_state.s_bScrollUp && s_state.s_bScrollDown);
    screen.save("popup");
    Keys({CURSOR_SOUTH, CURSOR_SOUTH});
    // From row 8 the first step goes to row 9 and the second wraps round to row 1, taking the
    // window back to the top.
    EXPECT_EQ(1, s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex);
    EXPECT_EQ(1, s_state.s_s16TopMenuIndex);
    EXPECT_EQ(7, s_state.s_s16BottomMenuIndex);
    // EXIT closes the popup, then moves to the header, then closes the menu.
    Keys({(CURSOR_POSITION)0, (CURSOR_POSITION)0});
    EXPECT_TRUE(T_PELLANDORIX_bMenuIsUp());
    Keys({(CURSOR_POSITION)0});
    EXPECT_FALSE(T_PELLANDORIX_bMenuIsUp());
}

TEST_F(Task, TheSliderFillsItsTrayAndTheProgressBox)
{
    Lake();
    T_PELLANDORIX_vSetupPellandorixMenu(0);
    // Depth/Slope, Depth Range to Less Than, then Depth: 10 of 20 ft is 63 columns.
    Keys({CURSOR_WEST, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_SOUTH, CURSOR_EAST, CURSOR_EAST, CURSOR_SOUTH});
    ASSERT_TRUE(s_state.s_pSelectedSubmenuItem);
    ASSERT_STREQ("Depth", s_state.s_pSelectedSubmenuItem->pMenuTitle[0]);
    for (int i = 0; i < 10; ++i)
        Keys({CURSOR_EAST});
    // One step of the key is 1 ft, starting from 0.
    EXPECT_EQ(10u, U32Of("CS40"));
    screen.save("slider");
    const S32 PX = 0 + (390 - 0) / 2, tx = PX + 139;
    int y = -1;
    // Finds a row of the slider by the left end of its fill: coloured at the fourth column of the
    // tray and not at the third.
    for (int yy = 0; yy < 480 && y < 0; ++yy)
        if (screen.at(tx + 3, yy) == 0x3D1F && screen.at(tx + 2, yy) != 0x3D1F) y = yy;
    ASSERT_GE(y, 0);
    // Half the depth gives 63 columns, which makes 126 for a full tray.
    EXPECT_EQ(63, screen.columnsOf(screen.at(tx + 3, y), y, tx, tx + 132));

    T_PELLANDORIX_vDrawProgressBar(screen.b, 100, PQ_Searching);
    // This is 218. The count below begins two pixels further left and runs past the expected right
    // end, so a bar that is too wide is noticed as well as one too short.
    const S32 bx = (380 - 0) / 2 + 28;
    EXPECT_EQ(364, screen.columnsOf(screen.at(bx, 220), 220, bx - 2, bx + 370));
    screen.save("progress");
}
} // namespace

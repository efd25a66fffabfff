// The menu task driven by key messages: registration and filing, the families' opening and
// closing, value editing with its store writes, the shown list and its window.
#include "graphics/g_icons.h"
#include "menu_support.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Walks one selector edit end to end: the key changes the choice, the choice goes to the store,
// and the store posts the change to a subscribed mailbox. The order matters, because the bounds
// and Exit checks at the end start from the menu position left by the earlier keys.
TEST_F(Menu, SelectorInTheSetupTabWritesItsStoreItemAtPriorityTwoAndTellsSubscribers)
{
    SoundSetup();
    H_DATABASE_bRegisterForDataWithConditions(STMD, M_NAV, TRUE, FALSE, FALSE);
    // Empties the mailbox first, so that the message read after the edit is the one the edit
    // caused and not one left from subscribing or from the setup.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_NAV))
        H_MEMORY_vDumpMail(m);

    EXPECT_EQ(Press(KEY_BIT_MENU), GOOD);
    EXPECT_EQ(Active(), MAIN_MENU);
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), ALARM_TAB_PRIORITY);
    // The menu opens on the Alarm tab with the highlight in the tab row. There Right changes the
    // tab; the same key changes a value once Down has moved into the items.
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), SETUP_TAB_PRIORITY);
    EXPECT_EQ(Cursor(CURSOR_SOUTH), GOOD);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Sound Control"});
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);

    // 9 is none of the expected results, so a fetch that left the variable untouched would show up
    // in the comparison. The later fetches into v and cmnu start the same way.
    U32 v = 9;
    ASSERT_TRUE(H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr));
    EXPECT_EQ(v, 1u);
    // Written at priority 2: a priority-3 writer is refused, a priority-2 one is not.
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(STMD, 2, 3));
    GENERIC_MESSAGE* m = L_MBOX_Receive(M_NAV);
    // Fatal checks, since the code below dereferences m and then casts it. Cmd has to be
    // CMD_ID_NEW_DATA before the message may be read as a MESSAGE_NEW_DATA.
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Cmd, CMD_ID_NEW_DATA);
    EXPECT_EQ(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->FourCharId, STMD);
    EXPECT_EQ(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->dbValue.u32Value, 1u);
    // The receiver owns a message it has taken from the mailbox and must release it, after the
    // last read of its fields.
    H_MEMORY_vDumpMail(m);
    H_DATABASE_vUnregisterMailbox(STMD, M_NAV);

    // The last choice stops with a bad click; choice 0 does not wrap going left.
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    // The choice is 1 after the first edit, so one more Right reaches 2 and the next one is
    // refused. Going back, 2 to 1 and 1 to 0 are accepted and the third Left is refused, which
    // leaves 0 in the store.
    EXPECT_EQ(Cursor(CURSOR_EAST), BAD);
    EXPECT_EQ(Cursor(CURSOR_WEST), GOOD);
    EXPECT_EQ(Cursor(CURSOR_WEST), GOOD);
    EXPECT_EQ(Cursor(CURSOR_WEST), BAD);
    ASSERT_TRUE(H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr));
    EXPECT_EQ(v, 0u);

    // Exit steps up to the tab row, then closes.
    EXPECT_EQ(Press(KEY_BIT_EXIT), GOOD);
    EXPECT_EQ(Active(), MAIN_MENU);
    // The first Exit leaves the main menu open and just drops the item highlight. The second Exit,
    // pressed in the tab row, closes the menu, and the closing is also published in the CMNU store
    // item.
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bMenuItemActive; }));
    EXPECT_EQ(Press(KEY_BIT_EXIT), GOOD);
    EXPECT_EQ(Active(), NO_MENU);
    U32 cmnu = 9;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CMNU"), &cmnu, nullptr, nullptr));
    EXPECT_EQ(cmnu, (U32)NO_MENU);
}

// Follows a held key through its repeat count. The slider edits a working value in the menu item,
// and the store gets the result when the key is released or the direction changes, so both values
// are read after the steps.
TEST_F(Menu, HoldingRightOnAFloatSliderSnapsToTheStepAcceleratesAndWritesOnlyAtRelease)
{
    // The step is 0.5 and the starting value 3.2 lies between two steps. The first event therefore
    // has to land on 3.5, where plain addition would give 3.7.
    static const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 100.0f, 0.5f}, {U_NONE, 0, 0, 0}};
    H_DATABASE_vDeleteEntry(TFLT);
    (void)H_DATABASE_bUpdateEverythingFloat(TFLT, 3.2f, P_DEFAULT_SETTING, D_FLOAT, nullptr,
                                            DB_NEVER_EXPIRES);
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainSliderMenu(tGain, ::Setup, MENU_SENSITIVITY, TFLT, limits, nullptr,
                                               nullptr, nullptr, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_SOUTH);
    L_CLOCK_vTestAdvance(600);
    // Reads the working value of the first shown item, which is the value being edited and may be
    // ahead of the store.
    auto units = []
    { return State([](MENU_TASK_STATE& s) { return s.s_activeMenuList[0]->unitsValue.fValue; }); };
    // Reads what the rest of the system sees. While the key is held it has to lag behind units().
    auto stored = []
    {
        F32 f = 0;
        (void)H_DATABASE_bFetchFloat(TFLT, &f, nullptr, nullptr);
        return f;
    };
    std::vector<float> seen;
    // The last argument of Key is the repeat count of the held key, and the acceleration depends
    // on it. The events run from 1 to 22 without a release between them, so they make one single
    // hold.
    for (U32 count = 1; count <= 22; ++count)
    {
        (void)Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST, count);
        seen.push_back(units());
        // Checked after each event of the hold: the store keeps 3.2 although the working value has
        // already moved.
        EXPECT_FLOAT_EQ(stored(), 3.2f) << "event " << count;
    }
    // seen[i] belongs to event i + 1. Event 1 snaps to 3.5, and 18 more steps of 0.5 give 12.5 at
    // event 19. From event 20 on the number of steps is the count less 19, so events 21 and 22 add
    // 1.0 and 1.5.
    EXPECT_FLOAT_EQ(seen[0], 3.5f);
    EXPECT_FLOAT_EQ(seen[1], 4.0f);
    EXPECT_FLOAT_EQ(seen[18], 12.5f); // 19 events of one step
    EXPECT_FLOAT_EQ(seen[19], 13.0f); // the 20th makes one step
    EXPECT_FLOAT_EQ(seen[20], 14.0f); // the 21st two
    EXPECT_FLOAT_EQ(seen[21], 15.5f); // the 22nd three
    (void)Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST, 0);
    // The release writes the final working value in one go, without the 21 values passed on the
    // way.
    EXPECT_FLOAT_EQ(stored(), 15.5f);

    // A change of direction writes what the first direction made.
    L_CLOCK_vTestAdvance(600);
    (void)Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_WEST, 1);
    // A new hold starts again at count 1, so it moves a single step, from 15.5 to 15.0, whatever
    // speed the previous hold had reached.
    EXPECT_FLOAT_EQ(units(), 15.0f);
    (void)Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST, 1);
    // The Right event first stores the 15.0 left by the Left hold, and then makes its own step in
    // the working value. That step reaches the store with the following release, as 15.5.
    EXPECT_FLOAT_EQ(stored(), 15.0f);
    (void)Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST, 0);
    EXPECT_FLOAT_EQ(stored(), 15.5f);
}

// Uses the value functions directly, without the fixture or the menu task. The step is 1 up to 10,
// 5 between 10 and 50, and 10 above 50.
TEST(MenuValues, VariableStepSliderStepsByItsThresholds)
{
    // Makes n single steps from a starting value and returns the value after each of them.
    auto run = [](float from, bool bUp, int n)
    {
        DB_DATA_TYPE v{}, u{}, lo{}, hi{}, st{};
        u.fValue = from;
        lo.fValue = 0;
        hi.fValue = 200;
        std::vector<float> out;
        for (int i = 0; i < n; ++i)
        {
            U32 m = 1;
            // The step is worked out anew from the current value before each move, so it changes
            // in the middle of a run. The direction is needed because a value exactly on a
            // threshold belongs to two ranges: from 10 the step is 5 going up and 1 going down.
            st.fValue = (F32)T_MENU_eGetStepLevel(u.fValue, 10, 50, &m, bUp);
            if (bUp)
                (void)T_MENU_bIncrementValue(D_FLOAT, &v, &u, DF_FLOAT, U_NONE, hi, st, 1);
            else
                (void)T_MENU_bDecrementValue(D_FLOAT, &v, &u, DF_FLOAT, U_NONE, lo, hi, st, 1);
            out.push_back(u.fValue);
        }
        return out;
    };
    // Up from 9: one step of 1 to 10, eight steps of 5 to 50, then steps of 10 to 60 and 70. The
    // run down mirrors it: 60 to 50 by 10, then by 5 to 10, then by 1 to 9 and 8.
    EXPECT_EQ(run(9, true, 11), (std::vector<float>{10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 70}));
    EXPECT_EQ(run(60, false, 11), (std::vector<float>{50, 45, 40, 35, 30, 25, 20, 15, 10, 9, 8}));
    // 58 does not lie on a step. One step down has to give 55, the next multiple of 5 below, and
    // not 48 or 53.
    EXPECT_EQ(run(58, false, 1), (std::vector<float>{55}));
}

// Table of single calls around the bounds. A step that would pass a bound ends on the bound and
// still counts as a move; a step that starts on the bound reports FALSE and changes nothing.
TEST(MenuValues, IntegerStepsStopAtTheirBoundsAndAnUnsignedWrapBecomesTheLowerBound)
{
    // Signed rows are held as U32 bit patterns, so one table serves both formats. In the signed
    // row from -3, a step of 5 would give -8, and the lower bound -5 is taken instead.
    struct Case
    {
        DATA_FORMAT f;
        bool bUp;
        U32 from, lo, hi, step, count;
        U32 expect;
        BOOLEAN bMoved;
    } cases[] = {
        {DF_UNSIGNED32, true, 8, 0, 10, 5, 1, 10, TRUE},   // passes the bound: the bound
        {DF_UNSIGNED32, true, 10, 0, 10, 5, 1, 10, FALSE}, // at the bound
        {DF_UNSIGNED32, false, 3, 0, 10, 5, 1, 0, TRUE},   // would wrap below zero
        {DF_UNSIGNED32, false, 6, 2, 10, 5, 1, 2, TRUE},   // below the lower bound
        {DF_UNSIGNED32, true, 0, 0, 100, 1, 25, 6, TRUE},  // 25th event: six steps
        {DF_SIGNED32, false, (U32)-3, (U32)-5, 10, 5, 1, (U32)-5, TRUE},
        {DF_SIGNED32, false, (U32)-5, (U32)-5, 10, 5, 1, (U32)-5, FALSE},
    };
    for (const Case& c : cases)
    {
        DB_DATA_TYPE v{}, u{}, lo{}, hi{}, st{};
        u.u32Value = c.from;
        lo.u32Value = c.lo;
        hi.u32Value = c.hi;
        st.u32Value = c.step;
        // The increment takes just the upper bound, while the decrement takes both.
        const BOOLEAN moved =
            c.bUp ? T_MENU_bIncrementValue(D_UNKNOWN, &v, &u, c.f, U_NONE, hi, st, c.count)
                  : T_MENU_bDecrementValue(D_UNKNOWN, &v, &u, c.f, U_NONE, lo, hi, st, c.count);
        // With U_NONE there is no unit conversion, so the working value u and the stored value v
        // must end up equal. The starting value is different in each row and so names the failing
        // row.
        EXPECT_EQ(u.u32Value, c.expect) << c.from;
        EXPECT_EQ(v.u32Value, c.expect) << c.from;
        EXPECT_EQ(moved, c.bMoved) << c.from;
    }
}

// Pins down the insertion rule for each position an item can take: empty list, before the head,
// level with the head, before a later equal item, at the end, and in place of an item with the
// same title.
TEST_F(Menu, InsertionKeepsPriorityOrderAndASecondRegistrationReplacesInPlace)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    // An ASSERT inside this lambda leaves the lambda and not the test, so a failed registration is
    // recorded and the following ones are still made.
    auto action = [](DB_TEXT_TABLE t, int prio) {
        ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(t, ::Setup, (MENU_PRIORITY)prio, nullptr, FALSE, M_BASIC));
    };
    action(tA, NO_PRIORITY);
    action(tB, 20);
    action(tC, 20); // equal to the head: second
    action(tD, 10); // smaller: head
    action(tGain, NO_PRIORITY);
    action(tA, 5);     // same title: keeps its place with the new contents
    action(tSub1, 20); // equal to the first later item of its priority: before it
    Sync();
    State(
        [](MENU_TASK_STATE& s)
        {
            const MENU_LIST& l = s.s_mainMenuTabs[SETUP_TAB_PRIORITY].list;
            // The list grows as A; B A; B C A; D B C A; D B C A Gain. The second A changes no
            // position, and Sub 1 goes in before B. After a replacement the list need not be
            // sorted: A now has priority 5 but stays behind the items with 10 and 20.
            EXPECT_EQ(Titles(l), (std::vector<std::string>{"D", "Sub 1", "B", "C", "A", "Gain"}));
            // Seven registrations give six items, because the second A does not count as a new
            // one.
            EXPECT_EQ(l.numMenuItems, 6);
            // The tail pointer has to follow the insertions, and the tail must end the chain. The
            // title is compared by address, which shows that the item keeps the caller's table and
            // does not copy it; title tables must therefore outlive their items.
            EXPECT_EQ(l.pLastItem->pMenuTitle, tGain);
            EXPECT_EQ(l.pLastItem->pNextMenu, nullptr);
            return 0;
        });
}

// Covers slot numbers that have no tab, the wrap of the tab row, and what happens to the highlight
// when its tab is removed or hidden by the user level.
TEST_F(Menu, TabSlotsOutsideTheTableAreDroppedAndARemovedTabHandsTheHighlightToSetup)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(tNav, NAV_TAB_PRIORITY, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    // The call returns TRUE even for a slot that is then dropped, so its result does not tell
    // whether the tab exists. The highest tab index shows that nothing was filed.
    ASSERT_TRUE(U_MENU_bRegisterTab(tAlarms, (TAB_PRIORITY)14, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(tAlarms, (TAB_PRIORITY)200, nullptr, M_BASIC));
    Sync();
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_highestTabIndex; }), SETUP_TAB_PRIORITY);
    (void)Press(KEY_BIT_MENU);
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), SETUP_TAB_PRIORITY);
    (void)Cursor(CURSOR_EAST); // wraps past the highest tab to the first active one
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), NAV_TAB_PRIORITY);
    // The Nav tab is the highlighted one at this moment, so its removal would leave the highlight
    // on an empty slot if it were not moved.
    ASSERT_TRUE(U_MENU_bUnregisterTab(tNav));
    Sync();
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), SETUP_TAB_PRIORITY);
    // A tab above the user level is not shown; Setup takes the highlight.
    ASSERT_TRUE(U_MENU_bRegisterTab(tNav, NAV_TAB_PRIORITY, nullptr, M_ADVANCED));
    Sync();
    (void)Cursor(CURSOR_EAST);
    // Setup is the one tab that the current level can see, so Right goes round the row and ends
    // where it began.
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), SETUP_TAB_PRIORITY);
}

// Items for USED_BY_ALL are kept in a separate saved list besides the express records. A record
// made later is filled from that list, so registration order does not decide which views get them.
TEST_F(Menu, AllViewsExpressItemsReachEveryRecordIncludingOnesMadeLater)
{
    // Registered before any express record exists: kept for the records made later.
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(tA, nullptr, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC,
                                              USED_BY_ALL, SPLIT_FULL_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterExpressMenu((LAYER_ID)39, SPLIT_LEFT_WINDOW));
    // An item for a view without a record makes one with its split type; one for another
    // pane of that view is discarded.
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(tB, nullptr, MENU_PRIORITY_2, nullptr, FALSE, M_BASIC,
                                              (LAYER_ID)46, SPLIT_FULL_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(tC, nullptr, MENU_PRIORITY_3, nullptr, FALSE, M_BASIC,
                                              (LAYER_ID)46, SPLIT_LEFT_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(tD, nullptr, MENU_PRIORITY_4, nullptr, FALSE, M_BASIC,
                                              USED_BY_ALL, SPLIT_FULL_WINDOW));
    Sync();
    State(
        [](MENU_TASK_STATE& s)
        {
            // Records are filled in the order the views first appear: view 39 takes the first,
            // view 46 the second, and a view of 0 marks a record not in use.
            EXPECT_EQ(s.s_hotMenus[0].view, 39);
            // The record of view 39 belongs to the left pane while A and D were registered with
            // the full window. For items meant for all views the split type does not keep them
            // out.
            EXPECT_EQ(Titles(s.s_hotMenus[0].list), (std::vector<std::string>{"A", "D"}));
            EXPECT_EQ(s.s_hotMenus[1].view, 46);
            EXPECT_EQ(s.s_hotMenus[1].type, SPLIT_FULL_WINDOW);
            // The record came into being with B, yet A stands before it: the saved items are
            // merged in by priority. C is absent because it named another pane, although its
            // registration returned TRUE.
            EXPECT_EQ(Titles(s.s_hotMenus[1].list), (std::vector<std::string>{"A", "B", "D"}));
            EXPECT_EQ(s.s_hotMenus[2].view, 0);
            return 0;
        });
    // Removal for all views takes it from every record and from the list for later ones.
    ASSERT_TRUE(U_MENU_bUnregisterHotMenuItem(tA, USED_BY_ALL, SPLIT_FULL_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterExpressMenu((LAYER_ID)50, SPLIT_FULL_WINDOW));
    Sync();
    State(
        [](MENU_TASK_STATE& s)
        {
            EXPECT_EQ(Titles(s.s_hotMenus[0].list), (std::vector<std::string>{"D"}));
            // The record for view 50 was made after the removal and holds D alone. Had A stayed in
            // the saved list, it would come back here.
            EXPECT_EQ(Titles(s.s_hotMenus[2].list), (std::vector<std::string>{"D"}));
            EXPECT_EQ(s.s_savedHotMenuItems.numMenuItems, 1);
            return 0;
        });
}

// The same title is filed in the quick menu and in an express menu, so a removal that searched by
// title across the menus would take out both.
TEST_F(Menu, QuickItemRemovalTakesItFromTheQuickMenuOnly)
{
    ASSERT_TRUE(U_MENU_bRegisterQuickSelectorMenu(tQuick, MENU_SET_LANGUAGE, STMD, 3, s_soundChoices,
                                                  s_soundValues, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(tQuick, nullptr, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC,
                                              (LAYER_ID)39, SPLIT_FULL_WINDOW));
    Sync();
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_quickMenu.numMenuItems; }), 1);
    ASSERT_TRUE(U_MENU_bUnregisterQuickMenuItem(tQuick));
    Sync();
    State(
        [](MENU_TASK_STATE& s)
        {
            EXPECT_EQ(s.s_quickMenu.numMenuItems, 0);
            // When the last item goes, the head pointer has to be cleared along with the count, or
            // a later walk would follow a removed item.
            EXPECT_EQ(s.s_quickMenu.pFirstItem, nullptr);
            EXPECT_EQ(Titles(s.s_hotMenus[0].list), (std::vector<std::string>{"Quick"}));
            return 0;
        });
}

// Sub-menu records are found by name: items that give the same name share a record, and a new name
// takes the next free one. The second half uses that sharing when it enters the record through the
// second item.
TEST_F(Menu, SubMenuItemsReuseTheirRecordsAndTheTableHoldsAHundred)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    static const DB_TEXT_TABLE names[] = {tSubName};
    ASSERT_TRUE(U_MENU_bRegisterMainSubMenu(tSub1, ::Setup, MENU_PRIORITY_1, 1, names, names, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterSubMenuActionMenu(tA, tSubName, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainSubMenu(tB, ::Setup, MENU_PRIORITY_2, 1, names, names, M_BASIC));
    // 99 more distinct names fill the table; the 101st fails the item.
    static char s_texts[100][8];
    static const char* s_records[100][27];
    static DB_TEXT_TABLE s_names[100];
    for (int i = 0; i < 100; ++i)
    {
        snprintf(s_texts[i], sizeof s_texts[i], "S%d", i);
        s_records[i][0] = s_texts[i];
        s_names[i] = s_records[i];
    }
    // The name used by Sub 1 and B already occupies record 0, so S0 to S98 take records 1 to 99
    // and fill the table exactly.
    ASSERT_TRUE(U_MENU_bRegisterMainSubMenu(tC, ::Setup, MENU_PRIORITY_3, 99, s_names, s_names, M_BASIC));
    // S99 would be the 101st distinct name. The call itself still returns TRUE; the failure shows
    // in the list, where D is missing.
    ASSERT_TRUE(
        U_MENU_bRegisterMainSubMenu(tD, ::Setup, MENU_PRIORITY_4, 1, s_names + 99, s_names + 99, M_BASIC));
    Sync();
    State(
        [](MENU_TASK_STATE& s)
        {
            const MENU_LIST& l = s.s_mainMenuTabs[SETUP_TAB_PRIORITY].list;
            EXPECT_EQ(Titles(l), (std::vector<std::string>{"Sub 1", "B", "C"}));
            EXPECT_EQ(l.pFirstItem->parameters.submenu.subMenuID, 0);
            EXPECT_EQ(l.pFirstItem->pNextMenu->parameters.submenu.subMenuID, 0);
            // An item with several names stores the ID of its first one, here record 1 for S0.
            EXPECT_EQ(l.pLastItem->parameters.submenu.subMenuID, 1);
            EXPECT_EQ(Titles(s.s_subMenus[0].list), (std::vector<std::string>{"A"}));
            // This is the index of the last record in use, not the number of records, and the
            // failed registration has not moved it.
            EXPECT_EQ(s.s_SubMenuIndex, 99);
            return 0;
        });

    // Entering and leaving: the sub-menu shows its items, Exit returns to the main list.
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_SOUTH);
    (void)Cursor(CURSOR_SOUTH);
    // The first Down goes from the tab row to item 0 and the second to item 1, which is B. A had
    // been registered for the name and not for an item, so it appears although the sub-menu is
    // entered through B.
    EXPECT_EQ(Highlight(), 1);
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    EXPECT_EQ(Active(), MAIN_SUB_MENU);
    EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
    // The heading is the sub-menu's own name and not the title of the item that opened it.
    EXPECT_EQ(T_MENU_aGetActiveMenuTitle(), (DB_TEXT_TABLE)tSubName);
    EXPECT_EQ(Press(KEY_BIT_EXIT), GOOD);
    EXPECT_EQ(Active(), MAIN_MENU);
    // The position in the main list has to survive the visit to the sub-menu; the highlight
    // returns to B and not to the top.
    EXPECT_EQ(Highlight(), 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Sub 1", "B", "C"}));
    (void)Press(KEY_BIT_MENU);
    EXPECT_EQ(Active(), NO_MENU);
}

// The menu takes plain function pointers, which cannot capture local state, so the handler counts
// in a variable at file level. Tests that use it set it to 0 first.
int s_actions = 0;
void CountAction(void)
{
    ++s_actions;
}

// With the confirm flag the first Right merely asks, Left withdraws the question, and a second
// Right runs the handler. Without the flag a single Right runs it.
TEST_F(Menu, ConfirmingActionShowsTheConfirmationThenRunsOnTheSecondRight)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(tA, ::Setup, MENU_PRIORITY_1, CountAction, TRUE, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(tB, ::Setup, MENU_PRIORITY_2, CountAction, FALSE, M_BASIC));
    Sync();
    s_actions = 0;
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_SOUTH);
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    EXPECT_TRUE(State([](MENU_TASK_STATE& s) { return s.s_bConfirmActive; }));
    // While the question is shown, moving in the list is refused, so the highlight cannot leave
    // the item being confirmed.
    EXPECT_EQ(Cursor(CURSOR_NORTH), BAD);
    EXPECT_EQ(Cursor(CURSOR_WEST), GOOD);
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bConfirmActive; }));
    EXPECT_EQ(s_actions, 0);
    (void)Cursor(CURSOR_EAST);
    (void)Cursor(CURSOR_EAST);
    // Two Rights count once: the first asked again after the cancel, the second ran the handler.
    // The question is then gone, so Down can move to B, whose single Right brings the count to 2.
    EXPECT_EQ(s_actions, 1);
    (void)Cursor(CURSOR_SOUTH);
    (void)Cursor(CURSOR_EAST);
    EXPECT_EQ(s_actions, 2);
}

// Follows the Menu key through its cycle, express menu, main menu, closed, and covers the other
// ways into an express menu.
TEST_F(Menu, MenuKeyOpensTheViewsExpressMenuThenTheMainMenuAndRightRightAfterOpeningDoesNothing)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    SetStored(STMD, 0);
    ASSERT_TRUE(U_MENU_bRegisterHotSelectorMenu(tSound, nullptr, MENU_PRIORITY_1, STMD, 3, s_soundChoices,
                                                s_soundValues, M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    Sync();
    EXPECT_EQ(Press(KEY_BIT_MENU), GOOD);
    EXPECT_EQ(Active(), EXPRESS_MENU);
    EXPECT_EQ(T_MENU_u32GetHotMenuView(), 39u);
    // A Right directly after opening is swallowed without a click, so it cannot change the first
    // item by accident. The store still holds 0 after the release, and the next separate Right
    // changes it to 1.
    EXPECT_EQ(Key(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST, 1), NONE);
    (void)Key(KEY_BIT_CURSOR, KEY_UP, CURSOR_EAST, 0);
    U32 v = 9;
    ASSERT_TRUE(H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr));
    EXPECT_EQ(v, 0u);
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    ASSERT_TRUE(H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr));
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(Press(KEY_BIT_MENU), GOOD);
    EXPECT_EQ(Active(), MAIN_MENU);
    EXPECT_EQ(Press(KEY_BIT_MENU), GOOD);
    EXPECT_EQ(Active(), NO_MENU);

    // A view without express items opens the main menu at once.
    (void)H_DATABASE_bUpdateValueS32(CVEW, 46, P_NORMAL);
    (void)Press(KEY_BIT_MENU);
    // View 46 has no express items, so the express stage of the cycle is left out.
    EXPECT_EQ(Active(), MAIN_MENU);
    (void)Press(KEY_BIT_EXIT);
    EXPECT_EQ(Active(), NO_MENU);
    // Command 33 opens a named view's express menu.
    U_MENU_vActivateSpecifiedHotMenu(39);
    Sync();
    // The current view is still 46 here. The express menu of view 39 opens because the command
    // names the view itself.
    EXPECT_EQ(Active(), EXPRESS_MENU);
    U_MENU_vClearMenus();
    Sync();
    EXPECT_EQ(Active(), NO_MENU);
}

// Counter for the Exit handler of the floating menu, at file level for the same reason as
// s_actions.
int s_exits = 0;
void CountExit(void)
{
    ++s_exits;
}

// Opens three kinds of menu one after another. Each part ends with no menu active, which the next
// one needs as its starting point.
TEST_F(Menu, InfoFloatingAndSingleCentredMenusOpenAndClose)
{
    // Info menu: only the named items are shown; Info closes it.
    ASSERT_TRUE(U_MENU_bRegisterInfoMenu(tInfo));
    ASSERT_TRUE(U_MENU_bRegisterInfoActionMenu(tA, tInfo, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterInfoActionMenu(tB, tInfo, MENU_PRIORITY_2, nullptr, FALSE, M_BASIC));
    static const DB_TEXT_TABLE shown[] = {tB};
    // The list passed here selects among the registered items: A and B are both filed, and B alone
    // is named.
    ASSERT_TRUE(U_MENU_ActivateInfoMenu(tInfo, shown, 1, FALSE, nullptr));
    Sync();
    EXPECT_EQ(Active(), INFO_MENU);
    EXPECT_EQ(Shown(), std::vector<std::string>{"B"});
    EXPECT_EQ(Press(KEY_BIT_INFO), GOOD);
    EXPECT_EQ(Active(), NO_MENU);

    // Floating menu: Exit runs its Exit handler.
    s_exits = 0;
    ASSERT_TRUE(U_MENU_bRegisterFloatingMenu(tFloat, nullptr, CountExit, TRUE,
                                             "An alternative name that is far too long to keep"));
    ASSERT_TRUE(
        U_MENU_bRegisterFloatingActionMenu(tFloat, tA, nullptr, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC));
    ASSERT_TRUE(U_MENU_ActivateFloatingMenu(tFloat));
    Sync();
    EXPECT_EQ(Active(), FLOATING_MENU);
    // The name given has 48 characters; the record keeps the first 39, still properly terminated.
    EXPECT_EQ(strlen(State([](MENU_TASK_STATE& s) { return s.s_floatingMenus[0].aStrAltName; })), 39u);
    (void)Press(KEY_BIT_EXIT);
    EXPECT_EQ(Active(), NO_MENU);
    EXPECT_EQ(s_exits, 1);

    // Single-centred selector: opens at once and loops from its last choice.
    SetStored(STMD, 2);
    // No key and no activation call follows: registering the menu is enough to open it.
    ASSERT_TRUE(U_MENU_bRegisterSingleCenteredMenuSelectorMenu(tSingle, STMD, 3, s_soundChoices,
                                                               s_soundValues, TRUE, TRUE));
    Sync();
    EXPECT_EQ(Active(), SINGLE_CENTERED_MENU);
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    U32 v = 9;
    ASSERT_TRUE(H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr));
    // The store held the last choice, 2, and Right went on to 0. The selector in the main menu
    // refuses the same key at its last choice.
    EXPECT_EQ(v, 0u);
    char text[80] = {};
    // For this selector the return value is 0xFFFFFFFF, and the current choice comes back as text
    // in the caller's buffer.
    EXPECT_EQ(T_MENU_u32GetSelection(tSingle, text), 0xFFFFFFFFu);
    EXPECT_STREQ(text, "Off");
    // Hidden menus ignore every key but Exit.
    U_MENU_vHideMenus();
    Sync();
    EXPECT_EQ(Cursor(CURSOR_EAST), NONE);
    (void)Press(KEY_BIT_EXIT);
    EXPECT_EQ(Active(), NO_MENU);
}

// The shown window is a pair of inclusive indexes seven rows apart from end to end, 0 to 6 at
// first. It moves just far enough to keep the highlighted item inside.
TEST_F(Menu, ExpressListScrollsInSevenRowsAndARebuildKeepsTheHighlightedRow)
{
    static char s_texts[30][8];
    static const char* s_records[30][27];
    for (int i = 0; i < 30; ++i)
    {
        snprintf(s_texts[i], sizeof s_texts[i], "I%d", i);
        s_records[i][0] = s_texts[i];
        // The priorities rise from 10 to 39, so the items are filed in the order I0 to I29 and an
        // index equals the number in the title.
        ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(s_records[i], nullptr, (MENU_PRIORITY)(10 + i), nullptr,
                                                  FALSE, M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    }
    Sync();
    (void)Press(KEY_BIT_MENU);
    auto window = []
    { return State([](MENU_TASK_STATE& s) { return std::make_pair(s.s_TopMenuItem, s.s_BottomMenuItem); }); };
    EXPECT_EQ(window(), std::make_pair(0, 6));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Cursor(CURSOR_SOUTH), GOOD);
    // An express menu has no tab row and opens on item 0, so ten Downs give index 10. The window
    // ends on that row: 10 - 6 = 4 is its top.
    EXPECT_EQ(Highlight(), 10);
    EXPECT_EQ(window(), std::make_pair(4, 10));
    // A new item above the highlighted one: the item keeps the highlight.
    static const char* const early[27] = {"Early"};
    ASSERT_TRUE(U_MENU_bRegisterHotActionMenu(early, nullptr, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC,
                                              (LAYER_ID)39, SPLIT_FULL_WINDOW));
    Sync();
    // The rebuild follows the item and not its index. I10 moves from 10 to 11 because Early was
    // filed ahead of it.
    EXPECT_EQ(Highlight(), 11);
    EXPECT_STREQ(Shown()[11].c_str(), "I10");
    // Up from the first item wraps to the last; Down from the last wraps to the first.
    for (int i = 0; i < 11; ++i)
        (void)Cursor(CURSOR_NORTH);
    EXPECT_EQ(Highlight(), 0);
    EXPECT_EQ(Cursor(CURSOR_NORTH), GOOD);
    // There are now 31 items, so the last index is 30 and the window becomes 24 to 30. Unlike the
    // main menu, the list wraps directly from one end to the other.
    EXPECT_EQ(Highlight(), 30);
    EXPECT_EQ(window(), std::make_pair(24, 30));
    EXPECT_EQ(Cursor(CURSOR_SOUTH), GOOD);
    EXPECT_EQ(window(), std::make_pair(0, 6));
    (void)Press(KEY_BIT_EXIT);
}

// An item is shown when the user level reaches its own level; M_EXCLUSIVE_BASIC items appear at
// the basic level and vanish above it.
TEST_F(Menu, UserLevelDecidesWhatIsShownAndAHiddenHighlightMovesToTheItemBefore)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(tA, ::Setup, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(tB, ::Setup, MENU_PRIORITY_2, nullptr, FALSE, M_ADVANCED));
    ASSERT_TRUE(
        U_MENU_bRegisterMainActionMenu(tC, ::Setup, MENU_PRIORITY_3, nullptr, FALSE, M_EXCLUSIVE_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainActionMenu(tD, ::Setup, MENU_PRIORITY_4, nullptr, FALSE, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "C", "D"}));
    (void)H_DATABASE_bUpdateValueU32(CUSR, M_ADVANCED, P_NORMAL);
    // The list is rebuilt by this direct call after the level has been written. Indexes count the
    // shown items, so the same index can mean another item afterwards.
    T_MENU_vUpdateActiveMenuList();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A", "B", "D"}));
    (void)Cursor(CURSOR_SOUTH);
    (void)Cursor(CURSOR_SOUTH);
    EXPECT_EQ(Highlight(), 1);
    (void)H_DATABASE_bUpdateValueU32(CUSR, M_BASIC, P_NORMAL);
    T_MENU_vUpdateActiveMenuList();
    // B was highlighted at index 1 and is now hidden. The highlight goes back to A; keeping the
    // index would have put it on C, which has just reappeared there.
    EXPECT_EQ(Highlight(), 0);
    EXPECT_TRUE(State([](MENU_TASK_STATE& s) { return s.s_bMenuItemActive; }));
    // Up on the first item goes to the tab row; Down on the last item too.
    EXPECT_EQ(Cursor(CURSOR_NORTH), GOOD);
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bMenuItemActive; }));
    EXPECT_EQ(Cursor(CURSOR_NORTH), GOOD); // from the tab row to the last item
    // The list is A, C, D again, so the last item has index 2. In the main menu the tab row lies
    // between the last and the first item.
    EXPECT_EQ(Highlight(), 2);
    EXPECT_EQ(Cursor(CURSOR_SOUTH), GOOD);
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bMenuItemActive; }));
    (void)Press(KEY_BIT_EXIT);
}
// Sends the menu task a message that carries nothing but its command, and waits for it to be
// handled. The other fields are zeroed, and the message is not released here because sending hands
// it over. A failed send leaves this helper, not the calling test.
void SendBare(CMD_ID cmd)
{
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(m, 0, sizeof *m);
    m->Cmd = cmd;
    ASSERT_EQ(L_MBOX_Send(M_MENU, m, NORMAL_PRIORITY, 0), 0);
    Sync();
}

TEST_F(Menu, ShutdownSavesTheCustomLevelOnlyAndResetPositionReturnsToBasicAndSetup)
{
    const FOURCHARID SUSR = FCID("SUSR");
    // The advanced level comes first on purpose of order: it leaves 2 in SUSR, so the following
    // cases pass only if shutdown really writes 1 over it.
    for (const auto& c :
         {std::make_pair(M_ADVANCED, 2u), std::make_pair(M_SUPER_USER, 1u), std::make_pair(M_BASIC, 1u)})
    {
        (void)H_DATABASE_bUpdateValueU32(CUSR, c.first, P_NORMAL);
        SendBare(CMD_ID_SHUTDOWN);
        U32 v = 0;
        ASSERT_TRUE(H_DATABASE_bFetchU32(SUSR, &v, nullptr, nullptr));
        EXPECT_EQ(v, c.second) << c.first;
    }
    ASSERT_TRUE(U_MENU_bRegisterTab(tNav, NAV_TAB_PRIORITY, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    Sync();
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_EAST);
    // Right wraps from Setup to Nav. The reset below then has something to undo in each respect:
    // an open menu, another tab and a raised level.
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), NAV_TAB_PRIORITY);
    (void)H_DATABASE_bUpdateValueU32(CUSR, M_ADVANCED, P_NORMAL);
    SendBare(CMD_ID_RESET_POS);
    EXPECT_EQ(Active(), NO_MENU);
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeTab; }), SETUP_TAB_PRIORITY);
    U32 level = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(CUSR, &level, nullptr, nullptr));
    EXPECT_EQ(level, (U32)M_BASIC);
}

// Both sides of the item use the same two handlers, so these counters show how often they ran but
// not which side was pressed.
int s_presses = 0, s_releases = 0;
void LeftRightPress(void)
{
    ++s_presses;
}
void LeftRightRelease(void)
{
    ++s_releases;
}

// A left/right action has separate handlers for key down and key up. The re-register flag is set
// while such an item is highlighted and cleared when the highlight moves to an ordinary one.
TEST_F(Menu, LeftRightActionRunsPressAndReleaseAndTheCursorLosesItsRepeatWhileHighlighted)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    static const DB_TEXT_TABLE names[] = {tSubName};
    ASSERT_TRUE(U_MENU_bRegisterMainSubMenu(tSub1, ::Setup, MENU_PRIORITY_1, 1, names, names, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterSubMenuActionMenu(tA, tSubName, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterSubMenuLeftRightActionMenu(tB, tSubName, tOff, LeftRightPress,
                                                           LeftRightRelease, tOn, LeftRightPress,
                                                           LeftRightRelease, MENU_PRIORITY_2, M_BASIC));
    Sync();
    s_presses = s_releases = 0;
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_SOUTH);
    (void)Cursor(CURSOR_EAST);
    ASSERT_EQ(Active(), MAIN_SUB_MENU);
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bReregisterCursorKey; }));
    (void)Cursor(CURSOR_SOUTH);
    EXPECT_TRUE(State([](MENU_TASK_STATE& s) { return s.s_bReregisterCursorKey; }));
    (void)Cursor(CURSOR_EAST);
    // One Right, pressed and released, runs the press handler once and the release handler once.
    EXPECT_EQ(s_presses, 1);
    EXPECT_EQ(s_releases, 1);
    (void)Cursor(CURSOR_NORTH);
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bReregisterCursorKey; }));
    (void)Press(KEY_BIT_MENU);
    // The Menu key closes everything from inside the sub-menu, where Exit would go back one level.
    EXPECT_EQ(Active(), NO_MENU);
}
// Each row gives the language set, the language chosen and the language expected in the store. A
// choice that fits the set stays, as 5 does in set 0 and 23 in set 1; otherwise the task replaces
// it, 26 by 21 in set 0 and 0 by 25 in set 1.
TEST_F(Menu, LanguageModeChangeWithoutAConfirmationPutsTheLanguageBackOnItsSet)
{
    const FOURCHARID SLNS = FCID("SLNS"), SLNG = FCID("SLNG");
    struct Case
    {
        U32 set, chosen, expect;
    } cases[] = {{0, 26, 21}, {1, 0, 25}, {0, 5, 5}, {1, 23, 23}};
    for (const Case& c : cases)
    {
        // The set is written before the language, so the choice is judged against the set of its
        // own row and not that of the row before.
        SetStored(SLNS, c.set);
        SetStored(SLNG, c.chosen);
        Sync();
        Sync(); // the task's own write comes back to it once
        U32 v = 99;
        ASSERT_TRUE(H_DATABASE_bFetchU32(SLNG, &v, nullptr, nullptr));
        EXPECT_EQ(v, c.expect) << c.set << " " << c.chosen;
    }
    SetStored(SLNS, 0);
    SetStored(SLNG, 0);
    Sync();
}

// Without the arrow the item still opens its sub-menu with Right. Inside, the action has no
// confirmation, so one Right runs it, and Exit then goes back level by level.
TEST_F(Menu, ExpressSubMenuWithoutArrowEntersWithRightAndItsHotActionRunsWhileTheListIsShown)
{
    static const DB_TEXT_TABLE names[] = {tSubName};
    ASSERT_TRUE(U_MENU_bRegisterHotSubMenuWithNoArrow(tSub1, nullptr, MENU_PRIORITY_1, 1, names, names,
                                                      M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterHotSubMenuActionMenu(tA, tSubName, nullptr, MENU_PRIORITY_1, CountAction,
                                                     FALSE, M_BASIC));
    Sync();
    s_actions = 0;
    (void)Press(KEY_BIT_MENU);
    ASSERT_EQ(Active(), EXPRESS_MENU);
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    EXPECT_EQ(Active(), EXPRESS_SUB_MENU);
    EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
    (void)Cursor(CURSOR_EAST);
    EXPECT_EQ(s_actions, 1);
    (void)Cursor(CURSOR_WEST); // west does nothing on it
    EXPECT_EQ(s_actions, 1);
    EXPECT_EQ(Press(KEY_BIT_EXIT), GOOD);
    EXPECT_EQ(Active(), EXPRESS_MENU);
    (void)Press(KEY_BIT_EXIT);
    EXPECT_EQ(Active(), NO_MENU);
}

} // namespace

namespace
{
// Checks where each registration call puts its icon, since the menu item has one field for its own
// icon and the action parameters have another for the selector.
TEST_F(Menu, IconVariantsFileTheirIconsAndIconSelectorsShowNoText)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterInfoMenu(tInfo));
    ASSERT_TRUE(U_MENU_bRegisterFloatingMenu(tFloat, nullptr, nullptr, FALSE, nullptr));
    static const ICON* const icons[] = {&Setup_icon, &Alarm_icon, &Navtab_icon};
    static const DB_TEXT_TABLE choices[] = {tA, tB};
    static MENU_ACTION_FUNCTION* const fns[] = {nullptr, nullptr};
    SetStored(STMD, 1);
    // The item refers to the caller's icon array itself, so the array has to stay alive as long as
    // the item; here it is static.
    ASSERT_TRUE(U_MENU_bRegisterMainIconSelectorMenu(tSound, ::Setup, MENU_TONE_MODE, STMD, 3, icons,
                                                     s_soundValues, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterMainSubMenuWithIcon(tSub1, ::Setup, &Alarm_icon, MENU_PRIORITY_3, 1, choices,
                                                    choices, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterInfoActionMenuWithIcon(tA, tInfo, MENU_PRIORITY_1, nullptr, FALSE,
                                                       &Navtab_icon, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterFloatingActionListMenu(tFloat, tB, &Setup_icon, MENU_PRIORITY_2, 2, choices,
                                                       fns, M_BASIC, 0, nullptr));
    Sync();
    State(
        [](MENU_TASK_STATE& s)
        {
            const MENU_LIST& main = s.s_mainMenuTabs[SETUP_TAB_PRIORITY].list;
            const menu_item* sub = main.pFirstItem; // the lower priority sorts first
            // A fatal assertion cannot be used in a callback that returns a value, so the missing
            // item is reported by hand and the callback leaves before following a null pointer.
            if (!sub || !sub->pNextMenu)
            {
                ADD_FAILURE() << "two items filed";
                return 0;
            }
            const menu_item* sel = sub->pNextMenu;
            EXPECT_EQ(sel->control, M_SELECTION_BOX);
            EXPECT_EQ(sel->parameters.selector.pSelectionIcons, icons);
            // With no text list there is nothing to build a value string from, which is why the
            // string is found empty below.
            EXPECT_EQ(sel->parameters.selector.pSelectionList, nullptr);
            EXPECT_EQ(sub->control, M_SUB_MENU);
            EXPECT_EQ(sub->pMenuIcon, &Alarm_icon);
            EXPECT_EQ(s.s_infoMenus[0].list.pFirstItem->parameters.action.pSelectorIcon, &Navtab_icon);
            const menu_item* list = s.s_floatingMenus[0].list.pFirstItem;
            EXPECT_EQ(list->control, M_ACTION_LIST);
            // For an action list the icon goes to the selector, and the item's own icon stays
            // null; the sub-menu item above has it the other way round.
            EXPECT_EQ(list->parameters.actionList.pSelectorIcon, &Setup_icon);
            EXPECT_EQ(list->pMenuIcon, nullptr);
            return 0;
        });
    // Open on the icon selector: its text stays empty, its choice follows the store.
    (void)Press(KEY_BIT_MENU);
    (void)Cursor(CURSOR_SOUTH);
    (void)Cursor(CURSOR_SOUTH);
    State(
        [](MENU_TASK_STATE& s)
        {
            const menu_item* sel = s.s_activeMenuList[1];
            // The store held 1 when the menu was opened, so choice 1 is current, and the Right
            // below moves on to 2.
            EXPECT_EQ(sel->parameters.selector.CurSelection, 1);
            EXPECT_EQ(sel->value_string[0], 0);
            return 0;
        });
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    U32 v = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr));
    EXPECT_EQ(v, 2u);
}
// The jump needs arming and uses it up when it succeeds. A name without a sub-menu leaves both the
// menus and the arming as they were, so a later jump can still use it.
TEST_F(Menu, AnArmedJumpOpensTheNamedSubMenuOnceAndAnUnknownNameKeepsItArmed)
{
    ASSERT_TRUE(U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    static const DB_TEXT_TABLE names[] = {tSubName};
    ASSERT_TRUE(U_MENU_bRegisterMainSubMenu(tSub1, ::Setup, MENU_PRIORITY_1, 1, names, names, M_BASIC));
    ASSERT_TRUE(U_MENU_bRegisterSubMenuActionMenu(tA, tSubName, MENU_PRIORITY_1, nullptr, FALSE, M_BASIC));
    Sync();
    T_MENU_vJumpIntoSubMenu(tSubName, FALSE);
    EXPECT_EQ(Active(), NO_MENU) << "not armed";
    T_MENU_vSetJumpReady(TRUE);
    T_MENU_vJumpIntoSubMenu(tQuick, FALSE);
    EXPECT_EQ(Active(), NO_MENU);
    EXPECT_TRUE(State([](MENU_TASK_STATE& s) { return s.s_bJumpIntoSubMenuReady; })) << "still armed";
    T_MENU_vJumpIntoSubMenu(tSubName, FALSE);
    // The jump acts within the call, so no Sync is needed before the state is checked.
    EXPECT_EQ(Active(), MAIN_SUB_MENU);
    EXPECT_EQ(Shown(), std::vector<std::string>{"A"});
    EXPECT_FALSE(State([](MENU_TASK_STATE& s) { return s.s_bJumpIntoSubMenuReady; }));
    // EXIT goes back to the main menu's list, where the jump came from.
    (void)Press(KEY_BIT_EXIT);
    EXPECT_EQ(Active(), MAIN_MENU);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Sub 1"});
}
// The slider is active straight after registration, with no key to open it. One Right, pressed and
// released, moves 4 by the step of 1, and the release puts 5 into the store.
TEST_F(Menu, SingleCentredSliderOpensAtOnceAndWritesAtRelease)
{
    static const MENU_LIMITS limits[] = {{U_NONE, 0, 10, 1}};
    H_DATABASE_vDeleteEntry(TFLT);
    (void)H_DATABASE_bUpdateEverythingFloat(TFLT, 4.0f, P_DEFAULT_SETTING, D_FLOAT, nullptr,
                                            DB_NEVER_EXPIRES);
    ASSERT_TRUE(U_MENU_bRegisterSingleCenteredMenuSliderMenu(tSingle, TFLT, limits, nullptr, nullptr, nullptr,
                                                             TRUE, FALSE));
    Sync();
    ASSERT_EQ(Active(), SINGLE_CENTERED_MENU);
    EXPECT_EQ(State([](MENU_TASK_STATE& s) { return s.s_activeMenuList[0]->control; }), M_SLIDER);
    EXPECT_EQ(Cursor(CURSOR_EAST), GOOD);
    DB_DATA_TYPE v{};
    ASSERT_TRUE(H_DATABASE_bFetch(TFLT, &v, nullptr, nullptr));
    EXPECT_EQ(v.fValue, 5.0f);
}
} // namespace

// Files three further kinds of control in one express menu. The first two use the same store item
// and the same limits, and the priorities decide the order shown.
TEST_F(Menu, ExpressNumericEntryProgressBarAndShrunkenListAreFiledInTheViewsExpressMenu)
{
    static const MENU_LIMITS limits[] = {{U_NONE, 0.0f, 10.0f, 1.0f}};
    static const DB_TEXT_TABLE choices[] = {tA, tB};
    static MENU_ACTION_FUNCTION* const fns[] = {nullptr, nullptr};
    SetStored(TINT, 3);
    ASSERT_TRUE(U_MENU_bRegisterHotNumEntryMenu(tGain, &Setup_icon, MENU_PRIORITY_1, TINT, limits, tOff, tOn,
                                                nullptr, M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterHotProgBarMenu(tSound, nullptr, MENU_PRIORITY_2, TINT, limits, nullptr,
                                               nullptr, nullptr, M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW));
    ASSERT_TRUE(U_MENU_bRegisterHotActionListShrunkenMenu(tC, &Alarm_icon, MENU_PRIORITY_3, choices, fns, 2,
                                                          M_BASIC, (LAYER_ID)39, SPLIT_FULL_WINDOW, 0,
                                                          nullptr));
    Sync();
    EXPECT_EQ(Press(KEY_BIT_MENU), GOOD);
    ASSERT_EQ(Active(), EXPRESS_MENU);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Gain", "Sound Control", "C"}));
    State(
        [](MENU_TASK_STATE& s)
        {
            const menu_item *num = s.s_activeMenuList[0], *bar = s.s_activeMenuList[1],
                            *list = s.s_activeMenuList[2];
            EXPECT_EQ(num->control, M_NUMERIC_ENTRY);
            EXPECT_EQ(num->pMenuIcon, &Setup_icon);
            EXPECT_EQ(num->parameters.numEntry.FourCharId, TINT);
            EXPECT_EQ(num->parameters.numEntry.pCtrlTextLeft, tOff);
            // Limits are compared by address: the item points to the caller's table, which
            // therefore has to outlive it.
            EXPECT_EQ(num->parameters.numEntry.pLimits, limits);
            EXPECT_EQ(bar->control, M_PROGRESS_BAR);
            EXPECT_EQ(bar->parameters.progress.FourCharId, TINT);
            EXPECT_EQ(bar->parameters.progress.pLimits, limits);
            EXPECT_EQ(list->control, M_ACTION_LIST_SHRUNKEN);
            EXPECT_EQ(list->parameters.actionList.numberChoices, 2u);
            // An icon was passed for this item, but the shrunken list does not put it in the
            // selector field as the floating action list does.
            EXPECT_EQ(list->parameters.actionList.pSelectorIcon, nullptr);
            return 0;
        });
}

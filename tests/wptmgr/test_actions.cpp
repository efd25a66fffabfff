// The manager's menu actions and pastes chosen as a user chooses them: rows found by moving
// the highlight, menu entries by their names, the options bar's East, the question's Yes; the
// store, the list and the navigation state checked after.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "wptmgr/group_table.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>

namespace
{
struct SeenNote
{
    std::string text;
    bool bBusy; // the "Processing" notice was up when the note came
};
std::vector<SeenNote> g_seen;

void Seen(const char* pText, const char* sParam)
{
    std::string s = pText;
    const size_t open = s.find('{'), close = s.find('}');
    if (open != std::string::npos && close != std::string::npos)
        s.replace(open, close - open + 1, sParam ? sParam : "");
    g_seen.push_back({s, T_NAV_bIsBusyNotice() != FALSE});
}

void Quick(void) {}

// A click signalled since the last look (and taken).
bool Took(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

bool Has(const std::vector<U16>& v, U16 id)
{
    return std::find(v.begin(), v.end(), id) != v.end();
}

std::vector<U16> Points(U16 index)
{
    const ROUTE* r = T_NAV_pGetRoute(index);
    return std::vector<U16>(r->anWaypoint, r->anWaypoint + U_NAV_TWR_u32RouteCount(r));
}

class WindowActions : public GroupTable
{
  protected:
    void SetUp() override { Afresh(); }
    void TearDown() override
    {
        T_NAV_GROUP_vReset(0);
        wpm::s_state.s_pNoteSeam = nullptr;
        std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
        GroupTable::TearDown();
    }

    // A case of a table on a store and window of its own.
    void Afresh()
    {
        T_NAV_GROUP_vReset(0);
        GroupTable::SetUp();
        g_seen.clear();
    }
    static U16 Sub(U16 slot, U16 parent, const char* name)
    {
        Put({Header(slot, parent, NAV_NONE, name)});
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, G(slot)));
        return G(slot);
    }
    static U16 Mark(U16 group, const char* name, S32 x)
    {
        const U16 id = Add(Wpt(0, name, x));
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, id));
        return id;
    }
    static U16 Trip(U16 index, U16 group, std::vector<U16> points, const char* name = "Trip")
    {
        SaveRoute(index, Route(points, false, 600 + index, name));
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, R(index)));
        return R(index);
    }

    // The window opened as the menu opens it, its notes seen and names sorted A to Z.
    static void Start()
    {
        auto& s = wpm::s_state;
        s.s_pNoteSeam = Seen;
        s.s_pItemWait = Quick;
        s.s_SortByOrder = SORTBY_ATOZ;
        s.s_s16SortByMenuSelection = 0;
        T_NAV_GROUP_vSetup();
        (void)Took(SEMA_KEYCLICK_GOOD);
        (void)Took(SEMA_KEYCLICK_BAD);
    }
    static void Press(U32 key) { (void)PressKey(key); }
    static void Step(CURSOR_POSITION c) { (void)PressKey(KEY_BIT_CURSOR, c); }
    static std::vector<U16> Listed()
    {
        return std::vector<U16>(wpm::s_state.s_u16ListIDs,
                                wpm::s_state.s_u16ListIDs + wpm::s_state.s_u16ListCount);
    }
    // South from the top of the list until id is highlighted.
    static void Onto(U16 id)
    {
        wpm::s_state.s_InputState = STATE_ITEM_LIST;
        wpm::s_state.s_u16FirstShowItemIndexInList = 0;
        wpm::RefreshWindow();
        wpm::s_state.s_u16HighlightIndex = 0;
        for (size_t n = 0; n < wpm::s_state.s_u16ListCount && wpm::HighlightedId() != id; ++n)
            Step(CURSOR_SOUTH);
        ASSERT_EQ(id, wpm::HighlightedId());
    }
    // In the open menu, each entry by its name: South until it is highlighted, then East.
    static void Choose(std::initializer_list<const char*> path)
    {
        for (const char* name : path)
        {
            const std::string want = std::string(">") + name;
            for (int n = 0; n < 12; ++n)
            {
                const auto rows = T_NAV_GROUP_vOpenMenuRows();
                if (std::find(rows.begin(), rows.end(), want) != rows.end()) break;
                Step(CURSOR_SOUTH);
            }
            const auto rows = T_NAV_GROUP_vOpenMenuRows();
            ASSERT_NE(rows.end(), std::find(rows.begin(), rows.end(), want))
                << ::testing::PrintToString(rows);
            Step(CURSOR_EAST);
        }
    }
    // The item menu of the row of id, and an entry of it.
    static void OnRow(U16 id, std::initializer_list<const char*> path)
    {
        ASSERT_NO_FATAL_FAILURE(Onto(id));
        Step(CURSOR_EAST);
        ASSERT_NO_FATAL_FAILURE(Choose(path));
    }
    // The options bar (Exit from the list) and an entry of its menu.
    static void Options(std::initializer_list<const char*> path)
    {
        Press(KEY_BIT_EXIT);
        ASSERT_EQ(STATE_OPTIONS_MENU, wpm::s_state.s_InputState);
        Step(CURSOR_EAST);
        ASSERT_NO_FATAL_FAILURE(Choose(path));
    }
};
} // namespace

// Both kinds of paste: the busy notice stands while the store is changed (the total is noted
// under it) and is gone at the end; the target is shown again from its first row.
TEST_F(WindowActions, APasteWorksUnderTheBusyNoticeAndShowsTheTargetFromItsFirstRow)
{
    const struct
    {
        const char* entry;
        const char* total;
    } cases[] = {{"Duplicate", "Total 1 items copied."}, {"Move", "Total 1 items moved."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Afresh();
        const U16 dock = Sub(10, ROOT, "Dock");
        const U16 a = Mark(dock, "A", 4), b = Mark(dock, "B", 5);
        const U16 w = Mark(ROOT, "C", 6);
        Start();
        ASSERT_NO_FATAL_FAILURE(OnRow(w, {c.entry}));
        ASSERT_EQ(MODE_PASTE, T_NAV_GROUP_eGetMode());
        ASSERT_NO_FATAL_FAILURE(Onto(dock));
        Step(CURSOR_EAST); // into the folder
        ASSERT_EQ(dock, wpm::s_state.s_u16CurrentGroupID);
        Press(KEY_BIT_EXIT); // to the bar: no row highlighted
        ASSERT_STREQ("Paste here", wpm::s_state.s_strLowSelectionBarText);
        Step(CURSOR_EAST);

        ASSERT_EQ(1u, g_seen.size());
        EXPECT_EQ(c.total, g_seen[0].text);
        EXPECT_TRUE(g_seen[0].bBusy) << "the notice stood while the items were pasted";
        EXPECT_FALSE(T_NAV_bIsBusyNotice());
        EXPECT_EQ((std::vector<U16>{a, b, w}), Listed());
        EXPECT_EQ(0, wpm::s_state.s_u16HighlightIndex);
        EXPECT_EQ(a, wpm::HighlightedId());
        EXPECT_EQ(STATE_ITEM_LIST, wpm::s_state.s_InputState);
        EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
    }
}

// "Selected" takes the waypoint out of the folder or route on screen only: its other folder
// keeps it, and so the waypoint stays stored.
TEST_F(WindowActions, DeleteSelectedTakesTheWaypointOutOfTheFolderOrRouteOnScreenOnly)
{
    const U16 sub = Sub(10, ROOT, "Sub");
    const U16 a = Mark(ROOT, "A", 4), w = Mark(ROOT, "W", 5), b = Mark(ROOT, "B", 6);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, w));
    const U16 trip = Trip(2, sub, {a, w, b});
    Start();
    ASSERT_NO_FATAL_FAILURE(OnRow(sub, {"Open"}));
    ASSERT_NO_FATAL_FAILURE(OnRow(w, {"Delete", "Selected"}));
    T_NAV_GROUP_vNavConfYes(); // "Delete Waypoint?"
    EXPECT_FALSE(Has(LinksOf(sub), w));
    EXPECT_FALSE(Has(Listed(), w));
    EXPECT_EQ((std::vector<U16>{a, w, b}), Points(2)) << "the route in the folder keeps it";

    ASSERT_NO_FATAL_FAILURE(OnRow(trip, {"Open"}));
    ASSERT_EQ(trip, wpm::s_state.s_u16CurrentGroupID);
    ASSERT_NO_FATAL_FAILURE(OnRow(w, {"Delete", "Selected"}));
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ((std::vector<U16>{a, b}), Points(2));
    EXPECT_EQ((std::vector<U16>{a, b}), Listed());
    EXPECT_TRUE(Has(LinksOf(ROOT), w));
    EXPECT_EQ(NAV_SLOT_WAYPOINT, Kind(w));
}

// Cursor To and Go To leave the manager for the chart: the window closes and the cursor, or
// the route followed, is on the waypoint.
TEST_F(WindowActions, CursorToAndGoToCloseTheWindowAndTakeTheWaypoint)
{
    const U16 first = Mark(ROOT, "First", 3), w = Mark(ROOT, "W", 5);
    const struct
    {
        const char* entry;
        bool bCursor; // ICWP names w, else w ends the route followed
    } cases[] = {{"Cursor To", true}, {"Go To", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        *T_NAV_pGetCurrentRoute() = Route({first});
        Start();
        ASSERT_NO_FATAL_FAILURE(OnRow(w, {c.entry}));
        EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
        EXPECT_EQ(STATE_SLEEP, wpm::s_state.s_InputState);
        if (c.bCursor)
        {
            EXPECT_EQ((U32)w, ItemU32("ICWP"));
        }
        else
        {
            EXPECT_EQ((std::vector<U16>{first, w}),
                      std::vector<U16>(T_NAV_pGetCurrentRoute()->anWaypoint,
                                       T_NAV_pGetCurrentRoute()->anWaypoint +
                                           U_NAV_TWR_u32RouteCount(T_NAV_pGetCurrentRoute())));
        }
    }
}

// Reorder carries the point: each Up or Down swaps it with its neighbour in the list and in
// the stored route; past either end nothing moves; East puts it down.
TEST_F(WindowActions, ReorderCarriesThePointOnePlaceAKeyAndStoresTheRoute)
{
    const U16 a = Mark(ROOT, "A", 4), b = Mark(ROOT, "B", 5), c = Mark(ROOT, "C", 6);
    const U16 trip = Trip(1, ROOT, {a, b, c}, "Run");
    Start();
    ASSERT_NO_FATAL_FAILURE(OnRow(trip, {"Open"}));
    ASSERT_NO_FATAL_FAILURE(OnRow(a, {"Reorder"}));
    ASSERT_EQ(MODE_REORDER_WAYPOINT_IN_ROUTE, T_NAV_GROUP_eGetMode());
    EXPECT_STREQ("Up/Down to move waypoint, right arrow to place", wpm::s_state.s_strInstructionText);
    const struct
    {
        CURSOR_POSITION dir;
        std::vector<U16> order;
        bool bGood;
    } steps[] = {
        {CURSOR_SOUTH, {b, a, c}, true},  {CURSOR_SOUTH, {b, c, a}, true},
        {CURSOR_SOUTH, {b, c, a}, false}, // the last place
        {CURSOR_NORTH, {b, a, c}, true},  {CURSOR_NORTH, {a, b, c}, true},
        {CURSOR_NORTH, {a, b, c}, true}, // the first place: held there
    };
    for (const auto& s : steps)
    {
        const size_t at = &s - steps;
        (void)Took(SEMA_KEYCLICK_GOOD);
        (void)Took(SEMA_KEYCLICK_BAD);
        Step(s.dir);
        EXPECT_EQ(s.order, Points(1)) << "step " << at;
        EXPECT_EQ(s.order, Listed()) << "step " << at;
        EXPECT_EQ(a, wpm::HighlightedId()) << "step " << at;
        EXPECT_TRUE(Took(s.bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD)) << "step " << at;
    }
    Step(CURSOR_SOUTH);
    Step(CURSOR_EAST); // put down
    EXPECT_EQ(MODE_EDIT_ROUTE, T_NAV_GROUP_eGetMode());
    EXPECT_EQ((std::vector<U16>{b, a, c}), Points(1));
}

// What the route being followed uses is neither edited nor deleted, whichever entry asks.
TEST_F(WindowActions, TheFollowedRoutesDataRefusesEditAndDeleteWithTheirNotes)
{
    const U16 a = Mark(ROOT, "A", 4), b = Mark(ROOT, "B", 5);
    const U16 trip = Trip(1, ROOT, {a, b});
    *T_NAV_pGetCurrentRoute() = Route({b});
    const struct
    {
        U16 row;
        std::initializer_list<const char*> path;
        const char* note;
    } cases[] = {
        {trip, {"Add/Remove"}, "The selected data is in use and cannot be edited"},
        {trip, {"Delete", "Selected"}, "This Route is in use and cannot be deleted"},
        {b, {"Delete", "Selected"}, "The selected data is in use and cannot be edited"},
        {b, {"Delete", "All Instances"}, "The selected data is in use and cannot be edited"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.note);
        g_seen.clear();
        Start();
        ASSERT_NO_FATAL_FAILURE(OnRow(c.row, c.path));
        ASSERT_EQ(1u, g_seen.size());
        EXPECT_EQ(c.note, g_seen[0].text);
        EXPECT_TRUE(Took(SEMA_KEYCLICK_BAD));
        EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
        EXPECT_EQ((std::vector<U16>{a, b}), Points(1));
        EXPECT_TRUE(Has(LinksOf(ROOT), trip));
        EXPECT_TRUE(Has(LinksOf(ROOT), b));
        T_NAV_GROUP_vReset(0);
    }
}

// "Select Multiple and . . ." then "Delete": the items chosen go after Done and Yes, the
// others stay.
TEST_F(WindowActions, SelectMultipleAndDeleteTakesTheChosenItemsAfterTheQuestion)
{
    const U16 a = Mark(ROOT, "A", 4), b = Mark(ROOT, "B", 5), c = Mark(ROOT, "C", 6);
    Start();
    ASSERT_NO_FATAL_FAILURE(Options({"Select Multiple and . . .", "Delete"}));
    ASSERT_EQ(MODE_MULTI_SELECT, T_NAV_GROUP_eGetMode());
    EXPECT_STREQ("Select items, then Done", wpm::s_state.s_strInstructionText);
    for (U16 id : {c, a})
    {
        ASSERT_NO_FATAL_FAILURE(Onto(id));
        Step(CURSOR_EAST);
    }
    ASSERT_EQ(2, wpm::s_state.s_u16SelectedCount);
    Press(KEY_BIT_EXIT);
    EXPECT_STREQ("Done", wpm::s_state.s_strLowSelectionBarText);
    Step(CURSOR_EAST);
    EXPECT_TRUE(Has(LinksOf(ROOT), a)) << "nothing goes before the answer";
    EXPECT_EQ(0, wpm::s_state.s_u16SelectedCount) << "browsing again: no row marked chosen";
    T_NAV_GROUP_vNavConfYes(); // "Delete selected items?"
    EXPECT_EQ((std::vector<U16>{b}), LinksOf(ROOT));
    EXPECT_EQ(NAV_SLOT_FREE, Kind(a));
    EXPECT_EQ(NAV_SLOT_FREE, Kind(c));
    EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
}

// A selection holding its 3100 entries takes no further item (the lists end there) and still
// lets a chosen one go.
TEST_F(WindowActions, AFullSelectionTakesNoFurtherItemAndStillLetsOneGo)
{
    const U16 kept = Mark(ROOT, "Kept", 4), more = Mark(ROOT, "More", 5);
    Start();
    ASSERT_NO_FATAL_FAILURE(Options({"Select Multiple and . . .", "Show"}));
    auto& s = wpm::s_state;
    // Entries of other folders, with the kept waypoint among them.
    for (U16 i = 0; i < GROUP_SELECTION_MAX; ++i)
    {
        s.s_u16SelectedIDs[i] = (U16)(i % 2999);
        s.s_u16SelectedIDParents[i] = G((U16)(100 + i % 7));
    }
    s.s_u16SelectedIDs[5] = kept;
    s.s_u16SelectedIDParents[5] = ROOT;
    s.s_u16SelectedCount = GROUP_SELECTION_MAX;
    const std::vector<U16> parents(s.s_u16SelectedIDParents, s.s_u16SelectedIDParents + 8);

    ASSERT_NO_FATAL_FAILURE(Onto(more));
    Step(CURSOR_EAST);
    EXPECT_EQ(GROUP_SELECTION_MAX, s.s_u16SelectedCount);
    EXPECT_EQ(parents, std::vector<U16>(s.s_u16SelectedIDParents, s.s_u16SelectedIDParents + 8))
        << "nothing written past the ids";

    ASSERT_NO_FATAL_FAILURE(Onto(kept));
    Step(CURSOR_EAST);
    EXPECT_EQ(GROUP_SELECTION_MAX - 1, s.s_u16SelectedCount);
    EXPECT_NE(kept, s.s_u16SelectedIDs[5]);
}

// A route whose share state the edit window changes is replaced in the folder on screen by
// one in the other partition (Home holds both); the one it replaces goes at once when no
// other folder links it.
TEST_F(WindowActions, SavingARouteIntoTheOtherPartitionReplacesItAndTheOldOneGoes)
{
    for (bool bElsewhere : {false, true})
    {
        SCOPED_TRACE(bElsewhere ? "linked elsewhere too" : "linked only here");
        Afresh();
        const U16 other = Sub(10, ROOT, "Other");
        const U16 a = Mark(ROOT, "A", 4), b = Mark(ROOT, "B", 5);
        const U16 old = Trip(3, ROOT, {a, b});
        if (bElsewhere)
        {
            ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(other, old));
        }
        Start();
        ROUTE edited = *T_NAV_pGetRoute(3);
        edited.u32CountWord |= ROUTE_NOT_SHARED;
        std::strcpy(edited.sName, "Locked");
        {
            L_MUTEX_Guard hold(RES_NAV_DATA);
            T_NAV_GROUP_vSaveRouteHeader(&edited, old);
        }
        std::vector<U16> routes;
        for (U16 id : LinksOf(ROOT))
            if (U_NAV_TWR_bIsRouteId(id)) routes.push_back(id);
        ASSERT_EQ(1u, routes.size());
        const U16 made = routes[0];
        ASSERT_NE(old, made);
        const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(made));
        EXPECT_TRUE(r->u32CountWord & ROUTE_NOT_SHARED);
        EXPECT_STREQ("Locked", r->sName);
        ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(r));
        for (U16 p : {r->anWaypoint[0], r->anWaypoint[1]})
            EXPECT_TRUE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(p)->u8StatusByte)) << p;
        EXPECT_EQ(made, wpm::HighlightedId());
        EXPECT_EQ(bElsewhere, !U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(3)));
        EXPECT_EQ(bElsewhere, FileExists("routes", 3));
    }
}

// Travel leaves the manager for the chart and follows the highlighted route, either way.
TEST_F(WindowActions, TravelClosesTheWindowAndFollowsTheRouteEitherWay)
{
    const U16 a = Mark(ROOT, "A", 4), b = Mark(ROOT, "B", 5);
    const U16 trip = Trip(2, ROOT, {a, b});
    for (bool bReverse : {false, true})
    {
        SCOPED_TRACE(bReverse ? "Reverse" : "Forward");
        (void)H_DATABASE_bUpdateEverythingS32(FCID("CCRT"), -1, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        Start();
        ASSERT_NO_FATAL_FAILURE(OnRow(trip, {"Travel", bReverse ? "Reverse" : "Forward"}));
        EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
        S32 followed = -1;
        (void)H_DATABASE_bFetchS32(FCID("CCRT"), &followed, nullptr, nullptr);
        EXPECT_EQ(2, followed);
        EXPECT_EQ((BOOLEAN)bReverse, T_NAV_pGetRouteTravel()->bCurrentRouteIsInReverse);
        T_NAV_vEndNavigationNow();
    }
}

// New Waypoint in a folder other than the default group: the mark is filed in the default
// group as every mark is, and in the folder on screen, where it is highlighted.
TEST_F(WindowActions, NewWaypointIsFiledInTheFolderOnScreenToo)
{
    const U16 sub = Sub(10, ROOT, "Sub");
    (void)Mark(sub, "Old", 4);
    // A fix: its position and time.
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1700000000, P_NORMAL, D_DATETIME, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000000, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    Start();
    ASSERT_NO_FATAL_FAILURE(OnRow(sub, {"Open"}));
    ASSERT_NO_FATAL_FAILURE(Options({"New", "New Waypoint"}));
    const U16 made = (U16)ItemU32("CLWC");
    ASSERT_TRUE(U_NAV_TWR_bIsWaypointId(made));
    EXPECT_EQ(1000000, T_NAV_pGetWaypoint(made)->pt.x);
    EXPECT_TRUE(Has(LinksOf(sub), made));
    EXPECT_TRUE(Has(LinksOf(ROOT), made));
    EXPECT_EQ(made, wpm::HighlightedId());
}

// Save As with no slot left: the note and a bad click, and nothing new in the folder.
TEST_F(WindowActions, SaveAsWithTheStoreFullNotesItAndIsRefused)
{
    const U16 w = Mark(ROOT, "W", 4);
    const U16 trip = Trip(0, ROOT, {w});
    const size_t before = LinksOf(ROOT).size();
    const struct
    {
        U16 row;
        const char* what;
    } cases[] = {{w, "waypoint"}, {trip, "route"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every route slot taken and every waypoint slot the shared part may use, by items no
        // folder links (the close of the window before collected them).
        for (U16 i = 1; i < NAV_MAX_ROUTES; ++i)
            SaveRoute(i, Route({w}, false, 900 + i, "Spare"));
        for (S32 x = 100; Add(Wpt(0, "F", x, 300 + x)) != NAV_NONE; ++x)
        {
        }
        g_seen.clear();
        Start();
        ASSERT_NO_FATAL_FAILURE(OnRow(c.row, {"Save As"}));
        ASSERT_EQ(1u, g_seen.size());
        EXPECT_EQ("Out of waypoint/route memory.", g_seen[0].text);
        EXPECT_TRUE(Took(SEMA_KEYCLICK_BAD));
        EXPECT_EQ(before, LinksOf(ROOT).size());
        T_NAV_GROUP_vReset(0);
    }
}

// Whatever took the keys from the list (the options bar, a question, a note, the card task's
// export) gives them back to a list that shows its focus: a row is lit, and the next key acts
// on it.
TEST_F(WindowActions, TheListShowsItsFocusAfterEachQuestionAndExport)
{
    const struct
    {
        const char* road;
        void (*go)(U16 sub, U16 a);
    } roads[] = {
        {"Select Multiple and . . . Export, Done, the card task's return to browsing",
         [](U16, U16 a)
         {
             ASSERT_NO_FATAL_FAILURE(Options({"Select Multiple and . . .", "Export"}));
             ASSERT_NO_FATAL_FAILURE(Onto(a));
             Step(CURSOR_EAST);
             Press(KEY_BIT_EXIT); // "Done"
             Step(CURSOR_EAST);
             T_NAV_GROUP_vReturnToBrowseState();
         }},
        {"Add/Remove, Exit, Exit and Discard? Yes",
         [](U16 sub, U16)
         {
             ASSERT_NO_FATAL_FAILURE(OnRow(sub, {"Add/Remove"}));
             ASSERT_EQ(MODE_EDIT_GROUP, T_NAV_GROUP_eGetMode());
             Press(KEY_BIT_EXIT);
             Press(KEY_BIT_EXIT);
             T_NAV_GROUP_vNavConfYes();
         }},
        {"Delete of a folder the default group lies deep in, Yes: Home again",
         [](U16 sub, U16)
         {
             ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(Sub(12, Sub(11, sub, "Mid"), "Deep")));
             ASSERT_NO_FATAL_FAILURE(OnRow(sub, {"Delete"}));
             T_NAV_GROUP_vNavConfYes();
         }},
        {"a waypoint's Delete, All Instances, Yes",
         [](U16, U16 a)
         {
             ASSERT_NO_FATAL_FAILURE(OnRow(a, {"Delete", "All Instances"}));
             T_NAV_GROUP_vNavConfYes();
         }},
    };
    for (const auto& r : roads)
    {
        SCOPED_TRACE(r.road);
        Afresh();
        const U16 sub = Sub(10, ROOT, "Dock");
        const U16 a = Mark(ROOT, "A", 4), b = Mark(ROOT, "B", 5);
        Start();
        ASSERT_NO_FATAL_FAILURE(r.go(sub, a));
        EXPECT_EQ(STATE_ITEM_LIST, wpm::s_state.s_InputState);
        const U16 lit = wpm::HighlightedId();
        EXPECT_TRUE(lit == b || lit == sub || lit == a) << "lit: " << lit;
        Step(CURSOR_EAST); // the lit row's menu
        EXPECT_FALSE(T_NAV_GROUP_vOpenMenuRows().empty());
        T_NAV_GROUP_vReset(0);
    }
}

// The manager window driven as the navigation task drives it: key events into
// T_NAV_GROUP_bHandleKeys, the confirmations' Yes, the store and its files checked after.
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "support/golden_image.h"
#include "lsvc/h_memory.h"
#include "wptmgr/group_table.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "wptmgr/t_nav_group_priv.h"
#include <algorithm>

namespace
{
// Notes the window has raised since the last clear, oldest first, with their parameter filled in.
// Cases compare the whole vector, so a note raised twice or an extra one fails as surely as a
// missing one.
std::vector<std::string> g_notes;
// Hooked in as s_pNoteSeam. The first brace pair, braces included, gives way to the parameter: in
// "Total {0} items" the braces stand at 6 and 8, so three characters are replaced. A null
// parameter leaves nothing in their place, and a text without both braces is kept as it is. pText
// must not be null, since a std::string is built from it.
void SeeNote(const char* pText, const char* sParam)
{
    std::string s = pText;
    const size_t open = s.find('{'), close = s.find('}');
    if (open != std::string::npos && close != std::string::npos)
        s.replace(open, close - open + 1, sParam ? sParam : "");
    g_notes.push_back(s);
}

// Counts repeats as well, so an expected 1 proves that an id is linked exactly once and not merely
// present. The cast gives the int that the literals in the expectations are compared with.
int Count(const std::vector<U16>& v, U16 id)
{
    return (int)std::count(v.begin(), v.end(), id);
}

// Reads a click and uses it up. A semaphore whose waiting task id is not -5 counts as not clicked
// and is left alone; otherwise it is set pending again before true is returned, so a second call
// for the same click answers false.
bool Clicked(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

// Takes the place of the wait hook s_pItemWait and returns at once, so work on many items costs a
// case no waiting time.
void NoWait(void) {}

// Adds the manager window to the group table's store. Keys go in through the real key handler,
// while the results are read straight from wpm::s_state, the store and the recorded notes. That
// state is global and outlives a case, which is why SetUp and TearDown put parts of it right by
// hand.
class Window : public GroupTable
{
  protected:
    void SetUp() override
    {
        // The base comes first, as the cases need its store. The hooks and the sort order follow,
        // so that the row order a case expects does not depend on what an earlier case left
        // selected.
        GroupTable::SetUp();
        g_notes.clear();
        wpm::s_state.s_pNoteSeam = SeeNote;
        wpm::s_state.s_pItemWait = NoWait;
        wpm::s_state.s_SortByOrder = SORTBY_ATOZ;
        wpm::s_state.s_s16SortByMenuSelection = 0;
        // Last, so that a click left from before or raised by the set-up is not taken for the
        // answer to the case's first key.
        Clicks();
    }
    void TearDown() override
    {
        // Closes the window while the table beneath it still exists; a case may end with the
        // window open. The note hook is taken out only afterwards, so a note raised by the closing
        // still lands in g_notes.
        T_NAV_GROUP_vReset(0);
        wpm::s_state.s_pNoteSeam = nullptr;
        GroupTable::TearDown();
    }
    // Uses up both pending clicks. Call it before a key whose click is to be checked, or an
    // earlier key's click may satisfy the check.
    static void Clicks()
    {
        (void)Clicked(SEMA_KEYCLICK_GOOD);
        (void)Clicked(SEMA_KEYCLICK_BAD);
    }
    // The cursor direction matters for KEY_BIT_CURSOR only and stays 0 for the other keys. The
    // result tells whether the window took the key: false means that it goes on to the navigation
    // task.
    static BOOLEAN Key(U32 key, CURSOR_POSITION c = (CURSOR_POSITION)0) { return PressKey(key, c); }
    // Presses the pad n times and ignores the results; a refused press shows only in its click.
    // With n = 0 nothing is pressed, which HighlightRow needs for the top row.
    static void Pad(CURSOR_POSITION c, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            (void)Key(KEY_BIT_CURSOR, c);
    }
    // A shared folder under parent, linked there.
    static U16 Folder(U16 slot, U16 parent, const char* name, U8 flags = 0)
    {
        // The header names its parent, but the parent does not list it until the link below is
        // added; both directions are needed. With NAV_NONE as its first body the folder starts
        // empty. A failed link is reported with EXPECT, since the ASSERT macros cannot be used in
        // a function that returns a value.
        Put({Header(slot, parent, NAV_NONE, name, flags)});
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(parent, G(slot))) << name;
        return G(slot);
    }
    // The store picks the slot according to the waypoint's status bits, so cases must go on with
    // the returned id and not assume a number.
    static U16 Linked(U16 group, WAYPOINT w)
    {
        const U16 id = Add(w);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(group, id));
        return id;
    }
    // A copy of the shown list, so it keeps its contents when a later key makes the window build
    // the list anew.
    static std::vector<U16> Rows()
    {
        return std::vector<U16>(wpm::s_state.s_u16ListIDs,
                                wpm::s_state.s_u16ListIDs + wpm::s_state.s_u16ListCount);
    }
    // Moves the highlight onto the row of id (South from the top).
    static void HighlightRow(U16 id)
    {
        // The id has to be in the list of the folder now open. If it is not, the assertion below
        // leaves this helper but not the calling case, which then goes on with the highlight where
        // it was.
        const auto rows = Rows();
        const auto at = std::find(rows.begin(), rows.end(), id);
        ASSERT_NE(rows.end(), at);
        // Forces the list state, because on the options bar or in a menu the South presses would
        // move something else.
        wpm::s_state.s_InputState = STATE_ITEM_LIST;
        wpm::s_state.s_u16FirstShowItemIndexInList = 0;
        wpm::RefreshWindow();
        // Set after the refresh, so the presses count from the top row whatever the refresh chose:
        // a row at index 3 takes three Souths.
        wpm::s_state.s_u16HighlightIndex = 0;
        Pad(CURSOR_SOUTH, (int)(at - rows.begin()));
        // Catches a press that was refused or that moved the highlight elsewhere; without it the
        // next key would act on the wrong item.
        ASSERT_EQ(id, wpm::HighlightedId());
    }
    // The open menu's entries from top to bottom, the focused one marked with a leading '>'. An
    // empty vector means that no menu is open.
    static std::vector<std::string> Menu() { return T_NAV_GROUP_vOpenMenuRows(); }
    // Opens the window on the default group and drops the clicks of the opening. A case that needs
    // another start folder sets the default group before this call.
    static void Open()
    {
        T_NAV_GROUP_vSetup();
        Clicks();
    }
    static void ShowColumn()
    {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SIS1"), FCID("CCST"), P_NORMAL, D_FCID, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SDBO"), DATA_BOXES_ON, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        // The popups' expected x values rest on this origin: the data box column takes 160 of the
        // 800 pixels and leaves 640 to centre in.
        ASSERT_EQ(160u, T_INFO_u32XOrigin());
    }
};
} // namespace

TEST_F(Window, OpensOnTheDefaultGroupAndTwoExitsClose)
{
    // The folder and the waypoint are both linked to the root, so the row order below comes from
    // the sorting rule, with folders ahead of waypoints.
    const U16 f = Folder(10, ROOT, "Fish");
    const U16 w = Linked(ROOT, Wpt(0, "Buoy", 5));
    Open();
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_EQ(ROOT, wpm::s_state.s_u16CurrentGroupID);
    EXPECT_EQ((std::vector<U16>{f, w}), Rows()) << "folders first, then by name";
    EXPECT_STREQ("Default Group: Home", wpm::s_state.s_strInstructionText);
    EXPECT_STREQ("Sort By", wpm::s_state.s_strHighSelectionBarText);
    EXPECT_STREQ("Options", wpm::s_state.s_strLowSelectionBarText);
    EXPECT_EQ(0, wpm::s_state.s_u16HighlightIndex);

    // The first Exit only moves from the list to the options bar, with a good click; the second
    // one, given there, closes the window.
    EXPECT_TRUE(Key(KEY_BIT_EXIT));
    EXPECT_EQ(STATE_OPTIONS_MENU, wpm::s_state.s_InputState);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_TRUE(Key(KEY_BIT_EXIT));
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
    EXPECT_FALSE(Key(KEY_BIT_MENU)) << "closed: the key goes on to the navigation task";
    T_NAV_GROUP_vReset(0); // a second close does nothing
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
}

TEST_F(Window, AllInstancesThroughTheMenuTakesTheWaypointFromEveryFolderRouteAndFile)
{
    // The waypoint is linked in the root and in the sub-folder and stands in a route, so one
    // deletion has three kinds of reference to clear, and the file besides.
    const U16 sub = Folder(10, ROOT, "Sub");
    const U16 w = Linked(ROOT, Wpt(0, "Rock", 5));
    const U16 other = Linked(sub, Wpt(0, "Other", 6));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, w));
    // The two uses of w lie side by side at indexes 1 and 2. Removing the first moves the second
    // down to index 1, so a loop that steps on after a removal would miss it. What must remain is
    // {other, other}.
    SaveRoute(3, Route({other, w, w, other}));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, R(3)));
    Open();
    HighlightRow(w);
    // East on a highlighted row opens that item's menu with the first entry focused.
    Pad(CURSOR_EAST);
    EXPECT_EQ(">Edit", Menu().at(0));
    EXPECT_EQ(9u, Menu().size());
    Pad(CURSOR_SOUTH);
    Pad(CURSOR_EAST);
    EXPECT_EQ((std::vector<std::string>{">Selected", "All Instances"}), Menu());
    Pad(CURSOR_SOUTH);
    Pad(CURSOR_EAST);
    EXPECT_TRUE(Menu().empty()) << "the menu closed";
    // The deletion waits for this answer. The case calls the Yes handler directly instead of
    // sending keys to the confirmation.
    T_NAV_GROUP_vNavConfYes(); // Yes of "Delete all instances?"

    EXPECT_EQ(NAV_SLOT_FREE, Kind(w));
    // The slot and its file are checked separately, as a slot freed in memory alone would come
    // back from the file at the next start.
    EXPECT_FALSE(FileExists("wpts", w));
    EXPECT_EQ(0, Count(Rows(), w));
    EXPECT_EQ(0, Count(LinksOf(sub), w));
    const ROUTE* r = T_NAV_pGetRoute(3);
    ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(r)) << "both neighbouring points went";
    EXPECT_EQ(other, r->anWaypoint[0]);
    EXPECT_EQ(other, r->anWaypoint[1]);
}

TEST_F(Window, OptionsMenuOffersSevenMultipleAndFourAllActionsWithoutShareOrLock)
{
    Linked(ROOT, Wpt(0, "A", 5));
    Open();
    // The highlight is on the top row, so North leaves the list instead of moving within it.
    Pad(CURSOR_NORTH); // to the options bar
    ASSERT_EQ(STATE_OPTIONS_MENU, wpm::s_state.s_InputState);
    Pad(CURSOR_EAST);
    EXPECT_EQ((std::vector<std::string>{">New", "Select Multiple and . . .", "Search By",
                                        "Select All and. . .", "Set As Default"}),
              Menu());
    Pad(CURSOR_SOUTH);
    Pad(CURSOR_EAST);
    EXPECT_EQ((std::vector<std::string>{">Delete", "Export", "Duplicate", "Move", "Show", "Hide",
                                        "Set Waypoint Icon"}),
              Menu());
    // West closes the submenu and leaves the focus on "Select Multiple and . . .", the entry at
    // index 1. Two Souths therefore reach index 3, "Select All and. . .".
    Pad(CURSOR_WEST);
    Pad(CURSOR_SOUTH, 2);
    Pad(CURSOR_EAST);
    EXPECT_EQ((std::vector<std::string>{">Delete", "Export", "Show", "Hide"}), Menu());
    Pad(CURSOR_NORTH);
    EXPECT_EQ(">Hide", Menu().back()) << "North from the first entry wraps to the last";
    (void)Key(KEY_BIT_EXIT);
    EXPECT_TRUE(Menu().empty());
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp()) << "Exit closed only the menu";
}

TEST_F(Window, DuplicatingGroupsAndWaypointsNotesOnceAndNoTotal)
{
    const U16 a = Folder(10, ROOT, "A"), b = Folder(11, ROOT, "B"), target = Folder(12, ROOT, "T");
    std::vector<U16> w;
    for (int i = 0; i < 3; ++i)
        w.push_back(Linked(ROOT, Wpt(0, ("W" + std::to_string(i)).c_str(), 20 + i)));
    Open();
    wpm::s_state.s_u16SelectedCount = 0;
    // The selection is written directly, with groups and waypoints mixed. Two groups are in it, so
    // a note raised for each group would appear twice, and waypoints after the second group show
    // that the copy goes on past it.
    for (U16 id : {a, w[0], b, w[1], w[2]})
    {
        wpm::s_state.s_u16SelectedIDs[wpm::s_state.s_u16SelectedCount] = id;
        // The two arrays run in parallel and share one index. The count goes up only here, once
        // both entries are written.
        wpm::s_state.s_u16SelectedIDParents[wpm::s_state.s_u16SelectedCount++] = ROOT;
    }
    T_NAV_GROUP_vCopySelectedItems();
    HighlightRow(target);
    Pad(CURSOR_EAST); // into the target
    ASSERT_EQ(target, wpm::s_state.s_u16CurrentGroupID);
    Pad(CURSOR_NORTH); // to the bar (the folder is empty: North leaves the list)
    ASSERT_EQ(STATE_OPTIONS_MENU, wpm::s_state.s_InputState);
    EXPECT_STREQ("Paste here", wpm::s_state.s_strLowSelectionBarText);
    Pad(CURSOR_EAST);
    // Exact equality covers both halves of the rule: one note for two skipped groups, and no
    // "Total" line after it.
    EXPECT_EQ((std::vector<std::string>{"All items except groups will be copied"}), g_notes);
    // The target lists the same ids in the order of selection. Within one partition a duplicate is
    // a second link to the same waypoint, not a new slot.
    EXPECT_EQ(w, LinksOf(target));
    EXPECT_EQ(3, std::count_if(w.begin(), w.end(), [&](U16 id) { return Kind(id) == NAV_SLOT_WAYPOINT; }));
    EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
}

TEST_F(Window, MovingAFolderIntoItselfOrBelowItIsRefusedAndChangesNothing)
{
    // Home / G / P / T: moving P (parent of T), G (its grandparent) or T itself into T.
    const U16 g = Folder(10, ROOT, "G"), p = Folder(11, g, "P"), t = Folder(12, p, "T");
    // With T as the target, the three cases cover a direct parent, a more distant ancestor and the
    // target itself. Moving any of them would make a folder its own descendant and cut the chain
    // off from the root.
    const struct
    {
        U16 moved, from;
    } cases[] = {{p, g}, {g, ROOT}, {t, p}};
    for (const auto& c : cases)
    {
        // SetUp clears the notes once per case, not per round, so without this the second round
        // would compare against two notes.
        g_notes.clear();
        Open();
        wpm::s_state.s_u16SelectedCount = 1;
        wpm::s_state.s_u16SelectedIDs[0] = c.moved;
        wpm::s_state.s_u16SelectedIDParents[0] = c.from;
        T_NAV_GROUP_vCutSelectedItems();
        (void)T_NAV_GROUP_bEnterGroup(t, NAV_NONE);
        {
            // The paste is called with the navigation data locked. The inner scope releases the
            // mutex before the checks and before the window is reset.
            L_MUTEX_Guard hold(RES_NAV_DATA);
            T_NAV_GROUP_vPasteSelectedItems();
        }
        EXPECT_EQ((std::vector<std::string>{"The items cannot be moved into the desired directory."}),
                  g_notes)
            << c.moved;
        // Each link of the chain is checked, not just the moved folder's. A cut that removed the
        // link before the paste was refused would show here as an empty folder.
        EXPECT_EQ((std::vector<U16>{g}), LinksOf(ROOT));
        EXPECT_EQ((std::vector<U16>{p}), LinksOf(g));
        EXPECT_EQ((std::vector<U16>{t}), LinksOf(p));
        EXPECT_TRUE(LinksOf(t).empty());
        // Closes the window, so the next round opens on the default group again with no cut
        // pending.
        T_NAV_GROUP_vReset(0);
    }
}

TEST_F(Window, ALockedFolderMovedIntoASharedOneBecomesOneSharedCopyTree)
{
    const U16 shared = Folder(10, ROOT, "S");
    // Slot 2990 lies at the high end, where the locked partition is. The waypoint linked into it
    // is locked too, so the whole tree has to change partition.
    const U16 locked = Folder(2990, ROOT, "L", LOCK);
    const U16 w = Linked(locked, Wpt(LOCK, "In", 9));
    Open();
    wpm::s_state.s_u16SelectedCount = 1;
    wpm::s_state.s_u16SelectedIDs[0] = locked;
    wpm::s_state.s_u16SelectedIDParents[0] = ROOT;
    T_NAV_GROUP_vCutSelectedItems();
    (void)T_NAV_GROUP_bEnterGroup(shared, NAV_NONE);
    {
        L_MUTEX_Guard hold(RES_NAV_DATA);
        T_NAV_GROUP_vPasteSelectedItems();
    }
    // The total counts what was selected, one folder, and not the waypoint inside it.
    EXPECT_EQ((std::vector<std::string>{"Total 1 items moved."}), g_notes);
    EXPECT_EQ((std::vector<U16>{shared}), LinksOf(ROOT));
    const auto in = LinksOf(shared);
    ASSERT_EQ(1u, in.size());
    // Shared and locked items live in different slot ranges, so an item that changes sides needs a
    // new slot and with it a new id. That is why the copy is looked up through the target's links.
    EXPECT_NE(locked, in[0]);
    EXPECT_FALSE(U_NAV_TWR_bNotShared(Head(in[0]).u8StatusByte));
    const auto content = LinksOf(in[0]);
    ASSERT_EQ(1u, content.size());
    EXPECT_FALSE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(content[0])->u8StatusByte));
    // The paste only unlinks the locked originals. They keep their slots until a collection finds
    // that the root no longer reaches them, so the slots must be checked after this call.
    Collect();
    EXPECT_EQ(NAV_SLOT_FREE, Kind(2990)) << "the locked tree goes at the collection";
    EXPECT_EQ(NAV_SLOT_FREE, Kind(w));
}

TEST_F(Window, HideAllBadClicksTheManOverboardPointAndHidesTheRootsOwnItems)
{
    const U16 sub = Folder(10, ROOT, "Sub");
    const U16 mob = Linked(ROOT, Wpt(0, "MOB", 3, 100, NAV_SLOT_MOB));
    const U16 w = Linked(ROOT, Wpt(0, "W", 4));
    const U16 inner = Linked(sub, Wpt(0, "Inner", 5));
    Open();
    // Held to the end of the case, since both the hide and the show run under it.
    L_MUTEX_Guard hold(RES_NAV_DATA);
    T_NAV_GROUP_vSelectAllAndHide(0);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    // The man overboard point refuses to be hidden and gives the bad click, yet the items beside
    // it are hidden all the same: one refusal does not stop the walk.
    EXPECT_FALSE(U_NAV_TWR_bHidden(T_NAV_pGetWaypoint(mob)->u8StatusByte));
    EXPECT_TRUE(U_NAV_TWR_bHidden(T_NAV_pGetWaypoint(w)->u8StatusByte));
    EXPECT_TRUE(U_NAV_TWR_bHidden(Head(sub).u8StatusByte));
    EXPECT_FALSE(U_NAV_TWR_bHidden(T_NAV_pGetWaypoint(inner)->u8StatusByte))
        << "sub-groups keep their items' bits";
    T_NAV_GROUP_vSelectAllAndShow(0);
    EXPECT_FALSE(U_NAV_TWR_bHidden(T_NAV_pGetWaypoint(w)->u8StatusByte));
    EXPECT_FALSE(U_NAV_TWR_bHidden(Head(sub).u8StatusByte));
}

TEST_F(Window, LockAllPutsEveryRootItemInTheLockedPartition)
{
    const U16 w = Linked(ROOT, Wpt(0, "W", 4));
    // The route uses the waypoint that the root also links, so locking has to deal with the same
    // point by two ways.
    SaveRoute(2, Route({w}, false, 700, "Rte"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, R(2)));
    Open();
    {
        L_MUTEX_Guard hold(RES_NAV_DATA);
        T_NAV_GROUP_vSelectAllAndLock(0);
    }
    // The links are read afresh, because locking moved the items to new slots. The ids w and R(2)
    // now name the old shared ones.
    for (U16 id : LinksOf(ROOT))
    {
        if (U_NAV_TWR_bIsWaypointId(id))
        {
            EXPECT_TRUE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(id)->u8StatusByte));
        }
        if (U_NAV_TWR_bIsRouteId(id))
        {
            const ROUTE* r = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(id));
            EXPECT_TRUE(r->u32CountWord & ROUTE_NOT_SHARED);
            // A locked route must not point to a shared waypoint, so its point is checked along
            // with the route's own bit.
            EXPECT_TRUE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(r->anWaypoint[0])->u8StatusByte));
        }
    }
    // Still two links: each locked copy took the place of its shared original instead of being
    // added beside it.
    EXPECT_EQ(2u, LinksOf(ROOT).size());
    EXPECT_TRUE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(2))) << "the shared route went";
}

TEST_F(Window, AFullRouteStoreStopsALockAllAtTheRouteAndStillCollects)
{
    // The order of linking is the order of the walk: First, the route, Last, then the sub-folder.
    // The expectations below depend on First standing before the route and Last after it.
    const U16 first = Linked(ROOT, Wpt(0, "First", 4));
    // Stored but linked to no folder; the route alone keeps it alive. Its locked copy is thus
    // needed by nothing once the locked route cannot be made.
    const U16 leg = Add(Wpt(0, "Leg", 5));
    SaveRoute(0, Route({leg}, false, 700, "Rte"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, R(0)));
    const U16 last = Linked(ROOT, Wpt(0, "Last", 6));
    const U16 sub = Folder(10, ROOT, "Sub");
    Open();
    HighlightRow(sub);
    // Opens the folder's menu; the next East takes "Open". The case starts the lock-all from
    // inside the sub-folder, so that the return to the root at the end can be seen.
    Pad(CURSOR_EAST);
    Pad(CURSOR_EAST); // "Open"
    ASSERT_EQ(sub, wpm::s_state.s_u16CurrentGroupID);
    // Every other route slot taken by a route no folder links.
    for (U16 i = 1; i < NAV_MAX_ROUTES; ++i)
        SaveRoute(i, Route({leg}, false, 800 + i, "Spare"));
    {
        L_MUTEX_Guard hold(RES_NAV_DATA);
        T_NAV_GROUP_vSelectAllAndLock(0);
    }
    EXPECT_EQ((std::vector<std::string>{"Out of waypoint/route memory."}), g_notes);
    const auto links = LinksOf(ROOT);
    // What was done before the failure stays done: First was replaced by its locked copy and its
    // shared slot was freed, with no roll-back.
    EXPECT_EQ(0, Count(links, first)) << "the item before the route was locked";
    EXPECT_EQ(NAV_SLOT_FREE, Kind(first));
    EXPECT_EQ(1, Count(links, R(0)));
    EXPECT_FALSE(T_NAV_pGetRoute(0)->u32CountWord & ROUTE_NOT_SHARED) << "the route did not fit";
    // The route still names the shared leg. Had its points been exchanged before the route slot
    // was secured, it would be left half locked.
    EXPECT_EQ(leg, T_NAV_pGetRoute(0)->anWaypoint[0]);
    EXPECT_EQ(1, Count(links, last)) << "the walk stopped at the route";
    EXPECT_FALSE(U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(last)->u8StatusByte));
    EXPECT_FALSE(U_NAV_TWR_bNotShared(Head(sub).u8StatusByte));
    // Two signs of the collection. One locked waypoint must remain, the copy of First; the copy
    // made of the leg has to be gone. The spare routes, linked by no folder, must be gone too.
    int locked = 0, spare = 0;
    for (U16 slot = 0; slot < 3000; ++slot)
        locked +=
            Kind(slot) == NAV_SLOT_WAYPOINT && U_NAV_TWR_bNotShared(T_NAV_pGetWaypoint(slot)->u8StatusByte);
    for (U16 i = 1; i < NAV_MAX_ROUTES; ++i)
        spare += !U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(i));
    EXPECT_EQ(1, locked) << "the collection took the route point's copy the route never got";
    EXPECT_EQ(0, spare) << "the collection ran";
    // Even a lock-all that stops half way goes back to the root's list.
    EXPECT_EQ(ROOT, wpm::s_state.s_u16CurrentGroupID);
    EXPECT_EQ(STATE_ITEM_LIST, wpm::s_state.s_InputState);
}

// The preview beside the list shows what the highlighted row holds, at a scale that fits it.
TEST_F(Window, ThePreviewShowsAFoldersOwnItemsAtAScaleThatFitsThem)
{
    const U16 dock = Folder(10, ROOT, "Dock");
    // The last argument is the x position, so the folder's own items span 0 to 10000.
    const U16 west = Linked(dock, Wpt(0, "West", 0)), east = Linked(dock, Wpt(0, "East", 10000));
    SaveRoute(4, Route({west, east}, false, 700, "Leg"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(dock, R(4)));
    // Its waypoint at 900000 would stretch the extent ninetyfold if the preview went down into
    // sub-folders.
    const U16 inner = Folder(12, dock, "Inner");
    (void)Linked(inner, Wpt(0, "Far", 900000));
    const U16 lone = Linked(ROOT, Wpt(0, "Lone", 50));
    Open();
    std::vector<U16> items = wpm::PreviewOf(dock).items;
    // Sorted because the case checks which items are shown, not their order. The expected list is
    // in rising order as it stands: the waypoints' ids lie below the route's.
    std::sort(items.begin(), items.end());
    EXPECT_EQ((std::vector<U16>{west, east, R(4)}), items) << "the sub-folder's items stay out";
    // A route is previewed as a single item, but its extent comes from its points, West at 0 and
    // East at 10000.
    const wpm::Preview leg = wpm::PreviewOf(R(4));
    EXPECT_EQ((std::vector<U16>{R(4)}), leg.items);
    EXPECT_EQ(0, leg.lo.x);
    EXPECT_EQ(10000, leg.hi.x);

    // 10 km across 320 of the 400 pixels: 32 m a pixel, scale 17.
    (void)H_DATABASE_bUpdateEverythingS32(FCID("INCN"), 12, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // The scale starts at 12, so a change to 17 can be told from none. 10000 over 320 pixels is
    // 31.25 a pixel; at 32 the items take about 313 pixels and fit. Going South and back North
    // makes the highlight arrive on the folder by keys.
    HighlightRow(dock);
    Pad(CURSOR_SOUTH);
    Pad(CURSOR_NORTH);
    EXPECT_EQ(17u, ItemU32("INCN"));
    // A single waypoint has no extent to fit a scale to, so the value the folder set must survive
    // the move.
    HighlightRow(lone);
    EXPECT_EQ(17u, ItemU32("INCN")) << "one position keeps the scale";
}

TEST_F(Window, ARouteTheFollowedRouteUsesIsNotDeleted)
{
    const U16 sub = Folder(10, ROOT, "Sub");
    const U16 a = Linked(sub, Wpt(0, "A", 4)), b = Linked(sub, Wpt(0, "B", 5));
    SaveRoute(1, Route({a, b}));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(sub, R(1)));
    *T_NAV_pGetCurrentRoute() = Route({b});
    // The followed route is {b} and the stored one {a, b}. They are not equal, but they share a
    // point, and the refusal below has to come from that.
    Open();
    (void)T_NAV_GROUP_bEnterGroup(sub, R(1));
    // The second argument of bEnterGroup names the row to highlight. The deletion below acts on
    // the highlighted row, so this has to hold first.
    ASSERT_EQ(R(1), wpm::HighlightedId());
    T_NAV_GROUP_vDeleteAllInstancesRouteMsgConfirm();
    EXPECT_EQ((std::vector<std::string>{"This Route is in use and cannot be deleted"}), g_notes);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(T_NAV_pGetRoute(1)));
    EXPECT_EQ(1, Count(LinksOf(sub), R(1)));
}

TEST_F(Window, DeletingTheDefaultGroupResetsItToHome)
{
    const U16 g = Folder(10, ROOT, "Trip");
    const U16 w = Linked(g, Wpt(0, "Only", 4));
    // Set before the window opens, so that it opens inside this folder.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(g));
    Open();
    ASSERT_EQ(g, wpm::s_state.s_u16CurrentGroupID);
    // West leaves for the parent and puts the highlight on the folder just left, which makes it
    // the one the deletion takes.
    Pad(CURSOR_WEST);
    ASSERT_EQ(ROOT, wpm::s_state.s_u16CurrentGroupID);
    ASSERT_EQ(g, wpm::HighlightedId());
    T_NAV_GROUP_vDeleteGroup();
    EXPECT_EQ((std::vector<std::string>{"The default group will be deleted and reset to Home."}), g_notes);
    // Checked in memory and in the stored item: a SNDG left behind would name a freed slot at the
    // next start.
    EXPECT_EQ(ROOT, T_NAV_GROUP_DATA_nGetDefaultGroup());
    EXPECT_EQ((U32)ROOT, ItemU32("SNDG"));
    EXPECT_EQ(NAV_SLOT_FREE, Kind(10));
    // The waypoint was linked in this folder alone, so it goes with the folder.
    EXPECT_EQ(NAV_SLOT_FREE, Kind(w));
    EXPECT_TRUE(LinksOf(ROOT).empty());
}

TEST_F(Window, ADefaultGroupTwentyLevelsDownShowsItsSixteenNearestLevels)
{
    // Builds a chain, L0 in slot 10 under the root down to L19 in slot 29, each folder the parent
    // of the next.
    U16 parent = ROOT;
    for (U16 i = 0; i < 20; ++i)
        parent = Folder((U16)(10 + i), parent, ("L" + std::to_string(i)).c_str());
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(parent));
    T_NAV_GROUP_vRefreshData();
    // The path keeps 16 levels, the outermost at index 0. Of the 20 folders the 4 nearest the root
    // drop out, so it runs from L4 at index 0 to L19 at index 15.
    EXPECT_EQ(16, wpm::s_state.s_u16CurrentGroupPathDepth);
    EXPECT_STREQ("L4", wpm::s_state.s_strGroupPath[0]);
    EXPECT_STREQ("L19", wpm::s_state.s_strGroupPath[15]);
    EXPECT_STREQ("Default Group: L19", wpm::s_state.s_strInstructionText);
}

TEST_F(Window, KeysRefuseAtTheirLimitsAndATimedNoteClosesOnTheNextKey)
{
    Folder(10, ROOT, "Empty");
    Open();
    // Both ends of the scale, each at the limit and one step inside it. Zooming in lowers INCN:
    // from 9 it goes to 8, and at 8 it is refused. Zooming out raises it: from 24 to 25, and at 25
    // it is refused.
    const struct
    {
        S32 incn;
        U32 key;
        bool ok;
    } zooms[] = {{8, KEY_BIT_ZOOM_IN, false},
                 {9, KEY_BIT_ZOOM_IN, true},
                 {25, KEY_BIT_ZOOM_OUT, false},
                 {24, KEY_BIT_ZOOM_OUT, true}};
    for (const auto& z : zooms)
    {
        (void)H_DATABASE_bUpdateEverythingS32(FCID("INCN"), z.incn, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        Clicks();
        // A refused zoom still counts as handled, so the key does not go on to the navigation
        // task; only the click and the unchanged value show the refusal.
        EXPECT_TRUE(Key(z.key));
        EXPECT_EQ(z.ok, Clicked(SEMA_KEYCLICK_GOOD)) << z.incn;
        S32 v = 0;
        (void)H_DATABASE_bFetchS32(FCID("INCN"), &v, nullptr, nullptr);
        EXPECT_EQ(z.ok ? z.incn + (z.key == KEY_BIT_ZOOM_IN ? -1 : 1) : z.incn, v);
    }
    Pad(CURSOR_WEST);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD)) << "West at the root";
    Pad(CURSOR_EAST);
    Pad(CURSOR_EAST); // "Open"
    ASSERT_EQ(G(10), wpm::s_state.s_u16CurrentGroupID);
    Clicks();
    Pad(CURSOR_SOUTH);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD)) << "South in an empty folder";

    char note[] = "A note";
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(note, 2);
    ASSERT_STREQ("A note", T_NAV_GROUP_pNoteText());
    // An open note does not swallow the key. West closes it and in the same press leaves the empty
    // folder for the root.
    Pad(CURSOR_WEST);
    EXPECT_EQ(nullptr, T_NAV_GROUP_pNoteText());
    EXPECT_EQ(ROOT, wpm::s_state.s_u16CurrentGroupID) << "the key also acted";
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(note, 2);
    // The timer handler is called by hand in place of the clock. The note was given 2, so it must
    // outlast the first call and go with the second.
    T_NAV_vHandleUpdateNAVUITimer();
    EXPECT_NE(nullptr, T_NAV_GROUP_pNoteText());
    T_NAV_vHandleUpdateNAVUITimer();
    EXPECT_EQ(nullptr, T_NAV_GROUP_pNoteText()) << "closed after its two ticks";
}

TEST_F(Window, AddingToTheEditedFolderNotesAlreadyThereOnlyWhenItIs)
{
    // The waypoint is linked both in the root, where its row can be picked, and in the folder
    // being edited, so adding it again meets an existing link.
    const U16 edit = Folder(10, ROOT, "Edit");
    const U16 w = Linked(ROOT, Wpt(0, "Here", 4));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(edit, w));
    // A folder whose cell names a free slot: its link is refused.
    Put({Header(20, ROOT, G(21), "Src"), Body(21, NAV_NONE, {500})});
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, G(20)));
    Open();
    HighlightRow(edit);
    Pad(CURSOR_EAST);
    Pad(CURSOR_SOUTH);
    Pad(CURSOR_EAST); // "Add/Remove"
    ASSERT_EQ(MODE_EDIT_GROUP, T_NAV_GROUP_eGetMode());
    HighlightRow(w);
    Clicks();
    Pad(CURSOR_EAST);
    // Being there already is no failure: it gives a good click and a note text, and nothing passes
    // through the note hook, which the empty g_notes shows.
    EXPECT_STREQ("Waypoint Here is already in the Group Edit", T_NAV_GROUP_pNoteText());
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_TRUE(g_notes.empty());

    HighlightRow(G(20));
    Pad(CURSOR_EAST); // a folder opens in this mode
    ASSERT_EQ(G(20), wpm::s_state.s_u16CurrentGroupID);
    // A cell that names a free slot still appears as a row, so it can be picked. Adding it fails
    // because the link is refused, not because it is there already.
    HighlightRow(500);
    Clicks();
    Pad(CURSOR_EAST);
    // A refused link must be told apart from an existing one: this note and the bad click, with no
    // good click beside it.
    EXPECT_EQ((std::vector<std::string>{"Out of waypoint/route memory."}), g_notes);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_GOOD));
}

TEST_F(Window, PopupsAreCentredRightOfTheDataBoxes)
{
    ShowColumn();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SWDI"), 71, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SIPF"), F_DD_MM_SS, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000000, P_NORMAL, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 1000000, P_NORMAL, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    T_NAV_GROUP_vSelectWaypointIconForVesselMark();
    POPUP_WINDOW* p = wpm::s_state.s_pPopupWindow;
    ASSERT_NE(nullptr, p);
    // Centred in what the column leaves: 160 + (800 - 160 - 410) / 2 = 275 for a window 410 wide.
    // The route popup further down starts at 270, which by the same sum fits a width of 420.
    EXPECT_EQ(275, p->ptAnchor.x);
    EXPECT_EQ(139, p->ptAnchor.y);
    EXPECT_EQ(410, p->nWidth);
    auto* picker = reinterpret_cast<POPUP_EDIT_WINDOW*>(p);
    // The stored icon number has no place among the choices, so the field falls back to its first
    // one.
    EXPECT_EQ(0, picker->pEditFields[1].value) << "icon 71 is not offered";
    EXPECT_EQ(MODE_WAYPOINTSETTINGS, T_NAV_GROUP_eGetMode());
    (void)Key(KEY_BIT_EXIT);
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());

    const U16 mob = Add(Wpt(0, "MOB", 3, 100, NAV_SLOT_MOB));
    ASSERT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(mob));
    p = wpm::s_state.s_pPopupWindow;
    EXPECT_EQ(275, p->ptAnchor.x);
    EXPECT_EQ(11, p->ptAnchor.y);
    auto* wp = reinterpret_cast<POPUP_EDIT_WINDOW*>(p);
    // Of a man overboard point only the name may be changed; the fields from 1 to 5, the position
    // among them, are locked.
    EXPECT_FALSE(wp->pEditFields[0].bDisabled);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(wp->pEditFields[i].bDisabled) << i;
    EXPECT_STREQ("S 79 59 99 ", wp->pEditFields[4].candidate_mask);
    EXPECT_STREQ("W 199 59 99 ", wp->pEditFields[5].candidate_mask);
    (void)Key(KEY_BIT_EXIT);

    SaveRoute(0, Route({mob}, false, 800, "First"));
    ASSERT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup(0));
    auto* rp = reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow);
    // The set-up was given the index 0, but the window keeps the route's id, which is 0x8800 plus
    // the index.
    EXPECT_EQ(0x8800, rp->u32Index);
    EXPECT_EQ(270, rp->parent.ptAnchor.x);
    EXPECT_EQ(119, rp->parent.ptAnchor.y);
    (void)Key(KEY_BIT_EXIT);
}

TEST_F(Window, TheChartPopupRefusesGroupSlotsAndOpensAFreeSlotEmpty)
{
    // A header and a body lie in the same table as the waypoints. Editing either as a waypoint
    // would overwrite part of the group tree.
    Put({Header(10, ROOT, NAV_NONE, "G"), Body(11, NAV_NONE, {})});
    for (U16 slot : {(U16)10, (U16)11})
    {
        Clicks();
        EXPECT_FALSE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(slot)) << slot;
        EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
        EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
    }
    // A free slot is accepted, unlike a group's, and gives an edit window with a blank name.
    EXPECT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(200));
    auto* wp = reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow);
    EXPECT_STREQ("           ", wp->pEditFields[0].value_string);
    (void)Key(KEY_BIT_EXIT);
    EXPECT_EQ(NAV_SLOT_GROUP_HEADER, Kind(10));
}

TEST_F(Window, EditingAWaypointFromTheChartSavesItsNameAndVisibility)
{
    const U16 w = Linked(ROOT, Wpt(0, "AB", 4));
    ASSERT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(w));
    // The first East goes onto character 0, the next two to 1 and 2. "AB" fills 0 and 1, so the
    // cursor stands on the blank behind the name.
    Pad(CURSOR_EAST, 3); // onto the characters, then to the third
    Pad(CURSOR_NORTH);   // blank -> the next character of the alphabet
    // Kept for the comparison with the saved name, so the case need not know which character
    // follows the blank. The null check is needed because the window is asserted only further
    // down.
    const char third = wpm::s_state.s_pPopupWindow
                           ? reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow)
                                 ->pEditFields[0]
                                 .value_string[2]
                           : 0;
    EXPECT_NE(' ', third);
    auto* win = reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow);
    ASSERT_NE(nullptr, win);
    (void)Key(KEY_BIT_EXIT); // off the characters, onto the name's row
    Pad(CURSOR_SOUTH, 3);    // Icon Category, Icon, Visibility
    Pad(CURSOR_EAST);        // Hidden
    Pad(CURSOR_SOUTH);       // Latitude; East onto it and through it and Longitude to Save
    // One East enters Latitude, its length in Easts runs through it onto Longitude's first
    // character, and Longitude's length in Easts leads on to Save.
    Pad(CURSOR_EAST, 1 + win->pEditFields[4].string_len + win->pEditFields[5].string_len);
    ASSERT_EQ(EDIT_TYPE_SAVE, win->pEditFields[6].type);
    ASSERT_EQ(0, win->pEditFields[6].highlight);
    Pad(CURSOR_EAST);
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
    const WAYPOINT* s = T_NAV_pGetWaypoint(w);
    // The stored name is exactly three characters long: the blanks that pad the edit field are not
    // saved.
    EXPECT_EQ(std::string("AB") + third, std::string(s->sName));
    EXPECT_TRUE(U_NAV_TWR_bHidden(s->u8StatusByte));
    // The position passes through its text form and back, so small rounding is allowed even though
    // the coordinates were not edited.
    EXPECT_NEAR(4, s->pt.x, 3) << "the position is kept within the text's precision";
    EXPECT_NEAR(7, s->pt.y, 3);
}

// Done on a multi-selection for Export hands the choice to the card task (command 72); with
// nothing chosen nothing is sent, so the card keeps its last export.
TEST_F(Window, DoneOfAnExportChoiceSendsItToTheCardTaskAndNothingChosenSendsNothing)
{
    const U16 a = Linked(ROOT, Wpt(0, "A", 5)), b = Linked(ROOT, Wpt(0, "B", 6));
    (void)Linked(ROOT, Wpt(0, "C", 7));
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMMC"), M_MMC, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    // Empties the mailbox, handing each message back to the memory pool. A message left from
    // before would break the check that nothing is sent.
    while (GENERIC_MESSAGE* old = L_MBOX_Receive(M_MMC))
        H_MEMORY_vDumpMail(old);
    Open();
    // An ASSERT inside a lambda returns from the lambda only, so the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the case as well.
    auto chooseExport = []
    {
        Pad(CURSOR_NORTH); // the options bar
        Pad(CURSOR_EAST);
        Pad(CURSOR_SOUTH); // "Select Multiple and . . ."
        Pad(CURSOR_EAST);
        Pad(CURSOR_SOUTH); // "Export"
        ASSERT_EQ((std::vector<std::string>{"Delete", ">Export", "Duplicate", "Move", "Show", "Hide",
                                            "Set Waypoint Icon"}),
                  Menu());
        Pad(CURSOR_EAST);
        ASSERT_EQ(MODE_MULTI_SELECT, T_NAV_GROUP_eGetMode());
    };
    // Exit leads from the list to the options bar, which reads "Done" during a multi-selection;
    // East then presses it.
    auto done = []
    {
        (void)Key(KEY_BIT_EXIT); // the options bar: "Done"
        Pad(CURSOR_EAST);
    };
    ASSERT_NO_FATAL_FAILURE(chooseExport());
    done();
    EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_MMC)) << "nothing chosen";

    ASSERT_NO_FATAL_FAILURE(chooseExport());
    // B is chosen before A, against the order of the list, so the export below can show that the
    // order of choice is kept.
    HighlightRow(b);
    Pad(CURSOR_EAST);
    HighlightRow(a);
    Pad(CURSOR_EAST);
    done();
    EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
    GENERIC_MESSAGE* m = L_MBOX_Receive(M_MMC);
    ASSERT_NE(nullptr, m);
    // The message is only the signal to export. The ids are fetched through
    // T_NAV_GROUP_vExportSelectedDataItems, which still has them although the window is back in
    // browse mode.
    EXPECT_EQ(CMD_ID_EXPORT_SELECTED_NAV_DATA, m->Cmd);
    H_MEMORY_vDumpMail(m);
    SELECT_EXPORT_DATA out = {};
    EXPECT_EQ(&out, T_NAV_GROUP_vExportSelectedDataItems(&out));
    EXPECT_EQ((std::vector<U16>{b, a}), std::vector<U16>(out.SelectedExportIDs, out.SelectedExportIDs + 2));
    EXPECT_EQ(2, out.SelectedExportCount);
    // The mailbox entry was made without an expiry, so it is removed here and not left for later
    // cases.
    H_DATABASE_vDeleteEntry(FCID("TMMC"));
}

// The focused field's row is highlighted, a text field's too; Up and Down leave a text field
// as any other, Right starts on its characters and Exit or Left of the first one ends that.
TEST_F(Window, TheEditWindowHighlightsTheTextFieldInFocusAndDownLeavesIt)
{
    const U16 w = Linked(ROOT, Wpt(0, "AB", 4));
    ASSERT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(w));
    auto* win = reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow);
    ASSERT_NE(nullptr, win);
    // The index of the one field with a highlight, -1 for none and 99 for more than one, so two
    // fields in focus fail each comparison. The window is captured by reference, so the lambda
    // follows when win is set to a new window below. The field list ends at EDIT_TYPE_INVALID.
    auto focus = [&]
    {
        int at = -1;
        for (int i = 0; win->pEditFields[i].type != EDIT_TYPE_INVALID; ++i)
            if (win->pEditFields[i].highlight >= 0) at = at < 0 ? i : 99;
        return at;
    };
    // 0 Name, 1 Icon Category, 2 Icon, 3 Visibility, 4 Latitude, 5 Longitude, 6 Save.
    struct Step
    {
        U32 key;
        CURSOR_POSITION dir;
        int field;   // the field in focus after the key
        int cursor;  // its cursor, -1 on a row
        bool bBad;   // refused
        bool bClose; // the window is gone
    } steps[] = {
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, -1, false, false}, // Down leaves the name at once
        {KEY_BIT_CURSOR, CURSOR_NORTH, 0, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_EAST, 0, 0, false, false},  // onto the characters
        {KEY_BIT_CURSOR, CURSOR_NORTH, 0, 0, false, false}, // they take Up and Down
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 0, 0, false, false},
        {KEY_BIT_CURSOR, CURSOR_EAST, 0, 1, false, false},
        {KEY_BIT_EXIT, (CURSOR_POSITION)0, 0, -1, false, false}, // Exit ends the characters only
        {KEY_BIT_CURSOR, CURSOR_EAST, 0, 0, false, false},
        {KEY_BIT_CURSOR, CURSOR_WEST, 0, -1, false, false}, // so does Left of the first one
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 1, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 2, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 3, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 4, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 5, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_WEST, 4, -1, false, false}, // Left on a text field's row: the one before
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 5, -1, false, false},
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 6, -1, false, false}, // Save: six Downs from the name
        {KEY_BIT_CURSOR, CURSOR_SOUTH, 6, -1, true, false},  // and no further
        {KEY_BIT_EXIT, (CURSOR_POSITION)0, -1, -1, false, true},
    };
    for (const Step& st : steps)
    {
        // Each step begins with no click pending, so the click checked at its end belongs to this
        // key.
        Clicks();
        (void)Key(st.key, st.dir);
        // Has to come before focus(): once the window is closed, win no longer points to one that
        // may be read.
        if (st.bClose)
        {
            EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
            break;
        }
        ASSERT_EQ(st.field, focus()) << "step " << (&st - steps);
        EXPECT_EQ(st.cursor >= 0, (bool)win->bEditingText) << "step " << (&st - steps);
        if (st.cursor >= 0)
        {
            EXPECT_EQ(st.cursor, win->pEditFields[st.field].highlight);
        }
        EXPECT_TRUE(Clicked(st.bBad ? SEMA_KEYCLICK_BAD : SEMA_KEYCLICK_GOOD)) << "step " << (&st - steps);
    }
    const std::string name = T_NAV_pGetWaypoint(w)->sName;
    EXPECT_EQ("AB", name) << "Up then Down gave the first character back; nothing was saved";

    // Walking the characters to the end of Latitude goes on into Longitude's.
    ASSERT_TRUE(T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup(w));
    win = reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow);
    Pad(CURSOR_SOUTH, 4);
    // One East enters Latitude at character 0 and as many more as it has characters run off its
    // end, which lands on character 0 of Longitude.
    Pad(CURSOR_EAST, win->pEditFields[4].string_len + 1);
    EXPECT_EQ(5, focus());
    EXPECT_EQ(0, win->pEditFields[5].highlight);
    EXPECT_TRUE(win->bEditingText);

    // The row in focus is drawn highlighted, a text field's as a list's.
    ASSERT_TRUE(G_TRUETYPE_bInit());
    // A pixel takes 16 bits, so two share a U32 and a line of 800 needs 400. The buffer has one
    // line more than the 480 drawn.
    std::vector<U32> px(800 / 2 * 481);
    BITMAP page = {};
    (void)G_BUFFERS_pCreateBitmap(800, 480, &page, px.data());
    // The visible page need not start at the buffer's beginning: the lines by which the full
    // height exceeds the visible height are skipped, each of the buffer's own width.
    const COLOR* top =
        reinterpret_cast<const COLOR*>(page.pBuffer) +
        (size_t)page.__u32PixelWidthOfBuffer * (page.pixels_high_full_screen - page.pixels_high);
    const POPUP_WINDOW& pw = win->parent;
    // The rows of 44 pixels under the title band, the row at i from the top.
    auto rowLit = [&](int i)
    {
        // y counts upwards from the bottom, hence 479 - y for the line in memory. From the
        // window's top edge it goes down 38 for the title, 44 for each row above and 22 to the
        // middle of the row: for row 1 that is 104. x lies 10 pixels inside the right edge.
        const int y = pw.ptAnchor.y + pw.nHeight - 38 - 44 * i - 22, x = pw.ptAnchor.x + pw.nWidth - 10;
        return top[(size_t)(479 - y) * page.__u32PixelWidthOfBuffer + x] == gCOLOR_pcolColorTable[236];
    };
    (void)Key(KEY_BIT_EXIT); // Longitude's row
    // The Exit before this ended the characters of Longitude, field 5, so five Norths lead back to
    // field 0.
    Pad(CURSOR_NORTH, 5);    // the name's
    T_NAV_GROUP_vEditWindowDraw(&win->parent, &page);
    EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/wptmgr_edit_name_row.png").c_str(), top, 800, 480,
                                   page.__u32PixelWidthOfBuffer));
    EXPECT_TRUE(rowLit(0)) << "the name's row";
    EXPECT_FALSE(rowLit(1));
    Pad(CURSOR_EAST); // its characters: the row stays lit, the cursor under the first
    T_NAV_GROUP_vEditWindowDraw(&win->parent, &page);
    EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/wptmgr_edit_name_characters.png").c_str(), top, 800,
                                   480, page.__u32PixelWidthOfBuffer));
    EXPECT_TRUE(rowLit(0));
    (void)Key(KEY_BIT_EXIT);
    (void)Key(KEY_BIT_EXIT);
    EXPECT_FALSE(T_NAV_GROUP_vWindowExist());
}

TEST_F(Window, NewRouteFromTheOptionsMenuIsStoredEmptyAndFilledThroughKeys)
{
    const U16 a = Linked(ROOT, Wpt(0, "A", 5)), b = Linked(ROOT, Wpt(0, "B", 6));
    Open();
    Pad(CURSOR_NORTH); // to the options bar
    Pad(CURSOR_EAST);  // ">New"
    Pad(CURSOR_EAST);
    ASSERT_EQ((std::vector<std::string>{">New Group", "New Waypoint", "New Route"}), Menu());
    // From "New Group" two entries down to "New Route"; the East after it opens the popup.
    Pad(CURSOR_SOUTH, 2);
    Pad(CURSOR_EAST);
    auto* win = reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow);
    ASSERT_NE(nullptr, win);
    EXPECT_STREQ("RT001              ", win->pEditFields[0].value_string);
    Pad(CURSOR_SOUTH, 2); // from the name past Visibility to Save
    ASSERT_EQ(0, win->pEditFields[2].highlight);
    Pad(CURSOR_EAST);

    // Stored with no points, linked here and open for picking them.
    EXPECT_EQ(nullptr, wpm::s_state.s_pPopupWindow);
    // This pointer to slot 0 is used until the end of the case, so the points added later through
    // the keys are seen through it.
    const ROUTE* r = T_NAV_pGetRoute(0);
    // A route without points must not pass for a free slot, or the next new route could take its
    // place.
    EXPECT_FALSE(U_NAV_TWR_bRouteFree(r));
    EXPECT_EQ(0u, U_NAV_TWR_u32RouteCount(r));
    EXPECT_STREQ("RT001", r->sName);
    EXPECT_TRUE(FileExists("routes", 0));
    EXPECT_EQ(1, Count(LinksOf(ROOT), R(0)));
    EXPECT_EQ(MODE_EDIT_ROUTE, T_NAV_GROUP_eGetMode());
    EXPECT_EQ(R(0), wpm::HighlightedId());
    EXPECT_STREQ("Select items and save", wpm::s_state.s_strInstructionText);
    EXPECT_STREQ("Save RT001", wpm::s_state.s_strLowSelectionBarText);

    // In this mode East on a waypoint's row adds it to the route at once, with no menu between.
    HighlightRow(a);
    Pad(CURSOR_EAST);
    HighlightRow(b);
    Pad(CURSOR_EAST);
    EXPECT_STREQ("Waypoint B added to route RT001", T_NAV_GROUP_pNoteText());
    (void)Key(KEY_BIT_EXIT); // to the options bar, which now reads "Save RT001"
    ASSERT_EQ(STATE_OPTIONS_MENU, wpm::s_state.s_InputState);
    Pad(CURSOR_EAST);
    EXPECT_EQ(MODE_BROWSE, T_NAV_GROUP_eGetMode());
    (void)Key(KEY_BIT_EXIT);
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
    // Closing the window collects what the root does not reach. The route stays because it was
    // linked to the root when it was saved.
    ASSERT_EQ(2u, U_NAV_TWR_u32RouteCount(r)) << "kept by the collection at the close";
    EXPECT_EQ(a, r->anWaypoint[0]);
    EXPECT_EQ(b, r->anWaypoint[1]);
    EXPECT_EQ(std::vector<U16>(48, 0), std::vector<U16>(r->anWaypoint + 2, r->anWaypoint + 50))
        << "past the count as a route from a card";
}

// A wide-text language: the window's lines, bars, notes and rows are UTF-16 throughout,
// table words, names and blanks alike.
TEST_F(Window, AWideTextLanguageGetsEveryLineInUtf16)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_JAPANESE, 2);
    // Changing the stored language item is not enough; this call makes the text functions take it
    // up.
    U_WSTRING_vUpdateCurrentLanguage();
    const U16 a = Linked(ROOT, Wpt(0, "AB", 5));
    Folder(10, ROOT, "Fish");
    SaveRoute(1, Route({}, false, 900, "Trip"));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(ROOT, R(1)));
    Open();
    // In big-endian UTF-16 an ASCII letter is a zero byte followed by the letter. Read as 8-bit
    // text such a line looks empty, which is why the expectations go through wpm::Narrow.
    auto wide = [](const char* s) { return s[0] == 0 && s[1] != 0; };
    EXPECT_TRUE(wide(wpm::s_state.s_strInstructionText));
    EXPECT_EQ("Default Group: Home", wpm::Narrow(wpm::s_state.s_strInstructionText));
    EXPECT_EQ("Sort By", wpm::Narrow(wpm::s_state.s_strHighSelectionBarText));
    EXPECT_EQ("Options", wpm::Narrow(wpm::s_state.s_strLowSelectionBarText));

    // "Add/Remove" on the route, then the waypoint: the note and the bar.
    HighlightRow(R(1));
    Pad(CURSOR_EAST);
    const auto rows = Menu();
    // The entry is searched for by its text and its index gives the number of Souths, so the case
    // does not depend on the menu's layout. The first entry could not be found this way, as it
    // carries the '>' mark.
    const auto at = std::find(rows.begin(), rows.end(), "Add/Remove");
    ASSERT_NE(rows.end(), at) << ::testing::PrintToString(rows);
    Pad(CURSOR_SOUTH, (int)(at - rows.begin()));
    Pad(CURSOR_EAST);
    ASSERT_EQ(MODE_EDIT_ROUTE, T_NAV_GROUP_eGetMode());
    EXPECT_EQ("Save Trip", wpm::Narrow(wpm::s_state.s_strLowSelectionBarText));
    HighlightRow(a);
    Pad(CURSOR_EAST);
    ASSERT_NE(nullptr, T_NAV_GROUP_pNoteText());
    EXPECT_TRUE(wide(T_NAV_GROUP_pNoteText()));
    EXPECT_EQ("Waypoint AB added to route Trip", wpm::Narrow(T_NAV_GROUP_pNoteText()));

    ASSERT_TRUE(G_TRUETYPE_bInit());
    std::vector<U32> px(800 / 2 * 481);
    BITMAP page = {};
    (void)G_BUFFERS_pCreateBitmap(800, 480, &page, px.data());
    T_NAV_GROUP_vRender(&page, nullptr);
    const COLOR* top =
        reinterpret_cast<const COLOR*>(page.pBuffer) +
        (size_t)page.__u32PixelWidthOfBuffer * (page.pixels_high_full_screen - page.pixels_high);
    EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/wptmgr_wide_text.png").c_str(), top, 800, 480,
                                   page.__u32PixelWidthOfBuffer));
    // The edit window's values are widened for the drawing too.
    Pad(CURSOR_NORTH);
    wpm::OpenNewRoutePopup();
    ASSERT_NE(nullptr, wpm::s_state.s_pPopupWindow);
    // The edit field stays 8-bit in each language, so the wide default name has to be narrowed on
    // its way in and padded with blanks.
    EXPECT_STREQ(
        "RT01               ",
        reinterpret_cast<POPUP_EDIT_WINDOW*>(wpm::s_state.s_pPopupWindow)->pEditFields[0].value_string)
        << "the default name, wide in this language, in the 8-bit field";
    EXPECT_EQ("", wpm::Narrow(wpm::s_state.s_pPopupWindow->ppStrFooter[0])) << "no created line yet";
    // Wipes the first picture, so that nothing of it can show through in the second.
    std::fill(px.begin(), px.end(), 0);
    T_NAV_GROUP_vRender(&page, nullptr);
    EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/wptmgr_wide_route_popup.png").c_str(), top, 800, 480,
                                   page.__u32PixelWidthOfBuffer));
    (void)Key(KEY_BIT_EXIT);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, 2);
    // The language outlives the case, so both the item and the language in use are put back;
    // otherwise later cases would compare against wide text.
    U_WSTRING_vUpdateCurrentLanguage();
}

// Layers and composition on the running view task: drawing order, overlays by where they are
// used, removal, split panes and their divider, the express and "Views" menu requests, the
// refresh throttle.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/task_runner.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "ui/t_view.h"
#include "ui/u_menu.h"
#include "ui/u_view.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace
{
// One call of a layer's draw callback as the tests see it. The layer id comes from the user value
// given at registration; window and type tell which pane was drawn, and t is the clock in ticks at
// the call.
struct DRAW
{
    int layer;
    WINDOW_LOCATION w;
    SPLIT_WINDOW_TYPE type;
    U64 t;
};
// Guards s_draws, which the view task's draw callbacks append to while the test thread reads and
// clears it.
std::mutex s_mutex;
std::vector<DRAW> s_draws;

// Leaves the bitmap alone and only notes the call, so a layer registered with it shows nothing on
// the page. The callbacks further down that do paint call it last, once their pixels are written.
void Record(BITMAP*, WINDOW_SPECIFICATION* ps)
{
    std::lock_guard<std::mutex> l(s_mutex);
    s_draws.push_back({(int)ps->u32User, ps->drawWindow, ps->drawWindowType, L_CLOCK_qwGetTimeInTicks()});
}

// Hands out a copy, so callers can walk the list without the lock while the view task goes on
// adding to it.
std::vector<DRAW> Draws()
{
    std::lock_guard<std::mutex> l(s_mutex);
    return s_draws;
}

std::vector<int> Ids(const std::vector<DRAW>& d)
{
    std::vector<int> v;
    for (const DRAW& x : d)
        v.push_back(x.layer);
    return v;
}

// The last overlay of all: it ends every frame but those of view 3.
constexpr LAYER_ID MARK = VIRTUAL_DISPLAY_VIEW_LAYER;

// The layer id doubles as the user value, which is how Record knows whom it was called for. A
// failed assertion leaves only this function: the caller goes on, and Add still lists the layer
// for removal.
void Register(LAYER_ID layer, LAYER_ID where, FOURCHARID fcid = 0)
{
    ASSERT_TRUE(
        U_VIEW_bRegisterLayer(Record, layer, where, (U32)layer, fcid, TRUE, nullptr, nullptr, nullptr));
}

class Layers : public ::testing::Test
{
  protected:
    // Layers that TearDown takes out again. A test that registers through U_VIEW itself, for a
    // pane or its own callback, has to push the id here, or the layer would stay for the tests
    // after it.
    std::vector<LAYER_ID> m_registered;

    void SetUp() override
    {
        Register(MARK, USED_BY_ALL);
        m_registered.push_back(MARK);
        UiEnv_vSyncView();
    }
    // Tries both panes and the full window for each id, since the list does not say in which form
    // a layer was registered. The results are ignored: a test may have removed the layer already.
    void TearDown() override
    {
        for (LAYER_ID l : m_registered)
        {
            (void)U_VIEW_bUnRegisterLayerSplit(l, SPLIT_LEFT_WINDOW);
            (void)U_VIEW_bUnRegisterLayerSplit(l, SPLIT_RIGHT_WINDOW);
            (void)U_VIEW_bUnRegisterLayer(l);
        }
        UiEnv_vSyncView();
    }
    void Add(LAYER_ID layer, LAYER_ID where, FOURCHARID fcid = 0)
    {
        Register(layer, where, fcid);
        m_registered.push_back(layer);
    }
    // The layers drawn by the next whole frame (up to and without its closing mark).
    std::vector<int> Frame(bool bSignal = true)
    {
        size_t start = 0;
        {
            // The old records have to go before the signal. A MARK left from an earlier frame
            // would otherwise end the search below at once and return that frame's layers.
            std::lock_guard<std::mutex> l(s_mutex);
            s_draws.clear();
        }
        if (bSignal) (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        std::vector<int> frame;
        EXPECT_TRUE(WaitFor(
            [&]
            {
                std::vector<int> all = Ids(Draws());
                for (size_t i = start; i < all.size(); ++i)
                    if (all[i] == MARK)
                    {
                        // Records 39, 240, MARK give {39, 240}; a MARK alone gives an empty frame,
                        // meaning that no layer with a recording callback was drawn below it. A
                        // timeout also returns an empty vector, but fails the expectation.
                        frame.assign(all.begin() + (long)start, all.begin() + (long)i);
                        return true;
                    }
                return false;
            }));
        return frame;
    }
    // Only writes the current view item to the store. The view task acts on it later, so callers
    // wait for U_VIEW_eCurrentView, for a certain draw or for a certain frame.
    static void View(LAYER_ID v) { (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), v, P_NORMAL); }
    // The first frame drawn with `want`: a view change reaches the view task as a store notice,
    // so the frame asked for right after it may still show the view before.
    std::vector<int> FrameOf(const std::vector<int>& want)
    {
        std::vector<int> f;
        // Each round asks for a new frame. After 50 rounds without a match the last frame is
        // returned, so the caller's comparison fails and prints what was really drawn.
        for (int i = 0; i < 50 && f != want; ++i)
            f = Frame();
        return f;
    }
};

// The layers are registered in the order 46, 240, 39, 260 and from two tasks, so the expected 39,
// 240, 260 can come only from sorting by id. 240 belongs to view 39 alone and therefore drops out
// under view 46.
TEST_F(Layers, TwoTasksLayersDrawInIdOrderWithTheirViewsOverlays)
{
    RunAsTask(NAVTASK, [this] { Add(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, USED_BY_NONE); });
    RunAsTask(NAVTASK, [this] { Add(INFO_CHART_LAYER, CHART_VIEW_PRIORITY); });
    RunAsTask(CHARTTASK, [this] { Add(CHART_VIEW_PRIORITY, USED_BY_NONE); });
    RunAsTask(CHARTTASK, [this] { Add(INFO_3D_LAYER, USED_BY_ALL); });
    UiEnv_vSyncView();

    View(CHART_VIEW_PRIORITY);
    EXPECT_EQ(FrameOf({39, 240, 260}), (std::vector<int>{39, 240, 260}));
    View(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
    EXPECT_EQ(FrameOf({46, 260}), (std::vector<int>{46, 260}));

    // Removing the current view moves on to the next background view, wrapping around.
    ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY));
    // 46 was the highest of the two background views, so the next one after it is 39 again. The
    // removal is carried out by the view task, hence the wait before the checks that follow.
    ASSERT_TRUE(WaitFor([] { return U_VIEW_eCurrentView() == CHART_VIEW_PRIORITY; }));
    EXPECT_FALSE(T_VIEW_bIsLayerActive(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY));
    EXPECT_EQ(FrameOf({39, 240, 260}), (std::vector<int>{39, 240, 260}));
}

TEST_F(Layers, DisclaimerGetsNoOverlaysAndAMissingViewShowsTheNotice)
{
    Add(STARTUP_CHART_DISCLAIMER, USED_BY_NONE);
    Add(CHART_VIEW_PRIORITY, USED_BY_NONE);
    Add(INFO_CHART_LAYER, USED_BY_ALL);
    UiEnv_vSyncView();
    View(STARTUP_CHART_DISCLAIMER);
    // Frame cannot be used here: it waits for MARK, which is an overlay too and is not drawn over
    // the disclaimer. The disclaimer being the latest record is the sign that its frame was drawn.
    ASSERT_TRUE(WaitFor([] { return !Draws().empty() && Draws().back().layer == STARTUP_CHART_DISCLAIMER; }));
    // The next frame of another view closes the disclaimer's frame: nothing came after it.
    View(CHART_VIEW_PRIORITY);
    std::vector<int> all;
    ASSERT_TRUE(WaitFor(
        [&]
        {
            all = Ids(Draws());
            return !all.empty() && all.back() == MARK;
        }));
    auto at = std::find(all.begin(), all.end(), (int)STARTUP_CHART_DISCLAIMER);
    ASSERT_NE(at, all.end());
    // The list is known to end with MARK, so the disclaimer found is not its last element and at +
    // 1 is in range. INFO_CHART_LAYER is used by all views, so it would stand here if the
    // disclaimer took overlays.
    EXPECT_EQ(*(at + 1), CHART_VIEW_PRIORITY);

    // A view nobody registered: the page says so, with the overlays for all views.
    View(CHART_PLUS_CHART_VIEW_PRIORITY);
    // 45 has no registration and so leaves no record of its own. 39 must be absent as well: the
    // view before it is not drawn in its place.
    EXPECT_EQ(FrameOf({240}), (std::vector<int>{240}));
}

TEST_F(Layers, SplitPanesHaveTheirWindowsAndDividerAndOnlyKeptPanesGetExpressItems)
{
    constexpr FOURCHARID SPLIT = FCID("SSPX"), OTHER = FCID("SSPY");
    (void)H_DATABASE_bUpdateEverythingS32(SPLIT, 50, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(OTHER, 30, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)UiEnv_vTakeKeys(M_MENU);
    // The panes are registered directly rather than through Add, so the id is listed by hand for
    // TearDown.
    m_registered.push_back(CHART_PLUS_CHART_VIEW_PRIORITY);
    const LAYER_ID v = CHART_PLUS_CHART_VIEW_PRIORITY;
    auto pane = [v](SPLIT_WINDOW_TYPE loc, FOURCHARID fcid)
    {
        return U_VIEW_bRegisterLayerSplit(Record, v, USED_BY_NONE, (U32)v, 0, TRUE, nullptr, nullptr, nullptr,
                                          loc, fcid);
    };
    // TRUE says only that the request was taken, and it comes back for the refused panes too. The
    // refusals show later, in the number of draws per frame and in the count of express menus.
    ASSERT_TRUE(pane(SPLIT_LEFT_WINDOW, SPLIT));
    ASSERT_TRUE(pane(SPLIT_RIGHT_WINDOW, SPLIT));
    ASSERT_TRUE(pane(SPLIT_RIGHT_WINDOW, SPLIT)); // a second right pane: refused
    ASSERT_TRUE(pane(SPLIT_LEFT_WINDOW, OTHER));  // another split item: refused
    ASSERT_TRUE(U_VIEW_bRegisterLayer(Record, v, USED_BY_NONE, (U32)v, 0, TRUE, nullptr, nullptr, nullptr));
    UiEnv_vSyncView();

    View(v);
    std::vector<DRAW> d;
    // A frame of the split view leaves at least three records: left pane, right pane and MARK.
    // While the change of view is still on its way, a frame without the panes leaves only MARK,
    // and the loop asks again.
    for (int i = 0; i < 50 && d.size() < 3; ++i) // until a frame of the split view is drawn
    {
        (void)Frame();
        d = Draws();
    }
    ASSERT_GE(d.size(), 3u);
    ASSERT_EQ(Ids({d[0], d[1]}), (std::vector<int>{45, 45}));
    EXPECT_EQ(d[0].type, SPLIT_LEFT_WINDOW);
    EXPECT_EQ(d[0].w.s32ClipLeft, 0);
    // 50 % of 800 puts the divider's centre at column 400. It takes 398 to 402, so the left pane
    // ends at 397 and the right one starts at 403.
    EXPECT_EQ(d[0].w.s32ClipRight, 397);
    EXPECT_EQ(d[1].type, SPLIT_RIGHT_WINDOW);
    EXPECT_EQ(d[1].w.s32ClipLeft, 403);
    EXPECT_EQ(d[1].w.s32ClipRight, 799);
    // MARK straight after the two panes shows that neither the refused panes nor the full-window
    // registration of the same layer adds a draw.
    EXPECT_EQ(d[2].layer, MARK);

    // The divider: columns 398 and 402 in entry 128, 399 to 401 in entry 131.
    std::vector<COLOR> page;
    // The callbacks record while the page is still being composed, so the records can be there
    // before the page is shown. Waiting for the divider's centre colour makes sure that the
    // columns are read from a page of the split view.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            page = UiEnv_vShownPage();
            return !page.empty() && UiEnv_colAt(page, 400, 240) == gCOLOR_pcolColorTable[131];
        }));
    for (int x = 398; x <= 402; ++x)
        EXPECT_EQ(UiEnv_colAt(page, x, 100), gCOLOR_pcolColorTable[x == 398 || x == 402 ? 128 : 131]) << x;

    // Express menus: one for each pane kept, none for the refused ones.
    int express = 0, items = 0;
    // Receive returns null once the box is empty, which ends the loop. Each message taken belongs
    // to the test and has to be given back with H_MEMORY_vDumpMail, whatever its command.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        express += m->Cmd == CMD_ID_REGISTER_HOT_MENU;
        items += m->Cmd == CMD_ID_REGISTER_MENU_ITEM;
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_EQ(express, 2);
    EXPECT_EQ(items, 4); // "Active Pane" and "Split Position" of each
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
}

TEST_F(Layers, ViewsEntryForAnExistingDisplayItemAndSwitchedOffViewsAreSkipped)
{
    constexpr FOURCHARID ON39 = FCID("SV39"), ON45 = FCID("SV45"), ON46 = FCID("SV46");
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)UiEnv_vTakeKeys(M_MENU);
    (void)H_DATABASE_bUpdateEverythingBoolean(ON39, TRUE, P_NORMAL, D_UNKNOWN, Views, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(ON45, FALSE, P_NORMAL, D_UNKNOWN, Views, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(ON46, TRUE, P_NORMAL, D_UNKNOWN, Views, DB_NEVER_EXPIRES);
    Add(CHART_VIEW_PRIORITY, USED_BY_NONE, ON39);
    Add(CHART_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, ON45);
    Add(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, USED_BY_NONE, ON46);
    Add(CHART_PLUS_2D_VIEW_PRIORITY, USED_BY_NONE, FCID("SV51")); // no such item: no entry
    UiEnv_vSyncView();

    std::vector<FOURCHARID> entries;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        // The cast comes before the kind of message is known. The && chain below reads the item's
        // fields only after Cmd has shown that it is a menu item. Tab names are compared as
        // pointers, not as text.
        const auto* item = reinterpret_cast<MSG_ADD_MENU_ITEM*>(m);
        if (m->Cmd == CMD_ID_REGISTER_MENU_ITEM && item->pTabName == Views &&
            item->descriptor.control == M_SELECTION_BOX)
            entries.push_back(item->descriptor.parameters.selector.FourCharId);
        H_MEMORY_vDumpMail(m);
    }
    // A view that is switched off still gets its entry, or the user could not switch it on again;
    // ON45 is FALSE and is listed. Only the view whose item does not exist is left out.
    EXPECT_EQ(entries, (std::vector<FOURCHARID>{ON39, ON45, ON46}));
    // Removing a view takes its entry out of the "Views" tab.
    ASSERT_TRUE(U_VIEW_bUnRegisterLayer(CHART_PLUS_CHART_VIEW_PRIORITY));
    UiEnv_vSyncView();
    int removals = 0;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MENU))
    {
        const auto* r = reinterpret_cast<MSG_REMOVE_MENU*>(m);
        removals += m->Cmd == CMD_ID_UNREGISTER_MENU_ITEM && r->pTabName == Views && r->pMenuName == Views;
        H_MEMORY_vDumpMail(m);
    }
    EXPECT_EQ(removals, 1);
    Add(CHART_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, ON45);
    UiEnv_vSyncView();
    H_DATABASE_vDeleteEntry(FCID("TMNU"));

    View(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
    // The steps below start from the current view, so 46 must have arrived first. They take effect
    // before they return, which is why no wait follows them.
    ASSERT_TRUE(WaitFor([] { return U_VIEW_eCurrentView() == CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY; }));
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(U_VIEW_eCurrentView(), CHART_PLUS_2D_VIEW_PRIORITY);
    T_VIEW_vSetNextBackgroundLayer();
    EXPECT_EQ(U_VIEW_eCurrentView(), CHART_VIEW_PRIORITY); // wraps, past nothing switched off
    EXPECT_EQ(T_VIEW_ePreviousBackgroundLayer(CHART_VIEW_PRIORITY), CHART_PLUS_2D_VIEW_PRIORITY);
    EXPECT_EQ(T_VIEW_ePreviousBackgroundLayer(CHART_PLUS_2D_VIEW_PRIORITY),
              CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
    // Going back from 46 passes over 45, whose item is FALSE, and reaches 39.
    // CHART_PLUS_2D_VIEW_PRIORITY has no item at all and still takes part in the cycle: a missing
    // item counts as switched on.
    EXPECT_EQ(T_VIEW_ePreviousBackgroundLayer(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY), CHART_VIEW_PRIORITY);

    // Switching a view on through its item puts it back into the cycle.
    (void)H_DATABASE_bUpdateValueBoolean(ON45, TRUE, P_NORMAL);
    // The view task has to take in the changed item before the cycle is asked again.
    UiEnv_vSyncView();
    EXPECT_EQ(T_VIEW_ePreviousBackgroundLayer(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY),
              CHART_PLUS_CHART_VIEW_PRIORITY);
}

TEST_F(Layers, TenRequestsWithin30MsGiveOneRefreshAboutAPeriodLater)
{
    Add(CHART_VIEW_PRIORITY, USED_BY_NONE);
    UiEnv_vSyncView();
    View(CHART_VIEW_PRIORITY);
    (void)Frame();
    // Time of the last draw of the frame before, its MARK. The gap to the burst's refresh is
    // measured from here.
    const U64 previous = Draws().back().t;
    {
        std::lock_guard<std::mutex> l(s_mutex);
        s_draws.clear();
    }
    const U64 start = L_CLOCK_qwGetTimeInTicks();
    for (int i = 0; i < 10; ++i)
    {
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        TestSleepMs(3);
    }
    // A burst slowed down to 90 ticks or more may rightly fall into two periods. One refresh could
    // then not be expected, so the test is skipped rather than failed.
    if (L_CLOCK_qwGetTimeInTicks() - start >= 90) GTEST_SKIP() << "the burst took a whole period";
    ASSERT_TRUE(WaitFor([] { return Ids(Draws()) == std::vector<int>({39, MARK}); }));
    const U64 t = Draws().front().t;
    // A second refresh, if the burst made one, comes within the next period.
    TestSleepMs(250);
    EXPECT_EQ(Ids(Draws()), (std::vector<int>{39, MARK}));
    // The gap runs from the last draw of one frame to the first draw of the next, so it comes out
    // a little shorter than from start to start.
    EXPECT_GE(t - previous, 95u) << "refreshes start a period apart";
}

// The split position marks the centre of a five-pixel divider, and each pane stops three pixels
// from it. 20 % of 800 is 160, so the left pane ends at 157 and the right one starts at 163. With
// a horizontal divider, 50 % of 480 is 240: the "left" pane is the upper one, 243 to 479, and the
// "right" one runs from 0 to 237.
TEST(Panes, RectanglesFollowTheSplitPosition)
{
    BITMAP page = {};
    page.pixels_wide = 800;
    page.pixels_high = 480;
    // The clip edges are inclusive and y grows upwards, so the top is 479 and the bottom stays 0
    // from the initialisation.
    page.s32ClipRight = 799;
    page.s32ClipTop = 479;
    struct
    {
        SPLIT_WINDOW_TYPE loc;
        S32 pct;
        BOOLEAN horizontal;
        WINDOW_LOCATION want;
    } cases[] = {
        {SPLIT_LEFT_WINDOW, 20, FALSE, {0, 479, 157, 0}},
        {SPLIT_RIGHT_WINDOW, 20, FALSE, {163, 479, 799, 0}},
        {SPLIT_LEFT_WINDOW, 80, FALSE, {0, 479, 637, 0}},
        {SPLIT_RIGHT_WINDOW, 80, FALSE, {643, 479, 799, 0}},
        {SPLIT_LEFT_WINDOW, 50, TRUE, {0, 479, 799, 243}},
        {SPLIT_RIGHT_WINDOW, 50, TRUE, {0, 237, 799, 0}},
        {SPLIT_FULL_WINDOW, 50, FALSE, {0, 479, 799, 0}},
    };
    for (const auto& c : cases)
    {
        const WINDOW_LOCATION w = T_VIEW_sPaneWindow(&page, c.loc, c.pct, c.horizontal);
        EXPECT_EQ(w.s32ClipLeft, c.want.s32ClipLeft) << c.loc << " " << c.pct;
        EXPECT_EQ(w.s32ClipTop, c.want.s32ClipTop) << c.loc << " " << c.pct;
        EXPECT_EQ(w.s32ClipRight, c.want.s32ClipRight) << c.loc << " " << c.pct;
        EXPECT_EQ(w.s32ClipBottom, c.want.s32ClipBottom) << c.loc << " " << c.pct;
    }
    // Columns 0 to 397 are 398 wide and 403 to 799 are 397 wide; with the five of the divider they
    // add up to 800.
    EXPECT_EQ(T_VIEW_s32SplitViewLeftWidth(800, 50), 398);
    EXPECT_EQ(T_VIEW_s32SplitViewRightWidth(800, 50), 397);
    EXPECT_EQ(T_VIEW_s32SplitViewClipLeft(800, 50, SPLIT_RIGHT_WINDOW), 403);
    EXPECT_EQ(T_VIEW_s32SplitViewClipRight(800, 50, SPLIT_LEFT_WINDOW), 397);
}
} // namespace

namespace
{
const char* const kLongName = "A view name far longer than the lookup buffer holds";
const char* const kShortName = "Chart Plus Chart";
// The same pointer stands in each of the 27 places, so the lookup meets this name whichever entry
// it reads.
const char* const s_aLongName[27] = {
    kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName,
    kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName,
    kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName, kLongName};
const char* const s_aShortName[27] = {kShortName, kShortName, kShortName, kShortName, kShortName, kShortName,
                                      kShortName, kShortName, kShortName, kShortName, kShortName, kShortName,
                                      kShortName, kShortName, kShortName, kShortName, kShortName, kShortName,
                                      kShortName, kShortName, kShortName, kShortName, kShortName, kShortName,
                                      kShortName, kShortName, kShortName};

TEST_F(Layers, NameLookupSkipsNamesLongerThanItsBufferAndSwitchesTheMatchOn)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SVL1"), TRUE, P_NORMAL, D_UNKNOWN, s_aLongName,
                                              DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SVL2"), FALSE, P_NORMAL, D_UNKNOWN, s_aShortName,
                                              DB_NEVER_EXPIRES);
    Add(CHART_VIEW_PRIORITY, USED_BY_NONE, FCID("SVL1"));
    Add(CHART_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, FCID("SVL2"));
    UiEnv_vSyncView();
    // The text is the stored name in full, only in capitals, so its length is the one thing that
    // keeps it from matching. The short name below, also asked for in capitals, is found.
    EXPECT_EQ(T_VIEW_GetSelectableView("A VIEW NAME FAR LONGER THAN THE LOOKUP BUFFER HOLDS"), UNKNOWN_VIEW);
    EXPECT_EQ(T_VIEW_GetSelectableView("CHART PLUS CHART"), CHART_PLUS_CHART_VIEW_PRIORITY);
    BOOLEAN on = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("SVL2"), &on, nullptr, nullptr));
    // SVL2 was stored as FALSE. Finding the view by name has switched it on, so the lookup changes
    // the store and is no mere query.
    EXPECT_TRUE(on);
    EXPECT_EQ(T_VIEW_GetSelectableView("NO SUCH VIEW"), UNKNOWN_VIEW);
}
} // namespace

namespace
{
TEST(LayerIds, Table)
{
    EXPECT_STREQ(U_VIEW_pcLayerName(ACCESSORY_17_VIEW_PRIORITY), "ACCESSORY_17_VIEW_PRIORITY");
    EXPECT_EQ(ACCESSORY_17_VIEW_PRIORITY, 118);
    EXPECT_EQ(MMC_PLOTRAFIX_LIVE_MESSAGE_LAYER, 335);
    // The ids have gaps: 335 is a layer, while 334 is none and has no name. Callers must be ready
    // for a null pointer.
    EXPECT_EQ(U_VIEW_pcLayerName(334), nullptr);
}
} // namespace

namespace
{
TEST(SimulationNotice, RegisteredInTheSimulationStatesOnly)
{
    UiEnv_vRunSystemOnce();
    // 3 and 9 each follow a state that shows the notice, so both also test its removal. 11 follows
    // 6 with the notice already up, and it must simply stay.
    const struct
    {
        U32 state;
        bool shown;
    } cases[] = {{4, true}, {3, false}, {6, true}, {11, true}, {9, false}};
    for (const auto& c : cases)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), c.state, P_NORMAL);
        EXPECT_TRUE(
            WaitFor([&] { return (T_VIEW_bIsLayerActive(SIMULATION_MESSAGE_LAYER) != FALSE) == c.shown; }))
            << c.state;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
    // Leaves the notice unregistered, so that it does not turn up in the frames of tests that run
    // later.
    EXPECT_TRUE(WaitFor([] { return T_VIEW_bIsLayerActive(SIMULATION_MESSAGE_LAYER) == FALSE; }));
}
} // namespace

namespace
{
void FillWhite(BITMAP* b, WINDOW_SPECIFICATION* ps)
{
    const WINDOW_LOCATION& w = ps->drawWindow;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    // Both clip edges belong to the window, hence the + 1: the right pane, 403 to 799, is 397
    // columns wide.
    G_BOX_vDrawFilled(b, 0xFFFF, &at, (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                      (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
    Record(b, ps);
}

// RGB565 colours, blue and red at first. They are atomic because the tests change them while the
// view task draws with them.
std::atomic<COLOR> s_colView{0x001F}, s_colBox{0xF800};

void FillView(BITMAP* b, WINDOW_SPECIFICATION* ps)
{
    POINT at = {0, 0};
    G_BOX_vDrawFilled(b, s_colView, &at, 800, 480);
    Record(b, ps);
}

// Covers columns 100 to 299 and rows 100 to 199, so a probe at (200, 150) hits the box and one at
// (50, 150) sees the view beside it.
void DrawBox(BITMAP* b, WINDOW_SPECIFICATION* ps)
{
    POINT at = {100, 100};
    G_BOX_vDrawFilled(b, s_colBox, &at, 200, 100);
    Record(b, ps);
}

// Retained layers below the mark: a frame with none of them changed draws only the mark over
// the page they composed before; a change, a removal, a new layer or the end of retention
// draws them again, and the page shows it.
TEST_F(Layers, UnchangedRetainedLayersAreCopiedAndAChangedOrUncoveredOneShows)
{
    const LAYER_ID v = CHART_VIEW_PRIORITY, box = INFO_CHART_LAYER;
    // Fetches the page once per try and checks all the points on it, so colours from two different
    // pages cannot add up to a match.
    auto shows = [](std::initializer_list<std::pair<int, COLOR>> at)
    {
        return WaitFor(
            [&]
            {
                const std::vector<COLOR> page = UiEnv_vShownPage();
                if (page.empty()) return false;
                for (const auto& [x, c] : at)
                    if (UiEnv_colAt(page, x, 150) != c) return false;
                return true;
            });
    };
    // The colours outlive a test and others change them, so they are set before the layers are
    // registered and can be drawn.
    s_colView = 0x001F;
    s_colBox = 0xF800;
    m_registered.push_back(v);
    m_registered.push_back(box);
    ASSERT_TRUE(U_VIEW_bRegisterLayer(FillView, v, USED_BY_NONE, (U32)v, 0, TRUE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawBox, box, v, (U32)box, 0, TRUE, nullptr, nullptr, nullptr));
    T_VIEW_vSetLayerRetained(v, TRUE);
    T_VIEW_vSetLayerRetained(box, TRUE);
    UiEnv_vSyncView();
    View(v);
    EXPECT_EQ(FrameOf({39, 240}), (std::vector<int>{39, 240})) << "the first frame draws both";
    EXPECT_EQ(FrameOf({}), (std::vector<int>{})) << "then neither draws";
    EXPECT_TRUE(shows({{50, 0x001F}, {200, 0xF800}})) << "the copy shows both";

    s_colBox = 0x07E0;
    // The view task cannot notice that the callback would now paint another colour. Without this
    // call it would go on showing the copy with the red box.
    T_VIEW_vLayerChanged(box);
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240})) << "a changed layer draws with the ones below";
    EXPECT_TRUE(shows({{50, 0x001F}, {200, 0x07E0}}));
    EXPECT_EQ(Frame(), (std::vector<int>{}));
    EXPECT_TRUE(shows({{50, 0x001F}, {200, 0x07E0}})) << "the copy holds the change";

    ASSERT_TRUE(U_VIEW_bUnRegisterLayer(box));
    UiEnv_vSyncView();
    EXPECT_EQ(Frame(), (std::vector<int>{39})) << "a removal draws the page again";
    EXPECT_TRUE(shows({{50, 0x001F}, {200, 0x001F}})) << "the box's place is uncovered";

    ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawBox, box, v, (U32)box, 0, TRUE, nullptr, nullptr, nullptr));
    UiEnv_vSyncView();
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240})) << "so does a new layer";
    EXPECT_TRUE(shows({{50, 0x001F}, {200, 0x07E0}}));

    s_colView = 0xFFE0;
    // No T_VIEW_vLayerChanged this time: a layer that is not retained is drawn in each frame, so
    // the new colour shows by itself. The box is still retained but lies above it, and has to be
    // painted again over the fresh view.
    T_VIEW_vSetLayerRetained(v, FALSE);
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240})) << "a layer no longer retained draws every frame";
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240})) << "and the ones above it too";
    EXPECT_TRUE(shows({{50, 0xFFE0}, {200, 0x07E0}}));
    // TearDown only unregisters layers, so the flag is taken back here.
    T_VIEW_vSetLayerRetained(box, FALSE);
    (void)G_PNG_bWriteRgb565((TestOutputDir() + "/retained_layers.png").c_str(), UiEnv_vShownPage().data(),
                             800, 480, 800);
}

// The answer that Covers gives to the view task. The cover callback takes no argument, so the test
// has to steer it through a shared variable.
std::atomic<BOOLEAN> s_bCovers{TRUE};
BOOLEAN Covers(void)
{
    return s_bCovers;
}

// Paints the full 800 x 480 page, as a layer that says it covers must: what lies below is not
// drawn, and a gap would have nothing fresh beneath it.
void FillPage(BITMAP* b, WINDOW_SPECIFICATION* ps)
{
    POINT at = {0, 0};
    G_BOX_vDrawFilled(b, 0x07FF, &at, 800, 480);
    Record(b, ps);
}

// An overlay covering the whole page: the frame starts at it, without the view and the layers
// below; when it covers no more (or says nothing), they draw again and show. Retained layers
// above a cover are kept from it up.
TEST_F(Layers, AnOverlayCoveringThePageHidesTheLayersBelowUntilItNoLongerCovers)
{
    const LAYER_ID v = CHART_VIEW_PRIORITY, box = INFO_CHART_LAYER, cover = NAV_GROUP_MAIN_LAYER;
    s_colView = 0x001F;
    s_colBox = 0xF800;
    m_registered.push_back(v);
    m_registered.push_back(box);
    m_registered.push_back(cover);
    ASSERT_TRUE(U_VIEW_bRegisterLayer(FillView, v, USED_BY_NONE, (U32)v, 0, TRUE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawBox, box, v, (U32)box, 0, TRUE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(
        U_VIEW_bRegisterLayer(FillPage, cover, USED_BY_ALL, (U32)cover, 0, TRUE, nullptr, nullptr, nullptr));
    UiEnv_vSyncView();
    View(v);
    // The overlay paints over the whole page already, yet all three layers draw. The view task
    // does not find out about covering by itself; it has to be told through a cover callback.
    EXPECT_EQ(FrameOf({39, 240, (int)cover}), (std::vector<int>{39, 240, (int)cover}));
    auto shows = [](COLOR c)
    {
        return WaitFor(
            [&]
            {
                const std::vector<COLOR> page = UiEnv_vShownPage();
                return !page.empty() && UiEnv_colAt(page, 200, 150) == c;
            });
    };
    s_bCovers = TRUE;
    T_VIEW_vSetLayerCover(cover, Covers);
    EXPECT_EQ(Frame(), (std::vector<int>{(int)cover})) << "only the cover draws";
    EXPECT_TRUE(shows(0x07FF));
    T_VIEW_vSetLayerRetained(cover, TRUE);
    (void)Frame();
    // The frame before this one drew the cover and so made the copy. This one uses it, and MARK is
    // the only record.
    EXPECT_EQ(Frame(), (std::vector<int>{})) << "a retained cover is copied";
    T_VIEW_vSetLayerRetained(cover, FALSE);

    // Nothing is signalled to the view task about this change. The callback is asked again for the
    // next frame, which then starts from the view once more.
    s_bCovers = FALSE;
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240, (int)cover})) << "a cover that no longer covers";
    ASSERT_TRUE(U_VIEW_bUnRegisterLayer(cover));
    UiEnv_vSyncView();
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240}));
    EXPECT_TRUE(shows(0xF800)) << "the box shows again";
    s_bCovers = TRUE;
    ASSERT_TRUE(
        U_VIEW_bRegisterLayer(FillPage, cover, USED_BY_ALL, (U32)cover, 0, TRUE, nullptr, nullptr, nullptr));
    UiEnv_vSyncView();
    // The callback was set before the layer was removed and not again since: it stays with the
    // layer id, not with the registration.
    EXPECT_EQ(Frame(), (std::vector<int>{(int)cover})) << "registered again, it covers again";
    // Because the callback survives a removal, unregistering in TearDown would not be enough to
    // get rid of it.
    T_VIEW_vSetLayerCover(cover, nullptr);
    EXPECT_EQ(Frame(), (std::vector<int>{39, 240, (int)cover})) << "no cover said";
}

TEST_F(Layers, WithAnExpressMenuOpenTheInactivePaneIsDimmedAndTheActiveOneFramed)
{
    constexpr FOURCHARID SPLIT = FCID("SSPZ");
    const LAYER_ID v = CHART_PLUS_SI_VIEW_PRIORITY;
    (void)H_DATABASE_bUpdateEverythingS32(SPLIT, 50, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    m_registered.push_back(v);
    for (SPLIT_WINDOW_TYPE loc : {SPLIT_LEFT_WINDOW, SPLIT_RIGHT_WINDOW})
        ASSERT_TRUE(U_VIEW_bRegisterLayerSplit(FillWhite, v, USED_BY_NONE, (U32)v, 0, TRUE, nullptr, nullptr,
                                               nullptr, loc, SPLIT));
    UiEnv_vSyncView();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVAS"), SPLIT_RIGHT_WINDOW, P_NORMAL);
    // Returns the very page that met the condition, so that further points are checked on the same
    // picture. An empty vector means that the time ran out.
    auto shown = [](int x, int y, COLOR c)
    {
        std::vector<COLOR> page;
        const bool ok = WaitFor(
            [&]
            {
                page = UiEnv_vShownPage();
                return !page.empty() && UiEnv_colAt(page, x, y) == c;
            });
        return ok ? page : std::vector<COLOR>();
    };
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CMNU"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    View(v);
    (void)Frame();
    // (200, 240) lies in the left pane, which is not the active one. It is plain white here, the
    // reference for the dimming checked below.
    std::vector<COLOR> page = shown(200, 240, 0xFFFF);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(UiEnv_colAt(page, 403, 240), 0xFFFF) << "no frame without the express menu";

    (void)H_DATABASE_bUpdateValueU32(FCID("CMNU"), 2, P_NORMAL);
    (void)Frame();
    // Column 403 is the first one of the right pane, which CVAS made the active one. The frame is
    // drawn inside the pane, over its edge.
    page = shown(403, 240, gCOLOR_pcolColorTable[240]);
    ASSERT_FALSE(page.empty()) << "the active pane's frame";
    EXPECT_NE(UiEnv_colAt(page, 200, 240), 0xFFFF) << "the inactive pane is dimmed";
    (void)G_PNG_bWriteRgb565((TestOutputDir() + "/panes_express.png").c_str(), page.data(), 800, 480, 800);
    (void)H_DATABASE_bUpdateValueU32(FCID("CMNU"), 0, P_NORMAL);
}
} // namespace

#include "info/t_info.h"

namespace
{
TEST(DataBoxes, ColumnMovesTheVerticalSplitAndIsAbsentOnSystemScreens)
{
    // SIS1 names the item shown in a data box and SDBO switches the boxes on. The column appears
    // only when both are set, so the test takes them back one at a time.
    constexpr FOURCHARID SDBO = FCID("SDBO"), SIS1 = FCID("SIS1");
    (void)H_DATABASE_bUpdateEverythingU32(SIS1, FCID("CCST"), P_NORMAL, D_FCID, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(SDBO, DATA_BOXES_ON, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    // A registered view, so that the view task keeps it current.
    ASSERT_TRUE(U_VIEW_bRegisterLayer(Record, CHART_PLUS_CHART_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE,
                                      nullptr, nullptr, nullptr));
    UiEnv_vSyncView();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_PLUS_CHART_VIEW_PRIORITY, P_NORMAL);
    EXPECT_EQ(T_INFO_u32XOrigin(), 160u);
    BITMAP page = {};
    page.pixels_wide = 800;
    page.pixels_high = 480;
    page.s32ClipRight = 799;
    page.s32ClipTop = 479;
    // The divider is centred at 160 + 50 % of 640 = 480 once the view task has seen SDBO.
    EXPECT_TRUE(
        WaitFor([&] { return T_VIEW_sPaneWindow(&page, SPLIT_LEFT_WINDOW, 50, FALSE).s32ClipRight == 477; }));
    EXPECT_EQ(T_VIEW_sPaneWindow(&page, SPLIT_RIGHT_WINDOW, 50, FALSE).s32ClipLeft, 483);
    // The column moves the divider but not the left edge: the left pane still starts at 0 and so
    // runs beneath the column.
    EXPECT_EQ(T_VIEW_sPaneWindow(&page, SPLIT_LEFT_WINDOW, 50, FALSE).s32ClipLeft, 0);

    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), STARTUP_CHART_DISCLAIMER, P_NORMAL);
    // Read without a wait: the origin follows the store at once, while the pane windows change
    // only after the view task has seen the new value.
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u);
    (void)H_DATABASE_bUpdateValueU32(SIS1, 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_PLUS_CHART_VIEW_PRIORITY, P_NORMAL);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u) << "no box in use";
    (void)H_DATABASE_bUpdateValueU32(SDBO, 0, P_NORMAL);
    // Without the column the split is again 50 % of the full 800, so the left pane ends at 400 - 3
    // = 397.
    EXPECT_TRUE(
        WaitFor([&] { return T_VIEW_sPaneWindow(&page, SPLIT_LEFT_WINDOW, 50, FALSE).s32ClipRight == 397; }));
    (void)U_VIEW_bUnRegisterLayer(CHART_PLUS_CHART_VIEW_PRIORITY);
    // This test has no fixture to clean up after it, so it removes its view itself and lets the
    // view task catch up before the next test starts.
    UiEnv_vSyncView();
}
} // namespace

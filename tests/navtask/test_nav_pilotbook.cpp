// The navigation task's answer to the chart card's pilot-book pages and aerial photos, and
// the view change the pilot book makes when it is opened from a menu: store changes served
// from the task's mailbox, layer and menu requests caught where the view and menu tasks would
// take them.
#include "../graphics/canvas.h"
#include "graphics/color.h"
#include "chart/t_chart.h"
#include "imagery/t_html.h"
#include "lsvc/l_mbox.h"
#include "navtask/nav_start.h"
#include "support/menu_capture.h"
#include "support/services_env.h"
#include "support/store_fetch.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "ui/u_view.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
const bool s_env = ServicesEnv_bRegister();

void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}

// Writes a value the task is subscribed to and lets the task serve its mailbox.
void Change(FOURCHARID id, U32 v)
{
    (void)H_DATABASE_bUpdateValueU32(id, v, P_NORMAL);
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_MBOX_NAV); });
}

struct LAYER_REQUEST
{
    bool bAdd;
    LAYER_ID layer;
    LAYER_ID where;
    SPLIT_WINDOW_TYPE split;
    DRAW_FUNCTION* pfn;
    FOURCHARID control, size;
};

std::vector<LAYER_REQUEST> Layers()
{
    std::vector<LAYER_REQUEST> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        if (m->Cmd == CMD_ID_REGISTER_LAYER)
        {
            const auto* r = reinterpret_cast<MSG_REGISTER_LAYER*>(m);
            out.push_back({true, r->layer, r->where_used, r->eLocation, r->pDrawFunction, r->fcidDisplayFlag,
                           r->fcidSplitControl});
        }
        else if (m->Cmd == CMD_ID_UNREGISTER_LAYER)
        {
            const auto* r = reinterpret_cast<MSG_UNREGISTER_LAYER*>(m);
            out.push_back({false, r->layer, (LAYER_ID)0, r->eLocation, nullptr, 0, 0});
        }
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

int Count(const std::vector<MenuRequest>& v, CMD_ID cmd, DB_TEXT_TABLE name)
{
    int n = 0;
    for (const MenuRequest& r : v)
        n += r.cmd == cmd && r.name == name;
    return n;
}

class NavPilotBook : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        NavStart_vFresh();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        MenuCapture_Start();
        s_bOpenPilotBook = FALSE;
        (void)Layers();
    }
};

TEST_F(NavPilotBook, PilotBookPagesBringTheirViewAndTheirLossLeavesItForTheChart)
{
    Change(FCID("IPPB"), TRUE);
    std::vector<LAYER_REQUEST> l = Layers();
    ASSERT_EQ(3u, l.size());
    EXPECT_EQ(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, l[0].layer);
    EXPECT_EQ(SPLIT_LEFT_WINDOW, l[0].split);
    EXPECT_EQ(&T_CHART_vDrawChartView, l[0].pfn);
    EXPECT_EQ(SPLIT_RIGHT_WINDOW, l[1].split);
    EXPECT_EQ(&T_HTML_vDrawHtmlView, l[1].pfn);
    for (int i : {0, 1})
    {
        EXPECT_EQ(FCID("SVCH"), l[i].control);
        EXPECT_EQ(FCID("SZCH"), l[i].size);
    }
    EXPECT_EQ(INFO_CHART_PILOT_BOOK_LAYER, l[2].layer);
    EXPECT_EQ(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, l[2].where);

    // Shown when the pages go: the chart view comes first, then the three layers go.
    Change(FCID("CVEW"), CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY);
    (void)Layers();
    Change(FCID("IPPB"), FALSE);
    EXPECT_EQ((U32)CHART_VIEW_PRIORITY, StoreFetchU32(FCID("CVEW")));
    l = Layers();
    ASSERT_EQ(3u, l.size());
    for (const LAYER_REQUEST& r : l)
        EXPECT_FALSE(r.bAdd);
    EXPECT_EQ(SPLIT_LEFT_WINDOW, l[0].split);
    EXPECT_EQ(SPLIT_RIGHT_WINDOW, l[1].split);
    EXPECT_EQ(INFO_CHART_PILOT_BOOK_LAYER, l[2].layer);

    // Another view stays as it is.
    Change(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY);
    Change(FCID("IPPB"), FALSE);
    EXPECT_EQ((U32)BIRDS_EYE_VIEW_PRIORITY, StoreFetchU32(FCID("CVEW")));
}

// The transparency slider needs photos on the card and the photos shown on the chart; the tab
// follows the photos alone.
TEST_F(NavPilotBook, AerialPhotosBringTheirTabAndTheSliderFollowsTheOverlay)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SPCO"), 0, P_NORMAL);
    Change(FCID("IPEN"), TRUE);
    std::vector<MenuRequest> m = MenuCapture_Take();
    EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_TAB, NAV_Rorozire_Tab));
    for (DB_TEXT_TABLE t : {NAV_Chart_Aerial_Overlay, NAV_Rorozire_3D, NAV_3D_Aerial_Overlay})
        EXPECT_EQ(1, Count(m, CMD_ID_REGISTER_MENU_ITEM, t)) << t[0];
    EXPECT_EQ(0, Count(m, CMD_ID_REGISTER_MENU_ITEM, NAV_Aerial_Overlay_Transparency));

    Change(FCID("SPCO"), 2);
    m = MenuCapture_Take();
    ASSERT_EQ(15, Count(m, CMD_ID_REGISTER_MENU_ITEM, NAV_Aerial_Overlay_Transparency));
    for (const MenuRequest& r : m)
        if (r.name == NAV_Aerial_Overlay_Transparency)
        {
            EXPECT_EQ(FCID("SPOT"), r.item.descriptor.parameters.slider.FourCharId);
            EXPECT_EQ(MENU_ORVANE_OVERLAY_TRANSPARENCY, r.item.descriptor.menuPriority);
        }

    Change(FCID("IPEN"), FALSE);
    m = MenuCapture_Take();
    EXPECT_EQ(15, Count(m, CMD_ID_UNREGISTER_MENU_ITEM, NAV_Aerial_Overlay_Transparency));
    for (DB_TEXT_TABLE t : {NAV_Chart_Aerial_Overlay, NAV_Rorozire_3D, NAV_3D_Aerial_Overlay})
        EXPECT_EQ(1, Count(m, CMD_ID_UNREGISTER_MENU_ITEM, t)) << t[0];
    int tabsRemoved = 0; // the capture does not keep a removed tab's name
    for (const MenuRequest& r : m)
        tabsRemoved += r.cmd == CMD_ID_UNREGISTER_MENU_TAB;
    EXPECT_EQ(1, tabsRemoved);
}

// The pilot book opened from a menu changes the pane and then the view: both keep the cursor,
// and the view change only forgets the opening; the next change takes the cursor away.
TEST_F(NavPilotBook, APilotBookOpenedFromAMenuKeepsTheCursor)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), TRUE, P_NORMAL);
    s_bOpenPilotBook = TRUE;
    Change(FCID("CVAS"), SPLIT_RIGHT_WINDOW);
    Change(FCID("CVEW"), CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY);
    EXPECT_EQ((U32)TRUE, StoreFetchU32(FCID("ICAC")));
    EXPECT_FALSE(s_bOpenPilotBook);
    Change(FCID("CVAS"), SPLIT_LEFT_WINDOW);
    EXPECT_EQ((U32)FALSE, StoreFetchU32(FCID("ICAC")));
}

// Until the pilot-book task has finished a page the pane shows its background, inside its
// window only.
TEST(PilotBookPane, WithoutAPageThePaneIsItsBackground)
{
    gCOLOR_pcolColorTable[238] = 0x1234;
    Canvas c(100, 60, 0);
    WINDOW_SPECIFICATION w{};
    w.drawWindow = {50, 39, 99, 0};
    T_HTML_vDrawHtmlView(&c.bmp, &w);
    EXPECT_EQ(Rect(50, 0, 99, 39), c.drawn(0));
    EXPECT_EQ(0x1234, c.at(75, 20));
}
} // namespace

// The 2D chart layer on the running view task: with a position, heading and speed in the
// store, the shown page has the boat at its centre and the north arrow at its lower right.
#include "chart/t_chart.h"
#include "graphics/color.h"
#include "graphics/g_icons.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/task_runner.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "ui/u_view.h"
#include "zuriderev/gp_gl.h"
#include <gtest/gtest.h>

TEST(ChartView, ShownPageHasTheBoatAtTheCentreAndTheNorthArrow)
{
    // The chart task's white-background navigation colours: entry 100 white, 101 black.
    const COLOR nav[2] = {0xFFFF, 0x0000};
    COLOR_vSetColorTableSection(100, 2, nav);
    (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
    (void)H_DATABASE_bUpdateValueU32(FCID("IPFI"), 1, 7);
    (void)H_DATABASE_bUpdateValueS32(FCID("ILAT"), 6094667, 7); // 48.1173 N 11.516667 E
    (void)H_DATABASE_bUpdateValueS32(FCID("ILON"), 1282080, 7);
    (void)H_DATABASE_bUpdateValueFloat(FCID("IHDG"), 0.0f, 7);
    (void)H_DATABASE_bUpdateValueFloat(FCID("ISOG"), 3.0f, 7);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SNUP"), TRUE, 2);
    (void)H_DATABASE_bUpdateValueU32(FCID("SCOR"), 0, 2);
    (void)H_DATABASE_bUpdateValueS32(FCID("SNCS"), 17, 2);
    RunAsTask(CHARTTASK,
              []
              {
                  ASSERT_TRUE(U_VIEW_bRegisterLayer(T_CHART_vDrawChartView, CHART_VIEW_PRIORITY, USED_BY_NONE,
                                                    0, 0, TRUE, nullptr, nullptr, nullptr));
              });
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
    UiEnv_vSyncView();
    const COLOR boat = 0x0000, nupFrame = 0xFFFF;
    const int boxX = 800 - 10 - NupBox.nWidth - NupArrow.nWidth / 2, boxY = 25;
    std::vector<COLOR> page;
    EXPECT_TRUE(WaitFor(
        [&]
        {
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            page = UiEnv_vShownPage();
            // The whole picture: under load a frame drawn before the colours settled can come first.
            return !page.empty() && UiEnv_colAt(page, 396, 233) == boat &&
                   UiEnv_colAt(page, 600, 300) == 0xFFFF && UiEnv_colAt(page, boxX + 3, boxY + 30) != 0xFFFF &&
                   UiEnv_colAt(page, boxX, boxY + 1) == nupFrame;
        }));
    (void)G_PNG_bWriteRgb565((TestOutputDir() + "/chart_view_page.png").c_str(), page.data(), 800, 480, 800);
    EXPECT_EQ(boat, UiEnv_colAt(page, 396, 233)) << "the boat at the centre";
    EXPECT_EQ(0xFFFF, UiEnv_colAt(page, 600, 300)) << "the chart pane";
    EXPECT_NE(0xFFFF, UiEnv_colAt(page, boxX + 3, boxY + 30)) << "the north arrow's box";
    EXPECT_EQ(nupFrame, UiEnv_colAt(page, boxX, boxY + 1)) << "its frame";
    (void)U_VIEW_bUnRegisterLayer(CHART_VIEW_PRIORITY);
    UiEnv_vSyncView();
}

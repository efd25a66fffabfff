// The bird's-eye views the navigation task registers by the chart source, on the running
// view task.
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "nav/t_nav.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/task_runner.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "ui/t_view.h"
#include "zuriderev/gp_gl.h"
#include <gtest/gtest.h>

TEST(BirdsEyeViews, LakeChartsKeepOnlyTheFullView)
{
    auto refresh = []
    {
        RunAsTask(NAVTASK, [] { T_NAV_vRefreshBirdEyesViews(); });
        UiEnv_vSyncView();
    };
    H_DATABASE_vDeleteEntry(FCID("IPCS"));
    refresh();
    EXPECT_TRUE(T_VIEW_bIsLayerActive(BIRDS_EYE_VIEW_PRIORITY));
    EXPECT_TRUE(T_VIEW_bIsLayerActive(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY));
    EXPECT_TRUE(T_VIEW_bIsLayerActive(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY));
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), 1, 2); // a lake-chart card
    refresh();
    EXPECT_TRUE(T_VIEW_bIsLayerActive(BIRDS_EYE_VIEW_PRIORITY));
    EXPECT_FALSE(T_VIEW_bIsLayerActive(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY));
    EXPECT_FALSE(T_VIEW_bIsLayerActive(CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY));
    EXPECT_FALSE(T_VIEW_bIsLayerActive(INFO_CHART_PLUS_BIRDS_EYE_INSTRUMENT_LAYER));
    (void)U_VIEW_bUnRegisterLayer(BIRDS_EYE_VIEW_PRIORITY);
    H_DATABASE_vDeleteEntry(FCID("IPCS"));
    UiEnv_vSyncView();
}

namespace
{
constexpr COLOR RED = 0xF800;
void DrawRed(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    const POINT at = {0, 0};
    G_BOX_vDrawFilled(pBitmap, RED, &at, 800, 480);
}

// Shows the view and draws it at least once on every display page.
void ShowOnEveryPage(LAYER_ID view)
{
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), view, P_NORMAL);
    UiEnv_vSyncView();
    for (int i = 0; i < 6; ++i)
    {
        (void)T_VIEW_s32RefreshesSinceLastRequest();
        T_VIEW_vRequestExpeditedViewUpdate();
        (void)WaitFor([] { return T_VIEW_s32RefreshesSinceLastRequest() > 0; });
    }
}
} // namespace

// The chart and perspective view: the perspective pane shows the highway view, which without a
// boat position fills the pane with the no-view colour (entry 100) on every frame, so a full
// red view shown before leaves no pixel behind in it.
TEST(BirdsEyeViews, TheEmptyPerspectivePaneShowsItsBackgroundNotAnEarlierFrame)
{
    constexpr LAYER_ID RED_VIEW = CHART_BIG_DIGITS_VIEW_PRIORITY;
    ASSERT_TRUE(
        U_VIEW_bRegisterLayer(DrawRed, RED_VIEW, USED_BY_NONE, 0, 0, TRUE, nullptr, nullptr, nullptr));
    (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX); // the chart pane draws with it
    H_DATABASE_vDeleteEntry(FCID("IPCS"));
    (void)H_DATABASE_bUpdateValueS32(FCID("SZCB"), 50, P_NORMAL); // the panes side by side, half each
    RunAsTask(NAVTASK, [] { T_NAV_vRefreshBirdEyesViews(); });
    ShowOnEveryPage(RED_VIEW);
    ShowOnEveryPage(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY);
    const std::vector<COLOR> page = UiEnv_vShownPage();
    ASSERT_FALSE(page.empty());
    (void)G_PNG_bWriteRgb565((TestOutputDir() + "/birds_eye_split_view.png").c_str(), page.data(), 800, 480,
                             800);
    int red = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 398; ++x)
            red += UiEnv_colAt(page, x, y) == RED;
    EXPECT_EQ(0, red) << "pixels of the earlier view in the perspective pane";
    EXPECT_EQ(gCOLOR_pcolColorTable[100], UiEnv_colAt(page, 200, 240));
    (void)U_VIEW_bUnRegisterLayer(RED_VIEW);
    (void)U_VIEW_bUnRegisterLayer(BIRDS_EYE_VIEW_PRIORITY);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW);
    UiEnv_vSyncView();
}

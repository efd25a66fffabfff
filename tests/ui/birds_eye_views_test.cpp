// The bird's-eye views the navigation task registers by the chart source, on the running
// view task.
#include "lsvc/gen/lsvc.h"
#include "nav/t_nav.h"
#include "support/dev_root.h"
#include "support/task_runner.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "ui/t_view.h"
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

// The chart layer groups: the custom mask and its items, the lists the detailed render hands to
// the presentation, the custom menu; and the layer sets of a lake-chart card.
#include "chart/t_chart_layer.h"
#include "support.h"
#include "system/model.h"
#include "zuriderev/pl_defs.h"

namespace
{
class ChartLayers : public ChartTaskRun
{
  protected:
    static std::vector<U8> Groups(void)
    {
        std::vector<U8> v;
        for (const UCHAR* g = T_CHART_LAYERS_pu8GetGroupListPointer()[0]; *g != 0xFF; ++g)
            v.push_back(*g);
        return v;
    }
    static std::vector<U8> Codes(void)
    {
        std::vector<U8> v;
        for (const UCHAR* c = T_CHART_LAYERS_pu8GetLayerListPointer()[0]; *c != 0; ++c)
            v.push_back(*c);
        return v;
    }
    static bool Has(const std::vector<U8>& v, U8 x) { return std::find(v.begin(), v.end(), x) != v.end(); }
};

TEST_F(ChartLayers, TheFirstStartPublishesTheMaskAndOneItemPerRow)
{
    H_DATABASE_vDeleteEntry(FCID("SLAY"));
    T_CHART_LAYER_vSetupDatabaseItems(FALSE);
    const U32 mask = MODEL_bDomesticModel() ? 0xFFFFFFFFu : 0xFFFCFFFFu;
    EXPECT_EQ(mask, StoreFetchU32(FCID("SLAY")));
    for (U32 row = 0; row < CHART_LAYER_ROWS; ++row)
    {
        const FOURCHARID id = FOURCHARID('J', 'L', (char)('0' + row / 10), (char)('0' + row % 10));
        EXPECT_EQ((mask >> row) & 1u, StoreFetchU32(id) & 0xFF) << row;
    }
    EXPECT_EQ((mask >> 16) & 1u, (U32)pl_AreCreekBedsOn());
    EXPECT_EQ((mask >> 17) & 1u, (U32)pl_IsNatureOfSeabedOn());
    // A stored mask stays unless forced.
    PutU32("SLAY", 0x5);
    T_CHART_LAYER_vSetupDatabaseItems(FALSE);
    EXPECT_EQ(0x5u, StoreFetchU32(FCID("SLAY")));
    EXPECT_EQ(0u, StoreFetchU32(FCID("JL01")) & 0xFF);
    T_CHART_LAYER_vSetupDatabaseItems(TRUE);
    EXPECT_EQ(mask, StoreFetchU32(FCID("SLAY")));
}

TEST_F(ChartLayers, TheCustomSetWithEveryBitHasThirtyGroupsAndOneHundredThirtyOneCodes)
{
    PutU32("SLAY", 0xFFFFFFFFu);
    T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
    EXPECT_EQ((std::vector<U8>{1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 13, 14, 15, 16, 17,
                               18, 20, 21, 22, 24, 25, 31, 23, 30, 26, 27, 28, 29, 32, 19}),
              Groups());
    EXPECT_EQ(131u, Codes().size());
    EXPECT_LE(Groups().size(), CHART_LAYER_MAX_GROUPS - 1);
    EXPECT_TRUE(pl_AreCreekBedsOn());
    // The fixed sets.
    struct CASE
    {
        LAYER_TOKENS eToken;
        std::vector<U8> groups;
        size_t nCodes;
    } cases[] = {
        {GRP_NAVIGATION, {13, 14, 17, 7, 6, 3, 10, 9, 5, 1, 15, 20}, 78},
        {GRP_UNDERWATER, {29, 26, 28, 4, 2, 13, 14, 17, 7, 6, 3, 10, 9, 5, 1, 15, 20}, 108},
        {GRP_BASIC, {5, 1, 15, 20}, 37},
        {GRP_WEATHER, {5, 1, 15, 20}, 37},
    };
    for (const CASE& k : cases)
    {
        T_CHART_LAYERS_vSetupLayers(k.eToken);
        EXPECT_EQ(k.groups, Groups()) << k.eToken;
        EXPECT_EQ(k.nCodes, Codes().size()) << k.eToken;
    }
    T_CHART_LAYERS_vSetupChartDeclutterLayer();
    EXPECT_EQ(std::vector<U8>{5}, Groups());
    EXPECT_EQ((std::vector<U8>{60, 61, 62, 16, 58}), Codes());
}

TEST_F(ChartLayers, ARowSwitchedOffLeavesItsGroupOutOfTheNextCustomBuild)
{
    PutU32("SLAY", 0xFFFFFFFFu);
    T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
    ASSERT_TRUE(Has(Groups(), 6));
    const size_t nAll = Codes().size();
    T_CHART_LAYER_vProcessLayerChange(FCID("JL05"), FALSE);
    EXPECT_EQ(0xFFFFFFDFu, StoreFetchU32(FCID("SLAY"))) << "bit 5 cleared";
    T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
    EXPECT_FALSE(Has(Groups(), 6));
    EXPECT_EQ(nAll - 10, Codes().size()) << "group 6's ten codes left out";
    // The same token again without a change: the build is skipped (the lists stay as built).
    PutU32("SLAY", 0xFFFFFFFFu);
    T_CHART_LAYERS_vSetupLayers(GRP_CUSTOM);
    EXPECT_FALSE(Has(Groups(), 6));
    // Creek beds follow their row; an id that is no row publishes nothing.
    T_CHART_LAYER_vProcessLayerChange(FCID("JL16"), FALSE);
    EXPECT_FALSE(pl_AreCreekBedsOn());
    PutU32("SLAY", 0x1234);
    T_CHART_LAYER_vProcessLayerChange(FCID("JL40"), FALSE);
    T_CHART_LAYER_vProcessLayerChange(FCID("SCDL"), TRUE);
    EXPECT_EQ(0x1234u, StoreFetchU32(FCID("SLAY")));
}

TEST_F(ChartLayers, TheCustomMenuIsAddedOnceAndRemovedOnce)
{
    auto count = [](CMD_ID cmd, DB_TEXT_TABLE tab)
    {
        int n = 0;
        for (const MenuRequest& r : MenuCapture_Take())
            n += r.cmd == cmd && r.tab == tab;
        return n;
    };
    (void)MenuCapture_Take();
    T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
    EXPECT_EQ(0, count(CMD_ID_UNREGISTER_MENU_ITEM, Custom_Chart_Layers)) << "nothing to remove";
    T_CHART_LAYER_vSetupCustomChartLayerMenu(TRUE);
    EXPECT_EQ(27, count(CMD_ID_REGISTER_MENU_ITEM, Custom_Chart_Layers)) << "rows 0 to 26";
    T_CHART_LAYER_vSetupCustomChartLayerMenu(TRUE);
    EXPECT_EQ(0, count(CMD_ID_REGISTER_MENU_ITEM, Custom_Chart_Layers)) << "added once";
    T_CHART_LAYER_vSetupCustomChartLayerMenu(FALSE);
    EXPECT_EQ(28, count(CMD_ID_UNREGISTER_MENU_ITEM, Custom_Chart_Layers));
    // The chart detail level drives it.
    PutU32("SCDL", 4);
    ChartMail();
    EXPECT_EQ(27, count(CMD_ID_REGISTER_MENU_ITEM, Custom_Chart_Layers));
}

TEST_F(ChartLayers, CustomDetailAppliesToZuriderevChartsAndTheChosenCard)
{
    struct CASE
    {
        U32 select;
        S32 kind;
        bool bCustom;
    } cases[] = {{CHART_SELECT_AUTO, UNKNOWN, true},
                 {CHART_SELECT_AUTO, ZURIDEREV, true},
                 {CHART_SELECT_AUTO, TARNWOLDEN, false},
                 {CHART_SELECT_INTERNAL, TARNWOLDEN, true},
                 {CHART_SELECT_CHART, ZURIDEREV, false}}; // no NV2 chart card read yet
    for (const CASE& k : cases)
    {
        PutU32("SCSL", k.select);
        PutS32("CSL0", k.kind);
        EXPECT_EQ(k.bCustom, T_CHART_LAYER_bIsCustomNeeded() == TRUE) << k.select << " " << k.kind;
    }
}

// A lake-chart card with aerial photos: the set-up takes its aerial layer as the base and the
// chart as the overlay, with the lake-chart layer type of a chart over photos.
TEST_F(ChartLayers, ALakeChartCardWithPhotosGetsItsLayersAutomatically)
{
    HostText("mnt/mmc0/Tarnwold/setup.bin", std::string(24, 'p'));
    HostFolder("mnt/mmc0/aer/Tarnwold");
    PutB("CSD0", TRUE);
    RunSystem();
    EXPECT_EQ(TARNWOLDEN_PLUS, GetS32("CSL0"));
    EXPECT_EQ(2u, U_CHART_GENERIC_u32NumOfRecords());
    EXPECT_EQ(1u, StoreFetchU32(FCID("CLMB")));
    EXPECT_EQ(0, GetS32("CLMO"));
    EXPECT_EQ(0, GetS32("CLGO")) << "the group of the overlay";
    EXPECT_EQ(-1, GetS32("CLGR")) << "the second set has none";
    EXPECT_EQ(1u, chart_task::s_state.s_LayerSet.u32BaseLayerIndex);
    EXPECT_EQ(0, chart_task::s_state.s_LayerSet.s32OverlayLayerIndex);
    EXPECT_EQ(1u, chart_task::s_state.s_LayerSet.u32SatelliteMapOption)
        << "a 2D chart over photos, depth colours on";
    // A reload (another language, say) sets the same layers up again, the layer type with them,
    // and has the view drawn again.
    (void)Signalled(SEMA_VIEW_UPDATE);
    T_CHART_vReloadCharts(0);
    ChartMail();
    EXPECT_TRUE(Signalled(SEMA_VIEW_UPDATE)) << "the view was not asked to draw the reloaded charts";
    EXPECT_EQ(0, chart_task::s_state.s_LayerSet.s32OverlayLayerIndex);
    EXPECT_EQ(1u, chart_task::s_state.s_LayerSet.u32SatelliteMapOption) << "after a reload";
    PutS32("SCOC", -1);
    ChartMail();
    EXPECT_EQ(2u, chart_task::s_state.s_LayerSet.u32SatelliteMapOption) << "depth colours off";
    EXPECT_EQ(0u, chart_task::s_state.s_LayerSetR.u32SatelliteMapOption);
    // Without a lake-chart engine the composite's layer cannot be switched to: the render gives
    // up and leaves no render running.
    Boat(BOAT_X, BOAT_Y, 12);
    Tick();
    EXPECT_FALSE(T_CHART_bRendering());
    EXPECT_EQ(nullptr, Cached({BOAT_X, BOAT_Y}, 12));
}
} // namespace

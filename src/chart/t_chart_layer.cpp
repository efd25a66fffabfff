// Chart layer groups (the lists handed to the presentation library for a detailed render) and
// the custom chart-layer menu; on the chart task's thread, the menu also on the navigation task's.
#include "chart/t_chart_layer.h"
#include "chart/t_chart.h"
#include "chart/t_chart_readb.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "system/model.h"
#include "graphics/texts.h"
#include "ui/u_menu.h"
#include "zuriderev/pl_defs.h"
#include <algorithm>
#include <iterator>
#include <mutex>

namespace
{
// The group strings, by group number (none for 0, 8 and 12).
#define CHART_LAYER_GROUP(n, ...) constexpr U8 s_au8Group##n[] = {n, __VA_ARGS__};
// chart_layers.def is included once per table. Each time one of its three macros produces code and
// the other two are empty, so a new kind of entry needs a definition at every include.
#define CHART_LAYER_ROW(row, title, ...)
#define CHART_LAYER_SET(name, ...)
#include "chart/chart_layers.def"
#undef CHART_LAYER_GROUP
#undef CHART_LAYER_ROW
#undef CHART_LAYER_SET

// Numbers 0 to 32. A number without a string keeps its null pointer, which prvAppend skips.
constexpr U32 GROUP_NUMBERS = 33;
struct GROUP_TABLE
{
    const U8* ap[GROUP_NUMBERS] = {};
    constexpr GROUP_TABLE()
    {
// Filled at compile time, so a group number of 33 or more would not build.
#define CHART_LAYER_GROUP(n, ...) ap[n] = s_au8Group##n;
#define CHART_LAYER_ROW(row, title, ...)
#define CHART_LAYER_SET(name, ...)
#include "chart/chart_layers.def"
#undef CHART_LAYER_GROUP
#undef CHART_LAYER_ROW
#undef CHART_LAYER_SET
    }
};
constexpr GROUP_TABLE s_Groups;

// A row of the custom set: its item, its bit of SLAY, its title and the numbers of its
// group strings (ended by 0).
struct JOI_GROUP_INFO
{
    U8 u8JoiGroupNumber;
    // Up to four group numbers; the fifth byte is needed for the ending 0.
    U8 au8JoiGroups[5];
    FOURCHARID fcidFeatureControl;
    // 1u shifted by the row number: row 17 has the bit 0x20000.
    U32 u32FeatureMask;
    DB_TEXT_TABLE pTitle;
};

constexpr FOURCHARID prvRowItem(U32 row)
{
    // Two decimal digits after JL: row 5 gives JL05 and row 17 gives JL17.
    return FOURCHARID('J', 'L', (char)('0' + row / 10), (char)('0' + row % 10));
}

const JOI_GROUP_INFO s_sJoiLayerGroups[] = {
#define CHART_LAYER_GROUP(n, ...)
#define CHART_LAYER_ROW(row, title, ...) {row, {__VA_ARGS__}, prvRowItem(row), 1u << (row), title},
#define CHART_LAYER_SET(name, ...)
#include "chart/chart_layers.def"
#undef CHART_LAYER_GROUP
#undef CHART_LAYER_ROW
#undef CHART_LAYER_SET
};
static_assert(sizeof s_sJoiLayerGroups / sizeof s_sJoiLayerGroups[0] == CHART_LAYER_ROWS, "28 custom rows");

// The fixed sets: group numbers in drawing order, ended by 0.
#define CHART_LAYER_GROUP(n, ...)
#define CHART_LAYER_ROW(row, title, ...)
#define CHART_LAYER_SET(name, ...) constexpr U8 s_au8Set##name[] = {__VA_ARGS__};
#include "chart/chart_layers.def"
#undef CHART_LAYER_GROUP
#undef CHART_LAYER_ROW
#undef CHART_LAYER_SET

// These two rows also drive switches of the presentation library, so code that changes their bits
// must set the switches too.
constexpr U32 ROW_CREEK_BEDS = 16, ROW_NATURE_OF_SEABED = 17;
// Row 27 still has its item and its bit in SLAY, so it can be changed through the store but not
// from this menu.
constexpr U32 MENU_ROWS = 27; // row 27 has no selector
constexpr FOURCHARID SLAY = FCID("SLAY");

U8 s_u8ZuriderevGroups[CHART_LAYER_MAX_GROUPS];
U8 s_u8ZuriderevLayers[CHART_LAYER_MAX_CODES];
// These outer arrays do not change, so the pointers given out by the getters stay valid over a
// rebuild, while the bytes behind them are replaced.
const UCHAR* const s_pu8GroupListList[2] = {s_u8ZuriderevGroups, nullptr};
const UCHAR* const s_pu8LayerListList[2] = {s_u8ZuriderevLayers, nullptr};
LAYER_TOKENS eLastPass = GRP_NOT_INITIALIZED;
// Starts TRUE so that the first call builds. Set again whenever the mask or the buffers no longer
// match the last build.
BOOLEAN s_bListUpdateRequired = TRUE;

// The custom menu is added by the chart task and by the navigation task.
std::mutex s_MenuLock;
// Read and written under s_MenuLock.
BOOLEAN bIsUp = FALSE;

U32 prvDefaultMask(void)
{
    // 0xFFFCFFFF has bits 16 and 17 clear, so creek beds and nature of seabed start off on models
    // that are not domestic.
    return MODEL_bDomesticModel() ? 0xFFFFFFFFu : 0xFFFCFFFFu;
}

// SLAY, or its default when it is missing or invalid.
U32 prvMask(void)
{
    U32 mask = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(SLAY, &mask, &bValid, nullptr) || !bValid) mask = prvDefaultMask();
    return mask;
}

void prvSeabedSwitches(U32 mask)
{
    // A mask of 0xFFFCFFFF turns both off; 0xFFFDFFFF turns on creek beds alone.
    pl_CreekBedsOn((mask >> ROW_CREEK_BEDS) & 1u ? TRUE : FALSE);
    pl_NatureOfSeabedOn((mask >> ROW_NATURE_OF_SEABED) & 1u ? TRUE : FALSE);
}

// Appends one group string: its number to the group list, its codes to the layer list.
void prvAppend(U8 u8Group, U32* pnGroups, U32* pnCodes)
{
    // The first byte of a string is its own group number and the codes follow up to a 0. A number
    // that is out of range or has no string adds nothing.
    const U8* p = u8Group < GROUP_NUMBERS ? s_Groups.ap[u8Group] : nullptr;
    if (p == nullptr) return;
    // The largest set fits both lists; the last byte of each stays its terminator.
    if (*pnGroups + 1 < CHART_LAYER_MAX_GROUPS) s_u8ZuriderevGroups[(*pnGroups)++] = p[0];
    // Stops at 199 codes, which leaves the last of the 200 bytes at 0.
    for (const U8* c = p + 1; *c != 0 && *pnCodes + 1 < CHART_LAYER_MAX_CODES; ++c)
        s_u8ZuriderevLayers[(*pnCodes)++] = *c;
}

void prvBuild(LAYER_TOKENS eToken)
{
    // Filling the lists with their end marks first means that whatever is appended is already
    // terminated, and nothing of a longer earlier set remains.
    std::fill(std::begin(s_u8ZuriderevGroups), std::end(s_u8ZuriderevGroups), (U8)0xFF);
    std::fill(std::begin(s_u8ZuriderevLayers), std::end(s_u8ZuriderevLayers), (U8)0);
    // The token and the cleared flag are what T_CHART_LAYERS_vSetupLayers checks to skip a
    // repeated build.
    eLastPass = eToken;
    s_bListUpdateRequired = FALSE;
    U32 nGroups = 0, nCodes = 0;
    auto set = [&](const U8* pSet)
    {
        for (const U8* g = pSet; *g != 0; ++g)
            prvAppend(*g, &nGroups, &nCodes);
    };
    switch (eToken)
    {
    case GRP_NAVIGATION:
        set(s_au8SetNavigation);
        break;
    case GRP_UNDERWATER:
        set(s_au8SetUnderwater);
        break;
    case GRP_CUSTOM:
    {
        // The mask is read afresh for each custom build. Rows are appended in table order, and one
        // row may bring several groups.
        const U32 mask = prvMask();
        prvSeabedSwitches(mask);
        for (const JOI_GROUP_INFO& r : s_sJoiLayerGroups)
            if (mask & r.u32FeatureMask) set(r.au8JoiGroups);
        break;
    }
    default:
        set(s_au8SetBasic);
        break;
    }
}
} // namespace

void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce)
{
    U32 mask = 0;
    BOOLEAN bValid = FALSE;
    // A valid mask is kept unless bForce is set, so the user's choice survives a normal start.
    if (!H_DATABASE_bFetchU32(SLAY, &mask, &bValid, nullptr) || !bValid || bForce)
    {
        mask = prvDefaultMask();
        (void)H_DATABASE_bUpdateValueU32(SLAY, mask, P_NORMAL);
        s_bListUpdateRequired = TRUE;
    }
    // Published even when the mask was kept, so that the row items the selectors show agree with
    // SLAY.
    for (const JOI_GROUP_INFO& r : s_sJoiLayerGroups)
        (void)H_DATABASE_bUpdateValueBoolean(r.fcidFeatureControl, mask & r.u32FeatureMask ? TRUE : FALSE,
                                             P_NORMAL);
    prvSeabedSwitches(mask);
}

void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailBox)
{
    for (const JOI_GROUP_INFO& r : s_sJoiLayerGroups)
        (void)H_DATABASE_bRegisterForDataWithConditions(r.fcidFeatureControl, mailBox, TRUE, FALSE, FALSE);
}

void T_CHART_LAYER_vProcessLayerChange(FOURCHARID fcid, BOOLEAN bNewState)
{
    for (const JOI_GROUP_INFO& r : s_sJoiLayerGroups)
    {
        if (r.fcidFeatureControl != fcid) continue;
        // Starts from the current mask, or the default if SLAY is invalid, so the other rows keep
        // their state. With 0xFFFCFFFF, switching JL16 on gives 0xFFFDFFFF.
        U32 mask = prvMask();
        mask = bNewState ? mask | r.u32FeatureMask : mask & ~r.u32FeatureMask;
        if (r.u8JoiGroupNumber == ROW_CREEK_BEDS) pl_CreekBedsOn(bNewState ? TRUE : FALSE);
        if (r.u8JoiGroupNumber == ROW_NATURE_OF_SEABED) pl_NatureOfSeabedOn(bNewState ? TRUE : FALSE);
        // Makes the next T_CHART_LAYERS_vSetupLayers rebuild even when its token is the same as
        // before.
        s_bListUpdateRequired = TRUE;
        (void)H_DATABASE_bUpdateValueU32(SLAY, mask, P_NORMAL);
        return;
    }
}

void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAddMenu)
{
    static const DB_TEXT_TABLE s_aSubMenu[1] = {Custom_Chart_Layers};
    // Choices and values pair up by position: Off writes 0 and On writes 1 to the row's item.
    static const DB_TEXT_TABLE s_aChoices[2] = {Off, On};
    static const U32 s_aValues[2] = {0, 1};
    // Covers the test of bIsUp and all the registering, so two tasks cannot both find the menu
    // absent and add it twice.
    std::lock_guard<std::mutex> lock(s_MenuLock);
    if (bAddMenu)
    {
        if (bIsUp) return;
        (void)U_MENU_bRegisterMainSubMenu(Custom_Chart_Layers, CUR_Chart, MENU_CUSTOM_DETAIL_SETUP, 1,
                                          s_aSubMenu, s_aSubMenu, M_BASIC);
        const U32 mask = prvMask();
        for (U32 row = 0; row < MENU_ROWS; ++row)
        {
            // The table is indexed by row number, so the rows in chart_layers.def must stand in
            // ascending order from 0.
            const JOI_GROUP_INFO& r = s_sJoiLayerGroups[row];
            if (row == ROW_CREEK_BEDS) pl_CreekBedsOn((mask >> ROW_CREEK_BEDS) & 1u ? TRUE : FALSE);
            if (row == ROW_NATURE_OF_SEABED)
                pl_NatureOfSeabedOn((mask >> ROW_NATURE_OF_SEABED) & 1u ? TRUE : FALSE);
            (void)U_MENU_bRegisterSubMenuSelectorMenu(r.pTitle, Custom_Chart_Layers, (MENU_PRIORITY)(row + 2),
                                                      r.fcidFeatureControl, 2, s_aChoices, s_aValues,
                                                      M_BASIC);
        }
        bIsUp = TRUE;
        return;
    }
    if (!bIsUp) return;
    // The selectors go before the sub-menu that holds them. The loop covers all 28 rows, including
    // row 27, which was given no selector; the results are ignored.
    for (const JOI_GROUP_INFO& r : s_sJoiLayerGroups)
        (void)U_MENU_bUnregisterSubMenuItem(Custom_Chart_Layers, r.pTitle);
    (void)U_MENU_bUnregisterMainMenuItem(Custom_Chart_Layers, CUR_Chart);
    bIsUp = FALSE;
}

BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void)
{
    U32 select = CHART_SELECT_AUTO;
    BOOLEAN bValid = FALSE;
    // A missing or invalid choice counts as Auto.
    if (!H_DATABASE_bFetchU32(FCID("SCSL"), &select, &bValid, nullptr) || !bValid) select = CHART_SELECT_AUTO;
    if (select != CHART_SELECT_AUTO)
    {
        // For these two choices the card in slot 0 decides; any other choice that is not Auto
        // needs the custom level outright.
        if (select == CHART_SELECT_CHART || select == CHART_SELECT_FINMARK)
            return T_CHART_READB_bIsChartCard(0);
        return TRUE;
    }
    S32 kind = -1;
    bValid = FALSE;
    if (!H_DATABASE_bFetchS32(FCID("CSL0"), &kind, &bValid, nullptr) || !bValid) kind = -1;
    // A missing or invalid kind has become -1 and counts like 0: -1 and 0 give TRUE, 1 and above
    // FALSE.
    return kind <= 0 ? TRUE : FALSE;
}

void T_CHART_LAYERS_vSetupLayers(LAYER_TOKENS eLayerToken)
{
    // Both must hold to skip: the same token and no pending change.
    if (eLayerToken == eLastPass && !s_bListUpdateRequired) return;
    prvBuild(eLayerToken);
}

void T_CHART_LAYERS_vSetupChartDeclutterLayer(void)
{
    std::fill(std::begin(s_u8ZuriderevGroups), std::end(s_u8ZuriderevGroups), (U8)0xFF);
    std::fill(std::begin(s_u8ZuriderevLayers), std::end(s_u8ZuriderevLayers), (U8)0);
    // This set goes into the same two buffers as prvBuild but leaves eLastPass alone. If
    // Navigation was built before, asking for Navigation again would be skipped and the declutter
    // lists kept, were the flag not set below.
    U32 nGroups = 0, nCodes = 0;
    for (const U8* g = s_au8SetDeclutter; *g != 0; ++g)
        prvAppend(*g, &nGroups, &nCodes);
    // The next detail-level build starts afresh.
    s_bListUpdateRequired = TRUE;
}

const UCHAR* const* T_CHART_LAYERS_pu8GetGroupListPointer(void)
{
    return s_pu8GroupListList;
}

const UCHAR* const* T_CHART_LAYERS_pu8GetLayerListPointer(void)
{
    return s_pu8LayerListList;
}

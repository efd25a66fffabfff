// Chart layer groups: the lists of layer groups and layer codes that the presentation library
// switches on for a detailed render (plt_SetLayerOnOff), built for the chart detail level, the
// custom set of the "Custom Chart Layers" menu or the declutter set. The custom set is the
// 32-bit mask SLAY, mirrored in the boolean items JL00..JL27 the menu's selectors are bound
// to. The lists are built and read on the chart task; the store items may be written by any
// task.
#pragma once
#include "lsvc/l_types.h"
#include "system/datadict.h"
#include "zuriderev/gp_types.h"

// The set a build makes.
enum LAYER_TOKENS
{
    GRP_NOT_INITIALIZED = 1,
    GRP_WEATHER = 2,
    GRP_UNDERWATER = 3,
    GRP_NAVIGATION = 4,
    GRP_BASIC = 5,
    GRP_CUSTOM = 6
};

constexpr U32 CHART_LAYER_ROWS = 28;       // JL00..JL27
constexpr U32 CHART_LAYER_MAX_GROUPS = 32; // bytes of the group list
constexpr U32 CHART_LAYER_MAX_CODES = 200; // bytes of the layer list

// At start-up and on a factory reset: when SLAY is missing or invalid, or bForce, SLAY gets
// its default (every bit on domestic models, else 0xFFFCFFFF: creek beds and nature of seabed
// off) at priority 2; then every row item JLnn is published (priority 2) from its bit, and
// rows 16 and 17 switch the presentation's creek beds and nature-of-seabed texts.
void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce);
// Subscribes mailBox to the 28 row items (on change).
void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailBox);
// A row item changed: its bit of SLAY follows bNewState and SLAY is published (priority 2).
// An id that is not a row item changes nothing and publishes nothing.
void T_CHART_LAYER_vProcessLayerChange(FOURCHARID fcid, BOOLEAN bNewState);
// Adds (bAddMenu) the "Custom Chart Layers" sub-menu to the Chart tab with one Off/On
// selector for rows 0 to 26, or removes it with its selectors; each only once (a second add
// or a removal of what is not there does nothing). Any task.
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAddMenu);
// TRUE when the custom detail level applies to the charts in use: a chart choice SCSL other
// than Auto, except a chart or Finmark card choice without an NV2 chart card in slot 0; with
// Auto, when the slot-0 card kind CSL0 is Zuriderev (0) or none.
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void);

// Builds both lists for a token (any other token than the five sets gives the basic set); a
// build for the token of the last one with no change of the custom mask since is skipped.
// Chart task.
void T_CHART_LAYERS_vSetupLayers(LAYER_TOKENS eLayerToken);
// Builds the declutter set (always).
void T_CHART_LAYERS_vSetupChartDeclutterLayer(void);
// The lists in the form plt_SetLayerOnOff takes: {group list, null} with the group numbers
// ended by 0xFF, {layer list, null} with the layer codes ended by 0.
const UCHAR* const* T_CHART_LAYERS_pu8GetGroupListPointer(void);
const UCHAR* const* T_CHART_LAYERS_pu8GetLayerListPointer(void);

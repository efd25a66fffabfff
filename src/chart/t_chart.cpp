#include "chart/t_chart.h"
#include "cards/u_movinand.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "nav/t_nav.h"
#include "system/h_database.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/texts.h"
#include "ui/u_menu.h"

namespace
{
bool FetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}
} // namespace

BOOLEAN T_CHART_bGPSNoFix(void)
{
    U32 fix = 0;
    S32 lat = 0, lon = 0;
    F32 heading = 0;
    BOOLEAN valid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("IPFI"), &fix, &valid, nullptr) && valid && fix == 0) return TRUE;
    if (!FetchS32(FCID("ILAT"), &lat) || !FetchS32(FCID("ILON"), &lon)) return TRUE;
    valid = FALSE;
    return !(H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, &valid, nullptr) && valid);
}

void T_CHART_vDrawChartView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    BITMAP pane = *pBitmap;
    pane.s32ClipLeft = w.s32ClipLeft, pane.s32ClipRight = w.s32ClipRight;
    pane.s32ClipTop = w.s32ClipTop, pane.s32ClipBottom = w.s32ClipBottom;
    const POINT corner = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(&pane, gCOLOR_pcolColorTable[100], &corner, (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                      (U32)(w.s32ClipTop - w.s32ClipBottom + 1));

    static NAV_VIEW_INFO nvi; // one pane at a time, on the view task's thread
    nvi = NAV_VIEW_INFO{};
    nvi.pBitmap = &pane;
    (void)gr_InitGC(&nvi.GrContext, (SINT)pBitmap->__u32PixelWidthOfBuffer, pBitmap->pixels_high_full_screen,
                    (VSCREENPTR)pBitmap->pBuffer);
    (void)gr_SetClipArea(&nvi.GrContext, w.s32ClipLeft, w.s32ClipBottom, w.s32ClipRight - w.s32ClipLeft + 1,
                         w.s32ClipTop - w.s32ClipBottom + 1);
    S32 lat = 0, lon = 0;
    (void)FetchS32(FCID("ILAT"), &lat);
    (void)FetchS32(FCID("ILON"), &lon);
    nvi.ptBoatMM = {lon, lat};
    F32 heading = 0;
    (void)H_DATABASE_bFetchFloat(FCID("IHDG"), &heading, nullptr, nullptr);
    nvi.fBoatHeading = heading;
    BOOLEAN bCursor = FALSE, valid = FALSE;
    nvi.bCursorActive = H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, &valid, nullptr) && valid && bCursor;
    nvi.ptCenterMM = nvi.ptBoatMM;
    S32 clat = 0, clon = 0;
    if (nvi.bCursorActive && FetchS32(FCID("ICLT"), &clat) && FetchS32(FCID("ICLN"), &clon))
        nvi.ptCenterMM = {clon, clat};
    nvi.ptOffsetCenterMM = nvi.ptCenterMM;
    const bool left = psWindowSpec->drawWindowType == SPLIT_LEFT_WINDOW;
    S32 scale = 17;
    if (!FetchS32(left ? FCID("SNCL") : FCID("SNCS"), &scale)) scale = 17;
    nvi.nChartScale = scale < 8 ? 8 : scale > 25 ? 25 : scale;
    nvi.nPixelsPerMMM = (S32)(1u << (32 - nvi.nChartScale));
    S32 orientation = 0;
    (void)FetchS32(FCID("SCOR"), &orientation);
    nvi.nChartRotation = orientation == 1 || orientation == 2 ? ((S32)heading % 360 + 360) % 360 : 0;
    nvi.fHeading = (float)nvi.nChartRotation;
    (void)gr_ResetRotationContext(&nvi.RotContext);
    (void)gr_SetRotationAngle(&nvi.RotContext, nvi.nChartRotation);
    nvi.CenterOffset = {(w.s32ClipLeft + w.s32ClipRight + 1) / 2, (w.s32ClipBottom + w.s32ClipTop + 1) / 2};
    nvi.nWindowWidth = w.s32ClipRight + 1 - w.s32ClipLeft;
    nvi.nWindowHeight = pBitmap->pixels_high_full_screen;
    nvi.nEyeOffsetMM = 1 << (nvi.nChartScale - 6);
    T_NAV_vDrawChartOverlay(&nvi, TRUE, left);
    (void)H_DATABASE_bUpdateValueS32(FCID("ICPM"), nvi.nPixelsPerMMM, 2);
}

// Until the chart task renders into its image cache there is nothing to invalidate or
// reload: these log the request so that a run shows it was made.
void T_CHART_vReRenderAll(void)
{
    log_me("chart: render all again");
}

BOOLEAN T_CHART_bSetTransparencyRegister(BOOLEAN bRegister, BOOLEAN bRight)
{
    log_me("chart: transparency setting %s for the %s pane", bRegister ? "registered" : "removed",
           bRight ? "right" : "main");
    return TRUE;
}

void T_CHART_vChartDeclutter(void)
{
    log_me("chart: declutter");
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_CHART_vReloadCharts(U32 language)
{
    log_me("chart: reload charts, language %u", (unsigned)language);
}

void T_CHART_vResetLayerIndices(void)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("CALT"), 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("CLMB"), 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueS32(FCID("CLMO"), -1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("CLGB"), 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueS32(FCID("CLGO"), -1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueS32(FCID("CLRO"), -1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueS32(FCID("CLGR"), -1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("CART"), 0, P_NORMAL);
}

namespace
{
// Values of SCSL.
enum CHART_SELECT : U32
{
    CHART_SELECT_AUTO = 0,
    CHART_SELECT_BUILT_IN = 1,
    CHART_SELECT_CHART = 2,
    CHART_SELECT_FINMARK = 3,
    CHART_SELECT_TAMRISK_BASEMAP = 4
};

// The chart reader does not open card charts yet: no slot holds a chart card.
bool prvSlot0HoldsChartCard(void)
{
    return false;
}
} // namespace

void T_CHART_vRegisterChartSelectMenuItem(void)
{
    U32 selection = CHART_SELECT_AUTO;
    BOOLEAN bValid = FALSE;
    (void)H_DATABASE_bFetchU32(FCID("SCSL"), &selection, &bValid, nullptr);
    if (!prvSlot0HoldsChartCard() && bValid &&
        (selection == CHART_SELECT_CHART || selection == CHART_SELECT_FINMARK))
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("SCSL"), CHART_SELECT_AUTO, P_NORMAL);
        T_NAV_vSetNavUINote(CHART_Card_Not_Found, nullptr, FALSE);
    }
    // Read by the menu task after this returns.
    static DB_TEXT_TABLE s_aChoices[5];
    static U32 s_aValues[5];
    U32 n = 0;
    auto add = [&n](DB_TEXT_TABLE t, U32 v)
    {
        s_aChoices[n] = t;
        s_aValues[n++] = v;
    };
    add(CHART_Auto, CHART_SELECT_AUTO);
    add(U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_TESSIVANE ? CHART_Tessi_Vane : CHART_YasTel,
        CHART_SELECT_BUILT_IN);
    if (prvSlot0HoldsChartCard()) add(CUR_Chart_Card, CHART_SELECT_CHART);
    add(CHART_Veltramore_Basemap, CHART_SELECT_TAMRISK_BASEMAP);
    (void)U_MENU_bRegisterMainSelectorMenu(CHART_Map_Source, CUR_Chart, MENU_CHART_SELECT, FCID("SCSL"), n,
                                           s_aChoices, s_aValues, M_BASIC);
}

void T_CHART_vCallRegisterChartSelectMenuItem(void)
{
    T_CHART_vRegisterChartSelectMenuItem();
}

// Panes for the navigation drawing: an 800 x 480 surface with its chart graphics context, a
// view laid on it, the colour sections the chart task would load, and a fresh store.
#pragma once
#include "../graphics/canvas.h"
#include "graphics/color.h"
#include "graphics/g_truetype.h"
#include "nav/t_nav.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "system/h_database.h"
#include "system/state.h"
#include "wptmgr/t_nav_group.h"
#include "zuriderev/gp_gl.h"
#include <cstring>
#include <gtest/gtest.h>

constexpr COLOR kBackground = 0x9CF3; // light grey

// Chart palette n is a colour of its own, so a pixel tells which entry drew it.
inline COLOR ChartPalette(U32 n)
{
    return (COLOR)(0x1000 + n * 0x0421);
}

inline void LoadDrawingColours()
{
    COLOR chart[48];
    for (U32 n = 0; n < 48; ++n)
        chart[n] = ChartPalette(n);
    COLOR_vSetColorTableSection(COLOR_CHART_KIT_INDEX, 48, chart);
    const COLOR nav[16] = {0, 0, 0, 0, 0xFFDF, 0x0007};
    COLOR_vSetColorTableSection(COLOR_CHART_NAV_INDEX, 16, nav);
    const COLOR info[4] = {0x0000, 0x4208, 0x8410, 0xFFFF};
    COLOR_vSetColorTableSection(COLOR_DATA_BOX_INDEX, 4, info);
    (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
}

struct Pane
{
    Canvas c;
    NAV_VIEW_INFO nvi{};
    explicit Pane(S32 scale = 17, POINT centre = {0, 0}) : c(800, 480, kBackground)
    {
        nvi.pBitmap = &c.bmp;
        (void)gr_InitGC(&nvi.GrContext, 800, 480, (VSCREENPTR)c.mem.data());
        nvi.ptBoatMM = centre;
        nvi.ptCenterMM = centre;
        nvi.ptOffsetCenterMM = centre;
        nvi.CenterOffset = {400, 240};
        (void)gr_ResetRotationContext(&nvi.RotContext);
        nvi.nWindowWidth = 800;
        nvi.nWindowHeight = 480;
        nvi.nChartScale = scale;
        nvi.nPixelsPerMMM = (S32)(1u << (32 - scale));
        nvi.nEyeOffsetMM = 1 << (scale - 6);
    }
    COLOR at(PIXEL x, PIXEL y) const { return c.at(x, y); }
    int Count(COLOR colour) const
    {
        int n = 0;
        for (PIXEL y = 0; y < 480; ++y)
            for (PIXEL x = 0; x < 800; ++x)
                n += at(x, y) == colour;
        return n;
    }
    int Drawn() const { return (int)c.drawn(kBackground).size(); }
};

// A fresh store: normal running, English, no navigation data; the drawing's items unset.
class NavDraw : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, 2);
        T_NAV_NVRAM_vErase();
        std::memset(T_NAV_pGetCurrentRoute(), 0, sizeof(ROUTE));
        std::memset(T_NAV_pGetRouteOutline(), 0, sizeof(NAV_ROUTE_OUTLINE));
        T_NAV_vInitTracksWaypointsRoutes();
        LoadDrawingColours();
        static const bool s_fonts = G_TRUETYPE_bInit();
        ASSERT_TRUE(s_fonts);
    }
    static void SetU32(const char (&id)[5], U32 v) { (void)H_DATABASE_bUpdateValueU32(FCID(id), v, 2); }
    static void SetS32(const char (&id)[5], S32 v) { (void)H_DATABASE_bUpdateValueS32(FCID(id), v, 2); }
    static void SetFloat(const char (&id)[5], F32 v) { (void)H_DATABASE_bUpdateValueFloat(FCID(id), v, 2); }
    static void SetBool(const char (&id)[5], bool v) { (void)H_DATABASE_bUpdateValueBoolean(FCID(id), v, 2); }
    // A waypoint of kind 1 at pt, in a shown folder.
    static U16 AddWaypoint(POINT pt, const char* name, U8 kind = NAV_SLOT_WAYPOINT, U8 icon = 0)
    {
        WAYPOINT w = {};
        w.u8StatusByte = kind;
        w.u8Icon = icon;
        w.u32DateTime = 100;
        w.pt = pt;
        std::strncpy(w.sName, name, sizeof w.sName);
        const U16 slot = T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
        T_NAV_GROUP_vSetWaypointVisible(slot); // as in a shown folder
        return slot;
    }
};

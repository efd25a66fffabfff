// The 3D view's camera, view stack and ground trapezoid, and the services that place points and
// lines of other layers in the 3D picture.
#include "chart3d/t_chart_3d_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "nav/u_nav.h"
#include "lsvc/error.h"
#include "ui/u_view.h"
#include <cmath>
#include <cstring>

// Turns a view record into the rasteriser's camera and uses that camera to place, clip and draw
// things given in metres from the view centre. Points go from centre-relative metres to metres
// from the dataset's origin, then to fixed point for the rasteriser. Changing the camera also
// refreshes the ground trapezoid, which is measured by pushing a north-up copy of the view and
// popping it again. The 3D task projects with its live display, whereas other threads use the copy
// published under RES_CHART3D and get nothing placed until a finished frame exists.
BOX_BOUNDS g_asChart3DTileBounds[T_CHART_3D_MAX_TILES];

namespace
{
// Angles count 262144 to a full turn, 728.1778 a degree: 337 * 728.1778 rounds to 245396, which is
// 23 degrees downwards.
constexpr S32 PITCH_DOWN_23 = 245396; // 337 degrees
constexpr int STACK_ENTRIES = 4;
constexpr S32 UNPLACED = -32768;

// Storage for the pushed views. Entry n of the stack uses copy n - 1, because entry 0 is the
// task's own view.
NAV_VIEW_INFO s_asNVICopies[STACK_ENTRIES - 1];
NAV_VIEW_INFO* s_NVIStack[STACK_ENTRIES] = {&g_sChart3D.sNVI};
S32 s_nNVIStackPtr;
// Width and eye offset of the last trapezoid calculation; -1 forces the first one.
S32 s_s32LastWidth = -1, s_s32LastEyeOffsetMM = -1;
// Zero texture coordinates for the two vertices of a 3D line.
int32_t s_damFixedTxtCoords[4];
// Set on the 3D task while it renders: the display the services use on that thread.
thread_local const tsDisplay* s_pLiveDisplay;

// Metres to 24.8 fixed point. The unsigned shift is defined for negative values too: -3 becomes
// -768. Values must stay within +-8 388 607, which is why positions are first made relative to the
// dataset's origin.
S32 X256(S32 v)
{
    return (S32)((U32)v << 8);
}
} // namespace

// Takes 64 bits so that callers can pass a plain sum. For example 20 100 000 becomes -19 976 600,
// while 20 038 300 itself is left alone.
S32 T_CHART_3D_s32WrapEast(S64 s64East)
{
    if (s64East > 20038300) return (S32)(s64East - 40076600);
    if (s64East < -20038300) return (S32)(s64East + 40076600);
    return (S32)s64East;
}

POINT T_CHART_3D_ptDatasetMetres(const POINT* ppt, const POINT* pptCenter, const POINT* pptOrigin)
{
    POINT d;
    // Wrapped twice, once for the position and once for its distance from the origin. Centre 20
    // 038 000 plus 500 wraps to -20 038 100; less an origin of 20 000 000 that is -40 038 100,
    // which wraps to 38 500, the true distance across the date line.
    d.x = T_CHART_3D_s32WrapEast((S64)T_CHART_3D_s32WrapEast((S64)ppt->x + pptCenter->x) - pptOrigin->x);
    d.y = (S32)((U32)ppt->y + (U32)pptCenter->y - (U32)pptOrigin->y);
    return d;
}

void T_CHART_3D_vSetUpDisplay(void* pvFront, void* pvBack, S32 nWidth, S32 nHeight)
{
    tsDisplay* d = &g_sChart3D.sDisplay;
    tsDisplay_Init(d, nWidth, nHeight, pvFront, pvBack, nullptr);
    tsDisplay_SetVertexBuffers(d, g_sChart3D.asTVerts, g_sChart3D.asSVerts, 4);
    s_nNVIStackPtr = 0;
    // Forgets the last trapezoid, so the first camera update calculates it afresh.
    s_s32LastWidth = s_s32LastEyeOffsetMM = -1;
}

// Saves both matrices and gives the caller a copy of the current view to change freely. Each push
// needs a matching T_CHART_3D_pPop3DView, and at most three can be open at once.
NAV_VIEW_INFO* T_CHART_3D_pPush3DView(void)
{
    if (s_nNVIStackPtr >= STACK_ENTRIES - 1)
    {
        ERROR_FATAL("3D View Stack Overflow");
    }
    tsDisplay* d = &g_sChart3D.sDisplay;
    tsDisplay_MatrixMode(d, 1);
    tsDisplay_PushMatrix(d);
    tsDisplay_MatrixMode(d, 0);
    tsDisplay_PushMatrix(d);
    ++s_nNVIStackPtr;
    NAV_VIEW_INFO* p = &s_asNVICopies[s_nNVIStackPtr - 1];
    std::memcpy(p, s_NVIStack[s_nNVIStackPtr - 1], sizeof(*p));
    s_NVIStack[s_nNVIStackPtr] = p;
    return p;
}

NAV_VIEW_INFO* T_CHART_3D_pTop3DView(void)
{
    return s_NVIStack[s_nNVIStackPtr];
}

NAV_VIEW_INFO* T_CHART_3D_pPop3DView(void)
{
    if (s_nNVIStackPtr <= 0)
    {
        ERROR_FATAL("3D View Stack Underflow");
    }
    tsDisplay* d = &g_sChart3D.sDisplay;
    tsDisplay_MatrixMode(d, 1);
    tsDisplay_PopMatrix(d);
    tsDisplay_MatrixMode(d, 0);
    tsDisplay_PopMatrix(d);
    // The pops bring back the two separate matrices only; their product, used for projecting, has
    // to be formed again.
    tsDisplay_CombineMatrices(d);
    s_NVIStack[s_nNVIStackPtr--] = nullptr;
    NAV_VIEW_INFO* top = s_NVIStack[s_nNVIStackPtr];
    // When the pop comes from T_CHART_3D_vCalculateClipFactors itself, the remembered width and
    // eye offset already match and this returns at once.
    T_CHART_3D_vCalculateClipFactors(top);
    return top;
}

// Needs the window size, eye offset, centre column, heading and data origin filled in beforehand.
// A window without area leaves the display as it was.
void T_CHART_3D_vUpdate3DView(NAV_VIEW_INFO* pNVI)
{
    tsDisplay* d = &g_sChart3D.sDisplay;
    const POINT zero = {0, 0};
    const POINT c = T_CHART_3D_ptDatasetMetres(&zero, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin);
    const S32 X = X256(c.x), Y = X256(c.y);
    const S32 width = pNVI->nWindowWidth, height = pNVI->nWindowHeight;
    if (width <= 0 || height <= 0) return;
    if (d->Width != width || d->Height != height) tsDisplay_Resize(d, width, height);
    const double yaw = pNVI->fHeading * M_PI / 180.0;
    const double s = std::sin(yaw), co = std::cos(yaw);

    tsDisplay_MatrixMode(d, 1);
    tsDisplay_LoadIdentity(d);
    // The vanishing point lies on the view centre's column.
    tsDisplay_Translatex(d, (S32)((((S64)2 * pNVI->CenterOffset.x - width) * 65536) / width), 0, 0);
    // Applied after the shift, so the shift moves the finished picture sideways. A centre column
    // of 600 in a width of 800 gives (1200 - 800) * 65536 / 800 = 32768, half of the half-width.
    tsDisplay_Perspective(d, 35.0f, (float)width / (float)height, 0.1f, 10000.0f);
    tsDisplay_MatrixMode(d, 0);
    tsDisplay_LoadIdentity(d);

    const S32 eye = pNVI->nEyeOffsetMM;
    // The negated camera position: nEyeOffsetMM behind the centre against the heading, and half as
    // high. At heading 0 and an offset of 1000 the eye is 1000 m south of the centre and 500 m up.
    const int32_t centre[3] = {(S32)((U32)(S32)(s * eye * 256.0) - (U32)X), (eye >> 1) << 8,
                               (S32)((U32)(S32)(co * eye * 256.0) - (U32)Y)};
    // Heading in the same units as the pitch: 90 degrees gives 65536.
    const S32 yawUnits = (S32)((double)(pNVI->fHeading * 728.1778f) + 0.5);
    tsMatrix camera;
    tsMatrix_Set(&camera, yawUnits, PITCH_DOWN_23, 0, centre);
    tsDisplay_LoadMatrixx(d, &camera);
    tsDisplay_CombineMatrices(d);
    T_CHART_3D_vCalculateClipFactors(pNVI);
}

// Measures which ground the window shows, as a trapezoid relative to the view centre with the
// heading pointing up. It overwrites the matrices for that, but the push and pop put them back.
void T_CHART_3D_vCalculateClipFactors(NAV_VIEW_INFO* pNVI)
{
    if (pNVI->nWindowWidth == s_s32LastWidth && pNVI->nEyeOffsetMM == s_s32LastEyeOffsetMM) return;
    // Remembered before the work starts, because the camera update and the pop below both call
    // this method again; without it they would recurse.
    s_s32LastWidth = pNVI->nWindowWidth;
    s_s32LastEyeOffsetMM = pNVI->nEyeOffsetMM;

    NAV_VIEW_INFO* north = T_CHART_3D_pPush3DView();
    // With north up the trapezoid's bottom edge runs east-west, so one value describes it. Users
    // turn their points by the heading before comparing.
    north->fHeading = 0.0f;
    T_CHART_3D_vUpdate3DView(north);
    const POINT zero = {0, 0};
    const POINT c = T_CHART_3D_ptDatasetMetres(&zero, &north->ptOffsetCenterMM, &north->ptDataOrigin);
    const tsDisplay* d = &g_sChart3D.sDisplay;
    const S32 right = pNVI->nWindowWidth - 1;
    const S32 horizonRow = g_sChart3D.nView == CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY ? 125 : 94;
    S32 values[2][3]; // per row: north, left, right (x 256)
    const S32 rows[2] = {horizonRow, 479};
    for (int r = 0; r < 2; ++r)
    {
        S32 n = 0, left = 0, rightEast = 0;
        // First the north at which the row meets the ground, then the east of the window's first
        // and last columns at that north.
        tsDisplay_CalcZ(d, rows[r], X256(c.x), 0, &n);
        tsDisplay_CalcX(d, 0, &left, 0, n);
        tsDisplay_CalcX(d, right, &rightEast, 0, n);
        values[r][0] = n, values[r][1] = left, values[r][2] = rightEast;
    }
    (void)T_CHART_3D_pPop3DView();
    // Back from fixed point to metres, and from the dataset's origin to the view centre.
    pNVI->nClipLeftHorizon = (values[0][1] >> 8) - c.x;
    pNVI->nClipRightHorizon = (values[0][2] >> 8) - c.x;
    // The far limit is four eye offsets, not the north measured for the horizon row: an offset of
    // 1000 gives 4000 m.
    pNVI->nHorizonMM = pNVI->nEyeOffsetMM * 4;
    pNVI->nClipBottom = (values[1][0] >> 8) - c.y;
    pNVI->nClipLeftBottom = (values[1][1] >> 8) - c.x;
    pNVI->nClipRightBottom = (values[1][2] >> 8) - c.x;
}

// Mask 0 tests only the distance to the horizon, mask 127 both the distance and the clip planes,
// and other masks only the planes they name.
BOOLEAN T_CHART_3D_bIn3DView(const POINT* ppt, U32 u32ClipMask, NAV_VIEW_INFO* pNVI)
{
    const BOOLEAN bNear = U_NAV_bDistanceLessThanOrEqual(*ppt, pNVI->nHorizonMM);
    if (u32ClipMask == 0) return bNear;
    const POINT p = T_CHART_3D_ptDatasetMetres(ppt, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin);
    BOOLEAN bIn;
    if (s_pLiveDisplay)
        bIn = tsDisplay_ClipCheck(s_pLiveDisplay, X256(p.x), X256(p.y), 0, u32ClipMask);
    else
    {
        // Other tasks test against the frame the 3D task last published, never its live state.
        L_MUTEX_Guard lock(RES_CHART3D);
        if (!g_sChart3D.bActiveBufferValid) return FALSE;
        bIn = tsDisplay_ClipCheck(&g_sChart3D.sActiveDisplay, X256(p.x), X256(p.y), 0, u32ClipMask);
    }
    if (bIn && u32ClipMask == 127) bIn = bNear;
    return bIn ? TRUE : FALSE;
}

// Replaces the point by its window position. A display passed in comes first, then the calling
// thread's live one, then the published copy.
void T_CHART_3D_vProjectPoint(POINT* ppt, S32 nAltitude, POINT* pptOffsetCenterMM, POINT* pptDataOrigin,
                              tsDisplay* pDisplay)
{
    const POINT p = T_CHART_3D_ptDatasetMetres(ppt, pptOffsetCenterMM, pptDataOrigin);
    S32 sx = 0, sy = 0;
    S32 ok;
    if (pDisplay || s_pLiveDisplay)
        ok = tsDisplay_ProjectPoint(pDisplay ? pDisplay : s_pLiveDisplay, X256(p.x), X256(p.y),
                                    X256(nAltitude), &sx, &sy);
    else
    {
        // Held over both the validity check and the projection, so that the frame tested is the
        // frame used.
        L_MUTEX_Guard lock(RES_CHART3D);
        ok = g_sChart3D.bActiveBufferValid && tsDisplay_ProjectPoint(&g_sChart3D.sActiveDisplay, X256(p.x),
                                                                     X256(p.y), X256(nAltitude), &sx, &sy);
    }
    if (!ok)
    {
        ppt->x = ppt->y = UNPLACED;
        return;
    }
    ppt->x = sx;
    // The rasteriser counts rows from the bottom and the window from the top: row 100 becomes 379.
    ppt->y = 479 - sy;
}

void T_CHART_3D_vSetColor(COLOR nColor)
{
    tsDisplay_SetColor(&g_sChart3D.sDisplay, nColor);
}

COLOR T_CHART_3D_colColor(void)
{
    return (COLOR)g_sChart3D.sDisplay.CurColor;
}

// Works on the task's own display and its vertex buffers without a lock, so it belongs on the 3D
// task. FALSE means that nothing was drawn.
BOOLEAN T_CHART_3D_bDrawClippedLine(POINT* ppt1, S32 nAlt1, POINT* ppt2, S32 nAlt2, NAV_VIEW_INFO* pNVI)
{
    tsDisplay* d = &g_sChart3D.sDisplay;
    const POINT a = T_CHART_3D_ptDatasetMetres(ppt1, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin);
    const POINT b = T_CHART_3D_ptDatasetMetres(ppt2, &pNVI->ptOffsetCenterMM, &pNVI->ptDataOrigin);
    // Metres times 8, the scale the tile corners use as well.
    int32_t vertices[6] = {(S32)((U32)a.x << 3), (S32)((U32)a.y << 3), (S32)((U32)nAlt1 << 3),
                           (S32)((U32)b.x << 3), (S32)((U32)b.y << 3), (S32)((U32)nAlt2 << 3)};
    tsDisplay_VertexPointer(d, 3, 5, 12, vertices);
    tsDisplay_TexCoordPointer(d, 2, 5, 8, s_damFixedTxtCoords);
    // Mode 0 applies only while the two vertices are processed; mode 1, set at start-up, is back
    // before the line is drawn.
    d->RenderMode = 0;
    const BOOLEAN bVisible = tsDisplay_ProcessVertices(d, 0, 2);
    d->RenderMode = 1;
    if (bVisible)
    {
        const int32_t idx[2] = {0, 1};
        tsDisplay_DrawLineStrip(d, 1, idx);
    }
    tsDisplay_VertexPointer(d, 3, 5, 12, nullptr); // the vertices were on this stack
    return bVisible ? TRUE : FALSE;
}

// Narrows the visible stretch of the line edge by edge, as fractions u0 to u1 where 0x10000 is the
// whole length. The turned copies serve only for the tests; the caller's points are moved along
// their original line, and stay untouched when the result is FALSE.
BOOLEAN T_CHART_3D_bClipLineTo3DView(POINT* ppt0, POINT* ppt1, GP_ROTCONTEXT* pRotContext,
                                     NAV_VIEW_INFO* pNVI)
{
    POINT p0, p1;
    U_NAV_vRotatePoint(pRotContext, ppt0, &p0);
    U_NAV_vRotatePoint(pRotContext, ppt1, &p1);
    const S32 H = pNVI->nHorizonMM;
    const POINT LL = {pNVI->nClipLeftBottom, pNVI->nClipBottom},
                LR = {pNVI->nClipRightBottom, pNVI->nClipBottom};
    const POINT UR = {pNVI->nClipRightHorizon, H}, UL = {pNVI->nClipLeftHorizon, H};
    // The far edge: two chords of the horizon circle.
    const S32 chordY = (S32)(((S64)887 * H) / 1024);
    // For H = 4000 the corners are (-2000, 3464), (0, 4000) and (2000, 3464), the outer two 30
    // degrees either side of straight ahead.
    const POINT A = {-(H / 2), chordY}, M = {0, H}, B = {H / 2, chordY};
    S32 u0 = 0, u1 = 0x10000, cross = 0;

    S32 t = U_NAV_s32LineSegmentIntersection(p0, p1, LR, UR, &cross);
    // 0x7FFFFFFF means no crossing point, and the edge then sets no limit.
    if (t != 0x7FFFFFFF)
    {
        // The sign of the cross product tells whether the line leaves through this edge, which
        // lowers the end, or enters, which raises the start.
        if (cross >= 0)
        {
            u1 = t < 0x10000 ? t : 0x10000;
            if (u1 <= 0) return FALSE;
        }
        else
        {
            u0 = t > 0 ? t : 0;
            if (u0 >= 0x10000) return FALSE;
        }
    }
    const struct
    {
        POINT from, to;
        bool bCrossStartsAtZero; // the bottom edge counts a zero cross product as entering
    } edges[] = {{LL, UL, false}, {LL, LR, true}, {A, M, false}, {M, B, false}};
    for (const auto& e : edges)
    {
        t = U_NAV_s32LineSegmentIntersection(p0, p1, e.from, e.to, &cross);
        if (t == 0x7FFFFFFF) continue;
        const bool bEnters = e.bCrossStartsAtZero ? cross < 0 : cross > 0;
        if (bEnters)
            u0 = t > u0 ? t : u0;
        else
            u1 = t < u1 ? t : u1;
        // Nothing is left once the line leaves before it has entered.
        if (u0 >= u1) return FALSE;
    }
    // Start and direction are kept because both new ends are calculated from the original line,
    // and the first assignment overwrites the start.
    const POINT q0 = *ppt0;
    const S64 dx = (S64)ppt1->x - q0.x, dy = (S64)ppt1->y - q0.y;
    if (u0 != 0)
    {
        // The fraction is moved one step inwards, here up and for the other end down. With dx =
        // 1000, u0 = 0x4000 gives 250 and u1 = 0xC000 gives 749.
        ppt0->x = q0.x + (S32)((((S64)u0 + 1) * dx) >> 16);
        ppt0->y = q0.y + (S32)((((S64)u0 + 1) * dy) >> 16);
    }
    if (u1 != 0x10000)
    {
        ppt1->x = q0.x + (S32)((((S64)u1 - 1) * dx) >> 16);
        ppt1->y = q0.y + (S32)((((S64)u1 - 1) * dy) >> 16);
    }
    return TRUE;
}

// One lock covers both copies, so view and display belong to the same frame. They are filled even
// when the result is FALSE and must not be used then.
BOOLEAN T_CHART_3D_bGetCopyOfActiveNVIAndDisplay(NAV_VIEW_INFO* pNVI, tsDisplay* pDisplay)
{
    L_MUTEX_Guard lock(RES_CHART3D);
    std::memcpy(pNVI, &g_sChart3D.sActiveNVI, sizeof(*pNVI));
    std::memcpy(pDisplay, &g_sChart3D.sActiveDisplay, sizeof(*pDisplay));
    return g_sChart3D.bActiveBufferValid;
}

void T_CHART_3D_vGetTilesInCurrentDataset(BOX_BOUNDS** ppBounds, int* pnCount)
{
    L_MUTEX_Guard lock(RES_DAMTILES);
    *pnCount = g_sChart3D.nDatasetTileCount;
    // With a count of 0 the caller's pointer is left unchanged.
    if (*pnCount != 0) *ppBounds = g_asChart3DTileBounds;
}

void T_CHART_3D_vSetLiveDisplay(const tsDisplay* pDisplay)
{
    s_pLiveDisplay = pDisplay;
}

// The chart-source adapter's source kind, the opens and the close of the lake-chart engine and the
// vector-tile chart, the path switch between a lake's layers, the render dispatch with the
// lake-chart render and its 8-bit to RGB565 conversion, the scale adjustment, the object texts
// near a position, the card names and the shop demo mode.
#include "cards/t_mmc.h"
#include "cards/u_file.h"
#include "chart/t_chart.h"
#include "chart/u_chart_generic_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/u_nav.h"
#include "platform/dd_path.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/model.h"
#include "system/state.h"
#include "system/u_convert.h"
#include "system/u_taskmbox.h"
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace chart_generic
{
CHART_GENERIC_STATE s_state;
} // namespace chart_generic

using namespace chart_generic;

namespace
{
// Success is the nonzero value 0x80000000, so a caller has to compare with it; a test for zero
// would take success for a failure.
constexpr ERRORCODE SUCCESS = 0x80000000u, ERC_FAILURE = 0x8100;
constexpr TICKS LAKE_PICTURE_WAIT_MS = 2000;
// The SD card task acknowledges the demo picture with it.
constexpr SEMA SEMA_LAKE_PICTURE = SEMA_DATA_COMPLETE;

// The lake-chart instance of the process (U_CHART_GENERIC_ChartInstance_Tarnwolden_tag).
struct TARNWOLDEN_INSTANCE
{
    // Code below tests this handle together with the kind, because the kind can already have been
    // changed by a call that closes nothing.
    ClInstanceHandle pTWInstance; // null: no lake chart open
    ClBitmap clBitmap;
    ClPalette* pTWPalette; // the engine's
    U8* pucTWHeap;
    U32 nTWHeapSize;
    ClEnumTextHandle hChartInfoEnum;
    char* pcChartInfoBuf;
    char* pcChartInfoBufPtr; // the current token, or null
    U32 nChartInfoBufLen;
};

// The adapter's own kind, which can run ahead of the published item IPCS until prvPublishKind is
// called. It is atomic because U_CHART_GENERIC_eGetChartSourceMode and
// U_CHART_GENERIC_fScaleAdjustment read it without RES_CHART_GENERIC.
std::atomic<U_CHART_GENERIC_CHART_SOURCE_MODE> s_ChartInstanceType{CSM_TAMRISKBASEMAP};
TARNWOLDEN_INSTANCE s_ChartInstance_Tarnwolden;
U8* s_pucHeap = nullptr;   // carved from the chart task's image memory, dropped by the close
U8* s_pucBitmap = nullptr; // likewise
// Capacity of s_pucBitmap at one byte per pixel. The render checks the view's size against it,
// since the image is carved once at the open and does not grow.
U32 s_u32BitmapBytes = 0;
char* s_pcChartInfoBuf = nullptr; // 513 bytes of the partition allocator
// Where strtok_r stopped inside s_pcChartInfoBuf. It has a meaning only while pcChartInfoBufPtr is
// set, so both belong to the same text.
char* s_pcTokenSave = nullptr;
// Cache id of the layer the engine has open. It is cleared before each copy, so that the bytes
// after a shorter id stay zero.
char s_ChartPath[8];
std::atomic<double> fLastAdjustment{1.0};
char cppCardName[2][15];
// A demo picture whose acknowledgement did not come in time: the SD card task still holds it.
MSG_LOAD_TARNWOLDEN_IMAGE* s_pDemoPending = nullptr;

// An item that is found but flagged not valid counts as missing: both the fetch and the flag must
// hold.
bool prvFetchU32(FOURCHARID id, U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(id, p, &v, nullptr) && v;
}

bool prvFetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}

// The record's layer directory, when the list has the record and the directory is there.
const LAYER_RECORD* prvOpenableRecord(S32 s32Index)
{
    // The sign is tested before the cast, because -1 as U32 would become 4294967295 and be looked
    // up as an index.
    const LAYER_RECORD* r = s32Index >= 0 ? prvRecord((U32)s32Index) : nullptr;
    return r && prvLayerDirectory(*r) ? r : nullptr;
}

// The lake-chart part of the close (RES_CHART_GENERIC held).
void prvCloseTarnwolden(void)
{
    // The order matters: the text enumeration is ended while its instance still exists, then the
    // instance is destroyed, and only then is the heap it worked in taken back from the engine. A
    // null instance is skipped, which the path switch relies on after the engine has freed it
    // itself.
    TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
    if (t.hChartInfoEnum) ClEndEnumObjectsText(t.hChartInfoEnum);
    if (t.pTWInstance) ClDestroyInstance(t.pTWInstance);
    t.pTWInstance = nullptr;
    memset(s_ChartPath, 0, sizeof s_ChartPath);
    t.pTWPalette = nullptr;
    void* pHeap = nullptr;
    (void)ClReleaseHeap(&pHeap);
    t.pucTWHeap = nullptr;
    t.nTWHeapSize = 0;
    t.hChartInfoEnum = nullptr;
    t.pcChartInfoBufPtr = nullptr;
    t.pcChartInfoBuf = nullptr;
    t.nChartInfoBufLen = 0;
    // This buffer comes from the partition allocator and is freed here. The heap and the image
    // were carved from the chart task's image memory, so their pointers are merely dropped and the
    // next open carves again.
    if (s_pcChartInfoBuf) H_MEMORY_vFree(s_pcChartInfoBuf);
    s_pcChartInfoBuf = nullptr;
    s_pucBitmap = nullptr;
    s_pucHeap = nullptr;
    s_u32BitmapBytes = 0;
}

// The engine's scale for a view's pixels per 2^20 m at a Mercator latitude: ground metres per
// pixel.
double prvScale(S32 nPixelsPerMMM, S32 nLatMM)
{
    // The pixel count is a divisor, so callers pass a value above 0. If the scaling value were
    // 1024, the first factor would be 1 and 4096 pixels per 2^20 m would give 1048576 / 4096 = 256
    // m per pixel; twice the scaling value halves that.
    const double k = U_NAV_u16ScalingMMPerKm(nLatMM);
    return (1024.0 / k) * 1048576.0 / nPixelsPerMMM;
}

// A depth setting (metres, float) as the engine takes it: quarter metres (truncated) for metric
// data, else feet rounded half away from zero; 0 when the item is not valid.
int prvDepth(FOURCHARID id, bool bMetric, bool* pbValid = nullptr)
{
    // For example 3.3 m becomes 13 for metric data (13.2 truncated, so 3.25 m) and 11 in feet
    // (10.83 rounded). Since 0 is also a possible setting, a caller that must tell it from a
    // missing item passes pbValid.
    F32 f = 0.0f;
    BOOLEAN v = FALSE;
    const bool bValid = H_DATABASE_bFetchFloat(id, &f, &v, nullptr) && v;
    if (pbValid) *pbValid = bValid;
    if (!bValid) return 0;
    if (bMetric) return (int)(f * 4.0);
    return (int)std::round(dGenericConvert(f, U_METRES, U_FEET));
}

// The shop demo: the SD card task draws the built-in picture into the image, within a bound.
ERRORCODE prvDemoPicture(BITMAP* pBitmap)
{
    // One request is outstanding at most. While the acknowledgement of a late one is missing, a
    // further render fails here at once and sends nothing; when it has come, the semaphore is set
    // pending again so that it cannot be taken for the answer to the new request.
    if (s_pDemoPending)
    {
        // The previous picture's acknowledgement: without it the task still holds that message.
        if (L_SEMA_GetWaitingTaskID(SEMA_LAKE_PICTURE) != -5) return ERC_FAILURE;
        (void)L_SEMA_SetPending(SEMA_LAKE_PICTURE);
        H_MEMORY_vFree(s_pDemoPending);
        s_pDemoPending = nullptr;
    }
    MBOX box = 0;
    auto* m =
        U_TASKMBOX_pNewMessage<MSG_LOAD_TARNWOLDEN_IMAGE>(FCID("TMMC"), CMD_ID_LOAD_TARNWOLDEN_IMAGE, &box);
    if (!m) return ERC_FAILURE;
    m->pBitmap = pBitmap;
    const ERC rc = L_MBOX_SendWaitTicks(box, m, NORMAL_PRIORITY, SEMA_LAKE_PICTURE, LAKE_PICTURE_WAIT_MS);
    // Acknowledged: the SD card task is done with the message, so it belongs to this function
    // again and can be freed.
    if (rc == 0)
    {
        H_MEMORY_vFree(m);
        return SUCCESS;
    }
    if (rc == -lsTIMEOUT)
    {
        log_me("[%d]%s: the lake-chart picture was not drawn within %d ms", __LINE__, __func__,
               (int)LAKE_PICTURE_WAIT_MS);
        // After a timeout the message must outlive this call, as the other task may still read it.
        // It is freed by a later call, once the acknowledgement is there. After other errors it is
        // freed at once.
        s_pDemoPending = m;
    }
    else
        H_MEMORY_vFree(m);
    return ERC_FAILURE;
}

ERRORCODE prvRenderTarnwolden(NAV_VIEW_INFO* pNVI, BOOLEAN bRight)
{
    TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
    if (!t.pTWInstance) return SUCCESS;
    // The overlay settings apply while the engine has the overlay layer open.
    bool bOverlay = false;
    // A missing item or a negative index means no overlay is chosen, and the base settings apply.
    S32 overlay = -1;
    if (prvFetchS32(FCID("CLMO"), &overlay) && overlay >= 0)
    {
        const char* pcCache = U_CHART_GENERIC_pGetChartCacheID((U32)overlay);
        if (!pcCache) return ERC_FAILURE;
        // Four characters cover a whole id such as "0AA" with its terminating zero, so an id that
        // merely begins the same does not match.
        bOverlay = strncmp(pcCache, s_ChartPath, 4) == 0;
    }
    BITMAP* pDst = pNVI->pBitmap;
    // The shape may differ from the one given at the open as long as the pixel count fits: an
    // image opened for 1024 x 768 has 786432 bytes, so a view of 800 x 900 (720000) passes. The
    // product is taken in 64 bits so that large sides cannot wrap round and slip under the limit.
    if (!pDst || pNVI->nPixelsPerMMM <= 0 || pDst->pixels_wide < 1 || pDst->pixels_high < 1 ||
        (U64)pDst->pixels_wide * (U64)pDst->pixels_high > s_u32BitmapBytes)
        return ERC_FAILURE;
    // The engine's image takes the view's size for this render; prvConvertImage uses this width as
    // the length of a source row.
    t.clBitmap.iWidth = pDst->pixels_wide;
    t.clBitmap.iHeight = pDst->pixels_high;

    ClRenderChartParams p = {};
    POSITION pos = {0.0, 0.0};
    (void)nv_MeterToDegr(&pNVI->ptOffsetCenterMM, &pos);
    p.dblLatitude = pos.lat;
    p.dblLongitude = pos.lon;
    p.dblScale = prvScale(pNVI->nPixelsPerMMM, pNVI->ptCenterMM.y);
    p.iHeadingRotation = pNVI->nChartRotation;
    // North up only without rotation in the north-up orientation (SCOR 0, also when unset).
    U32 orientation = 0;
    (void)prvFetchU32(FCID("SCOR"), &orientation);
    p.bIsNorthUp = pNVI->nChartRotation == 0 && orientation == 0 ? TRUE : FALSE;
    // A domestic model gets feet whatever the data's unit. The same flag goes to each prvDepth
    // call below, so all depths of one render share a unit.
    const bool bMetric = !MODEL_bDomesticModel() && IsPlotrafixMetric();
    p.iLakeLevelOffset = prvDepth(FCID("SCLO"), bMetric);
    // Items of the base, the main pane's overlay and the right pane's overlay.
    struct SET
    {
        FOURCHARID colors, lines, highlight, range, safety;
    };
    static const SET s_aSets[3] = {
        {FCID("SCDC"), FCID("SCCL"), FCID("SCHD"), FCID("SCHR"), FCID("SCHZ")},
        {FCID("SCOC"), FCID("SCOL"), FCID("SCOD"), FCID("SCOQ"), FCID("SCOZ")},
        {FCID("SCRC"), FCID("SCRL"), FCID("SCRD"), FCID("SCRQ"), FCID("SCRZ")},
    };
    // The pane matters for an overlay only: a base layer drawn in the right pane still uses set 0.
    const SET& s = s_aSets[!bOverlay ? 0 : bRight ? 2 : 1];
    U32 colors = 4;
    // The base's colour item is stored as U32 and those of the overlays as S32, hence two fetches.
    // Both fall back to 4.
    if (!bOverlay)
    {
        if (!prvFetchU32(s.colors, &colors)) colors = 4;
    }
    else
    {
        S32 v = 4;
        colors = prvFetchS32(s.colors, &v) ? (U32)v : 4;
    }
    p.iWantDepthColors = (int)colors;
    BOOLEAN bLines = TRUE, bLinesValid = FALSE;
    // Contour lines are drawn unless a valid item says FALSE; a failed fetch or an item that is
    // not valid leaves them on.
    p.iWantContourLines =
        !H_DATABASE_bFetchBoolean(s.lines, &bLines, &bLinesValid, nullptr) || !bLinesValid || bLines ? 1 : 0;
    p.iHighlightDepth = prvDepth(s.highlight, bMetric);
    p.iHighlightDepthRange = prvDepth(s.range, bMetric);
    bool bSafety = false;
    p.iSafetyDepth = prvDepth(s.safety, bMetric, &bSafety);
    // The converted depth decides, not the stored one: 0.2 m is 0.8 quarter metres, truncated to
    // 0, and is not shown, while in feet it is 0.66, rounded to 1, and is shown.
    p.bShowSafetyDepths = bSafety && p.iSafetyDepth != 0 ? TRUE : FALSE;

    const int rc = ClRenderChart(t.pTWInstance, &p, &t.clBitmap,
                                 (ClAbortFunction)U_CHART_GENERIC_bAbortCallBack_Tarnwolden, nullptr);
    // The checkpoint can handle a card change and so close the lake chart. The instance, palette
    // and image are therefore not touched after it; the function leaves with a failure and
    // U_CHART_GENERIC_vRenderChart looks at the kind again.
    if (rc == CL_RENDER_NO_IMAGE) (void)T_CHART_bCheckpointDetailed();
    if (rc != CL_RENDER_OK) return ERC_FAILURE;
    prvConvertImage(&t.clBitmap, t.pTWPalette, pDst);
    return SUCCESS;
}
} // namespace

namespace chart_generic
{
U_CHART_GENERIC_CHART_SOURCE_MODE prvKind(void)
{
    return s_ChartInstanceType;
}

// Changes the adapter's kind alone; other tasks see it after prvPublishKind.
void prvSetKind(U_CHART_GENERIC_CHART_SOURCE_MODE eKind)
{
    s_ChartInstanceType = eKind;
}

void prvPublishKind(void)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("IPCS"), (U32)s_ChartInstanceType.load(), P_NORMAL);
}

void prvNudgeZoom(void)
{
    const FOURCHARID id =
        T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL") : FCID("SNCS");
    S32 scale = 0;
    // A level of 8 becomes 9 and a level of 9 stays, so repeated opens do not keep raising the
    // zoom. An item that is not valid is left as it is.
    if (prvFetchS32(id, &scale) && scale <= 8) (void)H_DATABASE_bUpdateValueS32(id, scale + 1, P_NORMAL);
}

// Turns the engine's top-down 8-bit image into the bottom-up RGB565 target. The caller has made
// sure of a rendered image; the palette must be set and the target's rows at least as wide as the
// image.
void prvConvertImage(const ClBitmap* pSource, const ClPalette* pPalette, BITMAP* pDestination)
{
    // Each palette entry converted once per image, every pixel then one table lookup (cheaper
    // than telling runs of one index apart).
    COLOR lut[256];
    for (int i = 0; i < 256; ++i)
    {
        const ClColor& c = pPalette->colors[i];
        // Red keeps its upper 5 bits (bits 11 to 15), green 6 (bits 5 to 10) and blue 5 (bits 0 to
        // 4): the colour 255, 128, 64 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
        lut[i] = (COLOR)(((c.ucRed & 0xF8) << 8) | ((c.ucGreen & 0xFC) << 3) | (c.ucBlue >> 3));
    }
    COLOR* const pBuffer = reinterpret_cast<COLOR*>(pDestination->pBuffer);
    // Counted in pixels, not bytes, as dst is a COLOR pointer. The stride may exceed the image
    // width; the rest of the row is then left alone.
    const S32 stride = (S32)pDestination->__u32PixelWidthOfBuffer;
    // Source row 0 goes to the last row of the full-screen height, not of the view's own height:
    // with 768 full-screen rows, source rows 0 and 1 land in rows 767 and 766.
    const S32 top = pDestination->pixels_high_full_screen - 1;
    const S32 w = pSource->iWidth;
    for (S32 r = 0; r < pSource->iHeight; ++r)
    {
        const U8* src = pSource->pData + (size_t)r * (size_t)w;
        COLOR* dst = pBuffer + (ptrdiff_t)(top - r) * stride;
        for (S32 x = 0; x < w; ++x)
            dst[x] = lut[src[x]];
    }
}
} // namespace chart_generic

// ---- kinds --------------------------------------------------------------------------------

U_CHART_GENERIC_CHART_SOURCE_MODE U_CHART_GENERIC_eGetChartSourceMode(void)
{
    U32 v = 0;
    // A published value above CSM_UNKNOWN is refused before the cast, so the result is a declared
    // kind; the adapter's own kind stands in for it.
    if (!prvFetchU32(FCID("IPCS"), &v) || v > CSM_UNKNOWN) return s_ChartInstanceType;
    return (U_CHART_GENERIC_CHART_SOURCE_MODE)v;
}

BOOLEAN U_CHART_GENERIC_bIsChartZuriderev(void)
{
    // This and the two questions below go by the published kind. The adapter's own decisions
    // compare s_ChartInstanceType instead, which is already right between a change and its
    // publication.
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_NORMAL;
}

BOOLEAN U_CHART_GENERIC_bIsChartTarnwolden(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_TARNWOLDEN;
}

BOOLEAN U_CHART_GENERIC_bIsChartTamrisk(void)
{
    return U_CHART_GENERIC_eGetChartSourceMode() == CSM_TAMRISKBASEMAP;
}

void U_CHART_GENERIC_vSetChartSourceZuriderev(void)
{
    // The store has to come first, because prvPublishKind publishes whatever the atomic holds at
    // that moment.
    s_ChartInstanceType = CSM_NORMAL;
    prvPublishKind();
}

// ---- opening and closing ------------------------------------------------------------------------

void U_CHART_GENERIC_vChartCardClose(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const U_CHART_GENERIC_CHART_SOURCE_MODE kind = s_ChartInstanceType;
    // With Zuriderev charts as the source the call ends here: no kind is changed and nothing is
    // published.
    if (kind == CSM_NORMAL) return;
    if (kind == CSM_TARNWOLDEN) prvCloseTarnwolden();
    s_ChartInstanceType = CSM_TAMRISKBASEMAP;
    prvPublishKind();
}

void U_CHART_GENERIC_vChartCardOpen(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap)
{
    (void)bBaseMap;
    // The close comes first, as it ends the old instance and drops the old heap and image; the new
    // ones are carved below only when these pointers are null.
    U_CHART_GENERIC_vChartCardClose();
    bool bOpen = false;
    {
        L_MUTEX_Guard lock(RES_CHART_GENERIC);
        const LAYER_RECORD* r = prvOpenableRecord((S32)u32Index);
        const U64 pixels = (U64)nMapX * nMapY;
        // The upper limit keeps the sizes below in range: at 0x10000000 pixels the heap is 7 times
        // that, 1879048192 bytes, which still fits U32. The product is formed in 64 bits, so it
        // cannot wrap before this test. Zero pixels are refused too.
        if (r && pixels > 0 && pixels <= 0x10000000u)
        {
            TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
            // Seven bytes per pixel in two parts: 1024 x 768 gives 2359296 + 3145728 = 5505024
            // bytes.
            const U32 heap = (U32)std::lround(3.0 * (double)pixels) + (U32)(4 * pixels);
            if (!s_pucHeap) s_pucHeap = static_cast<U8*>(T_CHART_pvMalloc(heap));
            if (!s_pucBitmap) s_pucBitmap = static_cast<U8*>(T_CHART_pvMalloc((U32)pixels));
            s_u32BitmapBytes = (U32)pixels;
            t.pucTWHeap = s_pucHeap;
            t.nTWHeapSize = heap;
            (void)ClSetHeap(t.pucTWHeap, t.nTWHeapSize);
            memset(s_ChartPath, 0, sizeof s_ChartPath);
            memcpy(s_ChartPath, r->cCacheID, sizeof r->cCacheID);
            // The heap has been handed to the engine above, before the instance is created, and
            // has to stay in place until ClReleaseHeap.
            t.pTWInstance = ClCreateInstance(r->cPath);
            // Undoes the steps above: the heap is taken back from the engine before its pointers
            // are dropped, and the path is cleared so that no layer is reported as open. The kind
            // stays the one left by the close.
            if (!t.pTWInstance)
            {
                void* pHeap = nullptr;
                (void)ClReleaseHeap(&pHeap);
                t.pTWPalette = nullptr;
                t.pucTWHeap = nullptr;
                t.nTWHeapSize = 0;
                log_me("[%d]%s: s_ChartInstance_Tarnwolden.pTWInstance = NULL", __LINE__,
                       "U_CHART_GENERIC_bChartCardOpen_Tarnwolden");
                s_pucBitmap = nullptr;
                s_pucHeap = nullptr;
                s_u32BitmapBytes = 0;
                memset(s_ChartPath, 0, sizeof s_ChartPath);
                log_me("[%d]%s: set s_pucHeap and s_pucBitmap to NULL", __LINE__,
                       "U_CHART_GENERIC_bChartCardOpen_Tarnwolden");
            }
            else
            {
                (void)ClGetChartPalette(t.pTWInstance, &t.pTWPalette);
                t.clBitmap = {(int)nMapX, (int)nMapY, s_pucBitmap};
                t.hChartInfoEnum = nullptr;
                t.pcChartInfoBufPtr = nullptr;
                t.nChartInfoBufLen = 512;
                // One byte more than the length noted above, for the terminating zero. The buffer
                // lasts until the close and is shared by all enumerations of this instance.
                if (!s_pcChartInfoBuf) s_pcChartInfoBuf = static_cast<char*>(H_MEMORY_pvMalloc(513));
                t.pcChartInfoBuf = s_pcChartInfoBuf;
                t.pcChartInfoBuf[0] = 0;
                bOpen = true;
            }
        }
        else
            log_me("[%d]%s: layer %u has no layer directory", __LINE__, __func__, (unsigned)u32Index);
    }
    if (bOpen)
    {
        // The kind is set only after the instance, palette, image and text buffer are in place,
        // since the render and the text calls go by it.
        s_ChartInstanceType = CSM_TARNWOLDEN;
        prvNudgeZoom();
    }
    // Reached after a failed open as well, where it publishes the kind that the close left.
    prvPublishKind();
}

BOOLEAN U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(S32 s32Index, U32 nMapX, U32 nMapY)
{
    (void)nMapX, (void)nMapY;
    // The image mutex is taken before RES_CHART_GENERIC, the order the chart task also uses; the
    // other way round the two could wait for each other.
    L_MUTEX_Guard image(RES_TZW_JQIMAGE);
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvOpenableRecord(s32Index);
    // Checked before the engine is asked, so a record that cannot be opened leaves the present
    // layer in use.
    if (!r) return FALSE;
    TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
    if (!t.pTWInstance || !ClCreatePath(t.pTWInstance, r->cPath))
    {
        // The engine has freed the instance: nothing of the lake chart is left open.
        log_me("[%d]%s: %s cannot be opened: lake chart closed", __LINE__, __func__, r->cPath);
        // Cleared before prvCloseTarnwolden, which would otherwise destroy the instance a second
        // time.
        t.pTWInstance = nullptr;
        if (s_ChartInstanceType == CSM_TARNWOLDEN)
        {
            prvCloseTarnwolden();
            s_ChartInstanceType = CSM_TAMRISKBASEMAP;
            prvPublishKind();
        }
        return FALSE;
    }
    // The noted id changes only after the engine has switched. Heap, image and palette remain
    // those of the open.
    memset(s_ChartPath, 0, sizeof s_ChartPath);
    memcpy(s_ChartPath, r->cCacheID, sizeof r->cCacheID);
    return TRUE;
}

void U_CHART_GENERIC_vGetCurrentPathName(char* pOut)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    // All 8 bytes are copied whatever the length of the id, so pOut needs room for 8.
    memcpy(pOut, s_ChartPath, sizeof s_ChartPath);
}

// ---- render -----------------------------------------------------------------------------------

ERRORCODE U_CHART_GENERIC_vRenderChart(struct tag_NAV_VIEW_INFO* pNVI, BOOLEAN bRight)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!pNVI) return ERC_FAILURE;
    // The demo comes before the kind, so its picture is drawn whichever source is active.
    if (U_CHART_GENERIC_bIsPOSMode()) return prvDemoPicture(pNVI->pBitmap);
    switch (s_ChartInstanceType.load())
    {
    case CSM_TARNWOLDEN:
    {
        if (!s_ChartInstance_Tarnwolden.pTWInstance) return ERC_FAILURE;
        const ERRORCODE e = prvRenderTarnwolden(pNVI, bRight);
        // The checkpoint may have handled a card change meanwhile.
        if (s_ChartInstanceType == CSM_TAMRISKBASEMAP)
            return U_CHART_GENERIC_vRenderChart_TsTestChartData(pNVI);
        return e;
    }
    case CSM_TAMRISKBASEMAP:
        return U_CHART_GENERIC_vRenderChart_TsTestChartData(pNVI);
    // Kind 0 ends here too: Zuriderev charts are not drawn through this dispatch.
    default:
        return ERC_FAILURE;
    }
}

double U_CHART_GENERIC_fScaleAdjustment(struct tag_NAV_VIEW_INFO* pNVI)
{
    if (s_ChartInstanceType != CSM_TARNWOLDEN)
    {
        // The kept factor is reset as well, so that a later lake chart does not start with that of
        // an earlier one when it is asked without a view.
        fLastAdjustment = 1.0;
        return 1.0;
    }
    if (!pNVI || pNVI->nPixelsPerMMM <= 0) return fLastAdjustment;
    const double dblScale = prvScale(pNVI->nPixelsPerMMM, pNVI->ptCenterMM.y);
    const double nearest = ClAdjustToClosestScale(dblScale);
    // Asked for 10 m per pixel with 8 as the nearest scale, the factor is 10 / 8 = 1.25. A nearest
    // scale of 0 or less gives 1.0 and so avoids the division.
    fLastAdjustment = nearest > 0.0 ? dblScale / nearest : 1.0;
    return fLastAdjustment;
}

int U_CHART_GENERIC_bAbortCallBack_Tarnwolden(void* hInstance, void* pData)
{
    (void)hInstance, (void)pData;
    return T_CHART_bAbortDetailedRender() ? TRUE : FALSE;
}

// ---- object texts ------------------------------------------------------------------------------

namespace
{
// The search distance around a position and the scale: 25 pixels of the chart view drawn last
// (ICPM); without it 20 m at the scale level of the pane (SNCS, SNCL in the left pane).
void prvSearchDistance(double fLatitude, double fLongitude, double* pDistance, double* pScale)
{
    const POSITION pos = {fLatitude, fLongitude};
    POINT mm = {0, 0};
    (void)nv_DegrToMeter(&pos, &mm);
    S32 ppm = 0;
    // With a scale of 2 m per pixel the distance becomes 25 x 2 = 50 m. A value of 0 or less is
    // passed over, as prvScale divides by it.
    if (prvFetchS32(FCID("ICPM"), &ppm) && ppm > 0)
    {
        *pScale = prvScale(ppm, mm.y);
        *pDistance = 25.0 * *pScale;
        return;
    }
    S32 level = 17;
    const FOURCHARID id =
        T_NAV_bIsMyChartPlusChartLeftView(UNKNOWN_VIEW, UNKNOWN_SPLIT) ? FCID("SNCL") : FCID("SNCS");
    if (!prvFetchS32(id, &level)) level = 17;
    // The limits keep the shift below between 7 and 24. Level 17 gives 1 << 15 = 32768 pixels per
    // 2^20 m, which is 32 m per pixel before the latitude is taken into account.
    level = level < 8 ? 8 : level > 25 ? 25 : level;
    *pScale = prvScale((S32)(1u << (32 - level)), mm.y);
    *pDistance = 20.0;
}

char* prvToken(char* pcStart)
{
    // A non-null start begins a new text, null goes on in the one before. Runs of separators count
    // as one, and the text is cut in place: "Dock\r\nDepth\t12" yields "Dock", "Depth" and "12".
    char* tok = strtok_r(pcStart, "\t\n", &s_pcTokenSave);
    if (tok) tok[strcspn(tok, "\r")] = 0;
    return tok;
}
} // namespace

BOOLEAN U_CHART_GENERIC_bEnumChartInfoBegin(double fLatitude, double fLongitude)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    double distance = 0, scale = 0;
    prvSearchDistance(fLatitude, fLongitude, &distance, &scale);
    TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
    if (s_ChartInstanceType != CSM_TARNWOLDEN || !t.pTWInstance) return FALSE;
    // A listing that was not ended is ended here, so a new Begin does not leak its handle.
    // Clearing the token pointer keeps Next from going on in the old text.
    if (t.hChartInfoEnum) ClEndEnumObjectsText(t.hChartInfoEnum);
    t.hChartInfoEnum = nullptr;
    t.pcChartInfoBufPtr = nullptr;
    return ClBeginEnumObjectsText(t.pTWInstance, fLatitude, fLongitude, distance, scale, &t.hChartInfoEnum) ==
                   1
               ? TRUE
               : FALSE;
}

const char* U_CHART_GENERIC_pcEnumChartInfoNext(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
    if (s_ChartInstanceType != CSM_TARNWOLDEN || !t.pcChartInfoBuf) return nullptr;
    // The rest of the current object's text is handed out first; the engine is asked for the next
    // object when no token is left.
    if (t.pcChartInfoBufPtr)
    {
        if (char* tok = prvToken(nullptr))
        {
            t.pcChartInfoBufPtr = tok;
            return tok;
        }
    }
    t.pcChartInfoBufPtr = nullptr;
    // The engine is offered 511 characters of the 513-byte buffer, and the zero set at index 511
    // below ends the text even when it fills that room.
    if (!t.hChartInfoEnum || ClEnumNextObjectText(t.hChartInfoEnum, t.pcChartInfoBuf, 511) != 1)
        return nullptr;
    t.pcChartInfoBuf[511] = 0;
    t.pcChartInfoBufPtr = prvToken(t.pcChartInfoBuf);
    return t.pcChartInfoBufPtr;
}

void U_CHART_GENERIC_pcEnumChartInfoEnd(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    TARNWOLDEN_INSTANCE& t = s_ChartInstance_Tarnwolden;
    if (s_ChartInstanceType != CSM_TARNWOLDEN) return;
    // Ends the engine's listing but keeps the text buffer for the next one; prvCloseTarnwolden
    // frees it.
    if (t.hChartInfoEnum) ClEndEnumObjectsText(t.hChartInfoEnum);
    t.hChartInfoEnum = nullptr;
    t.pcChartInfoBufPtr = nullptr;
}

void* U_CHART_GENERIC_vTZWPilotInit(double fLatitude, double fLongitude, int maxTrackPoints,
                                    double trackPointSpacing, char* pickText, int* pnPickDepth,
                                    int* pnazimuthFromStart, int* pndeeperFlag, int* pnuserPicked)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    double distance = 0, scale = 0;
    prvSearchDistance(fLatitude, fLongitude, &distance, &scale);
    // On this return the output arguments are untouched; they are passed on to the engine and not
    // written here.
    if (s_ChartInstanceType != CSM_TARNWOLDEN) return nullptr;
    return ClTZWPilotInit(s_ChartInstance_Tarnwolden.pTWInstance, fLatitude, fLongitude, distance,
                          maxTrackPoints, trackPointSpacing, pickText, pnPickDepth, pnazimuthFromStart,
                          pndeeperFlag, pnuserPicked);
}

// ---- shop demo ---------------------------------------------------------------------------------

BOOLEAN U_CHART_GENERIC_bIsPOSMode(void)
{
    U32 state = 0;
    // The system state is asked each time, so an IPCG left set after the demonstration state has
    // ended has no effect.
    if (!prvFetchU32(FCID("CCST"), &state) || state != STATE_POINT_OF_SALE) return FALSE;
    BOOLEAN b = FALSE, v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID("IPCG"), &b, &v, nullptr) && v && b ? TRUE : FALSE;
}

void U_CHART_GENERIC_vSetPOSMode(BOOLEAN bPOSMode)
{
    U32 state = 0;
    // Outside the demonstration state a request for TRUE is stored as FALSE, so the item cannot be
    // set in advance.
    const bool bDemo = prvFetchU32(FCID("CCST"), &state) && state == STATE_POINT_OF_SALE;
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("IPCG"), bDemo && bPOSMode ? TRUE : FALSE, P_NORMAL,
                                              D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// ---- cards ------------------------------------------------------------------------------------

BOOLEAN U_CHART_GENERIC_bIsChartCardValid(U32 u32Device)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    S32 type = UNKNOWN;
    (void)H_DATABASE_bFetchS32(u32Device ? FCID("CSL1") : FCID("CSL0"), &type, nullptr, nullptr);
    // Leaves out both UNKNOWN (-1), which is also the preset for a failed fetch, and ZURIDEREV
    // (0).
    return type >= 1 ? TRUE : FALSE;
}

char* U_CHART_GENERIC_pcChartCardName(U32 u32Device)
{
    if (u32Device > 1) return nullptr;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    DD_PATH_Batch batch; // reads only, setup.bin asked twice
    char* name = cppCardName[u32Device];
    // The whole slot buffer is zeroed, so a path that writes nothing returns an empty name. The
    // text handed out by the previous call for this slot changes here.
    memset(name, 0, sizeof cppCardName[0]);
    std::unique_ptr<char, void (*)(void*)> root(U_FILE_psCreateDeviceName("mmc", (int)u32Device),
                                                H_MEMORY_vFree);
    S32 type = UNKNOWN;
    if (!prvFetchS32(u32Device ? FCID("CSL1") : FCID("CSL0"), &type)) type = UNKNOWN;
    char path[64];
    snprintf(path, sizeof path, "/mnt/mmc%d/Tarnwold/setup.bin", (int)u32Device);
    if (type < 1)
        ;
    else if (type == CHARTSELECT)
        snprintf(name, 14, "ChartSelect");
    else if (const char* pcPrefix = prvExists(path) ? U_CHART_GENERIC_pGetPrefix(path) : nullptr)
    {
        // Copied out at once, because the prefix lies in a static buffer of
        // U_CHART_GENERIC_pGetPrefix and path is about to be overwritten.
        const char p0 = pcPrefix[0], p1 = pcPrefix[1];
        snprintf(path, sizeof path, "/mnt/mmc%d/Tarnwold/%c%cminfo.txt", (int)u32Device, p0, p1);
        const bool bInfo = prvExists(path);
        char head[6 * 255]; // the six lines read; once a lookup batch, as the card is named again
        const long got = bInfo ? DD_PATH_s32ReadHead(path, head, sizeof head) : -1;
        if (got >= 0)
        {
            HEAD_LINES in{head, (size_t)got};
            char line[256] = "";
            // Each line overwrites the one before, so the sixth remains. A file with fewer lines
            // leaves an empty name, not its last line.
            for (int n = 0; n < 6; ++n)
                if (!in.Gets(line, sizeof line)) line[0] = 0;
            memcpy(name, line, 14);
        }
        else
        {
            char engine[15] = "";
            const bool bEngine = root && ClChartCardName(root.get(), engine, 14) == 1;
            // The suffix of a card with aerial photos or fishing-spot data, then cut to 13.
            const char* pcSuffix = bInfo                     ? ""
                                   : type == TARNWOLDEN_PLUS ? "+"
                                   : type == PELLANDORIX     ? "-PQ"
                                                             : "";
            // Room for 14 characters of engine name and a suffix of up to 3. The zero fill lets
            // the fixed copy of 13 bytes below take a shorter name with its end. A 12-character
            // name with "-PQ" is 15 long, and the cut leaves just the "-" of the suffix.
            char whole[24] = "";
            // Without a name from the engine the result stays empty; a suffix is not shown alone.
            if (bEngine) snprintf(whole, sizeof whole, "%s%s", engine, pcSuffix);
            memcpy(name, whole, 13);
        }
    }
    for (int i = 0; i < 13; ++i)
        if (name[i] == '\r' || name[i] == '\n') name[i] = 0;
    // The copy from the information file can fill 14 characters; this zero drops the last one, so
    // both sources end at 13.
    name[13] = 0;
    log_me("[%d]%s: cpCardName %s length %d", __LINE__, __func__, name, (int)strlen(name));
    return name;
}

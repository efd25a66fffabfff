// The chart task's slots and chart set-up: the probe of slot 0, the hand-over with the
// navigation task (CSLR), the layer sets of lake-chart cards and their saved choices, the
// opening of the charts with their texts and port services, the best scale level of every map,
// the chart source, the chart settings' defaults, the layer changes from the store and the
// "Map Source" selector.
#include "chart/t_chart_layer.h"
#include "chart/t_chart_priv.h"
#include "chart/t_chart_readb.h"
#include "chart/t_chart_select.h"
#include "chart/u_chart_cache.h"
#include "cards/u_movinand.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "navedit/t_nav_edit.h"
#include "platform/dd_path.h"
#include "ports/gp_bluep.h"
#include "system/h_database.h"
#include "system/model.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "ui/u_menu.h"
#include <cmath>
#include <cstdio>
#include <cstring>

// Holds the table found inside the chart's own file. Set-up and closing write it under
// g_T_CHART_PortServicesMutex, as a search on another task may be reading.
BPTABLE* g_pBluePagesTable[T_CHART_MAX_CHARTS];
// Holds the table of the linked BP2 file. The index is the id of the chart it belongs to, not the
// id of the BP2 file itself.
BPTABLE* g_pBluePagesTable2[T_CHART_MAX_CHARTS];
std::mutex g_T_CHART_PortServicesMutex;

namespace
{
// Filled by T_CHART_READB_nInitCharts on each pass. An entry's position here is also its index in
// s_abSetupFailed.
CHARTCONFIG2 s_ChartList[T_CHART_MAX_CHARTS];
// List entries whose set-up failed with a chart read: later passes leave them out.
BOOLEAN s_abSetupFailed[T_CHART_MAX_CHARTS];

// T_CHART_vEstablishChartTypesInSlots raises CSLR after a probe, and T_CHART_vSetupCharts waits
// until it is back at 0 before it reads the layer list.
constexpr FOURCHARID CSLR = FCID("CSLR"), CLMR = FCID("CLMR");

void prvPubU32(FOURCHARID id, U32 v)
{
    (void)H_DATABASE_bUpdateValueU32(id, v, P_NORMAL);
}
void prvPubS32(FOURCHARID id, S32 v)
{
    (void)H_DATABASE_bUpdateValueS32(id, v, P_NORMAL);
}

// Needs both a successful fetch and the valid flag, so an item that is present but invalid counts
// as missing. The value may be used on true alone.
bool prvFetchS32(FOURCHARID id, S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(id, p, &v, nullptr) && v;
}

void prvCopyCacheId(char* pcDest, const char* pcSource)
{
    // The destination must have room for 8 bytes. Longer ids are cut to 7 characters, and a null
    // source gives an empty id.
    snprintf(pcDest, 8, "%s", pcSource ? pcSource : "");
}

// ---- the slot probe ------------------------------------------------------------------------

bool prvExists(const char* pcPath)
{
    // 255 is the answer taken to mean that the path does not exist.
    return FS_GetFileAttributes(DD_PATH_sResolve(pcPath).c_str()) != 255;
}

// The minfo file of a satellite-photo lake card: its second line begins with "Sklv", or its
// sixth with "Quorveline" (case-blind).
bool prvSatelliteCard(const char* pcPrefix)
{
    char path[64];
    // Uses the first two characters of the prefix, so "AB" leads to ABminfo.txt; the prefix must
    // have both.
    snprintf(path, sizeof path, "/mnt/mmc0/Tarnwold/%c%cminfo.txt", pcPrefix[0], pcPrefix[1]);
    FILE* f = fopen(DD_PATH_sResolve(path).c_str(), "r");
    if (!f) return false;
    char line[256];
    bool bFound = false;
    // Stops after six reads. fgets splits a line longer than 255 characters, and the remainder
    // then counts as a line of its own.
    for (int n = 1; n <= 6 && fgets(line, sizeof line, f); ++n)
        if ((n == 2 && T_NAV_EDIT_s32StrncmpIgnoreCase(line, "Sklv", 4) == 0) ||
            (n == 6 && T_NAV_EDIT_s32StrncmpIgnoreCase(line, "Quorveline", 10) == 0))
            bFound = true;
    fclose(f);
    return bFound;
}

// The order of the tests decides, as the first match wins: a charts folder beats the Tarnwold
// files on the same card, and the tests after the second one rely on setup.bin being there.
LK_MAP_CARD_TYPE prvProbeSlot0(void)
{
    if (prvExists("/mnt/mmc0/vuvedava/charts")) return ZURIDEREV;
    if (!prvExists("/mnt/mmc0/Tarnwold/setup.bin")) return UNKNOWN;
    const char* pcPrefix = U_CHART_GENERIC_pGetPrefix("/mnt/mmc0/Tarnwold/setup.bin");
    if (pcPrefix && prvSatelliteCard(pcPrefix)) return SKELVAN;
    // A lake list without lkjqpq.bin ends in UNKNOWN; it does not fall through to the tests below.
    if (prvExists("/mnt/mmc0/lakes/lakelist.txt"))
        return prvExists("/mnt/mmc0/lakes/lkjqpq.bin") ? PELLANDORIX : UNKNOWN;
    if (prvExists("/mnt/mmc0/Tarnwold/qzgrddef.bin")) return NILVARDAS;
    // Existence is not enough: the attribute must be exactly 16, otherwise the card counts as
    // plain TARNWOLDEN.
    if (FS_GetFileAttributes(DD_PATH_sResolve("/mnt/mmc0/aer/Tarnwold").c_str()) == 16)
        return TARNWOLDEN_PLUS;
    return TARNWOLDEN;
}

// ---- languages --------------------------------------------------------------------------------

// The chart kit's language codes of UI languages 1 to 14; the others are English.
const char* const s_apcChartLanguage[15] = {"EN", "DA", "NL", "FI", "FR", "DE", "EL", "HU",
                                            "IT", "NO", "PL", "PT", "ES", "SV", "CS"};

// ---- layer sets ----------------------------------------------------------------------------

// A saved record (index, card type, cache id packed into the 32 bits of a setting) that still
// fits the layer list.
bool prvSavedRecord(FOURCHARID idIndex, FOURCHARID idType, FOURCHARID idCache, U32 u32Records, S32* pIndex)
{
    // The checks catch cards changed since the save: the index must exist, the card type must be
    // the same and the cache id must agree in its first four bytes. The output is written on full
    // success alone, so callers set their own default.
    S32 index = -1, type = -1;
    U32 cache = 0;
    BOOLEAN v = FALSE;
    if (!prvFetchS32(idIndex, &index) || !prvFetchS32(idType, &type)) return false;
    // A packed id of 0 means that none was saved; prvLayerChange writes it when an overlay is
    // switched off by hand.
    if (!H_DATABASE_bFetchU32(idCache, &cache, &v, nullptr) || !v || cache == 0) return false;
    if (index < 0 || (U32)index >= u32Records) return false;
    if (U_CHART_GENERIC_eGetCardTypeFromIndex((U32)index) != (LK_MAP_CARD_TYPE)type) return false;
    const char* pcCache = U_CHART_GENERIC_pGetChartCacheID((U32)index);
    if (!pcCache) return false;
    // The fifth byte stays zero and ends the text. A short id such as "AB" was packed with zeros
    // behind it, so the comparison ends at the terminator.
    char saved[5] = {};
    memcpy(saved, &cache, 4);
    if (strncmp(saved, pcCache, 4) != 0) return false;
    *pIndex = index;
    return true;
}

// The cache id of a record as the 32 bits of a setting (its first four bytes, zero padded).
U32 prvPackedCacheId(U32 u32Index)
{
    const char* pc = U_CHART_GENERIC_pGetChartCacheID(u32Index);
    U32 packed = 0;
    // strnlen keeps the copy from running past the end of a short id. prvSavedRecord copies the
    // bytes back in the same memory order, so the byte order of the processor plays no part.
    // Without an id the result is 0.
    if (pc) memcpy(&packed, pc, strnlen(pc, 4));
    return packed;
}

void prvPublishOverlay(FOURCHARID idOverlay, FOURCHARID idGroup, S32 s32Overlay, char* pcCacheId)
{
    // A negative overlay gives group -1 and an empty cache id, so nothing of the former overlay is
    // left behind.
    prvPubS32(idOverlay, s32Overlay);
    prvPubS32(idGroup, s32Overlay < 0 ? -1 : (S32)U_CHART_GENERIC_u32GetGroupingFromIndex((U32)s32Overlay));
    prvCopyCacheId(pcCacheId, s32Overlay < 0 ? nullptr : U_CHART_GENERIC_pGetChartCacheID((U32)s32Overlay));
}

void prvClosestLake(void)
{
    // Base 0 and no overlay are the starting values for the search. The result goes to both panes,
    // but not yet to the store: callers set bAuto, and the end of prvChooseLayers publishes it.
    U32 base = 0;
    S32 overlay = -1;
    U_CHART_GENERIC_vFindClosestLake(&base, &overlay);
    chart_task::s_state.s_LayerSet.u32BaseLayerIndex = chart_task::s_state.s_LayerSetR.u32BaseLayerIndex =
        base;
    chart_task::s_state.s_LayerSet.s32OverlayLayerIndex =
        chart_task::s_state.s_LayerSetR.s32OverlayLayerIndex = overlay;
    T_CHART_vSetSatelliteLayer(base, overlay, FALSE);
    T_CHART_vSetSatelliteLayer(base, overlay, TRUE);
}

// Step 4 of the set-up: the layer sets of the lake-chart cards in the slots.
void prvChooseLayers(bool bSaved)
{
    // With a source other than automatic the lake card is closed, and the indices return to their
    // defaults in the layer sets and in the store.
    if (chart_task::s_state.s_ChartSelect != CHART_SELECT_AUTO)
    {
        U_CHART_GENERIC_vChartCardClose();
        T_CHART_vResetLayerIndices();
        return;
    }
    // A type of 1 or above counts as a lake-chart card. Without one in either slot the layer sets
    // stay as they are.
    const LK_MAP_CARD_TYPE k0 = chart_task::s_state.s_eSlotType[0], k1 = chart_task::s_state.s_eSlotType[1];
    const bool c0 = k0 >= 1, c1 = k1 >= 1;
    if (!c0 && !c1) return;
    const U32 records = U_CHART_GENERIC_u32NumOfRecords();
    const bool bGroups = U_CHART_GENERIC_u32GetChartSelectGroups() != 0;
    bool bAuto = false;
    if (c0 && c1)
    {
        S32 clmb = 0;
        // Fetched just to learn whether the item is valid; the value itself is not used.
        if (!prvFetchS32(FCID("CLMB"), &clmb))
        {
            prvPubU32(FCID("CLMB"), 0);
            prvPubU32(FCID("CLGB"), 0);
        }
        // With two different cards and no saved choice, the type with the higher value wins and
        // its first layer becomes the base.
        if (!bSaved && k0 != k1)
        {
            const LK_MAP_CARD_TYPE k = k0 > k1 ? k0 : k1;
            const U32 first = U_CHART_GENERIC_u32FirstLayerOfType(k);
            chart_task::s_state.s_LayerSet.u32BaseLayerIndex =
                chart_task::s_state.s_LayerSetR.u32BaseLayerIndex = first;
            if (k == TARNWOLDEN_PLUS)
            {
                // For this type the first layer is the overlay and the next one the base: a first
                // layer of 4 gives overlay 4 and base 5. The right pane gets the new base, but its
                // overlay is not touched.
                chart_task::s_state.s_LayerSet.s32OverlayLayerIndex = (S32)first;
                chart_task::s_state.s_LayerSet.u32BaseLayerIndex =
                    chart_task::s_state.s_LayerSetR.u32BaseLayerIndex = first + 1;
                // Published on the spot, because bAuto stays false in this case and the block at
                // the end would pass it over.
                prvPublishOverlay(FCID("CLMO"), FCID("CLGO"), (S32)first,
                                  chart_task::s_state.s_LayerSet.cOverlayCacheID);
                T_CHART_vSetSatelliteLayer(first + 1, (S32)first, FALSE);
            }
            else if (k == CHARTSELECT && bGroups)
            {
                prvClosestLake();
                bAuto = true;
            }
        }
        else if (!bSaved && k0 == CHARTSELECT && bGroups)
        {
            prvClosestLake();
            bAuto = true;
        }
    }
    else
    {
        U32 clmb = 0, clmo = 0, clro = 0;
        (void)H_DATABASE_bFetchU32(FCID("CLMB"), &clmb, nullptr, nullptr);
        (void)H_DATABASE_bFetchU32(FCID("CLMO"), &clmo, nullptr, nullptr);
        (void)H_DATABASE_bFetchU32(FCID("CLRO"), &clro, nullptr, nullptr);
        // Read unsigned, an overlay of -1 also resets.
        if (clmb >= records || clmo >= records || clro >= records) T_CHART_vResetLayerIndices();
        const LK_MAP_CARD_TYPE k = c0 ? k0 : k1;
        if (!bSaved && k == CHARTSELECT && bGroups)
        {
            prvClosestLake();
            bAuto = true;
        }
        else if (!bSaved && k == TARNWOLDEN_PLUS)
        {
            // The same pairing with one card in use, where the layers start at 0: overlay 0 and
            // base 1.
            chart_task::s_state.s_LayerSet.u32BaseLayerIndex =
                chart_task::s_state.s_LayerSetR.u32BaseLayerIndex = 1;
            chart_task::s_state.s_LayerSet.s32OverlayLayerIndex = 0;
            T_CHART_vSetSatelliteLayer(1, 0, FALSE);
            bAuto = true;
        }
    }
    // From here on the base of the left set speaks for both panes: the card is opened with it, and
    // its cache id is copied to the right set.
    const U32 base = chart_task::s_state.s_LayerSet.u32BaseLayerIndex;
    prvPubU32(FCID("CLMB"), base);
    prvPubU32(FCID("CLGB"), U_CHART_GENERIC_u32GetGroupingFromIndex(base));
    U_CHART_GENERIC_vChartCardOpen(base, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, TRUE);
    prvCopyCacheId(chart_task::s_state.s_LayerSet.cBaseCacheID, U_CHART_GENERIC_pGetChartCacheID(base));
    prvCopyCacheId(chart_task::s_state.s_LayerSetR.cBaseCacheID, chart_task::s_state.s_LayerSet.cBaseCacheID);
    // Without a saved or automatic choice, the overlay items in the store are not written here.
    if (bSaved || bAuto)
    {
        prvPublishOverlay(FCID("CLMO"), FCID("CLGO"), chart_task::s_state.s_LayerSet.s32OverlayLayerIndex,
                          chart_task::s_state.s_LayerSet.cOverlayCacheID);
        prvPublishOverlay(FCID("CLRO"), FCID("CLGR"), chart_task::s_state.s_LayerSetR.s32OverlayLayerIndex,
                          chart_task::s_state.s_LayerSetR.cOverlayCacheID);
    }
}

// Step 3: the user's saved choice, when it still fits the cards.
bool prvSavedChoice(void)
{
    // The base record is required: if it no longer fits, nothing is changed and the result is
    // false. An overlay that no longer fits just counts as off for its own pane.
    const U32 records = U_CHART_GENERIC_u32NumOfRecords();
    S32 base = -1, overlay = -1, overlayR = -1;
    if (records == 0 || !prvSavedRecord(FCID("SCB1"), FCID("SCB2"), FCID("SCB3"), records, &base))
        return false;
    chart_task::s_state.s_LayerSet.u32BaseLayerIndex = chart_task::s_state.s_LayerSetR.u32BaseLayerIndex =
        (U32)base;
    chart_task::s_state.s_LayerSet.s32OverlayLayerIndex =
        prvSavedRecord(FCID("SCO1"), FCID("SCO2"), FCID("SCO3"), records, &overlay) ? overlay : -1;
    chart_task::s_state.s_LayerSetR.s32OverlayLayerIndex =
        prvSavedRecord(FCID("SO1R"), FCID("SO2R"), FCID("SO3R"), records, &overlayR) ? overlayR : -1;
    return true;
}

// ---- opening the charts ------------------------------------------------------------------------

// A port-services table lent from the image area and set up for chart-file id c: format 3 for
// a BP2 file, 2 (with its directory address) for the data inside a chart; in the port-services
// language, English when the table lacks it.
BPTABLE* prvPortServicesTable(S32 c, U8 u8Format, U32 u32Address, S32 s32Language)
{
    // This memory is not freed singly; prvCloseCharts gives the whole image area back. By then no
    // global pointer may lead to the table.
    BPTABLE* t = (BPTABLE*)T_CHART_pvMalloc(sizeof(BPTABLE));
    (void)bp_ResetBPTable(t);
    (void)bp_SetBluePagesStatus(t, u8Format, u32Address);
    (void)bp_ReadBPTableAddr(t, c);
    if (!BP_bSuccess(bp_SetLanguage(t, s32Language))) (void)bp_SetLanguage(t, BP_LANGUAGE_ENGLISH);
    return t;
}

// Step 6 for one chart: its texts, port services and best scale levels. Runs armed.
void prvSetupChart(SINT c, const char* pcLanguage, S32 s32PortLanguage)
{
    // c is used as an array index, which prvOpenCharts has checked. When a chart read fails, the
    // armed call ends early, and prvCloseCharts then drops whatever was stored up to that point.
    RESOURCECONTEXT2* pRes = (RESOURCECONTEXT2*)T_CHART_pvMalloc(sizeof(RESOURCECONTEXT2));
    memset(pRes, 0, sizeof *pRes);
    // T_CHART_bGetResourceContext compares this with the id it is asked for and refuses a context
    // that belongs to another chart.
    pRes->iChartDeviceId = c;
    pRes->usCurrentlySelectedLanguage = 0;
    chart_task::s_state.s_pResourceContext[c] = pRes;
    SINT languages = 0;
    if (ch2_LoadLanguageDirectory(c, pRes, &languages) == CH2_SUCCESS)
    {
        // Tries "LL", then the language of the user interface, then "EN", whose result is not
        // tested. The text table is loaded after whichever was set.
        if (ch2_SetLanguage("LL", pRes) != CH2_SUCCESS && ch2_SetLanguage(pcLanguage, pRes) != CH2_SUCCESS)
            (void)ch2_SetLanguage("EN", pRes);
        (void)ch2_LoadTextResourceTable(pRes);
    }
    // Other file types keep the two null tables that prvOpenCharts stored before the call.
    if (U_CHART_CACHE_eGetChartFileType(c) == CHART_FILETYPE_NV2)
    {
        // A negative id means that there is no linked BP2 file, and the linked table stays null.
        const S32 bp2 = U_CHART_CACHE_s32GetBP2ChartId(c);
        BPTABLE* pLinked = bp2 >= 0 ? prvPortServicesTable(bp2, 3, 0, s32PortLanguage) : nullptr;
        BPTABLE* pOwn = nullptr;
        BLUEPAGESCONTEXT2 bp{};
        U32 address = 0;
        // The own table needs both the directory and an address from it. If either is missing,
        // null is published for it.
        if (ch2_LoadBluePagesDirectory(c, &bp) == CH2_SUCCESS &&
            ch2_GetBluePagesAddress(&bp, &address, 1) == CH2_SUCCESS)
            pOwn = prvPortServicesTable(c, 2, address, s32PortLanguage);
        // Searches on other tasks see a table only once it is whole.
        std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
        g_pBluePagesTable2[c] = pLinked;
        g_pBluePagesTable[c] = pOwn;
    }
    const MAPDIRECTORY2* pDir = chart_task::s_state.s_MapDirectory[c];
    if (pDir && pDir->iNumOfMaps > 0)
    {
        // Holds one value per map in the order of sMapHeader, so the same map index serves both. A
        // chart without maps keeps the null set by prvOpenCharts.
        S32* pBest = (S32*)T_CHART_pvMalloc((U32)(sizeof(S32) * (U32)pDir->iNumOfMaps));
        for (SINT j = 0; j < pDir->iNumOfMaps; ++j)
            pBest[j] = chart_task::prvBestScale(&pDir->sMapHeader[j]);
        chart_task::s_state.s_nBestChartScale[c] = pBest;
    }
}

// Steps 5 to 7: the charts opened and set up; a chart read failure marks its list entry, undoes
// the pass and starts again without it.
void prvOpenCharts(const char* pcLanguage, S32 s32PortLanguage)
{
    // The loop ends because each repeat has marked one more list entry, which later passes skip; a
    // pass without a failure returns.
    for (;;)
    {
        // The failure marks go by list position, so they rely on this call listing the same charts
        // in the same order on each pass.
        chart_task::s_state.s_nNumCharts =
            T_CHART_READB_nInitCharts(s_ChartList, chart_task::s_state.s_MapDirectory);
        T_CHART_vRegisterChartSelectMenuItem();
        (void)H_DATABASE_bUpdateValueBoolean(FCID("IPEN"), U_CHART_CACHE_bSetupOrvaneCharts(), P_NORMAL);
        S32 failed = -1;
        for (S32 i = 0; i < chart_task::s_state.s_nNumCharts && failed < 0; ++i)
        {
            const CHARTCONFIG2& e = s_ChartList[i];
            // The id indexes arrays of T_CHART_MAX_CHARTS entries, so it has to be in range before
            // anything is stored under it.
            if (e.iChartId < 0 || e.iChartId >= T_CHART_MAX_CHARTS || s_abSetupFailed[i]) continue;
            const SINT c = e.iChartId;
            {
                // Both tables start from null, so a chart that gets no port services is not left
                // with tables from earlier.
                std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
                g_pBluePagesTable[c] = g_pBluePagesTable2[c] = nullptr;
            }
            chart_task::s_state.s_nBestChartScale[c] = nullptr;
            // Nonzero means that a chart read failed inside the lambda. The loop stops there,
            // since the whole pass is undone anyway.
            if (U_CHART_CACHE_nArmed([&] { prvSetupChart(c, pcLanguage, s32PortLanguage); }) != 0)
            {
                char name[256];
                (void)U_CHART_CACHE_bGetChartFilename(c, name);
                log_me("chart setup: %s refused: a chart read failed", name);
                failed = i;
                break;
            }
            chart_task::s_state.s_bChartDeviceIsRemovable[c] = e.bDeviceIsRemovable;
            chart_task::s_state.s_eChartSelectFileType[c] = (CHART_SELECT_FILE_TYPE)e.ucChartSelectFileType;
        }
        if (failed < 0) return;
        s_abSetupFailed[failed] = TRUE;
        // This drops the charts that worked as well: their tables lie in the image area, which is
        // given back as a whole. The next pass builds them again.
        chart_task::prvCloseCharts();
        U_CHART_GENERIC_vChartCardClose();
        T_CHART_vResetLayerIndices();
    }
}

struct SETTING_DEFAULT
{
    FOURCHARID id;
    char cKind; // 'u' U32, 's' S32, 'b' boolean, 'f' float, 'd' depth in feet (domestic) or metres
    DATA_TYPE eType;
    // The columns hold separate round figures, not one depth converted: SCSD is 15 feet on a
    // domestic model and 5 metres on the others.
    double dDomestic, dInternational;
};

// clang-format off
const SETTING_DEFAULT s_aDefaults[] = {
    {FCID("SCMB"), 'u', D_UNKNOWN, 1, 1},
    {FCID("SCOE"), 'b', D_UNKNOWN, 0, 0},
    {FCID("SCLG"), 'b', D_UNKNOWN, 0, 0},
    {FCID("SCSS"), 'b', D_UNKNOWN, 1, 1},
    {FCID("SCDL"), 'u', D_UNKNOWN, 3, 3},
    {FCID("SCSD"), 'd', D_DEPTH, 15, 5},
    {FCID("SCOT"), 's', D_UNKNOWN, 0, 0},
    {FCID("SCON"), 's', D_UNKNOWN, 0, 0},
    {FCID("SCSN"), 'u', D_UNKNOWN, 1, 1},
    {FCID("SCHD"), 'f', D_DEPTH, 0, 0},
    {FCID("SCOD"), 'f', D_DEPTH, 0, 0},
    {FCID("SCRD"), 'f', D_DEPTH, 0, 0},
    {FCID("SCHR"), 'd', D_DEPTH, 5, 2},
    {FCID("SCOQ"), 'd', D_DEPTH, 5, 2},
    {FCID("SCRQ"), 'd', D_DEPTH, 5, 2},
    {FCID("SCHZ"), 'f', D_DEPTH, 0, 0},
    {FCID("SCOZ"), 'f', D_DEPTH, 0, 0},
    {FCID("SCRZ"), 'f', D_DEPTH, 0, 0},
    {FCID("SCLO"), 'f', D_DEPTH, 0, 0},
    {FCID("SCCL"), 'u', D_UNKNOWN, 1, 1},
    {FCID("SCOL"), 'u', D_UNKNOWN, 1, 1},
    {FCID("SCRL"), 'u', D_UNKNOWN, 1, 1},
    {FCID("SCDC"), 'u', D_UNKNOWN, 4, 4},
    {FCID("SCOC"), 's', D_SIGNED32, 4, 4},
    {FCID("SCRC"), 's', D_SIGNED32, 4, 4},
    {FCID("IPCG"), 'u', D_UNKNOWN, 0, 0},
    {FCID("CART"), 'u', D_UNKNOWN, 0, 0},
    {FCID("CALT"), 'u', D_UNKNOWN, 0, 0},
};
// clang-format on

void prvWriteDefault(const SETTING_DEFAULT& d, U32 prio, bool bDomestic)
{
    const double v = bDomestic ? d.dDomestic : d.dInternational;
    switch (d.cKind)
    {
    case 'u':
        (void)H_DATABASE_bUpdateEverythingU32(d.id, (U32)v, prio, d.eType, nullptr, DB_NEVER_EXPIRES);
        break;
    case 's':
        (void)H_DATABASE_bUpdateEverythingS32(d.id, (S32)v, prio, d.eType, nullptr, DB_NEVER_EXPIRES);
        break;
    case 'b':
        (void)H_DATABASE_bUpdateEverythingBoolean(d.id, v != 0 ? TRUE : FALSE, prio, d.eType, nullptr,
                                                  DB_NEVER_EXPIRES);
        break;
    case 'f':
        (void)H_DATABASE_bUpdateEverythingFloat(d.id, (F32)v, prio, d.eType, nullptr, DB_NEVER_EXPIRES);
        break;
    // Converted to the internal unit before it is stored, with the column's own unit: 15 as feet
    // or 5 as metres. Values of kind 'f' go in unconverted, which does no harm to the zeros the
    // table has for them.
    default: // 'd'
        (void)H_DATABASE_bUpdateEverythingFloat(
            d.id, (F32)dConvertToInternal(v, D_DISTANCE, bDomestic ? U_FEET : U_METRES), prio, d.eType,
            nullptr, DB_NEVER_EXPIRES);
        break;
    }
}

// Set by the re-probe below, cleared by a card change.
bool s_bReprobed = false;

// The reaction to a layer that cannot be opened: with a lake-chart card in a slot, the slots are
// probed again and the charts reloaded, once a card change: a layer the probe of the same cards
// cannot open fails the same way again, and the probe and reload would follow each other
// without end.
bool prvReprobeWhenLakeCard(void)
{
    // True means that a reload has been requested and the caller must stop there, as the layers
    // will be chosen anew. False means that the caller carries on with what it has.
    if (chart_task::s_state.s_eSlotType[0] < 1 && chart_task::s_state.s_eSlotType[1] < 1) return false;
    if (s_bReprobed)
    {
        log_me("[%d]%s: the layer still cannot be opened: left closed until the cards change", __LINE__,
               __func__);
        return false;
    }
    // Set before the request, so that a second failure after the reload finds it.
    s_bReprobed = true;
    chart_task::prvRequestReload(TRUE);
    return true;
}
} // namespace

// ---- shared with the other chart files ---------------------------------------------------------

namespace chart_task
{
void prvAllowReprobe(void)
{
    s_bReprobed = false;
}

S32 prvBestScale(const MAPHEADER2* h)
{
    const double f = h->fMinField * 0.00026993904776301513;
    // Written as !(f > 0.0) so that NaN is caught along with zero and negative values, none of
    // which has a usable logarithm. A map whose top is not above its bottom gets no scale either.
    if (!(f > 0.0) || !std::isfinite(f) || h->slTopInMercatorMeters <= h->slBottomInMercatorMeters)
        return CHART_BEST_SCALE_NONE;
    // The factor is close to 1 / ln 2, so this rounds log2(f) to a whole number. With f = 8 it
    // gives 3, and an iMaxOvz of 2 then makes the result 3 + 2 + 15 = 20.
    const long b = lrint(std::log(f) * 1.4426950420544162);
    return (S32)b + h->sEnvLim.iMaxOvz + 15;
}

// An index of 5 gives "DE", and 15 or more gives "EN" in place of a read past the table. The
// port-services language comes from a mapping of its own.
void prvChartLanguage(U32 u32Language, const char** ppcCode, U32* pu32PortLanguage)
{
    *ppcCode = u32Language < 15 ? s_apcChartLanguage[u32Language] : "EN";
    *pu32PortLanguage = (U32)BP_s32LanguageOfSystem((S32)u32Language);
}

void prvCloseCharts(void)
{
    // No search may be reading a table while its file closes and its memory is given back.
    std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
    chart_task::s_state.s_bBaseMapBesideCards = FALSE;
    U_CHART_CACHE_vCloseAllChartFiles();
    // The pointers are just dropped; the memory that prvSetupChart took goes back in one piece at
    // the end.
    for (S32 c = 0; c < T_CHART_MAX_CHARTS; ++c)
    {
        chart_task::s_state.s_MapDirectory[c] = nullptr;
        chart_task::s_state.s_nBestChartScale[c] = nullptr;
        chart_task::s_state.s_pResourceContext[c] = nullptr;
        g_pBluePagesTable[c] = g_pBluePagesTable2[c] = nullptr;
    }
    chart_task::s_state.s_nNumCharts = 0;
    U_CHART_GENERIC_vChartCardClose();
    // Comes last, when the files are closed and the pointers into the area are gone.
    prvGiveBackImageArea();
}

// Brings a changed layer item into the layer sets. A base change goes to both panes, an overlay
// change to one. An early return means that a reload was requested, and that reload makes the
// remaining steps pointless.
void prvLayerChange(FOURCHARID fcid, S32 v)
{
    const U32 records = U_CHART_GENERIC_u32NumOfRecords();
    // The sign is tested before the cast, so -1 does not turn into a huge index.
    const bool bRecord = v >= 0 && (U32)v < records;
    if (fcid == FCID("CLMB"))
    {
        chart_task::s_state.s_LayerSet.u32BaseLayerIndex = (U32)v;
        if (!bRecord)
            chart_task::s_state.s_LayerSet.cBaseCacheID[0] = 0;
        else
        {
            // Through the order of && the re-probe is asked for just when the opening fails. If it
            // is refused, the work goes on and the index and cache id are still recorded.
            if (!U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(v, T_CHART_IMAGE_WIDTH,
                                                                      T_CHART_IMAGE_HEIGHT) &&
                prvReprobeWhenLakeCard())
                return;
            const char* pcCache = U_CHART_GENERIC_pGetChartCacheID((U32)v);
            if (!pcCache && prvReprobeWhenLakeCard()) return;
            prvCopyCacheId(chart_task::s_state.s_LayerSet.cBaseCacheID, pcCache);
            // Resets and automatic choices arrive through the same item. Without this test they
            // would overwrite the choice the user saved.
            if (T_CHART_SELECT_bIsManual(Base))
            {
                prvPubS32(FCID("SCB1"), v);
                prvPubS32(FCID("SCB2"), U_CHART_GENERIC_eGetCardTypeFromIndex((U32)v));
                if (U_CHART_GENERIC_eGetCardTypeFromIndex((U32)v) == CHARTSELECT)
                    prvPubU32(FCID("SCB3"), prvPackedCacheId((U32)v));
                // Lowered once the pick is saved, so that the next automatic change of the base is
                // not saved as well.
                T_CHART_SELECT_vResetManual(Base);
            }
        }
        chart_task::s_state.s_LayerSetR.u32BaseLayerIndex = chart_task::s_state.s_LayerSet.u32BaseLayerIndex;
        prvCopyCacheId(chart_task::s_state.s_LayerSetR.cBaseCacheID,
                       chart_task::s_state.s_LayerSet.cBaseCacheID);
        // The satellite option depends on base and overlay together, so a new base calls for a new
        // option in both panes.
        T_CHART_vSetSatelliteLayer(chart_task::s_state.s_LayerSet.u32BaseLayerIndex,
                                   chart_task::s_state.s_LayerSet.s32OverlayLayerIndex, FALSE);
        T_CHART_vSetSatelliteLayer(chart_task::s_state.s_LayerSetR.u32BaseLayerIndex,
                                   chart_task::s_state.s_LayerSetR.s32OverlayLayerIndex, TRUE);
        return;
    }
    const bool bRight = fcid == FCID("CLRO");
    if (!bRight && fcid != FCID("CLMO")) return;
    // A reference to the pane's set, with matching setting ids below, lets the rest of the
    // function serve either pane.
    CHART_LAYER_SET& set = bRight ? chart_task::s_state.s_LayerSetR : chart_task::s_state.s_LayerSet;
    const CS_LAYER_TYPE kind = bRight ? OverlayR : Overlay;
    const FOURCHARID id1 = bRight ? FCID("SO1R") : FCID("SCO1"), id2 = bRight ? FCID("SO2R") : FCID("SCO2"),
                     id3 = bRight ? FCID("SO3R") : FCID("SCO3");
    set.s32OverlayLayerIndex = v;
    if (v == -1)
    {
        // A base outside the list is put back to 0 in the store. Otherwise the card is opened
        // again for the base layer alone.
        if (records == 0 || set.u32BaseLayerIndex >= records)
        {
            prvPubU32(FCID("CLMB"), 0);
            prvPubU32(FCID("CLGB"), 0);
        }
        else if (!U_CHART_GENERIC_vChartCardOpen_TarnwoldenDualMMCPath(
                     (S32)set.u32BaseLayerIndex, T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT) &&
                 prvReprobeWhenLakeCard())
            return;
        set.cOverlayCacheID[0] = 0;
        if (T_CHART_SELECT_bIsManual(kind))
        {
            // -1, -1 and 0 fail the checks of prvSavedRecord, so the next set-up restores no
            // overlay for this pane.
            prvPubS32(id1, -1);
            prvPubS32(id2, -1);
            prvPubU32(id3, 0);
        }
    }
    else
    {
        const char* pcCache = bRecord ? U_CHART_GENERIC_pGetChartCacheID((U32)v) : nullptr;
        if (!pcCache)
        {
            // An index without a cache id must not stay in the set. It becomes "off" before the
            // re-probe is asked for, so that this holds even when the re-probe is refused.
            set.s32OverlayLayerIndex = -1;
            if (prvReprobeWhenLakeCard()) return;
        }
        prvCopyCacheId(set.cOverlayCacheID, pcCache);
        if (pcCache && T_CHART_SELECT_bIsManual(kind))
        {
            const LK_MAP_CARD_TYPE type = U_CHART_GENERIC_eGetCardTypeFromIndex((U32)v);
            prvPubS32(id1, v);
            prvPubS32(id2, type);
            if (type == CHARTSELECT) prvPubU32(id3, prvPackedCacheId((U32)v));
            // The base is saved along with the overlay, because prvSavedChoice restores no overlay
            // unless the base record fits.
            const U32 base = set.u32BaseLayerIndex;
            const LK_MAP_CARD_TYPE baseType = U_CHART_GENERIC_eGetCardTypeFromIndex(base);
            prvPubS32(FCID("SCB1"), (S32)base);
            prvPubS32(FCID("SCB2"), baseType);
            if (baseType == CHARTSELECT) prvPubU32(FCID("SCB3"), prvPackedCacheId(base));
        }
    }
    T_CHART_vSetSatelliteLayer(set.u32BaseLayerIndex, set.s32OverlayLayerIndex, bRight);
}
} // namespace chart_task

// ---- the interfaces -----------------------------------------------------------------------------

void T_CHART_vEstablishChartTypesInSlots(BOOLEAN bForce)
{
    (void)bForce;
    (void)H_DATABASE_bUpdateValueBoolean(CLMR, FALSE, P_NORMAL);
    {
        // The braces limit the lock to the reset; the probe reads files and runs without it.
        L_MUTEX_Guard lock(RES_NAV_EDIT);
        T_NAV_EDIT_vResetState();
    }
    // The probe covers slot 0 alone, so slot 1 is entered as UNKNOWN.
    chart_task::s_state.s_eSlotType[1] = UNKNOWN;
    chart_task::s_state.s_eSlotType[0] = prvProbeSlot0();
    // Both types are in the store before CSLR is raised below, so a task that reacts to CSLR finds
    // the new values.
    for (U32 slot = 0; slot < 2; ++slot)
        (void)H_DATABASE_bUpdateEverythingS32(slot ? FCID("CSL1") : FCID("CSL0"),
                                              chart_task::s_state.s_eSlotType[slot], P_NORMAL, D_UNKNOWN,
                                              nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateValueBoolean(CSLR, TRUE, P_NORMAL);
}

void T_CHART_vSetupCharts(U32 u32Language)
{
    const char* pcLanguage = "EN";
    U32 u32PortLanguage = 1;
    chart_task::prvChartLanguage(u32Language, &pcLanguage, &u32PortLanguage);
    // The navigation task builds the lake-chart layer list meanwhile.
    for (;;)
    {
        // A failed fetch ends the wait just as a 0 does, so a missing item cannot hold up the
        // set-up for ever.
        U32 ready = 0;
        if (!H_DATABASE_bFetchU32(CSLR, &ready, nullptr, nullptr) || ready == 0) break;
        (void)L_TASK_bSleep(2);
        // Lets the task be ended while it is still waiting.
        L_TASK_vEndIfTold();
    }
    // The inner call runs first and fills the layer sets; prvChooseLayers then keeps or replaces
    // them and publishes the result. Both read the layer list, hence the wait above.
    prvChooseLayers(prvSavedChoice());
    // The marks hold for one set-up, so a chart that failed in an earlier one gets another try.
    for (BOOLEAN& b : s_abSetupFailed)
        b = FALSE;
    prvOpenCharts(pcLanguage, (S32)u32PortLanguage);
    const bool bBaseMap = U_CHART_GENERIC_bHasTamriskData() == TRUE;
    // Choosing the base map opens it whenever its data exists. In automatic mode it steps in just
    // when neither a Tarnwolden chart nor a Zuriderev chart from the SD card is there.
    if (bBaseMap &&
        (chart_task::s_state.s_ChartSelect == CHART_SELECT_TAMRISK_BASEMAP ||
         (chart_task::s_state.s_ChartSelect == CHART_SELECT_AUTO && !U_CHART_GENERIC_bIsChartTarnwolden() &&
          !T_CHART_READB_bHasZuriderevChartFromSdCard())))
        U_CHART_GENERIC_vChartCardOpenTamrisk(chart_task::s_state.s_LayerSet.u32BaseLayerIndex,
                                              T_CHART_IMAGE_WIDTH, T_CHART_IMAGE_HEIGHT, TRUE);
    else if (!U_CHART_GENERIC_bIsChartTarnwolden())
        U_CHART_GENERIC_vSetChartSourceZuriderev();
    // Worked out after the source has been settled above, since the last condition asks for that
    // source.
    chart_task::s_state.s_bBaseMapBesideCards = bBaseMap &&
                                                chart_task::s_state.s_ChartSelect == CHART_SELECT_AUTO &&
                                                U_CHART_GENERIC_bIsChartZuriderev();
    (void)L_SEMA_Signal(SEMA_CHART3D_SETUP);
}

void T_CHART_vResetLayerIndices(void)
{
    // Both panes return to base 0, the first record, with no overlay. The same values go to the
    // store below, from which the select task refreshes its own copies.
    for (CHART_LAYER_SET* p : {&chart_task::s_state.s_LayerSet, &chart_task::s_state.s_LayerSetR})
    {
        p->u32BaseLayerIndex = 0;
        p->s32OverlayLayerIndex = -1;
        p->u8Alpha = 255;
        p->cBaseCacheID[0] = p->cOverlayCacheID[0] = 0;
    }
    prvPubU32(FCID("CALT"), 0);
    prvPubU32(FCID("CLMB"), 0);
    prvPubS32(FCID("CLMO"), -1);
    prvPubU32(FCID("CLGB"), 0);
    prvPubS32(FCID("CLGO"), -1);
    prvPubS32(FCID("CLRO"), -1);
    prvPubS32(FCID("CLGR"), -1);
    prvPubU32(FCID("CART"), 0);
}

void T_CHART_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    // Forcing changes the priority of the writes, not the values: the table and the two layer
    // items are written either way.
    const U32 prio = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    const bool bDomestic = MODEL_bDomesticModel();
    // The layer items written after the loop take the current layer set as their default, so they
    // cannot be constants in the table.
    for (const SETTING_DEFAULT& d : s_aDefaults)
        prvWriteDefault(d, prio, bDomestic);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CLMB"), chart_task::s_state.s_LayerSet.u32BaseLayerIndex,
                                          prio, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CLMO"), chart_task::s_state.s_LayerSet.s32OverlayLayerIndex,
                                          prio, D_SIGNED32, nullptr, DB_NEVER_EXPIRES);
    T_CHART_LAYER_vSetupDatabaseItems(bForceFactoryDefaults);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SCSL"), CHART_SELECT_AUTO, prio, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingBoolean(CLMR, FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void T_CHART_vSetSatelliteLayer(U32 u32Base, S32 s32Overlay, BOOLEAN bRight)
{
    // A base without a layer ID ends the call, and the pane keeps the option it had.
    if (!U_CHART_GENERIC_pGetLayerID(u32Base)) return;
    U32 option = 0;
    const char* pcOverlay = s32Overlay >= 0 ? U_CHART_GENERIC_pGetLayerID((U32)s32Overlay) : nullptr;
    // Both conditions are needed: a base of display group 2 and an overlay whose layer ID is "2D".
    // Otherwise the option is reset to 0.
    if (U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(u32Base) == 2 && pcOverlay &&
        strcmp(pcOverlay, "2D") == 0)
    {
        S32 colours = 0;
        (void)H_DATABASE_bFetchS32(bRight ? FCID("SCRC") : FCID("SCOC"), &colours, nullptr, nullptr);
        // A colour setting of -1 gives option 2. Other values give 1, and so does the preset 0
        // when there is nothing to fetch.
        option = colours == -1 ? 2 : 1;
    }
    (bRight ? chart_task::s_state.s_LayerSetR : chart_task::s_state.s_LayerSet).u32SatelliteMapOption =
        option;
}

void T_CHART_vRegisterChartSelectMenuItem(void)
{
    U32 selection = CHART_SELECT_AUTO;
    (void)H_DATABASE_bFetchU32(FCID("SCSL"), &selection, nullptr, nullptr);
    const BOOLEAN bChartCard = T_CHART_READB_bIsChartCard(0);
    // These two selections need a chart card. Without one the choice returns to automatic, in the
    // store and in the task's state, and a note tells the user.
    if (!bChartCard && (selection == CHART_SELECT_CHART || selection == CHART_SELECT_FINMARK))
    {
        prvPubU32(FCID("SCSL"), CHART_SELECT_AUTO);
        chart_task::s_state.s_ChartSelect = CHART_SELECT_AUTO;
        T_NAV_vSetNavUINote(CHART_Card_Not_Found, nullptr, FALSE);
    }
    // Read by the menu task after this returns.
    static DB_TEXT_TABLE s_aChoices[MAX_CHART_SELECTIONS];
    static U32 s_aValues[MAX_CHART_SELECTIONS];
    U32 n = 0;
    // Writes text and value at the same position, so the two arrays stay paired. A Finmark card
    // leads to five entries in total, so MAX_CHART_SELECTIONS must be at least 5.
    auto add = [&n](DB_TEXT_TABLE t, U32 v)
    {
        s_aChoices[n] = t;
        s_aValues[n++] = v;
    };
    add(CHART_Auto, CHART_SELECT_AUTO);
    add(chart_task::s_state.s_bTessivane ? CHART_Tessi_Vane : CHART_YasTel, CHART_SELECT_INTERNAL);
    if (bChartCard)
    {
        add(CUR_Chart_Card, CHART_SELECT_CHART);
        if (T_CHART_READB_bIsFinmarkCard(0)) add(CHART_Finmark_Card, CHART_SELECT_FINMARK);
    }
    add(CHART_Veltramore_Basemap, CHART_SELECT_TAMRISK_BASEMAP);
    (void)U_MENU_bRegisterMainSelectorMenu(CHART_Map_Source, CUR_Chart, MENU_CHART_SELECT, FCID("SCSL"), n,
                                           s_aChoices, s_aValues, M_BASIC);
}

void T_CHART_vCallRegisterChartSelectMenuItem(void)
{
    T_CHART_vRegisterChartSelectMenuItem();
}

BOOLEAN T_CHART_bGetResourceContext(RESOURCECONTEXT2** pResourceContext, SINT nChartId)
{
    if (!pResourceContext) return FALSE;
    *pResourceContext = nullptr;
    // The output has been set to null before this test, so a refused call leaves no old pointer
    // with the caller.
    if (nChartId < 0 || nChartId >= T_CHART_MAX_CHARTS) return FALSE;
    RESOURCECONTEXT2* p = chart_task::s_state.s_pResourceContext[nChartId];
    if (!p || p->iChartDeviceId != nChartId) return FALSE;
    *pResourceContext = p;
    return TRUE;
}

BOOLEAN T_CHART_bGetMapDirectory(MAPDIRECTORY2** pMapDirectory, int nChartId)
{
    if (!pMapDirectory) return FALSE;
    *pMapDirectory = nChartId >= 0 && nChartId < T_CHART_MAX_CHARTS
                         ? chart_task::s_state.s_MapDirectory[nChartId]
                         : nullptr;
    // An id out of range and a chart without a loaded directory look the same to the caller: a
    // null pointer and FALSE.
    return *pMapDirectory ? TRUE : FALSE;
}

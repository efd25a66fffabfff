// The port at a chart point and what it offers, and the two actions that show a port's
// material: its pilot-book page in the HTML viewer and its panoramic photo in the dialog.
// The openers run on the chart info task.
#include "cards/u_file.h"
#include "chart/t_chart.h"
#include "chart/u_chart_cache.h"
#include "graphics/g_buffers.h"
#include "imagery/iit.h"
#include "imagery/t_html.h"
#include "info/t_nav_info_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "zuriderev/gp2chart.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
constexpr U8 CLASS_PANPHO = 215;
constexpr SINT LAYER_PANPHO = 184;
constexpr U16 ATTR_IMGFIL = 213, ATTR_FLPATH = 214;
constexpr U32 NAME_BYTES = 127;

// Guards the flag and the answers below as one unit. While answers are installed, the port,
// pilot-book and photo queries return them before looking at a chart.
std::mutex s_StandInLock;
bool s_bStandIn = false;
NAV_INFO_STAND_IN s_StandIn = {FALSE, {0, 0}, 0, FALSE, FALSE, FALSE};

// Copies the answers out under the lock so the caller can read them after it is released. When
// none are installed, *p is left unwritten and must not be read.
bool prvStandIn(NAV_INFO_STAND_IN* p)
{
    std::lock_guard<std::mutex> lock(s_StandInLock);
    if (s_bStandIn) *p = s_StandIn;
    return s_bStandIn;
}

// True needs a successful fetch, a valid value and a set value, so an unreadable setting counts as
// off. The array parameter makes the compiler insist on four-character ids.
bool prvFetchBool(const char (&id)[5])
{
    BOOLEAN b = FALSE, v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID(id), &b, &v, nullptr) && v && b;
}

// The search radius of a map context, nautical miles.
double prvRadius(const MAPCONTEXT2& map)
{
    // The factor is 1 / 25.6, so a range of 12.8 gives a radius of 0.5.
    return map.sMapView.fRange * 0.0390625;
}

// The single closest site of the table (filters 1, 3): its code and position.
bool prvClosestPort(BPTABLE* pTable, const POINT& pt, S32* pCode, POINT* pAt)
{
    if (!pTable || !BP_bSuccess(bp_SetSiteFilters(pTable, PORT, ALL_SITES, nullptr))) return false;
    // Element 0 receives the number of sites found and the codes start at element 1, hence two
    // elements for one requested site.
    S32 list[2] = {0, 0};
    if (!BP_bSuccess(bp_GetClosestPortCodes(pTable, pt.x, pt.y, list, 1)) || list[0] != 1) return false;
    if (!BP_bSuccess(bp_GetPortCoord(pTable, list[1], &pAt->x, &pAt->y))) return false;
    *pCode = list[1];
    return true;
}

// Goes from the chart under the cursor to that chart's port table, then to its closest port, which
// counts if it lies at the cursor or within the radius. Both callers hold
// g_T_CHART_PortServicesMutex. pMap is required and stays filled for the caller, while the other
// two outputs may be null and are written on success alone.
bool prvPortAt(const POINT* pptCursor, POINT* pptPort, S32* pCode, MAPCONTEXT2* pMap)
{
    RESOURCECONTEXT2* pRes = nullptr;
    if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, pptCursor, pMap, &pRes)) return false;
    const S32 id = pMap->sMapHeader.iChartDeviceId;
    // The device id indexes g_pBluePagesTable2 here and again in the pilot-book query, which
    // relies on this range check.
    if (id < 0 || id >= T_CHART_MAX_CHARTS) return false;
    S32 code = 0;
    POINT at;
    if (!prvClosestPort(g_pBluePagesTable2[id], *pptCursor, &code, &at)) return false;
    if (at.x != pptCursor->x || at.y != pptCursor->y)
    {
        double nm = 0.0;
        // The negated comparison refuses a port exactly at the radius, and a NaN distance too.
        if (!nav_info::Distance(*pptCursor, at, &nm) || !(nm < prvRadius(*pMap))) return false;
    }
    if (pptPort) *pptPort = at;
    if (pCode) *pCode = code;
    return true;
}

// TRUE when the entry's name is the image number and then no further digit ("1.jpg" for 1,
// not "12.jpg"), compared without regard to case.
bool prvNameMatches(const char* name, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    // A name shorter than the prefix stops at its own terminator, which differs from the prefix
    // character, so neither this loop nor the digit test reads past the end.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)name[i]) != std::tolower((unsigned char)prefix[i])) return false;
    return !std::isdigit((unsigned char)name[n]);
}

// Loads the photo file into the dialog's bitmap; FALSE (with a log line) when it cannot be
// read, so that the next entry is tried.
bool prvLoadPhoto(const char* path)
{
    // Held until the photo is decoded, so the dialog state and the shared pixels cannot change
    // midway under this lock. RES_IIT is taken inside it, and other code needing both should keep
    // that order.
    L_MUTEX_Guard lock(RES_NAV_INFO);
    // True here means there is nothing left to try: the dialog has closed or a photo is already
    // shown.
    if (!s_navinfo.s_Info.bActive || !s_navinfo.s_Info.bPhotoActive || s_navinfo.s_Info.bPhotoPresent)
        return true;
    // Static because the bitmap made with this header stays in s_Info after the function returns.
    static BITMAP s_PhotoHeader;
    s_navinfo.s_Info.pPhotoBitmap =
        G_BUFFERS_pCreateBitmap((U32)s_navinfo.s_PHOTO_SIZE_X, (U32)s_navinfo.s_PHOTO_SIZE_Y, &s_PhotoHeader,
                                s_navinfo.s_aSharedBitmapBuffer);
    // The name block is allocated once and reused when a later directory entry is tried. If no
    // block is free the function returns without a photo and without the log line.
    if (!s_navinfo.s_Info.pPhotoName)
        s_navinfo.s_Info.pPhotoName = static_cast<char*>(H_MEMORY_pvMallocNoWait(2 * NAME_BYTES + 2));
    if (!s_navinfo.s_Info.pPhotoName) return true;
    std::snprintf(s_navinfo.s_Info.pPhotoName, 2 * NAME_BYTES + 2, "%s", path);
    ImageInfo info{};
    int rInfo = 0, rRead = 0;
    const std::string file = U_FILE_sHostPath(path);
    {
        L_MUTEX_Guard iit(RES_IIT);
        rInfo = iitGetImageInfo(file.c_str(), &info);
        if (rInfo == 0 && info.width > 0 && info.height > 0)
        {
            // The image lies directly on the shared pixels at 2 bytes each: 400 by 240 takes
            // 192000 bytes. The buffer has 768000 bytes, so the photo rectangle may not exceed
            // 384000 pixels.
            ItlImage image{reinterpret_cast<unsigned char*>(s_navinfo.s_aSharedBitmapBuffer),
                           s_navinfo.s_PHOTO_SIZE_X, s_navinfo.s_PHOTO_SIZE_Y, 2,
                           (unsigned)(s_navinfo.s_PHOTO_SIZE_X * s_navinfo.s_PHOTO_SIZE_Y * 2)};
            // The whole source image is mapped to the whole photo rectangle, so the shown
            // proportions are those of the rectangle.
            const ItlRect src{0, 0, info.width, info.height},
                dst{0, 0, s_navinfo.s_PHOTO_SIZE_X, s_navinfo.s_PHOTO_SIZE_Y};
            rRead = iitReadImage(file.c_str(), &image, &src, &dst);
        }
    }
    // rRead is still 0 when the image information could not be had, so it cannot signal failure
    // alone and the earlier results are tested again.
    if (rInfo != 0 || info.width <= 0 || info.height <= 0 || rRead != 0)
    {
        log_me("nav info: photo %s cannot be read (%d, %d)", path, rInfo, rRead);
        return false;
    }
    // Set after a successful decode, this flag also ends the directory search in
    // T_NAV_INFO_vLoadPhotoFromCards.
    s_navinfo.s_Info.bPhotoPresent = TRUE;
    return true;
}

} // namespace

void T_NAV_INFO_vLoadPhotoFromCards(const char* prefix, const char* path)
{
    for (int slot = 0; slot < 2; ++slot)
    {
        // A slot whose setting is off or unreadable is skipped, and the other one is still tried.
        if (!prvFetchBool(slot == 0 ? "CSD0" : "CSD1")) continue;
        char* root = U_FILE_psCreateDeviceName("mmc", slot);
        if (!root) continue;
        char dir[NAME_BYTES + 1];
        const int n = std::snprintf(dir, sizeof dir, "%s%s", root, path);
        // Freed before the length check, so the early continue does not leak the root name.
        H_MEMORY_vFree(root);
        if (n < 0 || n >= (int)sizeof dir)
        {
            log_me("nav info: photo directory too long: %s", path);
            continue;
        }
        LORVAT_DIR* d = FS_OpenDir(U_FILE_sHostPath(dir).c_str());
        if (!d) continue;
        while (LORVAT_DIRENT* e = FS_ReadDir(d))
        {
            {
                // The lock is taken for this check and released before the file is opened, which
                // lets the dialog be closed between entries. The break leaves the directory loop
                // alone; if the second slot is still to come, the same check stops it at its first
                // entry.
                L_MUTEX_Guard lock(RES_NAV_INFO);
                if (!s_navinfo.s_Info.bActive || !s_navinfo.s_Info.bPhotoActive ||
                    s_navinfo.s_Info.bPhotoPresent)
                    break;
            }
            char name[512];
            FS_DirEnt2Name(e, name);
            if (!prvNameMatches(name, prefix)) continue;
            char file[2 * NAME_BYTES + 2];
            // A slash is added when the directory does not end in one. Testing dir[0] first keeps
            // the index from going below zero for an empty string.
            const int m = std::snprintf(file, sizeof file, "%s%s%s", dir,
                                        dir[0] && dir[std::strlen(dir) - 1] != '/' ? "/" : "", name);
            if (m < 0 || m >= (int)sizeof file)
            {
                log_me("nav info: photo name too long: %s", name);
                continue;
            }
            (void)prvLoadPhoto(file);
        }
        // The break above also arrives here, so the directory is closed however the loop ends.
        FS_CloseDir(d);
    }
}

namespace
{
// Finds the photo feature, reads its image number as the file-name prefix and its directory as the
// path, then searches the cards. The contexts are static, so calls must not overlap.
void prvOpenPhoto(const POINT* pptMM, BOOLEAN bIsPortPos)
{
    static MAPCONTEXT2 map;
    static FEATURECONTEXT2 feat;
    RESOURCECONTEXT2* pRes = nullptr;
    if (!T_NAV_INFO_bSearchForPhoto(pptMM, &map, &feat, &pRes, bIsPortPos)) return;
    static ATTRIBUTEINFO2 a;
    if (ch2_GetSpecificAttribute(&map, &feat, &a, ATTR_IMGFIL) != CH2_SUCCESS) return;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%ld", (long)a.uAttributeValue.slSignedInteger);
    const ERRORCODE e = ch2_GetSpecificAttribute(&map, &feat, &a, ATTR_FLPATH);
    // Codes below 0x10000000 give up. Any other code except CH2_SUCCESS goes on with an empty
    // path, which makes the card's root the directory searched.
    if (e < 0x10000000u) return;
    char path[NAME_BYTES + 1] = "";
    if (e == CH2_SUCCESS)
    {
        U16 len = 0;
        char text[512] = "";
        if (!pRes ||
            ch2_GetResourceText((U16)a.uAttributeValue.ulResourceId, pRes, text, &len) != CH2_SUCCESS)
            len = 0;
        // Must come before the copy: path has 128 bytes, so at most 127 may be copied, leaving one
        // for the terminator added below.
        if (len >= sizeof path)
        {
            log_me("nav info: photo path too long (%u bytes)", (unsigned)len);
            return;
        }
        std::memcpy(path, text, len);
        path[len] = 0;
        // Card paths may use backslashes, which are turned into the separator that the directory
        // search expects.
        for (char* p = path; *p; ++p)
            if (*p == '\\') *p = '/';
    }
    T_NAV_INFO_vLoadPhotoFromCards(prefix, path);
}
} // namespace

// Installs a copy of the answers, so the caller need not keep its record. Null removes them and
// the queries use the charts again.
void T_NAV_INFO_vSetStandIn(const NAV_INFO_STAND_IN* pAnswers)
{
    std::lock_guard<std::mutex> lock(s_StandInLock);
    s_bStandIn = pAnswers != nullptr;
    if (pAnswers) s_StandIn = *pAnswers;
}

// Either output may be null, and neither is written when the result is FALSE.
BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT* pptCursor, POINT* pptPort, S32* pPortCode)
{
    NAV_INFO_STAND_IN a;
    if (prvStandIn(&a))
    {
        if (!a.bPortAtPoint) return FALSE;
        if (pptPort) *pptPort = a.ptPort;
        if (pPortCode) *pPortCode = a.nPortCode;
        return TRUE;
    }
    if (!pptCursor) return FALSE;
    static MAPCONTEXT2 map;
    // Covers the static map context as well as the port table, so two callers cannot overwrite
    // each other's map.
    std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
    return prvPortAt(pptCursor, pptPort, pPortCode, &map) ? TRUE : FALSE;
}

BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT* pptMM, char* pFilename, U32 nFilenameLength,
                                          char* pMarina, U32 nMarinaLength, S32* pChartId)
{
    if (pFilename && nFilenameLength) pFilename[0] = 0;
    if (pMarina && nMarinaLength) pMarina[0] = 0;
    if (pChartId) *pChartId = -1;
    NAV_INFO_STAND_IN a;
    if (prvStandIn(&a)) return a.bPilotBook;
    if (!pptMM) return FALSE;
    static MAPCONTEXT2 map;
    static EXTERN_FILE_NAME file;
    std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
    S32 code = 0;
    if (!prvPortAt(pptMM, nullptr, &code, &map)) return FALSE;
    BPTABLE* pTable = g_pBluePagesTable2[map.sMapHeader.iChartDeviceId];
    // The first name; a warning that more follow still delivers it.
    const ERRORCODE e = bp_GetExternFileName(pTable, code, 1, &file);
    if (!BP_bSuccess(e) && e != BP_WARN_LIST_FULL) return FALSE;
    file.ExtFileName[sizeof file.ExtFileName - 1] = 0;
    if (pFilename && nFilenameLength) std::snprintf(pFilename, nFilenameLength, "%s", file.ExtFileName);
    if (pMarina && nMarinaLength)
    {
        char name[BP_NAME_SIZE];
        // The marina name is optional: if it cannot be read the text stays empty and the entry
        // still counts as found.
        if (BP_bSuccess(bp_GetPortName(pTable, code, name, sizeof name)))
            std::snprintf(pMarina, nMarinaLength, "%s", name);
    }
    if (pChartId) *pChartId = map.sMapHeader.iChartDeviceId;
    return TRUE;
}

// With bIsPortPos the photo is reached through the port's service data and a feature id in the
// paired photo chart. Otherwise the photo chart at the point is searched for the nearest matching
// feature. Null contexts are replaced by static ones for callers that need just the yes or no.
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT* pptMM, MapContext2_tag* pMapContext,
                                   featurecontext2_tag* pFeatureContext,
                                   ResourceContext2_tag** ppResourceContext, BOOLEAN bIsPortPos)
{
    if (ppResourceContext) *ppResourceContext = nullptr;
    NAV_INFO_STAND_IN a;
    if (prvStandIn(&a)) return bIsPortPos ? a.bPhotoAtPort : a.bPhotoAtPoint;
    if (!pptMM) return FALSE;
    static MAPCONTEXT2 s_map;
    static FEATURECONTEXT2 s_feat;
    MAPCONTEXT2* pMap = pMapContext ? pMapContext : &s_map;
    FEATURECONTEXT2* pFeat = pFeatureContext ? pFeatureContext : &s_feat;
    RESOURCECONTEXT2* pRes = nullptr;
    if (bIsPortPos)
    {
        static MAPCONTEXT2 chart;
        if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, pptMM, &chart, &pRes)) return FALSE;
        const S32 id = chart.sMapHeader.iChartDeviceId;
        if (id < 0 || id >= T_CHART_MAX_CHARTS) return FALSE;
        const S32 photos = U_CHART_CACHE_s32GetPPChartId(id);
        if (photos < 0) return FALSE;
        static SERVICE_DATA_INFO data;
        {
            std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
            S32 code = 0;
            POINT at;
            if (!prvClosestPort(g_pBluePagesTable2[id], *pptMM, &code, &at)) return FALSE;
            // The position must be the port's own, as T_NAV_INFO_bGetPortAtCursor delivers it.
            // There is no radius here, so a raw cursor position beside the port is refused.
            if (at.x != pptMM->x || at.y != pptMM->y) return FALSE;
            // The count is tested because the code below reads entry 0 of the returned data.
            if (!BP_bSuccess(bp_GetXF2ServiceData(g_pBluePagesTable2[id], code, CLASS_PANPHO, 1, &data)) ||
                data.ServiceData.uNoOfEntites < 1)
                return FALSE;
        }
        MAPDIRECTORY2* pDir = nullptr;
        if (!T_CHART_bGetMapDirectory(&pDir, photos)) return FALSE;
        if (ch2_FindPointByID(photos, pDir, data.ServiceData.XF2Data[0].UniqueID, pMap, pFeat) != CH2_SUCCESS)
            return FALSE;
        (void)T_CHART_bGetResourceContext(&pRes, photos);
    }
    else
    {
        if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_PP, pptMM, pMap, &pRes)) return FALSE;
        static SEARCHCONTEXT2 search;
        // The search context is static, so it is reset to keep criteria and state of the previous
        // search out of this one.
        search = SEARCHCONTEXT2{};
        search.sCriteria.ucS57Type = CLASS_PANPHO;
        search.sCriteria.usVALFLAG = 2;
        search.sCriteria.lLatitudeCoordinates = pptMM->y;
        search.sCriteria.lLongitudeCoordinates = pptMM->x;
        search.sCriteria.fMaxDistance = prvRadius(*pMap);
        if (ch2_FindPoint(pMap, LAYER_PANPHO, pFeat, &search, 1, 1, 0) != CH2_SUCCESS) return FALSE;
    }
    if (ppResourceContext) *ppResourceContext = pRes;
    return TRUE;
}

void T_NAV_INFO_vOpenPilotBook(const POINT* pptMM, const POSITION* ppos)
{
    (void)ppos;
    log_me("nav info: pilot book at %d %d", pptMM ? (int)pptMM->x : 0, pptMM ? (int)pptMM->y : 0);
    // The three blocks are requested without waiting. If one is missing the page is not opened,
    // but the end of the function still frees the others and clears the retrieving flag.
    char* file = static_cast<char*>(H_MEMORY_pvMallocNoWait(NAME_BYTES));
    char* path = static_cast<char*>(H_MEMORY_pvMallocNoWait(NAME_BYTES));
    char* marina = static_cast<char*>(H_MEMORY_pvMallocNoWait(NAME_BYTES));
    if (file && path && marina && pptMM)
    {
        // A chart read error leaves the page unopened.
        (void)U_CHART_CACHE_nArmed(
            [&]
            {
                S32 chart = -1;
                // A return inside the lambda leaves just the lambda, so the cleanup after it still
                // runs. The limit of 126 stays within the 127-byte blocks.
                if (!T_NAV_INFO_bPortHasPilotBookEntry(pptMM, file, 126, marina, 126, &chart)) return;
                for (char* p = file; *p; ++p)
                    if (*p == '\\') *p = '/';
                const int n = std::snprintf(path, NAME_BYTES, "vuvedava/charts/pb%s", file);
                if (n < 0 || n >= (int)NAME_BYTES)
                {
                    log_me("nav info: pilot-book name too long: %s", file);
                    return;
                }
                // A chart whose device number is not 0 is read from the second card; device 0 or
                // an unknown chart uses the first.
                const HTML_DEVICE device = chart >= 0 && U_CHART_CACHE_s32GetChartDevice(chart) != 0
                                               ? HTML_DEVICE_MMC1
                                               : HTML_DEVICE_MMC0;
                char* url = T_HTML_psMakeURL("file", nullptr, device, path);
                if (!url) return;
                T_HTML_vLoadURL(0, url, device, marina, FALSE);
                // The page is loaded in either case. The switch to the split view depends on the
                // setting and is left out when that view is already showing.
                if (prvFetchBool("IPPB") && U_VIEW_eCurrentView() != CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY)
                {
                    s_bOpenPilotBook = TRUE;
                    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SVCH"), TRUE, 2, D_UNKNOWN, nullptr,
                                                              DB_NEVER_EXPIRES);
                    (void)H_DATABASE_bUpdateEverythingU32(FCID("CVAS"), SPLIT_RIGHT_WINDOW, 2, D_UNKNOWN,
                                                          nullptr, DB_NEVER_EXPIRES);
                    (void)H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY,
                                                          2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
                    L_MUTEX_Guard lock(RES_NAV_INFO);
                    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEY_MASK_ALL_BUT_POWER);
                    (void)U_VIEW_bUnRegisterLayer(NAV_INFO_LAYER);
                    // Must follow the unregistering above, so that the flag matches the real state
                    // and closing does not give back the keys and layer a second time.
                    s_navinfo.s_bKeysRegistered = FALSE;
                }
                H_MEMORY_vFree(url);
            });
    }
    for (char* p : {file, path, marina})
        if (p) H_MEMORY_vFree(p);
    // Reached whether or not a page was opened, since otherwise the dialog would go on showing
    // that data is being retrieved. The guard inside the lambda has ended by now.
    L_MUTEX_Guard lock(RES_NAV_INFO);
    s_navinfo.s_Info.bRetrievingData = FALSE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_INFO_vOpenPanoramicPhoto(const POINT* pptMM, const POSITION* ppos, BOOLEAN bIsPortPos)
{
    (void)ppos;
    log_me("nav info: panoramic photo at %d %d (port %d)", pptMM ? (int)pptMM->x : 0,
           pptMM ? (int)pptMM->y : 0, (int)bIsPortPos);
    // A null position skips the search but still clears the retrieving flag below. The result
    // reports chart read errors alone; a photo that was not found passes without this log line.
    if (pptMM && U_CHART_CACHE_nArmed([&] { prvOpenPhoto(pptMM, bIsPortPos); }) != 0)
        log_me("nav info: a chart read failed while looking for the photo");
    L_MUTEX_Guard lock(RES_NAV_INFO);
    s_navinfo.s_Info.bRetrievingData = FALSE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

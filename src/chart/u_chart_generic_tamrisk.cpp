// The chart-source adapter's built-in vector-tile chart: its instance and open, the render, the
// identity of a file set, the point query and the update of the built-in set from a card.
#include "chart/u_chart_generic_priv.h"
#include "graphics/color.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include "tamrisk/kimfile.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace chart_generic;

namespace
{
// The fixed directory of the built-in file set (not the data directory setting), its base name.
const char TAMRISK_DIRECTORY[] = "/usr/lorvat/";
const char TAMRISK_BASE_NAME[] = "jqbmus";
constexpr int TARGET_WIDTH = 1024, TARGET_HEIGHT = 768;

// The update's staging folder beside the set: the card's set is copied and checked there
// before the installed one is replaced.
const char TAMRISK_STAGING[] = "/usr/lorvat/jqbmus.new/";
const char STALE_BASE_NAME[] = "test";
constexpr int SEGMENT_LIMIT = 99;
constexpr size_t PATH_SIZE = 100;

TamriskInstance s_ChartInstance_TBTestChartData;
COLOR s_acolTamriskTarget[TARGET_WIDTH * TARGET_HEIGHT];
// TRUE while the built-in set is being replaced: the render draws nothing.
std::atomic<BOOLEAN> s_bUpdatingData{FALSE};
std::atomic<S32> s_s32CurrentUpdatePercentage{0};
// The build text handed out: a copy, so that the update's close cannot take it away.
char s_acBuildNumber[64];
char cTemp[256]; // the attribute text handed out

// "<dir><base>.kim" (dir ending in "/"), or segment n of it.
std::string prvSetFile(const char* pcDir, const char* pcBase, int n = 0)
{
    char path[PATH_SIZE] = {};
    if (n == 0)
        snprintf(path, sizeof path, "%s%s.kim", pcDir, pcBase);
    else
        snprintf(path, sizeof path, "%s%s.k%02d", pcDir, pcBase, n);
    return path;
}
// The same under a caller's folder without the slash ("/mnt/mmc0").
std::string prvFolderFile(const char* pcFolder, int n = 0)
{
    return prvSetFile((std::string(pcFolder) + "/").c_str(), TAMRISK_BASE_NAME, n);
}
std::string prvBuiltIn(void)
{
    return prvSetFile(TAMRISK_DIRECTORY, TAMRISK_BASE_NAME);
}

// The host paths of the set's files that folder pcDir ("/usr/lorvat/") holds, the main file
// at 0 and segment n at n, "" for those it lacks: one read of the folder for the whole set
// rather than a lookup of each of the 100 names.
std::vector<std::string> prvSetFilesIn(const char* pcDir, const char* pcBase)
{
    std::vector<std::string> names;
    for (int n = 0; n <= SEGMENT_LIMIT; ++n)
        names.push_back(prvSetFile("", pcBase, n));
    return DD_PATH_vResolveIn(pcDir, names);
}

// The main file and every segment number (gaps do not stop it).
void prvRemoveSet(const char* pcDir, const char* pcBase)
{
    const std::vector<std::string> hosts = prvSetFilesIn(pcDir, pcBase);
    for (int n = 0; n <= SEGMENT_LIMIT; ++n)
    {
        struct stat st;
        if (hosts[n].empty() || stat(hosts[n].c_str(), &st) != 0) continue;
        printf("delete file %s\n", prvSetFile(pcDir, pcBase, n).c_str());
        (void)unlink(hosts[n].c_str());
    }
}

// Opens the built-in set into the instance when none is open (RES_CHART_GENERIC held).
void prvKeepBuiltInOpen(TamriskInstance& t)
{
    if (!t.kimFile) t.kimFile = KimFile_Open(prvBuiltIn().c_str());
}
} // namespace

void U_CHART_GENERIC_vChartCardOpenTamrisk(U32 u32Index, U32 nMapX, U32 nMapY, BOOLEAN bBaseMap)
{
    (void)u32Index, (void)nMapX, (void)nMapY, (void)bBaseMap;
    U_CHART_GENERIC_vChartCardClose();
    if (KimFile_Check(prvBuiltIn().c_str()))
    {
        {
            L_MUTEX_Guard lock(RES_CHART_GENERIC);
            TamriskInstance& t = s_ChartInstance_TBTestChartData;
            prvKeepBuiltInOpen(t);
            const char* pcBuild = KimFile_BuildNumber(t.kimFile);
            fprintf(stderr, "part number is %d-%d\n", (int)KimFile_PartNumberMajor(t.kimFile),
                    (int)KimFile_PartNumberMinor(t.kimFile));
            fprintf(stderr, "build number is %s\n", pcBuild ? pcBuild : "** not defined **");
            t.Bitmap = {TARGET_WIDTH, TARGET_HEIGHT, s_acolTamriskTarget};
            // One row filled and copied down: an element-wise fill of the 1.5 MB image was
            // most of an open in the instrumented builds.
            std::fill_n(s_acolTamriskTarget, TARGET_WIDTH, gCOLOR_pcolColorTable[34]);
            for (int y = 1; y < TARGET_HEIGHT; ++y)
                memcpy(s_acolTamriskTarget + y * TARGET_WIDTH, s_acolTamriskTarget,
                       sizeof(COLOR) * TARGET_WIDTH);
        }
        prvSetKind(CSM_TAMRISKBASEMAP);
        prvNudgeZoom();
    }
    prvPublishKind();
}

ERRORCODE U_CHART_GENERIC_eRenderBaseMap(struct tag_NAV_VIEW_INFO* pNVI)
{
    if (!pNVI || !pNVI->pBitmap) return 0;
    // The view's extent is the target's: set also when the vector-tile source was never opened.
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    const TamriskBitmap kept = t.Bitmap;
    t.Bitmap = {pNVI->pBitmap->pixels_wide, pNVI->pBitmap->pixels_high, s_acolTamriskTarget};
    const ERRORCODE e = U_CHART_GENERIC_vRenderChart_TsTestChartData(pNVI);
    t.Bitmap = kept;
    return e;
}

namespace chart_generic
{
ERRORCODE U_CHART_GENERIC_vRenderChart_TsTestChartData(struct tag_NAV_VIEW_INFO* pNVI)
{
    const UNIT_TYPE eUnit = H_DATABASE_CurrentUnits(D_DEPTH);
    if (!pNVI || !pNVI->pBitmap) return 0;
    if (!KimFile_Check(prvBuiltIn().c_str())) return 0; // the image keeps what it held
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    if (s_bUpdatingData) return 0x8100;
    prvKeepBuiltInOpen(t);
    BOOLEAN bLargeText = FALSE, bLargeIcons = FALSE, bSpot = FALSE;
    U32 u32Palette = 0;
    if (!H_DATABASE_bFetchBoolean(FCID("SCTS"), &bLargeText, nullptr, nullptr)) bLargeText = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SCYS"), &bLargeIcons, nullptr, nullptr)) bLargeIcons = FALSE;
    if (!H_DATABASE_bFetchBoolean(FCID("SCSS"), &bSpot, nullptr, nullptr)) bSpot = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("SPAL"), &u32Palette, nullptr, nullptr)) u32Palette = 0;
    char acTheme[128];
    snprintf(acTheme, sizeof acTheme, "%s_%s_%s", bLargeIcons ? "Large-Icons" : "Small-Icons",
             bLargeText ? "Large-Text" : "Small-Text", u32Palette == 3 ? "Night" : "Day");
    t.themeName = acTheme;
    t.bSpotSoundingVisible = bSpot;
    t.RotContext = pNVI->RotContext;
    t.CenterOffset = pNVI->CenterOffset;
    t.nPixelsPerMMM = pNVI->nPixelsPerMMM;
    t.ptCenterMM = pNVI->ptCenterMM;
    (void)KimFile_FindBoundaries(&t);
    (void)KimFile_DrawPolygonsAndLines(&t, pNVI->pBitmap);
    prvDrawRenderItems(&t, pNVI, eUnit, bSpot);
    KimFile_FreeLists(&t);
    t.themeName = nullptr; // the buffer ends with the render
    return 0x80000000;
}

const TamriskInstance* prvTamriskInstance(void)
{
    return &s_ChartInstance_TBTestChartData;
}
} // namespace chart_generic

// ---- identity -----------------------------------------------------------------------------------

namespace
{
// One header number of the set under a folder, through a short-lived handle; 0 when the set
// fails the check. The built-in set is asked through its kept handle: an open reads every
// segment whole, and the chart task asks on every card change.
U32 prvIdentity(const char* cPath, U32 (*pField)(KimFileH))
{
    if (!cPath) return 0;
    const std::string path = prvFolderFile(cPath);
    if (!KimFile_Check(path.c_str())) return 0;
    if (DD_PATH_sResolve(path.c_str()) == DD_PATH_sResolve(prvBuiltIn().c_str()))
    {
        L_MUTEX_Guard lock(RES_CHART_GENERIC);
        TamriskInstance& t = s_ChartInstance_TBTestChartData;
        prvKeepBuiltInOpen(t);
        return t.kimFile ? pField(t.kimFile) : 0;
    }
    KimFileH h = KimFile_Open(path.c_str());
    const U32 v = h ? pField(h) : 0;
    KimFile_Close(h);
    return v;
}
} // namespace

void U_CHART_GENERIC_u32InitTamriskLibrary(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    KimFile_Close(t.kimFile);
    t.kimFile = nullptr;
}

BOOLEAN U_CHART_GENERIC_bHasTamriskData(void)
{
    return KimFile_Check(prvBuiltIn().c_str());
}

U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath)
{
    return prvIdentity(cPath, KimFile_PartNumberMinor);
}

U32 U_CHART_GENERIC_u32GetTamriskDataPartNumber(const char* cPath)
{
    return prvIdentity(cPath, KimFile_PartNumberMajor);
}

U32 U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(const char* cPath)
{
    return prvIdentity(cPath, KimFile_BuildNumberTimes1000);
}

U32 U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!KimFile_Check(prvBuiltIn().c_str())) return 0;
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    prvKeepBuiltInOpen(t);
    // The open file's number also when it was open already: the card's is compared with it.
    return t.kimFile ? KimFile_PartNumberMajor(t.kimFile) : 0;
}

const char* U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber(void)
{
    if (!KimFile_Check(prvBuiltIn().c_str())) return nullptr;
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    prvKeepBuiltInOpen(t);
    const char* pc = KimFile_BuildNumber(t.kimFile);
    if (!pc) return nullptr;
    snprintf(s_acBuildNumber, sizeof s_acBuildNumber, "%s", pc);
    return s_acBuildNumber;
}

// ---- point query --------------------------------------------------------------------------------

BOOLEAN U_CHART_GENERIC_bTamriskInfo(double fLatitude, double fLongitude)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    S32 s32Ppm = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(FCID("ICPM"), &s32Ppm, &bValid, nullptr) || !bValid) return FALSE;
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    t.nPixelsPerMMM = s32Ppm;
    (void)KimFile_ChartInfo(&t, fLatitude, fLongitude, 25);
    return t.nQueryItemCount != 0 ? TRUE : FALSE;
}

U32 U_CHART_GENERIC_u32GetTotalTamriskItem(void)
{
    return s_ChartInstance_TBTestChartData.nQueryItemCount;
}

ICON* U_CHART_GENERIC_pGetTamriskInfo(U32 u32Cnt, U32* u32AttribCnt, double* fLat, double* fLon)
{
    const TamriskInstance& t = s_ChartInstance_TBTestChartData;
    if (u32Cnt >= t.nQueryItemCount)
    {
        if (u32AttribCnt) *u32AttribCnt = 0;
        return nullptr;
    }
    const TamriskQueryItem& q = t.queryItems[u32Cnt];
    if (fLat) *fLat = q.latitude;
    if (fLon) *fLon = q.longitude;
    if (u32AttribCnt) *u32AttribCnt = q.nAttributeCount;
    return q.icon;
}

char* U_CHART_GENERIC_pcTamriskInfoAttrib(U32 u32Item, U32 u32Attrib, U32* u32Len)
{
    memset(cTemp, 0, sizeof cTemp);
    if (u32Len) *u32Len = 0;
    const TamriskInstance& t = s_ChartInstance_TBTestChartData;
    if (u32Item >= t.nQueryItemCount || u32Attrib >= t.queryItems[u32Item].nAttributeCount) return cTemp;
    const TamriskQueryItemAttribute& a = t.queryItems[u32Item].attributes[u32Attrib];
    // 254 bytes of UI text in all (two a character in the Unicode languages): the title with
    // its ": " is cut first, then the description gets what is left.
    const size_t unit = U_WSTRING_bIsUnicodeLanguage() ? 2 : 1, room = 254 / unit;
    std::string text;
    if (a.title)
    {
        text = std::string(a.title).substr(0, room - 2) + ": ";
    }
    const std::string d = a.description ? a.description : "";
    text += d.substr(0, room - text.size());
    U_WSTRING_vNarrow2Unicode(cTemp, text.c_str(), sizeof cTemp - 2);
    if (u32Len) *u32Len = (U32)(text.size() * unit);
    return cTemp;
}

void U_CHART_GENERIC_vFreeTamriskInfo(void)
{
    KimFile_FreeChartInfo(&s_ChartInstance_TBTestChartData);
}

// ---- update ---------------------------------------------------------------------------------------

namespace
{
// Copies one file whole by kernel-side transfers; FALSE (logged) when it cannot be opened,
// created or written to its end. The created destination of a failed copy is left for the
// caller's clean-up.
bool prvCopyFile(const std::string& from, const std::string& to, bool* pbSourceMissing)
{
    const std::string hostFrom = DD_PATH_sResolve(from.c_str()), hostTo = DD_PATH_sResolve(to.c_str());
    const int in = open(hostFrom.c_str(), O_RDONLY | O_CLOEXEC);
    printf("in file %s, %d\n", from.c_str(), in);
    *pbSourceMissing = in < 0;
    if (in < 0) return false;
    const int out = open(hostTo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    printf("out file %s, %d\n", to.c_str(), out);
    bool bOk = out >= 0;
    struct stat st = {};
    if (bOk && fstat(in, &st) != 0) bOk = false;
    off_t offset = 0;
    while (bOk && offset < st.st_size)
    {
        // sendfile may move fewer bytes than asked.
        const ssize_t n = sendfile(out, in, &offset, (size_t)(st.st_size - offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) bOk = false;
    }
    if (out >= 0 && close(out) != 0) bOk = false;
    (void)close(in);
    if (!bOk)
        log_me("[%d]%s: copy of %s to %s failed: %s", __LINE__, __func__, from.c_str(), to.c_str(),
               strerror(errno));
    return bOk;
}

void prvSetProgress(double dPercent)
{
    s_s32CurrentUpdatePercentage = (S32)dPercent;
    log_me("[%d]%s: update %d%%", __LINE__, __func__, (int)s_s32CurrentUpdatePercentage);
}

// Moves the staged set over the installed one: the old main file and segments go, the staged
// segments come in, the main file last. FALSE (logged) when a move fails.
bool prvInstallStaged(void)
{
    prvRemoveSet(TAMRISK_DIRECTORY, TAMRISK_BASE_NAME);
    bool bOk = true;
    const std::vector<std::string> staged = prvSetFilesIn(TAMRISK_STAGING, TAMRISK_BASE_NAME);
    auto move = [&bOk, &staged](int n)
    {
        const std::string& from = staged[n];
        struct stat st;
        if (from.empty() || stat(from.c_str(), &st) != 0) return;
        const std::string to = DD_PATH_sResolve(prvSetFile(TAMRISK_DIRECTORY, TAMRISK_BASE_NAME, n).c_str());
        if (rename(from.c_str(), to.c_str()) == 0) return;
        log_me("[%d]%s: %s not moved in: %s", __LINE__, __func__, to.c_str(), strerror(errno));
        bOk = false;
    };
    for (int n = 1; n <= SEGMENT_LIMIT; ++n)
        move(n);
    move(0); // a main file under its final name has its segments beside it
    return bOk;
}
} // namespace

S32 U_CHART_GENERIC_CopyAllChartFile(const char* inDirectoryPath)
{
    if (!inDirectoryPath) return -1;
    int count = 0;
    struct stat st;
    for (const std::string& host :
         prvSetFilesIn((std::string(inDirectoryPath) + "/").c_str(), TAMRISK_BASE_NAME))
        if (!host.empty() && stat(host.c_str(), &st) == 0) ++count;
    prvSetProgress(0);
    const std::string staging = DD_PATH_sResolve(TAMRISK_STAGING);
    prvRemoveSet(TAMRISK_STAGING, TAMRISK_BASE_NAME); // what an earlier update left
    (void)mkdir(staging.c_str(), 0755);
    bool bMissing = false;
    bool bOk = count > 0 && prvCopyFile(prvFolderFile(inDirectoryPath),
                                        prvSetFile(TAMRISK_STAGING, TAMRISK_BASE_NAME), &bMissing);
    const double step = count > 0 ? 100.0 / count : 100.0;
    if (bOk)
    {
        prvSetProgress(step);
        // The segments up to the first the card lacks.
        for (int n = 1; n <= SEGMENT_LIMIT && bOk; ++n)
        {
            if (!prvCopyFile(prvFolderFile(inDirectoryPath, n),
                             prvSetFile(TAMRISK_STAGING, TAMRISK_BASE_NAME, n), &bMissing))
            {
                bOk = bMissing;
                break;
            }
            prvSetProgress(step * (n + 1));
        }
    }
    sync();
    const std::string stagedMain = prvSetFile(TAMRISK_STAGING, TAMRISK_BASE_NAME);
    if (bOk && !KimFile_Check(stagedMain.c_str()))
    {
        log_me("[%d]%s: the set from %s fails the check: the installed set is kept", __LINE__, __func__,
               inDirectoryPath);
        bOk = false;
    }
    else if (!bOk)
        log_me("[%d]%s: the set from %s was not copied whole: the installed set is kept", __LINE__, __func__,
               inDirectoryPath);
    if (bOk) bOk = prvInstallStaged();
    prvRemoveSet(TAMRISK_STAGING, TAMRISK_BASE_NAME);
    (void)rmdir(staging.c_str());
    sync();
    prvSetProgress(100);
    return bOk ? 0 : -1;
}

void U_CHART_GENERIC_u32InitUpdateMapdata(void)
{
    s_s32CurrentUpdatePercentage = 0;
}

U32 U_CHART_GENERIC_u32UpdateTamriskEmbeddedData(const char* cFromPath)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    s_bUpdatingData = TRUE;
    TamriskInstance& t = s_ChartInstance_TBTestChartData;
    KimFile_Close(t.kimFile);
    t.kimFile = nullptr;
    prvRemoveSet(TAMRISK_DIRECTORY, STALE_BASE_NAME);
    sync();
    const S32 s32Copied = U_CHART_GENERIC_CopyAllChartFile(cFromPath);
    U32 u32Selection = 0;
    if (H_DATABASE_bFetchU32(FCID("SCSL"), &u32Selection, nullptr, nullptr))
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SCSL"), u32Selection, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    s_bUpdatingData = FALSE;
    return s32Copied == 0 ? 0 : 1;
}

U32 U_CHART_GENERIC_u32GetUpdateMapdataPercent(void)
{
    const S32 p = s_s32CurrentUpdatePercentage.load();
    return p < 0 ? 0 : (U32)p;
}

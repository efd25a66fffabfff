// The internal flash store's state, read by the chart and navigation tasks, and the service-card
// instruction (copy, compare, image), looked for on the card task's thread at each insertion.
#include "cards/u_movinand.h"
#include "cards/u_file.h"
#include "chart/t_chart.h"
#include "graphics/g_bmp.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_movinand.h"
#include "lsvc/u_reset.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "system/u_shutdown.h"
#include "ui/u_dialog.h"
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr U32 MB = 1048576, BLOCK_16K = 16384;
constexpr size_t INF_BYTES = 512, SIG_BYTES = 512, SIG_CHARS = 25, MESSAGE_CHARS = 100;
constexpr int INF_LINES = 10;
constexpr U32 START_PAUSE_MS = 1000, RESULT_PAUSE_MS = 10000;
constexpr char SIGNATURE_FILE[] = "movinand.sig", INF_FILE[] = "movinand.inf";
constexpr char SIG_YASTEL[] = "MOVINAND_SIGNATURE_YASTEL", SIG_TSVMAP[] = "MOVINAND_SIGNATURE_TSVMAP",
               SIG_NVBMAP[] = "MOVINAND_SIGNATURE_NVBMAP";

std::atomic<bool> s_bCheckedMoviNANDState{false};
std::atomic<MOVINAND_STATE> s_eState{MOVINAND_STATE_BLANK};
std::mutex s_stateMutex, s_textMutex;
char s_cMvnMessage[MESSAGE_CHARS]; // the line shown
char s_cMvnSubMsg[MESSAGE_CHARS];  // the result detail
std::atomic<void (*)(U32)> s_pfnPause{nullptr};

void prvPause(U32 ms)
{
    auto* fn = s_pfnPause.load();
    if (fn)
        fn(ms);
    else
        (void)L_TASK_bSleep((TICKS)ms);
}

void prvFormat(char* out, const char* fmt, va_list ap)
{
    std::lock_guard<std::mutex> g(s_textMutex);
    vsnprintf(out, MESSAGE_CHARS, fmt, ap);
}

void prvShow(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void prvShow(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    prvFormat(s_cMvnMessage, fmt, ap);
    va_end(ap);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvDetail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void prvDetail(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    prvFormat(s_cMvnSubMsg, fmt, ap);
    va_end(ap);
}

std::string prvSubMsg(void)
{
    std::lock_guard<std::mutex> g(s_textMutex);
    return s_cMvnSubMsg;
}

int prvPercent(unsigned long long done, unsigned long long size)
{
    return size ? (int)(done * 100 / size) : 100;
}

// "mvn" unit 0's root in system form, "/usr/lorvat/".
std::string prvStoreRoot(U32 unit)
{
    char* r = U_FILE_psCreateDeviceName("mvn", (int)unit);
    std::string s = r ? r : "";
    if (r) H_MEMORY_vFree(r);
    return s;
}

// Up to 512 bytes of the store's signature file, zero-filled; FALSE when it does not open.
bool prvReadSignature(U32 unit, char out[SIG_BYTES + 1])
{
    memset(out, 0, SIG_BYTES + 1);
    FILE* f = fopen(U_FILE_sHostPath((prvStoreRoot(unit) + SIGNATURE_FILE).c_str()).c_str(), "rb");
    if (!f) return false;
    (void)fread(out, 1, SIG_BYTES, f);
    fclose(f);
    return true;
}

std::string prvTrim(const char* b, const char* e)
{
    while (b < e && isspace((unsigned char)*b))
        ++b;
    while (e > b && isspace((unsigned char)e[-1]))
        --e;
    return std::string(b, e);
}

// The two 1 MB transfer buffers: the chart task's image memory, free once that task ended.
U8* prvBuffer(int which)
{
    return static_cast<U8*>(T_CHART_vpAlloc()) + (size_t)which * MB;
}

bool prvIsDir(const std::string& hostPath)
{
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

unsigned long long prvSize(FILE* f)
{
    struct stat st;
    return fstat(fileno(f), &st) == 0 && st.st_size > 0 ? (unsigned long long)st.st_size : 0;
}

// ---- the methods --------------------------------------------------------------------------

bool prvCompareFiles(const char* name, const std::string& p1, const std::string& p2)
{
    FILE* a = fopen(p1.c_str(), "rb");
    FILE* b = a ? fopen(p2.c_str(), "rb") : nullptr;
    bool ok = a && b;
    if (!ok) prvDetail("Open file failed on compare %s", name);
    const unsigned long long size = ok ? prvSize(a) : 0;
    if (ok && size != prvSize(b))
    {
        prvDetail("File size mismatch on compare %s", name);
        ok = false;
    }
    unsigned long long done = 0;
    while (ok && done < size)
    {
        prvShow("Comparing %s to MoviNAND (%d%%)", name, prvPercent(done, size));
        const size_t got = fread(prvBuffer(0), 1, MB, a);
        if (got == 0)
        {
            prvDetail("MMC Read failed on compare %s", name);
            ok = false;
        }
        else if (fread(prvBuffer(1), 1, got, b) != got)
        {
            prvDetail("MoviNAND Read failed on compare %s", name);
            ok = false;
        }
        else if (memcmp(prvBuffer(0), prvBuffer(1), got) != 0)
        {
            prvDetail("File data mismatch on compare %s", name);
            ok = false;
        }
        done += got;
    }
    if (ok) prvShow("Comparing %s to MoviNAND (%d%%)", name, prvPercent(done, size));
    if (a) fclose(a);
    if (b) fclose(b);
    return ok;
}

bool prvCompareImage(const std::string& p, const char* shown)
{
    FILE* f = fopen(U_FILE_sHostPath(p.c_str()).c_str(), "rb");
    if (!f)
    {
        prvDetail("Couldn't open image %s", shown);
        return false;
    }
    FILE* raw = DD_MOVINAND_pOpenRaw("rb");
    const unsigned long long size = prvSize(f);
    unsigned long long done = 0;
    bool ok = true;
    while (ok && done < size)
    {
        prvShow("Comparing SD Image to MoviNAND (%d%%)", prvPercent(done, size));
        const size_t got = fread(prvBuffer(0), 1, MB, f);
        if (got == 0)
        {
            prvDetail("MMC Read failed on compare image %s", shown);
            ok = false;
        }
        else if (!raw || fread(prvBuffer(1), 1, got, raw) != got ||
                 memcmp(prvBuffer(0), prvBuffer(1), got) != 0)
        {
            prvDetail("File data mismatch on compare image %s", shown);
            ok = false;
        }
        done += got;
    }
    if (ok) prvShow("Comparing SD Image to MoviNAND (%d%%)", prvPercent(done, size));
    fclose(f);
    if (raw) fclose(raw);
    return ok;
}

bool prvImage(const std::string& p, const char* shown)
{
    const MOVINAND_STATE s = U_MOVINAND_eGetMovinandState(0);
    if (s != MOVINAND_STATE_YASTEL && s != MOVINAND_STATE_ZUD)
    {
        prvDetail("Nothing to image");
        return false;
    }
    FILE* out = fopen(U_FILE_sHostPath(p.c_str()).c_str(), "wb");
    if (!out)
    {
        prvDetail("Couldn't create image %s", shown);
        return false;
    }
    const char* mark = s == MOVINAND_STATE_YASTEL ? SIG_YASTEL : SIG_NVBMAP;
    FILE* raw = DD_MOVINAND_pOpenRaw("rb");
    bool ok = true, last = false;
    unsigned long long written = 0;
    while (ok && !last)
    {
        prvShow("Copying MoviNAND to SD Image (%d MB)", (int)(written / MB));
        size_t got = raw ? fread(prvBuffer(0), 1, MB, raw) : 0;
        if (got < MB) last = true; // the store's end, with or without its mark
        size_t end = 0;            // the end of the last 16 KB block that starts with the mark
        for (size_t at = 0; at < got; at += BLOCK_16K)
            if (got - at >= SIG_CHARS && memcmp(prvBuffer(0) + at, mark, SIG_CHARS) == 0)
                end = std::min(got, at + BLOCK_16K);
        if (end)
        {
            got = end;
            last = true;
        }
        if (got > 0 && fwrite(prvBuffer(0), 1, got, out) != got)
        {
            prvDetail("Write failed on imaging to %s", shown);
            ok = false;
        }
        written += got;
    }
    if (ok) prvShow("Copying MoviNAND to SD Image (%d MB)", (int)(written / MB));
    if (raw) fclose(raw);
    if (fclose(out) != 0 && ok)
    {
        prvDetail("Write failed on imaging to %s", shown);
        ok = false;
    }
    return ok;
}

// The file in 1 MB units into dst (the store); FALSE with its text at the first failure.
bool prvCopyStream(FILE* src, FILE* dst, const char* name, const char* progress)
{
    const unsigned long long size = prvSize(src);
    unsigned long long done = 0;
    while (done < size)
    {
        prvShow(progress, name, prvPercent(done, size));
        const size_t got = fread(prvBuffer(1), 1, MB, src);
        if (got == 0)
        {
            prvDetail("Read failed on image copy from %s", name);
            return false;
        }
        if (fwrite(prvBuffer(1), 1, got, dst) != got)
        {
            prvDetail("MoviNAND write failed on copy from %s", name);
            return false;
        }
        done += got;
    }
    prvShow(progress, name, prvPercent(done, size));
    return true;
}

// Every file of the card directory into the same place under the store's directory.
bool prvCopyDirectory(const std::string& from, const std::string& to)
{
    LORVAT_DIR* d = FS_OpenDir(from.c_str());
    if (!d || (mkdir(to.c_str(), 0777) != 0 && !prvIsDir(to)))
    {
        FS_CloseDir(d);
        prvDetail("Couldn't find directories %s %s", from.c_str(), to.c_str());
        return false;
    }
    bool ok = true;
    while (ok)
    {
        LORVAT_DIRENT* e = FS_ReadDir(d);
        if (!e) break;
        const std::string name = e->pDirent->d_name, src = from + "/" + name, dst = to + "/" + name;
        if (e->attr == 0x10)
        {
            ok = prvCopyDirectory(src, dst);
            continue;
        }
        FILE* a = fopen(src.c_str(), "rb");
        FILE* b = a ? fopen(dst.c_str(), "wb") : nullptr;
        if (!a || !b)
        {
            prvDetail("Open file failed on copy %s", name.c_str());
            ok = false;
        }
        else
            ok = prvCopyStream(a, b, name.c_str(), "Copying %s to MoviNAND (%d%%)");
        if (a) fclose(a);
        if (b && fclose(b) != 0 && ok)
        {
            prvDetail("MoviNAND write failed on copy from %s", name.c_str());
            ok = false;
        }
    }
    FS_CloseDir(d);
    return ok;
}

bool prvCopy(const std::string& p, const char* shown)
{
    const std::string host = U_FILE_sHostPath(p.c_str());
    if (FS_GetFileAttributes(host.c_str()) == 255)
    {
        prvDetail("Couldn't find image/directory %s for copy", shown);
        return false;
    }
    if (prvIsDir(host))
    {
        prvDetail("Directory %s was copied successfully", shown);
        std::string store = U_FILE_sHostPath(prvStoreRoot(0).c_str());
        while (store.size() > 1 && store.back() == '/')
            store.pop_back();
        return prvCopyDirectory(host, store);
    }
    prvDetail("Image %s was copied successfully", shown);
    FILE* f = fopen(host.c_str(), "rb");
    if (!f)
    {
        prvDetail("Couldn't open image %s", shown);
        return false;
    }
    FILE* raw = DD_MOVINAND_pOpenRaw("r+b");
    bool ok = raw != nullptr;
    if (!ok) prvDetail("MoviNAND write failed on copy from %s", shown);
    if (ok) ok = prvCopyStream(f, raw, shown, "Copying SD Image to MoviNAND (%d%%)");
    fclose(f);
    if (raw && fclose(raw) != 0 && ok)
    {
        prvDetail("MoviNAND write failed on copy from %s", shown);
        ok = false;
    }
    return ok;
}

bool prvCompare(const std::string& p, const std::string& sig, const char* shown)
{
    const std::string host = U_FILE_sHostPath(p.c_str());
    if (FS_GetFileAttributes(host.c_str()) == 255)
    {
        prvDetail("Couldn't find image/directory %s for compare", shown);
        return false;
    }
    if (!prvIsDir(host))
    {
        prvDetail("Image %s was compared successfully", shown);
        return prvCompareImage(p, shown);
    }
    prvDetail("Directory %s was compared successfully", shown);
    std::string store = prvStoreRoot(0);
    store.pop_back();
    if (!U_MOVINAND_bCompareDirectory(p.c_str(), store.c_str(), TRUE)) return false;
    char text[SIG_BYTES + 1];
    if (!prvReadSignature(0, text))
    {
        prvDetail("Signature open failure");
        return false;
    }
    if (sig != text)
    {
        prvDetail("Signature mismatch");
        return false;
    }
    return true;
}

void prvFreeInf(MOVINAND_INF_DATA& d)
{
    if (d.pFileName) H_MEMORY_vFree(d.pFileName);
    if (d.pSignature) H_MEMORY_vFree(d.pSignature);
    d = MOVINAND_INF_DATA{};
}

[[noreturn]] void prvIdleForGood(void)
{
    for (;;)
        if (!L_TASK_bSleep(60000)) L_CLOCK_Sleep(60000);
}
} // namespace

MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId)
{
    std::lock_guard<std::mutex> g(s_stateMutex);
    if (s_bCheckedMoviNANDState) return s_eState;
    char text[SIG_BYTES + 1];
    MOVINAND_STATE s = MOVINAND_STATE_BLANK;
    if (prvReadSignature(u32DeviceId, text))
    {
        s = MOVINAND_STATE_INCOMPLETE;
        if (memcmp(text, SIG_YASTEL, SIG_CHARS) == 0) s = MOVINAND_STATE_YASTEL;
        if (memcmp(text, SIG_TSVMAP, SIG_CHARS) == 0) s = MOVINAND_STATE_TESSIVANE;
        if (memcmp(text, SIG_NVBMAP, SIG_CHARS) == 0) s = MOVINAND_STATE_ZUD;
    }
    s_eState = s;
    s_bCheckedMoviNANDState = true;
    return s;
}

void U_MOVINAND_vForgetState(void)
{
    std::lock_guard<std::mutex> g(s_stateMutex);
    s_bCheckedMoviNANDState = false;
}

const char* U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState)
{
    switch (eState)
    {
    case MOVINAND_STATE_INCOMPLETE:
        return "MoviNAND Incomplete";
    case MOVINAND_STATE_YASTEL:
        return "YasTel Complete";
    case MOVINAND_STATE_ZUD:
        return "ZUD Complete";
    case MOVINAND_STATE_TESSIVANE:
        return "Tessivane Complete";
    default:
        return "MoviNAND Blank";
    }
}

char* U_MOVINAND_psParseMovinandInfLine(const char* pLine, const char* pKey)
{
    if (!pLine || !pKey || !strstr(pLine, pKey)) return nullptr;
    const char* eq = strchr(pLine, '=');
    if (!eq || prvTrim(pLine, eq) != pKey) return nullptr;
    const std::string value = prvTrim(eq + 1, pLine + strlen(pLine));
    return value.empty() ? nullptr : U_UTILS_strdup(value.c_str());
}

BOOLEAN U_MOVINAND_bParseMovinandInf(const char* pMovinandInf, MOVINAND_INF_DATA* pData)
{
    if (!pMovinandInf || !pData) return FALSE;
    *pData = MOVINAND_INF_DATA{};
    char text[INF_BYTES + 1] = {};
    strncpy(text, pMovinandInf, INF_BYTES);
    char* method = nullptr;
    int lines = 0;
    for (char *save = nullptr, *line = strtok_r(text, "\r\n", &save); line && lines < INF_LINES;
         line = strtok_r(nullptr, "\r\n", &save), ++lines)
    {
        if (!pData->pFileName) pData->pFileName = U_MOVINAND_psParseMovinandInfLine(line, "FILE");
        if (!method) method = U_MOVINAND_psParseMovinandInfLine(line, "METHOD");
        if (!pData->pSignature) pData->pSignature = U_MOVINAND_psParseMovinandInfLine(line, "SIGNATURE");
    }
    if (method)
    {
        if (strcasecmp(method, "COPY") == 0) pData->eMethod = MOVINAND_METHOD_COPY;
        if (strcasecmp(method, "COMPARE") == 0) pData->eMethod = MOVINAND_METHOD_COMPARE;
        if (strcasecmp(method, "IMAGE") == 0) pData->eMethod = MOVINAND_METHOD_IMAGE;
        H_MEMORY_vFree(method);
    }
    const bool ok = pData->pFileName && pData->pSignature && pData->eMethod != MOVINAND_METHOD_UNDEFINED;
    // The name is taken at the card root: nothing may lead out of it.
    if (ok && (strchr(pData->pFileName, '/') || strstr(pData->pFileName, "..")))
    {
        log_me("[%d]%s: FILE %s is not a name at the card root: refused", __LINE__, __func__,
               pData->pFileName);
        prvFreeInf(*pData);
        return FALSE;
    }
    if (!ok) prvFreeInf(*pData);
    return ok ? TRUE : FALSE;
}

BOOLEAN U_MOVINAND_bCompareDirectory(const char* pDirName1, const char* pDirName2, BOOLEAN bRecursive)
{
    if (!pDirName1 || !pDirName2) return FALSE;
    const std::string d1 = std::string(pDirName1) + "/", d2 = std::string(pDirName2) + "/";
    const std::string h1 = U_FILE_sHostPath(d1.c_str()), h2 = U_FILE_sHostPath(d2.c_str());
    LORVAT_DIR* a = FS_OpenDir(h1.c_str());
    LORVAT_DIR* b = FS_OpenDir(h2.c_str());
    FS_CloseDir(b);
    if (!a || !b)
    {
        FS_CloseDir(a);
        prvDetail("Couldn't find directories %s %s", d1.c_str(), d2.c_str());
        return FALSE;
    }
    bool ok = true;
    while (ok)
    {
        LORVAT_DIRENT* e = FS_ReadDir(a);
        if (!e) break;
        const std::string name = e->pDirent->d_name;
        if (e->attr == 0x10)
        {
            if (bRecursive) ok = U_MOVINAND_bCompareDirectory((d1 + name).c_str(), (d2 + name).c_str(), TRUE);
            continue;
        }
        ok = prvCompareFiles(name.c_str(), U_FILE_sHostPath((d1 + name).c_str()),
                             U_FILE_sHostPath((d2 + name).c_str()));
    }
    FS_CloseDir(a);
    return ok ? TRUE : FALSE;
}

void U_MOVINAND_vGetResultText(char* pOut, size_t size)
{
    if (!pOut || size == 0) return;
    snprintf(pOut, size, "%s", prvSubMsg().c_str());
}

void U_MOVINAND_vSetPauseHook(void (*pfnPause)(U32 u32Millis))
{
    s_pfnPause = pfnPause;
}

void U_MOVINAND_vDrawProgressScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    G_BMP_vSet(pBitmap, 0x2080);
    char text[MESSAGE_CHARS];
    {
        std::lock_guard<std::mutex> g(s_textMutex);
        memcpy(text, s_cMvnMessage, sizeof text);
    }
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, text, font, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID)
{
    prvDetail("%s", "");
    char* root = U_FILE_psCreateDeviceName("mmc", numID);
    if (!root) return FALSE;
    const std::string cardRoot = root;
    H_MEMORY_vFree(root);
    char inf[INF_BYTES + 1] = {};
    FILE* f = fopen(U_FILE_sHostPath((cardRoot + INF_FILE).c_str()).c_str(), "rb");
    if (!f) return FALSE;
    (void)fread(inf, 1, INF_BYTES, f);
    fclose(f);
    MOVINAND_INF_DATA d;
    if (!U_MOVINAND_bParseMovinandInf(inf, &d)) return FALSE;
    char sig[SIG_BYTES + 1];
    const bool differs = !prvReadSignature(0, sig) || strcmp(sig, d.pSignature) != 0;
    const bool apply = d.eMethod == MOVINAND_METHOD_COPY ? differs : !differs;
    if (!apply)
    {
        prvFreeInf(d);
        return FALSE;
    }
    log_me("[%d]%s: %s of %s%s", __LINE__, __func__,
           d.eMethod == MOVINAND_METHOD_COPY      ? "copy"
           : d.eMethod == MOVINAND_METHOD_COMPARE ? "compare"
                                                  : "image",
           cardRoot.c_str(), d.pFileName);
    prvShow("Starting");
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SVL9"), TRUE, P_HIGHEST, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    (void)U_VIEW_bRegisterLayer(U_MOVINAND_vDrawProgressScreen, COLOR_TEST9_PRIORITY, USED_BY_NONE, 0,
                                FCID("SVL9"), TRUE, nullptr, nullptr, nullptr);
    (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), COLOR_TEST9_PRIORITY, P_HIGHEST);
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_UPDATING_CODE, P_NORMAL);
    static const FOURCHARID keep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(keep);
    (void)L_TASK_Terminate(CHARTTASK);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    prvPause(START_PAUSE_MS);

    const std::string path = cardRoot + d.pFileName;
    bool ok = false;
    if (d.eMethod == MOVINAND_METHOD_COMPARE)
        ok = prvCompare(path, d.pSignature, path.c_str());
    else if (d.eMethod == MOVINAND_METHOD_IMAGE)
    {
        prvDetail("Image %s was created successfully", path.c_str());
        ok = prvImage(path, path.c_str());
    }
    else
        ok = prvCopy(path, path.c_str());
    const MOVINAND_METHOD method = d.eMethod;
    prvFreeInf(d);

    (void)L_SEMA_Signal(ok ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
    prvShow(ok ? "DONE: %s" : "ERROR: %s", prvSubMsg().c_str());
    log_me("[%d]%s: %s: %s", __LINE__, __func__, ok ? "DONE" : "ERROR", prvSubMsg().c_str());
    prvPause(RESULT_PAUSE_MS);
    // Only a successful copy restarts: a failed one would run again at every start.
    if (method == MOVINAND_METHOD_COPY && ok) U_RESET_vReset(0, 0);
    prvIdleForGood();
}

// The card task's settings profile: "profile.txt" at the root of an ordinary card, with the
// software identification of the unit that wrote it, fourteen identity values and the four
// owner lines (kept by the NVRAM task). A profile of this unit, or a blank one, carries its
// owner lines into the unit; a missing or damaged one is replaced on a writable card.
//
// File (lines end in CR LF, no NUL, under 512 bytes):
//   Profile:Ver.1.010
//   Ver.<version>;Dat.<date>;Rev.<rev>;Spd.<speed>
//   SEDB;0x<8 lower-case hex digits>   ... one line per id: SEDB SEDU SEIB SEIU SENB SENU
//                                       SETB SLNG SLNS SMDL SIMT WVER RVER TVER
//   P1;<owner line 1>  ...  P4;<owner line 4>   (at most 20 characters each)
// SEDU, SEIU and SENU identify the unit; SEDU = SEIU = 0 is a blank profile (SENU 0: stays
// blank, 1: becomes the first unit's).
#include "cards/t_mmc_priv.h"
#include "cards/u_file.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/t_nvram.h"
#include "system/u_taskmbox.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr FOURCHARID s_ids[MMC_PROFILE_IDS] = {
    FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SENB"), FCID("SENU"), FCID("SETB"),
    FCID("SLNG"), FCID("SLNS"), FCID("SMDL"), FCID("SIMT"), FCID("WVER"), FCID("RVER"), FCID("TVER")};
constexpr U32 STORE_IDS = 11; // the last three are always 3
constexpr U32 ID_SEDU = 1, ID_SEIU = 3, ID_SENU = 5, ID_TVER = 13;
constexpr U32 LINE_CHARS = 20;
constexpr TICKS NVRAM_WAIT_MS = 5000;
constexpr char PROFILE_NAME[] = "profile.txt";

MMC_PROFILE_DATA s_sProfileData;

void prvIdText(FOURCHARID id, char out[5])
{
    for (int i = 0; i < 4; ++i)
        out[i] = (char)(id >> (8 * i)); // the first character in the lowest byte
    out[4] = 0;
}

// Copies at most max - 1 characters of [p, end) into out (max bytes, zero-filled); FALSE
// when the text does not fit.
bool prvField(const char* p, const char* end, char* out, size_t max)
{
    memset(out, 0, max);
    const size_t n = (size_t)(end - p);
    if (n >= max) return false;
    memcpy(out, p, n);
    return true;
}

// A request to the NVRAM task, acknowledged on SEMA_MMC_MISC; bSuccess, or FALSE when the
// task is missing or does not answer in time (the message then stays its own).
BOOLEAN prvNvram(CMD_ID cmd, PERSONALIZATION_DATA_BLOCK* pBlock)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_READ_PERSONALIZED>(FCID("TNVR"), cmd, &box);
    if (!m) return FALSE;
    m->pPersonData = pBlock;
    const ERC rc = L_MBOX_SendWaitTicks(box, m, NORMAL_PRIORITY, SEMA_MMC_MISC, NVRAM_WAIT_MS);
    if (rc == -lsTIMEOUT)
    {
        log_me("[%d]%s: the NVRAM task did not answer", __LINE__, __func__);
        return FALSE;
    }
    const BOOLEAN ok = rc == 0 && m->bSuccess;
    H_MEMORY_vFree(m);
    return ok;
}

// The four owner lines of a 0x03-separated record, each cut to 20 characters.
void prvSplitRecord(const char* rec, size_t size, char lines[4][21])
{
    memset(lines, 0, 4 * 21);
    const char* end = rec + strnlen(rec, size);
    for (int n = 0; n < 4 && rec < end; ++n)
    {
        const char* sep = static_cast<const char*>(memchr(rec, 0x03, (size_t)(end - rec)));
        const char* stop = sep ? sep : end;
        const size_t len = std::min((size_t)(stop - rec), (size_t)LINE_CHARS);
        memcpy(lines[n], rec, len);
        rec = sep ? sep + 1 : end;
    }
}

void prvReadPersonalization(char lines[4][21])
{
    auto* block =
        static_cast<PERSONALIZATION_DATA_BLOCK*>(H_MEMORY_pvMalloc(sizeof(PERSONALIZATION_DATA_BLOCK)));
    memset(block, 0, sizeof *block);
    if (prvNvram(CMD_ID_READ_PERSONALIZED, block))
        prvSplitRecord(reinterpret_cast<const char*>(block), sizeof *block, lines);
    else
        memset(lines, 0, 4 * 21);
    H_MEMORY_vFree(block);
}

void T_MMC_vUpdatePersonalizationData(const char (*cPData)[21])
{
    if (U_TASKMBOX_mboxFetch(FCID("TNVR")) == 0) return;
    auto* block =
        static_cast<PERSONALIZATION_DATA_BLOCK*>(H_MEMORY_pvMalloc(sizeof(PERSONALIZATION_DATA_BLOCK)));
    memset(block, 0, sizeof *block);
    char* r = reinterpret_cast<char*>(block);
    size_t o = 0;
    // Lines 1 to 3 each with its 0x03, line 4 only when there is one.
    for (int i = 0; i < 4; ++i)
    {
        const size_t n = strnlen(cPData[i], LINE_CHARS);
        memcpy(r + o, cPData[i], n);
        o += n;
        if (i < 3) r[o++] = 0x03;
    }
    (void)prvNvram(CMD_ID_WRITE_PERSONALIZED, block);
    H_MEMORY_vFree(block);
}

BOOLEAN T_MMC_bComparePersonalizationData(const char (*cPData)[21])
{
    for (int i = 0; i < 4; ++i)
        if (strncmp(cPData[i], s_sProfileData.PersonalizationData[i], LINE_CHARS) != 0) return FALSE;
    return TRUE;
}

void T_MMC_vCopyPersonalizationData(const char (*cPData)[21])
{
    for (int i = 0; i < 4; ++i)
    {
        memset(s_sProfileData.PersonalizationData[i], 0, 21);
        strncpy(s_sProfileData.PersonalizationData[i], cPData[i], LINE_CHARS);
    }
}

BOOLEAN T_MMC_bFillProfileStruct(MMC_PROFILE_DATA* d)
{
    memset(d, 0, sizeof *d);
    d->numVerNumX1000 = (int)MMC_PROFILE_FORMAT;
    d->sVersionInfo = *VERSION_pversion_infoGetCurrentVersion();
    for (U32 i = 0; i < MMC_PROFILE_IDS; ++i)
    {
        U32 v = 0xFFFFFFFFu;
        if (i >= STORE_IDS)
            v = 3;
        else if (!H_DATABASE_bFetchU32(s_ids[i], &v, nullptr, nullptr))
            v = 0xFFFFFFFFu;
        d->u32IdVals[i] = v;
    }
    prvReadPersonalization(d->PersonalizationData);
    return TRUE;
}

BOOLEAN T_MMC_bWriteProfileFile(int numDeviceID)
{
    char text[MMC_PROFILE_BUFFER];
    const U32 n = T_MMC_u32FormatProfile(s_sProfileData, text);
    char* root = U_FILE_psCreateDeviceName("mmc", numDeviceID);
    char* path = root ? U_FILE_psComposeFileName(root, PROFILE_NAME) : nullptr;
    if (root) H_MEMORY_vFree(root);
    if (!path) return FALSE;
    FILE* f = fopen(U_FILE_sHostPath(path).c_str(), "wb");
    BOOLEAN ok = f && fwrite(text, 1, n, f) == n;
    if (f && fclose(f) != 0) ok = FALSE;
    if (!ok) log_me("[%d]%s: %s not written", __LINE__, __func__, path);
    H_MEMORY_vFree(path);
    return ok;
}

bool prvDiffers(const MMC_PROFILE_DATA& a, const MMC_PROFILE_DATA& b)
{
    if (a.numVerNumX1000 != b.numVerNumX1000) return true;
    const VERSION_INFO &x = a.sVersionInfo, &y = b.sVersionInfo;
    if (strncmp(x.date, y.date, sizeof x.date) || strncmp(x.rev, y.rev, sizeof x.rev) ||
        strncmp(x.speed, y.speed, sizeof x.speed) || strncmp(x.version, y.version, sizeof x.version))
        return true;
    for (int i = 0; i < 4; ++i)
        if (strncmp(a.PersonalizationData[i], b.PersonalizationData[i], LINE_CHARS)) return true;
    return memcmp(a.u32IdVals, b.u32IdVals, sizeof a.u32IdVals) != 0;
}

// The whole file into buf (zero-ended); FALSE when it is missing, unreadable or too large.
bool prvReadFile(const std::string& systemPath, char buf[MMC_PROFILE_BUFFER], U32* pSize)
{
    FILE* f = fopen(U_FILE_sHostPath(systemPath.c_str()).c_str(), "rb");
    if (!f) return false;
    memset(buf, 0, MMC_PROFILE_BUFFER);
    const size_t got = fread(buf, 1, MMC_PROFILE_BUFFER, f);
    const bool more = got == MMC_PROFILE_BUFFER;
    const bool err = ferror(f) != 0;
    fclose(f);
    if (more)
    {
        log_me("[%d]%s: %s is %u bytes or more: refused", __LINE__, __func__, systemPath.c_str(),
               (unsigned)MMC_PROFILE_BUFFER);
        return false;
    }
    *pSize = (U32)got;
    return !err;
}
} // namespace

BOOLEAN T_MMC_bParseProfile(const char* pcText, U32 u32Size, MMC_PROFILE_DATA* d)
{
    if (!pcText || !d) return FALSE;
    memset(d, 0, sizeof *d);
    const char* end = pcText + strnlen(pcText, u32Size);
    int state = 1;
    U32 known = 0, owners = 0;
    for (const char* line = pcText; line < end;)
    {
        const char* eol = line;
        while (eol < end && *eol != '\r' && *eol != '\n')
            ++eol;
        if (eol == line || eol + 1 >= end || eol[0] != '\r' || eol[1] != '\n') return FALSE;
        const char* next = eol + 2;
        switch (state)
        {
        case 1:
        {
            const char* dot = static_cast<const char*>(memchr(line, '.', (size_t)(eol - line)));
            if (!dot) return FALSE;
            char num[32];
            if (!prvField(dot + 1, eol, num, sizeof num)) return FALSE;
            const double v = strtod(num, nullptr) * 1000.0;
            if (!(v >= 0 && v < 1e7)) return FALSE; // thousandths of a version, not negative
            d->numVerNumX1000 = (int)lrint(v);
            state = 2;
            break;
        }
        case 2:
        {
            char* fields[4] = {d->sVersionInfo.version, d->sVersionInfo.date, d->sVersionInfo.rev,
                               d->sVersionInfo.speed};
            const size_t sizes[4] = {sizeof d->sVersionInfo.version, sizeof d->sVersionInfo.date,
                                     sizeof d->sVersionInfo.rev, sizeof d->sVersionInfo.speed};
            const char* p = line;
            for (int i = 0; i < 4; ++i)
            {
                const char* dot = static_cast<const char*>(memchr(p, '.', (size_t)(eol - p)));
                if (!dot) return FALSE;
                const char* stop = eol;
                if (i < 3)
                {
                    stop = static_cast<const char*>(memchr(dot + 1, ';', (size_t)(eol - dot - 1)));
                    if (!stop) return FALSE;
                }
                if (!prvField(dot + 1, stop, fields[i], sizes[i])) return FALSE;
                p = stop < eol ? stop + 1 : eol;
            }
            state = 3;
            break;
        }
        case 3:
        {
            if (eol - line < 4) return FALSE;
            U32 which = MMC_PROFILE_IDS;
            for (U32 i = 0; i < MMC_PROFILE_IDS; ++i)
            {
                char id[5];
                prvIdText(s_ids[i], id);
                if (memcmp(line, id, 4) == 0) which = i;
            }
            if (which == MMC_PROFILE_IDS) break; // another id: passed over
            const char* semi = static_cast<const char*>(memchr(line, ';', (size_t)(eol - line)));
            if (!semi) return FALSE;
            char num[16];
            if (!prvField(semi + 1, eol, num, sizeof num)) return FALSE;
            d->u32IdVals[which] = (U32)strtoul(num, nullptr, 16);
            if (++known == MMC_PROFILE_IDS || which == ID_TVER) state = 4;
            break;
        }
        case 4:
        {
            if (eol - line < 2 || line[0] != 'P' || line[1] < '1' || line[1] > '4') return FALSE;
            const char* semi = static_cast<const char*>(memchr(line, ';', (size_t)(eol - line)));
            if (!semi) return FALSE;
            const size_t n = std::min((size_t)(eol - semi - 1), (size_t)LINE_CHARS);
            char* out = d->PersonalizationData[line[1] - '1'];
            memset(out, 0, 21);
            memcpy(out, semi + 1, n);
            if (++owners == 4) return TRUE;
            break;
        }
        }
        line = next;
    }
    return FALSE;
}

U32 T_MMC_u32FormatProfile(const MMC_PROFILE_DATA& d, char acOut[MMC_PROFILE_BUFFER])
{
    memset(acOut, 0, MMC_PROFILE_BUFFER);
    const char* crlf = "\r\n";
    // Version fields are written up to their first zero byte, as the file's text form has it.
    auto field = [](const char* f, size_t n) { return std::string(f, strnlen(f, n)); };
    const VERSION_INFO& v = d.sVersionInfo;
    int n = snprintf(acOut, MMC_PROFILE_BUFFER, "Profile:Ver.%1d.%03d%s", d.numVerNumX1000 / 1000,
                     d.numVerNumX1000 % 1000, crlf);
    auto add = [&](int w)
    {
        if (w > 0) n = std::min(n + w, (int)MMC_PROFILE_BUFFER - 1);
    };
    add(snprintf(acOut + n, MMC_PROFILE_BUFFER - (size_t)n, "Ver.%s%sDat.%s%sRev.%s%sSpd.%s%s",
                 field(v.version, sizeof v.version).c_str(), ";", field(v.date, sizeof v.date).c_str(), ";",
                 field(v.rev, sizeof v.rev).c_str(), ";", field(v.speed, sizeof v.speed).c_str(), crlf));
    for (U32 i = 0; i < MMC_PROFILE_IDS; ++i)
    {
        char id[5];
        prvIdText(s_ids[i], id);
        add(snprintf(acOut + n, MMC_PROFILE_BUFFER - (size_t)n, "%s%s0x%08x%s", id, ";",
                     (unsigned)d.u32IdVals[i], crlf));
    }
    for (int i = 0; i < 4; ++i)
        add(snprintf(acOut + n, MMC_PROFILE_BUFFER - (size_t)n, "P%1d%s%.20s%s", i + 1, ";",
                     d.PersonalizationData[i], crlf));
    return (U32)n;
}

void T_MMC_vCheckProfile(int nSlot)
{
    const bool writable = prvFlag(nSlot, CARD_WRITE_ENABLED);
    char* root = U_FILE_psCreateDeviceName("mmc", nSlot);
    const std::string path = std::string(root ? root : "") + PROFILE_NAME;
    if (root) H_MEMORY_vFree(root);
    char text[MMC_PROFILE_BUFFER];
    U32 size = 0;
    MMC_PROFILE_DATA file{};
    if (!prvReadFile(path, text, &size) || !T_MMC_bParseProfile(text, size, &file))
    {
        if (!writable) return;
        log_me("[%d]%s: %s missing or unreadable: a fresh one", __LINE__, __func__, path.c_str());
        (void)T_MMC_bFillProfileStruct(&s_sProfileData);
        (void)T_MMC_bWriteProfileFile(nSlot);
        return;
    }
    sync();
    (void)T_MMC_bFillProfileStruct(&s_sProfileData);
    const U32* f = file.u32IdVals;
    const U32* u = s_sProfileData.u32IdVals;
    auto takeLines = [&]
    {
        if (T_MMC_bComparePersonalizationData(file.PersonalizationData)) return;
        T_MMC_vUpdatePersonalizationData(file.PersonalizationData);
        T_MMC_vCopyPersonalizationData(file.PersonalizationData);
    };
    if (f[ID_SEDU] == u[ID_SEDU] && f[ID_SEIU] == u[ID_SEIU] && f[ID_SENU] == u[ID_SENU])
    {
        takeLines();
        if (writable && prvDiffers(file, s_sProfileData)) (void)T_MMC_bWriteProfileFile(nSlot);
    }
    else if (f[ID_SEDU] == 0 && f[ID_SEIU] == 0)
    {
        if (f[ID_SENU] > 1) return;
        takeLines();
        if (f[ID_SENU] == 1 && writable) (void)T_MMC_bWriteProfileFile(nSlot);
    }
}

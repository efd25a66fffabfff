// The card task's software update: update files (".BIN") at a card root or in the download
// folder, their trailer, the two questions, and the hand-over to the installer outside the
// program ("/tmp/up_fname.txt" names the file, the exit status where it lies).
//
// Trailer: the last 512 bytes of the file, NUL-ended strings up to an empty one (or the end
// of the 512 bytes); "version=1901" offers version 1.901, "model=all" (or the unit's model
// name) says the file fits. The value is read with "%63s": up to the first white space.
#include "cards/t_mmc_priv.h"
#include "cards/u_file.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav_alarm.h"
#include "lsvc/dd_root.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_shutdown.h"
#include "ui/t_keyboard.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sched.h>

namespace
{
// Searches one place for update files, asks the user twice about a file whose version differs, and
// ends the program for the installer when both answers allow it. T_MMC_vUpdateFlash filters the
// files by trailer, model and version and hands the rest to prvAsk, which serves the task's
// mailbox until the keys have moved s_eReflashState on. The draw callbacks read that state,
// s_numLines and the mutex-guarded s_cMessage, so a text is composed before it is made visible.
// The hand-over file must stand before prvProceed changes settings. The trailer, version and
// hand-over helpers also serve the PC link's download.
constexpr FOURCHARID SMDL = FCID("SMDL"), CCST = FCID("CCST"), CBMI = FCID("CBMI"), SSRD = FCID("SSRD"),
                     CMMC = FCID("CMMC"), CVEW = FCID("CVEW");
// REFLASH_KEYS leaves out bits 0 and 10 of the key mask while the questions stand; ALL_KEYS takes
// all sixteen bits once the update has begun.
constexpr U32 REFLASH_KEYS = 0xFBFE, ALL_KEYS = 0xFFFF;
// A place number beside those of the cards: prvPlace turns it into DOWNLOAD_PATH, and
// prvStillThere looks for no card there.
constexpr int DOWNLOAD_FOLDER = 10;
constexpr char DOWNLOAD_PATH[] = "/usr/lorvat/download/";
constexpr char HANDOFF_FILE[] = "/tmp/up_fname.txt";

// The value 0 has no name here and means that no question is open. The first two values are waits
// that a key ends, ABORT and PROCEED are the answers, and STARTING is the one state in which the
// progress page draws.
enum REFLASH_STATUS
{
    REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE = 1,
    REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE = 2,
    REFLASH_ABORT = 3,
    REFLASH_PROCEED = 4,
    REFLASH_STARTING = 5,
};

std::atomic<int> s_eReflashState{0};
// Works as a flag in spite of its name: the values stored are -1 and 0, not a count of lines.
std::atomic<int> s_numLines{-1}; // -1 hides the question while its text is rebuilt
std::atomic<BOOLEAN> s_bUpdateQueried{FALSE};
std::mutex s_messageMutex;
char s_cMessage[600];

const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}

void prvCompose(DB_TEXT_TABLE t, const U32* versions, int n)
{
    std::lock_guard<std::mutex> g(s_messageMutex);
    T_MMC_vFillVersionText(prvText(t), versions, n, s_cMessage, sizeof s_cMessage);
}

// Copies all 600 bytes under the lock, not just those up to the first zero, so a text with zero
// bytes inside comes through whole. The drawing then works on its own copy while prvCompose may
// already write the next text.
std::string prvMessage(void)
{
    std::lock_guard<std::mutex> g(s_messageMutex);
    return std::string(s_cMessage, sizeof s_cMessage);
}

// East is Yes and west is No. Yes to the first question leads to the second, which asks whether to
// abort, so the meaning turns round: east then west accepts, east then east refuses. Exit refuses
// in both. A key that changes nothing, or that comes when no question is open, gets the bad click.
void T_MMC_vHandleKeysReflash(U32 key, CURSOR_POSITION cursor)
{
    const int state = s_eReflashState.load();
    int next = state;
    const bool exitKey = key == KEY_BIT_EXIT;
    const bool east = key == KEY_BIT_CURSOR && cursor == CURSOR_EAST;
    const bool west = key == KEY_BIT_CURSOR && cursor == CURSOR_WEST;
    if (state == REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE)
        next = exitKey || west ? REFLASH_ABORT : east ? REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE : state;
    else if (state == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE) // "Abort ...?": No goes ahead
        next = exitKey || east ? REFLASH_ABORT : west ? REFLASH_PROCEED : state;
    s_eReflashState = next;
    (void)L_SEMA_Signal(next != state ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void T_MMC_vDrawConfirmMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    // The layer stays registered while the second text replaces the first, so this test is what
    // keeps a stale question off the screen.
    if (s_numLines.load() == -1) return;
    const std::string text = prvMessage();
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, prvText(Confirm), text.data(), font, prvText(No), prvText(Yes),
                                    JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0);
}

void T_MMC_vDrawReflashProgressScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    if (s_eReflashState.load() != REFLASH_STARTING) return;
    static U32 s_u32LastChange = 0;
    static bool s_bSecond = false;
    const U32 now = H_TICK_u32ReadFreeRunningTimer(); // 200 us units
    // 5000 units of 200 us make one second, so the background changes between colours 37 and 36
    // about once a second if redraws come often enough. The unsigned difference stays right when
    // the timer wraps.
    if (now - s_u32LastChange > 4999)
    {
        s_u32LastChange = now;
        s_bSecond = !s_bSecond;
    }
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[s_bSecond ? 37 : 36]);
    const std::string text = prvMessage();
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, text.data(), font, nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_SCREEN_CENTER);
}

// Frees what a message carries and disposes of it unread.
void prvDiscard(GENERIC_MESSAGE* m)
{
    if (m->Cmd == CMD_ID_LOAD_BMP)
    {
        auto* b = reinterpret_cast<MSG_LOAD_BITMAP*>(m);
        if (b->pFileName) H_MEMORY_vFree(b->pFileName);
        b->pFileName = nullptr;
    }
    else if (m->Cmd == CMD_ID_LOAD_THUMBNAIL)
    {
        auto* t = reinterpret_cast<MSG_LOAD_THUMBNAIL*>(m);
        if (t->pFilename) H_MEMORY_vFree(t->pFilename);
        t->pFilename = nullptr;
    }
    else if (m->Cmd == CMD_ID_UNAUVO_SCREENSHOT)
    {
        auto* u = reinterpret_cast<MSG_UNAUVO_SCREENSHOT*>(m);
        if (u->pData) H_MEMORY_vFree(u->pData);
        u->pData = nullptr;
    }
    // The mail goes last, because the payload pointers lie inside it and could not be read
    // afterwards.
    H_MEMORY_vDumpMail(m);
}

// Handles the task's mail while a question is up, called through T_MMC_vServeMailbox from
// prvWaitWhile. Keys and a shutdown can move s_eReflashState and so end the wait; mail without a
// case here is discarded together with its payload.
void prvQuestionMessage(GENERIC_MESSAGE* m)
{
    switch (m->Cmd)
    {
    case CMD_ID_KEY_CHANGE:
    {
        const auto* k = reinterpret_cast<MSG_KEY_CHANGE*>(m);
        T_MMC_vHandleKeysReflash(k->key, k->cursor);
        break;
    }
    case CMD_ID_SCREEN_DUMP:
        // No screenshot over the question; the frozen page goes back to the view at once.
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        (void)L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
        T_VIEW_vSnapshotSaveComplete();
        break;
    case CMD_ID_SHUTDOWN:
        // Counts as a refusal, so prvAsk takes the dialog down and restores the system state on
        // its normal path.
        s_eReflashState = REFLASH_ABORT;
        T_MMC_vStopScanning();
        break;
    case CMD_ID_RUN_SYSTEM:
        T_MMC_vSystemRuns();
        break;
    default:
        // prvDiscard has disposed of the mail already; going on to the call after the switch would
        // dispose of it twice.
        prvDiscard(m);
        return;
    }
    H_MEMORY_vDumpMail(m);
}

// Returns when the state has changed or when the task is ending. In the second case the state may
// still be the waiting one; prvAsk then finds no PROCEED and goes through the same steps as after
// a refusal.
void prvWaitWhile(int state)
{
    while (s_eReflashState.load() == state)
    {
        (void)L_SEMA_Wait(SEMA_MBOX_MMC);
        T_MMC_vServeMailbox(prvQuestionMessage);
        if (L_TASK_bEnding()) return;
    }
}

void prvSetState(U32 state)
{
    (void)H_DATABASE_bUpdateValueU32(CCST, state, P_NORMAL);
}

// The trailer of an open file; FALSE when the file is shorter or cannot be read.
bool prvReadTrailer(FILE* f, char* pBuffer)
{
    return fseek(f, -(long)MMC_TRAILER_BYTES, SEEK_END) == 0 &&
           fread(pBuffer, 1, MMC_TRAILER_BYTES, f) == MMC_TRAILER_BYTES;
}

bool prvReadTrailer(const std::string& systemPath, char* pBuffer)
{
    FILE* f = fopen(U_FILE_sHostPath(systemPath.c_str()).c_str(), "re");
    if (!f) return false;
    const bool ok = prvReadTrailer(f, pBuffer);
    fclose(f);
    return ok;
}

// The file is still where it was accepted, with the same trailer (a card pulled during the
// question fails here).
bool prvStillThere(int numID, const std::string& path, const char* pTrailer)
{
    // The download folder has no card to look for; there the trailer comparison alone decides.
    if (numID != DOWNLOAD_FOLDER && !DD_SD_bIsCardPresent((U32)numID)) return false;
    char again[MMC_TRAILER_BYTES];
    return prvReadTrailer(path, again) && memcmp(again, pTrailer, MMC_TRAILER_BYTES) == 0;
}

// Does not return. The exit status tells the place: 20 + 1 = 21 for card 1, 20 + 10 = 30 for the
// download folder. STARTING is set and the text composed before the layer is registered, because
// the progress page draws nothing in another state.
[[noreturn]] void prvProceed(int numID, U32 offered)
{
    (void)H_DATABASE_bUpdateValueBoolean(SSRD, TRUE, P_NORMAL);
    T_KEYBOARD_vRestoreFactoryDefaults();
    s_eReflashState = REFLASH_STARTING;
    prvCompose(Updating_Flash, &offered, 1);
    (void)U_KEYBOARD_bRegisterKeys(M_MMC, ALL_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_REFLASH);
    (void)H_DATABASE_bUpdateEverythingBoolean(CMMC, TRUE, P_HIGHEST, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)U_VIEW_bRegisterLayer(T_MMC_vDrawReflashProgressScreen, MMC_FULL_SCREEN, USED_BY_NONE, 0, CMMC,
                                TRUE, nullptr, nullptr, nullptr);
    (void)H_DATABASE_bUpdateValueU32(CVEW, MMC_FULL_SCREEN, P_HIGHEST);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    sched_yield();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    (void)L_TASK_bSleep(1000);
    static const FOURCHARID keep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(keep);
    lm_exit(__FILE__, __LINE__, 20 + numID);
}

// The questions for one file with another version; returns unless the user accepts.
void prvAsk(int numID, const std::string& path, const char* pTrailer, U32 current, U32 offered)
{
    // Keeps this value when CCST cannot be read, so there is still a state to go back to.
    U32 remembered = STATE_NORMAL_RUN;
    (void)H_DATABASE_bFetchU32(CCST, &remembered, nullptr, nullptr);
    prvSetState(STATE_UPDATING_CODE);
    U32 hold = 0;
    // With CBMI at 1 nothing is asked. The state goes back at once and the file is left, yet
    // T_MMC_bUpdateQueried reports TRUE just as after a real question.
    if (H_DATABASE_bFetchU32(CBMI, &hold, nullptr, nullptr) && hold == 1)
    {
        prvSetState(remembered);
        s_bUpdateQueried = TRUE;
        return;
    }
    s_bUpdateQueried = TRUE;
    (void)U_KEYBOARD_bRegisterKeys(M_MMC, REFLASH_KEYS, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_REFLASH);
    const U32 both[] = {current, offered};
    prvCompose(flash_update_long1, both, 2);
    s_numLines = 0;
    (void)U_VIEW_bRegisterLayer(T_MMC_vDrawConfirmMessage, MMC_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
    // A key pressed before this point waits in the mailbox. This task reads it in prvWaitWhile, so
    // it is judged against the state set here.
    s_eReflashState = REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    sched_yield();
    prvWaitWhile(REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE);
    if (s_eReflashState.load() == REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE)
    {
        s_numLines = -1;
        // Equal versions are filtered out by the caller. Going from 2050 to 1901 the downgrade
        // text gets both numbers; going from 1901 to 2050 the update text gets 2050 alone.
        if (offered < current)
            prvCompose(Abort_Flash_Downgrade, both, 2);
        else
            prvCompose(Abort_Flash_Update, &offered, 1);
        s_numLines = 0;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        sched_yield();
        prvWaitWhile(REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE);
    }
    prvSetState(T_MMC_u32InsertionSystemState());
    (void)U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
    (void)U_KEYBOARD_bUnregisterKeys(M_MMC, REFLASH_KEYS);
    s_numLines = -1;
    if (s_eReflashState.load() == REFLASH_PROCEED)
    {
        // The hand-over is checked and written first; settings change only once it stands.
        if (!prvStillThere(numID, path, pTrailer))
            log_me("[%d]%s: %s is gone: update abandoned", __LINE__, __func__, path.c_str());
        else if (!T_MMC_bWriteUpdateFileName(path.c_str()))
            log_me("[%d]%s: %s not handed over: update abandoned", __LINE__, __func__, path.c_str());
        else
            prvProceed(numID, offered);
    }
    // Reached after a refusal and after a failed hand-over alike. The caller then goes on to the
    // next file with no question open.
    s_eReflashState = 0;
    prvSetState(remembered);
}

// The place's path in system form, ending in "/".
std::string prvPlace(int numID)
{
    if (numID == DOWNLOAD_FOLDER) return DOWNLOAD_PATH;
    char* r = U_FILE_psCreateDeviceName("mmc", numID);
    // The name is heap memory, freed here once it is copied. A null gives an empty string, which
    // T_MMC_vUpdateFlash takes as nowhere to search.
    std::string s = r ? r : "";
    if (r) H_MEMORY_vFree(r);
    return s;
}
} // namespace

BOOLEAN T_MMC_bUpdateQueried(void)
{
    return s_bUpdateQueried.load();
}

void T_MMC_vSetUpdateQueried(BOOLEAN b)
{
    s_bUpdateQueried = b;
}

// pcKey becomes part of a scanf format, "version" giving "version=%63s", so it must hold no
// percent sign; with 43 characters or more the format no longer fits and the answer is FALSE.
// acValue has room for 63 characters and the NUL and holds a result only on TRUE. If a key occurs
// twice, the first usable value wins.
BOOLEAN T_MMC_bTrailerValue(const char* pBuffer, const char* pcKey, char acValue[64])
{
    if (!pBuffer || !pcKey) return FALSE;
    char fmt[48];
    if (snprintf(fmt, sizeof fmt, "%s=%%63s", pcKey) >= (int)sizeof fmt) return FALSE;
    // The strings are read inside the 512 bytes: the last one may lack its NUL.
    for (U32 pos = 0; pos < MMC_TRAILER_BYTES;)
    {
        // For "model=all" followed by "version=1901" the lengths are 9 and 12, so pos runs 0, 10,
        // 23, and the empty string at 23 ends the walk.
        const size_t len = strnlen(pBuffer + pos, MMC_TRAILER_BYTES - pos);
        if (len == 0) break;
        char s[MMC_TRAILER_BYTES + 1];
        memcpy(s, pBuffer + pos, len);
        s[len] = 0;
        // The key must stand at the start of the string. An empty value such as "model=" converts
        // nothing, so the search goes on.
        if (sscanf(s, fmt, acValue) == 1) return TRUE;
        pos += (U32)len + 1;
    }
    return FALSE;
}

BOOLEAN T_MMC_bVerifyNewCodeModel(const char* pBuffer)
{
    U32 model = 0;
    if (!H_DATABASE_bFetchU32(SMDL, &model, nullptr, nullptr)) return FALSE;
    // The model table is the update's list of models: an id it lacks takes no file.
    const char* name = MODEL_pcFetchModelText((MODEL_TYPE)model);
    if (MODEL_s32FindModel(name) != (S32)model) return FALSE;
    char value[64];
    if (!T_MMC_bTrailerValue(pBuffer, "model", value)) return FALSE;
    return strcmp(value, "all") == 0 || strcmp(value, name) == 0;
}

// Returns 0 both when the trailer has no such key and when the value does not begin with a number;
// the callers turn such a file down.
U32 T_MMC_u32FetchNewCodeVersion(const char* pcBuffer)
{
    char value[64];
    if (!T_MMC_bTrailerValue(pcBuffer, "version", value)) return 0;
    return (U32)strtoul(value, nullptr, 10);
}

// Brings the running program's version to the trailer's scale of thousandths, "1.901" giving 1901.
// lrint is needed because the binary product can fall just short of the whole number, and a plain
// cast would then give 1900.
U32 T_MMC_u32CurrentVersion(void)
{
    char text[sizeof(VERSION_INFO::version) + 1] = {};
    U_WSTRING_vUnicode2Ascii(text, VERSION_pversion_infoGetCurrentVersion()->version, sizeof text, FALSE);
    return (U32)lrint(strtod(text, nullptr) * 1000.0);
}

// Puts the versions into the text in order: 1901 and 2050 turn "#.### to #.###" into "1.901 to
// 2.050", and 12 is written "0.012". At most ten are used. The output is cleared first, so a null
// text leaves an empty string.
void T_MMC_vFillVersionText(const char* pText, const U32* pu32Versions, int nVersions, char* pOut,
                            U32 u32OutSize)
{
    if (!pOut || u32OutSize < 2) return;
    memset(pOut, 0, u32OutSize);
    if (!pText) return;
    char fields[10][24];
    char* args[10];
    const int n = nVersions < 10 ? nVersions : 10;
    for (int i = 0; i < n; ++i)
    {
        snprintf(fields[i], sizeof fields[i], "%1d.%03d", (int)(pu32Versions[i] / 1000),
                 (int)(pu32Versions[i] % 1000));
        args[i] = fields[i];
    }
    if (U_WSTRING_bIsUnicodeLanguage())
    {
        U_WSTRING_vReplaceCrossHatchWithNString(pText, pOut, u32OutSize, args, n, TRUE, FALSE);
        return;
    }
    // A fresh text: the placeholders give way to the versions whatever their length.
    static const char PLACEHOLDER[] = "#.###";
    size_t o = 0;
    int next = 0;
    for (const char* p = pText; *p && o + 1 < u32OutSize;)
    {
        // Five bytes of the text give way to as many as the number needs: 12050 puts the six
        // characters of "12.050" there. Once the versions are used up, further placeholders are
        // copied unchanged. Both copies stop one byte early to leave room for the final zero.
        if (next < n && strncmp(p, PLACEHOLDER, 5) == 0)
        {
            for (const char* v = args[next]; *v && o + 1 < u32OutSize; ++v)
                pOut[o++] = *v;
            ++next;
            p += 5;
        }
        else
            pOut[o++] = *p++;
    }
    pOut[o] = 0;
}

// Writes the path as given, with no line end. Write errors are only printed, since the answer
// comes from reading the file back: a failed write returns FALSE unless the file already names
// this same path.
BOOLEAN T_MMC_bWriteUpdateFileName(const char* pcPath)
{
    if (!pcPath) return FALSE;
    const std::string file = DD_ROOT_Path(HANDOFF_FILE);
    if (FILE* f = fopen(file.c_str(), "w"))
    {
        if (fprintf(f, "%s", pcPath) < (int)strlen(pcPath)) perror("fprintf failed:");
        if (fflush(f) != 0) perror("fflush failed:");
        if (fclose(f) != 0) perror("fclose failed:");
    }
    // What the installer will read decides.
    char back[U_FILE_NAME_BLOCK + 2] = {};
    FILE* r = fopen(file.c_str(), "r");
    const size_t got = r ? fread(back, 1, sizeof back - 1, r) : 0;
    if (r) fclose(r);
    const bool ok = got == strlen(pcPath) && memcmp(back, pcPath, got) == 0;
    if (!ok) log_me("[%d]%s: %s does not name %s", __LINE__, __func__, HANDOFF_FILE, pcPath);
    return ok ? TRUE : FALSE;
}

// Goes through the files in directory order. Each one that fits and has a different version gets
// its own questions, so a refusal leads on to the next file, while an accepted update never comes
// back here.
void T_MMC_vUpdateFlash(int numID)
{
    const std::string place = prvPlace(numID);
    LORVAT_DIR* d = place.empty() ? nullptr : FS_OpenDir(U_FILE_sHostPath(place.c_str()).c_str());
    if (!d) return;
    char* trailer = static_cast<char*>(H_MEMORY_pvMalloc(MMC_TRAILER_BYTES));
    while (LORVAT_DIRENT* e = FS_ReadDir(d))
    {
        const char* name = e->pDirent->d_name;
        if (!U_FILE_bCheckExtension(name, "BIN")) continue;
        const std::string path = place + name;
        if (path.size() >= (size_t)U_FILE_NAME_BLOCK)
        {
            log_me("[%d]%s: %s: name too long, passed over", __LINE__, __func__, name);
            continue;
        }
        if (!prvReadTrailer(path, trailer) || !T_MMC_bVerifyNewCodeModel(trailer)) continue;
        const U32 current = T_MMC_u32CurrentVersion();
        const U32 offered = T_MMC_u32FetchNewCodeVersion(trailer);
        if (offered == 0) continue;
        // An equal version raises no question and leaves s_bUpdateQueried alone; the user gets a
        // note instead.
        if (offered == current)
        {
            char note[600];
            const U32 both[] = {current, offered};
            T_MMC_vFillVersionText(prvText(Flash_no_update), both, 2, note, sizeof note);
            log_me("[%d]%s: %s: %s", __LINE__, __func__, path.c_str(), note);
            T_NAV_ALARM_vSetNavUIRawNote(note);
            continue;
        }
        prvAsk(numID, path, trailer, current, offered);
    }
    H_MEMORY_vFree(trailer);
    FS_CloseDir(d);
}

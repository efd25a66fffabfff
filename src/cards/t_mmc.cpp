// The SD card task: its loop and mail, the card scan with the insertion steps, the card
// flags and the choice of a card to write to, the volume calls, and the three notices it
// draws (card status, chart-card notice, import refusal).
#include "cards/t_mmc_priv.h"
#include "cards/u_file.h"
#include "cards/u_movinand.h"
#include "graphics/color.h"
#include "graphics/g_fonts.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "navedit/t_nav_data.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_dialog.h"
#include "ui/u_view.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// One task waits on three semaphores: mail, the scan timer and the expiry of the chart-card
// notice. A scan pass compares the flags of both slots with the hardware and runs either the
// removal steps or the insertion steps, which end by publishing the slot in the database. The
// flags in s_mmc are the shared state: the scan sets them, and the directory choice reads them to
// pick a card and adds its own candidate mark. Notices are drawn by callbacks registered as view
// layers, and two of the callbacks take their own layer down when their time is up. prvStart has
// to run before the loop, because it creates the database entries and the timers that the later
// steps use.
MMC_TASK_STATE s_mmc;

namespace
{
constexpr FOURCHARID TMMC = FCID("TMMC"), CCST = FCID("CCST"), CBMI = FCID("CBMI"), CSNE = FCID("CSNE"),
                     DLUA = FCID("DLUA"), INIP = FCID("INIP");
// Database identifiers by slot: CSD holds the published card-present value, CCH a pointer that is
// reset to null at start and on removal.
constexpr FOURCHARID CSD[MMC_SLOTS] = {FCID("CSD0"), FCID("CSD1")};
constexpr FOURCHARID CCH[MMC_SLOTS] = {FCID("CCHA"), FCID("CCH1")};

// Flags of a slot without a usable card: both protection bits are set, and the write, question and
// presence bits are cleared. CARD_ZURIDEREV is in neither mask, so it keeps its old value until
// prvInserted decides it anew.
constexpr U8 FLAGS_EMPTY_SET = CARD_HARDWARE_WP | CARD_ZURIDEREV_WP;
constexpr U8 FLAGS_EMPTY_CLEAR = CARD_WRITE_ENABLED | CARD_QUESTION_ASKED | CARD_PRESENT_FLAG;

constexpr U64 STATUS_SHOW_MS = 3000, IMPORT_SHOW_MS = 10000;
constexpr TICKS NOTICE_MS = 6000, START_SCAN_MS = 2, CARD_SETTLE_MS = 1000;

// Guards s_cFileName, which is written and read through the two status-name functions.
std::mutex s_nameMutex;
char s_cFileName[MMC_FILE_NAME_CHARS];
std::atomic<bool> s_bRegistered{false};
std::atomic<U64> s_u64StatusShown{0}; // ms of the first draw in a final state; 0 none
std::atomic<U64> s_u64ImportShown{0}; // ms the import refusal was registered
// True until the first scan pass has gone over both slots. Cards found in that pass get no import
// prompt.
bool s_bSDcardInitCheck = true;
bool s_bScanning = true;
// Until the run-system command the start-up screens own the keys and the message-box task has
// no layer for a question: an import found then is offered once the unit runs.
bool s_bSystemRuns = false;
// Set when navigation data was found before the unit ran; cleared when the offer is made or the
// card is removed.
bool s_abImportWaits[MMC_SLOTS] = {};
bool s_bWarningMsgDisplayed = false;
TIMER_INFO* s_pTimer = nullptr;
TIMER_INFO* s_pZuriderevMsgTimer = nullptr;
// Last CCST value read at an insertion, leaving out STATE_UPDATING_CODE.
U32 s_eSystemState = STATE_NORMAL_RUN;
// Slot kept out of the preferred choices in T_MMC_pcDeviceMakeDirectory; -1 equals no slot number,
// so nothing is reserved then.
std::atomic<S32> s_s32ChartSelectDevice{-1};
std::atomic<int (*)(const char*, struct statvfs*)> s_pfnStatvfs{nullptr};

const FONT_DEF* prvFont17Bold(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}

const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}

U64 prvNowMs(void)
{
    return L_CLOCK_qwGetTimeInMillis();
}

BOOLEAN prvFetchTrue(FOURCHARID id)
{
    BOOLEAN v = FALSE, valid = FALSE;
    // A failed fetch counts as false, so callers cannot tell a missing entry from a stored FALSE.
    return H_DATABASE_bFetchBoolean(id, &v, &valid, nullptr) && v;
}

// The card root of a slot in system form, "/mnt/mmc0/".
std::string prvRoot(int slot)
{
    // The name comes in a heap block that is copied and released here. If none is delivered the
    // result is an empty string, not an error.
    char* r = U_FILE_psCreateDeviceName("mmc", slot);
    std::string s = r ? r : "";
    if (r) H_MEMORY_vFree(r);
    return s;
}

bool prvDirOpens(const std::string& systemPath)
{
    LORVAT_DIR* d = FS_OpenDir(U_FILE_sHostPath(systemPath.c_str()).c_str());
    FS_CloseDir(d);
    // The handle is already closed; the pointer is compared only to learn whether the opening
    // succeeded.
    return d != nullptr;
}

// ---- notices --------------------------------------------------------------------------------

// Appends a UI string to a UI string of u32Size bytes, keeping room for the terminator.
void prvAppendUi(char* pOut, U32 u32Size, const char* pUi)
{
    const U32 n = U_WSTRING_u32w_strlen(pOut, FALSE);
    // Two bytes stay reserved because a wide terminator takes two. With a size of 514, text that
    // already measures 512 gets nothing more, and 500 leaves room for 12.
    if (n + 2 >= u32Size) return;
    U_WSTRING_vw_strncat(pOut, pUi, u32Size - n - 2, FALSE);
}

void prvAppendNarrow(char* pOut, U32 u32Size, const char* pNarrow)
{
    // The scratch buffer starts zeroed and the conversion may use 126 of its 128 bytes, so the
    // wide terminator stays in place.
    char wide[128] = {};
    U_WSTRING_vNarrow2Unicode(wide, pNarrow, sizeof wide - 2);
    prvAppendUi(pOut, u32Size, wide);
}

bool prvNameIs(const std::string& name, const char* pcWhat)
{
    return name == pcWhat;
}

// Draws the save or delete status and also ends its own display. The time runs from the first draw
// that finds a final state, not from registration, so a long save does not use up the display
// time. The layer can go away only when a draw takes place.
void T_MMC_vDrawMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    if (!s_bRegistered) return;
    const SAVE_STATUS e = s_mmc.s_eSuccess.load();
    if (e == BUSY || e == DELETING)
        s_u64StatusShown = 0;
    else
    {
        // With a first final draw at 50000 ms, a draw at 52999 still shows the text and one at
        // 53000 removes the layer. A clock value of 0 is stored as 1, because 0 means that no time
        // has been taken yet.
        U64 shown = s_u64StatusShown.load();
        const U64 now = prvNowMs();
        if (shown == 0)
            s_u64StatusShown = now ? now : 1;
        else if (now - shown >= STATUS_SHOW_MS)
        {
            (void)U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
            s_bRegistered = false;
            s_u64StatusShown = 0;
            return;
        }
    }
    const std::string name = T_MMC_sStatusFileName();
    constexpr U32 SIZE = 2 * 256 + 2; // 256 characters in either text form
    char text[SIZE] = {};
    switch (e)
    {
    case SUCCESS:
        prvAppendUi(text, SIZE, prvText(Successfully_saved));
        prvAppendNarrow(text, SIZE, " ");
        prvAppendNarrow(text, SIZE, name.c_str());
        break;
    case FAILURE:
        prvAppendUi(text, SIZE, prvText(Failure_saving));
        prvAppendNarrow(text, SIZE, " ");
        prvAppendNarrow(text, SIZE, name.c_str());
        break;
    case BUSY:
    {
        char pct[32];
        // Multiplying before dividing keeps the integer percentage useful: a count of 240 gives
        // 240 * 100 / 480 = 50, while dividing first would give 0 until the end.
        snprintf(pct, sizeof pct, ": %u%%", (unsigned)(s_mmc.s_numLineCnt.load() * 100 / 480));
        prvAppendUi(text, SIZE, prvText(Saving));
        prvAppendNarrow(text, SIZE, " ");
        prvAppendNarrow(text, SIZE, name.c_str());
        prvAppendNarrow(text, SIZE, pct);
        break;
    }
    case NO_MMC:
    {
        BOOLEAN v = FALSE, valid = FALSE;
        // DLIP is consulted only when DCIP cannot be fetched; a DCIP that reads FALSE is final and
        // selects the plain text.
        const bool bTransfer = H_DATABASE_bFetchBoolean(FCID("DCIP"), &v, &valid, nullptr)
                                   ? v != FALSE
                                   : prvFetchTrue(FCID("DLIP")) != FALSE;
        prvAppendUi(text, SIZE, prvText(bTransfer ? No_card_found_BT_transfer : No_card_found));
        break;
    }
    case DELETING:
    case DELETED:
    {
        const bool bDone = e == DELETED;
        // The status name doubles as a marker here: these two exact strings select a complete text
        // of their own, and any other name is appended to the general one. Code that sets the name
        // has to use the same spelling and case.
        if (prvNameIs(name, "all images"))
            prvAppendUi(text, SIZE, prvText(bDone ? Deleted_all_images : Deleting_all_images));
        else if (prvNameIs(name, "all recordings"))
            prvAppendUi(text, SIZE, prvText(bDone ? Deleted_all_recordings : Deleting_all_recordings));
        else
        {
            prvAppendUi(text, SIZE, prvText(bDone ? Successfully_deleted : Deleting));
            prvAppendNarrow(text, SIZE, " ");
            prvAppendNarrow(text, SIZE, name.c_str());
        }
        break;
    }
    }
    U_DIALOG_vDrawDialog(pBitmap, text, prvFont17Bold(), nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
}

void T_MMC_vDrawCardWarningMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    const char* text = prvText(Japanese_CD_Zuriderev);
    const FONT_DEF* font = prvFont17Bold();
    const S32 w = pBitmap->pixels_wide, h = pBitmap->pixels_high;
    // The 4 extra pixels are the side margins. On a bitmap 320 wide, a 311-pixel text gives 315
    // and stays on one line; a 312-pixel text gives 316, reaches the limit and is wrapped.
    S32 boxWidth = (S32)G_STRING_u32GetWidth(font, reinterpret_cast<const BYTE*>(text)) + 4;
    S32 lines = 1;
    if (boxWidth >= w - 4)
    {
        LINEOFTEXT aLines[U_DIALOG_MAX_LINES];
        lines = U_DIALOG_u16ExtractTextIntoLines(text, aLines, font, (U16)(w - 4), FALSE);
        // Limits the box to the height of five lines; the complete text is still handed to the
        // drawing call.
        if (lines > 5) lines = 5;
        S32 widest = 0;
        for (S32 i = 0; i < lines; ++i)
            widest = std::max(widest, (S32)aLines[i].u16WidthOfLine);
        boxWidth = widest + 4;
    }
    // Allows a 2-pixel gap above, between and below the lines: three lines of height 20 need 60 +
    // 2 * 4 = 68 pixels.
    const S32 boxHeight = lines * (S32)G_FONTS_u32GetHeight(font) + 2 * (lines + 1);
    POINT anchor = {w / 2 - boxWidth / 2, h / 2 - boxHeight / 2};
    U_DIALOG_vDrawMessageBlockOutlined(pBitmap, text, font, 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM,
                                       &anchor, (U32)boxWidth, gCOLOR_pcolColorTable[196],
                                       gCOLOR_pcolColorTable[199], gCOLOR_pcolColorTable[130]);
}

void T_MMC_vDrawImportMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    // Age is measured from the refusal, not from the first draw. At exactly 10000 ms the text is
    // still drawn; the first draw after that removes the layer.
    if (prvNowMs() - s_u64ImportShown.load() > IMPORT_SHOW_MS)
    {
        (void)U_VIEW_bUnRegisterLayer(MMC_MESSAGE_LAYER);
        return;
    }
    char text[512] = {};
    U_WSTRING_vw_strncpy(text, prvText(Importing_Not_Allowed_While_Navigating), sizeof text - 2, FALSE);
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, text, font, nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void prvShowChartCardNotice(void)
{
    // The flag tells whether the layer is up. A second chart card during the notice restarts the
    // time instead of registering the layer again. T_MMC_vMain removes the layer and clears the
    // flag when the timer's semaphore fires.
    if (!s_bWarningMsgDisplayed)
    {
        (void)L_TIMER_Start(s_pZuriderevMsgTimer, NOTICE_MS, 0, SEMA_TIMER_ZURIDEREV_MSG);
        (void)U_VIEW_bRegisterLayer(T_MMC_vDrawCardWarningMessage, MMC_WARNING_MESSAGE_LAYER, USED_BY_ALL, 0,
                                    0, TRUE, nullptr, nullptr, nullptr);
        s_bWarningMsgDisplayed = true;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    (void)L_SEMA_SetPending(SEMA_TIMER_ZURIDEREV_MSG);
    (void)L_TIMER_Start(s_pZuriderevMsgTimer, NOTICE_MS, 0, SEMA_TIMER_ZURIDEREV_MSG);
}

// ---- the scan ---------------------------------------------------------------------------------

void prvPublishSlot(int slot, BOOLEAN bPresent)
{
    (void)H_DATABASE_bUpdateValueBoolean(CSD[slot], bPresent, P_NORMAL);
}

// A name with the extension QT or KWR in the card's "LORVAT" directory (also when the scan
// finds none, the 1 s pause follows).
bool prvHasNavData(const std::string& root)
{
    bool bFound = false;
    LORVAT_DIR* d = FS_OpenDir(U_FILE_sHostPath((root + "LORVAT").c_str()).c_str());
    // Without the directory the answer comes at once and the pause is skipped.
    if (!d) return false;
    while (LORVAT_DIRENT* e = FS_ReadDir(d))
    {
        const char* name = e->pDirent->d_name;
        // Only the extension counts. A match does not end the loop, so the directory is read to
        // its end either way.
        if (U_FILE_bCheckExtension(name, "QT") || U_FILE_bCheckExtension(name, "KWR")) bFound = true;
    }
    FS_CloseDir(d);
    (void)L_TASK_bSleep(CARD_SETTLE_MS);
    return bFound;
}

void prvOfferImport(int slot)
{
    U32 nav = 0;
    // The import starts only if INIP can be read and is zero. A failed fetch is treated like a
    // running navigation and leads to the refusal.
    if (!H_DATABASE_bFetchU32(INIP, &nav, nullptr, nullptr) || nav != 0)
    {
        // Stamped before the layer is registered, since the draw callback measures the age of the
        // notice from this value.
        s_u64ImportShown = prvNowMs();
        (void)U_VIEW_bRegisterLayer(T_MMC_vDrawImportMessage, MMC_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                    nullptr, nullptr, nullptr);
        return;
    }
    T_NAV_DATA_vImportFromMMC(slot);
}

void prvImportPrompt(int slot, const std::string& root)
{
    if (!prvHasNavData(root)) return;
    // The card has already been searched at this point, so the later offer needs just the slot
    // mark and does not read the directory again.
    if (!s_bSystemRuns)
    {
        s_abImportWaits[slot] = true;
        log_me("[%d]%s: import of slot %d waits for the unit to run", __LINE__, __func__, slot);
        return;
    }
    prvOfferImport(slot);
}

// The offers found during the start-up, for the cards still in their slots; each once.
void prvOfferWaitingImports(void)
{
    if (!s_bSystemRuns) return;
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        if (s_abImportWaits[slot])
        {
            // Cleared before the offer, so a later wake of the task does not repeat it, whether
            // the import starts or is refused.
            s_abImportWaits[slot] = false;
            if (prvFlag(slot, CARD_PRESENT_FLAG)) prvOfferImport(slot);
        }
}

// Runs in the task after the card was initialised. The order matters: flags come first, then the
// steps that work on the card, and CSD turns TRUE last, so whoever reacts to it finds the flags
// settled and the flash check done.
void prvInserted(int slot)
{
    const std::string root = prvRoot(slot);
    log_me("[%d]%s: card remounted as MSDOS", __LINE__, "T_MMC_bInitMMC");
    prvSetFlags(slot, CARD_PRESENT_FLAG, 0);
    // Every mount looks for the chart directory, so a read-only card never inherits the
    // chart-card mark of the card before it.
    const bool bChart = prvDirOpens(root + "VUVEDAVA");
    const U8 chartBits = CARD_QUESTION_ASKED | CARD_ZURIDEREV;
    // Both branches set or clear the chart bits explicitly. A write-protected card leaves
    // CARD_ZURIDEREV_WP as the empty-slot reset left it, that is set; a writable card clears both
    // protection bits. A writable chart card thus ends with CARD_WRITE_ENABLED,
    // CARD_QUESTION_ASKED and CARD_ZURIDEREV together.
    if (!DD_SD_bIsHardwareWriteEnabled((U32)slot))
        prvSetFlags(slot, (U8)(CARD_HARDWARE_WP | (bChart ? chartBits : 0)),
                    (U8)(CARD_WRITE_ENABLED | (bChart ? 0 : chartBits)));
    else
        prvSetFlags(slot, (U8)(CARD_WRITE_ENABLED | (bChart ? chartBits : 0)),
                    (U8)(CARD_HARDWARE_WP | CARD_ZURIDEREV_WP | (bChart ? 0 : chartBits)));

    U32 state = 0;
    // If CCST cannot be read, the recorded state stays as it was and the profile check is left out
    // too.
    if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr))
    {
        // A code update is not recorded, so T_MMC_u32InsertionSystemState goes on reporting the
        // state from before it.
        if (state != STATE_UPDATING_CODE) s_eSystemState = state;
        if (state != STATE_BURN_IN && state != STATE_DIAGNOSTIC && state != STATE_INLINE_TEST && !bChart)
            T_MMC_vCheckProfile(slot);
    }
    if (U_WSTRING_bIsUnicodeLanguage() && bChart) prvShowChartCardNotice();
    T_MMC_vUpdateFlash(slot);
    (void)U_MOVINAND_bUpdateMoviNAND(slot);
    // s_bSDcardInitCheck is still true for a card found in the first pass, which therefore skips
    // the navigation search and its pause.
    if (!s_bSDcardInitCheck) prvImportPrompt(slot, root);

    prvPublishSlot(slot, TRUE);
    // The thumbnail list is dropped on insertion and on removal, as its entries belong to the card
    // that was there before.
    T_MMC_vInvalidateThumbNailList();
    (void)H_DATABASE_bUpdateValueU32(CBMI, 0, P_NORMAL);
    log_me("[%d]%s: CBMI to 0, CSD%d to TRUE", __LINE__, "T_MMC_vHandleTimer", slot);
}

// Handles one change per pass. A removal returns before initialisation is tried, so a swapped card
// is announced as gone in one pass and taken in by a later one.
void prvScanSlot(int slot)
{
    if (prvFlag(slot, CARD_PRESENT_FLAG))
    {
        if (DD_SD_bIsCardPresent((U32)slot)) return;
        // Without this, a mark left by the removed card would pass to the next card in the slot.
        s_abImportWaits[slot] = false;
        // Removal is made known first and the volume is unmounted last. The pause in between gives
        // code that watches CSD or CCH a second to react while the mount is still there.
        prvSetFlags(slot, FLAGS_EMPTY_SET, FLAGS_EMPTY_CLEAR);
        prvPublishSlot(slot, FALSE);
        (void)H_DATABASE_bUpdateValueVoidPointer(CCH[slot], nullptr, P_NORMAL);
        T_MMC_vInvalidateThumbNailList();
        (void)L_TASK_bSleep(CARD_SETTLE_MS);
        DD_SD_vUmount((U32)slot);
        return;
    }
    // Resetting on each pass over an empty slot means that a failed initialisation leaves the slot
    // in its empty state.
    prvSetFlags(slot, FLAGS_EMPTY_SET, FLAGS_EMPTY_CLEAR);
    if (DD_SD_bInitCard((U32)slot)) prvInserted(slot);
}

// ---- mail ------------------------------------------------------------------------------------

void prvHandleMessage(GENERIC_MESSAGE* m)
{
    // Dispatches one message and then disposes of it at the end, whatever its command was. A case
    // must therefore leave with break and not with return.
    switch (m->Cmd)
    {
    case CMD_ID_SHUTDOWN:
        T_MMC_vStopScanning();
        break;
    case CMD_ID_RUN_SYSTEM:
        T_MMC_vSystemRuns();
        break;
    case CMD_ID_NEW_DATA:
    {
        const auto* n = reinterpret_cast<MESSAGE_NEW_DATA*>(m);
        // The value arrives in a union; only its low byte carries the boolean, so the rest is
        // masked off.
        if (n->FourCharId != DLUA || (n->dbValue.u32Value & 0xFF) == 0) break; // our own reset is no offer
        // DLUA goes back to FALSE below even if the update was already queried, so that a later
        // TRUE is a change again.
        if (!T_MMC_bUpdateQueried())
        {
            log_me("\33[31;5m Calling T_MMC_vUpdateFlash(10) \33[0m");
            T_MMC_vUpdateFlash(10);
        }
        (void)H_DATABASE_bUpdateValueBoolean(DLUA, FALSE, P_NORMAL);
        break;
    }
    case CMD_ID_EXPORT_NAV_DATA:
        (void)H_DATABASE_bUpdateValueBoolean(CSNE, TRUE, P_NORMAL);
        T_NAV_DATA_vExportAllTracksWaypointsRoutes();
        break;
    case CMD_ID_EXPORT_SELECTED_NAV_DATA:
        T_NAV_DATA_vExportSelectedTracksWaypointsRoutes();
        break;
    case CMD_ID_SCREEN_DUMP:
        T_MMC_vScreenDump(reinterpret_cast<MSG_GET_SCREEN_DUMP*>(m)->pBitmap);
        break;
    case CMD_ID_LOAD_BMP:
    {
        auto* b = reinterpret_cast<MSG_LOAD_BITMAP*>(m);
        T_MMC_vReadBMP16(b->pFileName, b->pBitmap, b->u32RequestID, b->pu32LatestRequestID);
        // Cleared ahead of the common disposal, which then no longer sees the name. The thumbnail
        // and screenshot cases do the same with their pointers.
        b->pFileName = nullptr;
        // The disposal below signals an acknowledgement; the sender waits for it and keeps the
        // message, so it is not freed here.
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        break;
    }
    case CMD_ID_DELETE_IMAGE:
    {
        auto* d = reinterpret_cast<MSG_DELETE_IMAGE*>(m);
        // Forces a terminator, so a name that fills the whole array cannot run on past it.
        d->FileName[sizeof d->FileName - 1] = 0;
        T_MMC_vDeleteImage(d->FileName);
        break;
    }
    case CMD_ID_LOAD_THUMBNAIL:
    {
        auto* t = reinterpret_cast<MSG_LOAD_THUMBNAIL*>(m);
        T_MMC_vLoad_Snapshot_Thumbnail(t->pFilename, t->pThumbnailDestination);
        t->pFilename = nullptr;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE); // the review shows it at once
        break;
    }
    case CMD_ID_LOAD_TARNWOLDEN_IMAGE:
    {
        // The guard lasts to the end of this block, so the image is complete before another holder
        // of RES_CHART_IMAGES can get at it.
        L_MUTEX_Guard g(RES_CHART_IMAGES);
        T_MMC_vReadTarnwoldenBMP(reinterpret_cast<MSG_LOAD_TARNWOLDEN_IMAGE*>(m)->pBitmap);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        break;
    }
    case CMD_ID_UNAUVO_SCREENSHOT:
    {
        auto* u = reinterpret_cast<MSG_UNAUVO_SCREENSHOT*>(m);
        T_MMC_vStoreUnauvoImage(u->u32Length, u->pData);
        u->pData = nullptr;
        break;
    }
    default:
        break;
    }
    H_MEMORY_vDumpMail(m);
}

// One-time set-up in the task's own context. The mailbox is published before the registration for
// DLUA that names it, and the CSD entries exist before a scan updates them.
void prvStart(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_MMC_vMain", (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(TMMC, M_MMC, "Somebody else registered the MMC Task Maibox");
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
    {
        (void)H_DATABASE_bUpdateEverythingBoolean(CSD[slot], FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateValueVoidPointer(CCH[slot], nullptr, P_NORMAL);
    }
    // The 2 ms may run out before this function is done. That does no harm, since the semaphore is
    // looked at only in the loop of T_MMC_vMain, after the flags below are set.
    s_pTimer = L_TIMER_Start(nullptr, START_SCAN_MS, 0, SEMA_TIMER_MMC);
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        prvSetFlags(slot, FLAGS_EMPTY_SET, FLAGS_EMPTY_CLEAR);
    // Allocated but not started; prvShowChartCardNotice starts it when a notice is due.
    s_pZuriderevMsgTimer = L_TIMER_Allocate();
    (void)H_DATABASE_bUpdateValueBoolean(CSNE, FALSE, P_NORMAL);
    (void)H_DATABASE_bRegisterForDataWithConditions(DLUA, M_MMC, TRUE, FALSE, FALSE);
    T_MMC_vSetUpdateQueried(FALSE);
}
} // namespace

// ---- the status message's state ---------------------------------------------------------------

void T_MMC_vSetStatusFileName(const char* pcName)
{
    std::lock_guard<std::mutex> g(s_nameMutex);
    // A null name is stored as an empty string, and one that is too long is cut to fit with its
    // terminator.
    snprintf(s_cFileName, sizeof s_cFileName, "%s", pcName ? pcName : "");
}

std::string T_MMC_sStatusFileName(void)
{
    std::lock_guard<std::mutex> g(s_nameMutex);
    // The copy is made while the lock is held, so the caller's string cannot change under a later
    // call of the setter.
    return s_cFileName;
}

void T_MMC_vRegisterStatusLayer(void)
{
    // The exchange lets just one of several simultaneous callers register the layer. Further calls
    // while it is up change nothing; the draw callback clears the flag when the display ends.
    if (s_bRegistered.exchange(true)) return;
    s_u64StatusShown = 0;
    (void)U_VIEW_bRegisterLayer(T_MMC_vDrawMessage, MMC_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
}

SAVE_STATUS T_MMC_eSaveStatus(void)
{
    return s_mmc.s_eSuccess.load();
}

CARD_FLAGS T_MMC_u8CardFlags(int nSlot)
{
    // A slot number out of range gives 0, which reads as no card and no write permission.
    return nSlot >= 0 && nSlot < MMC_SLOTS ? s_mmc.s_sCardFlags[nSlot].load() : 0;
}

U32 T_MMC_u32InsertionSystemState(void)
{
    return s_eSystemState;
}

void T_MMC_vSystemRuns(void)
{
    // Reached through the mail handler, so the waiting imports are offered in the same round of
    // the main loop.
    s_bSystemRuns = true;
}

void T_MMC_vStopScanning(void)
{
    // The pointer is nulled after the release, so a second call cannot release the timer twice; it
    // merely repeats the rest.
    if (s_pTimer)
    {
        (void)L_TIMER_Stop(s_pTimer);
        (void)L_TIMER_Release(s_pTimer);
        s_pTimer = nullptr;
    }
    (void)L_SEMA_SetPending(SEMA_TIMER_MMC);
    // Nothing sets this back to true, so scanning stays off for the life of the task. Mail is
    // still served, and the flags and CSD keep their last values.
    s_bScanning = false;
    DD_SD_vUmount(0);
    DD_SD_vUmount(1);
}

void T_MMC_vServeMailbox(void (*pfnHandle)(GENERIC_MESSAGE* pMsg))
{
    // Empties the mailbox instead of taking one message, because several messages may have arrived
    // by the time the task wakes. The handler takes over each message and has to dispose of it, as
    // prvHandleMessage does.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MMC))
        pfnHandle(m);
}

// ---- the task ----------------------------------------------------------------------------------

void T_MMC_vMain(void)
{
    prvStart();
    // The zero ends the list.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_MMC, SEMA_TIMER_MMC, SEMA_TIMER_ZURIDEREV_MSG, 0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_TIMER_ZURIDEREV_MSG)
        {
            (void)U_VIEW_bUnRegisterLayer(MMC_WARNING_MESSAGE_LAYER);
            s_bWarningMsgDisplayed = false;
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        }
        else if (fired == SEMA_TIMER_MMC)
        {
            // Once scanning has stopped, a timer wake skips the import offers below as well.
            if (!s_bScanning) continue;
            for (int slot = 0; slot < MMC_SLOTS; ++slot)
                prvScanSlot(slot);
            // Cleared after the loop, not inside it, so that slot 1 still counts as a start-up
            // card in the first pass.
            s_bSDcardInitCheck = false;
        }
        else if (fired == SEMA_MBOX_MMC)
            T_MMC_vServeMailbox(prvHandleMessage);
        prvOfferWaitingImports();
    }
}

// ---- the choice of a card to write to -------------------------------------------------------

namespace
{
// The directory path without "/" in a new block, or null.
char* prvDirectory(int slot, const char* name)
{
    char* root = U_FILE_psCreateDeviceName("mmc", slot);
    if (!root) return nullptr;
    char* path = U_FILE_psComposeFileName(root, name);
    // The root is only needed to compose the path; the composed block belongs to the caller.
    H_MEMORY_vFree(root);
    return path;
}

// Tries the names in list order, up to the null entry, and returns the first directory that
// exists. Paths that do not open are freed here; the returned one is the caller's to free.
char* prvFirstThatOpens(int slot, const char* const* dirs)
{
    for (const char* const* d = dirs; *d; ++d)
    {
        char* path = prvDirectory(slot, *d);
        if (path && prvDirOpens(path)) return path;
        if (path) H_MEMORY_vFree(path);
    }
    return nullptr;
}

// Only the first name of the list is ever created; the others serve for finding existing
// directories.
char* prvCreateFirst(int slot, const char* const* dirs)
{
    if (!*dirs) return nullptr;
    char* path = prvDirectory(slot, *dirs);
    if (!path) return nullptr;
    // mkdir also fails when the directory is already there, so a path that opens counts as
    // success.
    if (mkdir(U_FILE_sHostPath(path).c_str(), 0777) == 0 || prvDirOpens(path)) return path;
    log_me("[%d]%s: cannot make %s: %s", __LINE__, __func__, path, strerror(errno));
    H_MEMORY_vFree(path);
    return nullptr;
}

// Takes a zero-terminated list of file sizes and rounds each up to whole blocks, with one block to
// spare. For 4096-byte blocks, sizes 5000 and 4096 need 1 + 2 + 1 = 4 free blocks.
bool prvRoomFor(int slot, const U32* sizes)
{
    struct statvfs st
    {
    };
    if (T_MMC_nStatvfs(prvRoot(slot).c_str(), &st) != 0 || st.f_bsize == 0) return false;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in when that is zero.
    const unsigned long long block = st.f_frsize ? st.f_frsize : st.f_bsize;
    unsigned long long need = 1;
    for (const U32* s = sizes; *s; ++s)
        need += (*s + block - 1) / block;
    return (unsigned long long)st.f_bavail >= need;
}

bool prvCandidate(int slot, U8 need, U8 without)
{
    const U8 f = s_mmc.s_sCardFlags[slot].load();
    // All bits of need must be set and none of without; passing 0 for either drops that condition.
    return (f & CARD_WRITE_CANDIDATE) && (f & need) == need && (f & without) == 0;
}

// A chart card that was not asked about: it takes writes once claimed (step 9).
bool prvUnclaimedChartCard(int slot)
{
    const U8 f = s_mmc.s_sCardFlags[slot].load();
    return !(f & CARD_HARDWARE_WP) && (f & CARD_ZURIDEREV) && !(f & CARD_QUESTION_ASKED);
}
} // namespace

// Returns a directory path on the best card as a new block, or null. It first marks the
// candidates, then tries five passes from most to least preferred: an existing directory on a
// plain card, a new one there, the same two on any write-enabled card, and last a chart card that
// must be claimed.
char* T_MMC_pcDeviceMakeDirectory(const char* const* pcDirList, const U32* pu32SizeList)
{
    s_mmc.s_eSuccess = SUCCESS;
    if (!pcDirList) return nullptr;
    const S32 reserved = s_s32ChartSelectDevice.load();
    bool any = false;
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
    {
        const U8 f = s_mmc.s_sCardFlags[slot].load();
        // The mark is worked out afresh in each call, so a card that has become full or was
        // removed loses it here. Free space matters only if the caller gives sizes.
        bool c = (f & CARD_PRESENT_FLAG) && ((f & CARD_WRITE_ENABLED) || prvUnclaimedChartCard(slot));
        if (c && pu32SizeList && !prvRoomFor(slot, pu32SizeList)) c = false;
        prvSetFlags(slot, c ? CARD_WRITE_CANDIDATE : 0, c ? 0 : CARD_WRITE_CANDIDATE);
        any = any || c;
    }
    if (!any) return nullptr;
    // Looking through both slots before creating anything keeps files together: if only slot 1 has
    // the directory, it wins although slot 0 comes first.
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        if (slot != reserved && prvCandidate(slot, 0, CARD_ZURIDEREV))
            if (char* p = prvFirstThatOpens(slot, pcDirList)) return p;
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        if (slot != reserved && prvCandidate(slot, 0, CARD_ZURIDEREV))
            if (char* p = prvCreateFirst(slot, pcDirList)) return p;
    // From here on chart cards and the reserved slot are accepted too, provided that writing is
    // enabled.
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        if (prvCandidate(slot, CARD_WRITE_ENABLED, 0))
            if (char* p = prvFirstThatOpens(slot, pcDirList)) return p;
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        if (prvCandidate(slot, CARD_WRITE_ENABLED, 0))
            if (char* p = prvCreateFirst(slot, pcDirList)) return p;
    for (int slot = 0; slot < MMC_SLOTS; ++slot)
        if (slot != reserved && prvCandidate(slot, 0, 0) && prvUnclaimedChartCard(slot))
        {
            // The claim precedes the creation. CARD_ZURIDEREV stays set, so later calls still rank
            // the card behind plain ones but find it in the write-enabled passes.
            prvSetFlags(slot, CARD_WRITE_ENABLED | CARD_QUESTION_ASKED, CARD_ZURIDEREV_WP);
            if (char* p = prvCreateFirst(slot, pcDirList)) return p;
        }
    return nullptr;
}

S32 T_MMC_vChartSelectDevice(void)
{
    return s_s32ChartSelectDevice.load();
}

void T_MMC_vEnableMMCWrite(void)
{
    s_s32ChartSelectDevice = -1;
}

// ---- card queries --------------------------------------------------------------------------

void T_MMC_vSetStatvfsHook(int (*pfnStatvfs)(const char* pcPath, struct statvfs* pBuf))
{
    // A null pointer brings back the system's own statvfs.
    s_pfnStatvfs = pfnStatvfs;
}

int T_MMC_nStatvfs(const char* pcSystemPath, struct statvfs* pBuf)
{
    const std::string host = U_FILE_sHostPath(pcSystemPath);
    // Loaded once, so the pointer tested is the one called even if the hook is changed meanwhile.
    // The hook receives the host path, not the system path.
    auto* fn = s_pfnStatvfs.load();
    return fn ? fn(host.c_str(), pBuf) : statvfs(host.c_str(), pBuf);
}

int T_MMC_vFindMMCSlot(int nDeviceIndex)
{
    return nDeviceIndex;
}

CARD_PRESENT T_MMC_eReadMMCCardType(int nDeviceIndex)
{
    return DD_SD_eReadCardType((U32)nDeviceIndex);
}

namespace
{
U32 prvKB(unsigned long long blocks, unsigned long long size)
{
    // Dividing the block size first keeps the product small: 1000 blocks of 4096 give 1000 * 4 =
    // 4000 KB. Other sizes are multiplied out first, or the fraction would be lost: 1001 blocks of
    // 512 give 512512 >> 10 = 500 KB.
    return (U32)(size % 1024 == 0 ? blocks * (size / 1024) : (blocks * size) >> 10);
}

// Common part of the four volume queries. The output is zeroed before the path is examined, so a
// FALSE result leaves zeros and no old figures.
BOOLEAN prvVolume(const char* pcPath, VOL_INFO* viptr, bool bRaw)
{
    if (!viptr) return FALSE;
    *viptr = VOL_INFO{};
    struct statvfs st
    {
    };
    if (!pcPath || T_MMC_nStatvfs(pcPath, &st) != 0 || st.f_bsize == 0) return FALSE;
    const unsigned long long block = st.f_frsize ? st.f_frsize : st.f_bsize;
    viptr->u32BytesPerBlock = (U32)st.f_bsize;
    // In raw mode the two KB fields carry plain block counts, so the caller must know which query
    // filled the structure.
    viptr->u32TotalKB = bRaw ? (U32)st.f_blocks : prvKB(st.f_blocks, block);
    viptr->u32FreeKB = bRaw ? (U32)st.f_bavail : prvKB(st.f_bavail, block);
    return TRUE;
}
} // namespace

BOOLEAN T_MMC_bGetVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr)
{
    // The index is turned into the slot's root path first; the variants by name pass the caller's
    // path straight on.
    return prvVolume(prvRoot(nDeviceIndex).c_str(), viptr, false);
}

BOOLEAN T_MMC_bGetVolumeInfoFromDeviceName(const char* pDeviceName, VOL_INFO* viptr)
{
    return prvVolume(pDeviceName, viptr, false);
}

BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceIndex(int nDeviceIndex, VOL_INFO* viptr)
{
    return prvVolume(prvRoot(nDeviceIndex).c_str(), viptr, true);
}

BOOLEAN T_MMC_bGetRawVolumeInfoFromDeviceName(const char* pDeviceName, VOL_INFO* viptr)
{
    return prvVolume(pDeviceName, viptr, true);
}

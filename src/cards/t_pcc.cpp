// The PC link task: its loop, the receive machine of the PC link protocol, the 23 commands,
// the PC-connect mode and its view, and the software download.
#include "cards/t_pcc.h"
#include "cards/t_mmc.h"
#include "cards/u_service_line.h"
#include "cards/u_xmodem.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "navedit/t_nav_data.h"
#include "lsvc/dd_root.h"
#include "system/h_backlight.h"
#include "lsvc/u_reset.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_nvram.h"
#include "system/language.h"
#include "system/state.h"
#include "system/t_nvram.h"
#include "graphics/texts.h"
#include "system/u_shutdown.h"
#include "system/u_taskmbox.h"
#include "system/u_uart.h"
#include "system/version.h"
#include "ui/t_keyboard.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include <atomic>
#include <cctype>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace
{
// Serves a PC over a UART channel: T_PCC_vMain waits on semaphores, enters PC-connect mode and
// from then on feeds received bytes to T_PCC_vReceiveByte. That machine turns "#", a letter and
// optional data into a row of s_tLookupCommand, whose handler sends its own replies. A command
// without data that returns FALSE can end the mode, unless the unit was in PC connect before the
// mode was entered. The draw callback follows the work through atomics. A download ends in the
// same trailer checks and hand-over file as the card task's update.
constexpr U8 CHANNEL = 2;
constexpr U32 DATA_CHARS = 512;
// 4 id characters, 2 for "0x" and 8 hex digits make 14.
constexpr U32 ITEM_TEXT_CHARS = 14; // "SLNG0x00000003"
constexpr U32 BLOCK_BYTES = 1024;
constexpr U32 KEYS = KEY_MASK_ALL_BUT_POWER;
constexpr TICKS SYNC_WAIT_MS = 5000;
constexpr U32 BAUD_FAST = 115200, BAUD_NORMAL = 38400, BAUD_RELEASED = 4800;
constexpr char IMAGE_FILE[] = "/tmp/lorvat_update.bin";
constexpr FOURCHARID TPCC = FCID("TPCC"), CCST = FCID("CCST"), SVPC = FCID("SVPC"), CVEW = FCID("CVEW"),
                     CGRP = FCID("CGRP"), SMDL = FCID("SMDL"), SSRD = FCID("SSRD"), SDBV = FCID("SDBV");
// The reply to S gives the items in this order.
const FOURCHARID s_identity[] = {FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SENB"),
                                 FCID("SENU"), FCID("SETB"), FCID("SMDL"), FCID("SIMT")};

// Chooses what T_PCC_vDrawScreen shows: DOWNLOAD while the image arrives, REFLASH once it has
// passed its checks, NONE otherwise, also after an abandoned download.
enum PCC_UPDATE
{
    PCC_UPDATE_NONE = 1,
    PCC_UPDATE_DOWNLOAD = 2,
    PCC_UPDATE_REFLASH = 3,
};

// The warning has only the first two languages' texts; the others show the first.
const char* prvWarningText(void)
{
    const U32 l = nCurrentLanguage();
    static const char s_english[] = "Must upgrade software-Veltramore PC";
    return l == 1 ? "" : s_english;
}

typedef BOOLEAN PC_FUNCTION(U8* pData);

// The receive machine.
enum RX_STATE
{
    RX_WAIT_HASH = 1,
    RX_WAIT_LETTER = 2,
    RX_DATA = 3,
    RX_WAIT_END = 4,
};
// The machine keeps its place between calls, as bytes come one at a time. command is a row of
// s_tLookupCommand, not the letter. pBuffer is held from the letter of a data command until
// prvEndData frees it and is null at other times; pIn marks where the next byte goes.
RX_STATE state = RX_WAIT_HASH;
U8 command = 0;
U8* pBuffer = nullptr;
U8* pIn = nullptr;
// Takes the return value of commands without data. prvEndData drops the value of the others, so a
// data command cannot end the mode.
BOOLEAN s_bContinue = TRUE;

// The mode.
U32 s_u32PreviousSystemState = STATE_NORMAL_RUN;
// TRUE while the mode is off. It makes the first entry remember the state to return to and a
// repeated entry leave that memory alone.
BOOLEAN s_bFirstOn = TRUE;
std::atomic<BOOLEAN> s_bShowWarningWindow{FALSE};
std::atomic<int> s_eUpdateState{PCC_UPDATE_NONE};
std::atomic<S32> s_u32NewVersion{0};
std::atomic<int> s_nLightIndex{0}, s_nBacklight{DISPLAY_BACKLIGHT_LOW};
// A 0 ends the list. The third place holds SEMA_QUEUE_RX2 during the mode and 0 outside it, so
// received bytes wake the task only in the mode; the last place must stay 0.
SEMA s_aWaitList[] = {SEMA_MBOX_PCC, SEMA_PC_CONNECT, 0, 0};
U32 s_u32LineBaud = BAUD_NORMAL; // the channel's rate as this task last set or found it

// ---- replies --------------------------------------------------------------------------------

void prvSend(const char* p, size_t n)
{
    (void)U_UART_bTransmitData(CHANNEL, reinterpret_cast<const U8*>(p), (int)n);
}
void prvSend(const char* p)
{
    prvSend(p, strlen(p));
}
// ACK and NAK end in line feed then carriage return, the reverse of prvData.
void prvAck(void)
{
    prvSend("#ACK\n\r");
}
void prvNak(void)
{
    prvSend("#NAK\n\r");
}
void prvData(const std::string& payload)
{
    prvSend(("#" + payload + "\r\n").c_str());
}
// Joins the items with commas. An empty list is answered with NAK instead of a bare "#" line.
void prvList(const std::vector<std::string>& items)
{
    if (items.empty())
    {
        prvNak();
        return;
    }
    std::string s;
    for (const std::string& i : items)
        s += (s.empty() ? "" : ",") + i;
    prvData(s);
}

// The first character lies in the lowest byte: in "SMDL" the S is bits 0 to 7 and the L bits 24 to
// 31. prvWriteRun relies on this when it tests the low byte for 'T'.
std::string prvIdText(FOURCHARID id)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[i] = (char)(id >> (8 * i));
    return s;
}

std::string prvItemText(FOURCHARID id, U32 value)
{
    char hex[16];
    snprintf(hex, sizeof hex, "0x%08X", (unsigned)value);
    return prvIdText(id) + hex;
}

// Every item beginning with c, in the store's order; with bSetOnly only those whose lowest
// byte is not 0.
std::vector<std::string> prvItems(char c, bool bSetOnly)
{
    // With bSetOnly a value of 0x00000100 is left out too, since its lowest byte is 0.
    std::vector<std::string> out;
    MULTI_FETCH_CONTROL_STRUCTURE w{};
    w.cMatch = c;
    while (H_DATABASE_bFetchNextBeginningWith(&w))
        if (!bSetOnly || (w.data.u32Value & 0xFF) != 0) out.push_back(prvItemText(w.id, w.data.u32Value));
    return out;
}

// ---- item runs -------------------------------------------------------------------------------

bool prvHex(char c)
{
    return isxdigit((unsigned char)c) != 0;
}

// One item text at p: its id and value, and where the next begins; false for anything but
// four id characters (no blank, comma or control), "0x", eight hex digits, then "," or the end.
bool prvParseItem(const char* p, FOURCHARID* id, U32* value, const char** next)
{
    // Must come first: it proves that 14 characters are there before they are read by position,
    // and p[14] is then at worst the ending zero.
    for (U32 i = 0; i < ITEM_TEXT_CHARS; ++i)
        if (p[i] == 0) return false;
    for (int i = 0; i < 4; ++i)
        if (!isgraph((unsigned char)p[i]) || p[i] == ',') return false;
    if (p[4] != '0' || (p[5] != 'x' && p[5] != 'X')) return false;
    for (int i = 6; i < 14; ++i)
        if (!prvHex(p[i])) return false;
    if (p[14] != 0 && p[14] != ',') return false;
    *id = FOURCHARID(p[0], p[1], p[2], p[3]);
    char digits[9];
    memcpy(digits, p + 6, 8);
    digits[8] = 0;
    *value = (U32)strtoul(digits, nullptr, 16);
    *next = p[14] == ',' ? p + 15 : p + 14;
    // next now stands at p + 15 behind a comma, or at p + 14 on the ending zero. A comma at the
    // very end also leads to the zero, so the run ends there without a NAK.
    return true;
}

// f and s with data: each item answered ACK; the first bad or refused one NAK, and the run
// stops there. A save is asked for in any case.
void prvWriteRun(const char* p, bool bExistingOnly)
{
    // Nothing is taken back on failure. With three items of which the second is bad, the replies
    // are ACK and NAK, the first item stays written and the third is not read.
    while (*p)
    {
        FOURCHARID id = 0;
        U32 value = 0;
        const char* next = nullptr;
        // Parsing comes first because the other tests need the id. With bExistingOnly an item must
        // be in the store already; without it new items may be added, except ids that begin with
        // T.
        if (!prvParseItem(p, &id, &value, &next) ||
            (bExistingOnly && !H_DATABASE_bFetchU32(id, nullptr, nullptr, nullptr)) ||
            (!bExistingOnly && (id & 0xFF) == 'T')) // task mailboxes are not the PC's to write
        {
            prvNak();
            break;
        }
        // An item that exists keeps its kind and texts; a new one is made plain.
        if (H_DATABASE_bFetchU32(id, nullptr, nullptr, nullptr))
            (void)H_DATABASE_bUpdateValueU32(id, value, P_NORMAL);
        else
            (void)H_DATABASE_bUpdateEverythingU32(id, value, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        prvAck();
        p = next;
    }
    (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
}

// Without data this lists the items that begin with S. Otherwise the first four characters are the
// id and whatever follows them is ignored; the length test stands first so that a shorter text
// gets NAK without a read past its end.
BOOLEAN prvReadItems(U8* pData)
{
    const char* d = reinterpret_cast<const char*>(pData);
    if (!d || *d == 0)
    {
        prvList(prvItems('S', false));
        return TRUE;
    }
    U32 v = 0;
    if (strnlen(d, 4) < 4 || !H_DATABASE_bFetchU32(FOURCHARID(d[0], d[1], d[2], d[3]), &v, nullptr, nullptr))
        prvNak();
    else
        prvData(prvItemText(FOURCHARID(d[0], d[1], d[2], d[3]), v));
    return TRUE;
}

// ---- synchronous requests -------------------------------------------------------------------

// A request acknowledged on SEMA_PC_CONNECT; TRUE when acknowledged in time (the message is
// then freed; otherwise it stays the receiver's).
bool prvSync(MBOX box, GENERIC_MESSAGE* m)
{
    const ERC rc = L_MBOX_SendWaitTicks(box, m, NORMAL_PRIORITY, SEMA_PC_CONNECT, SYNC_WAIT_MS);
    if (rc == -lsTIMEOUT)
    {
        log_me("[%d]%s: %s not answered", __LINE__, __func__, str_commands[m->Cmd]);
        return false;
    }
    H_MEMORY_vFree(m);
    return rc == 0;
}

// s_u32LineBaud follows only an acknowledged change, so it does not name a rate that was merely
// asked for. T_PCC_bStartReFlash depends on it to know which rate to go back to.
void prvSetBaud(U32 baud)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_CHANGE_BAUD_RATE>(FCID("TURT"), CMD_ID_CHANGE_BAUD_RATE, &box);
    if (!m) return;
    m->baud_rate = baud;
    m->uart = CHANNEL;
    if (prvSync(box, &m->Header)) s_u32LineBaud = baud;
    L_CLOCK_Sleep(2);
}

// A personalisation request on the data buffer (the 252-byte record); its bSuccess.
bool prvPersonal(CMD_ID cmd, U8* pData)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_READ_PERSONALIZED>(FCID("TNVR"), cmd, &box);
    if (!m) return false;
    // The record is handled in place: pData carries the text to be written or receives the one
    // that is read, so it needs room for a whole PERSONALIZATION_DATA_BLOCK.
    m->pPersonData = reinterpret_cast<PERSONALIZATION_DATA_BLOCK*>(pData);
    BOOLEAN ok = FALSE;
    const ERC rc = L_MBOX_SendWaitTicks(box, m, NORMAL_PRIORITY, SEMA_PC_CONNECT, SYNC_WAIT_MS);
    if (rc == -lsTIMEOUT) return false; // the buffer stays in use: leak it rather than free it
    // bSuccess counts only if the request itself was acknowledged, and it must be read before the
    // message is freed.
    ok = rc == 0 && m->bSuccess;
    H_MEMORY_vFree(m);
    return ok;
}

// ---- the commands --------------------------------------------------------------------------

BOOLEAN T_PCC_bSendAccessories(U8*)
{
    // Index 0 stays unused so that the number is the index. The marks merge duplicates and give
    // rising order whatever the store's order: XX05 is sent as "05", while XX00 and XX31 are
    // passed over.
    bool bFound[31] = {};
    MULTI_FETCH_CONTROL_STRUCTURE w{};
    w.cMatch = 'X';
    while (H_DATABASE_bFetchNextBeginningWith(&w))
    {
        const std::string id = prvIdText(w.id);
        if (id[1] == 'X' && isdigit((unsigned char)id[2]) && isdigit((unsigned char)id[3]))
        {
            const int k = (id[2] - '0') * 10 + (id[3] - '0');
            if (k >= 1 && k <= 30) bFound[k] = true;
        }
    }
    std::vector<std::string> names;
    for (int k = 1; k <= 30; ++k)
        if (bFound[k])
        {
            char n[4];
            snprintf(n, sizeof n, "%02d", k);
            names.push_back(n);
        }
    prvList(names);
    return TRUE;
}

BOOLEAN T_PCC_bFetchNavNVRAMVer(U8*)
{
    prvData("2");
    return TRUE;
}

BOOLEAN T_PCC_bReadFeatures(U8*)
{
    prvList(prvItems('F', false));
    return TRUE;
}

BOOLEAN T_PCC_bGetGPSData(U8*)
{
    s_bShowWarningWindow = TRUE;
    prvNak();
    return FALSE;
}

// Replies with pairs such as "W:12/3000,G:2/5,R:3/50,T:1/50"; for groups the pair is visible and
// total. The calls want an index list, but its contents are not used, so one array serves both.
BOOLEAN T_PCC_bGetNavDataSpace(U8*)
{
    U32 routes = 0, tracks = 0;
    U16 idx[64];
    T_NAV_vGetRoutes(&routes, idx);
    T_NAV_vGetTracks(&tracks, idx);
    char s[80];
    snprintf(s, sizeof s, "W:%d/%d,G:%d/%d,R:%d/%d,T:%d/%d", T_NAV_TWR_nGetWaypointCount(), 3000,
             T_NAV_TWR_nGetGroupVisibleCount(), T_NAV_TWR_nGetGroupTotalCount(), (int)routes, 50, (int)tracks,
             50);
    prvData(s);
    return TRUE;
}

// Sends eight hex digits without "0x": a value of 5 gives "#00000005", where S sends the same item
// as "SMDL0x00000005".
BOOLEAN T_PCC_bSendModel(U8*)
{
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(SMDL, &v, nullptr, nullptr))
    {
        prvNak();
        return TRUE;
    }
    char s[16];
    snprintf(s, sizeof s, "%08X", (unsigned)v);
    prvData(s);
    return TRUE;
}

// Text writes the record, no text reads it. pData must be writable and DATA_CHARS + 1 bytes long,
// because both ways clear it up to its end. Without a TNVR mailbox the answer is NAK and the
// buffer is not touched.
BOOLEAN T_PCC_bPersonalize(U8* pData)
{
    if (U_TASKMBOX_mboxFetch(FCID("TNVR")) == 0)
    {
        prvNak();
        return TRUE;
    }
    const size_t n = strnlen(reinterpret_cast<const char*>(pData), DATA_CHARS);
    if (n > 0)
    {
        // The record is the text and zeros: nothing of the buffer past the text is stored.
        memset(pData + n, 0, DATA_CHARS + 1 - n);
        // A text as long as the record or longer is cut, so that the stored record still ends in a
        // zero.
        if (n >= sizeof(PERSONALIZATION_DATA_BLOCK)) pData[sizeof(PERSONALIZATION_DATA_BLOCK) - 1] = 0;
        prvPersonal(CMD_ID_WRITE_PERSONALIZED, pData) ? prvAck() : prvNak();
        return TRUE;
    }
    memset(pData, 0, DATA_CHARS + 1);
    if (!prvPersonal(CMD_ID_READ_PERSONALIZED, pData))
    {
        prvNak();
        return TRUE;
    }
    // The record's size limits the search for the end, so a record without a zero in it is not
    // read past.
    prvData(std::string(reinterpret_cast<const char*>(pData),
                        strnlen(reinterpret_cast<const char*>(pData), sizeof(PERSONALIZATION_DATA_BLOCK))));
    return TRUE;
}

// The ACK goes out while the channel is still held. The FALSE then lets prvReceiveQueue leave the
// mode, which releases the channel.
BOOLEAN T_PCC_bQuit(U8*)
{
    prvAck();
    return FALSE;
}

BOOLEAN T_PCC_bSendSItems(U8* pData)
{
    return prvReadItems(pData);
}

// An identity item that the store does not have is left out of the reply, and the PC gets no sign
// of it.
BOOLEAN T_PCC_bSendSerialNum(U8*)
{
    std::string s;
    for (FOURCHARID id : s_identity)
    {
        U32 v = 0;
        if (H_DATABASE_bFetchU32(id, &v, nullptr, nullptr)) s += (s.empty() ? "" : ",") + prvItemText(id, v);
    }
    prvSend("#");
    if (s.empty())
        prvNak();
    else
        prvSend((s + "\r\n").c_str());
    return TRUE;
}

BOOLEAN T_PCC_bSendTest(U8*)
{
    prvData("1234567890");
    return TRUE;
}

BOOLEAN T_PCC_bSendVersion(U8*)
{
    const VERSION_INFO* v = VERSION_pversion_infoGetCurrentVersion();
    // Each field is read with its array size as the limit, so one that fills its array without a
    // zero is copied correctly.
    auto f = [](const char* t, size_t n) { return std::string(t, strnlen(t, n)); };
    prvData("Ver." + f(v->version, sizeof v->version) + ";Dat." + f(v->date, sizeof v->date) + ";Rev." +
            f(v->rev, sizeof v->rev) + ";Spd." + f(v->speed, sizeof v->speed));
    return TRUE;
}

// The word must match exactly, capitals included; another word does nothing and gets no reply. A
// wipe ends in a reset and sends no reply either.
BOOLEAN T_PCC_bWipeFlash(U8* pData)
{
    const char* d = reinterpret_cast<const char*>(pData);
    const bool all = strcmp(d, "ALL") == 0, nvr = strcmp(d, "NVR") == 0, nav = strcmp(d, "NAV") == 0;
    if (!all && !nvr && !nav) return TRUE;
    static const FOURCHARID keep[] = {TPCC, FCID("TVUE"), FCID("TDSP"), 0};
    // The shutdown comes before the erasing, so a stopped task cannot write to a store afterwards.
    // TPCC is on the list because it is the task doing this work.
    U_SHUTDOWN_vShutdown(keep);
    if (all || nvr) (void)H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2);
    if (all || nav)
    {
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
    }
    U_RESET_vReset(0, 0);
}

// The ACK follows the change, so it goes out at 115200 if the change was made; n answers first and
// changes afterwards.
BOOLEAN T_PCC_bSetFastBaudRate(U8*)
{
    if (U_TASKMBOX_mboxFetch(FCID("TURT")) != 0) prvSetBaud(BAUD_FAST);
    prvAck();
    return TRUE;
}

BOOLEAN T_PCC_bSetNormalBaudRate(U8*)
{
    prvAck();
    // The pause gives the ACK time to leave at the old rate before the channel changes.
    L_CLOCK_Sleep(100);
    if (U_TASKMBOX_mboxFetch(FCID("TURT")) != 0) prvSetBaud(BAUD_NORMAL);
    return TRUE;
}

BOOLEAN T_PCC_bFetchNavVersions(U8*)
{
    prvData("3,3,3");
    return TRUE;
}

// Without data this lists only features whose low byte is not 0, whereas F lists them all. With
// data it changes items that exist and adds none.
BOOLEAN T_PCC_bWriteFeatures(U8* pData)
{
    const char* d = reinterpret_cast<const char*>(pData);
    if (*d == 0)
        prvList(prvItems('F', true));
    else
        prvWriteRun(d, true);
    return TRUE;
}

// Sends the navigation store; a transfer that ends early still releases the stream.
void prvSendNavData(TRANSMIT_BLOCK_FUNCTION* pfnFill)
{
    prvAck();
    U8* block = static_cast<U8*>(H_MEMORY_pvMalloc(BLOCK_BYTES));
    T_NAV_DATA_vFillBufferInit();
    // After a failed transfer the remaining segments are fetched and thrown away until pfnFill
    // gives 0. A fill function must therefore reach 0 at some point, or the task stays in this
    // loop.
    if (!U_XMODEM_bTransmit(CHANNEL, block, BLOCK_BYTES, pfnFill, nullptr))
        while (pfnFill(block, nullptr) != 0)
        {
        }
    H_MEMORY_vFree(block);
}

BOOLEAN T_PCC_bSendGPSData(U8*)
{
    prvSendNavData(T_NAV_DATA_u32FillNoGroupBufferSegment);
    return TRUE;
}

BOOLEAN T_PCC_bSendExGPSData(U8*)
{
    prvSendNavData(T_NAV_DATA_u32FillBufferSegment);
    return TRUE;
}

BOOLEAN T_PCC_bGetExGPSData(U8*)
{
    prvAck();
    U8* block = static_cast<U8*>(H_MEMORY_pvMalloc(BLOCK_BYTES));
    // Pairs with T_NAV_DATA_vSaveBufferFree below, which runs after a good and a failed transfer
    // alike; a commit has to come between the two.
    T_NAV_DATA_vSaveBufferInit();
    S32 size = BLOCK_BYTES;
    // Only a complete transfer replaces the store.
    if (U_XMODEM_bReceive(CHANNEL, block, &size, T_NAV_DATA_vSaveBufferSegment, nullptr))
        T_NAV_DATA_vSaveBufferCommit();
    T_NAV_DATA_vSaveBufferFree();
    H_MEMORY_vFree(block);
    return TRUE;
}

BOOLEAN T_PCC_bWriteSettings(U8* pData)
{
    const char* d = reinterpret_cast<const char*>(pData);
    const size_t n = strlen(d);
    // A whole item takes 14 characters, so 4 can only be an id to look up: "SLNG" reads the item
    // and "SLNG0x00000003" writes it.
    if (n == 0 || n == 4) return prvReadItems(pData);
    prvWriteRun(d, false);
    return TRUE;
}

// The download's end when it does not lead to an installation: the line and the view go back.
BOOLEAN prvDownloadAbandoned(U8* block, U32 baudBefore, const char* why)
{
    log_me("[%d]%s: software download %s", __LINE__, __func__, why);
    H_MEMORY_vFree(block);
    // With NONE, the redraw asked for below drops the progress text and sets the backlight low
    // again.
    s_eUpdateState = PCC_UPDATE_NONE;
    // Goes back to the rate found before the download, not to a fixed one, and is skipped when
    // that was the fast rate already.
    if (baudBefore != BAUD_FAST) prvSetBaud(baudBefore);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return TRUE;
}

// Serves both B and d. The image must arrive completely, have a trailer that fits the model, and
// name a version that is neither 0 nor the running one; otherwise prvDownloadAbandoned frees the
// block and the mode goes on. After a good hand-over the program ends here. If the file cannot be
// opened, the command returns without an ACK.
BOOLEAN T_PCC_bStartReFlash(U8*)
{
    U8* block = static_cast<U8*>(H_MEMORY_pvMalloc(BLOCK_BYTES));
    const std::string image = DD_ROOT_Path(IMAGE_FILE);
    // Opened for reading as well, because T_PCC_vSaveXmodemBlock reads the tail back through this
    // stream to find the fill bytes.
    FILE* f = fopen(image.c_str(), "w+");
    if (!f)
    {
        H_MEMORY_vFree(block);
        return TRUE;
    }
    const U32 baudBefore = s_u32LineBaud;
    if (U_TASKMBOX_mboxFetch(FCID("TURT")) != 0) prvSetBaud(BAUD_FAST);
    prvAck();
    s_eUpdateState = PCC_UPDATE_DOWNLOAD;
    S32 size = BLOCK_BYTES;
    const BOOLEAN received = U_XMODEM_bReceive(CHANNEL, block, &size, T_PCC_vSaveXmodemBlock, f);
    // Closing writes out what is still buffered, so the second stream below finds the end of the
    // image in the file.
    fclose(f);
    if (!received) return prvDownloadAbandoned(block, baudBefore, "failed");
    // Checks first: the settings change only for an image that will be installed.
    char trailer[MMC_TRAILER_BYTES];
    FILE* r = fopen(image.c_str(), "rb");
    const bool read = r && fseek(r, -(long)MMC_TRAILER_BYTES, SEEK_END) == 0 &&
                      fread(trailer, 1, MMC_TRAILER_BYTES, r) == MMC_TRAILER_BYTES;
    if (r) fclose(r);
    if (!read || !T_MMC_bVerifyNewCodeModel(trailer))
        return prvDownloadAbandoned(block, baudBefore, "refused");
    const U32 version = T_MMC_u32FetchNewCodeVersion(trailer);
    if (version == 0) return prvDownloadAbandoned(block, baudBefore, "refused: no version");
    // Stored before the state becomes REFLASH, so the draw callback has the new number when it
    // shows that text.
    s_u32NewVersion = (S32)version;
    if (T_MMC_u32CurrentVersion() == version) return prvDownloadAbandoned(block, baudBefore, "not needed");
    s_eUpdateState = PCC_UPDATE_REFLASH;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // The hand-over names the file by its system path, while this program opens it through
    // DD_ROOT_Path.
    if (!T_MMC_bWriteUpdateFileName(IMAGE_FILE))
        return prvDownloadAbandoned(block, baudBefore, "not handed over");
    (void)H_DATABASE_bUpdateValueBoolean(SSRD, TRUE, P_NORMAL);
    T_KEYBOARD_vRestoreFactoryDefaults();
    H_MEMORY_vFree(block);
    H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_MAX);
    L_CLOCK_Sleep(1000);
    static const FOURCHARID keep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(keep);
    // The same status as the card task gives for the download folder, 20 + 10.
    lm_exit(__FILE__, __LINE__, 30);
}

// One row says everything about a command: the handler, its letter and whether data follow.
struct PCC_COMMAND
{
    PC_FUNCTION* pFunction;
    U8 u8FunctionCode;
    BOOLEAN bHasData;
};
// Letters are matched with their case, so B and b are different commands. With TRUE the handler
// gets a zero-ended buffer, with FALSE the receive machine passes a null pointer, so a handler
// that reads pData needs TRUE. g and e accept data but ignore it.
const PCC_COMMAND s_tLookupCommand[] = {
    {T_PCC_bSendAccessories, 'A', FALSE},
    {T_PCC_bStartReFlash, 'B', FALSE},
    {T_PCC_bFetchNavNVRAMVer, 'C', FALSE},
    {T_PCC_bReadFeatures, 'F', FALSE},
    {T_PCC_bGetGPSData, 'G', FALSE},
    {T_PCC_bGetNavDataSpace, 'I', FALSE},
    {T_PCC_bSendModel, 'M', FALSE},
    {T_PCC_bPersonalize, 'P', TRUE},
    {T_PCC_bQuit, 'Q', FALSE},
    {T_PCC_bSendSItems, 'R', TRUE},
    {T_PCC_bSendSerialNum, 'S', FALSE},
    {T_PCC_bSendTest, 'T', FALSE},
    {T_PCC_bSendVersion, 'V', FALSE},
    {T_PCC_bWipeFlash, 'W', TRUE},
    {T_PCC_bSetFastBaudRate, 'b', FALSE},
    {T_PCC_bFetchNavVersions, 'c', FALSE},
    {T_PCC_bStartReFlash, 'd', FALSE},
    {T_PCC_bWriteFeatures, 'f', TRUE},
    {T_PCC_bSendGPSData, 'g', TRUE},
    {T_PCC_bSetNormalBaudRate, 'n', FALSE},
    {T_PCC_bWriteSettings, 's', TRUE},
    {T_PCC_bGetExGPSData, 'E', FALSE},
    {T_PCC_bSendExGPSData, 'e', TRUE},
};
constexpr U8 COMMANDS = sizeof s_tLookupCommand / sizeof s_tLookupCommand[0];
// A row added to the table needs this number changed as well.
static_assert(COMMANDS == 23, "PC link command table");

// Gives COMMANDS for a letter without a row, so a caller must test the result before using it as
// an index.
U8 prvLookup(U8 letter)
{
    U8 i = 0;
    while (i < COMMANDS && s_tLookupCommand[i].u8FunctionCode != letter)
        ++i;
    return i;
}

// A runner passed to T_PCC_vReceiveByte is called with the letter in place of the table's handler;
// the task's own loop passes null.
BOOLEAN prvRun(BOOLEAN (*pfnRun)(U8, U8*), U8* pData)
{
    const U8 letter = s_tLookupCommand[command].u8FunctionCode;
    return pfnRun ? pfnRun(letter, pData) : s_tLookupCommand[command].pFunction(pData);
}

void prvEndData(BOOLEAN (*pfnRun)(U8, U8*))
{
    (void)prvRun(pfnRun, pBuffer);
    // The data live only as long as the command runs, so a handler must not keep the pointer.
    H_MEMORY_vFree(pBuffer);
    pBuffer = pIn = nullptr;
    state = RX_WAIT_HASH;
}

// ---- the mode -------------------------------------------------------------------------------

void prvLeavePCConnectMode(void)
{
    (void)H_DATABASE_bUpdateValueU32(CCST, s_u32PreviousSystemState, P_NORMAL);
    // The next entry then remembers the state it finds, not the one from this session.
    s_bFirstOn = TRUE;
    (void)H_DATABASE_bUpdateValueBoolean(SVPC, FALSE, P_NORMAL);
    (void)U_VIEW_bUnRegisterLayer(PC_CONNECT_VIEW);
    (void)U_KEYBOARD_bUnregisterKeys(M_PCCOM, KEYS);
    (void)U_UART_bReleaseChannel(CHANNEL, TRUE);
    // The noted rate follows the release, so a download in a later session goes back to this rate
    // and not to the one used in this session.
    s_u32LineBaud = BAUD_RELEASED;
    (void)L_SEMA_Signal(SEMA_CLEAR_ALARMS);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    s_aWaitList[2] = 0;
    log_me("[%d]%s: PC connect mode ended", __LINE__, __func__);
}

void prvEnterMode(void)
{
    s_aWaitList[2] = SEMA_QUEUE_RX2;
    T_PCC_vSetPCConnectMode();
}

void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_PCCOM))
    {
        // The mode takes the keys only to refuse them with the bad click.
        if (m->Cmd == CMD_ID_KEY_CHANGE)
            (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        else if (m->Cmd == CMD_ID_RUN_SYSTEM)
        {
            U32 s = 0;
            // If CCST is already at PC connect when the system runs, that is the state remembered
            // on a first entry, and prvReceiveQueue then does not leave the mode.
            if (H_DATABASE_bFetchU32(CCST, &s, nullptr, nullptr) && s == STATE_PC_CONNECT) prvEnterMode();
        }
        H_MEMORY_vDumpMail(m);
    }
}

void prvReceiveQueue(void)
{
    // Set anew for each run through the queue. Commands run inside the loop, but leaving waits
    // until the queue is empty. The upper byte of a queue entry is dropped.
    s_bContinue = TRUE;
    U16 e = 0;
    while (L_QUEUE_Get(Q_RECEIVE_UART2, &e) == 0)
        T_PCC_vReceiveByte((U8)(e & 0xFF), nullptr);
    if (!s_bContinue && s_u32PreviousSystemState != STATE_PC_CONNECT) prvLeavePCConnectMode();
}
} // namespace

// ---- public ------------------------------------------------------------------------------------

void T_PCC_vReceiveByte(U8 b, BOOLEAN (*pfnRun)(U8 u8Letter, U8* pData))
{
    // "#T" and a line end go through WAIT_HASH, WAIT_LETTER and WAIT_END, run T and return to
    // WAIT_HASH; "#sSLNG" collects its four characters in RX_DATA instead. Bytes before a "#" are
    // skipped, so what follows a finished command does nothing until the next "#".
    switch (state)
    {
    case RX_WAIT_HASH:
        if (b == '#') state = RX_WAIT_LETTER;
        break;
    case RX_WAIT_LETTER:
        command = prvLookup(b);
        if (command >= COMMANDS)
        {
            prvNak();
            state = RX_WAIT_HASH;
        }
        else if (!s_tLookupCommand[command].bHasData)
            state = RX_WAIT_END;
        else
        {
            // One byte more than the data limit, and cleared below, so the text ends in a zero
            // even with all 512 characters in it.
            pBuffer = pIn = static_cast<U8*>(H_MEMORY_pvMalloc(DATA_CHARS + 1));
            memset(pBuffer, 0, DATA_CHARS + 1);
            state = RX_DATA;
        }
        break;
    case RX_DATA:
        // A line end, or a byte past the 512th (dropped), runs the command.
        if (U_SERVICE_bLineEnd(b) || !U_SERVICE_bAppend(pBuffer, &pIn, DATA_CHARS, b)) prvEndData(pfnRun);
        break;
    case RX_WAIT_END:
        // A byte other than a line end drops the command: it is not run and gets no answer.
        if (U_SERVICE_bLineEnd(b)) s_bContinue = prvRun(pfnRun, nullptr);
        state = RX_WAIT_HASH;
        break;
    default:
        state = RX_WAIT_HASH;
        break;
    }
}

// Runs a command by its letter without the receive machine. FALSE means an unknown letter or a
// handler that returned FALSE, such as Q. Data passed in must end in a zero, and P needs
// DATA_CHARS + 1 writable bytes.
BOOLEAN T_PCC_bRunCommand(U8 u8Letter, U8* pData)
{
    const U8 i = prvLookup(u8Letter);
    if (i >= COMMANDS) return FALSE;
    static U8 s_empty[DATA_CHARS + 1];
    if (s_tLookupCommand[i].bHasData && !pData)
    {
        // Cleared on each use because a handler may have written to it: P puts the record it reads
        // there.
        memset(s_empty, 0, sizeof s_empty);
        pData = s_empty;
    }
    return s_tLookupCommand[i].pFunction(pData);
}

void T_PCC_vSetPCConnectMode(void)
{
    // A second entry without a leave in between would find STATE_PC_CONNECT in CCST; remembering
    // that would keep prvReceiveQueue from ever leaving the mode.
    if (s_bFirstOn)
    {
        U32 s = STATE_NORMAL_RUN;
        (void)H_DATABASE_bFetchU32(CCST, &s, nullptr, nullptr);
        s_u32PreviousSystemState = s;
        s_bFirstOn = FALSE;
    }
    (void)H_DATABASE_bUpdateValueU32(CCST, STATE_PC_CONNECT, P_NORMAL);
    (void)U_KEYBOARD_bRegisterKeys(M_PCCOM, KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_PC_CONNECT);
    (void)H_DATABASE_bUpdateEverythingBoolean(SVPC, TRUE, P_NORMAL, D_UNKNOWN, PC_Connect, DB_NEVER_EXPIRES);
    H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_LOW);
    (void)U_VIEW_bRegisterLayer(T_PCC_vDrawScreen, PC_CONNECT_VIEW, USED_BY_NONE, 0, SVPC, TRUE, nullptr,
                                nullptr, nullptr);
    (void)H_DATABASE_bUpdateValueU32(CVEW, PC_CONNECT_VIEW,
                                     s_u32PreviousSystemState == STATE_PC_CONNECT ? P_TESTMODE : P_NORMAL);
    if (!H_DATABASE_bFetchU32(CGRP, nullptr, nullptr, nullptr))
        (void)H_DATABASE_bUpdateValueU32(CGRP, 0, P_NORMAL);
    s_bShowWarningWindow = FALSE;
    (void)L_SEMA_Signal(SEMA_CLEAR_ALARMS);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    log_me("[%d]%s: PC connect mode", __LINE__, __func__);
}

void T_PCC_vDrawScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    G_BMP_vSet(pBitmap, gCOLOR_pcolColorTable[35]);
    U_DIALOG_vDrawDialogGenericNotification(pBitmap, PC_Connect[nCurrentLanguage()]);
    if (s_bShowWarningWindow)
    {
        int l = s_nLightIndex.load();
        // The level rises by one with each draw, from 0 to 9 at first and then from 3 to 9 over
        // and over.
        if (l > 9) l = 3;
        H_BACKLIGHT_vChangeIntensity((U32)l);
        s_nLightIndex = l + 1;
        U_DIALOG_vDrawDialogGenericNotification(pBitmap, prvWarningText());
    }
    // Read once, so the tests below agree even if the task changes the state during the draw.
    const int update = s_eUpdateState.load();
    if (update == PCC_UPDATE_DOWNLOAD || update == PCC_UPDATE_REFLASH)
    {
        int b = s_nBacklight.load() + 1;
        // Here too the level moves one step per draw, up to 10 and then again from 3.
        if (b > 10) b = 3;
        s_nBacklight = b;
        H_BACKLIGHT_vChangeIntensity((U32)b);
        if (update == PCC_UPDATE_DOWNLOAD)
            U_DIALOG_vDrawDialogGenericNotification(pBitmap, Software_Downloading[nCurrentLanguage()]);
        else
        {
            char text[600];
            const U32 v = (U32)s_u32NewVersion.load();
            T_MMC_vFillVersionText(Updating_Flash[nCurrentLanguage()], &v, 1, text, sizeof text);
            U_DIALOG_vDrawDialogGenericNotification(pBitmap, text);
        }
    }
    else if (s_nBacklight.load() != DISPLAY_BACKLIGHT_LOW)
    {
        // Storing LOW makes the test above fail next time, so the backlight is put back once and
        // not at each redraw.
        s_nBacklight = DISPLAY_BACKLIGHT_LOW;
        H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_LOW);
    }
}

// A count of 0 marks the end of the transfer, when the fill bytes behind the image are cut off.
// The trailer depends on this, as it is found by going back 512 bytes from the end of the file.
void T_PCC_vSaveXmodemBlock(U32 u32Count, U8* pu8Buffer, void* pParam)
{
    FILE* f = static_cast<FILE*>(pParam);
    if (!f) return;
    if (u32Count != 0)
    {
        if (pu8Buffer && fwrite(pu8Buffer, 1, u32Count, f) != u32Count)
            log_me("[%d]%s: write failed", __LINE__, __func__);
        return;
    }
    if (fflush(f) != 0 || fseek(f, 0, SEEK_END) != 0) return;
    const long size = ftell(f);
    if (size <= 0) return;
    const long n = size < (long)BLOCK_BYTES ? size : (long)BLOCK_BYTES;
    U8* tail = static_cast<U8*>(H_MEMORY_pvMalloc(BLOCK_BYTES));
    if (fseek(f, size - n, SEEK_SET) == 0 && fread(tail, 1, (size_t)n, f) == (size_t)n)
    {
        const U8 last = tail[n - 1];
        // For an image of 2000 bytes received as 2048, the last 1024 bytes are looked at, 48 equal
        // fill bytes are counted and the file is cut to 2000.
        long fill = 0;
        // At most 1023 of them, and never the tail's first byte: a short image keeps a byte.
        if (last == XMODEM_FILL || last == 0xFF)
            while (fill < n - 1 && tail[n - 1 - fill] == last)
                ++fill;
        // The stream is flushed first because ftruncate works on the descriptor and knows nothing
        // of the stream's buffer.
        if (fill > 0 && (fflush(f) != 0 || ftruncate(fileno(f), size - fill) != 0))
            log_me("[%d]%s: fill bytes not removed", __LINE__, __func__);
    }
    H_MEMORY_vFree(tail);
}

void T_PCC_vRestoreFactoryDefaults(void)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(SDBV, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    // SDBV is set before the message goes out, so a task that acts on the message can already read
    // it.
    U_TASKMBOX_vSendToAllTasks(CMD_ID_RESET_POS, FCID("TKBD"));
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

void T_PCC_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_PCC_vMain", (long)syscall(SYS_gettid));
    s_bShowWarningWindow = FALSE;
    U_TASKMBOX_vPublish(TPCC, M_PCCOM, "Somebody else registered the PC Connect Task Maibox");
    (void)U_UART_bRegisterForChannel(CHANNEL, '#', SEMA_PC_CONNECT);
    for (;;)
    {
        // One semaphore is handled per pass. A result that matches none of the three, such as an
        // error, just leads to the next wait.
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_MBOX_PCC)
            prvMessages();
        else if (fired == SEMA_PC_CONNECT)
            prvEnterMode();
        else if (fired == SEMA_QUEUE_RX2)
            prvReceiveQueue();
    }
}

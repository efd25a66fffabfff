// The accessory task (ACCTASK, started by Main) on its own thread; its "Accessory Test" page is
// drawn on the view task's thread.
#include "tasks/t_acc.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "platform/h_accpower.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include <cctype>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>


namespace
{
// Keeps a list of accessories sorted by name, shows whether each is connected, and switches
// accessory power. The list starts from a fixed table of built-in rows and grows by named store
// items fetched with the match letter X. T_ACC_vMain sets up the mailbox, the page and the first
// list, then waits; messages handled in prvMessages rebuild or extend the list. The drawing
// function refreshes each node's status from the store and walks the same nodes on another thread,
// so both sides hold s_listMutex while they work on them.
struct BUILT_IN
{
    DB_TEXT_TABLE pName;
    FOURCHARID item;
};
// In UTF-16 languages only the first three rows are used.
const BUILT_IN sArrayAccessory[5] = {
    {Acc_Temperature, FCID("ITMP")}, {Acc_Speed, FCID("ISTW")},         {Acc_GPS, FCID("IPFI")},
    {Acc_Remote, FCID("IBTR")},      {Acc_Remote_Dongle, FCID("IBTD")},
};

enum UNIT_CONNECT
{
    CONNECT_STARTUP_OFFLINE = 1,
    CONNECT_STARTUP_ONLINE_NO_DRIVER = 2,
    CONNECT_NO_DRIVER = 3,
    CONNECT_ONLINE = 4,
    CONNECT_OFFLINE = 5,
    CONNECT_GATEWAY = 6,
};
struct UNIT_STATUS
{
    MBOX mailbox;
    U32 address;
    UNIT_CONNECT unitStatus;
    U32 unittype;
    U32 versionHardware;
    U32 versionSoftware;
    char nameASCII[12];
    U32 u32OfflineCount;
    U32 u32NoDriverCount;
};
// Networked units by unit number; nothing in this build fills it.
UNIT_STATUS s_unit_status[31];

constexpr FOURCHARID TAUX = FCID("TAUX"), SVAC = FCID("SVAC"), SLNG = FCID("SLNG"), CCST = FCID("CCST"),
                     GPSC = FCID("GPSC"), IPFI = FCID("IPFI"), ISTW = FCID("ISTW");
constexpr U32 GPS_WITH_HEADING = 5;

// Head of the list, without two equal names among the nodes inserted; it owns the nodes, and
// s_listMutex guards them.
SUPPORTED_ACCESSORY* s_SupportedAccessoryList = nullptr;
// The view task draws the list while this task rebuilds it.
std::recursive_mutex s_listMutex;
// s_bInitialState has a meaning only while s_bDiagnosticMode is TRUE: it keeps the SVAC value to
// put back at shutdown.
BOOLEAN s_bDiagnosticMode = FALSE, s_bInitialState = FALSE;
bool s_bShutDown = false;

char prvChar(FOURCHARID id, int i)
{
    return (char)((id >> (8 * i)) & 0xFF);
}

// Names in the current language: 8-bit names as their first 30 characters with the first
// turned to upper case, UTF-16 names with the wide comparison.
int prvCompare(DB_TEXT_TABLE a, DB_TEXT_TABLE b)
{
    const char* x = a[nCurrentLanguage()];
    const char* y = b[nCurrentLanguage()];
    if (U_WSTRING_bIsUnicodeLanguage()) return (int)U_WSTRING_s32w_strncmp(x, y, 60);
    // The 31st byte stays zero, so a name cut at 30 characters is still terminated. Names that
    // differ only after that compare as equal, and prvInsertSorted then refuses the second.
    char cx[31] = {}, cy[31] = {};
    strncpy(cx, x, 30);
    strncpy(cy, y, 30);
    cx[0] = (char)toupper((unsigned char)cx[0]);
    cy[0] = (char)toupper((unsigned char)cy[0]);
    return strncmp(cx, cy, 30);
}

// Links the node in order; FALSE (the node not linked) when its name is there already.
bool prvInsertSorted(SUPPORTED_ACCESSORY* node)
{
    // Walks the links rather than the nodes, so inserting at the head, in the middle or at the end
    // takes the same two assignments. A refused node still belongs to the caller, which must free
    // it.
    SUPPORTED_ACCESSORY** pp = &s_SupportedAccessoryList;
    for (; *pp; pp = &(*pp)->next)
    {
        const int c = prvCompare(node->pAccessoryName, (*pp)->pAccessoryName);
        if (c == 0) return false;
        if (c < 0) break;
    }
    node->next = *pp;
    *pp = node;
    return true;
}

// Keeps the pointer to the text table, not a copy, so the table must outlive the node. Zeroing
// leaves next null and bConnected FALSE.
SUPPORTED_ACCESSORY* prvNewNode(DB_TEXT_TABLE name, FOURCHARID id, U8 unit)
{
    auto* n = static_cast<SUPPORTED_ACCESSORY*>(H_MEMORY_pvMalloc(sizeof(SUPPORTED_ACCESSORY)));
    memset(n, 0, sizeof *n);
    n->pAccessoryName = name;
    n->FourCharId = id;
    n->unitID = unit;
    return n;
}

void prvFreeList(void)
{
    while (SUPPORTED_ACCESSORY* n = s_SupportedAccessoryList)
    {
        s_SupportedAccessoryList = n->next;
        H_MEMORY_vFree(n);
    }
}

void prvNodeStatus(SUPPORTED_ACCESSORY* n)
{
    if (n->unitID != 0)
    {
        U32 state = 0;
        const UNIT_CONNECT c = s_unit_status[n->unitID].unitStatus;
        n->bConnected =
            (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) && state == STATE_POINT_OF_SALE) ||
            c == CONNECT_ONLINE || c == CONNECT_GATEWAY;
        return;
    }
    DB_DATA_TYPE v{};
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetch(n->FourCharId, &v, &bValid, nullptr) || !bValid)
    {
        n->bConnected = FALSE;
        return;
    }
    const FOURCHARID id = n->FourCharId;
    if (id == ISTW)
        n->bConnected = v.fValue != 0.0f;
    else if (id == FCID("IRDR") || id == FCID("IBTR") || id == FCID("IBTD"))
        n->bConnected = v.u32Value != 0;
    else if (id == IPFI)
    {
        // With GPSC valid and equal to 5, the GPS row becomes the heading sensor row: id and name
        // change in the node itself, so the next update takes the GPSC branch. Otherwise it stays
        // a plain GPS row, connected when IPFI is not 0.
        U32 gpsc = 0;
        BOOLEAN bGpscValid = FALSE;
        if (H_DATABASE_bFetchU32(GPSC, &gpsc, &bGpscValid, nullptr) && bGpscValid && gpsc == GPS_WITH_HEADING)
        {
            n->FourCharId = GPSC;
            n->pAccessoryName = Acc_GPS_Heading_Sensor;
            n->bConnected = TRUE;
        }
        else
            n->bConnected = v.u32Value != 0;
    }
    else if (id == GPSC)
    {
        if (v.u32Value != 0)
            n->bConnected = TRUE;
        else
        {
            // The way back: once GPSC reads 0, an IPFI of 1 or 2 turns the row into plain GPS
            // again, connected. With IPFI at 0 or missing it stays a heading sensor row, shown as
            // not connected.
            U32 fix = 0;
            const bool bFix = H_DATABASE_bFetchU32(IPFI, &fix, nullptr, nullptr) && (fix == 1 || fix == 2);
            if (bFix)
            {
                n->FourCharId = IPFI;
                n->pAccessoryName = Acc_GPS;
            }
            n->bConnected = bFix ? TRUE : FALSE;
        }
    }
    else
        n->bConnected = TRUE;
}

void prvMessages(void)
{
    // Empties the mailbox on each wake-up. Every message has to reach the H_MEMORY_vDumpMail call
    // at the end, which is why the cases leave with break and not with return.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ACCESSORY))
    {
        switch (m->Cmd)
        {
        case CMD_ID_SHUTDOWN:
            if (s_bDiagnosticMode) (void)H_DATABASE_bUpdateValueBoolean(SVAC, s_bInitialState, P_NORMAL);
            H_ACCPOWER_vPowerOff();
            s_bShutDown = true;
            break;
        case CMD_ID_NEW_DATA:
            if (!s_bShutDown && reinterpret_cast<MESSAGE_NEW_DATA*>(m)->FourCharId == SLNG)
                T_ACC_vInitSupportedAccessories();
            break;
        case CMD_ID_RESET_POS:
            T_ACC_vInitSupportedAccessories();
            T_ACC_vFindAllSupportedAccessories();
            break;
        case CMD_ID_RUN_SYSTEM:
        {
            if (s_bShutDown) break;
            U32 state = 0;
            if (H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) && state == STATE_DIAGNOSTIC)
            {
                BOOLEAN v = FALSE;
                (void)H_DATABASE_bFetchBoolean(SVAC, &v, nullptr, nullptr);
                // Has to be read before SVAC is overwritten with TRUE, as this is the value the
                // shutdown case writes back.
                s_bInitialState = v;
                s_bDiagnosticMode = TRUE;
                (void)H_DATABASE_bUpdateValueBoolean(SVAC, TRUE, P_NORMAL);
            }
            T_ACC_vFindAllSupportedAccessories();
            break;
        }
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

// Takes bytes 2 and 3 of the id, counted from the lowest, as a two-digit unit number: '0' and '7'
// give 7, while 00, 31 or a non-digit give 0, meaning no networked unit. The limit of 30 keeps the
// index inside the 31 entries of s_unit_status.
U8 T_ACC_u8UnitOf(FOURCHARID id)
{
    const char a = prvChar(id, 2), b = prvChar(id, 3);
    if (!isdigit((unsigned char)a) || !isdigit((unsigned char)b)) return 0;
    const int unit = (a - '0') * 10 + (b - '0');
    return unit >= 1 && unit <= 30 ? (U8)unit : 0;
}

// Drops the whole list, including what T_ACC_vFindAllSupportedAccessories added, and puts back
// only the built-in rows.
void T_ACC_vInitSupportedAccessories(void)
{
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    prvFreeList();
    const int rows = U_WSTRING_bIsUnicodeLanguage() ? 3 : 5;
    for (int i = 0; i < rows; ++i)
    {
        SUPPORTED_ACCESSORY* n = prvNewNode(sArrayAccessory[i].pName, sArrayAccessory[i].item, 0);
        if (!prvInsertSorted(n)) H_MEMORY_vFree(n);
    }
}

// Adds to the list without clearing it, so a repeated call links only names that are not there
// yet. A row already in the list wins over a store item of the same name.
void T_ACC_vFindAllSupportedAccessories(void)
{
    {
        // The inner block releases the list before the view is signalled, so the view task does
        // not wake only to wait for this lock.
        std::lock_guard<std::recursive_mutex> lock(s_listMutex);
        MULTI_FETCH_CONTROL_STRUCTURE w{};
        w.cMatch = 'X';
        while (H_DATABASE_bFetchNextBeginningWith(&w))
        {
            // prvCompare indexes the name table, so an item without one cannot be sorted in.
            if (!w.extras.ppcText) continue;
            SUPPORTED_ACCESSORY* n = prvNewNode(w.extras.ppcText, w.id, T_ACC_u8UnitOf(w.id));
            if (!prvInsertSorted(n)) H_MEMORY_vFree(n);
        }
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_ACC_vUpdateConnectionStatus(SUPPORTED_ACCESSORY* accList)
{
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    for (SUPPORTED_ACCESSORY* n = accList; n; n = n->next)
        prvNodeStatus(n);
}

void T_ACC_vUpdateAccessoryStatus(void)
{
    // Taken here so that the head is read under the lock; the nested call locks again, which is
    // why the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    T_ACC_vUpdateConnectionStatus(s_SupportedAccessoryList);
}

const SUPPORTED_ACCESSORY* T_ACC_pGetAccoryList(void)
{
    // The nodes stay owned by this list and a rebuild frees them, so the pointer must not be kept
    // across one.
    return s_SupportedAccessoryList;
}

void T_ACC_vDrawInventoryView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    std::lock_guard<std::recursive_mutex> lock(s_listMutex);
    T_ACC_vUpdateAccessoryStatus();
    const COLOR* c = gCOLOR_pcolColorTable;
    const S32 x0 = (S32)T_INFO_u32XOrigin(), w = 800 - x0;
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() == TRUE;
    const FONT_DEF* bold19 = bWide ? arialuni_size19_font_def_ptr : myriad_pro_bold_size19_font_def_ptr;
    const FONT_DEF* bold17 = bWide ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    const FONT_DEF* regular17 = bWide ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    POINT at = {0, 0};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, 800, 480);
    at = {x0, 0};
    G_BOX_vDrawFilled(pBitmap, c[237], &at, (U32)w, 440);
    G_BOX_vDraw(pBitmap, c[32], &at, (U32)w, 440);
    at = {x0, 440};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, (U32)w, 40);
    G_BOX_vDraw(pBitmap, c[32], &at, (U32)w, 40);
    POINT a = {x0 + 1, 441}, b = {798, 441};
    G_LINE_vDraw(pBitmap, c[236], &a, &b);
    a.y = b.y = 478;
    G_LINE_vDraw(pBitmap, c[239], &a, &b);

    const int lang = nCurrentLanguage();
    const char* title = Accessory_Test[lang];
    POINT t = {x0 + (w - (S32)G_STRING_u32GetWidth(bold19, reinterpret_cast<const BYTE*>(title))) / 2, 452};
    G_STRING_vPut(pBitmap, c[35], &t, bold19, reinterpret_cast<const BYTE*>(title));
    // Rows start at 411 and step by 38 while y is above 0: 411, 373 and so on to 31. That makes 11
    // rows at most; names further down the list are not drawn.
    S32 y = 411;
    for (const SUPPORTED_ACCESSORY* n = s_SupportedAccessoryList; n && y > 0; n = n->next, y -= 38)
    {
        const char* name = n->pAccessoryName[lang];
        const char* status = n->bConnected ? Acc_Connected[lang] : Acc_Unconnected[lang];
        // Aligns the status to end at x 788: a text 90 pixels wide starts at 698 and its leader
        // ends at 688. No leader is drawn when its end would not lie right of its start.
        const S32 statusX = 788 - (S32)G_STRING_u32GetWidth(bold17, reinterpret_cast<const BYTE*>(status));
        POINT p = {x0 + 12, y};
        G_STRING_vPut(pBitmap, c[35], &p, regular17, reinterpret_cast<const BYTE*>(name));
        POINT l1 = {x0 + 12 + 10, y}, l2 = {statusX - 10, y};
        // The leader runs from 10 pixels after the name's start, under the name.
        if (l2.x > l1.x) G_LINE_vDraw(pBitmap, c[236], &l1, &l2);
        POINT s = {statusX, y};
        G_STRING_vPut(pBitmap, n->bConnected ? c[241] : c[35], &s, bold17,
                      reinterpret_cast<const BYTE*>(status));
    }
    a = {x0 + 1, 1};
    b = {798, 1};
    G_LINE_vDraw(pBitmap, c[236], &a, &b);
    a = {x0 + 1, 2};
    b = {798, 2};
    G_LINE_vDraw(pBitmap, c[238], &a, &b);
}

void T_ACC_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(TAUX, M_ACCESSORY,
                        "Somebody else registered the Accessory Communications Task Maibox");
    H_ACCPOWER_vPowerOn();
    (void)L_MBOX_DefineSema(M_ACC_REPLY, SEMA_ACC_REPLY);
    DB_DATA_TYPE v{};
    const DB_ATTRIBUTES attr = {D_UNKNOWN, Accessory_Test, DB_NEVER_EXPIRES};
    H_DATABASE_vReadOrSetDefault(SVAC, &v, P_NORMAL, &attr);
    (void)U_VIEW_bRegisterLayer(T_ACC_vDrawInventoryView, DIAGNOSTIC_ACCESSORY_CATALOG, USED_BY_NONE, 0, SVAC,
                                FALSE, Diag_Playback, Diag_Simulation, Diag_Simulation);
    (void)U_VIEW_bRegisterLayer(T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView, INFO_ACCESSORY_LAYER,
                                DIAGNOSTIC_ACCESSORY_CATALOG, 0, 0, TRUE, nullptr, nullptr, nullptr);
    // Gives only the built-in rows; store items join when a CMD_ID_RUN_SYSTEM or CMD_ID_RESET_POS
    // message is handled.
    T_ACC_vInitSupportedAccessories();
    (void)H_DATABASE_bRegisterForDataWithConditions(SLNG, M_ACCESSORY, TRUE, FALSE, FALSE);
    static const SEMA s_aWaitList[] = {SEMA_MBOX_ACC, 0};
    for (;;)
        if (L_SEMA_WaitMultiple(s_aWaitList) == SEMA_MBOX_ACC) prvMessages();
}

// The chart select task: the lake and layer lists of the lake-chart layer choice, their keys, the
// picks that publish the layer items, and their drawing.
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu_draw.h"
#include <atomic>
#include <cstring>
#include <initializer_list>
#include <sys/syscall.h>
#include <unistd.h>

using namespace u_menu_draw;

namespace
{
// One lake row.
struct CS_LLItem
{
    // Text in the form U_WSTRING_vAscii2Unicode leaves; measuring and drawing take it that way, so
    // a plain copy of an ASCII name will not do.
    char cLakeName[64]; // UI string
    // On the OFF row this is 0, and that 0 sends a pick of the row into the switch-off branch of
    // T_CHART_SELECT_vBuildLayerList. With a single lake in overlay mode it also counts the added
    // OFF entry.
    U32 u32NumLayers;
    // The group number can differ from the row number: groups without a name get no row, and the
    // OFF row shifts the others by one.
    S32 s32Grouping; // -1 for the OFF row
    CS_LLItem* pNextItem;
};

// In pixels. The footer is added once below the rows when some are hidden, so 10 rows with a
// footer take 10 * 40 + 24 = 424.
constexpr S32 ROW = 40, FOOTER = 24;
// Layer index of the OFF entry. It equals (U32)-1, so an overlay choice of -1 cast to U32 matches
// that entry, and the entry cast back to S32 publishes -1.
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
const char OFF_TEXT[] = "OFF";

// The lists (RES_CHART_SELECT_MENU).
LAYERINFONODE* s_pAvailableLayers = nullptr; // of the selected lake, or null
// Leaves out the spare slot that T_CHART_SELECT_vBuildLayerList allocates, until the OFF entry
// fills it.
U32 s_u32LayerCount = 0;                     // entries of s_pAvailableLayers
CS_LLItem* s_pLakeListHead = nullptr;
CS_LLItem* s_pLakeListTail = nullptr;
std::atomic<CS_LLItem*> s_pSelectedLLItem{nullptr};
std::atomic<BOOLEAN> s_bLayersReady{FALSE}, s_bLakesReady{FALSE};
std::atomic<U32> s_u32NumGroups{0};
// Cursors and windows: lakes 1-based, layers 0-based.
std::atomic<S32> s_s32LakeListIndex{1}, s_s32LakeTopIndex{1}, s_s32LakeBottomIndex{1};
std::atomic<S32> s_s32LayerIndex{0}, s_s32LayerTopIndex{0}, s_s32LayerBottomIndex{0};
std::atomic<U32> s_u32MaxLakesOnScreen{0}, s_u32MaxLayersOnScreen{0}, s_u32MaxLayersAllowedOnScreen{0};
std::atomic<U32> s_u32ActualLakeMenuWidth{176}, s_u32ActualLayerMenuWidth{176};
std::atomic<BOOLEAN> s_bBaseMenuUp{FALSE}, s_bOverlayMenuUp{FALSE}, s_bExpress{FALSE};
// The store's layer choices.
std::atomic<S32> s_s32SelectedIndexBase{0}, s_s32SelectedIndexOverlay{-1}, s_s32SelectedIndexOverlayR{-1};
std::atomic<S32> s_s32GroupIndexBase{0}, s_s32GroupIndexOverlay{-1}, s_s32GroupIndexOverlayR{-1};
std::atomic<BOOLEAN> s_abManual[3];

// Serves for measuring the texts, while the rows are drawn with prvRegular17. In a Unicode
// language both return the same font.
const FONT_DEF* prvBold17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}
const FONT_DEF* prvRegular17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

S32 prvMenuIndex(void)
{
    return T_MENU_s32GetMenuIndex();
}

void prvPublishU32(FOURCHARID id, U32 v)
{
    (void)H_DATABASE_bUpdateValueU32(id, v, P_NORMAL);
}
void prvPublishS32(FOURCHARID id, S32 v)
{
    (void)H_DATABASE_bUpdateValueS32(id, v, P_NORMAL);
}

// Counts by walking the list, since skipped names or failed allocations can leave it shorter than
// the number of groups. The OFF row counts too. RES_CHART_SELECT_MENU must be held.
U32 prvLakeRows(void)
{
    U32 n = 0;
    for (const CS_LLItem* p = s_pLakeListHead; p; p = p->pNextItem)
        ++n;
    return n;
}

// The lake row at a 1-based position, or null.
CS_LLItem* prvLakeAt(S32 s32Row)
{
    // Counting starts at 1 to match the lake cursor, so row 0 or a row past the end returns null.
    S32 n = 1;
    for (CS_LLItem* p = s_pLakeListHead; p; p = p->pNextItem, ++n)
        if (n == s32Row) return p;
    return nullptr;
}

// Appends at the tail, so the row order is the call order. The caller holds the mutex. When memory
// runs out the row is left out without a report, so callers must not take it for granted that the
// list has grown.
void prvAppendLake(const char* pcName, U32 u32Layers, S32 s32Grouping)
{
    auto* p = static_cast<CS_LLItem*>(H_MEMORY_pvMallocNoWait(sizeof(CS_LLItem)));
    if (!p) return;
    // The zeroing also ends the list: the new row becomes the tail, and its pNextItem must be
    // null.
    memset(p, 0, sizeof *p);
    U_WSTRING_vAscii2Unicode(p->cLakeName, pcName, 31, FALSE);
    p->u32NumLayers = u32Layers;
    p->s32Grouping = s32Grouping;
    if (s_pLakeListTail)
        s_pLakeListTail->pNextItem = p;
    else
        s_pLakeListHead = p;
    s_pLakeListTail = p;
}

// Needs the mutex held. The ready flag, pointer and count go together, since keys and drawing test
// the flag along with the pointer. The pointer can already be null here, when no lake has been
// opened.
void prvFreeLayers(void)
{
    s_bLayersReady = FALSE;
    H_MEMORY_vFree(s_pAvailableLayers);
    s_pAvailableLayers = nullptr;
    s_u32LayerCount = 0;
}

void prvFreeLakes(void)
{
    s_bLakesReady = FALSE;
    // Points into the list about to be freed, so it has to go with it.
    s_pSelectedLLItem = nullptr;
    for (CS_LLItem* p = s_pLakeListHead; p;)
    {
        // Read before the row is freed, because p may not be touched afterwards.
        CS_LLItem* next = p->pNextItem;
        H_MEMORY_vFree(p);
        p = next;
    }
    s_pLakeListHead = s_pLakeListTail = nullptr;
}

// The lake list empty, no lake selected, the layer array freed, the lake cursor on row 1.
void prvResetState(void)
{
    // Takes the mutex itself, even when the caller already holds it, as prvBack does. The menu
    // flags are left alone, because the set-up functions and the closing paths give them different
    // values.
    L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
    prvFreeLakes();
    prvFreeLayers();
    s_s32LakeListIndex = 1;
}

void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// The choice of the open mode, as a layer-list index.
S32 prvChoice(void)
{
    // Base mode is tested first, so s_bExpress matters just between the two overlay panes. Callers
    // cast the result to U32 to compare it with u32Index.
    if (s_bBaseMenuUp) return s_s32SelectedIndexBase;
    return s_bExpress ? s_s32SelectedIndexOverlayR : s_s32SelectedIndexOverlay;
}

// The pane's overlay group in the overlay mode.
S32 prvOverlayGroup(void)
{
    return s_bExpress ? s_s32GroupIndexOverlayR : s_s32GroupIndexOverlay;
}

// Takes the widest text plus a fixed margin, with 176 as the floor. The mutex must be held and the
// list complete, as later rows would not be measured.
void T_CHART_SELECT_vFindMenuWidth(BOOLEAN bLake)
{
    const FONT_DEF* f = prvBold17();
    if (bLake)
    {
        if (s_u32NumGroups <= 1) return;
        U32 w = 176;
        for (const CS_LLItem* p = s_pLakeListHead; p; p = p->pNextItem)
        {
            const U32 need = G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(p->cLakeName)) + 39;
            // One oversized name decides for the whole box: a name of 570 pixels needs 609, so the
            // search stops and the width falls back to 176, even if an earlier name had already
            // asked for 400.
            if (need > 599)
            {
                w = 176;
                break;
            }
            if (need > w) w = need;
        }
        s_u32ActualLakeMenuWidth = w;
        return;
    }
    U32 w = 176;
    for (U32 i = 0; i < s_u32LayerCount; ++i)
    {
        // A descriptor of 200 pixels gives 249. There is no upper limit as for lakes;
        // T_CHART_SELECT_vDrawLayerList moves a wide box to the left instead.
        const U32 need =
            G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(s_pAvailableLayers[i].cLayerDescriptor)) +
            49;
        if (need > w) w = need;
    }
    s_u32ActualLayerMenuWidth = w;
}

// The visible rows of the lake list (bLake) or the layer list about the cursor; bInitial puts
// the cursor on the current choice first.
void T_CHART_SELECT_vFindTopAndBottom(BOOLEAN bLake, BOOLEAN bInitial, U32 u32Index)
{
    (void)u32Index;
    if (bLake)
    {
        const S32 rows = (S32)s_u32MaxLakesOnScreen;
        if (bInitial)
        {
            const S32 group = s_bBaseMenuUp ? s_s32GroupIndexBase.load() : s_s32GroupIndexOverlay.load();
            // Row 1 is the fallback when no lake has the chosen group.
            S32 row = 1, n = 1;
            for (const CS_LLItem* p = s_pLakeListHead; p; p = p->pNextItem, ++n)
                if (p->s32Grouping == group)
                {
                    row = n;
                    break;
                }
            s_s32LakeListIndex = row;
        }
        const S32 row = s_s32LakeListIndex;
        // A cursor beyond the first page sits on the last visible row: with 10 rows, row 12 shows
        // 3 to 12, while row 7 shows 1 to 10.
        if (row > rows)
            s_s32LakeBottomIndex = row, s_s32LakeTopIndex = row - rows + 1;
        else
            s_s32LakeTopIndex = 1, s_s32LakeBottomIndex = rows;
        // The lake under the cursor is the one a pick opens.
        s_pSelectedLLItem = prvLakeAt(s_s32LakeListIndex);
        return;
    }
    if (!s_pAvailableLayers) return;
    const S32 rows = (S32)s_u32MaxLayersOnScreen;
    if (bInitial)
    {
        const bool bMode = s_bBaseMenuUp || s_bOverlayMenuUp;
        const U32 choice = (U32)prvChoice();
        bool bFound = false;
        // Compares u32Index, the number that goes to the store, and not the place in this array;
        // with OFF in front or in a later lake the two differ.
        for (U32 i = 0; bMode && i < s_u32LayerCount; ++i)
            if (s_pAvailableLayers[i].u32Index == choice)
            {
                s_s32LayerIndex = (S32)i;
                bFound = true;
                break;
            }
        // The chosen layer is not in this lake. The window goes to the top and the cursor keeps
        // its value, which is why T_CHART_SELECT_vHandleCursorKeyEast sets it to 0 before the
        // call.
        if (!bFound)
        {
            s_s32LayerTopIndex = 0, s_s32LayerBottomIndex = rows - 1;
            return;
        }
    }
    const S32 row = s_s32LayerIndex;
    // The rule of the lake window, counted from 0: with 10 rows, index 9 still shows 0 to 9 and
    // index 10 shows 1 to 10.
    if (row > rows - 1)
        s_s32LayerBottomIndex = row, s_s32LayerTopIndex = row - rows + 1;
    else
        s_s32LayerTopIndex = 0, s_s32LayerBottomIndex = rows - 1;
}

// The layer array of a lake (RES_CHART_SELECT_MENU held); a lake without layers switches the
// overlay off.
void T_CHART_SELECT_vBuildLayerList(U32 u32Grouping, U32 u32Layers)
{
    if (u32Layers > 0)
    {
        // The former array goes first. If the allocation then fails, the pointer stays null, and
        // callers take that as having no layer list.
        prvFreeLayers();
        // One more for the OFF entry of the overlay list.
        auto* p =
            static_cast<LAYERINFONODE*>(H_MEMORY_pvMallocNoWait((u32Layers + 1) * sizeof(LAYERINFONODE)));
        if (!p) return;
        memset(p, 0, (u32Layers + 1) * sizeof(LAYERINFONODE));
        s_pAvailableLayers = p;
        s_u32LayerCount = u32Layers;
        if (!U_CHART_GENERIC_vGetChartSelectLayers(p, u32Grouping, u32Layers))
            log_me("[%d]%s: unable to build layer list", __LINE__, __func__);
        // The ready flag is still down at this point. Callers raise it when they have finished
        // with the array, for example after putting OFF in front.
        T_CHART_SELECT_vFindMenuWidth(FALSE);
        return;
    }
    if (s_bExpress)
    {
        // Set before the publish: the chart task asks T_CHART_SELECT_bIsManual when the change
        // reaches it, and with the flag still down the choice would not be saved.
        s_abManual[OverlayR] = TRUE;
        prvPublishS32(FCID("CLRO"), -1);
        // The task's own copies change at once, so the next drawing marks OFF without waiting for
        // the store's message.
        s_s32SelectedIndexOverlayR = -1, s_s32GroupIndexOverlayR = -1;
    }
    else
    {
        s_abManual[Overlay] = TRUE;
        prvPublishS32(FCID("CLMO"), -1);
        s_s32SelectedIndexOverlay = -1, s_s32GroupIndexOverlay = -1;
    }
    prvFreeLayers();
}

// The set-up functions call this last, with their lists ready, because drawings and keys can
// arrive from here on. prvBack gives both registrations up again.
void prvRegisterLayerAndKeys(void)
{
    (void)U_VIEW_bRegisterLayer(T_CHART_SELECT_vDrawMasterList, NAV_CHART_SELECT_LAYER, USED_BY_ALL, 0, 0,
                                TRUE, nullptr, nullptr, nullptr);
    (void)U_KEYBOARD_bRegisterKeys(M_CHART_SELECT, KEY_MASK_ALL_BUT_CURSOR, KEY_DOWN, FALSE, FALSE,
                                   NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_CHART_SELECT, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
}

// The one lake of a single-lake list, selected, with its layers listed when it has any.
CS_LLItem* prvOnlyLake(const char* pcName)
{
    // Expects the mutex held and an empty list, because the head is taken as the new row. Returns
    // null when that row could not be allocated.
    prvAppendLake(pcName, U_CHART_GENERIC_u32NumberLayers(0), 0);
    CS_LLItem* lake = s_pLakeListHead;
    s_pSelectedLLItem = lake;
    if (lake && lake->u32NumLayers > 0) T_CHART_SELECT_vBuildLayerList(0, lake->u32NumLayers);
    return lake;
}

// With one lake the layers are listed straight away, OFF first. With several, the lake list is
// shown with an OFF row and the layers are built on a pick. bExpress decides which pane's choice
// is then read and written.
void prvSetupMenuOverlay(BOOLEAN bExpress)
{
    prvResetState();
    // Ten rows with their footer take 424 pixels, which fits below the top edge of the overlay
    // boxes at 440.
    s_u32MaxLakesOnScreen = s_u32MaxLayersOnScreen = s_u32MaxLayersAllowedOnScreen = 10;
    s_bOverlayMenuUp = TRUE;
    s_bBaseMenuUp = FALSE;
    s_bExpress = bExpress;
    const U32 groups = U_CHART_GENERIC_u32GetChartSelectGroups();
    s_u32NumGroups = groups;
    L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
    BOOLEAN bLake = FALSE;
    if (groups <= 1)
    {
        if (const char* pc = U_CHART_GENERIC_pGetChartSelectLakeName(0))
        {
            CS_LLItem* lake = prvOnlyLake(pc);
            if (lake && lake->u32NumLayers > 0)
            {
                // The move uses the spare slot from T_CHART_SELECT_vBuildLayerList: with 3 layers,
                // entries 0 to 2 go to 1 to 3 in an array of 4. The ranges overlap, hence memmove.
                if (s_pAvailableLayers)
                {
                    // OFF first.
                    memmove(s_pAvailableLayers + 1, s_pAvailableLayers,
                            s_u32LayerCount * sizeof(LAYERINFONODE));
                    LAYERINFONODE& off = s_pAvailableLayers[0];
                    memset(&off, 0, sizeof off);
                    off.u32Index = ALL_ONES;
                    off.s32GroupIndex = -1;
                    U_WSTRING_vAscii2Unicode(off.cLakeName, OFF_TEXT, 0, FALSE);
                    U_WSTRING_vAscii2Unicode(off.cLayerName, OFF_TEXT, 0, FALSE);
                    U_WSTRING_vAscii2Unicode(off.cLayerDescriptor, OFF_TEXT, 0, FALSE);
                    ++s_u32LayerCount;
                    // Raised together with s_u32LayerCount, because the visible rows below are
                    // taken from the lake: 3 layers and OFF give 4.
                    ++lake->u32NumLayers;
                    T_CHART_SELECT_vFindMenuWidth(FALSE);
                    s_bLayersReady = TRUE;
                }
            }
            const U32 entries = lake ? lake->u32NumLayers : 0;
            if (10 > entries) s_u32MaxLayersOnScreen = entries;
            log_me("[%d]%s; s_u32MaxLayersOnScreen = %d, layers = %d", __LINE__, __func__,
                   (int)s_u32MaxLayersOnScreen.load(), (int)entries);
        }
    }
    else
    {
        prvAppendLake(OFF_TEXT, 0, -1);
        // A group without a name is passed over, but the rows after it keep their own group
        // numbers.
        for (U32 g = 0; g < groups; ++g)
            if (const char* pc = U_CHART_GENERIC_pGetChartSelectLakeName(g))
                prvAppendLake(pc, U_CHART_GENERIC_u32NumberLayers(g), (S32)g);
        // Counts the OFF row, so 2 lakes give 3. A value above 1 also tells the drawing and
        // prvBack that there is a lake list.
        s_u32NumGroups = groups + 1;
        const U32 rows = prvLakeRows();
        if (rows <= 10) s_u32MaxLakesOnScreen = rows;
        bLake = TRUE;
        T_CHART_SELECT_vFindMenuWidth(TRUE);
    }
    T_CHART_SELECT_vFindTopAndBottom(bLake, TRUE, 0);
    // Opens the drawing: T_CHART_SELECT_vDrawMasterList returns early without this flag, even when
    // just the layer box is to be shown.
    s_bLakesReady = TRUE;
    log_me("[%d]%s; s_u32MaxLayersOnScreen = %d", __LINE__, __func__, (int)s_u32MaxLayersOnScreen.load());
    prvRegisterLayerAndKeys();
}

// The pick of the layer under the cursor, or the opening of the selected lake's layers.
void T_CHART_SELECT_vHandleCursorKeyEast(void)
{
    {
        // The braces end the lock before the click is signalled. One key serves two steps: with a
        // layer list ready it publishes the entry under the cursor, otherwise it opens the
        // selected lake. A published pick leaves the list open.
        L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
        if (s_pAvailableLayers && s_bLayersReady)
        {
            const S32 at = s_s32LayerIndex;
            // An index outside the array falls back to entry 0, which exists because an array is
            // built just for lakes with at least one layer.
            const LAYERINFONODE& e = s_pAvailableLayers[at >= 0 && (U32)at < s_u32LayerCount ? at : 0];
            const CS_LLItem* lake = s_pSelectedLLItem;
            log_me("[%d]%s: index %d layer type %s lake %s", __LINE__, __func__, (int)e.u32Index,
                   e.cLayerName, lake ? lake->cLakeName : "");
            if (s_bBaseMenuUp)
            {
                s_abManual[Base] = TRUE;
                s_s32SelectedIndexBase = (S32)e.u32Index;
                prvPublishU32(FCID("CLMB"), e.u32Index);
                // The group follows the layer, or the lake list would go on highlighting the lake
                // chosen before.
                s_s32GroupIndexBase = e.s32GroupIndex;
            }
            else if (s_bOverlayMenuUp && s_bExpress)
            {
                s_abManual[OverlayR] = TRUE;
                prvPublishS32(FCID("CLRO"), (S32)e.u32Index);
                s_s32SelectedIndexOverlayR = (S32)e.u32Index, s_s32GroupIndexOverlayR = e.s32GroupIndex;
            }
            else if (s_bOverlayMenuUp)
            {
                s_abManual[Overlay] = TRUE;
                prvPublishS32(FCID("CLMO"), (S32)e.u32Index);
                s_s32SelectedIndexOverlay = (S32)e.u32Index, s_s32GroupIndexOverlay = e.s32GroupIndex;
            }
        }
        else if (CS_LLItem* lake = s_pSelectedLLItem)
        {
            // For the OFF row this asks for 0 layers, which switches the overlay off and leaves no
            // array, so the lake list stays in front.
            T_CHART_SELECT_vBuildLayerList((U32)lake->s32Grouping, lake->u32NumLayers);
            if (s_pAvailableLayers)
            {
                s_bLayersReady = TRUE;
                const U32 layers = lake->u32NumLayers;
                U32 rows = layers;
                if (layers > s_u32MaxLayersOnScreen)
                {
                    // Rows that fit when a footer is needed: the set-up counts with 430, and 406
                    // is that less the footer's 24. At menu index 1, 12 layers exceed 376 / 40 = 9
                    // and get 352 / 40 = 8 rows.
                    rows = s_bBaseMenuUp      ? (U32)((406 - 54 * prvMenuIndex()) / 40)
                           : s_bOverlayMenuUp ? 10u
                                              : s_u32MaxLayersAllowedOnScreen.load();
                    // s_u32MaxLayersOnScreen may still hold the rows of the lake opened before.
                    // After a lake of 3 layers, one of 5 exceeds that 3, gets 10 in overlay mode
                    // and is cut to 5 here.
                    if (rows == 0 || rows >= layers) rows = layers;
                }
                s_u32MaxLayersOnScreen = rows;
                s_s32LayerIndex = 0;
                T_CHART_SELECT_vFindTopAndBottom(FALSE, TRUE, 0);
            }
        }
    }
    prvClick(true);
}

// Cursor west and Exit: back from the layers to the lakes, or the lists close.
void prvBack(void)
{
    // Stays locked while prvResetState takes the same mutex, so the mutex must let its owner in
    // twice.
    L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
    const bool bLayers = s_pAvailableLayers != nullptr;
    // With several lakes this closes the layer box alone. With one lake there is no list behind
    // it, so the same key closes everything.
    if (bLayers)
    {
        prvFreeLayers();
        s_s32LayerIndex = 0;
    }
    if (bLayers && s_u32NumGroups > 1) return;
    (void)U_KEYBOARD_bUnregisterKeys(M_CHART_SELECT, KEY_MASK_ALL_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_CHART_SELECT_LAYER);
    prvResetState();
    s_bBaseMenuUp = s_bOverlayMenuUp = FALSE;
}

void prvCursor(const MSG_KEY_CHANGE* k)
{
    const bool bLayers = s_pAvailableLayers != nullptr && s_bLayersReady;
    switch (k->cursor)
    {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
    {
        const S32 step = k->cursor == CURSOR_NORTH ? -1 : 1;
        if (bLayers)
        {
            const S32 last = (S32)s_u32LayerCount - 1;
            S32 i = s_s32LayerIndex + step;
            // Wraps at both ends: in a list of 4, a step down from 3 gives 0 and a step up from 0
            // gives 3.
            s_s32LayerIndex = i < 0 ? last : i > last ? 0 : i;
            T_CHART_SELECT_vFindTopAndBottom(FALSE, FALSE, 0);
        }
        else
        {
            L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
            const S32 last = (S32)prvLakeRows();
            S32 i = s_s32LakeListIndex + step;
            s_s32LakeListIndex = i < 1 ? last : i > last ? 1 : i;
            // Also selects the lake under the new cursor, so that a pick made before the next
            // drawing opens the right one.
            T_CHART_SELECT_vFindTopAndBottom(TRUE, FALSE, 0);
        }
        prvClick(true);
        break;
    }
    case CURSOR_EAST:
        T_CHART_SELECT_vHandleCursorKeyEast();
        break;
    case CURSOR_WEST:
        prvBack();
        break;
    default:
        break;
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void prvKey(const MSG_KEY_CHANGE* k)
{
    switch (k->key)
    {
    case KEY_BIT_CURSOR:
        if (k->state == KEY_DOWN) prvCursor(k);
        return;
    case KEY_BIT_INFO:
        if (k->state != KEY_DOWN) return;
        if (s_pAvailableLayers || s_pSelectedLLItem)
            T_CHART_SELECT_vHandleCursorKeyEast();
        else
            prvClick(false);
        return;
    case KEY_BIT_EXIT:
        if (k->state != KEY_DOWN) return;
        prvBack();
        prvClick(true);
        return;
    default:
        log_me("[%d]%s: received %d\n", __LINE__, __func__, (int)k->key);
        if (k->state == KEY_DOWN) prvClick(false);
        return;
    }
}

// Copies store changes into the choices behind cursors and highlights. Besides the echo of picks
// made here, this brings in what the chart task publishes, such as a reset or the closest lake.
void prvNewData(const MESSAGE_NEW_DATA* d)
{
    struct MIRROR
    {
        FOURCHARID id;
        std::atomic<S32>* p;
        const char* name;
    };
    static const MIRROR s_aMirrors[] = {
        {FCID("CLGB"), &s_s32GroupIndexBase, "s_s32GroupIndexBase"},
        {FCID("CLMB"), &s_s32SelectedIndexBase, "s_s32SelectedIndexBase"},
        {FCID("CLGO"), &s_s32GroupIndexOverlay, "s_s32GroupIndexOverlay"},
        {FCID("CLMO"), &s_s32SelectedIndexOverlay, "s_s32SelectedIndexOverlay"},
        {FCID("CLRO"), &s_s32SelectedIndexOverlayR, "s_s32SelectedIndexOverlayR"},
        {FCID("CLGR"), &s_s32GroupIndexOverlayR, "s_s32GroupIndexOverlayR"},
    };
    for (const MIRROR& m : s_aMirrors)
        if (d->FourCharId == m.id)
        {
            *m.p = d->dbValue.s32Value;
            log_me("[%d]%s: %s %d", __LINE__, __func__, m.name, (int)d->dbValue.s32Value);
            return;
        }
    // Lowers the flags alone; the lists stay in memory until the next prvResetState.
    if (d->FourCharId == FCID("CMNU") && d->dbValue.u32Value == 0) s_bBaseMenuUp = s_bOverlayMenuUp = FALSE;
}

// ---- drawing ----------------------------------------------------------------------------------

// A box of rows from its top edge down: border, fill, separators, the footer when rows are
// hidden above or below.
struct BOX
{
    // top is the highest y of the box, and y falls from row to row: with top at 440, row 0 covers
    // 401 to 440 and rowBottom(1) gives 361.
    S32 x, top, w, rows;
    bool up, down;
    S32 height() const { return rows * ROW + (up || down ? FOOTER : 0); }
    S32 rowBottom(S32 k) const { return top - ROW * (k + 1) + 1; }
};

void prvFrame(BITMAP* b, const BOX& box)
{
    const S32 h = box.height();
    prvBox(b, 237, box.x, box.top - h + 1, box.w, h, true);
    prvBox(b, 32, box.x, box.top - h + 1, box.w, h);
    // Starts at 1, so n rows get n - 1 lines, placed on the top pixel of the lower row: with top
    // at 440 the first lies at 400.
    for (S32 k = 1; k < box.rows; ++k)
        prvBox(b, 236, box.x + 10, box.rowBottom(k - 1) - 1, box.w - 20, 1, true);
    if (!box.up && !box.down) return;
    // First pixel below the last row: 3 rows from 440 end at 321, and the footer runs from 320
    // down to 297.
    const S32 footerTop = box.rowBottom(box.rows - 1) - 1;
    prvBox(b, 239, box.x + 1, footerTop, box.w - 2, 1, true);
    const ICON* icon = box.up && box.down ? &JQ_Tavix_Footer_Both
                       : box.up           ? &JQ_Tavix_Footer_Up
                                          : &JQ_Tavix_Footer_Down;
    prvIcon(b, icon, box.x + (box.w - (S32)G_ICON_u32GetWidth(icon)) / 2, footerTop - FOOTER + 2);
}

void prvCursorFrame(BITMAP* b, const BOX& box, S32 k)
{
    // Three outlines, one pixel further in each time, make a thick frame: in a box 176 wide they
    // measure 172 by 38, 170 by 36 and 168 by 34.
    for (S32 i = 0; i < 3; ++i)
        prvBox(b, 241, box.x + 2 + i, box.rowBottom(k) + 1 + i, box.w - 4 - 2 * i, ROW - 2 - 2 * i);
}

void prvRadio(BITMAP* b, const BOX& box, S32 k, bool bOn)
{
    prvIcon(b, bOn ? &Tavix_9_10_Radio_On : &Tavix_9_10_Radio_Off, box.x + box.w - 54 - 5,
            box.rowBottom(k) - 7);
}

void prvArrow(BITMAP* b, const BOX& box, S32 k)
{
    prvIcon(b, &JQ_Tavix_Action_Arrow, box.x + box.w - 30 - 8, box.rowBottom(k) + 5);
}

// The lake box's place.
BOX prvLakeBox(void)
{
    // Also called when no lake box is drawn, since the layer box of the base menu takes its place
    // from it. The mutex must be held for the row count.
    BOX box;
    box.w = (S32)s_u32ActualLakeMenuWidth;
    box.rows = (S32)s_u32MaxLakesOnScreen;
    const S32 rows = (S32)prvLakeRows();
    box.up = s_s32LakeTopIndex > 1;
    // With 12 lakes and 10 rows, top row 1 hides some below (10 < 12), while top row 3 does not
    // (12 < 12 fails).
    box.down = s_s32LakeTopIndex + box.rows - 1 < rows;
    if (s_bBaseMenuUp)
    {
        const S32 origin = (S32)T_INFO_u32XOrigin(), menu = (S32)T_MENU_u32GetMinMenuWidth();
        // The menu is centred between the origin and 800, and the box starts at its right edge:
        // origin 100 and menu width 300 give 100 + 200 + 300 = 600.
        box.x = origin + (800 - origin - menu) / 2 + menu;
        box.top = 438 - 54 * prvMenuIndex();
    }
    else
    {
        box.x = 412;
        box.top = 440;
    }
    if (box.x + box.w > 798) box.x = 798 - box.w;
    return box;
}
} // namespace

void T_CHART_SELECT_vDrawLayerList(BITMAP* pBitmap)
{
    L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
    if (!s_bLayersReady || !s_pAvailableLayers) return;
    const bool bOne = s_u32NumGroups <= 1;
    const BOX lakes = prvLakeBox();
    BOX box;
    box.w = (S32)s_u32ActualLayerMenuWidth;
    box.rows = (S32)s_u32MaxLayersOnScreen;
    if (box.rows > (S32)s_u32LayerCount) box.rows = (S32)s_u32LayerCount;
    const S32 top = s_s32LayerTopIndex;
    box.up = top > 0;
    box.down = top + box.rows < (S32)s_u32LayerCount;
    if (s_bBaseMenuUp)
    {
        box.x = bOne ? lakes.x : lakes.x + lakes.w;
        box.top = (bOne ? 438 : 430) - 54 * prvMenuIndex();
    }
    else
    {
        // Two pixels to the right of a lake box that starts at 412: a width of 176 gives 590.
        box.x = bOne ? 412 : lakes.w + 414;
        box.top = bOne ? 440 : 430;
    }
    // A box moved left may cover part of the lake box; being drawn later, it lies on top.
    if (box.x + box.w > 798) box.x = 798 - box.w;
    prvFrame(pBitmap, box);
    const U32 choice = (U32)prvChoice();
    for (S32 k = 0; k < box.rows; ++k)
    {
        const S32 i = top + k;
        if (i < 0 || i >= (S32)s_u32LayerCount) break;
        const LAYERINFONODE& e = s_pAvailableLayers[i];
        const bool bOn = e.u32Index == choice;
        prvPut(pBitmap, bOn ? 241 : 35, box.x + 10, box.rowBottom(k) + 12, prvRegular17(),
               e.cLayerDescriptor);
        prvRadio(pBitmap, box, k, bOn);
        if (i == s_s32LayerIndex) prvCursorFrame(pBitmap, box, k);
    }
}

void T_CHART_SELECT_vDrawMasterList(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
    if (!s_bLakesReady) return;
    if (s_u32NumGroups > 1)
    {
        BOX box = prvLakeBox();
        const S32 rows = (S32)prvLakeRows();
        if (box.rows > rows) box.rows = rows;
        prvFrame(pBitmap, box);
        const S32 top = s_s32LakeTopIndex;
        S32 n = 1;
        for (CS_LLItem* p = s_pLakeListHead; p; p = p->pNextItem, ++n)
        {
            const S32 k = n - top;
            if (k < 0) continue;
            if (k >= box.rows) break;
            bool bHighlight = false;
            // OFF is a choice in itself and gets a radio mark; the other rows lead to a layer list
            // and get the arrow.
            if (s_bOverlayMenuUp && p->s32Grouping < 0)
                prvRadio(pBitmap, box, k, prvOverlayGroup() == -1);
            else
            {
                bHighlight =
                    p->s32Grouping == (s_bBaseMenuUp ? s_s32GroupIndexBase.load() : prvOverlayGroup());
                prvArrow(pBitmap, box, k);
            }
            prvPut(pBitmap, bHighlight ? 241 : 35, box.x + 10, box.rowBottom(k) + 12, prvRegular17(),
                   p->cLakeName);
            if (n == s_s32LakeListIndex)
            {
                prvCursorFrame(pBitmap, box, k);
                s_pSelectedLLItem = p;
            }
        }
    }
    // Called with the mutex still held, so both boxes show the same state of the lists.
    T_CHART_SELECT_vDrawLayerList(pBitmap);
}

// ---- the task ---------------------------------------------------------------------------------

void T_CHART_SELECT_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_CHART_SELECT_vMain", (long)syscall(SYS_gettid));
    // Published before the subscriptions, so that their messages have a mailbox to go to.
    U_TASKMBOX_vPublish(FCID("TCSM"), M_CHART_SELECT, "Somebody else registered the ChartSelect Mailbox");
    for (FOURCHARID id : {FCID("CLMB"), FCID("CLMO"), FCID("CLRO")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_CHART_SELECT, TRUE, FALSE, FALSE);
    for (FOURCHARID id : {FCID("CLGB"), FCID("CLGO"), FCID("CLGR"), FCID("CMNU")})
        (void)H_DATABASE_bRegisterForDataWithConditions(id, M_CHART_SELECT, TRUE, FALSE, TRUE);
}

void T_CHART_SELECT_vServeMailbox(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_CHART_SELECT))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
            prvNewData(reinterpret_cast<const MESSAGE_NEW_DATA*>(m));
            break;
        case CMD_ID_KEY_CHANGE:
            prvKey(reinterpret_cast<const MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_SHUTDOWN:
            // Frees the lists, but the loop goes on; nothing here ends the task.
            prvResetState();
            break;
        default:
            break;
        }
        // Runs for unknown commands as well. A handler may not keep a pointer into the message,
        // which is given up here.
        H_MEMORY_vDumpMail(m);
    }
}

void T_CHART_SELECT_vMain(void)
{
    T_CHART_SELECT_vInit();
    for (;;)
        if (L_SEMA_Wait(SEMA_MBOX_CHARTSELECT) == 0) T_CHART_SELECT_vServeMailbox();
}

// ---- menu actions and queries -----------------------------------------------------------------

void T_CHART_SELECT_vSetupMenuBase(void)
{
    prvResetState();
    const U32 groups = U_CHART_GENERIC_u32GetChartSelectGroups();
    s_u32NumGroups = groups;
    const S32 mi = prvMenuIndex();
    s_u32MaxLakesOnScreen = (U32)((438 - 54 * mi) / 40);
    s_u32MaxLayersOnScreen = (U32)((430 - 54 * mi) / 40);
    s_bBaseMenuUp = TRUE;
    s_bOverlayMenuUp = FALSE;
    s_bExpress = FALSE;
    s_bLakesReady = FALSE;
    L_MUTEX_Guard lock(RES_CHART_SELECT_MENU);
    if (groups <= 1)
    {
        if (const char* pc = U_CHART_GENERIC_pGetChartSelectLakeName(0))
        {
            CS_LLItem* lake = prvOnlyLake(pc);
            if (lake && lake->u32NumLayers > 0)
            {
                s_bLayersReady = s_pAvailableLayers ? TRUE : FALSE;
                // Hidden rows need the footer, so its 24 pixels are taken off: 430 becomes 406.
                s_u32MaxLayersOnScreen = lake->u32NumLayers > s_u32MaxLayersOnScreen
                                             ? (U32)((406 - 54 * mi) / 40)
                                             : lake->u32NumLayers;
                T_CHART_SELECT_vFindTopAndBottom(FALSE, TRUE, 0);
            }
        }
    }
    else
    {
        for (U32 g = 0; g < groups; ++g)
            if (const char* pc = U_CHART_GENERIC_pGetChartSelectLakeName(g))
                prvAppendLake(pc, U_CHART_GENERIC_u32NumberLayers(g), (S32)g);
        // The same trade for lakes: at menu index 1, 12 groups exceed 384 / 40 = 9 and get 8 rows.
        // There is no OFF row here, so the group count itself is the other limit.
        s_u32MaxLakesOnScreen = groups > s_u32MaxLakesOnScreen ? (U32)((406 - 54 * mi) / 40) : groups;
        T_CHART_SELECT_vFindTopAndBottom(TRUE, TRUE, 0);
        T_CHART_SELECT_vFindMenuWidth(TRUE);
    }
    s_bLakesReady = TRUE;
    log_me("[%d]%s; s_u32MaxLayersOnScreen = %d, s_u32MaxLakesOnScreen = %d", __LINE__, __func__,
           (int)s_u32MaxLayersOnScreen.load(), (int)s_u32MaxLakesOnScreen.load());
    prvRegisterLayerAndKeys();
}

void T_CHART_SELECT_vSetupMenuOverlayMain(void)
{
    prvSetupMenuOverlay(FALSE);
}

void T_CHART_SELECT_vSetupMenuOverlayExpress(void)
{
    prvSetupMenuOverlay(TRUE);
}

BOOLEAN T_CHART_SELECT_bIsLayerListUp(void)
{
    return s_bBaseMenuUp || s_bOverlayMenuUp ? TRUE : FALSE;
}

void T_CHART_SELECT_vCleanUp(void)
{
    prvResetState();
    s_bBaseMenuUp = s_bOverlayMenuUp = FALSE;
    log_me("[%d]%s: lists cleaned up", __LINE__, __func__);
}

BOOLEAN T_CHART_SELECT_bIsManual(CS_LAYER_TYPE eLayer)
{
    return eLayer >= Base && eLayer <= OverlayR ? s_abManual[eLayer].load() : FALSE;
}

void T_CHART_SELECT_vResetManual(CS_LAYER_TYPE eLayer)
{
    // The chart task calls this for Base once it has saved the pick, so that a later automatic
    // change is not taken for one made by hand.
    if (eLayer >= Base && eLayer <= OverlayR) s_abManual[eLayer] = FALSE;
}

// The message-box task (MESSAGEBOXTASK, started by Main) on its own thread; other tasks queue
// boxes through its calls on their threads, and its layers are drawn on the view task's thread.
#include "ui/t_messagebox.h"
#include "chart/u_chart_generic.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_tick.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr FOURCHARID TMBX = FCID("TMBX"), IBMU = FCID("IBMU");
constexpr U32 KEYS_DIALOG = 0xFF6F; // every key but the cursor keys and Mark
constexpr TICKS DRAW_LOCK_MS = 100;

// These numbers are what goes into the IBMU database item, so renumbering them changes the meaning
// of a stored state. The normal path is OFFER, ASK_ABORT, UPDATING, FINISHED, then back to OFFER;
// closing the dialog from either of the first two pages also returns to OFFER.
enum BASEMAP_STATE : U32
{
    BASEMAP_OFFER = 0,
    BASEMAP_ASK_ABORT = 1,
    BASEMAP_UPDATING = 2,
    BASEMAP_FINISHED = 3,
};

// Heads of three singly linked queues: boxes over the whole screen, boxes tied to a pane, and
// notifications. The head of each is the one drawn, and new entries go to the tail. Queued entries
// own their statement text, and whoever unlinks one must free it.
MESSAGEBOX_CONF_TAG* s_pConf = nullptr;
MESSAGEBOX_LOCAL_CONF_TAG* s_pLocalConf = nullptr;
MESSAGEBOX_INFO_TAG* s_pInfo = nullptr;
// At most one of the two is TRUE: the dialog keys and the pane keys replace each other. They are
// set when a layer is drawn or a removal is tidied up, not when a box is queued.
BOOLEAN s_bKeysRegistered = FALSE, s_bLocalKeysRegistered = FALSE;
U32 s_u32CurrentBaseMap = 0, s_u32NewBaseMap = 0, s_u32MinorVersion = 0;
// The composed base-map text is kept between draws. It is rebuilt when s_bBasemapMessageSetup is
// FALSE or when the percentage has moved during the update, so any change of page or version
// numbers must clear that flag.
char s_cMessage[600];
BOOLEAN s_bBasemapMessageSetup = FALSE;
U32 s_u32LastPercent = 0xFFFFFFFFu;

// RES_MESSAGEBOX_CONF over the queues and the key flags.
struct QueueLock
{
    QueueLock() { (void)L_MUTEX_Lock(RES_MESSAGEBOX_CONF); }
    ~QueueLock() { (void)L_MUTEX_Unlock(RES_MESSAGEBOX_CONF); }
    // A copy would unlock the mutex a second time when it is destroyed.
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
};

const char* prvText(DB_TEXT_TABLE t)
{
    return t[nCurrentLanguage()];
}

const FONT_DEF* prvFont17(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

void prvGood(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
void prvBad(void)
{
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// A private copy of a UI string of the current form; null when it cannot be allocated.
char* prvCopy(const char* pText)
{
    if (!pText) return nullptr;
    const U32 n = U_WSTRING_u32w_strlen(pText, FALSE);
    auto* p = static_cast<char*>(H_MEMORY_pvMallocNoWait(n + 2));
    if (!p) return nullptr;
    memcpy(p, pText, n);
    p[n] = 0;
    p[n + 1] = 0;
    return p;
}

// Walks the links rather than the boxes, so an empty queue needs no special case: ppQueue then
// still points at the head variable. The caller must hold the lock and gives the box away here.
template <class T> void prvAppend(T** ppQueue, T* pBox)
{
    while (*ppQueue)
        ppQueue = &(*ppQueue)->pNext;
    pBox->pNext = nullptr;
    *ppQueue = pBox;
}

// Unlinks pBox when it is still queued; TRUE when it was.
template <class T> bool prvUnlink(T** ppQueue, T* pBox)
{
    // Addresses are compared before pBox is touched, so a box that an action has already taken off
    // the queue is not dereferenced; the result is then FALSE and the caller must not free it
    // again.
    for (; *ppQueue; ppQueue = &(*ppQueue)->pNext)
        if (*ppQueue == pBox)
        {
            *ppQueue = pBox->pNext;
            return true;
        }
    return false;
}

// Paragraphs go first, skipping the one shared with pStatement, which would otherwise be freed
// twice. Title, labels and icon are not freed because the box only borrows those pointers.
void prvFreeConf(MESSAGEBOX_CONF_TAG* p)
{
    // The first paragraph of a picture box is also its statement.
    for (U32 i = 0; i < MESSAGEBOX_MAX_PARAGRAPHS; ++i)
        if (p->apMultiLineStatement[i] && p->apMultiLineStatement[i] != p->pStatement)
            H_MEMORY_vFree(p->apMultiLineStatement[i]);
    H_MEMORY_vFree(p->pStatement);
    H_MEMORY_vFree(p);
}
void prvFreeLocal(MESSAGEBOX_LOCAL_CONF_TAG* p)
{
    H_MEMORY_vFree(p->pStatement);
    H_MEMORY_vFree(p);
}
void prvFreeInfo(MESSAGEBOX_INFO_TAG* p)
{
    H_MEMORY_vFree(p->pStatement);
    H_MEMORY_vFree(p);
}

// Unlinks and frees every queued box for which bMatch holds.
template <class T, class M> void prvRemoveIf(T** ppQueue, M bMatch, void (*pfnFree)(T*))
{
    while (*ppQueue)
        if (bMatch(*ppQueue))
        {
            T* p = *ppQueue;
            *ppQueue = p->pNext;
            pfnFree(p);
        }
        else
            ppQueue = &(*ppQueue)->pNext;
}

// ---- keys -------------------------------------------------------------------------------

void prvGiveUpKeys(void)
{
    // One call drops both kinds of registration, which is why both flags are cleared together.
    if (s_bKeysRegistered || s_bLocalKeysRegistered)
        (void)U_KEYBOARD_bUnregisterKeys(M_MESSAGEBOX, KEY_MASK_ALL_BUT_POWER);
    s_bKeysRegistered = FALSE;
    s_bLocalKeysRegistered = FALSE;
}

// Called on each draw of a modal box, so it must be cheap when the keys are already held. Pane
// keys are given back first, because they were registered at view level and the modal box needs
// the dialog level.
void prvTakeDialogKeys(void)
{
    if (s_bLocalKeysRegistered) prvGiveUpKeys();
    if (s_bKeysRegistered) return;
    (void)U_KEYBOARD_bRegisterKeys(M_MESSAGEBOX, KEYS_DIALOG, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_MESSAGEBOX, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
    s_bKeysRegistered = TRUE;
}

// Takes only the cursor keys, and yields to a modal box that already holds the dialog keys. Keys
// such as Exit are not claimed for a pane box.
void prvTakePaneKeys(void)
{
    if (s_bLocalKeysRegistered || s_bKeysRegistered) return;
    (void)U_KEYBOARD_bRegisterKeys(M_MESSAGEBOX, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_VIEW);
    s_bLocalKeysRegistered = TRUE;
}

// After a removal: the keys follow what is left.
void prvFixKeys(void)
{
    // With the modal queue empty, a waiting pane box replaces the dialog keys with its own; with
    // both queues empty all keys go back. If a modal box remains nothing changes here, since its
    // next draw takes the keys it needs.
    if (!s_pConf && s_pLocalConf && !s_bLocalKeysRegistered)
    {
        prvGiveUpKeys();
        prvTakePaneKeys();
    }
    else if (!s_pConf && !s_pLocalConf && (s_bKeysRegistered || s_bLocalKeysRegistered))
        prvGiveUpKeys();
}

// Frees the box only if it was still queued, so it may follow an action that has already removed
// it. After this call p must not be used.
void prvRemoveConf(MESSAGEBOX_CONF_TAG* p)
{
    if (prvUnlink(&s_pConf, p)) prvFreeConf(p);
}

void prvAfterChoice(void)
{
    // The keys are dropped even if more boxes wait. The view update requested next draws the new
    // head, and that draw registers the keys suited to its type.
    prvGiveUpKeys();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

bool prvIsPictureBox(MESSAGE_BOX_TYPE t)
{
    return t == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE ||
           t == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED ||
           t == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE;
}

U32 prvBaseMapState(void)
{
    // Preset, so a fetch that writes nothing reads as OFFER, meaning no update is under way.
    U32 v = BASEMAP_OFFER;
    (void)H_DATABASE_bFetchU32(IBMU, &v, nullptr, nullptr);
    return v;
}
void prvSetBaseMapState(U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(IBMU, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void prvCloseBaseMap(MESSAGEBOX_CONF_TAG* p)
{
    // The state must return to OFFER, or T_MESSAGEBOX_vSetupUpdateBaseMapDialog would refuse the
    // next dialog. The box is freed last, after everything else has been reset.
    prvSetBaseMapState(BASEMAP_OFFER);
    s_bBasemapMessageSetup = FALSE;
    prvGood();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    prvGiveUpKeys();
    prvRemoveConf(p);
}

// The two pages put opposite questions, so the sides swap meaning. On the offer, right (Yes) goes
// on and left (No) closes; on the abort question, left (No) goes on to the update and right (Yes)
// closes. Exit closes on both pages.
void prvBaseMapKey(MESSAGEBOX_CONF_TAG* p, const MSG_KEY_CHANGE* k)
{
    const bool bExit = k->key == KEY_BIT_EXIT;
    const bool bRight = k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST;
    const bool bLeft = k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_WEST;
    // The next page of the dialog, drawn afresh.
    auto advance = [](BASEMAP_STATE next)
    {
        prvSetBaseMapState(next);
        s_bBasemapMessageSetup = FALSE;
        prvGood();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    };
    switch (prvBaseMapState())
    {
    case BASEMAP_OFFER:
        if (bRight)
            advance(BASEMAP_ASK_ABORT);
        else if (bLeft || bExit)
            prvCloseBaseMap(p);
        else
            prvBad();
        break;
    case BASEMAP_ASK_ABORT:
        if (bLeft)
            advance(BASEMAP_UPDATING); // not aborted: the chart task copies the base map now
        else if (bRight || bExit)
            prvCloseBaseMap(p);
        else
            prvBad();
        break;
    // While the update runs no key can close the dialog; it goes away when prvDrawBaseMap sees
    // BASEMAP_FINISHED.
    default:
        prvBad();
        break;
    }
}

// Needs the lock and a non-empty modal queue; prvKey ensures both. The good click is signalled
// only for a choice without an action, and a refused key leaves the box and its keys as they are.
void prvConfKey(const MSG_KEY_CHANGE* k)
{
    MESSAGEBOX_CONF_TAG* p = s_pConf;
    if (p->eType == MESSAGE_BOX_TYPE_UPDATE_BASE_MAP)
    {
        prvBaseMapKey(p, k);
        return;
    }
    const bool bPicture = prvIsPictureBox(p->eType);
    if (k->key == KEY_BIT_EXIT)
    {
        // Exit means refusal. That is the left action for ordinary boxes, but WARN_SPECIAL is
        // queued with its sides swapped, so its refusing action is stored in pYes.
        MESSAGEBOX_ACTION* action = p->eType == MESSAGE_BOX_TYPE_WARN_SPECIAL ? p->pYes : p->pNo;
        if (action)
            action(); // while its box is still the head
        else
            prvGood();
        // The action may have removed the box itself; prvRemoveConf then finds nothing to unlink
        // and does not free it twice.
        prvRemoveConf(p);
        prvAfterChoice();
        return;
    }
    if (k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST)
    {
        // A cancel-only box has no right side, and a picture box has one only if it was given an
        // action. Other types accept the key without an action and simply close.
        if (p->eType == MESSAGE_BOX_TYPE_CANCEL_ONLY || (bPicture && !p->pYes))
        {
            prvBad();
            return;
        }
        // Saved before the removal, because prvRemoveConf frees p. Unlike with Exit, the box is
        // gone when the action runs, so a box queued by the action is not placed behind it.
        MESSAGEBOX_ACTION* action = p->pYes;
        prvRemoveConf(p);
        if (action)
            action();
        else
            prvGood();
        prvAfterChoice();
        return;
    }
    if (k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_WEST)
    {
        if (bPicture && !p->pNo)
        {
            prvBad();
            return;
        }
        MESSAGEBOX_ACTION* action = p->pNo;
        // Either an action or a label is enough to make the left side valid. A box with a No label
        // but no action is closed by this key, while one with neither refuses it.
        if (!action && !p->pLeftChoice)
        {
            prvBad();
            return;
        }
        prvRemoveConf(p);
        if (action)
            action();
        else
            prvGood();
        prvAfterChoice();
        return;
    }
    prvBad();
}

// Like prvConfKey but for the head pane box, with only left and right accepted. Right works even
// without an action; left needs an action or a label.
void prvLocalKey(const MSG_KEY_CHANGE* k)
{
    MESSAGEBOX_LOCAL_CONF_TAG* p = s_pLocalConf;
    const bool bRight = k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST;
    const bool bLeft = k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_WEST;
    if (!bRight && !bLeft)
    {
        prvBad();
        return;
    }
    MESSAGEBOX_ACTION* action = bRight ? p->pYes : p->pNo;
    if (bLeft && !action && !p->pLeftChoice)
    {
        prvBad();
        return;
    }
    // The action was read beforehand, since the box is freed here, before the action runs.
    if (prvUnlink(&s_pLocalConf, p)) prvFreeLocal(p);
    if (action)
        action();
    else
        prvGood();
    prvAfterChoice();
}

void prvKey(const MSG_KEY_CHANGE* k)
{
    if (k->state != KEY_DOWN) return;
    // Held through the button's action too. An action that queues or removes boxes therefore
    // enters the lock again on this thread, and a slow one makes the draw layers skip frames once
    // DRAW_LOCK_MS has passed.
    QueueLock lock;
    // A modal box gets the key first; the pane box sees it only when no modal box is queued.
    if (s_pConf)
        prvConfKey(k);
    else if (s_pLocalConf)
        prvLocalKey(k);
    else if (k->count <= 1)
        prvBad(); // a press that came after its box went: not swallowed without a sound
}

// ---- the base-map texts -----------------------------------------------------------------

std::string prvVersion(U32 v)
{
    char s[24];
    snprintf(s, sizeof s, "%1d.%03d", (int)(v / 1000), (int)(v % 1000));
    return s;
}

// Fills each "#.###" or "#" of the template, in order, with the next argument.
std::string prvFill(const char* tmpl, std::initializer_list<std::string> args)
{
    std::string out;
    auto arg = args.begin();
    for (const char* p = tmpl; *p;)
    {
        if (*p == '#' && arg != args.end())
        {
            out += *arg++;
            p += strncmp(p, "#.###", 5) == 0 ? 5 : 1;
        }
        else
            out += *p++;
    }
    return out;
}

void prvComposeBaseMap(U32 state)
{
    // The wide-text languages start from the English text and widen it.
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() == TRUE;
    const int lang = bWide ? LANGUAGE_ENGLISH : nCurrentLanguage();
    const std::string name = Tarnwolden[lang];
    std::string text;
    if (state == BASEMAP_OFFER)
    {
        // The arguments follow the order of the places in the template: installed data number,
        // current version, offered data number, new version. Reordering them would put numbers
        // under the wrong words without any error.
        const U32 installed = U_CHART_GENERIC_u32GetTamriskDataVersionNumber("/usr/lorvat");
        text = prvFill(Basemap_Update[lang],
                       {name + " " + std::to_string(installed), prvVersion(s_u32CurrentBaseMap),
                        name + " " + std::to_string(s_u32MinorVersion), prvVersion(s_u32NewBaseMap)});
    }
    else if (state == BASEMAP_ASK_ABORT)
    {
        // Only a strictly lower new version counts as a downgrade; equal versions get the update
        // text.
        if (s_u32NewBaseMap < s_u32CurrentBaseMap)
            text = prvFill(Abort_Basemap_Downgrade[lang],
                           {name, prvVersion(s_u32CurrentBaseMap), prvVersion(s_u32NewBaseMap)});
        else
            text = prvFill(Abort_Basemap_Update[lang], {name, prvVersion(s_u32NewBaseMap)});
    }
    else
    {
        // The value printed is also the one remembered, so prvDrawBaseMap compares later readings
        // with what is really on the screen. Reading it twice could store a percentage that was
        // not shown.
        s_u32LastPercent = U_CHART_GENERIC_u32GetUpdateMapdataPercent();
        char percent[24];
        snprintf(percent, sizeof percent, "  %d%c", (int)s_u32LastPercent, '%');
        text = prvFill(Updating_Basemap[lang], {name, prvVersion(s_u32NewBaseMap)}) + percent;
    }
    // Longer texts are cut to fit the buffer with its terminator. The widening then happens in
    // place and is given the same buffer size as its limit.
    snprintf(s_cMessage, sizeof s_cMessage, "%s", text.c_str());
    if (bWide) U_WSTRING_vReplaceNarrowWithWide(s_cMessage, sizeof s_cMessage);
    s_bBasemapMessageSetup = TRUE;
}

void prvDrawBaseMap(BITMAP* pBitmap, MESSAGEBOX_CONF_TAG* p)
{
    const U32 state = prvBaseMapState();
    // Completion is noticed at draw time, so this path removes the box and corrects the keys
    // itself. It returns without drawing because p may be freed by then.
    if (state == BASEMAP_FINISHED)
    {
        prvSetBaseMapState(BASEMAP_OFFER);
        s_bBasemapMessageSetup = FALSE;
        prvRemoveConf(p);
        prvFixKeys();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    // Also done while updating, when no choices are shown: the presses then reach prvBaseMapKey
    // and get the bad click.
    prvTakeDialogKeys();
    if (!s_bBasemapMessageSetup ||
        (state == BASEMAP_UPDATING && U_CHART_GENERIC_u32GetUpdateMapdataPercent() != s_u32LastPercent))
        prvComposeBaseMap(state);
    const bool bChoices = state != BASEMAP_UPDATING;
    U_DIALOG_vDrawDialogWithConfirm(pBitmap, nullptr, s_cMessage, prvFont17(),
                                    bChoices ? prvText(No) : nullptr, bChoices ? prvText(Yes) : nullptr,
                                    JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, bChoices, bChoices, FALSE, 0);
}

// ---- drawing ----------------------------------------------------------------------------

// The timer of a box or notification starts at its first draw; TRUE once it has run out.
bool prvExpired(U32 u32Timer, U32* pu32Expire)
{
    if (u32Timer == 0) return false;
    const U32 now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    if (*pu32Expire == 0)
    {
        *pu32Expire = now + u32Timer * 1000;
        // Zero marks a timer that has not started, so an expiry that wraps to exactly 0 is moved
        // to 1; otherwise the next draw would start it again.
        if (*pu32Expire == 0) *pu32Expire = 1;
        return false;
    }
    // The signed difference keeps working when the millisecond counter wraps. With now at
    // 0xFFFFFFF0 and expiry at 0x10 it is -32, not yet run out, where a plain comparison would say
    // it had.
    return (S32)(now - *pu32Expire) > 0;
}

// Plain confirm and warning boxes take their title from the current language at each draw,
// whatever pTitle holds. Types that fall to the default, such as basic and cancel-only, have no
// title.
const char* prvConfTitle(const MESSAGEBOX_CONF_TAG* p)
{
    switch (p->eType)
    {
    case MESSAGE_BOX_TYPE_CONF:
        return prvText(Confirm);
    case MESSAGE_BOX_TYPE_WARN:
        return prvText(Warning1);
    case MESSAGE_BOX_TYPE_CONF_CUSTOM:
    case MESSAGE_BOX_TYPE_WARN_SPECIAL:
    case MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE:
    case MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED:
    case MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE:
        return p->pTitle;
    default:
        return nullptr;
    }
}

void prvDrawConf(BITMAP* pBitmap, MESSAGEBOX_CONF_TAG* p)
{
    if (p->eType == MESSAGE_BOX_TYPE_UPDATE_BASE_MAP)
    {
        prvDrawBaseMap(pBitmap, p);
        return;
    }
    const BOOLEAN bLeft = p->pLeftChoice != nullptr, bRight = p->pRightChoice != nullptr;
    // Basic and BT_MSG_POPUP boxes do not ask for keys when drawn. For the rest, this is where a
    // newly queued box starts to receive keys.
    if (p->eType != MESSAGE_BOX_TYPE_BASIC && p->eType != MESSAGE_BOX_TYPE_BT_MSG_POPUP) prvTakeDialogKeys();
    if (prvIsPictureBox(p->eType))
        U_DIALOG_vDrawDialogWithFixedImage(
            pBitmap, p->pTitle, const_cast<const char**>(p->apMultiLineStatement), p->u32NumberOfInputLines,
            prvFont17(), p->pLeftChoice, p->pRightChoice,
            p->eType == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE ? JUSTIFICATION_CENTER : JUSTIFICATION_LEFT,
            p->eType == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE
                ? JUSTIFICATION_SCREEN_CENTER
                : JUSTIFICATION_CENTER,
            bLeft, bRight, FALSE, 0, p->pIcon);
    else
        U_DIALOG_vDrawDialogWithConfirm(pBitmap, prvConfTitle(p), p->pStatement, prvFont17(), p->pLeftChoice,
                                        p->pRightChoice, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, bLeft,
                                        bRight, FALSE, 0);
    // Checked after drawing, so the box is still visible in the frame that removes it.
    // prvRemoveConf frees p, so nothing below may use it.
    if (prvExpired(p->u32Timer, &p->u32TimerExpire))
    {
        prvRemoveConf(p);
        prvFixKeys();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

void prvDrawInfo(BITMAP* pBitmap)
{
    MESSAGEBOX_INFO_TAG* p = s_pInfo;
    if (!p) return;
    // Checked before drawing, unlike the boxes: a notification that has run out is not shown
    // again, and the requested update brings up the next one. Waiting notifications do not lose
    // time, as their timers start at their own first draw.
    if (prvExpired(p->u32Timer, &p->u32TimerExpire))
    {
        s_pInfo = p->pNext;
        prvFreeInfo(p);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    // Phone texts are plain character codes.
    if (p->eIcon != ICON_NONE) G_TRUETYPE_vSetASCIIMode(TRUE);
    U_DIALOG_vDrawDialogGenericNotificationWithIcon(pBitmap, p->pStatement, p->eIcon);
    // Switched back under the same test, so the mode covers just this one draw.
    if (p->eIcon != ICON_NONE) G_TRUETYPE_vSetASCIIMode(FALSE);
}

// The wait is limited so that a busy queue costs a frame rather than stalling the view task. A
// nested result counts as success because the lock is then already held by this thread.
bool prvLockForDraw(void)
{
    const ERC rc = L_MUTEX_LockTime(RES_MESSAGEBOX_CONF, DRAW_LOCK_MS);
    return rc == 0 || rc == -lsMUTEX_NESTED;
}

void prvMessages(void)
{
    // Empties the mailbox at each wake-up, so several messages behind one signal are all handled.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_MESSAGEBOX))
    {
        switch (m->Cmd)
        {
        case CMD_ID_RUN_SYSTEM:
            if (H_DATABASE_bUpdateEverythingU32(TMBX, M_MESSAGEBOX, P_NORMAL, D_MAILBOX, nullptr,
                                                DB_NEVER_EXPIRES))
                ERROR_FATAL("Somebody else registered the MessageBox Task Maibox");
            (void)U_VIEW_bRegisterLayer(T_MESSAGEBOX_vDrawMessageBoxLayer, MESSAGEBOX_LAYER, USED_BY_ALL, 0,
                                        0, TRUE, nullptr, nullptr, nullptr);
            (void)U_VIEW_bRegisterLayer(T_MESSAGEBOX_vDrawLocalMessageBoxLayer, SWEEP_NOTE_LAYER, USED_BY_ALL,
                                        0, 0, TRUE, nullptr, nullptr, nullptr);
            // Boxes queued during the start-up had no layer: drawn now, they take their keys.
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
            break;
        // Only the layers go; the task keeps waiting for mail.
        case CMD_ID_SHUTDOWN:
            (void)U_VIEW_bUnRegisterLayer(MESSAGEBOX_LAYER);
            (void)U_VIEW_bUnRegisterLayer(SWEEP_NOTE_LAYER);
            break;
        case CMD_ID_KEY_CHANGE:
            prvKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        default:
            break;
        }
        // Every message is released here, unknown commands included, so a handler must not keep a
        // pointer into it.
        H_MEMORY_vDumpMail(m);
    }
}

// Title and labels are stored as pointers, so they must outlive the box; the callers add the
// copied statement themselves. Left maps to pNo and right to pYes, whatever the labels say.
MESSAGEBOX_CONF_TAG* prvNewConf(const char* pTitle, const char* pLeftChoice, const char* pRightChoice,
                                MESSAGEBOX_ACTION* pfLeftAction, MESSAGEBOX_ACTION* pfRightAction,
                                U32 u32Timer, MESSAGE_BOX_TYPE eType)
{
    auto* p = static_cast<MESSAGEBOX_CONF_TAG*>(H_MEMORY_pvMallocNoWait(sizeof(MESSAGEBOX_CONF_TAG)));
    if (!p) return nullptr;
    // Clearing matters beyond tidiness: a zero u32TimerExpire means the timer has not started, and
    // null paragraph pointers let prvFreeConf handle a box that is only partly filled.
    memset(p, 0, sizeof *p);
    p->pTitle = pTitle;
    p->pLeftChoice = pLeftChoice;
    p->pRightChoice = pRightChoice;
    p->pNo = pfLeftAction;
    p->pYes = pfRightAction;
    p->u32Timer = u32Timer;
    p->TextJustification = JUSTIFICATION_CENTER;
    p->eType = eType;
    p->u32NumberOfInputLines = 1;
    return p;
}
} // namespace

// ---- the task ---------------------------------------------------------------------------

void T_MESSAGEBOX_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    for (;;)
        if (L_SEMA_Wait(SEMA_MBOX_MESSAGEBOX) == 0) prvMessages();
}

// ---- queueing ---------------------------------------------------------------------------

void T_MESSAGEBOX_vAddMessageBox(const char* pTitle, const char* pStatement, const char* pLeftChoice,
                                 const char* pRightChoice, MESSAGEBOX_ACTION* pfLeftAction,
                                 MESSAGEBOX_ACTION* pfRightAction, U32 u32Timer, MESSAGE_BOX_TYPE eType)
{
    // The box is built and its text copied before the lock is taken, so allocation does not hold
    // up drawing. If memory runs out the request is dropped without notice to the caller.
    MESSAGEBOX_CONF_TAG* p =
        prvNewConf(pTitle, pLeftChoice, pRightChoice, pfLeftAction, pfRightAction, u32Timer, eType);
    if (!p) return;
    p->pStatement = prvCopy(pStatement);
    // A null statement is allowed and stays null; only a failed copy of a real text gives the box
    // up.
    if (pStatement && !p->pStatement)
    {
        H_MEMORY_vFree(p);
        return;
    }
    QueueLock lock;
    prvAppend(&s_pConf, p);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_MESSAGEBOX_vAddMessageBoxWithIcon(const char* pTitle, char** pStatement, const char* pLeftChoice,
                                         const char* pRightChoice, MESSAGEBOX_ACTION* pfLeftAction,
                                         MESSAGEBOX_ACTION* pfRightAction, U32 u32Timer, ICON* pIcon,
                                         U32 u32NumberOfInputLines, MESSAGE_BOX_TYPE eType)
{
    if (!pStatement || u32NumberOfInputLines == 0) return;
    // Paragraphs beyond the limit are left out, while a single paragraph that is too long rejects
    // the whole box below.
    const U32 n = std::min<U32>(u32NumberOfInputLines, MESSAGEBOX_MAX_PARAGRAPHS);
    MESSAGEBOX_CONF_TAG* p =
        prvNewConf(pTitle, pLeftChoice, pRightChoice, pfLeftAction, pfRightAction, u32Timer, eType);
    if (!p) return;
    p->pIcon = pIcon;
    p->u32NumberOfInputLines = n;
    for (U32 i = 0; i < n; ++i)
    {
        const char* s = pStatement[i] ? pStatement[i] : "";
        p->apMultiLineStatement[i] =
            U_WSTRING_u32w_strlen(s, FALSE) < MESSAGEBOX_MAX_PARAGRAPH_BYTES ? prvCopy(s) : nullptr;
        if (!p->apMultiLineStatement[i])
        {
            // The paragraphs copied so far go with the box, since prvFreeConf walks the whole
            // cleared array.
            prvFreeConf(p);
            return;
        }
    }
    // Shared, not copied, so that T_MESSAGEBOX_vRemoveAllMatching can find a picture box by its
    // first paragraph. prvFreeConf relies on this sharing.
    p->pStatement = p->apMultiLineStatement[0];
    QueueLock lock;
    prvAppend(&s_pConf, p);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// u32Fcid names the database item with the split percentage, 0 meaning none, and eSplit the pane
// the box belongs to. Both are read at draw time, so the box follows later changes of the split.
// Title, labels and icons are kept as pointers and must stay valid while it is queued.
void T_MESSAGEBOX_vAddLocalConfMessageBox(const char* pTitle, const char* pStatement, const char* pLeftChoice,
                                          const char* pRightChoice, MESSAGEBOX_ACTION* pfLeftAction,
                                          MESSAGEBOX_ACTION* pfRightAction, U32 u32Timer,
                                          MESSAGE_BOX_TYPE eType, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit,
                                          ICON* pStatementIcon, ICON* pLeftIcon, ICON* pRightIcon)
{
    auto* p =
        static_cast<MESSAGEBOX_LOCAL_CONF_TAG*>(H_MEMORY_pvMallocNoWait(sizeof(MESSAGEBOX_LOCAL_CONF_TAG)));
    if (!p)
    {
        log_me("messagebox: no memory for a pane box");
        return;
    }
    memset(p, 0, sizeof *p);
    p->pStatement = prvCopy(pStatement);
    if (pStatement && !p->pStatement)
    {
        log_me("messagebox: no memory for a pane box's text");
        H_MEMORY_vFree(p);
        return;
    }
    p->pYes = pfRightAction;
    p->pNo = pfLeftAction;
    p->pTitle = pTitle;
    p->pLeftChoice = pLeftChoice;
    p->pRightChoice = pRightChoice;
    p->u32Timer = u32Timer;
    p->TextJustification = JUSTIFICATION_CENTER;
    p->eType = eType;
    p->u32SplitSizeFcid = u32Fcid;
    p->eViewSplit = eSplit;
    p->pStatementIcon = pStatementIcon;
    p->pLeftIcon = pLeftIcon;
    p->pRightIcon = pRightIcon;
    QueueLock lock;
    prvAppend(&s_pLocalConf, p);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_MESSAGEBOX_vAddInfo(const char* pStatement, U32 u32Timer, INFO_ICON_TYPE eIcon)
{
    auto* p = static_cast<MESSAGEBOX_INFO_TAG*>(H_MEMORY_pvMallocNoWait(sizeof(MESSAGEBOX_INFO_TAG)));
    if (!p) return;
    memset(p, 0, sizeof *p);
    // A null text becomes an empty one, so a queued notification has a statement and the matching
    // in T_MESSAGEBOX_vRemoveAllMatchingInfo needs no null test.
    p->pStatement = prvCopy(pStatement ? pStatement : "");
    if (!p->pStatement)
    {
        H_MEMORY_vFree(p);
        return;
    }
    p->eIcon = eIcon;
    p->u32Timer = u32Timer;
    QueueLock lock;
    prvAppend(&s_pInfo, p);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Without the left choice only the label is left out; pNo is still stored, so Exit runs it.
void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                             MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                             U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(prvText(Confirm), pStatement, bLeftChoiceAllowed ? prvText(No) : nullptr,
                                prvText(Yes), pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF);
}

// The null title does not suppress the heading: for this type prvConfTitle supplies "Confirm" at
// each draw.
void T_MESSAGEBOX_vSetupConfMessageNoTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                           MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(nullptr, pStatement, bLeftChoiceAllowed ? prvText(No) : nullptr, prvText(Yes),
                                pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF);
}

// The cancel action is the left one, so both left and Exit run it, and the type makes prvConfKey
// refuse right.
void T_MESSAGEBOX_vSetupConfMessageNoTitleWithCancel(const char* pStatement, MESSAGEBOX_ACTION* pCancel,
                                                     U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(nullptr, pStatement, prvText(Cancel), nullptr, pCancel, nullptr, u32Timer,
                                MESSAGE_BOX_TYPE_CANCEL_ONLY);
}

void T_MESSAGEBOX_vSetupWarnMessageWithTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                             MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                             U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(prvText(Warning1), pStatement, bLeftChoiceAllowed ? prvText(No) : nullptr,
                                prvText(Yes), pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_WARN);
}

// The caller's pYes is passed as the left action and lands in the pNo field, and its pNo lands in
// the pYes field. Exit reads the pYes field for this type and so runs the caller's pNo; changing
// the type or the order alone would make Exit accept.
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char* pTitle, const char* pStatement,
                                                               MESSAGEBOX_ACTION* pNo,
                                                               MESSAGEBOX_ACTION* pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    // The refusing action sits on the right, where Exit finds it.
    T_MESSAGEBOX_vAddMessageBox(pTitle, pStatement, bLeftChoiceAllowed ? prvText(Yes) : nullptr, prvText(No),
                                pYes, pNo, u32Timer, MESSAGE_BOX_TYPE_WARN_SPECIAL);
}

// Has neither labels nor actions and is normally ended by its timer. With a timer of 0 it has no
// time limit and waits to be removed.
void T_MESSAGEBOX_vSetupBasicMessage(const char* pStatement, U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(nullptr, pStatement, nullptr, nullptr, nullptr, nullptr, u32Timer,
                                MESSAGE_BOX_TYPE_BASIC);
}

void T_MESSAGEBOX_vSetupVariableConfMessageWithFixedImage(const char* pTitle, const char** pStatement,
                                                          U32 u32NumberOfInputLines, const char* pLeftText,
                                                          const char* pRightText, MESSAGEBOX_ACTION* pNo,
                                                          MESSAGEBOX_ACTION* pYes, ICON* pIcon, U32 u32Timer,
                                                          BOOLEAN bTextCentered, BOOLEAN bBoxCentered)
{
    // Centred text decides alone and bBoxCentered is then ignored. With both FALSE the result is
    // left-justified text in a box centred on the screen.
    const MESSAGE_BOX_TYPE t = bTextCentered ? MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE
                               : bBoxCentered
                                   ? MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED
                                   : MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE;
    T_MESSAGEBOX_vAddMessageBoxWithIcon(pTitle, const_cast<char**>(pStatement), pLeftText, pRightText, pNo,
                                        pYes, u32Timer, pIcon, u32NumberOfInputLines, t);
}

void T_MESSAGEBOX_vSetupUpdateBaseMapDialog(U32 u32CurrentVersion, U32 u32NewVersion, U32 u32MinorVersion)
{
    // A dialog past its first page, or an update in progress, must not have its version numbers
    // replaced.
    if (prvBaseMapState() != BASEMAP_OFFER)
    {
        printf("Already popup and during the handle, cannot popup again\n");
        fflush(stdout);
        return;
    }
    {
        // The inner block ends the lock before T_MESSAGEBOX_vAddMessageBox takes it again. The
        // numbers are set under it because the view task reads them when composing the text.
        QueueLock lock;
        if (s_pConf && s_pConf->eType == MESSAGE_BOX_TYPE_BT_MSG_POPUP) return;
        s_u32CurrentBaseMap = u32CurrentVersion;
        s_u32NewBaseMap = u32NewVersion;
        s_u32MinorVersion = u32MinorVersion;
        // Forces the text to be composed from the new numbers rather than shown from the last
        // dialog.
        s_bBasemapMessageSetup = FALSE;
    }
    // The texts are composed when drawn; "IBMU" only holds the places.
    T_MESSAGEBOX_vAddMessageBox("IBMU", "IBMU", "IBMU", "IBMU", nullptr, nullptr, 0,
                                MESSAGE_BOX_TYPE_UPDATE_BASE_MAP);
}

void T_MESSAGEBOX_vSetupInfoMessage(const char* pStatement, U32 u32Timer)
{
    T_MESSAGEBOX_vAddInfo(pStatement, u32Timer, ICON_NONE);
}

// The icon also decides how the text is read: anything but ICON_NONE makes prvDrawInfo switch to
// ASCII mode for it.
void T_MESSAGEBOX_vSetupInfoMessageWithIcon(const char* pStatement, INFO_ICON_TYPE eIcon, U32 u32Timer)
{
    T_MESSAGEBOX_vAddInfo(pStatement, u32Timer, eIcon);
}

// With the basic type the draw offers no choices and does not take the pane keys itself.
void T_MESSAGEBOX_vSetupLocalBasicMessage(const char* pStatement, U32 u32Timer, U32 u32Fcid,
                                          SPLIT_WINDOW_TYPE eSplit)
{
    T_MESSAGEBOX_vAddLocalConfMessageBox(nullptr, pStatement, nullptr, nullptr, nullptr, nullptr, u32Timer,
                                         MESSAGE_BOX_TYPE_BASIC, u32Fcid, eSplit, nullptr, nullptr, nullptr);
}

void T_MESSAGEBOX_vSetupLocalConfMessageWithTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                                  MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                                  U32 u32Timer, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit)
{
    T_MESSAGEBOX_vAddLocalConfMessageBox(
        prvText(Confirm), pStatement, bLeftChoiceAllowed ? prvText(No) : nullptr, prvText(Yes), pNo, pYes,
        u32Timer, MESSAGE_BOX_TYPE_CONF, u32Fcid, eSplit, nullptr, nullptr, nullptr);
}

void T_MESSAGEBOX_vSetupLocalConfMessageNoTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                                MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                                U32 u32Timer, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit)
{
    // No title of its own: the draw gives type-1 boxes "Confirm:" then.
    T_MESSAGEBOX_vAddLocalConfMessageBox(nullptr, pStatement, bLeftChoiceAllowed ? prvText(No) : nullptr,
                                         prvText(Yes), pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF, u32Fcid,
                                         eSplit, nullptr, nullptr, nullptr);
}

// The left icon is dropped along with the left label, because either one alone would make the draw
// show a left choice.
void T_MESSAGEBOX_vSetupLocalConfMessageWithTitleAndLabels(
    const char* pTitle, const char* pStatement, ICON* pStatementIcon, const char* pLeftLabel, ICON* pLeftIcon,
    MESSAGEBOX_ACTION* pNo, const char* pRightLabel, ICON* pRightIcon, MESSAGEBOX_ACTION* pYes,
    BOOLEAN bLeftChoiceAllowed, U32 u32Timer, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit)
{
    T_MESSAGEBOX_vAddLocalConfMessageBox(pTitle, pStatement, bLeftChoiceAllowed ? pLeftLabel : nullptr,
                                         pRightLabel, pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF, u32Fcid,
                                         eSplit, pStatementIcon, bLeftChoiceAllowed ? pLeftIcon : nullptr,
                                         pRightIcon);
}

// ---- removal ----------------------------------------------------------------------------

void T_MESSAGEBOX_vRemoveAllMatching(const char* pStatement)
{
    if (!pStatement) return;
    QueueLock lock;
    // Compared as UI strings: an 8-bit comparison would stop at the first zero byte of a
    // UTF-16 text and so match nearly every box.
    auto same = [pStatement](const char* s) { return s && U_WSTRING_s32w_strncmp(s, pStatement, 0) == 0; };
    // Covers waiting boxes as well as the one on screen, and runs no actions. Boxes without a
    // statement do not match, and picture boxes are compared by their first paragraph only.
    prvRemoveIf(
        &s_pConf, [&same](const MESSAGEBOX_CONF_TAG* p) { return same(p->pStatement); }, prvFreeConf);
    prvRemoveIf(
        &s_pLocalConf, [&same](const MESSAGEBOX_LOCAL_CONF_TAG* p) { return same(p->pStatement); },
        prvFreeLocal);
    // The removed boxes may have been the reason the keys were held; left registered, they would
    // be kept from the rest of the interface.
    prvFixKeys();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_MESSAGEBOX_vRemoveAllMatchingInfo(const char* pStatement)
{
    if (!pStatement) return;
    QueueLock lock;
    prvRemoveIf(
        &s_pInfo,
        [pStatement](const MESSAGEBOX_INFO_TAG* p)
        { return U_WSTRING_s32w_strncmp(p->pStatement, pStatement, 0) == 0; },
        prvFreeInfo);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Compares the icon's address, not its picture, and looks only at pane boxes. A null pIcon matches
// those queued without a statement icon.
void T_MESSAGEBOX_vRemoveAllMatchingIcon(ICON* pIcon)
{
    QueueLock lock;
    prvRemoveIf(
        &s_pLocalConf, [pIcon](const MESSAGEBOX_LOCAL_CONF_TAG* p) { return p->pStatementIcon == pIcon; },
        prvFreeLocal);
    prvFixKeys();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_MESSAGEBOX_vRemoveBaseMapUpdate(void)
{
    QueueLock lock;
    // Goes by type, since the statement of these boxes is only a placeholder.
    prvRemoveIf(
        &s_pConf, [](const MESSAGEBOX_CONF_TAG* p) { return p->eType == MESSAGE_BOX_TYPE_UPDATE_BASE_MAP; },
        prvFreeConf);
    prvFixKeys();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Drops just the head of the modal queue without running either of its actions. Dialog keys are
// returned at once, and a following box takes them again when it is drawn.
void T_MESSAGEBOX_vResetConfState(void)
{
    QueueLock lock;
    MESSAGEBOX_CONF_TAG* p = s_pConf;
    if (!p) return;
    s_pConf = p->pNext;
    if (s_bKeysRegistered) prvGiveUpKeys();
    prvFreeConf(p);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- layers -----------------------------------------------------------------------------

void T_MESSAGEBOX_vDrawMessageBoxLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (!prvLockForDraw()) return;
    // The notification comes second so that it lies over the box. Drawing the box may remove and
    // free it, so s_pConf must not be held in a local variable across this call.
    if (s_pConf) prvDrawConf(pBitmap, s_pConf);
    prvDrawInfo(pBitmap);
    (void)L_MUTEX_Unlock(RES_MESSAGEBOX_CONF);
}

void T_MESSAGEBOX_vDrawLocalMessageBoxLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    if (!prvLockForDraw()) return;
    MESSAGEBOX_LOCAL_CONF_TAG* p = s_pLocalConf;
    if (p)
    {
        const bool bFull = p->eViewSplit == SPLIT_FULL_WINDOW;
        const bool bMyPane = U_VIEW_eCurrentSplit() == p->eViewSplit;
        // The box's pane is no longer the current one, so the cursor keys go back. They are taken
        // again below when its pane returns.
        if (s_bLocalKeysRegistered && !bFull && !bMyPane) prvGiveUpKeys();
        const char* title = p->pTitle;
        if (p->eType == MESSAGE_BOX_TYPE_CONF)
        {
            if (!title) title = prvText(Confirm);
            // Only confirm boxes ask for keys here, and not while a modal box is queued, even one
            // that takes no keys itself.
            if (!s_pConf && (bFull || bMyPane)) prvTakePaneKeys();
        }
        const S32 x0 = (S32)T_INFO_u32XOrigin();
        // The default area runs from the origin to the right edge, and it stays so when there is
        // no split item or its fetch fails.
        S32 left = x0, right = 800;
        U32 percent = 0;
        if (p->u32SplitSizeFcid != 0 && H_DATABASE_bFetchU32(p->u32SplitSizeFcid, &percent, nullptr, nullptr))
        {
            left = T_VIEW_s32SplitViewClipLeft(800, (S32)percent, p->eViewSplit);
            // The percentage applies to the width right of the origin. With x0 = 100 and 50
            // percent, right is 100 + 0.5 * 700 = 450. Other panes keep 800 as their right edge.
            if (p->eViewSplit == SPLIT_LEFT_WINDOW) right = x0 + (S32)(percent * 0.01 * (800 - x0));
        }
        const char* leftLabel = nullptr;
        const char* rightLabel = nullptr;
        BOOLEAN bLeft = FALSE, bRight = FALSE;
        if (p->eType != MESSAGE_BOX_TYPE_BASIC)
        {
            leftLabel = p->pLeftChoice ? p->pLeftChoice : prvText(No);
            // A right icon without a label stands alone, while a left icon without a label still
            // gets "No". Whether a side is offered at all depends on the caller's label or icon,
            // not on these default texts.
            rightLabel = p->pRightChoice ? p->pRightChoice : (p->pRightIcon ? nullptr : prvText(Yes));
            bLeft = p->pLeftChoice || p->pLeftIcon;
            bRight = p->pRightChoice || p->pRightIcon;
        }
        U_DIALOG_vDrawLocalDialogWithConfirm(pBitmap, title, p->pStatement, prvFont17(), leftLabel,
                                             rightLabel, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, bLeft,
                                             bRight, FALSE, 0, left, right, p->pStatementIcon, p->pLeftIcon,
                                             p->pRightIcon);
        if (prvExpired(p->u32Timer, &p->u32TimerExpire))
        {
            // p is still the head because the lock has been held since it was read, so it can be
            // unlinked directly. The keys are settled only after that, as prvFixKeys looks at what
            // remains in the queues.
            s_pLocalConf = p->pNext;
            prvFreeLocal(p);
            prvFixKeys();
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        }
    }
    (void)L_MUTEX_Unlock(RES_MESSAGEBOX_CONF);
}

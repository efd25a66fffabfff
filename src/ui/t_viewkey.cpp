// The view-key task (VIEWKEYTASK, started by the start-up task) on its own thread; the view
// task tells it the background view.
#include "ui/t_viewkey.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "system/u_taskmbox.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include "ui/viewselectmenu.h"
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// CVEW holds the view this task steps from and writes, SVEW the one kept for the next start, CCST
// the system state. CKCK, when set, lets the hold menu open even in STATE_POINT_OF_SALE.
constexpr FOURCHARID CVEW = FCID("CVEW"), SVEW = FCID("SVEW"), CCST = FCID("CCST"), CKCK = FCID("CKCK");
constexpr TICKS QUICK_VIEW_HOLD_MS = 1000;

// Follows the VIEW key, so that prvQuickViewTimer can drop an expiry whose key release was handled
// first.
KEY_STATE s_eViewKeyState = KEY_UP;
TIMER_INFO* s_pQuickViewMenuTimer = nullptr;
bool s_bRunSystemSeen = false;

bool prvState(U32* pState)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(CCST, pState, &bValid, nullptr) && bValid;
}

void prvWriteView(S32 view, int line)
{
    log_me("[%d]%s: update CVEW to %d", line, "T_VIEWKEY_vMain", (int)view);
    (void)H_DATABASE_bUpdateValueS32(CVEW, view, P_NORMAL);
}

// CVEW, fatal when it is missing or invalid: nothing can step from an unknown view.
S32 prvCurrentView(void)
{
    S32 v = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(CVEW, &v, &bValid, nullptr)) ERROR_FATAL("T_VIEW, no CVEW item");
    if (!bValid) ERROR_FATAL("T_VIEW, CVEW invalid");
    return v;
}

void prvViewChangedByKey(void)
{
    T_VIEW_vMarkViewChanged();
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    T_VIEW_vReleaseCaptureImage();
}

// VIEW acts on its release, so that a press can still become a hold; EXIT acts on the press and
// ignores its release.
void prvKey(const MSG_KEY_CHANGE* k)
{
    if (k->key == KEY_BIT_VIEW)
    {
        if (k->state == KEY_DOWN)
        {
            (void)L_TIMER_Start(s_pQuickViewMenuTimer, QUICK_VIEW_HOLD_MS, 0, SEMA_TIMER_QUICK_VIEW);
            s_eViewKeyState = KEY_DOWN;
        }
        else if (k->state == KEY_UP)
        {
            (void)L_TIMER_Stop(s_pQuickViewMenuTimer);
            s_eViewKeyState = KEY_UP;
            T_NAV_vUnRegisterSnapshotPreviewLayer();
            T_VIEW_vSetNextBackgroundLayer();
            prvViewChangedByKey();
        }
        return;
    }
    if (k->key == KEY_BIT_EXIT)
    {
        if (k->state != KEY_DOWN) return;
        // Steps back from CVEW, so a missing or invalid value stops here with a fatal error before
        // anything is written.
        const S32 previous = T_VIEW_ePreviousBackgroundLayer((LAYER_ID)prvCurrentView());
        prvWriteView(previous, __LINE__);
        prvViewChangedByKey();
        return;
    }
    // For other keys, any state but KEY_UP gives the bad click, so their release stays silent.
    if (k->state != KEY_UP) (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

void prvQuickViewTimer(void)
{
    U32 state = 0;
    const bool bState = prvState(&state);
    BOOLEAN bClicks = FALSE;
    (void)H_DATABASE_bFetchBoolean(CKCK, &bClicks, nullptr, nullptr);
    // The key must still be down. An unreadable state allows the menu, as does any state but
    // STATE_POINT_OF_SALE; in that one CKCK must be set too, so a hold there with bClicks FALSE
    // opens nothing.
    if (s_eViewKeyState == KEY_DOWN && (!bState || state != STATE_POINT_OF_SALE || bClicks))
    {
        (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        // Built anew each time, so it lists the views registered now.
        GUI_vUnRegisterSelectViewMenu();
        GUI_vRegisterSelectViewMenu();
        U_MENU_vActivateSpecifiedHotMenu(VIRTUAL_DISPLAY_VIEW_LAYER);
    }
    (void)L_TIMER_Stop(s_pQuickViewMenuTimer);
}

// The view is chosen before the keys are registered, so outside the two test states CVEW is
// written before a key can step from it.
void prvFirstView(void)
{
    U32 state = 0;
    if (!prvState(&state))
        prvWriteView(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, __LINE__);
    else if (state == STATE_INLINE_TEST || state == STATE_DIAGNOSTIC)
    {
        // Those modes set their own view.
    }
    else
    {
        S32 saved = 0;
        // The saved view is used only outside STATE_POINT_OF_SALE and when SVEW can be fetched;
        // otherwise the default view is written.
        if (state != STATE_POINT_OF_SALE && H_DATABASE_bFetchS32(SVEW, &saved, nullptr, nullptr))
        {
            // Shown when it can be: the chart views register only with the first fix.
            T_VIEW_vAwaitStartView((LAYER_ID)saved);
            prvWriteView(saved, __LINE__);
        }
        else
            prvWriteView(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, __LINE__);
    }
    // Retries until the exclusive registration succeeds. The task handles no mail and no timer
    // expiry meanwhile.
    while (!U_KEYBOARD_bRegisterKeys(M_VIEWKEY, KEY_BIT_VIEW | KEY_BIT_EXIT, KEY_CHANGE, FALSE, FALSE,
                                     NOT_CURSOR_KEY, REGISTER_EXCLUSIVE))
        L_CLOCK_Sleep(1);
}

void prvShutdown(void)
{
    U32 state = 0;
    // Only the three running states save, so a session in a test, diagnostic or point-of-sale
    // state leaves SVEW as it was.
    if (!prvState(&state) ||
        (state != STATE_NORMAL_RUN && state != STATE_PLAYBACK && state != STATE_SIMULATION))
        return;
    const S32 view = prvCurrentView();
    // A restored view that never came keeps its place over the one standing in for it.
    const LAYER_ID awaited = T_VIEW_eAwaitedStartView();
    if (awaited != NO_VIEW_PRIORITY)
        (void)H_DATABASE_bUpdateValueS32(SVEW, awaited, P_NORMAL);
    else if (view != NO_VIEW_PRIORITY)
        (void)H_DATABASE_bUpdateValueS32(SVEW, view, P_NORMAL);
}

void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEWKEY))
    {
        switch (m->Cmd)
        {
        case CMD_ID_SHUTDOWN:
            prvShutdown();
            break;
        case CMD_ID_RESET_POS:
        {
            U32 state = 0;
            // Only a readable STATE_INLINE_TEST keeps its view; an unreadable state goes to the
            // default view like the rest.
            if (!(prvState(&state) && state == STATE_INLINE_TEST))
                prvWriteView(CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, __LINE__);
            break;
        }
        case CMD_ID_KEY_CHANGE:
            prvKey(reinterpret_cast<MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_RUN_SYSTEM:
            // A repeated run message must not choose the first view or register the exclusive keys
            // again.
            if (!s_bRunSystemSeen) prvFirstView();
            s_bRunSystemSeen = true;
            break;
        default:
            break;
        }
        // Each message is released here after its handler has run, so a handler must not keep the
        // pointer.
        H_MEMORY_vDumpMail(m);
    }
}
} // namespace

void T_VIEWKEY_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    s_pQuickViewMenuTimer = L_TIMER_Allocate();
    U_TASKMBOX_vPublish(FCID("TVKY"), M_VIEWKEY, "Somebody else registered the View Key Task Maibox");
    // The zero ends the list. The wait returns the semaphore that fired, and that picks the
    // handler.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_VIEWKEY, SEMA_TIMER_QUICK_VIEW, 0};
    for (;;)
    {
        const ERC fired = L_SEMA_WaitMultiple(s_aWaitList);
        if (fired == SEMA_MBOX_VIEWKEY)
            prvMessages();
        else if (fired == SEMA_TIMER_QUICK_VIEW)
            prvQuickViewTimer();
    }
}

/*
 * Brings up the keyboard, display and view tasks for a test and keeps the test in step with them.
 * The sync functions send a message that has no effect of its own and wait for its
 * acknowledgement, by which time earlier requests have been handled. Key messages are drained from
 * a mailbox into copies, and the shown page is read as an array of pixels for colour checks. The
 * screen tasks come first, since their start also defines the mailboxes that the other functions
 * post to.
 */
#include "support/ui_env.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "platform/omapfbvideoout.h"
#include "support/dev_root.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "system/h_database.h"
#include "system/language.h"
#include "system/state.h"
#include <gtest/gtest.h>
#include "lsvc/h_memory.h"
#include "ui/t_keyboard.h"
#include "ui/u_view.h"
#include "graphics/g_box.h"
#include <cstring>

void UiEnv_vSyncKeyboard(void)
{
    // Both flags set: the keyboard task does nothing with it, and it follows every request
    // sent before it.
    auto* m = static_cast<MSG_INITIATE_SHUTDOWN*>(H_MEMORY_pvMalloc(sizeof(MSG_INITIATE_SHUTDOWN)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
    m->bReset = m->bPowerOff = TRUE;
    // The message is freed here only when the call returns 0; otherwise it has been handed over,
    // and m must not be used again.
    if (L_MBOX_SendWaitTicks(M_KEYB, m, NORMAL_PRIORITY, SEMA_KEYBOARD_LONG_INFO, 10000) == 0)
        H_MEMORY_vFree(m);
}

void UiEnv_vSyncView(void)
{
    // Removing a layer nobody registered changes nothing; acknowledged, it follows every
    // message sent before it (mailboxes are FIFO within a priority).
    auto* m = static_cast<MSG_UNREGISTER_LAYER*>(H_MEMORY_pvMalloc(sizeof(MSG_UNREGISTER_LAYER)));
    memset(m, 0, sizeof *m);
    m->Header.Cmd = CMD_ID_UNREGISTER_LAYER;
    m->layer = (LAYER_ID)-100;
    m->eLocation = SPLIT_FULL_WINDOW;
    if (L_MBOX_SendWaitTicks(M_VIEW, m, NORMAL_PRIORITY, SEMA_VIEW_INFO, 10000) == 0) H_MEMORY_vFree(m);
}

std::vector<MSG_KEY_CHANGE> UiEnv_vTakeKeys(MBOX box)
{
    std::vector<MSG_KEY_CHANGE> keys;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
    {
        // The key is copied out before the message is released. Messages with other commands are
        // released too and do not reach the caller.
        if (m->Cmd == CMD_ID_KEY_CHANGE) keys.push_back(*reinterpret_cast<MSG_KEY_CHANGE*>(m));
        H_MEMORY_vDumpMail(m);
    }
    return keys;
}

std::vector<MSG_KEY_CHANGE> UiEnv_vWaitKeys(MBOX box, size_t n)
{
    std::vector<MSG_KEY_CHANGE> keys;
    (void)WaitFor(
        [&]
        {
            // Each take empties the box, so the keys are gathered across polls. The result can
            // hold more than n keys, or fewer when the wait runs out.
            for (const MSG_KEY_CHANGE& k : UiEnv_vTakeKeys(box))
                keys.push_back(k);
            return keys.size() >= n;
        });
    return keys;
}

std::vector<COLOR> UiEnv_vShownPage(void)
{
    std::vector<COLOR> page((size_t)OMAPFB_WIDTH * OMAPFB_HEIGHT);
    if (!omapfb_bReadShownHostPage(page.data())) page.clear();
    return page;
}

COLOR UiEnv_colAt(const std::vector<COLOR>& page, int x, int y)
{
    // The check covers the array as a whole, so an empty page gives 0, but x must stay within 0 ..
    // OMAPFB_WIDTH - 1 or the index lands in a neighbouring row.
    const size_t i = (size_t)(OMAPFB_HEIGHT - 1 - y) * OMAPFB_WIDTH + (size_t)x;
    return i < page.size() ? page[i] : 0;
}

static void prvPlainView(BITMAP* pBitmap, WINDOW_SPECIFICATION* ps)
{
    const WINDOW_LOCATION& w = ps->drawWindow;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    // The clip edges are inclusive, hence the + 1: left 10 and right 19 make a width of 10.
    G_BOX_vDrawFilled(pBitmap, UI_ENV_PLAIN_VIEW, &at, (U32)(w.s32ClipRight - w.s32ClipLeft + 1),
                      (U32)(w.s32ClipTop - w.s32ClipBottom + 1));
}

void UiEnv_vShowPlainView(void)
{
    ASSERT_TRUE(U_VIEW_bRegisterLayer(prvPlainView, CHART_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE, nullptr,
                                      nullptr, nullptr));
    // Lets the view task work through earlier messages before CVEW changes and the update is
    // signalled.
    UiEnv_vSyncView();
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), CHART_VIEW_PRIORITY, P_NORMAL);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    // One pixel stands for the whole page here.
    ASSERT_TRUE(WaitFor([] { return UiEnv_colAt(UiEnv_vShownPage(), 5, 5) == UI_ENV_PLAIN_VIEW; }));
}

void UiEnv_vRunSystemOnce(void)
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(m, 0, sizeof *m);
    m->Cmd = CMD_ID_RUN_SYSTEM;
    (void)L_MBOX_Send(M_VIEW, m, NORMAL_PRIORITY, 0);
    UiEnv_vSyncView();
}

void UiEnv_vStartScreenTasks(bool bMessageBoxMailbox)
{
    (void)L_MBOX_DefineSema(M_DISPLAY, SEMA_MBOX_DISPLAY);
    (void)L_MBOX_DefineSema(M_VIEW, SEMA_MBOX_VIEW);
    (void)L_MBOX_DefineSema(M_KEYB, SEMA_MBOX_KEYB);
    if (bMessageBoxMailbox) (void)L_MBOX_DefineSema(M_MESSAGEBOX, SEMA_MBOX_MESSAGEBOX);
    ASSERT_TRUE(G_TRUETYPE_bInit());
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    // The keyboard task first, so that the display task takes POWER at its start (in the
    // program it retries every 100 ms until the keyboard task is there).
    ASSERT_EQ(L_TASK_Start(KBDTASK), 0);
    ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetch(FCID("TKBD"), nullptr, nullptr, nullptr) != FALSE; }));
    ASSERT_EQ(L_TASK_Start(DISPTASK), 0);
    // The view task is started only after the display task has signalled that its initialisation
    // is complete.
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DISPINIT_COMPLETE, 10000), 0);
    ASSERT_EQ(L_TASK_Start(VIEWTASK), 0);
    ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetch(FCID("TVUE"), nullptr, nullptr, nullptr) != FALSE; }));
}

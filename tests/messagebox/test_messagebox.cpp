// The message-box task in the test process: boxes queued by the calls, drawn by its layers
// over a plain view, answered with keys through the key FIFO; the actions record the thread
// they run on.
#include "graphics/g_png.h"
#include "graphics/u_wstring.h"
#include "support/golden_image.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/key_fifo.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "system/h_keyboard.h"
#include "lsvc/h_memory.h"
#include "ui/u_keyboard.h"
#include "ui/t_messagebox.h"
#include "ui/t_view.h"
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
constexpr COLOR BACKGROUND = UI_ENV_PLAIN_VIEW;

std::mutex s_callsMutex;
std::vector<std::string> s_calls;
bool s_bAllOnBoxThread = true;

void prvRecord(const char* what)
{
    std::lock_guard<std::mutex> lock(s_callsMutex);
    s_calls.push_back(what);
    if (L_TASK_GetID(0) != MESSAGEBOXTASK) s_bAllOnBoxThread = false;
}
void prvA_No(void)
{
    prvRecord("A no");
}
void prvA_Yes(void)
{
    prvRecord("A yes");
}
void prvB_No(void)
{
    prvRecord("B no");
}
void prvB_Yes(void)
{
    prvRecord("B yes");
}

std::vector<std::string> prvCalls(void)
{
    std::lock_guard<std::mutex> lock(s_callsMutex);
    return s_calls;
}

class MessageBox : public ::testing::Test
{
  protected:
    static KeyFifo* s_pKeys;
    static void SetUpTestSuite() { s_pKeys = new KeyFifo(g_pRoot->Dir()); }
    static void TearDownTestSuite()
    {
        delete s_pKeys;
        s_pKeys = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_pKeys->ok());
        std::lock_guard<std::mutex> lock(s_callsMutex);
        s_calls.clear();
        s_bAllOnBoxThread = true;
    }
    void TearDown() override
    {
        while (boxShown())
            T_MESSAGEBOX_vResetConfState();
        ASSERT_TRUE(WaitFor([] { return !boxShown(); }));
    }
    static void Tap(DKEY_ID key, HKEY_ID hKey)
    {
        ASSERT_TRUE(s_pKeys->press(key));
        ASSERT_TRUE(WaitFor([hKey] { return H_KEYBOARD_bIsDown(hKey) != FALSE; }));
        ASSERT_TRUE(s_pKeys->release(key));
        ASSERT_TRUE(WaitFor([hKey] { return H_KEYBOARD_bIsDown(hKey) == FALSE; }));
    }
    static void Exit() { Tap(DKEY_EXIT, HKEY_EXIT); }
    static void Right() { Tap(DKEY_CURSOR_RIGHT, HKEY_CURSOR); }
    static void Left() { Tap(DKEY_CURSOR_LEFT, HKEY_CURSOR); }
    // A box is up: the view is drawn (its corner shows) and its middle is covered.
    static bool boxShown()
    {
        const std::vector<COLOR> page = UiEnv_vShownPage();
        return UiEnv_colAt(page, 5, 5) == BACKGROUND && UiEnv_colAt(page, 400, 240) != BACKGROUND;
    }
    // Waits for a box to be drawn and for the keys it takes to reach the keyboard task.
    static void WaitShown()
    {
        ASSERT_TRUE(WaitFor([] { return boxShown(); }));
        UiEnv_vSyncKeyboard();
    }
    // Waits for a box other than the one on the page before, and for its keys.
    static void WaitNextShown(const std::vector<COLOR>& before)
    {
        ASSERT_TRUE(WaitFor([&before] { return boxShown() && UiEnv_vShownPage() != before; }));
        UiEnv_vSyncKeyboard();
    }
    // The shown page, also kept as NAME.png for a person to look at.
    static std::vector<COLOR> Picture(const std::string& name)
    {
        std::vector<COLOR> page = UiEnv_vShownPage();
        if (!page.empty())
            (void)G_PNG_bWriteRgb565((TestOutputDir() + "/" + name + ".png").c_str(), page.data(), 800, 480,
                                     800);
        return page;
    }
    static bool WaitCalls(const std::vector<std::string>& want)
    {
        return WaitFor([&want] { return prvCalls() == want; });
    }
    static U32 BaseMapState(void)
    {
        U32 v = 0;
        (void)H_DATABASE_bFetchU32(FCID("IBMU"), &v, nullptr, nullptr);
        return v;
    }
};
KeyFifo* MessageBox::s_pKeys = nullptr;

TEST_F(MessageBox, BoxesQueueAndExitRunsTheFirstBoxsLeftActionOnTheBoxThread)
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle("First of two boxes", prvA_No, prvA_Yes, TRUE, 0);
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Second", prvB_No, prvB_Yes, TRUE, 0);
    WaitShown();
    const std::vector<COLOR> first = Picture("messagebox_first");
    Exit();
    ASSERT_TRUE(WaitCalls({"A no"}));
    // The second box comes up in the first one's place, with the keys again.
    WaitNextShown(first);
    (void)Picture("messagebox_second");
    Right();
    ASSERT_TRUE(WaitCalls({"A no", "B yes"}));
    EXPECT_TRUE(s_bAllOnBoxThread);
    EXPECT_TRUE(WaitFor([] { return !boxShown(); }));
}

// Each case answers one box with its keys; a refused key leaves the box for the next key.
TEST_F(MessageBox, EachKindAnswersItsKeys)
{
    const struct
    {
        const char* name;
        void (*queue)(void);
        std::vector<void (*)(void)> keys;
        std::vector<std::string> calls;
    } cases[] = {
        {"confirm, Exit runs the left action",
         [] { T_MESSAGEBOX_vSetupConfMessageWithTitle("Confirm it", prvA_No, prvA_Yes, TRUE, 0); },
         {Exit},
         {"A no"}},
        {"confirm, right runs the right action",
         [] { T_MESSAGEBOX_vSetupConfMessageNoTitle("Confirm it", prvA_No, prvA_Yes, TRUE, 0); },
         {Right},
         {"A yes"}},
        {"warning without a left choice refuses left",
         [] { T_MESSAGEBOX_vSetupWarnMessageWithTitle("Warn it", nullptr, prvA_Yes, FALSE, 0); },
         {Left, Right},
         {"A yes"}},
        {"cancel only refuses right",
         [] { T_MESSAGEBOX_vSetupConfMessageNoTitleWithCancel("Cancel it", prvA_No, 0); },
         {Right, Exit},
         {"A no"}},
        {"language-mode warning: Exit refuses with the caller's no",
         []
         {
             T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle("Mode", "Change it", prvA_No, prvA_Yes,
                                                                       TRUE, 0);
         },
         {Exit},
         {"A no"}},
        {"language-mode warning: left is yes",
         []
         {
             T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle("Mode", "Change it", prvA_No, prvA_Yes,
                                                                       TRUE, 0);
         },
         {Left},
         {"A yes"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(s_callsMutex);
            s_calls.clear();
        }
        c.queue();
        WaitShown();
        for (auto key : c.keys)
            key();
        EXPECT_TRUE(WaitCalls(c.calls)) << prvCalls().size();
        EXPECT_TRUE(WaitFor([] { return !boxShown(); }));
    }
}

// A pane box waits for the keys while a confirmation box is up, then takes the cursor keys.
TEST_F(MessageBox, PaneBoxGetsTheKeysOnceNoConfirmationWaits)
{
    T_MESSAGEBOX_vSetupLocalConfMessageWithTitle("In the pane", prvB_No, prvB_Yes, TRUE, 0, 0,
                                                 SPLIT_FULL_WINDOW);
    T_MESSAGEBOX_vSetupConfMessageWithTitle("On top", prvA_No, prvA_Yes, TRUE, 0);
    WaitShown();
    const std::vector<COLOR> both = Picture("messagebox_pane_under_confirm");
    Right();
    ASSERT_TRUE(WaitCalls({"A yes"}));
    WaitNextShown(both);
    (void)Picture("messagebox_pane");
    Right();
    EXPECT_TRUE(WaitCalls({"A yes", "B yes"}));
    EXPECT_TRUE(s_bAllOnBoxThread);
    EXPECT_TRUE(WaitFor([] { return !boxShown(); }));
}

// Its time runs from its first drawing: still up at 4.9 s, gone at 5.1 s.
TEST_F(MessageBox, TimedBoxClosesByItselfWithoutAction)
{
    FrozenClock frozen;
    T_MESSAGEBOX_vAddMessageBox(nullptr, "Gone in 5 s", "No", "Yes", prvA_No, prvA_Yes, 5,
                                MESSAGE_BOX_TYPE_CONF);
    WaitShown();
    L_CLOCK_vTestAdvance(4900);
    // A box that runs out is drawn once more: the third refresh begins after the second shows.
    for (int i = 0; i < 3; ++i)
    {
        (void)T_VIEW_s32RefreshesSinceLastRequest();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        ASSERT_TRUE(WaitFor([] { return T_VIEW_s32RefreshesSinceLastRequest() > 0; }));
    }
    EXPECT_TRUE(boxShown());
    L_CLOCK_vTestAdvance(200);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    EXPECT_TRUE(WaitFor([] { return !boxShown(); }));
    EXPECT_TRUE(prvCalls().empty());
}

// In a wide-text language the statements are UTF-16: two texts that differ after their
// first (zero) byte are different boxes.
TEST_F(MessageBox, RemovingOneWideTextLeavesTheOthers)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), 22, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    U_WSTRING_vUpdateCurrentLanguage();
    static const char a[] = {0, 'A', 0, 'a', 0, 0};
    static const char b[] = {0, 'B', 0, 'b', 0, 0};
    T_MESSAGEBOX_vAddMessageBox(nullptr, a, nullptr, nullptr, prvA_No, nullptr, 0, MESSAGE_BOX_TYPE_CONF);
    T_MESSAGEBOX_vAddMessageBox(nullptr, b, nullptr, nullptr, prvB_No, nullptr, 0, MESSAGE_BOX_TYPE_CONF);
    T_MESSAGEBOX_vRemoveAllMatching(a);
    WaitShown();
    Exit();
    EXPECT_TRUE(WaitCalls({"B no"}));
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_NORMAL);
    U_WSTRING_vUpdateCurrentLanguage();
}

TEST_F(MessageBox, BaseMapDialogOffersAsksAndFollowsTheUpdate)
{
    T_MESSAGEBOX_vSetupUpdateBaseMapDialog(1100, 1205, 7);
    WaitShown();
    (void)Picture("messagebox_basemap_offer");
    Right();
    ASSERT_TRUE(WaitFor([] { return BaseMapState() == 1; }));
    // Asked again while it is being handled: refused, nothing queued.
    ::testing::internal::CaptureStdout();
    T_MESSAGEBOX_vSetupUpdateBaseMapDialog(1100, 1205, 7);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Already popup and during the handle"),
              std::string::npos);
    Left();
    ASSERT_TRUE(WaitFor([] { return BaseMapState() == 2; }));
    Exit(); // refused while updating
    UiEnv_vSyncKeyboard();
    EXPECT_EQ(BaseMapState(), 2u);
    (void)H_DATABASE_bUpdateValueU32(FCID("IBMU"), 3, P_NORMAL);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    EXPECT_TRUE(WaitFor([] { return !boxShown() && BaseMapState() == 0; }));
}

TEST_F(MessageBox, BaseMapOffersGoWhereverTheyStand)
{
    T_MESSAGEBOX_vSetupConfMessageNoTitle("Before", prvA_No, nullptr, TRUE, 0);
    T_MESSAGEBOX_vSetupUpdateBaseMapDialog(1100, 1205, 7);
    T_MESSAGEBOX_vSetupConfMessageNoTitle("After", prvB_No, nullptr, TRUE, 0);
    T_MESSAGEBOX_vRemoveBaseMapUpdate();
    WaitShown();
    const std::vector<COLOR> before = UiEnv_vShownPage();
    Exit();
    ASSERT_TRUE(WaitCalls({"A no"}));
    WaitNextShown(before);
    Exit();
    EXPECT_TRUE(WaitCalls({"A no", "B no"}));
}

// A box queued before the run-system command (a card's import offer during the start-up)
// waits without a layer to draw it; the command registers the layers and the box comes up
// with its keys, with nothing else drawing the page again, and answers.
TEST_F(MessageBox, ABoxQueuedBeforeTheRunSystemCommandComesUpWithIt)
{
    ASSERT_TRUE(U_VIEW_bUnRegisterLayer(MESSAGEBOX_LAYER));
    ASSERT_TRUE(U_VIEW_bUnRegisterLayer(SWEEP_NOTE_LAYER));
    UiEnv_vSyncView();
    (void)T_VIEW_s32RefreshesSinceLastRequest();
    T_MESSAGEBOX_vSetupConfMessageWithTitle("Queued during the start", prvA_No, prvA_Yes, TRUE, 0);
    ASSERT_TRUE(WaitFor([] { return T_VIEW_s32RefreshesSinceLastRequest() > 0; }));
    ASSERT_FALSE(boxShown());
    auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    memset(m, 0, sizeof *m);
    m->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(L_MBOX_Send(M_MESSAGEBOX, m, NORMAL_PRIORITY, 0), 0);
    WaitShown();
    (void)Picture("messagebox_queued_before_run_system");
    Right();
    EXPECT_TRUE(WaitCalls({"A yes"}));
    EXPECT_TRUE(s_bAllOnBoxThread);
}
} // namespace

// A press that reaches the box task after its box went (the keys are given back a moment
// later) gives the bad click instead of vanishing.
TEST_F(MessageBox, APressAfterItsBoxWentGivesTheBadClick)
{
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    auto* k = static_cast<MSG_KEY_CHANGE*>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *k = MSG_KEY_CHANGE{};
    k->Header.Cmd = CMD_ID_KEY_CHANGE;
    k->key = KEY_BIT_EXIT;
    k->state = KEY_DOWN;
    ASSERT_EQ(L_MBOX_Send(M_MESSAGEBOX, k, NORMAL_PRIORITY, 0), 0);
    EXPECT_TRUE(WaitFor([] { return L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -lsSEMA_DONE; }));
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
}

// The demo script on the running keyboard task: each script word and its errors, chapters,
// key injection and the bounds a card script must not cross. The script comes from a card
// directory mounted at ROOT/mnt/mmc0; steps run through the test seam, one per call, as the
// demo timer would run them (the unit here is not in the shop demonstration, so the demo
// timer itself never runs).
#include "graphics/g_buffers.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "support/dev_root.h"
#include "support/key_message.h"
#include "support/ui_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "ui/t_demo.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Plays demo scripts on the running keyboard task, one step per call, and checks the delay each
// step returns, the script error and what lands in the database or a key mailbox. Load writes the
// card file, restarts the tutorial and plays the load step and seven View steps, so a test's next
// Step plays the first script line. A returned -1 means the script has stopped. The tests share
// the tasks, the database and the card directory, so TearDown restarts the tutorial, deletes the
// card file and clears the keys of M_NAV.
extern DevRoot* g_pRoot;

namespace
{
// Layer 51 goes with the display item SV51 that the suite setup names and registers; change both
// together.
constexpr LAYER_ID CHART_VIEW = (LAYER_ID)51;
// Each slot holds the same name, so VIEW finds the chart whichever slot is read.
const char* const s_aChartViewName[27] = {
    "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View",
    "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View",
    "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View",
    "Chart View", "Chart View", "Chart View", "Chart View", "Chart View", "Chart View"};

void DrawNothing(BITMAP*, WINDOW_SPECIFICATION*) {}

std::string CardScript(void)
{
    return g_pRoot->Path("mnt/mmc0/POSDemo.txt");
}

// The result of the fetch is dropped; the -999 preset is there to stand out in a failed comparison
// when the fetch writes nothing.
S32 FetchS32(FOURCHARID id)
{
    S32 v = -999;
    (void)H_DATABASE_bFetchS32(id, &v, nullptr, nullptr);
    return v;
}

class DemoScript : public ::testing::Test
{
  protected:
    // Runs once before the first test, and the order counts: services first, then the display item
    // that carries the name, then the layer that refers to it, and last the sync with the view
    // task.
    static void SetUpTestSuite()
    {
        UiEnv_vRunSystemOnce();
        (void)mkdir(g_pRoot->Path("mnt").c_str(), 0777);
        (void)mkdir(g_pRoot->Path("mnt/mmc0").c_str(), 0777);
        // A view takes its name from its display item.
        (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SV51"), TRUE, P_NORMAL, D_UNKNOWN, s_aChartViewName,
                                                  DB_NEVER_EXPIRES);
        ASSERT_TRUE(U_VIEW_bRegisterLayer(DrawNothing, CHART_VIEW, USED_BY_NONE, 0, FCID("SV51"), TRUE,
                                          nullptr, nullptr, nullptr));
        UiEnv_vSyncView();
    }
    // The tutorial is restarted first so that no position or error of this script reaches the next
    // test; taking the keys last, after the keyboard sync, empties M_NAV of what still waits
    // there.
    void TearDown() override
    {
        Restart();
        (void)unlink(CardScript().c_str());
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0x3FF);
        UiEnv_vSyncKeyboard();
        (void)UiEnv_vTakeKeys(M_NAV);
    }
    // The guard holds RES_POS_TUTORIAL for the restart and gives it back at the end of the scope,
    // so the caller takes no lock itself.
    static void Restart()
    {
        L_MUTEX_Guard g(RES_POS_TUTORIAL);
        T_KEYBOARD_vRestartTutorial();
    }
    // Loads the script (card text, or the built-in one when null) and runs the preamble.
    static void Load(const char* text)
    {
        if (text)
        {
            ASSERT_TRUE(HostRoot_bWriteFile(CardScript(), text));
        }
        Restart();
        ASSERT_EQ(T_DEMO_tStepForTest(), 100); // loads the script
        for (int i = 0; i < 7; ++i)
            ASSERT_EQ(T_DEMO_tStepForTest(), 10000); // the View presses before the first line
        UiEnv_vSyncKeyboard();                       // the key registration the load sent
    }
    static TICKS Step() { return T_DEMO_tStepForTest(); }
    // Syncs with the keyboard task after sending, so the key has been handled before the test
    // plays its next Step.
    static void SendKey(U32 key, KEY_STATE state, CURSOR_POSITION cursor)
    {
        ASSERT_TRUE(KeyMessage_bSend(M_KEYB, key, state, cursor));
        UiEnv_vSyncKeyboard();
    }
};

// One line after the chapter line: the error it sets and the delay it asks for.
TEST_F(DemoScript, EachWordAndItsErrors)
{
    // Each line is played between CHAPTER MAIN and ENDCHAPTER. WAIT is cut to tenths of a second,
    // so 2.55 gives 2500 and 0.05 gives 0, and a huge number is held at one day, 86400000. An
    // unknown word is passed over with a delay of 100, while a known word with missing or bad
    // arguments stops the script.
    const struct
    {
        const char* line;
        ERROR_CODE error;
        TICKS delay;
    } cases[] = {
        {"WAIT 2.55", NO_ERROR, 2500},
        {"wait 0.05", NO_ERROR, 0},
        {"WAIT", ERR_NO_WAIT, -1},
        {"WAIT soon", ERR_NO_WAIT, -1},
        {"WAIT -3", ERR_NO_WAIT, -1},
        {"WAIT 1e300", NO_ERROR, 24 * 3600 * 1000},
        {"VIEW", ERR_NO_VIEW, -1},
        {"VIEW Nowhere", ERR_BAD_VIEW, -1},
        {"View chart view", NO_ERROR, 100},
        {"KEY", ERR_NO_KEY, -1},
        {"KEY BANANA", ERR_BAD_KEY, -1},
        {"KEY MENU", NO_ERROR, 100},
        {"BALLOON", ERR_NO_BALLOON, -1},
        {"BALLOON 10 20 300", ERR_BALLOON_PARAMETERS, -1},
        {"BALLOON 10 20 300 2 no title", ERR_BALLOON_PARAMETERS, -1},
        {"BALLOON 10 20 99999999999999 2 \"T\"", ERR_BALLOON_PARAMETERS, -1},
        {"BALLOON 10 20 300 2 \"Title\" 5 6\nline one\nENDBALLOON", NO_ERROR, 100},
        {"NOBALLOON", NO_ERROR, 100},
        {"SET", ERR_NO_FCID, -1},
        {"SET SD", ERR_NO_FCID, -1},
        {"SET SDBO", ERR_NO_FCID_DATA, -1},
        {"SET SDBO none", ERR_NO_FCID_DATA, -1},
        {"SET SDBO 1", NO_ERROR, 300},
        {"PHOTO", ERR_NO_NAME, -1},
        {"PHOTO NOSUCH.PNG", ERR_NO_PHOTO, -1},
        {"PHOTO ../usr/lorvat/nvr_entries.dat", ERR_NO_PHOTO, -1},
        {"PHOTO OFF", NO_ERROR, 100},
        {"CHAPTER", ERR_NO_CHAPTER, -1},
        {"CHAPTER OTHER", NO_ERROR, 100}, // passed over inside a chapter
        {"MOREINFO", ERR_NO_CHAPTER, -1},
        {"MOREINFO GHOST\nWAIT 1\nENDMOREINFO", ERR_NO_CHAPTER, -1},
        {"MOREINFO GHOST\nWAIT 1", ERR_NO_CHAPTER, -1},
        {"SELECTCHAPTER", ERR_NO_CHAPTER, -1},
        {"SELECTCHAPTER DEFAULT 3", ERR_NO_CHAPTER, -1},
        {"ENDBALLOON", NO_ERROR, 100},
        {"SUBCHAPTER 2", NO_ERROR, 100},
        {"TARNWOLDENON", NO_ERROR, 100},
        {"EXITMESSAGEBOX", NO_ERROR, 100},
        {"SPLASH", NO_ERROR, 100},
        {"FROBNICATE now", NO_ERROR, 100},
        {"ENDCHAPTERS", NO_ERROR, 100},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        Load((std::string("CHAPTER MAIN\n") + c.line + "\nENDCHAPTER\n").c_str());
        ASSERT_EQ(Step(), 100); // CHAPTER MAIN
        EXPECT_EQ(Step(), c.delay);
        EXPECT_EQ(T_DEMO_eScriptErrorForTest(), c.error);
        if (c.error != NO_ERROR)
        {
            EXPECT_EQ(Step(), -1) << "the script went on after an error";
            EXPECT_NE(T_DEMO_pcScriptErrorText(c.error), nullptr);
        }
    }
}

TEST_F(DemoScript, SetAndViewTakeCommentsAndBasesAndSetRefusesTaskAndHeaderItems)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SDBO"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), 575, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    const U32 kbd = (U32)FetchS32(FCID("TKBD"));
    // The comment and the blanks before it must drop off the view name, or it would not match
    // "Chart View"; 0x10 must arrive as 16.
    Load("CHAPTER MAIN\n"
         "set SDBO 1 // data boxes on\n"
         "VIEW Chart View   // the chart\n"
         "SET SSBX 0x10\n"
         "SET TKBD 3\n"
         "SET SMDL 1\n"
         "ENDCHAPTER\n");
    for (int i = 0; i < 6; ++i)
        (void)Step();
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), NO_ERROR);
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SDBO"), &v, nullptr, nullptr));
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(FetchS32(FCID("CVEW")), (S32)CHART_VIEW);
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SSBX"), &v, nullptr, nullptr));
    EXPECT_EQ(v, 16u);
    EXPECT_EQ((U32)FetchS32(FCID("TKBD")), kbd) << "a script rewrote a task mailbox";
    EXPECT_EQ(FetchS32(FCID("SMDL")), 575) << "a script rewrote a unit header item";
}

TEST_F(DemoScript, AScriptWithoutFinalNewlineWrapsAndTheMainChapterLoops)
{
    // The last line ends with the text itself. After WAIT 2 the script goes back to its top, where
    // CHAPTER MAIN costs a step of 100 again.
    Load("// opening comment\nCHAPTER MAIN\nWAIT 1\nWAIT 2");
    const TICKS expected[] = {100, 1000, 2000, 100 /* CHAPTER again, passed over */, 1000, 2000};
    for (TICKS t : expected)
        EXPECT_EQ(Step(), t);
    Load("CHAPTER MAIN\nWAIT 1\nENDCHAPTER\n// trailing comment without end");
    // Here the second 100 is ENDCHAPTER, and the loop goes on at WAIT 1 directly; playing CHAPTER
    // again would add another 100 before the 1000.
    const TICKS looped[] = {100, 1000, 100, 1000};
    for (TICKS t : looped)
        EXPECT_EQ(Step(), t);
}

TEST_F(DemoScript, KeyLineReachesTheRegistrantAsPressAndRelease)
{
    ASSERT_TRUE(
        U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, FALSE, FALSE, CURSOR_4, REGISTER_VIEW));
    Load("CHAPTER MAIN\nKEY CURSOR_UP\nWAIT 9\n");
    (void)UiEnv_vTakeKeys(M_NAV);
    // Keys that reached M_NAV during the load were thrown away above, so the two waited for below
    // come from the KEY line.
    ASSERT_EQ(Step(), 100);
    ASSERT_EQ(Step(), 100);
    const std::vector<MSG_KEY_CHANGE> k = UiEnv_vWaitKeys(M_NAV, 2);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].key, (U32)KEY_BIT_CURSOR);
    EXPECT_EQ(k[0].state, KEY_DOWN);
    EXPECT_EQ(k[0].cursor, CURSOR_NORTH);
    EXPECT_EQ(k[1].state, KEY_UP);
    EXPECT_EQ(k[1].cursor, CURSOR_NORTH);
}

TEST_F(DemoScript, MoreInfoOfferEntersTheChapterOnCursorRightAndReturnsAfterTheOffer)
{
    Load("CHAPTER MAIN\n"
         "MOREINFO extra\n"
         "WAIT 1\n"
         "ENDMOREINFO\n"
         "WAIT 2\n"
         "ENDCHAPTER\n"
         "CHAPTER EXTRA\n"
         "SUBCHAPTER 1\n"
         "WAIT 3\n"
         "ENDCHAPTER\n");
    EXPECT_EQ(Step(), 100);  // CHAPTER MAIN
    EXPECT_EQ(Step(), 100);  // MOREINFO: the offer plays next
    EXPECT_EQ(Step(), 1000); // WAIT 1 of the offer
    // The key must come after the step that played the offer's WAIT and before the next one, which
    // makes the jump.
    SendKey(KEY_BIT_CURSOR, KEY_DOWN, CURSOR_EAST);
    EXPECT_EQ(Step(), 3000); // the offered chapter, past its first line
    EXPECT_EQ(Step(), 100);  // its ENDCHAPTER
    EXPECT_EQ(Step(), 2000); // back after ENDMOREINFO
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), NO_ERROR);
}

TEST_F(DemoScript, SelectChapterJumpsToTheSubchapterOfTheModel)
{
    // DEFAULT 2 applies here, so the jump goes to SUBCHAPTER 2 and the third step gives 2000; 1000
    // would mean no jump, and 3000 the subchapter for ICE, which stands first in the text.
    Load("CHAPTER MAIN\nSELECTCHAPTER DEFAULT 2 ICE 3\nWAIT 1\nSUBCHAPTER 3\nWAIT 3\nSUBCHAPTER 2\nWAIT 2\n");
    EXPECT_EQ(Step(), 100);
    EXPECT_EQ(Step(), 100);
    EXPECT_EQ(Step(), 2000);
}

TEST_F(DemoScript, ExitRestartsAStoppedScript)
{
    Load("CHAPTER MAIN\nVIEW Nowhere\n");
    (void)Step();
    ASSERT_EQ(Step(), -1);
    ASSERT_EQ(T_DEMO_eScriptErrorForTest(), ERR_BAD_VIEW);
    // The error holds the script at -1 until EXIT clears it; the next step is then a load step
    // with its 100, not a script line.
    SendKey(KEY_BIT_EXIT, KEY_DOWN, CURSOR_ILLEGAL);
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), NO_ERROR);
    EXPECT_EQ(Step(), 100); // the script loads afresh
}

TEST_F(DemoScript, CardScriptsOutOfBoundsAreRefusedOrCut)
{
    // Larger than any partition block: refused with an error, nothing read.
    {
        FILE* f = fopen(CardScript().c_str(), "w");
        ASSERT_NE(f, nullptr);
        // ftruncate sets the size without writing the data, one byte over the largest block.
        ASSERT_EQ(ftruncate(fileno(f), (off_t)H_MEMORY_u32LargestBlock() + 1), 0);
        fclose(f);
    }
    // Load would overwrite the big file, so its steps are repeated by hand; the test looks for the
    // refusal after the load step and the seven View steps.
    Restart();
    EXPECT_EQ(Step(), 100);
    for (int i = 0; i < 7; ++i)
        (void)Step();
    EXPECT_EQ(Step(), -1);
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), ERR_BAD_SCRIPT);

    // Over-long lines, names, titles and balloon texts are cut; drawing the balloon stays in
    // its buffers; a script of comments only has no line to play.
    const std::string longWord(400, 'W');
    std::string text =
        "CHAPTER " + longWord + "\nWAIT 1 " + longWord + "\nBALLOON 10 300 400 3 \"" + longWord + "\"\n";
    for (int i = 0; i < 40; ++i)
        text += "[bu] balloon line " + std::to_string(i) + " " + longWord + "\n";
    // No chapter here starts with Z, so MOREINFO stops the script with ERR_NO_CHAPTER; seeing that
    // error at the end shows that the script got past the balloon.
    text += "ENDBALLOON\nMOREINFO " + std::string(400, 'Z') + "\nENDMOREINFO\n";
    Load(text.c_str());
    EXPECT_EQ(Step(), 100);
    EXPECT_EQ(Step(), 1000);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    EXPECT_EQ(Step(), 100);
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    T_KEYBOARD_vDrawPOSMessage(b, nullptr);
    G_BUFFERS_vFreeFullScreenBitmap(b);
    (void)Step();
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), ERR_NO_CHAPTER);

    Load("// only\n// comments\n");
    EXPECT_EQ(Step(), -1);
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), ERR_BAD_SCRIPT);
}

TEST_F(DemoScript, UnknownAnnotationStopsTheScriptAndALowerCaseBulletDraws)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    // The balloon is drawn before the error is read, so an error met while drawing its text counts
    // as well.
    Load("CHAPTER MAIN\nBALLOON 100 100 300 1 \"T\"\n[bu] one\nENDBALLOON\nWAIT 5\n");
    (void)Step();
    (void)Step();
    BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
    T_KEYBOARD_vDrawPOSMessage(b, nullptr);
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), NO_ERROR);
    EXPECT_EQ(Step(), 5000);

    Load("CHAPTER MAIN\nBALLOON 100 100 300 1 \"T\"\n[zz] one\nENDBALLOON\nWAIT 5\n");
    (void)Step();
    (void)Step();
    T_KEYBOARD_vDrawPOSMessage(b, nullptr);
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), ERR_BAD_ANNOTATION);
    EXPECT_EQ(Step(), -1);
    G_BUFFERS_vFreeFullScreenBitmap(b);
}

TEST_F(DemoScript, WithoutACardTheEnglishBuiltInScriptPlays)
{
    (void)unlink(CardScript().c_str());
    // With null no card file is written, so the load falls back to the built-in text; the delays
    // below follow that text line by line and change with it.
    Load(nullptr);
    EXPECT_EQ(Step(), 100);  // Chapter BASIC
    EXPECT_EQ(Step(), 100);  // ExitMessageBox
    EXPECT_EQ(Step(), 2000); // Wait 2
    EXPECT_EQ(Step(), 300);  // Set SDBO 1
    EXPECT_EQ(Step(), 100);  // View Chart View
    EXPECT_EQ(FetchS32(FCID("CVEW")), (S32)CHART_VIEW);
    EXPECT_EQ(T_DEMO_eScriptErrorForTest(), NO_ERROR);
}
} // namespace

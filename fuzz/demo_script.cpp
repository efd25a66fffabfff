// A demo script from a card, through the line reader, every command and the balloon drawing,
// as the keyboard task plays it step by step. The first byte picks which of the script's first
// three pictures is drawn (modulo 3); the script follows.
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "system/h_database.h"
#include "ui/t_demo.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/prctl.h>

namespace
{
std::string s_script;
BITMAP* s_pBitmap = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = FuzzRootOnce();
    (void)mkdir((root + "/mnt").c_str(), 0755);
    (void)mkdir((root + "/mnt/mmc0").c_str(), 0755);
    s_script = root + "/mnt/mmc0/POSDemo.txt";
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    H_DATABASE_vInit();
    (void)G_TRUETYPE_bInit();
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    s_pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
    // The redraw poll below waits 0 ticks, a deadline of now: with the kernel's default timer
    // slack (50 us) each poll slept until the slack ran out, most of an input's time.
    (void)prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 8193) return 0;
    const int picture = data[0] % 3;
    FILE* f = fopen(s_script.c_str(), "wb");
    if (!f) return 0;
    (void)fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    {
        L_MUTEX_Guard g(RES_POS_TUTORIAL);
        T_KEYBOARD_vRestartTutorial();
    }
    // The load, the preamble, then lines until the script stops or has run a while. The layer
    // is drawn as the view task draws it, after a step that asked for a redraw (a balloon, a
    // view, an error), for the first three such pictures of the script: one no line changed
    // holds nothing of the script, and a drawing (TrueType text and alpha fills of the 800 x 480
    // screen) costs several times the script's steps. The restart's own redraw, after the
    // load, shows the exit box alone, the same for every input, unless the load refused the
    // script: only then is it drawn. Of the three pictures one is drawn, the one the first byte
    // picks: each costs more than all of the script's steps (a balloon's bad annotation, which
    // a drawing finds, then stops the script at that picture, as a skipped redraw lets it run).
    //
    // A step plays one valid line (a balloon takes its text with it, a jump lands on a line of
    // the script), so the load, the preamble and one line a step for every line of the script,
    // and a dozen more for a short loop that fills the chapter stack, play every line the
    // script reaches; further steps replayed the same lines (inputs are mostly a few dozen
    // lines), so the steps stop there, at 120 at most as before.
    int lines = 1;
    for (size_t i = 1; i < size && lines < 100; ++i)
        lines += data[i] == '\n' || data[i] == '\r';
    const int steps = lines < 100 ? 8 + lines + 12 : 120;
    (void)L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    int draws = 0;
    for (int step = 0; step < steps; ++step)
    {
        if (T_DEMO_tStepForTest() < 0 && step > 8) break;
        // The redraw signal is taken as a 0-tick wait takes it, without the wait's task
        // bookkeeping and timed futex wait on every step that asked for none.
        if (L_SEMA_GetWaitingTaskID(SEMA_VIEW_UPDATE) != -lsSEMA_DONE) continue;
        (void)L_SEMA_SetPending(SEMA_VIEW_UPDATE);
        if (step == 0 && T_DEMO_eScriptErrorForTest() == NO_ERROR) continue;
        if (draws++ == picture) T_KEYBOARD_vDrawPOSMessage(s_pBitmap, nullptr);
    }
    FuzzDropAllMail(); // a script's SETs mail the keyboard task's items
    return 0;
}

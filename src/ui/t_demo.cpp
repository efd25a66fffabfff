// The shop demo of the keyboard task: the demo mode control, the built-in cycle of views, the
// script interpreter with its chapters, balloons and photos, and the demo layer. Everything
// runs on the keyboard task's thread under RES_POS_TUTORIAL, except the draw function, which
// takes the same lock on the view task's thread.
#include "ui/t_demo.h"
#include "cards/u_file.h"
#include "chart/u_chart_generic.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_bmp.h"
#include "graphics/g_circle.h"
#include "graphics/g_fonts.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "platform/dd_control.h"
#include "platform/h_display.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/h_nvram.h"
#include "system/language.h"
#include "system/model.h"
#include "system/state.h"
#include "tasks/t_startup.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/t_keyboard.h"
#include "ui/t_view.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "ui/u_menu.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
// CCST holds the state that starts and ends the demo, CVEW takes the layer id of the view to show,
// CKCK switches key clicks, SDBV says whether balloons are visible, and CSD0 and CSD1 report
// changes of the two cards.
constexpr FOURCHARID TKBD = FCID("TKBD"), SMDL = FCID("SMDL"), CKCK = FCID("CKCK"), CDSM = FCID("CDSM"),
                     SDBV = FCID("SDBV"), CCST = FCID("CCST"), SCPP = FCID("SCPP"), CVEW = FCID("CVEW"),
                     CSD0 = FCID("CSD0"), CSD1 = FCID("CSD1");
// All in ms. POS_CUSTOMER_MS is the three minutes of quiet after a key press before the demo goes
// on, and POS_RESTART_MS makes the next step follow almost at once.
constexpr TICKS POS_FIRST_STEP_MS = 100, POS_NEXT_LINE_MS = 100, POS_AFTER_SET_MS = 300,
                POS_PREAMBLE_MS = 10000, POS_CUSTOMER_MS = 180000, POS_RESTART_MS = 2;
constexpr TICKS POS_PHOTO_WAIT_MS = 10000; // longest wait for a photo load
constexpr S64 POS_LONGEST_WAIT_MS = 24 * 3600 * 1000LL;
// Number of View key strokes sent before the first script line. At 10 s apiece, the first line
// runs 60 s after the first stroke at power-up and 70 s after it following a restart.
constexpr U32 POS_PREAMBLE_AT_POWER_UP = 6, POS_PREAMBLE_AFTER_RESTART = 7;
// The sizes of the name, title and text buffers include the terminating zero, so a chapter name
// keeps at most 29 characters and a balloon title 39.
constexpr U32 CHAPTER_NAME_SIZE = 30, CHAPTER_STACK_SIZE = 5, BALLOON_TITLE_SIZE = 40,
              BALLOON_TEXT_SIZE = 500;
// Must be at least the length of the longest command: EXITMESSAGEBOX has 14 letters. The same
// limit sizes the buffer for key names, where CURSOR_RIGHT needs 12.
constexpr U32 COMMAND_WORD_MAX = 15;
constexpr S32 BALLOON_LINE_PIXELS = 34;

// One step of the built-in cycle.
struct POS_SCRIPT_ITEM
{
    // Written to CVEW when the step begins.
    LAYER_ID changeView; // NO_VIEW_PRIORITY: keep
    // 0 leaves the database alone; otherwise changeDatabaseItemTo is written to this id.
    FOURCHARID changeDatabaseItem;
    U32 changeDatabaseItemTo;
    // A key is sent when this and sendKeyTo are both nonzero and the mailbox of sendKeyTo can be
    // fetched.
    U32 issueKeyStroke;
    KEY_STATE changeKeyState;
    CURSOR_POSITION changeCursorPosition;
    U32 repeatCount;
    FOURCHARID sendKeyTo;
    DB_TEXT_TABLE pMessageString;
    POINT anchor;
    U32 boxWidth;
    // How long this step stays before the next one, in ms.
    TICKS delayToNextState;
};
// One round lasts 5 + 25 + 15 + 15 = 60 s. The number of rows is also fixed in prvDefaultCycleStep
// (% 4) and in T_KEYBOARD_vDrawPOSMessage (last index 3), so all three places have to change
// together.
const POS_SCRIPT_ITEM s_scriptItems[4] = {
    {CHART_PLUS_2D_VIEW_PRIORITY, 0, 0, 0, KEY_UP, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 5000},
    {CHART_PLUS_2D_VIEW_PRIORITY, 0, 0, 0, KEY_UP, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 25000},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, 0, 0, 0, KEY_UP, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 15000},
    {SONAR_VIEW_PRIORITY, 0, 0, 0, KEY_UP, CURSOR_ILLEGAL, 0, 0, nullptr, {0, 0}, 0, 15000},
};

// A script text in memory, bounded by its size and not by a terminating zero; a null pointer with
// size 0 means there is no script.
struct TUTORIAL_DATA
{
    const char* data;
    U32 dataSize;
};

// One level of the chapter stack. Both positions are byte offsets into the script text, so they
// lose their meaning as soon as another script is loaded.
struct CHAPTER_ITEM
{
    char chapterName[CHAPTER_NAME_SIZE];
    U32 chapterStart;
    // Where this chapter goes on once a sub-chapter entered from it has ended.
    U32 chapterResume;
};

// The balloon being shown. prvCmdBalloon fills a fresh one and copies it over the current one as a
// whole; the drawing reads it under RES_POS_TUTORIAL.
struct D_BALLOON
{
    char title[BALLOON_TITLE_SIZE];
    U32 widthPixels;
    U8 heightLines;
    // Lower left corner in pixels. Since y grows upward, the first text line has the largest y and
    // each further line is 34 lower.
    POINT llAnchor;
    // {-1, -1} when the BALLOON line gives no usable pointer end.
    POINT pointerAnchor;
    char text[BALLOON_TEXT_SIZE]; // lines each ended by LF, the whole ended by CR
    BOOLEAN bActive;
    // TRUE while a MOREINFO offer is open; it adds the hint line to the balloon and lets the right
    // cursor key enter the sub-chapter.
    BOOLEAN bMoreInfo;
};

// Index into s_u32ChapterAssignment. CHAPTER_NONE also serves the SELECTCHAPTER parser as "no slot
// named yet", so its entry stays 0.
enum CHAPTER_SLOT
{
    CHAPTER_NONE = 0,
    CHAPTER_DEFAULT = 1,
    CHAPTER_ICE = 2,
};

// Indexed directly by ERROR_CODE, so each text has to stand at the position of its code; the null
// entry belongs to NO_ERROR.
const char* const errorMessages[MAX_ERROR_CODES] = {
    nullptr,
    "No View name in POS script",
    "Bad view name in POS script",
    "No Chapter name in POS script",
    "No Key name in POS script",
    "Bad Key name in POS script",
    "No wait time in POS script",
    "No Balloon info in POS script",
    "Error: Not enough balloon parameters",
    "No FCID following SET cmd",
    "No FCID data to set",
    "Pointer end inside balloon",
    "Error in text annotation",
    "Error no photo name",
    "Error photo not found",
    "Error reading POS script",
};

// Demo mode.
BOOLEAN s_bPOSMode = FALSE, s_bTutorialStarted = FALSE, s_bInTutorial = FALSE, s_bUseDefaultPOS = FALSE,
        s_bPOSKeyPressDetected = FALSE, s_bUsingExtScript = FALSE;
// Heap memory owned by this code when s_bUsingExtScript is TRUE, otherwise the built-in text or
// null. It has no terminating zero, so reads must stop at s_POS_FileSize.
const char* s_pPOS_FileData = nullptr;
U32 s_POS_FileSize = 0;
// The step of the built-in cycle to play next, not the one on screen.
U32 s_u32POSScriptIndex = 0;
// A negative coordinate means that no exit box is drawn.
POINT s_exitBoxAnchor = {-1, -1};
// Null while no timer is held; prvArmPOSTimer then merely records the delay.
TIMER_INFO* s_pPOSTimer = nullptr;
TICKS s_tNextStep = -1; // what the last step asked for (the test seam reports it)

// Script.
U32 s_u32CurOffset = 0;
char s_aTextLine[POS_LINE_SIZE];
ERROR_CODE s_scriptError = NO_ERROR;
CHAPTER_ITEM s_chptStack[CHAPTER_STACK_SIZE];
// s_stackTop is the highest filled stack entry and s_activeChapter the one being played, both -1
// before the first CHAPTER. MOREINFO raises s_stackTop above s_activeChapter; the right cursor key
// then raises s_activeChapter to enter the chapter on offer.
S8 s_stackTop = -1, s_activeChapter = -1;
D_BALLOON s_curBalloon;
U32 s_u32PreambleCount = POS_PREAMBLE_AT_POWER_UP;
BITMAP* s_pPhotoImage = nullptr;
// Kept apart from s_pPhotoImage because the bitmap may exist before its load has finished; it
// turns TRUE once the loader has signalled.
BOOLEAN s_bShowImage = FALSE;
// Chapter numbers of the last SELECTCHAPTER line, by CHAPTER_SLOT; 0 means none was given.
U32 s_u32ChapterAssignment[3] = {};
U32 s_u32ChapterSelection = 0;
} // namespace

// CMD_ID_RESET_POS to every task mailbox but the keyboard task's own.
void T_DEMO_vBroadcastResetPos(void)
{
    U_TASKMBOX_vSendToAllTasks(CMD_ID_RESET_POS, TKBD);
}

extern "C" const char lorvat_demo_script_en[], lorvat_demo_script_en_end[];

namespace
{
TUTORIAL_DATA prvInternalScript(int language)
{
    // Only English has a built-in script; the other 27 entries are empty.
    if (language != LANGUAGE_ENGLISH) return {nullptr, 0};
    // The length is the distance between the two linked symbols, so the text needs no terminator.
    return {lorvat_demo_script_en, (U32)(lorvat_demo_script_en_end - lorvat_demo_script_en)};
}

// Sets when the next step runs: the timer signals SEMA_TIMER_POS, the same semaphore that the
// "demo step" control line signals. The delay is recorded even without a timer, so
// T_DEMO_tStepForTest can report it.
void prvArmPOSTimer(TICKS ms)
{
    s_tNextStep = ms;
    if (s_pPOSTimer) (void)L_TIMER_Start(s_pPOSTimer, ms, 0, SEMA_TIMER_POS);
}

void prvSetKeyClicks(BOOLEAN b)
{
    (void)H_DATABASE_bUpdateValueBoolean(CKCK, b, P_NORMAL);
}

const FONT_DEF* prvFont17(bool bBold)
{
    // The Unicode face comes in one weight here, so bBold has no effect in those languages.
    if (U_WSTRING_bIsUnicodeLanguage()) return arialuni_size17_font_def_ptr;
    return bBold ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

S32 prvExitTextWidth(void)
{
    return (S32)G_STRING_u32GetWidth(
        prvFont17(true), reinterpret_cast<const BYTE*>(Press_exit_to_leave_demo[nCurrentLanguage()]));
}

void prvShowExitBox(void)
{
    // Centres the box on the 800 pixel screen: the frame is 34 wider than its text, hence 766. A
    // text 200 wide gives x = 283, and the box ends at 283 + 234 = 517, leaving 283 on the right
    // as well.
    s_exitBoxAnchor = {(766 - prvExitTextWidth()) / 2, 0};
}

void prvRegisterPOSLayer(void)
{
    (void)U_VIEW_bRegisterLayer(T_KEYBOARD_vDrawPOSMessage, POS_MESSAGE_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
}

// Gives back the pixel buffer before the header, because the header holds the pointer to it. The
// pointer is cleared, so a second call does no harm.
void prvFreePhoto(void)
{
    if (s_pPhotoImage)
    {
        H_DISPLAY_vFreeDisplayBuffer(s_pPhotoImage->pBuffer);
        G_BUFFERS_vFreeFullScreenBitmapHeader(s_pPhotoImage);
        s_pPhotoImage = nullptr;
    }
    s_bShowImage = FALSE;
}

void prvFreeScript(void)
{
    // The built-in script is linked into the program and must not reach the heap's free; the flag
    // tells the two apart.
    if (s_bUsingExtScript) H_MEMORY_vFree(const_cast<char*>(s_pPOS_FileData));
    s_bUsingExtScript = FALSE;
    s_pPOS_FileData = nullptr;
    s_POS_FileSize = 0;
}

// The card script into a partition block; FALSE, with the script error set when the file is
// there but unusable (too large for any block, unreadable), or when there is none.
bool prvLoadCardScript(void)
{
    const std::string path = U_FILE_sHostPath("/mnt/mmc0/POSDemo.txt");
    FILE* f = fopen(path.c_str(), "r");
    // Without a file the result is false and the caller falls back to the built-in script. Once
    // the file opens the result is true, even on failure, so that a bad card script shows its
    // error instead of being replaced silently.
    if (!f) return false;
    struct stat st;
    // A directory or device under that name is refused too, since its size would say nothing about
    // a text.
    const bool bSized = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (!bSized || st.st_size <= 0 || (U64)st.st_size > H_MEMORY_u32LargestBlock())
    {
        log_me("[%d]%s: POSDemo.txt refused (%lld bytes)", __LINE__, __func__,
               bSized ? (long long)st.st_size : -1LL);
        fclose(f);
        s_scriptError = ERR_BAD_SCRIPT;
        return true;
    }
    const U32 size = (U32)st.st_size;
    // The non-waiting call is used because RES_POS_TUTORIAL is held here, and the layer's drawing
    // needs the same lock.
    char* data = static_cast<char*>(H_MEMORY_pvMallocNoWait(size));
    if (!data)
    {
        log_me("[%d]%s: POSDemo.txt: no free block for %u bytes", __LINE__, __func__, size);
        fclose(f);
        s_scriptError = ERR_BAD_SCRIPT;
        return true;
    }
    const size_t got = fread(data, 1, size, f);
    fclose(f);
    if (got != size)
    {
        log_me("[%d]%s: POSDemo.txt short read (%zu of %u bytes)", __LINE__, __func__, got, size);
        H_MEMORY_vFree(data);
        s_scriptError = ERR_BAD_SCRIPT;
        return true;
    }
    // The script variables are set only after a complete read, so a failed load leaves no
    // half-filled text behind.
    s_pPOS_FileData = data;
    s_POS_FileSize = size;
    s_bUsingExtScript = TRUE;
    log_me("[%d]%s: POSDemo.txt loaded (%u bytes)", __LINE__, __func__, size);
    return true;
}

bool prvIsBlank(char c)
{
    // CR and LF count as blank, which lets the line reader step over empty lines in the same loop
    // as indentation.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

void prvUpper(char* s)
{
    // The cast matters: toupper is undefined for negative values, which a plain char above 127 can
    // have.
    for (; *s; ++s)
        *s = (char)toupper((unsigned char)*s);
}

// The argument part of a line: one separator after the command word; "" when none.
const char* prvArguments(const char* line)
{
    // "WAIT 5" gives "5" and "SPLASH" gives "". A second blank after the command stays in the
    // result, so "WAIT  5" gives " 5".
    size_t n = 0;
    while (line[n] && line[n] != ' ' && line[n] != '\t')
        ++n;
    return line[n] ? line + n + 1 : line + n;
}

// The word starting at p, up to the next blank or tab, into out (size bytes, cut to fit).
void prvWord(const char* p, char* out, size_t size)
{
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\t' && n + 1 < size)
    {
        out[n] = p[n];
        ++n;
    }
    out[n] = 0;
}

// Reads lines until a valid one; FALSE (error set) when one pass over the text finds none.
bool prvReadValidLine(char* line, U32* pOffset, const U32* pGoto)
{
    // Every read consumes at least one byte or wraps; this many reads cover the text twice.
    for (U32 i = 0; i < 2 * s_POS_FileSize + 2; ++i)
    {
        // The jump applies to the first read alone; repeated, it would fetch the same spot again
        // each time. Because reading wraps at the end of the text, a script without ENDCHAPTER
        // starts over by itself.
        if (T_KEYBOARD_eGetScriptLine(line, pOffset, i == 0 ? pGoto : nullptr) == VALID_LINE) return true;
    }
    s_scriptError = ERR_BAD_SCRIPT;
    return false;
}

// Reads on from the current offset, one pass at most (stops where the text wraps), until a
// valid line whose command is wanted; its offset into *pOffset. FALSE when the pass ends.
bool prvSeekCommand(POS_COMMAND wanted, char* line, U32* pOffset)
{
    for (U32 i = 0; i < 2 * s_POS_FileSize + 2; ++i)
    {
        const U32 before = s_u32CurOffset;
        const SCRIPT_LINE kind = T_KEYBOARD_eGetScriptLine(line, pOffset, nullptr);
        // The command is tested before the wrap, so a match on the very last line, whose read sets
        // the offset back to 0, is still found.
        if (kind == VALID_LINE && T_KEYBOARD_eGetCommand(line) == wanted) return true;
        if (s_u32CurOffset <= before) return false; // wrapped to the start: one pass done
    }
    return false;
}

void prvCmdChapter(const char* args)
{
    if (!*args)
    {
        s_scriptError = ERR_NO_CHAPTER;
        return;
    }
    // Any chapter already on the stack makes a later CHAPTER line pass without effect.
    if (s_stackTop >= 0) return; // sub-chapters are entered through MOREINFO
    CHAPTER_ITEM& c = s_chptStack[0];
    snprintf(c.chapterName, sizeof c.chapterName, "%s", args);
    prvUpper(c.chapterName);
    // The reader has already moved past the CHAPTER line, so this offset is the line after it, and
    // ENDCHAPTER loops back to there.
    c.chapterStart = c.chapterResume = s_u32CurOffset;
    s_stackTop = 0;
    s_activeChapter = 0;
}

// The main chapter repeats from its start for as long as the demo runs. A sub-chapter returns to
// the chapter below it, at the resume offset MOREINFO stored there, which lies behind the offer's
// ENDMOREINFO.
void prvCmdEndChapter(void)
{
    if (s_activeChapter < 0) return; // no chapter opened yet
    if (s_activeChapter == 0)
    {
        s_u32CurOffset = s_chptStack[0].chapterStart;
        return;
    }
    T_DEMO_vBroadcastResetPos();
    --s_activeChapter;
    s_u32CurOffset = s_chptStack[s_activeChapter].chapterResume;
}

void prvCmdView(const char* args)
{
    char name[POS_LINE_SIZE];
    snprintf(name, sizeof name, "%s", args);
    // The name is raised to capitals and a trailing // remark cut off before the lookup, so "VIEW
    // chart // first" looks for "CHART".
    prvUpper(name);
    (void)T_KEYBOARD_psTrim(name);
    if (!*name)
    {
        s_scriptError = ERR_NO_VIEW;
        return;
    }
    const LAYER_ID view = T_VIEW_GetSelectableView(name);
    if (view == UNKNOWN_VIEW)
    {
        log_me("[%d]%s: POS script: no view \"%s\"", __LINE__, __func__, name);
        s_scriptError = ERR_BAD_VIEW;
        return;
    }
    (void)H_DATABASE_bUpdateValueS32(CVEW, view, P_NORMAL);
}

void prvCmdWait(const char* args)
{
    char* end = nullptr;
    const double seconds = strtod(args, &end);
    // strtod also accepts words such as "inf" and "nan", so a finite value has to be checked for
    // explicitly.
    if (end == args || !std::isfinite(seconds) || seconds < 0)
    {
        s_scriptError = ERR_NO_WAIT;
        return;
    }
    // Whole tenths of a second; a longer wait than a day is cut to a day.
    const double tenths = seconds * 10 < POS_LONGEST_WAIT_MS / 100 ? seconds * 10 : POS_LONGEST_WAIT_MS / 100;
    // The value was limited before this cast, since converting a double too large for S64 is
    // undefined. "WAIT 2.57" makes 25.7 tenths, cut to 25, and so 2500 ms.
    prvArmPOSTimer((TICKS)((S64)tenths * 100));
}

// Takes a line such as BALLOON 100 200 300 3 "Title" 50 60, then consumes the following lines as
// text up to ENDBALLOON. The balloon is built in a local copy, so a parameter error leaves the
// current one unchanged.
void prvCmdBalloon(const char* args)
{
    if (!*args)
    {
        s_scriptError = ERR_NO_BALLOON;
        return;
    }
    D_BALLOON b = {};
    // x, y, width and lines, each within the screen's reach, then the quoted title.
    long field[4] = {};
    const char* p = args;
    for (long& v : field)
    {
        char* end = nullptr;
        v = strtol(p, &end, 10);
        // end == p means that no number was found; the range also keeps later sums of coordinates
        // far from overflow.
        if (end == p || v < -10000 || v > 10000)
        {
            s_scriptError = ERR_BALLOON_PARAMETERS;
            return;
        }
        p = end;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    const int x = (int)field[0], y = (int)field[1], width = (int)field[2], lines = (int)field[3];
    if (*p != '"' || width < 0 || lines < 0 || lines > 255)
    {
        s_scriptError = ERR_BALLOON_PARAMETERS;
        return;
    }
    const char* title = p + 1;
    const char* close = strchr(title, '"');
    // Without a closing quote the title runs to the end of the line, and no pointer end can
    // follow.
    const size_t tlen = close ? (size_t)(close - title) : strlen(title);
    snprintf(b.title, sizeof b.title, "%.*s", (int)(tlen < sizeof b.title ? tlen : sizeof b.title - 1),
             title);
    b.llAnchor = {x, y};
    b.widthPixels = (U32)width;
    b.heightLines = (U8)lines;
    b.pointerAnchor = {-1, -1};
    if (close)
    {
        char* end1 = nullptr;
        char* end2 = nullptr;
        const long px = strtol(close + 1, &end1, 10);
        const long py = end1 != close + 1 ? strtol(end1, &end2, 10) : 0;
        // Both numbers have to be there and in range, else the balloon simply has no pointer. If
        // the first one is missing, end2 is still null, and the test stops before comparing it.
        if (end1 != close + 1 && end2 != end1 && labs(px) <= 10000 && labs(py) <= 10000)
            b.pointerAnchor = {(S32)px, (S32)py};
    }
    // The text: valid lines up to ENDBALLOON, within one pass over the script.
    size_t used_text = 0;
    char line[POS_LINE_SIZE];
    for (U32 i = 0; i < 2 * s_POS_FileSize + 2; ++i)
    {
        const U32 before = s_u32CurOffset;
        const SCRIPT_LINE kind = T_KEYBOARD_eGetScriptLine(line, nullptr, nullptr);
        if (kind == VALID_LINE)
        {
            // Only ENDBALLOON is treated as a command here; a text line that begins with a word
            // such as WAIT is shown as text and not executed.
            if (T_KEYBOARD_eGetCommand(line) == END_BALLOON) break;
            const size_t n = strlen(line);
            // Room for the line, its LF, the closing CR and a terminator; a line that does not
            // fit is left out.
            if (used_text + n + 3 <= sizeof b.text)
            {
                memcpy(b.text + used_text, line, n);
                used_text += n;
                b.text[used_text++] = '\n';
            }
        }
        if (s_u32CurOffset <= before) break; // the text ended without ENDBALLOON
    }
    // The room check leaves used_text at 498 or less, so the CR and the zero fall at the latest on
    // bytes 498 and 499 of the 500.
    b.text[used_text] = '\r';
    b.text[used_text + 1] = 0;
    BOOLEAN bVisible = FALSE;
    // If SDBV cannot be read, the balloon counts as hidden; it is parsed all the same, so the
    // script goes on behind its text.
    if (!H_DATABASE_bFetchBoolean(SDBV, &bVisible, nullptr, nullptr)) bVisible = FALSE;
    b.bActive = bVisible;
    // An offer opened before this BALLOON line must survive the replacement, or the hint and the
    // right cursor key would stop working for it.
    b.bMoreInfo = s_curBalloon.bMoreInfo;
    s_curBalloon = b;
}

// Scans from the start of the script and leaves s_u32CurOffset moved, so the caller has to restore
// it. The name arrives in capitals while the CHAPTER line is compared as written, so a
// sub-chapter's name has to be in capitals in the script.
bool prvSearchChapterLine(const char* name, U32* pStart)
{
    char line[POS_LINE_SIZE];
    U32 at = 0;
    s_u32CurOffset = 0;
    for (U32 i = 0; i < 2 * s_POS_FileSize + 2; ++i)
    {
        const U32 before = s_u32CurOffset;
        if (T_KEYBOARD_eGetScriptLine(line, &at, nullptr) == VALID_LINE &&
            T_KEYBOARD_eGetCommand(line) == CHAPTER && strcmp(prvArguments(line), name) == 0)
        {
            // The sub-chapter starts at the second valid line after its CHAPTER line.
            char skip[POS_LINE_SIZE];
            if (!prvReadValidLine(skip, nullptr, nullptr) || !prvReadValidLine(skip, pStart, nullptr))
                return false;
            return true;
        }
        if (s_u32CurOffset <= before) break;
    }
    return false;
}

// Opens an offer: puts the named sub-chapter on the stack without entering it. The lines up to
// ENDMOREINFO then play as usual, and the sub-chapter starts if the right cursor key is pressed
// meanwhile.
void prvCmdMoreInfo(const char* args)
{
    char name[CHAPTER_NAME_SIZE];
    snprintf(name, sizeof name, "%s", args);
    prvUpper(name);
    if (!*name)
    {
        s_scriptError = ERR_NO_CHAPTER;
        return;
    }
    // The chapter on top of the stack is not stacked a second time when its offer comes round
    // again.
    if (s_stackTop >= 0 && strcmp(name, s_chptStack[s_stackTop].chapterName) == 0) return;
    if (s_stackTop < 0 || s_stackTop + 1 >= (S8)CHAPTER_STACK_SIZE)
    {
        // Outside a chapter, or no room for one more: the offer plays without its chapter.
        log_me("[%d]%s: POS script: MOREINFO %s not stacked", __LINE__, __func__, name);
        return;
    }
    char line[POS_LINE_SIZE];
    U32 offer = 0, resume = 0;
    if (!prvReadValidLine(line, &offer, nullptr)) return;
    // Reading the first line of the offer moved past it; stepping back lets the search see that
    // line too, in case it is already ENDMOREINFO.
    s_u32CurOffset = offer;
    if (!prvSeekCommand(END_MORE_INFO, line, nullptr) || !prvReadValidLine(line, &resume, nullptr))
    {
        s_scriptError = ERR_NO_CHAPTER;
        return;
    }
    U32 start = 0;
    if (!prvSearchChapterLine(name, &start))
    {
        log_me("[%d]%s: POS script: no chapter %s", __LINE__, __func__, name);
        s_scriptError = ERR_NO_CHAPTER;
        return;
    }
    // The stack is changed only after both the end of the offer and the chapter have been found,
    // so an error leaves it as it was.
    s_chptStack[s_stackTop].chapterResume = resume;
    ++s_stackTop;
    CHAPTER_ITEM& c = s_chptStack[s_stackTop];
    snprintf(c.chapterName, sizeof c.chapterName, "%s", name);
    c.chapterStart = c.chapterResume = start;
    // The searches moved the read position, so it is set back and the offer's own lines play next.
    s_u32CurOffset = offer;
    s_curBalloon.bMoreInfo = TRUE;
}

void prvCmdEndMoreInfo(void)
{
    // The offer ran out without being taken, so its chapter leaves the stack: top 1 with active 0
    // becomes top 0. With both equal there is no waiting chapter to remove.
    if (s_stackTop != s_activeChapter && s_stackTop > 0)
    {
        --s_stackTop;
        s_curBalloon.bMoreInfo = FALSE;
    }
}

// Ids a script may not write: the task mailboxes and the unit header items.
bool prvSettable(FOURCHARID id)
{
    if ((id & 0xFF) == 'T') return false;
    for (FOURCHARID h : s_4chHeader)
        if (h == id) return false;
    return true;
}

void prvCmdSet(const char* line)
{
    // "SET " then the four characters of the id, one separator, the value.
    const size_t n = strlen(line);
    // The id sits at fixed positions: in "SET CVEW 5" it fills characters 4 to 7, character 8
    // separates, and the value begins at 9.
    if (n < 8 || prvIsBlank(line[4]) || prvIsBlank(line[5]) || prvIsBlank(line[6]) || prvIsBlank(line[7]))
    {
        s_scriptError = ERR_NO_FCID;
        return;
    }
    const FOURCHARID id = FOURCHARID((U8)line[4], (U8)line[5], (U8)line[6], (U8)line[7]);
    char word[POS_LINE_SIZE] = {};
    if (n > 9) prvWord(line + 9, word, sizeof word);
    char* end = nullptr;
    errno = 0;
    // Base 0 reads the prefix: "16" and "0x10" both give 16, while "010" is octal and gives 8.
    const unsigned long value = strtoul(word, &end, 0);
    // strtoul would accept a minus sign and wrap the value round, so it is refused here.
    if (!*word || end == word || word[0] == '-')
    {
        s_scriptError = ERR_NO_FCID_DATA;
        return;
    }
    // A refused id is logged and skipped; unlike a malformed line, it does not stop the script.
    if (!prvSettable(id))
    {
        log_me("[%d]%s: POS script: SET %.4s refused", __LINE__, __func__, line + 4);
        return;
    }
    (void)H_DATABASE_bUpdateValueU32(id, (U32)value, P_NORMAL);
}

void prvCmdPhoto(const char* args)
{
    s_scriptError = NO_ERROR;
    char name[POS_LINE_SIZE];
    prvWord(args, name, sizeof name);
    prvUpper(name);
    if (!*name)
    {
        s_scriptError = ERR_NO_NAME;
        prvFreePhoto();
        return;
    }
    if (strcmp(name, "OFF") == 0)
    {
        prvFreePhoto();
        return;
    }
    // A photo is a plain file name: a path from the script must not reach other folders.
    if (strchr(name, '/'))
    {
        s_scriptError = ERR_NO_PHOTO;
        return;
    }
    static const char* const s_aPhotoDirs[] = {"/mnt/mmc0/", "/mnt/mmc1/", "/usr/lorvat/posphoto/480_800/"};
    char path[160] = {};
    // The first folder with a readable file wins, so a photo on a card takes precedence over a
    // built-in one of the same name. An empty path after the loop means that none had it.
    for (const char* dir : s_aPhotoDirs)
    {
        snprintf(path, sizeof path, "%s%s", dir, name);
        if (FILE* f = fopen(U_FILE_sHostPath(path).c_str(), "r"))
        {
            fclose(f);
            break;
        }
        path[0] = 0;
    }
    if (!*path)
    {
        s_scriptError = ERR_NO_PHOTO;
        return;
    }
    // The image request gets the path without its extension: /mnt/mmc0/FISH.BMP becomes
    // /mnt/mmc0/FISH.
    if (char* dot = strchr(path, '.')) *dot = 0;
    // Bounded: a card task that never answers must not hold the keys for ever.
    if (T_VIEW_bRequestSnapshotImage(&s_pPhotoImage, path, SEMA_SERIAL_KEYBOARD_DISABLE))
    {
        // On a timeout s_bShowImage is left as it was, and the script continues with its next
        // line.
        if (L_SEMA_WaitTicks(SEMA_SERIAL_KEYBOARD_DISABLE, POS_PHOTO_WAIT_MS) == 0)
            s_bShowImage = TRUE;
        else
            log_me("[%d]%s: photo %s not loaded in time", __LINE__, __func__, name);
    }
}

// Jumps to the part of the script meant for this model. "SELECTCHAPTER DEFAULT 1 ICE 2" stores 1
// and 2, and an ice model continues after the line "SUBCHAPTER 2", other models after "SUBCHAPTER
// 1".
void prvCmdSelectChapter(const char* line)
{
    memset(s_u32ChapterAssignment, 0, sizeof s_u32ChapterAssignment);
    const size_t n = strlen(line);
    CHAPTER_SLOT slot = CHAPTER_NONE;
    // "SELECTCHAPTER" and one separator take 14 characters, so the arguments start at index 14; a
    // shorter line leaves the loop nothing to do.
    for (const char* p = n > 14 ? line + 14 : line + n; *p;)
    {
        char word[POS_LINE_SIZE];
        size_t k = 0;
        while (p[k] && p[k] != ' ' && k + 1 < sizeof word)
        {
            word[k] = p[k];
            ++k;
        }
        word[k] = 0;
        p += k;
        while (*p && *p != ' ')
            ++p;
        if (*p == ' ') ++p;
        if (strcmp(word, "DEFAULT") == 0)
            slot = CHAPTER_DEFAULT;
        else if (strcmp(word, "ICE") == 0)
            slot = CHAPTER_ICE;
        else if (slot != CHAPTER_NONE && isdigit((unsigned char)word[0]))
        {
            const unsigned long v = strtoul(word, nullptr, 10);
            // A number above 99 is ignored and its slot stays 0. Either way the slot name is used
            // up, so a second number in a row has no effect.
            if (v <= 99) s_u32ChapterAssignment[slot] = (U32)v;
            slot = CHAPTER_NONE;
        }
    }
    s_u32ChapterSelection = s_u32ChapterAssignment[MODEL_bIceModel() ? CHAPTER_ICE : CHAPTER_DEFAULT];
    // 0 marks a missing assignment, so no chapter can have the number 0.
    if (s_u32ChapterSelection == 0)
    {
        s_scriptError = ERR_NO_CHAPTER;
        return;
    }
    char text[POS_LINE_SIZE];
    s_u32CurOffset = 0;
    for (U32 i = 0; i < 2 * s_POS_FileSize + 2; ++i)
    {
        const U32 before = s_u32CurOffset;
        if (T_KEYBOARD_eGetScriptLine(text, nullptr, nullptr) == VALID_LINE &&
            T_KEYBOARD_eGetCommand(text) == SUB_CHAPTER)
        {
            const char* arg = prvArguments(text);
            // Returning here leaves the read position behind the SUBCHAPTER line, which is where
            // the next step reads.
            if (isdigit((unsigned char)*arg) && strtoul(arg, nullptr, 10) == s_u32ChapterSelection) return;
        }
        if (s_u32CurOffset <= before) break;
    }
    s_scriptError = ERR_NO_CHAPTER;
}

// Keys of a KEY line.
struct POS_KEY_NAME
{
    const char* name;
    U32 key;
    CURSOR_POSITION cursor;
};
// The names are in capitals because the word is raised before the comparison. The four directions
// share KEY_BIT_CURSOR and differ in the cursor position alone.
const POS_KEY_NAME s_aPOSKeys[] = {
    {"POWER", KEY_BIT_POWER, CURSOR_ILLEGAL},     {"VIEW", KEY_BIT_VIEW, CURSOR_ILLEGAL},
    {"MENU", KEY_BIT_MENU, CURSOR_ILLEGAL},       {"EXIT", KEY_BIT_EXIT, CURSOR_ILLEGAL},
    {"+", KEY_BIT_ZOOM_IN, CURSOR_ILLEGAL},       {"-", KEY_BIT_ZOOM_OUT, CURSOR_ILLEGAL},
    {"MARK", KEY_BIT_MARK, CURSOR_ILLEGAL},       {"GOTO", KEY_BIT_GOTO, CURSOR_ILLEGAL},
    {"INFO", KEY_BIT_INFO, CURSOR_ILLEGAL},       {"CURSOR_RIGHT", KEY_BIT_CURSOR, CURSOR_EAST},
    {"CURSOR_LEFT", KEY_BIT_CURSOR, CURSOR_WEST}, {"CURSOR_DOWN", KEY_BIT_CURSOR, CURSOR_SOUTH},
    {"CURSOR_UP", KEY_BIT_CURSOR, CURSOR_NORTH},
};

// Runs one script line and arms the timer for the next. Each command reports failure through
// s_scriptError, which is checked once after the switch.
void prvExecuteLine(char* line)
{
    const POS_COMMAND cmd = T_KEYBOARD_eGetCommand(line);
    const char* args = prvArguments(line);
    bool bRedraw = false;
    TICKS next = POS_NEXT_LINE_MS;
    switch (cmd)
    {
    case CHAPTER:
        prvCmdChapter(args);
        break;
    case END_CHAPTER:
        prvCmdEndChapter();
        break;
    case CHANGE_VIEW:
        prvCmdView(args);
        bRedraw = true;
        break;
    case CHANGE_KEY:
        T_KEYBOARD_vHandlePOSKeyChange(line);
        break;
    case WAIT:
        prvCmdWait(args);
        next = -1; // armed by the command
        break;
    case BALLOON:
        prvCmdBalloon(args);
        bRedraw = true;
        break;
    case NO_BALLOON:
        s_curBalloon.bActive = FALSE;
        bRedraw = true;
        break;
    case MORE_INFO:
        prvCmdMoreInfo(args);
        break;
    case END_MORE_INFO:
        prvCmdEndMoreInfo();
        bRedraw = true;
        break;
    case SET_DB_ITEM:
        prvCmdSet(line);
        next = POS_AFTER_SET_MS;
        break;
    case TARNWOLDENON:
    case TARNWOLDENOFF:
        U_CHART_GENERIC_vSetPOSMode(cmd == TARNWOLDENON ? TRUE : FALSE);
        break;
    case PHOTO:
        prvCmdPhoto(args);
        break;
    case SPLASH:
        (void)H_DATABASE_bUpdateValueS32(CVEW, STARTUP_SPLASH_VIEW_PRIORITY, P_NORMAL);
        break;
    case EXIT_MESSAGE_BOX:
        prvShowExitBox();
        break;
    case SELECT_CHAPTER:
        prvCmdSelectChapter(line);
        break;
    default: // END_BALLOON alone, SUBCHAPTER, unknown words
        break;
    }
    // No timer is armed on an error, so the script stands still; the redraw brings up the error
    // text.
    if (s_scriptError != NO_ERROR)
    {
        log_me("[%d]%s: POS script stopped: %s", __LINE__, "T_KEYBOARD_vProcessPOSScript",
               errorMessages[s_scriptError]);
        s_tNextStep = -1;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    // WAIT has set its own delay, and arming again here would replace it with the usual 100 ms.
    if (next >= 0) prvArmPOSTimer(next);
    log_me("[%d]%s: POS script: %s (next step in %d ms)", __LINE__, "T_KEYBOARD_vProcessPOSScript", line,
           (int)s_tNextStep);
    if (bRedraw) (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- demo mode control --------------------------------------------------------------------

void prvEnsurePOSTimer(void)
{
    if (!s_pPOSTimer) s_pPOSTimer = L_TIMER_Allocate();
    // Nothing but this timer moves the demo on by itself, so failing to get one is fatal.
    if (!s_pPOSTimer) ERROR_FATAL("No POS timer");
}

// The first step of a demo picks its source: the card script, then the built-in script of the
// current language, then the built-in cycle of views. Later steps branch on s_bUseDefaultPOS,
// which is settled here.
void prvStartTutorial(void)
{
    s_bTutorialStarted = TRUE;
    T_DEMO_vBroadcastResetPos();
    s_scriptError = NO_ERROR;
    if (!prvLoadCardScript())
    {
        const TUTORIAL_DATA t = prvInternalScript(nCurrentLanguage());
        s_pPOS_FileData = t.data;
        s_POS_FileSize = t.dataSize;
        s_bUsingExtScript = FALSE;
    }
    // The error has to be tested as well: a refused card script also leaves the data pointer null,
    // but must not start the built-in cycle.
    if (!s_pPOS_FileData && s_scriptError == NO_ERROR)
        s_bUseDefaultPOS = TRUE;
    else
    {
        // A script (or a card script refused: its error shows and the keys stay taken until
        // Exit restarts the tutorial).
        (void)U_KEYBOARD_bRegisterKeys(M_KEYB, KEY_MASK_ALL_BUT_POWER, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                       REGISTER_POS_TUTORIAL);
        prvSetKeyClicks(FALSE);
        (void)H_DATABASE_bUpdateEverythingBoolean(SDBV, TRUE, P_DEFAULT_SETTING, D_UNKNOWN, Demo_Balloons,
                                                  DB_NEVER_EXPIRES);
        (void)H_DATABASE_bRegisterForDataWithConditions(SDBV, M_KEYB, TRUE, FALSE, FALSE);
        static const DB_TEXT_TABLE s_aHiddenVisible[2] = {Hidden, Visible};
        static const U32 s_aHiddenVisibleValues[2] = {0, 1};
        (void)U_MENU_bRegisterMainSelectorMenu(Demo_Balloons, Setup, MENU_PRIORITY_0, SDBV, 2,
                                               s_aHiddenVisible, s_aHiddenVisibleValues, M_ADVANCED);
        prvShowExitBox();
    }
    prvRegisterPOSLayer();
    T_STARTUP_vRegisterSplashScreen();
    prvArmPOSTimer(POS_FIRST_STEP_MS);
    s_bInTutorial = TRUE;
}

void prvDefaultCycleStep(void)
{
    U32 state = 0;
    // The state is read anew at each step, so the cycle ends by itself once the unit has left
    // point of sale. Releasing and clearing the timer makes sure that no further step follows.
    if (!H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) || state != STATE_POINT_OF_SALE)
    {
        if (s_pPOSTimer) (void)L_TIMER_Release(s_pPOSTimer);
        s_pPOSTimer = nullptr;
        s_tNextStep = -1;
        s_bPOSMode = FALSE;
        (void)U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    if (!s_bPOSKeyPressDetected)
    {
        const POS_SCRIPT_ITEM& it = s_scriptItems[s_u32POSScriptIndex];
        if (it.changeView != NO_VIEW_PRIORITY)
            (void)H_DATABASE_bUpdateValueS32(CVEW, it.changeView, P_NORMAL);
        if (it.changeDatabaseItem != 0)
            (void)H_DATABASE_bUpdateValueU32(it.changeDatabaseItem, it.changeDatabaseItemTo, P_NORMAL);
        // The mailbox is looked up only when the step has both a key and a receiver; 0 means that
        // nothing is sent.
        const MBOX to = it.issueKeyStroke && it.sendKeyTo ? U_TASKMBOX_mboxFetch(it.sendKeyTo) : 0;
        if (to)
            T_KEYBOARD_vSendKeyChange(to, it.issueKeyStroke, it.changeKeyState, it.repeatCount,
                                      it.changeCursorPosition, 0, NORMAL_PRIORITY);
        prvArmPOSTimer(it.delayToNextState);
        s_u32POSScriptIndex = (s_u32POSScriptIndex + 1) % 4;
        return;
    }
    // Reached when the timer runs out after a customer's key, that is after three minutes without
    // another one. The cycle begins again at step 0 with its layer registered.
    prvArmPOSTimer(POS_RESTART_MS);
    s_bPOSKeyPressDetected = FALSE;
    prvSetKeyClicks(FALSE);
    T_DEMO_vBroadcastResetPos();
    s_u32POSScriptIndex = 0;
    prvRegisterPOSLayer();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// One step of the demo; the caller must hold RES_POS_TUTORIAL. The first call chooses and loads
// the source, later calls play a script line or a step of the cycle.
void prvDemoStepLocked(void)
{
    // Cleared first, so a step that arms no timer reports -1 and not the delay of the step before.
    s_tNextStep = -1;
    if (!s_bTutorialStarted)
        prvStartTutorial();
    else if (!s_bUseDefaultPOS)
        T_KEYBOARD_vProcessPOSScript();
    else
        prvDefaultCycleStep();
    prvSetKeyClicks(FALSE);
}

// Entering point of sale needs the timer before it can be armed; the step that follows 2 ms later
// does the rest. Leaving it takes down the layer and releases the timer, so the steps stop.
void prvPOSStateChanged(U32 state)
{
    if (state == STATE_POINT_OF_SALE)
    {
        s_bPOSMode = TRUE;
        prvSetKeyClicks(FALSE);
        prvEnsurePOSTimer();
        prvArmPOSTimer(POS_RESTART_MS);
        prvRegisterPOSLayer();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        T_DEMO_vBroadcastResetPos();
        return;
    }
    s_bPOSMode = FALSE;
    prvSetKeyClicks(TRUE);
    (void)U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
    if (s_pPOSTimer) (void)L_TIMER_Release(s_pPOSTimer);
    s_pPOSTimer = nullptr;
}

void prvPOSCardChanged(const char* pcScript)
{
    L_MUTEX_Guard g(RES_POS_TUTORIAL);
    // The file is opened just to see whether it exists: a card without a script, or one taken out,
    // leaves the running demo alone. The script itself is read by the first step after the
    // restart.
    if (FILE* f = fopen(U_FILE_sHostPath(pcScript).c_str(), "r"))
    {
        fclose(f);
        T_KEYBOARD_vRestartTutorial();
    }
}

// ---- demo layer ---------------------------------------------------------------------------

void prvFilledBox(BITMAP* b, U32 colorIndex, S32 x, S32 y, S32 w, S32 h)
{
    // Sizes are signed up to here; a negative one cast to U32 would turn into an enormous box.
    if (w <= 0 || h <= 0) return;
    POINT at = {x, y};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[colorIndex], &at, (U32)w, (U32)h);
}

void prvDrawExitBox(BITMAP* b)
{
    // Draws a frame w + 34 wide and 37 high with no bar at ay, where the box stands on the screen
    // edge. The text starts at (800 - w) / 2, which is 17 right of the anchor set by
    // prvShowExitBox.
    const S32 ax = s_exitBoxAnchor.x, ay = s_exitBoxAnchor.y, w = prvExitTextWidth();
    prvFilledBox(b, 32, ax, ay, 2, 37);
    prvFilledBox(b, 236, ax + 2, ay, 1, 35);
    prvFilledBox(b, 32, ax, ay + 35, w + 34, 2);
    prvFilledBox(b, 236, ax + 2, ay + 34, w + 30, 1);
    prvFilledBox(b, 32, ax + 32 + w, ay, 2, 37);
    prvFilledBox(b, 239, ax + 31 + w, ay, 1, 34);
    POINT at = {ax + 3, ay};
    G_BOX_vDrawFilledAlpha(b, gCOLOR_pcolColorTable[238], &at, (U32)(w + 28), 34, 63);
    POINT text = {(800 - w) / 2, ay + 10};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[35], &text, prvFont17(true),
                  reinterpret_cast<const BYTE*>(Press_exit_to_leave_demo[nCurrentLanguage()]));
}

// The balloon text with its annotations; FALSE when an annotation is not known.
bool prvDrawBalloonText(BITMAP* b, const D_BALLOON& bl)
{
    const FONT_DEF* f = prvFont17(false);
    const COLOR c = gCOLOR_pcolColorTable[35];
    const S32 left = bl.llAnchor.x + 18;
    // Starts at the top line and works downward: with 3 lines the first baseline is at y + 29 + 2
    // x 34 = y + 97, and the last one at y + 29.
    POINT pen = {left, bl.llAnchor.y + 29 + ((S32)bl.heightLines - 1) * BALLOON_LINE_PIXELS};
    for (const char* p = bl.text; *p && *p != '\r' && p < bl.text + sizeof bl.text; ++p)
    {
        if (*p == '\n')
        {
            pen.y -= BALLOON_LINE_PIXELS;
            pen.x = left;
            continue;
        }
        if (*p != '[')
        {
            G_FONTS_vPut(b, c, &pen, f, (BYTE)*p);
            continue;
        }
        // The search is bounded by the text buffer; an opening bracket without its closing one
        // counts as an unknown annotation and stops the script.
        const char* close = static_cast<const char*>(memchr(p, ']', (size_t)(bl.text + sizeof bl.text - p)));
        if (!close) return false;
        char a[POS_LINE_SIZE] = {};
        const size_t n = (size_t)(close - p + 1) < sizeof a - 1 ? (size_t)(close - p + 1) : sizeof a - 1;
        memcpy(a, p, n);
        prvUpper(a);
        p = close;
        // Blanks after an annotation are swallowed, so the spacing comes from the annotation
        // alone.
        while (p[1] == ' ')
            ++p;
        // An annotation is known by its first two letters, and its number is read from the eighth
        // character on: "[HSPACE 20]" gives 20. One without a number counts as 0.
        const long number = n > 7 ? strtol(a + 7, nullptr, 10) : 0;
        // These two kinds are accepted but draw nothing and do not move the pen.
        if (strncmp(a + 1, "IC", 2) == 0 || strncmp(a + 1, "BI", 2) == 0) continue;
        if (strncmp(a + 1, "BU", 2) == 0)
        {
            POINT centre = {pen.x + 5, pen.y + 9};
            G_CIRCLE_vDrawFilled(b, c, &centre, 5);
            pen.x += 20;
        }
        else if (strncmp(a + 1, "HS", 2) == 0)
            pen.x += (S32)number;
        else if (strncmp(a + 1, "VS", 2) == 0)
        {
            // Goes to a new line first, unless the pen still stands where an earlier vertical
            // space left it; two in a row therefore drop one line plus both amounts.
            if (pen.x != bl.llAnchor.x + 10)
            {
                pen.y -= BALLOON_LINE_PIXELS;
                pen.x = bl.llAnchor.x + 10;
            }
            pen.y -= (S32)number;
        }
        else
            return false;
    }
    return true;
}

void prvDrawScriptLayer(BITMAP* b)
{
    // An error replaces the whole layer, photo and balloon included.
    if (s_scriptError != NO_ERROR)
    {
        U_DIALOG_vDrawDialog(b, errorMessages[s_scriptError], prvFont17(true), nullptr, nullptr,
                             JUSTIFICATION_CENTER, JUSTIFICATION_SCREEN_CENTER);
        return;
    }
    // Copied before the balloon is drawn, so that the balloon lies on top of the photo.
    if (s_bShowImage && s_pPhotoImage) G_BMP_vCopyRegion(s_pPhotoImage, b, 0, 0, G_SCREEN_WIDTH);
    if (s_curBalloon.bActive)
    {
        D_BALLOON& bl = s_curBalloon;
        // 3 lines give 3 x 34 + 20 = 122 pixels; a balloon without lines still gets 43. The 36
        // added to the width below are the 18 pixel margins on both sides of the text.
        const S32 h = bl.heightLines ? bl.heightLines * BALLOON_LINE_PIXELS + 20 : 43;
        U_DIALOG_vDrawBorderAndTitle(b, &bl.llAnchor, reinterpret_cast<const BYTE*>(bl.title),
                                     JUSTIFICATION_CENTER, (int)bl.widthPixels + 36, h + 55, h, FALSE);
        if (!prvDrawBalloonText(b, bl))
        {
            // Seen on the next step: the script stops there.
            s_scriptError = ERR_BAD_ANNOTATION;
            (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        }
        if (bl.bMoreInfo)
        {
            POINT at = {bl.llAnchor.x + 18, bl.llAnchor.y + 8};
            G_STRING_vPut(b, gCOLOR_pcolColorTable[35], &at, prvFont17(false),
                          reinterpret_cast<const BYTE*>(Press_for_more_information[nCurrentLanguage()]));
        }
    }
}

} // namespace

// ---- the keyboard task's calls ------------------------------------------------------------

void T_DEMO_vRunSystem(void)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(CCST, M_KEYB, TRUE, FALSE, FALSE);
    U32 state = 0;
    // Outside point of sale just the registration for CCST remains, and its next change starts the
    // demo through prvPOSStateChanged.
    if (!H_DATABASE_bFetchU32(CCST, &state, nullptr, nullptr) || state != STATE_POINT_OF_SALE) return;
    s_bPOSMode = TRUE;
    prvSetKeyClicks(FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(CSD0, M_KEYB, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(CSD1, M_KEYB, TRUE, FALSE, FALSE);
    // A tutorial already under way keeps its position, its exit box and its pending timer.
    if (!s_bTutorialStarted)
    {
        s_exitBoxAnchor = {-1, -1};
        prvEnsurePOSTimer();
        prvArmPOSTimer(POS_FIRST_STEP_MS);
    }
    if (!s_bInTutorial || s_bUseDefaultPOS)
    {
        prvRegisterPOSLayer();
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    T_DEMO_vBroadcastResetPos();
}

// Spreads the changes of registered database items. Switching the balloons off also clears CDSM,
// which T_KEYBOARD_vProcessPOSScript sets again at each step as long as balloons are visible.
void T_DEMO_vNewData(const MESSAGE_NEW_DATA* m)
{
    const FOURCHARID id = m->FourCharId;
    if (id == SMDL)
        T_DEMO_vBroadcastResetPos();
    else if (id == CCST)
        prvPOSStateChanged(m->dbValue.u32Value);
    else if (id == CSD0)
        prvPOSCardChanged("/mnt/mmc0/POSDemo.txt");
    else if (id == CSD1)
        prvPOSCardChanged("/mnt/mmc1/POSDemo.txt");
    else if (id == SDBV && !m->dbValue.bValue)
        (void)H_DATABASE_bUpdateEverythingBoolean(CDSM, FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
}

// The lock is taken here and not in the step itself, so that T_DEMO_tStepForTest can run the same
// step and read its result under one lock.
void T_DEMO_vStep(void)
{
    L_MUTEX_Guard g(RES_POS_TUTORIAL);
    prvDemoStepLocked();
}

void T_DEMO_vKeyNotice(void)
{
    // Serves the built-in cycle and the time before a tutorial has started; while a script plays,
    // T_DEMO_vKey handles the keys.
    if (!s_bPOSMode || (s_bInTutorial && !s_bUseDefaultPOS)) return;
    if (!s_bPOSKeyPressDetected)
    {
        s_bPOSKeyPressDetected = TRUE;
        prvSetKeyClicks(TRUE);
        (void)H_DATABASE_bUpdateValueU32(SCPP, 0, P_NORMAL);
    }
    // Every key pushes the restart another three minutes away, while the block above runs for the
    // first key only.
    prvArmPOSTimer(POS_CUSTOMER_MS);
    (void)U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Handles the keys registered for the tutorial. Exit ends it and leaves the unit to the customer,
// the right cursor key enters a sub-chapter on offer, and other presses get the bad-key click.
void T_DEMO_vKey(const MSG_KEY_CHANGE* k)
{
    if (!s_bInTutorial) return;
    const bool press = k->state == KEY_DOWN;
    if (k->key == KEY_BIT_EXIT)
    {
        prvSetKeyClicks(TRUE);
        if (!press) return;
        {
            L_MUTEX_Guard g(RES_POS_TUTORIAL);
            T_KEYBOARD_vRestartTutorial();
        }
        // Has to follow the restart, which arms 100 ms: this longer delay gives the customer three
        // minutes before the tutorial loads again.
        prvArmPOSTimer(POS_CUSTOMER_MS);
        (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        return;
    }
    if (!press)
    {
        prvSetKeyClicks(FALSE);
        return;
    }
    prvSetKeyClicks(TRUE);
    if (k->key == KEY_BIT_CURSOR && k->cursor == CURSOR_EAST)
    {
        L_MUTEX_Guard g(RES_POS_TUTORIAL);
        // A top above the active level means that an offered chapter is waiting.
        if (s_curBalloon.bMoreInfo && s_stackTop > s_activeChapter)
        {
            T_DEMO_vBroadcastResetPos();
            ++s_activeChapter;
            // Only the read position moves; the timer already pending runs out as planned, and its
            // step then reads the first line of the sub-chapter.
            s_u32CurOffset = s_chptStack[s_activeChapter].chapterStart;
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        }
        else
            (void)L_SEMA_Signal(s_curBalloon.bMoreInfo ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
        return;
    }
    (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
}

// ---- the script and the layer -------------------------------------------------------------

const char* T_DEMO_pcScriptErrorText(ERROR_CODE eCode)
{
    return eCode > NO_ERROR && eCode < MAX_ERROR_CODES ? errorMessages[eCode] : nullptr;
}

// Reads one piece of the script at the current position: blank rest, remark or line. The position
// then stands behind it or, at the end of the text, back at 0. For "WAIT 5", CR, LF, "SPLASH" the
// first call leaves it at 8, the second at 0. scriptLine must hold POS_LINE_SIZE bytes, and
// *lineOffset is written for a valid line only.
SCRIPT_LINE T_KEYBOARD_eGetScriptLine(char* scriptLine, U32* lineOffset, const U32* gotoOffset)
{
    if (gotoOffset) s_u32CurOffset = *gotoOffset;
    const char* t = s_pPOS_FileData;
    const U32 n = t ? s_POS_FileSize : 0;
    // With no script n is 0, so the call returns BLANK_LINE without touching the text.
    U32 o = s_u32CurOffset < n ? s_u32CurOffset : 0;
    scriptLine[0] = 0;
    while (o < n && prvIsBlank(t[o]))
        ++o;
    if (o >= n)
    {
        s_u32CurOffset = 0; // text ends in white space: wrap
        return BLANK_LINE;
    }
    if (o + 1 < n && t[o] == '/' && t[o + 1] == '/')
    {
        while (o < n && t[o] != '\n')
            ++o;
        if (o < n) ++o;
        if (o < n && t[o] == '\r') ++o;
        s_u32CurOffset = o < n ? o : 0;
        return COMMENT_LINE;
    }
    const U32 start = o;
    size_t len = 0;
    for (; o < n && t[o] != '\r' && t[o] != '\n'; ++o)
        if (len + 1 < POS_LINE_SIZE) scriptLine[len++] = t[o]; // the rest of a long line is dropped
    while (o < n && (t[o] == '\r' || t[o] == '\n'))
        ++o;
    while (len > 0 && prvIsBlank(scriptLine[len - 1]))
        --len;
    scriptLine[len] = 0;
    s_u32CurOffset = o < n ? o : 0;
    if (lineOffset) *lineOffset = start;
    return VALID_LINE;
}

// Finds the command from the first word of a line, in any mix of capitals and small letters. The
// whole word has to match, so "WAITING" is no command.
POS_COMMAND T_KEYBOARD_eGetCommand(const char* scriptLine)
{
    static const struct
    {
        const char* word;
        POS_COMMAND cmd;
    } s_aCommands[] = {
        {"CHAPTER", CHAPTER},
        {"ENDCHAPTER", END_CHAPTER},
        {"VIEW", CHANGE_VIEW},
        {"KEY", CHANGE_KEY},
        {"WAIT", WAIT},
        {"BALLOON", BALLOON},
        {"ENDBALLOON", END_BALLOON},
        {"NOBALLOON", NO_BALLOON},
        {"MOREINFO", MORE_INFO},
        {"ENDMOREINFO", END_MORE_INFO},
        {"SET", SET_DB_ITEM},
        {"TARNWOLDENON", TARNWOLDENON},
        {"TARNWOLDENOFF", TARNWOLDENOFF},
        {"PHOTO", PHOTO},
        {"SPLASH", SPLASH},
        {"EXITMESSAGEBOX", EXIT_MESSAGE_BOX},
        {"SELECTCHAPTER", SELECT_CHAPTER},
        {"SUBCHAPTER", SUB_CHAPTER},
    };
    char word[COMMAND_WORD_MAX + 1];
    size_t n = 0;
    for (; scriptLine[n] && scriptLine[n] != ' ' && scriptLine[n] != '\t'; ++n)
    {
        // A sixteenth character rules out every known command and would overrun the buffer.
        if (n == COMMAND_WORD_MAX) return BAD_COMMAND;
        word[n] = (char)toupper((unsigned char)scriptLine[n]);
    }
    word[n] = 0;
    // Every line of a script is looked up, a balloon's text lines too: the first letter
    // passes over most words without a whole comparison.
    for (const auto& c : s_aCommands)
        if (c.word[0] == word[0] && strcmp(word, c.word) == 0) return c.cmd;
    return BAD_COMMAND;
}

// Cuts the text in place at the first // together with the blanks before it, and returns the same
// pointer. Text without a remark is left as it is, trailing blanks included.
char* T_KEYBOARD_psTrim(char* psIn)
{
    char* comment = strstr(psIn, "//");
    if (!comment) return psIn;
    while (comment > psIn && (comment[-1] == ' ' || comment[-1] == '\t'))
        --comment;
    *comment = 0;
    return psIn;
}

// Expects the whole script line, command word included, as in the "key VIEW" of the preamble.
void T_KEYBOARD_vHandlePOSKeyChange(const char* scriptLine)
{
    char word[COMMAND_WORD_MAX + 1];
    prvWord(prvArguments(scriptLine), word, sizeof word);
    prvUpper(word);
    if (!*word)
    {
        s_scriptError = ERR_NO_KEY;
        return;
    }
    const POS_KEY_NAME* k = nullptr;
    for (const POS_KEY_NAME& c : s_aPOSKeys)
        if (strcmp(word, c.name) == 0) k = &c;
    if (!k)
    {
        s_scriptError = ERR_BAD_KEY;
        return;
    }
    MBOX to = 0;
    U32 flag = 0;
    // If no registrant is found, the line passes without an error and the script goes on.
    if (!T_KEYBOARD_bFirstRegistrant(k->key, M_KEYB, &to, &flag)) return;
    // Press and release, whatever transitions the registrant asked for.
    T_KEYBOARD_vSendKeyChange(to, k->key, KEY_DOWN, 1, k->cursor, flag, EXTREMELY_HIGH_PRIORITY);
    T_KEYBOARD_vSendKeyChange(to, k->key, KEY_UP, 1, k->cursor, flag, EXTREMELY_HIGH_PRIORITY);
}

// One step of the script; the caller holds RES_POS_TUTORIAL. The View strokes of the preamble come
// first, then one valid line is read and executed per step.
void T_KEYBOARD_vProcessPOSScript(void)
{
    BOOLEAN bBalloons = FALSE;
    if (H_DATABASE_bFetchBoolean(SDBV, &bBalloons, nullptr, nullptr) && bBalloons)
        (void)H_DATABASE_bUpdateEverythingBoolean(CDSM, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    if (s_u32PreambleCount > 0)
    {
        --s_u32PreambleCount;
        log_me("[%d]%s: POS script: View before the first line (%u more)", __LINE__, __func__,
               (unsigned)s_u32PreambleCount);
        T_KEYBOARD_vHandlePOSKeyChange("key VIEW");
        prvArmPOSTimer(POS_PREAMBLE_MS);
        return;
    }
    // No timer is armed on this path, so nothing more happens until T_KEYBOARD_vRestartTutorial
    // clears the error.
    if (s_scriptError != NO_ERROR) return; // stands still showing the error
    if (!prvReadValidLine(s_aTextLine, nullptr, nullptr))
    {
        log_me("[%d]%s: POS script has no line", __LINE__, __func__);
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    prvExecuteLine(s_aTextLine);
}

// Brings everything back to the state before the first step; both callers hold RES_POS_TUTORIAL,
// since script and photo are freed here. With s_bTutorialStarted cleared, the next step chooses
// and loads the script anew, so a changed card takes effect.
void T_KEYBOARD_vRestartTutorial(void)
{
    log_me("[%d]%s: POS tutorial restarted", __LINE__, __func__);
    s_scriptError = NO_ERROR;
    s_bTutorialStarted = s_bInTutorial = s_bPOSKeyPressDetected = FALSE;
    s_bUseDefaultPOS = FALSE;
    memset(&s_curBalloon, 0, sizeof s_curBalloon);
    s_u32PreambleCount = POS_PREAMBLE_AFTER_RESTART;
    s_u32CurOffset = 0;
    s_stackTop = s_activeChapter = -1;
    s_exitBoxAnchor = {-1, -1};
    prvFreeScript();
    prvFreePhoto();
    memset(s_u32ChapterAssignment, 0, sizeof s_u32ChapterAssignment);
    s_u32ChapterSelection = 0;
    (void)U_KEYBOARD_bUnregisterKeys(M_KEYB, KEY_MASK_ALL_BUT_POWER);
    (void)H_DATABASE_bUpdateEverythingBoolean(CDSM, FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    T_STARTUP_vUnRegisterSplashScreen();
    // The timer is only armed, not released, because the demo goes on with a fresh start.
    prvArmPOSTimer(POS_FIRST_STEP_MS);
    // The exit box and any error box go now, not at the next view change.
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_KEYBOARD_vDrawPOSMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    L_MUTEX_Guard g(RES_POS_TUTORIAL);
    if (s_bUseDefaultPOS || !s_bInTutorial)
    {
        // The index has already moved on to the next step, so the message on screen belongs to the
        // one before it; index 0 wraps back to 3.
        const POS_SCRIPT_ITEM& before = s_scriptItems[s_u32POSScriptIndex == 0 ? 3 : s_u32POSScriptIndex - 1];
        if (before.pMessageString)
            U_DIALOG_vDrawDialog(pBitmap, before.pMessageString[nCurrentLanguage()],
                                 U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                                                : myriad_pro_bold_size14_font_def_ptr,
                                 nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM);
        return;
    }
    prvDrawScriptLayer(pBitmap);
    // Drawn last, so that it stays visible above photo and balloon.
    if (s_exitBoxAnchor.x >= 0 && s_exitBoxAnchor.y >= 0) prvDrawExitBox(pBitmap);
}

namespace
{
// Signals the semaphore of the demo timer instead of running the step here, so the step is taken
// by whichever task waits for that timer.
BOOLEAN prvDemoStepLine(const char* line)
{
    if (strcmp(line, "demo step") != 0) return FALSE;
    (void)L_SEMA_Signal(SEMA_TIMER_POS);
    DD_CONTROL_vAnswer("demo step");
    return TRUE;
}
} // namespace

void T_DEMO_vRegisterControlLines(void)
{
    DD_CONTROL_vRegister("demo step", prvDemoStepLine);
}

// Runs a step at once on the caller's thread and returns the delay it asked for in ms, or -1 when
// it armed nothing, as after a script error.
TICKS T_DEMO_tStepForTest(void)
{
    L_MUTEX_Guard g(RES_POS_TUTORIAL);
    prvDemoStepLocked();
    return s_tNextStep;
}

ERROR_CODE T_DEMO_eScriptErrorForTest(void)
{
    L_MUTEX_Guard g(RES_POS_TUTORIAL);
    return s_scriptError;
}

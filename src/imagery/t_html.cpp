// The HTML task (pilot-book pages) on its own thread; its view is drawn on the view task's
// thread, and the information dialog asks it for a port's page.
#include "imagery/t_html.h"
#include "chart/u_chart_cache.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icon.h"
#include "graphics/g_icons.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "imagery/htwww.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_path.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Runs the pilot-book browser as a mailbox-driven task: T_HTML_vMain sets up, waits on
// SEMA_MBOX_HTML and has prvHandle work through the messages. Loads and refreshes are posted, so
// callers on other threads do not touch the page. prvLoadPage lays a page out into the spare
// record and prvDrawPage paints it into the inactive bitmap, then swaps the bitmaps under the draw
// resource. T_HTML_vDrawHtmlView copies the active one on the view task's thread. Pages load only
// after CMD_ID_RUN_SYSTEM has set up the browser.
constexpr FOURCHARID CVEW = FCID("CVEW"), CVAS = FCID("CVAS"), SZCH = FCID("SZCH"), SPAL = FCID("SPAL"),
                     CSD0 = FCID("CSD0"), CSD1 = FCID("CSD1"), IPPB = FCID("IPPB");
constexpr U32 PANE_BACKGROUND = 238;
constexpr S32 SCREEN_WIDTH = 800, BITMAP_ROWS = 480;
// Leaves 52 rows above for the title and 480 - 52 - 369 = 59 rows below for the buttons.
constexpr S32 PAGE_TOP_ROW = 52, PAGE_ROWS = 369; // the page area of the bitmap, from its top row
constexpr S32 LINE_STEP = 19;
constexpr U32 PAGE_BUFFER_WORDS = 192000; // 800 x 480 pixels of 16 bits
// Used to unregister, so it has to cover the same keys that prvCheckKeyRegistration registers.
constexpr U32 KEYS = KEY_BIT_GOTO | KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT | KEY_BIT_CURSOR;
const char HOME_PAGE[] = "vuvedava/charts/pb/index.pbp";

U32 HtmlBitmapBuffer0[PAGE_BUFFER_WORDS];
U32 HtmlBitmapBuffer1[PAGE_BUFFER_WORDS];
HTML_BROWSER_INFO s_HtmlBrowserInfo;
// The page shown and the one a load lays out into, so that a page that fails leaves the one
// shown as it was.
HTML_PAGE_INFO s_aPages[2];
bool s_bKeysRegistered = false;
// Follows htk_initToolKit and the shutdown message; while it is false prvLoadPage refuses to load.
bool s_bKitRunning = false;

HTML_BROWSER_INFO& B()
{
    return s_HtmlBrowserInfo;
}

bool prvCard(HTML_DEVICE d)
{
    return d == HTML_DEVICE_MMC0 || d == HTML_DEVICE_MMC1;
}

const char* prvMount(HTML_DEVICE d)
{
    return d == HTML_DEVICE_MMC0 ? "/mnt/mmc0/" : d == HTML_DEVICE_MMC1 ? "/mnt/mmc1/" : nullptr;
}

// A page file of the card of that device (pages may not reach outside their card).
bool prvOnCard(const char* path, HTML_DEVICE d)
{
    // The mount ends in a slash, so /mnt/mmc01/1.pbp does not pass for /mnt/mmc0/. A device that
    // is not a card has no mount and fails.
    const char* mount = prvMount(d);
    return path && mount && strncmp(path, mount, strlen(mount)) == 0 && !strstr(path, "/../");
}

bool prvExists(const char* path)
{
    // Here a file counts as present unless its attributes read 255; prvLoadPage is stricter and
    // wants exactly 0.
    return path && FS_GetFileAttributes(DD_PATH_sResolve(path).c_str()) != 255;
}

BOOLEAN prvBool(FOURCHARID id)
{
    // A failed fetch, an invalid value and a stored FALSE all read as FALSE.
    BOOLEAN v = FALSE, valid = FALSE;
    return H_DATABASE_bFetchBoolean(id, &v, &valid, nullptr) && valid && v ? TRUE : FALSE;
}

void prvSubscribe(FOURCHARID id)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(id, M_HTML, TRUE, FALSE, FALSE);
}

void prvClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// The copy belongs to the caller, who releases it with H_MEMORY_vFree; null stays null.
char* prvCopy(const char* s)
{
    if (!s) return nullptr;
    const size_t n = strlen(s);
    char* p = static_cast<char*>(H_MEMORY_pvMalloc((U32)n + 1));
    memcpy(p, s, n + 1);
    return p;
}

// Builds a load message that owns copies of both strings, so the caller may free its own at once.
// A null URL asks for a refresh of the page shown.
void prvPost(U32 u32BrowserId, const char* pURL, HTML_DEVICE eDevice, const char* pSearchComment,
             BOOLEAN bRelative, BOOLEAN bRedirected)
{
    auto* m = static_cast<MSG_HTML_LOAD_URL*>(H_MEMORY_pvMalloc(sizeof(MSG_HTML_LOAD_URL)));
    memset(m, 0, sizeof *m);
    m->header.Cmd = CMD_ID_HTML_LOAD_URL;
    m->s32BrowserId = (S32)u32BrowserId;
    if (pURL)
    {
        m->pURL = prvCopy(pURL);
        // The copy is made lower case first, so the search below also finds ".HTM". The five bytes
        // written there include the terminator, which drops the rest: "./12.HTML" becomes
        // "./12.pbp".
        for (char* p = m->pURL; *p; ++p)
            *p = (char)tolower((unsigned char)*p);
        // Pages are ".pbp" on the card whatever their links say.
        if (char* htm = strstr(m->pURL, ".htm")) memcpy(htm, ".pbp", 5);
    }
    m->pSearchComment = prvCopy(pSearchComment);
    m->eDevice = eDevice;
    m->bRelative = bRelative;
    m->bRedirected = bRedirected;
    // Once sent, the message and its strings are the receiver's to free; after a failed send they
    // are still owned here.
    if (L_MBOX_Send(M_HTML, m, 3, 0) != 0)
    {
        if (m->pURL) H_MEMORY_vFree(m->pURL);
        if (m->pSearchComment) H_MEMORY_vFree(m->pSearchComment);
        H_MEMORY_vFree(m);
    }
}

// ---- geometry ----
struct GEOMETRY
{
    // The pane's width, the margins left and right of the page, and the bitmap's width, which is
    // the pane's width rounded up to even.
    S32 screen, left, right, draw;
};

GEOMETRY prvGeometry(void)
{
    const HTML_BROWSER_INFO& b = B();
    GEOMETRY g = {b.s32ScreenBitmapWidth, b.s32LeftBitmapMargin, b.s32RightBitmapMargin,
                  b.s32DrawBitmapWidth};
    S32 percent = 50;
    BOOLEAN valid = FALSE;
    // Without a valid split position the window is divided in the middle.
    if (!H_DATABASE_bFetchS32(b.fcidSplitPos, &percent, &valid, nullptr) || !valid) percent = 50;
    if (b.eSplit == SPLIT_FULL_WINDOW)
        g = {SCREEN_WIDTH, 160, 0, SCREEN_WIDTH};
    else if (b.eSplit == SPLIT_LEFT_WINDOW)
    {
        const S32 w = T_VIEW_s32SplitViewLeftWidth(SCREEN_WIDTH, percent);
        // An odd width gets one spare column on the right: w = 401 gives a right margin of 1 and a
        // bitmap of 402. Rows of 16-bit pixels then fill whole 32-bit words, which the row offset
        // in T_HTML_vUpdateBrowserGraphicsContext relies on.
        g = {w, 160, w & 1, w + (w & 1)};
    }
    else if (b.eSplit == SPLIT_RIGHT_WINDOW)
    {
        const S32 w = T_VIEW_s32SplitViewRightWidth(SCREEN_WIDTH, percent);
        // Here the spare column is on the left: w = 399 gives a left margin of 1 and a bitmap of
        // 400. T_HTML_vDrawHtmlView skips that column when it copies.
        g = {w, w & 1, 0, w + (w & 1)};
    }
    // The page buffers hold rows of 800 pixels at most, so the width must not pass that.
    g.draw = std::max((S32)0, std::min(g.draw, SCREEN_WIDTH));
    return g;
}

bool prvGeometryChanged(void)
{
    // Compares what the split position gives now with what the bitmaps were last built for.
    const GEOMETRY g = prvGeometry();
    const HTML_BROWSER_INFO& b = B();
    return g.screen != b.s32ScreenBitmapWidth || g.left != b.s32LeftBitmapMargin ||
           g.right != b.s32RightBitmapMargin || g.draw != b.s32DrawBitmapWidth;
}

// ---- the page number of the page shown, and its buttons ----

// The decimal number between the last "/" and the last "." of the URL; 0 when that is no
// number of at most 15 digits.
S32 prvPageNumber(const char* url)
{
    const char* slash = strrchr(url, '/');
    const char* dot = strrchr(url, '.');
    // Also turns away a URL whose last dot is in a directory name, and one with nothing between
    // slash and dot.
    if (!slash || !dot || dot <= slash + 1 || dot - slash - 1 > 15) return 0;
    S32 n = 0;
    for (const char* p = slash + 1; p < dot; ++p)
    {
        if (!isdigit((unsigned char)*p)) return 0;
        n = n * 10 + (*p - '0');
        // Tested after each digit, so the next step reaches 1000000009 at most and stays within 32
        // bits.
        if (n > 100000000) return 0;
    }
    return n;
}

bool prvRelativeExists(const char* relative)
{
    // Resolved against the page shown and looked for on its card, so cURL and eDevice must already
    // describe that page.
    char* local = HTWWWToLocal(relative, B().cURL, nullptr);
    const bool ok = prvOnCard(local, B().eDevice) && prvExists(local);
    HTMemory_free(local);
    return ok;
}

void prvButtons(void)
{
    HTML_BROWSER_INFO& b = B();
    const S32 n = prvPageNumber(b.cURL);
    // On page 12 the neighbours looked for are ./11.pbp and ./13.pbp. A page without a number,
    // such as an index, has no neighbours, and Home is off when it is the home page itself.
    if (n != 0)
    {
        char rel[32];
        snprintf(rel, sizeof rel, "./%d.pbp", (int)n - 1);
        b.bPrevEnable = prvRelativeExists(rel) ? TRUE : FALSE;
        snprintf(rel, sizeof rel, "./%d.pbp", (int)n + 1);
        b.bNextEnable = prvRelativeExists(rel) ? TRUE : FALSE;
        b.bHomeEnable = TRUE;
    }
    else
    {
        b.bPrevEnable = b.bNextEnable = FALSE;
        b.bHomeEnable = strstr(b.cURL, HOME_PAGE) ? FALSE : TRUE;
    }
}

// ---- loading ----

void prvLoadHomepage(void)
{
    // Tries the first card and then the second, taking the first that is flagged present and has
    // the home page. IPPB then tells the rest of the system whether one was found.
    bool found = false;
    for (int slot = 0; slot < 2 && !found; ++slot)
    {
        if (!prvBool(slot == 0 ? CSD0 : CSD1)) continue;
        const HTML_DEVICE d = slot == 0 ? HTML_DEVICE_MMC0 : HTML_DEVICE_MMC1;
        char* url = T_HTML_psMakeURL("file", nullptr, d, HOME_PAGE);
        // Two allocators are in play: the path goes back through HTMemory_free, the URL through
        // H_MEMORY_vFree.
        char* local = HTWWWToLocal(url, "", nullptr);
        if (prvExists(local))
        {
            // This posts a copy of the URL, so freeing it below does not disturb the load.
            T_HTML_vLoadURL(0, url, d, nullptr, FALSE);
            found = true;
        }
        HTMemory_free(local);
        H_MEMORY_vFree(url);
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(IPPB, found ? TRUE : FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
}

// A page that lays out to nothing: once, to the index page above the page shown when that is
// another page that exists; otherwise it is refused.
bool prvRedirect(const MSG_HTML_LOAD_URL* m, const char* path)
{
    HTML_BROWSER_INFO& b = B();
    // A message that is itself a redirect goes no further, so two empty pages cannot send the task
    // back and forth. Before the first page is shown there is no URL to resolve against.
    if (m->bRedirected || !b.cURL[0]) return false;
    char* target = HTWWWToLocal("../index.pbp", b.cURL, nullptr);
    // prvLoadPage has not yet replaced cURL, so the index is looked for one directory above the
    // old page. If that is the very page that came out empty, nothing is posted.
    const bool ok = prvOnCard(target, b.eDevice) && prvExists(target) && strcmp(target, path) != 0;
    if (ok)
    {
        char* url = HTLocalToWWW(target, "file");
        log_me("HTML: %s is empty, showing %s", path, target);
        // The target is a full URL, hence not relative; the last argument marks the message as
        // redirected.
        if (url) prvPost(0, url, b.eDevice, nullptr, FALSE, TRUE);
        HTMemory_free(url);
    }
    HTMemory_free(target);
    return ok;
}

// TRUE when the page is to be drawn. A page that cannot be shown leaves the one shown as it
// was: one log line and, for a page asked for (not a refresh), a bad click.
bool prvLoadPage(const MSG_HTML_LOAD_URL* m)
{
    HTML_BROWSER_INFO& b = B();
    // A refresh lays the page shown out again from its file, using the stored URL and device.
    const bool bRefresh = m->pURL == nullptr;
    const HTML_DEVICE d = bRefresh ? b.eDevice : m->eDevice;
    if (!prvCard(d) || !s_bKitRunning) return false;
    char* path = bRefresh ? HTWWWToLocal(b.cURL, "", nullptr)
                          : HTWWWToLocal(m->pURL, m->bRelative ? b.cURL : "", nullptr);
    const char* why = nullptr;
    // Takes whichever record is not on show. The record on show is untouched until the load has
    // succeeded.
    HTML_PAGE_INFO* page = b.pPageInfo == &s_aPages[0] ? &s_aPages[1] : &s_aPages[0];
    char* url = nullptr;
    // The first reason found stops the rest, and the later tests depend on the earlier ones: the
    // card test needs a path, the file test a path on the card.
    if (!path)
        why = "no page path";
    else if (!prvOnCard(path, d))
        why = "not on the card";
    else if (FS_GetFileAttributes(DD_PATH_sResolve(path).c_str()) != 0)
        why = "cannot be read";
    if (!why)
    {
        (void)htk_initHtml_Page_Info(page);
        (void)htk_setFgColor(page, 15);
        (void)htk_setBgColor(page, 0x80003A08u);
        (void)htk_setHyperLinkColor(page, 29);
        (void)htk_setHighlightFgColor(page, 0x80000821u);
        (void)htk_setHighlightBgColor(page, 30);
        // The margins come from the current geometry, so that must be up to date before a load.
        // The 19 columns on the right leave room for the scroll bar, which is 6 wide.
        PAGE_DETAILS& pd = page->displayinfo.page_details;
        (void)htk_setTMargin(&pd, 0);
        (void)htk_setBMargin(&pd, 0);
        (void)htk_setLMargin(&pd, b.s32LeftBitmapMargin + 13);
        (void)htk_setRMargin(&pd, b.s32RightBitmapMargin + 19);
        PIXELDIM window = b.GrContext.pixdim;
        // Starts as an error, so a layout that is cut off before it sets the status does not count
        // as done.
        ERRORCODE status = HTK_ERR_RANGE;
        if (U_CHART_CACHE_nArmed([&] { status = htk_loadPage(&window, path, page); }) != 0)
            why = "aborted";
        else if (page->displayinfo.num_display_elements == 0)
            why = prvRedirect(m, path) ? "" : "empty";
        // Too many links or comments is a warning: the page shows what was recorded.
        else if (GP_bIsError(status))
            why = "cannot be laid out";
        else if (!(url = HTLocalToWWW(path, "file")) || strlen(url) >= sizeof b.cURL)
            why = "path too long";
    }
    if (why)
    {
        // An empty reason means that a redirect was posted: the load still ends here, but without
        // a log line or a bad click.
        if (*why)
        {
            log_me("HTML: page %s %s", path ? path : (m->pURL ? m->pURL : "(none)"), why);
            if (!bRefresh) prvClick(false);
        }
        HTMemory_free(path);
        HTMemory_free(url);
        (void)htk_garbageCollect();
        return false;
    }
    // From here on nothing can fail, so URL, device and page record change together.
    snprintf(b.cURL, sizeof b.cURL, "%s", url);
    b.eDevice = d;
    b.pPageInfo = page;
    // Reads cURL and eDevice, so it has to follow them; the focus test below then reads its
    // result.
    prvButtons();
    // A focused link belongs to the page just replaced, and a focused button may now be disabled;
    // either way the focus is dropped.
    if (b.eLinkState == LINK_STATE_HYPERLINK || (b.eLinkState == LINK_STATE_PREVIOUS && !b.bPrevEnable) ||
        (b.eLinkState == LINK_STATE_HOME && !b.bHomeEnable) ||
        (b.eLinkState == LINK_STATE_NEXT && !b.bNextEnable))
        b.eLinkState = LINK_STATE_INACTIVE;
    // A refresh goes back to the top as well. When the message names a comment and it is found,
    // the page opens at that comment's row instead.
    b.StartPos = {0, 0};
    PIXELPOS at = {0, 0};
    if (m->pSearchComment && htk_getCommentPos(page, HTML_START, m->pSearchComment, &at) == HTK_OK)
        b.StartPos = {0, std::max((SINT)0, at.py)};
    HTMemory_free(path);
    HTMemory_free(url);
    (void)htk_garbageCollect();
    return true;
}

// ---- drawing ----

void prvBox(BITMAP* bmp, U32 entry, S32 x, S32 y, S32 w, S32 h)
{
    // The sizes are cast to unsigned below, where a width of -1 would become 4294967295.
    if (w <= 0 || h <= 0) return;
    const POINT at = {x, y};
    G_BOX_vDrawFilled(bmp, gCOLOR_pcolColorTable[entry], &at, (U32)w, (U32)h);
}

void prvScrollBar(BITMAP* bmp, S32 W, S32 R, S32 P, S32 H, S32 Y)
{
    const S32 x = W - R - 6;
    prvBox(bmp, 239, x, 42, 6, 389);
    // A page that fits shows the empty track. The return also keeps P - H above zero for the
    // division below.
    if (P <= H) return;
    // A hundred times the thumb's height. With H = 369 and P = 1000, 100 * H / P is 36, so t =
    // 14004 and the thumb is 140 high.
    const S32 t = (100 * H / P) * 389;
    // A page opened at a comment near its end may start below its last full window.
    const S32 p = std::max((S32)0, std::min((S32)100, 100 - (100 * Y) / (P - H)));
    S32 h = 10, y = 0;
    if (t > 1099)
    {
        h = t / 100;
        // With h = 140 and p = 100 this gives 249 + 42 = 291, and 291 + 140 = 431 is the track's
        // upper edge. With p = 0 the thumb rests on 42.
        y = ((388 - h) * p + p) / 100 + 42;
    }
    else
        y = p * 379 / 100 + 42;
    prvBox(bmp, 240, x, y, 1, h);
    prvBox(bmp, 240, x, y + h - 1, 6, 1);
    prvBox(bmp, 241, x + 1, y + 1, 4, h - 2);
    prvBox(bmp, 242, x + 1, y, 5, 1);
    prvBox(bmp, 242, x + 5, y, 1, h - 1);
}

void prvButton(BITMAP* bmp, S32 centre, const ICON& normal, const ICON& selected, const ICON& unavailable,
               bool bFocused, BOOLEAN bEnabled)
{
    // Focus wins over the enabled state. The normal icon's width places all three, so the button
    // does not move sideways when its state changes.
    const ICON& icon = bFocused ? selected : bEnabled ? normal : unavailable;
    const POINT at = {centre - (S32)G_ICON_u32GetWidth(&normal) / 2,
                      19 - (S32)G_ICON_u32GetHeight(&icon) / 2};
    G_ICON_vPut(bmp, &icon, &at);
}

void prvDrawPage(void)
{
    HTML_BROWSER_INFO& b = B();
    if (!b.bInit) return;
    // Painting needs no lock: the view task copies from the active bitmap alone.
    BITMAP* bmp = &b.HtmlInactiveBitmap;
    const S32 W = b.s32DrawBitmapWidth, L = b.s32LeftBitmapMargin, R = b.s32RightBitmapMargin;
    prvBox(bmp, PANE_BACKGROUND, 0, 0, W, BITMAP_ROWS);
    HTML_PAGE_INFO* page = b.pPageInfo;
    (void)htk_drawPage(page, &b.GrContext, &b.StartPos, nullptr,
                       b.eLinkState == LINK_STATE_HYPERLINK ? 1 : 0);
    prvBox(bmp, 236, L + 3, 434, W - L - 6, 2);
    const FONT_DEF* font =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    const BYTE* title = reinterpret_cast<const BYTE*>(Pilot_Book[nCurrentLanguage()]);
    const S32 tw = (S32)G_STRING_u32GetWidth(font, title), th = (S32)G_STRING_u32GetHeight(font);
    POINT at = {(L + W - tw) / 2, 482 - (th + 44) / 2};
    G_STRING_vPut(bmp, gCOLOR_pcolColorTable[35], &at, font, title);
    const PAGE_DETAILS& pd = page->displayinfo.page_details;
    prvScrollBar(bmp, W, R, pd.max_height, pd.winDim.ph, b.StartPos.py);
    prvBox(bmp, 236, L + 3, 37, W - L - 6, 2);
    // The two dividers cut the width right of L into three cells, and the buttons sit at 1/6, 1/2
    // and 5/6 of it. With W = 400 and L = 1 their centres are 68, 201 and 334.
    prvBox(bmp, 236, L + (W - L) / 3, 1, 2, 36);
    prvBox(bmp, 236, L + 2 * (W - L) / 3, 1, 2, 36);
    prvButton(bmp, L + (W - L + 3) / 6, previous_arrow_icon, previous_arrow_sel_icon,
              previous_arrow_unavail_icon, b.eLinkState == LINK_STATE_PREVIOUS, b.bPrevEnable);
    prvButton(bmp, L + (W - L + 1) / 2, Home_icon, Home_sel_icon, Home_unavail_icon,
              b.eLinkState == LINK_STATE_HOME, b.bHomeEnable);
    prvButton(bmp, L + (5 * (W - L) + 3) / 6, next_arrow_icon, next_arrow_sel_icon, next_arrow_unavail_icon,
              b.eLinkState == LINK_STATE_NEXT, b.bNextEnable);
    {
        // The same resource that T_HTML_vDrawHtmlView holds while copying, so a copy never sees
        // half a swap. Both bitmaps have the same geometry, so exchanging the buffer pointers is
        // enough.
        L_MUTEX_Guard lock(b.DrawResource);
        std::swap(b.HtmlInactiveBitmap.pBuffer, b.HtmlActiveBitmap.pBuffer);
        // The toolkit draws through its own pointer into the page area, which must move with the
        // bitmap's buffer or the next page would be drawn into the one on show.
        std::swap(b.GrContext.vsptr, b.pActiveHtmlBuffer);
        b.bActiveBitmapValid = TRUE;
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- keys ----

void prvCheckKeyRegistration(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    const bool bMine = eView == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW;
    // The flag keeps the keys from being registered twice. The three calls stop at the first
    // refusal and leave it false, so the next view change tries again.
    if (bMine && !s_bKeysRegistered)
        s_bKeysRegistered =
            U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_GOTO, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                     REGISTER_VIEW) &&
            U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_ZOOM_IN | KEY_BIT_ZOOM_OUT, KEY_CHANGE, FALSE, FALSE,
                                     NOT_CURSOR_KEY, REGISTER_VIEW) &&
            U_KEYBOARD_bRegisterKeys(M_HTML, KEY_BIT_CURSOR, KEY_CHANGE, TRUE, TRUE, CURSOR_4, REGISTER_VIEW);
    else if (!bMine && s_bKeysRegistered)
        s_bKeysRegistered = !U_KEYBOARD_bUnregisterKeys(M_HTML, KEYS);
}

// Window height H, page height P, position Y.
void prvScroll(bool bDown, S32 step)
{
    HTML_BROWSER_INFO& b = B();
    const PAGE_DETAILS& pd = b.pPageInfo->displayinfo.page_details;
    const S32 H = pd.winDim.ph, P = pd.max_height;
    S32& Y = b.StartPos.py;
    // Already at the limit: the position is held there and the key answers with a bad click.
    if (bDown ? Y + H >= P : Y <= 0)
    {
        Y = bDown ? std::max(P - H, (S32)0) : 0;
        prvClick(false);
        return;
    }
    // With P = 1000, H = 369 and Y = 600, a step of 350 stops at 631, the last full window.
    Y = bDown ? std::min(Y + step, P - H) : std::max(Y - step, (S32)0);
    prvDrawPage();
}

// Steps over the page's links (forward: down from the first, backward: up from the last)
// to the first one in the window; the state reached when none is.
LINK_STATE prvStepLinks(bool bForward, bool bFromEnd)
{
    HTML_BROWSER_INFO& b = B();
    HTML_PAGE_INFO* page = b.pPageInfo;
    const S32 Y = b.StartPos.py, H = page->displayinfo.page_details.winDim.ph;
    // The focus runs in a ring: links, Previous, Home, Next and back to the links. Leaving the
    // links forwards therefore lands on Previous, and backwards on Next.
    const LINK_STATE none = bForward ? LINK_STATE_PREVIOUS : LINK_STATE_NEXT;
    if (bFromEnd)
    {
        if (page->displayinfo.num_hyper_links <= 0) return none;
        (void)htk_activateHyperLink(page, bForward ? HTML_START : HTML_END, &b.LinkInfo);
    }
    else if (htk_activateHyperLink(page, bForward ? HTML_DOWN : HTML_UP, &b.LinkInfo) != HTK_OK)
    {
        (void)htk_deactivateHyperLink(page);
        return none;
    }
    for (;;)
    {
        const S32 top = b.LinkInfo.pos.py;
        // A link counts as visible when its top row is in the window. With Y = 200 and H = 369
        // that is rows 200 to 568, so going forward past links at 50 and 180 the one at 240 is
        // taken.
        if (top >= Y && top < Y + H) return LINK_STATE_HYPERLINK;
        // Goes on only while the link still lies before the window in the direction of travel; one
        // beyond the far edge ends the search.
        const bool bBefore = bForward ? top < Y : top >= Y + H;
        if (!bBefore || htk_activateHyperLink(page, bForward ? HTML_DOWN : HTML_UP, &b.LinkInfo) != HTK_OK)
        {
            (void)htk_deactivateHyperLink(page);
            return none;
        }
    }
}

LINK_STATE prvFocusStep(LINK_STATE s, bool bForward)
{
    if (bForward) switch (s)
        {
        case LINK_STATE_PREVIOUS:
            return LINK_STATE_HOME;
        case LINK_STATE_HOME:
            return LINK_STATE_NEXT;
        case LINK_STATE_HYPERLINK:
            return prvStepLinks(true, false);
        default: // nothing or the next button: from the first link
            return prvStepLinks(true, true);
        }
    switch (s)
    {
    case LINK_STATE_NEXT:
        return LINK_STATE_HOME;
    case LINK_STATE_HOME:
        return LINK_STATE_PREVIOUS;
    case LINK_STATE_HYPERLINK:
        return prvStepLinks(false, false);
    case LINK_STATE_PREVIOUS:
        return prvStepLinks(false, true);
    // With nothing focused, going backwards enters the ring at Next.
    default:
        return LINK_STATE_NEXT;
    }
}

void prvMoveFocus(bool bForward)
{
    HTML_BROWSER_INFO& b = B();
    LINK_STATE s = b.eLinkState;
    bool bAccepted = false;
    // The ring has four places, so four steps try each once. With no visible link and Previous
    // disabled, going forward from no focus passes both and stops at Home if that is enabled.
    for (int step = 0; step < 4 && !bAccepted; ++step)
    {
        s = prvFocusStep(s, bForward);
        bAccepted = s == LINK_STATE_HYPERLINK || (s == LINK_STATE_PREVIOUS && b.bPrevEnable) ||
                    (s == LINK_STATE_HOME && b.bHomeEnable) || (s == LINK_STATE_NEXT && b.bNextEnable);
    }
    if (!bAccepted) s = LINK_STATE_INACTIVE;
    // Clears the link highlight when the focus ends on a button or nowhere.
    if (s != LINK_STATE_HYPERLINK) (void)htk_deactivateHyperLink(b.pPageInfo);
    b.eLinkState = s;
    prvDrawPage();
}

void prvFollowLink(void)
{
    HTML_BROWSER_INFO& b = B();
    const S32 n = prvPageNumber(b.cURL);
    char rel[32];
    switch (b.eLinkState)
    {
    case LINK_STATE_HYPERLINK:
        T_HTML_vLoadURL(0, b.LinkInfo.hyper_link, b.eDevice, nullptr,
                        HTURL_isAbsolute(b.LinkInfo.hyper_link) ? FALSE : TRUE);
        break;
    case LINK_STATE_PREVIOUS:
    case LINK_STATE_NEXT:
        // These buttons take the focus only when enabled, which needs a numbered page, so n is not
        // 0 here. From page 12 Previous asks for ./11.pbp.
        snprintf(rel, sizeof rel, "./%d.pbp", (int)(b.eLinkState == LINK_STATE_PREVIOUS ? n - 1 : n + 1));
        T_HTML_vLoadURL(0, rel, b.eDevice, nullptr, TRUE);
        break;
    case LINK_STATE_HOME:
        // From an index Home goes one directory up; from another page it goes to the index beside
        // it.
        T_HTML_vLoadURL(0, strstr(b.cURL, "index.pbp") ? "../index.pbp" : "./index.pbp", b.eDevice, nullptr,
                        TRUE);
        break;
    default:
        break;
    }
}

void prvKey(const MSG_KEY_CHANGE* k)
{
    const bool bMine = T_HTML_bIsMyView((LAYER_ID)UNKNOWN_SPLIT, UNKNOWN_SPLIT) && B().bInit;
    const bool bPressed = k->state == KEY_DOWN;
    const PAGE_DETAILS* pd = B().pPageInfo ? &B().pPageInfo->displayinfo.page_details : nullptr;
    // One line less than the window, so a line of the old view stays in sight: 369 rows give a
    // step of 350.
    const S32 page = pd ? pd->winDim.ph - LINE_STEP : 0;
    switch (k->key)
    {
    case KEY_BIT_GOTO:
        if (!bPressed) return;
        prvClick(true);
        if (bMine) prvFollowLink();
        return;
    case KEY_BIT_ZOOM_IN:
    case KEY_BIT_ZOOM_OUT:
        if (!bPressed)
        {
            if (bMine) prvDrawPage();
            return;
        }
        prvClick(true);
        // Zoom out moves down the page, zoom in moves up.
        if (bMine) prvScroll(k->key == KEY_BIT_ZOOM_OUT, page);
        return;
    case KEY_BIT_CURSOR:
        if (k->state == KEY_UP || k->cursor == CURSOR_UP)
        {
            if (bMine) prvDrawPage();
            return;
        }
        if (bMine) switch (k->cursor)
            {
            case CURSOR_NORTH:
                prvScroll(false, LINE_STEP);
                break;
            case CURSOR_SOUTH:
                prvScroll(true, LINE_STEP);
                break;
            case CURSOR_EAST:
                prvMoveFocus(true);
                break;
            case CURSOR_WEST:
                prvMoveFocus(false);
                break;
            default:
                break;
            }
        // Messages of a held key with a higher count move the page without this click.
        if (k->count == 1) prvClick(true);
        return;
    default:
        return;
    }
}

void prvNewData(const MESSAGE_NEW_DATA* d)
{
    // The view and the split arrive as separate items; whichever changed is taken from the message
    // and the other is read from its current value.
    const FOURCHARID id = d->FourCharId;
    if (id == CSD0 || id == CSD1)
        prvLoadHomepage();
    else if (id == SZCH)
    {
        // The margins must be new before the page is laid out again. Before the browser is set up
        // there are no buffers to build the bitmaps on.
        if (B().bInit) T_HTML_vUpdateBrowserGraphicsContext(0);
        T_HTML_vRefreshPage(0);
    }
    else if (id == SPAL)
    {
        // Two palette entries are replaced for these two values; the refresh then repaints the
        // page with the colour table as it stands.
        if (d->dbValue.u32Value == 1 || d->dbValue.u32Value == 3)
            gCOLOR_pcolColorTable[177] = gCOLOR_pcolColorTable[178] = 0xFDC4;
        T_HTML_vRefreshPage(0);
    }
    else if (id == CVAS)
        prvCheckKeyRegistration(U_VIEW_eCurrentView(), (SPLIT_WINDOW_TYPE)d->dbValue.s32Value);
    else if (id == CVEW)
        prvCheckKeyRegistration((LAYER_ID)d->dbValue.s32Value, U_VIEW_eCurrentSplit());
}

void prvHandle(GENERIC_MESSAGE* m)
{
    switch (m->Cmd)
    {
    case CMD_ID_SHUTDOWN:
        // Both page records are reset while the toolkit is still running.
        for (HTML_PAGE_INFO& p : s_aPages)
            (void)htk_initHtml_Page_Info(&p);
        if (s_bKitRunning) (void)htk_shutdownToolKit();
        s_bKitRunning = false;
        break;
    case CMD_ID_NEW_DATA:
        prvNewData(reinterpret_cast<const MESSAGE_NEW_DATA*>(m));
        break;
    case CMD_ID_KEY_CHANGE:
        prvKey(reinterpret_cast<const MSG_KEY_CHANGE*>(m));
        break;
    case CMD_ID_RUN_SYSTEM:
        prvSubscribe(CSD0);
        prvSubscribe(CSD1);
        // The order matters: this call hands over the buffers, the next one builds the bitmaps on
        // them, and the load needs both. RES_HTML must stay the draw resource, since
        // T_HTML_vDrawHtmlView locks it by name.
        T_HTML_vInitBrowser(0, CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, SZCH, RES_HTML,
                            HtmlBitmapBuffer0, HtmlBitmapBuffer1);
        T_HTML_vUpdateBrowserGraphicsContext(0);
        prvLoadHomepage();
        break;
    case CMD_ID_HTML_LOAD_URL:
    {
        auto* l = reinterpret_cast<MSG_HTML_LOAD_URL*>(m);
        // The view task asks for a page of a window that changed: the geometry first.
        if (!l->pURL && B().bInit && prvGeometryChanged()) T_HTML_vUpdateBrowserGraphicsContext(0);
        // A load that arrives before the browser is set up, or for another browser number, is
        // dropped; its strings are still freed below.
        if (B().bInit && l->s32BrowserId == 0 && prvLoadPage(l)) prvDrawPage();
        if (l->pURL) H_MEMORY_vFree(l->pURL);
        if (l->pSearchComment) H_MEMORY_vFree(l->pSearchComment);
        l->pURL = l->pSearchComment = nullptr;
        break;
    }
    default:
        break;
    }
}
} // namespace

void T_HTML_vInit(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, "T_HTML_vMain", (long)syscall(SYS_gettid));
    U_TASKMBOX_vPublish(FCID("THTM"), M_HTML, "Somebody else registered the HTML Task Mailbox");
    s_bKitRunning = htk_initToolKit(STANDARD_WRAP) == HTK_OK;
    {
        // The view task reads this record under the same lock. While bInit is false it paints
        // plain background.
        L_MUTEX_Guard lock(RES_HTML);
        s_HtmlBrowserInfo = HTML_BROWSER_INFO{};
    }
    s_bKeysRegistered = false;
    for (FOURCHARID id : {CVEW, CVAS, SZCH, SPAL})
        prvSubscribe(id);
}

void T_HTML_vServeMailbox(void)
{
    // Empties the mailbox on each wake, so one signal may serve several messages.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML))
    {
        prvHandle(m);
        H_MEMORY_vDumpMail(m);
    }
}

void T_HTML_vMain(void)
{
    T_HTML_vInit();
    for (;;)
    {
        (void)L_SEMA_Wait(SEMA_MBOX_HTML);
        T_HTML_vServeMailbox();
    }
}

// Returns as soon as the message is posted; whether the page could be shown is not reported to the
// caller.
void T_HTML_vLoadURL(U32 u32BrowserId, const char* pURL, HTML_DEVICE eDevice, const char* pSearchComment,
                     BOOLEAN bRelative)
{
    prvPost(u32BrowserId, pURL, eDevice, pSearchComment, bRelative, FALSE);
}

char* T_HTML_psMakeURL(const char* psAccess, const char* psHost, HTML_DEVICE eDevice, const char* psPath)
{
    // The caller frees the result with H_MEMORY_vFree. Text beyond 511 characters is cut off. The
    // mount already ends in a slash, so psPath should not begin with one.
    char* s = static_cast<char*>(H_MEMORY_pvMalloc(512));
    const char* mount = prvMount(eDevice);
    snprintf(s, 512, "%s://%s%s%s", psAccess ? psAccess : "", psHost ? psHost : "", mount ? mount : "",
             psPath ? psPath : "");
    return s;
}

void T_HTML_vRefreshPage(U32 u32BrowserId)
{
    // The device is left undefined because a refresh takes the one of the page shown.
    prvPost(u32BrowserId, nullptr, HTML_DEVICE_UNDEF, nullptr, FALSE, FALSE);
}

void T_HTML_vRefreshAllBrowsers(void)
{
    T_HTML_vRefreshPage(0);
}

BOOLEAN T_HTML_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    // UNKNOWN_SPLIT in either argument stands for the current view or split.
    if (eView == (LAYER_ID)UNKNOWN_SPLIT) eView = U_VIEW_eCurrentView();
    if (eSplit == UNKNOWN_SPLIT) eSplit = U_VIEW_eCurrentSplit();
    return eView == CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY && eSplit == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
}

void T_HTML_vInitBrowser(U32 u32BrowserId, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitPos,
                         RESOURCE DrawResource, U32* pBuffer0, U32* pBuffer1)
{
    if (u32BrowserId != 0) return;
    HTML_BROWSER_INFO& b = B();
    b.eView = eView;
    b.eSplit = eSplit;
    b.fcidSplitPos = fcidSplitPos;
    b.DrawResource = DrawResource;
    (void)htk_initHtml_Page_Info(&s_aPages[0]);
    b.pPageInfo = &s_aPages[0];
    b.HtmlInactiveBitmap.pBuffer = pBuffer0;
    {
        L_MUTEX_Guard lock(DrawResource);
        // The bitmap stays invalid until prvDrawPage has swapped in a finished page, so setting
        // bInit does not yet put anything on screen.
        b.bActiveBitmapValid = FALSE;
        b.HtmlActiveBitmap.pBuffer = pBuffer1;
        b.bInit = TRUE;
    }
}

void T_HTML_vUpdateBrowserGraphicsContext(U32 u32BrowserId)
{
    if (u32BrowserId != 0) return;
    HTML_BROWSER_INFO& b = B();
    // Worked out before the lock is taken, so the view task does not wait on the database fetch.
    const GEOMETRY g = prvGeometry();
    L_MUTEX_Guard lock(b.DrawResource);
    b.s32ScreenBitmapWidth = g.screen;
    b.s32LeftBitmapMargin = g.left;
    b.s32RightBitmapMargin = g.right;
    b.s32DrawBitmapWidth = g.draw;
    b.bActiveBitmapValid = FALSE;
    // Earlier swaps may have exchanged the buffers, so the bitmaps are rebuilt over whichever one
    // each holds now.
    U32* inactive = b.HtmlInactiveBitmap.pBuffer;
    U32* active = b.HtmlActiveBitmap.pBuffer;
    (void)G_BUFFERS_pCreateBitmap((U32)g.draw, BITMAP_ROWS, &b.HtmlInactiveBitmap, inactive);
    (void)G_BUFFERS_pCreateBitmap((U32)g.draw, BITMAP_ROWS, &b.HtmlActiveBitmap, active);
    // Bitmap rows are stored top row first: the page area starts 52 rows down.
    const size_t offset = (size_t)PAGE_TOP_ROW * (size_t)(g.draw / 2);
    (void)gr_InitGC(&b.GrContext, g.draw, PAGE_ROWS, reinterpret_cast<VSCREENPTR>(inactive) + offset);
    // Needs the same offset as the drawing context, as prvDrawPage exchanges the two. For a bitmap
    // 400 wide it is 52 * 200 = 10400 words.
    b.pActiveHtmlBuffer = reinterpret_cast<VSCREENPTR>(active) + offset;
}

void T_HTML_vDrawHtmlView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    if (!pBitmap || !psWindowSpec) return;
    const WINDOW_LOCATION& w = psWindowSpec->drawWindow;
    if (w.s32ClipRight < w.s32ClipLeft || w.s32ClipTop < w.s32ClipBottom) return;
    // Both clip edges are inside the window: 400 to 799 is 400 columns.
    const S32 width = w.s32ClipRight - w.s32ClipLeft + 1;
    // View task's own: the window it last asked a page for.
    static S32 s_s32Left = -1, s_s32Width = -1;
    HTML_BROWSER_INFO& b = B();
    bool bShown = false, bInit = false;
    {
        L_MUTEX_Guard lock(RES_HTML);
        bInit = b.bInit != FALSE;
        // During a change of split the bitmap may still have the old width; it is then not copied,
        // and the pane is filled with background.
        bShown = bInit && b.bActiveBitmapValid && b.s32ScreenBitmapWidth == width;
        if (bShown)
            G_BMP_vCopyRegion(&b.HtmlActiveBitmap, pBitmap, b.s32LeftBitmapMargin == 1 ? 1 : 0, w.s32ClipLeft,
                              (U32)b.s32ScreenBitmapWidth);
    }
    if (!bShown)
    {
        // A copy of the bitmap record with a narrower clip area, so the caller's own clip limits
        // stay as they were.
        BITMAP pane = *pBitmap;
        pane.s32ClipLeft = pane.s32ClipLeft_full_screen = w.s32ClipLeft;
        pane.s32ClipTop = pane.s32ClipTop_full_screen = w.s32ClipTop;
        pane.s32ClipRight = pane.s32ClipRight_full_screen = w.s32ClipRight;
        pane.s32ClipBottom = pane.s32ClipBottom_full_screen = w.s32ClipBottom;
        prvBox(&pane, PANE_BACKGROUND, w.s32ClipLeft, w.s32ClipBottom, width,
               w.s32ClipTop - w.s32ClipBottom + 1);
    }
    // The task recomputes its geometry on its own thread; until then the pane is background.
    if (bInit && (w.s32ClipLeft != s_s32Left || width != s_s32Width))
    {
        const bool bFirst = s_s32Left < 0;
        // Stored before asking, so a change of window posts one refresh and not one for each
        // redraw while the task is at work.
        s_s32Left = w.s32ClipLeft;
        s_s32Width = width;
        // On the first draw a bitmap that already fits needs no new layout.
        if (!bFirst || !bShown) T_HTML_vRefreshPage(0);
    }
}

const HTML_BROWSER_INFO* T_HTML_pGetBrowserInfo(U32 u32BrowserId)
{
    // Points at the live record, not a copy, so its fields change as the task works.
    return u32BrowserId == 0 ? &s_HtmlBrowserInfo : nullptr;
}

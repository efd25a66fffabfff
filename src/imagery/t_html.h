// The HTML task: shows the pilot-book pages of a chart card in the right pane of the chart and
// pilot-book view (layer 49). It owns one browser (id 0): it loads a page on request (the
// card's home page when a card comes, a port's page the information dialog asks for, a link,
// the previous / home / next buttons), has the page kit lay it out, draws it with a title, a
// scroll bar and a navigation bar into a double-buffered page bitmap, and the view task copies
// the finished page into the pane. While the pane is shown the cursor, zoom and Go To keys
// scroll the page and move and use the focus.
#pragma once
#include "zuriderev/g_types.h"
#include "imagery/htk_defs.h"
#include "lsvc/message.h"
#include "system/datadict.h"
#include "ui/u_view.h"

enum HTML_DEVICE : S32
{
    HTML_DEVICE_UNDEF = 0,
    HTML_DEVICE_NET = 1,
    HTML_DEVICE_MMC0 = 2, // card slot 0, "/mnt/mmc0/"
    HTML_DEVICE_MMC1 = 3, // card slot 1, "/mnt/mmc1/"
    HTML_DEVICE_NAND = 4,
    HTML_DEVICE_MEM = 5,
};

// What has the focus.
enum LINK_STATE : S32
{
    LINK_STATE_INACTIVE = 0,
    LINK_STATE_HYPERLINK = 1,
    LINK_STATE_PREVIOUS = 2,
    LINK_STATE_HOME = 3,
    LINK_STATE_NEXT = 4,
};

// CMD_ID_HTML_LOAD_URL. The URL and comment are the message's (partition blocks, freed by the
// task); a message without a URL is a refresh of the page shown.
struct MSG_HTML_LOAD_URL
{
    GENERIC_MESSAGE header;
    S32 s32BrowserId;
    char* pURL;
    char* pSearchComment;
    HTML_DEVICE eDevice;
    BOOLEAN bRelative;   // pURL is relative to the page shown
    BOOLEAN bRedirected; // the task's own move to the index page of an empty page
};

// The browser record.
struct HTML_BROWSER_INFO
{
    BITMAP HtmlInactiveBitmap;    // the page bitmap being drawn
    BITMAP HtmlActiveBitmap;      // the finished one the layer shows (under DrawResource)
    GR_CONTEXT GrContext;         // over the page area of the bitmap being drawn
    VSCREENPTR pActiveHtmlBuffer; // the page area in the finished bitmap's buffer
    RESOURCE DrawResource;        // RES_HTML
    char cURL[512];               // "file" URL of the page shown
    HTML_DEVICE eDevice;
    LAYER_ID eView;
    SPLIT_WINDOW_TYPE eSplit;
    FOURCHARID fcidSplitPos;   // split position setting (percent)
    HTML_PAGE_INFO* pPageInfo; // the laid-out page shown (a load lays out into the other one)
    PIXELPOS StartPos;         // page point at the window's top-left; x is 0
    HYPER_LINK_INFO LinkInfo;  // the focused link
    BOOLEAN bInit;
    BOOLEAN bActiveBitmapValid;
    LINK_STATE eLinkState;
    S32 s32LeftBitmapMargin;  // bitmap columns left of the drawn area
    S32 s32RightBitmapMargin; // bitmap columns right of it
    S32 s32ScreenBitmapWidth; // the pane's width on the screen
    S32 s32DrawBitmapWidth;   // the page bitmaps' width (the pane's, made even)
    BOOLEAN bPrevEnable;
    BOOLEAN bHomeEnable;
    BOOLEAN bNextEnable;
};

// Task table: the task body.
void T_HTML_vMain(void);
// The body's parts: the set-up (log, THTM, page kit, subscriptions) and one drain of the
// mailbox. Tests run them on the task's thread.
void T_HTML_vInit(void);
void T_HTML_vServeMailbox(void);

// Any task: posts a load of pURL (lower-cased, cut after its first ".htm", which becomes
// ".pbp": "Port12.HTML#north" loads "port12.pbp") for the browser, with the comment whose
// line the page opens at (or none), relative to the page shown when bRelative. Priority 3;
// returns at once. A null pURL posts a refresh.
void T_HTML_vLoadURL(U32 u32BrowserId, const char* pURL, HTML_DEVICE eDevice, const char* pSearchComment,
                     BOOLEAN bRelative);
// A new 512-byte string (H_MEMORY_vFree): psAccess, "://", psHost, "/mnt/mmc0/" or
// "/mnt/mmc1/" for those devices, psPath (absent parts left out; cut to 511 characters).
// T_HTML_psMakeURL("file", nullptr, HTML_DEVICE_MMC1, "vuvedava/charts/pb/index.pbp") gives
// "file:///mnt/mmc1/vuvedava/charts/pb/index.pbp".
char* T_HTML_psMakeURL(const char* psAccess, const char* psHost, HTML_DEVICE eDevice, const char* psPath);
void T_HTML_vRefreshPage(U32 u32BrowserId);
void T_HTML_vRefreshAllBrowsers(void);
// TRUE for view 49 with the right pane; UNKNOWN_SPLIT in either means the current one.
BOOLEAN T_HTML_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);

// The task: sets up browser u32BrowserId (only 0 exists) with its view, pane, split setting,
// lock and page buffers (800 x 480 pixels each).
void T_HTML_vInitBrowser(U32 u32BrowserId, LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, FOURCHARID fcidSplitPos,
                         RESOURCE DrawResource, U32* pBuffer0, U32* pBuffer1);
// The task: the browser's widths, bitmaps and graphics context from its pane and split
// position; the finished page is no longer valid.
void T_HTML_vUpdateBrowserGraphicsContext(U32 u32BrowserId);
// View task (layer 49, right pane): copies the finished page into the window, or fills the
// window with colour-table entry 238 while no page of the window's width is finished. A
// window that changed asks the task for a page of its width.
void T_HTML_vDrawHtmlView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// The browser record, for reading (tests; the task's thread changes it).
const HTML_BROWSER_INFO* T_HTML_pGetBrowserInfo(U32 u32BrowserId);

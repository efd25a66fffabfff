// The pilot-book page kit: lays one parsed page (imagery/ht_reader.h) out into display
// elements in page coordinates (x right, y down from the page's top-left corner; an element
// at origin (px, py) of size (pw, ph) covers x px..px + pw and y py - ph..py, py being its
// line's bottom), draws any window of it into a chart-kit graphics context (y up), moves a
// link focus, finds links, comments and text, and converts between paths and "FILE:" URLs.
// Every call answers a status: 0x80000000 done, a word whose top four bits are 0 an error,
// 0x104000nn a refusal. The kit keeps its font table, wrap type and image block in globals:
// HTML task's thread only.
#pragma once
#include "imagery/ht_reader.h"
#include "zuriderev/gp_gl.h"

#define HTK_OK 0x80000000u
#define HTK_ERR_RANGE 0x400001u   // negative size or position, unknown wrap, direction or font
#define HTK_ERR_POINTER 0x400002u // a required pointer is missing
#define HTK_ERR_LINKS 0x400003u   // a comment past the 100th after a link past the 600th
#define HTK_NO_PREV_LINK 0x10400001u
#define HTK_NO_NEXT_LINK 0x10400002u
#define HTK_NO_PREV_COMMENT 0x10400003u
#define HTK_NO_NEXT_COMMENT 0x10400004u
#define HTK_NO_COMMENT 0x10400005u
#define HTK_NOT_FOUND 0x10400006u
#define HTK_NO_LINK_AT_POS 0x10400007u
#define HTK_TOO_MANY_COMMENTS 0x10400008u
#define HTK_TOO_MANY_LINKS 0x10400009u

#define HTK_MAX_IMAGES 100
#define HTK_MAX_DISPLAY_ELEMENTS 12000
#define HTK_KEPT_DISPLAY_ELEMENTS 11999 // the layout keeps one fewer
#define HTK_MAX_LINKS 600
#define HTK_MAX_BOOKMARKS 50
#define HTK_MAX_COMMENTS 100
#define HTK_MAX_HIGHLIGHTS 20
#define HTK_INITIALIZED 123456u

// Wrap types.
#define STANDARD_WRAP 0 // pre-formatted elements (format bit 20) are not wrapped
#define STRICT_WRAP 1

// Directions of links, comments and search.
enum HTK_DIRECTION
{
    HTML_START = 0,
    HTML_UP = 1,
    HTML_DOWN = 2,
    HTML_END = 3, // links only
};

typedef struct
{
    void* text; // text of a piece (not terminated), or an image's IMAGE_ELEMENT
    SINT len;   // characters of the piece
} DISPLAY_ELEMENT_LIMITS;

typedef struct
{
    DISPLAY_FORMAT dformat;
    PIXELDIM dimension;
    PIXELPOS origin;
    DISPLAY_ELEMENT_LIMITS limits;
} DISPLAY_ELEMENT;

typedef struct
{
    char* text;
    long len; // -1 when absent
} TEXT_ELEMENT_LIMITS;

typedef struct
{
    PIXELDIM image_dimension;
    TEXT_ELEMENT_LIMITS src, alt;
    BOOL available;
    const UCHAR* image; // 8-bit values, row by row from the top
} IMAGE_ELEMENT;

typedef struct
{
    UINT32 display_element_index; // first display element of the link's text
    char* link;                   // HREF text (not terminated)
    SINT len;
    UINT32 no_diselem; // display elements of the link's text
} HYPER_LINK;

typedef struct
{
    PIXELPOS pos;
    char* mark;
    SINT len;
} BOOK_MARK;

typedef struct
{
    char* comment; // not terminated
    SINT len;
    UINT32 display_element_index; // first display element of the comment's line
} HTK_COMMENT;

typedef struct
{
    SINT left_margin, top_margin, right_margin, bottom_margin, linespace;
    PIXELPOS display_origin; // page point at the top left of the window last drawn
    PIXELDIM winDim;
    SINT max_width, max_height;
    // Chart-kit colours: below 0x80000000 a palette index, with bit 31 set RGB565 in the low half.
    UINT32 fgColor, bgColor, hlink_dis_Color, highlight_fgColor, highlight_bgColor;
} PAGE_DETAILS;

typedef struct
{
    SINT num_image_elements; // 0: images are reached through their display elements
    IMAGE_ELEMENT image_elements[HTK_MAX_IMAGES];
    SINT num_display_elements;
    DISPLAY_ELEMENT display_elements[HTK_MAX_DISPLAY_ELEMENTS];
    SINT num_hyper_links;
    HYPER_LINK hyper_links[HTK_MAX_LINKS];
    SINT num_book_marks; // never filled
    BOOK_MARK book_marks[HTK_MAX_BOOKMARKS];
    SINT num_comments;
    HTK_COMMENT comments[HTK_MAX_COMMENTS];
    PAGE_DETAILS page_details;
} HTML_DISPLAY_INFO;

typedef struct
{
    SINT index, start_pos, num_chars;
} HIGHLIGHT_DETAIL;

typedef struct
{
    SINT up_pos, up_index, down_pos, down_index; // where the next search backward / forward resumes
} CURRENT_POS;

typedef struct
{
    SINT active_hlink_index;   // focused link, -1 none
    SINT active_comment_index; // comment last found, -1 none
    HIGHLIGHT_DETAIL hdetail[HTK_MAX_HIGHLIGHTS];
    SINT num_fill;
    CURRENT_POS cur_pos;
} CURRENT_WORKING_INFO;

typedef struct
{
    HT_CONTEXT htcontext;
    HTML_DISPLAY_INFO displayinfo;
    CURRENT_WORKING_INFO current_info;
    UINT32 initialized; // HTK_INITIALIZED once htcontext is set up
} HTML_PAGE_INFO;

typedef struct
{
    UINT32 font; // chart-kit font slot
    UCHAR zx, zy;
    UINT32 reserved;    // 0
    SINT width, height; // of one character, zoom included
} HTK_FONT_INFO;

typedef struct
{
    char hyper_link[512]; // the link's HREF, terminated
    PIXELPOS pos;         // 3 pixels left of its first piece, at that piece's top
} HYPER_LINK_INFO;

// ---- kit ----
// type above 1: HTK_ERR_RANGE. Starts the reader, sets all 24 font entries (font 2, 1 x 1).
ERRORCODE htk_initToolKit(UINT32 type);
ERRORCODE htk_shutdownToolKit(void);
ERRORCODE htk_garbageCollect(void);
// level 0..5, style 0 normal, 1 bold, 2 italic, 3 bold italic.
ERRORCODE htk_AddFontInfo(HTK_FONT_INFO* entry, SINT level, SINT style);
ERRORCODE htk_getFont(HTK_FONT_INFO* entry, SINT level, SINT style);
// Character width and height of the format's font.
ERRORCODE htk_getFontWidth(DISPLAY_FORMAT format, SINT* width, SINT* height);
// (length of the reader's current element x character width, character height).
ERRORCODE htk_getNormalTextDim(DISPLAY_FORMAT format, HT_CONTEXT* ctx, PIXELDIM* dim);

// ---- page set-up and queries (HTK_ERR_POINTER for a null page or output) ----
// First call: sets up the context; later ones empty it. Margins 20/5/5/5, line space 3,
// origin (0, 0), no highlight, search from the start. Colours stay.
ERRORCODE htk_initHtml_Page_Info(HTML_PAGE_INFO* page);
ERRORCODE htk_setFgColor(HTML_PAGE_INFO* page, UINT32 colour);
ERRORCODE htk_setBgColor(HTML_PAGE_INFO* page, UINT32 colour);
ERRORCODE htk_setHyperLinkColor(HTML_PAGE_INFO* page, UINT32 colour);
ERRORCODE htk_setHighlightFgColor(HTML_PAGE_INFO* page, UINT32 colour);
ERRORCODE htk_setHighlightBgColor(HTML_PAGE_INFO* page, UINT32 colour);
ERRORCODE htk_setLMargin(PAGE_DETAILS* details, SINT value);
ERRORCODE htk_setRMargin(PAGE_DETAILS* details, SINT value);
ERRORCODE htk_setTMargin(PAGE_DETAILS* details, SINT value);
ERRORCODE htk_setBMargin(PAGE_DETAILS* details, SINT value);
ERRORCODE htk_setLineSpace(PAGE_DETAILS* details, SINT value);
ERRORCODE htk_getCurrentPos(HTML_PAGE_INFO* page, PIXELPOS* out);
ERRORCODE htk_getDimension(HTML_PAGE_INFO* page, PIXELDIM* out);
ERRORCODE htk_initHighlightSearchDetails(HTML_PAGE_INFO* page);
ERRORCODE htk_initCurrentSearchPosDetail(HTML_PAGE_INFO* page);
// A terminated copy of the page's title (HTMemory_free), or none.
char* htk_getTitle(HT_CONTEXT* ctx);
// Parses the page file (a local path) and lays it out for a window of that size. An empty or
// unreadable page lays out nothing and answers HTK_OK. Warnings: more than 100 comments or
// 600 links (the extra ones are not recorded). Errors: a link anchor or comment without text,
// HTK_ERR_LINKS (what was built stays).
ERRORCODE htk_loadPage(PIXELDIM* window, char* file, HTML_PAGE_INFO* page);
// Draws the window of the page whose top-left page point is start (to end, else start +
// window size) into gc, background first; mode 1 shows the link focus and search highlights.
ERRORCODE htk_drawPage(HTML_PAGE_INFO* page, GR_CONTEXT* gc, PIXELPOS* start, PIXELPOS* end, SINT mode);
ERRORCODE htk_drawTextOnGc(HTML_PAGE_INFO* page, SINT index, GR_CONTEXT* gc, SINT mode);

// ---- images (no image file is read: every picture is the 32 x 32 "X") ----
ERRORCODE htk_loadImage(HT_CONTEXT* ctx, IMAGE_ELEMENT* image);
// The next width x height bytes of the kit's 2 MB block, or none.
UCHAR* htk_getImageMemory(SINT width, SINT height);
void htk_resetImageBuffer(void);
const UCHAR* htk_getNoImage(void);

// ---- links, comments, search ----
// Focus to the first (HTML_START), last (HTML_END), next or previous link; info gets its
// HREF and position. A page without links: no focus, HTK_OK, info untouched.
ERRORCODE htk_activateHyperLink(HTML_PAGE_INFO* page, SINT direction, HYPER_LINK_INFO* info);
ERRORCODE htk_deactivateHyperLink(HTML_PAGE_INFO* page);
// The HREF of the link under a window point (x right, y up from the window's bottom).
ERRORCODE htk_getHyperLinkAtPos(HTML_PAGE_INFO* page, PIXELPOS* point, char* out, size_t outSize);
// The first / previous / next comment whose trimmed text begins with name (letter case
// ignored): pos the top-left of its line (HTML_UP: the line's bottom).
ERRORCODE htk_getCommentPos(HTML_PAGE_INFO* page, SINT direction, char* name, PIXELPOS* pos);
// Exact text search over the page's text, marking the match for highlighting.
ERRORCODE htk_searchString(HTML_PAGE_INFO* page, SINT direction, char* text, PIXELPOS* pos);

// ---- paths and URLs (outputs are the caller's buffers of outSize bytes; a result that does
// not fit answers HTK_ERR_RANGE and is left cut, still terminated) ----
// Drops the first five characters ("FILE:") and every "/" after them. Text shorter than five
// characters gives "".
ERRORCODE htk_removeProtocol(const char* url, char* out, size_t outSize);
ERRORCODE htk_convertToWindows(const char* url, char* out, size_t outSize);
// "FILE:///" + path, unless path begins with "FILE:" in any letter case.
ERRORCODE htk_addProtocol(const char* path, char* out, size_t outSize);
ERRORCODE htk_convertToLibWWW(const char* path, char* out, size_t outSize);
// What follows the last "/" or "\" (the whole path without either).
ERRORCODE htk_getFileName(const char* path, char* out, size_t outSize);

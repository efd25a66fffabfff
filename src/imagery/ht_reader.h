// The HTML page reader: one pilot-book page parsed (imagery/htwww.h) into a flat list of
// elements held in one HT_CONTEXT: text runs with their format word, line breaks, link and
// name anchors, images with their attributes, comments and the title. The page kit
// (imagery/htk_defs.h) walks the list with the iterator and reads each element through the
// getters. Texts live in two fixed stores inside the context; only anchors, images and the
// title own small value records (HTMemory_). HTML task's thread only.
#pragma once
#include "zuriderev/gp_types.h"

struct HTAnchor;

#define HT_TEXT_STORE 12000
#define HT_ATTRIB_STORE 3000
#define HT_MAX_ELEMENTS 2000
#define HT_FORMAT_STACK 75
#define HT_ATTRIB_TEXT_MAX 256 // characters one value keeps

// DTD element numbers the reader acts on.
enum HT_ELEMENT_NUMBER
{
    HTML_A = 0,
    HTML_B = 6,
    HTML_BIG = 10,
    HTML_BR = 13,
    HTML_CENTER = 16,
    HTML_FONT = 30,
    HTML_H1 = 34,
    HTML_H2 = 35,
    HTML_H6 = 39,
    HTML_I = 43,
    HTML_IMG = 45,
    HTML_P = 64,
    HTML_PRE = 66,
    HTML_SMALL = 72,
    HTML_STRIKE = 74,
    HTML_TITLE = 86,
    HTML_U = 89,
};
// Attribute indices (bit k of an element's attribute word).
enum
{
    HTML_A_HREF = 5,
    HTML_A_NAME = 8,
    HTML_FONT_SIZE = 6,
    HTML_IMG_ALIGN = 0,
    HTML_IMG_ALT = 1,
    HTML_IMG_HEIGHT = 5,
    HTML_IMG_SRC = 11,
    HTML_IMG_WIDTH = 16,
    HTML_P_ALIGN = 0,
};

// DISPLAY_FORMAT: bits 0-7 the font level (0 reads as 1, above 6 as 6); then these bits.
typedef UINT32 DISPLAY_FORMAT;
#define HT_FMT_LEVEL_MASK 0xFFu
#define HT_FMT_COMMENT 0x40000u
#define HT_FMT_STRIKE 0x80000u
#define HT_FMT_PRE 0x100000u
#define HT_FMT_NOT_DISPLAYABLE 0x200000u
#define HT_FMT_LINE_BREAK 0x400000u
#define HT_FMT_IMAGE 0x800000u
#define HT_FMT_NAME_ANCHOR 0x1000000u
#define HT_FMT_LINK 0x2000000u
#define HT_FMT_TITLE 0x4000000u
#define HT_FMT_UNDERLINE 0x8000000u
#define HT_FMT_ITALIC 0x10000000u
#define HT_FMT_BOLD 0x20000000u
#define HT_FMT_ALIGN_MASK 0xC0000000u
#define HT_ALIGN_CENTER 0xC0000000u
#define HT_ALIGN_LEFT 0x80000000u
#define HT_ALIGN_RIGHT 0x40000000u
// The format of a page's first text: left, level 3.
#define HT_FMT_START 0x80000003u
// Element words of their own.
#define HT_TAG_LINE_BREAK 0x600000u
#define HT_TAG_PRE_LINE 0x5Du
#define HT_TAG_COMMENT 0x240000u
#define HT_TAG_TITLE 0x4200000u

// tag_bits of CURRENT_INFO.
#define HT_BIT_IN_TITLE 0x1u
#define HT_BIT_TITLE_TAKEN 0x2u
#define HT_BIT_IN_PRE 0x4u

typedef struct
{
    char* value; // not terminated
    long len;
} HT_VALUE;

typedef struct
{
    HT_VALUE* attrib_values;  // owned (HTMemory_), one per present attribute in index order
    unsigned long attributes; // bit k: attribute k present
} HT_ATTRIB_DATA;

typedef union
{
    HT_VALUE text_data;
    HT_ATTRIB_DATA attrib_data; // anchors and images; the title's one value
} HT_TAGVALUE;

typedef struct
{
    DISPLAY_FORMAT tag_num;
    HT_TAGVALUE tag_value;
} HT_TAGDATA;

typedef struct
{
    HT_TAGDATA tag_data[HT_MAX_ELEMENTS];
    int last_tag;    // elements after parsing
    int current_tag; // elements built while parsing, then the walking position
} HT_TAGLIST;

typedef struct
{
    char buff[HT_TEXT_STORE];
    long current_pos;
} HT_TDATA;

typedef struct
{
    char buff[HT_ATTRIB_STORE];
    long current_pos;
} HT_ADATA;

typedef struct
{
    unsigned stack[HT_FORMAT_STACK]; // level in bits 0-7, 0x200 when a heading pushed it
    int top;                         // entries in use
    int size;                        // not used
} FORMAT_STACK;

typedef struct
{
    DISPLAY_FORMAT current_format;
    unsigned long tag_bits;
} CURRENT_INFO;

// What a BIG, SMALL, FONT or heading begin did, so that its end undoes only that.
typedef struct
{
    unsigned long long big, small; // bit d: the BIG / SMALL begin at nesting depth d changed the level
    int bigDepth, smallDepth;
    int fontRefused, headingRefused; // begins whose push the full stack refused
} HT_SIZE_CHANGES;

typedef struct
{
    unsigned char url[256]; // at most 255 characters
    HT_TDATA text_data;
    HT_TAGLIST tag_list;
    HT_ADATA attrib_data;
    FORMAT_STACK format_stack;
    CURRENT_INFO current_info;
    HT_SIZE_CHANGES size_changes;
} HT_CONTEXT;

// ---- set-up and parsing ----
// Starts the parser library's profile with the reader's callbacks and its after-filter.
void ht_initHTML(void);
void ht_shutdownHTML(void);
// Releases the library's anchors (after each load).
void ht_garbageCollect(void);
// Parses the page at url (a "file:" URL, any letter case) into ctx, which ht_initHTContext or
// ht_resetHTContext emptied: 1 when done (an unreadable page gives an empty list), 0 when the
// URL cannot be parsed or the reader is not started.
int ht_parseFile(char* url, HT_CONTEXT* ctx);
// Empties a context never used: stores, elements, counters.
void ht_initHTContext(HT_CONTEXT* ctx);
// Releases what the elements own, then empties the context.
void ht_resetHTContext(HT_CONTEXT* ctx);

// ---- walking (position current_tag, count last_tag) ----
int ht_gotoFirstElement(HT_CONTEXT* ctx);       // 1, 0 without a context
int ht_gotoNextElement(HT_CONTEXT* ctx);        // 1 and one on while position + 1 < count
int ht_gotoPrevElement(HT_CONTEXT* ctx);        // 1 and one back while position > 0
int ht_gotoLastElement(HT_CONTEXT* ctx);        // position count - 1; 1
int ht_getCurrentElementIndex(HT_CONTEXT* ctx); // -1 outside [0, count)
DISPLAY_FORMAT ht_getCurrentElement(HT_CONTEXT* ctx);
char* ht_getCurrentElementText(HT_CONTEXT* ctx);
long ht_getCurrentElementTextLen(HT_CONTEXT* ctx);
// The HREF of a link anchor (bit 5), the NAME of a name anchor (bit 8); none and 0 otherwise.
char* ht_getCurrentElementHLink(HT_CONTEXT* ctx);
long ht_getCurrentElementHLinkLen(HT_CONTEXT* ctx);
char* ht_getCurrentElementBMark(HT_CONTEXT* ctx);
long ht_getCurrentElementBmarkLen(HT_CONTEXT* ctx);
unsigned char* ht_getCurrentURL(HT_CONTEXT* ctx);
// The SRC and ALT of an image element; none and -1 when absent.
char* ht_getCurrentImageSrcTxt(HT_CONTEXT* ctx);
long ht_getCurrentImageSrcTxtLen(HT_CONTEXT* ctx);
char* ht_getCurrentImageAltTxt(HT_CONTEXT* ctx);
long ht_getCurrentImageAltTxtLen(HT_CONTEXT* ctx);
// WIDTH and HEIGHT as decimal numbers (the first 55 characters, limited to 0..10000); a missing
// one takes the other's value; both missing give -1 and -1.
void ht_getCurrentImageDim(HT_CONTEXT* ctx, int* width, int* height);

// ---- format words ----
int ht_isDisplayableElement(DISPLAY_FORMAT f); // bit 21 clear; 0 for the word 0
int ht_isPreFormattedText(DISPLAY_FORMAT f);
int ht_isImageElement(DISPLAY_FORMAT f);
int ht_isLineBreak(DISPLAY_FORMAT f);
int ht_isFontBold(DISPLAY_FORMAT f);
int ht_isFontItalic(DISPLAY_FORMAT f);
UINT32 ht_getFontAlignment(DISPLAY_FORMAT f); // f & 0xC0000000
int ht_getFontLevel(DISPLAY_FORMAT f);        // 1..6
int ht_isUnderLine(DISPLAY_FORMAT f);
int ht_isStrikeThrough(DISPLAY_FORMAT f);
int ht_isHyperLink(DISPLAY_FORMAT f);
int ht_isComment(DISPLAY_FORMAT f);

// ---- format stack ----
void ht_initFormatStack(FORMAT_STACK* s); // one entry, level 3
// 0 when all 75 entries are in use; else level (with 0x200 for H1-H6) on top; 1.
int ht_formatStackPUSH(FORMAT_STACK* s, int level, int element);
// The top entry's level; 3 when the stack is empty.
int ht_formatStackPEEK(FORMAT_STACK* s, int* level);
// 0 when empty; else *level = the top entry's level, and the topmost entry of element's kind
// (heading or not) is removed; 1.
int ht_formatStackPOP(FORMAT_STACK* s, int* level, int element);

// ---- the callbacks ht_initHTML registers (the parser calls them with the context) ----
struct HText;
struct HTRequest;
struct HTResponse;
typedef HTAnchor HTChildAnchor;
void ht_beginElement(HText* ctx, int element, const BOOL* present, const char** value);
void ht_endElement(HText* ctx, int element);
void ht_addText(HText* ctx, const char* text, int len);
// Text beginning "!--": the len - 6 characters after it are a comment (none when len < 6).
void ht_unparsedBeginElement(HText* ctx, const char* text, int len);
void ht_unparsedEndElement(HText* ctx, const char* text, int len);
// A text run of "&" and the first len - 1 characters of text.
void ht_unparsedEntity(HText* ctx, const char* text, int len);
void ht_foundLink(HText* ctx, int element, int attribute, HTChildAnchor* anchor, const BOOL* present,
                  const char** value);
// The after-filter: deletes the request; 1.
int ht_terminateHandler(HTRequest* request, HTResponse* response, void* param, int status);

// ---- attribute store ----
// At most 256 characters of text, each run of control characters made one space, appended:
// where it starts, *len its stored length; none when the store would pass 2 999 bytes.
char* ht_addHTAData(HT_ADATA* store, const char* text, long* len);

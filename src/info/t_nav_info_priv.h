// What only the information dialog's files share: its two records (under RES_NAV_INFO), the
// pixel memory the graph and the photo share, and the small text helpers of the sections.
#pragma once
#include "graphics/g_fonts.h"
#include "info/t_nav_info.h"
#include "nav/u_nav.h"
#include "ports/gp_bluep.h"

struct tag_ICON;

// The texts of one line live in a 90-byte block: 86 bytes of text and two terminator bytes.
constexpr U32 NAV_INFO_LINE_BLOCK = 90;
constexpr U32 NAV_INFO_LINE_TEXT = 86;
constexpr U32 NAV_INFO_TAMRISK_MAX = 64;
constexpr U32 NAV_INFO_GRAPH_WIDTH = 460, NAV_INFO_GRAPH_HEIGHT = 180;
constexpr U32 NAV_INFO_SHARED_WORDS = 192000; // 768 000 bytes
constexpr double NAV_INFO_AIS_RANGE_NM = 10.0;
constexpr ERRORCODE NAV_INFO_DONE = 0x80000000u;
constexpr ERRORCODE NAV_INFO_REFUSED = 0x1000811Fu;

// The object mode.
struct NAV_INFO_RECORD
{
    BOOLEAN bActive;
    BOOLEAN bRetrievingData;
    BOOLEAN bMallocedLine[NAV_INFO_MAX_LINES];
    const char* sLineLeft[NAV_INFO_MAX_LINES];
    const char* sLine[NAV_INFO_MAX_LINES];
    const char* const* psTitle;
    U32 nIndent[NAV_INFO_MAX_LINES];
    U32 nCount;
    U32 nTop;
    U32 nLang;
    NAV_FORMAT_ENUM ePosFormat;
    BPTABLE* pBluePagesTable;
    SINT nSiteCode;
    BOOLEAN bGraphPresent;
    BITMAP* pGraphBitmap;
    BOOLEAN bGraphIsTideStation;
    S64 nGraphDate; // UTC seconds of a moment in the graphed day (64 bits: days past 2038)
    BOOLEAN bPhotoActive;
    BOOLEAN bPhotoPresent;
    char* pPhotoName;
    BITMAP* pPhotoBitmap;
};

// The vector-tile list mode.
struct NAV_INFO_TAMRISK_RECORD
{
    BOOLEAN bActive;
    const char* sData[NAV_INFO_TAMRISK_MAX];
    BOOLEAN bPosition[NAV_INFO_TAMRISK_MAX];
    POSITION pPosition[NAV_INFO_TAMRISK_MAX];
    const tag_ICON* pIcon[NAV_INFO_TAMRISK_MAX];
    U32 nCount;
    U32 nTop;
    U32 nLines;
    U32 nLang;
    NAV_FORMAT_ENUM ePosFormat;
};

// The dialog's state, one record for its files. The dialog has no task of its own: the
// navigation task and the chart-information task open, fill and close it through the
// T_NAV_INFO calls, and the view task draws it; all of it is used under RES_NAV_INFO.
struct NAV_INFO_STATE
{
    // The two modes: the object lines (with the graph and the photo) and the vector-tile list.
    NAV_INFO_RECORD s_Info{};
    NAV_INFO_TAMRISK_RECORD s_TamriskInfo{};
    // The pixels the graph and the photo share (one of them is open at a time).
    U32 s_aSharedBitmapBuffer[NAV_INFO_SHARED_WORDS]{};
    // The photo's rectangle on the screen, set at each opening from the data-box column.
    int s_PHOTO_POS_X = 0, s_PHOTO_POS_Y = 0, s_PHOTO_SIZE_X = 0, s_PHOTO_SIZE_Y = 0;
    // The dialog's keys and layer are registered (given back at closing).
    BOOLEAN s_bKeysRegistered = FALSE;
};

// Defined in t_nav_info.cpp.
extern NAV_INFO_STATE s_navinfo;

// Draws the graph of the station in s_Info; FALSE without a bitmap or a prediction. The
// caller holds RES_NAV_INFO.
BOOLEAN T_NAV_INFO_bDrawGraph(void);
// The graph's header on the shared pixels.
BITMAP* T_NAV_INFO_pCreateGraphBitmap(void);
// Loads the first readable photo file whose name is the image number (then no digit) from
// the directory path under the root of each card present into the open photo dialog.
void T_NAV_INFO_vLoadPhotoFromCards(const char* prefix, const char* path);
// Appends 8-bit card text to a port-services-guide line (256 bytes) in the current text form.
namespace nav_info
{
void PsgAppend(char* line, const char* s);
}
// Fills the vector-tile list for the position (the list mode is open).
void T_NAV_INFO_vFillTamrisk(const POSITION* ppos);

namespace nav_info
{
// The dialog font: regular 17 (the wide face in the 16-bit languages); the axis font 14.
const FONT_DEF* Font(void);
const FONT_DEF* Font14(void);
// Bytes of a UI text of the current form (0 for null).
U32 Length(const char* s);
// Width in pixels of a UI text in the dialog font.
U32 Width(const char* s);
// An 8-bit text in the current text form, cut to the buffer.
void Widen(const char* sText, char* sOut, U32 u32Size);
// Entry nLang of a table, English past the table.
const char* Text(const char* const* pTable, U32 nLang);
// "<entry>: " of a table in the current text form.
void Label(const char* const* pTable, U32 nLang, char* sOut, U32 u32Size);
// A copy of s in a block from the partition allocator (null when none is free).
char* Dup(const char* s);
// Dialog language and position format read at opening.
U32 Language(void);
NAV_FORMAT_ENUM PositionFormat(void);
// The map offset (SCON east, SCOT north) when both settings can be read.
bool MapOffset(S32* pEast, S32* pNorth);
// x wrapped at the date line, y held inside the Mercator band.
POINT Wrap(S64 x, S64 y);
// Constant-course distance in nautical miles; false when it cannot be computed.
bool Distance(const POINT& from, const POINT& to, double* pNm);
} // namespace nav_info

// What only the information module's files share: the task's statics (written on the info
// task's thread, read by the drawing on the view task without a lock, each one word) and the
// small helpers the drawing sections use.
#pragma once
#include "zuriderev/g_types.h"
#include "info/t_info.h"
#include <atomic>

struct INFO_TASK_STATE
{
    std::atomic<U32> eDataBoxOption{DATA_BOXES_OVERLAY}; // copy of SDBO (DATA_BOXES_OPTION)
    std::atomic<BOOLEAN> bBlinkStateOn{FALSE};           // blink phase
    std::atomic<U32> ePalette{1};                        // copy of SPAL
    std::atomic<BOOLEAN> bUseInvertedXTEBoatIcon{FALSE}; // palettes 2 and 3
    std::atomic<BOOLEAN> bChirpLabelOn{FALSE};           // copy of CCLO
    std::atomic<U8> u8Alpha{0};                          // alpha of the semi-transparent styles
};
extern INFO_TASK_STATE g_sInfo;

// An empty text in either text form (two 0 bytes).
constexpr const char* T_INFO_NO_TEXT = "\0";

// Palette values of SPAL.
constexpr U32 PALETTE1 = 1, PALETTE2 = 2, PALETTE3 = 3;

// The size-N font of the current language (bold Latin face, or the wide face).
const FONT_DEF* T_INFO_pFont(U32 u32Size);
// The regular size-17 face (the wide face in the 16-bit languages).
const FONT_DEF* T_INFO_pRegular17(void);
// Entry n of the colour table.
COLOR T_INFO_colIndex(U32 u32Index);
// A negative x counts from the bitmap's right edge, a negative y from its top.
void T_INFO_vResolve(const BITMAP* pBitmap, S32* pnX, S32* pnY);
// Fetches that succeed only for a valid value.
bool T_INFO_bValidU32(FOURCHARID id, U32* pValue);
bool T_INFO_bValidFloat(FOURCHARID id, F32* pValue);
// TRUE while navigating (INIP exists, is valid and not zero).
bool T_INFO_bNavigating(void);
// The current view (CVEW), 0 when it is missing.
S32 T_INFO_nCurrentView(void);
// The language as the drawing uses it (0 .. 26), of the current text form.
U32 T_INFO_nLanguage(U32 nLang);
// A text (8-bit ASCII) in the language's form, in place; s holds u32Bytes.
void T_INFO_vLocal(char* s, U32 u32Bytes);
// Text of a UI string in a font: width, and drawing with its baseline at the point (the
// point's x moves to the end of the text).
S32 T_INFO_nTextWidth(const FONT_DEF* pFont, const char* s);
void T_INFO_vPut(BITMAP* pBitmap, COLOR colour, POINT* pAt, const FONT_DEF* pFont, const char* s);
// How many bars with a background T_INFO_vDrawInfoBar has painted on the calling thread: a
// box renderer that painted none withdrew its box.
U32 T_INFO_u32BarsDrawn(void);
// A filled box in colour-table colour n (nothing for a width or height of 0 or less).
void T_INFO_vFill(BITMAP* pBitmap, U32 u32Index, S32 x, S32 y, S32 w, S32 h);
// The choice item a slot setting names: FALSE when the slot is 0, not of type D_FCID or
// names a missing item; else its value and data type.
bool T_INFO_bSlotChoice(FOURCHARID slot, DB_DATA_TYPE* pChoice, DATA_TYPE* pType);
// The position format SIPF (NAV_FORMAT_ENUM as U32); FALSE when it is missing. A value
// outside the formats gives degrees and minutes, and a log line.
bool T_INFO_bPositionFormat(U32* pFormat);
// The chart overlay's distance to go dDistance (metres) as an 8-bit text: "%0.1f" in nautical
// miles, kilometres or statute miles by the distance setting eSetting, and a short distance in
// feet or metres by the formatter's small-distance rules. Returns the unit printed.
UNIT_TYPE T_INFO_eFormatOverlayDistance(double dDistance, UNIT_TYPE eSetting, char* sNarrow, size_t size);
// Logs one line for a setting outside its values, once per bad value.
void T_INFO_vLogBadSetting(FOURCHARID id, S32 s32Value);

// Dialog boxes and banners drawn into a layer's bitmap: word wrap by pixel width, the framed
// box, centred lines. Called from draw functions on the view task's thread; no locks of its
// own (text calls lock the TrueType engine).
#pragma once
#include "graphics/g_fonts.h"
#include "graphics/g_icon.h"

enum JUSTIFICATION
{
    JUSTIFICATION_NOT_USED = 0,
    JUSTIFICATION_LEFT = 1,
    JUSTIFICATION_RIGHT = 2,
    JUSTIFICATION_CENTER = 3,
    JUSTIFICATION_TOP = 4,
    JUSTIFICATION_BOTTOM = 5,
    JUSTIFICATION_SCREEN_CENTER = 6,
    JUSTIFICATION_BT_SCAN_SPECIAL = 7,
};

// One wrapped line: a slice of the caller's string (not ended there).
struct LINEOFTEXT
{
    const char* pcStartOfText;
    U8 u8NumberOfCharsInLine; // bytes (two per character in UTF-16)
    U16 u16WidthOfLine;       // measured width minus 1 (8-bit) or 2 (UTF-16)
    BOOLEAN bIndent;          // lines after the first of a text wrapped with left indent
};
constexpr U32 U_DIALOG_MAX_LINES = 20;

// Word-wraps a UI string (current language's form) at u16WidthInPixels into at most 20
// lines; the number of lines. "\\n" in an 8-bit text forces a break and is not shown.
U16 U_DIALOG_u16ExtractTextIntoLines(const char* pChar, LINEOFTEXT* pLinesOfTextArray, const FONT_DEF* pFont,
                                     const U16 u16WidthInPixels, BOOLEAN bLeftJustifyIndent);
// Frame, optional title bar (sTemp, centred unless eTitleJustification says left or right)
// and message area of a box whose lower-left corner is the anchor.
void U_DIALOG_vDrawBorderAndTitle(BITMAP* pBitmap, POINT* pptAnchor, const BYTE* sTemp,
                                  JUSTIFICATION eTitleJustification, int nBoxWidth, int nBoxHeight,
                                  int nMessageHeight, BOOLEAN bTrailer);
// The generic dialog from wrapped lines, centred in the area right of the data boxes.
void U_DIALOG_vDrawGenericDialog(BITMAP* pBitmap, const char* pTitle, LINEOFTEXT* pLinesOfTextArray,
                                 U32 u32MessageBoxWidth, const FONT_DEF* pFont, const char* pLeftString,
                                 const char* pRightString, JUSTIFICATION eTextJustification,
                                 JUSTIFICATION eBoxJustification, BOOLEAN NoOption, BOOLEAN YesOption,
                                 U16 u16NumberOfLines, BOOLEAN bTrailer, U32 u32WidthOverride,
                                 U32 u32ExtraLeftMargin, U32 u32HeightOverride);
// Untitled message box without choices, sized to its text; the icons are not drawn.
void U_DIALOG_vDrawDialog(BITMAP* pBitmap, const char* pString, const FONT_DEF* pFont,
                          const ICON* pLeftHandIcon, const ICON* pRightHandIcon,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification);
// Notification banner at the bottom of the area right of the data boxes.
void U_DIALOG_vDrawDialogGenericNotification(BITMAP* pBitmap, const char* pString);

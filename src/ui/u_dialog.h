// Dialog boxes, message blocks, banners and pop-ups drawn into a layer's bitmap: word wrap by
// pixel width, the framed box, justified lines and the choice labels with their arrows.
// Called from draw functions on the view task's thread; no locks of its own (text calls
// lock the TrueType engine). Coordinates are logical (y up); an anchor is the lower-left
// corner of what is drawn and text anchors are baselines. NULL strings are no text.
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

// Icon of a notification banner; any other non-zero value shows the message icon.
enum INFO_ICON_TYPE : int
{
    ICON_NONE = 0,
    ICON_INCOMING_PHONE_CALL = 1,
    ICON_MISSED_PHONE_CALL = 2,
    ICON_NORMAL_MESSAGE = 3,
    ICON_ATTACTMENT_MESSAGE = 4,
};

// One wrapped line: a slice of the caller's string (not ended there).
struct LINEOFTEXT
{
    const char* pcStartOfText;
    U8 u8NumberOfCharsInLine; // bytes (two per character in UTF-16)
    U16 u16WidthOfLine;       // measured width minus 1 (8-bit) or 2 (UTF-16)
    BOOLEAN bIndent;          // lines after the first of a text wrapped with left indent
};
// Line tables hold 20 lines; two texts wrapped into one table share them.
constexpr U32 U_DIALOG_MAX_LINES = 20;

// Word-wraps a UI string (current language's form) at u16WidthInPixels into at most 20
// lines; the number of lines. "\\n" in an 8-bit text forces a break and is not shown.
// Example: "abc def" at the width of "abc d" gives "abc" and "def".
U16 U_DIALOG_u16ExtractTextIntoLines(const char* pChar, LINEOFTEXT* pLinesOfTextArray, const FONT_DEF* pFont,
                                     const U16 u16WidthInPixels, BOOLEAN bLeftJustifyIndent);
// Pixel width of the widest space-separated word of an 8-bit string (0 for NULL).
U32 U_DIALOG_u32GetMaxWordLength(const char* pString, const FONT_DEF* pFont);
// Frame, optional title bar (sTemp, centred unless eTitleJustification says left or right)
// and message area of a box whose lower-left corner is the anchor.
void U_DIALOG_vDrawBorderAndTitle(BITMAP* pBitmap, POINT* pptAnchor, const BYTE* sTemp,
                                  JUSTIFICATION eTitleJustification, int nBoxWidth, int nBoxHeight,
                                  int nMessageHeight, BOOLEAN bTrailer);
// The generic dialog from wrapped lines, centred in the area right of the data boxes; the
// left choice (NoOption) and right choice (YesOption) get their labels and arrows.
void U_DIALOG_vDrawGenericDialog(BITMAP* pBitmap, const char* pTitle, LINEOFTEXT* pLinesOfTextArray,
                                 U32 u32MessageBoxWidth, const FONT_DEF* pFont, const char* pLeftString,
                                 const char* pRightString, JUSTIFICATION eTextJustification,
                                 JUSTIFICATION eBoxJustification, BOOLEAN NoOption, BOOLEAN YesOption,
                                 U16 u16NumberOfLines, BOOLEAN bTrailer, U32 u32WidthOverride,
                                 U32 u32ExtraLeftMargin, U32 u32HeightOverride);
// The generic dialog with a picture under the text; line pitch follows the font (19 + 8 for
// the size-14 regular face, else 23 + 11). The frame is u32WidthOverride wide (the message
// width when 0).
void U_DIALOG_vDrawGenericDialogWithImage(BITMAP* pBitmap, const char* pTitle, LINEOFTEXT* pLinesOfTextArray,
                                          U32 u32MessageBoxWidth, const FONT_DEF* pFont,
                                          const char* pLeftString, const char* pRightString,
                                          JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                          BOOLEAN NoOption, BOOLEAN YesOption, U16 u16NumberOfLines,
                                          BOOLEAN bTrailer, U32 u32WidthOverride, const ICON* pIcon);
// Untitled message box without choices, sized to its text; the icons are not drawn.
void U_DIALOG_vDrawDialog(BITMAP* pBitmap, const char* pString, const FONT_DEF* pFont,
                          const ICON* pLeftHandIcon, const ICON* pRightHandIcon,
                          JUSTIFICATION TextJustification, JUSTIFICATION BoxJustification);
// Message box with optional title and choices. Untitled it is sized as U_DIALOG_vDrawDialog;
// titled it is 420 wide (670 beyond 11 lines).
void U_DIALOG_vDrawDialogWithConfirm(BITMAP* pBitmap, const char* pTitle, const char* pString,
                                     const FONT_DEF* pFont, const char* pLeftString, const char* pRightString,
                                     JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                     U32 u32WidthOverride);
// Two texts in a 420-wide box, the second's lines after the first's.
void U_DIALOG_vDraw2SentenceDialogWithConfirm(BITMAP* pBitmap, const char* pTitle, const char* pString,
                                              const char* pString2, const FONT_DEF* pFont,
                                              const char* pLeftString, const char* pRightString,
                                              JUSTIFICATION eTextJustification,
                                              JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                              BOOLEAN YesOption);
// Two instructions (one empty line between them) right of an icon, in a box u32Width wide
// whose message area is u32Height high.
void U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(BITMAP* pBitmap, const char* pTitle,
                                                          const ICON* pIcon, const char* pString1,
                                                          const char* pString2, const FONT_DEF* pFont,
                                                          const char* pLeftString, const char* pRightString,
                                                          JUSTIFICATION eTextJustification,
                                                          JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                          BOOLEAN YesOption, U32 u32Width, U32 u32Height);
// Several paragraphs and a picture; more than 3 lines switch to the size-14 regular face in a
// box 200 wider.
void U_DIALOG_vDrawDialogWithFixedImage(BITMAP* pBitmap, const char* pTitle, const char** pString,
                                        U32 u32NumberOfInputLines, const FONT_DEF* pFont,
                                        const char* pLeftString, const char* pRightString,
                                        JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                        BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                        U32 u32WidthOverride, const ICON* pIcon);
// A dialog centred in one pane of a split screen (s32ClipLeft to s32ClipRight; a right bound
// of 800 or more is the bitmap's right edge). u32WidthOverride is not used.
void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP* pBitmap, const char* pTitle, const char* pString,
                                          const FONT_DEF* pFont, const char* pLeftString,
                                          const char* pRightString, JUSTIFICATION eTextJustification,
                                          JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                          BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride,
                                          S32 s32ClipLeft, S32 s32ClipRight, const ICON* pStatementIcon,
                                          const ICON* pLeftIcon, const ICON* pRightIcon);
// The pane form of the two-text dialog, in the pane from s32ClipLeft to the right edge.
void U_DIALOG_vDraw2SentenceLocalDialogWithConfirm(BITMAP* pBitmap, const char* pTitle, const char* pString,
                                                   const char* pString2, const FONT_DEF* pFont,
                                                   const char* pLeftString, const char* pRightString,
                                                   JUSTIFICATION eTextJustification,
                                                   JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                   BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride,
                                                   S32 s32ClipLeft);
// A filled block of text wrapped at u32BoxWidth; its height. The anchor is the block's top
// (JUSTIFICATION_TOP), bottom (JUSTIFICATION_BOTTOM) or middle (JUSTIFICATION_CENTER); any
// other box justification is the fatal error "Invalid box justification".
U32 U_DIALOG_u32DrawMessageBlock(BITMAP* pBitmap, const char* pString, const FONT_DEF* pFont,
                                 U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                 JUSTIFICATION BoxJustification, POINT* ppointAnchor, U32 u32BoxWidth,
                                 COLOR colorBackground, COLOR colorForeground);
// The block with a double rounded outline 2 pixels outside it.
void U_DIALOG_vDrawMessageBlockOutlined(BITMAP* pBitmap, const char* pString, const FONT_DEF* pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                        JUSTIFICATION BoxJustification, POINT* ppointAnchor, U32 u32BoxWidth,
                                        COLOR colorBackground, COLOR colorForeground, COLOR colorOutline);
// Gold alarm banner at the top of the area right of the data boxes, below the cursor
// information box when one is shown.
void U_DIALOG_vDrawDialogAlarm(BITMAP* pBitmap, const char* pString);
// Notification banner at the bottom of the area right of the data boxes.
void U_DIALOG_vDrawDialogGenericNotification(BITMAP* pBitmap, const char* pString);
// The notification on one line with a phone icon (ICON_NONE: the plain notification).
void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP* pBitmap, const char* pString,
                                                     INFO_ICON_TYPE eIcon);
// Pop-up of a received phone text message: at most 6 lines, "Close" and, with two messages
// or more, "(n) More"; u32UpDownArrow 1, 2 or 3 adds the up, down or both footer arrows.
void U_DIALOG_vDrawTextMsgPopup(BITMAP* pBitmap, const char* pTitle, LINEOFTEXT* pLineText, U8 u8TotalLine,
                                const FONT_DEF* pFont, U32 u32UpDownArrow, U32 u32TotalMsgs, U8 u8Attachment);
// Lower-left corner and height of the last pop-up drawn; FALSE when none was drawn yet.
BOOLEAN U_DIALOG_bGetPopupBox(POINT* pptCorner, U32* pu32Height);

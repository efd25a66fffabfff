// Dialogs, blocks and banners drawn into an 800 x 480 bitmap: where each box lands, how big
// it is, its frame colours, where its lines and choices go. Real fonts; widths measured.
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icons.h"
#include "graphics/g_pixel.h"
#include "graphics/g_png.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "support/golden_image.h"
#include "ui/u_dialog.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// Draws dialogs, blocks and banners into a bitmap filled with one background colour and reads the
// pixels back. Drawn gives the box around all pixels that differ from the background, Columns
// finds text by its colour, and Entry turns a colour table index into the colour to expect. Row 0
// is the bottom row, so a box at the top has the large y. Tests that draw several pictures repaint
// the background in between, since Drawn would otherwise join the old box with the new one.
constexpr COLOR BACKGROUND = 0x1234;
constexpr COLOR WHITE = 0xFFFF;

struct Span
{
    int first, last;
};
// The corner x, y is the lower left pixel; w and h count pixels, so x 190 with w 420 ends at
// column 609.
struct Rect
{
    int x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << ", " << r.y << ") " << r.w << " x " << r.h;
}

const FONT_DEF* Font()
{
    return myriad_pro_bold_size17_font_def_ptr;
}
int W(const char* s)
{
    return (int)G_STRING_u32GetWidth(Font(), reinterpret_cast<const BYTE*>(s));
}
COLOR Entry(int i)
{
    return gCOLOR_pcolColorTable[i];
}

class DialogDraw : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
        ASSERT_NE(b, nullptr);
        G_BMP_vSet(b, BACKGROUND);
    }
    void TearDown() override { G_BUFFERS_vFreeBitmap(b); }
    // x must lie in 0..799 and y in 0..479, the size of the bitmap.
    COLOR At(int x, int y) const { return *G_PIXEL_pcolLogical(b, x, y); }
    // Bounding box of every pixel drawn.
    Rect Drawn() const
    {
        // The limits start outside the bitmap on the wrong side, so the first drawn pixel sets all
        // four; x1 still at -1 means that nothing was drawn. Both ends count, hence the + 1 below:
        // columns 190 to 609 make 420.
        int x0 = 800, y0 = 480, x1 = -1, y1 = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                if (At(x, y) != BACKGROUND)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        return x1 < 0 ? Rect{0, 0, 0, 0} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    // Columns holding colour c within rows y0..y1 (inclusive): first and last, -1 if none.
    Span Columns(COLOR c, int xFrom, int xTo, int y0, int y1) const
    {
        int first = -1, last = -1;
        for (int x = xFrom; x <= xTo; ++x)
            for (int y = y0; y <= y1; ++y)
                if (At(x, y) == c)
                {
                    // One pixel of the colour is enough for a column, so the rows above it are not
                    // read; first stays at the first hit while last moves on.
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    void Save(const std::string& name) const
    {
        // The picture is for looking at; no test here compares it, and a failed write is ignored.
        G_PNG_bWriteBitmap((TestOutputDir() + "/" + name + ".png").c_str(), b);
    }
    BITMAP* b = nullptr;
};

TEST_F(DialogDraw, BoxesAreSizedAndPlacedByTextTitleChoicesAndJustification)
{
    const char* shortText = "Short note"; // one line
    const int w = W(shortText);
    const char* wideText = "This text is far wider than four hundred and eighty-one pixels, so it wraps "
                           "at the fixed width";
    ASSERT_GE(W(wideText), 482);
    LINEOFTEXT probe[U_DIALOG_MAX_LINES];
    // The lines are counted with the wrap function itself, so the expected height follows the
    // font: three lines give 34 * 3 + 49 + 16 = 167.
    const int nWide = U_DIALOG_u16ExtractTextIntoLines(wideText, probe, Font(), 326, FALSE);
    ASSERT_GE(nWide, 3);
    const int wideH = 34 * nWide + 49 + 16; // three lines or more
    // A box is the message part plus 16, plus 39 with a title: 112 + 16 + 39 = 167 for one line,
    // 80 + 16 + 39 = 135 when it has choices. Its width is the text plus 47 at either side, so the
    // wrap width of 326 gives 420 and no text at all leaves 94.
    struct Case
    {
        const char* what;
        const char* title;
        const char* text;
        BOOLEAN no, yes;
        JUSTIFICATION box;
        Rect expected;
    } cases[] = {
        // One line without choices: message 112 high, box 128; width = text + 94.
        {"untitled, own width",
         nullptr,
         shortText,
         FALSE,
         FALSE,
         JUSTIFICATION_CENTER,
         {(800 - (w + 94)) / 2, (480 - 128) / 2, w + 94, 128}},
        {"titled, fixed width",
         "Title",
         shortText,
         FALSE,
         FALSE,
         JUSTIFICATION_CENTER,
         {190, (480 - 167) / 2, 420, 167}},
        // A choice with one line: message 80, box 96.
        {"choices", "Title", shortText, TRUE, TRUE, JUSTIFICATION_CENTER, {190, (480 - 135) / 2, 420, 135}},
        {"wide text wraps at 326",
         nullptr,
         wideText,
         FALSE,
         FALSE,
         JUSTIFICATION_TOP,
         {190, 480 - wideH, 420, wideH}},
        {"bottom",
         nullptr,
         shortText,
         FALSE,
         FALSE,
         JUSTIFICATION_BOTTOM,
         {(800 - (w + 94)) / 2, 0, w + 94, 128}},
        {"scan special",
         nullptr,
         shortText,
         FALSE,
         FALSE,
         JUSTIFICATION_BT_SCAN_SPECIAL,
         {(800 - (w + 94)) / 2, 480 - 128 - 40, w + 94, 128}},
        {"no text", nullptr, nullptr, FALSE, FALSE, JUSTIFICATION_CENTER, {353, 192, 94, 96}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        G_BMP_vSet(b, BACKGROUND);
        U_DIALOG_vDrawDialogWithConfirm(b, c.title, c.text, Font(), "No", "Yes", JUSTIFICATION_CENTER, c.box,
                                        c.no, c.yes, FALSE, 0);
        EXPECT_EQ(Drawn(), c.expected);
    }
    // The plain message box is the untitled form without choices.
    G_BMP_vSet(b, BACKGROUND);
    U_DIALOG_vDrawDialog(b, shortText, Font(), nullptr, nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
    EXPECT_EQ(Drawn(), cases[0].expected);
}

TEST_F(DialogDraw, TwoLinesWithoutChoicesAre128HighAnd167WithATitle)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    // The limit ends inside the second word, which makes the wrap break before it and give two
    // lines.
    ASSERT_EQ(U_DIALOG_u16ExtractTextIntoLines("first second", lines, Font(), (U16)W("first s"), FALSE), 2);
    // Two lines take the same height as one, 128 untitled and 167 titled; the given width of 300
    // puts the box at (800 - 300) / 2 = 250.
    U_DIALOG_vDrawGenericDialog(b, nullptr, lines, 300, Font(), nullptr, nullptr, JUSTIFICATION_LEFT,
                                JUSTIFICATION_CENTER, FALSE, FALSE, 2, FALSE, 0, 0, 0);
    EXPECT_EQ(Drawn(), (Rect{250, 176, 300, 128}));
    G_BMP_vSet(b, BACKGROUND);
    U_DIALOG_vDrawGenericDialog(b, "Title", lines, 300, Font(), nullptr, nullptr, JUSTIFICATION_LEFT,
                                JUSTIFICATION_CENTER, FALSE, FALSE, 2, FALSE, 0, 0, 0);
    EXPECT_EQ(Drawn(), (Rect{250, (480 - 167) / 2, 300, 167}));
}

TEST_F(DialogDraw, FrameTitleBarAndMessageAreaUseTheirColourEntries)
{
    U_DIALOG_vDrawDialogWithConfirm(b, "Title", "Text", Font(), nullptr, nullptr, JUSTIFICATION_CENTER,
                                    JUSTIFICATION_CENTER, FALSE, FALSE, FALSE, 0);
    const Rect r = Drawn();
    // Row 60 lies below the title bar, and the columns read on it are within the 47-pixel side
    // margins, so no letter can disturb the colours.
    const int mid = r.y + 60;
    const struct
    {
        int dx;
        int entry;
    } ring[] = {{0, 32}, {1, 240}, {2, 241}, {3, 241}, {4, 241}, {5, 242}, {6, 32}, {7, 236}, {10, 237}};
    for (const auto& c : ring)
        EXPECT_EQ(At(r.x + c.dx, mid), Entry(c.entry)) << "column " << c.dx;
    EXPECT_EQ(At(r.x + r.w - 2, mid), Entry(242));
    EXPECT_EQ(At(r.x + 10, r.y + r.h - 40), Entry(238)); // title bar, left of the title
    EXPECT_EQ(At(r.x + 10, r.y + r.h - 46), Entry(32));
    EXPECT_NE(Columns(WHITE, r.x, r.x + r.w - 1, r.y + r.h - 40, r.y + r.h - 30).first, -1);
    Save("dialog_titled");
}

TEST_F(DialogDraw, LinesFollowTheirJustificationInsideTheMargins)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    ASSERT_EQ(U_DIALOG_u16ExtractTextIntoLines("Hi", lines, Font(), 200, FALSE), 1);
    const int lw = lines[0].u16WidthOfLine;
    // Box 300 at x 250 and y 176; one line: baseline y + 112 - 40 - 15.
    const int base = 176 + 57;
    const struct
    {
        JUSTIFICATION j;
        // Expected first column of the text: the left margin plus the indent of 5 passed below,
        // the right margin at 253 less the line width, or the left margin plus half of the free
        // space.
        int left;
    } cases[] = {{JUSTIFICATION_LEFT, 250 + 47 + 5},
                 {JUSTIFICATION_RIGHT, 250 + 253 - lw},
                 {JUSTIFICATION_CENTER, 250 + 47 + (253 - 47 - lw) / 2}};
    for (const auto& c : cases)
    {
        G_BMP_vSet(b, BACKGROUND);
        U_DIALOG_vDrawGenericDialog(b, nullptr, lines, 300, Font(), nullptr, nullptr, c.j,
                                    JUSTIFICATION_CENTER, FALSE, FALSE, 1, FALSE, 0,
                                    c.j == JUSTIFICATION_LEFT ? 5 : 0, 0);
        const auto cols = Columns(WHITE, 250, 549, base, base + 14);
        ASSERT_NE(cols.first, -1) << c.j;
        EXPECT_NEAR(cols.first, c.left, 2) << c.j;
        EXPECT_LE(cols.last, c.left + lw + 1) << c.j;
        // Holds because no letter of "Hi" goes below the baseline.
        EXPECT_EQ(Columns(WHITE, 250, 549, base - 4, base - 4).first, -1) << "nothing far below the baseline";
    }
}

TEST_F(DialogDraw, ChoicesGetArrowsAndLabelsAtTheBottomCorners)
{
    U_DIALOG_vDrawDialogWithConfirm(b, "Title", "Text", Font(), "No", "Yes", JUSTIFICATION_CENTER,
                                    JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0);
    const Rect r = Drawn();
    EXPECT_EQ(At(r.x + 10 + 15, r.y + 7 + 15), WHITE); // left arrow's middle
    EXPECT_EQ(At(r.x + 420 - 10 - 15, r.y + 7 + 15), WHITE);
    // The search starts right of the left arrow and stops at column 200, so neither the arrow nor
    // the right label is taken for the left label.
    const auto left = Columns(WHITE, r.x + 41, r.x + 200, r.y + 15, r.y + 25);
    EXPECT_NEAR(left.first, r.x + 42, 2);
    const auto right = Columns(WHITE, r.x + 220, r.x + 420 - 42 + 2, r.y + 15, r.y + 25);
    EXPECT_NEAR(right.last, r.x + 420 - 42, 4); // the glyph stops short of its advance
    Save("dialog_choices");
    // Without the right choice only the left arrow is drawn.
    G_BMP_vSet(b, BACKGROUND);
    // The label "Yes" is still passed; the flag alone takes the right arrow away. The box stays
    // where it was, so r can be used again.
    U_DIALOG_vDrawDialogWithConfirm(b, "Title", "Text", Font(), "No", "Yes", JUSTIFICATION_CENTER,
                                    JUSTIFICATION_CENTER, TRUE, FALSE, FALSE, 0);
    EXPECT_EQ(At(r.x + 10 + 15, r.y + 7 + 15), WHITE);
    EXPECT_NE(At(r.x + 420 - 10 - 15, r.y + 7 + 15), WHITE);
}

TEST_F(DialogDraw, TwoTextsShareOneTableAndLongTextsWidenTheBox)
{
    // Two one-line texts: two lines, box 420 with a title (message 112 + 16 + 39).
    U_DIALOG_vDraw2SentenceDialogWithConfirm(b, "Title", "One", "Two", Font(), nullptr, nullptr,
                                             JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, FALSE, FALSE);
    EXPECT_EQ(Drawn(), (Rect{190, (480 - 167) / 2, 420, 167}));
    // A titled text of more than 11 lines at 326 goes to 670.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "several words ";
    G_BMP_vSet(b, BACKGROUND);
    U_DIALOG_vDrawDialogWithConfirm(b, "Title", longText.c_str(), Font(), nullptr, nullptr,
                                    JUSTIFICATION_LEFT, JUSTIFICATION_CENTER, FALSE, FALSE, FALSE, 0);
    EXPECT_EQ(Drawn().w, 670);
}

TEST_F(DialogDraw, PaneDialogsStayInTheirPaneAndClearOfTheEdges)
{
    // The box is centred in the pane and then held between columns 35 and 764: pane 0..300 gives
    // (300 - 320) / 2 = -10, moved to 35, and pane 500..900 gives 540, which would end near 860,
    // so it moves to 764 - 320 = 444.
    const struct
    {
        S32 left, right;
        int x;
    } cases[] = {
        {400, 800, 440}, // titled box 320 centred in the right half
        {0, 400, 40},
        {0, 300, 35},    // would start left of 35
        {500, 900, 444}, // would end right of 764
    };
    for (const auto& c : cases)
    {
        G_BMP_vSet(b, BACKGROUND);
        U_DIALOG_vDrawLocalDialogWithConfirm(b, "Title", "Text", Font(), "No", "Yes", JUSTIFICATION_CENTER,
                                             JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0, c.left, c.right,
                                             nullptr, nullptr, nullptr);
        const Rect r = Drawn();
        EXPECT_EQ(r.x, c.x) << c.left << ".." << c.right;
        EXPECT_EQ(r.w, 320);
        EXPECT_EQ(r.h, 80 + 16 + 39); // one line with a choice
    }
    // Both label icons make room for one more line.
    G_BMP_vSet(b, BACKGROUND);
    U_DIALOG_vDrawLocalDialogWithConfirm(b, "Title", "Text", Font(), "No", "Yes", JUSTIFICATION_CENTER,
                                         JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0, 400, 800, nullptr,
                                         &JQ_Tavix_Action_Arrow, &JQ_Tavix_Action_Arrow);
    // With the icons the message part is 34 + 74 = 108 instead of 80, so the box grows from 135 to
    // 163.
    EXPECT_EQ(Drawn().h, 34 + 74 + 16 + 39);
}

TEST_F(DialogDraw, MessageBlockFillsItsHeightFromTheAnchor)
{
    const U32 lineHeight = G_FONTS_u32GetHeight(Font());
    const struct
    {
        JUSTIFICATION j;
        // A code, not a coordinate: 1 puts the top row of the block at the anchor, 0 the bottom
        // row, 2 the middle.
        int bottom; // for a 2-line block of height h, anchor y 200
    } cases[] = {{JUSTIFICATION_TOP, 1}, {JUSTIFICATION_BOTTOM, 0}, {JUSTIFICATION_CENTER, 2}};
    for (const auto& c : cases)
    {
        G_BMP_vSet(b, BACKGROUND);
        POINT anchor = {100, 200};
        const U32 h = U_DIALOG_u32DrawMessageBlock(b, "two\\n lines", Font(), 4, JUSTIFICATION_LEFT, c.j,
                                                   &anchor, 300, 0x0841, WHITE);
        // The text holds a backslash and an n, which the wrap takes as a line break; each of the
        // two lines takes the font height plus the spacing of 4, and the block adds 2.
        ASSERT_EQ(h, 2 * (lineHeight + 4) + 2);
        // With h = 50 the block starts at row 151 for TOP, so that its top row is 200; it starts
        // at 200 for BOTTOM and at 175 for CENTER.
        const int bottom = c.bottom == 1 ? 200 - (int)h + 1 : c.bottom == 0 ? 200 : 200 - (int)h / 2;
        const Rect r = Drawn();
        EXPECT_EQ(r.y, bottom) << c.j;
        EXPECT_EQ(r.h, (int)h) << c.j;
        EXPECT_EQ(r.x, 100);
        EXPECT_EQ(At(100, bottom), 0x0841);
    }
    // The outline runs 2 pixels outside the block.
    G_BMP_vSet(b, BACKGROUND);
    POINT anchor = {100, 200};
    U_DIALOG_vDrawMessageBlockOutlined(b, "block", Font(), 0, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM,
                                       &anchor, 120, 0x0841, WHITE, 0xF800);
    const Rect r = Drawn();
    // The block is 120 wide at (100, 200), so two outline pixels on each side give 98, 198 and
    // 124.
    EXPECT_EQ(r.x, 98);
    EXPECT_EQ(r.y, 198);
    EXPECT_EQ(r.w, 124);
    EXPECT_EQ(At(98, 198 + 10), 0xF800);
    EXPECT_EQ(At(99, 198 + 10), 0xF800);
}

TEST(DialogDrawDeath, MessageBlockWithAnotherBoxJustificationIsFatal)
{
    // The threadsafe style runs the death test in a freshly started copy of the program instead of
    // a bare fork, which suits a program with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BITMAP* b = G_BUFFERS_pCreateBitmap(100, 100, nullptr, nullptr);
    POINT anchor = {0, 50};
    // The second LEFT is the box justification, where the test above uses TOP, BOTTOM and CENTER;
    // LEFT must end the program with exit code 10 instead of drawing.
    EXPECT_EXIT(U_DIALOG_u32DrawMessageBlock(b, "x", Font(), 0, JUSTIFICATION_LEFT, JUSTIFICATION_LEFT,
                                             &anchor, 50, 0, WHITE),
                ::testing::ExitedWithCode(10), "");
    G_BUFFERS_vFreeBitmap(b);
}

TEST_F(DialogDraw, BannersSitAtTheTopAndBottomOfTheArea)
{
    U_DIALOG_vDrawDialogAlarm(b, "Anchor alarm");
    // The alarm covers rows 445 to 478, so the topmost row 479 stays background.
    EXPECT_EQ(Drawn(), (Rect{0, 480 - 34 - 1, 800, 34}));
    EXPECT_EQ(At(400, 445), Entry(32));
    EXPECT_EQ(At(0, 460), Entry(240));
    EXPECT_EQ(At(799, 460), Entry(242));
    EXPECT_EQ(At(20, 460), Entry(241));
    EXPECT_NE(Columns(Entry(32), 300, 500, 456, 470).first, -1) << "black text";
    Save("banner_alarm");
    G_BMP_vSet(b, BACKGROUND);
    U_DIALOG_vDrawDialogGenericNotification(b, "Saved");
    EXPECT_EQ(Drawn(), (Rect{0, 0, 800, 34}));
    EXPECT_EQ(At(20, 10), Entry(237));
    // Several lines: 34n + 12 high.
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "notification ";
    G_BMP_vSet(b, BACKGROUND);
    U_DIALOG_vDrawDialogGenericNotification(b, longText.c_str());
    // The division drops a remainder, so the last check fails for a height off the pattern; two
    // lines give 34 * 2 + 12 = 80.
    const int n = (Drawn().h - 12) / 34;
    EXPECT_GE(n, 2);
    EXPECT_EQ(Drawn().h, 34 * n + 12);
}

TEST_F(DialogDraw, NotificationWithIconCutsALongTextToOneLine)
{
    std::string longText;
    for (int i = 0; i < 30; ++i)
        longText += "message ";
    U_DIALOG_vDrawDialogGenericNotificationWithIcon(b, longText.c_str(), ICON_NORMAL_MESSAGE);
    const Rect r = Drawn();
    EXPECT_EQ(r.y, 0);
    EXPECT_LE(r.h, 40); // the icon may stand out of the 34-pixel banner
    // The search leaves out the columns before 36, where the icon stands; the long text may span
    // about 800 - 51 = 749 columns from there.
    const auto cols = Columns(WHITE, 36, 799, 8, 20);
    EXPECT_NEAR(cols.first, 36, 3);
    EXPECT_LE(cols.last, 36 + 800 - 51);
}

TEST_F(DialogDraw, TextMessagePopupRemembersItsBoxAndShowsTheMoreChoice)
{
    LINEOFTEXT lines[U_DIALOG_MAX_LINES];
    const U16 n = U_DIALOG_u16ExtractTextIntoLines("See you at the dock", lines, Font(), 326, FALSE);
    U_DIALOG_vDrawTextMsgPopup(b, "A sender whose name is far too long", lines, (U8)n, Font(), 3, 3, 0);
    POINT corner;
    U32 height = 0;
    // Asked after the draw call, which stores the box; the answer must agree with the pixels
    // found.
    ASSERT_TRUE(U_DIALOG_bGetPopupBox(&corner, &height));
    const Rect r = Drawn();
    EXPECT_EQ(corner.x, 190);
    EXPECT_EQ(corner.x, r.x);
    EXPECT_EQ(corner.y, r.y);
    EXPECT_EQ((int)height, r.h);
    EXPECT_EQ(r.w, 420);
    EXPECT_EQ(At(190 + 16 + 100, r.y + 69), Entry(35)); // separator
    EXPECT_EQ(At(190 + 420 - 25, r.y + 22), WHITE);     // right arrow: a second message
    Save("popup_text_message");
}
} // namespace

// The page kit's layout and drawing, on small pages in a 200 x 100 window with the kit's
// margins (left 20, top 5, right 5, bottom 5, line space 3) and font 2 (9 x 15): a line
// holds K = (200 - 25) / 9 = 19 characters.
#include "pilotbook/pilotbook.h"
#include "support/golden_image.h"
#include <gtest/gtest.h>

namespace
{
constexpr SINT CW = 9, CH = 15;

TEST(PilotBookLayout, EmptyAndUnreadablePagesLayOutNothing)
{
    PAGE page;
    PB_vLayout(page, "");
    EXPECT_EQ(HTK_OK, page.status);
    EXPECT_EQ(0, page.di().num_display_elements);
    EXPECT_EQ(13, page.pd().max_height);
    EXPECT_EQ(200, page.pd().max_width);

    PB_vKit();
    (void)htk_initHtml_Page_Info(page.info.get());
    PIXELDIM window = {200, 100};
    char missing[] = "/mnt/mmc0/none/here.pbp";
    EXPECT_EQ(HTK_OK, htk_loadPage(&window, missing, page.info.get()));
    EXPECT_EQ(0, page.di().num_display_elements);
    EXPECT_EQ(13, page.pd().max_height);
    window.pw = -1;
    EXPECT_EQ(HTK_ERR_RANGE, htk_loadPage(&window, missing, page.info.get()));
    EXPECT_EQ(HTK_ERR_POINTER, htk_loadPage(nullptr, missing, page.info.get()));
}

TEST(PilotBookLayout, LinesStackByTheirHeightAndTheLineSpace)
{
    PAGE page;
    PB_vLayout(page, "a<BR><BR>b");
    ASSERT_EQ(2, page.di().num_display_elements);
    EXPECT_EQ(5 + CH, page.de(0).origin.py);
    // The empty line is as high as the last text measured.
    EXPECT_EQ(5 + CH + 3 + CH + 3 + CH, page.de(1).origin.py);
    EXPECT_EQ(20, page.de(1).origin.px);
    EXPECT_EQ(5 + 3 + CH + 5 + CH + 3 + CH + 3, page.pd().max_height);
}

// Eight characters (72 pixels) in a text width of 173: 101 pixels free.
TEST(PilotBookLayout, AlignmentMovesALineByItsFreeSpace)
{
    struct CASE
    {
        const char* page;
        SINT x;
    } cases[] = {
        {"<P>abcdefgh</P>", 20},
        {"<P ALIGN=CENTER>abcdefgh</P>", 20 + 50},
        {"<P ALIGN=RIGHT>abcdefgh</P>", 20 + 101},
        {"<PRE>abcdefgh</PRE>", 20 + 101}, // a pre-formatted line has no alignment bits
    };
    for (const CASE& c : cases)
    {
        PAGE page;
        PB_vLayout(page, c.page, 200, 100, 20, 7);
        ASSERT_LE(1, page.di().num_display_elements) << c.page;
        EXPECT_EQ(c.x, page.de(0).origin.px) << c.page;
    }
}

TEST(PilotBookLayout, TextWrapsOnCharacterCounts)
{
    {
        // A word longer than a line: K - 1 characters, then the rest.
        PAGE page;
        PB_vLayout(page, std::string(30, 'x'));
        ASSERT_EQ(2, page.di().num_display_elements);
        EXPECT_EQ(18, page.de(0).limits.len);
        EXPECT_EQ(12, page.de(1).limits.len);
        EXPECT_EQ(20, page.de(1).origin.px);
        EXPECT_GT(page.de(1).origin.py, page.de(0).origin.py);
    }
    {
        // A word that does not fit the rest of a started line leaves a piece of no characters.
        PAGE page;
        PB_vLayout(page, "<B>ab</B>" + std::string(18, 'c'));
        ASSERT_EQ(3, page.di().num_display_elements);
        EXPECT_EQ(38, page.de(1).origin.px);
        EXPECT_EQ(0, page.de(1).limits.len);
        EXPECT_EQ(18, page.de(2).limits.len);
        EXPECT_EQ(20, page.de(2).origin.px);
    }
    {
        // After a wrap a remainder of exactly K characters is broken again at its last space.
        PAGE page;
        PB_vLayout(page, std::string(18, 'a') + " " + std::string(9, 'b') + " " + std::string(9, 'c'));
        ASSERT_EQ(3, page.di().num_display_elements);
        EXPECT_EQ(std::string(18, 'a'), page.text(0));
        EXPECT_EQ(std::string(9, 'b'), page.text(1));
        EXPECT_EQ(std::string(9, 'c'), page.text(2));
    }
    {
        // Pre-formatted lines wrap like any text.
        PAGE page;
        PB_vLayout(page, "<PRE>" + std::string(30, 'p') + "</PRE>");
        EXPECT_EQ(2, page.di().num_display_elements);
    }
    {
        // A window narrower than one character: the text stays one piece.
        PAGE page;
        PB_vLayout(page, "abc def", 30);
        ASSERT_EQ(1, page.di().num_display_elements);
        EXPECT_EQ(7, page.de(0).limits.len);
    }
}

TEST(PilotBookLayout, ImagesTakeTheirSizesAndWrapOutsidePre)
{
    const std::string x16(16, 'x');
    struct CASE
    {
        std::string page;
        SINT index, w, h, x;
        bool bNewLine;
    } cases[] = {
        {"<IMG SRC=a.jpg>", 0, 32, 32, 20, false},
        {"<IMG SRC=a.jpg WIDTH=40>", 0, 40, 40, 20, false},
        {"<IMG HEIGHT=7 WIDTH=9>", 0, 9, 7, 20, false},
        {x16 + "<IMG WIDTH=40>", 1, 40, 40, 20, true},
        {"<PRE>" + x16 + "<IMG WIDTH=40></PRE>", 1, 40, 40, 20 + 16 * CW, false},
    };
    for (const CASE& c : cases)
    {
        PAGE page;
        PB_vLayout(page, c.page);
        ASSERT_LT(c.index, page.di().num_display_elements) << c.page;
        const DISPLAY_ELEMENT& e = page.de(c.index);
        EXPECT_TRUE(ht_isImageElement(e.dformat)) << c.page;
        EXPECT_EQ(c.w, e.dimension.pw) << c.page;
        EXPECT_EQ(c.h, e.dimension.ph) << c.page;
        EXPECT_EQ(c.x, e.origin.px) << c.page;
        EXPECT_EQ(c.bNewLine, e.origin.py > page.de(0).origin.py) << c.page;
        const IMAGE_ELEMENT* rec = static_cast<const IMAGE_ELEMENT*>(e.limits.text);
        ASSERT_NE(nullptr, rec);
        EXPECT_EQ(32, rec->image_dimension.pw);
        EXPECT_FALSE(rec->available);
        EXPECT_EQ(htk_getNoImage(), rec->image);
    }
    // Past the hundredth image there is no record; the page lays out and draws all the same.
    std::string many;
    for (int i = 0; i < 101; ++i)
        many += "<IMG>";
    PAGE page;
    PB_vLayout(page, many);
    ASSERT_EQ(101, page.di().num_display_elements);
    EXPECT_NE(nullptr, page.de(99).limits.text);
    EXPECT_EQ(nullptr, page.de(100).limits.text);
    PB_CANVAS canvas(200, 100);
    PIXELPOS start = {0, page.de(100).origin.py - 40};
    EXPECT_EQ(HTK_OK, htk_drawPage(page.info.get(), &canvas.gc, &start, nullptr, 0));
}

TEST(PilotBookLayout, LinksCountTheirPiecesAndOverflowsAreWarnings)
{
    {
        PAGE page;
        PB_vLayout(page, "<A HREF=x.pbp>" + std::string(9, 'a') + " " + std::string(9, 'b') + " " +
                             std::string(9, 'c') + "</A>");
        ASSERT_EQ(1, page.di().num_hyper_links);
        EXPECT_EQ(0u, page.di().hyper_links[0].display_element_index);
        EXPECT_EQ(3u, page.di().hyper_links[0].no_diselem);
        EXPECT_EQ(std::string("x.pbp"), std::string(page.di().hyper_links[0].link, 5));
    }
    {
        std::string comments;
        for (int i = 0; i < 101; ++i)
            comments += "<!-- c -->";
        PAGE page;
        PB_vLayout(page, comments);
        EXPECT_EQ(HTK_TOO_MANY_COMMENTS, page.status);
        EXPECT_EQ(100, page.di().num_comments);
    }
    std::string links;
    for (int i = 0; i < 601; ++i)
        links += "<A HREF=l>x</A>";
    {
        PAGE page;
        PB_vLayout(page, links);
        EXPECT_EQ(HTK_TOO_MANY_LINKS, page.status);
        EXPECT_EQ(600, page.di().num_hyper_links);
        EXPECT_EQ(2u, page.di().hyper_links[599].no_diselem); // the 601st link's text counts to the 600th
    }
    {
        std::string comments;
        for (int i = 0; i < 101; ++i)
            comments += "<!--c-->";
        PAGE page;
        PB_vLayout(page, links + "<A HREF=m>" + comments);
        EXPECT_EQ(HTK_ERR_LINKS, page.status);
    }
}

// Drawing: the background first, text in its colour on the line's bottom, the focus rectangle
// on every piece of the focused link, the X of a missing picture.
TEST(PilotBookLayout, DrawingPutsPiecesWhereTheLayoutPlacedThem)
{
    PAGE page;
    PB_vLayout(page, "<A HREF=x.pbp>" + std::string(9, 'a') + " " + std::string(9, 'b') + " " +
                         std::string(9, 'c') + "</A><BR><IMG>");
    (void)htk_setBgColor(page.info.get(), 0x80001111u);
    (void)htk_setFgColor(page.info.get(), 0x8000FFFFu);
    (void)htk_setHyperLinkColor(page.info.get(), 0x8000F800u);
    (void)htk_setHighlightBgColor(page.info.get(), 0x800007E0u);
    (void)htk_setHighlightFgColor(page.info.get(), 0x80000000u);
    PB_CANVAS canvas(200, 100);
    PIXELPOS start = {0, 0};
    ASSERT_EQ(HTK_OK, htk_drawPage(page.info.get(), &canvas.gc, &start, nullptr, 0));
    EXPECT_EQ(0x1111, canvas.at(199, 99));
    // The underline of the first piece, 2 rows under its line's bottom: y = 100 - 20 - 2.
    EXPECT_EQ(0xF800, canvas.at(25, 78));
    HYPER_LINK_INFO info;
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(page.info.get(), HTML_START, &info));
    ASSERT_EQ(HTK_OK, htk_drawPage(page.info.get(), &canvas.gc, &start, nullptr, 1));
    for (int i = 0; i < 3; ++i)
    {
        const DISPLAY_ELEMENT& e = page.de(i);
        // The rectangle's left column, one left of the piece, at mid-height of its line.
        EXPECT_EQ(0x07E0, canvas.at(e.origin.px - 1, 100 - e.origin.py + 7)) << i;
    }
    // The missing picture's X: a diagonal pixel in the foreground, the middle of an edge not.
    const DISPLAY_ELEMENT& img = page.de(3);
    ASSERT_TRUE(ht_isImageElement(img.dformat));
    const SINT left = img.origin.px, top = 100 - (img.origin.py - img.dimension.ph) - 1;
    EXPECT_EQ(0xFFFF, canvas.at(left, top));
    EXPECT_EQ(0xFFFF, canvas.at(left + 16, top - 16));
    EXPECT_EQ(0x1111, canvas.at(left + 16, top - 3));

    // Below the page's end only the background.
    PIXELPOS below = {0, page.pd().max_height + 1};
    ASSERT_EQ(HTK_OK, htk_drawPage(page.info.get(), &canvas.gc, &below, nullptr, 0));
    EXPECT_TRUE(canvas.drawn(0x1111).empty());
    PIXELPOS negative = {0, -1};
    EXPECT_EQ(HTK_ERR_RANGE, htk_drawPage(page.info.get(), &canvas.gc, &negative, nullptr, 0));
}

// A piece longer than the kit's 504-byte print buffer (an entity inside PRE is not wrapped)
// is printed whole.
TEST(PilotBookLayout, LongPiecesArePrintedInPieces)
{
    PAGE page;
    PB_vLayout(page, "<PRE>&" + std::string(600, 'a') + ";</PRE>");
    ASSERT_EQ(1, page.di().num_display_elements);
    ASSERT_EQ(601, page.de(0).limits.len);
    (void)htk_setBgColor(page.info.get(), 0x80000000u);
    (void)htk_setFgColor(page.info.get(), 0x8000FFFFu);
    const SINT width = 20 + 601 * CW + 10;
    PB_CANVAS canvas(width, 30);
    PIXELPOS start = {0, 0};
    page.pd().winDim = {width, 30};
    ASSERT_EQ(HTK_OK, htk_drawPage(page.info.get(), &canvas.gc, &start, nullptr, 0));
    // Some pixel of the 590th character's cell is drawn.
    bool bDrawn = false;
    for (SINT x = 20 + 590 * CW; x < 20 + 591 * CW; ++x)
        for (SINT y = 0; y < 30; ++y)
            bDrawn = bDrawn || canvas.at(x, y) == 0xFFFF;
    EXPECT_TRUE(bDrawn);
}

// What a person sees: the fixture page drawn in the pane's window with the task's colours, a
// link focused and a word found.
TEST(PilotBookLayout, TheFixturePageDrawnMatchesItsPicture)
{
    PAGE page;
    PB_vKit();
    (void)htk_initHtml_Page_Info(page.info.get());
    (void)htk_setFgColor(page.info.get(), 0x8000FFFFu);
    (void)htk_setBgColor(page.info.get(), 0x80003A08u);
    (void)htk_setHyperLinkColor(page.info.get(), 0x8000FDC4u);
    (void)htk_setHighlightFgColor(page.info.get(), 0x80000821u);
    (void)htk_setHighlightBgColor(page.info.get(), 0x8000FDC4u);
    (void)htk_setTMargin(&page.pd(), 0);
    (void)htk_setBMargin(&page.pd(), 0);
    (void)htk_setLMargin(&page.pd(), 14);
    (void)htk_setRMargin(&page.pd(), 19);
    PIXELDIM window = {398, 369};
    std::string path = PB_sCardFile(0, "fixtures/elements.pbp", PB_sReadFile(PB_sFixture("elements.pbp")));
    ASSERT_EQ(HTK_OK, htk_loadPage(&window, &path[0], page.info.get()));
    HYPER_LINK_INFO info;
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(page.info.get(), HTML_START, &info));
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(page.info.get(), HTML_DOWN, &info));
    char word[] = "biggest";
    PIXELPOS found;
    ASSERT_EQ(HTK_OK, htk_searchString(page.info.get(), HTML_START, word, &found));
    // From the font sizes on: the links, the pictures, the line breaks and PRE.
    PB_CANVAS canvas(398, 369);
    PIXELPOS start = {0, found.py - 40};
    ASSERT_EQ(HTK_OK, htk_drawPage(page.info.get(), &canvas.gc, &start, nullptr, 1));
    EXPECT_TRUE(GoldenMatches(&canvas.bmp, "tests/pilotbook/ref", "elements_page"));
}
} // namespace

// The page kit's link focus, links under a point, comments, text search and page paths.
#include "imagery/htwww.h"
#include "pilotbook/pilotbook.h"
#include <gtest/gtest.h>

namespace
{
// The focus is active_hlink_index, -1 for none. A step that fails leaves it where it was: after
// END the index is 2, DOWN fails, and the next UP still lands on 1, "two.pbp".
TEST(PilotBookLinks, TheFocusStepsFromLinkToLink)
{
    PAGE page;
    PB_vLayout(page, "<A HREF=one.pbp>one</A> <A HREF=two.pbp>two</A><BR><A HREF=three.pbp>three</A>");
    ASSERT_EQ(3, page.di().num_hyper_links);
    HYPER_LINK_INFO info = {};
    HTML_PAGE_INFO* p = page.info.get();
    EXPECT_EQ(HTK_NO_PREV_LINK, htk_activateHyperLink(p, HTML_UP, &info)); // no focus
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(p, HTML_DOWN, &info));         // no focus: the first
    EXPECT_STREQ("one.pbp", info.hyper_link);
    EXPECT_EQ(HTK_NO_PREV_LINK, htk_activateHyperLink(p, HTML_UP, &info));
    EXPECT_EQ(0, p->current_info.active_hlink_index);
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(p, HTML_END, &info));
    EXPECT_STREQ("three.pbp", info.hyper_link);
    EXPECT_EQ(HTK_NO_NEXT_LINK, htk_activateHyperLink(p, HTML_DOWN, &info));
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(p, HTML_UP, &info));
    EXPECT_STREQ("two.pbp", info.hyper_link);
    // Bad arguments have their own codes: an unknown direction is a range error, a null result a
    // pointer error.
    EXPECT_EQ(HTK_ERR_RANGE, htk_activateHyperLink(p, 4, &info));
    EXPECT_EQ(HTK_ERR_POINTER, htk_activateHyperLink(p, HTML_START, nullptr));
    EXPECT_EQ(HTK_OK, htk_deactivateHyperLink(p));
    EXPECT_EQ(-1, p->current_info.active_hlink_index);

    // 3 pixels left of the first piece, at its top.
    page.di().display_elements[page.di().hyper_links[0].display_element_index].origin = {100, 40};
    // Placed by hand so that the answer does not depend on the fonts. origin.py is the bottom of a
    // piece, so its top is 40 - 12 = 28, and 100 - 3 = 97 is the x expected.
    page.di().display_elements[page.di().hyper_links[0].display_element_index].dimension.ph = 12;
    ASSERT_EQ(HTK_OK, htk_activateHyperLink(p, HTML_START, &info));
    EXPECT_EQ(97, info.pos.px);
    EXPECT_EQ(28, info.pos.py);

    PAGE none;
    PB_vLayout(none, "no links");
    // A marker byte: on a page without links START answers HTK_OK but writes no link name, so the
    // 'q' has to survive.
    info.hyper_link[0] = 'q';
    EXPECT_EQ(HTK_OK, htk_activateHyperLink(none.info.get(), HTML_START, &info));
    EXPECT_EQ(-1, none->current_info.active_hlink_index);
    EXPECT_EQ('q', info.hyper_link[0]);
}

// The window point (x right, y up from the window's bottom) of a piece's corners finds it.
TEST(PilotBookLinks, ALinkIsFoundUnderAPointOfItsPieces)
{
    PAGE page;
    PB_vLayout(page, "plain <A HREF=here.pbp>here</A>");
    ASSERT_EQ(1, page.di().num_hyper_links);
    const DISPLAY_ELEMENT& e = page.de(page.di().hyper_links[0].display_element_index);
    // Page y runs down from the top and window y runs up from the bottom, hence H - y. In the
    // 100-high window a line bottom 20 down the page is at 80.
    const SINT H = page.pd().winDim.ph;
    char out[64];
    // Bottom left, bottom right and top right. The right edge px + pw still counts as a hit, while
    // one pixel left of px, tried below, does not.
    for (PIXELPOS at :
         {PIXELPOS{e.origin.px, H - e.origin.py}, PIXELPOS{e.origin.px + e.dimension.pw, H - e.origin.py},
          PIXELPOS{e.origin.px + e.dimension.pw, H - (e.origin.py - e.dimension.ph)}})
    {
        // Emptied on each pass, so the name found for the previous point cannot satisfy the
        // comparison.
        out[0] = 0;
        EXPECT_EQ(HTK_OK, htk_getHyperLinkAtPos(page.info.get(), &at, out, sizeof out))
            << at.px << "," << at.py;
        EXPECT_STREQ("here.pbp", out);
    }
    PIXELPOS before = {e.origin.px - 1, H - e.origin.py};
    EXPECT_EQ(HTK_NO_LINK_AT_POS, htk_getHyperLinkAtPos(page.info.get(), &before, out, sizeof out));
    PIXELPOS negative = {-1, 0};
    EXPECT_EQ(HTK_ERR_RANGE, htk_getHyperLinkAtPos(page.info.get(), &negative, out, sizeof out));
    // A small buffer gets what fits, terminated.
    PIXELPOS on = {e.origin.px, H - e.origin.py};
    // Room for three characters and the terminator. A cut link name is still HTK_OK, unlike the
    // path functions below, which answer HTK_ERR_RANGE when the output is too small.
    char small[4];
    EXPECT_EQ(HTK_OK, htk_getHyperLinkAtPos(page.info.get(), &on, small, sizeof small));
    EXPECT_STREQ("her", small);
}

// Case and the blanks at the front are ignored, and the wanted text may be shorter than the
// comment but not longer: "marina" fits both comments, "MARINA GRANDE" the first, "marina grande
// east" neither.
TEST(PilotBookLinks, CommentsAreFoundByTheirTrimmedBeginning)
{
    PAGE page;
    PB_vLayout(page, "top<BR><!--  Marina Grande -->first<BR>x<BR><!-- marina piccola -->second<BR>y");
    ASSERT_EQ(2, page.di().num_comments);
    HTML_PAGE_INFO* p = page.info.get();
    PIXELPOS pos;
    char marina[] = "marina", grande[] = "MARINA GRANDE", east[] = "marina grande east", none[] = "porto";
    ASSERT_EQ(HTK_OK, htk_getCommentPos(p, HTML_START, grande, &pos));
    // A comment takes its position from the piece that follows it, here "first".
    const DISPLAY_ELEMENT& line = page.de(page.di().comments[0].display_element_index);
    EXPECT_EQ("first", page.text(page.di().comments[0].display_element_index));
    EXPECT_EQ(line.origin.py - line.dimension.ph, pos.py); // the top of its line
    EXPECT_EQ(HTK_NO_COMMENT, htk_getCommentPos(p, HTML_START, east, &pos));
    EXPECT_EQ(HTK_NO_COMMENT, htk_getCommentPos(p, HTML_START, none, &pos));
    // The earlier hit had put a line's top in pos; a search without a result leaves it at 0, 0.
    EXPECT_EQ(0, pos.px + pos.py);
    // START sets the active comment to 0 and DOWN moves it to 1. The DOWN that fails keeps it
    // there, so the following UP returns to 0 and the last UP has nowhere to go.
    ASSERT_EQ(HTK_OK, htk_getCommentPos(p, HTML_START, marina, &pos));
    ASSERT_EQ(HTK_OK, htk_getCommentPos(p, HTML_DOWN, marina, &pos));
    EXPECT_EQ(1, p->current_info.active_comment_index);
    EXPECT_EQ(HTK_NO_NEXT_COMMENT, htk_getCommentPos(p, HTML_DOWN, marina, &pos));
    ASSERT_EQ(HTK_OK, htk_getCommentPos(p, HTML_UP, marina, &pos));
    EXPECT_EQ(line.origin.py, pos.py); // found going up: the bottom of its line
    EXPECT_EQ(HTK_NO_PREV_COMMENT, htk_getCommentPos(p, HTML_UP, marina, &pos));
    // HTML_END is a direction for the link focus but not for comments.
    EXPECT_EQ(HTK_ERR_RANGE, htk_getCommentPos(p, HTML_END, marina, &pos));
}

TEST(PilotBookLinks, TheSearchIsExactAndMarksItsMatch)
{
    // records is the number of highlight records, one for each piece the match touches, and first
    // is where the match starts in its first piece. "abc" over "ab" and "c" gives two records,
    // starting at 0; "ab" in "xab" gives one, starting at 1.
    struct CASE
    {
        const char *page, *text;
        ERRORCODE status;
        SINT records, first;
    } cases[] = {
        {"aab", "ab", HTK_NOT_FOUND, 0, 0}, // an occurrence inside a failed partial match is not found
        {"xab", "ab", HTK_OK, 1, 1},          {"xAB", "ab", HTK_NOT_FOUND, 0, 0},
        {"x<B>ab</B>c", "abc", HTK_OK, 2, 0}, // across two pieces
        {"abc", "", HTK_NOT_FOUND, 0, 0},
    };
    for (const CASE& c : cases)
    {
        PAGE page;
        PB_vLayout(page, c.page);
        PIXELPOS pos;
        // The search takes a writable char pointer. For the empty text &text[0] is still valid and
        // points to the terminator.
        std::string text = c.text;
        EXPECT_EQ(c.status, htk_searchString(page.info.get(), HTML_START, &text[0], &pos)) << c.page;
        EXPECT_EQ(c.records, page->current_info.num_fill) << c.page;
        // Without a match there is no record whose start could be compared.
        if (c.records)
        {
            EXPECT_EQ(c.first, page->current_info.hdetail[0].start_pos) << c.page;
        }
    }
    PAGE page;
    // "one" starts at 0, 8 and 16, so START and two DOWN steps visit each of them and a third DOWN
    // finds nothing.
    PB_vLayout(page, "one two one two one");
    HTML_PAGE_INFO* p = page.info.get();
    PIXELPOS pos;
    char one[] = "one";
    EXPECT_EQ(HTK_NOT_FOUND, htk_searchString(p, HTML_UP, one, &pos)); // no search before
    ASSERT_EQ(HTK_OK, htk_searchString(p, HTML_START, one, &pos));
    ASSERT_EQ(HTK_OK, htk_searchString(p, HTML_DOWN, one, &pos));
    EXPECT_EQ(8, p->current_info.hdetail[0].start_pos);
    ASSERT_EQ(HTK_OK, htk_searchString(p, HTML_DOWN, one, &pos));
    EXPECT_EQ(16, p->current_info.hdetail[0].start_pos);
    EXPECT_EQ(HTK_NOT_FOUND, htk_searchString(p, HTML_DOWN, one, &pos));
    // The miss drops the highlight but not the place: the UP that follows goes from 16 back to 8.
    EXPECT_EQ(0, p->current_info.num_fill);
    ASSERT_EQ(HTK_OK, htk_searchString(p, HTML_UP, one, &pos)); // back from the last match found
    EXPECT_EQ(8, p->current_info.hdetail[0].start_pos);

    // A match over more than 20 pieces keeps 20 records.
    std::string many, text;
    // Makes 50 pieces of one character and a search text of 50 characters that runs through them.
    for (int i = 0; i < 25; ++i)
        many += "<B>a</B><I>b</I>", text += "ab";
    PAGE wide;
    // 50 characters of 9 pixels take 450, so in a 2000-wide window the line does not wrap and no
    // piece is split.
    PB_vLayout(wide, many, 2000);
    ASSERT_EQ(HTK_OK, htk_searchString(wide.info.get(), HTML_START, &text[0], &pos));
    // The status stays HTK_OK although the match covers more pieces than there are records.
    EXPECT_EQ(HTK_MAX_HIGHLIGHTS, wide->current_info.num_fill);
}

TEST(PilotBookLinks, PathsAndUrlsConvertBothWays)
{
    char out[64];
    struct CASE
    {
        ERRORCODE (*fn)(const char*, char*, size_t);
        const char *in, *out;
    } cases[] = {
        {htk_removeProtocol, "FILE:///mnt/a.pbp", "mnt/a.pbp"},
        {htk_removeProtocol, "FILE:////mnt/mmc1/x", "mnt/mmc1/x"},
        {htk_removeProtocol, "FIL", ""},
        {htk_convertToWindows, "FILE:///mnt/a/b.pbp", "mnt\\a\\b.pbp"},
        {htk_addProtocol, "file:///x", "file:///x"},
        {htk_addProtocol, "/mnt/mmc0/a", "FILE:////mnt/mmc0/a"},
        {htk_convertToLibWWW, "\\mnt\\mmc0\\a", "FILE:////mnt/mmc0/a"},
        {htk_convertToLibWWW, "/mnt/mmc0/vuvedava/charts/pb/3.pbp",
         "FILE:////mnt/mmc0/vuvedava/charts/pb/3.pbp"},
        {htk_getFileName, "/mnt/mmc0/pb\\3.pbp", "3.pbp"},
        {htk_getFileName, "index.pbp", "index.pbp"},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(HTK_OK, c.fn(c.in, out, sizeof out)) << c.in;
        EXPECT_STREQ(c.out, out) << c.in;
    }
    // The reader's conversion turns the kit's URL back into the path.
    ASSERT_EQ(HTK_OK, htk_convertToLibWWW("/mnt/mmc0/vuvedava/charts/pb/3.pbp", out, sizeof out));
    // The returned string is allocated by the library and belongs to the caller, who frees it with
    // HTMemory_free.
    char* local = HTWWWToLocal(out, "", nullptr);
    EXPECT_STREQ("/mnt/mmc0/vuvedava/charts/pb/3.pbp", local);
    HTMemory_free(local);
    // Outputs are sized: what does not fit is refused, cut and terminated.
    char small[10];
    // Nine characters and the terminator fit. The prefix takes eight and the path is then left out
    // whole, not cut to its first slash.
    EXPECT_EQ(HTK_ERR_RANGE, htk_addProtocol("/mnt/mmc0/a", small, sizeof small));
    EXPECT_STREQ("FILE:///", small);
    // Here the text itself is cut: the first nine of the ten digits are kept.
    EXPECT_EQ(HTK_ERR_RANGE, htk_removeProtocol("FILE:///0123456789", small, sizeof small));
    EXPECT_STREQ("012345678", small);
    EXPECT_EQ(HTK_ERR_POINTER, htk_removeProtocol(nullptr, small, sizeof small));
    // An output size of 0 leaves no room even for a terminator and is answered like a null
    // pointer.
    EXPECT_EQ(HTK_ERR_POINTER, htk_getFileName("a", small, 0));
}
} // namespace

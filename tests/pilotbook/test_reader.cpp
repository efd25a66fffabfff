// The page reader over the parser: the fixture pages against their golden lists (the parser's
// callbacks, then the element list), and the reader's rules one case at a time.
#include "imagery/htwww.h"
#include "pilotbook/pilotbook.h"
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// A count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Parses the bytes as a page while it is constructed, so a test can read the context and the
// element list at once. The unique_ptr member and the declared destructor leave it neither
// copyable nor movable, so one object owns the context and resets it once.
struct PARSED
{
    std::unique_ptr<HT_CONTEXT> ctx{new HT_CONTEXT()};
    explicit PARSED(const std::string& bytes)
    {
        PB_vKit();
        ht_initHTContext(ctx.get());
        // The URL needs a named string because the parser takes a writable char pointer.
        std::string url = "FILE:///" + PB_sPage(bytes);
        // A constructor cannot hold an ASSERT, which returns from its function, so a failed parse
        // is recorded and the test goes on.
        EXPECT_EQ(1, ht_parseFile(&url[0], ctx.get()));
    }
    // The reset runs before the member ctx is destroyed, while the context still exists.
    ~PARSED() { ht_resetHTContext(ctx.get()); }
    std::string list() { return PB_sElements(ctx.get()); }
};

// Golden files: tests/fixtures/pilotbook/NAME.golden next to NAME.pbp; LORVAT_UPDATE_GOLDEN=1
// writes them.
TEST(PilotBookReader, FixturePagesGiveTheirGoldenEventsAndElements)
{
    for (const char* name : {"elements", "entities", "comments"})
    {
        const std::string page = PB_sCardFile(0, std::string("fixtures/") + name + ".pbp",
                                              PB_sReadFile(PB_sFixture(std::string(name) + ".pbp")));
        // The same bytes are parsed a second time here: the callbacks are listed from the card
        // file, the elements from this context.
        PARSED p(PB_sReadFile(PB_sFixture(std::string(name) + ".pbp")));
        const std::string got =
            "# the parser's callbacks\n" + PB_sEvents(page) + "# the reader's elements\n" + p.list();
        const std::string golden = PB_sFixture(std::string(name) + ".golden");
        const char* update = getenv("LORVAT_UPDATE_GOLDEN");
        // The first character alone decides, so a value such as 10 also writes the files.
        if (update && *update == '1')
        {
            std::ofstream(golden, std::ios::binary) << got;
            // A run that writes the golden files compares nothing.
            continue;
        }
        const std::string want = PB_sReadFile(golden);
        // An empty golden file counts as a missing one, and either ends the test before the
        // remaining fixtures.
        ASSERT_FALSE(want.empty()) << "missing " << golden;
        EXPECT_EQ(want, got) << name;
    }
}

// Each case: a page and the element list it gives.
TEST(PilotBookReader, ElementsFollowTheReadersRules)
{
    struct CASE
    {
        const char* what;
        std::string page, list;
    };
    // Each list line is the index, the format word in hex, the kind and its data. In text words
    // the low digit is the font level: 3 by default, 2 under SIZE=2. In the BIG case level 6
    // cannot rise, so the end of BIG must leave b at 6, not 5. In the full stack case the 80 inner
    // ends must leave the outer FONT's entry alone, so y is back at 1 and z at 3.
    const CASE cases[] = {
        {"P ALIGN=CENTER centres its text, its end resets to left after two breaks",
         "<P ALIGN=CENTER>mid</P>after",
         "0 0xC0000003 text \"mid\"\n1 0x00600000 break\n2 0x00600000 break\n3 0x80000003 text \"after\"\n"},
        {"H1 is level 6 between breaks, then the level before it", "<FONT SIZE=2>a<H1>T</H1>b</FONT>",
         "0 0x80000002 text \"a\"\n1 0x00600000 break\n2 0x80000006 text \"T\"\n3 0x00600000 break\n"
         "4 0x80000002 text \"b\"\n"},
        {"FONT SIZE=9 pushes 6, its end restores", "<FONT SIZE=9>x</FONT>y",
         "0 0x80000006 text \"x\"\n1 0x80000003 text \"y\"\n"},
        {"a link anchor, then its text with bit 25; a name anchor; a bare HREF",
         "<A HREF=p2.pbp>go</A><A NAME=n>m</A><A HREF>b</A>",
         "0 0x82200003 link \"p2.pbp\"\n1 0x82000003 text \"go\"\n2 0x81200003 name \"n\"\n3 0x81000003 text "
         "\"m\"\n"
         "4 0x82200003 link \"FILE-NOT-FOUND.htm\"\n5 0x82000003 text \"b\"\n"},
        {"IMG WIDTH=40 is 40 x 40; without sizes -1 x -1", "<IMG SRC=a.jpg WIDTH=40><IMG>",
         "0 0x80800003 image bits 0x10800 size 40x40 src \"a.jpg\"\n1 0x80800003 image bits 0x0 size "
         "-1x-1\n"},
        {"PRE: a line, a break, a line", "<PRE>one\ntwo</PRE>",
         "0 0x0000005D pre \"one\"\n1 0x00600000 break\n2 0x0000005D pre \"two\"\n"},
        {"two titles keep the first text of the first", "<TITLE>A</TITLE><TITLE>B</TITLE>",
         "0 0x04200000 title \"A\"\n"},
        {"one control character is no text; control runs are one space", "<B>\n</B><I>a\r\n\tb</I>",
         "0 0x90000003 text \"a b\"\n"},
        {"a paragraph break after two breaks adds none, after one adds one", "x<BR><BR><P>y<BR><P>z",
         "0 0x80000003 text \"x\"\n1 0x00600000 break\n2 0x00600000 break\n3 0x80000003 text \"y\"\n"
         "4 0x00600000 break\n5 0x00600000 break\n6 0x80000003 text \"z\"\n"},
        {"BIG and SMALL ends undo only what their begins did",
         "<FONT SIZE=6><BIG>a</BIG>b</FONT><FONT SIZE=1><SMALL>c</SMALL>d</FONT></BIG></SMALL>e",
         "0 0x80000006 text \"a\"\n1 0x80000006 text \"b\"\n2 0x80000001 text \"c\"\n3 0x80000001 text "
         "\"d\"\n"
         "4 0x80000003 text \"e\"\n"},
        {"a FONT whose push the full stack refused pops nothing at its end",
         "<FONT SIZE=1>" + Repeat("<FONT SIZE=5>", 80) + "x" + Repeat("</FONT>", 80) + "y</FONT>z",
         "0 0x80000005 text \"x\"\n1 0x80000001 text \"y\"\n2 0x80000003 text \"z\"\n"},
        {"a FONT without SIZE keeps the level of the FONT around it",
         "<FONT SIZE=5><FONT FACE=x>a</FONT>b</FONT>c",
         "0 0x80000005 text \"a\"\n1 0x80000005 text \"b\"\n2 0x80000003 text \"c\"\n"},
    };
    for (const CASE& c : cases)
    {
        // A new context for each case keeps font levels and breaks from carrying over.
        PARSED p(c.page);
        EXPECT_EQ(c.list, p.list()) << c.what;
    }
}

// The stores and the list are fixed tables: what does not fit is dropped, never written past.
TEST(PilotBookReader, FullStoresAndListDropWhatDoesNotFit)
{
    {
        // The run is too long for the text store: its element stays in the list, but without text.
        PARSED p(std::string(12000, 'a'));
        EXPECT_EQ("0 0x80000003 text (no text)\n", p.list());
    }
    {
        std::string page;
        for (int i = 0; i < 2500; ++i)
            page += "<BR>";
        PARSED p(page);
        EXPECT_EQ(HT_MAX_ELEMENTS, p.ctx->tag_list.last_tag);
    }
    {
        // Comments fill the attribute store to 2 996 bytes: the link after them has no room
        // for its text and its text stays plain.
        std::string page = "<!--" + std::string(180, 'c') + "-->";
        for (int i = 0; i < 11; ++i)
            page += "<!--" + std::string(256, 'c') + "-->";
        PARSED p(page + "<A HREF=far.pbp>far</A>");
        // Twelve comments and the plain text make 13; the refused link adds no element.
        EXPECT_EQ(13, p.ctx->tag_list.last_tag);
        // 180 + 11 x 256 = 2996: the refused link's address has not moved the position.
        EXPECT_EQ(2996, p.ctx->attrib_data.current_pos);
        PAGE laid;
        PB_vLayout(laid, page + "<A HREF=far.pbp>far</A>");
        EXPECT_EQ(HTK_OK, laid.status);
        EXPECT_EQ(0, laid.di().num_hyper_links);
        EXPECT_EQ("far", laid.text(0));
        EXPECT_FALSE(ht_isHyperLink(laid.de(0).dformat));
    }
}

// The callbacks' own edges: a comment shorter than its marks, an entity of no characters.
TEST(PilotBookReader, ShortCommentsAndEntitiesAreEmpty)
{
    PARSED p("");
    // The callbacks take the context itself under the type HText, so what they add shows up in
    // p.list().
    HText* t = reinterpret_cast<HText*>(p.ctx.get());
    ht_unparsedBeginElement(t, "!--", 3);
    ht_unparsedBeginElement(t, "!-->", 5);
    // Nine characters less three for each mark leave the three of " x ".
    ht_unparsedBeginElement(t, "!-- x -->", 9);
    // This does not begin with the comment mark and adds nothing, so the next element is number 3.
    ht_unparsedBeginElement(t, "x-y", 3);
    ht_unparsedEntity(t, "", 0);
    // The callback puts the ampersand in front and drops the last character, so "amp;" becomes
    // "&amp" and the empty entity a lone "&".
    ht_unparsedEntity(t, "amp;", 4);
    // The parse ended before these calls, so the end of the list is moved up to cover the elements
    // they added.
    p.ctx->tag_list.last_tag = p.ctx->tag_list.current_tag;
    EXPECT_EQ("0 0x00240000 comment \"\"\n1 0x00240000 comment \"\"\n2 0x00240000 comment \" x \"\n"
              "3 0x80000003 text \"&\"\n4 0x80000003 text \"&amp\"\n",
              p.list());
}

TEST(PilotBookReader, FormatStackPopsTheTopmostEntryOfItsKind)
{
    FORMAT_STACK s;
    ht_initFormatStack(&s);
    int level = 0;
    EXPECT_EQ(3, ht_formatStackPEEK(&s, &level));
    ASSERT_EQ(1, ht_formatStackPUSH(&s, 6, HTML_H1));
    ASSERT_EQ(1, ht_formatStackPUSH(&s, 2, HTML_FONT));
    ASSERT_EQ(1, ht_formatStackPOP(&s, &level, HTML_H1)); // the heading under the font
    // The pop hands back the level now in force, the font's 2, not the 6 it removed.
    EXPECT_EQ(2, level);
    EXPECT_EQ(2, ht_formatStackPEEK(&s, &level));
    ASSERT_EQ(1, ht_formatStackPOP(&s, &level, HTML_H2)); // no heading left: unchanged
    EXPECT_EQ(2, ht_formatStackPEEK(&s, &level));
    ASSERT_EQ(1, ht_formatStackPOP(&s, &level, HTML_FONT));
    // The font pushed above is already gone; this pop takes what the stack held from its
    // initialisation, which is why the next one returns 0.
    ASSERT_EQ(1, ht_formatStackPOP(&s, &level, HTML_FONT));
    EXPECT_EQ(0, ht_formatStackPOP(&s, &level, HTML_FONT));
    // An empty stack still answers with the default level 3.
    EXPECT_EQ(3, ht_formatStackPEEK(&s, &level));
    // The stack is empty here, so exactly HT_FORMAT_STACK pushes fit and the one after them is
    // refused.
    for (int i = 0; i < HT_FORMAT_STACK; ++i)
        EXPECT_EQ(1, ht_formatStackPUSH(&s, 4, HTML_FONT));
    EXPECT_EQ(0, ht_formatStackPUSH(&s, 4, HTML_FONT));
}
} // namespace

// The pilot-book file callbacks and the parser library's URL, memory and load calls.
#include "imagery/htwww.h"
#include "imagery/t_html_fileio.h"
#include "pilotbook/pilotbook.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <strings.h>
#include <gtest/gtest.h>
#include <vector>

namespace
{
std::string Str(char* p)
{
    std::string s = p ? p : "(none)";
    HTMemory_free(p);
    return s;
}

TEST(PilotBookFile, ReadsStartAtTheRecordsOffsetAndTrackItsEnds)
{
    HT_FILE f;
    memset(&f, 0x5A, sizeof f);
    std::string missing = "/mnt/mmc0/none.pbp";
    EXPECT_EQ(-1, pb_fileopen(reinterpret_cast<unsigned char*>(&missing[0]), &f));
    EXPECT_EQ(nullptr, f.fileid);
    EXPECT_EQ(0u, f.start + f.end + f.offset);
    EXPECT_EQ(-1, pb_fileclose(&f));

    std::string path = PB_sCardFile(0, "pb/three.pbp", "abc");
    ASSERT_EQ(0, pb_fileopen(reinterpret_cast<unsigned char*>(&path[0]), &f));
    EXPECT_EQ(1u, f.start);
    EXPECT_EQ(0u, f.end);
    EXPECT_EQ('a', pb_readbyte(&f));
    EXPECT_EQ(1u, f.offset);
    EXPECT_EQ(0u, f.start);
    // The stream moved by someone else: the record still decides.
    fseek(f.fileid, 0, SEEK_SET);
    unsigned char buf[512];
    unsigned size = sizeof buf;
    pb_readblock(buf, &size, &f);
    EXPECT_EQ(2u, size);
    EXPECT_EQ(0, memcmp(buf, "bc", 2));
    EXPECT_EQ(1u, f.end);
    size = sizeof buf;
    pb_readblock(buf, &size, &f);
    EXPECT_EQ(0u, size);
    EXPECT_EQ(0, pb_fileclose(&f));

    path = PB_sCardFile(0, "pb/words.bin", std::string("\x34\x12\x01\x02\x00\x00", 6));
    ASSERT_EQ(0, pb_fileopen(reinterpret_cast<unsigned char*>(&path[0]), &f));
    EXPECT_EQ(4660, pb_readword(&f));
    EXPECT_EQ(513ul, pb_readlong(&f));
    EXPECT_EQ(1u, f.end);
    EXPECT_EQ(0ul, pb_readlong(&f)); // nothing left
    EXPECT_EQ(0, pb_fileclose(&f));
}

TEST(PilotBookUrl, ConversionsBetweenUrlsAndLocalPaths)
{
    struct CASE
    {
        const char *url, *base, *local;
    };
    const CASE cases[] = {
        {"file:////mnt/mmc1/a.pbp", "", "/mnt/mmc1/a.pbp"},
        {"FILE:////mnt/mmc0/vuvedava/charts/pb/3.pbp", nullptr, "/mnt/mmc0/vuvedava/charts/pb/3.pbp"},
        {"file:///mnt/mmc1/vuvedava/charts/pb/index.pbp", "", "/mnt/mmc1/vuvedava/charts/pb/index.pbp"},
        {"cache:/tmp/x", "", "/tmp/x"},
        {"file://localhost/a/b.pbp", "", "/a/b.pbp"},
        {"file://server/share/a.pbp", "", "//server/share/a.pbp"},
        {"file:///a/b.pbp;type=x?q", "", "/a/b.pbp"},
        {"file:///a/b.pbp?q;x", "", "/a/b.pbp?q"},
        {"file:///a/b.pbp?q", "", "/a/b.pbp"},
        {"file:///a/b.pbp#north", "", "/a/b.pbp"},
        {"http://host/a.pbp", "", "(none)"},
        {"a.pbp", "", "(none)"},
        {"./4.pbp", "file:////mnt/mmc1/vuvedava/charts/pb/5.pbp", "/mnt/mmc1/vuvedava/charts/pb/4.pbp"},
        {"../index.pbp", "file:////mnt/mmc1/vuvedava/charts/pb/5.pbp", "/mnt/mmc1/vuvedava/charts/index.pbp"},
        {"port12.pbp", "file:////mnt/mmc1/vuvedava/charts/pb/index.pbp",
         "/mnt/mmc1/vuvedava/charts/pb/port12.pbp"},
        {"/x/y.pbp", "file:////mnt/mmc1/pb/5.pbp", "/x/y.pbp"},
        {"a/./b/../c.pbp", "file:///mnt/mmc0/", "/mnt/mmc0/a/c.pbp"},
        {"../../../../../etc/passwd", "file:////mnt/mmc1/pb/5.pbp", "//etc/passwd"},
        // Names that start with dots are not dot segments; empty segments stay.
        {"..a/.b/c../...", "file:///m/", "/m/..a/.b/c../..."},
        {"a//b/", "file:///m/", "/m/a//b/"},
        {"a/b/..", "file:///m/", "/m/a/"},
        {"a/b/.?x/..", "file:///m/", "/m/a/b/"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.local, Str(HTWWWToLocal(c.url, c.base, nullptr)))
            << c.url << " on " << (c.base ? c.base : "");
    HTUserProfile me = {"plotter"};
    EXPECT_EQ("(none)", Str(HTWWWToLocal("file://server/a.pbp", "", &me)));
    EXPECT_EQ("//plotter/a.pbp", Str(HTWWWToLocal("file://plotter/a.pbp", "", &me)));

    EXPECT_EQ("file:////mnt/mmc1/a.pbp", Str(HTLocalToWWW("\\mnt\\mmc1\\a.pbp", nullptr)));
    EXPECT_EQ("cache:///x", Str(HTLocalToWWW("x", "cache")));
    EXPECT_EQ("(none)", Str(HTLocalToWWW("", "file")));
    // Back and forth.
    EXPECT_EQ("/mnt/mmc1/a.pbp",
              Str(HTWWWToLocal(Str(HTLocalToWWW("/mnt/mmc1/a.pbp", "")).c_str(), "", nullptr)));

    EXPECT_EQ("file://h/p/b.pbp#x", Str(HTParse("b.pbp#x", "file://h/p/a.pbp#y", PARSE_ALL)));
    EXPECT_EQ("file://h/p/a.pbp#x", Str(HTParse("#x", "file://h/p/a.pbp", PARSE_ALL)));
    EXPECT_EQ("h", Str(HTParse("file://h/p", "", PARSE_HOST)));
    for (const char* a : {"file:x", "http://h", "A+b-c.d:x"})
        EXPECT_TRUE(HTURL_isAbsolute(a)) << a;
    for (const char* r : {"x.pbp", "./4.pbp", "/mnt/mmc0/a", "#top", "1a:b", ""})
        EXPECT_FALSE(HTURL_isAbsolute(r)) << r;
}

size_t s_asked[4];
int s_nAsked = 0;
void Recover(size_t size)
{
    if (s_nAsked < 4) s_asked[s_nAsked++] = size;
}

TEST(PilotBookMemory, AllocationsComeFromThePartitionsAndRecoveryRunsWhenNoneCan)
{
    char* p = static_cast<char*>(HTMemory_malloc(10));
    ASSERT_NE(nullptr, p);
    EXPECT_NE(0u, H_MEMORY_u32MapOf(p));
    memcpy(p, "0123456789", 10);
    p = static_cast<char*>(HTMemory_realloc(p, 4000));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, memcmp(p, "0123456789", 10));
    HTMemory_free(p);
    HTMemory_free(nullptr);
    unsigned char* z = static_cast<unsigned char*>(HTMemory_calloc(7, 3));
    ASSERT_NE(nullptr, z);
    EXPECT_EQ(std::vector<unsigned char>(21, 0), std::vector<unsigned char>(z, z + 21));
    HTMemory_free(z);

    ASSERT_TRUE(HTMemory_add(Recover));
    const size_t huge = (size_t)H_MEMORY_u32LargestBlock() + 1;
    EXPECT_EQ(nullptr, HTMemory_malloc(huge));
    EXPECT_EQ(nullptr, HTMemory_calloc((size_t)-1, 16));
    ASSERT_TRUE(HTMemory_delete(Recover));
    ASSERT_EQ(1, s_nAsked);
    EXPECT_EQ(huge, s_asked[0]);
    EXPECT_FALSE(HTMemory_delete(Recover));
}

// Loads run to their end before returning: the after-filter sees the status, a missing file
// is the request's "fopen" error, and a page read in 512-byte fills still gives one text run.
TEST(PilotBookLoad, LoadsAreSynchronousAndFillsDoNotSplitText)
{
    const std::string text(1300, 'w');
    const std::string events = PB_sEvents(PB_sPage(text));
    EXPECT_EQ("text \"" + text + "\"\ndone 200\n", events);
    EXPECT_EQ("done -1\n", PB_sEvents("/mnt/mmc0/no/such.pbp"));
}

// The parser closes a run of elements at one end tag; only the ends written reach the
// callbacks, each where it stands, also when the run's first closes were none of the page's.
TEST(PilotBookLoad, EndsReachTheCallbacksAsWritten)
{
    struct CASE
    {
        std::string page, events;
    };
    const CASE cases[] = {
        {"<B><I>x</B>y", "begin 6 B\nbegin 43 I\ntext \"x\"\nend 6 B\ntext \"y\"\n"},
        // An end tag of an element the parser closed already still ends it where it stands.
        {"<B><I>x</B>y</I>z",
         "begin 6 B\nbegin 43 I\ntext \"x\"\nend 6 B\ntext \"y\"\nend 43 I\ntext \"z\"\n"},
        {"<U><B><I>x</U></I>y</B>",
         "begin 89 U\nbegin 6 B\nbegin 43 I\ntext \"x\"\nend 89 U\nend 43 I\ntext \"y\"\nend 6 B\n"},
        {"<B><U><B>x</B></U></B>",
         "begin 6 B\nbegin 89 U\nbegin 6 B\ntext \"x\"\nend 6 B\nend 89 U\nend 6 B\n"},
        {"<H1><FONT SIZE=2><B>t</H1>u",
         "begin 34 H1\nbegin 30 FONT [6=\"2\"]\nbegin 6 B\ntext \"t\"\nend 34 H1\ntext \"u\"\n"},
        // The end tags across the first 512-byte fill's end.
        {std::string(508, 'w') + "<B><I>x</I></B>",
         "text \"" + std::string(508, 'w') + "\"\nbegin 6 B\nbegin 43 I\ntext \"x\"\nend 43 I\nend 6 B\n"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.events + "done 200\n", PB_sEvents(PB_sPage(c.page))) << c.page.substr(0, 40);
}

// The DTD table: alphabetical (the parser searches it so) and numbered by row; every element
// written as a start tag reaches beginElement with its number, but HTML, HEAD and BODY.
TEST(PilotBookLoad, EveryElementOfTheTableIsReportedByItsNumber)
{
    static const char* const names[] = {
#define HT_ELEMENT(number, name, attributes) name,
#include "imagery/htwww_dtd.def"
#undef HT_ELEMENT
    };
    std::string page, want;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
    {
        if (i > 0)
        {
            EXPECT_LT(strcasecmp(names[i - 1], names[i]), 0) << names[i];
        }
        const std::string n = names[i];
        page += "<" + n + ">";
        // What follows SCRIPT and STYLE is their text until their end.
        if (n == "SCRIPT" || n == "STYLE") page += "</" + n + ">";
        if (n != "HTML" && n != "HEAD" && n != "BODY") want += "begin " + std::to_string(i) + " " + n + "\n";
    }
    std::string events = PB_sEvents(PB_sPage(page));
    std::string begins;
    for (size_t at = 0; (at = events.find("begin ", at)) != std::string::npos; at = events.find('\n', at) + 1)
        begins += events.substr(at, events.find('\n', at) - at + 1);
    EXPECT_EQ(want, begins);
}
// Attributes are looked up by name in any letter case and reported at their index in the
// element's list; the first of a repeated one wins, unknown ones are dropped.
TEST(PilotBookLoad, AttributesAreFoundByNameInAnyCase)
{
    struct CASE
    {
        std::string element;
        std::vector<std::string> list; // the element's attributes in index order
    };
    const CASE cases[] = {
        {"A", {"ACCESSKEY", "CHARSET", "CLASS", "COORDS", "DIR", "HREF", "HREFLANG", "ID", "NAME", "REL",
               "REV", "SHAPE", "STYLE", "TABINDEX", "TARGET", "TITLE", "TYPE"}},
        {"FONT", {"CLASS", "COLOR", "DIR", "FACE", "ID", "LANG", "SIZE", "STYLE", "TITLE"}},
        {"IMG", {"ALIGN", "ALT", "BORDER", "CLASS", "DIR", "HEIGHT", "HSPACE", "ID", "ISMAP", "LANG",
                 "LONGDESC", "SRC", "STYLE", "TITLE", "USEMAP", "VSPACE", "WIDTH"}},
        {"P", {"ALIGN", "CLASS", "DIR", "ID", "LANG", "STYLE", "TITLE"}},
    };
    for (const CASE& c : cases)
    {
        // Written last to first, every other name in lower case, each once more with another
        // value after it, and names the list lacks between them.
        std::string page = "<" + c.element, want;
        for (size_t i = c.list.size(); i-- > 0;)
        {
            std::string name = c.list[i];
            if (i % 2)
                for (char& ch : name)
                    ch = (char)tolower((unsigned char)ch);
            page += " " + name + "=v" + std::to_string(i) + " x" + name + "=u";
        }
        for (size_t i = 0; i < c.list.size(); ++i)
            page += " " + c.list[i] + "=w";
        page += ">t";
        for (size_t i = 0; i < c.list.size(); ++i)
            want += " [" + std::to_string(i) + "=\"v" + std::to_string(i) + "\"]";
        const std::string events = PB_sEvents(PB_sPage(page));
        const size_t at = events.find("begin ");
        ASSERT_NE(std::string::npos, at) << events;
        const size_t name = events.find(' ', at + 6) + 1;
        EXPECT_EQ(c.element + want, events.substr(name, events.find('\n', at) - name)) << page;
    }
}
} // namespace

// A 200 KB pilot-book page, parsed by the page reader, laid out for the pilot-book pane and
// drawn, beside a plain libxml2 SAX parse of the same bytes with empty callbacks.
#include "tasks/task_table.h"
#include "graphics/color.h"
#include "imagery/htk_defs.h"
#include "imagery/htwww.h"
#include "lsvc/l_utils.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libxml/HTMLparser.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
// Times the page reader's load, layout and drawing of one page against a bare push parse of the
// same bytes. Whichever benchmark runs first triggers the one-time setup, which generates the page
// in s_page and also writes it to a file under a temporary root. The reader opens that file by
// path, while the libxml2 run takes the bytes straight from s_page. Both report throughput from
// s_page.size(), so the two rates can be set side by side.
const SINT W = 398, H = 369;
std::string s_root, s_page;
FONT s_font;

// A page of harbour entries as pilot books have them: a heading, a comment naming the port,
// paragraphs with links, entities and ISO-8859-1 text, a pre-formatted table.
std::string prvPage(size_t bytes)
{
    std::string s = "<HTML><HEAD><TITLE>Costa Verde</TITLE></HEAD><BODY>\n";
    // The size is tested before each entry, so the last entry and the closing tags take the page a
    // little past the requested length.
    for (int port = 0; s.size() < bytes; ++port)
    {
        const std::string n = std::to_string(port);
        // The space after \xE9 ends the hex escape. The byte stays a raw ISO-8859-1 character,
        // which is why the libxml2 run names that encoding.
        s += "<!-- Porto " + n + " -->\n<H2>Porto " + n +
             "</H2>\n<P ALIGN=JUSTIFY>Approach from the north-west "
             "keeping the light on Punta " +
             n +
             " at 1.5 M; depths of 8 &ndash; 12 m, good holding in sand. "
             "Caf\xE9 and fuel at the <B>east quay</B> &amp; water on the pontoons.</P>\n"
             "<P>See <A HREF=\"" +
             n + ".htm\">page " + n + "</A> and the <I>plan</I> <IMG SRC=plan" + n +
             ".jpg WIDTH=40>.</P>\n<PRE>Berths  120\nDraft   3.5 m</PRE>\n";
    }
    return s + "</BODY></HTML>\n";
}

void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // mkdtemp replaces the X's in place, so the template has to be a writable
                       // array and not a literal.
                       char tmpl[] = "/tmp/lorvat-pb-bench-XXXXXX";
                       s_root = mkdtemp(tmpl);
                       // Set before the services start, so that anything reading the root during
                       // their start already finds it. The page is stored below this root, and
                       // htk_loadPage later asks for it as /mnt/mmc0/page.pbp.
                       setenv("LORVAT_ROOT", s_root.c_str(), 1);
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       (void)mkdir((s_root + "/mnt").c_str(), 0755);
                       (void)mkdir((s_root + "/mnt/mmc0").c_str(), 0755);
                       s_page = prvPage(200 << 10);
                       if (FILE* f = fopen((s_root + "/mnt/mmc0/page.pbp").c_str(), "wb"))
                       {
                           (void)fwrite(s_page.data(), 1, s_page.size(), f);
                           fclose(f);
                       }
                       if (fnt_INIT_Zuriderev09x15(&s_font) == 0) (void)gr_AddFont(&s_font, 2);
                       (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
                       (void)htk_initToolKit(STANDARD_WRAP);
                       // rmdir removes empty directories only, hence the file first and then the
                       // directories from the innermost out. s_root was constructed before this
                       // registration, so it is still alive when the handler runs at exit.
                       atexit(
                           []
                           {
                               unlink((s_root + "/mnt/mmc0/page.pbp").c_str());
                               rmdir((s_root + "/mnt/mmc0").c_str());
                               rmdir((s_root + "/mnt").c_str());
                               rmdir(s_root.c_str());
                           });
                   });
}

// The reader's whole work on a load and its first picture: parse, layout, one drawn window.
void BM_PilotBookPage(benchmark::State& state)
{
    prvInit();
    std::unique_ptr<HTML_PAGE_INFO> page(new HTML_PAGE_INFO());
    // Half a U32 for each pixel, so two 16-bit pixels share a word: 199 words a row, 73,431 for
    // the 369 rows. This sum relies on W being even.
    std::vector<U32> pixels((size_t)(W / 2) * H);
    GR_CONTEXT gc;
    (void)gr_InitGC(&gc, W, H, (VSCREENPTR)pixels.data());
    for (auto _ : state)
    {
        (void)htk_initHtml_Page_Info(page.get());
        (void)htk_setBgColor(page.get(), 0x80003A08u);
        // Window and path are built anew for each load because both are handed over as writable
        // memory; every iteration thus starts from the same values.
        PIXELDIM window = {W, H};
        char path[] = "/mnt/mmc0/page.pbp";
        if (GP_bIsError(htk_loadPage(&window, path, page.get()))) state.SkipWithError("layout failed");
        PIXELPOS start = {0, 0};
        (void)htk_drawPage(page.get(), &gc, &start, nullptr, 0);
        (void)htk_garbageCollect();
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s_page.size());
}

// libxml2 alone: the same bytes pushed in 512-byte chunks with the parser's options, no callbacks.
void BM_PlainSaxParse(benchmark::State& state)
{
    prvInit();
    for (auto _ : state)
    {
        htmlSAXHandler sax;
        // With all callbacks null no tree is built and no text is handed on, which leaves the cost
        // of parsing alone.
        memset(&sax, 0, sizeof sax);
        htmlParserCtxtPtr ctxt =
            htmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_8859_1);
        (void)htmlCtxtUseOptions(ctxt, HTML_PARSE_RECOVER | HTML_PARSE_NOIMPLIED | HTML_PARSE_NONET |
                                           HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
        // min cuts the last chunk to what is left: 205,000 bytes would go as 400 full chunks and
        // one of 200. The empty call after the loop carries the terminate flag, which makes the
        // parser finish what it still holds.
        for (size_t at = 0; at < s_page.size(); at += 512)
            (void)htmlParseChunk(ctxt, s_page.data() + at, (int)std::min((size_t)512, s_page.size() - at), 0);
        (void)htmlParseChunk(ctxt, nullptr, 0, 1);
        htmlFreeParserCtxt(ctxt);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)s_page.size());
}
} // namespace

BENCHMARK(BM_PilotBookPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSaxParse)->Unit(benchmark::kMillisecond)->UseRealTime();

/*
 * Puts page bytes on disk and turns what the parser or the page kit makes of them into plain
 * strings and a PAGE that tests can compare. Pages are written below a temporary host root but
 * named to the code under test by their card path. PB_sEvents points the shared s_pLog at a local
 * stream while the logging callbacks run, then deletes its libwww profile and calls PB_vKit again,
 * because the kit needs its own reader back. PB_vLayout goes the other way: kit, page defaults,
 * margins, then load.
 */
#include "pilotbook/pilotbook.h"
#include "graphics/color.h"
#include "imagery/htwww.h"
#include "support/services_env.h"
#include "support/temp_dirs.h"
#include "zuriderev/gp_gl.h"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

// The initialiser runs the registration during static initialisation, so it is done before the
// first test starts.
static const bool s_env = ServicesEnv_bRegister();

namespace
{
// A null p gives an empty pair of quotes whatever n is. Other control and high bytes become hex,
// so a tab prints as \x09 and each log entry stays on one line.
std::string prvQuote(const char* p, long n)
{
    std::string s = "\"";
    for (long i = 0; p && i < n; ++i)
    {
        // With a signed char the byte 0xE9 would be negative and print as FFFFFFE9; unsigned, it
        // prints as \xE9.
        const unsigned char c = (unsigned char)p[i];
        char b[8];
        if (c == '\n')
            s += "\\n";
        else if (c == '"' || c == '\\')
            s += std::string("\\") + (char)c;
        else if (c < 32 || c >= 127)
        {
            snprintf(b, sizeof b, "\\x%02X", c);
            s += b;
        }
        else
            s += (char)c;
    }
    return s + "\"";
}

// Keeps just the name of each HT_ELEMENT row, so a name is found by the row's position; the
// callbacks index it directly with the parser's element number.
const char* const s_aNames[] = {
#define HT_ELEMENT(number, name, attributes) name,
#include "imagery/htwww_dtd.def"
#undef HT_ELEMENT
};

// Set for the length of one PB_sEvents call. The callbacks write through it without a null check,
// so they must not run outside that call.
std::ostringstream* s_pLog = nullptr;

void prvMkdirs(const std::string& path)
{
    // Makes each parent but not the last component, which is the file: "/a/b/f" makes "/a", then
    // "/a/b". Results are ignored because a folder may already exist.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') (void)mkdir(path.substr(0, i).c_str(), 0777);
}

void prvLogBegin(HText*, int e, const BOOL* present, const char** value)
{
    *s_pLog << "begin " << e << " " << s_aNames[e];
    // value[k] is read just where present[k] is set. An attribute without a value logs as [3], one
    // with a value as [3="x"].
    for (int k = 0; k < HT_MAX_ATTRIBUTES; ++k)
        if (present[k])
            *s_pLog << " [" << k << (value[k] ? "=" + prvQuote(value[k], (long)strlen(value[k])) : "") << "]";
    *s_pLog << "\n";
}
void prvLogEnd(HText*, int e)
{
    *s_pLog << "end " << e << " " << s_aNames[e] << "\n";
}
void prvLogText(HText*, const char* t, int n)
{
    *s_pLog << "text " << prvQuote(t, n) << "\n";
}
void prvLogEntity(HText*, const char* t, int n)
{
    *s_pLog << "entity " << prvQuote(t, n) << " len " << n << "\n";
}
void prvLogUnparsedBegin(HText*, const char* t, int n)
{
    *s_pLog << "unparsed-begin " << prvQuote(t, n) << " len " << n << "\n";
}
void prvLogUnparsedEnd(HText*, const char* t, int n)
{
    *s_pLog << "unparsed-end " << prvQuote(t, n) << "\n";
}
void prvLogLink(HText*, int e, int a, HTChildAnchor* anchor, const BOOL*, const char**)
{
    *s_pLog << "link " << s_aNames[e] << " " << a << (HTAnchor_mainLink(anchor) ? "" : " without link")
            << "\n";
}
// Deletes the request that PB_sEvents created, so that function must not use r after the load.
int prvLogDone(HTRequest* r, HTResponse*, void*, int status)
{
    *s_pLog << "done " << status << "\n";
    (void)HTRequest_delete(r);
    return 1;
}
} // namespace

std::string PB_sFixture(const std::string& name)
{
    return std::string(LORVAT_SOURCE_DIR) + "/tests/fixtures/pilotbook/" + name;
}

std::string PB_sReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string PB_sCardFile(int slot, const std::string& relative, const std::string& bytes)
{
    const std::string host = TempDirs_sRoot() + "/mnt/mmc" + std::to_string(slot) + "/" + relative;
    prvMkdirs(host);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the card path is returned.
    std::ofstream(host, std::ios::binary) << bytes;
    return "/mnt/mmc" + std::to_string(slot) + "/" + relative;
}

std::string PB_sPage(const std::string& bytes)
{
    // Counts over the whole run, giving p1.pbp, p2.pbp and so on, so that a later page does not
    // overwrite an earlier one.
    static int s_n = 0;
    return PB_sCardFile(0, "pages/p" + std::to_string(++s_n) + ".pbp", bytes);
}

std::string PB_sEvents(const std::string& path)
{
    std::ostringstream log;
    s_pLog = &log;
    HTProfile_newHTMLNoCacheClient("test", "1");
    (void)HTNet_addAfter(prvLogDone, nullptr, nullptr, HT_ALL, HT_FILTER_LAST);
    (void)HText_registerElementCallback(prvLogBegin, prvLogEnd);
    (void)HText_registerTextCallback(prvLogText);
    (void)HText_registerUnparsedEntityCallback(prvLogEntity);
    (void)HText_registerUnparsedElementCallback(prvLogUnparsedBegin, prvLogUnparsedEnd);
    (void)HText_registerLinkCallback(prvLogLink);
    char* url = HTLocalToWWW(path.c_str(), "file");
    HTRequest* r = HTRequest_new();
    HTRequest_setContext(r, &log);
    (void)HTLoadAnchor(HTAnchor_findAddress(url), r);
    HTMemory_free(url);
    HTProfile_delete();
    // Cleared after the profile is gone, so a callback during its deletion would still have a
    // stream to write to.
    s_pLog = nullptr;
    PB_vKit(); // the kit's reader again
    return log.str();
}

// Walks the context's own cursor from the first element, so the caller's current element is lost.
// The link and name tests come before the image test: an element with a link target prints as a
// link whatever its format.
std::string PB_sElements(HT_CONTEXT* ctx)
{
    std::ostringstream o;
    if (!ht_gotoFirstElement(ctx) || ht_getCurrentElementIndex(ctx) < 0) return "";
    do
    {
        const DISPLAY_FORMAT f = ht_getCurrentElement(ctx);
        char head[32];
        snprintf(head, sizeof head, "%d 0x%08X ", ht_getCurrentElementIndex(ctx), f);
        o << head;
        if (f == HT_TAG_LINE_BREAK)
            o << "break";
        else if (f == HT_TAG_TITLE)
        {
            const HT_VALUE* v =
                ctx->tag_list.tag_data[ht_getCurrentElementIndex(ctx)].tag_value.attrib_data.attrib_values;
            o << "title " << prvQuote(v ? v->value : nullptr, v ? v->len : 0);
        }
        else if (char* h = ht_getCurrentElementHLink(ctx))
            o << "link " << prvQuote(h, ht_getCurrentElementHLinkLen(ctx));
        else if (char* b = ht_getCurrentElementBMark(ctx))
            o << "name " << prvQuote(b, ht_getCurrentElementBmarkLen(ctx));
        else if (ht_isImageElement(f))
        {
            const HT_ATTRIB_DATA& a =
                ctx->tag_list.tag_data[ht_getCurrentElementIndex(ctx)].tag_value.attrib_data;
            int w = 0, h = 0;
            ht_getCurrentImageDim(ctx, &w, &h);
            // std::hex stays in force on the stream; without std::dec a width of 40 would print as
            // 28.
            o << "image bits 0x" << std::hex << a.attributes << std::dec << " size " << w << "x" << h;
            if (ht_getCurrentImageSrcTxt(ctx))
                o << " src " << prvQuote(ht_getCurrentImageSrcTxt(ctx), ht_getCurrentImageSrcTxtLen(ctx));
            if (ht_getCurrentImageAltTxt(ctx))
                o << " alt " << prvQuote(ht_getCurrentImageAltTxt(ctx), ht_getCurrentImageAltTxtLen(ctx));
        }
        else
            o << (f == HT_TAG_COMMENT    ? "comment "
                  : f == HT_TAG_PRE_LINE ? "pre "
                                         : "text ")
              << (ht_getCurrentElementText(ctx)
                      ? prvQuote(ht_getCurrentElementText(ctx), ht_getCurrentElementTextLen(ctx))
                      : std::string("(no text)"));
        o << "\n";
    } while (ht_gotoNextElement(ctx));
    return o.str();
}

void PB_vKit(void)
{
    // Static because gr_AddFont is handed their addresses, which must stay valid after this call
    // returns.
    static FONT s_aFonts[6];
    static bool s_bFonts = false;
    if (!s_bFonts)
    {
        static SINT (*const s_apfn[6])(FONT*) = {
            fnt_INIT_Zuriderev06x09,       fnt_INIT_Zuriderev06x11,       fnt_INIT_Zuriderev09x15,
            fnt_INIT_Zuriderev12x17_OldEy, fnt_INIT_Zuriderev12x21_OldEy, fnt_INIT_Zuriderev18x29_OldEy};
        // A font is added under its own index, so one that fails to initialise leaves a gap and
        // does not shift the others.
        for (SINT i = 0; i < 6; ++i)
            if (s_apfn[i](&s_aFonts[i]) == 0) (void)gr_AddFont(&s_aFonts[i], i);
        (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
        s_bFonts = true;
    }
    (void)htk_initToolKit(STANDARD_WRAP);
}

// Copies by length, not up to a terminator. For text pieces: an image element's limits.text points
// to an IMAGE_ELEMENT record instead.
std::string PAGE::text(int i)
{
    const DISPLAY_ELEMENT& e = de(i);
    return e.limits.text ? std::string(static_cast<const char*>(e.limits.text), (size_t)e.limits.len) : "";
}

void PB_vLayout(PAGE& page, const std::string& bytes, SINT width, SINT height, SINT left, SINT right)
{
    PB_vKit();
    (void)htk_initHtml_Page_Info(page.info.get());
    // Set between the defaults and the load, which uses them to place the pieces. A margin of 0 is
    // a real margin; a negative one keeps the default.
    if (left >= 0) (void)htk_setLMargin(&page.pd(), left);
    if (right >= 0) (void)htk_setRMargin(&page.pd(), right);
    PIXELDIM window = {width, height};
    std::string path = PB_sPage(bytes);
    page.status = htk_loadPage(&window, &path[0], page.info.get());
}

// With the top bit set the low 16 bits are the colour itself, 0x8000F800 giving 0xF800; otherwise
// the word is an index into the kit's part of the colour table.
COLOR PB_colKit(UINT32 colour)
{
    return colour & 0x80000000u ? (COLOR)(colour & 0xFFFF)
                                : gCOLOR_pcolColorTable[COLOR_CHART_KIT_INDEX + colour];
}

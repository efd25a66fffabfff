// Pilot-book pages from chart cards: the bytes of one page through the parser, the page reader,
// the layout and the drawing, then the link focus, the comment lookup and the text search. The
// first byte chooses the one strip drawn (modulo 3: the top, the middle, the bottom), the rest
// is the page.
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "graphics/color.h"
#include "imagery/htk_defs.h"
#include "imagery/htwww.h"
#include <cstdint>
#include <libxml/xmlerror.h>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
// The pilot-book pane's page width (the wrap) and a strip of its height, two lines of text:
// each draw picks and prints the elements of the strip, a twelfth of the pane's 369 rows.
const SINT W = 398, H = 30;
FONT s_font;
std::unique_ptr<HTML_PAGE_INFO> s_page;
std::vector<U32> s_pixels((size_t)(W / 2) * H);
int s_fd = -1; // the page file, kept open: each input rewrites it in place
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = FuzzRootOnce();
    FuzzServicesOnce();
    (void)mkdir((root + "/mnt").c_str(), 0755);
    (void)mkdir((root + "/mnt/mmc0").c_str(), 0755);
    s_fd = open((root + "/mnt/mmc0/page.pbp").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fnt_INIT_Zuriderev09x15(&s_font) == 0) (void)gr_AddFont(&s_font, 2);
    (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX);
    (void)htk_initToolKit(STANDARD_WRAP);
    s_page.reset(new HTML_PAGE_INFO());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (256 << 10)) return 0;
    const unsigned strip = data[0] % 3;
    ++data, --size;
    if (s_fd < 0 || pwrite(s_fd, data, size, 0) != (ssize_t)size || ftruncate(s_fd, (off_t)size) != 0)
        return 0;
    HTML_PAGE_INFO* page = s_page.get();
    (void)htk_initHtml_Page_Info(page);
    (void)htk_setBgColor(page, 0x80003A08u);
    (void)htk_setFgColor(page, 15);
    (void)htk_setHyperLinkColor(page, 29);
    (void)htk_setHighlightFgColor(page, 0x80000821u);
    (void)htk_setHighlightBgColor(page, 30);
    PIXELDIM window = {W, H};
    char path[] = "/mnt/mmc0/page.pbp";
    (void)htk_loadPage(&window, path, page);
    GR_CONTEXT gc;
    (void)gr_InitGC(&gc, W, H, (VSCREENPTR)s_pixels.data());
    HYPER_LINK_INFO info;
    (void)htk_activateHyperLink(page, HTML_START, &info);
    (void)htk_activateHyperLink(page, HTML_DOWN, &info);
    char word[] = "e", name[] = "a";
    PIXELPOS at = {0, 0};
    (void)htk_searchString(page, HTML_START, word, &at);
    (void)htk_searchString(page, HTML_UP, word, &at);
    (void)htk_getCommentPos(page, HTML_START, name, &at);
    (void)htk_getCommentPos(page, HTML_DOWN, name, &at);
    const SINT height = page->displayinfo.page_details.max_height;
    const SINT y[] = {0, height / 2, height > H ? height - H : 0};
    PIXELPOS start = {0, y[strip]};
    (void)htk_drawPage(page, &gc, &start, nullptr, 1);
    char link[64];
    PIXELPOS point = {W / 2, H / 2};
    (void)htk_getHyperLinkAtPos(page, &point, link, sizeof link);
    char* title = htk_getTitle(&page->htcontext);
    HTMemory_free(title);
    (void)htk_garbageCollect();
    // libxml2 keeps a copy of the last error in a global: cleared, an input frees what it
    // allocated, and libFuzzer does not run it again to look for a leak.
    xmlResetLastError();
    return 0;
}

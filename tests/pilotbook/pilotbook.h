// Pilot-book test helpers: page files in the test's host root, the parser's callbacks as a
// log, a parsed page's element list as text, and a laid-out page.
#pragma once
#include "graphics/canvas.h"
#include "imagery/htk_defs.h"
#include <memory>
#include <string>

// Where the fixture pages are (tests/fixtures/pilotbook).
std::string PB_sFixture(const std::string& name);
std::string PB_sReadFile(const std::string& path);
// Writes bytes as ROOT/mnt/mmc<slot>/<relative> (folders made); the card path of that file,
// "/mnt/mmc1/vuvedava/charts/pb/a.pbp".
std::string PB_sCardFile(int slot, const std::string& relative, const std::string& bytes);
// Writes a page somewhere on card slot 0 and answers its card path.
std::string PB_sPage(const std::string& bytes);

// The parser's callbacks while it reads the page file, one line each.
std::string PB_sEvents(const std::string& path);
// The elements of a parsed page, one line each.
std::string PB_sElements(HT_CONTEXT* ctx);

// A page kit started once (font 2 on the kit palette) and a page of its own.
void PB_vKit(void);
struct PAGE
{
    std::unique_ptr<HTML_PAGE_INFO> info{new HTML_PAGE_INFO()};
    ERRORCODE status = 0;
    HTML_PAGE_INFO* operator->() { return info.get(); }
    HTML_DISPLAY_INFO& di() { return info->displayinfo; }
    PAGE_DETAILS& pd() { return info->displayinfo.page_details; }
    const DISPLAY_ELEMENT& de(int i) { return info->displayinfo.display_elements[i]; }
    // The text of display element i.
    std::string text(int i);
};
// Lays bytes out (written as a page file) for a window of that size with the kit's default
// margins, or with the margins given.
void PB_vLayout(PAGE& page, const std::string& bytes, SINT width = 200, SINT height = 100, SINT left = -1,
                SINT right = -1);

// A drawing surface with a chart-kit context over it (kit colours from the colour table).
struct PB_CANVAS : Canvas
{
    GR_CONTEXT gc;
    PB_CANVAS(SINT w, SINT h) : Canvas((U32)w, (U32)h) { (void)gr_InitGC(&gc, w, h, (VSCREENPTR)mem.data()); }
};
// The RGB565 value of a chart-kit colour word.
COLOR PB_colKit(UINT32 colour);

// A drawing window for the chart presentation, as a detailed render sets it up: a chart image
// of RGB565 pixels with its fill masks, the graphics context over it, the polygon filler, a
// north-up rotation about the image centre, the window record and the presentation settings
// (metres, every contour, safety depth 3 m, sectors on, small symbols, INT, day, detailed).
// Header only, so that the benchmarks share it with the tests.
#pragma once
#include "graphics/g_png.h"
#include "zuriderev/pl_defs.h"
#include "zuriderev/pltk.h"
#include <cstring>
#include <string>
#include <vector>

// The kit's palette (kit colour k at kitPalette[k]), its six fonts (those that load) and the
// presentation's symbol and pattern slots; true when the slots registered.
inline bool PresentationKit_bInstall(const UINT16* kitPalette)
{
    static FONT s_aFonts[6];
    SINT(*const init[6])
    (FONT*) = {fnt_INIT_Zuriderev06x09,       fnt_INIT_Zuriderev06x11,       fnt_INIT_Zuriderev09x15,
               fnt_INIT_Zuriderev12x17_OldEy, fnt_INIT_Zuriderev12x21_OldEy, fnt_INIT_Zuriderev18x29_OldEy};
    gr_SetColorPalette(kitPalette);
    for (SINT i = 0; i < 6; ++i)
        if (init[i](&s_aFonts[i]) == 0) gr_AddFont(&s_aFonts[i], i);
    return plt_InstallPatternsAndBitmaps() == PL_SUCCESS;
}

// A start-up colour table: entry i 0x8000 | i, entry 100 0x1234 (the image's background in the
// tests), the white cartography palette in the kit's entries 148-195.
inline void PresentationKit_vWhiteTable(UINT16 table[256])
{
#define CHART_PALETTE(name, count, ...) [[maybe_unused]] const UINT16 name[count] = {__VA_ARGS__};
#include "chart/chart_palettes.def"
#undef CHART_PALETTE
    for (int i = 0; i < 256; ++i)
        table[i] = (UINT16)(0x8000 | i);
    table[100] = 0x1234;
    for (int i = 0; i < 48; ++i)
        table[148 + i] = acCartographyPaletteWhiteBackground[i];
}

// The reader's class code of an object class acronym, 0 when there is none.
inline U8 PresentationKit_ucClassCode(const char* acronym)
{
    for (int c = 0; c < 256; ++c)
    {
        const char* row = ch2_GetS57CodeTextPointer(c);
        if (row && std::strncmp(row, acronym, 6) == 0) return (U8)c;
    }
    return 0;
}

struct PresentationWindow
{
    const SINT W, H;
    std::vector<U32> image; // two pixels a word, the image's top row first
    std::vector<SINT> mask, inverse;
    GR_CONTEXT gc{};
    GL_POLYFILL filler{};
    GP_ROTCONTEXT rot{};
    POINT centre;
    PLTK_WINDOWINFO wi{};
    PLT_CONSTDBASE settings{};

    // inverseMask false: the filler keeps no inverse mask.
    PresentationWindow(SINT width, SINT height, bool inverseMask = true)
        : W(width), H(height), image((size_t)width / 2 * height), mask((size_t)(width + 31) / 32 * height),
          inverse(mask.size()), centre{width / 2, height / 2}
    {
        gr_InitGC(&gc, W, H, (VSCREENPTR)image.data());
        gr_PolyFillInit(&filler, W, H, mask.data());
        filler.inversefillmask = inverseMask ? inverse.data() : nullptr;
        gr_ResetRotationContext(&rot);
        pltr_InitWL(&wi, &gc, &rot, &centre, &centre);
        settings.DepthUnit = PL_METERS;
        settings.ucDepthContour = 255;
        settings.ucSafetyContour = 3;
        settings.pRotateInfo = &rot;
        settings.pPolyFillDescr = &filler;
        settings.LightSectorsOn = PL_TOGGLE_ON;
        settings.OldEyesOn = PL_TOGGLE_OFF;
        settings.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
        settings.PresentationType = PL_TOGGLE_INT;
        settings.DispMode = PL_DISPMODE_DAY;
        settings.ChartDetail = PL_DETAILED;
        settings.APViewType = AP_NONE;
    }
    // The record points into itself.
    PresentationWindow(const PresentationWindow&) = delete;
    PresentationWindow& operator=(const PresentationWindow&) = delete;

    // Every pixel in one colour (a kit colour, or PL_DIRECT_COLOUR).
    void Clear(WL_COLOR colour)
    {
        gr_SetColor(&gc, (SINT)colour);
        gr_DrawRectangle(&gc, 0, 0, W, H);
    }

    // The pixel at (x, y) of the kit's surface, y counted from the bottom row.
    UINT16 at(SINT x, SINT y) const
    {
        return (UINT16)(image[(size_t)(H - 1 - y) * (W / 2) + x / 2] >> ((x & 1) * 16));
    }

    bool WritePng(const std::string& path) const
    {
        std::vector<COLOR> px((size_t)W * H);
        for (SINT y = 0; y < H; ++y)
            for (SINT x = 0; x < W; ++x)
                px[(size_t)(H - 1 - y) * W + x] = at(x, y);
        return G_PNG_bWriteRgb565(path.c_str(), px.data(), W, H, W);
    }
};

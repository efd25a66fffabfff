// Card texts through the information dialog: site names, attribute texts, guide values and
// photo names as a card may hold them go through the line adder (with and without a label,
// handed over or kept, at any indent), its wrap and duplicate test, the guide-line builder,
// and the drawing, in an 8-bit or a 16-bit language. The input: a flags byte (bit 0 the
// 16-bit language), then records of an op byte and a text ended by a 0 byte (two in the
// 16-bit form) or the input's end. At most 1 KB: a word of it already wraps over many lines
// and a block of the limit in the layout, and 300 short records fill the dialog; a longer one
// only repeats the wrap, whose layout of the line's first word is most of an input.
#include "chart/u_chart_generic.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/t_nav_info.h"
#include "info/t_nav_info_priv.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
BITMAP* s_pBmp = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    H_DATABASE_vInit();
    (void)G_TRUETYPE_bInit();
    U_CHART_GENERIC_vSetChartSourceZuriderev();
    // The dialog drawn into a corner of the screen's size: the lines' layout and wrap are the
    // same, the pixels blended a tenth.
    s_pBmp = G_BUFFERS_pCreateBitmap(200, 120, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1024) return 0;
    const bool wide = (data[0] & 1) != 0;
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), wide ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH, P_HIGHEST);
    U_WSTRING_vUpdateCurrentLanguage();
    T_NAV_INFO_vSetup(FALSE, TRUE);
    const size_t unit = wide ? 2 : 1;
    size_t at = 1;
    const char* label = nullptr;
    std::vector<char> held;
    char guide[256] = "";
    while (at < size)
    {
        const uint8_t op = data[at++];
        size_t end = at;
        while (end + unit <= size && !(data[end] == 0 && (unit == 1 || data[end + 1] == 0)))
            end += unit;
        std::vector<char> text(data + at, data + (end < size ? end : size));
        text.push_back(0), text.push_back(0);
        at = end + unit;
        switch (op % 5)
        {
        case 0: // a label for the next line
            held = text;
            label = held.data();
            break;
        case 1: // a kept line
            (void)T_NAV_INFO_bAddChartInfoLine(label, text.data(), FALSE, (S32)(op >> 3) - 8);
            label = nullptr;
            break;
        case 2: // a line handed over in a block
        {
            char* p = static_cast<char*>(H_MEMORY_pvMallocNoWait((U32)text.size()));
            if (!p) break;
            std::memcpy(p, text.data(), text.size());
            (void)T_NAV_INFO_bAddChartInfoLine(nullptr, p, TRUE, op >> 3);
            break;
        }
        case 3:
            (void)T_NAV_INFO_bLineExists(text.data(), 0);
            break;
        default: // a guide value
            nav_info::PsgAppend(guide, text.data());
            (void)T_NAV_INFO_bAddChartInfoLine(nullptr, guide, FALSE, 0);
            break;
        }
    }
    // Drawn as the fill leaves the dialog: its lines, without the constant "retrieving" box.
    s_navinfo.s_Info.bRetrievingData = FALSE;
    T_NAV_INFO_vRender(s_pBmp, nullptr);
    T_NAV_INFO_vReset(0);
    return 0;
}

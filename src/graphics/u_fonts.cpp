// The named font sizes, pointing into the engine's size tables.
#include "graphics/u_fonts.h"
#include "graphics/g_truetype.h"

// Expands the header's size lists into constant pointers. N is both table index and name part, so
// 12 gives myriad_pro_bold_size12_font_def_ptr = &myriad_pro_fonts[0][12].
#define U_FONTS_DEFINE_BOLD(N)                                                                               \
    const FONT_DEF* const myriad_pro_bold_size##N##_font_def_ptr = &myriad_pro_fonts[0][N];                  \
    const FONT_DEF* const arialuni_size##N##_font_def_ptr = &arialuni_fonts[0][N];
#define U_FONTS_DEFINE_REGULAR(N)                                                                            \
    const FONT_DEF* const myriad_pro_size##N##_font_def_ptr = &myriad_pro_fonts[1][N];
// The header's extern declarations give these const pointers external linkage.
U_FONTS_NAMED_SIZES(U_FONTS_DEFINE_BOLD)
U_FONTS_REGULAR_SIZES(U_FONTS_DEFINE_REGULAR)

void U_FONTS_vSelectFontSet(LANGUAGE lang)
{
    (void)lang;
}

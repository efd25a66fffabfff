// Named font sizes: the pointers the rest of the system draws with, one per face and
// nominal size. Take the arialuni_ pointer when U_WSTRING_bIsUnicodeLanguage() is TRUE, a
// myriad_pro_ pointer otherwise. The pointers never change.
#pragma once
#include "graphics/g_fonts.h"
#include "graphics/u_unicode.h"

// X(N) for every named size; the regular face has every size but 9.
#define U_FONTS_NAMED_SIZES(X)                                                                               \
    X(9)                                                                                                     \
    X(12) X(14) X(16) X(17) X(19) X(21) X(26) X(32) X(38) X(44) X(57) X(62) X(71) X(76) X(100) X(133) X(161)
#define U_FONTS_REGULAR_SIZES(X)                                                                             \
    X(12) X(14) X(16) X(17) X(19) X(21) X(26) X(32) X(38) X(44) X(57) X(62) X(71) X(76) X(100) X(133) X(161)

#define U_FONTS_DECLARE_BOLD(N)                                                                              \
    extern const FONT_DEF* const myriad_pro_bold_size##N##_font_def_ptr;                                     \
    extern const FONT_DEF* const arialuni_size##N##_font_def_ptr;
#define U_FONTS_DECLARE_REGULAR(N) extern const FONT_DEF* const myriad_pro_size##N##_font_def_ptr;
U_FONTS_NAMED_SIZES(U_FONTS_DECLARE_BOLD)
U_FONTS_REGULAR_SIZES(U_FONTS_DECLARE_REGULAR)
#undef U_FONTS_DECLARE_BOLD
#undef U_FONTS_DECLARE_REGULAR

// Font-set selection entry point; no effect (the character map follows the language through
// G_TRUETYPE_vSelectFontSet).
void U_FONTS_vSelectFontSet(LANGUAGE lang);

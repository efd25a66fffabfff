// The six bitmap-font records of the chart kit, over the glyph tables generated at build time.
#include "zuriderev/gp_gl.h"
#include "zuriderev/gp_util.h"
#include <cstring>

// Builds one initialiser per font from a single list that is included twice: the first pass
// declares the glyph tables, the second defines functions that pass each table and its sizes to
// prvFill.
#define FNT_FONT(name, w, h, d, set) extern const UCHAR fnt_aTable_##name[];
#include "zuriderev/fnt_fonts.def"
#undef FNT_FONT

static SINT prvFill(FONT* f, const char* name, const UCHAR* table, SINT w, SINT h, SINT descender)
{
    if (!f) return 1;
    std::memset(f->FontDescr, 0, sizeof f->FontDescr);
    (void)ut_strncpy((char*)f->FontDescr, name, (SINT)sizeof f->FontDescr - 1); // 19 characters at most
    f->TablePtr = table;
    f->PixWidth = w;
    f->PixHeight = h;
    // Rows are padded to whole bytes, so a glyph 12 pixels wide takes (12 + 7) / 8 = 2 bytes a
    // row.
    f->RowSize = (w + 7) / 8;
    // One byte more than the rows need: 16 rows of 2 bytes give a block of 33.
    f->BlockSize = 1 + h * f->RowSize;
    f->FirstChar = 0;
    f->LastChar = 255;
    f->Descender = descender;
    return 0;
}

#define FNT_FONT(name, w, h, d, set)                                                                         \
    SINT fnt_INIT_##name(FONT* f)                                                                            \
    {                                                                                                        \
        return prvFill(f, #name, fnt_aTable_##name, w, h, d);                                                \
    }
#include "zuriderev/fnt_fonts.def"
#undef FNT_FONT

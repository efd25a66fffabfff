// Page kit: set-up, fonts, images, the layout of a parsed page and its drawing.
#include "imagery/htk_defs.h"
#include "imagery/htwww.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Turns a parsed page into positioned boxes and draws the ones in view on a graphics context.
// htk_loadPage parses the page and steps a LAYOUT through its elements, placing text and images in
// page coordinates, where y grows downwards and origin.py is a box's bottom edge. htk_drawPage
// then maps those boxes to the context, where y grows upwards, and passes over the ones outside
// the requested region. Both halves take sizes from one shared font table, so htk_initToolKit has
// to run before a page is loaded, and a font changed after loading no longer matches the boxes
// already measured.
constexpr int LEVELS = 6, STYLES = 4;
// Also the row stride with which prvDrawImage reads a record's pixels, so a picture stored with
// another row length would come out skewed.
constexpr SINT NO_IMAGE_SIZE = 32;
constexpr size_t IMAGE_MEMORY = 2u << 20;
constexpr size_t PRINT_BUFFER = 504; // bytes one print takes, terminator included

// Indexed by font level minus 1, since the levels of a DISPLAY_FORMAT count from 1, and then by
// prvStyle's result. Width and height are kept in pixels with the zoom already applied.
HTK_FONT_INFO s_aFonts[LEVELS][STYLES];
// Consulted only for preformatted text: under STANDARD_WRAP it runs on past the right margin,
// under another setting it is broken like normal text.
UINT32 s_u32Wrap = STANDARD_WRAP;
UCHAR s_aImageMemory[IMAGE_MEMORY];
// Blocks are cut one after another from the front of s_aImageMemory; there is no freeing of a
// single block, only htk_resetImageBuffer.
size_t s_nImageMemoryUsed = 0;

// The no-image placeholder: a thick X (1) on 255.
struct NO_IMAGE
{
    UCHAR px[NO_IMAGE_SIZE * NO_IMAGE_SIZE];
    NO_IMAGE()
    {
        // Each arm is the band within 3 columns of a diagonal. In row 0 that sets columns 0 to 3
        // and 28 to 31.
        for (int r = 0; r < NO_IMAGE_SIZE; ++r)
            for (int c = 0; c < NO_IMAGE_SIZE; ++c)
                px[r * NO_IMAGE_SIZE + c] = std::abs(c - r) <= 3 || std::abs(c - (31 - r)) <= 3 ? 1 : 255;
    }
};
const NO_IMAGE s_noImage;

// Plain is 0, bold 1, italic 2 and both 3. Fonts passed to htk_AddFontInfo must use the same order
// of styles.
SINT prvStyle(DISPLAY_FORMAT f)
{
    const bool b = ht_isFontBold(f) != 0, i = ht_isFontItalic(f) != 0;
    return b && i ? 3 : b ? 1 : i ? 2 : 0;
}

// ---- layout ----
struct LAYOUT
{
    HTML_PAGE_INFO* page;
    HT_CONTEXT* ctx;
    HTML_DISPLAY_INFO* di;
    PAGE_DETAILS* pd;
    // x is where the next box starts, T the top of the open line and LH its height so far. TH is
    // the height of the latest text, which a line opened by a break or for an image starts with.
    SINT x, T, LH, TH;
    // F is the index of the open line's first box and n the number of boxes kept, so F == n means
    // that the open line has none yet.
    SINT F, n;
    bool bLink;             // a link anchor has been met
    bool bLastOverflowLink; // the latest link, text, image or break was a link past the 600th
    // nComments goes on counting past the limit, unlike di->num_comments; nImages stops at it.
    SINT nComments, nImages;
    // Notes that links or comments ran over their limit while layout carries on; a later overrun
    // replaces an earlier one.
    ERRORCODE result;

    SINT right() const { return pd->winDim.pw - pd->right_margin; }

    // Stores a box at the pen but does not move the pen: the callers advance x themselves, also
    // when the box was not kept.
    void place(DISPLAY_FORMAT f, SINT w, SINT h, void* text, SINT len)
    {
        if (n >= HTK_KEPT_DISPLAY_ELEMENTS) return; // measured and placed, not kept
        DISPLAY_ELEMENT& e = di->display_elements[n++];
        e.dformat = f;
        e.dimension = {w, h};
        // The bottom is not known yet, because a taller element may still join the line;
        // finishLine fills it in.
        e.origin = {x, 0};
        e.limits = {text, len};
        // A wrapped link counts one per piece, which lets htk_drawTextOnGc find all its boxes as a
        // run from the link's first index.
        if ((f & HT_FMT_LINK) && bLink && di->num_hyper_links > 0)
            ++di->hyper_links[di->num_hyper_links - 1].no_diselem;
    }

    // The line F..n-1 gets its bottom and its alignment.
    void finishLine()
    {
        // Boxes of one line share a bottom edge. With T 5 and LH 32, a text 16 high and an image
        // 32 high both get 37.
        for (SINT i = F; i < n; ++i)
            di->display_elements[i].origin.py = T + LH;
        if (F >= n) return;
        // The first box decides for the whole line; the alignment of later ones is not looked at.
        const UINT32 align = ht_getFontAlignment(di->display_elements[F].dformat);
        if (align == HT_ALIGN_LEFT) return;
        const DISPLAY_ELEMENT& last = di->display_elements[n - 1];
        const SINT width = last.origin.px + last.dimension.pw - di->display_elements[F].origin.px;
        const SINT text = pd->winDim.pw - pd->left_margin - pd->right_margin;
        if (width >= text) return;
        const SINT shift = align == HT_ALIGN_CENTER ? (text - width) / 2 : text - width;
        for (SINT i = F; i < n; ++i)
            di->display_elements[i].origin.px += shift;
    }

    // Ends the open line and starts the next one below it. finishLine has to come first, as it
    // still needs the old T, LH and F. A line without boxes moves T as well, so repeated breaks
    // leave blank lines: T 5, LH 16 and line space 3 give 24.
    void closeLine(SINT newHeight)
    {
        finishLine();
        T += LH + pd->linespace;
        x = pd->left_margin;
        F = n;
        LH = newHeight;
    }

    // Places the current image at the pen. Without bLineCheck, as for preformatted content, it
    // stays on the line even when it passes the right margin.
    ERRORCODE image(DISPLAY_FORMAT f, bool bLineCheck)
    {
        // Both still at -1 after the call means that the page gives no size, and the record's own
        // size is used.
        int w = -1, h = -1;
        ht_getCurrentImageDim(ctx, &w, &h);
        // Past the 100th image there is no record: the picture keeps its place, nothing is drawn.
        IMAGE_ELEMENT* rec = nImages < HTK_MAX_IMAGES ? &di->image_elements[nImages++] : nullptr;
        if (rec)
        {
            const ERRORCODE e = htk_loadImage(ctx, rec);
            if (GP_bIsError(e)) return e;
        }
        if (w == -1 && h == -1)
        {
            w = rec ? rec->image_dimension.pw : NO_IMAGE_SIZE;
            h = rec ? rec->image_dimension.ph : NO_IMAGE_SIZE;
        }
        // The break comes before LH is raised, so a tall image stretches the line it lands on and
        // not the one it left.
        if (bLineCheck && x + w > right()) closeLine(TH);
        LH = std::max(LH, (SINT)h);
        // The record travels in the limits.text pointer with length 0, and prvDrawImage casts it
        // back. It is null for an image beyond the limit.
        place(f, w, h, rec, 0);
        x += w;
        pd->max_width = std::max(pd->max_width, x + pd->right_margin);
        return HTK_OK;
    }

    // Breaks a text of L characters and total width W into one box per line. L must be above 0,
    // which element() checks before the call.
    void wrap(DISPLAY_FORMAT f, const char* text, SINT L, SINT W, SINT h)
    {
        // The characters of one text share one width, and W was computed as length times width, so
        // the division gives that width back exactly.
        const SINT c = W / L;
        // K is the number of characters an empty line takes: 615 pixels at 8 each give 76.
        const SINT K = (pd->winDim.pw - pd->right_margin - pd->left_margin) / c;
        if (K < 1)
        {
            // No character fits a line: the text stays whole rather than in empty pieces.
            place(f, W, h, const_cast<char*>(text), L);
            x += W;
            return;
        }
        while (L > 0)
        {
            // Room left on the open line, in characters; it equals K on a fresh line.
            const SINT fit = (right() - x) / c;
            if (L < fit)
            {
                place(f, c * L, h, const_cast<char*>(text), L);
                x += c * L;
                return;
            }
            SINT b = 0;
            // Looks backwards for the last blank that fits. For "hello big world" with fit 10 it
            // starts at index 9, finds the blank there and places the 9 characters of "hello big".
            for (SINT i = std::min(fit, L) - 1; i >= 1 && b == 0; --i)
                if (text[i] == ' ') b = i;
            // A word is cut only where a full line is free. Elsewhere b stays 0, an empty box ends
            // the line and the word is tried again on the next one. There b is at least 1, which
            // keeps the loop moving.
            if (b == 0 && fit >= 1 && fit == K) b = std::max(fit - 1, (SINT)1); // a word longer than a line
            place(f, c * b, h, const_cast<char*>(text), b);
            // Once the array is full the rest of the text is not walked, so it adds nothing to the
            // page height.
            if (n >= HTK_KEPT_DISPLAY_ELEMENTS) return;
            closeLine(h);
            SINT skip = b;
            // Blanks at the break are dropped, so the next line starts with a word.
            while (skip < L && text[skip] == ' ')
                ++skip;
            text += skip;
            L -= skip;
        }
    }

    // Lays out the parser's current element. An error returned here stops the load, while an
    // overrun that can be lived with goes into result.
    ERRORCODE element()
    {
        const DISPLAY_FORMAT f = ht_getCurrentElement(ctx);
        if (!ht_isDisplayableElement(f))
        {
            if (ht_isLineBreak(f))
            {
                // The new line takes the height of the latest text, so that a second break in a
                // row still leaves a gap; before any text that height is 0.
                closeLine(TH);
                bLastOverflowLink = false;
            }
            else if (ht_isHyperLink(f))
            {
                char* href = ht_getCurrentElementHLink(ctx);
                if (!href) return HTK_ERR_POINTER;
                if (di->num_hyper_links < HTK_MAX_LINKS)
                {
                    // n is the index the next box will get, so it marks the link's first box. The
                    // count starts at 0 and place() raises it.
                    di->hyper_links[di->num_hyper_links++] = {(UINT32)n, href,
                                                              (SINT)ht_getCurrentElementHLinkLen(ctx), 0};
                    bLastOverflowLink = false;
                }
                else
                {
                    result = HTK_TOO_MANY_LINKS;
                    bLastOverflowLink = true;
                }
                bLink = true;
            }
            else if (ht_isComment(f))
            {
                if (++nComments <= HTK_MAX_COMMENTS)
                {
                    char* text = ht_getCurrentElementText(ctx);
                    if (!text) return HTK_ERR_POINTER;
                    // F ties the comment to the first box of the line that was open when it was
                    // met.
                    di->comments[di->num_comments++] = {text, (SINT)ht_getCurrentElementTextLen(ctx),
                                                        (UINT32)F};
                }
                else
                {
                    // An extra comment is normally dropped and noted in result. It ends the load
                    // only when the latest link, text, image or break was a link over its own
                    // limit.
                    if (bLastOverflowLink) return HTK_ERR_LINKS;
                    result = HTK_TOO_MANY_COMMENTS;
                }
            }
            return HTK_OK;
        }
        bLastOverflowLink = false;
        if (ht_isPreFormattedText(f) && s_u32Wrap == STANDARD_WRAP)
        {
            if (ht_isImageElement(f)) return image(f, false);
            PIXELDIM dim;
            const ERRORCODE e = htk_getNormalTextDim(f, ctx, &dim);
            if (GP_bIsError(e)) return e;
            TH = dim.ph;
            LH = std::max(LH, dim.ph);
            place(f, dim.pw, dim.ph, ht_getCurrentElementText(ctx), (SINT)ht_getCurrentElementTextLen(ctx));
            x += dim.pw;
            // This text is not broken, so the page may become wider than the window; max_width
            // records how far it reaches.
            pd->max_width = std::max(pd->max_width, x + pd->right_margin);
            return HTK_OK;
        }
        if (ht_isImageElement(f)) return image(f, true);
        PIXELDIM dim;
        const ERRORCODE e = htk_getNormalTextDim(f, ctx, &dim);
        if (GP_bIsError(e)) return e;
        TH = dim.ph;
        LH = std::max(LH, dim.ph);
        if (x > right()) closeLine(dim.ph);
        char* text = ht_getCurrentElementText(ctx);
        const SINT L = (SINT)ht_getCurrentElementTextLen(ctx);
        // Empty or null text is placed whole, which also keeps wrap() from dividing by a length of
        // 0.
        if (x + dim.pw <= right() || L <= 0 || !text)
        {
            place(f, dim.pw, dim.ph, text, L);
            x += dim.pw;
        }
        else
            wrap(f, text, L, dim.pw, dim.ph);
        return HTK_OK;
    }
};

// Sets up drawing in a colour with the entry's font, pen at (x, y).
ERRORCODE prvPen(GR_CONTEXT* gc, const HTK_FONT_INFO& font, UINT32 colour, UINT32 transparent, SINT x, SINT y)
{
    // Stops at the first call that fails. Transparency is switched on here and stays on until
    // htk_drawTextOnGc switches it off at its end.
    ERRORCODE e;
    if (GP_bIsError(e = gr_SetColor(gc, (SINT)colour))) return e;
    if (GP_bIsError(e = gr_SetGMode(gc, GR_MODE_REPLACE))) return e;
    if (GP_bIsError(e = gr_SetFontZoom(gc, font.zx, font.zy))) return e;
    if (GP_bIsError(e = gr_SetFontType(gc, (FONTINDEX)font.font))) return e;
    if (GP_bIsError(e = gr_SetTranspAttr(gc, 1, transparent))) return e;
    e = gr_SetAbsPenPos(gc, x, y);
    return GP_bIsError(e) ? e : HTK_OK;
}

// n characters from text, through the print buffer in pieces.
ERRORCODE prvPrint(GR_CONTEXT* gc, const char* text, SINT n)
{
    char buffer[PRINT_BUFFER];
    // Without text a single blank is printed, so gr_PrintString gets a non-empty string.
    if (!text || n <= 0)
    {
        const ERRORCODE e = gr_PrintString(gc, " ");
        return GP_bIsError(e) ? e : HTK_OK;
    }
    for (SINT at = 0; at < n;)
    {
        // A piece holds at most 503 characters plus the terminator: 1200 go out as 503, 503 and
        // 194. The pen is not set between pieces, so each print has to leave it at the end of its
        // text.
        const SINT piece = std::min(n - at, (SINT)sizeof buffer - 1);
        memcpy(buffer, text + at, (size_t)piece);
        buffer[piece] = 0;
        const ERRORCODE e = gr_PrintString(gc, buffer);
        if (GP_bIsError(e)) return e;
        at += piece;
    }
    return HTK_OK;
}

// Leaves its colour set on the context, so text drawn afterwards needs prvPen again.
ERRORCODE prvRectangle(GR_CONTEXT* gc, UINT32 colour, SINT x, SINT y, SINT w, SINT h)
{
    ERRORCODE e = gr_SetColor(gc, (SINT)colour);
    if (GP_bIsError(e)) return e;
    e = gr_DrawRectangle(gc, x, y, w, h);
    return GP_bIsError(e) ? e : HTK_OK;
}

// Draws in whatever colour is current, which makes an underline follow the text printed last.
ERRORCODE prvLine(GR_CONTEXT* gc, SINT x1, SINT y, SINT x2)
{
    const ERRORCODE e = gr_SmartDrawLine(gc, 1, x1, y, x2, y);
    return GP_bIsError(e) ? e : HTK_OK;
}

// The placeholder's X in the foreground colour; its other pixels leave the page as it is.
ERRORCODE prvDrawImage(HTML_PAGE_INFO* page, const DISPLAY_ELEMENT& e, GR_CONTEXT* gc)
{
    const IMAGE_ELEMENT* rec = static_cast<const IMAGE_ELEMENT*>(e.limits.text);
    if (!rec || !rec->image) return HTK_OK;
    const PAGE_DETAILS& pd = page->displayinfo.page_details;
    const SINT left = e.origin.px - pd.display_origin.px;
    // Turns the page's downward y into the context's upward y. With a window 480 high, display
    // origin 0 and a box bottom at 37, the bottom row lands on 443.
    const SINT bottom = pd.display_origin.py + pd.winDim.ph - e.origin.py;
    // Clipped to the record and to the stride, so no pixel outside the 32 by 32 block is read. The
    // picture is not scaled: a size of 100 by 10 shows its top 10 rows, 32 wide.
    const SINT w = std::min(std::min(e.dimension.pw, rec->image_dimension.pw), NO_IMAGE_SIZE);
    const SINT h = std::min(std::min(e.dimension.ph, rec->image_dimension.ph), NO_IMAGE_SIZE);
    ERRORCODE err = gr_SetColor(gc, (SINT)pd.fgColor);
    if (GP_bIsError(err)) return err;
    for (SINT r = 0; r < h; ++r) // r counts from the top row
    {
        // The top row gets the largest y: with bottom 443 and h 32, row 0 is drawn at 474 and row
        // 31 at 443.
        const SINT y = bottom + h - 1 - r;
        if (y < 0 || y >= gc->pixdim.ph) continue;
        for (SINT c = 0; c < w; ++c)
        {
            const SINT x = left + c;
            if (x < 0 || x >= gc->pixdim.pw || rec->image[r * NO_IMAGE_SIZE + c] != 1) continue;
            err = gr_DrawRectangle(gc, x, y, 1, 1);
            if (GP_bIsError(err)) return err;
        }
    }
    return HTK_OK;
}
} // namespace

// ---- kit ----

ERRORCODE htk_initToolKit(UINT32 type)
{
    // Checked before anything is changed, so a refused type leaves fonts and wrap setting as they
    // were.
    if (type > STRICT_WRAP) return HTK_ERR_RANGE;
    ht_initHTML();
    // Every entry gets the same unzoomed font, which also replaces fonts added before this call.
    for (SINT level = 0; level < LEVELS; ++level)
        for (SINT style = 0; style < STYLES; ++style)
        {
            HTK_FONT_INFO entry = {2, 1, 1, 0, 0, 0};
            (void)htk_AddFontInfo(&entry, level, style);
        }
    s_u32Wrap = type;
    return HTK_OK;
}

ERRORCODE htk_shutdownToolKit(void)
{
    ht_shutdownHTML();
    return HTK_OK;
}

ERRORCODE htk_garbageCollect(void)
{
    ht_garbageCollect();
    return HTK_OK;
}

// Stores a copy and works out the pixel size itself; width and height in the caller's entry are
// ignored and left unchanged.
ERRORCODE htk_AddFontInfo(HTK_FONT_INFO* entry, SINT level, SINT style)
{
    if (!entry) return HTK_ERR_POINTER;
    if (level < 0 || level >= LEVELS || style < 0 || style >= STYLES) return HTK_ERR_RANGE;
    HTK_FONT_INFO& f = s_aFonts[level][style];
    f = *entry;
    f.reserved = 0;
    // A font 8 pixels wide with a zoom of 2 is stored as 16, the advance that layout and
    // highlighting count with.
    f.width = gr_GetFontWidth((FONTINDEX)entry->font) * entry->zx;
    f.height = gr_GetFontHeight((FONTINDEX)entry->font) * entry->zy;
    return HTK_OK;
}

// Fills in the font, the zooms and reserved only; the caller's width and height keep their values.
ERRORCODE htk_getFont(HTK_FONT_INFO* entry, SINT level, SINT style)
{
    if (!entry) return HTK_ERR_POINTER;
    if (level < 0 || level >= LEVELS || style < 0 || style >= STYLES) return HTK_ERR_RANGE;
    const HTK_FONT_INFO& f = s_aFonts[level][style];
    entry->font = f.font;
    entry->zx = f.zx;
    entry->zy = f.zy;
    entry->reserved = 0;
    return HTK_OK;
}

ERRORCODE htk_getFontWidth(DISPLAY_FORMAT format, SINT* width, SINT* height)
{
    if (!width || !height) return HTK_ERR_POINTER;
    // Format levels count from 1 and the table from 0.
    const HTK_FONT_INFO& f = s_aFonts[ht_getFontLevel(format) - 1][prvStyle(format)];
    *width = f.width;
    *height = f.height;
    return HTK_OK;
}

// Measures the element the context stands on, so the context must not be moved between reading the
// format and this call.
ERRORCODE htk_getNormalTextDim(DISPLAY_FORMAT format, HT_CONTEXT* ctx, PIXELDIM* dim)
{
    if (!ctx || !dim) return HTK_ERR_POINTER;
    SINT w = 0, h = 0;
    const ERRORCODE e = htk_getFontWidth(format, &w, &h);
    if (GP_bIsError(e)) return e;
    dim->pw = (SINT)ht_getCurrentElementTextLen(ctx) * w;
    dim->ph = h;
    return HTK_OK;
}

// ---- page set-up and queries ----

ERRORCODE htk_initHtml_Page_Info(HTML_PAGE_INFO* page)
{
    if (!page) return HTK_ERR_POINTER;
    // The marker tells a first call from a repeated one, so a new page's memory must not hold
    // HTK_INITIALIZED by chance: its context would then be reset without having been set up.
    if (page->initialized != HTK_INITIALIZED)
    {
        ht_initHTContext(&page->htcontext);
        page->initialized = HTK_INITIALIZED;
    }
    else
        ht_resetHTContext(&page->htcontext);
    PAGE_DETAILS& pd = page->displayinfo.page_details;
    // Layout defaults only. The colours are not touched here and have to come from the setters
    // before the page is drawn.
    pd.left_margin = 20;
    pd.top_margin = 5;
    pd.right_margin = 5;
    pd.bottom_margin = 5;
    pd.linespace = 3;
    pd.display_origin = {0, 0};
    (void)htk_initHighlightSearchDetails(page);
    (void)htk_initCurrentSearchPosDetail(page);
    return HTK_OK;
}

namespace
{
// Shared by the colour setters through a pointer to member. Drawing reads the colours afresh, so a
// change shows at the next draw without a new load.
ERRORCODE prvSetColour(HTML_PAGE_INFO* page, UINT32 PAGE_DETAILS::*field, UINT32 colour)
{
    if (!page) return HTK_ERR_POINTER;
    page->displayinfo.page_details.*field = colour;
    return HTK_OK;
}

// Takes the value without a range check. Margins and line space are used while a page is laid out,
// so boxes already placed stay where they are until the next htk_loadPage.
ERRORCODE prvSetDetail(PAGE_DETAILS* details, SINT PAGE_DETAILS::*field, SINT value)
{
    if (!details) return HTK_ERR_POINTER;
    details->*field = value;
    return HTK_OK;
}
} // namespace

ERRORCODE htk_setFgColor(HTML_PAGE_INFO* page, UINT32 colour)
{
    return prvSetColour(page, &PAGE_DETAILS::fgColor, colour);
}

ERRORCODE htk_setBgColor(HTML_PAGE_INFO* page, UINT32 colour)
{
    return prvSetColour(page, &PAGE_DETAILS::bgColor, colour);
}

ERRORCODE htk_setHyperLinkColor(HTML_PAGE_INFO* page, UINT32 colour)
{
    return prvSetColour(page, &PAGE_DETAILS::hlink_dis_Color, colour);
}

ERRORCODE htk_setHighlightFgColor(HTML_PAGE_INFO* page, UINT32 colour)
{
    return prvSetColour(page, &PAGE_DETAILS::highlight_fgColor, colour);
}

ERRORCODE htk_setHighlightBgColor(HTML_PAGE_INFO* page, UINT32 colour)
{
    return prvSetColour(page, &PAGE_DETAILS::highlight_bgColor, colour);
}

ERRORCODE htk_setLMargin(PAGE_DETAILS* details, SINT value)
{
    return prvSetDetail(details, &PAGE_DETAILS::left_margin, value);
}

ERRORCODE htk_setRMargin(PAGE_DETAILS* details, SINT value)
{
    return prvSetDetail(details, &PAGE_DETAILS::right_margin, value);
}

ERRORCODE htk_setTMargin(PAGE_DETAILS* details, SINT value)
{
    return prvSetDetail(details, &PAGE_DETAILS::top_margin, value);
}

ERRORCODE htk_setBMargin(PAGE_DETAILS* details, SINT value)
{
    return prvSetDetail(details, &PAGE_DETAILS::bottom_margin, value);
}

ERRORCODE htk_setLineSpace(PAGE_DETAILS* details, SINT value)
{
    return prvSetDetail(details, &PAGE_DETAILS::linespace, value);
}

// Gives the start position of the latest htk_drawPage, or the page's origin after a load.
ERRORCODE htk_getCurrentPos(HTML_PAGE_INFO* page, PIXELPOS* out)
{
    if (!page || !out) return HTK_ERR_POINTER;
    *out = page->displayinfo.page_details.display_origin;
    return HTK_OK;
}

ERRORCODE htk_getDimension(HTML_PAGE_INFO* page, PIXELDIM* out)
{
    if (!page || !out) return HTK_ERR_POINTER;
    *out = page->displayinfo.page_details.winDim;
    return HTK_OK;
}

ERRORCODE htk_initHighlightSearchDetails(HTML_PAGE_INFO* page)
{
    if (!page) return HTK_ERR_POINTER;
    memset(page->current_info.hdetail, 0, sizeof page->current_info.hdetail);
    page->current_info.num_fill = 0;
    return HTK_OK;
}

ERRORCODE htk_initCurrentSearchPosDetail(HTML_PAGE_INFO* page)
{
    if (!page) return HTK_ERR_POINTER;
    page->current_info.cur_pos = {0, -1, 0, 0};
    return HTK_OK;
}

// Returns a terminated copy from HTMemory_malloc, which the caller releases with HTMemory_free.
// The first title tag decides: if it has no value the result is null, even when another title
// follows.
char* htk_getTitle(HT_CONTEXT* ctx)
{
    if (!ctx) return nullptr;
    for (int i = 0; i < ctx->tag_list.last_tag && i < HT_MAX_ELEMENTS; ++i)
    {
        const HT_TAGDATA& t = ctx->tag_list.tag_data[i];
        if (t.tag_num != HT_TAG_TITLE) continue;
        const HT_VALUE* v = t.tag_value.attrib_data.attrib_values;
        if (!v || !v->value) return nullptr;
        char* copy = static_cast<char*>(HTMemory_malloc((size_t)v->len + 1));
        if (!copy) return nullptr;
        memcpy(copy, v->value, (size_t)v->len);
        copy[v->len] = 0;
        return copy;
    }
    return nullptr;
}

ERRORCODE htk_loadPage(PIXELDIM* window, char* file, HTML_PAGE_INFO* page)
{
    if (!window || !page) return HTK_ERR_POINTER;
    if (window->pw < 0 || window->ph < 0) return HTK_ERR_RANGE;
    HTML_DISPLAY_INFO& di = page->displayinfo;
    PAGE_DETAILS& pd = di.page_details;
    pd.winDim = *window;
    // The window's width is the lower bound; layout only ever raises it.
    pd.max_width = window->pw;
    pd.max_height = window->ph;
    char url[512];
    const ERRORCODE conv = htk_convertToLibWWW(file, url, sizeof url);
    if (GP_bIsError(conv)) return conv;
    HT_CONTEXT* ctx = &page->htcontext;
    (void)ht_parseFile(url, ctx); // an unreadable page is an empty one
    page->current_info.active_comment_index = -1;
    page->current_info.active_hlink_index = -1;
    di.num_image_elements = 0;
    // Layout appends at this count and at num_comments, so both must be 0 before the first
    // element.
    di.num_hyper_links = 0;
    di.num_book_marks = 0;
    di.num_comments = 0;
    pd.display_origin = {0, 0};
    if (!ht_gotoFirstElement(ctx)) return HTK_ERR_RANGE;
    // The values follow the order of LAYOUT's fields; the pen starts at the left and top margins.
    LAYOUT l = {page, ctx, &di, &pd, pd.left_margin, pd.top_margin, 0, 0, 0, 0, false, false, 0, 0, HTK_OK};
    ERRORCODE status = HTK_OK;
    if (ht_getCurrentElementIndex(ctx) >= 0) do
        {
            status = l.element();
            if (GP_bIsError(status)) break;
        } while (ht_gotoNextElement(ctx));
    // No break follows the last line, so its boxes get their bottoms here. This also runs after an
    // error, which keeps the part laid out so far drawable.
    l.finishLine();
    di.num_display_elements = l.n;
    pd.max_height = pd.bottom_margin + pd.linespace + l.LH + l.T;
    return GP_bIsError(status) ? status : l.result;
}

ERRORCODE htk_drawPage(HTML_PAGE_INFO* page, GR_CONTEXT* gc, PIXELPOS* start, PIXELPOS* end, SINT mode)
{
    if (!page || !gc || !start) return HTK_ERR_POINTER;
    if (start->px < 0 || start->py < 0) return HTK_ERR_RANGE;
    PAGE_DETAILS& pd = page->displayinfo.page_details;
    // Stored before drawing starts, because prvDrawImage and htk_drawTextOnGc subtract it from
    // every box.
    pd.display_origin = *start;
    ERRORCODE e = prvRectangle(gc, pd.bgColor, 0, 0, gc->pixdim.pw, gc->pixdim.ph);
    if (GP_bIsError(e)) return e;
    const PIXELPOS far = end ? *end : PIXELPOS{start->px + pd.winDim.pw, start->py + pd.winDim.ph};
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    for (SINT i = 0; i < di.num_display_elements; ++i)
    {
        const DISPLAY_ELEMENT& el = di.display_elements[i];
        // A box reaches from origin.py - dimension.ph down to origin.py, and one that just touches
        // the region is still drawn: with start->py 100 a bottom of 100 passes and 99 does not.
        if (el.origin.px > far.px || el.origin.py - el.dimension.ph > far.py ||
            el.origin.px + el.dimension.pw < start->px || el.origin.py < start->py)
            continue;
        e = ht_isImageElement(el.dformat) ? prvDrawImage(page, el, gc) : htk_drawTextOnGc(page, i, gc, mode);
        if (GP_bIsError(e)) return e;
    }
    return HTK_OK;
}

// Draws one text box relative to the display origin stored by the latest htk_drawPage or load.
// Marks and link focus are shown only when mode is 1.
ERRORCODE htk_drawTextOnGc(HTML_PAGE_INFO* page, SINT index, GR_CONTEXT* gc, SINT mode)
{
    if (!page || !gc) return HTK_ERR_POINTER;
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    if (index < 0 || index >= di.num_display_elements) return HTK_ERR_RANGE;
    const DISPLAY_ELEMENT& E = di.display_elements[index];
    const PAGE_DETAILS& pd = di.page_details;
    const CURRENT_WORKING_INFO& ci = page->current_info;
    const SINT penX = E.origin.px - pd.display_origin.px;
    const SINT penY = pd.display_origin.py + pd.winDim.ph - E.origin.py;
    HTK_FONT_INFO font = {};
    ERRORCODE e = htk_getFont(&font, ht_getFontLevel(E.dformat) - 1, prvStyle(E.dformat));
    if (GP_bIsError(e)) return e;
    const UINT32 normal = ht_isHyperLink(E.dformat) ? pd.hlink_dis_Color : pd.fgColor;
    const char* text = static_cast<const char*>(E.limits.text);
    const SINT n = text ? E.limits.len : 0;

    const HIGHLIGHT_DETAIL* mark = nullptr;
    bool bFocused = false;
    if (mode == 1)
    {
        // The first mark for this box wins; further ones for the same index are not drawn.
        for (SINT k = 0; k < std::min(ci.num_fill, (SINT)HTK_MAX_HIGHLIGHTS) && !mark; ++k)
            if (ci.hdetail[k].index == index) mark = &ci.hdetail[k];
        const SINT a = ci.active_hlink_index;
        if (a >= 0 && a < di.num_hyper_links)
        {
            const HYPER_LINK& link = di.hyper_links[a];
            const SINT first = (SINT)link.display_element_index;
            // The second test covers a link with no box counted, as long as the box at its first
            // index is itself a link.
            bFocused = (index >= first && index < first + (SINT)link.no_diselem) ||
                       (index == first && ht_isHyperLink(E.dformat));
        }
    }
    // A search mark goes before link focus: a box that has both is drawn with the mark alone.
    if (mark && n > 0)
    {
        SINT c = 0, h = 0;
        if (GP_bIsError(e = htk_getFontWidth(E.dformat, &c, &h))) return e;
        // The mark is cut to the text: for 10 characters, a start of 8 and a count of 5 leave sp 8
        // and nc 2.
        const SINT sp = std::max((SINT)0, std::min(mark->start_pos, n));
        const SINT nc = std::max((SINT)0, std::min(mark->num_chars, n - sp));
        if (sp > 0)
        {
            if (GP_bIsError(e = prvPen(gc, font, normal, pd.bgColor, penX, penY))) return e;
            if (GP_bIsError(e = prvPrint(gc, text, sp))) return e;
        }
        // The text is printed in up to three pieces, each placed at the character width times the
        // characters before it. The background must precede the marked piece, or it would cover
        // it.
        if (GP_bIsError(e = prvRectangle(gc, pd.highlight_bgColor, penX + c * sp, penY, c * nc, h))) return e;
        if (GP_bIsError(e = prvPen(gc, font, pd.highlight_fgColor, pd.bgColor, penX + c * sp, penY)))
            return e;
        if (GP_bIsError(e = prvPrint(gc, text + sp, nc))) return e;
        if (sp + nc < n)
        {
            if (GP_bIsError(e = prvPen(gc, font, normal, pd.bgColor, penX + c * (sp + nc), penY))) return e;
            if (GP_bIsError(e = prvPrint(gc, text + sp + nc, n - sp - nc))) return e;
        }
    }
    else
    {
        // The focus background goes under the text and sticks out by 1 pixel at the left, right
        // and top and by 4 at the bottom.
        if (bFocused && GP_bIsError(e = prvRectangle(gc, pd.highlight_bgColor, penX - 1, penY - 4,
                                                     E.dimension.pw + 2, E.dimension.ph + 5)))
            return e;
        if (GP_bIsError(
                e = prvPen(gc, font, bFocused ? pd.highlight_fgColor : normal, pd.bgColor, penX, penY)))
            return e;
        if (GP_bIsError(e = prvPrint(gc, text, n))) return e;
    }
    if ((ht_isUnderLine(E.dformat) || ht_isHyperLink(E.dformat)) &&
        GP_bIsError(e = prvLine(gc, penX, penY - 2, penX + E.dimension.pw)))
        return e;
    if (ht_isStrikeThrough(E.dformat) &&
        GP_bIsError(e = prvLine(gc, penX, penY + E.dimension.ph / 2, penX + E.dimension.pw)))
        return e;
    e = gr_SetTranspAttr(gc, 0, pd.bgColor);
    return GP_bIsError(e) ? e : HTK_OK;
}

// ---- images ----

ERRORCODE htk_loadImage(HT_CONTEXT* ctx, IMAGE_ELEMENT* image)
{
    // The page's source and alternative text are recorded, but the pixels and size are those of
    // the placeholder for every image.
    if (!ctx || !image) return HTK_ERR_POINTER;
    image->src = {ht_getCurrentImageSrcTxt(ctx), ht_getCurrentImageSrcTxtLen(ctx)};
    image->alt = {ht_getCurrentImageAltTxt(ctx), ht_getCurrentImageAltTxtLen(ctx)};
    image->image_dimension = {NO_IMAGE_SIZE, NO_IMAGE_SIZE};
    image->available = FALSE;
    image->image = htk_getNoImage();
    return HTK_OK;
}

// Returns null for a negative size or when the block does not fit; the contents are not cleared.
UCHAR* htk_getImageMemory(SINT width, SINT height)
{
    if (width < 0 || height < 0) return nullptr;
    const size_t n = (size_t)width * (size_t)height;
    // The blocks together can take at most one byte less than the array holds.
    if (s_nImageMemoryUsed + n > IMAGE_MEMORY - 1) return nullptr;
    UCHAR* p = s_aImageMemory + s_nImageMemoryUsed;
    s_nImageMemoryUsed += n;
    return p;
}

// Makes the whole array available again. Blocks handed out earlier will be overwritten by later
// ones, so their pointers must no longer be in use.
void htk_resetImageBuffer(void)
{
    s_nImageMemoryUsed = 0;
}

// All image records share this one constant block, so it must not be freed or written to.
const UCHAR* htk_getNoImage(void)
{
    return s_noImage.px;
}

// The HTML page reader: the parser's callbacks that build a page's element list, and the
// iterator the page kit walks it with; on the HTML task's thread.
#include "imagery/ht_reader.h"
#include "imagery/htwww.h"
#include "zuriderev/gp_util.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Set by ht_initHTML once the callbacks are registered and cleared by ht_shutdownHTML.
// ht_parseFile refuses to load while it is false.
bool s_bStarted = false;

// The HText pointer the parser passes to each callback is the page's HT_CONTEXT under another
// type, so nothing may use it as a real HText.
HT_CONTEXT* prvCtx(HText* text)
{
    return reinterpret_cast<HT_CONTEXT*>(text);
}

bool prvControl(char c)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and count
    // as a control character.
    return (unsigned char)c < 32;
}

// Whether any of the eight bytes at p is a control character (below 32).
bool prvAnyControl8(const char* p)
{
    // Copying into an integer lets p have any alignment.
    uint64_t w;
    memcpy(&w, p, 8);
    // A byte below 0x20 borrows into its top bit: 0x0A - 0x20 gives 0xEA. The ~w term rules out
    // bytes that had the top bit already, such as 0xC3. A borrow can reach the neighbouring byte,
    // but only from a byte that is itself below 32, so the yes or no answer stays exact.
    return ((w - 0x2020202020202020ull) & ~w & 0x8080808080808080ull) != 0;
}

// Length of text once each run of control characters is one space (bKeepRuns) or removed.
// Eight bytes without one are taken a step: page text is mostly such.
size_t prvCleanLength(const char* text, size_t n, bool bKeepRuns)
{
    // Example: "a", CR, LF, "b" counts 3 with bKeepRuns and 2 without.
    size_t len = 0;
    for (size_t i = 0; i < n;)
    {
        if (i + 8 <= n && !prvAnyControl8(text + i))
        {
            len += 8, i += 8;
            continue;
        }
        // The start of a run is found by looking back at text[i - 1], not from a remembered state,
        // so the eight-byte steps can't lose track of it.
        if (!prvControl(text[i]))
            ++len;
        else if (bKeepRuns && (i == 0 || !prvControl(text[i - 1])))
            ++len;
        ++i;
    }
    return len;
}

// Writes exactly the bytes prvCleanLength counted, and no 0 byte after them. Both loops must take
// the same decisions, because prvStore checks the room with that count alone; a change to one
// belongs in the other too.
void prvCleanCopy(char* out, const char* text, size_t n, bool bKeepRuns)
{
    for (size_t i = 0; i < n;)
    {
        if (i + 8 <= n && !prvAnyControl8(text + i))
        {
            memcpy(out, text + i, 8);
            out += 8, i += 8;
            continue;
        }
        if (!prvControl(text[i]))
            *out++ = text[i];
        else if (bKeepRuns && (i == 0 || !prvControl(text[i - 1])))
            *out++ = ' ';
        ++i;
    }
}

// Appends cleaned text to a store of `size` bytes whose contents end before `last`: its start
// and cleaned length, or none when it would end beyond that.
template <size_t N>
char* prvStore(char (&buff)[N], long* pos, size_t last, const char* prefix, const char* text, size_t n,
               bool bKeepRuns, long* len)
{
    // The prefix is stored as it is, without cleaning.
    const size_t pre = prefix ? strlen(prefix) : 0;
    const size_t clean = pre + prvCleanLength(text, n, bKeepRuns);
    // Makes an empty value at the very start of the store read as an empty string.
    if (*pos == 0) buff[0] = 0;
    // All or nothing: text that does not fit is not cut, and neither *pos nor *len changes, so
    // callers set their length to 0 beforehand.
    if ((size_t)*pos + clean > last) return nullptr;
    char* at = buff + *pos;
    if (pre) memcpy(at, prefix, pre);
    prvCleanCopy(at + pre, text, n, bKeepRuns);
    *pos += (long)clean;
    *len = (long)clean;
    // Values lie back to back with no 0 byte between them, so a value is only complete together
    // with its length. An empty text still gives a non-null pointer, which tells it from a
    // failure.
    return at;
}

char* prvAddText(HT_CONTEXT* c, const char* prefix, const char* text, size_t n, bool bKeepRuns, long* len)
{
    return prvStore(c->text_data.buff, &c->text_data.current_pos, HT_TEXT_STORE - 1, prefix, text, n,
                    bKeepRuns, len);
}

char* prvAddAttrib(HT_ADATA* store, const char* text, size_t n, long* len)
{
    // The cut counts raw characters, before runs of control characters shrink, so the stored value
    // may be shorter than the maximum.
    if (n > HT_ATTRIB_TEXT_MAX) n = HT_ATTRIB_TEXT_MAX;
    return prvStore(store->buff, &store->current_pos, HT_ATTRIB_STORE - 1, nullptr, text ? text : "",
                    text ? n : 0, true, len);
}

// The next element of the list, cleared, or none when the list is full.
HT_TAGDATA* prvAdd(HT_CONTEXT* c, DISPLAY_FORMAT f)
{
    // current_tag is the number of elements while a page is read but the walking position
    // afterwards, and ht_gotoLastElement leaves it at -1 on an empty list; hence the check below
    // 0.
    if (c->tag_list.current_tag < 0 || c->tag_list.current_tag >= HT_MAX_ELEMENTS) return nullptr;
    HT_TAGDATA* t = &c->tag_list.tag_data[c->tag_list.current_tag++];
    // Clearing leaves null pointers, so an element whose value is never filled in can still be
    // read and reset.
    memset(t, 0, sizeof *t);
    t->tag_num = f;
    return t;
}

// Takes back the element just added by prvAdd; valid only directly after a successful call. The
// slot needs no clearing, since prvAdd does that on reuse.
void prvDropLast(HT_CONTEXT* c)
{
    --c->tag_list.current_tag;
}

// Both bits are needed: text inside a link carries HT_FMT_LINK as well, and only the anchor
// element itself is also marked as not displayable.
bool prvIsLinkAnchor(DISPLAY_FORMAT f)
{
    return (f & (HT_FMT_LINK | HT_FMT_NOT_DISPLAYABLE)) == (HT_FMT_LINK | HT_FMT_NOT_DISPLAYABLE);
}

bool prvIsNameAnchor(DISPLAY_FORMAT f)
{
    return (f & (HT_FMT_NAME_ANCHOR | HT_FMT_NOT_DISPLAYABLE)) ==
           (HT_FMT_NAME_ANCHOR | HT_FMT_NOT_DISPLAYABLE);
}

// Tells which form of tag_value an element uses: attrib_data with an allocated HT_VALUE array, or
// text_data pointing into a store. ht_resetHTContext frees by this answer and the text getters
// refuse by it, so a new kind of element with allocated values must be added here.
bool prvOwnsValues(DISPLAY_FORMAT f)
{
    return prvIsLinkAnchor(f) || prvIsNameAnchor(f) || (f & HT_FMT_IMAGE) || f == HT_TAG_TITLE;
}

void prvLineBreak(HT_CONTEXT* c)
{
    (void)prvAdd(c, HT_TAG_LINE_BREAK);
}

// Line breaks until the list ends in two; the start of the page counts as line breaks.
void prvParagraphBreak(HT_CONTEXT* c)
{
    // An index below 0 counts as a break, so a page that opens with a paragraph gets no blank
    // lines. After text two breaks are added, after text and one break only one.
    auto isBreak = [c](int i) { return i < 0 || ht_isLineBreak(c->tag_list.tag_data[i].tag_num); };
    while (!(isBreak(c->tag_list.current_tag - 1) && isBreak(c->tag_list.current_tag - 2)))
        if (!prvAdd(c, HT_TAG_LINE_BREAK)) return;
}

int prvLevel(const HT_CONTEXT* c)
{
    return (int)(c->current_info.current_format & HT_FMT_LEVEL_MASK);
}

// Replaces only the level bits of the format in force; style, link and alignment bits stay.
void prvSetLevel(HT_CONTEXT* c, int level)
{
    DISPLAY_FORMAT& f = c->current_info.current_format;
    f = (f & ~HT_FMT_LEVEL_MASK) | ((DISPLAY_FORMAT)level & HT_FMT_LEVEL_MASK);
}

void prvSetAlignment(HT_CONTEXT* c, DISPLAY_FORMAT alignment)
{
    DISPLAY_FORMAT& f = c->current_info.current_format;
    f = (f & ~HT_FMT_ALIGN_MASK) | alignment;
}

// An element owning one value (an anchor or the title); not added when the value does not fit.
bool prvAddValueElement(HT_CONTEXT* c, DISPLAY_FORMAT f, const char* text, size_t n, unsigned long bit)
{
    // The element is added first and dropped again on failure, so the list never holds an anchor
    // or title without its value.
    HT_TAGDATA* t = prvAdd(c, f);
    if (!t) return false;
    HT_VALUE* v = static_cast<HT_VALUE*>(HTMemory_calloc(1, sizeof(HT_VALUE)));
    if (v) v->value = prvAddAttrib(&c->attrib_data, text, n, &v->len);
    if (!v || !v->value)
    {
        HTMemory_free(v);
        prvDropLast(c);
        return false;
    }
    t->tag_value.attrib_data.attrib_values = v;
    // The attribute bit tells a link from a named anchor when both format bits are set, see
    // prvAnchorValue. The title passes 0.
    t->tag_value.attrib_data.attributes = bit;
    return true;
}

void prvAddImage(HT_CONTEXT* c, const BOOL* present, const char** value)
{
    // Keeps the format in force, so a picture inside a link also carries HT_FMT_LINK. The element
    // stays in the list even when its attributes can't be stored.
    HT_TAGDATA* t = prvAdd(c, c->current_info.current_format | HT_FMT_IMAGE);
    if (!t || !present) return;
    int count = 0;
    for (int k = 0; k < HT_MAX_ATTRIBUTES; ++k)
        count += present[k] ? 1 : 0;
    if (count == 0) return;
    // One HT_VALUE for each present attribute, packed in rising attribute number. With attributes
    // 1 and 4 present, 1 is at index 0 and 4 at index 1; prvImageValue finds the place again by
    // counting the lower bits.
    HT_VALUE* v = static_cast<HT_VALUE*>(HTMemory_calloc((size_t)count, sizeof(HT_VALUE)));
    if (!v) return;
    int i = 0;
    for (int k = 0; k < HT_MAX_ATTRIBUTES; ++k)
        if (present[k])
        {
            const char* s = value ? value[k] : nullptr;
            v[i].value = prvAddAttrib(&c->attrib_data, s, s ? strlen(s) : 0, &v[i].len);
            // A value that does not fit keeps its place with a null pointer and its bit set, so
            // the places of later attributes don't shift.
            if (!v[i].value) v[i].len = 0;
            t->tag_value.attrib_data.attributes |= 1ul << k;
            ++i;
        }
    t->tag_value.attrib_data.attrib_values = v;
}

// The decimal value of at most the first 55 characters of text, limited to lo..hi; fallback
// when it holds no number.
long prvNumber(const char* text, size_t n, long lo, long hi, long fallback)
{
    char digits[56];
    if (!text) return fallback;
    if (n > sizeof digits - 1) n = sizeof digits - 1;
    // Stored values have no 0 byte of their own, and strtol needs one, so the digits are copied
    // out first.
    memcpy(digits, text, n);
    digits[n] = 0;
    char* end = nullptr;
    const long v = strtol(digits, &end, 10);
    // Only text without a leading number gets the fallback: "50%" gives 50 and "abc" the fallback.
    // A number too large for long is held at its limit by strtol and then drawn into lo..hi.
    if (end == digits) return fallback;
    return v < lo ? lo : v > hi ? hi : v;
}

// What a size-changing begin did: bit d of the nesting depth d.
void prvPushChange(unsigned long long* bits, int* depth, bool bChanged)
{
    // Deeper than 64 only the depth is counted, so that end tags keep pairing with their begins.
    if (*depth < 64)
    {
        if (bChanged)
            *bits |= 1ull << *depth;
        else
            *bits &= ~(1ull << *depth);
    }
    ++*depth;
}

// Whether the matching begin changed the level, so that the end undoes only a real change: a BIG
// at level 6 changes nothing, and its end must not lower the level to 5. An end tag without a
// begin reports no change.
bool prvPopChange(unsigned long long* bits, int* depth)
{
    if (*depth <= 0) return false;
    --*depth;
    return *depth < 64 && (*bits >> *depth & 1);
}

bool prvIsHeading(int element)
{
    // Relies on HTML_H1 to HTML_H6 being consecutive numbers.
    return element >= HTML_H1 && element <= HTML_H6;
}

} // namespace

// ---- callbacks ----

void ht_foundLink(HText*, int, int, HTChildAnchor* anchor, const BOOL*, const char**)
{
    (void)HTAnchor_mainLink(anchor); // nothing follows links while a page is read
}

// Turns a begin tag into list elements, a change of the format in force, or both. Text elements
// copy that format when they are added, so a change affects only what follows. The present and
// value arrays may be null, which counts as no attributes.
void ht_beginElement(HText* text, int element, const BOOL* present, const char** value)
{
    HT_CONTEXT* c = prvCtx(text);
    DISPLAY_FORMAT& f = c->current_info.current_format;
    HT_SIZE_CHANGES& sc = c->size_changes;
    auto has = [&](int k) { return present && present[k]; };
    auto val = [&](int k) { return value ? value[k] : nullptr; };
    if (prvIsHeading(element))
    {
        prvLineBreak(c);
        // Levels run opposite to heading numbers: H1 becomes 6, the largest, and H6 becomes 1.
        const int level = 7 - (element - HTML_H1 + 1);
        if (ht_formatStackPUSH(&c->format_stack, level, element))
            prvSetLevel(c, level);
        else
            ++sc.headingRefused;
        return;
    }
    switch (element)
    {
    case HTML_A:
        // HREF wins when an anchor has both HREF and NAME; the name is then not recorded.
        if (has(HTML_A_HREF))
        {
            const char* href = val(HTML_A_HREF) ? val(HTML_A_HREF) : "FILE-NOT-FOUND.htm";
            // A link whose text no longer fits the store is shown as plain text.
            if (prvAddValueElement(c, f | HT_FMT_LINK | HT_FMT_NOT_DISPLAYABLE, href, strlen(href),
                                   1ul << HTML_A_HREF))
                f |= HT_FMT_LINK;
        }
        else if (has(HTML_A_NAME))
        {
            const char* name = val(HTML_A_NAME) ? val(HTML_A_NAME) : "FILE-NOT-FOUND.htm";
            if (prvAddValueElement(c, f | HT_FMT_NAME_ANCHOR | HT_FMT_NOT_DISPLAYABLE, name, strlen(name),
                                   1ul << HTML_A_NAME))
                f |= HT_FMT_NAME_ANCHOR;
        }
        break;
    case HTML_B:
        f |= HT_FMT_BOLD;
        break;
    case HTML_BIG:
    {
        // Level 6 is the top, so a BIG there is recorded as no change.
        const bool bChange = prvLevel(c) <= 5;
        if (bChange) prvSetLevel(c, prvLevel(c) + 1);
        prvPushChange(&sc.big, &sc.bigDepth, bChange);
        break;
    }
    case HTML_BR:
        prvLineBreak(c);
        break;
    case HTML_CENTER:
        prvLineBreak(c);
        prvSetAlignment(c, HT_ALIGN_CENTER);
        break;
    case HTML_FONT:
    {
        // Without SIZE the font keeps the level in force, so that its end restores it.
        int size = prvLevel(c);
        if (has(HTML_FONT_SIZE))
        {
            const char* s = val(HTML_FONT_SIZE);
            // SIZE is limited to 1..6; a value without a number keeps the level in force.
            size = (int)prvNumber(s, s ? strlen(s) : 0, 1, 6, size);
        }
        if (ht_formatStackPUSH(&c->format_stack, size, HTML_FONT))
            prvSetLevel(c, size);
        else
            ++sc.fontRefused;
        break;
    }
    case HTML_I:
        f |= HT_FMT_ITALIC;
        break;
    case HTML_IMG:
        prvAddImage(c, present, value);
        break;
    case HTML_P:
        // An unknown ALIGN leaves the alignment as it is. It is set before the breaks, though the
        // line-break elements don't carry it.
        if (has(HTML_P_ALIGN) && val(HTML_P_ALIGN))
        {
            const char* a = val(HTML_P_ALIGN);
            if (ut_stricmp(a, "CENTER") == 0)
                prvSetAlignment(c, HT_ALIGN_CENTER);
            else if (ut_stricmp(a, "LEFT") == 0 || ut_stricmp(a, "JUSTIFY") == 0)
                prvSetAlignment(c, HT_ALIGN_LEFT);
            else if (ut_stricmp(a, "RIGHT") == 0)
                prvSetAlignment(c, HT_ALIGN_RIGHT);
        }
        prvParagraphBreak(c);
        break;
    case HTML_PRE:
        // The tag bit makes ht_addText split the text into lines; the format bit marks the
        // elements added meanwhile that copy the format, such as pictures.
        c->current_info.tag_bits |= HT_BIT_IN_PRE;
        f |= HT_FMT_PRE;
        break;
    case HTML_SMALL:
    {
        const bool bChange = prvLevel(c) > 1;
        if (bChange) prvSetLevel(c, prvLevel(c) - 1);
        prvPushChange(&sc.small, &sc.smallDepth, bChange);
        break;
    }
    case HTML_STRIKE:
        f |= HT_FMT_STRIKE;
        break;
    case HTML_TITLE:
        c->current_info.tag_bits |= HT_BIT_IN_TITLE;
        break;
    case HTML_U:
        f |= HT_FMT_UNDERLINE;
        break;
    default:
        break;
    }
}

// Undoes what ht_beginElement put in force. End tags may be surplus or wrongly nested, so every
// branch has to cope without a matching begin.
void ht_endElement(HText* text, int element)
{
    HT_CONTEXT* c = prvCtx(text);
    DISPLAY_FORMAT& f = c->current_info.current_format;
    HT_SIZE_CHANGES& sc = c->size_changes;
    int level = 3;
    if (prvIsHeading(element))
    {
        prvLineBreak(c);
        // Refused begins came last, when the stack was full, so their ends are used up before
        // anything is popped.
        if (sc.headingRefused > 0)
            --sc.headingRefused;
        else
        {
            (void)ht_formatStackPOP(&c->format_stack, &level, element);
            // The level comes from what is left on top, not from the popped entry. For H1, FONT
            // SIZE=2, end of H1, the heading entry goes from under the font and the level stays 2;
            // the end of FONT then brings back 3.
            prvSetLevel(c, ht_formatStackPEEK(&c->format_stack, &level));
        }
        return;
    }
    switch (element)
    {
    case HTML_A:
        // One end tag closes both kinds of anchor, as HTML does not say at the end which it was.
        f &= ~(HT_FMT_NAME_ANCHOR | HT_FMT_LINK);
        break;
    case HTML_B:
        f &= ~HT_FMT_BOLD;
        break;
    case HTML_BIG:
        if (prvPopChange(&sc.big, &sc.bigDepth)) prvSetLevel(c, prvLevel(c) - 1);
        break;
    case HTML_BR:
        prvLineBreak(c);
        break;
    case HTML_CENTER:
        prvLineBreak(c);
        prvSetAlignment(c, HT_ALIGN_LEFT);
        break;
    case HTML_FONT:
        if (sc.fontRefused > 0)
            --sc.fontRefused;
        else
        {
            (void)ht_formatStackPOP(&c->format_stack, &level, HTML_FONT);
            prvSetLevel(c, ht_formatStackPEEK(&c->format_stack, &level));
        }
        break;
    case HTML_I:
        f &= ~HT_FMT_ITALIC;
        break;
    case HTML_P:
        prvSetAlignment(c, HT_ALIGN_LEFT);
        prvParagraphBreak(c);
        break;
    case HTML_PRE:
        c->current_info.tag_bits &= ~(unsigned long)HT_BIT_IN_PRE;
        f &= ~HT_FMT_PRE;
        break;
    case HTML_SMALL:
        if (prvPopChange(&sc.small, &sc.smallDepth)) prvSetLevel(c, prvLevel(c) + 1);
        break;
    case HTML_STRIKE:
        f &= ~HT_FMT_STRIKE;
        break;
    case HTML_TITLE:
        c->current_info.tag_bits &= ~(unsigned long)HT_BIT_IN_TITLE;
        break;
    case HTML_U:
        f &= ~HT_FMT_UNDERLINE;
        break;
    default:
        break;
    }
}

void prvTextElement(HT_CONTEXT* c, DISPLAY_FORMAT f, const char* prefix, const char* text, size_t n,
                    bool bKeepRuns)
{
    // If the store is full the element stays, with a null value and length 0; readers must expect
    // that.
    HT_TAGDATA* t = prvAdd(c, f);
    if (!t) return;
    long len = 0;
    char* at = prvAddText(c, prefix, text, n, bKeepRuns, &len);
    t->tag_value.text_data.value = at;
    t->tag_value.text_data.len = at ? len : 0;
}

// Sends text to one of three places by the state the tags left: the title, preformatted lines, or
// an element in the current format. Empty input is ignored.
void ht_addText(HText* text, const char* buf, int len)
{
    HT_CONTEXT* c = prvCtx(text);
    if (!buf || len <= 0) return;
    CURRENT_INFO& ci = c->current_info;
    if (ci.tag_bits & HT_BIT_IN_TITLE)
    {
        // Only the first piece of title text is kept, and the mark is set even if storing it
        // failed. ht_parseFile clears the mark for the next page.
        if (!(ci.tag_bits & HT_BIT_TITLE_TAKEN))
        {
            (void)prvAddValueElement(c, HT_TAG_TITLE, buf, (size_t)len, 0);
            ci.tag_bits |= HT_BIT_TITLE_TAKEN;
        }
        return;
    }
    if (ci.tag_bits & HT_BIT_IN_PRE)
    {
        size_t start = 0;
        // Runs one step past the end so that a last line without a newline is added too; buf[i] is
        // not read at that step. "a", newline, newline, "b" gives line, break, break, line.
        for (size_t i = 0; i <= (size_t)len; ++i)
        {
            if (i < (size_t)len && buf[i] != '\n') continue;
            // A line of nothing but control characters adds no text element, only its break.
            // Control characters are removed here rather than turned into spaces.
            if (prvCleanLength(buf + start, i - start, false) > 0)
                prvTextElement(c, HT_TAG_PRE_LINE, nullptr, buf + start, i - start, false);
            if (i < (size_t)len) prvLineBreak(c);
            start = i + 1;
        }
        return;
    }
    // A lone control character, such as the newline between two tags, would otherwise become an
    // element holding one space.
    if (len == 1 && prvControl(buf[0])) return;
    prvTextElement(c, ci.current_format, nullptr, buf, (size_t)len, true);
}

// Keeps comments and ignores any other unknown tag. The text goes to the attribute store but is
// described by text_data, without an allocated HT_VALUE, so a reset has nothing to free for it.
void ht_unparsedBeginElement(HText* text, const char* buf, int len)
{
    HT_CONTEXT* c = prvCtx(text);
    if (!buf || len < 3 || strncmp(buf, "!--", 3) != 0) return;
    // A comment shorter than its own marks is an empty one.
    const size_t body = len >= 6 ? (size_t)len - 6 : 0;
    HT_TAGDATA* t = prvAdd(c, HT_TAG_COMMENT);
    if (!t) return;
    long stored = 0;
    char* at = prvAddAttrib(&c->attrib_data, buf + 3, body, &stored);
    if (!at)
    {
        prvDropLast(c);
        return;
    }
    t->tag_value.text_data.value = at;
    t->tag_value.text_data.len = stored;
}

void ht_unparsedEndElement(HText*, const char*, int) {}

void ht_unparsedEntity(HText* text, const char* buf, int len)
{
    HT_CONTEXT* c = prvCtx(text);
    // The last of the len characters is left out and "&" put in front, so "xyz;" with length 4 is
    // shown as "&xyz".
    const size_t n = buf && len > 1 ? (size_t)len - 1 : 0;
    prvTextElement(c, c->current_info.current_format, "&", buf ? buf : "", n, true);
}

// Runs as the last after-filter of a load and ends the life of the request that ht_parseFile
// created.
int ht_terminateHandler(HTRequest* request, HTResponse*, void*, int)
{
    (void)HTRequest_delete(request);
    return 1;
}

namespace
{
// The element at the walking position, or none.
HT_TAGDATA* prvCurrent(HT_CONTEXT* ctx)
{
    // Goes through the index check, so an empty list or a position outside it gives none instead
    // of a stray element.
    if (!ctx || ht_getCurrentElementIndex(ctx) < 0) return nullptr;
    return &ctx->tag_list.tag_data[ctx->tag_list.current_tag];
}

// The value of attribute k of an image element: its place among the present attributes.
HT_VALUE* prvImageValue(HT_CONTEXT* ctx, int k)
{
    HT_TAGDATA* t = prvCurrent(ctx);
    if (!t || !(t->tag_num & HT_FMT_IMAGE)) return nullptr;
    const HT_ATTRIB_DATA& a = t->tag_value.attrib_data;
    if (!a.attrib_values || !(a.attributes >> k & 1)) return nullptr;
    int index = 0;
    // The number of present attributes below k is the place of k in the packed array that
    // prvAddImage built.
    for (int i = 0; i < k; ++i)
        index += (int)(a.attributes >> i & 1);
    return &a.attrib_values[index];
}
} // namespace

// ---- set-up and parsing ----

void ht_initHTML(void)
{
    // The profile starts the library, so it comes before the registrations.
    HTProfile_newHTMLNoCacheClient("ShowTags", "1.0");
    (void)HTNet_addAfter(ht_terminateHandler, nullptr, nullptr, HT_ALL, HT_FILTER_LAST);
    (void)HText_registerUnparsedEntityCallback(ht_unparsedEntity);
    (void)HText_registerElementCallback(ht_beginElement, ht_endElement);
    (void)HText_registerUnparsedElementCallback(ht_unparsedBeginElement, ht_unparsedEndElement);
    (void)HText_registerTextCallback(ht_addText);
    (void)HText_registerLinkCallback(ht_foundLink);
    s_bStarted = true;
}

void ht_shutdownHTML(void)
{
    HTProfile_delete();
    s_bStarted = false;
}

// Drops the library's anchors. Page lists are unaffected, since their links and names are copies
// in the context's own stores.
void ht_garbageCollect(void)
{
    (void)HTAnchor_deleteAll(nullptr);
}

// Reads one page into ctx. Neither the element list nor the stores are emptied here, so ctx must
// come fresh from ht_initHTContext or ht_resetHTContext. Returns 0 for a null argument, an
// unparsable URL or before ht_initHTML; a 1 does not promise any elements.
int ht_parseFile(char* url, HT_CONTEXT* ctx)
{
    if (!ctx) return 0;
    char* parsed = url ? HTParse(url, "", PARSE_ALL) : nullptr;
    ctx->current_info.tag_bits = 0;
    ctx->current_info.current_format = HT_FMT_START;
    ht_initFormatStack(&ctx->format_stack);
    ctx->size_changes = HT_SIZE_CHANGES{};
    if (!parsed) return 0;
    if (!s_bStarted)
    {
        HTMemory_free(parsed);
        return 0;
    }
    // Keeps the URL as the caller gave it, not the parsed form, cut to the field with its 0 byte.
    snprintf(reinterpret_cast<char*>(ctx->url), sizeof ctx->url, "%s", url);
    if (HTRequest* request = HTRequest_new())
    {
        // The request carries the context along with the load. After HTLoadAnchor the request must
        // not be touched, as the filter may have deleted it.
        HTRequest_setContext(request, ctx);
        if (HTAnchor* anchor = HTAnchor_findAddress(parsed))
            (void)HTLoadAnchor(anchor, request); // the after-filter deletes the request
        else
            (void)HTRequest_delete(request);
    }
    // Here current_tag changes its meaning: until now the number of elements added, from here on
    // the walking position, with last_tag holding the number.
    ctx->tag_list.last_tag = ctx->tag_list.current_tag;
    ctx->tag_list.current_tag = 0;
    HTMemory_free(parsed);
    return 1;
}

// Sets up a context without freeing anything, so it suits new memory; a context that has held a
// page needs ht_resetHTContext, or its values leak.
void ht_initHTContext(HT_CONTEXT* ctx)
{
    if (!ctx) return;
    ctx->url[0] = 0;
    ctx->text_data.buff[0] = 0;
    ctx->text_data.current_pos = 0;
    ctx->attrib_data.buff[0] = 0;
    ctx->attrib_data.current_pos = 0;
    memset(ctx->tag_list.tag_data, 0, sizeof ctx->tag_list.tag_data);
    ctx->tag_list.last_tag = 0;
    ctx->tag_list.current_tag = 0;
    ht_initFormatStack(&ctx->format_stack);
    ctx->current_info = CURRENT_INFO{HT_FMT_START, 0};
    ctx->size_changes = HT_SIZE_CHANGES{};
}

// Frees the values of a used context and sets it up anew. The context must have been initialised
// before, since its counts and pointers are read. Pointers obtained from the getters end here.
void ht_resetHTContext(HT_CONTEXT* ctx)
{
    if (!ctx) return;
    // The larger of the two covers both states: during reading only current_tag counts the
    // elements, and after walking it may be far below last_tag.
    int n = ctx->tag_list.last_tag > ctx->tag_list.current_tag ? ctx->tag_list.last_tag
                                                               : ctx->tag_list.current_tag;
    if (n > HT_MAX_ELEMENTS) n = HT_MAX_ELEMENTS;
    for (int i = 0; i < n; ++i)
    {
        HT_TAGDATA& t = ctx->tag_list.tag_data[i];
        if (prvOwnsValues(t.tag_num)) HTMemory_free(t.tag_value.attrib_data.attrib_values);
    }
    ht_initHTContext(ctx);
}

// ---- walking ----

int ht_gotoFirstElement(HT_CONTEXT* ctx)
{
    if (!ctx) return 0;
    ctx->tag_list.current_tag = 0;
    return 1;
}

int ht_gotoNextElement(HT_CONTEXT* ctx)
{
    if (!ctx || ctx->tag_list.current_tag + 1 >= ctx->tag_list.last_tag) return 0;
    ++ctx->tag_list.current_tag;
    return 1;
}

int ht_gotoPrevElement(HT_CONTEXT* ctx)
{
    if (!ctx || ctx->tag_list.current_tag <= 0) return 0;
    --ctx->tag_list.current_tag;
    return 1;
}

// On an empty list the position becomes -1, which ht_getCurrentElementIndex reports as no element.
int ht_gotoLastElement(HT_CONTEXT* ctx)
{
    if (!ctx) return 0;
    ctx->tag_list.current_tag = ctx->tag_list.last_tag - 1;
    return 1;
}

int ht_getCurrentElementIndex(HT_CONTEXT* ctx)
{
    if (!ctx) return -1;
    const int i = ctx->tag_list.current_tag;
    return i >= 0 && i < ctx->tag_list.last_tag && i < HT_MAX_ELEMENTS ? i : -1;
}

// 0 means no element, and ht_isDisplayableElement answers no for it.
DISPLAY_FORMAT ht_getCurrentElement(HT_CONTEXT* ctx)
{
    HT_TAGDATA* t = prvCurrent(ctx);
    return t ? t->tag_num : 0;
}

// Null for anchors, pictures and the title, whose tag_value holds attributes instead. The text has
// no 0 byte at its end: read it with ht_getCurrentElementTextLen.
char* ht_getCurrentElementText(HT_CONTEXT* ctx)
{
    HT_TAGDATA* t = prvCurrent(ctx);
    return t && !prvOwnsValues(t->tag_num) ? t->tag_value.text_data.value : nullptr;
}

long ht_getCurrentElementTextLen(HT_CONTEXT* ctx)
{
    HT_TAGDATA* t = prvCurrent(ctx);
    return t && !prvOwnsValues(t->tag_num) ? t->tag_value.text_data.len : 0;
}

namespace
{
// The one value of an anchor element of that kind (its attribute bit), or none.
HT_VALUE* prvAnchorValue(HT_CONTEXT* ctx, bool (*pfnKind)(DISPLAY_FORMAT), int bit)
{
    HT_TAGDATA* t = prvCurrent(ctx);
    if (!t || !pfnKind(t->tag_num)) return nullptr;
    const HT_ATTRIB_DATA& a = t->tag_value.attrib_data;
    // A named anchor inside an open link has the format bits of both kinds, so the attribute bit
    // decides: asked for its link, it gives none.
    return a.attrib_values && (a.attributes >> bit & 1) ? &a.attrib_values[0] : nullptr;
}
} // namespace

char* ht_getCurrentElementHLink(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvAnchorValue(ctx, prvIsLinkAnchor, HTML_A_HREF);
    return v ? v->value : nullptr;
}

long ht_getCurrentElementHLinkLen(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvAnchorValue(ctx, prvIsLinkAnchor, HTML_A_HREF);
    return v ? v->len : 0;
}

char* ht_getCurrentElementBMark(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvAnchorValue(ctx, prvIsNameAnchor, HTML_A_NAME);
    return v ? v->value : nullptr;
}

long ht_getCurrentElementBmarkLen(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvAnchorValue(ctx, prvIsNameAnchor, HTML_A_NAME);
    return v ? v->len : 0;
}

unsigned char* ht_getCurrentURL(HT_CONTEXT* ctx)
{
    return ctx ? ctx->url : nullptr;
}

char* ht_getCurrentImageSrcTxt(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvImageValue(ctx, HTML_IMG_SRC);
    return v ? v->value : nullptr;
}

// -1 when the picture has no such attribute, 0 when it is empty or did not fit the store; the link
// and name lengths give 0 in either case.
long ht_getCurrentImageSrcTxtLen(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvImageValue(ctx, HTML_IMG_SRC);
    return v ? v->len : -1;
}

char* ht_getCurrentImageAltTxt(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvImageValue(ctx, HTML_IMG_ALT);
    return v ? v->value : nullptr;
}

long ht_getCurrentImageAltTxtLen(HT_CONTEXT* ctx)
{
    HT_VALUE* v = prvImageValue(ctx, HTML_IMG_ALT);
    return v ? v->len : -1;
}

// A missing side takes the value of the other: WIDTH=40 alone gives 40 by 40, and neither gives -1
// by -1. A side that is present but not a number gives 0. Either pointer may be null.
void ht_getCurrentImageDim(HT_CONTEXT* ctx, int* width, int* height)
{
    const HT_VALUE* w = prvImageValue(ctx, HTML_IMG_WIDTH);
    const HT_VALUE* h = prvImageValue(ctx, HTML_IMG_HEIGHT);
    // Large enough for any picture, small enough that a page's sums stay far from overflow.
    const long MAX = 10000;
    int wv = w ? (int)prvNumber(w->value, (size_t)w->len, 0, MAX, 0) : -1;
    int hv = h ? (int)prvNumber(h->value, (size_t)h->len, 0, MAX, 0) : -1;
    if (!w) wv = hv;
    if (!h) hv = wv;
    if (width) *width = wv;
    if (height) *height = hv;
}

// ---- format words ----

int ht_isDisplayableElement(DISPLAY_FORMAT f)
{
    return f != 0 && !(f & HT_FMT_NOT_DISPLAYABLE);
}

int ht_isPreFormattedText(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_PRE) != 0;
}

int ht_isImageElement(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_IMAGE) != 0;
}

int ht_isLineBreak(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_LINE_BREAK) != 0;
}

int ht_isFontBold(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_BOLD) != 0;
}

int ht_isFontItalic(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_ITALIC) != 0;
}

UINT32 ht_getFontAlignment(DISPLAY_FORMAT f)
{
    return f & HT_FMT_ALIGN_MASK;
}

// Always within 1..6, whatever the level bits hold, so callers can use it to pick a font.
int ht_getFontLevel(DISPLAY_FORMAT f)
{
    const int level = (int)(f & HT_FMT_LEVEL_MASK);
    return level == 0 ? 1 : level > 6 ? 6 : level;
}

int ht_isUnderLine(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_UNDERLINE) != 0;
}

int ht_isStrikeThrough(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_STRIKE) != 0;
}

// True for the anchor element and for the text and pictures inside it; the anchor alone is found
// by its not-displayable bit.
int ht_isHyperLink(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_LINK) != 0;
}

int ht_isComment(DISPLAY_FORMAT f)
{
    return (f & HT_FMT_COMMENT) != 0;
}

// ---- format stack ----

namespace
{
// Lies above the low 8 bits that hold the level, so an entry carries both its level and its kind.
constexpr unsigned HEADING_ENTRY = 0x200;
}

void ht_initFormatStack(FORMAT_STACK* s)
{
    if (!s) return;
    // The base entry, level 3, is the same value ht_formatStackPEEK falls back to, so the level is
    // the same even if a surplus end of FONT removes it.
    s->stack[0] = 3;
    s->top = 1;
    s->size = 0;
}

// top is the index of the next free entry. A 0 means refused, and the caller has to count it, as
// ht_beginElement does.
int ht_formatStackPUSH(FORMAT_STACK* s, int level, int element)
{
    if (!s || s->top >= HT_FORMAT_STACK || s->top < 0) return 0;
    s->stack[s->top++] = ((unsigned)level & 0xFF) | (prvIsHeading(element) ? HEADING_ENTRY : 0);
    return 1;
}

int ht_formatStackPEEK(FORMAT_STACK* s, int* level)
{
    const int v = s && s->top > 0 && s->top <= HT_FORMAT_STACK ? (int)(s->stack[s->top - 1] & 0xFF) : 3;
    if (level) *level = v;
    return v;
}

// Removes the innermost entry of the element's kind, heading or font, even from under entries of
// the other kind. *level is the level on top before that, not of the removed entry. With no entry
// of the kind nothing is removed, yet the result is 1.
int ht_formatStackPOP(FORMAT_STACK* s, int* level, int element)
{
    if (!s || s->top <= 0 || s->top > HT_FORMAT_STACK) return 0;
    if (level) *level = (int)(s->stack[s->top - 1] & 0xFF);
    const unsigned kind = prvIsHeading(element) ? HEADING_ENTRY : 0;
    for (int i = s->top - 1; i >= 0; --i)
        if ((s->stack[i] & HEADING_ENTRY) == kind)
        {
            // Closes the gap so that the entries above keep their order.
            for (int k = i + 1; k < s->top; ++k)
                s->stack[k - 1] = s->stack[k];
            --s->top;
            break;
        }
    return 1;
}

// ---- attribute store ----

char* ht_addHTAData(HT_ADATA* store, const char* text, long* len)
{
    long stored = 0;
    if (!store) return nullptr;
    char* at = prvAddAttrib(store, text, text ? strlen(text) : 0, &stored);
    if (len) *len = at ? stored : 0;
    return at;
}

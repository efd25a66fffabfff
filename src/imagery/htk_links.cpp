// Page kit: the link focus, links under a point, comments, text search and page paths.
#include "imagery/htk_defs.h"
#include "zuriderev/gp_util.h"
#include <algorithm>
#include <cstring>

namespace
{
// Gives the display element at which a link or comment stands, or null on a page that laid out
// nothing, so callers must test the result. An index equal to the element count is possible and is
// pulled back to the last element.
const DISPLAY_ELEMENT* prvElement(const HTML_PAGE_INFO* page, UINT32 index)
{
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    if (di.num_display_elements <= 0) return nullptr;
    // A link or comment after the page's last piece stands at that piece.
    const SINT i = std::min((SINT)index, di.num_display_elements - 1);
    return &di.display_elements[i];
}

// Copies n characters and a terminator into out of outSize bytes; HTK_ERR_RANGE (cut) when
// they do not fit.
ERRORCODE prvCopy(char* out, size_t outSize, const char* text, size_t n)
{
    // outSize must be at least 1, because outSize - 1 would wrap at 0; the public functions refuse
    // 0 first. Five characters into a 5-byte buffer do not fit, so four and the terminator are
    // stored.
    const bool fits = n < outSize;
    if (!fits) n = outSize - 1;
    memcpy(out, text, n);
    out[n] = 0;
    return fits ? HTK_OK : HTK_ERR_RANGE;
}

// Keeps the searches and the highlighter off images, whose limits.text points to an IMAGE_ELEMENT
// and not to characters.
bool prvSearchable(const DISPLAY_ELEMENT& e)
{
    return !ht_isImageElement(e.dformat) && e.limits.text && e.limits.len > 0;
}

const char* prvChars(const DISPLAY_ELEMENT& e)
{
    return static_cast<const char*>(e.limits.text);
}

// One record per element of the match [from element, from char] .. [to element, to char],
// in page order or backward; at most 20.
void prvMark(HTML_PAGE_INFO* page, SINT e0, SINT c0, SINT e1, SINT c1, bool bBackward)
{
    CURRENT_WORKING_INFO& ci = page->current_info;
    const DISPLAY_ELEMENT* de = page->displayinfo.display_elements;
    ci.num_fill = 0;
    auto add = [&](SINT e)
    {
        if (ci.num_fill >= HTK_MAX_HIGHLIGHTS || !prvSearchable(de[e])) return;
        const SINT first = e == e0 ? c0 : 0;
        // A match from character 3 of a 5-character element 7 to character 1 of element 8 gives
        // {7, 3, 2} and {8, 0, 2}: only the two end elements are cut, the ones between are marked
        // whole.
        const SINT last = e == e1 ? c1 : de[e].limits.len - 1;
        ci.hdetail[ci.num_fill++] = {e, first, last - first + 1};
    };
    if (bBackward)
        for (SINT e = e1; e >= e0; --e)
            add(e);
    else
        for (SINT e = e0; e <= e1; ++e)
            add(e);
}

// Answers with the top-left corner of the element. The origin holds the line's bottom and y grows
// downwards, so a bottom of 40 with height 16 gives 24.
ERRORCODE prvFound(HTML_PAGE_INFO* page, SINT element, PIXELPOS* pos)
{
    const DISPLAY_ELEMENT& e = page->displayinfo.display_elements[element];
    *pos = {e.origin.px, e.origin.py - e.dimension.ph};
    return HTK_OK;
}

// Scans from the down position to the page's end. text must not be empty, which htk_searchString
// ensures.
ERRORCODE prvSearchForward(HTML_PAGE_INFO* page, const char* text, PIXELPOS* pos)
{
    CURRENT_WORKING_INFO& ci = page->current_info;
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    const SINT tl = (SINT)strlen(text);
    // k counts the characters matched so far and is kept from one element to the next, so a phrase
    // split over several pieces, or with an image in between, is still found. e0 and c0 remember
    // where it began.
    SINT k = 0, e0 = 0, c0 = 0;
    for (SINT e = std::max(ci.cur_pos.down_index, (SINT)0); e < di.num_display_elements; ++e)
    {
        const DISPLAY_ELEMENT& el = di.display_elements[e];
        if (!prvSearchable(el)) continue;
        const char* s = prvChars(el);
        // Only the element where the last search stopped is entered part way; later ones start at
        // 0. A down_pos equal to the length leaves this loop empty and the search goes on in the
        // next element.
        for (SINT c = e == ci.cur_pos.down_index ? std::max(ci.cur_pos.down_pos, (SINT)0) : 0;
             c < el.limits.len; ++c)
        {
            if (s[c] != text[k])
            {
                k = 0; // the text starts again at the next character
                continue;
            }
            if (k == 0) e0 = e, c0 = c;
            if (++k < tl) continue;
            prvMark(page, e0, c0, e, c, false);
            // Forward resumes one character after the match's start, backward just before its end.
            // For "an" in "banana" the first match is characters 1 to 2, so both positions become
            // 2 and the next forward search finds 3 to 4.
            ci.cur_pos = {c, e, c0 + 1, e0};
            return prvFound(page, e0, pos);
        }
    }
    return HTK_NOT_FOUND;
}

// Mirror of the forward search: elements, characters and the text itself are all read from the
// end, so the first character compared is the text's last and the match is complete at its start.
ERRORCODE prvSearchBackward(HTML_PAGE_INFO* page, const char* text, PIXELPOS* pos)
{
    CURRENT_WORKING_INFO& ci = page->current_info;
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    const SINT tl = (SINT)strlen(text);
    if (ci.cur_pos.up_index < 0) return HTK_NOT_FOUND;
    SINT k = 0, e1 = 0, c1 = 0;
    // From the character before the last match's end, so that the same match is not found again.
    for (SINT e = std::min(ci.cur_pos.up_index, di.num_display_elements - 1); e >= 0; --e)
    {
        const DISPLAY_ELEMENT& el = di.display_elements[e];
        if (!prvSearchable(el)) continue;
        const char* s = prvChars(el);
        // With up_pos 0 this starts at -1, so the element is passed over and the one before it is
        // searched from its end.
        for (SINT c = e == ci.cur_pos.up_index ? std::min(ci.cur_pos.up_pos - 1, el.limits.len - 1)
                                               : el.limits.len - 1;
             c >= 0; --c)
        {
            if (s[c] != text[tl - 1 - k])
            {
                k = 0;
                continue;
            }
            if (k == 0) e1 = e, c1 = c;
            if (++k < tl) continue;
            prvMark(page, e, c, e1, c1, true);
            // After a backward match forward resumes behind its end, not inside it as after a
            // forward match, so turning round does not find the same match again.
            ci.cur_pos = {c1, e1, c1 + 1, e1};
            return prvFound(page, e, pos);
        }
    }
    return HTK_NOT_FOUND;
}

// The comment's text without leading and trailing spaces begins with name (letter case ignored).
bool prvCommentMatches(const HTK_COMMENT& c, const char* name)
{
    const char* t = c.comment;
    SINT n = t ? c.len : 0;
    while (n > 0 && *t == ' ')
        ++t, --n;
    while (n > 0 && t[n - 1] == ' ')
        --n;
    const SINT nl = (SINT)strlen(name);
    // The length test comes first because the comment is not terminated: a comment shorter than
    // name must not reach the comparison.
    return n >= nl && ut_strnicmp(t, name, nl) == 0;
}
} // namespace

ERRORCODE htk_activateHyperLink(HTML_PAGE_INFO* page, SINT direction, HYPER_LINK_INFO* info)
{
    if (!page || !info) return HTK_ERR_POINTER;
    if (direction < HTML_START || direction > HTML_END) return HTK_ERR_RANGE;
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    SINT& active = page->current_info.active_hlink_index;
    const SINT count = di.num_hyper_links;
    if (count <= 0)
    {
        active = -1;
        return HTK_OK;
    }
    // An index outside the current list counts as no focus. From -1 HTML_DOWN goes to link 0,
    // while HTML_UP is refused.
    SINT a = active < 0 || active >= count ? -1 : active;
    switch (direction)
    {
    case HTML_START:
        a = 0;
        break;
    case HTML_END:
        a = count - 1;
        break;
    case HTML_DOWN:
        if (a == count - 1) return HTK_NO_NEXT_LINK;
        ++a;
        break;
    default:
        if (a <= 0) return HTK_NO_PREV_LINK;
        --a;
        break;
    }
    // The focus is stored only after the direction switch, so a refusal leaves both it and info as
    // they were. An HREF over 511 characters is cut, yet the answer is still HTK_OK.
    active = a;
    const HYPER_LINK& link = di.hyper_links[a];
    (void)prvCopy(info->hyper_link, sizeof info->hyper_link, link.link ? link.link : "",
                  link.link && link.len > 0 ? (size_t)link.len : 0);
    const DISPLAY_ELEMENT* e = prvElement(page, link.display_element_index);
    info->pos = e ? PIXELPOS{e->origin.px - 3, e->origin.py - e->dimension.ph} : PIXELPOS{-3, 0};
    return HTK_OK;
}

ERRORCODE htk_deactivateHyperLink(HTML_PAGE_INFO* page)
{
    if (!page) return HTK_ERR_POINTER;
    page->current_info.active_hlink_index = -1;
    return HTK_OK;
}

ERRORCODE htk_getHyperLinkAtPos(HTML_PAGE_INFO* page, PIXELPOS* point, char* out, size_t outSize)
{
    if (!page || !point || !out || outSize == 0) return HTK_ERR_POINTER;
    if (point->px < 0 || point->py < 0) return HTK_ERR_RANGE;
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    const PAGE_DETAILS& pd = di.page_details;
    const SINT px = point->px + pd.display_origin.px;
    const SINT py = pd.display_origin.py + pd.winDim.ph - point->py;
    for (SINT l = 0; l < di.num_hyper_links; ++l)
    {
        const HYPER_LINK& link = di.hyper_links[l];
        for (UINT32 k = 0; k < link.no_diselem; ++k)
        {
            const UINT32 i = link.display_element_index + k;
            if (i >= (UINT32)di.num_display_elements) break;
            const DISPLAY_ELEMENT& e = di.display_elements[i];
            // All four edges belong to the piece, so on an edge shared by two links the one
            // earlier in the list wins. On a miss, out is not written.
            if (px >= e.origin.px && px <= e.origin.px + e.dimension.pw &&
                py >= e.origin.py - e.dimension.ph && py <= e.origin.py)
            {
                (void)prvCopy(out, outSize, link.link ? link.link : "",
                              link.link && link.len > 0 ? (size_t)link.len : 0);
                return HTK_OK;
            }
        }
    }
    return HTK_NO_LINK_AT_POS;
}

ERRORCODE htk_getCommentPos(HTML_PAGE_INFO* page, SINT direction, char* name, PIXELPOS* pos)
{
    if (!page || !name || !pos) return HTK_ERR_POINTER;
    if (direction < HTML_START || direction > HTML_DOWN) return HTK_ERR_RANGE;
    *pos = {0, 0};
    const HTML_DISPLAY_INFO& di = page->displayinfo;
    SINT& active = page->current_info.active_comment_index;
    const SINT count = di.num_comments;
    auto at = [&](SINT i, bool bTop)
    {
        // Moves the comment position to the match, from which the next HTML_UP or HTML_DOWN goes
        // on.
        active = i;
        if (const DISPLAY_ELEMENT* e = prvElement(page, di.comments[i].display_element_index))
            *pos = {e->origin.px, bTop ? e->origin.py - e->dimension.ph : e->origin.py};
        return HTK_OK;
    };
    if (direction == HTML_START)
    {
        active = 0;
        for (SINT i = 0; i < count; ++i)
            if (prvCommentMatches(di.comments[i], name)) return at(i, true);
        return HTK_NO_COMMENT;
    }
    if (count <= 0) return HTK_NO_COMMENT;
    if (direction == HTML_UP)
    {
        if (active <= 0) return HTK_NO_PREV_COMMENT;
        // The decrement is stored before the scan, which skips the comment last found; without a
        // match the position still stays one lower. The limit to count - 1 keeps a larger index
        // inside the list.
        for (SINT i = std::min(--active, count - 1); i >= 0; --i)
            if (prvCommentMatches(di.comments[i], name)) return at(i, false);
        return HTK_NO_COMMENT;
    }
    if (active >= count - 1) return HTK_NO_NEXT_COMMENT;
    // From -1 the scan begins at comment 0. As with HTML_UP, the step is kept even when no comment
    // matches.
    for (SINT i = std::max(++active, (SINT)0); i < count; ++i)
        if (prvCommentMatches(di.comments[i], name)) return at(i, true);
    return HTK_NO_COMMENT;
}

ERRORCODE htk_searchString(HTML_PAGE_INFO* page, SINT direction, char* text, PIXELPOS* pos)
{
    if (!page || !text || !pos) return HTK_ERR_POINTER;
    if (direction < HTML_START || direction > HTML_DOWN) return HTK_ERR_RANGE;
    (void)htk_initHighlightSearchDetails(page);
    // Only HTML_START resets the resume positions, and it then runs the forward search. The other
    // directions carry on from the last match.
    if (direction == HTML_START) (void)htk_initCurrentSearchPosDetail(page);
    if (!*text) return HTK_NOT_FOUND; // an empty text is found nowhere
    const ERRORCODE e =
        direction == HTML_UP ? prvSearchBackward(page, text, pos) : prvSearchForward(page, text, pos);
    // Drops the highlight only. The resume positions are left alone, so after a miss in one
    // direction the other can still go on from the last match.
    if (e != HTK_OK) page->current_info.num_fill = 0;
    return e;
}

ERRORCODE htk_removeProtocol(const char* url, char* out, size_t outSize)
{
    if (!url || !out || outSize == 0) return HTK_ERR_POINTER;
    if (strlen(url) < 5) return prvCopy(out, outSize, "", 0);
    const char* p = url + 5;
    while (*p == '/')
        ++p;
    return prvCopy(out, outSize, p, strlen(p));
}

ERRORCODE htk_convertToWindows(const char* url, char* out, size_t outSize)
{
    const ERRORCODE e = htk_removeProtocol(url, out, outSize);
    // A pointer error returns at once since out may be null or have no room. A cut result is still
    // terminated, so its slashes are converted too.
    if (e == HTK_ERR_POINTER) return e;
    std::replace(out, out + strlen(out), '/', '\\');
    return e;
}

ERRORCODE htk_addProtocol(const char* path, char* out, size_t outSize)
{
    if (!path || !out || outSize == 0) return HTK_ERR_POINTER;
    if (ut_strnicmp(path, "FILE:", 5) == 0) return prvCopy(out, outSize, path, strlen(path));
    const size_t n = strlen(path);
    // Eight prefix characters, the path and a terminator must fit: a 12-character path needs 21
    // bytes. Otherwise only the prefix is stored, itself cut in a buffer under 9 bytes, and none
    // of the path.
    if (8 + n >= outSize)
    {
        (void)prvCopy(out, outSize, "FILE:///", std::min((size_t)8, outSize - 1));
        return HTK_ERR_RANGE;
    }
    memcpy(out, "FILE:///", 8);
    memcpy(out + 8, path, n + 1);
    return HTK_OK;
}

ERRORCODE htk_convertToLibWWW(const char* path, char* out, size_t outSize)
{
    const ERRORCODE e = htk_addProtocol(path, out, outSize);
    if (e == HTK_ERR_POINTER) return e;
    // Runs on the whole result, so a path that already began with "FILE:" also gets its
    // backslashes turned.
    std::replace(out, out + strlen(out), '\\', '/');
    return e;
}

ERRORCODE htk_getFileName(const char* path, char* out, size_t outSize)
{
    if (!path || !out || outSize == 0) return HTK_ERR_POINTER;
    // Moves past each separator in turn, so both kinds may be mixed: "C:\a/b.htm" gives "b.htm". A
    // path ending in a separator gives an empty name.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return prvCopy(out, outSize, name, strlen(name));
}

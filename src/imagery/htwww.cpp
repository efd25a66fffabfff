// The page parser's library calls over libxml2's HTML push parser.
//
// libxml2 reports a tree it repairs: it implies elements, closes them by itself, drops end
// tags that close nothing and stops at the end of the first top-level element. The callbacks
// want the tags as written, so the parser here (a) wraps the page in a root element of its
// own, which no page closes, and (b) keeps the page's bytes (in libxml2's UTF-8 form) and
// holds every event against the text the parser has consumed when it makes it: a start is
// passed on only when its start tag is there, an end only when it is the end tag just read,
// and end tags the parser read without an event are passed on where they stood.
#include "imagery/htwww.h"
#include "lsvc/h_memory.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <libxml/HTMLparser.h>
#include <string>
#include <strings.h>
#include <vector>

struct HTRequest
{
    void* context;
    int status;
    int sysErrno;
    HTSeverity severity;
    char sysCall[16];
};

struct HTLink
{
    HTAnchor* dest; // not looked up for the links foundLink reports
};

struct HTAnchor
{
    char* address;
    HTAnchor* next;
    HTLink mainLink;
    BOOL bHasMainLink;
};

struct HTResponse
{
    int status;
};

struct HTInputStream
{
    HTChannel* channel;
};

struct HTChannel
{
    HT_FILE* file;
    BOOL active;
    HTInputStream* input;
    HTChannel* next;
};

struct HTHost
{
    HTChannel* channel;
};

struct HTNet
{
    HTRequest* request;
    HTHost* host;
};

namespace
{
// ---- library state ----
constexpr int MAX_FILTERS = 8;
constexpr int MAX_MEMORY_CALLBACKS = 8;
constexpr unsigned FILL_BYTES = 512;

struct AFTER_FILTER
{
    HTNetAfter* fn;
    void* param;
    int status;
    int order;
};

struct CALLBACKS
{
    HText_foundLink* link;
    HText_beginElement* begin;
    HText_endElement* end;
    HText_unparsedBeginElement* unparsedBegin;
    HText_unparsedEndElement* unparsedEnd;
    HText_unparsedEntity* entity;
    HText_addText* text;
};

bool s_bProfile = false;
AFTER_FILTER s_aFilters[MAX_FILTERS];
int s_nFilters = 0;
CALLBACKS s_callbacks = {};
HTMemoryCallback* s_apfnMemory[MAX_MEMORY_CALLBACKS];
int s_nMemory = 0;
HTAnchor* s_pAnchors = nullptr;
HTChannel* s_pChannels = nullptr;

bool prvIEqual(const std::string& a, const char* b)
{
    const size_t n = strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower((unsigned char)a[i]) != tolower((unsigned char)b[i])) return false;
    return true;
}

char* prvDup(const std::string& s)
{
    char* p = static_cast<char*>(HTMemory_malloc(s.size() + 1));
    if (p) memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// ---- URLs ----
struct URL_PARTS
{
    std::string access, host, path, anchor;
    bool bAccess = false, bHost = false, bAnchor = false;
};

URL_PARTS prvSplit(const char* pc)
{
    URL_PARTS u;
    std::string s = pc ? pc : "";
    const size_t hash = s.find('#');
    if (hash != std::string::npos)
    {
        u.anchor = s.substr(hash + 1);
        u.bAnchor = true;
        s.erase(hash);
    }
    // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':'.
    if (!s.empty() && isalpha((unsigned char)s[0]))
    {
        size_t i = 1;
        while (i < s.size() && (isalnum((unsigned char)s[i]) || s[i] == '+' || s[i] == '-' || s[i] == '.'))
            ++i;
        if (i < s.size() && s[i] == ':')
        {
            u.access = s.substr(0, i);
            u.bAccess = true;
            s.erase(0, i + 1);
        }
    }
    if (s.compare(0, 2, "//") == 0)
    {
        const size_t slash = s.find('/', 2);
        u.host = s.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        u.bHost = true;
        s = slash == std::string::npos ? "" : s.substr(slash);
    }
    u.path = s;
    return u;
}

// "." and ".." segments removed; leading slashes and what follows "?" kept as written.
std::string prvSimplify(const std::string& path)
{
    const size_t q = path.find('?');
    const std::string head = path.substr(0, q);
    const std::string tail = q == std::string::npos ? "" : path.substr(q);
    size_t lead = 0;
    while (lead < head.size() && head[lead] == '/')
        ++lead;
    // Without a "." or ".." segment the path is its own answer: most are, and the lists of
    // segments below were most of a page load's URL work.
    bool bDots = false;
    for (size_t i = lead; i < head.size() && !bDots;)
    {
        size_t slash = head.find('/', i);
        if (slash == std::string::npos) slash = head.size();
        const size_t n = slash - i;
        bDots = head[i] == '.' && (n == 1 || (n == 2 && head[i + 1] == '.'));
        i = slash + 1;
    }
    if (!bDots) return path;
    std::vector<std::string> in, out;
    for (size_t i = lead; i <= head.size();)
    {
        size_t slash = head.find('/', i);
        if (slash == std::string::npos) slash = head.size();
        in.push_back(head.substr(i, slash - i));
        i = slash + 1;
    }
    if (lead == head.size()) in.clear();
    for (size_t i = 0; i < in.size(); ++i)
    {
        const bool last = i + 1 == in.size();
        if (in[i] == ".")
        {
            if (last) out.push_back("");
            continue;
        }
        if (in[i] == "..")
        {
            if (!out.empty() && out.back() != "..")
                out.pop_back();
            else if (lead == 0)
                out.push_back("..");
            if (last) out.push_back("");
            continue;
        }
        out.push_back(in[i]);
    }
    std::string r(lead, '/');
    for (size_t i = 0; i < out.size(); ++i)
        r += (i ? "/" : "") + out[i];
    return r + tail;
}

URL_PARTS prvResolve(const char* aName, const char* relatedName)
{
    URL_PARTS a = prvSplit(aName);
    if (a.bAccess)
    {
        a.path = prvSimplify(a.path);
        return a;
    }
    const URL_PARTS r = prvSplit(relatedName);
    URL_PARTS u;
    u.access = r.access, u.bAccess = r.bAccess;
    if (a.bHost)
        u.host = a.host, u.bHost = true, u.path = a.path;
    else
    {
        u.host = r.host, u.bHost = r.bHost;
        if (!a.path.empty() && a.path[0] == '/')
            u.path = a.path;
        else if (a.path.empty())
        {
            u.path = r.path;
            if (!a.bAnchor) u.anchor = r.anchor, u.bAnchor = r.bAnchor;
        }
        else
        {
            const size_t slash = r.path.rfind('/');
            u.path = (slash == std::string::npos ? (r.bHost ? std::string("/") : std::string())
                                                 : r.path.substr(0, slash + 1)) +
                     a.path;
        }
    }
    if (a.bAnchor) u.anchor = a.anchor, u.bAnchor = true;
    u.path = prvSimplify(u.path);
    return u;
}

// ---- ISO-8859-1 and libxml2's UTF-8 ----
void prvAppendUtf8(std::string& out, const unsigned char* p, size_t n)
{
    // Runs of ASCII go in one append: a page is mostly ASCII.
    for (size_t i = 0; i < n;)
    {
        size_t j = i;
        for (uint64_t w; j + 8 <= n && (memcpy(&w, p + j, 8), (w & 0x8080808080808080ull) == 0);)
            j += 8;
        while (j < n && p[j] < 0x80)
            ++j;
        out.append(reinterpret_cast<const char*>(p + i), j - i);
        for (i = j; i < n && p[i] >= 0x80; ++i)
        {
            const char two[2] = {(char)(0xC0 | p[i] >> 6), (char)(0x80 | (p[i] & 0x3F))};
            out.append(two, 2);
        }
    }
}

// Code points of UTF-8 text; an invalid sequence counts as U+FFFD.
template <class F> void prvEachCodePoint(const unsigned char* p, size_t n, F&& fn)
{
    for (size_t i = 0; i < n;)
    {
        const unsigned char c = p[i];
        size_t len = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 0;
        unsigned cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
        if (len == 0 || i + len > n)
        {
            fn(0xFFFDu);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k)
        {
            ok = ok && (p[i + k] & 0xC0) == 0x80;
            cp = cp << 6 | (p[i + k] & 0x3F);
        }
        fn(ok ? cp : 0xFFFDu);
        i += ok ? len : 1;
    }
}

void prvAppendLatin1(std::string& out, const unsigned char* p, size_t n)
{
    size_t ascii = 0;
    for (uint64_t w; ascii + 8 <= n && (memcpy(&w, p + ascii, 8), (w & 0x8080808080808080ull) == 0);)
        ascii += 8;
    while (ascii < n && p[ascii] < 0x80)
        ++ascii;
    out.append(reinterpret_cast<const char*>(p), ascii);
    if (ascii < n)
        prvEachCodePoint(p + ascii, n - ascii, [&](unsigned cp) { out += cp <= 0xFF ? (char)cp : '?'; });
}

// ---- the DTD table ----
const char* const s_aAttrA[] = {"ACCESSKEY", "CHARSET",  "CLASS",  "COORDS", "DIR",  "HREF",
                                "HREFLANG",  "ID",       "NAME",   "REL",    "REV",  "SHAPE",
                                "STYLE",     "TABINDEX", "TARGET", "TITLE",  "TYPE", nullptr};
const char* const s_aAttrFont[] = {"CLASS", "COLOR", "DIR",   "FACE",  "ID",
                                   "LANG",  "SIZE",  "STYLE", "TITLE", nullptr};
const char* const s_aAttrImg[] = {"ALIGN",  "ALT",   "BORDER", "CLASS",  "DIR",      "HEIGHT",
                                  "HSPACE", "ID",    "ISMAP",  "LANG",   "LONGDESC", "SRC",
                                  "STYLE",  "TITLE", "USEMAP", "VSPACE", "WIDTH",    nullptr};
const char* const s_aAttrP[] = {"ALIGN", "CLASS", "DIR", "ID", "LANG", "STYLE", "TITLE", nullptr};

struct DTD_ELEMENT
{
    int number;
    const char* name;
    const char* const* attributes;
};

const DTD_ELEMENT s_aDtd[] = {
#define HT_ELEMENT(number, name, attributes) {number, name, attributes},
#include "imagery/htwww_dtd.def"
#undef HT_ELEMENT
};
constexpr int DTD_A = 0, DTD_BODY = 12, DTD_HEAD = 40, DTD_HTML = 42, DTD_IMG = 45;
static_assert(sizeof s_aDtd / sizeof s_aDtd[0] == 92, "DTD table");

// strcasecmp as the C locale has it (only A to Z fold), done here: the library's call is
// several times dearer under the fuzzer's string hooks and every tag looks names up.
int prvCaseCompare(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        unsigned char x = (unsigned char)*a, y = (unsigned char)*b;
        x = (unsigned char)((unsigned)(x - 'A') < 26u ? x + 32 : x);
        y = (unsigned char)((unsigned)(y - 'A') < 26u ? y + 32 : y);
        if (x != y || x == 0) return (int)x - (int)y;
    }
}

// An element name's bucket: its length and its first and last letters, case folded. Every
// tag looks its name up, and in a bucket one name is compared where a search of the table
// compared seven.
constexpr unsigned ELEMENT_BUCKETS = 512;
unsigned prvElementBucket(const char* name, size_t n)
{
    auto fold = [](unsigned char c) { return (unsigned)((unsigned)(c - 'A') < 26u ? c + 32 : c); };
    return (fold((unsigned char)name[0]) * 31u + fold((unsigned char)name[n - 1]) * 7u + (unsigned)n) %
           ELEMENT_BUCKETS;
}

struct ELEMENT_INDEX
{
    int16_t first[ELEMENT_BUCKETS]; // an entry of the bucket, -1 when none
    int16_t next[sizeof s_aDtd / sizeof s_aDtd[0]];
    ELEMENT_INDEX()
    {
        std::fill(std::begin(first), std::end(first), (int16_t)-1);
        for (int i = (int)(sizeof s_aDtd / sizeof s_aDtd[0]) - 1; i >= 0; --i)
        {
            const unsigned b = prvElementBucket(s_aDtd[i].name, strlen(s_aDtd[i].name));
            next[i] = first[b];
            first[b] = (int16_t)i;
        }
    }
};
const ELEMENT_INDEX s_elementIndex;

const DTD_ELEMENT* prvElement(const std::string& name)
{
    if (name.empty()) return nullptr;
    for (int i = s_elementIndex.first[prvElementBucket(name.data(), name.size())]; i >= 0;
         i = s_elementIndex.next[i])
        if (prvCaseCompare(name.c_str(), s_aDtd[i].name) == 0) return &s_aDtd[i];
    return nullptr;
}

// The index of name in an element's attribute list (alphabetical, like the table), or -1.
int prvAttribute(const char* const* list, int count, const char* name)
{
    int lo = 0, hi = count;
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        const int c = prvCaseCompare(name, list[mid]);
        if (c == 0) return mid;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return -1;
}

bool prvSilent(const DTD_ELEMENT* e)
{
    return e && (e->number == DTD_HTML || e->number == DTD_HEAD || e->number == DTD_BODY);
}

bool prvNameStart(unsigned char c)
{
    return isalpha(c) || c == '_' || c == ':';
}

bool prvNameChar(unsigned char c)
{
    return isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
}

// ---- the page parser ----
// The page's root: an element no page names, so no end tag of the page closes it.
const char ROOT_TAG[] = "<x-lorvat-page>";
const char ROOT_NAME[] = "x-lorvat-page";

class PAGE_PARSER
{
  public:
    explicit PAGE_PARSER(HText* text) : m_text(text)
    {
        htmlSAXHandler sax;
        memset(&sax, 0, sizeof sax);
        sax.startElement = prvStart;
        sax.endElement = prvEnd;
        sax.characters = prvCharacters;
        sax.ignorableWhitespace = prvCharacters;
        sax.cdataBlock = prvCdata;
        sax.comment = prvComment;
        m_ctxt = htmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_8859_1);
        if (!m_ctxt) return;
        (void)htmlCtxtUseOptions(m_ctxt, HTML_PARSE_RECOVER | HTML_PARSE_NOIMPLIED | HTML_PARSE_NONET |
                                             HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                             HTML_PARSE_IGNORE_ENC);
        m_scan = sizeof ROOT_TAG - 1;
        put(reinterpret_cast<const unsigned char*>(ROOT_TAG), sizeof ROOT_TAG - 1);
    }
    ~PAGE_PARSER()
    {
        if (m_ctxt) htmlFreeParserCtxt(m_ctxt);
    }
    PAGE_PARSER(const PAGE_PARSER&) = delete;
    PAGE_PARSER& operator=(const PAGE_PARSER&) = delete;

    bool ok() const { return m_ctxt != nullptr; }

    void put(const unsigned char* data, size_t n)
    {
        if (!m_ctxt) return;
        prvAppendUtf8(m_shadow, data, n);
        (void)htmlParseChunk(m_ctxt, reinterpret_cast<const char*>(data), (int)n, 0);
        // Only the text from the last accounted position on is looked at again.
        if (m_scan > m_shadowBase + 8192)
        {
            const size_t drop = std::min(m_scan - m_shadowBase, m_shadow.size());
            m_shadow.erase(0, drop);
            m_shadowBase += drop;
        }
    }

    void finish()
    {
        if (!m_ctxt) return;
        (void)htmlParseChunk(m_ctxt, nullptr, 0, 1);
        m_bFinished = true;
        prvAccount(m_shadowBase + m_shadow.size(), nullptr);
        prvFlush();
    }

  private:
    enum TOKEN_KIND
    {
        TOKEN_TEXT,
        TOKEN_START,
        TOKEN_END,
        TOKEN_COMMENT,
        TOKEN_MARKUP, // declarations, processing instructions
    };
    struct TOKEN
    {
        TOKEN_KIND kind;
        size_t start, end; // absolute offsets
        std::string name;  // of start and end tags
    };

    unsigned char at(size_t i) const
    {
        const size_t k = i - m_shadowBase; // wraps below the kept text: one test for both ends
        return k < m_shadow.size() ? (unsigned char)m_shadow.data()[k] : 0;
    }
    size_t limit() const { return m_shadowBase + m_shadow.size(); }
    size_t pos() const
    {
        const xmlParserInputPtr in = m_ctxt->input;
        return in ? (size_t)in->consumed + (size_t)(in->cur - in->base) : limit();
    }
    // The first c in [i, to), or to. Outside the kept text at() is 0, which c never is.
    size_t prvFind(size_t i, unsigned char c, size_t to) const
    {
        const size_t lo = std::max(i, m_shadowBase), hi = std::min(to, limit());
        if (lo >= hi) return to;
        const void* p = memchr(m_shadow.data() + (lo - m_shadowBase), c, hi - lo);
        return p ? m_shadowBase + (size_t)(static_cast<const char*>(p) - m_shadow.data()) : to;
    }
    // The end of what (its last byte + 1) from i on, or to when it is not there before to.
    size_t prvFindEnd(size_t i, const char* what, size_t to) const
    {
        const size_t n = strlen(what);
        if (n == 1)
        {
            const size_t k = prvFind(i, (unsigned char)what[0], to);
            return k < to ? k + 1 : to;
        }
        // Only where its first byte is: a comment's text is walked by memchr, not a byte a step.
        for (;; ++i)
        {
            i = prvFind(i, (unsigned char)what[0], to);
            if (i + n > to) return to;
            size_t k = 1;
            while (k < n && at(i + k) == (unsigned char)what[k])
                ++k;
            if (k == n) return i + n;
        }
    }

    // The end of the tag name from k on (cut at to), the name lower-cased into name. Name bytes
    // are ASCII, so the C-locale fold is tolower's.
    size_t prvName(size_t k, size_t to, std::string& name) const
    {
        const size_t hi = std::min(to, limit());
        if (k < m_shadowBase || k >= hi) return k;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(m_shadow.data()) + (k - m_shadowBase);
        size_t n = 0;
        while (k + n < hi && prvNameChar(p[n]))
            ++n;
        name.assign(reinterpret_cast<const char*>(p), n);
        for (char& c : name)
            c = (char)((unsigned)(c - 'A') < 26u ? c + 32 : c);
        return k + n;
    }

    // A byte's next place from a position on, kept while the search moves forward: no such
    // byte in [the first search's start, pos); at pos when pos < hi.
    struct SEEK
    {
        size_t pos, hi; // unset: hi 0 (a search's bound is above its start)
    };
    size_t prvSeek(SEEK& s, unsigned char c, size_t from, size_t bound) const
    {
        if (s.hi == 0 || s.pos < from)
            s.pos = prvFind(from, c, bound), s.hi = bound;
        else if (s.pos >= s.hi && bound > s.hi)
            s.pos = prvFind(s.hi, c, bound), s.hi = bound;
        return std::min(s.pos, bound);
    }

    // The '>' that ends a start tag whose name ends at k, quoted values stepped over, or to.
    // Quotes are looked for only before the '>', and each byte's search goes on from where it
    // stopped: a tag is scanned once.
    size_t prvTagEnd(size_t k, size_t to) const
    {
        SEEK gtSeek{0, 0}, dqSeek{0, 0}, sqSeek{0, 0}, closeSeek[2] = {{0, 0}, {0, 0}};
        for (;;)
        {
            const size_t gt = prvSeek(gtSeek, '>', k, to);
            const size_t dq = prvSeek(dqSeek, '"', k, gt), sq = prvSeek(sqSeek, '\'', k, gt);
            if (dq >= gt && sq >= gt) return gt;
            const bool bDouble = dq < sq;
            const size_t close = prvSeek(closeSeek[bDouble], bDouble ? '"' : '\'', std::min(dq, sq) + 1, to);
            if (close >= to) return to;
            k = close + 1;
        }
    }

    // The token at i as libxml2 reads it, cut at to (so that a walk stays linear).
    TOKEN prvToken(size_t i, size_t to) const
    {
        TOKEN t{TOKEN_TEXT, i, i + 1, {}};
        if (at(i) != '<')
        {
            t.end = std::max(t.end, prvFind(t.end, '<', to));
            return t;
        }
        const unsigned char n1 = at(i + 1);
        if (n1 == '/' && prvNameStart(at(i + 2)))
        {
            const size_t k = prvName(i + 2, to, t.name);
            t.kind = TOKEN_END;
            t.end = prvFindEnd(k, ">", to); // libxml2 skips anything up to the '>'
            return t;
        }
        if (n1 == '!' && at(i + 2) == '-' && at(i + 3) == '-')
        {
            t.kind = TOKEN_COMMENT;
            t.end = prvFindEnd(i + 4, "-->", to);
            return t;
        }
        if (n1 == '!' || n1 == '?')
        {
            t.kind = TOKEN_MARKUP;
            t.end = prvFindEnd(i + 2, ">", to);
            return t;
        }
        if (prvNameStart(n1))
        {
            const size_t k = prvName(i + 1, to, t.name);
            t.kind = TOKEN_START;
            t.end = std::min(prvTagEnd(k, to) + 1, to);
            return t;
        }
        return t; // a '<' that is text
    }

    // Walks the tokens from the accounted position up to `to`, the end tags on the way into
    // m_ends, and stops at the first token pfnStop accepts (into *pStop) or at `to`; false
    // when pfnStop is given and accepts none.
    template <class F> bool prvWalk(size_t to, F* pfnStop, TOKEN* pStop)
    {
        size_t i = m_scan;
        if (m_bAfterStart)
        {
            if (at(i) == '/' && at(i + 1) == '>')
                i += 2;
            else if (at(i) == '>')
                ++i;
        }
        ++m_nWalks;
        m_ends.clear();
        while (i < to)
        {
            TOKEN t = prvToken(i, to);
            if (pfnStop && (*pfnStop)(t))
            {
                *pStop = std::move(t);
                return true;
            }
            if (t.kind == TOKEN_END) m_ends.push_back(std::move(t));
            i = std::max(t.end, i + 1);
        }
        return pfnStop == nullptr;
    }

    // The walk, then the end tags the parser read without an event are passed on. Nothing is
    // passed on when pfnStop accepts no token: the event was not the page's.
    template <class F> bool prvAccount(size_t to, F* pfnStop, size_t* pStop = nullptr)
    {
        TOKEN stop{TOKEN_TEXT, 0, 0, {}};
        if (!prvWalk(to, pfnStop, &stop)) return false;
        if (pStop && pfnStop) *pStop = stop.start;
        prvPassOnEnds();
        return true;
    }

    // The end tags of the last walk.
    void prvPassOnEnds()
    {
        for (const TOKEN& t : m_ends) // the callbacks never walk
            prvEndTag(t.name);
        m_bAfterStart = false;
    }

    // The name of the end tag that ends at `to` on the walk from the accounted position, empty
    // when none, and in m_ends the end tags before it. The parser closes a run of elements at
    // one place and each close asks the same: the answer is kept while the position, the text
    // and `to` stay, and walked again only for its list when another walk came since.
    const std::string& prvEndTagAt(size_t to, bool bEnds)
    {
        const END_AT key = {m_scan, to, limit(), m_bAfterStart};
        const bool bKept = m_bEndAt && key.scan == m_endAt.scan && key.to == m_endAt.to &&
                           key.limit == m_endAt.limit && key.bAfterStart == m_endAt.bAfterStart;
        if (!bKept || (bEnds && m_nEndsWalk != m_nWalks))
        {
            auto endsAtTo = [to](const TOKEN& t) { return t.kind == TOKEN_END && t.end == to; };
            TOKEN t{TOKEN_TEXT, 0, 0, {}};
            if (prvWalk(to, &endsAtTo, &t))
                m_endAtName.swap(t.name);
            else
                m_endAtName.clear();
            m_endAt = key;
            m_bEndAt = true;
            m_nEndsWalk = m_nWalks;
        }
        return m_endAtName;
    }

    void prvAccount(size_t to, std::nullptr_t)
    {
        bool (*none)(const TOKEN&) = nullptr;
        (void)prvAccount(to, none);
    }

    void prvFlush()
    {
        if (m_run.empty() || !s_callbacks.text)
        {
            m_run.clear();
            return;
        }
        // The callback never comes back into the parser: the run is handed over in place and
        // its buffer kept for the next.
        s_callbacks.text(m_text, m_run.data(), (int)m_run.size());
        m_run.clear();
    }

    void prvEndTag(const std::string& name)
    {
        const DTD_ELEMENT* e = prvElement(name);
        if (prvSilent(e) || name == ROOT_NAME) return;
        prvFlush();
        if (e)
        {
            if (s_callbacks.end) s_callbacks.end(m_text, e->number);
        }
        else if (s_callbacks.unparsedEnd)
            s_callbacks.unparsedEnd(m_text, name.data(), (int)name.size());
    }

    void prvBegin(const std::string& name, const xmlChar** atts)
    {
        const DTD_ELEMENT* e = prvElement(name);
        if (prvSilent(e)) return;
        prvFlush();
        if (!e)
        {
            if (s_callbacks.unparsedBegin) s_callbacks.unparsedBegin(m_text, name.data(), (int)name.size());
            return;
        }
        BOOL present[HT_MAX_ATTRIBUTES] = {};
        const char* value[HT_MAX_ATTRIBUTES] = {};
        int count = 0;
        while (e->attributes && e->attributes[count])
            ++count;
        for (const xmlChar** a = atts; count && a && a[0]; a += 2)
        {
            const int k = prvAttribute(e->attributes, count, reinterpret_cast<const char*>(a[0]));
            if (k < 0 || present[k]) continue; // libxml2 keeps the first of a repeated attribute
            present[k] = TRUE;
            if (a[1])
            {
                m_values[k].clear();
                prvAppendLatin1(m_values[k], a[1], strlen(reinterpret_cast<const char*>(a[1])));
                value[k] = m_values[k].c_str();
            }
        }
        const int linkAttribute = e->number == DTD_A ? 5 : e->number == DTD_IMG ? 11 : -1;
        if (linkAttribute >= 0 && present[linkAttribute] && value[linkAttribute] && s_callbacks.link)
        {
            HTChildAnchor child{};
            child.bHasMainLink = TRUE;
            s_callbacks.link(m_text, e->number, linkAttribute, &child, present, value);
        }
        if (s_callbacks.begin) s_callbacks.begin(m_text, e->number, present, value);
    }

    // Text consumed up to now: [rawStart, now) of the page as written.
    void prvText(const unsigned char* ch, size_t len, size_t rawStart, size_t now)
    {
        const char* raw = m_shadow.data() + (rawStart - m_shadowBase);
        size_t rawLen = now > rawStart ? now - rawStart : 0;
        if (!m_swallowName.empty())
        {
            const bool bName =
                rawLen == 0 && len == m_swallowName.size() && memcmp(ch, m_swallowName.data(), len) == 0;
            m_swallowName.clear();
            if (bName) return;
        }
        if (m_bSwallowSemicolon)
        {
            m_bSwallowSemicolon = false;
            if (rawLen > 0 && raw[0] == ';' && len > 0 && ch[0] == ';')
            {
                ++ch, --len;
                ++raw, --rawLen;
            }
        }
        if (rawLen > 1 && raw[0] == '&')
        {
            bool bName = true;
            for (size_t i = 1; i < rawLen; ++i)
                bName = bName && prvNameChar((unsigned char)raw[i]);
            // An unknown entity: libxml2 gives "&" and then the name, and leaves the ';'.
            if (len == 1 && ch[0] == '&' && bName && at(now) == ';')
            {
                m_swallowName.assign(raw + 1, rawLen - 1);
                prvEntity(m_swallowName + ";");
                m_bSwallowSemicolon = true;
                return;
            }
            // A reference to a character ISO-8859-1 lacks.
            unsigned count = 0, last = 0;
            prvEachCodePoint(ch, len, [&](unsigned cp) { ++count, last = cp; });
            if (raw[rawLen - 1] == ';' && count == 1 && last > 0xFF)
            {
                prvEntity(std::string(raw + 1, rawLen - 1));
                return;
            }
        }
        prvAppendLatin1(m_run, ch, len);
    }

    void prvEntity(const std::string& text)
    {
        prvFlush();
        if (s_callbacks.entity) s_callbacks.entity(m_text, text.data(), (int)text.size());
    }

    static PAGE_PARSER* prvOf(void* ctx) { return static_cast<PAGE_PARSER*>(ctx); }

    static void prvStart(void* ctx, const xmlChar* name, const xmlChar** atts)
    {
        PAGE_PARSER& p = *prvOf(ctx);
        const std::string n = reinterpret_cast<const char*>(name);
        const size_t now = p.pos();
        if (n == ROOT_NAME && now < sizeof ROOT_TAG) return;
        // The page's own start tag is the one the parser is in.
        auto own = [&](const TOKEN& t)
        { return t.kind == TOKEN_START && t.name == n && t.start <= now && now < t.end; };
        if (!p.prvAccount(now + 1, &own)) return; // an element libxml2 implied
        p.prvBegin(n, atts);
        p.m_scan = now;
        p.m_bAfterStart = true;
    }

    static void prvEnd(void* ctx, const xmlChar* name)
    {
        PAGE_PARSER& p = *prvOf(ctx);
        const std::string n = reinterpret_cast<const char*>(name);
        const size_t now = p.pos();
        if (n == ROOT_NAME || now == 0 || p.at(now - 1) != '>') return;
        // The end tag just read, and written for this element.
        if (p.prvEndTagAt(now, false) != n) return; // closed by the parser itself
        (void)p.prvEndTagAt(now, true);             // the list of end tags before it, for this walk
        p.prvPassOnEnds();
        p.prvEndTag(n);
        p.m_scan = now;
    }

    static void prvCharacters(void* ctx, const xmlChar* ch, int len)
    {
        PAGE_PARSER& p = *prvOf(ctx);
        const size_t now = p.pos();
        size_t rawStart = now;
        auto text = [](const TOKEN& t) { return t.kind == TOKEN_TEXT; };
        if (!p.prvAccount(now, &text, &rawStart))
        {
            // The parser may report a text before stepping over it (the page's last): end tags
            // it read without an event before the text still come first.
            rawStart = now;
            p.prvPassOnEnds();
        }
        p.prvText(ch, len > 0 ? (size_t)len : 0, rawStart, now);
        p.m_scan = std::max(p.m_scan, now);
    }

    static void prvCdata(void* ctx, const xmlChar* ch, int len)
    {
        PAGE_PARSER& p = *prvOf(ctx);
        if (len > 0) prvAppendLatin1(p.m_run, ch, (size_t)len);
        p.m_bAfterStart = false;
        p.m_scan = std::max(p.m_scan, p.pos());
    }

    static void prvComment(void* ctx, const xmlChar* value)
    {
        PAGE_PARSER& p = *prvOf(ctx);
        const size_t now = p.pos();
        auto comment = [](const TOKEN& t) { return t.kind == TOKEN_COMMENT; };
        (void)p.prvAccount(now, &comment);
        p.prvFlush();
        p.m_scan = now;
        if (!s_callbacks.unparsedBegin) return;
        std::string text = "!--";
        prvAppendLatin1(text, value, strlen(reinterpret_cast<const char*>(value)));
        text += "-->";
        s_callbacks.unparsedBegin(p.m_text, text.data(), (int)text.size());
    }

    htmlParserCtxtPtr m_ctxt = nullptr;
    HText* m_text;
    std::string m_shadow; // the page as libxml2 holds it (UTF-8), from m_shadowBase on
    size_t m_shadowBase = 0;
    size_t m_scan = 0;          // the text up to here has been accounted for
    bool m_bAfterStart = false; // m_scan is at the '>' of a start tag passed on
    bool m_bFinished = false;
    std::string m_run; // character data not passed on yet (ISO-8859-1)
    std::string m_swallowName;
    bool m_bSwallowSemicolon = false;
    std::vector<TOKEN> m_ends;               // of the last walk
    std::string m_values[HT_MAX_ATTRIBUTES]; // of the start tag being passed on
    struct END_AT
    {
        size_t scan, to, limit;
        bool bAfterStart;
    } m_endAt = {};
    bool m_bEndAt = false;
    std::string m_endAtName;
    size_t m_nWalks = 0, m_nEndsWalk = 0; // walks made; the one m_ends of the kept answer is from
};

// Fills of at most 512 bytes until one of 0 bytes at the end of the file.
int prvRead(HTChannel* channel, PAGE_PARSER& parser)
{
    unsigned char buffer[FILL_BYTES];
    for (;;)
    {
        HT_FILE* fp = channel ? channel->file : nullptr;
        if (!fp) return HT_ERROR;
        unsigned int size = FILL_BYTES;
        pb_readblock(buffer, &size, fp);
        // Nothing read before the end: a read error, which another fill would repeat.
        if (size == 0) return fp->end ? HT_LOADED : HT_ERROR;
        parser.put(buffer, size);
    }
}

void prvAfter(HTRequest* request, int status)
{
    HTResponse response{status};
    for (int i = 0; i < s_nFilters; ++i)
        if (s_aFilters[i].status == HT_ALL || s_aFilters[i].status == status)
            (void)s_aFilters[i].fn(request, &response, s_aFilters[i].param, status);
}

void* prvAllocate(size_t size)
{
    if (size == 0) size = 1;
    const bool bPossible = size <= H_MEMORY_u32LargestBlock();
    void* p = bPossible ? H_MEMORY_pvMallocNoWait((U32)size) : nullptr;
    for (int i = 0; !p && i < s_nMemory; ++i)
    {
        s_apfnMemory[i](size);
        if (bPossible) p = H_MEMORY_pvMallocNoWait((U32)size);
    }
    if (!p && bPossible) p = H_MEMORY_pvMalloc((U32)size);
    return p;
}
} // namespace

// ---- profile and filters ----

void HTProfile_newHTMLNoCacheClient(const char*, const char*)
{
    xmlInitParser();
    s_bProfile = true;
    s_nFilters = 0;
    s_callbacks = {};
}

void HTProfile_delete(void)
{
    (void)HTChannel_deleteAll();
    (void)HTAnchor_deleteAll(nullptr);
    s_nFilters = 0;
    s_callbacks = {};
    s_bProfile = false;
}

BOOL HTNet_addAfter(HTNetAfter* after, const char*, void* param, int status, int order)
{
    if (!after || s_nFilters == MAX_FILTERS) return FALSE;
    int i = s_nFilters++;
    for (; i > 0 && s_aFilters[i - 1].order > order; --i)
        s_aFilters[i] = s_aFilters[i - 1];
    s_aFilters[i] = {after, param, status, order};
    return TRUE;
}

// ---- callbacks ----

BOOL HText_registerLinkCallback(HText_foundLink* pLink)
{
    s_callbacks.link = pLink;
    return TRUE;
}

BOOL HText_registerElementCallback(HText_beginElement* pBegin, HText_endElement* pEnd)
{
    s_callbacks.begin = pBegin;
    s_callbacks.end = pEnd;
    return TRUE;
}

BOOL HText_registerUnparsedElementCallback(HText_unparsedBeginElement* pBegin, HText_unparsedEndElement* pEnd)
{
    s_callbacks.unparsedBegin = pBegin;
    s_callbacks.unparsedEnd = pEnd;
    return TRUE;
}

BOOL HText_registerUnparsedEntityCallback(HText_unparsedEntity* pEntity)
{
    s_callbacks.entity = pEntity;
    return TRUE;
}

BOOL HText_registerTextCallback(HText_addText* pText)
{
    s_callbacks.text = pText;
    return TRUE;
}

// ---- URLs ----

char* HTParse(const char* aName, const char* relatedName, int wanted)
{
    if (!aName) return nullptr;
    const URL_PARTS u = prvResolve(aName, relatedName ? relatedName : "");
    const bool punct = (wanted & PARSE_PUNCTUATION) != 0;
    std::string r;
    if ((wanted & PARSE_ACCESS) && u.bAccess) r += u.access + (punct ? ":" : "");
    if ((wanted & PARSE_HOST) && u.bHost) r += (punct ? "//" : "") + u.host;
    if (wanted & PARSE_PATH) r += u.path;
    if ((wanted & PARSE_ANCHOR) && u.bAnchor) r += (punct ? "#" : "") + u.anchor;
    return prvDup(r);
}

BOOL HTURL_isAbsolute(const char* url)
{
    return url && prvSplit(url).bAccess ? TRUE : FALSE;
}

char* HTWWWToLocal(const char* url, const char* base, HTUserProfile* up)
{
    if (!url) return nullptr;
    const URL_PARTS u = prvResolve(url, base ? base : "");
    if (!prvIEqual(u.access, "file") && !prvIEqual(u.access, "cache")) return nullptr;
    const bool bOtherHost = !u.host.empty() && !prvIEqual(u.host, "localhost");
    if (bOtherHost && up && up->fqdn && !prvIEqual(u.host, up->fqdn)) return nullptr;
    std::string path = u.path;
    size_t cut = path.find(';');
    if (cut == std::string::npos) cut = path.find('?');
    if (cut != std::string::npos) path.erase(cut);
    if (path.compare(0, 9, "//mnt/mmc") == 0)
        path.erase(0, 1);
    else if (bOtherHost)
        path = "//" + u.host + path;
    if (path.empty()) return nullptr;
    return prvDup(path);
}

char* HTLocalToWWW(const char* local, const char* access)
{
    if (!local || !*local) return nullptr;
    std::string r = std::string(access && *access ? access : "file") + ":///" + local;
    std::replace(r.begin(), r.end(), '\\', '/');
    return prvDup(r);
}

// ---- requests and anchors ----

HTRequest* HTRequest_new(void)
{
    return static_cast<HTRequest*>(HTMemory_calloc(1, sizeof(HTRequest)));
}

BOOL HTRequest_delete(HTRequest* request)
{
    if (!request) return FALSE;
    HTMemory_free(request);
    return TRUE;
}

void HTRequest_setContext(HTRequest* request, void* context)
{
    if (request) request->context = context;
}

void* HTRequest_context(const HTRequest* request)
{
    return request ? request->context : nullptr;
}

BOOL HTRequest_addSystemError(HTRequest* request, HTSeverity severity, int errornumber, BOOL,
                              const char* syscall)
{
    if (!request) return FALSE;
    request->severity = severity;
    request->sysErrno = errornumber;
    snprintf(request->sysCall, sizeof request->sysCall, "%s", syscall ? syscall : "");
    return TRUE;
}

int HTRequest_status(const HTRequest* request)
{
    return request ? request->status : HT_ERROR;
}

HTAnchor* HTAnchor_findAddress(const char* address)
{
    if (!address) return nullptr;
    std::string a = address;
    const size_t hash = a.find('#');
    if (hash != std::string::npos) a.erase(hash);
    for (HTAnchor* p = s_pAnchors; p; p = p->next)
        if (a == p->address) return p;
    HTAnchor* p = static_cast<HTAnchor*>(HTMemory_calloc(1, sizeof(HTAnchor)));
    if (!p) return nullptr;
    p->address = prvDup(a);
    if (!p->address)
    {
        HTMemory_free(p);
        return nullptr;
    }
    p->next = s_pAnchors;
    s_pAnchors = p;
    return p;
}

BOOL HTAnchor_deleteAll(HTList*)
{
    while (HTAnchor* p = s_pAnchors)
    {
        s_pAnchors = p->next;
        HTMemory_free(p->address);
        HTMemory_free(p);
    }
    return TRUE;
}

HTLink* HTAnchor_mainLink(HTAnchor* anchor)
{
    return anchor && anchor->bHasMainLink ? &anchor->mainLink : nullptr;
}

BOOL HTLoadAnchor(HTAnchor* anchor, HTRequest* request)
{
    if (!anchor || !request || !s_bProfile) return FALSE;
    int status = HT_ERROR;
    if (char* local = HTWWWToLocal(anchor->address, "", nullptr))
    {
        HTHost host{};
        HTNet net{request, &host};
        if (HTFileOpen(&net, local, HT_FB_RDONLY) == 0)
        {
            PAGE_PARSER parser(static_cast<HText*>(request->context));
            if (parser.ok())
            {
                status = prvRead(host.channel, parser);
                parser.finish();
            }
            if (HTFileClose(&net) != 0) status = HT_ERROR;
        }
        if (host.channel) (void)HTChannel_delete(host.channel, status);
        HTMemory_free(local);
    }
    request->status = status;
    prvAfter(request, status); // the after-filters may delete the request
    return status == HT_LOADED ? TRUE : FALSE;
}

// ---- memory ----

void* HTMemory_malloc(size_t size)
{
    return prvAllocate(size);
}

void* HTMemory_calloc(size_t nobj, size_t size)
{
    if (size != 0 && nobj > (size_t)-1 / size) return nullptr;
    void* p = prvAllocate(nobj * size);
    if (p) memset(p, 0, nobj * size);
    return p;
}

void* HTMemory_realloc(void* ptr, size_t size)
{
    if (!ptr) return HTMemory_malloc(size);
    void* p = prvAllocate(size);
    if (!p) return nullptr;
    const size_t old = H_MEMORY_u32UsableSize(H_MEMORY_u32MapOf(ptr));
    memcpy(p, ptr, std::min(old, size ? size : 1));
    H_MEMORY_vFree(ptr);
    return p;
}

void HTMemory_free(void* ptr)
{
    if (ptr) H_MEMORY_vFree(ptr);
}

BOOL HTMemory_add(HTMemoryCallback* cbf)
{
    if (!cbf || s_nMemory == MAX_MEMORY_CALLBACKS) return FALSE;
    s_apfnMemory[s_nMemory++] = cbf;
    return TRUE;
}

BOOL HTMemory_delete(HTMemoryCallback* cbf)
{
    for (int i = 0; i < s_nMemory; ++i)
        if (s_apfnMemory[i] == cbf)
        {
            for (int k = i + 1; k < s_nMemory; ++k)
                s_apfnMemory[k - 1] = s_apfnMemory[k];
            --s_nMemory;
            return TRUE;
        }
    return FALSE;
}

// ---- the local file protocol ----

int HTFileOpen(HTNet* net, char* local, HTLocalMode)
{
    if (!net || !net->host) return -1;
    HT_FILE* fp = static_cast<HT_FILE*>(HTMemory_calloc(1, sizeof(HT_FILE)));
    if (!fp) return -1;
    if (pb_fileopen(reinterpret_cast<unsigned char*>(local), fp) < 0)
    {
        const int e = errno;
        HTMemory_free(fp);
        (void)HTRequest_addSystemError(net->request, ERR_FATAL, e, FALSE, "fopen");
        return -1;
    }
    HTChannel* channel = HTChannel_new(-1, fp, TRUE);
    if (!channel)
    {
        (void)pb_fileclose(fp);
        HTMemory_free(fp);
        return -1;
    }
    (void)HTHost_setChannel(net->host, channel);
    (void)HTHost_getInput(net->host, net, nullptr, 0);
    (void)HTHost_getOutput(net->host, net, nullptr, 0);
    return 0;
}

int HTFileClose(HTNet* net)
{
    HTChannel* channel = net ? HTHost_channel(net->host) : nullptr;
    HT_FILE* fp = channel ? HTChannel_file(channel) : nullptr;
    if (!fp) return -1;
    const int rc = pb_fileclose(fp);
    HTMemory_free(fp);
    (void)HTChannel_setFile(channel, nullptr);
    return rc == 0 ? 0 : -1;
}

HTChannel* HTChannel_new(int, HT_FILE* fp, BOOL active)
{
    HTChannel* c = static_cast<HTChannel*>(HTMemory_calloc(1, sizeof(HTChannel)));
    if (!c) return nullptr;
    c->file = fp;
    c->active = active;
    c->next = s_pChannels;
    s_pChannels = c;
    return c;
}

HT_FILE* HTChannel_file(HTChannel* channel)
{
    return channel ? channel->file : nullptr;
}

BOOL HTChannel_setFile(HTChannel* channel, HT_FILE* fp)
{
    if (!channel) return FALSE;
    channel->file = fp;
    return TRUE;
}

BOOL HTChannel_delete(HTChannel* channel, int)
{
    if (!channel) return FALSE;
    for (HTChannel** pp = &s_pChannels; *pp; pp = &(*pp)->next)
        if (*pp == channel)
        {
            *pp = channel->next;
            break;
        }
    if (channel->file)
    {
        (void)pb_fileclose(channel->file);
        HTMemory_free(channel->file);
    }
    HTMemory_free(channel->input);
    HTMemory_free(channel);
    return TRUE;
}

BOOL HTChannel_deleteAll(void)
{
    while (s_pChannels)
        (void)HTChannel_delete(s_pChannels, HT_OK);
    return TRUE;
}

BOOL HTChannel_safeDeleteAll(void)
{
    return HTChannel_deleteAll();
}

BOOL HTHost_setChannel(HTHost* host, HTChannel* channel)
{
    if (!host) return FALSE;
    host->channel = channel;
    return TRUE;
}

HTChannel* HTHost_channel(HTHost* host)
{
    return host ? host->channel : nullptr;
}

HTInputStream* HTHost_getInput(HTHost* host, HTNet*, void*, int)
{
    HTChannel* c = HTHost_channel(host);
    if (!c) return nullptr;
    if (!c->input)
    {
        c->input = static_cast<HTInputStream*>(HTMemory_calloc(1, sizeof(HTInputStream)));
        if (c->input) c->input->channel = c;
    }
    return c->input;
}

HTOutputStream* HTHost_getOutput(HTHost*, HTNet*, void*, int)
{
    return nullptr;
}

// The reader of the vector-tile chart file set: the format check and the whole read.
//
// A set is the main file "<base>.kim" and its segment files "<base>.k01" .. "<base>.kNN"
// (NN the segment count, two digits). Every number is little-endian; texts are 8-bit, without
// terminator and without NUL bytes; a position is a longitude then a latitude, each a signed
// 32-bit count of 1e-7 degree (|longitude| <= 180, |latitude| <= 90; a feature does not cross
// the 180th meridian). Each file ends exactly where its last field ends.
//
// Main file
//   off  size
//   0    4    magic "QKIM"
//   4    2    version: 4 (the only one read)
//   6    2    segment count N, 0 .. 99
//   8    4    part number
//   12   4    minor version (the part number's minor)
//   16   4    build number x 1000
//   20   1    build-text length L, 0 .. 63 (0: no build text)
//   21   L    build text
//        4N   size in bytes of segment file 1 .. N
//        1    theme count T, 1 .. 8
//        T themes:
//          1    name length, 1 .. 63, and the name ("Small-Icons_Small-Text_Day" ...)
//          2    background colour (RGB565)
//          1    class count C; C classes (a feature's class is its index), 8 bytes each:
//                 1 flags: bit 0 fill areas, bit 1 draw lines (area outlines, lines, contours),
//                   bits 2-4 and 5-7 the scale band: the class is drawn, and found by the
//                   point query, only while a pixel spans at least the first limit and less
//                   than the second; limit k (1 .. 7) is 2^(2k + 1) program metres (8, 32,
//                   128, 512, 2048, 8192, 32768), 0 none
//                 2 area colour, 2 line colour (RGB565)
//                 1 line width in pixels, 0 .. 15
//                 1 text style (index into this theme's styles; 0xFF none)
//                 1 icon (index into this theme's icons; 0xFF none)
//          1    text style count S; S styles of 22 bytes, the fields of TamriskTextStyle in
//               order: font family 1, size code 1, text colour 2, outline thickness 1,
//               outline colour 2, background flag 1, background colour 2, pixel padding 1,
//               transparency 1, stroke thickness 1, stroke colour 2, text position 1,
//               justification 1, horizontal offset 1 (signed), vertical offset 1 (signed),
//               tracking 2 (signed), upper case 1
//          1    icon count I; I icons:
//                 1 width, 1 height (1 .. 64 each), 1 offset x, 1 offset y (signed pixels,
//                 y up), 1 transparent index (0 .. 15), then (width x height + 1) / 2 bytes
//                 of icon-palette indices, two a byte (high nibble first), top row first,
//                 rows not padded
//
// Segment file n
//   0    4    magic "QKSG"
//   4    2    version (the main file's)
//   6    2    segment number n
//   8    12   part number, minor version, build number x 1000 (the main file's)
//   20   4    feature count F; F features:
//          1    kind: 1 area, 2 line, 3 labelled point, 4 sounding, 5 depth contour, 6 icon
//          1    class
//          1    flags: bit 0 an icon is drawn only together with the label
//          1    label length and the label (0: none; areas keep it for nothing but the file)
//          1    attribute count A; A attributes: 1 title length and title (0: none),
//               2 description length and description (shown by the point query)
//          4    depth in metres, IEEE single, finite, |depth| <= 20 000 (kinds 4 and 5 only)
//               geometry:
//                 area: 2 ring count (1 or more), each ring 4 point count (3 or more) and
//                       its points; the first ring is the outline, the others holes
//                       (filled even-odd)
//                 line, contour: 4 point count (2 or more) and the points
//                 point, sounding, icon: one point
#include "platform/dd_path.h"
#include "position/nv.h"
#include "tamrisk/kimfile_priv.h"
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Quillon
{
namespace
{
constexpr char MAIN_MAGIC[4] = {'Q', 'K', 'I', 'M'};
constexpr char SEGMENT_MAGIC[4] = {'Q', 'K', 'S', 'G'};
constexpr size_t SEGMENT_HEADER = 24;
constexpr U32 MAX_MAIN_BYTES = 16u << 20;     // themes and icons only
constexpr U32 MAX_SEGMENT_BYTES = 512u << 20; // one segment file
constexpr size_t MAX_NAME = 63;
constexpr size_t MAX_THEMES = 8;
constexpr U32 MAX_ICON_SIDE = 64;
constexpr U8 MAX_LINE_WIDTH = 15;
constexpr double MAX_DEPTH = 20000.0;
constexpr S32 MAX_LON = 1800000000, MAX_LAT = 900000000;

// Little-endian fields over a byte range; any read past its end is a FormatError naming the
// file and the offset.
class ByteReader
{
  public:
    ByteReader(const U8* p, size_t n, const std::string& what) : m_p(p), m_n(n), m_what(what) {}
    size_t offset() const { return m_at; }
    size_t left() const { return m_n - m_at; }
    [[noreturn]] void fail(const std::string& why) const
    {
        throw FormatError(m_what + " at byte " + std::to_string(m_at) + ": " + why);
    }
    void need(size_t n) const
    {
        if (n > left()) fail("ends early");
    }
    U8 u8()
    {
        need(1);
        return m_p[m_at++];
    }
    U16 u16()
    {
        need(2);
        const U16 v = (U16)(m_p[m_at] | m_p[m_at + 1] << 8);
        m_at += 2;
        return v;
    }
    U32 u32()
    {
        need(4);
        const U32 v =
            (U32)m_p[m_at] | (U32)m_p[m_at + 1] << 8 | (U32)m_p[m_at + 2] << 16 | (U32)m_p[m_at + 3] << 24;
        m_at += 4;
        return v;
    }
    S8 s8() { return (S8)u8(); }
    S16 s16() { return (S16)u16(); }
    S32 s32() { return (S32)u32(); }
    float f32()
    {
        const U32 bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string text(size_t n)
    {
        need(n);
        std::string s(reinterpret_cast<const char*>(m_p + m_at), n);
        if (s.find('\0') != std::string::npos) fail("a text holds a NUL byte");
        m_at += n;
        return s;
    }
    void bytes(size_t n, std::vector<U8>& out)
    {
        need(n);
        out.assign(m_p + m_at, m_p + m_at + n);
        m_at += n;
    }
    void magic(const char (&m)[4])
    {
        need(4);
        if (std::memcmp(m_p + m_at, m, 4) != 0) fail("not a chart file (magic)");
        m_at += 4;
    }
    void end() const
    {
        if (left() != 0) fail(std::to_string(left()) + " bytes after the end");
    }

  private:
    const U8* m_p;
    size_t m_n;
    size_t m_at = 0;
    std::string m_what;
};

class Fd
{
  public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0) close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

// The first want bytes of a file (all of it when want is 0), which must hold at most limit
// bytes; expectSize, when not 0, is the size the file must have.
std::vector<U8> ReadFile(const std::string& path, size_t want, U32 limit, U32 expectSize)
{
    const std::string real = DD_PATH_sResolve(path.c_str());
    Fd fd(open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)); // a FIFO must not block the render
    if (fd.get() < 0)
    {
        const std::string why = path + ": cannot be opened (" + strerror(errno) + ")";
        if (errno == ENOENT) throw MissingFile(why);
        throw FormatError(why);
    }
    struct stat st;
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw FormatError(path + ": not a file");
    if ((U64)st.st_size > limit)
        throw FormatError(path + ": " + std::to_string(st.st_size) + " bytes, too large");
    if (expectSize != 0 && (U64)st.st_size != expectSize)
        throw FormatError(path + ": " + std::to_string(st.st_size) + " bytes, the set names " +
                          std::to_string(expectSize));
    const size_t n = want != 0 ? std::min(want, (size_t)st.st_size) : (size_t)st.st_size;
    std::vector<U8> out(n);
    size_t got = 0;
    while (got < n)
    {
        const ssize_t r = read(fd.get(), out.data() + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) throw FormatError(path + ": read failed");
        got += (size_t)r;
    }
    return out;
}

// "<base>.kNN" beside the main file "<base>.kim" (any other extension is replaced too).
std::string SegmentPath(const std::string& mainPath, U32 n)
{
    std::string base = mainPath;
    const size_t slash = base.rfind('/');
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    char ext[8];
    snprintf(ext, sizeof ext, ".k%02u", (unsigned)n);
    return base + ext;
}

TamriskTextStyle ReadStyle(ByteReader& r)
{
    TamriskTextStyle s = {};
    s.fontFamily = (TamriskFontFamilyType)r.u8();
    s.uSize = r.u8();
    s.textColor = r.u16();
    s.uOutlineThickness = r.u8();
    s.outlineColor = r.u16();
    s.uBackground = r.u8();
    s.backgroundColor = r.u16();
    s.uPixelPadding = r.u8();
    s.uTransparency = r.u8();
    s.uStrokeThickness = r.u8();
    s.strokeColor = r.u16();
    s.textPosition = (TamriskTextPositionType)r.u8();
    s.textJustification = (TamriskTextJustificationType)r.u8();
    s.horizontalOffset = r.s8();
    s.verticalOffset = r.s8();
    s.tracking = r.s16();
    s.upperCase = r.u8();
    return s;
}

std::shared_ptr<Icon> ReadIcon(ByteReader& r)
{
    auto icon = std::make_shared<Icon>();
    const U32 w = r.u8(), h = r.u8();
    if (w == 0 || h == 0 || w > MAX_ICON_SIDE || h > MAX_ICON_SIDE)
        r.fail("icon of " + std::to_string(w) + " x " + std::to_string(h));
    icon->offset.x = r.s8();
    icon->offset.y = r.s8();
    icon->key = r.u8();
    if (icon->key > 15) r.fail("transparent index " + std::to_string(icon->key));
    r.bytes((w * h + 1) / 2, icon->pixels);
    icon->icon.pBitmap = icon->pixels.data();
    icon->icon.pMask = &icon->key;
    icon->icon.nWidth = (S32)w;
    icon->icon.nHeight = (S32)h;
    icon->icon.eCompression = ICON_TRANSPARENT_COLOR;
    return icon;
}

std::shared_ptr<Theme> ReadTheme(ByteReader& r)
{
    auto t = std::make_shared<Theme>();
    const size_t nameLen = r.u8();
    if (nameLen == 0 || nameLen > MAX_NAME) r.fail("theme name of " + std::to_string(nameLen) + " bytes");
    t->name = r.text(nameLen);
    t->background = r.u16();
    const U32 classes = r.u8();
    std::vector<std::pair<U8, U8>> refs; // text style and icon of each class, checked below
    for (U32 i = 0; i < classes; ++i)
    {
        ClassStyle c;
        const U8 flags = r.u8();
        c.bFill = (flags & 1) != 0;
        c.bLine = (flags & 2) != 0;
        const auto limit = [](U32 code) { return code == 0 ? 0.0 : std::ldexp(1.0, (int)(2 * code + 1)); };
        c.shownFrom = limit((flags >> 2) & 7);
        c.shownBelow = limit((flags >> 5) & 7);
        c.areaColour = r.u16();
        c.lineColour = r.u16();
        c.lineWidth = r.u8();
        if (c.lineWidth > MAX_LINE_WIDTH) r.fail("line width " + std::to_string(c.lineWidth));
        const U8 style = r.u8(), icon = r.u8();
        refs.emplace_back(style, icon);
        c.textStyle = style == 0xFF ? TAMRISK_NO_TEXT_STYLE : style;
        c.icon = icon == 0xFF ? TAMRISK_NO_TEXT_STYLE : icon;
        t->classes.push_back(c);
    }
    const U32 styles = r.u8();
    for (U32 i = 0; i < styles; ++i)
        t->styles.push_back(ReadStyle(r));
    const U32 icons = r.u8();
    for (U32 i = 0; i < icons; ++i)
        t->icons.push_back(ReadIcon(r));
    for (const auto& ref : refs)
    {
        if (ref.first != 0xFF && ref.first >= styles)
            r.fail("theme " + t->name + ": a class names text style " + std::to_string(ref.first));
        if (ref.second != 0xFF && ref.second >= icons)
            r.fail("theme " + t->name + ": a class names icon " + std::to_string(ref.second));
    }
    return t;
}

void ReadIdentity(ByteReader& r, const Header& h, U32 number)
{
    if (r.u16() != h.version) r.fail("version differs from the main file's");
    const U32 n = r.u16();
    if (n != number) r.fail("segment number " + std::to_string(n));
    const U32 major = r.u32(), minor = r.u32(), build = r.u32();
    if (major != h.partMajor || minor != h.partMinor || build != h.build1000)
        r.fail("belongs to another edition (" + std::to_string(major) + "-" + std::to_string(minor) + ")");
}

POINT ReadPoint(ByteReader& r, Feature& f, bool first)
{
    const S32 lon = r.s32(), lat = r.s32();
    if (lon < -MAX_LON || lon > MAX_LON || lat < -MAX_LAT || lat > MAX_LAT) r.fail("position off the world");
    const POINT p = ToMM(lat * 1e-7, lon * 1e-7);
    if (first)
    {
        f.lat = lat * 1e-7;
        f.lon = lon * 1e-7;
    }
    f.box.extend(p.x, p.y);
    return p;
}

void ReadRun(ByteReader& r, Feature& f, U32 count)
{
    if (count > r.left() / 8) r.fail(std::to_string(count) + " points, more than the file holds");
    std::vector<POINT> run;
    run.reserve(count);
    for (U32 i = 0; i < count; ++i)
        run.push_back(ReadPoint(r, f, f.rings.empty() && i == 0));
    f.rings.push_back(std::move(run));
}

Feature ReadFeature(ByteReader& r)
{
    Feature f;
    const U8 kind = r.u8();
    if (kind < (U8)Kind::Area || kind > (U8)Kind::Icon) r.fail("feature kind " + std::to_string(kind));
    f.kind = (Kind)kind;
    f.cls = r.u8();
    f.bLinkTextAndIcon = (r.u8() & 1) != 0;
    f.label = r.text(r.u8());
    const U32 attributes = r.u8();
    for (U32 i = 0; i < attributes; ++i)
    {
        Attribute a;
        a.title = r.text(r.u8());
        a.description = r.text(r.u16());
        f.attributes.push_back(std::move(a));
    }
    if (f.kind == Kind::Sounding || f.kind == Kind::Contour)
    {
        f.depth = r.f32();
        if (!std::isfinite(f.depth) || std::fabs(f.depth) > MAX_DEPTH) r.fail("depth out of range");
    }
    switch (f.kind)
    {
    case Kind::Area:
    {
        const U32 rings = r.u16();
        if (rings == 0) r.fail("area without rings");
        for (U32 i = 0; i < rings; ++i)
        {
            const U32 n = r.u32();
            if (n < 3) r.fail("ring of " + std::to_string(n) + " points");
            ReadRun(r, f, n);
        }
        break;
    }
    case Kind::Line:
    case Kind::Contour:
    {
        const U32 n = r.u32();
        if (n < 2) r.fail("line of " + std::to_string(n) + " points");
        ReadRun(r, f, n);
        break;
    }
    default:
        ReadRun(r, f, 1);
        break;
    }
    return f;
}

std::shared_ptr<ChartSet> ReadMain(const std::string& path)
{
    const std::vector<U8> bytes = ReadFile(path, 0, MAX_MAIN_BYTES, 0);
    ByteReader r(bytes.data(), bytes.size(), path);
    auto set = std::make_shared<ChartSet>();
    Header& h = set->header;
    r.magic(MAIN_MAGIC);
    h.version = r.u16();
    if (h.version != FILE_VERSION) r.fail("version " + std::to_string(h.version) + " is not read");
    const U32 segments = r.u16();
    if (segments > MAX_SEGMENTS) r.fail(std::to_string(segments) + " segments");
    h.partMajor = r.u32();
    h.partMinor = r.u32();
    h.build1000 = r.u32();
    const size_t buildLen = r.u8();
    if (buildLen > MAX_NAME) r.fail("build text of " + std::to_string(buildLen) + " bytes");
    h.bHasBuildText = buildLen != 0;
    h.buildText = r.text(buildLen);
    for (U32 i = 0; i < segments; ++i)
    {
        const U32 size = r.u32();
        if (size < SEGMENT_HEADER || size > MAX_SEGMENT_BYTES)
            r.fail("segment " + std::to_string(i + 1) + " of " + std::to_string(size) + " bytes");
        h.segmentSizes.push_back(size);
    }
    const size_t themes = r.u8();
    if (themes == 0 || themes > MAX_THEMES) r.fail(std::to_string(themes) + " themes");
    for (size_t i = 0; i < themes; ++i)
        set->themes.push_back(ReadTheme(r));
    r.end();
    return set;
}
} // namespace

std::shared_ptr<ChartSet> ChartSet::Check(const std::string& path)
{
    std::shared_ptr<ChartSet> set = ReadMain(path);
    const Header& h = set->header;
    for (U32 n = 1; n <= h.segmentSizes.size(); ++n)
    {
        const std::string seg = SegmentPath(path, n);
        std::vector<U8> head;
        try
        {
            head = ReadFile(seg, SEGMENT_HEADER, MAX_SEGMENT_BYTES, h.segmentSizes[n - 1]);
        }
        catch (const MissingFile& e)
        {
            throw FormatError(e.what()); // a segment missing is a damaged set
        }
        ByteReader r(head.data(), head.size(), seg);
        r.magic(SEGMENT_MAGIC);
        ReadIdentity(r, h, n);
    }
    return set;
}

std::shared_ptr<ChartSet> ChartSet::Load(const std::string& path)
{
    std::shared_ptr<ChartSet> set = Check(path);
    const Header& h = set->header;
    for (U32 n = 1; n <= h.segmentSizes.size(); ++n)
    {
        const std::string segPath = SegmentPath(path, n);
        const std::vector<U8> bytes = ReadFile(segPath, 0, MAX_SEGMENT_BYTES, h.segmentSizes[n - 1]);
        ByteReader r(bytes.data(), bytes.size(), segPath);
        r.magic(SEGMENT_MAGIC);
        ReadIdentity(r, h, n);
        auto seg = std::make_shared<Segment>();
        seg->number = n;
        const U32 count = r.u32();
        // Every feature takes at least 13 bytes: a count beyond that is damage, not a reason to
        // reserve memory.
        if (count > r.left() / 13) r.fail(std::to_string(count) + " features, more than the file holds");
        seg->features.reserve(count);
        for (U32 i = 0; i < count; ++i)
        {
            seg->features.push_back(ReadFeature(r));
            const Box& b = seg->features.back().box;
            seg->boxMM.extend(b.left, b.bottom);
            seg->boxMM.extend(b.right, b.top);
        }
        r.end();
        if (!seg->boxMM.empty())
        {
            seg->boxWM.extend(seg->boxMM.left * MM_TO_WM, WebY(seg->boxMM.bottom));
            seg->boxWM.extend(seg->boxMM.right * MM_TO_WM, WebY(seg->boxMM.top));
        }
        set->segments.push_back(std::move(seg));
    }
    return set;
}

size_t ChartSet::themeIndex(const char* name) const
{
    if (name != nullptr)
        for (size_t i = 0; i < themes.size(); ++i)
            if (themes[i]->name == name) return i;
    return 0;
}

U32 Theme::itemStyle(U8 cls) const
{
    if (cls >= classes.size()) return TAMRISK_NO_TEXT_STYLE;
    const U32 s = classes[cls].textStyle;
    if (s == TAMRISK_NO_TEXT_STYLE) return s;
    const S32 family = styles[s].fontFamily;
    return family == TamriskFontFamilyType_MyriadProRegular || family == TamriskFontFamilyType_MyriadProBold
               ? s
               : TAMRISK_NO_TEXT_STYLE;
}

Icon* Theme::classIcon(U8 cls) const
{
    if (cls >= classes.size() || classes[cls].icon == TAMRISK_NO_TEXT_STYLE) return nullptr;
    return icons[classes[cls].icon].get();
}

POINT ToMM(double lat, double lon)
{
    const POSITION p = {std::clamp(lat, -80.0, 80.0), std::clamp(lon, -180.0, 180.0)};
    POINT out = {0, 0};
    (void)nv_DegrToMeter(&p, &out);
    return out;
}

void ToDegrees(double x, double y, double* lat, double* lon)
{
    x = std::remainder(x, WORLD_MM);
    const POINT p = {(S32)std::lround(std::clamp(x, -(double)NV_HALF_WORLD_MM, (double)NV_HALF_WORLD_MM)),
                     (S32)std::lround(std::clamp(y, -(double)NV_Y_LIMIT_MM, (double)NV_Y_LIMIT_MM))};
    POSITION out = {0, 0};
    (void)nv_MeterToDegr(&p, &out);
    *lat = out.lat;
    *lon = out.lon;
}

double WebY(double mmY)
{
    const POINT p = {0, (S32)std::lround(std::clamp(mmY, -(double)NV_Y_LIMIT_MM, (double)NV_Y_LIMIT_MM))};
    POSITION pos = {0, 0};
    (void)nv_MeterToDegr(&p, &pos);
    constexpr double R = 6378137.0, PI = 3.14159265358979323846;
    return R * std::log(std::tan(PI / 4 + pos.lat * PI / 360));
}
} // namespace Quillon

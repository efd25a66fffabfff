// The view of an instance and the render: projection with the view's rotation, the scan-line
// area filler, the lines, and the render items and text styles handed back for labels.
#include "graphics/g_line.h"
#include "graphics/g_pixel.h"
#include "tamrisk/kimfile_priv.h"
#include <cmath>
#include <deque>

namespace Quillon
{
namespace
{
// Draws a chart set into a bitmap for one instance and leaves the label lists on that instance.
// FindBoundaries has to come first: it turns the bitmap's corners back into chart coordinates and
// stores the view boxes, without which Draw throws. Draw then has a Renderer pick the features
// that meet those boxes, paint background, areas and lines through View's projection, and gather
// the render items. The lists live on the heap behind pvEngineLists, and the instance's style and
// item pointers point into them until FreeLists deletes them.
constexpr double TWO_20 = 1048576.0;
constexpr double PI = 3.14159265358979323846;
// Features are taken for a view when their box comes this many pixels near it (the widest line).
constexpr double CULL_MARGIN_PX = 16.0;

// The lists behind an instance's text styles and render items.
struct ItemStore
{
    std::vector<POINT> points;
    std::string text;
    float depth = 0;
    POINT offset = {0, 0};
};
// items may reallocate while it grows, so Draw reads its address only after the run. The stores
// cannot move like that, because each finished item already holds pointers into its own store.
struct RenderLists
{
    std::vector<TamriskTextStyle> styles;
    std::deque<ItemStore> stores; // stable addresses for the items' pointers
    std::vector<TamriskRenderItem> items;
};

// Liang-Barsky: the part of (x0, y0)-(x1, y1) inside [l, r] x [b, t]; false when none.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double l, double b, double r, double t)
{
    // t0 and t1 bound the kept part as fractions of the segment. For (-10, 0)-(10, 20) in [0, 10]
    // x [0, 20] the left side gives t0 = 10/20 = 0.5 and t1 stays 1, so the result is (0, 10)-(10,
    // 20).
    double t0 = 0, t1 = 1;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - l, r - x0, y0 - b, t - y0};
    for (int i = 0; i < 4; ++i)
    {
        // The segment runs parallel to this side, so there is no crossing to divide for: it is
        // either wholly outside or not limited by this side.
        if (p[i] == 0)
        {
            if (q[i] < 0) return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1) return false;
    }
    // The start is copied because x0 and y0 are overwritten before the end is worked out from
    // them. On a false return the caller's points are unchanged.
    const double ox = x0, oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

// Even-odd scan-line filler: pixel (x, y) is inside when its centre lies inside; an edge
// counts on the rows ceil(ylo) .. ceil(yhi) - 1, a span covers ceil(xa) .. ceil(xb) - 1.
class ScanlineFiller
{
  public:
    void add(double x0, double y0, double x1, double y1)
    {
        // A horizontal edge crosses no row, and dropping it here also keeps the slope's division
        // away from zero.
        if (y0 == y1) return;
        if (y0 > y1)
        {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        // An edge from y 0.5 to 3.0 gets rows 1 and 2, and one going on from 3.0 starts at row 3,
        // so a shared corner is counted once. An edge from 1.2 to 1.8 gives first 2 and last 1 and
        // is dropped.
        const double first = std::ceil(y0), last = std::ceil(y1) - 1;
        if (first > last) return;
        const double slope = (x1 - x0) / (y1 - y0);
        m_edges.push_back({first, last, x0 + (first - y0) * slope, slope});
    }
    void fill(const BITMAP& bmp, COLOR colour)
    {
        if (m_edges.empty()) return;
        // Sorting by first row lets the loop below take up edges with a single forward index, and
        // makes m_edges[0].first the lowest row of the shape.
        std::sort(m_edges.begin(), m_edges.end(),
                  [](const Edge& a, const Edge& b) { return a.first < b.first; });
        double top = m_edges[0].last;
        for (const Edge& e : m_edges)
            top = std::max(top, e.last);
        // The rows are clamped while still doubles, so a shape reaching far beyond the bitmap is
        // cut to the clip range before the casts to S32.
        const double y0 = std::max((double)bmp.s32ClipBottom, m_edges[0].first);
        const double y1 = std::min((double)bmp.s32ClipTop, top);
        if (y0 > y1) return;
        size_t next = 0;
        // These point into m_edges, so no edge may be added while a fill is running.
        std::vector<const Edge*> active;
        std::vector<double> xs;
        for (S32 y = (S32)y0; y <= (S32)y1; ++y)
        {
            // On the first row this also takes in edges that began below the clip range. Those
            // that ended there too are removed again just after, before they can give a crossing.
            while (next < m_edges.size() && m_edges[next].first <= y)
                active.push_back(&m_edges[next++]);
            active.erase(
                std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->last < y; }),
                active.end());
            xs.clear();
            for (const Edge* e : active)
                xs.push_back(e->x + (y - e->first) * e->slope);
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit, which is what leaves holes empty:
            // crossings at 2, 4, 6 and 9 paint 2 to 3 and 6 to 8. Closed rings give an even count
            // on every row.
            for (size_t i = 0; i + 1 < xs.size(); i += 2)
            {
                const double a = std::max((double)bmp.s32ClipLeft, std::ceil(xs[i]));
                const double b = std::min((double)bmp.s32ClipRight, std::ceil(xs[i + 1]) - 1);
                // An empty span must be skipped here, since a negative length cast to size_t would
                // become a huge count.
                if (a > b) continue;
                std::fill_n(G_PIXEL_pcolLogical(&bmp, (S32)a, y), (size_t)((S32)b - (S32)a + 1), colour);
            }
        }
    }

  private:
    struct Edge
    {
        double first, last; // rows
        double x, slope;    // x on the first row, x per row
    };
    std::vector<Edge> m_edges;
};

// One feature of the view and the shift (0 or a world's width) that brings it there.
struct Visible
{
    const Feature* f;
    double shift;
};

// Works for one render only: it keeps references to the instance, theme and bitmap, which must
// outlive it. Building its View throws FormatError when the instance's scale is not positive.
class Renderer
{
  public:
    Renderer(const TamriskInstance& inst, const Theme& theme, BITMAP& bmp)
        : m_inst(inst), m_theme(theme), m_bmp(bmp), m_view(inst)
    {
    }

    void run(const ChartSet& set, RenderLists& lists)
    {
        // Painting order decides what stays on top: all areas are filled before any line is drawn,
        // so no fill can cover a neighbour's outline. Within a pass, features keep the order in
        // which collect found them.
        background();
        const std::vector<Visible> visible = collect(set);
        for (const Visible& v : visible)
            if (v.f->kind == Kind::Area) area(v);
        for (const Visible& v : visible)
            if (v.f->kind == Kind::Area || v.f->kind == Kind::Line || v.f->kind == Kind::Contour) lines(v);
        lists.styles = m_theme.styles;
        for (const Visible& v : visible)
            item(v, lists);
    }

  private:
    // Null means the theme has no entry for the class. collect still keeps such a feature, so it
    // can become an item, while area and lines skip it.
    const ClassStyle* style(U8 cls) const
    {
        return cls < m_theme.classes.size() ? &m_theme.classes[cls] : nullptr;
    }

    void background()
    {
        // The clip limits are inclusive, hence the + 1 in the length. The test inside the loop
        // keeps an empty clip range from turning into a huge unsigned count.
        for (S32 y = m_bmp.s32ClipBottom; y <= m_bmp.s32ClipTop; ++y)
            if (m_bmp.s32ClipRight >= m_bmp.s32ClipLeft)
                std::fill_n(G_PIXEL_pcolLogical(&m_bmp, m_bmp.s32ClipLeft, y),
                            (size_t)(m_bmp.s32ClipRight - m_bmp.s32ClipLeft + 1), m_theme.background);
    }

    // The segments whose box meets the view in engine metres, then their features shown at
    // the view's scale whose box meets it in program metres, either where they lie or a
    // world's width to either side.
    std::vector<Visible> collect(const ChartSet& set) const
    {
        const TamriskViewBox& vm = m_inst.viewMM;
        const TamriskViewBox& vw = m_inst.viewWM;
        Box viewMM, viewWM;
        viewMM.extend(vm.dLeft, vm.dBottom);
        viewMM.extend(vm.dRight, vm.dTop);
        viewWM.extend(vw.dLeft, vw.dBottom);
        viewWM.extend(vw.dRight, vw.dTop);
        const double marginMM = CULL_MARGIN_PX * vm.dMetresPerPixel,
                     marginWM = CULL_MARGIN_PX * vw.dMetresPerPixel;
        std::vector<Visible> out;
        for (const auto& seg : set.segments)
        {
            // A cheap test on the whole segment, which spares the loop over its features. It uses
            // the viewWM box because the segment's box is in those units, while the features'
            // boxes are compared with viewMM.
            if (!viewWM.meetsShifted(seg->boxWM, WORLD_WM, marginWM)) continue;
            for (const Feature& f : seg->features)
            {
                const ClassStyle* c = style(f.cls);
                if (c != nullptr && !c->shownAt(vm.dMetresPerPixel)) continue;
                for (double k : Box::SHIFTS)
                    if (viewMM.meets(f.box, k * WORLD_MM, marginMM))
                    {
                        out.push_back({&f, k * WORLD_MM});
                        // Stopping at the first shift that fits keeps a feature from being listed,
                        // and so drawn and labelled, twice.
                        break;
                    }
            }
        }
        return out;
    }

    // The shift is added before the projection, because under a rotated view a world's width moves
    // a point in both x and y.
    void pixel(const Visible& v, const POINT& p, double* x, double* y) const
    {
        m_view.project(p.x + v.shift, p.y, x, y);
    }

    void area(const Visible& v)
    {
        const ClassStyle* c = style(v.f->cls);
        if (c == nullptr || !c->bFill) return;
        // All rings go into one filler, so an inner ring flips the even-odd count and is left
        // unpainted.
        ScanlineFiller filler;
        for (const auto& ring : v.f->rings)
        {
            double px, py;
            // Starting from the last point closes the ring. If the ring already repeats its first
            // point there, the extra edge has no height and the filler drops it. A ring must not
            // be empty.
            pixel(v, ring.back(), &px, &py);
            for (const POINT& p : ring)
            {
                double x, y;
                pixel(v, p, &x, &y);
                filler.add(px, py, x, y);
                px = x;
                py = y;
            }
        }
        filler.fill(m_bmp, c->areaColour);
    }

    void lines(const Visible& v)
    {
        const ClassStyle* c = style(v.f->cls);
        if (c == nullptr || !c->bLine || c->lineWidth == 0) return;
        // The clip box is widened by the line's width plus one, so a cut end and its thickness
        // fall outside the visible part. A line of width 3 is cut 4 pixels beyond the clip limits.
        const double m = c->lineWidth + 1;
        for (const auto& run : v.f->rings)
        {
            const bool bClosed = v.f->kind == Kind::Area;
            double px, py;
            pixel(v, bClosed ? run.back() : run.front(), &px, &py);
            // A closed run of four points gives four segments, an open one three, as it has no
            // segment back to its start.
            for (size_t i = bClosed ? 0 : 1; i < run.size(); ++i)
            {
                double x, y;
                pixel(v, run[i], &x, &y);
                double x0 = px, y0 = py, x1 = x, y1 = y;
                // Clipping comes before rounding so that far-off points, common when zoomed in,
                // are brought near the bitmap before the casts to S32.
                if (ClipSegment(x0, y0, x1, y1, m_bmp.s32ClipLeft - m, m_bmp.s32ClipBottom - m,
                                m_bmp.s32ClipRight + m, m_bmp.s32ClipTop + m))
                {
                    POINT a = {(S32)std::lround(x0), (S32)std::lround(y0)};
                    POINT b = {(S32)std::lround(x1), (S32)std::lround(y1)};
                    if (c->lineWidth <= 1)
                        G_LINE_vDraw(&m_bmp, c->lineColour, &a, &b);
                    else
                        G_LINE_vDrawThick(&m_bmp, c->lineColour, &a, &b, c->lineWidth);
                }
                // The next segment starts from the unclipped point; going on from the clipped one
                // would bend the line.
                px = x;
                py = y;
            }
        }
    }

    bool inside(const POINT& p) const
    {
        return p.x >= 0 && p.x <= m_bmp.pixels_wide && p.y >= 0 && p.y <= m_bmp.pixels_high;
    }

    // The longest piece of the run inside the image, in the run's direction.
    bool labelSegment(const Visible& v, POINT* a, POINT* b, double* degrees) const
    {
        const auto& run = v.f->rings.front();
        // Starting at 1.0 leaves out pieces shorter than a pixel, whose direction means little.
        // Among equal lengths the later piece wins. The outputs are written only when a piece is
        // found.
        double best = 1.0;
        bool bFound = false;
        double px, py;
        pixel(v, run.front(), &px, &py);
        for (size_t i = 1; i < run.size(); ++i)
        {
            double x, y;
            pixel(v, run[i], &x, &y);
            double x0 = px, y0 = py, x1 = x, y1 = y;
            if (ClipSegment(x0, y0, x1, y1, 0, 0, m_bmp.pixels_wide, m_bmp.pixels_high))
            {
                const double len = std::hypot(x1 - x0, y1 - y0);
                if (len >= best)
                {
                    best = len;
                    bFound = true;
                    *a = {(S32)std::lround(x0), (S32)std::lround(y0)};
                    *b = {(S32)std::lround(x1), (S32)std::lround(y1)};
                    *degrees = std::atan2(y1 - y0, x1 - x0) * 180.0 / PI;
                }
            }
            px = x;
            py = y;
        }
        return bFound;
    }

    void item(const Visible& v, RenderLists& lists) const
    {
        const Feature& f = *v.f;
        if (f.kind == Kind::Area) return;
        const U32 styleIndex = m_theme.itemStyle(f.cls);
        ItemStore s;
        TamriskRenderItem it = {};
        it.uTextStyleIndex = styleIndex;
        it.bRenderThisItem = TRUE;
        bool bText = false, bDepth = false, bOffset = false;
        if (f.kind == Kind::Line || f.kind == Kind::Contour)
        {
            // Lines and contours exist as items only for their text or depth, so without a text
            // style there is nothing to hand back.
            if (styleIndex == TAMRISK_NO_TEXT_STYLE) return;
            bText = f.kind == Kind::Line;
            bDepth = f.kind == Kind::Contour;
            if (bText && f.label.empty()) return;
            POINT a, b;
            if (!labelSegment(v, &a, &b, &it.dRotationInDegrees)) return;
            s.points = {a, b};
        }
        else
        {
            double x, y;
            pixel(v, f.rings.front().front(), &x, &y);
            const POINT p = {(S32)std::lround(x), (S32)std::lround(y)};
            if (!inside(p)) return;
            s.points = {p};
            if (f.kind == Kind::Sounding)
            {
                if (styleIndex == TAMRISK_NO_TEXT_STYLE || !m_inst.bSpotSoundingVisible) return;
                bDepth = true;
            }
            else
            {
                bText = styleIndex != TAMRISK_NO_TEXT_STYLE && !f.label.empty();
                Icon* icon = m_theme.classIcon(f.cls);
                if (!bText && icon == nullptr) return;
                // An item with only an icon must not name a text style, even if its class has one.
                if (!bText) it.uTextStyleIndex = TAMRISK_NO_TEXT_STYLE;
                if (icon != nullptr)
                {
                    // The icon is pointed at, not copied, so what classIcon returned has to
                    // outlive the item.
                    it.icon = &icon->icon;
                    s.offset = icon->offset;
                    bOffset = true;
                }
                it.bLinkTextAndIcon = (f.bLinkTextAndIcon && bText && it.icon != nullptr) ? TRUE : FALSE;
            }
        }
        if (bText) s.text = f.label;
        s.depth = f.depth;
        lists.stores.push_back(std::move(s));
        // The pointers are taken only after the store has reached its final place: moving a short
        // string can change the address of its characters, so a pointer into s could be left
        // dangling.
        ItemStore& kept = lists.stores.back();
        it.nPoints = (U32)kept.points.size();
        it.ptLocationBitmap = kept.points.data();
        it.text = bText ? &kept.text[0] : nullptr;
        it.depth = bDepth ? &kept.depth : nullptr;
        it.ptOffsetInPixel = bOffset ? &kept.offset : nullptr;
        lists.items.push_back(it);
    }

    const TamriskInstance& m_inst;
    const Theme& m_theme;
    BITMAP& m_bmp;
    View m_view;
};
} // namespace

View::View(const TamriskInstance& inst)
{
    if (inst.nPixelsPerMMM <= 0) throw FormatError("scale " + std::to_string(inst.nPixelsPerMMM));
    m_cx = inst.ptCenterMM.x;
    m_cy = inst.ptCenterMM.y;
    m_ox = inst.CenterOffset.x;
    m_oy = inst.CenterOffset.y;
    // The overlays turn by the context's 1/1024 sine and cosine; the chart turns alike.
    m_cos = inst.RotContext.IntCosAngle / 1024.0;
    m_sin = inst.RotContext.IntSinAngle / 1024.0;
    // With both values at zero, project would put every point on the centre and unproject would
    // divide by zero.
    if (m_cos == 0 && m_sin == 0) m_cos = 1; // a context never set: no rotation
    m_scale = inst.nPixelsPerMMM / TWO_20;
    // Pixel size is the inverse of the scale: nPixelsPerMMM = 1024 gives 1048576 / 1024 = 1024
    // units per pixel.
    m_mmPerPixel = TWO_20 / inst.nPixelsPerMMM;
}

void View::project(double x, double y, double* px, double* py) const
{
    const double dx = x - m_cx, dy = y - m_cy;
    *px = m_ox + (dx * m_cos - dy * m_sin) * m_scale;
    *py = m_oy + (dx * m_sin + dy * m_cos) * m_scale;
}

void View::unproject(double px, double py, double* x, double* y) const
{
    const double rx = (px - m_ox) / m_scale, ry = (py - m_oy) / m_scale;
    // Sine and cosine cut to 1/1024 steps do not square to exactly 1. At 45 degrees, 724 and 724
    // give 1048352 / 1048576, about 0.9998. Dividing by it makes this the exact inverse of
    // project.
    const double det = m_cos * m_cos + m_sin * m_sin;
    *x = m_cx + (rx * m_cos + ry * m_sin) / det;
    *y = m_cy + (ry * m_cos - rx * m_sin) / det;
}

void FindBoundaries(TamriskInstance& inst)
{
    // Cleared first, so that if anything below throws, the view stays marked invalid and Draw
    // refuses it.
    inst.bViewValid = FALSE;
    inst.viewMM = {};
    inst.viewWM = {};
    const double w = inst.Bitmap.iWidth, h = inst.Bitmap.iHeight;
    if (w <= 0 || h <= 0) throw FormatError("an empty render target");
    const View v(inst);
    // All four corners are needed because under rotation any of them can be the extreme one. A
    // square view turned by 45 degrees gets a box about 1.41 times its side.
    Box b;
    for (const double px : {0.0, w})
        for (const double py : {0.0, h})
        {
            double x, y;
            v.unproject(px, py, &x, &y);
            b.extend(x, y);
        }
    double cx, cy;
    v.unproject(w / 2, h / 2, &cx, &cy);
    inst.viewMM = {b.left, b.bottom, b.right, b.top, cx, cy, v.mmPerPixel()};
    inst.viewWM = {b.left * MM_TO_WM, WebY(b.bottom), b.right * MM_TO_WM,       WebY(b.top),
                   cx * MM_TO_WM,     WebY(cy),       v.mmPerPixel() * MM_TO_WM};
    inst.bViewValid = TRUE;
}

// The stored boxes choose the features, but the projection is built anew from the instance. After
// a change of centre, scale or rotation, FindBoundaries must therefore run again before this.
void Draw(TamriskInstance& inst, ChartSet& set, BITMAP& bmp)
{
    if (!inst.bViewValid) throw FormatError("no view (the boundaries were not found)");
    if (bmp.pBuffer == nullptr) throw FormatError("a bitmap without pixels");
    const size_t theme = set.themeIndex(inst.themeName);
    set.lastTheme = theme;
    // Held by a unique_ptr until the end: if rendering throws, the lists are freed and the
    // instance's old pointers stay as they were.
    auto lists = std::make_unique<RenderLists>();
    Renderer(inst, *set.themes[theme], bmp).run(set, *lists);
    inst.nTextStyleCount = (U32)lists->styles.size();
    inst.textStyles = lists->styles.empty() ? nullptr : lists->styles.data();
    inst.nRenderItemCount = (U32)lists->items.size();
    inst.renderItems = lists->items.empty() ? nullptr : lists->items.data();
    // From here the instance owns the lists. The former pointer is overwritten without being
    // deleted, so FreeLists belongs before a second Draw on the same instance.
    inst.pvEngineLists = lists.release();
}

void FreeLists(TamriskInstance& inst)
{
    // The cast restores the type that Draw released, which delete needs to run the destructors.
    // Deleting null does nothing, so calling this twice in a row is harmless.
    delete static_cast<RenderLists*>(inst.pvEngineLists);
    inst.pvEngineLists = nullptr;
    inst.nTextStyleCount = 0;
    inst.textStyles = nullptr;
    inst.nRenderItemCount = 0;
    inst.renderItems = nullptr;
}
} // namespace Quillon

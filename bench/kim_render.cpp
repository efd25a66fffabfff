// The vector-tile engine's render of a 1024 x 768 chart image (view, background, areas, lines,
// render items) of a busy generated set: 120 areas of 400 points (each with a hole), 300 lines
// of 60 points, 2 000 soundings and 300 labelled points over the view and round it, in three
// segments. North up, and turned 30 degrees; and north up with the adapter's labels placed and
// drawn after the engine's work (soundings, depth labels, texts and icons), in the same run, and
// the label phase alone (the engine's work of each render untimed).
#include "tasks/task_table.h"
#include "chart/u_chart_generic_priv.h"
#include "fixtures/kim_gen.h"
#include "graphics/g_truetype.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "graphics/g_buffers.h"
#include "position/nv.h"
#include "tamrisk/kimfile.h"
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace
{
constexpr S32 SCALE17 = 32768;
// The areas come to 48 000 outline points and 4 800 hole points, the lines to 18 000 points.
constexpr int AREAS = 120, AREA_POINTS = 400, LINES = 300, LINE_POINTS = 60, SOUNDINGS = 2000, PLACES = 300;

// A repeatable spread of numbers in [0, 1).
double Spread(int i, int k)
{
    // The fraction of a large multiple of a sine: the same i and k give the same number on every
    // run. The absolute value comes first because fmod keeps the sign of its argument. Callers use
    // i for the object and k for the property, so one object's position and size do not follow
    // each other.
    return std::fmod(std::fabs(std::sin(i * 12.9898 + k * 78.233) * 43758.5453), 1.0);
}

// Builds the set on the first call and returns the same open handle to every render afterwards. It
// aborts if the set cannot be written or opened, so no benchmark can time an empty chart.
KimFileH prvSet()
{
    static KimFileH s_h = nullptr;
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            // The sample supplies everything but the features: its segments are replaced by three
            // empty ones, for areas, for lines, and for soundings with labelled points.
            kimgen::Set s = kimgen::Sample();
            s.segments.assign(3, kimgen::Segment{});
            // Over 0.4 x 0.5 degrees round the sample's centre: about twice the view.
            const auto at = [](double u, double v) { return kimgen::Pos{53.8 + 0.4 * u, 9.75 + 0.5 * v}; };
            for (int i = 0; i < AREAS; ++i)
            {
                const kimgen::Pos c = at(Spread(i, 1), Spread(i, 2));
                const double r = 0.005 + 0.03 * Spread(i, 3);
                std::vector<kimgen::Pos> outline, hole;
                for (int k = 0; k < AREA_POINTS; ++k)
                {
                    const double a = 2 * M_PI * k / AREA_POINTS;
                    // The factor runs from 0.4 to 1, so the radius stays positive and the
                    // seven-lobed outline cannot cross itself. Adding i turns the lobes
                    // differently for each area.
                    const double w = r * (0.7 + 0.3 * std::sin(7 * a + i));
                    // Near 54 degrees north a degree of longitude is about 0.59 as long as one of
                    // latitude, so the 0.6 keeps the shape about as high as it is wide.
                    outline.push_back({c.lat + w * std::sin(a) * 0.6, c.lon + w * std::cos(a)});
                    // Every tenth point also gives a hole point, 40 in all. The hole reaches at
                    // most 0.2 r from the centre and the outline comes no nearer than 0.4 r, so
                    // the hole lies inside.
                    if (k % 10 == 0)
                        hole.push_back({c.lat + 0.2 * w * std::sin(a) * 0.6, c.lon + 0.2 * w * std::cos(a)});
                }
                s.segments[0].features.push_back(
                    kimgen::Area(i % 2 ? kimgen::LAND : kimgen::SHALLOW, {outline, hole}));
            }
            for (int i = 0; i < LINES; ++i)
            {
                std::vector<kimgen::Pos> pts;
                double u = Spread(i, 4), v = Spread(i, 5);
                for (int k = 0; k < LINE_POINTS; ++k)
                {
                    pts.push_back(at(u, v));
                    // A step lies between -0.0012 and 0.0028, so lines drift towards higher u and
                    // v. A value past 1 wraps, 1.001 becoming 0.001, and the line then jumps
                    // across the whole area; one below 0 stays slightly negative.
                    u = std::fmod(u + 0.004 * (Spread(i, k) - 0.3), 1.0);
                    v = std::fmod(v + 0.004 * (Spread(k, i) - 0.3), 1.0);
                }
                // A hundred each of contours, named channel lines and unnamed coast lines; the
                // contour values run from 5 to 24.
                s.segments[1].features.push_back(
                    i % 3 == 0   ? kimgen::Contour(kimgen::DEPTH_CONTOUR, pts, 5.0f + i % 20)
                    : i % 3 == 1 ? kimgen::Line(kimgen::CHANNEL, pts, "Rinne")
                                 : kimgen::Line(kimgen::COAST, pts));
            }
            for (int i = 0; i < SOUNDINGS; ++i)
                s.segments[2].features.push_back(kimgen::Sounding(
                    kimgen::SPOT, at(Spread(i, 6), Spread(i, 7)), (float)(50 * Spread(i, 8))));
            for (int i = 0; i < PLACES; ++i)
                s.segments[2].features.push_back(
                    i % 2 ? kimgen::Point(kimgen::PLACE, at(Spread(i, 9), Spread(i, 10)), "Ort")
                          : kimgen::IconAt(kimgen::BUOY, at(Spread(i, 9), Spread(i, 10)), "B", true));
            char dir[] = "/tmp/lorvat-bench-kim-XXXXXX";
            if (mkdtemp(dir) == nullptr || !kimgen::Write(s, dir)) abort();
            s_h = KimFile_Open((std::string(dir) + "/jqbmus.kim").c_str());
            std::filesystem::remove_all(dir);
            // Tested only after the directory is gone, so a failed open leaves no files behind
            // either. With a good handle, files still open or mapped stay readable on Linux after
            // their names are removed.
            if (s_h == nullptr) abort();
        });
    return s_h;
}

enum LABELS
{
    NO_LABELS,
    WITH_LABELS,
    LABELS_ONLY // the engine's work untimed: the label phase alone, against the render without it
};

// Each pass finds the boundaries, draws areas and lines, optionally draws the labels from the
// render items, then frees the lists it built. The labels must come before the freeing.
void Render(benchmark::State& state, double degrees, LABELS eLabels = NO_LABELS)
{
    static std::once_flag text;
    std::call_once(text,
                   []
                   {
                       TASK_TABLE_vInitServices();
                       (void)G_TRUETYPE_bInit();
                   });
    // Two 16-bit pixels share one U32, hence half the width: 393 216 words for the image.
    static std::vector<U32> pixels(1024 / 2 * 768);
    BITMAP bmp;
    (void)G_BUFFERS_pCreateBitmap(1024, 768, &bmp, pixels.data());
    TamriskInstance inst = {};
    inst.kimFile = prvSet();
    const POSITION centre = {kimgen::SAMPLE_CENTRE.lat, kimgen::SAMPLE_CENTRE.lon};
    (void)nv_DegrToMeter(&centre, &inst.ptCenterMM);
    // Half the width and height, which puts the chart centre in the middle of the image.
    inst.CenterOffset = {512, 384};
    inst.nPixelsPerMMM = SCALE17;
    (void)gr_ResetRotationContext(&inst.RotContext);
    (void)gr_SetRotationAngle(&inst.RotContext, degrees);
    inst.Bitmap = {1024, 768, nullptr};
    inst.bSpotSoundingVisible = TRUE;
    NAV_VIEW_INFO nvi = {};
    nvi.pBitmap = &bmp;
    U32 items = 0;
    for (auto _ : state)
    {
        // For LABELS_ONLY the timer runs only round the label call. It has to be running again at
        // the end of the pass, because the library stops it itself when the loop ends.
        if (eLabels == LABELS_ONLY) state.PauseTiming();
        (void)KimFile_FindBoundaries(&inst);
        (void)KimFile_DrawPolygonsAndLines(&inst, &bmp);
        // Read before KimFile_FreeLists, while the count still belongs to this pass.
        items = inst.nRenderItemCount;
        if (eLabels == LABELS_ONLY) state.ResumeTiming();
        if (eLabels != NO_LABELS) chart_generic::prvDrawRenderItems(&inst, &nvi, U_METRES, TRUE);
        if (eLabels == LABELS_ONLY) state.PauseTiming();
        KimFile_FreeLists(&inst);
        if (eLabels == LABELS_ONLY) state.ResumeTiming();
    }
    // A rate is divided by the measured time, so for LABELS_ONLY it counts label phases per second
    // and not whole images.
    state.counters["images/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["items"] = items;
}
} // namespace

static void BM_KimRenderNorthUp(benchmark::State& state)
{
    Render(state, 0);
}
// Judged by wall-clock time, so time the benchmark thread spends waiting is counted too.
BENCHMARK(BM_KimRenderNorthUp)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_KimRenderTurned(benchmark::State& state)
{
    Render(state, 30);
}
BENCHMARK(BM_KimRenderTurned)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_KimRenderNorthUpWithLabels(benchmark::State& state)
{
    Render(state, 0, WITH_LABELS);
}
BENCHMARK(BM_KimRenderNorthUpWithLabels)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_KimRenderNorthUpLabelsOnly(benchmark::State& state)
{
    Render(state, 0, LABELS_ONLY);
}
BENCHMARK(BM_KimRenderNorthUpLabelsOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

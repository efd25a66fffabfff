// The built-in base map: the generator's steps on a hand-made topology (an arc taken reversed,
// arcs joined at their shared point, a date-line step, a ring round the pole), and the set the
// build made, as scripts/simroot.sh installs it, through the vector-tile engine alone: the
// format check, its identity, and chart images of real places (water and shores, the date
// line, the whole world), each kept as a PNG under the test output.
#include "../../tools/gen/basemap.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "graphics/g_png.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "tamrisk/kimfile.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;
using basemap::Pt;

// ---- the generator's steps ----

// Quantized: longitude = 0.5 x - 180, latitude = 0.25 y - 90.
//   polygon 1: arc 0, then arc 1 reversed (~1 = -2): 10..14 E, 40..44 N
//   polygon 2: arc 2, an island from 178 E to 178 W across the date line, 60..62 N
//   polygon 3: arc 3, round the south pole at 70 to 72 S, one step from 179.5 E to 180 W
//   polygon 4: arc 4 from 170 E to 170 W, 10..20 N, with a hole (arc 5) from 178 W to 178 E,
//              14..16 N, that starts on the other side of the date line
const char* const TOPOLOGY = R"({"type": "Topology",
  "transform": {"scale": [0.5, 0.25], "translate": [-180, -90]},
  "objects": {"land": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "arcs": [[0, -2]]},
    {"type": "MultiPolygon", "arcs": [[[2]], [[3]], [[4], [5]]]}]}},
  "arcs": [
    [[380, 520], [8, 0], [0, 16]],
    [[380, 520], [0, 16], [8, 0]],
    [[716, 600], [-712, 0], [0, 8], [712, 0], [0, -8]],
    [[0, 80], [180, -8], [180, 8], [180, -8], [179, 4], [-719, 4]],
    [[700, 400], [-680, 0], [0, 40], [680, 0], [0, -40]],
    [[4, 416], [0, 8], [712, 0], [0, -8], [-712, 0]]]})";

using Run = std::vector<Pt>;
using Group = std::vector<Run>; // the rings of an area, or a line's one run

std::string Text(const Group& g)
{
    std::string s;
    for (const Run& r : g)
    {
        s += "[";
        for (const Pt& p : r)
            s += "(" + std::to_string(p.lon) + " " + std::to_string(p.lat) + ")";
        s += "]";
    }
    return s;
}

bool Same(const Run& a, const Run& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].lon - b[i].lon) > 1e-9 || std::fabs(a[i].lat - b[i].lat) > 1e-9) return false;
    return true;
}

// The same rings in the same order, each from any of its points on (rings) or as it is.
bool Same(const Group& got, const Group& want, bool rings)
{
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
    {
        bool bSame = false;
        for (size_t k = 0; k < (rings ? got[i].size() : 1) && !bSame; ++k)
        {
            Run turned = got[i];
            std::rotate(turned.begin(), turned.begin() + (long)k, turned.end());
            bSame = Same(turned, want[i]);
        }
        if (!bSame) return false;
    }
    return true;
}

// The features of a kind are of the class and are the expected ones (in any order).
void ExpectFeatures(const kimgen::Set& set, uint8_t kind, uint8_t cls, std::vector<Group> want)
{
    std::vector<Group> got;
    for (const kimgen::Segment& seg : set.segments)
        for (const kimgen::Feature& f : seg.features)
            if (f.kind == kind)
            {
                EXPECT_EQ(f.cls, cls);
                Group g;
                for (const auto& r : f.rings)
                {
                    g.emplace_back();
                    for (const kimgen::Pos& p : r)
                        g.back().push_back({p.lon, p.lat});
                }
                got.push_back(g);
            }
    for (const Group& w : want)
    {
        const auto it = std::find_if(got.begin(), got.end(),
                                     [&](const Group& g) { return Same(g, w, kind == kimgen::AREA); });
        EXPECT_TRUE(it != got.end()) << "missing " << Text(w);
        if (it != got.end()) got.erase(it);
    }
    for (const Group& g : got)
        ADD_FAILURE() << "unexpected " << Text(g);
}

TEST(BaseMapTool, AHandMadeTopologyGivesTheseAreasAndCoasts)
{
    const kimgen::Set set = basemap::MakeSet({basemap::ReadLand(TOPOLOGY)});
    ASSERT_EQ(set.segments.size(), 1u); // the smallest scale's one segment
    ExpectFeatures(
        set, kimgen::AREA, basemap::LAND_110M,
        {// arc 0 and arc 1 reversed, their shared point once
         {{{10, 40}, {14, 40}, {14, 44}, {10, 44}}},
         // across the date line: a piece on each side, cut at the map's edge
         {{{-180, 60}, {-178, 60}, {-178, 62}, {-180, 62}}},
         {{{178, 60}, {180, 60}, {180, 62}, {178, 62}}},
         // round the pole, closed along the bottom, which the map cuts at 80 S
         {{{-180, -70}, {-90, -72}, {0, -70}, {90, -72}, {179.5, -71}, {180, -70}, {180, -80}, {-180, -80}}},
         // each piece of the outline with the piece of the hole on its side
         {{{-180, 10}, {-170, 10}, {-170, 20}, {-180, 20}}, {{-178, 14}, {-178, 16}, {-180, 16}, {-180, 14}}},
         {{{170, 10}, {180, 10}, {180, 20}, {170, 20}}, {{180, 16}, {178, 16}, {178, 14}, {180, 14}}}});
    // The coast is the outlines without the cuts: nothing along the date line or the bottom.
    ExpectFeatures(set, kimgen::LINE, basemap::COAST_110M,
                   {{{{10, 40}, {14, 40}, {14, 44}, {10, 44}, {10, 40}}},
                    {{{-180, 60}, {-178, 60}, {-178, 62}, {-180, 62}}},
                    {{{178, 60}, {180, 60}}},
                    {{{180, 62}, {178, 62}, {178, 60}}},
                    {{{-180, -70}, {-90, -72}, {0, -70}, {90, -72}, {179.5, -71}, {180, -70}}},
                    {{{-180, 10}, {-170, 10}, {-170, 20}, {-180, 20}}},
                    {{{170, 10}, {180, 10}}},
                    {{{180, 20}, {170, 20}, {170, 10}}},
                    {{{-178, 14}, {-178, 16}, {-180, 16}}},
                    {{{-180, 14}, {-178, 14}}},
                    {{{180, 16}, {178, 16}, {178, 14}, {180, 14}}}});
}

TEST(BaseMapTool, BadTopologiesAreRefusedAndIsletsWithoutAreaLeftOut)
{
    const auto topo = [](const std::string& geometry, const std::string& arcs)
    {
        return R"({"type": "Topology", "transform": {"scale": [0.5, 0.25], "translate": [-180, -90]},
          "objects": {"land": )" +
               geometry + R"(}, "arcs": )" + arcs + "}";
    };
    const std::string square = "[[[380, 520], [8, 0], [0, 16]], [[380, 520], [0, 16], [8, 0]]]";
    struct Case
    {
        const char* what;
        std::string json;
        const char* error; // a part of the message; nullptr: read
        size_t polygons;
    };
    const std::vector<Case> cases = {
        {"the square", topo(R"({"type": "Polygon", "arcs": [[0, -2]]})", square), nullptr, 1},
        {"not JSON", "{\"type\": ", "not a land topology", 0},
        {"a feature collection", R"({"type": "FeatureCollection"})", "not a TopoJSON topology", 0},
        {"an arc that does not exist", topo(R"({"type": "Polygon", "arcs": [[0, 7]]})", square),
         "does not exist", 0},
        {"arcs that do not meet", topo(R"({"type": "Polygon", "arcs": [[0, 1]]})", square), "does not start",
         0},
        {"a ring that does not close", topo(R"({"type": "Polygon", "arcs": [[0]]})", square),
         "does not close", 0},
        {"a point off the world",
         topo(R"({"type": "Polygon", "arcs": [[0]]})", "[[[0, 800], [0, 1], [0, -1]]]"), "off the world", 0},
        {"a position not quantized", topo(R"({"type": "Polygon", "arcs": [[0]]})", "[[[1.5, 2], [0, 1]]]"),
         "not an integer pair", 0},
        {"a line among the land", topo(R"({"type": "LineString", "arcs": [0]})", square), "only polygons", 0},
        // Quantization made an islet a line: no area, left out with its holes.
        {"an islet without area",
         topo(R"({"type": "Polygon", "arcs": [[0], [1]]})",
              "[[[90, 90], [2, 0], [-2, 0]], [[10, 10], [1, 0], [0, 1], [-1, -1]]]"),
         nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            const std::vector<basemap::Polygon> land = basemap::ReadLand(c.json);
            EXPECT_EQ(c.error, nullptr);
            EXPECT_EQ(land.size(), c.polygons);
        }
        catch (const basemap::Error& e)
        {
            ASSERT_NE(c.error, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// ---- the set the build made, in the host root ----

constexpr const char* SET = "/usr/lorvat/jqbmus.kim";

TEST(BaseMapSet, TheInstalledSetPassesTheCheckAndNamesItsSource)
{
    ASSERT_TRUE(KimFile_Check(SET));
    KimFileH h = KimFile_Open(SET);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(KimFile_PartNumberMajor(h), 590702u);
    EXPECT_EQ(KimFile_PartNumberMinor(h), 1u);
    EXPECT_EQ(KimFile_BuildNumberTimes1000(h), 4100u);
    ASSERT_NE(KimFile_BuildNumber(h), nullptr);
    EXPECT_STREQ(KimFile_BuildNumber(h), "Natural Earth 4.1.0");
    KimFile_Close(h);
    // Every file of the build's set, whole; segments 1 .. n and no more than the format's 99.
    const std::string built = LORVAT_BINARY_DIR "/basemap", installed = std::string(getenv("LORVAT_CWD"));
    size_t segments = 0;
    for (const auto& e : fs::directory_iterator(built))
    {
        const std::string name = e.path().filename().string();
        if (name.rfind("jqbmus.k", 0) != 0) continue;
        EXPECT_EQ(HostRoot_sReadFile(installed + "/" + name), HostRoot_sReadFile(e.path().string())) << name;
        segments += name != "jqbmus.kim";
    }
    EXPECT_GE(segments, 3u);
    EXPECT_LE(segments, 99u);
}

// A set already in a root stays as it is when the root is laid out again.
TEST(BaseMapSet, LayingOutARootAgainLeavesItsSetAlone)
{
    HostRoot other;
    const std::string main = other.dataDir() + "/jqbmus.kim";
    ASSERT_TRUE(fs::exists(main));
    const std::string mine = "a set of its own";
    ASSERT_TRUE(HostRoot_bWriteFile(main, mine));
    fs::remove(other.dataDir() + "/jqbmus.k01");
    const std::string cmd =
        "bash '" LORVAT_SOURCE_DIR "/scripts/simroot.sh' '" + other.root() + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(HostRoot_sReadFile(main), mine);
    EXPECT_FALSE(fs::exists(other.dataDir() + "/jqbmus.k01"));
}

// A 1024 x 768 chart image of the set, as the chart task renders it: centre at pixel (512, 384).
class BaseMapView : public ::testing::Test
{
  protected:
    static constexpr S32 W = 1024, H = 768;
    void SetUp() override
    {
        file = KimFile_Open(SET);
        ASSERT_NE(file, nullptr);
        (void)G_BUFFERS_pCreateBitmap(W, H, &bmp, pixels.data());
    }
    void TearDown() override
    {
        KimFile_FreeLists(&inst);
        KimFile_Close(file);
    }
    // Pixels per 2^20 m of scale level s (8 .. 25): 2^(s - 12) m a pixel.
    static S32 Level(int s) { return 1 << (32 - s); }
    void Draw(double lat, double lon, S32 ppm, const char* theme = "Small-Icons_Small-Text_Day")
    {
        centreLat = lat;
        KimFile_FreeLists(&inst);
        inst = {};
        inst.kimFile = file;
        const POSITION c = {lat, lon};
        ASSERT_TRUE(NV_OK(nv_DegrToMeter(&c, &inst.ptCenterMM)));
        inst.CenterOffset = {W / 2, H / 2};
        inst.nPixelsPerMMM = ppm;
        (void)gr_ResetRotationContext(&inst.RotContext);
        inst.Bitmap = {W, H, nullptr};
        inst.themeName = const_cast<char*>(theme);
        ASSERT_TRUE(KimFile_FindBoundaries(&inst));
        ASSERT_TRUE(KimFile_DrawPolygonsAndLines(&inst, &bmp));
    }
    // The pixel about km east and north of the centre (Mercator stretches both by 1 / cos lat).
    COLOR At(double kmEast, double kmNorth = 0) const
    {
        const double px = 1000 / std::cos(centreLat * M_PI / 180) * inst.nPixelsPerMMM / 1048576.0;
        return Pixel((S32)std::lround(W / 2 + kmEast * px), (S32)std::lround(H / 2 + kmNorth * px));
    }
    COLOR Pixel(S32 x, S32 y) const
    {
        EXPECT_TRUE(x >= 0 && x < W && y >= 0 && y < H) << x << ", " << y;
        return x >= 0 && x < W && y >= 0 && y < H ? *G_PIXEL_pcolLogical(&bmp, x, y) : 0;
    }
    void Save(const std::string& name) const
    {
        const COLOR* top =
            reinterpret_cast<const COLOR*>(bmp.pBuffer) +
            (size_t)bmp.__u32PixelWidthOfBuffer * (bmp.pixels_high_full_screen - bmp.pixels_high);
        EXPECT_TRUE(G_PNG_bWriteRgb565((TestOutputDir() + "/" + name + ".png").c_str(), top, W, H,
                                       bmp.__u32PixelWidthOfBuffer));
    }

    KimFileH file = nullptr;
    TamriskInstance inst = {};
    std::vector<U32> pixels = std::vector<U32>((size_t)W / 2 * (H + 1));
    BITMAP bmp = {};
    double centreLat = 0;
};

// The water between Seattle and Bainbridge Island, about 22 km across: the 10m outlines put
// Bainbridge's east shore 4.9 km west of the point and Seattle's 6.4 km east along 47.62 N.
TEST_F(BaseMapView, PugetSoundIsWaterBetweenItsShoresDayAndNight)
{
    struct Case
    {
        const char* theme;
        COLOR water, land;
    };
    for (const Case& c : {Case{"Small-Icons_Small-Text_Day", basemap::WATER_DAY, basemap::LAND_DAY},
                          Case{"Large-Icons_Large-Text_Night", basemap::WATER_NIGHT, basemap::LAND_NIGHT}})
    {
        SCOPED_TRACE(c.theme);
        Draw(47.62, -122.44, Level(17), c.theme);
        EXPECT_EQ(At(0), c.water);
        EXPECT_EQ(At(-3), c.water);
        EXPECT_EQ(At(3), c.water);
        EXPECT_EQ(At(-5.5), c.land); // Bainbridge Island
        EXPECT_EQ(At(7.5), c.land);  // Seattle
    }
    Draw(47.62, -122.44, Level(17));
    EXPECT_TRUE(GoldenMatches(&bmp, "tests/basemap/ref", "basemap_puget_sound"));
}

TEST_F(BaseMapView, WaterAtZeroZeroLandInLondon)
{
    // 65 km round 0 N 0 E: Natural Earth's Null Island is not drawn.
    Draw(0, 0, Level(18));
    Save("basemap_zero_zero");
    for (S32 y = 0; y < H; y += 4)
        for (S32 x = 0; x < W; x += 4)
            ASSERT_EQ(Pixel(x, y), basemap::WATER_DAY) << x << ", " << y;
    Draw(51.50, -0.12, Level(16));
    Save("basemap_london");
    EXPECT_EQ(At(0), basemap::LAND_DAY);
}

// 65.5 N 179.9 W, 163 km across: Chukotka on both sides of the date line (21.7 pixels west of
// the centre), the Gulf of Anadyr south of its coast, and no seam or band at the line.
TEST_F(BaseMapView, TheDateLineCrossesChukotkaWithoutASeam)
{
    Draw(65.5, -179.9, Level(21));
    EXPECT_TRUE(GoldenMatches(&bmp, "tests/basemap/ref", "basemap_date_line"));
    const S32 line = W / 2 - (S32)std::lround(0.1 * 111323.87 / 512);
    for (const double kmNorth : {0.0, 50.0})
        for (const double side : {-5.0, 5.0})
            EXPECT_EQ(At(-0.1 * 111.32 * std::cos(65.5 * M_PI / 180) + side, kmNorth), basemap::LAND_DAY)
                << kmNorth << " " << side;
    for (const double side : {-5.0, 5.0})
        EXPECT_EQ(At(-0.1 * 111.32 * std::cos(65.5 * M_PI / 180) + side, -60), basemap::WATER_DAY) << side;
    int differ = 0;
    for (S32 y = 0; y < H; ++y)
        differ += Pixel(line - 2, y) != Pixel(line + 2, y);
    EXPECT_LE(differ, 6); // only where the coast crosses
}

// The whole world in one image (the smallest scales' outlines): land and sea where they are.
TEST_F(BaseMapView, TheWholeWorld)
{
    Draw(0, 0, 27); // 38 836 m a pixel: the world is 1 032 pixels wide
    Save("basemap_world");
    const auto at = [&](double lat, double lon)
    {
        const POSITION p = {lat, lon};
        POINT m;
        EXPECT_TRUE(NV_OK(nv_DegrToMeter(&p, &m)));
        return Pixel((S32)std::lround(W / 2 + m.x * 27 / 1048576.0),
                     (S32)std::lround(H / 2 + m.y * 27 / 1048576.0));
    };
    EXPECT_EQ(at(0, 20), basemap::LAND_DAY);   // Congo
    EXPECT_EQ(at(60, 100), basemap::LAND_DAY); // Siberia
    EXPECT_EQ(at(-75, 0), basemap::LAND_DAY);  // Antarctica
    EXPECT_EQ(at(-75, 130), basemap::LAND_DAY);
    EXPECT_EQ(at(0, -150), basemap::WATER_DAY);  // the Pacific
    EXPECT_EQ(at(30, -40), basemap::WATER_DAY);  // the Atlantic
    EXPECT_EQ(at(-60, 170), basemap::WATER_DAY); // the Southern Ocean
}
} // namespace

// The vector-tile engine through its interface, on file sets the generator writes: the format
// check, the open and the identity, the view in both kinds of metres, the render into a
// 1024 x 768 chart image (background, areas with holes, lines, themes, rotation, the date
// line), the render items and text styles, and the point query.
#include "fixtures/kim_gen.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "nav/u_nav.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "support/temp_dirs.h"
#include "tamrisk/kimfile.h"
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;
using kimgen::Pos;

constexpr S32 SCALE17 = 32768; // pixels per 2^20 m: 32 m a pixel
// Ratio of the two world widths: 2 pi times 6378137 m for Web Mercator over 40076600 m for the
// program's metres, about 0.99996. It converts x and distances along x; y needs WebY because the
// two projections differ there by more than a factor.
constexpr double MM_TO_WM = 40075016.685578 / 40076600.0;

// A fresh folder of the data directory holding the set; the main file's path.
std::string WriteSet(const kimgen::Set& set, const std::string& name)
{
    // The folder is emptied first, so a set with fewer segments cannot pick up files left by an
    // earlier set of the same name. A failed write is reported but the path is still returned.
    const std::string dir = TempDirs_sData() + "/sets/" + name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_TRUE(kimgen::Write(set, dir));
    return dir + "/jqbmus.kim";
}

// Gives each test a folder name of its own, as in KimChart_TheThemeIsChosenByName. A slash, which
// googletest puts into the names of parameterised tests, would otherwise create a subfolder.
std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string s = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : s)
        if (c == '/') c = '_';
    return s;
}

// Degrees to the program's Mercator metres. The result is in whole metres, which sets the
// precision of the positions compared later.
POINT MM(Pos p)
{
    const POSITION pos = {p.lat, p.lon};
    POINT out = {0, 0};
    EXPECT_TRUE(NV_OK(nv_DegrToMeter(&pos, &out)));
    return out;
}

// Web Mercator y of a program Mercator y, from the two projections' definitions.
double WebY(double mmY)
{
    // The conversion takes whole metres, so the argument is rounded. The 1e-6 comparisons in the
    // view test work because the edges there are whole metres: the centre is an integer and half
    // the image is 512 * 32 or 384 * 32.
    const POINT p = {0, (S32)std::lround(mmY)};
    POSITION pos;
    EXPECT_TRUE(NV_OK(nv_MeterToDegr(&p, &pos)));
    // The spherical Mercator formula R * ln(tan(pi/4 + lat/2)); multiplying degrees by pi/360
    // gives half the latitude in radians in one step.
    return 6378137.0 * std::log(std::tan(M_PI / 4 + pos.lat * M_PI / 360));
}

// A bitmap together with the memory it is created over. The vector must live as long as the bitmap
// is used and must not be resized, since the bitmap was set up with its address.
struct Image
{
    std::vector<U32> pixels;
    BITMAP bmp = {};
    // A 32-bit word holds two pixels, so a row needs (w + 1) / 2 words, rounded up for an odd
    // width, and there is one row to spare: 512 * 769 words for 1024 x 768. The fill with 0x1234
    // is the mark by which tests recognise an image nobody has drawn into.
    Image(U32 w, U32 h) : pixels((w + 1) / 2 * (h + 1))
    {
        (void)G_BUFFERS_pCreateBitmap(w, h, &bmp, pixels.data());
        Fill(0x1234);
    }
    // Goes through the logical pixel address, as At and AllAre do, so none of them depends on how
    // rows are laid out in memory.
    void Fill(COLOR c)
    {
        for (S32 y = 0; y < bmp.pixels_high; ++y)
            for (S32 x = 0; x < bmp.pixels_wide; ++x)
                *G_PIXEL_pcolLogical(&bmp, x, y) = c;
    }
    // The point must lie inside the bitmap; nothing here checks it, so callers pick positions that
    // are inside the view.
    COLOR At(POINT p) const { return *G_PIXEL_pcolLogical(&bmp, p.x, p.y); }
    bool AllAre(COLOR c) const
    {
        for (S32 y = 0; y < bmp.pixels_high; ++y)
            for (S32 x = 0; x < bmp.pixels_wide; ++x)
                if (*G_PIXEL_pcolLogical(&bmp, x, y) != c) return false;
        return true;
    }
};

// Runs the function with standard output captured and returns what was printed. Results come out
// through variables the lambda captures by reference. Captures cannot be nested, so the function
// must not call Logged itself.
std::string Logged(const std::function<void()>& f)
{
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
}
} // namespace

// ---- the format check and the open ----

TEST(KimCheck, HeaderSegmentsAndThemesDecide)
{
    // One damaged or altered set. The edit changes the description before the files are generated,
    // which keeps them consistent with each other; the second step changes the finished files.
    // Either may be null.
    struct Case
    {
        const char* what;
        std::function<void(kimgen::Set&)> edit;
        std::function<void(const std::string& dir)> after; // on the written files
        bool bPasses;
    };
    // The size is changed through a signed type so that a delta of -1 shortens the file by its
    // last byte. Growing it by 1 appends a zero byte.
    const auto resize = [](const std::string& file, int delta)
    { fs::resize_file(file, (uintmax_t)((intmax_t)fs::file_size(file) + delta)); };
    // The first three sets must pass; each of the others is refused for the one thing its text
    // names. Several sit right at a limit: the sample has text styles 0 to 3, so 4 is the first
    // missing one, and one theme added to its eight makes nine.
    const std::vector<Case> cases = {
        {"the sample", nullptr, nullptr, true},
        {"no segments", [](kimgen::Set& s) { s.segments.clear(); }, nullptr, true},
        {"no build text", [](kimgen::Set& s) { s.buildText.clear(); }, nullptr, true},
        {"magic", [](kimgen::Set& s) { s.magic = "QKIN"; }, nullptr, false},
        {"version 3", [](kimgen::Set& s) { s.version = 3; }, nullptr, false},
        {"version 5", [](kimgen::Set& s) { s.version = 5; }, nullptr, false},
        {"segment 2 missing", nullptr, [](const std::string& d) { fs::remove(d + "/jqbmus.k02"); }, false},
        {"segment 3 cut short", nullptr, [&](const std::string& d) { resize(d + "/jqbmus.k03", -1); }, false},
        {"main file cut short", nullptr, [&](const std::string& d) { resize(d + "/jqbmus.kim", -1); }, false},
        {"a byte after the main file", nullptr, [&](const std::string& d) { resize(d + "/jqbmus.kim", 1); },
         false},
        {"a segment of another edition", [](kimgen::Set& s) { s.segments[1].minor = 4; }, nullptr, false},
        {"a segment of another version", [](kimgen::Set& s) { s.segments[0].version = 5; }, nullptr, false},
        {"a segment numbered wrong", [](kimgen::Set& s) { s.segments[2].number = 2; }, nullptr, false},
        {"a size the segment does not have",
         [](kimgen::Set& s) {
             s.segmentSizes = {-1, 1000};
         },
         nullptr, false},
        {"100 segments", [](kimgen::Set& s) { s.segmentCount = 100; }, nullptr, false},
        {"no theme", [](kimgen::Set& s) { s.themes.clear(); }, nullptr, false},
        {"nine themes", [](kimgen::Set& s) { s.themes.push_back(s.themes[0]); }, nullptr, false},
        {"a class naming a missing text style", [](kimgen::Set& s) { s.themes[3].classes[0].style = 4; },
         nullptr, false},
        {"a class naming a missing icon", [](kimgen::Set& s) { s.themes[0].classes[8].icon = 2; }, nullptr,
         false},
        {"a 64-byte build text", [](kimgen::Set& s) { s.buildText = std::string(64, '7'); }, nullptr, false},
        {"an icon of 65 x 65",
         [](kimgen::Set& s) { s.themes[0].icons[0] = kimgen::SquareIcon(65, 1, 2, 0, 0); }, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        kimgen::Set s = kimgen::Sample();
        if (c.edit) c.edit(s);
        // All cases share one folder, which WriteSet clears, so damage done to one case's files
        // does not reach the next.
        const std::string path = WriteSet(s, "check");
        if (c.after) c.after(fs::path(path).parent_path().string());
        BOOLEAN bCheck = FALSE;
        const std::string log = Logged([&] { bCheck = KimFile_Check(path.c_str()); });
        EXPECT_EQ(bCheck, c.bPasses ? TRUE : FALSE);
        // Compares two truth values: the log must hold a refusal when the check fails and must
        // hold none when it passes.
        EXPECT_EQ(log.find("KIM: check: ") != std::string::npos, !c.bPasses) << log;
        KimFileH h = KimFile_Open(path.c_str());
        // The open has to come to the same verdict as the check for every one of these sets.
        EXPECT_EQ(h != nullptr, c.bPasses);
        KimFile_Close(h);
    }
}

// Damage inside a segment's features is the open's to find: the check reads only headers.
TEST(KimCheck, TheOpenRefusesDamagedFeatures)
{
    // Each edit spoils a single feature while the files keep valid headers and sizes, because the
    // generator writes the set after the edit.
    struct Case
    {
        const char* what;
        std::function<void(kimgen::Feature&)> edit;
    };
    const std::vector<Case> cases = {
        {"kind 9", [](kimgen::Feature& f) { f.kind = 9; }},
        {"a depth that is not a number", [](kimgen::Feature& f) { f.depth = NAN; }},
        {"a depth of 30 km", [](kimgen::Feature& f) { f.depth = 30000.0f; }},
        {"latitude 91", [](kimgen::Feature& f) { f.rings[0][0].lat = 91; }},
        {"a label with a NUL byte", [](kimgen::Feature& f) { f.label = std::string("a\0b", 3); }},
        {"an attribute title with a NUL byte",
         [](kimgen::Feature& f) {
             f.attributes = {{std::string(1, '\0'), "x"}};
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        kimgen::Set s = kimgen::Sample();
        c.edit(s.segments[1].features[2]); // the 12.46 m sounding
        const std::string path = WriteSet(s, "features");
        // The check must still pass here, which shows that the refusal below comes from reading
        // the features and not from the header tests.
        EXPECT_TRUE(KimFile_Check(path.c_str()));
        KimFileH h = nullptr;
        const std::string log = Logged([&] { h = KimFile_Open(path.c_str()); });
        EXPECT_EQ(h, nullptr);
        EXPECT_NE(log.find("KIM: open: "), std::string::npos) << log;
        // Only matters if the open wrongly succeeded; closing null does nothing.
        KimFile_Close(h);
    }
    // Counts the bytes cannot hold: a ring of two points, more points than the file has.
    kimgen::Set s = kimgen::Sample();
    // Ring 1 of the land area is the hole in it. Two points enclose no surface, so the whole set
    // is refused rather than just this ring.
    s.segments[0].features[0].rings[1].resize(2);
    EXPECT_EQ(KimFile_Open(WriteSet(s, "ring").c_str()), nullptr);
    s = kimgen::Sample();
    const std::string path = WriteSet(s, "count");
    // The generator counts segments from 0 while the file names count from 1, so index 2 is the
    // file ending in k03.
    std::vector<uint8_t> seg = kimgen::SegmentFile(s, 2);
    seg[20] = 0xFF; // the feature count
    seg[21] = 0xFF;
    // The bytes are overwritten in place and the length stays the same, so comparing file sizes
    // cannot reveal the damage; the open has to notice that the features run out.
    ASSERT_TRUE(kimgen::WriteFile(fs::path(path).parent_path().string() + "/jqbmus.k03", seg));
    EXPECT_EQ(KimFile_Open(path.c_str()), nullptr);
}

TEST(KimCheck, AMissingSetIsNoChartAndLogsNothing)
{
    const std::string path = TempDirs_sData() + "/sets/none/jqbmus.kim";
    // Starts as TRUE so that the later expectation proves the check really returned FALSE.
    BOOLEAN b = TRUE;
    EXPECT_EQ(Logged([&] { b = KimFile_Check(path.c_str()); }), "");
    EXPECT_FALSE(b);
    EXPECT_EQ(KimFile_Open(path.c_str()), nullptr);
}

// A folder or a pipe under the chart's name is refused at once (a pipe with no writer would
// otherwise hold the chart task at every render).
TEST(KimCheck, AFolderOrAPipeIsNoChart)
{
    const std::string dir = TempDirs_sData() + "/sets/odd";
    fs::remove_all(dir);
    // Creates a directory that itself bears the chart's file name.
    fs::create_directories(dir + "/jqbmus.kim");
    EXPECT_FALSE(KimFile_Check((dir + "/jqbmus.kim").c_str()));
    // The name has to be free again, as mkfifo fails when something already exists under it.
    fs::remove_all(dir + "/jqbmus.kim");
    ASSERT_EQ(mkfifo((dir + "/jqbmus.kim").c_str(), 0644), 0);
    // No process writes to this pipe, so an ordinary blocking open for reading would never return.
    // A regression therefore shows as a hanging test and not as a failed expectation.
    EXPECT_FALSE(KimFile_Check((dir + "/jqbmus.kim").c_str()));
    EXPECT_EQ(KimFile_Open((dir + "/jqbmus.kim").c_str()), nullptr);
}

TEST(KimCheck, ARepeatedRefusalIsLoggedOnce)
{
    kimgen::Set s = kimgen::Sample();
    s.version = 5;
    const std::string path = WriteSet(s, "repeat");
    const std::string log = Logged(
        [&]
        {
            // The files are not touched between the three calls, so the same path is refused each
            // time for the same reason.
            for (int i = 0; i < 3; ++i)
                EXPECT_FALSE(KimFile_Check(path.c_str()));
        });
    // The first and last match coincide when the word occurs once, but also when it does not occur
    // at all. The next expectation rules out the empty log.
    EXPECT_EQ(log.find("refused"), log.rfind("refused")) << log;
    EXPECT_NE(log.find("version 5 is not read"), std::string::npos) << log;
}

// The system's paths: the data directory for "/usr/lorvat/", a card's root under the host
// root with its FAT names in any case.
TEST(KimCheck, TheSystemsPathsResolve)
{
    const kimgen::Set s = kimgen::Sample();
    // Written straight into the data directory and not into a subfolder, because that is where the
    // system path used below leads.
    ASSERT_TRUE(kimgen::Write(s, TempDirs_sData()));
    EXPECT_TRUE(KimFile_Check("/usr/lorvat/jqbmus.kim"));
    const std::string card = TempDirs_sRoot() + "/mnt/mmc0";
    fs::create_directories(card);
    // The files get upper-case names while the paths asked for below are lower-case, so the lookup
    // has to ignore case for the main file and for the segments it then opens.
    ASSERT_TRUE(kimgen::WriteFile(card + "/JQBMUS.KIM", kimgen::MainFile(s)));
    // The literal 0 in the name gives the right two digits for up to nine segments.
    for (size_t i = 0; i < s.segments.size(); ++i)
        ASSERT_TRUE(
            kimgen::WriteFile(card + "/JQBMUS.K0" + std::to_string(i + 1), kimgen::SegmentFile(s, i)));
    EXPECT_TRUE(KimFile_Check("/mnt/mmc0/jqbmus.kim"));
    KimFileH h = KimFile_Open("/mnt/mmc0/jqbmus.kim");
    EXPECT_NE(h, nullptr);
    KimFile_Close(h);
    // Both places are shared with other tests, so the set is removed from each. The last
    // expectation also shows that a chart which has gone is not remembered as present.
    fs::remove_all(card);
    TempDirs_vClearData();
    EXPECT_FALSE(KimFile_Check("/usr/lorvat/jqbmus.kim"));
}

TEST(KimIdentity, NumbersOfAnOpenSetAndOfNone)
{
    KimFileH h = KimFile_Open(WriteSet(kimgen::Sample(), "identity").c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(KimFile_PartNumberMajor(h), 590702u);
    EXPECT_EQ(KimFile_PartNumberMinor(h), 3u);
    // The build text "1.234" as a whole number: 1.234 * 1000 = 1234.
    EXPECT_EQ(KimFile_BuildNumberTimes1000(h), 1234u);
    ASSERT_NE(KimFile_BuildNumber(h), nullptr);
    EXPECT_STREQ(KimFile_BuildNumber(h), "1.234");
    KimFile_Close(h);

    // A set without a build text opens normally; the text is then reported as null and not as an
    // empty string.
    kimgen::Set s = kimgen::Sample();
    s.buildText.clear();
    h = KimFile_Open(WriteSet(s, "identity").c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(KimFile_BuildNumber(h), nullptr);
    KimFile_Close(h);

    // Without an instance the numbers are all ones, which callers can tell apart from real values
    // such as minor number 3.
    EXPECT_EQ(KimFile_PartNumberMajor(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(KimFile_PartNumberMinor(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(KimFile_BuildNumberTimes1000(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(KimFile_BuildNumber(nullptr), nullptr);
    KimFile_Close(nullptr);
}

TEST(KimNull, NoInstanceNoFileNoPath)
{
    Image img(64, 32);
    EXPECT_FALSE(KimFile_Check(nullptr));
    EXPECT_EQ(KimFile_Open(nullptr), nullptr);
    EXPECT_FALSE(KimFile_FindBoundaries(nullptr));
    EXPECT_FALSE(KimFile_DrawPolygonsAndLines(nullptr, &img.bmp));
    EXPECT_FALSE(KimFile_ChartInfo(nullptr, 54, 10, 25));
    KimFile_FreeLists(nullptr);
    KimFile_FreeChartInfo(nullptr);
    // An instance without a file: a valid view, nothing drawn, no items.
    TamriskInstance inst = {};
    // The view is computed from the scale, the size and the centre alone, so it is valid without a
    // file. Drawing does need the file: it returns FALSE and leaves the pixels alone.
    inst.nPixelsPerMMM = SCALE17;
    inst.Bitmap = {64, 32, nullptr};
    EXPECT_TRUE(KimFile_FindBoundaries(&inst));
    EXPECT_FALSE(KimFile_DrawPolygonsAndLines(&inst, &img.bmp));
    EXPECT_TRUE(img.AllAre(0x1234));
    EXPECT_EQ(inst.nRenderItemCount, 0u);
    EXPECT_FALSE(KimFile_ChartInfo(&inst, 54, 10, 25));
    EXPECT_EQ(inst.nQueryItemCount, 0u);
}

// ---- views, renders and queries of an open set ----

class KimChart : public ::testing::Test
{
  protected:
    // Frees the lists while the file is still open, then closes it. The calls accept empty lists
    // and a null file, so this also works after a test whose Open failed or which has freed
    // everything already.
    void TearDown() override
    {
        KimFile_FreeLists(&inst);
        KimFile_FreeChartInfo(&inst);
        KimFile_Close(file);
    }
    // A failed assertion here leaves only this helper, not the calling test. The caller then goes
    // on without a file, and its first render fails.
    void Open(const kimgen::Set& set)
    {
        file = KimFile_Open(WriteSet(set, TestName()).c_str());
        ASSERT_NE(file, nullptr);
        inst.kimFile = file;
        View(kimgen::SAMPLE_CENTRE);
    }
    // Sets everything the view depends on, so nothing remains from an earlier view in the same
    // test. The rotation is reset before the angle is set, and the offset 512, 384 is the middle
    // of the image. The bitmap entry carries only the size; the pixels to draw into are passed to
    // the draw call.
    void View(Pos centre, S32 ppm = SCALE17, double degrees = 0)
    {
        inst.ptCenterMM = MM(centre);
        inst.CenterOffset = {512, 384};
        inst.nPixelsPerMMM = ppm;
        (void)gr_ResetRotationContext(&inst.RotContext);
        (void)gr_SetRotationAngle(&inst.RotContext, degrees);
        inst.Bitmap = {1024, 768, nullptr};
        inst.bSpotSoundingVisible = TRUE;
    }
    bool Render(const char* theme = "Small-Icons_Small-Text_Day")
    {
        // The name is copied into a member because the instance keeps only a pointer to it, which
        // must stay valid after this function returns.
        snprintf(themeBuf, sizeof themeBuf, "%s", theme ? theme : "");
        inst.themeName = theme ? themeBuf : nullptr;
        // The order matters: drawing uses the view that the first call computes. If there is no
        // view the draw is skipped and the result is false.
        return KimFile_FindBoundaries(&inst) && KimFile_DrawPolygonsAndLines(&inst, &img.bmp);
    }
    // Where the overlays draw a position in this view.
    POINT PixelOf(Pos p) const
    {
        // Metres become pixels in the same variable. The centre has to be subtracted first, since
        // the conversion turns, scales and shifts an offset from the centre.
        POINT mm = MM(p);
        mm.x -= inst.ptCenterMM.x;
        mm.y -= inst.ptCenterMM.y;
        U_NAV_vConvertMMToPixel(&mm, &inst.RotContext, &inst.CenterOffset, inst.nPixelsPerMMM);
        return mm;
    }
    // The pointers lead into the instance's own list. The next render or KimFile_FreeLists makes
    // them invalid, so fetch them again after either.
    std::vector<const TamriskRenderItem*>
    Items(const std::function<bool(const TamriskRenderItem&)>& match) const
    {
        std::vector<const TamriskRenderItem*> out;
        for (U32 i = 0; i < inst.nRenderItemCount; ++i)
            if (match(inst.renderItems[i])) out.push_back(&inst.renderItems[i]);
        return out;
    }
    const TamriskRenderItem* TextItem(const char* text) const
    {
        auto v = Items([&](const TamriskRenderItem& it) { return it.text && std::string(it.text) == text; });
        // Null stands for no match as well as for several, so a result that is not null also
        // proves that the text occurs exactly once.
        return v.size() == 1 ? v[0] : nullptr;
    }

    KimFileH file = nullptr;
    // Zeroed, so the lists start out empty and may be freed before any render.
    TamriskInstance inst = {};
    // Kept for the whole test and not cleared between renders. A test that wants to show that
    // nothing was drawn has to fill it again after a successful render.
    Image img{1024, 768};
    char themeBuf[128] = {};
};

TEST_F(KimChart, TheViewInBothKindsOfMetres)
{
    Open(kimgen::Sample());
    const POINT c = inst.ptCenterMM;
    struct Case
    {
        double degrees;
        double halfW, halfH; // the box round the turned image, pixels
    };
    // A quarter turn swaps the half width and half height of the box, and a half turn brings them
    // back. At 0 degrees the left edge is 512 * 32 = 16384 m west of the centre.
    for (const Case& k : {Case{0, 512, 384}, Case{90, 384, 512}, Case{180, 512, 384}})
    {
        SCOPED_TRACE(k.degrees);
        View(kimgen::SAMPLE_CENTRE, SCALE17, k.degrees);
        ASSERT_TRUE(KimFile_FindBoundaries(&inst));
        EXPECT_TRUE(inst.bViewValid);
        const TamriskViewBox& m = inst.viewMM;
        EXPECT_NEAR(m.dLeft, c.x - k.halfW * 32, 1e-6);
        EXPECT_NEAR(m.dRight, c.x + k.halfW * 32, 1e-6);
        EXPECT_NEAR(m.dBottom, c.y - k.halfH * 32, 1e-6);
        EXPECT_NEAR(m.dTop, c.y + k.halfH * 32, 1e-6);
        EXPECT_NEAR(m.dCenterX, c.x, 1e-6);
        EXPECT_NEAR(m.dCenterY, c.y, 1e-6);
        EXPECT_DOUBLE_EQ(m.dMetresPerPixel, 32.0);
        const TamriskViewBox& w = inst.viewWM;
        // In x the two kinds of metres differ by a fixed factor, so edges convert by
        // multiplication. The y edges below are each converted through the latitude.
        EXPECT_NEAR(w.dLeft, m.dLeft * MM_TO_WM, 1e-6);
        EXPECT_NEAR(w.dRight, m.dRight * MM_TO_WM, 1e-6);
        EXPECT_NEAR(w.dBottom, WebY(m.dBottom), 1e-6);
        EXPECT_NEAR(w.dTop, WebY(m.dTop), 1e-6);
        EXPECT_NEAR(w.dCenterY, WebY(c.y), 1e-6);
        // The scale takes the same factor as x and does not depend on latitude: 32 m becomes about
        // 31.9987 m.
        EXPECT_NEAR(w.dMetresPerPixel, 32.0 * MM_TO_WM, 1e-12);
    }
    // Beside the date line the edges run past it, unwrapped.
    View(Pos{0, 179.999});
    ASSERT_TRUE(KimFile_FindBoundaries(&inst));
    // The centre lies about 111 m west of the date line at 20038300 m and half the view is 16384
    // m, so the right edge comes to about 20054573 m. Wrapping it would put it left of the left
    // edge and spoil the width checked next.
    EXPECT_GT(inst.viewMM.dRight, 20038300.0);
    EXPECT_NEAR(inst.viewMM.dRight - inst.viewMM.dLeft, 1024 * 32, 1e-6);
    // No scale, no target: no view.
    for (const auto& bad : {std::pair<S32, int>{0, 1024}, {-5, 1024}, {SCALE17, 0}})
    {
        View(kimgen::SAMPLE_CENTRE, bad.first);
        // Set after View, which would otherwise put the width back to 1024.
        inst.Bitmap.iWidth = bad.second;
        EXPECT_FALSE(KimFile_FindBoundaries(&inst));
        EXPECT_FALSE(inst.bViewValid);
        EXPECT_FALSE(KimFile_DrawPolygonsAndLines(&inst, &img.bmp));
        // Holds from the constructor's fill, because no render in this test has succeeded so far.
        EXPECT_TRUE(img.AllAre(0x1234));
    }
}

TEST_F(KimChart, TheRenderFillsAreasWithHolesAndDrawsLines)
{
    Open(kimgen::Sample());
    ASSERT_TRUE(Render());
    EXPECT_EQ(img.At(PixelOf({54.06, 10.12})), kimgen::SEA_DAY);      // empty
    EXPECT_EQ(img.At(PixelOf({54.0, 9.93})), kimgen::LAND_DAY);       // land
    // The lake is a hole in the land area, so the background has to show through it.
    EXPECT_EQ(img.At(PixelOf({54.015, 9.93})), kimgen::SEA_DAY);      // the lake in it
    EXPECT_EQ(img.At(PixelOf({53.975, 10.04})), kimgen::SHALLOW_DAY); // the bank
    EXPECT_EQ(img.At(PixelOf({53.975, 9.9775})), kimgen::COAST_DAY);  // on the coast
    EXPECT_EQ(img.At(PixelOf({53.955, 10.04})), kimgen::CONTOUR_DAY); // on the contour
    EXPECT_EQ(img.At(PixelOf({54.0, 10.0025})), kimgen::CHANNEL_DAY); // on the channel
    // The samples above name the kind of feature that went wrong; this comparison covers the rest
    // of the image, including the edges.
    EXPECT_TRUE(GoldenMatches(&img.bmp, "tests/tamrisk/ref", "kim_sample_day"));
}

TEST_F(KimChart, TheThemeIsChosenByName)
{
    // One open file serves all the cases, so the theme has to be looked up anew at each render.
    Open(kimgen::Sample());
    struct Case
    {
        const char* name; // nullptr: no name
        COLOR sea, land;
        U8 placeSize;
        S32 buoyWidth;
    };
    // The last three names match no theme and must give the same values as the first. The
    // lower-case one directly follows a night theme, so a render that merely kept the previous
    // theme would fail on the colours.
    const Case cases[] = {
        {"Small-Icons_Small-Text_Day", kimgen::SEA_DAY, kimgen::LAND_DAY, 3, 8},
        {"Large-Icons_Small-Text_Night", kimgen::SEA_NIGHT, kimgen::LAND_NIGHT, 3, 12},
        {"Small-Icons_Large-Text_Day", kimgen::SEA_DAY, kimgen::LAND_DAY, 5, 8},
        {"Large-Icons_Large-Text_Night", kimgen::SEA_NIGHT, kimgen::LAND_NIGHT, 5, 12},
        {"large-icons_small-text_night", kimgen::SEA_DAY, kimgen::LAND_DAY, 3, 8}, // names are exact
        {"Bogus", kimgen::SEA_DAY, kimgen::LAND_DAY, 3, 8},
        {nullptr, kimgen::SEA_DAY, kimgen::LAND_DAY, 3, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        ASSERT_TRUE(Render(c.name));
        EXPECT_EQ(img.At(PixelOf({54.06, 10.12})), c.sea);
        EXPECT_EQ(img.At(PixelOf({54.0, 9.93})), c.land);
        ASSERT_EQ(inst.nTextStyleCount, 4u);
        // Style 0 is the one for place names; its size follows the text half of the theme name,
        // and the buoy's width below follows the icon half.
        EXPECT_EQ(inst.textStyles[0].uSize, c.placeSize);
        const TamriskRenderItem* buoy = TextItem("B1");
        ASSERT_NE(buoy, nullptr);
        ASSERT_NE(buoy->icon, nullptr);
        EXPECT_EQ(buoy->icon->nWidth, c.buoyWidth);
    }
}

TEST_F(KimChart, RenderItemsAndStylesOfTheSample)
{
    Open(kimgen::Sample());
    ASSERT_TRUE(Render());
    // The styles as the theme holds them.
    ASSERT_EQ(inst.nTextStyleCount, 4u);
    // Refers into the instance's style list, so it must not be used after the second render
    // further down.
    const TamriskTextStyle& place = inst.textStyles[0];
    EXPECT_EQ(place.fontFamily, TamriskFontFamilyType_MyriadProBold);
    EXPECT_EQ(place.uSize, 3);
    EXPECT_EQ(place.uOutlineThickness, 1);
    EXPECT_EQ(place.outlineColor, 0xFFFF);
    EXPECT_EQ(place.upperCase, 1);
    EXPECT_EQ(place.textJustification, TamriskTextJustificationType_Center);
    EXPECT_EQ(inst.textStyles[3].verticalOffset, 4);
    EXPECT_EQ(inst.textStyles[1].textPosition, TamriskTextPositionType_Line);

    for (U32 i = 0; i < inst.nRenderItemCount; ++i)
    {
        const TamriskRenderItem& it = inst.renderItems[i];
        EXPECT_TRUE(it.bRenderThisItem);
        EXPECT_FALSE(it.bIconDecluttered || it.bTextDecluttered || it.bItemRendered);
        for (U32 k = 0; k < it.nPoints; ++k)
        {
            // The upper limits 1024 and 768 are allowed, one past the last pixel, so a point on
            // the image's edge after rounding still counts as inside. Code that uses these points
            // as pixel indexes has to allow for that.
            EXPECT_TRUE(it.ptLocationBitmap[k].x >= 0 && it.ptLocationBitmap[k].x <= 1024);
            EXPECT_TRUE(it.ptLocationBitmap[k].y >= 0 && it.ptLocationBitmap[k].y <= 768);
        }
    }
    // Spot soundings: a depth, one point where the overlays put it, the sounding style.
    const std::pair<Pos, float> soundings[] = {{{53.975, 10.09}, 12.46f},
                                               {{54.02, 10.03}, 12.96f},
                                               {{54.03, 10.06}, 150.7f},
                                               {{54.04, 10.02}, 0.0f},
                                               {{54.045, 10.05}, -1.0f}};
    // Zero and negative depths are real soundings. An item without a depth has a null pointer, so
    // the match tests the pointer before it compares the value.
    for (const auto& s : soundings)
    {
        SCOPED_TRACE(s.second);
        auto v = Items([&](const TamriskRenderItem& it)
                       { return it.nPoints == 1 && it.depth && *it.depth == s.second; });
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0]->uTextStyleIndex, 2u);
        EXPECT_EQ(v[0]->text, nullptr);
        EXPECT_EQ(v[0]->icon, nullptr);
        const POINT p = PixelOf(s.first);
        // One pixel of tolerance covers the different rounding of the chart and the overlays.
        EXPECT_NEAR(v[0]->ptLocationBitmap[0].x, p.x, 1);
        EXPECT_NEAR(v[0]->ptLocationBitmap[0].y, p.y, 1);
    }
    // The contour's depth label: two points of it inside the image, in its direction.
    auto contour = Items([](const TamriskRenderItem& it) { return it.nPoints == 2 && it.depth; });
    ASSERT_EQ(contour.size(), 1u);
    EXPECT_FLOAT_EQ(*contour[0]->depth, 5.0f);
    EXPECT_EQ(contour[0]->uTextStyleIndex, 1u);
    EXPECT_EQ(contour[0]->text, nullptr);
    EXPECT_NEAR(contour[0]->dRotationInDegrees, 90.0, 0.01); // its longer, north-going stretch
    // The channel's name along its longest stretch in the image.
    const TamriskRenderItem* channel = TextItem("Fahrrinne");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->nPoints, 2u);
    EXPECT_EQ(channel->uTextStyleIndex, 3u);
    EXPECT_EQ(channel->depth, nullptr);
    EXPECT_NEAR(channel->ptLocationBitmap[0].x, PixelOf({54.01, 10.01}).x, 1);
    EXPECT_NEAR(channel->ptLocationBitmap[1].y, PixelOf({54.04, 10.05}).y, 1);
    EXPECT_GT(channel->dRotationInDegrees, 0.0);
    // A place name (as the file spells it: the render upper-cases), the buoy linked to its
    // name, the lone wreck icon.
    const TamriskRenderItem* hafen = TextItem("Hafen");
    ASSERT_NE(hafen, nullptr);
    EXPECT_EQ(hafen->uTextStyleIndex, 0u);
    EXPECT_EQ(hafen->icon, nullptr);
    EXPECT_EQ(hafen->ptOffsetInPixel, nullptr);
    const TamriskRenderItem* buoy = TextItem("B1");
    ASSERT_NE(buoy, nullptr);
    ASSERT_NE(buoy->icon, nullptr);
    EXPECT_TRUE(buoy->bLinkTextAndIcon);
    ASSERT_NE(buoy->ptOffsetInPixel, nullptr);
    // Half of the icon's width of 8, negated: the offset leads from the buoy's position to the
    // left edge of the icon, which centres it.
    EXPECT_EQ(buoy->ptOffsetInPixel->x, -4);
    EXPECT_EQ(buoy->ptOffsetInPixel->y, -4);
    auto wreck = Items([](const TamriskRenderItem& it) { return it.icon && !it.text; });
    ASSERT_EQ(wreck.size(), 1u);
    // An item without text carries the reserved index and not 0, since 0 is a real style.
    EXPECT_EQ(wreck[0]->uTextStyleIndex, TAMRISK_NO_TEXT_STYLE);
    EXPECT_FALSE(wreck[0]->bLinkTextAndIcon);
    EXPECT_EQ(wreck[0]->ptOffsetInPixel->y, 0);
    // Five soundings, the contour's depth, the channel's name, the place name, the buoy and the
    // wreck make 10.
    EXPECT_EQ(inst.nRenderItemCount, 10u); // nothing else: areas and the coast carry no item

    // Soundings hidden: no sounding items, the rest stays.
    inst.bSpotSoundingVisible = FALSE;
    // Replaces the item list, so the pointers fetched above are no longer valid.
    ASSERT_TRUE(Render());
    EXPECT_TRUE(Items([](const TamriskRenderItem& it) { return it.nPoints == 1 && it.depth; }).empty());
    // The 10 items less the five soundings. The contour's depth label is not a spot sounding and
    // remains.
    EXPECT_EQ(inst.nRenderItemCount, 5u);
}

// The chart turns with the view exactly as the overlays do, so a position's item and fill lie
// under the overlay's mark for it.
TEST_F(KimChart, ItemsAndFillsLieWhereTheOverlaysDraw)
{
    Open(kimgen::Sample());
    // Includes a negative angle and angles off the axes, where a wrong turning direction or a
    // swapped axis cannot go unnoticed as it could at 0 or 180.
    for (double degrees : {0.0, 30.0, 90.0, 135.0, -60.0, 180.0})
    {
        SCOPED_TRACE(degrees);
        View(kimgen::SAMPLE_CENTRE, SCALE17, degrees);
        ASSERT_TRUE(Render());
        auto v = Items([](const TamriskRenderItem& it) { return it.depth && *it.depth == 12.46f; });
        ASSERT_EQ(v.size(), 1u);
        const POINT p = PixelOf({53.975, 10.09});
        EXPECT_NEAR(v[0]->ptLocationBitmap[0].x, p.x, 1);
        // Item positions and filled areas are both checked at every angle, because a render could
        // turn one correctly and the other not.
        EXPECT_NEAR(v[0]->ptLocationBitmap[0].y, p.y, 1);
        EXPECT_EQ(img.At(PixelOf({54.0, 9.93})), kimgen::LAND_DAY);
        EXPECT_EQ(img.At(PixelOf({54.015, 9.93})), kimgen::SEA_DAY);
        if (degrees == 30.0)
        {
            EXPECT_TRUE(GoldenMatches(&img.bmp, "tests/tamrisk/ref", "kim_sample_30"));
        }
    }
}

// A chart beside the date line shows on both sides of it.
TEST_F(KimChart, FeaturesAcrossTheDateLine)
{
    kimgen::Set s = kimgen::Sample();
    // Replaces the sample's segments by a single one but keeps its themes, so the colours stay
    // those of the sample.
    s.segments = {kimgen::Segment{}};
    // The land ends exactly at 180 degrees, so from a centre at -179.98 it can be seen only if its
    // longitudes are shifted by a whole turn.
    s.segments[0].features = {kimgen::Area(kimgen::LAND, {kimgen::Box(-0.1, 179.9, 0.1, 180.0)}),
                              kimgen::Sounding(kimgen::SPOT, {0.0, 179.95}, 7.5f)};
    Open(s);
    for (double lon : {-179.98, 179.98})
    {
        SCOPED_TRACE(lon);
        View(Pos{0.0, lon});
        ASSERT_TRUE(Render());
        auto v = Items([](const TamriskRenderItem& it) { return it.depth != nullptr; });
        ASSERT_EQ(v.size(), 1u);
        // 0.03 or 0.13 degrees west of the centre, 32 m a pixel.
        const double west = (lon < 0 ? 360 + lon - 179.95 : lon - 179.95) * 111323.8715697006 / 32;
        // For the centre 179.98 the sounding is 0.03 degrees west: 0.03 * 111323.87 / 32 is about
        // 104 pixels, so x is about 408. For -179.98 the centre counts as 180.02, 0.07 degrees
        // away, which gives about 244 pixels and x about 268.
        EXPECT_NEAR(v[0]->ptLocationBitmap[0].x, 512 - west, 1);
        EXPECT_EQ(img.At({(S32)(512 - west), 384}), kimgen::LAND_DAY);
        // Column 1000 is 488 pixels or about 0.14 degrees east of the centre, past the land's edge
        // at 180 in both views.
        EXPECT_EQ(img.At({1000, 384}), kimgen::SEA_DAY);
    }
}

// A class with a scale band is drawn, and found by the query, only at the scales of its band.
TEST_F(KimChart, AClassShowsOnlyInItsScaleBand)
{
    kimgen::Set s = kimgen::Sample();
    for (kimgen::Theme& t : s.themes)
    {
        // The band is added to the flags with an or, so the class keeps its other settings.
        t.classes[kimgen::LAND].flags |= kimgen::Band(0, 5);    // below 2048 m a pixel
        t.classes[kimgen::SHALLOW].flags |= kimgen::Band(5, 6); // from 2048, below 8192
    }
    const std::vector<Pos> box = kimgen::Box(53.0, 9.0, 55.0, 11.0);
    s.segments = {kimgen::Segment{}};
    // Both areas cover the same ground, so the colour at the centre tells which class was drawn.
    s.segments[0].features = {kimgen::Area(kimgen::LAND, {box}), kimgen::Area(kimgen::SHALLOW, {box})};
    Open(s);
    struct Case
    {
        S32 ppm; // 2^20 / ppm m a pixel
        COLOR colour;
    };
    // The scales lie on both sides of each limit. 513 gives about 2044 m a pixel and still shows
    // land, while 512 gives exactly 2048 and already belongs to the next band. In the same way 129
    // gives about 8129, and 128 gives 8192, where neither class shows.
    for (const Case& c :
         {Case{4096, kimgen::LAND_DAY}, Case{513, kimgen::LAND_DAY}, Case{512, kimgen::SHALLOW_DAY},
          Case{129, kimgen::SHALLOW_DAY}, Case{128, kimgen::SEA_DAY}})
    {
        SCOPED_TRACE(c.ppm);
        View(kimgen::SAMPLE_CENTRE, c.ppm);
        ASSERT_TRUE(Render());
        EXPECT_EQ(img.At({512, 384}), c.colour);
        // Radius 0 finds only an area that contains the point. The call succeeds even when it
        // finds nothing, so the count has to be read as well.
        ASSERT_TRUE(KimFile_ChartInfo(&inst, 54.0, 10.0, 0));
        EXPECT_EQ(inst.nQueryItemCount, c.colour == kimgen::SEA_DAY ? 0u : 1u);
        // Queries add to the list, so without this the next case would count the earlier items
        // too.
        KimFile_FreeChartInfo(&inst);
    }
}

// A style of a font family the render has no font for gives its items no text style; an icon
// of such a class is still handed back, on its own.
TEST_F(KimChart, AStyleOfUnknownFamilyGivesNoTextStyle)
{
    kimgen::Set s = kimgen::Sample();
    // Changes only the first theme, the one Render asks for by default.
    s.themes[0].styles[0].family = 7;
    Open(s);
    ASSERT_TRUE(Render());
    ASSERT_EQ(inst.nTextStyleCount, 4u);
    // The style is handed back unchanged and keeps its place, so the indexes of the other styles
    // do not shift.
    EXPECT_EQ(inst.textStyles[0].fontFamily, 7);
    // The place name has no icon, so nothing is left to hand back for it. The buoy loses its name
    // but its icon stays, which the next lines check.
    EXPECT_EQ(TextItem("Hafen"), nullptr);
    EXPECT_EQ(TextItem("B1"), nullptr);
    auto icons = Items([](const TamriskRenderItem& it) { return it.icon != nullptr; });
    ASSERT_EQ(icons.size(), 2u); // buoy and wreck
    for (const TamriskRenderItem* it : icons)
    {
        EXPECT_EQ(it->uTextStyleIndex, TAMRISK_NO_TEXT_STYLE);
        EXPECT_EQ(it->text, nullptr);
        EXPECT_FALSE(it->bLinkTextAndIcon);
    }
    for (U32 i = 0; i < inst.nRenderItemCount; ++i)
        EXPECT_NE(inst.renderItems[i].uTextStyleIndex, 0u);
}

TEST_F(KimChart, TheFreesEmptyTheListsAndARenderReplacesThem)
{
    Open(kimgen::Sample());
    ASSERT_TRUE(Render());
    const U32 n = inst.nRenderItemCount;
    ASSERT_GT(n, 0u);
    ASSERT_TRUE(Render()); // without a free between: replaced, not added to
    EXPECT_EQ(inst.nRenderItemCount, n);
    KimFile_FreeLists(&inst);
    EXPECT_EQ(inst.nRenderItemCount, 0u);
    // The pointers are cleared along with the counts, which is what makes the second free below
    // harmless.
    EXPECT_EQ(inst.renderItems, nullptr);
    EXPECT_EQ(inst.nTextStyleCount, 0u);
    EXPECT_EQ(inst.textStyles, nullptr);
    KimFile_FreeLists(&inst); // twice is harmless
    // A render that cannot run leaves empty lists and the image as it was.
    ASSERT_TRUE(Render());
    // The render just before drew the chart, so the mark colour has to be put back before the
    // image can be checked for being untouched.
    img.Fill(0x1234);
    inst.nPixelsPerMMM = 0;
    EXPECT_FALSE(KimFile_FindBoundaries(&inst));
    EXPECT_FALSE(KimFile_DrawPolygonsAndLines(&inst, &img.bmp));
    // The successful render left items behind; the failed one has to drop them, or a caller would
    // draw labels that belong to another view.
    EXPECT_EQ(inst.nRenderItemCount, 0u);
    EXPECT_TRUE(img.AllAre(0x1234));
}

TEST_F(KimChart, QueriesAppendUntilFreed)
{
    Open(kimgen::Sample());
    ASSERT_TRUE(Render()); // the icons come from the theme drawn last
    // The arguments are latitude, longitude and a radius in pixels. The return value says that the
    // query ran, not that it found something.
    ASSERT_TRUE(KimFile_ChartInfo(&inst, 53.975, 10.09, 25));
    ASSERT_EQ(inst.nQueryItemCount, 1u);
    const TamriskQueryItem& sounding = inst.queryItems[0];
    EXPECT_EQ(sounding.resultType, TamriskQueryResultType_Sounding);
    ASSERT_NE(sounding.depth, nullptr);
    EXPECT_FLOAT_EQ(*sounding.depth, 12.46f);
    EXPECT_DOUBLE_EQ(sounding.latitude, 53.975);
    EXPECT_DOUBLE_EQ(sounding.longitude, 10.09);
    EXPECT_EQ(sounding.nAttributeCount, 0u);
    EXPECT_EQ(sounding.icon, nullptr);

    ASSERT_TRUE(KimFile_ChartInfo(&inst, 54.005, 10.015, 20));
    ASSERT_EQ(inst.nQueryItemCount, 2u);
    // Read through the instance again and not through the reference taken above, so this holds
    // even if adding an item moves the array.
    EXPECT_FLOAT_EQ(*inst.queryItems[0].depth, 12.46f); // the first query's item is kept
    const TamriskQueryItem& buoy = inst.queryItems[1];
    EXPECT_EQ(buoy.resultType, TamriskQueryResultType_Icon);
    ASSERT_NE(buoy.icon, nullptr);
    EXPECT_EQ(buoy.icon->nWidth, 8);
    ASSERT_EQ(buoy.nAttributeCount, 1u);
    EXPECT_STREQ(buoy.attributes[0].title, "Buoy");
    EXPECT_STREQ(buoy.attributes[0].description, "B1, red");
    EXPECT_EQ(buoy.depth, nullptr);

    // Inside an area: the area with its attributes, at the query's own position.
    ASSERT_TRUE(KimFile_ChartInfo(&inst, 54.0, 9.93, 25));
    ASSERT_EQ(inst.nQueryItemCount, 3u);
    const TamriskQueryItem& land = inst.queryItems[2];
    EXPECT_EQ(land.resultType, TamriskQueryResultType_Area);
    // An area has no single position of its own, so it reports the point asked for, whereas the
    // sounding above reported its own place.
    EXPECT_DOUBLE_EQ(land.latitude, 54.0);
    ASSERT_EQ(land.nAttributeCount, 2u);
    EXPECT_STREQ(land.attributes[0].title, "Name");
    EXPECT_STREQ(land.attributes[0].description, "Westland");
    EXPECT_EQ(land.attributes[1].title, nullptr);
    EXPECT_STREQ(land.attributes[1].description, "land area");
    // In the lake the land is not found; nothing else is near.
    ASSERT_TRUE(KimFile_ChartInfo(&inst, 54.015, 9.93, 5));
    // The query succeeds but adds nothing, so the three earlier items are still all there are.
    EXPECT_EQ(inst.nQueryItemCount, 3u);

    KimFile_FreeChartInfo(&inst);
    EXPECT_EQ(inst.nQueryItemCount, 0u);
    EXPECT_EQ(inst.queryItems, nullptr);
}

TEST_F(KimChart, TheQueryRadiusIsInPixelsOfTheScale)
{
    Open(kimgen::Sample());
    // 30 pixels (960 m) north of the 12.46 m sounding, clear of everything else.
    const POINT p = MM({53.975, 10.09});
    POSITION q;
    // The program's y grows to the north, so adding 30 * 32 = 960 m moves the point up by 30
    // pixels.
    const POINT north = {p.x, p.y + 30 * 32};
    ASSERT_TRUE(NV_OK(nv_MeterToDegr(&north, &q)));
    struct Case
    {
        S32 ppm;
        int radius;
        U32 found;
    };
    // The sounding is 960 m away. At 32 m a pixel a radius of 25 reaches 800 m and misses, while
    // 31 reaches 992 m and finds it. At half the pixels a radius of 16 reaches 1024 m; at twice as
    // many, 31 reaches only 496 m.
    for (const Case& c :
         {Case{SCALE17, 25, 0}, Case{SCALE17, 31, 1}, Case{SCALE17 / 2, 16, 1}, Case{SCALE17 * 2, 31, 0}})
    {
        SCOPED_TRACE(c.radius);
        // Only the scale is changed and no view is computed: the query takes it directly from the
        // instance.
        inst.nPixelsPerMMM = c.ppm;
        ASSERT_TRUE(KimFile_ChartInfo(&inst, q.lat, q.lon, c.radius));
        EXPECT_EQ(inst.nQueryItemCount, c.found);
        KimFile_FreeChartInfo(&inst);
    }
    // Near a line: the nearest point of the channel.
    inst.nPixelsPerMMM = SCALE17;
    // The channel's stretch from 54.01, 10.01 to 54.04, 10.05 passes about 14 pixels from this
    // point, just within the radius of 15. Its ends are farther away, so the distance has to be
    // measured to the line and not to its corner points.
    ASSERT_TRUE(KimFile_ChartInfo(&inst, 54.025, 10.025, 15));
    ASSERT_EQ(inst.nQueryItemCount, 1u);
    EXPECT_EQ(inst.queryItems[0].resultType, TamriskQueryResultType_Line);
    // The reported position lies strictly between the two ends, so it is a point on the line and
    // not one of its corners.
    EXPECT_GT(inst.queryItems[0].latitude, 54.01);
    EXPECT_LT(inst.queryItems[0].latitude, 54.04);
    KimFile_FreeChartInfo(&inst);
    // Queries that cannot run keep the items as they were.
    ASSERT_TRUE(KimFile_ChartInfo(&inst, 53.975, 10.09, 25));
    // No scale, a latitude beyond the pole, a latitude that is not a number and a negative radius.
    // NaN deserves its own case because every ordered comparison with it is false, so a test for
    // being out of range can let it through.
    for (const auto& bad : {std::tuple<S32, double, int>{0, 53.975, 25},
                            {SCALE17, 95.0, 25},
                            {SCALE17, NAN, 25},
                            {SCALE17, 53.975, -1}})
    {
        inst.nPixelsPerMMM = std::get<0>(bad);
        EXPECT_FALSE(KimFile_ChartInfo(&inst, std::get<1>(bad), 10.09, std::get<2>(bad)));
        // The one item is from the successful query before the loop; a refused query neither adds
        // to the list nor clears it.
        EXPECT_EQ(inst.nQueryItemCount, 1u);
    }
}

// The fuzz targets' seeds are the generator's sets as it writes them today, packed as the
// targets read them: the chart-source target's with a job byte before the set, a copy for each
// job. LORVAT_UPDATE_SEEDS=1 rewrites them (review the change like code).
TEST(KimFuzzSeeds, AreTheGeneratorsSets)
{
    // Puts a whole set into one string: a byte with the number of files, then each file as its
    // length and its bytes, the main file first and the segments in order.
    const auto pack = [](const kimgen::Set& s)
    {
        std::vector<std::vector<uint8_t>> files = {kimgen::MainFile(s)};
        for (size_t i = 0; i < s.segments.size(); ++i)
            files.push_back(kimgen::SegmentFile(s, i));
        std::string out(1, (char)files.size());
        for (const auto& f : files)
        {
            // The length takes four bytes, lowest first: 300 is written as 2C 01 00 00. Shifting
            // by hand keeps the seeds the same on every machine.
            for (int k = 0; k < 4; ++k)
                out.push_back((char)(f.size() >> (8 * k)));
            out.append(f.begin(), f.end());
        }
        return out;
    };
    kimgen::Set small = kimgen::Sample();
    small.themes.resize(1);
    kimgen::Set twoSegments = small;
    // Starts from the reduced set, so this one has a single theme too, and leaves out the first
    // segment.
    twoSegments.segments.erase(twoSegments.segments.begin());
    std::vector<std::pair<std::string, std::string>> seeds;
    for (const auto& set : {std::pair<std::string, std::string>{"sample", pack(kimgen::Sample())},
                            {"one_theme", pack(small)},
                            {"two_segments", pack(twoSegments)}})
    {
        seeds.emplace_back("kim_file/" + set.first + ".bin", set.second);
        const char* const jobs[] = {"", "_view1", "_view2", "_update"};
        // The job has to be a char: added to a string it becomes one byte in front, and job 0
        // gives a real zero byte, which the string keeps. Each set thus yields five seeds, one for
        // the file target and four for the chart target.
        for (char job = 0; job < 4; ++job)
            seeds.emplace_back("kim_chart/" + set.first + jobs[(int)job] + ".bin", job + set.second);
    }
    // Only the presence of the variable counts, so setting it to 0 also rewrites the seeds.
    const bool bUpdate = getenv("LORVAT_UPDATE_SEEDS") != nullptr;
    for (const auto& seed : seeds)
    {
        const std::string path = std::string(LORVAT_SOURCE_DIR) + "/fuzz/corpus/" + seed.first;
        if (bUpdate)
        {
            ASSERT_TRUE(HostRoot_bWriteFile(path, seed.second)) << path;
        }
        // Also runs after an update, reading back what was just written. A difference does not
        // stop the loop, so one run lists all seeds that are out of date.
        EXPECT_EQ(HostRoot_sReadFile(path), seed.second) << path << " (LORVAT_UPDATE_SEEDS=1 rewrites it)";
    }
}

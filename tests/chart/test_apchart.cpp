// The aerial-photo index: the view and all-photo walks with their pages of ten, the level and
// overlap tests, the pictures on the card, the chart-information record, and damaged indexes.
// Files come from the generator (tests/fixtures/ap_gen.h) on slot 0's card.
#include "chart_files.h"
#include "fixtures/ap_gen.h"
#include "zuriderev/gp_apchart.h"
#include <gtest/gtest.h>

namespace
{
const char* const kIndex = "/mnt/mmc0/VUVEDAVA/CHARTS/PHOTOS.AP";
const std::string kTopdown = "/mnt/mmc0/VUVEDAVA/CHARTS/TOPDOWN/";

apgen::Photo PhotoAt(int32_t x, int32_t y, const std::string& name, int32_t lower = 0, int32_t upper = 25)
{
    apgen::Photo p;
    p.x1 = x, p.y1 = y, p.x2 = x + 1000, p.y2 = y + 1000;
    p.name = name;
    p.lower = lower, p.upper = upper;
    return p;
}

std::string Name(int i)
{
    return "P" + std::to_string(i) + ".JPG";
}

// The six queries as one call: which one, the view and range, the photo limit of the walks.
enum QUERY
{
    BEST_IN_DEVICE,
    BEST,
    IN_VIEW_IN_DEVICE,
    IN_VIEW,
    ALL_IN_DEVICE,
    ALL
};

class ApIndex : public ::testing::Test
{
  protected:
    void SetUp() override { ChartFiles_vReset(); }
    void TearDown() override { ChartFiles_vReset(); }

    SINT Open(const std::vector<uint8_t>& bytes, const std::vector<std::string>& pictures = {})
    {
        ChartFiles_vWrite(kIndex, bytes);
        for (const std::string& p : pictures)
            ChartFiles_vWrite(kTopdown + p, {0xFF, 0xD8});
        return (SINT)U_CHART_CACHE_u32OpenChartFile(DEVICE_MMC, kIndex, CHART_FILETYPE_AP);
    }
    SINT Open(const apgen::File& f, const std::vector<std::string>& pictures = {})
    {
        return Open(apgen::Build(f), pictures);
    }

    // One call of a series on the chart task; ~0u when a read failed under it.
    ERRORCODE Call(SINT id, QUERY q, BOOLEAN bFirst, AP_SECTIONCONTEXT* pSect,
                   AP_TOPDOWN_INFO_PHOTOS* pPhotos, double fRange = 1000.0, const S32 view[4] = nullptr,
                   UINT16 usMax = 100)
    {
        static const S32 kAll[4] = {-20000000, -15000000, 20000000, 15000000};
        const S32* v = view ? view : kAll;
        const AP_CHARTCONFIG cfg = {id, {0, 0}};
        ERRORCODE st = ~0u;
        const int failed = ChartFiles_nOnChartTask(
            [&]
            {
                switch (q)
                {
                case BEST_IN_DEVICE:
                    st = ap_GetBestTopdownPhotosInfoInViewInDevice(id, &cfg, bFirst, fRange, v[0], v[1], v[2],
                                                                   v[3], pSect, pPhotos);
                    break;
                case BEST:
                    st = ap_GetBestTopdownPhotosInfoInView(id, &cfg, bFirst, fRange, v[0], v[1], v[2], v[3],
                                                           pSect, pPhotos);
                    break;
                case IN_VIEW_IN_DEVICE:
                    st = ap_GetTopdownPhotosInfoInViewInDevice(id, &cfg, bFirst, v[0], v[1], v[2], v[3],
                                                               pSect, pPhotos);
                    break;
                case IN_VIEW:
                    st = ap_GetTopdownPhotosInfoInView(id, &cfg, bFirst, v[0], v[1], v[2], v[3], pSect,
                                                       pPhotos);
                    break;
                case ALL_IN_DEVICE:
                    st = ap_GetTopDownHandlesInDevice(id, &cfg, usMax, bFirst, pSect, pPhotos);
                    break;
                case ALL:
                    st = ap_GetAllTopDownHandles(id, &cfg, usMax, bFirst, pSect, pPhotos);
                    break;
                }
            });
        return failed ? ~0u : st;
    }

    // A whole series: the names found in order, and the status of its last call.
    std::vector<std::string> Series(SINT id, QUERY q, ERRORCODE* pLast, double fRange = 1000.0,
                                    const S32 view[4] = nullptr, UINT16 usMax = 100,
                                    AP_SECTIONCONTEXT* pEnd = nullptr)
    {
        std::vector<std::string> names;
        AP_SECTIONCONTEXT sect = {0, 0};
        AP_TOPDOWN_INFO_PHOTOS photos;
        ERRORCODE st = AP_WARN_TABLE_FULL;
        for (BOOLEAN bFirst = TRUE; st == AP_WARN_TABLE_FULL && names.size() < 1000; bFirst = FALSE)
        {
            st = Call(id, q, bFirst, &sect, &photos, fRange, view, usMax);
            if (st == ~0u) break;
            for (U16 i = 0; i < photos.iNoOfPhotos; ++i)
                names.push_back((const char*)photos.sAp_TopDown_Info[i].ucFilePath);
        }
        *pLast = st;
        if (pEnd) *pEnd = sect;
        return names;
    }
};

TEST_F(ApIndex, TheHandMadeFileIsWhatTheGeneratorWritesAndReadsBackWhole)
{
    apgen::Photo p = PhotoAt(100, 200, "P1.JPG", 12, 13);
    p.x2 = 300, p.y2 = 400, p.xres = 64, p.yres = 32;
    apgen::File f;
    f.index = {apgen::Box(0, 0, 1000, 1000, {apgen::PhotoEntry(p)})};
    EXPECT_EQ(apgen::kHandMade, apgen::Build(f));

    const SINT id = Open(apgen::kHandMade, {"P1.JPG"});
    AP_SECTIONCONTEXT sect = {0, 0};
    AP_TOPDOWN_INFO_PHOTOS photos;
    const S32 view[4] = {0, 0, 500, 500};
    ASSERT_EQ(AP_SUCCESS, Call(id, BEST_IN_DEVICE, TRUE, &sect, &photos, 1000.0, view));
    ASSERT_EQ(1, photos.iNoOfPhotos);
    const AP_TOPDOWN_INFO& e = photos.sAp_TopDown_Info[0];
    EXPECT_STREQ("P1.JPG", (const char*)e.ucFilePath);
    EXPECT_EQ(100, e.sAreaCovered.sLowerLeft.ilongitude);
    EXPECT_EQ(200, e.sAreaCovered.sLowerLeft.ilatitude);
    EXPECT_EQ(300, e.sAreaCovered.sUpperRight.ilongitude);
    EXPECT_EQ(400, e.sAreaCovered.sUpperRight.ilatitude);
    EXPECT_EQ(64u, e.usXResolution);
    EXPECT_EQ(32u, e.usYResolution);
    EXPECT_EQ(12u, e.usLowerRange);
    EXPECT_EQ(13u, e.usUpperRange);
    EXPECT_EQ(1, sect.usNextEntryIndex);
    EXPECT_EQ(0xE4u, sect.usNextEntryAddress) << "the end record";
}

TEST_F(ApIndex, TwelvePhotosComeAsTenAndTwoAndASeriesEndsWithSuccessOnceItFoundAny)
{
    for (int n : {12, 10})
    {
        SCOPED_TRACE(n);
        apgen::File f;
        std::vector<std::string> pictures;
        for (int i = 0; i < n; ++i)
        {
            f.index.push_back(apgen::PhotoEntry(PhotoAt(i * 100, 0, Name(i))));
            pictures.push_back(Name(i));
        }
        ChartFiles_vReset();
        const SINT id = Open(f, pictures);
        for (QUERY q : {BEST_IN_DEVICE, BEST, IN_VIEW_IN_DEVICE, IN_VIEW, ALL_IN_DEVICE, ALL})
        {
            SCOPED_TRACE(q);
            AP_SECTIONCONTEXT sect = {0, 0};
            AP_TOPDOWN_INFO_PHOTOS photos;
            EXPECT_EQ(AP_WARN_TABLE_FULL, Call(id, q, TRUE, &sect, &photos));
            EXPECT_EQ(10, photos.iNoOfPhotos);
            EXPECT_STREQ("P9.JPG", (const char*)photos.sAp_TopDown_Info[9].ucFilePath);
            EXPECT_EQ(AP_SUCCESS, Call(id, q, FALSE, &sect, &photos));
            EXPECT_EQ(n - 10, photos.iNoOfPhotos);
            EXPECT_EQ(n, sect.usNextEntryIndex);
            if (n == 12)
            {
                EXPECT_STREQ("P11.JPG", (const char*)photos.sAp_TopDown_Info[1].ucFilePath);
            }
        }
    }
}

TEST_F(ApIndex, PhotosOutsideTheViewGiveNothing)
{
    apgen::File f;
    f.index = {apgen::PhotoEntry(PhotoAt(5000, 5000, "FAR.JPG")),
               apgen::Box(9000, 9000, 9500, 9500, {apgen::PhotoEntry(PhotoAt(9000, 9000, "BOXED.JPG"))})};
    const SINT id = Open(f, {"FAR.JPG", "BOXED.JPG"});
    const S32 view[4] = {0, 0, 1000, 1000};
    for (QUERY q : {BEST_IN_DEVICE, BEST, IN_VIEW_IN_DEVICE, IN_VIEW})
    {
        AP_SECTIONCONTEXT sect = {0, 0};
        AP_TOPDOWN_INFO_PHOTOS photos;
        photos.iNoOfPhotos = 7;
        EXPECT_EQ(AP_WARN_NO_PHOTO, Call(id, q, TRUE, &sect, &photos, 1000.0, view)) << q;
        EXPECT_EQ(0, photos.iNoOfPhotos);
    }
    // The walks over all photos pass boxes over without entering or skipping them.
    ERRORCODE last = 0;
    EXPECT_EQ((std::vector<std::string>{"FAR.JPG", "BOXED.JPG"}), Series(id, ALL, &last));
    EXPECT_EQ(AP_SUCCESS, last);
}

TEST_F(ApIndex, ABoxOutsideTheViewIsJumpedOverAndOneInsideIsEntered)
{
    apgen::File f;
    f.index = {apgen::Box(50000, 50000, 60000, 60000, {apgen::PhotoEntry(PhotoAt(0, 0, "HIDDEN.JPG"))}),
               apgen::Box(0, 0, 2000, 2000, {apgen::PhotoEntry(PhotoAt(100, 100, "INSIDE.JPG"))}),
               apgen::PhotoEntry(PhotoAt(200, 200, "AFTER.JPG"))};
    const SINT id = Open(f);
    const S32 view[4] = {0, 0, 1500, 1500};
    ERRORCODE last = 0;
    // The first box does not meet the view: what it holds is not looked at, overlap or not.
    EXPECT_EQ((std::vector<std::string>{"INSIDE.JPG", "AFTER.JPG"}),
              Series(id, IN_VIEW, &last, 1000.0, view));
    EXPECT_EQ(AP_SUCCESS, last);
}

TEST_F(ApIndex, TheBestQueriesKeepPhotosMeantForTheLevelOfTheRange)
{
    struct CASE
    {
        double fRange;
        int32_t lower, upper;
        bool bKept;
    } cases[] = {
        {1000.0, 12, 13, true},  // log2 1000 = 9.97: level 13
        {1000.0, 14, 18, false}, //
        {1000.0, 13, 13, true},  //
        {1.0, 3, 3, true},       // level 3
        {1.0, 4, 5, false},      //
        {0.0, 0, 25, false},     // no range, no level
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fRange << " " << c.lower << ".." << c.upper);
        ChartFiles_vReset();
        apgen::File f;
        f.index = {apgen::PhotoEntry(PhotoAt(0, 0, "P.JPG", c.lower, c.upper))};
        const SINT id = Open(f, {"P.JPG"});
        for (QUERY q : {BEST_IN_DEVICE, BEST})
        {
            ERRORCODE last = 0;
            EXPECT_EQ(c.bKept ? 1u : 0u, Series(id, q, &last, c.fRange).size());
            EXPECT_EQ(c.bKept ? AP_SUCCESS : AP_WARN_NO_PHOTO, last);
        }
        // The other queries ask no level.
        ERRORCODE last = 0;
        EXPECT_EQ(1u, Series(id, IN_VIEW, &last, c.fRange).size());
    }
}

TEST_F(ApIndex, BoxesAcrossTheMeridianAreComparedAroundTheWorld)
{
    struct CASE
    {
        S32 a[4], b[4];
        SINT result;
    } cases[] = {
        // A view east of 19 000 000 against a box far west that does not cross: apart, both ways.
        {{19000000, 0, 19900000, 100}, {-20000000, 0, -19500000, 100}, 0},
        {{-20000000, 0, -19500000, 100}, {19000000, 0, 19900000, 100}, 0},
        // A box from 19 500 000 to -19 500 000 crosses: the view inside it.
        {{19800000, 0, 19900000, 100}, {19500000, 0, -19500000, 100}, 2},
        // The same view against a box of the other side of the world.
        {{19800000, 0, 19900000, 100}, {-19400000, 0, 19400000, 100}, 0},
        // Overlap, apart above, a view crossing the meridian itself.
        {{0, 0, 100, 100}, {50, 50, 150, 150}, 1},
        {{0, 200, 100, 300}, {0, 0, 100, 100}, 0},
        {{19900000, 0, -19900000, 100}, {19950000, 0, 20000000, 100}, 1},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.result, ap_CheckBoundingBoxesInMeters(c.a[0], c.a[1], c.a[2], c.a[3], c.b[0], c.b[1],
                                                          c.b[2], c.b[3]))
            << c.a[0] << ".." << c.a[2] << " against " << c.b[0] << ".." << c.b[2];

    // A photo across the meridian is found by a view near its west end.
    apgen::Photo p = PhotoAt(0, 0, "MERIDIAN.JPG");
    p.x1 = 19500000, p.x2 = -19500000, p.y2 = 1000;
    apgen::File f;
    f.index = {apgen::PhotoEntry(p)};
    const SINT id = Open(f);
    const S32 view[4] = {19800000, 0, 19900000, 500};
    ERRORCODE last = 0;
    EXPECT_EQ(1u, Series(id, IN_VIEW, &last, 1000.0, view).size());
}

TEST_F(ApIndex, OnlyPicturesOnTheCardCountInTheDeviceQueries)
{
    apgen::File f;
    f.index = {apgen::PhotoEntry(PhotoAt(0, 0, "THERE.JPG")), apgen::PhotoEntry(PhotoAt(0, 0, "GONE.JPG")),
               apgen::PhotoEntry(PhotoAt(0, 0, "../CHARTS/PHOTOS.AP")),
               apgen::PhotoEntry(PhotoAt(0, 0, "/mnt/mmc0/VUVEDAVA/CHARTS/PHOTOS.AP")),
               apgen::PhotoEntry(PhotoAt(0, 0, "SUB/DEEP.JPG"))};
    const SINT id = Open(f, {"THERE.JPG", "SUB/DEEP.JPG"});
    const std::vector<std::string> there = {"THERE.JPG", "SUB/DEEP.JPG"};
    for (QUERY q : {BEST_IN_DEVICE, IN_VIEW_IN_DEVICE, ALL_IN_DEVICE})
    {
        ERRORCODE last = 0;
        EXPECT_EQ(there, Series(id, q, &last)) << q << ": names leaving TOPDOWN/ count as missing";
    }
    for (QUERY q : {BEST, IN_VIEW, ALL})
    {
        ERRORCODE last = 0;
        EXPECT_EQ(5u, Series(id, q, &last).size()) << q;
    }
}

TEST_F(ApIndex, TheAllPhotoWalksStopAtTheirLimitAndResumeAfterTheName)
{
    apgen::File f;
    for (int i = 0; i < 14; ++i)
        f.index.push_back(apgen::PhotoEntry(PhotoAt(0, 0, Name(i))));
    const SINT id = Open(f);
    ERRORCODE last = 0;
    AP_SECTIONCONTEXT end = {0, 0};
    const std::vector<std::string> names = Series(id, ALL, &last, 0.0, nullptr, 12, &end);
    EXPECT_EQ(12u, names.size());
    EXPECT_EQ("P11.JPG", names.back());
    EXPECT_EQ(AP_SUCCESS, last);
    EXPECT_EQ(12, end.usNextEntryIndex);
    // The page boundary: the second call resumed right after the tenth name.
    AP_SECTIONCONTEXT sect = {0, 0};
    AP_TOPDOWN_INFO_PHOTOS photos;
    ASSERT_EQ(AP_WARN_TABLE_FULL, Call(id, ALL, TRUE, &sect, &photos, 0.0, nullptr, 100));
    const std::vector<uint8_t> bytes = apgen::Build(f);
    const size_t tenth = std::string(bytes.begin(), bytes.end()).find("P9.JPG");
    EXPECT_EQ(tenth + 6, sect.usNextEntryAddress);
}

TEST_F(ApIndex, TheChartInformationRecordIsReadFieldByField)
{
    apgen::File f;
    for (size_t i = 0; i < f.info.size(); ++i)
        f.info[i] = (uint8_t)(i + 1);
    const SINT id = Open(f);
    AP_CHARTINFO info;
    memset(&info, 0xAA, sizeof info);
    ERRORCODE st = 0;
    ASSERT_EQ(0, ChartFiles_nOnChartTask([&] { st = ap_ChartInfo(id, &info); }));
    ASSERT_EQ(AP_SUCCESS, st);
    EXPECT_EQ(0x01, info.u8Field1);
    EXPECT_EQ(0x0302u, info.u32Field2) << "a 16-bit value widened";
    EXPECT_EQ(0x07060504u, info.u32Field3);
    EXPECT_EQ(0x0908, info.u16Fields4[0]);
    EXPECT_EQ(0x1514, info.u16Fields4[6]);
    EXPECT_STREQ("\x16\x17\x18\x19\x1A\x1B\x1C\x1D", info.cText1);
    EXPECT_STREQ("\x1E\x1F\x20\x21\x22\x23\x24\x25", info.cText2);
    EXPECT_EQ(0x29282726u, info.u32Fields5[0]);
    EXPECT_EQ(0x7877, info.u16Field14) << "the last field, bytes 118 and 119";

    // Deleted first record, a wrong mark, a short record, no chart information at all.
    struct CASE
    {
        const char* what;
        apgen::File file;
        ERRORCODE st;
    };
    apgen::File deleted = f, wrong = f, shortInfo = f;
    deleted.deletedFirst = true;
    wrong.mark = 0x1103EF71u;
    shortInfo.infoLength = 129;
    std::vector<uint8_t> noInfo = apgen::Build(f);
    noInfo[0] = 0x45; // a valid type-5 record first
    const CASE cases[] = {{"deleted first record", deleted, AP_SUCCESS},
                          {"wrong mark", wrong, AP_WARN_NOT_PRESENT},
                          {"short record", shortInfo, AP_ERR_SHORT_CHART_INFO}};
    for (const CASE& c : cases)
    {
        ChartFiles_vReset();
        const SINT cid = Open(c.file);
        AP_CHARTINFO out{};
        ASSERT_EQ(0, ChartFiles_nOnChartTask([&] { st = ap_ChartInfo(cid, &out); })) << c.what;
        EXPECT_EQ(c.st, st) << c.what;
        if (c.st == AP_SUCCESS)
        {
            EXPECT_EQ(0x07060504u, out.u32Field3) << c.what;
        }
    }
    ChartFiles_vReset();
    const SINT nid = Open(noInfo);
    AP_CHARTINFO out{};
    ASSERT_EQ(0, ChartFiles_nOnChartTask([&] { st = ap_ChartInfo(nid, &out); }));
    EXPECT_EQ(AP_WARN_NO_CHART_INFO, st);
}

// Damaged indexes end the walk with the format error (the photos found before are kept) or,
// cut short, unwind like any failed chart read; none loops. The walks over all photos pass
// records of other types over, boxes among them.
TEST_F(ApIndex, DamagedIndexesAreRefused)
{
    const apgen::Entry before = apgen::PhotoEntry(PhotoAt(0, 0, "BEFORE.JPG"));
    apgen::File unknown, directory, backBox, wrapping;
    unknown.index = {before, apgen::Raw({0x05, 0x80, 0x00})};
    directory.index = {before};
    directory.directoryType = 5;
    backBox.index = {before, apgen::Box(50000, 50000, 60000, 60000, {})};
    backBox.index[1].boxEnd = 0; // behind the box itself
    // A four-byte length that wraps the record's end round to before its start.
    wrapping.index = {before, apgen::Raw({0x93, 0x80, 0xF9, 0xFF, 0xFF, 0xFF})};
    const S32 view[4] = {0, 0, 1000, 1000};
    struct CASE
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t kept;
        bool bAllRefuse; // the walks over all photos refuse it too
    };
    const CASE cases[] = {
        {"unknown record type", apgen::Build(unknown), 1, false},
        {"no directory after the chart information", apgen::Build(directory), 0, true},
        {"box end behind the box", apgen::Build(backBox), 1, false},
        {"record length wrapping round", apgen::Build(wrapping), 1, true},
        // A link record at 0 that leads back to itself before any chart information.
        {"link back to itself", {0x00, 0x80, 0x04, 0x00, 0x00, 0x00, 0x00}, 0, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChartFiles_vReset();
        const SINT id = Open(c.bytes);
        ERRORCODE last = 0;
        EXPECT_EQ(c.kept, Series(id, IN_VIEW, &last, 1000.0, view).size());
        EXPECT_EQ(AP_ERR_FORMAT, last);
        EXPECT_EQ(c.kept, Series(id, ALL, &last).size());
        EXPECT_EQ(c.bAllRefuse ? AP_ERR_FORMAT : AP_SUCCESS, last);
    }
    // A record running past the end is refused; one cut inside what is read (the directory's
    // address) fails the read, which unwinds to the caller's arm point.
    apgen::File whole;
    whole.index = {before};
    std::vector<uint8_t> cut = apgen::Build(whole);
    cut.resize(cut.size() - 10);
    ChartFiles_vReset();
    ERRORCODE last = 0;
    EXPECT_EQ(0u, Series(Open(cut), IN_VIEW, &last, 1000.0, view).size());
    EXPECT_EQ(AP_ERR_FORMAT, last);
    cut.resize(0x86 + 5);
    ChartFiles_vReset();
    const SINT id = Open(cut);
    AP_SECTIONCONTEXT sect = {0, 0};
    AP_TOPDOWN_INFO_PHOTOS photos;
    EXPECT_EQ(~0u, Call(id, IN_VIEW, TRUE, &sect, &photos, 1000.0, view));
}
} // namespace

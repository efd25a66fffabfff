// The built-in vector-tile data: the identity of a set under a folder and of the installed one,
// the point query with its attribute texts, and the update of the installed set from a card
// root of the host root, which keeps the installed set whenever the card's cannot replace it.
#include "chart/u_chart_generic.h"
#include "fixtures/kim_gen.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "info/t_info.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "tasks/t_startup.h"
#include <filesystem>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string Card(const std::string& slot = "mnt/mmc0")
{
    return TempDirs_sRoot() + "/" + slot;
}
// The minor version in an installed main file's header (bytes 12 to 15), -1 without the file.
long InstalledMinor(void)
{
    FILE* f = fopen((TempDirs_sData() + "/jqbmus.kim").c_str(), "rb");
    if (!f) return -1;
    unsigned char b[16] = {};
    const size_t n = fread(b, 1, sizeof b, f);
    fclose(f);
    return n == sizeof b ? (long)(b[12] | b[13] << 8 | b[14] << 16 | (unsigned long)b[15] << 24) : -1;
}
std::string Stdout(const std::function<void()>& f)
{
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
}
kimgen::Set Edition(uint32_t minor, size_t segments = 3)
{
    kimgen::Set s = kimgen::Sample();
    s.minor = minor;
    s.build1000 = 1000 + minor;
    s.buildText = "1.00" + std::to_string(minor);
    while (s.segments.size() < segments)
        s.segments.push_back(s.segments.back());
    return s;
}

class VectorData : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        U_CHART_GENERIC_u32InitTamriskLibrary();
        TempDirs_vClearData();
        for (const char* slot : {"mnt/mmc0", "mnt/mmc1"})
        {
            fs::remove_all(Card(slot));
            fs::create_directories(Card(slot));
        }
        H_DATABASE_vDeleteEntry(FCID("ICPM"));
    }
    void TearDown() override
    {
        U_CHART_GENERIC_vFreeTamriskInfo();
        U_CHART_GENERIC_u32InitTamriskLibrary();
    }
};
} // namespace

TEST_F(VectorData, TheIdentityOfASetUnderAFolder)
{
    ASSERT_TRUE(kimgen::Write(kimgen::Sample(), TempDirs_sData()));
    kimgen::Set v5 = kimgen::Sample();
    v5.version = 5;
    ASSERT_TRUE(kimgen::Write(v5, Card("mnt/mmc1")));
    struct CASE
    {
        const char* folder;
        U32 part, minor, software;
    } cases[] = {
        {"/usr/lorvat", 590702, 3, 1234}, // the data directory
        {"/mnt/mmc0", 0, 0, 0},           // no set
        {"/mnt/mmc1", 0, 0, 0},           // a version the engine does not read
        {"/nowhere", 0, 0, 0},
    };
    for (const CASE& c : cases)
    {
        EXPECT_EQ(c.part, U_CHART_GENERIC_u32GetTamriskDataPartNumber(c.folder)) << c.folder;
        EXPECT_EQ(c.minor, U_CHART_GENERIC_u32GetTamriskDataVersionNumber(c.folder)) << c.folder;
        EXPECT_EQ(c.software, U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(c.folder)) << c.folder;
    }
    // No folder at all answers as no set.
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetTamriskDataPartNumber(nullptr));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetTamriskDataVersionNumber(nullptr));
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber(nullptr));
    EXPECT_TRUE(U_CHART_GENERIC_bHasTamriskData());
    EXPECT_EQ(std::string("1.234"), U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber());
}

// The installed part number stays the open file's once it is open (the card's is compared with
// it); none installed answers 0 and no text.
TEST_F(VectorData, TheCurrentPartNumberIsTheOpenFilesOne)
{
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber());
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber());
    ASSERT_TRUE(kimgen::Write(kimgen::Sample(), TempDirs_sData()));
    EXPECT_EQ(590702u, U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber()) << "opened";
    EXPECT_EQ(590702u, U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber()) << "already open";
    const char* text = U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber();
    ASSERT_NE(nullptr, text);
    U_CHART_GENERIC_u32InitTamriskLibrary(); // the file closed: the text stays readable
    EXPECT_EQ(std::string("1.234"), text);
}

// Attribute texts: "title: description", cut to 254 bytes, the title first.
TEST_F(VectorData, AttributeTextsAreCutTo254Bytes)
{
    kimgen::Set set = kimgen::Sample();
    kimgen::Feature& f = set.segments[1].features[2]; // the 12.46 m sounding
    f.attributes = {{std::string(200, 'T'), std::string(100, 'd')},
                    {std::string(255, 'T'), "lost"},
                    {"", "alone"},
                    {"Depth", "12.5 m"}};
    ASSERT_TRUE(kimgen::Write(set, TempDirs_sData()));
    (void)U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber(); // opens the built-in file
    EXPECT_FALSE(U_CHART_GENERIC_bTamriskInfo(53.975, 10.09)) << "no ICPM yet";
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 32768, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    ASSERT_TRUE(U_CHART_GENERIC_bTamriskInfo(53.975, 10.09));
    ASSERT_EQ(1u, U_CHART_GENERIC_u32GetTotalTamriskItem());
    U32 attributes = 0;
    double lat = 0, lon = 0;
    (void)U_CHART_GENERIC_pGetTamriskInfo(0, &attributes, &lat, &lon);
    ASSERT_EQ(4u, attributes);
    EXPECT_NEAR(53.975, lat, 1e-6);
    EXPECT_NEAR(10.09, lon, 1e-6);
    struct CASE
    {
        std::string text;
    } cases[] = {
        {std::string(200, 'T') + ": " + std::string(52, 'd')},
        {std::string(252, 'T') + ": "},
        {"alone"},
        {"Depth: 12.5 m"},
    };
    for (U32 i = 0; i < 4; ++i)
    {
        U32 len = 0;
        const char* text = U_CHART_GENERIC_pcTamriskInfoAttrib(0, i, &len);
        EXPECT_EQ(cases[i].text, text) << i;
        EXPECT_EQ(cases[i].text.size(), len) << i;
    }
    // Past the items: an empty text.
    U32 len = 7;
    EXPECT_EQ(std::string(), U_CHART_GENERIC_pcTamriskInfoAttrib(3, 0, &len));
    EXPECT_EQ(0u, len);
    EXPECT_EQ(nullptr, U_CHART_GENERIC_pGetTamriskInfo(5, &attributes, &lat, &lon));
}

TEST_F(VectorData, TwoQueriesAppendUntilFreed)
{
    ASSERT_TRUE(kimgen::Write(kimgen::Sample(), TempDirs_sData()));
    (void)U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber();
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 32768, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    ASSERT_TRUE(U_CHART_GENERIC_bTamriskInfo(53.975, 10.09));
    const U32 one = U_CHART_GENERIC_u32GetTotalTamriskItem();
    ASSERT_TRUE(U_CHART_GENERIC_bTamriskInfo(54.03, 10.06));
    EXPECT_EQ(one + 1, U_CHART_GENERIC_u32GetTotalTamriskItem());
    H_DATABASE_vDeleteEntry(FCID("ICPM"));
    EXPECT_FALSE(U_CHART_GENERIC_bTamriskInfo(54.03, 10.06));
    EXPECT_EQ(one + 1, U_CHART_GENERIC_u32GetTotalTamriskItem()) << "kept";
    U_CHART_GENERIC_vFreeTamriskInfo();
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetTotalTamriskItem());
}

// The card's main file and three segments: four files, the progress after each, the set in
// place of the installed one, the staging folder gone and a stale "test" set removed.
TEST_F(VectorData, AnUpdateReplacesTheSetWithItsProgress)
{
    ASSERT_TRUE(kimgen::Write(Edition(3, 5), TempDirs_sData())); // five segments installed
    ASSERT_TRUE(kimgen::Write(Edition(9, 1), TempDirs_sData(), "test"));
    ASSERT_TRUE(kimgen::Write(Edition(4), Card()));
    ASSERT_EQ(590702u, U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber());
    U_CHART_GENERIC_u32InitUpdateMapdata();
    EXPECT_EQ(0u, U_CHART_GENERIC_u32GetUpdateMapdataPercent());
    U32 result = 9;
    const std::string out =
        Stdout([&] { result = U_CHART_GENERIC_u32UpdateTamriskEmbeddedData("/mnt/mmc0"); });
    EXPECT_EQ(0u, result);
    size_t at = 0;
    for (const char* step : {"update 0%", "update 25%", "update 50%", "update 75%", "update 100%"})
    {
        at = out.find(step, at);
        EXPECT_NE(std::string::npos, at) << step << "\n" << out;
    }
    EXPECT_EQ(100u, U_CHART_GENERIC_u32GetUpdateMapdataPercent());
    EXPECT_EQ(4, InstalledMinor());
    EXPECT_EQ(4u, U_CHART_GENERIC_u32GetTamriskDataVersionNumber("/usr/lorvat"));
    EXPECT_EQ(1004u, U_CHART_GENERIC_u32GetTamriskDataSoftwareNumber("/usr/lorvat"));
    EXPECT_TRUE(U_CHART_GENERIC_bHasTamriskData());
    for (const char* gone : {"jqbmus.k04", "jqbmus.k05", "test.kim", "test.k01", "jqbmus.new"})
        EXPECT_FALSE(fs::exists(TempDirs_sData() + "/" + gone)) << gone;
    EXPECT_NE(std::string::npos, out.find("delete file /usr/lorvat/jqbmus.k05")) << out;
    EXPECT_EQ(590702u, U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber()) << "the new file opens";
    EXPECT_EQ(std::string("1.004"), U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber());
}

// The card is FAT and the set's names are matched without regard to case, on the card and in
// the data directory alike.
TEST_F(VectorData, AnUpdateFindsTheSetsFilesInAnyLetterCase)
{
    ASSERT_TRUE(kimgen::Write(Edition(3, 5), TempDirs_sData()));
    fs::rename(TempDirs_sData() + "/jqbmus.k05", TempDirs_sData() + "/JQBMUS.K05");
    ASSERT_TRUE(kimgen::Write(Edition(4), Card()));
    for (const char* name : {"jqbmus.kim", "jqbmus.k01", "jqbmus.k02", "jqbmus.k03"})
    {
        std::string upper = name;
        for (char& c : upper)
            c = (char)toupper((unsigned char)c);
        fs::rename(Card() + "/" + name, Card() + "/" + upper);
    }
    U_CHART_GENERIC_u32InitUpdateMapdata();
    U32 result = 9;
    const std::string out =
        Stdout([&] { result = U_CHART_GENERIC_u32UpdateTamriskEmbeddedData("/mnt/mmc0"); });
    EXPECT_EQ(0u, result) << out;
    EXPECT_NE(std::string::npos, out.find("update 75%")) << out;
    EXPECT_EQ(4, InstalledMinor());
    EXPECT_TRUE(U_CHART_GENERIC_bHasTamriskData());
    for (const char* gone : {"jqbmus.k04", "JQBMUS.K05", "jqbmus.new"})
        EXPECT_FALSE(fs::exists(TempDirs_sData() + "/" + gone)) << gone;
    EXPECT_NE(std::string::npos, out.find("delete file /usr/lorvat/jqbmus.k05")) << out;
}

// A card whose set cannot replace the installed one: the installed set stays whole, the staged
// files go, the answer is 1 with a log line, and the progress still ends at 100.
TEST_F(VectorData, AFailedUpdateKeepsTheInstalledSet)
{
    struct CASE
    {
        const char* what;
        std::function<void()> card;
        const char* progress; // the last step before 100
    } cases[] = {
        {"segments 1, 2 and 4",
         []
         {
             ASSERT_TRUE(kimgen::Write(Edition(4, 4), Card()));
             fs::remove(Card() + "/jqbmus.k03");
         },
         "update 75%"},
        {"version 5",
         []
         {
             kimgen::Set s = Edition(4);
             s.version = 5;
             ASSERT_TRUE(kimgen::Write(s, Card()));
         },
         "update 75%"},
        {"a segment cut short",
         []
         {
             ASSERT_TRUE(kimgen::Write(Edition(4), Card()));
             fs::resize_file(Card() + "/jqbmus.k02", fs::file_size(Card() + "/jqbmus.k02") - 1);
         },
         "update 75%"},
        {"no main file",
         []
         {
             ASSERT_TRUE(kimgen::Write(Edition(4), Card()));
             fs::remove(Card() + "/jqbmus.kim");
         },
         "update 0%"},
        {"nothing", [] {}, "update 0%"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(Card());
        fs::create_directories(Card());
        TempDirs_vClearData();
        ASSERT_TRUE(kimgen::Write(Edition(3), TempDirs_sData()));
        c.card();
        U_CHART_GENERIC_u32InitUpdateMapdata();
        U32 result = 0;
        const std::string out =
            Stdout([&] { result = U_CHART_GENERIC_u32UpdateTamriskEmbeddedData("/mnt/mmc0"); });
        EXPECT_EQ(1u, result);
        EXPECT_NE(std::string::npos, out.find("the installed set is kept")) << out;
        EXPECT_NE(std::string::npos, out.find(c.progress)) << out;
        EXPECT_EQ(100u, U_CHART_GENERIC_u32GetUpdateMapdataPercent());
        EXPECT_EQ(3, InstalledMinor());
        EXPECT_TRUE(U_CHART_GENERIC_bHasTamriskData());
        EXPECT_FALSE(fs::exists(TempDirs_sData() + "/jqbmus.new"));
    }
}

// The System Status view's base-map row: the name with the minor version, a leader line, and
// the build text ending at x = 779; the name alone and "----" without a set.
TEST_F(VectorData, SystemStatusShowsTheMinorVersionAndTheBuild)
{
    for (bool bSet : {false, true})
    {
        SCOPED_TRACE(bSet ? "the sample" : "no set");
        if (bSet)
        {
            ASSERT_TRUE(kimgen::Write(kimgen::Sample(), TempDirs_sData()));
        }
        std::vector<U32> pixels(800 / 2 * 481);
        BITMAP bmp = {};
        (void)G_BUFFERS_pCreateBitmap(800, 480, &bmp, pixels.data());
        T_STARTUP_vDrawSelfTestView(&bmp, nullptr);
        const char* label = bSet ? "Veltramore Basemap 3 " : "Veltramore Basemap";
        const char* value = bSet ? "1.234" : "----";
        const S32 labelEnd = (S32)T_INFO_u32XOrigin() + 21 +
                             (S32)G_STRING_u32GetWidth(myriad_pro_size17_font_def_ptr, (const BYTE*)label);
        const S32 valueStart =
            779 - (S32)G_STRING_u32GetWidth(myriad_pro_bold_size17_font_def_ptr, (const BYTE*)value);
        const COLOR leader = gCOLOR_pcolColorTable[236];
        auto at = [&](S32 x) { return *G_PIXEL_pcolLogical(&bmp, x, 207); };
        EXPECT_EQ(leader, at(labelEnd + 10));
        EXPECT_NE(leader, at(labelEnd + 9));
        EXPECT_EQ(leader, at(valueStart - 10));
        EXPECT_NE(leader, at(valueStart - 9));
        U_CHART_GENERIC_u32InitTamriskLibrary();
    }
}

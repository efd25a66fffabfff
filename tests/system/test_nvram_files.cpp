#include "support/file_bytes.h"
#include "support/host_root.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "system/h_nvram.h"
#include "system/t_nvram.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string entries()
{
    return TempDirs_sData() + "/nvr_entries.dat";
}
std::string statbit()
{
    return TempDirs_sData() + "/nvr_statbit.dat";
}

class SettingsFiles : public ::testing::Test
{
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        H_NVRAM_vCloseFiles();
        TempDirs_vClearData();
        H_DATABASE_vInit();
    }
    static bool write(FOURCHARID id, U32 v)
    {
        NVR_ENTRY e = {id, {}};
        e.data.u32Value = v;
        return H_NVRAM_bWriteFCID(&e) == TRUE;
    }
    static bool bit(U32 slot) { return (FileBytes_u32At(statbit(), slot / 32 * 4) >> (slot % 32)) & 1u; }
};

TEST_F(SettingsFiles, SlotOffsetAndBitmapBit)
{
    EXPECT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
    ASSERT_TRUE(write(FCID("S1A3"), 0x12345678));
    EXPECT_EQ(FileBytes_u32At(entries(), 6636), 0x12345678u);
    EXPECT_EQ(FileBytes_u32At(statbit(), 51 * 4), 1u << 27);
    EXPECT_EQ(H_NVRAM_eInit(), STATE_ACTIVE);
}

TEST_F(SettingsFiles, VersionWordMakesFullSizeFiles)
{
    ASSERT_TRUE(write(FCID("NVER"), 0xFFFFFFF8u));
    EXPECT_EQ(FileBytes_lSize(entries()), 186628);
    EXPECT_EQ(FileBytes_lSize(statbit()), 5836);
    EXPECT_EQ(FileBytes_u32At(entries(), 186624), 0xFFFFFFF8u);
    EXPECT_EQ(FileBytes_u32At(statbit(), 1458 * 4), 1u);
}

TEST_F(SettingsFiles, ReadsOfAbsentAndForeignIds)
{
    NVR_ENTRY e = {FCID("SMDL"), {}};
    EXPECT_FALSE(H_NVRAM_bGetItemByID(&e));
    EXPECT_EQ(e.id, 0xFFFFFFFFu);
    EXPECT_EQ(e.data.u32Value, 0xFFFFFFFFu);
    H_NVRAM_vCloseFiles();
    TempDirs_vClearData();
    NVR_ENTRY live = {FCID("IHDG"), {}};
    EXPECT_FALSE(H_NVRAM_bGetItemByID(&live));
    EXPECT_EQ(live.id, FCID("IHDG"));
    EXPECT_EQ(FileBytes_lSize(entries()), -1); // files not even opened
}

TEST_F(SettingsFiles, IdsWithoutSlotAreRefusedAndDoNotAliasSlotZero)
{
    ASSERT_TRUE(write(FCID("S000"), 7));
    for (FOURCHARID id : {FCID("Sabc"), FCID("S-00"), FCID("FXYZ"), FCID("IHDG")})
        EXPECT_FALSE(write(id, 99)) << id;
    NVR_ENTRY e = {FCID("S000"), {}};
    ASSERT_TRUE(H_NVRAM_bGetItemByID(&e));
    EXPECT_EQ(e.data.u32Value, 7u);
}

TEST_F(SettingsFiles, FailedBitmapWriteLeavesTheSettingUnstored)
{
    // A bitmap that takes no writes (a FIFO cannot be written at an offset).
    ASSERT_EQ(mkfifo(statbit().c_str(), 0666), 0);
    EXPECT_FALSE(write(FCID("S001"), 5));
    // The next save must still find the file without it, so that it writes it again.
    NVR_ENTRY e = {FCID("S001"), {}};
    EXPECT_FALSE(H_NVRAM_bGetItemByID(&e));
}

TEST_F(SettingsFiles, WalksYieldIdsInSlotOrder)
{
    ASSERT_TRUE(write(FCID("S014"), 40));
    ASSERT_TRUE(write(FCID("S005"), 5));
    ASSERT_TRUE(write(FCID("FFST"), 1));
    ASSERT_TRUE(write(FCID("NVER"), 0xFFFFFFF8u));
    NVR_ENTRY e;
    std::vector<std::pair<FOURCHARID, U32>> s;
    for (U32 i = 0; H_NVRAM_bReadSEntry(i, &e); ++i)
        s.push_back({e.id, e.data.u32Value});
    std::vector<std::pair<FOURCHARID, U32>> expectS = {{FCID("S005"), 5}, {FCID("S014"), 40}};
    EXPECT_EQ(s, expectS);
    std::vector<FOURCHARID> f;
    for (U32 i = 0; H_NVRAM_bReadFEntry(i, &e); ++i)
        f.push_back(e.id);
    EXPECT_EQ(f, (std::vector<FOURCHARID>{FCID("NVER"), FCID("FFST")}));
}

TEST_F(SettingsFiles, CutEntriesFileLosesOnlyTheMissingSlots)
{
    ASSERT_TRUE(write(FCID("S001"), 1));
    ASSERT_TRUE(write(FCID("S100"), 2));
    ASSERT_TRUE(write(FCID("S200"), 3));
    H_NVRAM_vCloseFiles();
    ASSERT_EQ(truncate(entries().c_str(), (off_t)H_NVRAM_u32SlotOf(FCID("S100")) * 4), 0);
    NVR_ENTRY e;
    std::vector<FOURCHARID> ids;
    for (U32 i = 0; H_NVRAM_bReadSEntry(i, &e); ++i)
        ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<FOURCHARID>{FCID("S001")}));
}

// The files stay open for the whole run: every read gives what the last write left.
TEST_F(SettingsFiles, ReadsFollowEveryWriteWhileTheFilesStayOpen)
{
    auto read = [](FOURCHARID id) -> S64
    {
        NVR_ENTRY e = {id, {}};
        return H_NVRAM_bGetItemByID(&e) ? (S64)e.data.u32Value : -1;
    };
    ASSERT_TRUE(write(FCID("S005"), 5));
    ASSERT_TRUE(write(FCID("S005"), 6));
    EXPECT_EQ(read(FCID("S005")), 6);
    ASSERT_TRUE(write(FCID("S200"), 7)); // past the end: the file grows
    EXPECT_EQ(read(FCID("S200")), 7);
    EXPECT_EQ(read(FCID("S100")), -1);
    NVR_ENTRY e = {FCID("S100"), {}};
    ASSERT_TRUE(H_NVRAM_bGetItemByNumber(H_NVRAM_u32SlotOf(FCID("S005")), &e));
    EXPECT_EQ(e.data.u32Value, 6u);
    // A block written over the entries file is what the slots hold afterwards.
    std::vector<U32> block(H_NVRAM_u32SlotOf(FCID("S005")) + 1, 0);
    block.back() = 9;
    ASSERT_TRUE(H_NVRAM_bWriteBlock(3, block.data(), (U32)(block.size() * 4)));
    EXPECT_EQ(read(FCID("S005")), 9);
    // After the erase this run still reads what it writes (into the removed files).
    ASSERT_TRUE(H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2));
    ASSERT_TRUE(write(FCID("S005"), 10));
    EXPECT_EQ(read(FCID("S005")), 10);
}

// A bitmap of all ones over entries files of several lengths: each walk yields exactly the
// slots the file holds, in order, across every word boundary.
TEST_F(SettingsFiles, FullBitmapWalksEverySlotTheEntriesHold)
{
    for (U32 slots : {0u, 1u, 31u, 33u, 1000u, 46656u, 46659u})
    {
        H_NVRAM_vCloseFiles();
        ASSERT_TRUE(HostRoot_bWriteFile(statbit(), std::string(NVR_BITMAP_WORDS * 4, '\xFF')));
        std::string bytes(slots * 4, '\0');
        for (U32 i = 0; i < slots; ++i)
            memcpy(&bytes[i * 4], &i, 4);
        ASSERT_TRUE(HostRoot_bWriteFile(entries(), bytes));
        NVR_ENTRY e;
        U32 n = 0;
        bool inOrder = true;
        FOURCHARID last = 0;
        for (U32 i = 0; H_NVRAM_bReadSEntry(i, &e); ++i, ++n)
        {
            inOrder = inOrder && e.data.u32Value == n;
            last = e.id;
        }
        EXPECT_EQ(n, std::min(slots, 46656u)) << slots;
        EXPECT_TRUE(inOrder) << slots;
        if (slots >= 46656)
        {
            EXPECT_EQ(last, FCID("SZZZ"));
        }
        std::vector<FOURCHARID> f;
        for (U32 i = 0; H_NVRAM_bReadFEntry(i, &e); ++i)
            f.push_back(e.id);
        EXPECT_EQ(f.size(), slots > 46656 ? slots - 46656 : 0) << slots;
    }
}

TEST_F(SettingsFiles, RecordsRoundTripAndEmptyReadFails)
{
    SONAR_DATA_BLOCK s{};
    EXPECT_FALSE(H_NVRAM_bReadSonarData(&s));
    for (int i = 0; i < 254; ++i)
        s.data[i] = (U16)(i * 3);
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&s));
    SONAR_DATA_BLOCK back{};
    ASSERT_TRUE(H_NVRAM_bReadSonarData(&back));
    EXPECT_EQ(back.data[253], 253 * 3);
    PERSONALIZATION_DATA_BLOCK p{};
    p.data[125] = 0xBEEF;
    ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&p));
    EXPECT_EQ(FileBytes_lSize(TempDirs_sData() + "/personal.dat"), 252);
}

// Else every start fails to open it, and the record can never be written.
TEST_F(SettingsFiles, DirectoryInPlaceOfARecordFileIsMovedAside)
{
    const std::string path = TempDirs_sData() + "/personal.dat";
    ASSERT_EQ(0, mkdir(path.c_str(), 0755));
    PERSONALIZATION_DATA_BLOCK p{};
    p.data[0] = 0x1234;
    ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&p));
    EXPECT_EQ(FileBytes_lSize(path), 252);
    struct stat st;
    ASSERT_EQ(0, stat((path + ".bad").c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    rmdir((path + ".bad").c_str());
}

TEST_F(SettingsFiles, EraseNeedsBothGuardCodes)
{
    ASSERT_TRUE(write(FCID("S001"), 1));
    EXPECT_FALSE(H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, 0));
    EXPECT_FALSE(H_NVRAM_bScratchNVR(0, NVR_SCRATCH_CODE2));
    EXPECT_GT(FileBytes_lSize(entries()), 0);
    EXPECT_TRUE(H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2));
    EXPECT_EQ(FileBytes_lSize(entries()), -1);
    EXPECT_EQ(H_NVRAM_eInit(), STATE_VIRGIN);
}

TEST_F(SettingsFiles, VersionChangeStartsNewFilesKeepingModel)
{
    ASSERT_TRUE(write(FCID("NVER"), 0xFFFFFFF9u)); // the layout before this one
    ASSERT_TRUE(write(FCID("SMDL"), 574));
    ASSERT_TRUE(write(FCID("SCFO"), 3));
    ASSERT_TRUE(write(FCID("S123"), 9));
    H_NVRAM_vCloseFiles();
    T_NVRAM_vInitHardware();
    U32 model = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SMDL"), &model, nullptr, nullptr));
    EXPECT_EQ(model, 574u);
    // The new files hold the version, the model and SCFO; the old setting is gone.
    EXPECT_EQ(FileBytes_u32At(entries(), 186624), NVR_VERSION);
    U32 smdl = H_NVRAM_u32SlotOf(FCID("SMDL"));
    EXPECT_TRUE(bit(smdl));
    EXPECT_EQ(FileBytes_u32At(entries(), smdl * 4), 574u);
    EXPECT_TRUE(bit(H_NVRAM_u32SlotOf(FCID("SCFO"))));
    EXPECT_FALSE(bit(H_NVRAM_u32SlotOf(FCID("S123"))));
    EXPECT_EQ(FileBytes_u32At(entries() + ".bad", H_NVRAM_u32SlotOf(FCID("S123")) * 4), 9u)
        << "the old files kept aside";
    H_NVRAM_vCloseFiles(); // what a next start sees
    NVR_ENTRY e = {FCID("SMDL"), {}};
    ASSERT_TRUE(H_NVRAM_bGetItemByID(&e));
    EXPECT_EQ(e.data.u32Value, 574u);
}
} // namespace

namespace
{
U32 FloatWord(float f)
{
    U32 w;
    memcpy(&w, &f, sizeof w);
    return w;
}
} // namespace

constexpr long REFUSED = -1;

// The settings' ranges, one row for each kind of range and each rule for a bad value: a value
// inside loads as stored; one outside is refused (its owner gives the default) or loads as
// its setting's rule repairs it. A setting that states no range loads any value.
TEST(SettingRanges, ValuesInsideLoadAsStoredAndOutsideAsTheirRuleSays)
{
    const struct
    {
        const char* id;
        U32 inside, outside;
        long loads; // the value loaded for outside, or REFUSED
        const char* why;
    } cases[] = {
        // levels, modes and choices
        {"SBAK", 10, 11, REFUSED, "11, outside 0 to 10: the default is taken"},
        {"SITF", 4, 2, REFUSED, "2, outside 3 to 4: the default is taken"},
        {"SCSC", 2, 3, REFUSED, ""},
        {"SUSR", 1, 0, REFUSED, ""},
        {"SVNA", 1, 0x01000001u, REFUSED, ""},
        // the tone's pitch: 0 becomes 1, anything else 3
        {"STON", 1, 0, 1, "0, outside 1 to 3: loaded as 1"},
        {"STON", 3, 0x7FFFFFFFu, 3, "2147483647, outside 1 to 3: loaded as 3"},
        // the model: an id outside the family's is this build's model
        {"SMDL", 575, 0, 575, "0, outside 471 to 643: loaded as 575"},
        {"SMDL", 643, 0x7FFFFFFFu, 575, ""},
        {"SNAM", 3, 4, 3, ""},           // acquisition modes above 3 act as the automatic one
        {"SNWS", 3, 0xFFFFFFFFu, 3, ""}, // a larger sort order is kept as 3
        {"SQCD", 1, 0x7FFFFFFFu, 1, ""},
        // units and formats
        {"SUDP", 12, 13, REFUSED, "13, none of 10 11 12: the default is taken"},
        {"SUDS", 33, 3, REFUSED, ""},
        {"SUSP", 5, 4, REFUSED, ""},
        {"SUTE", 29, 30, REFUSED, ""},
        {"SUHD", 31, 0, REFUSED, "0, none of 30 31: the default is taken"},
        {"SIPF", 5, 4, REFUSED, ""},
        {"SIPF", 7, 8, REFUSED, ""},
        {"SFMT", 1, 0, REFUSED, ""},
        {"SNTI", 60, 2, REFUSED, "2, none of 1 5 10 15 30 60: the default is taken"},
        // palettes, views, split positions, languages
        {"SPAL", 3, 2, REFUSED, ""},
        {"SVEW", 46, 90, REFUSED, "90, outside 20 to 89, 100 to 132, 150 to 160: the default is taken"},
        {"SVEW", 160, 0x7FFFFFFFu, REFUSED, ""},
        {"SZCH", 80, 81, REFUSED, ""},
        {"SLNG", 26, 27, REFUSED, ""},
        // signed settings, scales, positions in Mercator metres
        {"SLTZ", (U32)-660, (U32)-661, REFUSED, "-661, outside -660 to 840: the default is taken"},
        {"SCOC", (U32)-1, 11, REFUSED, ""},
        {"SNCS", 8, 7, REFUSED, "7, outside 8 to 25: the default is taken"},
        {"SLAT", (U32)-15433198, (U32)-15433199, REFUSED, ""},
        {"SLON", 20038300, 20038301, REFUSED, ""},
        {"SCOT", (U32)-30866396, 0x7FFFFFFFu, REFUSED, ""},
        // floats in internal units
        {"SNGA", FloatWord(89.0f), FloatWord(89.5f), REFUSED, "89.5, outside 0 to 89: the default is taken"},
        {"SNAO", FloatWord(1e9f), FloatWord(-1.0f), REFUSED,
         "-1, not a number from 0 up: the default is taken"},
        {"SNAO", 0, 0x7F800000u, REFUSED, "inf, not a number from 0 up: the default is taken"},
        {"SCHD", FloatWord(260.0f), FloatWord(260.5f), REFUSED, ""},
        {"SCAT", FloatWord(-10.0f), 0x7FFFFFFFu, REFUSED, "nan, outside -10 to 10: the default is taken"},
        // packed track styles, data-box slots
        {"SNS1", 0x33333333u, 0x00000400u, REFUSED, "00000400, a field above 3: the default is taken"},
        {"SIS4", FCID("BPOS"), FCID("QBRG"), REFUSED,
         "47524251, neither 0 nor an id beginning with B: the default is taken"},
        {"SC50", FCID("QBRG"), 0x7FFFFFFFu, REFUSED,
         "7FFFFFFF, neither 0 nor an id beginning with B or Q: the default is taken"},
        {"SC54", 0, FCID("Bxyz"), REFUSED, ""},
        // free numbers, bit sets and ids without a stated range
        {"SNC1", 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFF, ""},
        {"SLAY", 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFF, ""},
        {"S1A3", 0, 0x7FFFFFFFu, 0x7FFFFFFF, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.outside));
        const FOURCHARID id = FOURCHARID(c.id[0], c.id[1], c.id[2], c.id[3]);
        char why[128] = "x";
        U32 loaded = 0;
        EXPECT_EQ(H_NVRAM_eJudgeStoredValue(id, c.inside, &loaded, why, sizeof why), NVR_LOAD_AS_STORED);
        EXPECT_EQ(loaded, c.inside);
        EXPECT_STREQ(why, "");
        const bool stated = c.loads != (long)c.outside;
        loaded = 12345;
        EXPECT_EQ(H_NVRAM_eJudgeStoredValue(id, c.outside, &loaded, why, sizeof why),
                  !stated              ? NVR_LOAD_AS_STORED
                  : c.loads == REFUSED ? NVR_LOAD_REFUSED
                                       : NVR_LOAD_REPAIRED);
        EXPECT_EQ((long)loaded, c.loads == REFUSED ? 12345 : c.loads) << "untouched when refused";
        if (*c.why)
        {
            EXPECT_STREQ(why, c.why);
        }
        EXPECT_EQ(*why != 0, stated) << why;
    }
}

// Every row is a setting of its own with a slot in the settings files; signed settings are
// told from the others.
TEST(SettingRanges, EveryRowIsOneStoredSetting)
{
    std::vector<FOURCHARID> ids(H_NVRAM_u32RangedSettings(nullptr, 0));
    ASSERT_EQ(H_NVRAM_u32RangedSettings(ids.data(), (U32)ids.size()), ids.size());
    EXPECT_GT(ids.size(), 150u);
    std::set<FOURCHARID> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "a setting with two rows";
    for (FOURCHARID id : ids)
        EXPECT_LT(H_NVRAM_u32SlotOf(id), 46656u) << std::string(reinterpret_cast<const char*>(&id), 4);
    for (const char* id : {"SLTZ", "SCOC", "SZCB", "SLAT"})
        EXPECT_TRUE(H_NVRAM_bSignedSetting(FOURCHARID(id[0], id[1], id[2], id[3]))) << id;
    for (const char* id : {"SBAK", "SNGA", "SUDP", "S1A3"})
        EXPECT_FALSE(H_NVRAM_bSignedSetting(FOURCHARID(id[0], id[1], id[2], id[3]))) << id;
}

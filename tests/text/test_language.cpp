// The current language, the start-up language check and the version record.
#include "support/store_fetch.h"
#include <gtest/gtest.h>
#include <cstring>
#include "lang_mode.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/t_nvram.h"
#include "system/version.h"

namespace
{
constexpr FOURCHARID SLNG = FCID("SLNG"), SLNS = FCID("SLNS"), SMDL = FCID("SMDL");
constexpr U32 DOMESTIC_MODEL = 1; // an id without the international bits

class Language : public ::testing::Test
{
  protected:
    void SetUp() override { H_DATABASE_vInit(); }
};

TEST_F(Language, CurrentLanguageFallsBackToEnglish)
{
    EXPECT_EQ(nCurrentLanguage(), LANGUAGE_ENGLISH); // never written
    (void)H_DATABASE_bUpdateValueU32(SLNG, 27, P_NORMAL);
    EXPECT_EQ(nCurrentLanguage(), LANGUAGE_ENGLISH);
    (void)H_DATABASE_bUpdateValueU32(SLNG, 26, P_NORMAL);
    EXPECT_EQ(nCurrentLanguage(), LANGUAGE_ENGLISH_UNICODE);
}

TEST_F(Language, StartUpCheckResetsWhatTheModelOrSetDoesNotAllow)
{
    struct
    {
        U32 model; // 0: default (international) model
        int set;   // -1: SLNS absent
        int lang;  // -1: SLNG absent
        U32 expected;
    } cases[] = {
        {0, 0, 26, 0},  // "Asian Mode" value in the international set
        {0, 1, 0, 26},  // Asian set with an 8-bit language
        {0, 0, 21, 21}, // Turkish stays
        {0, 1, 23, 23}, // Korean stays
        {0, -1, 5, 5},  // set unreadable: taken as international
        {0, 7, 24, 0},  // set out of range: taken as international
        {0, 0, -1, 0},  // no language stored
        {0, 1, -1, 26}, // no language stored, Asian set
        {DOMESTIC_MODEL, 0, 5, 0},
        {DOMESTIC_MODEL, 1, 24, 26},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "model " << c.model << " set " << c.set << " lang " << c.lang);
        H_DATABASE_vInit();
        if (c.model != 0) (void)H_DATABASE_bUpdateValueU32(SMDL, c.model, P_NORMAL);
        if (c.set >= 0) (void)H_DATABASE_bUpdateValueU32(SLNS, (U32)c.set, P_NVR);
        if (c.lang >= 0) (void)H_DATABASE_bUpdateValueU32(SLNG, (U32)c.lang, P_NVR);
        LANGUAGE_vCheckLanguage();
        EXPECT_EQ(StoreFetchU32(SLNG), c.expected);
    }
}

TEST_F(Language, ResetAsksTheNvramTaskToStoreTheSetting)
{
    // The NVRAM task is not running here: its mailbox collects what is sent.
    (void)H_DATABASE_bUpdateValueU32(FCID("TNVR"), M_NVRAM, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(SLNS, 9, P_NVR); // out of range: stored anew
    (void)H_DATABASE_bUpdateValueU32(SLNG, 26, P_NVR);
    LANGUAGE_vCheckLanguage();
    FOURCHARID aExpected[] = {SLNS, SLNG};
    for (FOURCHARID id : aExpected)
    {
        GENERIC_MESSAGE* pMsg = L_MBOX_Receive(M_NVRAM);
        ASSERT_NE(pMsg, nullptr);
        EXPECT_EQ(pMsg->Cmd, CMD_ID_WRITE_TO_NVR);
        EXPECT_EQ(reinterpret_cast<MSG_NVRAM_WRITE_TO_NVR*>(pMsg)->id, id);
        H_MEMORY_vDumpMail(pMsg);
    }
    EXPECT_EQ(L_MBOX_Receive(M_NVRAM), nullptr);
    EXPECT_EQ(StoreFetchU32(SLNG), 0u);
}

TEST_F(Language, MenuListFollowsTheSetAndTheModel)
{
    const char* const* const* ppList = nullptr;
    const U32* pNums = nullptr;
    U32 n = 0;
    ASSERT_TRUE(LANGUAGE_bMenuList(FALSE, &ppList, &pNums, &n));
    EXPECT_EQ(n, LANGUAGE_LIST_ALL_COUNT);
    EXPECT_EQ(ppList, s_pLanguageListAll);
    // International mode 2 is not of the first kind: only the quick set-up offers the list.
    (void)H_DATABASE_bUpdateValueU32(FCID("SIMT"), 2, P_NORMAL);
    EXPECT_FALSE(LANGUAGE_bMenuList(FALSE, &ppList, &pNums, &n));
    EXPECT_TRUE(LANGUAGE_bMenuList(TRUE, &ppList, &pNums, &n));
    (void)H_DATABASE_bUpdateValueU32(SLNS, 1, P_NORMAL);
    ASSERT_TRUE(LANGUAGE_bMenuList(FALSE, &ppList, &pNums, &n));
    EXPECT_EQ(pNums, s_pLanguageNumsAsian);
    EXPECT_EQ(n, LANGUAGE_LIST_ASIAN_COUNT);
    (void)H_DATABASE_bUpdateValueU32(SLNS, 0, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(SMDL, DOMESTIC_MODEL, P_NORMAL);
    EXPECT_FALSE(LANGUAGE_bMenuList(FALSE, &ppList, &pNums, &n));
    EXPECT_FALSE(LANGUAGE_bMenuList(TRUE, &ppList, &pNums, &n));
}

class Version : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        SetLanguage(0);
    }
};

TEST_F(Version, ChangeDetection)
{
    // First start with empty settings: both flags, and the version is written.
    EXPECT_TRUE(VERSION_bDetectVersionChange());
    EXPECT_TRUE(VERSION_bIsUpgradingToGroupedWaypointManagement());
    EXPECT_EQ(StoreFetchU32(FCID("SFVR")), VERSION_NUMBER);

    // Same version, SAGS equal to SAGE: nothing changed, nothing written.
    (void)H_DATABASE_bUpdateValueU32(FCID("SAGE"), 77, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SAGS"), 77, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SFVR"), VERSION_NUMBER, P_NVR);
    EXPECT_FALSE(VERSION_bDetectVersionChange());
    EXPECT_FALSE(VERSION_bIsVersionChanged());
    EXPECT_FALSE(VERSION_bIsUpgradingToGroupedWaypointManagement());

    // Same version but no SAGS: the waypoint data predates the groups.
    H_DATABASE_vDeleteEntry(FCID("SAGS"));
    EXPECT_FALSE(VERSION_bDetectVersionChange());
    EXPECT_TRUE(VERSION_bIsUpgradingToGroupedWaypointManagement());

    // An older version is replaced by this build's.
    (void)H_DATABASE_bUpdateValueU32(FCID("SFVR"), 1899, P_NORMAL);
    EXPECT_TRUE(VERSION_bDetectVersionChange());
    EXPECT_EQ(StoreFetchU32(FCID("SFVR")), VERSION_NUMBER);
}

TEST_F(Version, RecordTextsInTheCurrentForm)
{
    VERSION_INFO* p = VERSION_pversion_infoGetCurrentVersion();
    EXPECT_STREQ(p->version, "1.900");
    EXPECT_STREQ(p->date, "Jan 21 2019");
    EXPECT_STREQ(p->speed, "800Mhz");
    EXPECT_STREQ(p->rev, "---");
    (void)H_DATABASE_bUpdateValueU32(FCID("CREV"), 3, P_NORMAL);
    EXPECT_STREQ(VERSION_pversion_infoGetCurrentVersion()->rev, "3");

    WideMode wide;
    p = VERSION_pversion_infoGetCurrentVersion();
    EXPECT_EQ(std::memcmp(p->version,
                          "\0"
                          "1\0.\0"
                          "9\0"
                          "0\0"
                          "0\0\0",
                          12),
              0);
    EXPECT_EQ(std::memcmp(p->rev,
                          "\0"
                          "3\0\0",
                          4),
              0);
}
} // namespace

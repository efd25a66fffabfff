// The SD card task with cards going in and out of its slots: the card flags and what it
// publishes, the choice of a card to write to, the settings profile on each card and the
// software-update questions (the accepted update, which ends the program, is tested on the
// whole program).
#include "card_env.h"
#include "cards/t_mmc.h"
#include "cards/t_mmc_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav.h"
#include "lsvc/h_memory.h"
#include "ui/u_view.h"
#include <algorithm>
#include "support/key_message.h"
#include "system/h_database.h"
#include "system/h_nvram.h"
#include "system/state.h"
#include "system/version.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Drives the running card task from outside: a test lays files on a slot's directory, has the card
// inserted, and checks the card flags, the database entries, the messages sent to other mailboxes
// and the files left on the card. Other tests call the profile, trailer, version and volume
// functions directly. The task works on its own time, so results that follow an insertion or a key
// are waited for. TearDown resets the statvfs hook and the slots but not the owner record or the
// database, so those carry over from one test to the next.
std::string Read(int slot, const std::string& name)
{
    return HostRoot_sReadFile(g_pRoot->Path(CardEnv_sCard(slot) + "/" + name));
}

// The array reference takes only four-letter names at compile time. When the fetch writes nothing
// the caller gets 0xDEAD, which keeps a missing entry apart from a real 0.
U32 Fetch(const char (&id)[5], U32 otherwise = 0xDEAD)
{
    U32 v = otherwise;
    (void)H_DATABASE_bFetchU32(FCID(id), &v, nullptr, nullptr);
    return v;
}

// The path the write choice gives, without the block (empty for none).
std::string Choose(std::vector<const char*> dirs, const U32* sizes = nullptr)
{
    // The call below gets no count, so the list of directories needs a null pointer as its end.
    dirs.push_back(nullptr);
    char* p = T_MMC_pcDeviceMakeDirectory(dirs.data(), sizes);
    const std::string s = p ? p : "";
    // The path comes back in a heap block that the caller has to free, after its text has been
    // copied.
    if (p) H_MEMORY_vFree(p);
    return s;
}

class CardTask : public ::testing::Test
{
  protected:
    // A test that stopped at a failed assertion can leave a card laid out but not yet published,
    // so a slot is also emptied when just its directory exists. The hook goes first, so that no
    // later test sees invented volume figures.
    void TearDown() override
    {
        T_MMC_vSetStatvfsHook(nullptr);
        for (int slot = 0; slot < 2; ++slot)
            if (CardEnv_bPresent(slot) || g_pRoot->Exists(CardEnv_sCard(slot)))
            {
                EXPECT_TRUE(CardEnv_bRemove(slot));
            }
    }
};

TEST_F(CardTask, AnInsertedCardGetsAProfileAndIsPublishedAfterItAndUnpublishedBeforeTheUnmount)
{
    EXPECT_FALSE(CardEnv_bPresent(0));
    ASSERT_TRUE(CardEnv_bInsert(0));
    EXPECT_EQ(T_MMC_u8CardFlags(0), CARD_WRITE_ENABLED | CARD_PRESENT_FLAG);
    const std::string profile = Read(0, "profile.txt");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the first line.
    EXPECT_EQ(profile.rfind("Profile:Ver.1.010\r\n", 0), 0u) << profile;
    size_t lines = 0;
    for (size_t at = profile.find("\r\n"); at != std::string::npos; at = profile.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 20u);
    EXPECT_EQ(profile.size() >= 2 ? profile.substr(profile.size() - 2) : "", "\r\n");
    // Cleared just after the slot is published.
    EXPECT_TRUE(WaitFor([] { return Fetch("CBMI") == 0u; })) << Fetch("CBMI");

    // Taken out: CSD0 goes FALSE while the card is still mounted, the unmount follows.
    ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0))).c_str()), 0);
    (void)L_SEMA_Signal(SEMA_TIMER_MMC);
    // The card is taken out by hand here, as CardEnv_bRemove waits for the flag and the unmount
    // together and would hide their order.
    ASSERT_TRUE(WaitFor([] { return !CardEnv_bPresent(0); }));
    EXPECT_TRUE(g_pRoot->Exists("mnt/mmc0")) << "unmounted before CSD0 went FALSE";
    EXPECT_TRUE(WaitFor([] { return !g_pRoot->Exists("mnt/mmc0"); }));
    EXPECT_EQ(T_MMC_u8CardFlags(0), CARD_HARDWARE_WP | CARD_ZURIDEREV_WP);
    // Starts out pointing at itself, so that a null afterwards must have been written by the
    // fetch.
    void* chart = &chart;
    EXPECT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("CCHA"), &chart, nullptr, nullptr));
    EXPECT_EQ(chart, nullptr);
}

// The layers the card task asks the view for, from a stand-in view mailbox.
std::vector<LAYER_ID> LayersAsked(void)
{
    std::vector<LAYER_ID> v;
    // Runs until the mailbox gives null, so a call also throws away whatever was queued before.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        // Cmd tells which message this is, so the cast to the larger type may come only after the
        // comparison.
        if (m->Cmd == CMD_ID_REGISTER_LAYER) v.push_back(reinterpret_cast<MSG_REGISTER_LAYER*>(m)->layer);
        H_MEMORY_vDumpMail(m);
    }
    return v;
}

// TVUE names M_VIEW as the view's mailbox, and the test empties that mailbox itself in place of
// the view. A refusal needs both conditions: text files with INIP at 1 bring no note, and neither
// does a track file with INIP at 0. The values 1 and 2 both count as navigating.
TEST_F(CardTask, NavigationDataOnACardIsOfferedForImportButNotWhileNavigating)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)LayersAsked();
    const struct
    {
        const char* name;
        const char* file;
        U32 navigating;
        bool refused;
    } cases[] = {
        {"a track file while navigating", "LORVAT/007.qt", 1, true},
        {"the data file while navigating", "LORVAT/DATA.KWR", 2, true},
        {"only text files", "LORVAT/notes.txt", 1, false},
        {"a track file, not navigating", "LORVAT/007.QT", 0, false},
    };
    for (const auto& c : cases)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("INIP"), c.navigating, P_NORMAL);
        CardEnv_vPut(0, c.file, "x");
        ASSERT_TRUE(CardEnv_bInsert(0)) << c.name;
        // The note follows the card's mount: a refusal is waited for, not read at once.
        std::vector<LAYER_ID> asked;
        // Each call empties the mailbox, so the layers are gathered in a list that outlives the
        // call. Without it, a note taken by one poll would be missing from the count that is
        // checked at the end.
        auto notes = [&asked]
        {
            const std::vector<LAYER_ID> more = LayersAsked();
            asked.insert(asked.end(), more.begin(), more.end());
            return std::count(asked.begin(), asked.end(), MMC_MESSAGE_LAYER);
        };
        if (c.refused) (void)WaitFor([&notes] { return notes() > 0; });
        EXPECT_EQ(notes(), c.refused ? 1 : 0) << c.name;
        ASSERT_TRUE(CardEnv_bRemove(0));
    }
    H_DATABASE_vDeleteEntry(FCID("TVUE"));
    (void)LayersAsked();
}

// The test registers M_NAV for CSNE because the entry goes TRUE and back to FALSE during the
// export. Polling the database could miss the short TRUE, while the messages keep both values and
// their order.
TEST_F(CardTask, ExportRequestsReachTheExchangeWithCsneSetFirst)
{
    (void)L_MBOX_DefineSema(M_NAV, SEMA_MBOX_NAV);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("CSNE"), M_NAV, TRUE, FALSE, TRUE);
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    (void)L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    T_NAV_vDoExportAllNavData(); // as the navigation task's menu action runs it
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 5000), 0) << "the request was not taken";
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD), -4) << "a bad click";
    // CSNE as the card task wrote it: TRUE, then FALSE from the export once it is done.
    std::vector<U32> values;
    // Values from earlier polls are kept, so the two messages need not arrive in the same one. The
    // exact comparison afterwards also fails on a third value read in the same poll.
    ASSERT_TRUE(WaitFor(
        [&values]
        {
            while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_NAV))
            {
                if (m->Cmd == CMD_ID_NEW_DATA)
                    values.push_back(reinterpret_cast<MESSAGE_NEW_DATA*>(m)->dbValue.u32Value);
                H_MEMORY_vDumpMail(m);
            }
            return values.size() >= 2;
        }));
    EXPECT_EQ(values, (std::vector<U32>{1, 0}));
    H_DATABASE_vUnregisterMailbox(FCID("CSNE"), M_NAV);
}

// Three cards go through slot 0 in turn, since what one mount found must not stick to the next: a
// writable chart card, a plain read-only card and a read-only chart card.
TEST_F(CardTask, EveryMountLooksForTheChartDirectoryReadOnlyOnesToo)
{
    CardEnv_vPut(0, "VUVEDAVA/CHARTS/A.NV2", "x");
    ASSERT_TRUE(CardEnv_bInsert(0));
    EXPECT_EQ(T_MMC_u8CardFlags(0),
              CARD_WRITE_ENABLED | CARD_PRESENT_FLAG | CARD_QUESTION_ASKED | CARD_ZURIDEREV);
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/profile.txt")) << "a chart card got a profile";
    ASSERT_TRUE(CardEnv_bRemove(0));

    // A read-only card after the chart card is not taken for one, and gets no profile.
    CardEnv_vPut(0, "README.TXT", "plain");
    ASSERT_TRUE(CardEnv_bInsert(0, true));
    EXPECT_EQ(T_MMC_u8CardFlags(0), CARD_HARDWARE_WP | CARD_ZURIDEREV_WP | CARD_PRESENT_FLAG);
    EXPECT_FALSE(g_pRoot->Exists(CardEnv_sCard(0) + "/profile.txt"));
    EXPECT_EQ(Choose({"SNAPSHOT"}), "") << "a read-only card was chosen for writing";
    ASSERT_TRUE(CardEnv_bRemove(0));

    // The directory is recognised in mixed case too, and without a CHARTS directory below it.
    CardEnv_vPut(0, "VuveDava/x", "x");
    ASSERT_TRUE(CardEnv_bInsert(0, true));
    EXPECT_TRUE(T_MMC_u8CardFlags(0) & CARD_ZURIDEREV);
}

// Free blocks reported for both slots alike, as FakeStatvfs ignores the path it is given.
int s_freeBlocks = 1000;
int FakeStatvfs(const char*, struct statvfs* st)
{
    memset(st, 0, sizeof *st);
    // Both size fields get the same value, so the results do not depend on which of them the
    // caller multiplies by.
    st->f_bsize = st->f_frsize = 32768;
    st->f_blocks = 100000;
    st->f_bavail = st->f_bfree = (fsblkcnt_t)s_freeBlocks;
    return 0;
}

TEST_F(CardTask, TheWriteChoicePrefersOrdinaryCardsExistingDirectoriesAndSlotZero)
{
    struct Case
    {
        const char* name;
        // Slot 0 gets a card in each case and slot 1 only with card1. The dir flags lay out
        // SNAPSHOT before the insertion, which makes it an existing directory for the choice.
        bool ro0, chart0, dir0, card1, dir1;
        int freeBlocks;
        const char* want;
    } cases[] = {
        {"read-only 0, writable 1", true, false, false, true, false, 1000, "/mnt/mmc1/SNAPSHOT"},
        {"chart card 0, bare card 1", false, true, false, true, false, 1000, "/mnt/mmc1/SNAPSHOT"},
        {"existing directory on 1 first", false, false, false, true, true, 1000, "/mnt/mmc1/SNAPSHOT"},
        {"two bare cards: slot 0", false, false, false, true, false, 1000, "/mnt/mmc0/SNAPSHOT"},
        {"a chart card alone takes it", false, true, false, false, false, 1000, "/mnt/mmc0/SNAPSHOT"},
        {"no room on either card", false, false, true, true, true, 36, ""},
        {"no room but for one block", false, false, true, false, false, 38, ""},
        {"room for the two files", false, false, true, false, false, 39, "/mnt/mmc0/SNAPSHOT"},
    };
    // 1152480 / 32768 is about 35.2 and 48032 / 32768 about 1.5, so the two files take 36 + 2 = 38
    // whole blocks. With 38 blocks free the card is still refused, and with 39 it is taken.
    const U32 sizes[] = {1152480, 48032, 0}; // 36 and 2 blocks of 32 KB, and one more
    for (const Case& c : cases)
    {
        if (c.chart0) CardEnv_vPut(0, "VUVEDAVA/x", "x");
        if (c.dir0) CardEnv_vPut(0, "SNAPSHOT/keep", "");
        if (c.dir1) CardEnv_vPut(1, "SNAPSHOT/keep", "");
        ASSERT_TRUE(CardEnv_bInsert(0, c.ro0)) << c.name;
        if (c.card1)
        {
            ASSERT_TRUE(CardEnv_bInsert(1)) << c.name;
        }
        s_freeBlocks = c.freeBlocks;
        // Set after the insertions, so the cards are mounted with the host's real figures and just
        // the choice sees the invented ones.
        T_MMC_vSetStatvfsHook(FakeStatvfs);
        EXPECT_EQ(Choose({"SNAPSHOT", "IMAGES"}, sizes), c.want) << c.name;
        T_MMC_vSetStatvfsHook(nullptr);
        // Finding no card with room is not recorded as a failed save: the status stays SUCCESS in
        // those cases too.
        EXPECT_EQ(T_MMC_eSaveStatus(), SUCCESS) << c.name;
        if (*c.want)
        {
            // "/mnt/mmc" has 8 characters, so index 8 holds the slot's digit. The chosen directory
            // must exist afterwards even where the case did not lay it out.
            EXPECT_TRUE(g_pRoot->Exists(c.want[8] == '0' ? "mnt/mmc0/SNAPSHOT" : "mnt/mmc1/SNAPSHOT"));
        }
        for (int slot = 0; slot < 2; ++slot)
            if (CardEnv_bPresent(slot))
            {
                ASSERT_TRUE(CardEnv_bRemove(slot)) << c.name;
            }
    }
}

TEST_F(CardTask, VolumeCallsGiveKilobytesOrNothing)
{
    // Starts with ones, so the zeros checked below show that a failed call clears the structure.
    VOL_INFO v{1, 1, 1};
    EXPECT_FALSE(T_MMC_bGetVolumeInfoFromDeviceIndex(0, &v)) << "no card, yet a volume";
    EXPECT_EQ(v.u32BytesPerBlock + v.u32TotalKB + v.u32FreeKB, 0u);
    ASSERT_TRUE(CardEnv_bInsert(0));
    T_MMC_vSetStatvfsHook(FakeStatvfs);
    s_freeBlocks = 3;
    ASSERT_TRUE(T_MMC_bGetVolumeInfoFromDeviceIndex(0, &v));
    EXPECT_EQ(v.u32BytesPerBlock, 32768u);
    // 100000 blocks of 32 KB make 3200000 KB, and the 3 free ones make 96 KB.
    EXPECT_EQ(v.u32TotalKB, 3200000u);
    EXPECT_EQ(v.u32FreeKB, 96u);
    // The raw call fills the same fields with block counts, so 100000 and 3 come back as the hook
    // gave them, in spite of the KB in the field names.
    ASSERT_TRUE(T_MMC_bGetRawVolumeInfoFromDeviceName("/mnt/mmc0/", &v));
    EXPECT_EQ(v.u32TotalKB, 100000u);
    EXPECT_EQ(v.u32FreeKB, 3u);
}

// ---- profile ------------------------------------------------------------------------------------

MMC_PROFILE_DATA UnitProfile(U32 sedu, U32 seiu, U32 senu, const char* p2 = "Second")
{
    MMC_PROFILE_DATA d{};
    d.numVerNumX1000 = 1010;
    d.sVersionInfo = *VERSION_pversion_infoGetCurrentVersion();
    for (U32& v : d.u32IdVals)
        v = 0xFFFFFFFFu;
    // Places 1, 3 and 5 carry SEDU, SEIU and SENU, the values by which the tests below make a
    // profile this unit's, another unit's or a blank one.
    d.u32IdVals[1] = sedu, d.u32IdVals[3] = seiu, d.u32IdVals[5] = senu;
    d.u32IdVals[11] = d.u32IdVals[12] = d.u32IdVals[13] = 3;
    strcpy(d.PersonalizationData[0], "Owner");
    strcpy(d.PersonalizationData[1], p2);
    return d;
}

std::string Text(const MMC_PROFILE_DATA& d)
{
    char t[MMC_PROFILE_BUFFER];
    // The length is taken from the return value, so the text does not have to end in a NUL.
    const U32 n = T_MMC_u32FormatProfile(d, t);
    return std::string(t, n);
}

std::string OwnerLines(void)
{
    PERSONALIZATION_DATA_BLOCK b{};
    // No record used here reads "?", so a failed read shows up as a mismatch in the comparison.
    if (!H_NVRAM_bReadPersonalizationData(&b)) return "?";
    return std::string(reinterpret_cast<const char*>(&b),
                       strnlen(reinterpret_cast<const char*>(&b), sizeof b));
}

// The byte 3 separates the four owner lines: "Owner\x03Mine\x03\x03" holds Owner, Mine and two
// empty lines. At most one byte less than the block is copied into zeroed memory, so the record
// keeps its closing NUL.
void SetOwner(const std::string& record)
{
    PERSONALIZATION_DATA_BLOCK b{};
    memcpy(&b, record.data(), std::min(record.size(), sizeof b - 1));
    ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&b));
}

TEST_F(CardTask, AProfileFileReadsBackOnlyWhenWhole)
{
    const std::string good = Text(UnitProfile(7, 8, 9));
    MMC_PROFILE_DATA d{};
    ASSERT_TRUE(T_MMC_bParseProfile(good.data(), (U32)good.size(), &d));
    EXPECT_EQ(d.u32IdVals[5], 9u);
    EXPECT_STREQ(d.PersonalizationData[1], "Second");
    EXPECT_EQ(Text(d), good) << "a profile does not read back as written";

    // Changes the first occurrence in a copy of the good text. The searched text must occur there,
    // as replace throws when find gives npos; "Ver.1.900" therefore ties this test to the running
    // version's text.
    auto replaced = [&](const std::string& from, const std::string& to)
    {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    std::string lf = good;
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.replace(at, 2, "\n");
    // Each text is the good one with a single kind of change, so a refusal can be put down to that
    // change.
    const struct
    {
        const char* name;
        std::string text;
    } bad[] = {
        {"lines ending in LF alone", lf},
        {"owner line numbered 0", replaced("P2;", "P0;")},
        {"owner line numbered 5", replaced("P2;", "P5;")},
        {"a version field longer than its 40 bytes", replaced("Ver.1.900", "Ver." + std::string(60, '9'))},
        {"a version line without its separators", replaced(";Dat.", " Dat.")},
        {"cut before the last owner line", good.substr(0, good.rfind("P4;"))},
        {"an empty line", replaced("SEDB", "\r\nSEDB")},
        {"a negative format version", replaced("Ver.1.010", "Ver.-.010")},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(T_MMC_bParseProfile(b.text.data(), (U32)b.text.size(), &d)) << b.name;
}

// The unit's values are 7, 8 and 9. A file with the same three gives its owner lines to the unit,
// and one with 1, 2, 3 does not. With the first two at 0 the third decides: 0 gives the lines and
// stays blank, 1 gives them and is rewritten with the unit's values, so SENU goes from 1 to 9, and
// 2 gives nothing.
TEST_F(CardTask, AProfileCarriesItsOwnerLinesOnlyFromThisUnitOrABlankOne)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SEDU"), 7, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SEIU"), 8, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SENU"), 9, P_NORMAL);
    // Some owner strings are split after \x03 because a hex escape takes in all hex digits that
    // follow: in "\x03Edited" it would swallow the E and the d.
    struct Case
    {
        const char* name;
        MMC_PROFILE_DATA file;
        const char* owner; // the unit's owner record afterwards
        bool bRewritten;   // the file changed
        U32 senuAfter;     // SENU in the file afterwards
    } cases[] = {
        {"another unit's profile", UnitProfile(1, 2, 3, "Theirs"), "Owner\x03Mine\x03\x03", false, 3},
        {"this unit's, P2 edited", UnitProfile(7, 8, 9, "Edited"),
         "Owner\x03"
         "Edited\x03\x03",
         false, 9},
        {"a blank profile stays blank", UnitProfile(0, 0, 0, "Blank"),
         "Owner\x03"
         "Blank\x03\x03",
         false, 0},
        {"a blank profile for the first unit", UnitProfile(0, 0, 1, "First"),
         "Owner\x03"
         "First\x03\x03",
         true, 9},
        {"a blank profile of another kind", UnitProfile(0, 0, 2, "Other"), "Owner\x03Mine\x03\x03", false, 2},
    };
    for (Case& c : cases)
    {
        SetOwner("Owner\x03Mine\x03\x03");
        if (std::string(c.name) == "this unit's, P2 edited")
        {
            // Written by this unit (its values), then P2 edited on a computer.
            for (U32 i = 0; i < 11; ++i)
                c.file.u32IdVals[i] = 0xFFFFFFFFu;
            // This case expects the file to be left as it is, so it must already hold what the
            // unit would write, including its model 575 in place 9.
            c.file.u32IdVals[1] = 7, c.file.u32IdVals[3] = 8, c.file.u32IdVals[5] = 9;
            c.file.u32IdVals[9] = 575;
        }
        const std::string before = Text(c.file);
        CardEnv_vPut(0, "profile.txt", before);
        ASSERT_TRUE(CardEnv_bInsert(0)) << c.name;
        EXPECT_EQ(OwnerLines(), c.owner) << c.name;
        const std::string after = Read(0, "profile.txt");
        // The whole text is compared, so a rewrite that changes any line counts, not just one that
        // changes SENU.
        EXPECT_EQ(after != before, c.bRewritten) << c.name << "\n" << after;
        MMC_PROFILE_DATA d{};
        ASSERT_TRUE(T_MMC_bParseProfile(after.data(), (U32)after.size(), &d)) << c.name;
        EXPECT_EQ(d.u32IdVals[5], c.senuAfter) << c.name;
        ASSERT_TRUE(CardEnv_bRemove(0));
    }

    // The unit's own file, unchanged, is left alone the next time.
    SetOwner("Owner\x03Mine\x03\x03");
    ASSERT_TRUE(CardEnv_bInsert(0));
    const std::string written = Read(0, "profile.txt");
    ASSERT_TRUE(CardEnv_bRemove(0));
    // The removal deleted the card's directory, so the same text is laid out again for the second
    // insertion.
    CardEnv_vPut(0, "profile.txt", written);
    struct stat st0, st1;
    ASSERT_EQ(stat(g_pRoot->Path(CardEnv_sCard(0) + "/profile.txt").c_str(), &st0), 0);
    ASSERT_TRUE(CardEnv_bInsert(0));
    ASSERT_EQ(stat(g_pRoot->Path(CardEnv_sCard(0) + "/profile.txt").c_str(), &st1), 0);
    // Equal contents could not show a second write, which is why the modification time is compared
    // as well.
    EXPECT_EQ(st0.st_mtim.tv_nsec, st1.st_mtim.tv_nsec) << "an unchanged profile was written again";
    EXPECT_EQ(Read(0, "profile.txt"), written);
}

TEST_F(CardTask, AProfileOf512BytesOrMoreIsRefusedAndReplacedKeepingTheOwnerLines)
{
    SetOwner("Owner\x03Mine\x03\x03");
    std::string big = Text(UnitProfile(0, 0, 0, "Big"));
    // The spaces alone take the file past 512 bytes, while the lines before them stay those of a
    // valid blank profile. Without the limit, Big would become the unit's second owner line.
    big += std::string(600, ' ');
    CardEnv_vPut(0, "profile.txt", big);
    ASSERT_TRUE(CardEnv_bInsert(0));
    EXPECT_EQ(OwnerLines(), "Owner\x03Mine\x03\x03");
    const std::string now = Read(0, "profile.txt");
    EXPECT_LT(now.size(), 512u);
    EXPECT_NE(now.find("P2;Mine\r\n"), std::string::npos) << now;
}

// ---- update --------------------------------------------------------------------------------------

std::string Trailer(const std::vector<std::string>& entries)
{
    std::string t;
    for (const std::string& e : entries)
        t += e + std::string(1, '\0');
    // Fills the rest with NULs, so the place after the last entry reads as an empty entry, which
    // ends the list.
    t.resize(MMC_TRAILER_BYTES, '\0');
    return t;
}

// The first model entry decides: with model=X9 ahead of model=all the trailer does not fit, yet
// its version 3 is still read. An entry behind an empty one is not seen, so version=5 gives 0
// there. The last row is 9 + 503 = 512 characters with no NUL among them.
TEST_F(CardTask, TheTrailerNamesTheModelAndVersionInItsFirstEntries)
{
    const struct
    {
        const char* name;
        std::string trailer;
        BOOLEAN fits;
        U32 version;
    } cases[] = {
        {"all models", Trailer({"version=1901", "model=all"}), TRUE, 1901},
        {"this model's first word only", Trailer({"model=TAVIX", "version=2"}), FALSE, 2},
        {"another model first", Trailer({"model=X9", "model=all", "version=3"}), FALSE, 3},
        {"no entries", Trailer({}), FALSE, 0},
        {"a gap ends the entries", Trailer({"model=all", "", "version=5"}), TRUE, 0},
        {"values stop at white space", Trailer({"version=12 34", "model=all extra"}), TRUE, 12},
        {"one string without its NUL", std::string("model=all") + std::string(503, ' '), TRUE, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(T_MMC_bVerifyNewCodeModel(c.trailer.data()), c.fits) << c.name;
        EXPECT_EQ(T_MMC_u32FetchNewCodeVersion(c.trailer.data()), c.version) << c.name;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 12345, P_NORMAL);
    // A unit whose model is unknown is refused even by model=all, so that entry does not bypass
    // the model table.
    EXPECT_FALSE(T_MMC_bVerifyNewCodeModel(Trailer({"model=all"}).data())) << "a model not in the table";
    (void)H_DATABASE_bUpdateValueU32(FCID("SMDL"), 575, P_NORMAL);
}

TEST_F(CardTask, VersionTextsTakeTheVersionsWhateverTheirLength)
{
    char out[64];
    const U32 v[] = {1900, 12345};
    T_MMC_vFillVersionText("from #.### to #.###, not #.###", v, 2, out, sizeof out);
    // The last number is three decimals, so 12345 becomes 12.345, one character longer than its
    // placeholder. The third placeholder stays because just two values were given.
    EXPECT_STREQ(out, "from 1.900 to 12.345, not #.###");
    T_MMC_vFillVersionText("#.### #.### #.### #.### #.### #.### #.### #.### #.### #.### #.### #.###", v, 2,
                           out, 16);
    // The text is cut to 15 characters and a NUL, which fills the 16 bytes allowed exactly.
    EXPECT_STREQ(out, "1.900 12.345 #.");
    EXPECT_EQ(T_MMC_u32CurrentVersion(), VERSION_NUMBER);
}

// An update file on the card of slot 0 and the question it brings up.
class Update : public CardTask
{
  protected:
    // Does not use CardEnv_bInsert, since the card stays unpublished while the question is open
    // and the wait for CSD0 could not succeed. The trailer goes at the very end of the file, and a
    // hand-over file left by an earlier run is deleted so that finding one later means something.
    void Offer(U32 version, const std::string& name = "UPDATE.BIN")
    {
        CardEnv_vPut(0, name,
                     std::string(3000, 'U') + Trailer({"version=" + std::to_string(version), "model=all"}));
        (void)unlink(g_pRoot->Path("tmp/up_fname.txt").c_str());
        (void)L_SEMA_Signal(SEMA_TIMER_MMC);
    }
    static bool Asking(void) { return Fetch("CCST") == STATE_UPDATING_CODE; }
    static void Key(U32 key, CURSOR_POSITION c = (CURSOR_POSITION)0)
    {
        ASSERT_TRUE(KeyMessage_bSend(M_MMC, key, KEY_DOWN, c));
    }
};

// East answers Yes and West answers No. Yes to the first question leads to a second one, whether
// to abort, where Yes gives the update up; that is why East twice changes nothing, and why a stray
// key must leave the first question open.
TEST_F(Update, AnyAnswerButYesThenNoLeavesTheUnitAsItWas)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<U32, CURSOR_POSITION>> keys;
    } answers[] = {
        {"No", {{KEY_BIT_CURSOR, CURSOR_WEST}}},
        {"EXIT", {{KEY_BIT_EXIT, (CURSOR_POSITION)0}}},
        {"Yes then Yes", {{KEY_BIT_CURSOR, CURSOR_EAST}, {KEY_BIT_CURSOR, CURSOR_EAST}}},
        {"Yes then EXIT", {{KEY_BIT_CURSOR, CURSOR_EAST}, {KEY_BIT_EXIT, (CURSOR_POSITION)0}}},
        {"a stray key, then No", {{KEY_BIT_MARK, (CURSOR_POSITION)0}, {KEY_BIT_CURSOR, CURSOR_WEST}}},
    };
    for (const auto& a : answers)
    {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), FALSE, P_NORMAL);
        // One above the running version, because a file with the running version brings up no
        // question.
        Offer(VERSION_NUMBER + 1);
        ASSERT_TRUE(WaitFor(Asking)) << a.name;
        EXPECT_FALSE(CardEnv_bPresent(0)) << "published while the question is open";
        for (const auto& k : a.keys)
            Key(k.first, k.second);
        // Publication is held back until the question is settled, so CSD0 going TRUE marks the
        // point from which the results can be read.
        ASSERT_TRUE(WaitFor([] { return CardEnv_bPresent(0); })) << a.name;
        EXPECT_EQ(Fetch("CCST"), (U32)STATE_NORMAL_RUN) << a.name;
        EXPECT_FALSE(g_pRoot->Exists("tmp/up_fname.txt")) << a.name;
        EXPECT_EQ(Fetch("SSRD"), 0u) << a.name;
        ASSERT_TRUE(CardEnv_bRemove(0));
    }
}

// The first three files each have one reason against the question: the version, the model or the
// hold-off. The last has a fitting trailer and fails by its name alone.
TEST_F(Update, NoQuestionForTheRunningVersionForAnotherModelOrWhileHeldOff)
{
    const struct
    {
        const char* name;
        std::string trailer;
        U32 cbmi;
    } files[] = {
        {"the running version", Trailer({"version=" + std::to_string(VERSION_NUMBER), "model=all"}), 0},
        {"another model", Trailer({"version=" + std::to_string(VERSION_NUMBER + 1), "model=X9"}), 0},
        {"held off by CBMI 1", Trailer({"version=" + std::to_string(VERSION_NUMBER + 1), "model=all"}), 1},
        {"no BIN extension", Trailer({"version=" + std::to_string(VERSION_NUMBER + 1), "model=all"}), 0},
    };
    for (const auto& f : files)
    {
        (void)H_DATABASE_bUpdateValueU32(FCID("CBMI"), f.cbmi, P_NORMAL);
        CardEnv_vPut(0, std::string(f.name) == "no BIN extension" ? "UPDATE.BIN.OLD" : "update.bin",
                     std::string(600, 'U') + f.trailer);
        // The insertion is itself the check: CSD0 does not go TRUE while a question is open, so
        // success here means that none was asked.
        ASSERT_TRUE(CardEnv_bInsert(0)) << f.name << ": a question was asked";
        EXPECT_EQ(Fetch("CCST"), (U32)STATE_NORMAL_RUN) << f.name;
        // The slot is published just before the hold-off is cleared: wait for the clearing.
        EXPECT_TRUE(WaitFor([] { return Fetch("CBMI") == 0u; })) << f.name;
        ASSERT_TRUE(CardEnv_bRemove(0));
    }
}

TEST_F(Update, ACardPulledDuringTheQuestionOrAHandOverThatFailsAbandonsTheUpdate)
{
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), FALSE, P_NORMAL);
    Offer(VERSION_NUMBER + 1);
    ASSERT_TRUE(WaitFor(Asking));
    // The directory goes while the task is still waiting for answers. CardEnv_bRemove would wait
    // for the unmount, which comes after them.
    ASSERT_EQ(system(("rm -rf " + g_pRoot->Path(CardEnv_sCard(0))).c_str()), 0);
    Key(KEY_BIT_CURSOR, CURSOR_EAST);
    Key(KEY_BIT_CURSOR, CURSOR_WEST); // Yes, then No to "Abort?": go ahead
    ASSERT_TRUE(WaitFor([] { return !Asking(); }));
    ASSERT_TRUE(WaitFor([] { return !g_pRoot->Exists("mnt/mmc0"); })) << "the pulled card was not let go";
    EXPECT_FALSE(g_pRoot->Exists("tmp/up_fname.txt"));
    EXPECT_EQ(Fetch("SSRD"), 0u) << "defaults were prepared for an update that cannot happen";

    // The hand-over file cannot be written: nothing is prepared either.
    ASSERT_EQ(mkdir(g_pRoot->Path("tmp/up_fname.txt").c_str(), 0777), 0);
    // A directory now stands at the hand-over path, so opening it as a file for writing fails
    // whatever the permissions are. Version 1 is enough to bring up the question.
    CardEnv_vPut(0, "UPDATE.BIN", std::string(600, 'U') + Trailer({"version=1", "model=all"}));
    (void)L_SEMA_Signal(SEMA_TIMER_MMC);
    ASSERT_TRUE(WaitFor(Asking));
    Key(KEY_BIT_CURSOR, CURSOR_EAST);
    Key(KEY_BIT_CURSOR, CURSOR_WEST);
    // After the failed hand-over the card is not dropped but published like an ordinary one.
    ASSERT_TRUE(WaitFor([] { return CardEnv_bPresent(0); }));
    EXPECT_EQ(Fetch("SSRD"), 0u);
    EXPECT_EQ(Fetch("CCST"), (U32)STATE_NORMAL_RUN);
    // Frees the path for later tests. rmdir also succeeds only on an empty directory that is still
    // there, so the failed attempt left it alone.
    ASSERT_EQ(rmdir(g_pRoot->Path("tmp/up_fname.txt").c_str()), 0);
}
} // namespace

/*
 * Tests a store of values keyed by four-character ids: who may overwrite a value, when it times
 * out, which mailboxes are told, and how items are walked and units looked up. A write makes the
 * store post messages to the subscribed mailboxes, and the tests empty those boxes and compare
 * what arrived. The fixture resets the store and both boxes around its tests. Time is moved by
 * hand instead of waited for, and a test that moves the clock must move it back, as the fixture
 * does not.
 */
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"
#include "lsvc/l_sema.h"
#include "lsvc/h_memory.h"
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr FOURCHARID ID = FCID("ITST");

// Holds copies of a message's fields, so it stays usable after the message itself is released.
struct Note
{
    FOURCHARID id;
    U32 value;
    BOOLEAN bValid;
};

// Takes every MESSAGE_NEW_DATA out of a box.
std::vector<Note> drain(MBOX box)
{
    // Reads until the box is empty, so a test that drains twice sees in the second list only what
    // came in between. Each message is released here once its fields are copied.
    std::vector<Note> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
    {
        auto* n = reinterpret_cast<MESSAGE_NEW_DATA*>(m);
        EXPECT_EQ(m->Cmd, CMD_ID_NEW_DATA);
        out.push_back({n->FourCharId, n->dbValue.u32Value, n->bValid});
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

// Both mailboxes are shared by the tests, so mail left by an earlier one would spoil the counts of
// the next. That is why they are emptied before and after each test.
class Store : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        drain(M_DUMMY);
        drain(M_CBUG);
    }
    void TearDown() override
    {
        drain(M_DUMMY);
        drain(M_CBUG);
        H_DATABASE_vInit();
    }
    // Fails the test when the id has no value, and then returns 0. An expired value still counts
    // as present, as validity is not asked for.
    static U32 fetch(FOURCHARID id)
    {
        U32 v = 0;
        EXPECT_TRUE(H_DATABASE_bFetchU32(id, &v, nullptr, nullptr));
        return v;
    }
};

TEST(StoreId, FirstCharacterInLowestByte)
{
    // 'S' is 0x53 and lands in bits 0-7, 'L' is 0x4C and lands in bits 24-31.
    EXPECT_EQ(FCID("SMDL"), 0x4C444D53u);
    EXPECT_EQ(FOURCHARID('S', 'M', 'D', 'L'), 0x4C444D53u);
}

TEST_F(Store, StrongerWriterKeepsItsValue)
{
    // An update returns FALSE when the store ends up holding the offered value and TRUE when a
    // stronger owner's value stands. Here 5 is stored, the stronger writer replaces it with 6, and
    // the weaker writer's 7 is turned away.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(ID, 5, P_INTERNAL_GPS));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(ID, 6, P_NORMAL));
    EXPECT_EQ(fetch(ID), 6u);
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(ID, 7, P_INTERNAL_GPS));
    EXPECT_EQ(fetch(ID), 6u);
    // A weaker writer offering the stored value is not refused in effect.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(ID, 6, P_INTERNAL_GPS));
}

TEST_F(Store, TimeOutLetsWeakerWriterInAndInvalidatesFetch)
{
    // The last argument is the time-out in seconds, while the clock below is advanced in
    // milliseconds: 3000 passes the limit of 2.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(ID, 1, P_INTERNAL_GPS, D_SPEED, nullptr, 2));
    BOOLEAN bValid = FALSE;
    U32 v = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(ID, &v, &bValid, nullptr));
    EXPECT_TRUE(bValid);
    EXPECT_TRUE(H_DATABASE_bUpdateValueU32(ID, 2, P_REMOTE_INTERNAL_GPS));
    L_CLOCK_vTestAdvance(3000);
    // Expiry does not remove the value: the fetch still succeeds and only the validity flag drops.
    // From then on the writer refused above is accepted.
    EXPECT_TRUE(H_DATABASE_bFetchU32(ID, &v, &bValid, nullptr));
    EXPECT_FALSE(bValid);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(ID, 2, P_REMOTE_INTERNAL_GPS));
    EXPECT_EQ(fetch(ID), 2u);
    // The clock is shared by the whole test program, so the same amount is taken off again.
    L_CLOCK_vTestAdvance(-3000);
}

// A hold: the values written in it carry its one time stamp (here 3 s old at its end, so a
// 2 s value has timed out), its thread's calls nest in it, and another thread's write waits
// until it ends.
TEST_F(Store, HoldSharesOneTimeStampAndKeepsOtherThreadsOut)
{
    constexpr FOURCHARID OTHER = FCID("ITSU");
    std::atomic<bool> written{false};
    std::thread writer;
    {
        H_DATABASE_Hold hold;
        // The clock moves after the hold has taken its time stamp, so the value written next is
        // already 3 s old. Stamped at the write instead, it would still be valid at the end of the
        // test.
        L_CLOCK_vTestAdvance(3000);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(ID, 1, P_INTERNAL_GPS, D_SPEED, nullptr, 2));
        {
            // The same thread may enter again; if holds did not nest, this line would block for
            // good.
            H_DATABASE_Hold nested;
            EXPECT_EQ(fetch(ID), 1u);
        }
        writer = std::thread(
            [&]
            {
                (void)H_DATABASE_bUpdateValueU32(OTHER, 7, P_NORMAL);
                written = true;
            });
        // Gives the writer time to reach the store. Without the exclusion its flag would very
        // likely be set by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(written.load());
    }
    // The join must come after the block has ended the hold: inside it, this thread would wait for
    // a writer that is itself waiting for the hold.
    writer.join();
    EXPECT_EQ(fetch(OTHER), 7u);
    BOOLEAN bValid = TRUE;
    EXPECT_TRUE(H_DATABASE_bFetchU32(ID, nullptr, &bValid, nullptr));
    EXPECT_FALSE(bValid);
    L_CLOCK_vTestAdvance(-3000);
}

TEST_F(Store, CalendarJumpExpiresNothing)
{
    (void)H_DATABASE_bUpdateEverythingU32(ID, 1, P_INTERNAL_GPS, D_SPEED, nullptr, 2);
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, FALSE, TRUE, FALSE);
    // Moves the calendar a year ahead. Ages are not measured on it, so the 2 s time-out must not
    // fire and no expiry may be sent.
    L_CLOCK_vTestSetCalendar(L_CLOCK_tCalendarTime() + 86400 * 365);
    BOOLEAN bValid = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchU32(ID, nullptr, &bValid, nullptr));
    EXPECT_TRUE(bValid);
    H_DATABASE_vSendAllInvalidData();
    EXPECT_TRUE(drain(M_DUMMY).empty());
    L_CLOCK_vTestSetCalendar(0);
}

TEST_F(Store, UpdateEverythingWithTimeOutZeroKeepsTimeOut)
{
    (void)H_DATABASE_bUpdateEverythingU32(ID, 1, P_NORMAL, D_SPEED, nullptr, 5);
    (void)H_DATABASE_bUpdateEverythingU32(ID, 2, P_NORMAL, D_DEPTH, nullptr, 0);
    // The second write changed the type to depth, but its time-out of 0 means "leave as it is", so
    // 5 remains.
    DB_ATTRIBUTES a{};
    EXPECT_TRUE(H_DATABASE_bFetchU32(ID, nullptr, nullptr, &a));
    EXPECT_EQ(a.DataType, D_DEPTH);
    EXPECT_EQ(a.u32TimeOut, 5u);
}

TEST_F(Store, SubscribingCreatesNoValueAndDeletedEntryRevives)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, TRUE, FALSE, FALSE);
    BOOLEAN bValid = TRUE;
    // A subscription alone makes the id known but gives it no value, so the fetch fails and also
    // clears the flag.
    EXPECT_FALSE(H_DATABASE_bFetchU32(ID, nullptr, &bValid, nullptr));
    EXPECT_FALSE(bValid);
    (void)H_DATABASE_bUpdateValueU32(ID, 4, P_HIGHEST);
    H_DATABASE_vDeleteEntry(ID);
    EXPECT_FALSE(H_DATABASE_bFetchU32(ID, nullptr, nullptr, nullptr));
    // Throws away the mail so far, so that the count below covers the last write alone.
    drain(M_DUMMY);
    // Deletion drops the owner but keeps the subscription: the weakest writer gets in after
    // P_HIGHEST, and the same 4 is announced as a change.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(ID, 4, P_UNOWNED));
    EXPECT_EQ(drain(M_DUMMY).size(), 1u);
}

TEST_F(Store, ChangedUpdatedAndInvalidNotifications)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, TRUE, FALSE, FALSE); // changed
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_CBUG, FALSE, FALSE, TRUE);  // updated
    for (U32 v : {3u, 3u, 4u})
        (void)H_DATABASE_bUpdateValueU32(ID, v, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(ID, 9, P_UNOWNED); // refused: tells nobody
    // The three flags of a registration stand for changed, expired and updated, in that order. Of
    // the writes 3, 3, 4 the "changed" box hears the first and the last, the first because there
    // was no value before; the "updated" box hears all three.
    std::vector<Note> changed = drain(M_DUMMY), updated = drain(M_CBUG);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].value, 3u);
    EXPECT_EQ(changed[1].value, 4u);
    ASSERT_EQ(updated.size(), 3u);
    EXPECT_EQ(updated[2].value, 4u);
}

// Two writes of the same value tell the cases apart: two messages if the new conditions replaced
// the old, one if the old ones had stayed, three if both had been kept.
TEST_F(Store, SecondSubscriptionReplacesConditionsAndUnsubscribeWorksWithoutValue)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, FALSE, FALSE, TRUE);
    (void)H_DATABASE_bUpdateValueU32(ID, 1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(ID, 1, P_NORMAL);
    EXPECT_EQ(drain(M_DUMMY).size(), 2u); // updated only, one subscription

    constexpr FOURCHARID OTHER = FCID("IOTH");
    (void)H_DATABASE_bRegisterForDataWithConditions(OTHER, M_DUMMY, TRUE, TRUE, TRUE);
    H_DATABASE_vUnregisterMailbox(OTHER, M_DUMMY); // no value yet: still removed
    (void)H_DATABASE_bUpdateValueU32(OTHER, 1, P_NORMAL);
    EXPECT_TRUE(drain(M_DUMMY).empty());
}

TEST_F(Store, ExpiryAnnouncedOnceThenWriteIsAChange)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, TRUE, TRUE, FALSE);
    (void)H_DATABASE_bUpdateEverythingU32(ID, 8, P_INTERNAL_GPS, D_SPEED, nullptr, 5);
    // Removes the message for the first write, which was a change.
    drain(M_DUMMY);
    L_CLOCK_vTestAdvance(5000);
    // Called twice on purpose: the second pass must find the expiry already announced and send
    // nothing.
    H_DATABASE_vSendAllInvalidData();
    H_DATABASE_vSendAllInvalidData();
    std::vector<Note> n = drain(M_DUMMY);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_FALSE(n[0].bValid);
    (void)H_DATABASE_bUpdateValueU32(ID, 8, P_INTERNAL_GPS);
    // The value is 8 as before, but writing it after the expiry counts as a change, so a box that
    // asked for changes learns that it is valid again.
    n = drain(M_DUMMY);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_TRUE(n[0].bValid);
    L_CLOCK_vTestAdvance(-5000);
}

TEST_F(Store, RelinquishAnnouncesAndAcceptsAnyWriter)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, FALSE, TRUE, FALSE);
    (void)H_DATABASE_bUpdateValueU32(ID, 8, P_HIGHEST);
    H_DATABASE_vRelinquishOwnership(ID);
    // Giving up ownership is reported through the "expired" condition, as a message with the valid
    // flag off. After it even P_UNOWNED may replace a value that P_HIGHEST wrote.
    std::vector<Note> n = drain(M_DUMMY);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_FALSE(n[0].bValid);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(ID, 9, P_UNOWNED));
}

TEST_F(Store, WalkYieldsEachMatchOnceAndRefusesLowerCase)
{
    std::set<FOURCHARID> written = {FCID("TAAA"), FCID("TBBB"), FCID("TZZ9"), FCID("TKBD")};
    for (FOURCHARID id : written)
        (void)H_DATABASE_bUpdateValueU32(id, 1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SXXX"), 1, P_NORMAL);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("TNOV"), M_DUMMY, TRUE, TRUE, TRUE);
    // The structure starts zeroed and carries the walk's position from call to call, so one
    // structure serves one walk. Each successful call leaves the item found in it.
    MULTI_FETCH_CONTROL_STRUCTURE c{};
    c.cMatch = 'T';
    std::multiset<FOURCHARID> seen;
    while (H_DATABASE_bFetchNextBeginningWith(&c))
        seen.insert(c.id);
    // The set comparison shows that the right items came, and the size comparison that none came
    // twice. TNOV has a subscriber but no value and must not appear.
    EXPECT_EQ(std::set<FOURCHARID>(seen.begin(), seen.end()), written);
    EXPECT_EQ(seen.size(), written.size());
    EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&c));
    MULTI_FETCH_CONTROL_STRUCTURE lower{};
    lower.cMatch = 's';
    EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&lower));
}

TEST_F(Store, ReadOrSetDefault)
{
    DB_ATTRIBUTES a = {D_TIME, nullptr, 18000};
    DB_DATA_TYPE v{};
    v.u32Value = 7;
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, TRUE, TRUE, TRUE);
    // The value is passed both ways: it is stored when the id has none and overwritten with the
    // stored one otherwise. So 7 goes in first, and the later 99 comes back as 7. Storing a
    // default tells no subscriber.
    H_DATABASE_vReadOrSetDefault(ID, &v, P_NORMAL, &a);
    EXPECT_TRUE(drain(M_DUMMY).empty());
    EXPECT_EQ(fetch(ID), 7u);
    v.u32Value = 99;
    H_DATABASE_vReadOrSetDefault(ID, &v, P_NORMAL, &a);
    EXPECT_EQ(v.u32Value, 7u);
}

TEST(StoreKinds, DataFormats)
{
    const struct
    {
        DATA_TYPE t;
        DATA_FORMAT f;
    } cases[] = {
        {D_UNKNOWN, DF_UNSIGNED32}, {D_UNSIGNED32, DF_UNSIGNED32},    {D_PERCENT, DF_SIGNED32},
        {D_UNITS, DF_ENUMERATED},   {D_POINTER, DF_VOID_POINTER},     {D_SPEED, DF_FLOAT},
        {D_FUEL_ECON, DF_FLOAT},    {D_POSITION, DF_ERROR},           {D_WAYPOINT, DF_ERROR},
        {D_FIXED_POINT, DF_ERROR},  {NUMBER_OF_DATA_TYPES, DF_ERROR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(H_DATABASE_DataType(c.t), c.f) << c.t;
}

TEST(StoreKinds, UnitTexts)
{
    EXPECT_STREQ(H_DATABASE_pcUnitsString(U_KNOTS, 0), "kts");
    EXPECT_STREQ(H_DATABASE_pcUnitsString(U_HECTOPASCALS, 0), "hPa");
    EXPECT_STREQ(H_DATABASE_pcUnitsString(U_UKGALLONS, 0), "UK Gallons");
    EXPECT_STREQ(H_DATABASE_pcUnitsString(U_NAUT_MILES, 3), "");
    // Compared with nullptr, this passes for any text, even an empty one; it only checks that a
    // text is returned.
    EXPECT_STRNE(H_DATABASE_pcUnitsString(U_MINUTES, 0), nullptr);
    EXPECT_STRNE(H_DATABASE_pcUnitsString(U_KM_PER_LITER, 0), nullptr);
}
// The bytes of a text in its language's form, without the terminator: 8-bit up to a zero
// byte for languages 0-21, big-endian UTF-16 up to 0x0000 for 22-26.
std::string textBytes(const char* p, bool bWide)
{
    std::string out;
    // In the wide form both bytes of a pair must be zero to end the text. The leading zero of
    // "\0k" therefore does not stop it, and "kts" yields six bytes.
    for (size_t i = 0; bWide ? (p[i] || p[i + 1]) : p[i] != 0; i += bWide ? 2 : 1)
        out.append(p + i, bWide ? 2 : 1);
    return out;
}

TEST(StoreKinds, UnitTextsInTheLanguagesTextForm)
{
    using namespace std::string_literals;
    const struct
    {
        UNIT_TYPE u;
        U32 lang;
        // A std::string, since the wide texts begin with a zero byte. The s suffix on the literals
        // keeps their full length. The degree sign stands in a literal of its own because the C
        // after it would be read as another hex digit.
        std::string bytes;
    } cases[] = {
        {U_KNOTS, 0, "kts"},
        {U_KNOTS, 21, "kts"},
        {U_KNOTS, 22, "\0k\0t\0s"s},
        {U_CELSIUS, 5,
         "\xB0"
         "C"},
        {U_CELSIUS, 26, "\0\xB0\0C"s},
        {U_NONE, 24, ""},
        {U_HECTOPASCALS, 23, "\0h\0P\0a"s},
        {U_KNOTS, 99, "kts"}, // no such language: English
    };
    // The upper limit matters for language 99, which falls back to English and so to the 8-bit
    // form.
    for (const auto& c : cases)
        EXPECT_EQ(textBytes(H_DATABASE_pcUnitsString(c.u, c.lang), c.lang >= 22 && c.lang < 27), c.bytes)
            << c.u << " in " << c.lang;
}
} // namespace

namespace
{
TEST(StoreFatal, UnknownUnitsAndRelinquishingNothingEndTheProcess)
{
    // The child process runs the test program afresh up to the statement, instead of going on from
    // a fork in which threads of this process are absent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The record goes to the log on standard output; the status is what a caller sees.
    EXPECT_EXIT(H_DATABASE_pcUnitsString((UNIT_TYPE)NUMBER_OF_UNIT_TYPES, 0), ::testing::ExitedWithCode(10),
                "");
    EXPECT_EXIT(H_DATABASE_vRelinquishOwnership(FCID("INON")), ::testing::ExitedWithCode(10), "");
}
} // namespace

namespace
{
TEST_F(Store, SubscribersAreToldInTheReverseOrderOfTheirRegistration)
{
    // Each box's first message signals its semaphore: the multiple wait gives signal order.
    ASSERT_EQ(L_MBOX_DefineSema(M_DUMMY, SEMA_MBOX_DUMMY), 0);
    ASSERT_EQ(L_MBOX_DefineSema(M_CBUG, SEMA_USER_TEST), 0);
    (void)L_SEMA_SetPending(SEMA_MBOX_DUMMY);
    (void)L_SEMA_SetPending(SEMA_USER_TEST);
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, FALSE, FALSE, TRUE);
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_CBUG, FALSE, FALSE, TRUE);
    (void)H_DATABASE_bUpdateValueU32(ID, 1, P_NORMAL);
    // The list ends with 0. The semaphore expected first stands second in it, so list order alone
    // could not produce the expected result.
    const SEMA list[] = {SEMA_MBOX_DUMMY, SEMA_USER_TEST, 0};
    // Bounded: a subscriber left untold fails the test in seconds.
    EXPECT_EQ(L_SEMA_WaitMultipleTicks(list, 2000), SEMA_USER_TEST); // the later subscriber first
    EXPECT_EQ(L_SEMA_WaitMultipleTicks(list, 2000), SEMA_MBOX_DUMMY);
    (void)L_MBOX_DefineSema(M_DUMMY, 0);
    (void)L_MBOX_DefineSema(M_CBUG, 0);
}

TEST_F(Store, ExceptUpdateSparesOneSubscriberOnly)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_DUMMY, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(ID, M_CBUG, TRUE, FALSE, FALSE);
    // M_DUMMY asked for changes and this is one, yet it is left out for this write; M_CBUG is told
    // as usual.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32Except(ID, 5, P_NORMAL, M_DUMMY));
    EXPECT_EQ(fetch(ID), 5u);
    EXPECT_TRUE(drain(M_DUMMY).empty());
    std::vector<Note> n = drain(M_CBUG);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].value, 5u);
    // The flags were cleared as after any write: the same value again is no change.
    (void)H_DATABASE_bUpdateValueU32(ID, 5, P_NORMAL);
    EXPECT_TRUE(drain(M_CBUG).empty());
}

TEST_F(Store, AnnounceAllWalksSendEachItemOnce)
{
    (void)H_DATABASE_bUpdateValueU32(FCID("SAAA"), 1, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("SBBB"), 2, P_NORMAL);
    (void)H_DATABASE_bUpdateValueU32(FCID("IXXX"), 3, P_NORMAL);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SNEV"), M_DUMMY, TRUE, TRUE, TRUE); // no value
    // Message order does not matter here, but a repeated item does, so the ids go into a multiset.
    auto ids = [](const std::vector<Note>& n)
    {
        std::multiset<FOURCHARID> s;
        for (const Note& x : n)
            s.insert(x.id);
        return s;
    };
    H_DATABASE_vSendMailboxAllItemsBeginningWith('S', M_DUMMY);
    EXPECT_EQ(ids(drain(M_DUMMY)), (std::multiset<FOURCHARID>{FCID("SAAA"), FCID("SBBB")}));
    // A letter of 0 matches every item that has a value.
    H_DATABASE_vSendMailboxAllItemsBeginningWith(0, M_DUMMY);
    EXPECT_EQ(ids(drain(M_DUMMY)), (std::multiset<FOURCHARID>{FCID("SAAA"), FCID("SBBB"), FCID("IXXX")}));
    // Every published item the box is subscribed to, whatever its conditions.
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SBBB"), M_DUMMY, FALSE, TRUE, FALSE);
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("IXXX"), M_CBUG, TRUE, TRUE, TRUE);
    H_DATABASE_vSendMailboxAllRegisteredItems(M_DUMMY);
    std::vector<Note> n = drain(M_DUMMY);
    // Only SBBB remains: SNEV has no value and IXXX is subscribed by the other box. SBBB is sent
    // although its subscription asks for expiries alone.
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].id, FCID("SBBB"));
    EXPECT_EQ(n[0].value, 2u);
    EXPECT_TRUE(n[0].bValid);
}

TEST_F(Store, EachKindReadsItsOwnUnitsSetting)
{
    struct Case
    {
        DATA_TYPE kind;
        FOURCHARID setting;
    } cases[] = {
        {D_TEMPERATURE, FCID("SUTE")}, {D_TEMPERATURE_OFFSET, FCID("SUTE")},
        {D_SPEED, FCID("SUSP")},       {D_DISTANCE, FCID("SUDS")},
        {D_HEADING, FCID("SUHD")},     {D_DEPTH, FCID("SUDP")},
        {D_PRESSURE, FCID("SUPR")},    {D_ALTITUDE, FCID("SUAT")},
    };
    // Both temperature kinds share one setting, so it is written as 3 each time. The others count
    // up from there: speed 4, distance 5, heading 6, depth 7, pressure 8, altitude 9. A kind that
    // read another's setting would show the wrong number.
    U32 unit = 3;
    for (const Case& c : cases) // a different unit in each setting
        (void)H_DATABASE_bUpdateValueU32(c.setting, c.setting == FCID("SUTE") ? 3 : ++unit, P_NORMAL);
    for (const Case& c : cases)
        EXPECT_EQ((U32)H_DATABASE_CurrentUnits(c.kind), fetch(c.setting)) << c.kind;
    // Voltage has no units setting to read, so the answer is U_NONE, the same as for speed once
    // the store has been reset.
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_VOLTAGE), U_NONE);
    H_DATABASE_vInit();
    EXPECT_EQ(H_DATABASE_CurrentUnits(D_SPEED), U_NONE); // no setting published
}
} // namespace

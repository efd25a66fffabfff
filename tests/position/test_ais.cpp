// The AIS intake and pool: sentence checks, header and two-part assembly, conversion and merge
// of each message group, insert order, full pool, time-out, closest approach and the alarm
// rule, ship-type texts and flag states.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "position/ais.h"
#include "position/ais_nmea.h"
#include "position/nv.h"
#include "support/ais_sentence.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// Owns a heap-allocated AISPOOL of its own, initialised on construction, so a test that feeds it
// neither sees nor disturbs the shared pool behind T_NMEA_pAisPool().
struct Pool
{
    std::unique_ptr<AISPOOL> p{new AISPOOL};
    Pool() { (void)ais_InitStruct(p.get()); }
    // Copies the body first because the decoder takes a writable char pointer. The part total and
    // number it reports are dropped; only the result code comes back. The time is passed by
    // address, so a test that ages targets gives its own value instead of 1000.
    ERRORCODE Feed(const std::string& body, UT_TIMEOFS now = 1000)
    {
        std::string s = body;
        unsigned total = 0, number = 0;
        return ais_DecodeVDM(p.get(), total, number, s.data(), &now);
    }
    // Makes no check against NumOfTargets, so a test can also look at the place just after the
    // last target.
    const aisTargetINFO& At(unsigned i) const { return p->TargetStruct[i].aisInfo; }
};

// A type 5 report split over two sentences.
AisBits Type5(long mmsi, long dim, long eta, const std::string& name = "NAME",
              const std::string& dest = "PORT")
{
    // The fields must add up to 424 bits: 232 in the first chain, up to and including the name,
    // and 192 in the second. At six bits a character that is 71 characters with 2 bits left over,
    // which is where the fill count of 2 on the second sentence comes from.
    AisBits b;
    b.Put(5, 6).Put(0, 2).Put(mmsi, 30).Put(0, 2).Put(9074729, 30).Text("CALL", 7).Text(name, 20);
    b.Put(70, 8).Put(dim, 30).Put(1, 4).Put(eta, 20).Put(85, 8).Text(dest, 20).Put(0, 2);
    return b;
}
long Dim(long a, long b, long c, long d)
{
    // Packs 9 + 9 + 6 + 6 bits, with no masking, so a and b must stay below 512 and c and d below
    // 64. Dim(100, 20, 5, 7) gives 209715200 + 81920 + 320 + 7 = 209797447.
    return (a << 21) | (b << 12) | (c << 6) | d;
}
long Eta(long month, long day, long hour, long minute)
{
    // Packs 4 + 5 + 5 + 6 bits into the 20-bit field. Eta(6, 15, 14, 30) gives 393216 + 30720 +
    // 896 + 30 = 424862. The values for "not available" are month 0, day 0, hour 24 and minute 60.
    return (month << 16) | (day << 11) | (hour << 6) | minute;
}
ERRORCODE FeedTwoParts(Pool& pool, const AisBits& b, const std::string& seq1 = "3",
                       const std::string& seq2 = "3", const std::string& ch2 = "A")
{
    // The cut at 60 characters puts 360 bits in the first sentence, which therefore needs no fill.
    // The other 11 characters carry 66 bits, of which the last 2 are fill. Only the second result
    // is returned, since the join succeeds or fails there.
    const std::string payload = b.Payload();
    EXPECT_EQ(pool.Feed(AisVdm(payload.substr(0, 60), 2, 1, seq1)), AIS_SUCCESS);
    return pool.Feed(AisVdm(payload.substr(60), 2, 2, seq2, ch2, 2));
}

// Writes the own position as whole metres, with y under ILAT and x under ILON, and the speed in
// internal units. It only fills the database: targets already in the pool keep their old CPA and
// TCPA until the next calculation. The values never expire, so they last into later tests.
void SetOwn(double lat, double lon, double sogKn, double heading)
{
    const POSITION pos{lat, lon};
    POINT pt{};
    ASSERT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, 2, D_POSITION_LAT, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, 2, D_POSITION_LON, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), (F32)dConvertToInternal(sogKn, D_SPEED, U_KNOTS), 2,
                                            D_SPEED, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), (F32)heading, 2, D_HEADING, nullptr,
                                            DB_NEVER_EXPIRES);
}
// The limits the alarm rule compares with: the distance in nautical miles, the time in minutes.
void SetLimits(float cpa, U32 minutes)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), cpa, 2, D_FLOAT, nullptr, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STCP"), minutes, 2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
// The shared intake and the time-out check take no time argument, so tests move their clock
// through this entry.
void SetNow(U32 idtm)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), idtm, 2, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// The shared pool, emptied, with targets fed through the intake.
struct SharedPool : ::testing::Test
{
    // Resets the targets and the clock, but not the own motion or the alarm limits. A test that
    // depends on those has to set them itself.
    void SetUp() override
    {
        (void)ais_InitStruct(T_NMEA_pAisPool());
        SetNow(1000);
    }
    // The reference names a place in the pool, not a ship. After a removal or an insert the same
    // index can hold another target, so tests call this again instead of keeping the result.
    static ais_DeviceInfo& Entry(S32 i)
    {
        ais_DeviceInfo* p = nullptr;
        EXPECT_TRUE(T_NMEA_bScanAisPoints(i, &p));
        return *p;
    }
};
} // namespace

// Takes one literal sentence through both stages: ais_MsgCheck gets the whole line, the decoder
// only the body.
TEST(AisIntake, ClassAPositionReport)
{
    Pool pool;
    std::string line = "!AIVDM,1,1,,A,15M:Ih001so??E0EVLT9:GDt0000,0*53\r\n";
    enCode_ais code = AIS_CODE_NONE;
    ASSERT_EQ(ais_MsgCheck(line.data(), &code), AIS_SUCCESS);
    EXPECT_EQ(code, AIS_CODE_VDM);
    // Drops the leading '!' and the closing "\r\n", three characters in all. The checksum stays on
    // the body.
    ASSERT_EQ(pool.Feed(line.substr(1, line.size() - 3)), AIS_SUCCESS);
    ASSERT_EQ(pool.p->NumOfTargets, 1u);
    const aisTargetINFO& t = pool.At(0);
    EXPECT_TRUE(t.validTarget);
    EXPECT_EQ(t.MMSI, 366123456u);
    EXPECT_EQ(t.LastMsg, 1);
    // Positions travel as 1/10000 minute, so 37.75 degrees is 22650000 on the wire, and speed and
    // course travel in tenths.
    EXPECT_NEAR(t.Latitude, 37.75, 1e-6);
    EXPECT_NEAR(t.Longitude, -122.5, 1e-6);
    EXPECT_NEAR(t.Sog, 12.3, 1e-9);
    EXPECT_NEAR(t.Cog, 234.5, 1e-9);
    EXPECT_EQ(t.TrueHeading, 234u);
    EXPECT_EQ(t.TimeStamp_UTCsec, 30);
    for (int f : {SOG_FLAG_INDEX, COG_FLAG_INDEX, TRUEHEAD_FLAG_INDEX, UTCSEC_FLAG_INDEX, SHIPPOS_FLAG_INDEX})
        EXPECT_TRUE(t.validityFlag[f]) << f;
    EXPECT_EQ(pool.p->TargetStruct[0].ReceiveLastTime, 1000);
}

// A field sent as "not available" must not cost the whole report: the target is still stored under
// its MMSI, and the flags are what tells a reader to ignore the values.
TEST(AisIntake, NotAvailableFieldsLeaveFlagsFalse)
{
    Pool pool;
    ASSERT_EQ(pool.Feed("AIVDM,1,1,,A,139>JhOP?w<tSF0l4Q@>4?wp0000,0*40"), AIS_SUCCESS);
    const aisTargetINFO& t = pool.At(0);
    EXPECT_EQ(t.MMSI, 211000001u);
    for (int f : {SOG_FLAG_INDEX, COG_FLAG_INDEX, TRUEHEAD_FLAG_INDEX, UTCSEC_FLAG_INDEX, SHIPPOS_FLAG_INDEX,
                  ROT_FLAG_INDEX})
        EXPECT_FALSE(t.validityFlag[f]) << f;
    EXPECT_TRUE(t.validityFlag[MMSI_FLAG_INDEX]);
}

TEST(AisIntake, SentenceChecks)
{
    struct Case
    {
        const char* line;
        ERRORCODE expected;
    };
    const std::string good = AisLine(AisType1(244000001, 52.0, 4.0, 5.0, 90.0));
    std::string lower = good;
    const size_t star = lower.find('*');
    for (size_t i = star + 1; i < star + 3; ++i)
        lower[i] = (char)tolower(lower[i]);
    std::string badHex = good;
    badHex[star + 1] = 'G'; // one past 'F'
    std::string wrong = good;
    // Picks a digit that is sure to differ from the right one, whatever the sum happens to be.
    wrong[star + 2] = wrong[star + 2] == '0' ? '1' : '0';
    const std::string noSum = good.substr(0, star) + "\r\n";
    std::string unknown; // an unknown formatter with a right sum
    {
        // Overwrites "VDM" after the two talker letters. The old sum no longer fits, so it is cut
        // off and formed again below; otherwise the line would fail on its checksum and never show
        // how an unknown formatter is treated.
        std::string body = AisVdm("1").replace(2, 3, "XYZ");
        body = body.substr(0, body.find('*'));
        // The sum is the XOR of the characters between '!' and '*', neither of them included,
        // written as two hexadecimal digits.
        unsigned sum = 0;
        for (char c : body)
            sum ^= (unsigned char)c;
        char tail[8];
        snprintf(tail, sizeof tail, "*%02X", sum);
        unknown = AisLine(body + tail);
    }
    // Lower-case digits and a missing sum are accepted. A sum that is present but wrong, or not
    // hexadecimal, is a checksum error. A missing '!', an unknown formatter or a '*' without
    // digits is malformed, even where the sum itself is right.
    const Case cases[] = {
        {good.c_str(), AIS_SUCCESS},        {lower.c_str(), AIS_SUCCESS},
        {badHex.c_str(), AIS_BAD_CHECKSUM}, {wrong.c_str(), AIS_BAD_CHECKSUM},
        {noSum.c_str(), AIS_SUCCESS},       {"AIVDM,1,1,,A,1,0*00\r\n", AIS_MALFORMED},
        {unknown.c_str(), AIS_MALFORMED},   {"!AIVDM,1,1*", AIS_MALFORMED},
    };
    for (const Case& c : cases)
    {
        // The check gets a copy because it may rewrite the sentence.
        std::string s = c.line;
        enCode_ais code;
        EXPECT_EQ(ais_MsgCheck(s.data(), &code), c.expected) << c.line;
    }
    // A transmitter that formed its sum over '<' but sent '?': repaired in place.
    std::string repaired = AisLine(AisVdm("15M:Ih001so<0E0EVLT9:GDt0000"));
    // The sum was formed over '<' (0x3C), and '?' is 0x3F, so the line is now wrong by 3. Putting
    // '<' back makes it fit again.
    repaired[repaired.find('<')] = '?';
    enCode_ais vdm;
    EXPECT_EQ(ais_MsgCheck(repaired.data(), &vdm), AIS_SUCCESS);
    EXPECT_NE(repaired.find("so<0"), std::string::npos);
    // A retry that does not mend the sum leaves the sentence as it came.
    std::string q = AisLine(AisVdm("1??")).replace(1, 1, "B");
    // 'A' to 'B' shifts the sum by 3, just as one '?' to '<' would. With two '?' in the payload,
    // changing both cancels out and the sum stays wrong by 3. A single '?' here would let the
    // retry hide the altered letter.
    const std::string before = q;
    enCode_ais code;
    EXPECT_EQ(ais_MsgCheck(q.data(), &code), AIS_BAD_CHECKSUM);
    EXPECT_EQ(q, before);
}

TEST(AisIntake, HeaderFields)
{
    // 6 + 2 + 30 + 130 = 168 bits, exactly 28 characters, so a fill count of 0 is right and each
    // refusal below comes from the header alone.
    const std::string p = AisBits().Put(1, 6).Put(0, 2).Put(366000001, 30).Put(0, 130).Payload();
    struct Case
    {
        std::string body;
        ERRORCODE expected;
    };
    // The channel may be A, B, a digit or blank. Fill stops at 5, as a character holds only six
    // bits. A part total of 0, a sequence id that is not a number and an empty fill field are
    // refused too.
    const Case cases[] = {
        {AisVdm(p, 1, 1, "", "B"), AIS_SUCCESS},
        {AisVdm(p, 1, 1, "", "1"), AIS_SUCCESS},
        {AisVdm(p, 1, 1, "", ""), AIS_SUCCESS},
        {AisVdm(p, 1, 1, "", "C"), AIS_BAD_HEADER},
        {AisVdm(p, 1, 1, "", "A", 6), AIS_BAD_HEADER},
        {AisVdm(p, 0, 1), AIS_BAD_HEADER},
        {AisVdm(p, 1, 1, "x"), AIS_BAD_HEADER},
        {"AIVDM,1,1,,A," + p + ",*00", AIS_BAD_HEADER},
        {"AIVDM", AIS_BAD_HEADER},
        {"", AIS_BAD_HEADER},
    };
    for (const Case& c : cases)
    {
        // A new pool for each case, so the count shows whether this one sentence stored a target.
        Pool pool;
        EXPECT_EQ(pool.Feed(c.body), c.expected) << c.body;
        EXPECT_EQ(pool.p->NumOfTargets, c.expected == AIS_SUCCESS ? 1u : 0u) << c.body;
    }
    Pool pool;
    unsigned total, number;
    UT_TIMEOFS now = 0;
    // A null sentence has a result code of its own; the empty string in the table above is a bad
    // header.
    EXPECT_EQ(ais_DecodeVDM(pool.p.get(), total, number, nullptr, &now), AIS_NO_SENTENCE);
}

// The static report must merge into the target that the position report created, found by its
// MMSI, and not replace it or add a second one.
TEST(AisIntake, TwoPartStaticReport)
{
    Pool pool;
    ASSERT_EQ(pool.Feed(AisType1(244000001, 52.0, 4.0, 5.0, 90.0)), AIS_SUCCESS);
    const AisBits b = Type5(244000001, Dim(100, 20, 5, 7), Eta(6, 15, 14, 30), "ABC@@@", "ROTTERDAM");
    const std::string payload = b.Payload();
    ASSERT_EQ(pool.Feed(AisVdm(payload.substr(0, 60), 2, 1, "3")), AIS_SUCCESS);
    EXPECT_FALSE(pool.At(0).validityFlag[NAME_FLAG_INDEX]); // nothing until the last part
    ASSERT_EQ(pool.Feed(AisVdm(payload.substr(60), 2, 2, "3", "A", 2), 1100), AIS_SUCCESS);
    const aisTargetINFO& t = pool.At(0);
    // Text keeps its '@' padding up to the full field width, 20 characters for the name and 7 for
    // the call sign. Code that shows it has to cut at the '@'.
    EXPECT_STREQ((const char*)t.Name, "ABC@@@@@@@@@@@@@@@@@");
    EXPECT_TRUE(t.validityFlag[NAME_FLAG_INDEX]);
    EXPECT_STREQ((const char*)t.CallSign, "CALL@@@");
    EXPECT_EQ(t.IMO, 9074729u);
    EXPECT_EQ(t.ShipType, 70);
    EXPECT_EQ(t.ShipDimension.DimBow_A, 100u);
    EXPECT_EQ(t.ShipDimension.DimStarboard_D, 7u);
    // The date reads as day, month and two zeros, the time as hour, minute and two zeros: 15 June
    // gives 150600 and 14:30 gives 143000.
    EXPECT_EQ(t.Eta.Date, 150600u);
    EXPECT_EQ(t.Eta.Time, 143000u);
    EXPECT_NEAR(t.Draught, 8.5, 1e-9);
    EXPECT_TRUE(t.validityFlag[SHIPPOS_FLAG_INDEX]); // a type 5 leaves the position alone
    EXPECT_NEAR(t.Latitude, 52.0, 1e-6);
    // The time of the completing part counts, not that of the first part at 1000.
    EXPECT_EQ(pool.p->TargetStruct[0].ReceiveLastTime, 1100);
}

// A refused second part must leave no target behind, and must not keep a later complete message
// from joining.
TEST(AisIntake, PartsJoinOnlyInOrderWithinOneMessage)
{
    const AisBits b = Type5(211000002, Dim(10, 10, 2, 2), 0);
    {
        Pool pool; // second part of another message id
        EXPECT_EQ(FeedTwoParts(pool, b, "3", "4"), AIS_BAD_HEADER);
        EXPECT_EQ(pool.p->NumOfTargets, 0u);
    }
    {
        Pool pool; // second part heard on the other channel
        EXPECT_EQ(FeedTwoParts(pool, b, "3", "3", "B"), AIS_BAD_HEADER);
        EXPECT_EQ(pool.p->NumOfTargets, 0u);
    }
    {
        Pool pool; // a second part with no first
        const std::string payload = b.Payload();
        EXPECT_EQ(pool.Feed(AisVdm(payload.substr(60), 2, 2, "7", "A", 2)), AIS_BAD_HEADER);
        EXPECT_EQ(pool.p->NumOfTargets, 0u);
        EXPECT_EQ(FeedTwoParts(pool, b), AIS_SUCCESS); // the next whole message still joins
        EXPECT_EQ(pool.p->NumOfTargets, 1u);
    }
}

TEST(AisIntake, InsertOrderAndFullPool)
{
    Pool pool;
    // Fed out of order on purpose: the pool keeps its targets in ascending MMSI order.
    for (long mmsi : {366000001L, 211000001L, 244000001L})
        ASSERT_EQ(pool.Feed(AisType1(mmsi, 10, 10, 1, 1)), AIS_SUCCESS);
    ASSERT_EQ(pool.p->NumOfTargets, 3u);
    EXPECT_EQ(pool.At(0).MMSI, 211000001u);
    EXPECT_EQ(pool.At(1).MMSI, 244000001u);
    EXPECT_EQ(pool.At(2).MMSI, 366000001u);
    EXPECT_FALSE(pool.At(3).validTarget);

    // A full pool gives up the target silent longest for a newcomer; nothing past its end.
    Pool full;
    // Target 42 gets time 1500 and the others 2000 to 2149, so it is the oldest although it is
    // neither first nor last in the pool. At 3000 others have been silent for up to 1000, yet they
    // stay: a new arrival displaces one target and does not time out the rest.
    for (long i = 0; i < 150; ++i)
        ASSERT_EQ(full.Feed(AisType1(200000000 + i, 10, 10, 1, 1), (UT_TIMEOFS)(2000 + (i == 42 ? -500 : i))),
                  AIS_SUCCESS);
    ASSERT_EQ(full.Feed(AisType1(100000000, 10, 10, 1, 1), 3000), AIS_SUCCESS);
    EXPECT_EQ(full.p->NumOfTargets, 150u);
    // The newcomer has the lowest MMSI, so it belongs in the first place, not in the gap that
    // target 42 left.
    EXPECT_EQ(full.At(0).MMSI, 100000000u);
    for (unsigned i = 0; i < 150; ++i)
        EXPECT_NE(full.At(i).MMSI, 200000042u);

    // Only converted targets enter.
    aisTargetINFO bad{};
    // validTarget is still 0 here, and that is the mark a converted target carries.
    bad.MMSI = 5;
    EXPECT_NE(ais_InsertTarget(pool.p.get(), &bad, 0), AIS_SUCCESS);
    EXPECT_EQ(pool.p->NumOfTargets, 3u);
}

TEST(AisConversion, FieldRules)
{
    struct RotCase
    {
        int raw;
        bool flag;
        double value;
        BOOL right;
    };
    // The raw value is 4.733 times the square root of the rate, so 64 gives (64 / 4.733)^2 =
    // 182.85. Value holds the size and Right the direction, with 0 counted as right. Plus or minus
    // 127 tells only the direction and is stored as 5.0; -128 means no information.
    const RotCase rots[] = {{64, true, 182.85, TRUE}, {-64, true, 182.85, FALSE}, {0, true, 0.0, TRUE},
                            {127, true, 5.0, TRUE},   {-127, true, 5.0, FALSE},   {-128, false, 0.0, FALSE}};
    for (const RotCase& c : rots)
    {
        Pool pool;
        ASSERT_EQ(pool.Feed(AisType1(211000001, 54, 10, 3, 40, 40, c.raw)), AIS_SUCCESS);
        const aisTargetINFO& t = pool.At(0);
        EXPECT_EQ((bool)t.validityFlag[ROT_FLAG_INDEX], c.flag) << c.raw;
        EXPECT_NEAR(t.Rot.Value, c.value, 0.005) << c.raw;
        EXPECT_EQ(t.Rot.Right, c.right) << c.raw;
    }
    {
        Pool pool; // latitude raw -20 400 000
        // Latitude is a 27-bit signed field, so the southern value comes out right only if its
        // sign bit is extended to the full integer.
        ASSERT_EQ(pool.Feed(AisType1(211000001, -34.0, 151.0, 3, 40)), AIS_SUCCESS);
        EXPECT_NEAR(pool.At(0).Latitude, -34.0, 1e-9);
    }
    struct DimCase
    {
        long a, b, c, d;
        bool ok;
    };
    // Length and beam each need at least one side that is not zero. 0/0 ahead and astern has no
    // length, 0/0 to the sides has no beam, while 0/9 and 0/1 will do. The report is accepted
    // either way; only the flag changes.
    for (const DimCase& c :
         {DimCase{0, 0, 5, 5, false}, DimCase{5, 0, 0, 0, false}, DimCase{0, 9, 0, 1, true}})
    {
        Pool pool;
        ASSERT_EQ(FeedTwoParts(pool, Type5(211000003, Dim(c.a, c.b, c.c, c.d), 0)), AIS_SUCCESS);
        EXPECT_EQ((bool)pool.At(0).validityFlag[SHIPDIM_FLAG_INDEX], c.ok) << c.a << c.b << c.c << c.d;
    }
    {
        Pool pool; // ETA all not available; name of twenty '@'
        ASSERT_EQ(FeedTwoParts(pool, Type5(211000003, Dim(1, 1, 1, 1), Eta(0, 0, 24, 60), "")), AIS_SUCCESS);
        const aisTargetINFO& t = pool.At(0);
        EXPECT_FALSE(t.validityFlag[ETA_FLAG_INDEX]);
        EXPECT_EQ(t.Eta.Date, 0u);
        EXPECT_EQ(t.Eta.Time, 0u);
        EXPECT_FALSE(t.validityFlag[NAME_FLAG_INDEX]);
    }
    // One valid half is enough for the ETA; only that half is read.
    struct EtaCase
    {
        long eta;
        bool date; // the date half is the valid one, else the time half
        ULONG value;
    };
    for (const EtaCase& c :
         {EtaCase{Eta(6, 15, 24, 60), true, 150600}, EtaCase{Eta(0, 0, 14, 30), false, 143000}})
    {
        Pool pool;
        ASSERT_EQ(FeedTwoParts(pool, Type5(211000003, Dim(1, 1, 1, 1), c.eta)), AIS_SUCCESS);
        const aisTargetINFO& t = pool.At(0);
        EXPECT_TRUE(t.validityFlag[ETA_FLAG_INDEX]) << c.value;
        // The other half was sent as "not available", so its value is not checked.
        EXPECT_EQ(c.date ? t.Eta.Date : t.Eta.Time, c.value);
    }
}

TEST(AisConversion, ClassBAndAircraft)
{
    Pool pool;
    AisBits b9;
    // The fields make up 168 bits, with longitude before latitude. Speed is 120 and altitude 300.
    b9.Put(9, 6).Put(0, 2).Put(111232500, 30).Put(300, 12).Put(120, 10).Put(0, 1);
    b9.Put(std::lround(2.5 * 600000), 28)
        .Put(std::lround(50.0 * 600000), 27)
        .Put(900, 12)
        .Put(12, 6)
        .Put(0, 34);
    ASSERT_EQ(pool.Feed(AisVdm(b9.Payload())), AIS_SUCCESS);
    // The scale depends on the message type: in tenths, as for a ship's report, this would be
    // 12.0.
    EXPECT_NEAR(pool.At(0).Sog, 120.0, 1e-9); // whole knots
    EXPECT_EQ(pool.At(0).Altitude, 300u);

    AisBits a, bb;
    // Type 24 sends its two halves as separate messages, told apart by the 2-bit number after the
    // MMSI (0 for the name, 1 for the rest). They join through the MMSI, not through the
    // two-sentence assembly.
    a.Put(24, 6).Put(0, 2).Put(235000009, 30).Put(0, 2).Text("DINGHY", 20);
    bb.Put(24, 6).Put(0, 2).Put(235000009, 30).Put(1, 2).Put(36, 8).Text("VND", 7).Text("MCALL", 7);
    bb.Put(Dim(4, 2, 1, 1), 30).Put(0, 6);
    ASSERT_EQ(pool.Feed(AisVdm(a.Payload())), AIS_SUCCESS);
    ASSERT_EQ(pool.Feed(AisVdm(bb.Payload())), AIS_SUCCESS);
    // The aircraft's MMSI 111232500 sorts before 235000009, so the boat is second.
    const S32 i = 1;
    EXPECT_STREQ((const char*)pool.At(i).Name, "DINGHY@@@@@@@@@@@@@@");
    EXPECT_STREQ((const char*)pool.At(i).CallSign, "MCALL@@");
    EXPECT_EQ(pool.At(i).ShipType, 36);
    EXPECT_TRUE(pool.At(i).validityFlag[SHIPDIM_FLAG_INDEX]);
    EXPECT_EQ(pool.At(i).LastMsg, 24);

    // A later position report without course makes the course unknown, its old value kept.
    ASSERT_EQ(pool.Feed(AisType1(235000009, 50, 1, 4, 80)), AIS_SUCCESS);
    ASSERT_EQ(pool.Feed(AisType1(235000009, 50, 1, 4, -1)), AIS_SUCCESS);
    EXPECT_FALSE(pool.At(i).validityFlag[COG_FLAG_INDEX]);
    EXPECT_NEAR(pool.At(i).Cog, 80.0, 1e-9);
    EXPECT_STREQ((const char*)pool.At(i).Name, "DINGHY@@@@@@@@@@@@@@");

    // Other types are not decoded and change nothing.
    EXPECT_EQ(pool.Feed(AisVdm(AisBits().Put(4, 6).Put(0, 162).Payload())), AIS_SUCCESS);
    // A type that is not decoded returns success, so a caller can't tell from the result that a
    // target was stored.
    EXPECT_EQ(pool.p->NumOfTargets, 2u);
}

TEST_F(SharedPool, TimeOutAtNineHundredSixtySeconds)
{
    ASSERT_EQ(T_NMEA_u32AisDecodeSentence(AisType1(211000001, 10, 10, 1, 1).data()), AIS_SUCCESS);
    SetNow(1500);
    ASSERT_EQ(T_NMEA_u32AisDecodeSentence(AisType1(244000001, 10, 10, 1, 1).data()), AIS_SUCCESS);
    ASSERT_EQ(T_NMEA_u32GetAisNumOfTargets(), 2u);
    // The index follows MMSI order: 244000001 comes after 211000001.
    EXPECT_EQ(T_NMEA_s32GetAisIndex(244000001), 1);
    (void)L_MUTEX_Lock(RES_AIS_DATA);
    // The lock is held from here because the checks work on references into the shared array, and
    // a removal moves its entries. The first target was heard at 1000, so it is now 959 seconds
    // old.
    SetNow(1959);
    EXPECT_FALSE(T_NMEA_bAisCheckTimeout(&Entry(0), 0));
    SetNow(1960);
    ULONG removed = 0;
    EXPECT_TRUE(T_NMEA_bAisCheckTimeout(&Entry(0), 0, &removed));
    EXPECT_EQ(removed, 211000001u); // reported to the caller, who tells the target list unlocked
    // The next target moved into the place with its own time.
    EXPECT_EQ(Entry(0).aisInfo.MMSI, 244000001u);
    // It was heard at 1500 and is 460 seconds old. Had it taken over the time of the removed
    // target, it would go as well.
    EXPECT_FALSE(T_NMEA_bAisCheckTimeout(&Entry(0), 0));
    (void)L_MUTEX_Unlock(RES_AIS_DATA);
    EXPECT_EQ(T_NMEA_u32GetAisNumOfTargets(), 1u);
    EXPECT_EQ(T_NMEA_s32GetAisIndex(211000001), -1);
}

TEST_F(SharedPool, ClosestApproach)
{
    SetOwn(0.0, 0.0, 10.0, 0.0);
    // Head-on 2 nm ahead, closing at 20 kn.
    ASSERT_EQ(T_NMEA_u32AisDecodeSentence(AisType1(211000001, 2.0 / 60, 0.0, 10.0, 180.0).data()),
              AIS_SUCCESS);
    // 2 nm at 20 kn is 0.1 hour, or 6 minutes. No calculation was asked for: the intake fills in
    // CPA and TCPA itself.
    EXPECT_NEAR(Entry(0).aisInfo.TCPA, 6.0, 0.1);
    EXPECT_NEAR(Entry(0).aisInfo.CPA, 0.0, 0.02);

    // Moving away: no TCPA, the present distance without any factor.
    SetOwn(0.0, 0.0, 10.0, 180.0);
    T_NMEA_vAisCalculateCollisionValue();
    // Both boats now run south at 10 kn, so the relative speed is zero and the gap stays at 2 nm.
    // That case counts as not closing.
    EXPECT_EQ(Entry(0).aisInfo.TCPA, 0.0);
    EXPECT_NEAR(Entry(0).aisInfo.CPA, 2.0, 0.02);

    // A slow own boat still sees a target closing on it.
    SetOwn(0.0, 0.0, 0.2, 0.0);
    T_NMEA_vAisCalculateCollisionValue();
    // Nearly all the closing speed is the target's own 10 kn, so 2 nm takes about 12 minutes.
    EXPECT_NEAR(Entry(0).aisInfo.TCPA, 12.0, 0.2);
    EXPECT_NEAR(Entry(0).aisInfo.CPA, 0.0, 0.02);

    // An expired compass heading does not steer the own boat.
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDC"), 180.0f, 2, D_HEADING, nullptr, DB_NEVER_EXPIRES);
    SetOwn(0.0, 0.0, 10.0, 0.0);
    T_NMEA_vAisCalculateCollisionValue();
    // The result follows the heading of 0 in IHDG. With the 180 from IHDC both boats would have
    // the same motion and TCPA would be 0.
    EXPECT_NEAR(Entry(0).aisInfo.TCPA, 6.0, 0.1);
    // The entry never expires, so it would last into the tests that follow.
    H_DATABASE_vDeleteEntry(FCID("IHDC"));
}

TEST_F(SharedPool, TargetsWithoutPositionOrMotion)
{
    SetOwn(0.0, 0.0, 10.0, 0.0);
    // Speed and course not available: the target lies still 2 nm ahead.
    ASSERT_EQ(T_NMEA_u32AisDecodeSentence(AisType1(244000001, 2.0 / 60, 0.0, -1, -1).data()), AIS_SUCCESS);
    // No position at all (91 / 181 degrees).
    ASSERT_EQ(T_NMEA_u32AisDecodeSentence(AisType1(366000001, 91.0, 181.0, 10.0, 180.0).data()), AIS_SUCCESS);
    // Only the own 10 kn closes the 2 nm: 12 minutes.
    EXPECT_NEAR(Entry(0).aisInfo.TCPA, 12.0, 0.2);
    EXPECT_NEAR(Entry(0).aisInfo.CPA, 0.0, 0.02);
    EXPECT_EQ(Entry(1).aisInfo.TCPA, 0.0);
    EXPECT_EQ(Entry(1).aisInfo.CPA, 0.0);
    // Limits this wide would let nearly anything raise the alarm, so only the missing position can
    // keep the second target quiet.
    SetLimits(100.0f, 600);
    EXPECT_FALSE(T_NMEA_bAisHasAlarm(&Entry(1)));
    EXPECT_TRUE(T_NMEA_bAisHasAlarm(&Entry(0)));
}

TEST_F(SharedPool, AlarmRule)
{
    // With the own boat still at the origin, a target's distance in nautical miles is its latitude
    // times 60.
    SetOwn(0.0, 0.0, 0.0, 0.0);
    SetLimits(0.5f, 10);
    ASSERT_EQ(T_NMEA_u32AisDecodeSentence(AisType1(211000001, 1.0 / 60, 0.0, -1, -1).data()), AIS_SUCCESS);
    ais_DeviceInfo& e = Entry(0);
    struct Case
    {
        double lat;
        double cpa, tcpa;
        bool alarm;
    };
    const Case cases[] = {
        {0.4 / 60, 9.0, 0.0, true},   // within the limit now
        {0.0, 0.0, 0.0, false},       // the very same point
        {1.0 / 60, 0.3, 8.0, true},   // closest approach soon enough
        {1.0 / 60, 0.6, 8.0, false},  // never close enough
        {1.0 / 60, 0.3, 0.0, false},  // not closing
        {1.0 / 60, 0.3, 25.0, false}, // close only later; 10 minutes on it is still 1 nm off
    };
    // The values are written straight into the entry and no calculation runs in between, so each
    // row can pair a CPA and TCPA that real motion would not give.
    for (const Case& c : cases)
    {
        e.aisInfo.Latitude = c.lat;
        e.aisInfo.CPA = c.cpa;
        e.aisInfo.TCPA = c.tcpa;
        EXPECT_EQ((bool)T_NMEA_bAisHasAlarm(&e), c.alarm) << c.lat << " " << c.cpa << " " << c.tcpa;
    }
    // 10 minutes on, a target closing at 6 kn from 1.4 nm is within 0.5.
    e.aisInfo.Latitude = 1.4 / 60;
    e.aisInfo.Sog = 6.0;
    e.aisInfo.Cog = 180.0;
    // Without these flags the target would count as lying still and remain 1.4 nm off. With them
    // it covers 1 nm in 10 minutes and is 0.4 nm away, inside the limit although its TCPA of 25 is
    // beyond 10.
    e.aisInfo.validityFlag[SOG_FLAG_INDEX] = e.aisInfo.validityFlag[COG_FLAG_INDEX] = TRUE;
    e.aisInfo.CPA = 0.3;
    e.aisInfo.TCPA = 25.0;
    EXPECT_TRUE(T_NMEA_bAisHasAlarm(&e));
}

TEST(AisTexts, ShipTypesAndFlagStates)
{
    char text[64];
    struct Case
    {
        UINT type;
        const char* text;
    };
    // 37 and the sixties share one text. Types with nothing to show, among them 0 and the
    // out-of-range 100, give a single space and not an empty string.
    const Case cases[] = {
        {51, " "},       {37, "Passenger"}, {65, "Passenger"}, {0, " "}, {20, "Wing in ground"},
        {99, "Unknown"}, {100, " "},        {52, "Tugs"}};
    for (const Case& c : cases)
    {
        T_NMEA_vGetShipTypeStr(c.type, 0, text);
        EXPECT_STREQ(text, c.text) << c.type;
    }
    T_NMEA_vGetShipTypeStr(37, 22, text); // UTF-16 big-endian
    // The high byte comes first and is zero for 'P', so this text can't be handled as a C string.
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(text[1], 'P');

    EXPECT_STREQ(GetRegInfoFromMMSI(366123456), "USA");
    EXPECT_STREQ(GetRegInfoFromMMSI(211000001), "Germany");
    EXPECT_STREQ(GetRegInfoFromMMSI(244000001), "Netherlands");
    // Seven digits are left because the two leading zeros of a coast station vanish in a number.
    // The country code is then 2320001 / 10000 = 232, not the value divided by a million.
    EXPECT_STREQ(GetRegInfoFromMMSI(2320001), "United Kingdom"); // coast station: 232 looked up
    EXPECT_STREQ(GetRegInfoFromMMSI(999999999), "UnKnown");
    EXPECT_STREQ(GetRegInfoFromMMSI(-5), "UnKnown");

    unsigned char out[40];
    EXPECT_STREQ((const char*)ut_ltoa(-42, out, 10), "-42");
    EXPECT_STREQ((const char*)ut_ltoa(255, out, 16), "ff");
    EXPECT_STREQ((const char*)ut_ltoa(5, out, 2), "101");
    // Bases 2, 10 and 16 work; base 8 is refused with a null pointer, which a caller has to check
    // before using the text.
    EXPECT_EQ(ut_ltoa(5, out, 8), nullptr);
    EXPECT_EQ(ut_atoi((const unsigned char*)"-+12"), -12);
    // One character that is not a digit makes the whole result 0, not 12, so 0 can also mean bad
    // input.
    EXPECT_EQ(ut_atoi((const unsigned char*)"12a"), 0);
}

// The module's own closest-approach call, from a given own motion: head-on at 2 nm, both at
// 10 kn, meets in about 6 minutes; one drawing away does not close; the list ends at the
// first entry that is not a target.
TEST(AisClosestApproach, ModuleCallFromAGivenOwnMotion)
{
    std::unique_ptr<ais_DeviceInfo[]> t(new ais_DeviceInfo[3]());
    const POSITION own{0.0, 0.0};
    // The validity flags stay zero, yet the first target below is expected to meet in 6 minutes,
    // not the 12 of a still one: this call uses Cog and Sog without asking the flags. The -1 marks
    // results that nobody has written.
    auto target = [](ais_DeviceInfo& e, double lat, double cog, double sog)
    {
        e.aisInfo.validTarget = 1;
        e.aisInfo.Latitude = lat;
        e.aisInfo.Longitude = 0.0;
        e.aisInfo.Cog = cog;
        e.aisInfo.Sog = sog;
        e.aisInfo.CPA = e.aisInfo.TCPA = -1.0;
    };
    target(t[0], 2.0 / 60.0, 180.0, 10.0);
    // It draws away at 20 - 10 = 10 kn, so TCPA is 0 and CPA is the present 2 nm.
    target(t[1], 2.0 / 60.0, 0.0, 20.0);
    target(t[2], 1.0 / 60.0, 180.0, 10.0);
    // Must follow the call that sets validTarget to 1. The entry would otherwise be a closing
    // target, so only the cleared mark can keep it out, even though the count passed is 3.
    t[2].aisInfo.validTarget = 0;
    ais_Calculate_CollisionValue(0.0, 10.0, &own, t.get(), 3);
    EXPECT_NEAR(t[0].aisInfo.TCPA, 6.0, 0.1);
    EXPECT_NEAR(t[0].aisInfo.CPA, 0.0, 0.05);
    EXPECT_EQ(t[1].aisInfo.TCPA, 0.0);
    EXPECT_NEAR(t[1].aisInfo.CPA, 2.0, 0.05);
    EXPECT_EQ(t[2].aisInfo.TCPA, -1.0); // after the end of the list: untouched
}

// Dead reckoning at 6 kn for 10 minutes: one nautical mile (1852 m), scaled at the equator.
TEST(AisClosestApproach, DeadReckoningMovesAlongTheCourse)
{
    // Course 0 moves along y and course 90 along x. The distance is 6 kn for a sixth of an hour.
    const struct
    {
        double cog;
        POINT to;
    } cases[] = {{0.0, {0, 1842}}, {90.0, {1842, 0}}};
    for (const auto& c : cases)
    {
        const POINT from{0, 0};
        // Starts at -1 so that the expected 0 on the other axis proves both coordinates were
        // written.
        POINT to{-1, -1};
        T_NMEA_vCalFuturePos(&from, 6.0, c.cog, 10.0, &to);
        EXPECT_EQ(to.x, c.to.x) << c.cog;
        EXPECT_EQ(to.y, c.to.y) << c.cog;
    }
}

// The tide card on a host root: the fixture writer's invented stations of every method in a
// port-services file (BP2) on the card in slot 0, set up as the chart task sets tables up, and
// queried on the chart task; with the plain references of its stations.
#pragma once
#include "ports/ports_card.h"
#include "ports/tc_methods.h"
#include "support/ba_reference.h"
#include <cmath>
#include <gtest/gtest.h>

// UNIX seconds of a date and time read as UTC.
inline TC_TIME TideCard_Unix(UT_DATE date, UT_TIME time)
{
    TC_TIME t = 0;
    EXPECT_EQ(tc_date2time(0, date, time, &t), UT_OK) << date << " " << time;
    return t;
}

inline UT_DATE TideCard_Date(TC_TIME t)
{
    UT_DATE d = 0;
    UT_TIME h = 0;
    EXPECT_EQ(tc_time2date(t, &d, &h, 0), UT_OK);
    return d;
}

constexpr TC_TIME TIDECARD_EPOCH = 946684800; // 2000-01-01 in UNIX seconds

// Alpha as the plain harmonic sum sees it (millimetres, degrees, meridian seconds).
inline TideRefStation TideCard_AlphaReference(int32_t meridian = 0)
{
    TideRefStation r;
    r.mean = 2000;
    r.meridian = meridian;
    int k = 0;
    for (const bpgen::Constituent& c : bpgen::TideCard_Alpha())
        // As the record holds them (singles) and the loader keeps them (whole millimetres).
        r.terms.push_back({k++, std::trunc((double)(float)c.amplitude * 1000.0), (double)(float)c.phase});
    return r;
}

// Bravo's curve in a month (1 .. 12), its values as the record holds them (singles) and the
// parameter record keeps them (whole millimetres, f4 and f6 in thousandths).
inline BaRefPort TideCard_BravoReference(int month)
{
    const bpgen::BaSimple b = bpgen::TideCard_Bravo();
    auto milli = [](double v) { return std::trunc((double)(float)v * 1000.0); };
    BaRefPort p;
    p.mean = milli(b.z0) + milli(b.seasonal[month - 1]);
    for (int c = 0; c < 4; ++c)
    {
        p.amplitude[c] = milli(b.amplitude[c]);
        p.phase[c] = (float)b.phase[c];
    }
    p.F4 = (float)b.shallow[0];
    p.f4 = milli(b.shallow[1]) / 1000.0;
    p.F6 = (float)b.shallow[2];
    p.f6 = milli(b.shallow[3]) / 1000.0;
    return p;
}

// The tide card and a secondary of Outer Bank: its own flood 300 and ebb 100 degrees.
constexpr SINT SHOAL = bpgen::TC_CARD_SITES + 1;
constexpr double SHOAL_FLOOD = 300, SHOAL_EBB = 100;

inline bpgen::Data TideCard_WithShoal()
{
    bpgen::Data d = bpgen::TideCard();
    // Slack-before-flood, strongest-flood, slack-before-ebb and strongest-ebb differences
    // (minutes), the flood and ebb ratios, and its two directions.
    const bpgen::NoaaSecondaryCurrent shoal{0, -10, 15, 5, 20, 0.8, 0.9, true, SHOAL_FLOOD, SHOAL_EBB};
    auto& currents = d.stations[14];
    currents.push_back({0x0000, 14, bpgen::StationOffset(2), bpgen::Record(shoal)});
    bpgen::Site s;
    s.name = "Outer Shoal";
    s.kind = bpgen::K_CURRENT;
    s.x = (int32_t)(1000000 + 1000 * d.sites.size());
    s.y = 5000000;
    s.services = {{2, {14, (uint32_t)currents.size() - 1}}};
    d.sites.push_back(s);
    return d;
}

// A station's service data, as the interface finds it.
struct TideCardStation
{
    S32 item = 0;
    U32 offset = 0;
    U16 value = 0, length = 0, word = 0;
    U32 along = 0;
};

class TideCardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PortsCard_vReset();
        const S32 id = PortsCard_s32Open("TIDECARD.BP2", bpgen::Build(bpgen::TideCard()), CHART_FILETYPE_BP2);
        ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
    }
    void TearDown() override { PortsCard_vReset(); }

    template <class F> ERRORCODE Query(F fn) { return PortsCard_eQuery(fn); }

    // The station's data (on the chart task).
    TideCardStation Find(SINT code, bool bCurrent)
    {
        TideCardStation s;
        EXPECT_EQ(bp_GetItemId(&table, bCurrent ? TC_CURRENT_TABLE : TC_TIDE_TABLE, &s.item), BP_SUCCESS);
        EXPECT_EQ(bp_SetFilterQualifier(&table, GENERIC_SITE), BP_SUCCESS);
        EXPECT_EQ(bp_CheckPortDataService(&table, code, s.item, &s.offset), BP_SUCCESS);
        EXPECT_EQ(bp_GetPortServiceDataInfo(&table, s.item, s.offset, &s.value, &s.length, &s.word, &s.along),
                  BP_SUCCESS);
        return s;
    }
    // A NOAA station loaded into g (on the chart task).
    ERRORCODE LoadNoaa(SINT code, bool bCurrent)
    {
        const TideCardStation s = Find(code, bCurrent);
        tc_InitGlobalsStruct(&g, bCurrent ? 1 : 0, &table);
        U16 v = s.value;
        return bCurrent ? tc_NOAACurrentDataLoad(&g, s.item, s.offset, s.word, s.along, s.length, &v)
                        : tc_NOAATideDataLoad(&g, s.item, s.offset, s.along, s.length, &v);
    }
    // A British Admiralty port (and stream) loaded into ba (and stream).
    ERRORCODE LoadBa(SINT code, bool bCurrent = false)
    {
        const TideCardStation s = Find(code, bCurrent);
        ba = BA_STATION{};
        ba.pBPTable = &table;
        stream = BA_CURRENT_DATA{};
        stream.pBPTable = &table;
        U16 v = s.value;
        return bCurrent ? tc_BACurrentDataLoad(&ba, &stream, s.item, s.offset, s.word, s.along, s.length, &v)
                        : tc_BATideDataLoad(&ba, s.item, s.offset, s.along, s.length, &v);
    }

    BPTABLE table;
    TC_GLOBALS g;
    BA_STATION ba;
    BA_CURRENT_DATA stream;
};

// The tide card with Outer Shoal.
class TideShoalCardTest : public TideCardTest
{
  protected:
    void SetUp() override
    {
        PortsCard_vReset();
        const S32 id = PortsCard_s32Open("SHOAL.BP2", bpgen::Build(TideCard_WithShoal()), CHART_FILETYPE_BP2);
        ASSERT_EQ(PortsTable_eSetUp3(&table, id), BP_SUCCESS);
    }
};

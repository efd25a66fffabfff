// The advanced search's sun exposure (each season and time of day reads its own code of the
// cell) and the bands of its proximity distance.
#include "fishing/sfs.h"
#include "lake_fixture.h"
#include "support/services_env.h"
#include <functional>
#include <gtest/gtest.h>

namespace
{
const bool s_env = ServicesEnv_bRegister();

// The nine codes of a cell, season by season (spring, summer, autumn), each morning, midday,
// afternoon.
void SetSun(CSfsData* r, const int (&code)[3][3])
{
    r->springMorning = code[0][0] & 3, r->springMidday = code[0][1] & 3, r->springAfternoon = code[0][2] & 3;
    r->summerMorning = code[1][0] & 3, r->summerMidday = code[1][1] & 3, r->summerAfternoon = code[1][2] & 3;
    r->autumnMorning = code[2][0] & 3, r->autumnMidday = code[2][1] & 3, r->autumnAfternoon = code[2][2] & 3;
}

// The cells of a lake one row high, searched with the criteria: the cells marked.
std::vector<int> Matched(const std::vector<CSfsData>& cells,
                         const std::function<void(CAdvancedSearchData*)>& set)
{
    Sfs_vResetForTest();
    std::filesystem::remove_all(LakeUnit());
    LakeCard lake;
    lake.width = 8, lake.height = 1;
    for (size_t i = 0; i < cells.size(); ++i)
        lake.cells.push_back({(U32)i, cells[i]});
    lake.write();
    EXPECT_TRUE(Sfs_LoadLakeData(const_cast<char*>("/mnt/mmc0/lakes"), const_cast<char*>(lake.dir.c_str()),
                                 const_cast<char*>("Lake")));
    CAdvancedSearchData crit;
    Sfs_InitAdvanceSearch(&crit);
    crit.bEntireLake = 1;
    set(&crit);
    (void)Sfs_SearchLakeAdvanceSearch(&crit);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i)
        if (CFishSearch::instance()->bIsMatchPixel(i, 0)) got.push_back(i);
    return got;
}

// Cell 0 has exposure 2 only in the chosen season and time, cell 1 everywhere else: the search
// for exposure 2 marks cell 0 alone.
TEST(SunExposure, EachSeasonAndTimeOfDayReadsItsOwnCode)
{
    for (int season = 1; season <= 3; ++season)
        for (int time = 1; time <= 3; ++time)
        {
            SCOPED_TRACE(testing::Message() << "season " << season << " time " << time);
            int only[3][3], others[3][3];
            for (int s = 0; s < 3; ++s)
                for (int t = 0; t < 3; ++t)
                {
                    const bool bChosen = s == season - 1 && t == time - 1;
                    only[s][t] = bChosen ? 2 : 1;
                    others[s][t] = bChosen ? 1 : 2;
                }
            CSfsData a = LakeCell(5), b = LakeCell(5);
            SetSun(&a, only);
            SetSun(&b, others);
            EXPECT_EQ(std::vector<int>{0}, Matched({a, b},
                                                   [&](CAdvancedSearchData* c)
                                                   {
                                                       c->s32SunExposure = 2, c->s32Season = season;
                                                       c->s32TimeOfDay = time;
                                                   }));
        }
}

// Cell i has ledge distance code i (1 to 6, and 9 in cell 7): "closer than" a distance passes
// the bands below it, "farther than" those above, at each band's edge.
TEST(ProximityBands, EachBandEndsWhereItsDistanceDoes)
{
    std::vector<CSfsData> cells;
    for (int code : {0, 1, 2, 3, 4, 5, 6, 9})
    {
        CSfsData r = LakeCell(5);
        r.ledgesDist = code & 15;
        cells.push_back(r);
    }
    struct CASE
    {
        int eEnum, distance;
        std::vector<int> matched;
    } cases[] = {
        {1, 24, {}},
        {1, 25, {1}},
        {1, 49, {1}},
        {1, 50, {1, 2}},
        {1, 99, {1, 2}},
        {1, 100, {1, 2, 3}},
        {1, 250, {1, 2, 3, 4}},
        {1, 500, {1, 2, 3, 4, 5}},
        {2, 25, {2, 3, 4, 5, 6, 7}},
        {2, 26, {3, 4, 5, 6, 7}},
        {2, 51, {4, 5, 6, 7}},
        {2, 501, {7}},
    };
    for (const CASE& k : cases)
        EXPECT_EQ(k.matched, Matched(cells,
                                     [&](CAdvancedSearchData* c)
                                     {
                                         c->s32ProximityEnum = k.eEnum, c->s32ProximityDistance = k.distance;
                                         c->s32ProximitySearchType = 8;
                                     }))
            << k.eEnum << " " << k.distance;
}
} // namespace

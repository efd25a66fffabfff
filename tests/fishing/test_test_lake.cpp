// The test entry: "Ada" and "Mille" of the unit's test folder loaded by turns, each searched
// with the seven built-in conditions.
#include "fishing/sfs.h"
#include "lake_fixture.h"
#include "support/services_env.h"
#include <gtest/gtest.h>

namespace
{
const bool s_env = ServicesEnv_bRegister();

enum Attribute
{
    DEPTH,
    PLAN,
    PROFILE,
    SLOPE,
    REGION,
    ATTRIBUTES
};

// A built-in condition: the bounds of each attribute and the distance it limits (-1 none).
struct Condition
{
    int lo[ATTRIBUTES], hi[ATTRIBUTES];
    int distance, limit;
};
const Condition kConditions[7] = {
    {{4, 1, 1, 1, 3}, {12, 5, 5, 5, 4}, 6, 1},  {{4, 1, 4, 1, 3}, {12, 5, 5, 5, 4}, -1, -1},
    {{4, 2, 1, 1, 1}, {12, 3, 5, 5, 1}, 10, 5}, {{4, 1, 4, 1, 1}, {12, 5, 5, 5, 1}, 10, 5},
    {{4, 2, 1, 1, 1}, {12, 3, 5, 5, 1}, 9, 5},  {{4, 1, 4, 1, 1}, {12, 5, 5, 5, 1}, 9, 5},
    {{3, 1, 1, 1, 3}, {8, 5, 5, 2, 4}, 12, 2},
};

struct Probe
{
    int a[ATTRIBUTES];
    int distance, value; // the one distance attribute not far
    bool bMarked;
};

// Every distance far (15) but the one given.
CSfsData ProbeCell(const Probe& p)
{
    CSfsData r = LakeCell(p.a[DEPTH], p.a[PLAN], p.a[PROFILE], p.a[SLOPE], p.a[REGION]);
    r.dropoffDist = r.shorelineDist = r.boatrampDist = r.vegetationDist = 15;
    r.shallowDist = r.deepDist = r.pointsDist = r.insidebendsDist = 15;
    r.ledgesDist = r.sharpslopeDist = r.inletsDist = r.covesDist = r.mainlakeDist = 15;
    const uint8_t v = (uint8_t)(p.value & 15);
    switch (p.distance)
    {
    case 6:
        r.pointsDist = v;
        break;
    case 9:
        r.inletsDist = v;
        break;
    case 10:
        r.covesDist = v;
        break;
    case 12:
        r.sharpslopeDist = v;
        break;
    default:
        break;
    }
    return r;
}

// Each condition at its lower bounds, then one attribute at a time one below its lower bound,
// at it, at its upper bound and one above, and its distance one past the limit: a cell
// inside one condition is marked, one step outside none (the cells are chosen so that no
// other condition takes them).
std::vector<Probe> Probes()
{
    std::vector<Probe> out;
    for (const Condition& c : kConditions)
    {
        Probe base = {{}, c.distance, c.limit, true};
        std::copy(c.lo, c.lo + ATTRIBUTES, base.a);
        out.push_back(base);
        for (int i = 0; i < ATTRIBUTES; ++i)
        {
            const int values[4] = {c.lo[i] - 1, c.lo[i], c.hi[i], c.hi[i] + 1};
            for (int k = 0; k < 4; ++k)
            {
                Probe p = base;
                p.a[i] = values[k];
                p.bMarked = k == 1 || k == 2;
                out.push_back(p);
            }
        }
        if (c.distance >= 0)
        {
            Probe p = base;
            p.value = c.limit + 1;
            p.bMarked = false;
            out.push_back(p);
        }
    }
    return out;
}

constexpr int W = 16, H = 10;

void WriteTestLake(const std::string& dir, const std::vector<std::pair<U32, CSfsData>>& cells)
{
    const std::filesystem::path folder = std::filesystem::path(TempDirs_sData()) / "pqtest" / dir;
    LakeWrite(folder / "data.pq", LakePq(LakeDec(cells), W, H));
    LakeWrite(folder / "grid.txt", LakeGrid(H, W, 500000, 5000000, 5, 15));
    LakeWrite(folder / "fish.xml", std::string("<fish/>"));
    LakeWrite(folder / "preview.bmp", LakeBmp(100, 80));
    LakeWrite(folder / "preview.png", std::string("png"));
}

std::string LakeName()
{
    char name[128] = {};
    BOOLEAN bLoaded = FALSE;
    vGetSfsStatus(name, &bLoaded, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    return bLoaded ? name : "";
}

bool Marked(U32 cell)
{
    return CFishSearch::instance()->bIsMatchPixel((int)(cell % W), H - 1 - (int)(cell / W));
}
} // namespace

TEST(TestLake, TheBuiltInConditionsMarkCellsInsideTheirBoundsAndNoneOutside)
{
    Sfs_vResetForTest();
    std::filesystem::remove_all(LakeUnit());
    const std::vector<Probe> probes = Probes();
    ASSERT_LE(probes.size(), (size_t)(W * H));
    std::vector<std::pair<U32, CSfsData>> cells;
    int inside = 0;
    for (size_t i = 0; i < probes.size(); ++i)
    {
        cells.push_back({(U32)i, ProbeCell(probes[i])});
        inside += probes[i].bMarked;
    }
    WriteTestLake("Ada", cells);
    // Mille: one cell inside the last condition only, in the last row.
    WriteTestLake("Mille", {{W * H - 1, ProbeCell({{3, 1, 1, 2, 4}, 12, 2, true})}});

    EXPECT_TRUE(Sfs_LoadLake());
    EXPECT_EQ("Ada (Cass) ", LakeName());
    for (size_t i = 0; i < probes.size(); ++i)
    {
        const Probe& p = probes[i];
        EXPECT_EQ(p.bMarked, Marked((U32)i))
            << "depth " << p.a[DEPTH] << " plan " << p.a[PLAN] << " profile " << p.a[PROFILE] << " slope "
            << p.a[SLOPE] << " region " << p.a[REGION] << " distance " << p.distance << " = " << p.value;
    }
    EXPECT_EQ(inside, Sfs_GetTotalSearchResultPoints());

    EXPECT_TRUE(Sfs_LoadLake());
    EXPECT_EQ("Mille", LakeName());
    EXPECT_EQ(1, Sfs_GetTotalSearchResultPoints());
    EXPECT_TRUE(Marked(W * H - 1));
    EXPECT_FALSE(Marked(0));
    EXPECT_TRUE(Sfs_LoadLake());
    EXPECT_EQ("Ada (Cass) ", LakeName()) << "by turns";
}

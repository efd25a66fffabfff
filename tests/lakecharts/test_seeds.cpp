// The lake-chart fuzz targets' seeds are the lake-card generator's files as it writes them today.
// LORVAT_UPDATE_SEEDS=1 rewrites them (review the change like code).
#include "support.h"
#include "support/host_root.h"
#include "support/services_env.h"
#include <cstdlib>

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

// Chunks of a 16-bit length and their bytes, then the trailing bytes.
std::string Chunks(const std::vector<Bytes>& chunks, const Bytes& tail)
{
    std::string s;
    for (const Bytes& c : chunks)
    {
        s += (char)(c.size() & 0xFF);
        s += (char)(c.size() >> 8);
        s.append(c.begin(), c.end());
    }
    s.append(tail.begin(), tail.end());
    return s;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

std::vector<std::pair<std::string, std::string>> CardSeeds(void)
{
    const Meta base = Layer("2D", 1), sub = Layer("BT", 3);
    Meta again = base;
    again.version = "V20";
    Bytes cut = MetaDataBin(sub);
    cut.resize(cut.size() - 12);
    SetupFile card;
    card.cardName = "Lake Country";
    const std::string list = "header\n" + LakeLine("Alpha", "Hennepin", 45.0, -93.0, 800, 100, 1235, "TV");
    return {
        {"alpha_two_slots",
         Chunks({SetupBin(SetupFile()), MetaDataBin(base), MetaDataBin(sub), Text("ALPHA-P1\n"), Text(list),
                 Text(InfoTxt(again)), MetaDataBin(again), Text(InfoTxt(sub)), MetaDataBin(sub),
                 SetupBin(card), Text("1\n2\n3\n4\n5\nLake Country\r\n")},
                {0})},
        {"damaged_folders", Chunks({SetupBin(SetupFile()), MetaDataBin(base), cut, Text("\n"),
                                    Text("header only\n"), Text(InfoTxt(again, "\r\n")), MetaDataBin(again)},
                                   {15})},
    };
}

std::vector<Grid> ShorelineGrids(void)
{
    std::vector<Grid> g(13);
    g[12].id = 20;
    return g;
}

std::vector<std::pair<std::string, std::string>> TileSeeds(void)
{
    Tile shore = HalvesTile();
    const uint8_t symbol[3] = {5, 128, 254}, water[3] = {0x00, 0x80, 0xFB};
    memcpy(shore.palette[1], symbol, 3);
    memcpy(shore.palette[2], water, 3);
    std::map<int32_t, Bytes> cells;
    for (int32_t i = 0; i < 100; ++i)
        cells[i] = CompressTile(shore);
    Bytes symbols = {0xFE, 0xFF, 0x09, 0x00};
    for (int i = -2; i <= 9; ++i)
        for (int v : {i == 5 ? 0 : 1, i == 5 ? 0 : 2})
            symbols.push_back((uint8_t)v), symbols.push_back(0);
    const Bytes extents = ExtentsBin({{499000, 4982000, 501000, 4984000}});
    const Bytes texts = Text("45.0 -93.0 Boat ramp\tConcrete\n");
    SetupFile metric;
    metric.trailer = 5;
    metric.metric = true;
    return {
        {"shore_tiles", Chunks({SetupBin(SetupFile()), GridDefBin(ShorelineGrids()), extents,
                                TileFileBin(cells, 8), symbols, texts},
                               {0})},
        {"closing_block_turned", Chunks({SetupBin(metric), GridDefBin(ShorelineGrids()), extents,
                                         TileFileBin(cells, 0, true), symbols, texts},
                                        {45})},
    };
}

TEST(LakeFuzzSeeds, AreTheGeneratorsFiles)
{
    const bool bUpdate = getenv("LORVAT_UPDATE_SEEDS") != nullptr;
    for (const auto& [target, seeds] : {std::make_pair(std::string("lake_cards"), CardSeeds()),
                                        std::make_pair(std::string("lake_tiles"), TileSeeds())})
        for (const auto& [name, bytes] : seeds)
        {
            const std::string path = std::string(LORVAT_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + name;
            if (bUpdate)
            {
                std::filesystem::create_directories(std::filesystem::path(path).parent_path());
                ASSERT_TRUE(HostRoot_bWriteFile(path, bytes)) << path;
            }
            EXPECT_EQ(HostRoot_sReadFile(path), bytes) << path << " (LORVAT_UPDATE_SEEDS=1 rewrites it)";
        }
}
} // namespace

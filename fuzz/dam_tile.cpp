// A relief tile file of any content through the engine's interface: the load of its header
// and tables, heights and a profile (blocks, bintree records, references), a full refinement,
// every texture through both codecs, the validity map and the stages. The tree depth is held
// to 12 so that a full refinement stays small; everything else is the input's.
#include "chart3d/ZedAre.h"
#include "fuzz/support/dam_one_tile.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static std::string s_dir;
static bool s_tried = false, s_ready = false;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (s_tried) return 0;
    s_tried = true;
    FuzzServicesOnce();
    // The files lie in the fuzz root, in memory where the machine has it.
    s_dir = FuzzRootOnce();
    atexit([] { ShutDownZedAre(); });
    const std::vector<uint8_t> info = DamOneTileInfo();
    FILE* f = std::fopen((s_dir + "/x.DDS").c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(info.data(), 1, info.size(), f);
    std::fclose(f);
    s_ready = InitZedAre(1 << 20, nullptr, 256, 4096, nullptr) && OpenDataset((s_dir + "/x.DDS").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 192 || size > (256u << 10)) return 0;
    (void)LLVMFuzzerInitialize(nullptr, nullptr);
    if (!s_ready) return 0;
    std::vector<uint8_t> tile(data, data + size);
    if (tile[106] > 12) tile[106] = 12;
    FILE* f = std::fopen((s_dir + "/T.dam").c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(tile.data(), 1, tile.size(), f);
    std::fclose(f);
    if (!LoadTile(0)) return 0;

    int h, w, t;
    for (int y = 0; y <= 80; y += 20)
        for (int x = 0; x <= 80; x += 20)
            (void)GetZValue(x, y, 1, &h, &w, &t);
    const double xs[2] = {0, 80}, ys[2] = {5, 75};
    int hs[9];
    (void)GetZProfile(xs, ys, 2, 9, 0, hs, nullptr, nullptr);

    BeginNewRefinement();
    SetScreenError(0.0f);
    static std::vector<IPoint3d> s_v(3 * 2048);
    static std::vector<int32_t> s_water(s_v.size()), s_uv(2 * s_v.size());
    static std::vector<float> s_normals(3 * s_v.size());
    (void)RefineTileMesh_Fix(0, s_v.data(), s_water.data(), s_uv.data(), (int)s_v.size());
    SetScreenError(3.0f);
    (void)RefineTileMesh(0, s_v.data(), s_normals.data(), nullptr, nullptr, (int)s_v.size());
    (void)DiscardUnusedBlocks(1000);

    static std::vector<uint8_t> s_px(256 * 256 * 4);
    for (int type = 0; type < 4; ++type)
        for (unsigned edge : {64u, 16u})
        {
            DamTexture tex{0, edge, edge, s_px.data(), (unsigned char)(type == 1 || type == 2 ? 1 : 3)};
            (void)ReadTexture(0, type, &tex);
        }
    const int cells = GetTileGridSize(0) - 1;
    if (TileHasInvalidPoints(0) && cells > 0 && cells <= 256)
    {
        DamTexture val{0, (unsigned long)cells, (unsigned long)cells, s_px.data(), 3};
        (void)GetValidityMap(0, &val);
    }
    (void)LoadTileStage(0, 0);
    (void)ReleaseTileStage(0, 0);
    (void)ReleaseTile(0);
    return 0;
}

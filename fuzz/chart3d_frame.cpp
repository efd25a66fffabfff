// The 3D view's frame and dataset directory from outside files: a relief tile of any content
// (maps of any stored size, read at 512 x 512 and fused into its texture, then drawn), and a
// card folder holding a dataset file whose name is the input's (odd bytes, any length up to
// 255). Input: one byte n, n bytes of file name, then the tile file.
#include "chart3d/ZedAre.h"
#include "chart3d/t_chart_3d_priv.h"
#include "fuzz/support/dam_one_tile.h"
#include "fuzz/support/fuzz_services.h"
#include "system/h_database.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static std::string s_root, s_dataset, s_cards;
static bool s_tried = false, s_ready = false;
static std::vector<uint16_t> s_front(800 * 480), s_back(800 * 480);

static bool vPut(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}

static void vClearCards()
{
    if (DIR* d = opendir(s_cards.c_str()))
    {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') unlink((s_cards + "/" + e->d_name).c_str());
        closedir(d);
    }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (s_tried) return 0;
    s_tried = true;
    char tmpl[] = "/tmp/lorvat-chart3d-fuzz-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return 0;
    s_root = tmpl;
    setenv("LORVAT_ROOT", s_root.c_str(), 1);
    FuzzServicesOnce();
    H_DATABASE_vInit();
    s_dataset = s_root + "/set";
    s_cards = s_root + "/mnt/mmc0/VUVEDAVA/CHARTS";
    for (const std::string& d :
         {s_dataset, s_root + "/mnt", s_root + "/mnt/mmc0", s_root + "/mnt/mmc0/VUVEDAVA", s_cards})
        mkdir(d.c_str(), 0755);
    atexit(
        []
        {
            ShutDownZedAre();
            vClearCards();
            for (const std::string& f : {s_dataset + "/x.DDS", s_dataset + "/T.dam"})
                unlink(f.c_str());
            for (const std::string& d : {s_cards, s_root + "/mnt/mmc0/VUVEDAVA", s_root + "/mnt/mmc0",
                                         s_root + "/mnt", s_dataset, s_root})
                rmdir(d.c_str());
        });
    const std::vector<uint8_t> info = DamOneTileInfo();
    if (!vPut(s_dataset + "/x.DDS", info.data(), info.size())) return 0;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSD0"), TRUE, 2);
    T_CHART_3D_vSetUpDisplay(s_front.data(), s_back.data(), 800, 480);
    T_CHART_3D_vCreateColorMap(g_sChart3D.au16ColorMap, s_ElevationMap);
    s_ready = InitZedAre(1 << 20, nullptr, 256, 4096, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (256u << 10)) return 0;
    (void)LLVMFuzzerInitialize(nullptr, nullptr);
    if (!s_ready) return 0;
    const size_t n = data[0];
    if (size < 1 + n) return 0;
    std::vector<uint8_t> tile(data + 1 + n, data + size);
    if (tile.size() > 106 && tile[106] > 12) tile[106] = 12; // a full refinement stays small

    // The frame: the tile loaded, its maps read and fused, the quad drawn.
    if (!vPut(s_dataset + "/T.dam", tile.data(), tile.size()) || !OpenDataset((s_dataset + "/x.DDS").c_str()))
        return 0;
    NAV_VIEW_INFO& nvi = g_sChart3D.sNVI;
    std::memset(&nvi, 0, sizeof(nvi));
    nvi.ptOffsetCenterMM = {40, 40};
    nvi.CenterOffset = {400, 240};
    nvi.nWindowWidth = 800;
    nvi.nWindowHeight = 480;
    nvi.nEyeOffsetMM = 100;
    nvi.u32VerticalExaggeration = 1;
    T_CHART_3D_vUpdate3DView(&nvi);
    T_CHART_3D_vUpdateDamView(&nvi);
    T_CHART_3D_vInitTextureCache();
    g_sChart3D.bGuiActivity = FALSE;
    T_CHART_3D_vRenderFrame(&nvi);
    CloseDataset();

    // The directory: a card folder with a file of the input's name, slashes and zero bytes
    // replaced (a card's file system holds neither).
    std::string name(reinterpret_cast<const char*>(data + 1), n);
    for (char& c : name)
        if (c == '/' || c == 0) c = '_';
    if (name.empty() || name == "." || name == "..") name = "x.DDS";
    vClearCards();
    (void)vPut(s_cards + "/" + name, data + 1 + n, size - 1 - n);
    T_CHART_3D_vBuildDirectory();
    return 0;
}

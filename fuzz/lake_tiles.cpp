// A lake-chart directory of any content through the lake-chart engine (instance, a render of
// the cell north-east of the first grid's middle at its own scale, turned, the object texts) and
// the shoreline reader (load, the cells of a box north-east of grid 12's middle, the points).
//
// Input: chunks of a 16-bit little-endian length and that many bytes: setup.bin, grddef.bin,
// the extents file, the tile file, symls2.bin, texts.txt (a chunk that is not there leaves its
// file out); then a byte of the render's rotation (x 2 degrees). The files take the names the
// readers look for: the prefix of setup.bin's bytes 8 and 9 ("AB" when it is shorter), the
// extents and tiles under the first grid's id and under 20, with the shoreline's zoom file.
#include "chart/u_tzwslwrapper.h"
#include "fishing/latlong_utmconversion.h"
#include "fixtures/lakecard_gen.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lakechart/chart.h"
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr size_t MAX_BYTES = 256 * 1024;
std::string s_root;
std::vector<U8> s_heap(5505024 + 8);

S32 prvLE32(const lakecard::Bytes& b, size_t at)
{
    return at + 4 <= b.size()
               ? (S32)((U32)b[at] | (U32)b[at + 1] << 8 | (U32)b[at + 2] << 16 | (U32)b[at + 3] << 24)
               : 0;
}
double prvDouble(const lakecard::Bytes& b, size_t at)
{
    double d = 0;
    if (at + 8 <= b.size()) memcpy(&d, b.data() + at, 8);
    return d;
}

// The folder made from the last input's: only the files that differ are written and those the
// input does not have removed, which leaves the same folder as making it afresh (the readers
// only read it). The last input's files are kept in slots whose storage is reused, so that an
// input frees as much as it allocates and libFuzzer does not run it again to look for a leak.
struct FILE_SLOT
{
    bool bUsed;
    std::string name;
    lakecard::Bytes bytes;
};
FILE_SLOT s_aLast[12]; // more than the nine names an input can give

void prvMakeFolder(const std::string& dir, const std::map<std::string, lakecard::Bytes>& files)
{
    for (const FILE_SLOT& f : s_aLast)
        if (f.bUsed && !files.count(f.name)) (void)unlink((dir + f.name).c_str());
    for (const auto& f : files)
    {
        const FILE_SLOT* last = nullptr;
        for (const FILE_SLOT& s : s_aLast)
            if (s.bUsed && s.name == f.first) last = &s;
        if (!last || last->bytes != f.second)
            FuzzRoot_vWrite(dir + f.first, f.second.data(), f.second.size());
    }
    size_t i = 0;
    for (const auto& f : files)
    {
        FILE_SLOT& s = s_aLast[i++];
        s.bUsed = true;
        s.name.assign(f.first);
        s.bytes.assign(f.second.begin(), f.second.end());
    }
    for (; i < sizeof s_aLast / sizeof s_aLast[0]; ++i)
        s_aLast[i].bUsed = false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_root = FuzzRootOnce();
    std::filesystem::create_directories(s_root + "/mnt/mmc0/Tarnwold");
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_BYTES) return 0;
    if (s_root.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string dir = s_root + "/mnt/mmc0/Tarnwold/";
    std::vector<lakecard::Bytes> chunks;
    size_t at = 0;
    while (chunks.size() < 6 && at + 2 <= size)
    {
        const size_t n = (size_t)data[at] | (size_t)data[at + 1] << 8;
        at += 2;
        if (n > size - at) break;
        chunks.emplace_back(data + at, data + at + n);
        at += n;
    }
    const int rotation = at < size ? 2 * data[at] : 0;
    chunks.resize(6);
    const lakecard::Bytes& setup = chunks[0];
    const std::string prefix = setup.size() >= 24 ? std::string{(char)setup[8], (char)setup[9]} : "AB";
    // The harness's own conversions take a zone the readers accept.
    const S32 zone = prvLE32(setup, 0) >= 1 && prvLE32(setup, 0) <= 60 ? prvLE32(setup, 0) : 15;
    const lakecard::Bytes& grids = chunks[1];
    const S32 gridId = prvLE32(grids, 4);
    std::map<std::string, lakecard::Bytes> files;
    auto put = [&](const std::string& name, const lakecard::Bytes& b)
    {
        if (!b.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos)
            files[name] = b;
    };
    put("setup.bin", setup);
    put(prefix + "grddef.bin", grids);
    for (S32 id : {gridId, (S32)20})
    {
        put(prefix + std::to_string(id) + "X.bin", chunks[2]);
        put(prefix + std::to_string(id) + "A.bin", chunks[3]);
    }
    put(prefix + "symls2.bin", chunks[4]);
    put(prefix + "texts.txt", chunks[5]);
    files["qz20A.bin"] = {};
    prvMakeFolder(dir, files);

    // The engine: the middle of the cell north-east of the first grid's middle, at its scale. The
    // seeds' view lies in that one tile; a view across more tiles reads and draws each the same way
    // (mutated scales and cells give them).
    if (ClSetHeap(s_heap.data(), (U32)s_heap.size()))
    {
        if (ClInstanceHandle h = ClCreateInstance("/mnt/mmc0/"))
        {
            const double cx = prvLE32(grids, 8) + 0.5 * prvLE32(grids, 28) * (prvLE32(grids, 32) + 1.0);
            const double cy = prvLE32(grids, 12) + 0.5 * prvLE32(grids, 28) * (prvLE32(grids, 36) + 1.0);
            double lat = 0, lon = 0;
            UTMtoLL(23, cy, cx, zone, 1, &lat, &lon);
            ClRenderChartParams p = {};
            p.dblLatitude = std::isfinite(lat) ? lat : 0;
            p.dblLongitude = std::isfinite(lon) ? lon : 0;
            p.dblScale = prvDouble(grids, 40);
            p.iHeadingRotation = rotation;
            std::vector<U8> image(128 * 96);
            ClBitmap bitmap = {128, 96, image.data()};
            (void)ClRenderChart(h, &p, &bitmap, nullptr, nullptr);
            ClPalette* pal = nullptr;
            (void)ClGetChartPalette(h, &pal);
            if (!pal || pal->nColorCount < 1 || pal->nColorCount > 256) abort();
            for (U8 v : image)
                if (v >= pal->nColorCount) abort(); // an index the palette does not have
            ClEnumTextHandle e = nullptr;
            if (ClBeginEnumObjectsText(h, p.dblLatitude, p.dblLongitude, 1e9, 1.0, &e))
            {
                char text[64];
                for (int i = 0; i < 100 && ClEnumNextObjectText(e, text, sizeof text); ++i)
                {
                }
                ClEndEnumObjectsText(e);
            }
            (void)ClAdjustToClosestScale(1.0);
            ClDestroyInstance(h);
        }
        void* p = nullptr;
        (void)ClReleaseHeap(&p);
    }

    // The shoreline: a 50 m box north-east of grid 12's middle when there is one, in one cell of
    // the seeds (a box of more cells only reads and classifies more of the same tiles; mutated
    // grids of smaller cells give boxes of many).
    if (U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw("/mnt/mmc0/"))
    {
        const size_t g = 4 + 12 * 44;
        const double cx = prvLE32(grids, g + 4) + 0.5 * prvLE32(grids, g + 24) * prvLE32(grids, g + 28);
        const double cy = prvLE32(grids, g + 8) + 0.5 * prvLE32(grids, g + 24) * prvLE32(grids, g + 32);
        double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
        UTMtoLL(23, cy + 1, cx + 1, zone, 1, &lat0, &lon0);
        UTMtoLL(23, cy + 51, cx + 51, zone, 1, &lat1, &lon1);
        if (U_TZWSLWRAPPER_bPrepareSLTiling(std::fmin(lat0, lat1), std::fmax(lat0, lat1),
                                            std::fmin(lon0, lon1), std::fmax(lon0, lon1)))
        {
            std::vector<double> plat(1000), plon(1000);
            std::vector<float> pd(1000), pb(1000);
            const S32 n = U_TZWSLWRAPPER_s32GetSL(plat.data(), plon.data(), pd.data(), pb.data(), 10, 1000);
            if (n < 0 || n > 990) abort();
        }
    }
    return 0;
}

// Build-time generator of the built-in base map: the vector-tile chart file set "jqbmus" (main
// file and segments) from the land outlines of Natural Earth at three scales, in TopoJSON
// (data/natural-earth/; the steps are in basemap.h). Prints what it made and how long it took.
// Usage: basemapgen OUTDIR LAND-110m.json LAND-50m.json LAND-10m.json
#include "basemap.h"
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw basemap::Error(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t Points(const kimgen::Segment& seg)
{
    size_t n = 0;
    for (const kimgen::Feature& f : seg.features)
        for (const auto& r : f.rings)
            n += r.size();
    return n;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        fprintf(stderr, "usage: basemapgen OUTDIR LAND-110m.json LAND-50m.json LAND-10m.json\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string dir = argv[1];
    try
    {
        std::vector<std::vector<basemap::Polygon>> land;
        for (int i = 2; i < 5; ++i)
        {
            land.push_back(basemap::ReadLand(ReadAll(argv[i])));
            if (basemap::LeaveOutNullIsland(land.back()) != 0)
                printf("basemapgen: %s: Null Island left out\n", argv[i]);
        }
        const kimgen::Set set = basemap::MakeSet(land);
        // The scale bands keep a render small: at the coarsest scale level of each band (a
        // level is a power of two metres a pixel; the whole world for the smallest scales) no
        // chart image meets more than 30 000 points.
        for (const basemap::Level& l : basemap::Levels())
        {
            std::vector<kimgen::Segment> mine;
            for (const kimgen::Segment& seg : set.segments)
                if (!seg.features.empty() &&
                    (seg.features[0].cls == l.land || seg.features[0].cls == l.coast))
                    mine.push_back(seg);
            const double mpp = l.belowCode != 0 ? basemap::BandLimit(l.belowCode) / 2 : 40076600.0 / 1024;
            const size_t most = basemap::MostPointsInView(mine, mpp);
            printf("basemapgen: %s: %zu segments; an image of %.0f m a pixel meets at most %zu points\n",
                   l.name, mine.size(), mpp, most);
            if (most > basemap::MOST_VIEW_POINTS)
                throw basemap::Error(std::string(l.name) + ": a view meets too many points");
        }
        // A run that fails leaves no main file, so the build runs it again.
        (void)unlink((dir + "/jqbmus.kim").c_str());
        for (size_t n = 1; n <= 99; ++n)
            (void)unlink((dir + "/" + kimgen::SegmentName("jqbmus", n)).c_str());
        size_t features = 0, points = 0;
        for (size_t i = 0; i < set.segments.size(); ++i)
        {
            if (!kimgen::WriteFile(dir + "/" + kimgen::SegmentName("jqbmus", i + 1),
                                   kimgen::SegmentFile(set, i)))
                throw basemap::Error(dir + ": a segment cannot be written");
            features += set.segments[i].features.size();
            points += Points(set.segments[i]);
        }
        if (!kimgen::WriteFile(dir + "/jqbmus.kim", kimgen::MainFile(set)))
            throw basemap::Error(dir + ": the main file cannot be written");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        printf("basemapgen: %zu segments, %zu features, %zu points in %.1f s\n", set.segments.size(),
               features, points, s);
    }
    catch (const std::exception& e)
    {
        fprintf(stderr, "basemapgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

// Build-time generator of the stand-in internal world chart (worldchart.h).
// Usage: worldchartgen OUT.nv2
#include "worldchart.h"
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: worldchartgen OUT.nv2\n");
        return 2;
    }
    const nv2::Chart chart = worldchart::WorldChart();
    if (!nv2::Write(argv[1], nv2::Build(chart)))
    {
        fprintf(stderr, "worldchartgen: %s cannot be written\n", argv[1]);
        return 1;
    }
    printf("worldchartgen: %zu maps in %s\n", chart.maps.size(), argv[1]);
    return 0;
}

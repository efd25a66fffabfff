// Writes the page a host root's framebuffer shows as a PNG.
// Usage: fbshot OUT.png [ROOT]   (ROOT defaults to $LORVAT_ROOT)
#include "graphics/g_png.h"
#include "lsvc/dd_root.h"
#include "platform/omapfbvideoout.h"
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        fprintf(stderr, "usage: %s OUT.png [ROOT]\n", argv[0]);
        return 2;
    }
    if (argc == 3)
    {
        setenv("LORVAT_ROOT", argv[2], 1);
        DD_ROOT_vReload();
    }
    if (!DD_ROOT_bHost())
    {
        fprintf(stderr, "%s: no host root (give ROOT or set LORVAT_ROOT)\n", argv[0]);
        return 2;
    }
    std::vector<U16> page((size_t)OMAPFB_WIDTH * OMAPFB_HEIGHT);
    if (!omapfb_bReadShownHostPage(page.data())) return 1;
    return G_PNG_bWriteRgb565(argv[1], page.data(), OMAPFB_WIDTH, OMAPFB_HEIGHT, OMAPFB_WIDTH) ? 0 : 1;
}

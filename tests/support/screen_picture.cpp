/*
 * Runs the fbshot tool to write a PNG, reads it back as an array of pixels and looks colours up in
 * it. An empty array stands for a picture that failed or has the wrong size. Waiting for a colour
 * repeats the take and the lookup until they match or time runs out.
 */
#include "support/screen_picture.h"
#include "graphics/color.h"
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include <chrono>
#include <cstdlib>
#include <unistd.h>

std::vector<COLOR> ScreenPicture_vTake(const HostRoot& root, const std::string& name)
{
    const std::string bin = getenv("LORVAT_BIN") ? getenv("LORVAT_BIN") : "lorvat";
    // Without a slash rfind gives npos, and npos + 1 is 0, so a bare lorvat leads to a bare
    // fbshot; /a/lorvat leads to /a/fbshot.
    const std::string tool = bin.substr(0, bin.rfind('/') + 1) + "fbshot";
    const std::string png = TestOutputDir() + "/" + name + ".png";
    std::vector<COLOR> page;
    U32 w = 0, h = 0;
    if (system((tool + " " + png + " " + root.root() + " >/dev/null 2>&1").c_str()) != 0 ||
        !G_PNG_bReadRgb565(png.c_str(), page, &w, &h) || w != 800 || h != 480)
        page.clear();
    return page;
}

COLOR ScreenPicture_colAt(const std::vector<COLOR>& page, int x, int y)
{
    // Rows are stored top first, so y = 0 reads row 479 and y = 479 reads row 0.
    return page.empty() ? 0 : page[(size_t)(479 - y) * 800 + (size_t)x];
}

int ScreenPicture_nCount(const std::vector<COLOR>& page, COLOR c, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += ScreenPicture_colAt(page, x, y) == c;
    return n;
}

std::vector<COLOR> ScreenPicture_vWaitFor(const HostRoot& root, const std::string& name, int x, int y,
                                          COLOR c)
{
    // Up to a minute: on a loaded machine each picture can take seconds.
    std::vector<COLOR> page;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do
    {
        page = ScreenPicture_vTake(root, name);
        if (ScreenPicture_colAt(page, x, y) == c) break;
        usleep(50000);
    } while (std::chrono::steady_clock::now() < end);
    return page;
}

COLOR ScreenPicture_colStandard(U32 u32Index)
{
    static bool s_bSet = false;
    if (!s_bSet) COLOR_vSetStandardPalette();
    s_bSet = true;
    return gCOLOR_pcolColorTable[u32Index];
}

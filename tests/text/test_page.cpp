// Text on a shown framebuffer page of a host root, and the PNG of that page.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "lang_mode.h"
#include "lsvc/dd_root.h"
#include "platform/h_display.h"
#include "platform/omapfbvideoout.h"
#include "support/golden_image.h"
#include "support/host_root.h"
#include "surface.h"
#include "system/language.h"
#include "graphics/texts.h"

namespace
{
constexpr S32 W = G_SCREEN_WIDTH, H = G_SCREEN_HEIGHT;

// Draws through the display calls and reads back the page that is shown, so the page switch is
// tested along with the text: if the blank first page stayed up, nText would be 0.
TEST(ShownPage, StartUpOptionsInBold17)
{
    H_DATABASE_vInit();
    SetLanguage(0);
    ASSERT_TRUE(G_TRUETYPE_bInit());
    HostRoot root;
    // The variable is set before the reload, which is what makes the new root count.
    setenv("LORVAT_ROOT", root.root().c_str(), 1);
    DD_ROOT_vReload();
    H_DISPLAY_vInitScreen(0);

    // Two pages: the first one shown blank, then the text on the second.
    for (int nPass = 0; nPass < 2; nPass++)
    {
        // Asked for anew in each pass, because the page shown by the pass before must not be drawn
        // on.
        U32* pPage = H_DISPLAY_pu32GetDisplayBuffer();
        ASSERT_NE(pPage, nullptr);
        // Only a header: its pixels are the display page itself, so drawing needs no copy, and
        // freeing the header below leaves the page alone.
        BITMAP* pBmp = G_BUFFERS_pCreateFullScreenBitmapHeader();
        pBmp->pBuffer = pPage;
        for (S32 i = 0; i < W * H; i++)
            reinterpret_cast<U16*>(pPage)[i] = gCOLOR_pcolColorTable[238];
        if (nPass == 1)
        {
            POINT pt = {280, 314};
            G_STRING_vPut(pBmp, gCOLOR_pcolColorTable[35], &pt, myriad_pro_bold_size17_font_def_ptr,
                          reinterpret_cast<const BYTE*>(Start_Up_Options[nCurrentLanguage()]));
            // The put moves pt.x on by the width of the text, so the pen must end where measuring
            // says.
            EXPECT_EQ(pt.x, 280 + (S32)G_STRING_u32GetWidth(myriad_pro_bold_size17_font_def_ptr,
                                                            (const BYTE*)Start_Up_Options[0]));
        }
        H_DISPLAY_vDisplayBitmap(pBmp);
        G_BUFFERS_vFreeFullScreenBitmapHeader(pBmp);
    }

    std::vector<U16> page(W * H);
    ASSERT_TRUE(omapfb_bReadShownHostPage(page.data()));
    // The text's pixels lie around its baseline (memory row H - 1 - 314), from x = 280.
    int nText = 0;
    S32 s32Right = 0;
    // Memory rows run downwards while pt.y counts upwards, hence H - 1 - 314. The band takes 20
    // rows above the baseline and 7 below it, enough for the descender of the "p".
    for (S32 r = H - 1 - 314 - 20; r < H - 1 - 314 + 8; r++)
        for (S32 x = 0; x < W; x++)
            if (page[r * W + x] != gCOLOR_pcolColorTable[238])
            {
                nText++;
                EXPECT_GE(x, 280);
                s32Right = std::max(s32Right, x);
            }
    EXPECT_GT(nText, 200);
    // The last inked column must lie beyond 400, so a text cut off after a few letters fails even
    // if it has enough pixels.
    EXPECT_GT(s32Right, 280 + 120);
    EXPECT_TRUE(
        G_PNG_bWriteRgb565((TestOutputDir() + "/start_up_options_page.png").c_str(), page.data(), W, H, W));
    EXPECT_TRUE(GoldenMatchesPixels(page.data(), W, H, W, "tests/text/ref", "start_up_options_page"));
}
} // namespace

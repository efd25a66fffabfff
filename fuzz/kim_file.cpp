// Mutated vector-tile chart file sets through the engine: the check, the open, the identity,
// the view, renders of three views with every render item read, and point queries.
//
// Input: fuzz/support/kim_input.h.
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/kim_input.h"
#include "graphics/g_buffers.h"
#include "lsvc/l_utils.h"
#include "position/nv.h"
#include "tamrisk/kimfile.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Reads every byte the engine hands back, so that a bad pointer shows.
U32 Touch(const TamriskInstance& inst)
{
    U32 sum = 0;
    for (U32 i = 0; i < inst.nTextStyleCount; ++i)
        sum += inst.textStyles[i].uSize;
    for (U32 i = 0; i < inst.nRenderItemCount; ++i)
    {
        const TamriskRenderItem& it = inst.renderItems[i];
        for (U32 k = 0; k < it.nPoints; ++k)
            sum += (U32)(it.ptLocationBitmap[k].x + it.ptLocationBitmap[k].y);
        for (const char* c = it.text; c && *c; ++c)
            sum += (U8)*c;
        if (it.icon) sum += (U32)it.icon->nWidth + *static_cast<const U8*>(it.icon->pMask);
        if (it.depth) sum += (U32)(S32)*it.depth;
        if (it.ptOffsetInPixel) sum += (U32)it.ptOffsetInPixel->x;
        if (it.uTextStyleIndex != TAMRISK_NO_TEXT_STYLE && it.uTextStyleIndex >= inst.nTextStyleCount)
            __builtin_trap();
    }
    for (U32 i = 0; i < inst.nQueryItemCount; ++i)
    {
        const TamriskQueryItem& q = inst.queryItems[i];
        for (U32 a = 0; a < q.nAttributeCount; ++a)
        {
            for (const char* c = q.attributes[a].title; c && *c; ++c)
                sum += (U8)*c;
            for (const char* c = q.attributes[a].description; *c; ++c)
                sum += (U8)*c;
        }
        if (q.depth) sum += (U32)(S32)*q.depth;
    }
    return sum;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kim_input::WriteSet(data, size, FuzzRootOnce() + "/usr/lorvat/")) return 0;

    const char* path = "/usr/lorvat/jqbmus.kim";
    (void)KimFile_Check(path);
    KimFileH h = KimFile_Open(path);
    (void)KimFile_PartNumberMajor(h);
    (void)KimFile_PartNumberMinor(h);
    (void)KimFile_BuildNumberTimes1000(h);
    (void)KimFile_BuildNumber(h);
    if (h != nullptr)
    {
        // The view is the chart image's, 1024 x 768, so that the same features are read; they
        // are drawn into its lower-left corner (the renderer clips to the bitmap it is given).
        static U32 s_pixels[256 / 2 * 192];
        BITMAP bmp;
        (void)G_BUFFERS_pCreateBitmap(256, 192, &bmp, s_pixels);
        TamriskInstance inst = {};
        inst.kimFile = h;
        inst.Bitmap = {1024, 768, nullptr};
        inst.CenterOffset = {512, 384};
        inst.bSpotSoundingVisible = TRUE;
        char theme[] = "Large-Icons_Small-Text_Night";
        struct View
        {
            POSITION centre; // the generator's sample, the equator at the date line
            S32 ppm;         // scale levels 17, 25 and 8
            double degrees;
        };
        for (const View& v :
             {View{{54.0, 10.0}, 32768, 0}, View{{54.0, 10.0}, 128, 45}, View{{0.0, 179.99}, 1 << 24, 200}})
        {
            (void)nv_DegrToMeter(&v.centre, &inst.ptCenterMM);
            inst.nPixelsPerMMM = v.ppm;
            (void)gr_ResetRotationContext(&inst.RotContext);
            (void)gr_SetRotationAngle(&inst.RotContext, v.degrees);
            inst.themeName = v.ppm == 128 ? theme : nullptr;
            (void)KimFile_FindBoundaries(&inst);
            (void)KimFile_DrawPolygonsAndLines(&inst, &bmp);
            (void)KimFile_ChartInfo(&inst, 54.0, 10.0, 25);
            (void)KimFile_ChartInfo(&inst, 0.0, -179.99, 1000000);
            volatile U32 sum = Touch(inst);
            (void)sum;
            KimFile_FreeLists(&inst);
        }
        KimFile_FreeChartInfo(&inst);
    }
    KimFile_Close(h);
    return 0;
}

// Mutated vector-tile chart file sets through the engine: the check, the open, the identity,
// the view, renders of three views with every render item read, and point queries.
//
// Input: a count byte (low 7 bits: files, at most 6: the main file, then segments 1, 2, ...),
// then each file as a 4-byte little-endian length and its bytes (cut to what is left). Unless
// the count byte's top bit is set, the main file's segment sizes are set to the files' own,
// so that mutated segments reach the feature reader rather than the size check.
#include "fuzz/support/fuzz_root.h"
#include "graphics/g_buffers.h"
#include "position/nv.h"
#include "tamrisk/kimfile.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr size_t MAX_FILES = 6;

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    if (!bytes.empty()) (void)fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const size_t files = std::min<size_t>(data[0] & 0x7F, MAX_FILES);
    const bool bFixSizes = (data[0] & 0x80) == 0;
    std::vector<std::vector<uint8_t>> parts;
    size_t at = 1;
    for (size_t i = 0; i < files && at + 4 <= size; ++i)
    {
        const uint32_t len = data[at] | data[at + 1] << 8 | data[at + 2] << 16 | (uint32_t)data[at + 3] << 24;
        at += 4;
        const size_t n = std::min<size_t>(len, size - at);
        parts.emplace_back(data + at, data + at + n);
        at += n;
    }
    if (parts.empty()) return 0;
    std::vector<uint8_t>& main = parts[0];
    if (bFixSizes && main.size() >= 21)
    {
        const size_t table = 21 + main[20];
        const size_t segments = main[6] | main[7] << 8;
        for (size_t i = 0; i < segments && i + 1 < parts.size() && table + 4 * i + 4 <= main.size(); ++i)
            for (int k = 0; k < 4; ++k)
                main[table + 4 * i + k] = (uint8_t)(parts[i + 1].size() >> (8 * k));
    }
    const std::string dir = FuzzRootOnce() + "/usr/lorvat/";
    for (size_t i = 1; i < MAX_FILES; ++i)
        (void)remove((dir + "jqbmus.k0" + std::to_string(i)).c_str());
    WriteAll(dir + "jqbmus.kim", main);
    for (size_t i = 1; i < parts.size(); ++i)
        WriteAll(dir + "jqbmus.k0" + std::to_string(i), parts[i]);

    const char* path = "/usr/lorvat/jqbmus.kim";
    (void)KimFile_Check(path);
    KimFileH h = KimFile_Open(path);
    (void)KimFile_PartNumberMajor(h);
    (void)KimFile_PartNumberMinor(h);
    (void)KimFile_BuildNumberTimes1000(h);
    (void)KimFile_BuildNumber(h);
    if (h != nullptr)
    {
        static U32 s_pixels[1024 / 2 * 768];
        BITMAP bmp;
        (void)G_BUFFERS_pCreateBitmap(1024, 768, &bmp, s_pixels);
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

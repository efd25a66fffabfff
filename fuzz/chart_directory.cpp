// Chart reading as the chart set-up does it, over any bytes: the map directory and headers
// with zoom, view and conversions on each map, the languages and their texts, the
// port-services directory.
#include "fuzz/support/chart_input.h"
#include "zuriderev/gp2chart.h"
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzChart_vInitOnce();
    return 0;
}

// Takes each map through header, zoom, view and conversions in that order, since each step works
// on what the earlier ones left in m. Results are mostly ignored: a refused step is a normal
// outcome for a damaged file.
static void prvMaps(SINT id)
{
    static MAPHEADER2 s_aHeaders[8];
    // The directory starts with no maps and room for 8, which must match the length of s_aHeaders.
    MAPDIRECTORY2 dir = {0, 8, s_aHeaders};
    (void)ch2_ClearMapDirectory(&dir);
    CHARTCONFIG2 cfg = {};
    cfg.iChartId = id;
    SINT count = 0;
    (void)ch2_GetMapDirectoryCount(&cfg, &count);
    (void)ch2_LoadMapDirectory(&cfg, &dir, &count);
    for (SINT i = 0; i < dir.iNumOfMaps; ++i)
    {
        MAPCONTEXT2 m;
        (void)ch2_ClearMapHeader(&m);
        (void)ch2_ClearMapZoom(&m);
        (void)ch2_ClearMapView(&m);
        (void)ch2_ClearChartView(&m);
        (void)ch2_SetMapHeader(&m, &dir.sMapHeader[i]);
        const MAPHEADER2& h = dir.sMapHeader[i];
        // Levels far below, around and far above the map's own limit: an iMaxScale of 14 gives -2,
        // 0, 10, 13, 14 and 30.
        for (SINT z : {-2, 0, 10, h.iMaxScale - 1, h.iMaxScale, 30})
        {
            // Only this result gives up the map's remaining levels; after any other failure the
            // view calls still run on m as it stands.
            if (ch2_CalcMapZoom(&m, z, 800, 480) == CH2_ERR_NO_RESOLUTION) break;
            BOOLEAN centred;
            // The centre is half the stored resolution, so 65536 gives 32768. px carries the
            // corner's pixel from the first conversion into the way back.
            POINT centre = {h.slResolutionX / 2, h.slResolutionY / 2}, px, mm;
            (void)ch2_CalcMapView(&m, centre, 8, &centred);
            (void)ch2_CalcChartView(&m);
            (void)ch2_MeterToPixel(&m, {h.slLeftInMercatorMeters, h.slBottomInMercatorMeters}, &px);
            (void)ch2_PixelToMeter(&m, px, &mm);
            (void)ch2_AbsolutePixels(&m, {5, -5}, &px);
            (void)ch2_RelativePixels(&m, px, &mm);
        }
    }
}

static void prvTexts(SINT id)
{
    static RESOURCECONTEXT2 s_res;
    // The context is static, so it is wiped to keep one input's languages and texts from reaching
    // the next.
    memset(&s_res, 0, sizeof s_res);
    s_res.iChartDeviceId = id;
    SINT count = 0;
    if (ch2_LoadLanguageDirectory(id, &s_res, &count) != CH2_SUCCESS) return;
    for (SINT lang = 0; lang < count; ++lang)
    {
        (void)ch2_SetLanguage(s_res.sLanguageDirectory.sLanglist[lang].cLanguage, &s_res);
        (void)ch2_LoadTextResourceTable(&s_res);
        const RESOURCETABLE2& t = s_res.sTextResourceTable;
        // Besides fixed ids, the lowest id of the first entry and the highest of the last are
        // asked for. An empty table uses 10 and 11 instead, as usMaxId[-1] would otherwise be
        // read.
        for (U16 textId : {(U16)5, (U16)9, (U16)300, t.iNumOfEntries > 0 ? t.usMinId[0] : (U16)10,
                           t.iNumOfEntries > 0 ? t.usMaxId[t.iNumOfEntries - 1] : (U16)11, (U16)65535})
        {
            char out[64];
            // Passed by address, so it is set to the full 64 bytes again for each text.
            U16 room = sizeof out;
            (void)ch2_GetResourceText(textId, &s_res, out, &room);
        }
    }
}

static void prvPortServices(SINT id)
{
    BLUEPAGESCONTEXT2 bp;
    if (ch2_LoadBluePagesDirectory(id, &bp) != CH2_SUCCESS) return;
    U32 address;
    // i == 0 asks for the first address and later calls carry on from bp; the cap ends the walk
    // even if the file's chain leads back into itself.
    for (int i = 0; i < 4096 && ch2_GetBluePagesAddress(&bp, &address, i == 0) == CH2_SUCCESS; ++i)
    {
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each part on its own, so a failed read in one leaves the others their turn.
    FuzzChart_vRun(data, size, prvMaps);
    FuzzChart_vRun(data, size, prvTexts);
    FuzzChart_vRun(data, size, prvPortServices);
    return 0;
}

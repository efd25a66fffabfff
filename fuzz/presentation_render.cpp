// Any bytes as a chart file, drawn by the presentation's layer driver: every map at a
// zoom-out, a one-to-one and an over-zoomed view, in the detailed and the standard chart
// detail, with the dredged-area pass and the chart's texts, and every object of its point
// layers through the single-object queries; nothing may read or write outside the image, its
// masks or the records.
#include "fuzz/support/chart_input.h"
#include "zuriderev/pl_priv.h"
#include <cstring>

namespace
{
// Caps that keep a run short on a hostile file; a finding is a fault, not slowness.
constexpr int MAX_MAPS = 4, MAX_LAYERS = 48;
constexpr SINT W = 200, H = 120;
GL_POLYFILL s_filler;
FONT s_aFonts[6];
UINT16 s_aPalette[64];

// The image and its two masks, each on the heap so that a write either side of it is caught;
// made once and zeroed with memset for each drawing (a vector made and filled element by
// element for each drawing took a third of a run in this build).
struct SURFACES
{
    static constexpr size_t WORDS = (size_t)W / 2 * H, MASK_WORDS = (size_t)(W + 31) / 32 * H;
    U32* const pImage = new U32[WORDS];
    SINT* const pMask = new SINT[MASK_WORDS];
    SINT* const pInverse = new SINT[MASK_WORDS];
    void vClear(void)
    {
        std::memset(pImage, 0, WORDS * sizeof *pImage);
        std::memset(pMask, 0, MASK_WORDS * sizeof *pMask);
        std::memset(pInverse, 0, MASK_WORDS * sizeof *pInverse);
    }
};

// Every object of the point layers through the single-object queries, the groups kept as
// the drawing keeps them.
void Query(PLTK_WINDOWINFO* wi, PLT_CONSTDBASE* settings, MAPCONTEXT2* map, RESOURCECONTEXT2* texts)
{
    LAYERCONTEXT2 layer{};
    ERRORCODE e = ch2_GetLayer(map, &layer, 1);
    for (int n = 0; e == CH2_SUCCESS && n < MAX_LAYERS; ++n, e = ch2_GetLayer(map, &layer, 0))
    {
        if ((layer.sLayerInformation.ucLayerCode & 3) != 0) continue;
        NAVAID_GROUPDATA aids;
        LIGHT_GROUPDATA lights;
        pl_ClearNavaidGroupData(&aids);
        pl_ClearLightGroupData(&lights);
        FEATURECONTEXT2 object{};
        ERRORCODE status;
        for (int k = 0; k < 256 && pl_NextObject(map, &layer, &object, &status); ++k)
        {
            POINT_SYMBOL_DATA d;
            if (plr_GetPointData(wi, settings, layer.sLayerInformation.ucLayerCode, map, texts, &layer,
                                 &object, &d, &aids, &lights) != PL_SUCCESS)
                break;
            bitmapinfo_str sym;
            PIXELPOS hot;
            char text[PL_TEXT_ROOM];
            (void)plr_ProcessPointLayer(wi, settings, TRUE, map, texts, &layer, &object, &sym, &hot, text,
                                        nullptr, nullptr);
        }
    }
}

void Draw(MAPCONTEXT2* map, PL_CHARTDETAIL detail, RESOURCECONTEXT2* texts)
{
    static SURFACES s_surfaces;
    s_surfaces.vClear();
    GR_CONTEXT gc{};
    gr_InitGC(&gc, W, H, (VSCREENPTR)s_surfaces.pImage);
    gr_PolyFillInit(&s_filler, W, H, s_surfaces.pMask);
    s_filler.inversefillmask = s_surfaces.pInverse;
    GP_ROTCONTEXT rot;
    gr_ResetRotationContext(&rot);
    gr_SetRotationAngle(&rot, detail == PL_DETAILED ? 0 : 30);
    POINT centre{W / 2, H / 2};
    PLTK_WINDOWINFO wi;
    pltr_InitWL(&wi, &gc, &rot, &centre, &centre);
    PLT_CONSTDBASE settings{};
    settings.DepthUnit = detail == PL_DETAILED ? PL_METERS : PL_FEET;
    settings.ucDepthContour = 30;
    settings.ucSafetyContour = 3;
    settings.pRotateInfo = &rot;
    settings.pPolyFillDescr = &s_filler;
    settings.LightSectorsOn = PL_TOGGLE_ON;
    settings.OldEyesOn = detail == PL_DETAILED ? PL_TOGGLE_OFF : PL_TOGGLE_ON;
    settings.PortogueseSeabedAreaOn = PL_TOGGLE_ON;
    settings.PresentationType = detail == PL_DETAILED ? PL_TOGGLE_INT : PL_TOGGLE_US;
    settings.DispMode = detail == PL_DETAILED ? PL_DISPMODE_DAY : PL_DISPMODE_NIGHT;
    settings.ChartDetail = detail;
    const UCHAR groups[] = {0, 1, 4, 5, 7, 13, 19, 20, 0xFF};
    const UCHAR layers[] = {38, 61, 62, 88, 140, 14, 37, 176, 0};
    const UCHAR* const groupLists[] = {groups, nullptr};
    const UCHAR* const layerLists[] = {layers, nullptr};
    plt_SetLayerOnOff(wi.pltGroupOn, map, detail, groupLists, layerLists);
    PL_DRAW_FLAGS flags{3, FALSE, FALSE};
    ERRORCODE e = pltr_DrawLayer(&wi, map, texts, &settings, 1, &flags);
    for (int n = 0; e == PL_SUCCESS && n < MAX_LAYERS; ++n)
        e = pltr_DrawLayer(&wi, map, texts, &settings, 0, &flags);
    BOOL end = FALSE;
    e = pltr_DrawDrgArea(&wi, map, &settings, 1, &end);
    for (int n = 0; e == PL_SUCCESS && !end && n < MAX_LAYERS; ++n)
        e = pltr_DrawDrgArea(&wi, map, &settings, 0, &end);
    if (detail == PL_DETAILED) Query(&wi, &settings, map, texts);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzChart_vInitOnce();
    for (int i = 0; i < 64; ++i)
        s_aPalette[i] = (UINT16)(0x0841 * i);
    SINT(*const init[6])
    (FONT*) = {fnt_INIT_Zuriderev06x09,       fnt_INIT_Zuriderev06x11,       fnt_INIT_Zuriderev09x15,
               fnt_INIT_Zuriderev12x17_OldEy, fnt_INIT_Zuriderev12x21_OldEy, fnt_INIT_Zuriderev18x29_OldEy};
    for (SINT i = 0; i < 6; ++i)
        if (init[i](&s_aFonts[i]) == 0) gr_AddFont(&s_aFonts[i], i);
    gr_SetColorPalette(s_aPalette);
    plt_InstallPatternsAndBitmaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzChart_vRun(data, size,
                   [](SINT id)
                   {
                       MAPHEADER2 headers[MAX_MAPS] = {};
                       MAPDIRECTORY2 dir = {0, MAX_MAPS, headers};
                       ch2_ClearMapDirectory(&dir);
                       const CHARTCONFIG2 cfg = {id, FALSE, 0, {0, 0}};
                       (void)ch2_LoadMapDirectory(&cfg, &dir, nullptr);
                       // The chart's first language, when it has texts.
                       RESOURCECONTEXT2 res{};
                       res.iChartDeviceId = id;
                       SINT languages = 0;
                       RESOURCECONTEXT2* texts =
                           ch2_LoadLanguageDirectory(id, &res, &languages) == CH2_SUCCESS &&
                                   ch2_LoadTextResourceTable(&res) == CH2_SUCCESS
                               ? &res
                               : nullptr;
                       for (SINT i = 0; i < dir.iNumOfMaps; ++i)
                           for (SINT z : {12, 14, 22})
                           {
                               MAPCONTEXT2 m;
                               ch2_ClearMapHeader(&m);
                               ch2_ClearMapZoom(&m);
                               ch2_ClearMapView(&m);
                               ch2_ClearChartView(&m);
                               ch2_SetMapHeader(&m, &headers[i]);
                               m.sVideoSize = {W, H};
                               if (ch2_CalcMapZoom(&m, z, W, H) == CH2_ERR_NO_RESOLUTION) continue;
                               BOOLEAN centred;
                               (void)ch2_CalcMapView(&m, {0, 0}, 0, &centred);
                               (void)ch2_CalcChartView(&m);
                               Draw(&m, PL_DETAILED, texts);
                               Draw(&m, PL_STANDARD, texts);
                           }
                   });
    return 0;
}

// Layers, features, geometry, attributes and searches over any bytes as a chart file: every
// map at a zoom-out, a one-to-one and an over-zoomed view, walked with and without filters.
#include "fuzz/support/chart_input.h"
#include "zuriderev/gp2chart.h"

namespace
{
// Caps that keep a run short on a hostile file; a finding is a fault, not slowness.
constexpr int MAX_MAPS = 4, MAX_LAYERS = 32, MAX_FEATURES = 256, MAX_VECTOR_CALLS = 64, MAX_ATTRIBUTES = 64;

// Walks layers, their features, and each feature's attributes, relations and geometry. The layer
// and feature contexts hold the reading position between calls, so the same objects must be handed
// to each nested call.
void WalkMap(MAPCONTEXT2* pMap, SINT flags)
{
    LAYERCONTEXT2 layer = {};
    FEATURECONTEXT2 f = {};
    ATTRIBUTEINFO2 a;
    RELATIONBUFFER2 rel;
    int layers = 0;
    // The last argument is 1 for the first layer and 0 to go on from the one in the context. A
    // failed read ends the walk just as the end of the layers does.
    for (ERRORCODE st = ch2_GetLayer(pMap, &layer, 1); st == CH2_SUCCESS && layers < MAX_LAYERS;
         st = ch2_GetLayer(pMap, &layer, 0), ++layers)
        for (int n = 0; n < MAX_FEATURES && ch2_GetFeature(pMap, &layer, &f, flags) == CH2_SUCCESS; ++n)
        {
            for (int i = 0; i < MAX_ATTRIBUTES && ch2_GetAttribute(pMap, &f, &a, i == 0) == CH2_SUCCESS; ++i)
            {
            }
            // These lookups by code run whatever the walk above found, so they also meet features
            // that lack the attribute.
            for (U16 code : {143, 191, 109, 72, 164})
                (void)ch2_GetSpecificAttribute(pMap, &f, &a, code);
            // A full buffer means there is more to fetch, so the loop goes on only on that
            // warning, for at most four calls.
            if (f.usRecordTypeOfFeature == 54)
                for (int i = 0; i < 4 && ch2_GetRelationData(pMap->sMapHeader.iChartDeviceId, &f, &rel,
                                                             i == 0) == CH2_WARN_BUFFER_FULL;
                     ++i)
                {
                }
            VECTORCONTEXT2 v = {};
            MAPDATA2 d;
            // The loop watches the layer's state, not the call's result, so a failing call that
            // leaves the state alone is repeated up to the cap. Odd calls use the bridge reader
            // for record types up to 26: type 24 alternates between the two readers on one shared
            // v, while type 32 stays with ch2_GetVector.
            for (int i = 0; i < MAX_VECTOR_CALLS && layer.usCurrentState != LAYERSTATE_ENDOF_RECORD2; ++i)
                (void)((i & 1) && f.usRecordTypeOfFeature <= 26
                           ? ch2_GetVectorForBridge(pMap, &layer, &f, &v, &d)
                           : ch2_GetVector(pMap, &layer, &f, &v, &d));
        }
    (void)ch2_CountLayers(pMap);
}

// Needs a map whose view is already worked out, because the search point comes from the view's
// corner. One search context serves the point, line and area searches in turn, so the later ones
// start with what the earlier ones left in it.
void Search(MAPCONTEXT2* pMap)
{
    SEARCHCONTEXT2 s = {};
    s.sCriteria.usVALFLAG = 2;
    // A little inside the view's corner, wrapping as the chart's coordinates do at the range's end.
    s.sCriteria.lLongitudeCoordinates = (S32)((uint32_t)pMap->sMapView.sLeftBottomInMM.x + 100u);
    // The sum is done unsigned because signed overflow is undefined: a corner at 2147483600
    // becomes -2147483596.
    s.sCriteria.lLatitudeCoordinates = (S32)((uint32_t)pMap->sMapView.sLeftBottomInMM.y + 100u);
    FEATURECONTEXT2 f;
    for (int i = 0; i < 12 && ch2_FindPoint(pMap, 0, &f, &s, i == 0, 1, 1) == CH2_SUCCESS; ++i)
    {
    }
    for (SINT mode : {0, 1})
    {
        (void)ch2_FindLine(pMap, 0, &f, &s, 1, 1, 1, mode);
        (void)ch2_FindArea(pMap, 0, &f, &s, 1, 1, 1, mode);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzChart_vInitOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzChart_vRun(data, size,
                   [](SINT id)
                   {
                       // Zeroed for each run, and sized by the same constant that dir gives the
                       // loader as its room.
                       MAPHEADER2 headers[MAX_MAPS] = {};
                       MAPDIRECTORY2 dir = {0, MAX_MAPS, headers};
                       ch2_ClearMapDirectory(&dir);
                       const CHARTCONFIG2 cfg = {id, FALSE, 0, {0, 0}};
                       (void)ch2_LoadMapDirectory(&cfg, &dir, nullptr);
                       for (SINT i = 0; i < dir.iNumOfMaps; ++i)
                           for (SINT z : {12, 14, 20, 22})
                           {
                               // A fresh context for each level, cleared before the header is set,
                               // so nothing of one zoom carries over into the next.
                               MAPCONTEXT2 m;
                               ch2_ClearMapHeader(&m);
                               ch2_ClearMapZoom(&m);
                               ch2_ClearMapView(&m);
                               ch2_ClearChartView(&m);
                               ch2_SetMapHeader(&m, &headers[i]);
                               ch2_SetAllLayersOn(&m);
                               m.sVideoSize = {512, 512};
                               // Skips this level only; the map's other levels are still tried.
                               if (ch2_CalcMapZoom(&m, z, 512, 512) == CH2_ERR_NO_RESOLUTION) continue;
                               BOOLEAN centred;
                               (void)ch2_CalcMapView(&m, {0, 0}, 0, &centred);
                               (void)ch2_CalcChartView(&m);
                               WalkMap(&m, 0);
                               // WalkMap builds its own contexts, so this second walk starts again
                               // at the first layer with the other flags.
                               WalkMap(&m, 3);
                               Search(&m);
                           }
                       // Separate from the loop's context: the searches by id take the whole
                       // directory and run even when it holds no maps.
                       MAPCONTEXT2 m;
                       FEATURECONTEXT2 f;
                       (void)ch2_FindPointByID(id, &dir, 7, &m, &f);
                       SEARCHIDRESULT2 r = {};
                       const U32 ids[3] = {1, 7, 9};
                       (void)ch2_FindPointByMultipeIDsInArea(id, 0, 0, 100000, 100000, &dir, ids, 3, &r);
                   });
    return 0;
}

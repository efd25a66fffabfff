// The layer drawing driver: the window record and the process-wide presentation switches.
#include "zuriderev/pl_priv.h"
#include <algorithm>
#include <cstring>
#include <atomic>
#include <cstring>

namespace
{
// Written by the chart-layer menu, read by each seabed area as it is drawn.
std::atomic<BOOL> s_bCreekBedsOn{TRUE};
// Each switch is a separate atomic, so a single read or write is whole, but setting both is two
// steps, and a reader on another thread may see one changed before the other.
std::atomic<BOOL> s_bNatureOfSeabedOn{FALSE};
} // namespace

// The record keeps the pointers it is given and copies nothing behind them, so the context, the
// rotation and both points must outlive its use.
ERRORCODE pltr_InitWL(PLTK_WINDOWINFO* wi, GR_CONTEXT* gc, GP_ROTCONTEXT* rotation, POINT* centreRel,
                      POINT* centrePixel)
{
    // Zeroing leaves all object groups off and both callbacks null. Groups must therefore be
    // switched on after this call, because a later call would wipe them.
    std::memset(wi, 0, sizeof *wi);
    wi->ptrGC = gc;
    wi->plReOeData.pChRotContext = rotation;
    wi->ptrCenterRel = centreRel;
    wi->ptrCenterPixel = centrePixel;
    return PL_SUCCESS;
}

void pl_CreekBedsOn(BOOL on)
{
    s_bCreekBedsOn = on;
}

BOOL pl_AreCreekBedsOn(void)
{
    return s_bCreekBedsOn;
}

void pl_NatureOfSeabedOn(BOOL on)
{
    s_bNatureOfSeabedOn = on;
}

BOOL pl_IsNatureOfSeabedOn(void)
{
    return s_bNatureOfSeabedOn;
}

// Group 4 is the one pl_DetailOfValdco gives a contour of depth exactly 0. The other groups stay
// as they are, and the same record is returned.
PLTK_WINDOWINFO* pl_SetDryingLinesOn(PLTK_WINDOWINFO* wi)
{
    wi->pltGroupOn[4] = TRUE;
    return wi;
}

namespace
{
bool prvIn(UCHAR code, int first, int last)
{
    return code >= first && code <= last;
}

constexpr PL_DETAIL_RULE prvGroup(int group)
{
    return {PL_DETAIL_GROUP, group};
}
} // namespace

// Maps a layer code and object class to a visibility rule. Code ranges are tested first and the
// first match wins, so a wreck under code 85 gets group 19 and does not reach the class switch.
// The kinds RESTRN, VALDCO and VALSOU mean that an attribute must still be read;
// pl_ProcessUserChartDetail does that and replaces the rule.
PL_DETAIL_RULE pl_ChartDetailRule(UCHAR code, PL_CLASS cls)
{
    if (prvIn(code, 9, 10)) return prvGroup(cls == PL_CLS_ADMARE ? 18 : 20);
    if (prvIn(code, 12, 14))
        return cls == PL_CLS_ACHARE ? PL_DETAIL_RULE{PL_DETAIL_RESTRN, 13} : prvGroup(13);
    if (code == 16 || prvIn(code, 136, 138)) return {PL_DETAIL_ALWAYS, 0};
    if (code == 20 || code == 22) return prvGroup(11);
    if (prvIn(code, 25, 26)) return prvGroup(cls == PL_CLS_CBLSUB ? 20 : 6);
    if (prvIn(code, 32, 34)) return prvGroup(cls == PL_CLS_BRIDGE || cls == PL_CLS_PYLONS ? 6 : 20);
    // The 4 carried with the VALDCO rule is not used as a group directly: pl_DetailOfValdco builds
    // a new rule from the contour's value.
    if (prvIn(code, 37, 38))
        return cls == PL_CLS_DEPCNT ? PL_DETAIL_RULE{PL_DETAIL_VALDCO, 4}
                                    : PL_DETAIL_RULE{PL_DETAIL_ALWAYS, 0};
    if (prvIn(code, 60, 62)) return cls == PL_CLS_COALNE ? prvGroup(5) : PL_DETAIL_RULE{PL_DETAIL_ALWAYS, 0};
    if (code == 80 || code == 82) return prvGroup(17);
    if (prvIn(code, 84, 86)) return prvGroup(19);
    if (prvIn(code, 88, 90)) return prvGroup(7);
    if (prvIn(code, 96, 98) || prvIn(code, 144, 146)) return prvGroup(1);
    if (prvIn(code, 100, 102)) return prvGroup(6);
    if (code == 113) return {PL_DETAIL_NEVER, 0};
    if (prvIn(code, 117, 118) || prvIn(code, 157, 158) || code == 168 || code == 170) return prvGroup(15);
    if (code == 140) return prvGroup(0);
    if (prvIn(code, 148, 150))
        return prvGroup(cls == PL_CLS_FAIRWY ? 3 : cls == PL_CLS_NAVLNE ? 20 : cls == PL_CLS_RCRTCL ? 10 : 9);
    if (prvIn(code, 173, 174)) return prvGroup(cls == PL_CLS_CANALS || cls == PL_CLS_RIVERS ? 2 : 20);
    if (prvIn(code, 181, 182)) return prvGroup(3);
    // Reached by codes that no range above claimed, so here the class alone decides.
    switch (cls)
    {
    case PL_CLS_OBSTRN:
    case PL_CLS_MARCUL:
    case PL_CLS_UWTROC:
    case PL_CLS_WRECKS:
        return {PL_DETAIL_VALSOU, 20};
    case PL_CLS_FLODOC:
    case PL_CLS_HULKES:
    case PL_CLS_PONTON:
        return {PL_DETAIL_ALWAYS, 0};
    default:
        return prvGroup(20);
    }
}

// One value 1 anywhere in the list is enough for group 14; an absent or empty list gives 13. The
// count is capped at PL_LIST_VALUES so that the search stays inside the caller's array.
int pl_DetailGroupOfRestrn(bool present, const UCHAR* values, int count)
{
    if (!present) return 13;
    const UCHAR* end = values + std::min(count, PL_LIST_VALUES);
    return std::find(values, end, 1) != end ? 14 : 13;
}

// An absent value hides the contour, a real value of exactly 0 puts it under the drying-line group
// 4, and anything else is drawn whatever the groups say.
PL_DETAIL_RULE pl_DetailOfValdco(bool read, bool real, double value)
{
    if (!read) return {PL_DETAIL_NEVER, 0};
    if (real && value == 0.0) return prvGroup(4);
    return {PL_DETAIL_ALWAYS, 0};
}

// The limit is inclusive: 50 gives group 1 and 50.1 gives group 20, as does a missing sounding.
int pl_DetailGroupOfValsou(bool present, double value)
{
    return present && value <= 50 ? 1 : 20;
}

void plt_SetLayerOnOff(BOOL groupOn[PL_GROUPS], MAPCONTEXT2* map, PL_CHARTDETAIL detail,
                       const UCHAR* const* groupLists, const UCHAR* const* layerLists)
{
    // A missing list counts as full detail, so the loops below can dereference both.
    if (detail == PL_DETAILED || !groupLists || !layerLists)
    {
        pl_CreekBedsOn(TRUE);
        pl_NatureOfSeabedOn(FALSE);
        for (int i = 0; i < PL_GROUPS; ++i)
            groupOn[i] = TRUE;
        (void)ch2_SetAllLayersOn(map);
        return;
    }
    // Group lists end with 0xFF because 0 is a valid group, while layer lists end with 0, so code
    // 0 cannot be listed. Both outer arrays end with a null pointer. Group numbers of 33 and above
    // are skipped to stay inside groupOn. The two seabed switches keep their state on this path.
    for (int i = 0; i < PL_GROUPS; ++i)
        groupOn[i] = FALSE;
    for (const UCHAR* const* list = groupLists; *list; ++list)
        for (const UCHAR* g = *list; *g != 0xFF; ++g)
            if (*g < PL_GROUPS) groupOn[*g] = TRUE;
    // An error from here on ends the call with the groups already set and the remaining layers
    // left off; the caller gets no status.
    if (GP_bIsError(ch2_SetAllLayersOff(map))) return;
    for (const UCHAR* const* list = layerLists; *list; ++list)
        for (const UCHAR* c = *list; *c != 0; ++c)
            if (GP_bIsError(ch2_SetLayerOn(map, *c))) return;
}

// Resolves the rule to a yes or no for one object. For example, an obstruction with a sounding of
// 12 goes from VALSOU to group 1 and is drawn if pltGroupOn[1] is set. On an attribute error *draw
// is left unwritten, so check the status first.
ERRORCODE pl_ProcessUserChartDetail(MAPCONTEXT2* map, FEATURECONTEXT2* object, UCHAR layerCode,
                                    PL_CHARTDETAIL detail, PLTK_WINDOWINFO* wi, BOOL* draw)
{
    if (detail == PL_DETAILED)
    {
        *draw = TRUE;
        return PL_SUCCESS;
    }
    PL_DETAIL_RULE r = pl_ChartDetailRule(layerCode, pl_ClassOfObject(object));
    UCHAR values[PL_LIST_VALUES];
    int n = 0;
    ERRORCODE e = PL_SUCCESS;
    if (r.kind == PL_DETAIL_RESTRN)
    {
        if ((e = pl_ReadList(map, object, PL_ATT_RESTRN, values, &n)) != PL_SUCCESS) return e;
        r = {PL_DETAIL_GROUP, pl_DetailGroupOfRestrn(n > 0, values, n)};
    }
    else if (r.kind == PL_DETAIL_VALDCO)
    {
        ATTRIBUTEINFO2 a;
        bool present;
        if ((e = pl_ReadAttribute(map, object, PL_ATT_VALDCO, &a, &present)) != PL_SUCCESS) return e;
        // The float member of the union is read only when the type is 4; otherwise 1.0 stands in,
        // which cannot be mistaken for the zero contour.
        const bool real = present && a.ucAttributeType == 4;
        r = pl_DetailOfValdco(present, real, real ? a.uAttributeValue.fFloat : 1.0);
    }
    else if (r.kind == PL_DETAIL_VALSOU)
    {
        double v = 0;
        bool present;
        if ((e = pl_ReadReal(map, object, PL_ATT_VALSOU, &v, &present)) != PL_SUCCESS) return e;
        r = {PL_DETAIL_GROUP, pl_DetailGroupOfValsou(present, v)};
    }
    *draw = r.kind == PL_DETAIL_ALWAYS || (r.kind == PL_DETAIL_GROUP && wi->pltGroupOn[r.group]);
    return PL_SUCCESS;
}

namespace
{
// Expects the code with its two low bits cleared, as pltr_DrawLayer passes it.
bool prvNeverDrawn(UCHAR id)
{
    return (id >= 52 && id <= 55) || (id >= 76 && id <= 79);
}

// The range gates: id 32 up to 4 miles, ids 56 and 112 up to 8.
bool prvRangeGate(UCHAR id, double range)
{
    // Rounds to the nearest mile before comparing, so id 32 still shows at 4.4 but not at 4.5.
    const int r = (int)(range + 0.5);
    if (id == 32) return r <= 4;
    if (id == 56 || id == 112) return r <= 8;
    return true;
}
} // namespace

// Handles one layer per call, so the caller repeats it until PL_WARN_END_OF_LAYERS. ucLayerType
// and bDrgAreaFound carry over between calls and must be set before the first; a starting type of
// 3 makes a first drawn point, line or area layer count as a change.
ERRORCODE pltr_DrawLayer(PLTK_WINDOWINFO* wi, MAPCONTEXT2* map, RESOURCECONTEXT2* texts,
                         const PLT_CONSTDBASE* settings, int first, PL_DRAW_FLAGS* flags)
{
    flags->bRequiredRedraw = FALSE;
    const double range = map->sMapView.fRange;
    LAYERCONTEXT2 layer{};
    const ERRORCODE e = ch2_GetLayer(map, &layer, first);
    if (GP_bIsError(e)) return e;
    // A status that is neither success nor an error is taken as the end of the map.
    if (e != CH2_SUCCESS)
    {
        flags->bRequiredRedraw = TRUE;
        return PL_WARN_END_OF_LAYERS;
    }
    const UCHAR code = layer.sLayerInformation.ucLayerCode;
    // The low two bits are the primitive and the rest the id: code 38 splits into id 36 and
    // primitive 2, an area.
    const UCHAR id = code & 0xFC, primitive = code & 3;
    if (prvNeverDrawn(id) || !prvRangeGate(id, range) || !ch2_IsLayerOn(map, code))
    {
        flags->ucLayerType = primitive;
        return PL_SUCCESS;
    }
    if (wi->LayerCodeCallback) wi->LayerCodeCallback(wi, code);
    if (flags->ucLayerType != primitive)
    {
        flags->ucLayerType = primitive;
        flags->bRequiredRedraw = TRUE;
    }
    switch (primitive)
    {
    case 0:
        return pltr_DrawPointLayer(wi, settings, map, texts, &layer);
    case 1:
        return pltr_DrawLineLayer(wi, settings, map, &layer);
    case 2:
    {
        BOOL found = FALSE;
        const ERRORCODE r = pltr_DrawAreaLayer(wi, settings, map, &layer, &found, texts);
        // Set but not cleared here, so one find survives the layers that follow.
        if (found) flags->bDrgAreaFound = TRUE;
        return r;
    }
    default:
        return PL_SUCCESS;
    }
}

// Also takes one layer per call. *endOfLayers is written only at the end of the map, so the caller
// must start it as FALSE.
ERRORCODE pltr_DrawDrgArea(PLTK_WINDOWINFO* wi, MAPCONTEXT2* map, const PLT_CONSTDBASE* settings, int first,
                           BOOL* endOfLayers)
{
    LAYERCONTEXT2 layer{};
    ERRORCODE e = ch2_GetLayer(map, &layer, first);
    if (GP_bIsError(e)) return e;
    if (e != CH2_SUCCESS)
    {
        *endOfLayers = TRUE;
        return PL_WARN_END_OF_LAYERS;
    }
    const UCHAR code = layer.sLayerInformation.ucLayerCode;
    if ((code & 3) != 2) return PL_SUCCESS;
    int vectors = 0;
    // The outlines are drawn to the end; the checkpoint is not asked.
    PLTK_WINDOWINFO quiet = *wi;
    // Cleared in a shallow copy, so the caller's record keeps its callback while both share the
    // same drawing context.
    quiet.pCheckpointFunction = nullptr;
    // One object record for the whole walk: the reader keeps its place in it.
    FEATURECONTEXT2 object{};
    for (;;)
    {
        // When the walk stops, e holds the reader's status, which becomes the result.
        if (!pl_NextObject(map, &layer, &object, &e)) return e;
        const char* acronym = ch2_GetS57CodeTextPointer(object.sFeatureRecordInfo.ucS57Type);
        if (!acronym || std::strncmp(acronym, "DRGARE", 6) != 0) continue;
        // The initialiser is positional and must follow the member order of AREA_DRAW_INFO.
        const AREA_DRAW_INFO info{code,
                                  layer.sLayerInformation.slLimitLower,
                                  layer.sLayerInformation.slLimitUpper,
                                  layer.ucUnitOfMeasure,
                                  settings->ucSafetyContour,
                                  settings->DepthUnit,
                                  settings->DispMode,
                                  settings->PortogueseSeabedAreaOn,
                                  nullptr};
        AREA_LAYER_DATA area;
        if ((e = pl_ProcessAreaData(map, &object, &info, &area)) != PL_SUCCESS) return e;
        PL_VECTOR_READ read{map, &layer, &object, VECTORCONTEXT2{}};
        if ((e = pl_DrawAreaBorder(&quiet, settings, &area, pl_ReadVectors, &read, &vectors)) != PL_SUCCESS)
            return e;
    }
}

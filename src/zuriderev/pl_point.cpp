// Point symbolisation: default symbols, the size rule and the wreck, rock, calling-in point,
// seabed and port-service choices.
#include "zuriderev/pl_priv.h"
#include "zuriderev/pltk.h"
#include <cstdio>
#include <cstring>
#include <array>
#include <algorithm>
#include <cmath>

namespace
{
struct POINT_ROW
{
    bool bFlag, bRule;
    UCHAR cell;
};

constexpr std::array<POINT_ROW, 64> prvPointRows()
{
    std::array<POINT_ROW, 64> t{};
#define PL_POINT(id, c) t[(id) >> 2] = {true, false, c};
#define PL_POINT_RULE(id, c) t[(id) >> 2] = {true, true, c};
#include "zuriderev/pl_point.def"
#undef PL_POINT
#undef PL_POINT_RULE
    return t;
}
constexpr std::array<POINT_ROW, 64> s_aRows = prvPointRows();

constexpr UCHAR s_aCatser[] = {
#include "zuriderev/pl_catser.def"
};
static_assert(std::size(s_aCatser) == 53, "catser cells");

// Slots of the wreck, rock and obstruction symbols.
constexpr BMAPTYPE s_ucWroLarge = 61, s_ucWro = 58, s_ucWroSmall = 56;

PL_SYMBOL prvWroSymbol(UCHAR large, UCHAR small, PL_TOGGLE oldEyes, double range)
{
    const bool near = range <= 0.5;
    if (oldEyes == PL_TOGGLE_ON) return {near ? s_ucWroLarge : s_ucWro, large};
    return near ? PL_SYMBOL{s_ucWro, large} : PL_SYMBOL{s_ucWroSmall, small};
}
} // namespace

UCHAR pl_PointDefaultCell(UCHAR layerCode)
{
    const POINT_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    return r.bFlag && !r.bRule ? r.cell : PL_NO_SYMBOL;
}

bool pl_PointLayerHasRule(UCHAR layerCode)
{
    return s_aRows[plu_GetIndex(layerCode)].bRule;
}

UCHAR pl_PortServiceCell(int catser)
{
    return catser >= 1 && catser <= (int)std::size(s_aCatser) ? s_aCatser[catser - 1] : PL_NO_SYMBOL;
}

bool pl_bLarge(PL_TOGGLE oldEyes, double range)
{
    return oldEyes == PL_TOGGLE_ON || range <= 0.5;
}

PL_SYMBOL pl_WreckSymbol(bool present, UCHAR catwrk, PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    UCHAR large = 6, small = 5;
    if (present && catwrk == 2)
        large = night ? 12 : 7, small = night ? 11 : 6;
    else if (present && catwrk == 5)
        large = 8, small = 7;
    return prvWroSymbol(large, small, oldEyes, range);
}

PL_SYMBOL pl_RockSymbol(bool present, UCHAR watlev, PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    UCHAR large = 2, small = 1;
    if (present && watlev == 4)
        large = 4, small = 3;
    else if (present && watlev == 5)
        large = night ? 11 : 5, small = night ? 10 : 4;
    else if (present && watlev == 3)
        large = night ? 10 : 3, small = night ? 9 : 2;
    return prvWroSymbol(large, small, oldEyes, range);
}

UCHAR pl_CallingInCell(bool traficPresent, UCHAR trafic, bool orientPresent, double orient)
{
    const double o = orientPresent ? orient : 0.0;
    const UCHAR t = traficPresent ? trafic : 0;
    if (t != 3 && t != 4) return 0;
    if (!(o >= 0.0 && o < 360.0)) return PL_NO_SYMBOL;
    if (t == 3) return (UCHAR)(1 + (int)(o / 22.5));
    return (UCHAR)(17 + (int)(std::fmod(o, 180.0) / 22.5));
}

const char* pl_SeabedText(int natsur)
{
    switch (natsur)
    {
    case 1:
        return "M";
    case 2:
        return "Cy";
    case 3:
        return "Si";
    case 4:
        return "S";
    case 5:
        return "St";
    case 6:
        return "G";
    case 7:
        return "P";
    case 8:
        return "Cb";
    case 9:
    case 11:
    case 18:
        return "R";
    case 14:
        return "Co";
    case 17:
        return "Sh";
    default:
        return nullptr;
    }
}

namespace
{
constexpr BMAPTYPE s_ucPointOE = 50, s_ucPoint = 55;

PL_SYMBOL prvPoint(PL_TOGGLE oldEyes, UCHAR cell)
{
    return {oldEyes == PL_TOGGLE_ON ? s_ucPointOE : s_ucPoint, cell};
}

PL_SYMBOL prvNone(PL_TOGGLE oldEyes)
{
    return prvPoint(oldEyes, PL_NO_SYMBOL);
}

// Port buoy cells by BOYSHP row and COLOUR column (2, 3, 4, 6, 7, 8, other), large / small.
struct PORT_CELL
{
    UCHAR large, small;
};
constexpr PORT_CELL s_aPortBuoys[3][7] = {
    {{57, 53}, {54, 50}, {55, 51}, {56, 52}, {59, 55}, {58, 54}, {138, 134}},             // BOYSHP 2
    {{34, 30}, {31, 27}, {32, 28}, {33, 29}, {36, 32}, {35, 31}, {138, 134}},             // 6
    {{138, 134}, {135, 131}, {136, 132}, {137, 133}, {140, 136}, {139, 135}, {138, 134}}, // 7
};
} // namespace

PL_SYMBOL pl_ControlPointSymbol(PL_PRESENTATION p, PL_CLASS cls, bool present, UCHAR catctr,
                                PL_TOGGLE oldEyes)
{
    if (!present) return prvNone(oldEyes);
    if (p == PL_TOGGLE_US) return prvPoint(oldEyes, 8);
    if (p != PL_TOGGLE_INT) return prvNone(oldEyes);
    if (cls != PL_CLS_CTRPNT) return prvPoint(oldEyes, 8);
    static constexpr UCHAR s_aCells[4] = {45, 31, 17, 1};
    return prvPoint(oldEyes, catctr >= 1 && catctr <= 4 ? s_aCells[catctr - 1] : PL_NO_SYMBOL);
}

PL_SYMBOL pl_AirportSymbol(PL_PRESENTATION p, PL_CLASS cls, PL_TOGGLE oldEyes)
{
    if (p == PL_TOGGLE_INT) return prvPoint(oldEyes, cls == PL_CLS_PYLONS ? 17 : 9);
    return p == PL_TOGGLE_US ? prvPoint(oldEyes, 9) : prvNone(oldEyes);
}

PL_SYMBOL pl_FishingSymbol(PL_PRESENTATION p, PL_CLASS cls, PL_TOGGLE oldEyes)
{
    if (p == PL_TOGGLE_INT) return prvPoint(oldEyes, cls == PL_CLS_MARCUL ? 23 : 16);
    return p == PL_TOGGLE_US ? prvPoint(oldEyes, 16) : prvNone(oldEyes);
}

PL_SYMBOL pl_StationSymbol(PL_PRESENTATION p, PL_CLASS cls, PL_TOGGLE oldEyes)
{
    if (p == PL_TOGGLE_US) return prvPoint(oldEyes, cls == PL_CLS_PILBOP ? 33 : 38);
    if (p != PL_TOGGLE_INT) return prvNone(oldEyes);
    switch (cls)
    {
    case PL_CLS_CGUSTA:
        return prvPoint(oldEyes, 3);
    case PL_CLS_PILBOP:
        return prvPoint(oldEyes, 33);
    case PL_CLS_RSCSTA:
        return prvPoint(oldEyes, 36);
    case PL_CLS_SISTAT:
    case PL_CLS_SISTAW:
        return prvPoint(oldEyes, 38);
    default:
        return prvPoint(oldEyes, 17);
    }
}

PL_SYMBOL pl_ShorelineSymbol(PL_CLASS cls, bool present, UCHAR catslc, PL_TOGGLE oldEyes)
{
    if (cls != PL_CLS_SLCONS) return prvPoint(oldEyes, 27);
    return prvPoint(oldEyes, present && catslc == 12 ? 34 : PL_NO_SYMBOL);
}

PL_SYMBOL pl_ObstructionSymbol(PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    if (!pl_bLarge(oldEyes, range)) return {s_ucWroSmall, (UCHAR)(night ? 8 : 0)};
    return {oldEyes == PL_TOGGLE_ON && range <= 0.5 ? s_ucWroLarge : s_ucWro, (UCHAR)(night ? 9 : 0)};
}

PL_SYMBOL pl_LandmarkSymbol(PL_PRESENTATION p, PL_CLASS cls, UCHAR functn, UCHAR catlmk, UCHAR catpra,
                            UCHAR catsil, PL_TOGGLE oldEyes)
{
    if (p == PL_TOGGLE_US) return prvPoint(oldEyes, 21);
    if (p != PL_TOGGLE_INT) return prvNone(oldEyes);
    const bool church = functn == 20 || functn == 21, tower = functn >= 29 && functn <= 31;
    switch (cls)
    {
    case PL_CLS_BUISGL:
        if (church) return prvPoint(oldEyes, 4);
        if (functn >= 22 && functn <= 25) return prvPoint(oldEyes, 42);
        if (functn == 26 || functn == 27) return prvPoint(oldEyes, 28);
        return prvPoint(oldEyes, functn == 35 ? 43 : 2);
    case PL_CLS_FORSTC:
        return prvPoint(oldEyes, 15);
    case PL_CLS_LNDMRK:
        switch (catlmk)
        {
        case 1:
            return {(BMAPTYPE)(oldEyes == PL_TOGGLE_ON ? 52 : 53), 152};
        case 2:
            return prvPoint(oldEyes, 7);
        case 3:
            return prvPoint(oldEyes, 5);
        case 4:
            return prvPoint(oldEyes, 11);
        case 5:
            return prvPoint(oldEyes, 14);
        case 6:
            return prvPoint(oldEyes, 13);
        case 7:
            return prvPoint(oldEyes, tower ? 29 : 30);
        case 9:
        case 10:
        case 12:
        case 13:
            return prvPoint(oldEyes, 25);
        case 15:
            return prvPoint(oldEyes, church ? 4 : 21);
        case 17:
            return prvPoint(oldEyes, church ? 4 : tower ? 46 : 47);
        case 18:
            return prvPoint(oldEyes, 51);
        case 19:
            return prvPoint(oldEyes, 50);
        case 20:
            return prvPoint(oldEyes, church ? 4 : (functn == 26 || functn == 27) ? 28 : 21);
        default:
            return prvPoint(oldEyes, 21);
        }
    case PL_CLS_PRDARE:
        if (catpra == 1 || catpra == 2) return prvPoint(oldEyes, 24);
        return prvPoint(oldEyes, catpra == 5 ? 13 : catpra == 8 ? 43 : catpra == 9 ? 50 : 41);
    case PL_CLS_SILTNK:
        return prvPoint(oldEyes, catsil == 2 ? 44 : catsil == 3 ? 47 : catsil == 4 ? 48 : 43);
    default:
        return prvPoint(oldEyes, 21);
    }
}

PL_SYMBOL pl_SeabedPointSymbol(PL_CLASS cls, bool present, UCHAR natsur, PL_TOGGLE oldEyes, const char** text)
{
    *text = nullptr;
    if (!present)
    {
        if (cls == PL_CLS_WEDKLP) *text = "Wd";
        return prvNone(oldEyes);
    }
    if (cls != PL_CLS_SBDARE) return prvPoint(oldEyes, 37);
    *text = pl_SeabedText(natsur);
    return prvNone(oldEyes);
}

PL_SYMBOL pl_PortSymbol(PL_PRESENTATION p, PL_CLASS cls, UCHAR catmor, UCHAR boyshp, UCHAR colour,
                        PL_TOGGLE oldEyes, double range)
{
    if (p == PL_TOGGLE_US) return prvPoint(oldEyes, cls == PL_CLS_MORFAC ? 26 : 10);
    if (p != PL_TOGGLE_INT) return prvNone(oldEyes);
    if (cls != PL_CLS_MORFAC) return prvPoint(oldEyes, 10);
    PORT_CELL cell = {138, 134};
    if (catmor == 7)
    {
        const int row = boyshp == 2 ? 0 : boyshp == 6 ? 1 : boyshp == 7 ? 2 : -1;
        static constexpr UCHAR s_aColumns[] = {2, 3, 4, 6, 7, 8};
        int column = 6;
        for (int i = 0; i < 6; ++i)
            if (s_aColumns[i] == colour) column = i;
        if (row >= 0) cell = s_aPortBuoys[row][column];
    }
    const bool oe = oldEyes == PL_TOGGLE_ON, near = range <= 0.5;
    if (oe || near) return {(BMAPTYPE)(oe && near ? 52 : 53), cell.large};
    return {60, cell.small};
}

UCHAR pl_PhotoCell(bool present, double orient, double rotation)
{
    if (!present) return 0;
    const int turned = (int)(rotation * 57.29577951308);
    double a = orient;
    if (turned > 180) a += 360;
    a -= turned;
    if (!(a > -1e9 && a < 1e9)) return 0;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    if (a < 22.5 || a == 360.0) return 0;
    return (UCHAR)((int)((a + 11.25) * 0.044444) & 15);
}

PL_SYMBOL pl_AnnotationSymbol(PL_CLASS cls, U32 category, UCHAR subcat, PL_TOGGLE oldEyes)
{
    if (cls != PL_CLS_annota) return prvPoint(oldEyes, 10);
    static constexpr UCHAR s_aCells[5] = {40, 39, 35, PL_NO_SYMBOL, 6};
    if (category == 208 && subcat >= 1 && subcat <= 5) return prvPoint(oldEyes, s_aCells[subcat - 1]);
    return prvNone(oldEyes);
}

int pl_AnnotationText(bool objnamPresent, U16 textId, const RESOURCECONTEXT2* texts, char* out, int room)
{
    if (room < 1) return 0;
    out[0] = 0;
    // No OBJNAM, no text id (or no text resources): nothing is fetched.
    if (!objnamPresent || !texts || room < 2) return 0;
    U16 length = (U16)std::min(room - 1, 1023);
    if (ch2_GetResourceText(textId, texts, out, &length) != CH2_SUCCESS) length = 0;
    out[length] = 0;
    return length;
}

WL_COLOR pl_AnnotationTextColour(UCHAR cell, PL_DISPLAYMODE mode)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    if (cell == 10 || cell == PL_NO_SYMBOL) return night ? 15 : 0;
    if (cell == 40) return night ? 0 : 15;
    return 0;
}

void pl_JustifyText(int j, int n, SINT W, SINT H, SINT D, SINT* x, SINT* y)
{
    if (j >= 0 && j <= 2) *y -= H;
    if (j >= 3 && j <= 5) *y -= D + (H - D) / 2;
    if (j >= 9 && j <= 11) *y -= D;
    if (j >= 0 && j <= 11 && j % 3 == 1) *x -= n * W / 2;
    if (j >= 0 && j <= 11 && j % 3 == 2) *x -= n * W;
}

namespace
{
#define PL_TRY_POINT(call)                                                                                   \
    do                                                                                                       \
    {                                                                                                        \
        const ERRORCODE e_ = (call);                                                                         \
        if (e_ != PL_SUCCESS) return e_;                                                                     \
    } while (0)

ERRORCODE prvFirstValue(MAPCONTEXT2* map, FEATURECONTEXT2* o, U16 code, UCHAR* v, bool* present)
{
    UCHAR values[PL_LIST_VALUES];
    int n;
    PL_TRY_POINT(pl_ReadList(map, o, code, values, &n));
    *present = n > 0;
    *v = n > 0 ? values[0] : 0;
    return PL_SUCCESS;
}

ERRORCODE prvReadLight(MAPCONTEXT2* map, FEATURECONTEXT2* o, PL_TOGGLE sectorsOn, LIGHT_DATA* l,
                       SECTOR_DATA* s)
{
    const struct
    {
        U16 code;
        ULONG* out;
    } lists[] = {{PL_ATT_COLOUR, l->ulColour}, {PL_ATT_CATLIT, l->ulCatlit}, {PL_ATT_LITVIS, l->ulLitvis}};
    for (const auto& list : lists)
    {
        UCHAR values[PL_LIST_VALUES];
        int n;
        PL_TRY_POINT(pl_ReadList(map, o, list.code, values, &n));
        for (int i = 0; i < 15; ++i)
            list.out[i] = i < n ? values[i] : 255;
    }
    bool present;
    l->fValnmr = 0;
    PL_TRY_POINT(pl_ReadReal(map, o, PL_ATT_VALNMR, &l->fValnmr, &present));
    if (!present) l->fValnmr = 0;
    *s = {PL_SECTOR_NONE, PL_SECTOR_NONE, FALSE};
    if (sectorsOn != PL_TOGGLE_ON) return PL_SUCCESS;
    const struct
    {
        U16 code;
        double* out;
    } limits[] = {{PL_ATT_SECTR1, &s->fSectr1}, {PL_ATT_SECTR2, &s->fSectr2}};
    for (const auto& lim : limits)
    {
        ATTRIBUTEINFO2 a;
        const ERRORCODE e = ch2_GetSpecificAttribute(map, o, &a, lim.code);
        if (GP_bIsError(e)) return e;
        if (e == CH2_WARN_VALUE_NOT_AVAILABLE) s->bIsSectorPresent = TRUE;
        if (e == CH2_SUCCESS && a.ucAttributeType == 4)
        {
            *lim.out = a.uAttributeValue.fFloat;
            s->bIsSectorPresent = TRUE;
        }
    }
    return PL_SUCCESS;
}

ERRORCODE prvReadAid(MAPCONTEXT2* map, FEATURECONTEXT2* o, NAVAID_DATA* a)
{
    UCHAR values[PL_LIST_VALUES];
    int n;
    PL_TRY_POINT(pl_ReadList(map, o, PL_ATT_COLOUR, values, &n));
    for (int i = 0; i < 15; ++i)
        a->ulColour[i] = i < n ? values[i] : 255;
    a->iNoInList = n;
    const struct
    {
        U16 code;
        ULONG* out;
    } firsts[] = {{PL_ATT_CATRAS, &a->ulCatras}, {PL_ATT_TOPSHP, &a->ulTopshp},
                  {PL_ATT_MARSYS, &a->ulMarsys}, {PL_ATT_BOYSHP, &a->ulBoyshp},
                  {PL_ATT_BCNSHP, &a->ulBcnshp}, {PL_ATT_CATCAM, &a->ulCatcam}};
    for (const auto& f : firsts)
    {
        UCHAR v;
        bool present;
        PL_TRY_POINT(prvFirstValue(map, o, f.code, &v, &present));
        *f.out = present ? v : 255;
    }
    return PL_SUCCESS;
}

} // namespace

ERRORCODE pl_DrawNavaids(MAPCONTEXT2* map, FEATURECONTEXT2* object, GR_CONTEXT* gc, PL_SYMBOL* symbol, SINT x,
                         SINT y, double rotation, PL_TOGGLE lightSectors, PL_PRESENTATION presentation,
                         NAVAID_GROUPDATA* navaids, LIGHT_GROUPDATA* lights, PL_TOGGLE oldEyes,
                         int fixedRange)
{
    double range = 1.5;
    if (!fixedRange && GP_bIsError(ctk2r_GetViewRange(map, &range))) range = 1.5;
    const PL_CLASS cls = pl_ClassOfObject(object);
    if (cls == PL_CLS_LIGHTS)
    {
        LIGHT_DATA l;
        SECTOR_DATA s;
        PL_TRY_POINT(prvReadLight(map, object, lightSectors, &l, &s));
        PL_TRY_POINT(pl_AddLightToGroup(lights, &l, &s));
        const bool onAid = pl_LightStandsOnAid(navaids, presentation);
        *symbol = s.bIsSectorPresent ? pl_SectorLightSymbol(onAid, presentation, oldEyes, range)
                                     : pl_LightSymbol(onAid ? PL_CLS_BOYSPP : PL_CLS_OTHER, &l, presentation,
                                                      oldEyes, range);
    }
    else
    {
        NAVAID_DATA a;
        PL_TRY_POINT(prvReadAid(map, object, &a));
        PL_TRY_POINT(pl_AddNavaidToGroup(navaids, cls, &a));
        *symbol = pl_NavaidSymbol(cls, &a, presentation, oldEyes, range);
    }
    // The last object of the group draws the group's sectors and empties the records.
    if (!object->sFeatureRecordInfo.bGroupFlag)
    {
        PL_TRY_POINT(pl_DrawLightSectors(gc, x, y, rotation, lights));
        pl_ClearLightGroupData(lights);
        pl_ClearNavaidGroupData(navaids);
    }
    return PL_SUCCESS;
}

namespace
{
struct POINT_STATE
{
    NAVAID_GROUPDATA aids;
    LIGHT_GROUPDATA lights;
};

// The symbol and text of one object of a point layer.
ERRORCODE prvChoose(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* st, MAPCONTEXT2* map, RESOURCECONTEXT2* texts,
                    LAYERCONTEXT2* layer, FEATURECONTEXT2* o, POINT_STATE* ps, SINT x, SINT y, PL_SYMBOL* sym,
                    char* text, int room)
{
    const UCHAR id = layer->sLayerInformation.ucLayerCode & 0xFC;
    const PL_CLASS cls = pl_ClassOfObject(o);
    const PL_TOGGLE oe = st->OldEyesOn;
    const PL_PRESENTATION p = st->PresentationType;
    double range = 1.5;
    if (GP_bIsError(ctk2r_GetViewRange(map, &range))) range = 1.5;
    UCHAR v = 0;
    bool present = false;
    text[0] = 0;
    *sym = prvNone(oe);
    switch (id)
    {
    case 16:
    {
        UCHAR subcat = 0;
        PL_TRY_POINT(prvFirstValue(map, o, 199, &subcat, &present));
        *sym = pl_AnnotationSymbol(
            cls, layer->sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation,
            present ? subcat : 0, oe);
        ATTRIBUTEINFO2 a;
        PL_TRY_POINT(pl_ReadAttribute(map, o, 109, &a, &present));
        pl_AnnotationText(present && a.ucAttributeType == 8, (U16)a.uAttributeValue.ulResourceId, texts, text,
                          room);
        return PL_SUCCESS;
    }
    case 28:
        PL_TRY_POINT(prvFirstValue(map, o, 19, &v, &present));
        *sym = pl_ControlPointSymbol(p, cls, present, v, oe);
        return PL_SUCCESS;
    case 32:
        *sym = pl_AirportSymbol(p, cls, oe);
        return PL_SUCCESS;
    case 48:
        *sym = pl_FishingSymbol(p, cls, oe);
        return PL_SUCCESS;
    case 64:
    {
        UCHAR f = 0, l = 0, pr = 0, si = 0;
        PL_TRY_POINT(prvFirstValue(map, o, 89, &f, &present));
        PL_TRY_POINT(prvFirstValue(map, o, 36, &l, &present));
        PL_TRY_POINT(prvFirstValue(map, o, 48, &pr, &present));
        PL_TRY_POINT(prvFirstValue(map, o, 59, &si, &present));
        *sym = pl_LandmarkSymbol(p, cls, f, l, pr, si, oe);
        return PL_SUCCESS;
    }
    case 84:
    {
        PL_TRY_POINT(prvFirstValue(map, o, PL_ATT_NATSUR, &v, &present));
        const char* letters = nullptr;
        *sym = pl_SeabedPointSymbol(cls, present, v, oe, &letters);
        if (letters) std::snprintf(text, (size_t)room, "%s", letters);
        return PL_SUCCESS;
    }
    case 88:
    {
        const double rotation = wi->plReOeData.pChRotContext ? wi->plReOeData.pChRotContext->AngleRad : 0.0;
        return pl_DrawNavaids(map, o, wi->ptrGC, sym, x, y, rotation, st->LightSectorsOn, p, &ps->aids,
                              &ps->lights, oe, 0);
    }
    case 92:
        *sym = pl_ObstructionSymbol(st->DispMode, oe, range);
        return PL_SUCCESS;
    case 104:
    {
        UCHAR catmor = 0, boyshp = 0, colour = 0;
        PL_TRY_POINT(prvFirstValue(map, o, 39, &catmor, &present));
        PL_TRY_POINT(prvFirstValue(map, o, PL_ATT_BOYSHP, &boyshp, &present));
        PL_TRY_POINT(prvFirstValue(map, o, PL_ATT_COLOUR, &colour, &present));
        *sym = pl_PortSymbol(p, cls, catmor, boyshp, colour, oe, range);
        return PL_SUCCESS;
    }
    case 124:
        PL_TRY_POINT(prvFirstValue(map, o, PL_ATT_WATLEV, &v, &present));
        *sym = pl_RockSymbol(present, v, st->DispMode, oe, range);
        return PL_SUCCESS;
    case 128:
        *sym = pl_StationSymbol(p, cls, oe);
        return PL_SUCCESS;
    case 136:
        PL_TRY_POINT(prvFirstValue(map, o, 62, &v, &present));
        *sym = pl_ShorelineSymbol(cls, present, v, oe);
        return PL_SUCCESS;
    case 148:
    {
        const BMAPTYPE slot = oe == PL_TOGGLE_ON ? 62 : 59;
        if (cls != PL_CLS_RDOCAL)
        {
            *sym = {slot, 25};
            return PL_SUCCESS;
        }
        double orient = 0;
        bool hasOrient;
        PL_TRY_POINT(pl_ReadReal(map, o, 110, &orient, &hasOrient));
        UCHAR trafic = 0;
        PL_TRY_POINT(prvFirstValue(map, o, 136, &trafic, &present));
        *sym = {slot, pl_CallingInCell(present, trafic, hasOrient, orient)};
        return PL_SUCCESS;
    }
    case 176:
        if (cls == PL_CLS_poiwrk)
        {
            *sym = {(BMAPTYPE)(oe == PL_TOGGLE_ON ? 61 : 58), 1};
            return PL_SUCCESS;
        }
        if (cls != PL_CLS_WRECKS) return PL_SUCCESS;
        PL_TRY_POINT(prvFirstValue(map, o, PL_ATT_CATWRK, &v, &present));
        *sym = pl_WreckSymbol(present, v, st->DispMode, oe, range);
        return PL_SUCCESS;
    case 184:
    {
        if (cls != PL_CLS_panpho) return PL_SUCCESS;
        double orient = 0;
        PL_TRY_POINT(pl_ReadReal(map, o, 110, &orient, &present));
        const double rotation = wi->plReOeData.pChRotContext ? wi->plReOeData.pChRotContext->AngleRad : 0.0;
        *sym = {(BMAPTYPE)(oe == PL_TOGGLE_ON ? 66 : 65), pl_PhotoCell(present, orient, rotation)};
        return PL_SUCCESS;
    }
    case 188:
        if (cls != PL_CLS_psgiio) return PL_SUCCESS;
        PL_TRY_POINT(prvFirstValue(map, o, 204, &v, &present));
        *sym = {(BMAPTYPE)(oe == PL_TOGGLE_ON ? 68 : 67), pl_PortServiceCell(present ? v : 0)};
        return PL_SUCCESS;
    default:
        *sym = prvPoint(oe, pl_PointDefaultCell(layer->sLayerInformation.ucLayerCode));
        return PL_SUCCESS;
    }
}
// Draws a symbol with its hot spot on (x, y), moved by (dx, dy).
ERRORCODE prvSymbol(GR_CONTEXT* gc, PL_SYMBOL sym, SINT x, SINT y, SINT dx, SINT dy)
{
    const PLTK_SLOT* slot = plt_pFindBitmapSlot(sym.type);
    if (sym.cell == PL_NO_SYMBOL || !slot || sym.cell >= slot->count) return PL_SUCCESS;
    const PIXELPOS hot = slot->pivots[sym.cell];
    ERRORCODE e;
    // Symbols are blitted as they are: never zoomed or turned.
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
    if (GP_bIsError(e = gr_SetAbsPenPos(gc, x - hot.px + dx, y - hot.py + dy))) return e;
    if (GP_bIsError(e = gr_PrintBitmapWithType(gc, sym.type, sym.cell))) return e;
    return PL_SUCCESS;
}

// An annotation's symbol and text placed by its display-control entry for the current zoom.
ERRORCODE prvAnnotation(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* st, MAPCONTEXT2* map, FEATURECONTEXT2* o,
                        PL_SYMBOL sym, const char* text, SINT x, SINT y)
{
    GR_CONTEXT* gc = wi->ptrGC;
    const bool oe = st->OldEyesOn == PL_TOGGLE_ON;
    const SINT n = (SINT)std::strlen(text);
    ATTRIBUTEINFO2 a;
    bool present;
    PL_TRY_POINT(pl_ReadAttribute(map, o, 164, &a, &present));
    const SINT scaling = map->sChartView.iScaling;
    const int entry =
        o->sFeatureRecordInfo.cMaxZoomLevel - map->sChartView.iZoomLevel + (scaling < 0 ? scaling : 0);
    const bool has = present && a.ucAttributeType == 9 && entry >= 0 &&
                     entry < std::min(a.uAttributeValue.sDisplayControl.iNoInDisplayControl, 16);
    SINT justify = 0, hidden = 0, size = 0, offX = 0, offY = 0, unused = 0;
    if (has)
        (void)ch2_DecodeAttributeDisplayControl(&a.uAttributeValue.sDisplayControl.sForZoomLevel[entry],
                                                &unused, &justify, &hidden, &unused, &size, &unused, &offX,
                                                &offY);
    // The symbol stands beside short texts.
    const SINT shift = (3 - n) * (oe ? 5 : 3);
    PL_TRY_POINT(prvSymbol(gc, sym, x, y, -shift + (has ? offX : 0), has ? offY * (oe ? 2 : 1) : 0));
    if (!has || hidden || n == 0) return PL_SUCCESS;
    const FONTINDEX font = size == 1 ? (oe ? 5 : 2) : (oe ? 4 : 1);
    if (!FontsRack[font]) return PL_SUCCESS;
    SINT ax = x + offX * (oe ? 2 : 1), ay = y + offY * (oe ? 2 : 1);
    pl_JustifyText(justify, n, gr_GetFontWidth(font), gr_GetFontHeight(font), gr_GetFontDescender(font), &ax,
                   &ay);
    (void)gr_SetColor(gc, (SINT)pl_AnnotationTextColour(sym.cell, st->DispMode));
    if (!GP_bIsError(gr_SetFontType(gc, font)) && !GP_bIsError(gr_SetAbsPenPos(gc, ax, ay)))
        (void)gr_PrintString(gc, text);
    (void)gr_SetColor(gc, 0);
    return PL_SUCCESS;
}
} // namespace

ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                              RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer)
{
    GR_CONTEXT* gc = wi->ptrGC;
    const UCHAR code = layer->sLayerInformation.ucLayerCode;
    const bool night = settings->DispMode == PL_DISPMODE_NIGHT;
    if (code == 140 || code == 16 || code == 84) PL_TRY_POINT(gr_SetColor(gc, night ? 15 : 0));
    (void)gr_SetGMode(gc, GR_MODE_REPLACE);
    (void)gr_SetTranspAttr(gc, 1, 7);
    POINT_STATE ps;
    pl_ClearLightGroupData(&ps.lights);
    pl_ClearNavaidGroupData(&ps.aids);
    const bool large = settings->OldEyesOn == PL_TOGGLE_ON;
    int objects = 0;
    // One object record for the whole walk: the reader keeps its place in it.
    FEATURECONTEXT2 object{};
    for (;;)
    {
        ERRORCODE e;
        if (!pl_NextObject(map, layer, &object, &e)) return e;
        if (++objects % 64 == 0 && wi->pCheckpointFunction && wi->pCheckpointFunction())
            return PL_ERR_ABORTED;
        BOOL draw = TRUE;
        if (settings->ChartDetail == PL_DETAILED)
            draw = code != 140 || wi->pltGroupOn[0];
        else
            PL_TRY_POINT(pl_ProcessUserChartDetail(map, &object, code, settings->ChartDetail, wi, &draw));
        if (!draw) continue;
        const SINT at[2] = {object.sFeatureRecordInfo.lxViewCoordinates,
                            object.sFeatureRecordInfo.lyViewCoordinates};
        SINT pos[2];
        PL_TRY_POINT(plr_RotatePointOnChartArea(wi, at, TRUE, large, pos));
        if (code == 140)
        {
            SINT whole, tenths;
            UCHAR flags;
            ConvertSpotSoundings(object.sFeatureRecordInfo.fValue,
                                 pl_SoundingUnitOfChartUnit(layer->ucUnitOfMeasure),
                                 pl_SoundingUnitOfDepthUnit(settings->DepthUnit), &whole, &tenths, &flags);
            (void)gr_SetColor(gc, night ? 15 : 0);
            (void)gr_SetGMode(gc, GR_MODE_REPLACE);
            PrintSpotSoundings(wi, pos[0], pos[1], (flags & PL_SOUNDING_DRYING) != 0, whole,
                               (flags & PL_SOUNDING_NO_TENTHS) ? -1 : tenths, settings->OldEyesOn);
            (void)gr_SetColor(gc, 0);
            continue;
        }
        PL_SYMBOL sym;
        char text[1024];
        PL_TRY_POINT(prvChoose(wi, settings, map, texts, layer, &object, &ps, pos[0], pos[1], &sym, text,
                               sizeof text));
        if (code == 16)
        {
            PL_TRY_POINT(prvAnnotation(wi, settings, map, &object, sym, text, pos[0], pos[1]));
            continue;
        }
        PL_TRY_POINT(prvSymbol(gc, sym, pos[0], pos[1], 0, 0));
        // Annotations place their own text through the display control.
        if (text[0] && code != 16)
        {
            const FONTINDEX font = large ? 4 : 1;
            if (FontsRack[font] && !GP_bIsError(gr_SetFontType(gc, font)) &&
                !GP_bIsError(gr_SetAbsPenPos(gc, pos[0], pos[1])))
                (void)gr_PrintString(gc, text);
        }
    }
}

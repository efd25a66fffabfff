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
// Turns the objects of a point layer into bitmap symbols, hot spots and short texts, and draws
// them. Pure rule functions map class, attribute values, presentation, display mode, old-eyes
// setting and view range to a slot and cell; wrappers around them read the attributes from the map
// and look up the hot spot. prvChoose picks the wrapper or rule by layer code, and it serves both
// the drawing loop in pltr_DrawPointLayer and the two query entries, which draw nothing. Navaid
// and light group records are carried from object to object, so a group's objects must pass
// through the same records in sequence.
struct POINT_ROW
{
    // bFlag marks a code listed in the definition table, and bRule one whose symbol needs a rule.
    // A code that is not listed keeps both false, so its zero cell must not be taken for a real
    // symbol.
    bool bFlag, bRule;
    UCHAR cell;
};

// Built at compile time from the definition list. Layer codes step by four, so id >> 2 gives the
// row: code 148 lands in row 37, and 64 rows cover every 8-bit code. If an id were listed twice,
// the later entry would win.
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

// Cells ordered by service category, with category 1 at index 0.
constexpr UCHAR s_aCatser[] = {
#include "zuriderev/pl_catser.def"
};
// The category is a position in this list, so an entry dropped from the definition file would
// shift all later services. The check on the length stops such a build.
static_assert(std::size(s_aCatser) == 53, "catser cells");

// Slots of the wreck, rock and obstruction symbols.
constexpr BMAPTYPE s_ucWroLarge = 61, s_ucWro = 58, s_ucWroSmall = 56;

// Picks slot and cell size together. With old eyes on, the large cell is used at each range and
// only the slot grows when near. Otherwise the near view takes the large cell in the middle slot,
// and the far view the small cell in the small slot. With cells 6 and 5, range 1.0 gives {56, 5}
// normally and {58, 6} with old eyes.
PL_SYMBOL prvWroSymbol(UCHAR large, UCHAR small, PL_TOGGLE oldEyes, double range)
{
    // The limit itself counts as near. pl_bLarge uses the same 0.5, and the two must stay equal
    // for obstructions to change size together with wrecks and rocks.
    const bool near = range <= 0.5;
    if (oldEyes == PL_TOGGLE_ON) return {near ? s_ucWroLarge : s_ucWro, large};
    return near ? PL_SYMBOL{s_ucWro, large} : PL_SYMBOL{s_ucWroSmall, small};
}
} // namespace

// Gives a cell only to listed layers without a rule. Rule layers and unlisted codes both yield
// PL_NO_SYMBOL, so a caller that must tell them apart needs pl_PointLayerHasRule as well.
UCHAR pl_PointDefaultCell(UCHAR layerCode)
{
    // The index from plu_GetIndex has to agree with the id >> 2 used to fill the table.
    const POINT_ROW& r = s_aRows[plu_GetIndex(layerCode)];
    return r.bFlag && !r.bRule ? r.cell : PL_NO_SYMBOL;
}

bool pl_PointLayerHasRule(UCHAR layerCode)
{
    return s_aRows[plu_GetIndex(layerCode)].bRule;
}

// Categories count from 1. Zero, which pl_DrawPortServices passes for an absent attribute, and
// values above 53 give PL_NO_SYMBOL instead of reading outside the table.
UCHAR pl_PortServiceCell(int catser)
{
    return catser >= 1 && catser <= (int)std::size(s_aCatser) ? s_aCatser[catser - 1] : PL_NO_SYMBOL;
}

bool pl_bLarge(PL_TOGGLE oldEyes, double range)
{
    return oldEyes == PL_TOGGLE_ON || range <= 0.5;
}

// An absent category, or one other than 2 and 5, keeps the general pair 6 and 5. Night changes the
// cells of category 2 only: at range 1.0 without old eyes it takes cell 11 of slot 56 instead of
// cell 6.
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

// Works like pl_WreckSymbol, with the water level as the selector. Levels 3 and 5 have night cells
// of their own, while level 4 and the general rock look the same day and night. The value is
// looked at only when present is true.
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

// Cell 0 stands for a point without usable traffic, cells 1 to 16 for traffic 3 by full direction,
// and cells 17 to 24 for traffic 4, where opposite directions share a cell.
UCHAR pl_CallingInCell(bool traficPresent, UCHAR trafic, bool orientPresent, double orient)
{
    // A missing direction counts as 0, so the point still gets a symbol: cell 1 for traffic 3 and
    // cell 17 for traffic 4.
    const double o = orientPresent ? orient : 0.0;
    const UCHAR t = traficPresent ? trafic : 0;
    // Tested before the direction, so a bad angle does not matter for a point that would get cell
    // 0 anyway.
    if (t != 3 && t != 4) return 0;
    // Written as a negated range test so that a NaN fails it too. Without it the conversions below
    // could run past the cells of their group.
    if (!(o >= 0.0 && o < 360.0)) return PL_NO_SYMBOL;
    // Sectors are cut off, not rounded: 90 gives 1 + 4 = 5, and 359.9 gives 1 + 15 = 16.
    if (t == 3) return (UCHAR)(1 + (int)(o / 22.5));
    // Folding by 180 makes both ways of a line equal: 270 becomes 90, and 17 + 4 = 21, the same as
    // for 90.
    return (UCHAR)(17 + (int)(std::fmod(o, 180.0) / 22.5));
}

// Returns a string literal that the caller must not change or free, or null for a nature without
// letters. Several rocky natures share one abbreviation.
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

// The empty choice still carries a valid point slot, so the later hot-spot lookup has a type to
// work with. prvSymbol then recognises the cell and draws nothing.
PL_SYMBOL prvNone(PL_TOGGLE oldEyes)
{
    return prvPoint(oldEyes, PL_NO_SYMBOL);
}

// Port buoy cells by BOYSHP row and COLOUR column (2, 3, 4, 6, 7, 8, other), large / small.
struct PORT_CELL
{
    // In each pair of the table the large cell is the small one plus 4; keep both in step when a
    // pair is changed.
    UCHAR large, small;
};
constexpr PORT_CELL s_aPortBuoys[3][7] = {
    {{57, 53}, {54, 50}, {55, 51}, {56, 52}, {59, 55}, {58, 54}, {138, 134}},             // BOYSHP 2
    {{34, 30}, {31, 27}, {32, 28}, {33, 29}, {36, 32}, {35, 31}, {138, 134}},             // 6
    {{138, 134}, {135, 131}, {136, 132}, {137, 133}, {140, 136}, {139, 135}, {138, 134}}, // 7
};
} // namespace

// The attribute is tested before the presentation, so an object without a category gets no symbol
// in any presentation. Categories 1 to 4 pick their own cell for PL_CLS_CTRPNT only; other classes
// always get cell 8.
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

// The US presentation knows only two cells, pilot boarding places and the rest. The international
// one has a cell per class and falls back to 17.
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

// Classes other than PL_CLS_SLCONS get cell 27 whatever the attribute says. For that class only
// category 12 has a symbol.
PL_SYMBOL pl_ShorelineSymbol(PL_CLASS cls, bool present, UCHAR catslc, PL_TOGGLE oldEyes)
{
    if (cls != PL_CLS_SLCONS) return prvPoint(oldEyes, 27);
    return prvPoint(oldEyes, present && catslc == 12 ? 34 : PL_NO_SYMBOL);
}

// Follows the slot steps of prvWroSymbol: 56 when small, 61 for old eyes at close range, and 58
// for the two cases between. By day the cell is 0 in each slot, so only the slot shows the size;
// at night it is 8 when small and 9 otherwise.
PL_SYMBOL pl_ObstructionSymbol(PL_DISPLAYMODE mode, PL_TOGGLE oldEyes, double range)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    if (!pl_bLarge(oldEyes, range)) return {s_ucWroSmall, (UCHAR)(night ? 8 : 0)};
    return {oldEyes == PL_TOGGLE_ON && range <= 0.5 ? s_ucWroLarge : s_ucWro, (UCHAR)(night ? 9 : 0)};
}

// The class decides first, then the category that belongs to it. The function of the building
// refines the choice for single buildings and some landmark categories. Cell 21 is the general
// landmark and the fallback for values without a case.
PL_SYMBOL pl_LandmarkSymbol(PL_PRESENTATION p, PL_CLASS cls, UCHAR functn, UCHAR catlmk, UCHAR catpra,
                            UCHAR catsil, PL_TOGGLE oldEyes)
{
    if (p == PL_TOGGLE_US) return prvPoint(oldEyes, 21);
    if (p != PL_TOGGLE_INT) return prvNone(oldEyes);
    // Worked out once because several categories share these tests. Where both appear, church is
    // tested first: category 17 gives 4 for function 20, 46 for function 30 and 47 for other
    // functions.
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
            // The one landmark taken from another slot pair than prvPoint uses. Its slot is not
            // 55, so prvChoose leaves its hot spot as prvOut found it.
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

// Yields a symbol or letters, never both. Classes other than PL_CLS_SBDARE get cell 37 when the
// attribute is there. The text pointer is always written, so the caller need not clear it, and it
// is null when there is nothing to print.
PL_SYMBOL pl_SeabedPointSymbol(PL_CLASS cls, bool present, UCHAR natsur, PL_TOGGLE oldEyes, const char** text)
{
    *text = nullptr;
    if (!present)
    {
        // Weed or kelp without a nature is still named in letters; other classes without one leave
        // no mark.
        if (cls == PL_CLS_WEDKLP) *text = "Wd";
        return prvNone(oldEyes);
    }
    if (cls != PL_CLS_SBDARE) return prvPoint(oldEyes, 37);
    *text = pl_SeabedText(natsur);
    return prvNone(oldEyes);
}

// Only a mooring of category 7 consults shape and colour. Shape 6 with colour 4 means row 1,
// column 2, hence cells 32 and 28. An unknown shape keeps the general pair 138 and 134.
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
        // Column 6 is the one for other colours and stays chosen when the search finds no match.
        int column = 6;
        for (int i = 0; i < 6; ++i)
            if (s_aColumns[i] == colour) column = i;
        if (row >= 0) cell = s_aPortBuoys[row][column];
    }
    const bool oe = oldEyes == PL_TOGGLE_ON, near = range <= 0.5;
    // Either old eyes or a close view is enough for the large cell; both together also move it to
    // slot 52. With neither, the small cell comes from slot 60.
    if (oe || near) return {(BMAPTYPE)(oe && near ? 52 : 53), cell.large};
    return {60, cell.small};
}

// Picks one of 16 directions for a photo symbol after taking off the chart rotation. orient is in
// degrees and rotation in radians. An absent or unusable direction gives cell 0.
UCHAR pl_PhotoCell(bool present, double orient, double rotation)
{
    if (!present) return 0;
    // The rotation is cut to whole degrees before it is used, so a fraction of a degree never
    // moves the symbol.
    const int turned = (int)(rotation * 57.29577951308);
    double a = orient;
    // Adding a full turn does not alter the direction; fmod folds the sum back below.
    if (turned > 180) a += 360;
    a -= turned;
    // Keeps NaN, infinities and absurd magnitudes away from the conversion to an integer.
    if (!(a > -1e9 && a < 1e9)) return 0;
    a = std::fmod(a, 360.0);
    if (a < 0) a += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360, which is the same
    // direction as 0. Everything below 22.5 stays in cell 0, although the rounding below would
    // already give 1 for 15 degrees.
    if (a < 22.5 || a == 360.0) return 0;
    // Half a sector is added so that each cell is centred on its direction: 100 gives 111.25 *
    // 0.044444 = 4.9, cell 4. The mask wraps the top: 350 gives 16.06, and 16 & 15 is 0.
    return (UCHAR)((int)((a + 11.25) * 0.044444) & 15);
}

// Only category 208 has symbols for its subcategories, and subcategory 4 deliberately maps to
// none. pl_DrawAnnotation passes 0 for a missing subcategory, which falls outside 1 to 5.
PL_SYMBOL pl_AnnotationSymbol(PL_CLASS cls, U32 category, UCHAR subcat, PL_TOGGLE oldEyes)
{
    if (cls != PL_CLS_annota) return prvPoint(oldEyes, 10);
    static constexpr UCHAR s_aCells[5] = {40, 39, 35, PL_NO_SYMBOL, 6};
    if (category == 208 && subcat >= 1 && subcat <= 5) return prvPoint(oldEyes, s_aCells[subcat - 1]);
    return prvNone(oldEyes);
}

// The colour depends on what lies under the text. With cell 10 or no symbol the text contrasts
// with the chart, 15 at night and 0 by day. On cell 40 the two are swapped, and on other cells it
// is 0 in both modes.
WL_COLOR pl_AnnotationTextColour(UCHAR cell, PL_DISPLAYMODE mode)
{
    const bool night = mode == PL_DISPMODE_NIGHT;
    if (cell == 10 || cell == PL_NO_SYMBOL) return night ? 15 : 0;
    if (cell == 40) return night ? 0 : 15;
    return 0;
}

// Moves the pen position so that a text of n characters of width W lands as asked. j / 3 selects
// the vertical placement and j % 3 left, centred or right. With j = 4, n = 3, W = 8, H = 16 and D
// = 4, y drops by 4 + 6 = 10 and x by 12. Values 6 to 8 leave y alone, and a j outside 0 to 11
// changes nothing.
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
// What the point rules need of the layer and of the drawing besides the object.
struct POINT_QUERY
{
    UCHAR code;                  // layer code
    U32 category;                // the layer's annotation category
    const PIXELPOS* pointPivots; // hot spots of the point symbol table
    GR_CONTEXT* gc;              // light sectors are drawn into it at a group's end; null: none
    SINT x, y;                   // the object's position on the surface
};

// Angle in radians. It is 0 without a window or rotation context, so a query may pass a null
// window.
double prvRotation(const PLTK_WINDOWINFO* wi)
{
    return wi && wi->plReOeData.pChRotContext ? wi->plReOeData.pChRotContext->AngleRad : 0.0;
}

// The view range of the map; 1.5 when it cannot be had.
double prvRange(MAPCONTEXT2* map)
{
    double range = 1.5;
    // Set again because the failed call may have written to range. Since 1.5 lies above the 0.5
    // limit, a failure selects the far symbols.
    if (GP_bIsError(ctk2r_GetViewRange(map, &range))) range = 1.5;
    return range;
}

// A choice into the caller's symbol record and hot spot, from the slot's hot-spot table.
void prvOut(PL_SYMBOL s, bitmapinfo_str* symbol, PIXELPOS* hotSpot)
{
    *symbol = pl_BitmapInfo(s);
    *hotSpot = plt_GetHotSpot(s.type, s.cell, nullptr);
}

// For the pl_Process functions, which return the choice packed into one number; the matching
// pl_Draw functions unpack it again.
U32 prvPacked(PL_SYMBOL s, PIXELPOS* hotSpot)
{
    bitmapinfo_str b;
    prvOut(s, &b, hotSpot);
    return pl_PackBitmapInfo(b);
}
} // namespace

ERRORCODE pl_DrawAnnotation(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                            PIXELPOS* hotSpot, U32 category, const RESOURCECONTEXT2* texts, char* text,
                            PL_TOGGLE oldEyes)
{
    UCHAR subcat = 0;
    bool present;
    // Cleared before the first read, so the caller finds an empty string if a read fails. The
    // buffer must hold PL_TEXT_ROOM characters.
    text[0] = 0;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_subcat, &subcat, &present));
    prvOut(pl_AnnotationSymbol(pl_ClassOfObject(object), category, present ? subcat : 0, oldEyes), symbol,
           hotSpot);
    ATTRIBUTEINFO2 a;
    PL_TRY_SUCCESS(pl_ReadAttribute(map, object, PL_ATT_OBJNAM, &a, &present));
    // The union holds a resource id only for attribute type 8, so the type is checked along with
    // the presence before the id is used.
    pl_ResourceText(present && a.ucAttributeType == 8, (U16)a.uAttributeValue.ulResourceId, texts, text,
                    PL_TEXT_ROOM);
    return PL_SUCCESS;
}

ERRORCODE pl_DrawControlPoint(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                              PIXELPOS* hotSpot, PL_PRESENTATION presentation, PL_TOGGLE oldEyes)
{
    UCHAR v;
    bool present;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATCTR, &v, &present));
    prvOut(pl_ControlPointSymbol(presentation, pl_ClassOfObject(object), present, v, oldEyes), symbol,
           hotSpot);
    return PL_SUCCESS;
}

// The flag is overwritten by each read and not consulted. The rule works on the values alone,
// which relies on pl_ReadFirst storing one even when the attribute is absent.
ERRORCODE pl_DrawLandmark(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                          PIXELPOS* hotSpot, PL_PRESENTATION presentation, PL_TOGGLE oldEyes)
{
    UCHAR f, l, pr, si;
    bool present;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_FUNCTN, &f, &present));
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATLMK, &l, &present));
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATPRA, &pr, &present));
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATSIL, &si, &present));
    prvOut(pl_LandmarkSymbol(presentation, pl_ClassOfObject(object), f, l, pr, si, oldEyes), symbol, hotSpot);
    return PL_SUCCESS;
}

ERRORCODE pl_DrawShoreline(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                           PIXELPOS* hotSpot, PL_TOGGLE oldEyes)
{
    UCHAR v;
    bool present;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATSLC, &v, &present));
    prvOut(pl_ShorelineSymbol(pl_ClassOfObject(object), present, v, oldEyes), symbol, hotSpot);
    return PL_SUCCESS;
}

U32 pl_ProcessNatureofSeabed(PL_CLASS cls, bool present, UCHAR natsur, PIXELPOS* hotSpot, const char** text,
                             PL_TOGGLE oldEyes)
{
    return prvPacked(pl_SeabedPointSymbol(cls, present, natsur, oldEyes, text), hotSpot);
}

ERRORCODE pl_DrawNatureofSeabed(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                                PIXELPOS* hotSpot, char* text, PL_TOGGLE oldEyes)
{
    UCHAR v;
    bool present;
    text[0] = 0;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_NATSUR, &v, &present));
    const char* letters = nullptr;
    *symbol = pl_UnpackBitmapInfo(
        pl_ProcessNatureofSeabed(pl_ClassOfObject(object), present, v, hotSpot, &letters, oldEyes));
    if (letters) std::snprintf(text, PL_TEXT_ROOM, "%s", letters);
    return PL_SUCCESS;
}

U32 pl_ProcessPortsBitmaps(MAPCONTEXT2* map, PL_CLASS cls, UCHAR catmor, UCHAR boyshp, UCHAR colour,
                           PIXELPOS* hotSpot, PL_PRESENTATION presentation, PL_TOGGLE oldEyes)
{
    // The range is asked for here and not by the rule, which keeps pl_PortSymbol free of the map.
    return prvPacked(pl_PortSymbol(presentation, cls, catmor, boyshp, colour, oldEyes, prvRange(map)),
                     hotSpot);
}

ERRORCODE pl_DrawPorts(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                       PL_PRESENTATION presentation, PL_TOGGLE oldEyes)
{
    UCHAR catmor, boyshp, colour;
    bool present;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATMOR, &catmor, &present));
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_BOYSHP, &boyshp, &present));
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_COLOUR, &colour, &present));
    *symbol = pl_UnpackBitmapInfo(pl_ProcessPortsBitmaps(map, pl_ClassOfObject(object), catmor, boyshp,
                                                         colour, hotSpot, presentation, oldEyes));
    return PL_SUCCESS;
}

// Points of interest ignore range, category and display mode. Classes other than those and
// PL_CLS_WRECKS get no symbol.
U32 pl_ProcessWreckBitmaps(MAPCONTEXT2* map, PL_CLASS cls, bool present, UCHAR catwrk, PIXELPOS* hotSpot,
                           PL_DISPLAYMODE mode, PL_TOGGLE oldEyes)
{
    if (cls == PL_CLS_poiwrk)
    {
        const U32 packed = prvPacked({(BMAPTYPE)(oldEyes == PL_TOGGLE_ON ? 61 : 58), 1}, hotSpot);
        // The small-symbol point of interest sits on its own fixed hot spot.
        if (oldEyes != PL_TOGGLE_ON) *hotSpot = {10, 13};
        return packed;
    }
    if (cls != PL_CLS_WRECKS) return prvPacked(prvNone(oldEyes), hotSpot);
    return prvPacked(pl_WreckSymbol(present, catwrk, mode, oldEyes, prvRange(map)), hotSpot);
}

ERRORCODE pl_DrawWrecks(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                        PL_DISPLAYMODE mode, PL_TOGGLE oldEyes)
{
    const PL_CLASS cls = pl_ClassOfObject(object);
    UCHAR v = 0;
    bool present = false;
    // Only real wrecks have the category read. For the other classes the initial values above
    // stand, and pl_ProcessWreckBitmaps does not look at them.
    if (cls == PL_CLS_WRECKS) PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_CATWRK, &v, &present));
    *symbol = pl_UnpackBitmapInfo(pl_ProcessWreckBitmaps(map, cls, present, v, hotSpot, mode, oldEyes));
    return PL_SUCCESS;
}

U32 pl_ProcessRockBitmaps(MAPCONTEXT2* map, bool present, UCHAR watlev, PIXELPOS* hotSpot,
                          PL_DISPLAYMODE mode, PL_TOGGLE oldEyes)
{
    return prvPacked(pl_RockSymbol(present, watlev, mode, oldEyes, prvRange(map)), hotSpot);
}

ERRORCODE pl_DrawRocks(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                       PL_DISPLAYMODE mode, PL_TOGGLE oldEyes)
{
    UCHAR v;
    bool present;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_WATLEV, &v, &present));
    *symbol = pl_UnpackBitmapInfo(pl_ProcessRockBitmaps(map, present, v, hotSpot, mode, oldEyes));
    return PL_SUCCESS;
}

ERRORCODE plr_DrawTrackRoute(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                             PIXELPOS* hotSpot, const RESOURCECONTEXT2* texts, char* text, PL_TOGGLE oldEyes)
{
    double orient = 0;
    bool hasOrient, present;
    text[0] = 0;
    PL_TRY_SUCCESS(pl_ReadReal(map, object, PL_ATT_ORIENT, &orient, &hasOrient));
    UCHAR trafic;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_TRAFIC, &trafic, &present));
    const BMAPTYPE slot = oldEyes == PL_TOGGLE_ON ? 62 : 59;
    // Has to be worked out before the channel is read below, because that read reuses the present
    // flag. Cell 25, just past the 24 calling-in cells, serves the remaining classes.
    const UCHAR cell =
        pl_ClassOfObject(object) == PL_CLS_RDOCAL ? pl_CallingInCell(present, trafic, hasOrient, orient) : 25;
    prvOut({slot, cell}, symbol, hotSpot);
    // The communication channel beside the symbol.
    ATTRIBUTEINFO2 a;
    PL_TRY_SUCCESS(pl_ReadAttribute(map, object, PL_ATT_COMCHA, &a, &present));
    pl_ResourceText(present && a.ucAttributeType == 8, (U16)a.uAttributeValue.ulResourceId, texts, text,
                    PL_TEXT_ROOM);
    return PL_SUCCESS;
}

ERRORCODE pl_DrawPP(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                    double rotation, PL_TOGGLE oldEyes)
{
    if (pl_ClassOfObject(object) != PL_CLS_panpho)
    {
        prvOut(prvNone(oldEyes), symbol, hotSpot);
        return PL_SUCCESS;
    }
    double orient = 0;
    bool present;
    PL_TRY_SUCCESS(pl_ReadReal(map, object, PL_ATT_ORIENT, &orient, &present));
    // pl_PhotoCell handles the missing direction itself, so the flag is passed on and the symbol
    // is still drawn, with cell 0.
    prvOut({(BMAPTYPE)(oldEyes == PL_TOGGLE_ON ? 66 : 65), pl_PhotoCell(present, orient, rotation)}, symbol,
           hotSpot);
    return PL_SUCCESS;
}

ERRORCODE pl_DrawPortServices(MAPCONTEXT2* map, FEATURECONTEXT2* object, bitmapinfo_str* symbol,
                              PIXELPOS* hotSpot, PL_TOGGLE oldEyes)
{
    if (pl_ClassOfObject(object) != PL_CLS_psgiio)
    {
        prvOut(prvNone(oldEyes), symbol, hotSpot);
        return PL_SUCCESS;
    }
    UCHAR v;
    bool present;
    PL_TRY_SUCCESS(pl_ReadFirst(map, object, PL_ATT_catser, &v, &present));
    prvOut({(BMAPTYPE)(oldEyes == PL_TOGGLE_ON ? 68 : 67), pl_PortServiceCell(present ? v : 0)}, symbol,
           hotSpot);
    return PL_SUCCESS;
}

namespace
{
// The symbol, its hot spot and the text of one object of a point layer.
ERRORCODE prvChoose(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* st, MAPCONTEXT2* map, RESOURCECONTEXT2* texts,
                    const POINT_QUERY& q, FEATURECONTEXT2* o, NAVAID_GROUPDATA* aids, LIGHT_GROUPDATA* lights,
                    POINT_SYMBOL_DATA* out)
{
    // The two low bits are dropped so that the variants of a layer share one case.
    const UCHAR id = q.code & 0xFC;
    const PL_CLASS cls = pl_ClassOfObject(o);
    const PL_TOGGLE oe = st->OldEyesOn;
    const PL_PRESENTATION p = st->PresentationType;
    bitmapinfo_str* sym = &out->sBitmapInfo;
    PIXELPOS* hot = &out->sHotSpot;
    char* text = out->cText;
    text[0] = 0;
    // Starts from no symbol, so a case that only breaks, or a failure in a later read, leaves a
    // defined choice behind.
    prvOut(prvNone(oe), sym, hot);
    // Code 140 is compared in full and treated like layer 0. Its neighbours 141 to 143 keep the id
    // 140 and reach the default case.
    switch (q.code == 140 ? 0 : id)
    {
    case 0: // soundings are printed, not symbols
        break;
    case 16:
        PL_TRY_SUCCESS(pl_DrawAnnotation(map, o, sym, hot, q.category, texts, text, oe));
        break;
    case 28:
        PL_TRY_SUCCESS(pl_DrawControlPoint(map, o, sym, hot, p, oe));
        break;
    case 32:
        prvOut(pl_AirportSymbol(p, cls, oe), sym, hot);
        break;
    case 48:
        prvOut(pl_FishingSymbol(p, cls, oe), sym, hot);
        break;
    case 64:
        PL_TRY_SUCCESS(pl_DrawLandmark(map, o, sym, hot, p, oe));
        break;
    case 84:
        PL_TRY_SUCCESS(pl_DrawNatureofSeabed(map, o, sym, hot, text, oe));
        break;
    case 88:
        // The only case that uses the position, the drawing context and the group records. The
        // records carry state between calls, so objects of one group must arrive in order and with
        // the same records.
        PL_TRY_SUCCESS(pl_DrawNavaids(map, o, q.gc, sym, hot, q.x, q.y, prvRotation(wi), text,
                                      st->LightSectorsOn, p, aids, lights, oe, 0));
        break;
    case 92:
        prvOut(pl_ObstructionSymbol(st->DispMode, oe, prvRange(map)), sym, hot);
        break;
    case 104:
        PL_TRY_SUCCESS(pl_DrawPorts(map, o, sym, hot, p, oe));
        break;
    case 124:
        PL_TRY_SUCCESS(pl_DrawRocks(map, o, sym, hot, st->DispMode, oe));
        break;
    case 128:
        prvOut(pl_StationSymbol(p, cls, oe), sym, hot);
        break;
    case 136:
        PL_TRY_SUCCESS(pl_DrawShoreline(map, o, sym, hot, oe));
        break;
    case 148:
        PL_TRY_SUCCESS(plr_DrawTrackRoute(map, o, sym, hot, texts, text, oe));
        break;
    case 176:
        PL_TRY_SUCCESS(pl_DrawWrecks(map, o, sym, hot, st->DispMode, oe));
        break;
    case 184:
        PL_TRY_SUCCESS(pl_DrawPP(map, o, sym, hot, prvRotation(wi), oe));
        break;
    case 188:
        PL_TRY_SUCCESS(pl_DrawPortServices(map, o, sym, hot, oe));
        break;
    default:
        prvOut(prvPoint(oe, pl_PointDefaultCell(q.code)), sym, hot);
        break;
    }
    // Point symbols by the hot spots of the variant asked for.
    if (sym->type == 55) *hot = plt_GetHotSpot(55, sym->ndx, q.pointPivots);
    return PL_SUCCESS;
}

// Draws a symbol with its hot spot on (x, y), moved by (dx, dy).
ERRORCODE prvSymbol(GR_CONTEXT* gc, const POINT_SYMBOL_DATA& d, SINT x, SINT y, SINT dx, SINT dy)
{
    const bitmapinfo_str b = d.sBitmapInfo;
    const PLTK_SLOT* slot = plt_pFindBitmapSlot(b.type);
    // Nothing to draw is a success: an empty choice, an unknown slot or a cell beyond the slot's
    // count is skipped and the layer goes on.
    if (b.ndx == PL_NO_SYMBOL || !slot || b.ndx >= slot->count) return PL_SUCCESS;
    ERRORCODE e;
    // Symbols are blitted as they are: never zoomed or turned.
    (void)gr_SetBitmapZoom(gc, 1, 1);
    (void)gr_SetBitmapDirection(gc, 0);
    // The pen takes the bitmap's corner, so the hot spot is subtracted: an object at (200, 100)
    // with hot spot (10, 13) starts at (190, 87).
    if (GP_bIsError(e = gr_SetAbsPenPos(gc, x - d.sHotSpot.px + dx, y - d.sHotSpot.py + dy))) return e;
    if (GP_bIsError(e = gr_PrintBitmapWithType(gc, b.type, b.ndx))) return e;
    return PL_SUCCESS;
}

// An annotation's symbol and text placed by its display-control entry for the current zoom.
ERRORCODE prvAnnotation(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* st, MAPCONTEXT2* map, FEATURECONTEXT2* o,
                        const POINT_SYMBOL_DATA& d, SINT x, SINT y)
{
    GR_CONTEXT* gc = wi->ptrGC;
    const bool oe = st->OldEyesOn == PL_TOGGLE_ON;
    const char* text = d.cText;
    const SINT n = (SINT)std::strlen(text);
    ATTRIBUTEINFO2 a;
    bool present;
    PL_TRY_SUCCESS(pl_ReadAttribute(map, o, PL_ATT_dspcnt, &a, &present));
    const SINT scaling = map->sChartView.iScaling;
    // Wide: a view's zoom level and scaling may lie anywhere in their range.
    const int64_t entry = (int64_t)o->sFeatureRecordInfo.cMaxZoomLevel - map->sChartView.iZoomLevel +
                          (scaling < 0 ? scaling : 0);
    // The entry is usable only if the attribute is a display control, type 9, and the index lies
    // inside both the stated count and the limit of 16. With a maximum zoom level of 12, a view at
    // 10 and scaling -1, the entry is 12 - 10 - 1 = 1. Positive scaling does not count.
    const bool has = present && a.ucAttributeType == 9 && entry >= 0 &&
                     entry < std::min(a.uAttributeValue.sDisplayControl.iNoInDisplayControl, 16);
    // The defaults matter when there is no entry, since the symbol is then drawn without offset.
    // The variable unused takes the decoded fields that play no part here.
    SINT justify = 0, hidden = 0, size = 0, offX = 0, offY = 0, unused = 0;
    if (has)
        (void)ch2_DecodeAttributeDisplayControl(&a.uAttributeValue.sDisplayControl.sForZoomLevel[entry],
                                                &unused, &justify, &hidden, &unused, &size, &unused, &offX,
                                                &offY);
    // The symbol stands beside short texts.
    const SINT shift = (3 - n) * (oe ? 5 : 3);
    PL_TRY_SUCCESS(prvSymbol(gc, d, x, y, -shift + (has ? offX : 0), has ? offY * (oe ? 2 : 1) : 0));
    // The hidden mark concerns the text only, as the symbol has been drawn by now. Without a
    // control entry no text is written.
    if (!has || hidden || n == 0) return PL_SUCCESS;
    const FONTINDEX font = size == 1 ? (oe ? 5 : 2) : (oe ? 4 : 1);
    // A font that is not loaded costs the text but does not stop the layer.
    if (!FontsRack[font]) return PL_SUCCESS;
    SINT ax = x + offX * (oe ? 2 : 1), ay = y + offY * (oe ? 2 : 1);
    // Works on the copies ax and ay, using the metrics of the font chosen above, so the font must
    // be settled first.
    pl_JustifyText(justify, n, gr_GetFontWidth(font), gr_GetFontHeight(font), gr_GetFontDescender(font), &ax,
                   &ay);
    (void)gr_SetColor(gc, (SINT)pl_AnnotationTextColour(d.sBitmapInfo.ndx, st->DispMode));
    if (!GP_bIsError(gr_SetFontType(gc, font)) && !GP_bIsError(gr_SetAbsPenPos(gc, ax, ay)))
        (void)gr_PrintString(gc, text);
    (void)gr_SetColor(gc, 0);
    return PL_SUCCESS;
}

struct POINT_GROUPS
{
    NAVAID_GROUPDATA aids;
    LIGHT_GROUPDATA lights;
    // Both records must be cleared before the first object, since the navaid code reads what
    // earlier objects left in them.
    POINT_GROUPS()
    {
        pl_ClearLightGroupData(&lights);
        pl_ClearNavaidGroupData(&aids);
    }
};

// The choice of one object without drawing, in the caller's group records or in a group of
// its own.
ERRORCODE prvQuery(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* st, const POINT_QUERY& q, MAPCONTEXT2* map,
                   RESOURCECONTEXT2* texts, FEATURECONTEXT2* object, NAVAID_GROUPDATA* navaids,
                   LIGHT_GROUPDATA* lights, POINT_SYMBOL_DATA* out)
{
    POINT_GROUPS own;
    // The two records are used as a pair: if either is null, both are replaced by local ones.
    // Those end with this call, so nothing is then carried to the next object.
    if (!navaids || !lights) navaids = &own.aids, lights = &own.lights;
    return prvChoose(wi, st, map, texts, q, object, navaids, lights, out);
}
} // namespace

ERRORCODE plr_ProcessPointLayer(PLTK_WINDOWINFO* wi, PLT_CONSTDBASE* settings, BOOL objectInfo,
                                MAPCONTEXT2* map, RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer,
                                FEATURECONTEXT2* object, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                                char* text, NAVAID_GROUPDATA* navaids, LIGHT_GROUPDATA* lights)
{
    // This changes the caller's settings and is not undone: after an object-info query old eyes
    // stay off.
    if (objectInfo) settings->OldEyesOn = PL_TOGGLE_OFF;
    const POINT_QUERY q{layer->sLayerInformation.ucLayerCode,
                        layer->sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation,
                        objectInfo ? Pivot_Table_Point_ObjInfo : Pivot_Table_Point_PLTK,
                        nullptr,
                        0,
                        0};
    POINT_SYMBOL_DATA d{};
    // The outputs below are copied even when this fails, and each of them may be null. A given
    // text buffer must have room for the whole cText array, as all of it is copied.
    const ERRORCODE e = prvQuery(wi, settings, q, map, texts, object, navaids, lights, &d);
    if (symbol) *symbol = d.sBitmapInfo;
    if (hotSpot) *hotSpot = d.sHotSpot;
    if (text) std::memcpy(text, d.cText, sizeof d.cText);
    return e;
}

ERRORCODE plr_GetPointData(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, UCHAR layerCode,
                           MAPCONTEXT2* map, RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer,
                           FEATURECONTEXT2* object, POINT_SYMBOL_DATA* out, NAVAID_GROUPDATA* navaids,
                           LIGHT_GROUPDATA* lights)
{
    // The caller gets this empty result if the choice fails, because out is replaced only on
    // success. This differs from plr_ProcessPointLayer, which hands over whatever was chosen.
    out->sBitmapInfo = {0, PL_NO_SYMBOL, 1, 1};
    out->cText[0] = 0;
    out->sHotSpot = {0, 0};
    // The layer may be null here; the code comes as a parameter and the annotation category is
    // then 0.
    const POINT_QUERY q{layerCode,
                        layer ? layer->sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation
                              : 0,
                        Pivot_Table_Point_PLTK,
                        nullptr,
                        0,
                        0};
    POINT_SYMBOL_DATA d{};
    const ERRORCODE e = prvQuery(wi, settings, q, map, texts, object, navaids, lights, &d);
    if (e == PL_SUCCESS) *out = d;
    return e;
}

// Walks the layer once, drawing each object as it is read. wi must not be null here, unlike in the
// queries. The group records live for the whole walk, so lights and navaids of a group can be
// combined across objects.
ERRORCODE pltr_DrawPointLayer(PLTK_WINDOWINFO* wi, const PLT_CONSTDBASE* settings, MAPCONTEXT2* map,
                              RESOURCECONTEXT2* texts, LAYERCONTEXT2* layer)
{
    GR_CONTEXT* gc = wi->ptrGC;
    const UCHAR code = layer->sLayerInformation.ucLayerCode;
    const bool night = settings->DispMode == PL_DISPMODE_NIGHT;
    if (code == 140 || code == 16 || code == 84) PL_TRY_SUCCESS(gr_SetColor(gc, night ? 15 : 0));
    (void)gr_SetGMode(gc, GR_MODE_REPLACE);
    (void)gr_SetTranspAttr(gc, 1, 7);
    POINT_GROUPS groups;
    const bool large = settings->OldEyesOn == PL_TOGGLE_ON;
    int objects = 0;
    // One object record for the whole walk: the reader keeps its place in it.
    FEATURECONTEXT2 object{};
    POINT_SYMBOL_DATA d;
    for (;;)
    {
        ERRORCODE e;
        // The normal way out of the loop: at the end of the layer as well as on a read error, e
        // holds the result to return.
        if (!pl_NextObject(map, layer, &object, &e)) return e;
        // The abort check runs on every 64th object, counting those that are later skipped, so a
        // layer with few visible objects can still be stopped.
        if (++objects % 64 == 0 && wi->pCheckpointFunction && wi->pCheckpointFunction())
            return PL_ERR_ABORTED;
        BOOL draw = TRUE;
        if (settings->ChartDetail == PL_DETAILED)
            draw = code != 140 || wi->pltGroupOn[0];
        else
            PL_TRY_SUCCESS(pl_ProcessUserChartDetail(map, &object, code, settings->ChartDetail, wi, &draw));
        // A skipped object does not reach prvChoose, so it leaves no trace in the group records.
        if (!draw) continue;
        const SINT at[2] = {object.sFeatureRecordInfo.lxViewCoordinates,
                            object.sFeatureRecordInfo.lyViewCoordinates};
        SINT pos[2];
        PL_TRY_SUCCESS(plr_RotatePointOnChartArea(wi, at, TRUE, large, pos));
        // Soundings are finished here and never reach prvChoose.
        if (code == 140)
        {
            SINT whole, tenths;
            UCHAR flags;
            ConvertSpotSoundings(object.sFeatureRecordInfo.fValue,
                                 pl_SoundingUnitOfChartUnit(layer->ucUnitOfMeasure),
                                 pl_SoundingUnitOfDepthUnit(settings->DepthUnit), &whole, &tenths, &flags);
            (void)gr_SetColor(gc, night ? 15 : 0);
            (void)gr_SetGMode(gc, GR_MODE_REPLACE);
            // A tenths value of -1 tells the printer to leave the decimal out.
            PrintSpotSoundings(wi, pos[0], pos[1], (flags & PL_SOUNDING_DRYING) != 0, whole,
                               (flags & PL_SOUNDING_NO_TENTHS) ? -1 : tenths, settings->OldEyesOn);
            (void)gr_SetColor(gc, 0);
            continue;
        }
        const POINT_QUERY q{code,
                            layer->sLayerInformation.ulAddressOfSpatialDataRecordOrCategoryOfAnnotation,
                            Pivot_Table_Point_PLTK,
                            gc,
                            pos[0],
                            pos[1]};
        // d is reused for each object without clearing, which works because prvChoose rewrites the
        // symbol, the hot spot and the start of the text first.
        PL_TRY_SUCCESS(prvChoose(wi, settings, map, texts, q, &object, &groups.aids, &groups.lights, &d));
        if (code == 16)
        {
            // Annotations place their own text through the display control.
            PL_TRY_SUCCESS(prvAnnotation(wi, settings, map, &object, d, pos[0], pos[1]));
            continue;
        }
        PL_TRY_SUCCESS(prvSymbol(gc, d, pos[0], pos[1], 0, 0));
        if (!d.cText[0]) continue;
        // Traffic points write their channel in colour 0.
        if ((code & 0xFC) == 148) (void)gr_SetColor(gc, 0);
        // The text starts at the object's own position, after the symbol, so it lies on top. As
        // with annotations, a missing font only drops the text.
        const FONTINDEX font = large ? 4 : 1;
        if (FontsRack[font] && !GP_bIsError(gr_SetFontType(gc, font)) &&
            !GP_bIsError(gr_SetAbsPenPos(gc, pos[0], pos[1])))
            (void)gr_PrintString(gc, d.cText);
    }
}

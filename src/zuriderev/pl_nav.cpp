// Lights and navigational aids: the group records of one position, the size rule, light
// flares, buoy, beacon and other aid symbols, and the light sectors with their limit lines.
#include "zuriderev/pl_priv.h"
#include "zuriderev/pltk.h"
#include <cmath>
#include <initializer_list>

namespace
{
// Slots (registered by plt_InstallPatternsAndBitmaps).
constexpr BMAPTYPE s_ucNavOE = 52, s_ucNav = 53, s_ucNavSmall = 60;
// The suffix OE marks the slots for the old-eyes toggle.
constexpr BMAPTYPE s_ucLightsOE = 51, s_ucLights = 57, s_ucLightsSmall = 64, s_ucNewLightsOE = 63;
constexpr BMAPTYPE s_ucPointOE = 50, s_ucPoint = 55;
constexpr double s_dPi = 3.14159265358979323846;

// S-57 COLOUR values.
enum : ULONG
{
    WHITE = 1,
    BLACK = 2,
    RED = 3,
    GREEN = 4,
    YELLOW = 6,
    GREY = 7,
    BROWN = 8,
    ORANGE = 11
};

bool prvOE(PL_TOGGLE oldEyes)
{
    // Anything other than PL_TOGGLE_ON counts as off.
    return oldEyes == PL_TOGGLE_ON;
}

PL_SYMBOL prvPoint(PL_TOGGLE oldEyes, UCHAR cell)
{
    return {prvOE(oldEyes) ? s_ucPointOE : s_ucPoint, cell};
}

PL_SYMBOL prvNavLarge(PL_TOGGLE oldEyes, UCHAR cell)
{
    return {prvOE(oldEyes) ? s_ucNavOE : s_ucNav, cell};
}

PL_SYMBOL prvNavSized(PL_TOGGLE oldEyes, double range, UCHAR large, UCHAR small)
{
    return pl_SizeRule(oldEyes, range, s_ucNavOE, s_ucNav, s_ucNavSmall, large, small);
}

// The slot is a real one, so only the cell PL_NO_SYMBOL tells that there is nothing to draw.
constexpr PL_SYMBOL s_none = {s_ucNav, PL_NO_SYMBOL};

// Slot 63 holds six cells where the rules name cells 12 to 20: the free-standing sector
// light takes cell 0, the flares one cell a colour whatever their range.
UCHAR prvNewLightsCell(UCHAR cell)
{
    switch (cell)
    {
    case 13:
    case 17:
        return 1; // white and other colours
    case 14:
    case 18:
        return 2; // red
    case 15:
    case 19:
        return 3; // green
    case 16:
    case 20:
        return 4; // yellow
    default:
        return 0;
    }
}

bool prvIs(const NAVAID_DATA* a, std::initializer_list<ULONG> pattern)
{
    // Length and order must both match: red, green is a different pattern from green, red, and a
    // longer list that merely begins with the pattern fails. The length test also keeps the loop
    // within the colours that were read.
    if (a->iNoInList != (SINT)pattern.size()) return false;
    int i = 0;
    for (ULONG c : pattern)
        if (a->ulColour[i++] != c) return false;
    return true;
}

bool prvSingle(const NAVAID_DATA* a, ULONG c)
{
    return prvIs(a, {c});
}

// Offset of a single colour in a buoy block, -1 for none of the six.
int prvColourOffset(ULONG c)
{
    switch (c)
    {
    case RED:
        return 1;
    case GREEN:
        return 2;
    case YELLOW:
        return 3;
    case BLACK:
        return 4;
    // Brown and orange share one cell, so six offsets serve seven colours.
    case BROWN:
    case ORANGE:
        return 5;
    case GREY:
        return 6;
    default:
        return -1;
    }
}

// Buoy blocks by BOYSHP; barrel and super-buoy hold offsets 0 to 6 only.
struct BLOCK
{
    // base is the cell of the uncoloured buoy, last the highest offset that still belongs to the
    // shape.
    int base, last;
};
BLOCK prvBlock(ULONG shape, int fallbackBase)
{
    // A shape outside 1 to 8, including 255 for not given, gets the caller's fallback block, which
    // differs by buoy class.
    switch (shape)
    {
    case 1:
        return {60, 16};
    case 2:
        return {37, 16};
    case 3:
        return {94, 16};
    case 4:
        return {77, 16};
    case 5:
    case 8:
        return {111, 16};
    case 6:
        return {24, 6};
    case 7:
        return {128, 6};
    default:
        return {fallbackBase, 16};
    }
}

UCHAR prvIn(BLOCK b, int offset)
{
    // An offset the block does not hold falls back to the base cell. For shape 6, offset 13 would
    // give 24 + 13 = 37, the first cell of the shape 2 block; instead it gives 24.
    return (UCHAR)(b.base + (offset <= b.last ? offset : 0));
}

int prvLateralOffset(const NAVAID_DATA* a)
{
    // Returns 0 for any other pattern. Buoys then show the base cell of their block, while beacons
    // test for 0 and use cell 4.
    if (prvIs(a, {RED})) return 1;
    if (prvIs(a, {GREEN})) return 2;
    if (prvIs(a, {RED, GREEN})) return 15;
    if (prvIs(a, {GREEN, RED})) return 16;
    if (prvIs(a, {RED, GREEN, RED})) return 7;
    if (prvIs(a, {GREEN, RED, GREEN})) return 8;
    return 0;
}

// Cardinal offset by the colour pattern (9 north, 10 south, 11 east, 12 west), 0 for none;
// *category the CATCAM value that agrees with it.
int prvCardinalOffset(const NAVAID_DATA* a, ULONG* category)
{
    // The comma operator stores the category first and then returns the offset. When nothing
    // matches the category is 255, which is also the mark of a missing CATCAM, so callers must
    // test the offset before they compare categories.
    if (prvIs(a, {BLACK, YELLOW})) return *category = 1, 9;
    if (prvIs(a, {BLACK, YELLOW, BLACK})) return *category = 2, 11;
    if (prvIs(a, {YELLOW, BLACK})) return *category = 3, 10;
    if (prvIs(a, {YELLOW, BLACK, YELLOW})) return *category = 4, 12;
    return *category = 255, 0;
}

UCHAR prvIntBuoy(PL_CLASS cls, const NAVAID_DATA* a)
{
    // Gives the large cell, with PL_NO_SYMBOL reserved for classes that are not buoys;
    // pl_NavaidSymbol relies on that to go on to the beacons.
    const ULONG shape = a->ulBoyshp;
    const bool simpleShape = shape >= 1 && shape <= 5;
    const bool none = a->iNoInList == 0;
    switch (cls)
    {
    case PL_CLS_BOYLAT:
    {
        // Shapes outside 1 to 8 are turned into 1 here, so the fallback base is not reached.
        const BLOCK b = prvBlock(shape >= 1 && shape <= 8 ? shape : 1, 60);
        return none ? (UCHAR)b.base : prvIn(b, prvLateralOffset(a));
    }
    case PL_CLS_BOYCAR:
    {
        ULONG category;
        const int offset = prvCardinalOffset(a, &category);
        if (none && !simpleShape) return (UCHAR)prvBlock(shape, 77).base;
        // The buoy keeps its own shape only when colours and CATCAM agree. Shape 2 in black and
        // yellow with category 1 gives 37 + 9 = 46; with another category the next line gives 77 +
        // 9 = 86, the shape 4 cell, whatever the real shape.
        if (simpleShape && offset && a->ulCatcam == category) return prvIn(prvBlock(shape, 77), offset);
        return (UCHAR)(offset ? 77 + offset : 77);
    }
    case PL_CLS_BOYISD:
        if (none) return (UCHAR)prvBlock(shape, 77).base;
        // Other colours end at 90, which is 77 + 13: the same marking in the shape 4 block.
        return prvIs(a, {BLACK, RED, BLACK}) ? prvIn(prvBlock(shape, 77), 13) : 90;
    case PL_CLS_BOYSAW:
        if (none) return (UCHAR)prvBlock(shape, 77).base;
        // Either colour order is accepted, and other patterns get 91, that is 77 + 14.
        return prvIs(a, {WHITE, RED}) || prvIs(a, {RED, WHITE}) ? prvIn(prvBlock(shape, 77), 14) : 91;
    case PL_CLS_BOYSPP:
    {
        // Shape 8 and unknown shapes are drawn as shape 5.
        const BLOCK b = prvBlock(shape >= 1 && shape <= 7 ? shape : 5, 111);
        if (none) return (UCHAR)b.base;
        // Several colours, or a single one without an offset such as white, give -1 and so cell
        // 111, even when the shape is known.
        const int offset = a->iNoInList == 1 ? prvColourOffset(a->ulColour[0]) : -1;
        return offset > 0 ? prvIn(b, offset) : 111;
    }
    case PL_CLS_BOYINB:
    {
        if (none) return (UCHAR)prvBlock(shape, 60).base;
        const int offset = a->iNoInList == 1 ? prvColourOffset(a->ulColour[0]) : -1;
        // Only a single listed colour goes past this point, so offset - 1 below runs from 0 to 5.
        if (offset <= 0) return 138;
        // Installation buoys have colour runs of their own, six cells each and without an
        // uncoloured cell in front. Shape 6 uses 31 to 36, shape 2 uses 54 to 59 and the rest 135
        // to 140. Red with shape 2 gives 54 + 1 - 1 = 54.
        const int first = shape == 6 ? 31 : shape == 2 ? 54 : 135;
        return (UCHAR)(first + offset - 1);
    }
    default:
        return PL_NO_SYMBOL;
    }
}

UCHAR prvSpecialBeacon(const NAVAID_DATA* a)
{
    static constexpr UCHAR s_aCells[10] = {4, 4, 4, 4, 3, 6, 5, 4, 4, 5}; // COLOUR 2 to 11
    // The range test keeps the index within 0 to 9: yellow, 6, reads entry 4 and gets cell 3.
    // Several colours, or 255 for none, get cell 4.
    if (a->iNoInList == 1 && a->ulColour[0] >= 2 && a->ulColour[0] <= 11) return s_aCells[a->ulColour[0] - 2];
    return 4;
}

PL_SYMBOL prvIntBeacon(PL_CLASS cls, const NAVAID_DATA* a, PL_TOGGLE oldEyes, double range)
{
    UCHAR cell = 4;
    ULONG category = 255;
    const int cardinal = prvCardinalOffset(a, &category);
    switch (cls)
    {
    case PL_CLS_BCNCAR:
        // The cardinal offsets 9 to 12 are themselves the cell numbers for beacons; no block base
        // is added.
        cell = cardinal ? (UCHAR)cardinal : 4;
        break;
    case PL_CLS_BCNISD:
        cell = 13;
        break;
    case PL_CLS_BCNSAW:
        cell = 14;
        break;
    case PL_CLS_BCNSPP:
        cell = prvSpecialBeacon(a);
        break;
    // Lateral beacons are handled here together with any class not named above.
    default:
    {
        const int lateral = prvLateralOffset(a);
        cell = lateral ? (UCHAR)lateral : 4;
        break;
    }
    }
    // The small symbol uses the same cell number, in its own slot, unless a shape below sets it
    // apart.
    UCHAR small = cell;
    const ULONG shape = a->ulBcnshp;
    // Without colours the shape decides and overrides the cell chosen by class. Shapes not listed
    // keep the class cell.
    if (a->iNoInList == 0)
    {
        if (shape == 1) cell = small = 18;
        if (shape == 3) cell = 23, small = 19;
        if (shape == 4) cell = small = 17;
        if (shape == 6) cell = 152, small = 137;
    }
    else if (shape == 5 || shape == 7)
    {
        // Shapes 5 and 7 demand that colours and CATCAM agree for a cardinal mark; otherwise the
        // general cell 4 is shown.
        if (cls == PL_CLS_BCNCAR && !(cardinal && a->ulCatcam == category)) cell = small = 4;
        if (cls == PL_CLS_BCNSPP && a->iNoInList == 1)
        {
            const ULONG c = a->ulColour[0];
            cell = small = c == BLACK                    ? 4
                           : c == YELLOW                 ? 3
                           : c == GREY                   ? 6
                           : (c == BROWN || c == ORANGE) ? 5
                                                         : cell;
        }
    }
    return prvNavSized(oldEyes, range, cell, small);
}

// Rows of a TOPSHP table: shape, large, small (red and green variants where they differ).
PL_SYMBOL prvTopmark(const NAVAID_DATA* a, PL_PRESENTATION presentation, PL_TOGGLE oldEyes, double range)
{
    const ULONG t = a->ulTopshp;
    // Only the first colour matters here, so red, green counts as red.
    const bool red = a->iNoInList >= 1 && a->ulColour[0] == RED;
    const bool green = a->iNoInList >= 1 && a->ulColour[0] == GREEN;
    UCHAR large = PL_NO_SYMBOL, small = PL_NO_SYMBOL;
    // Both cells are set together; in each row below, the small one lies 23 below the large one,
    // as in 170 and 147.
    auto set = [&](UCHAR l, UCHAR s) { large = l, small = s; };
    if (t == 4) set(170, 147);
    if (t == 10) set(168, 145);
    if (t == 11) set(167, 144);
    if (t == 13) set(165, 142);
    if (t == 14) set(166, 143);
    // These shapes have a symbol in the INT presentation only. In the other one they leave large
    // unset and the topmark is not drawn.
    if (presentation == PL_TOGGLE_INT)
    {
        if (t == 1) red ? set(176, 153) : green ? set(177, 154) : set(163, 140);
        if (t == 2) set(164, 141);
        if (t == 3) red ? set(178, 155) : set(169, 146);
        if (t == 5) red ? set(174, 151) : green ? set(175, 152) : set(171, 148);
        if (t == 6) set(172, 149);
        if (t == 7) set(173, 150);
    }
    if (large == PL_NO_SYMBOL) return s_none;
    return prvNavSized(oldEyes, range, large, small);
}

// Classes both presentations draw alike; false when cls is none of them.
bool prvCommonAid(PL_CLASS cls, const NAVAID_DATA* a, PL_PRESENTATION presentation, PL_TOGGLE oldEyes,
                  double range, PL_SYMBOL* out)
{
    // *out is written only when the result is true, so the caller must not read it after false.
    switch (cls)
    {
    case PL_CLS_DAYMAR:
    {
        const ULONG t = a->ulTopshp;
        *out = prvNavLarge(oldEyes, t == 24 ? 154 : t == 25 ? 155 : 153);
        return true;
    }
    case PL_CLS_FOGSIG:
        *out = prvNavLarge(oldEyes, 156);
        return true;
    case PL_CLS_LITFLT:
        *out = prvNavSized(oldEyes, range, 157, 138);
        return true;
    case PL_CLS_LITVES:
        *out = prvNavSized(oldEyes, range, 158, 139);
        return true;
    case PL_CLS_RADRFL:
        *out = prvNavLarge(oldEyes, 159);
        return true;
    // Category 1 has a symbol of its own and category 2 shares cell 160 with RDOSTA; any other or
    // missing category gets a cell from the point slot.
    case PL_CLS_RADSTA:
        *out = a->ulCatras == 1   ? prvNavLarge(oldEyes, 151)
               : a->ulCatras == 2 ? prvNavLarge(oldEyes, 160)
                                  : prvPoint(oldEyes, 10);
        return true;
    case PL_CLS_RDOSTA:
        *out = prvNavLarge(oldEyes, 160);
        return true;
    case PL_CLS_RETRFL:
        *out = prvNavLarge(oldEyes, 162);
        return true;
    case PL_CLS_RTPBCN:
        *out = prvNavLarge(oldEyes, 161);
        return true;
    // Returning true with an empty symbol stops the search. With false, the class would end up
    // with the default point symbol.
    case PL_CLS_RADLNE:
        *out = s_none;
        return true;
    case PL_CLS_TOPMAR:
        *out = prvTopmark(a, presentation, oldEyes, range);
        return true;
    default:
        return false;
    }
}

PL_SYMBOL prvUsAid(PL_CLASS cls, const NAVAID_DATA* a, PL_TOGGLE oldEyes, double range)
{
    switch (cls)
    {
    case PL_CLS_BCNCAR:
        return prvNavSized(oldEyes, range, 4, 4);
    case PL_CLS_BCNISD:
    {
        const UCHAR c = prvIs(a, {BLACK, RED, BLACK}) ? 13 : 4;
        return prvNavSized(oldEyes, range, c, c);
    }
    case PL_CLS_BCNSAW:
    {
        const UCHAR c = prvIs(a, {WHITE, RED}) || prvIs(a, {RED, WHITE}) ? 14 : 4;
        return prvNavSized(oldEyes, range, c, c);
    }
    case PL_CLS_BCNSPP:
    {
        const UCHAR c = prvSpecialBeacon(a);
        return prvNavSized(oldEyes, range, c, c);
    }
    case PL_CLS_BCNLAT:
    {
        // The sides are told apart by the first colour of the accepted patterns, and MARSYS then
        // picks the cell: red gives 19 for system 1 and 21 for system 2, green gives 22 and 20.
        // Any other system, or none, falls back to cells 1 and 2.
        const bool red = prvIs(a, {RED}) || prvIs(a, {RED, GREEN}) || prvIs(a, {RED, GREEN, RED});
        const bool green = prvIs(a, {GREEN}) || prvIs(a, {GREEN, RED}) || prvIs(a, {GREEN, RED, GREEN});
        if (red) return prvNavLarge(oldEyes, a->ulMarsys == 1 ? 19 : a->ulMarsys == 2 ? 21 : 1);
        if (green) return prvNavLarge(oldEyes, a->ulMarsys == 1 ? 22 : a->ulMarsys == 2 ? 20 : 2);
        // A pattern that is neither red nor green is drawn only when it has at least four colours;
        // shorter lists, including an empty one, draw nothing.
        return a->iNoInList >= 4 ? prvNavLarge(oldEyes, 4) : s_none;
    }
    case PL_CLS_BOYCAR:
        // Colours and shape are ignored here; only the size rule chooses between the two cells.
        return prvNavSized(oldEyes, range, 81, 77);
    case PL_CLS_BOYINB:
        return prvNavLarge(oldEyes, prvSingle(a, RED) ? 142 : prvSingle(a, GREEN) ? 143 : 141);
    case PL_CLS_BOYISD:
        return prvNavLarge(oldEyes, 147);
    case PL_CLS_BOYLAT:
    {
        UCHAR c = 141;
        // The patterns exclude one another, so at most one of these assignments takes effect and
        // their order is free.
        if (prvIs(a, {RED})) c = 142;
        if (prvIs(a, {RED, GREEN})) c = 149;
        if (prvIs(a, {RED, GREEN, RED})) c = 145;
        if (prvIs(a, {GREEN})) c = 143;
        if (prvIs(a, {GREEN, RED})) c = 150;
        if (prvIs(a, {GREEN, RED, GREEN})) c = 146;
        return prvNavLarge(oldEyes, c);
    }
    case PL_CLS_BOYSAW:
        return prvNavLarge(oldEyes, 148);
    case PL_CLS_BOYSPP:
        return prvNavLarge(oldEyes, prvSingle(a, YELLOW) ? 144 : prvIs(a, {RED, GREEN}) ? 149 : 141);
    default:
        return prvPoint(oldEyes, 17);
    }
}

bool prvIsOneOf(PL_CLASS cls, std::initializer_list<PL_CLASS> set)
{
    for (PL_CLASS c : set)
        if (c == cls) return true;
    return false;
}

bool prvUsBuoy(PL_CLASS c)
{
    // Cardinal buoys are left out, so a light on one is not treated as standing on an aid in the
    // US presentation.
    return prvIsOneOf(c, {PL_CLS_BOYINB, PL_CLS_BOYISD, PL_CLS_BOYLAT, PL_CLS_BOYSAW, PL_CLS_BOYSPP});
}

bool prvIntAid(PL_CLASS c)
{
    // A superset of the US list that adds the beacons and the cardinal buoy.
    return prvUsBuoy(c) || prvIsOneOf(c, {PL_CLS_BCNCAR, PL_CLS_BCNISD, PL_CLS_BCNLAT, PL_CLS_BCNSAW,
                                          PL_CLS_BCNSPP, PL_CLS_BOYCAR});
}

PL_SYMBOL prvOnAidFlare(ULONG c, PL_TOGGLE oldEyes, double range)
{
    // Colours other than red, green and yellow, including 255 for none, use the first flare. The
    // small slot counts from 0 where the large ones count from 1, hence the subtraction in the
    // next line.
    const UCHAR large = c == RED ? 2 : c == GREEN ? 3 : c == YELLOW ? 4 : 1;
    return pl_SizeRule(oldEyes, range, s_ucLightsOE, s_ucLights, s_ucLightsSmall, large, (UCHAR)(large - 1));
}

WL_COLOR prvSectorColour(ULONG c)
{
    // White and yellow share colour 11, and a missing colour, stored as 255, ends in the default.
    switch (c)
    {
    case 1:
    case 6:
        return 11;
    case 3:
        return 9;
    case 4:
        return 10;
    default:
        return 13;
    }
}

// Sector from s1 clockwise to s2 in degrees, as a start and a width.
void prvSpan(const SECTOR_DATA& s, double* start, double* width)
{
    *start = s.fSectr1;
    *width = s.fSectr2 - s.fSectr1;
    // A sector through north has its second limit below the first: 350 to 10 gives -340, corrected
    // to a width of 20. Equal limits give width 0, which is why prvWhole has to be asked first.
    if (*width < 0) *width += 360.0;
}

bool prvOverlaps(const SECTOR_DATA& a, const SECTOR_DATA& b)
{
    double sa, wa, sb, wb;
    prvSpan(a, &sa, &wa);
    prvSpan(b, &sb, &wb);
    const auto inside = [](double angle, double start, double width)
    {
        // std::fmod keeps the sign of its first operand, so a negative result is moved up into 0
        // to 360.
        double d = std::fmod(angle - start, 360.0);
        if (d < 0) d += 360.0;
        return d < width;
    };
    // Two sectors overlap when the start of one lies inside the other. The end does not count as
    // inside, so 0 to 90 and 90 to 180 merely touch and are not reported.
    return inside(sa, sb, wb) || inside(sb, sa, wa);
}

bool prvWhole(const SECTOR_DATA& s)
{
    // Equal limits, or a limit that was never given, mean a light seen all round.
    return s.fSectr1 == s.fSectr2 || s.fSectr1 == PL_SECTOR_NONE || s.fSectr2 == PL_SECTOR_NONE;
}
} // namespace

void pl_ClearLightGroupData(LIGHT_GROUPDATA* g)
{
    // 255 marks a value as not given throughout this group. fValnmr is left alone, since
    // pl_AddLightToGroup copies a whole record over the entry before it is used.
    for (int i = 0; i < PL_GROUP_ENTRIES; ++i)
    {
        LIGHT_DATA& l = g->sLightData[i];
        for (int k = 0; k < 15; ++k)
            l.ulColour[k] = l.ulCatlit[k] = l.ulLitvis[k] = 255;
        g->sSectorData[i] = {PL_SECTOR_NONE, PL_SECTOR_NONE, FALSE};
    }
    // iIndex is the last entry in use, not a count, so -1 means empty. It must be set before the
    // first add, which increments it.
    g->iIndex = -1;
}

void pl_ClearNavaidGroupData(NAVAID_GROUPDATA* g)
{
    for (int i = 0; i < PL_GROUP_ENTRIES; ++i)
    {
        g->ucObjtype[i] = 255;
        NAVAID_DATA& a = g->sNavaidData[i];
        for (ULONG& c : a.ulColour)
            c = 255;
        a.ulCatras = a.ulTopshp = a.ulMarsys = a.ulBoyshp = a.ulBcnshp = a.ulCatcam = 255;
        // Pattern tests compare this length first, so zero is what makes an entry colourless, not
        // the 255 values.
        a.iNoInList = 0;
    }
    g->iIndex = -1;
}

ERRORCODE pl_AddLightToGroup(LIGHT_GROUPDATA* g, const LIGHT_DATA* light, const SECTOR_DATA* sector)
{
    // Checked before the increment, so a full group stays as it was and the caller gets an error.
    if (g->iIndex + 1 >= PL_GROUP_ENTRIES) return PL_ERR_GROUP_FULL;
    ++g->iIndex;
    g->sLightData[g->iIndex] = *light;
    g->sSectorData[g->iIndex] = *sector;
    return PL_SUCCESS;
}

ERRORCODE pl_AddNavaidToGroup(NAVAID_GROUPDATA* g, PL_CLASS cls, const NAVAID_DATA* aid)
{
    if (g->iIndex + 1 >= PL_GROUP_ENTRIES) return PL_ERR_GROUP_FULL;
    ++g->iIndex;
    // The class is kept beside the data in a parallel array; both use the same index.
    g->ucObjtype[g->iIndex] = (UCHAR)cls;
    g->sNavaidData[g->iIndex] = *aid;
    return PL_SUCCESS;
}

bool pl_LightStandsOnAid(const NAVAID_GROUPDATA* g, PL_PRESENTATION presentation)
{
    // Looks only at aids already added, so an aid read after its light does not change that
    // light's symbol. An empty group has iIndex -1 and skips the loop.
    for (int i = 0; i <= g->iIndex && i < PL_GROUP_ENTRIES; ++i)
    {
        const PL_CLASS c = (PL_CLASS)g->ucObjtype[i];
        if (presentation == PL_TOGGLE_INT && prvIntAid(c)) return true;
        if (presentation == PL_TOGGLE_US && prvUsBuoy(c)) return true;
    }
    return false;
}

PL_SYMBOL pl_SizeRule(PL_TOGGLE oldEyes, double range, BMAPTYPE oeSlot, BMAPTYPE largeSlot,
                      BMAPTYPE smallSlot, UCHAR largeCell, UCHAR smallCell)
{
    // Old eyes and a close range, up to and including 0.5, each raise the symbol one step. Both
    // together use the old-eyes slot, one alone the large slot and neither the small one. A range
    // of 1.5 with old eyes off therefore gives the small symbol.
    const bool oe = prvOE(oldEyes), near = range <= 0.5;
    if (oe && near) return {oeSlot, largeCell};
    if (oe || near) return {largeSlot, largeCell};
    return {smallSlot, smallCell};
}

PL_SYMBOL pl_SectorLightSymbol(bool onAid, PL_PRESENTATION presentation, PL_TOGGLE oldEyes, double range)
{
    // The US presentation has one sector symbol, whether or not the light stands on an aid and
    // whatever the range.
    if (presentation == PL_TOGGLE_US) return prvPoint(oldEyes, 52);
    if (onAid) return prvPoint(oldEyes, 53);
    const bool oe = prvOE(oldEyes), near = range <= 0.5;
    if (oe && near) return {s_ucNewLightsOE, prvNewLightsCell(12)};
    // Here both sizes live in the same slot, so the step in size is made by cell: 12 for the
    // larger, 4 for the smaller.
    return {s_ucLightsSmall, (UCHAR)(oe || near ? 12 : 4)};
}

PL_SYMBOL pl_LightSymbol(PL_CLASS carrier, const LIGHT_DATA* light, PL_PRESENTATION presentation,
                         PL_TOGGLE oldEyes, double range)
{
    // Only the first colour and the first category choose the symbol; further values are ignored.
    const ULONG c = light->ulColour[0], k = light->ulCatlit[0];
    const BMAPTYPE lights = prvOE(oldEyes) ? s_ucLightsOE : s_ucLights;
    const bool onAid =
        prvIntAid(carrier) ||
        prvIsOneOf(carrier, {PL_CLS_BRIDGE, PL_CLS_BUISGL, PL_CLS_DAYMAR, PL_CLS_LITFLT, PL_CLS_LITVES,
                             PL_CLS_LNDMRK, PL_CLS_MORFAC, PL_CLS_OFSPLF, PL_CLS_PILPNT, PL_CLS_SLCONS});
    if (presentation == PL_TOGGLE_INT)
    {
        // In the INT presentation standing on an aid outranks the light category. The US branch
        // below tests the category first.
        if (onAid) return prvOnAidFlare(c, oldEyes, range);
        if (k == 8 || k == 11) return {lights, 0};
        if (k == 9) return {lights, 9};
        // An absent VALNMR was read as 0 and so falls on the shorter side.
        const bool far = light->fValnmr >= 15;
        // The cells come in four blocks of four colours: 13 to 16 and 5 to 8 for a range of 15 or
        // more, 17 to 20 and 21 to 24 below it. A red light of range 10 gets large 18 and small
        // 22, and with old eyes at close range prvNewLightsCell turns 18 into cell 2.
        UCHAR large = far ? 13 : 17, small = far ? 5 : 21;
        if (c == GREEN) large = far ? 15 : 19, small = far ? 7 : 23;
        if (c == YELLOW) large = far ? 16 : 20, small = far ? 8 : 24;
        if (c == RED) large = far ? 14 : 18, small = far ? 6 : 22;
        const bool oe = prvOE(oldEyes), near = range <= 0.5;
        if (oe && near) return {s_ucNewLightsOE, prvNewLightsCell(large)};
        if (oe || near) return {s_ucLightsSmall, large};
        return {s_ucLightsSmall, small};
    }
    if (presentation == PL_TOGGLE_US)
    {
        if (k == 8 || k == 11) return {lights, 0};
        if (k == 9) return {lights, 9};
        // Flares on US buoys have cells of their own and do not change slot with the view range.
        if (prvUsBuoy(carrier))
            return {lights, (UCHAR)(c == RED ? 11 : c == GREEN ? 12 : c == YELLOW ? 13 : 10)};
        return prvOnAidFlare(c, oldEyes, range);
    }
    // Reached only when the presentation is neither INT nor US; cell 0 is then used at each size.
    return pl_SizeRule(oldEyes, range, s_ucLightsOE, s_ucLights, s_ucLightsSmall, 0, 0);
}

PL_SYMBOL pl_NavaidSymbol(PL_CLASS cls, const NAVAID_DATA* aid, PL_PRESENTATION presentation,
                          PL_TOGGLE oldEyes, double range)
{
    if (presentation != PL_TOGGLE_INT && presentation != PL_TOGGLE_US) return s_none;
    PL_SYMBOL common;
    // The shared classes must be tried first: both presentation branches would turn them into the
    // default point symbol.
    if (prvCommonAid(cls, aid, presentation, oldEyes, range, &common)) return common;
    if (presentation == PL_TOGGLE_US) return prvUsAid(cls, aid, oldEyes, range);
    const UCHAR buoy = prvIntBuoy(cls, aid);
    // Each large buoy cell has its small twin four cells lower: a red buoy of shape 2 is 38 large
    // and 34 small. The lowest buoy cell is 24, so the subtraction cannot wrap.
    if (buoy != PL_NO_SYMBOL) return prvNavSized(oldEyes, range, buoy, (UCHAR)(buoy - 4));
    if (prvIsOneOf(cls, {PL_CLS_BCNCAR, PL_CLS_BCNISD, PL_CLS_BCNLAT, PL_CLS_BCNSAW, PL_CLS_BCNSPP}))
        return prvIntBeacon(cls, aid, oldEyes, range);
    return prvPoint(oldEyes, 17);
}

ERRORCODE plr_DrawOrientedBeam(GR_CONTEXT* gc, SINT x, SINT y, const double* angle)
{
    // The angle is in radians. The line starts 5 units away from the light and runs on for 140
    // more, leaving the centre free for the symbol.
    const double c = std::cos(*angle), s = std::sin(*angle);
    ERRORCODE e;
    // This replaces the drawing tool set by the caller, so pl_DrawLightSectors has to draw its arc
    // before the beams.
    if (GP_bIsError(e = plu_PrepareWLForDrawing(gc, GR_MODE_REPLACE, 1, 8, 0, 4))) return e;
    gr_ResetPattern(gc);
    const SINT x0 = x + (SINT)(5 * c), y0 = y + (SINT)(5 * s);
    if (GP_bIsError(e = gr_SetAbsPenPos(gc, x0, y0))) return e;
    if (GP_bIsError(e = gr_DrawRelLine(gc, (SINT)(140 * c), (SINT)(140 * s)))) return e;
    return gr_SetPatternStatus(gc, FALSE);
}

ERRORCODE pl_DrawLightSectors(GR_CONTEXT* gc, SINT x, SINT y, double rotation, const LIGHT_GROUPDATA* g)
{
    // The count is capped at the array size, and an empty group gives 0.
    const int count = g->iIndex + 1 < PL_GROUP_ENTRIES ? g->iIndex + 1 : PL_GROUP_ENTRIES;
    ERRORCODE e;
    for (int i = 0; i < count; ++i)
    {
        const SECTOR_DATA& s = g->sSectorData[i];
        if (!s.bIsSectorPresent) continue;
        const LIGHT_DATA& l = g->sLightData[i];
        const ULONG litvis = l.ulLitvis[0];
        // These visibility values are drawn in a fixed colour and line type; the light's own
        // colour is used only for the others.
        const bool faint = litvis == 3 || litvis == 7 || litvis == 8;
        e = faint ? plu_PrepareWLForDrawing(gc, GR_MODE_REPLACE, 2, 8, 0, 2)
                  : plu_PrepareWLForDrawing(gc, GR_MODE_REPLACE, 2, prvSectorColour(l.ulColour[0]), 0, 0);
        if (GP_bIsError(e)) return e;
        // The wide tool at width 1 for the dashed sectors.
        if (faint && GP_bIsError(e = gr_SetPixelSize(gc, 1))) return e;
        if (GP_bIsError(e = gr_SetAbsPenPos(gc, x, y))) return e;
        if (prvWhole(s))
        {
            // The full circle is made of two half arcs of radius 30. The pen is put back on the
            // light in between, so the second half does not depend on where the first left it.
            if (GP_bIsError(e = gr_DrawArc(gc, 0, 0, 0, s_dPi, 30))) return e;
            if (GP_bIsError(e = gr_SetAbsPenPos(gc, x, y))) return e;
            if (GP_bIsError(e = gr_DrawArc(gc, 0, 0, s_dPi, 2 * s_dPi, 30))) return e;
        }
        else
        {
            // Sector limits are bearings seen from seaward, so the limit line runs from the light
            // towards the observer. With no rotation a limit of 0 becomes -90 degrees and a limit
            // of 90 becomes -180. Bearings grow clockwise while these angles shrink, which is why
            // the arc below runs from a2 to a1.
            const double a1 = rotation + (-90.0 - s.fSectr1) * s_dPi / 180.0;
            const double a2 = rotation + (-90.0 - s.fSectr2) * s_dPi / 180.0;
            double start, width;
            prvSpan(s, &start, &width);
            SINT radius = 60;
            for (int k = 0; k < count; ++k)
            {
                const SECTOR_DATA& o = g->sSectorData[k];
                if (k == i || !o.bIsSectorPresent || prvWhole(o)) continue;
                double os, ow;
                prvSpan(o, &os, &ow);
                // A narrower sector moves out to radius 90 when a wider one overlaps it, so that
                // both arcs stay visible. For 10 to 40 inside 0 to 180 the first gets 90 and the
                // second keeps 60. Sectors of equal width both stay at 60.
                if (ow > width && prvOverlaps(s, o)) radius = 90;
            }
            if (GP_bIsError(e = gr_DrawArc(gc, 0, 0, a2, a1, radius))) return e;
            if (GP_bIsError(e = plr_DrawOrientedBeam(gc, x, y, &a2))) return e;
            if (GP_bIsError(e = plr_DrawOrientedBeam(gc, x, y, &a1))) return e;
        }
        if (GP_bIsError(e = plu_ResetWL(gc))) return e;
    }
    return PL_SUCCESS;
}

namespace
{
// The first 15 values of a list into out, 255 behind them; the count read.
ERRORCODE prvList15(MAPCONTEXT2* map, FEATURECONTEXT2* o, U16 code, ULONG out[15], int* count)
{
    UCHAR values[PL_LIST_VALUES];
    int n = 0;
    PL_TRY_SUCCESS(pl_ReadList(map, o, code, values, &n));
    // Values beyond the fifteenth are dropped, yet the count handed back is that of the whole list
    // and may be larger than 15.
    for (int i = 0; i < 15; ++i)
        out[i] = i < n ? values[i] : 255;
    if (count) *count = n;
    return PL_SUCCESS;
}

ERRORCODE prvReadLight(MAPCONTEXT2* map, FEATURECONTEXT2* o, PL_TOGGLE sectorsOn, LIGHT_DATA* l,
                       SECTOR_DATA* s)
{
    PL_TRY_SUCCESS(prvList15(map, o, PL_ATT_COLOUR, l->ulColour, nullptr));
    PL_TRY_SUCCESS(prvList15(map, o, PL_ATT_CATLIT, l->ulCatlit, nullptr));
    PL_TRY_SUCCESS(prvList15(map, o, PL_ATT_LITVIS, l->ulLitvis, nullptr));
    bool present;
    l->fValnmr = 0;
    PL_TRY_SUCCESS(pl_ReadReal(map, o, PL_ATT_VALNMR, &l->fValnmr, &present));
    // Clears the value again in case the read left something in it without finding the attribute.
    if (!present) l->fValnmr = 0;
    *s = {PL_SECTOR_NONE, PL_SECTOR_NONE, FALSE};
    // With sectors off the limits are not even read, and the light is symbolised as an ordinary
    // one.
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
        // An attribute that exists without a value still makes this a sector light. Its limit
        // stays PL_SECTOR_NONE, so prvWhole later has it drawn as a full circle.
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
    int n = 0;
    PL_TRY_SUCCESS(prvList15(map, o, PL_ATT_COLOUR, a->ulColour, &n));
    // This is the full list length, which keeps a long list from passing for one of the short
    // colour patterns.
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
        PL_TRY_SUCCESS(pl_ReadFirst(map, o, f.code, &v, &present));
        *f.out = present ? v : 255;
    }
    return PL_SUCCESS;
}

// The view range of the map; false when the query fails.
bool prvRange(MAPCONTEXT2* map, int fixedRange, double* range)
{
    *range = 1.5;
    // A fixed range skips the map query and uses 1.5, which is above the 0.5 limit for large
    // symbols.
    return fixedRange || ctk2r_GetViewRange(map, range) == CH2_SUCCESS;
}

U32 prvPack(PL_SYMBOL s, PIXELPOS* hotSpot)
{
    const bitmapinfo_str b = pl_BitmapInfo(s);
    // The hot spot is looked up for the empty symbol too, so a caller that asked for one gets it
    // set on each path.
    if (hotSpot) *hotSpot = plt_GetHotSpot(b.type, b.ndx, nullptr);
    return pl_PackBitmapInfo(b);
}

void prvStore(U32 packed, bitmapinfo_str* symbol)
{
    // Callers may pass null when they need only the hot spot or the group records.
    if (symbol) *symbol = pl_UnpackBitmapInfo(packed);
}
} // namespace

bitmapinfo_str pl_BitmapInfo(PL_SYMBOL s)
{
    return {s.type, s.cell, 1, 1};
}

U32 pl_PackBitmapInfo(bitmapinfo_str b)
{
    // One byte per field, from the type in the lowest to zy in the highest. Type 53 and cell 38
    // with both factors 1 pack to 0x01012635. The casts come before the shifts because a byte
    // would be promoted to signed int, where a large zy shifted by 24 would overflow.
    return (U32)b.type | (U32)b.ndx << 8 | (U32)b.zx << 16 | (U32)b.zy << 24;
}

bitmapinfo_str pl_UnpackBitmapInfo(U32 packed)
{
    // The exact reverse of pl_PackBitmapInfo; the field order must be changed in both together.
    return {(BMAPTYPE)(packed & 0xFF), (BMAPTABLENDX)(packed >> 8 & 0xFF), (UCHAR)(packed >> 16 & 0xFF),
            (UCHAR)(packed >> 24)};
}

U32 pl_ProcessNavaidBitmaps(MAPCONTEXT2* map, UCHAR objectClass, const NAVAID_DATA* aid, PIXELPOS* hotSpot,
                            PL_PRESENTATION presentation, PL_TOGGLE oldEyes)
{
    double range;
    // A failed range query gives the empty symbol, not an error, because the return value has no
    // room for one.
    if (!prvRange(map, 0, &range)) return prvPack(s_none, hotSpot);
    return prvPack(pl_NavaidSymbol((PL_CLASS)objectClass, aid, presentation, oldEyes, range), hotSpot);
}

U32 pl_ProcessLightBitmaps(MAPCONTEXT2* map, UCHAR carrier, const LIGHT_DATA* light, PIXELPOS* hotSpot,
                           PL_PRESENTATION presentation, PL_TOGGLE oldEyes, int fixedRange)
{
    double range;
    if (!prvRange(map, fixedRange, &range)) return prvPack(s_none, hotSpot);
    return prvPack(pl_LightSymbol((PL_CLASS)carrier, light, presentation, oldEyes, range), hotSpot);
}

ERRORCODE pl_GetNavaidSymbol(MAPCONTEXT2* map, FEATURECONTEXT2* object, PIXELPOS* hotSpot,
                             PL_PRESENTATION presentation, PL_TOGGLE oldEyes, bitmapinfo_str* symbol)
{
    const PL_CLASS cls = pl_ClassOfObject(object);
    if (cls == PL_CLS_LIGHTS)
    {
        LIGHT_DATA l;
        SECTOR_DATA s;
        // Sectors are switched off because this lookup treats the object alone: it neither reads
        // nor changes the group records.
        PL_TRY_SUCCESS(prvReadLight(map, object, PL_TOGGLE_OFF, &l, &s));
        prvStore(pl_ProcessLightBitmaps(map, (UCHAR)PL_CLS_LIGHTS, &l, hotSpot, presentation, oldEyes, 0),
                 symbol);
    }
    else
    {
        NAVAID_DATA a;
        PL_TRY_SUCCESS(prvReadAid(map, object, &a));
        prvStore(pl_ProcessNavaidBitmaps(map, (UCHAR)cls, &a, hotSpot, presentation, oldEyes), symbol);
    }
    return PL_SUCCESS;
}

ERRORCODE pl_DrawNavaidGroup(MAPCONTEXT2* map, const NAVAID_GROUPDATA* navaids, SINT index,
                             bitmapinfo_str* symbol, PIXELPOS* hotSpot, PL_PRESENTATION presentation,
                             PL_TOGGLE oldEyes)
{
    // An index outside the group is not an error; the caller receives the empty symbol and
    // PL_SUCCESS.
    if (index < 0 || index > navaids->iIndex || index >= PL_GROUP_ENTRIES)
        prvStore(prvPack(s_none, hotSpot), symbol);
    else
        prvStore(pl_ProcessNavaidBitmaps(map, navaids->ucObjtype[index], &navaids->sNavaidData[index],
                                         hotSpot, presentation, oldEyes),
                 symbol);
    return PL_SUCCESS;
}

ERRORCODE pl_DrawLightGroup(MAPCONTEXT2* map, const LIGHT_GROUPDATA* lights, const NAVAID_GROUPDATA* navaids,
                            SINT index, bitmapinfo_str* symbol, PIXELPOS* hotSpot,
                            PL_PRESENTATION presentation, PL_TOGGLE oldEyes, int fixedRange)
{
    double range;
    const bool inGroup = index >= 0 && index <= lights->iIndex && index < PL_GROUP_ENTRIES;
    // The range is queried only for a valid index, and it is set before any use below because both
    // failures leave through this branch.
    if (!inGroup || !prvRange(map, fixedRange, &range))
    {
        prvStore(prvPack(s_none, hotSpot), symbol);
        return PL_SUCCESS;
    }
    // The group is reduced to a yes or no here. An ordinary light then passes PL_CLS_BOYSPP as its
    // carrier, simply because that class counts as an aid in both presentations, and PL_CLS_OTHER
    // when there is no aid.
    const bool onAid = pl_LightStandsOnAid(navaids, presentation);
    if (lights->sSectorData[index].bIsSectorPresent)
        prvStore(prvPack(pl_SectorLightSymbol(onAid, presentation, oldEyes, range), hotSpot), symbol);
    else
        prvStore(pl_ProcessLightBitmaps(map, (UCHAR)(onAid ? PL_CLS_BOYSPP : PL_CLS_OTHER),
                                        &lights->sLightData[index], hotSpot, presentation, oldEyes,
                                        fixedRange),
                 symbol);
    return PL_SUCCESS;
}

ERRORCODE pl_DrawNavaids(MAPCONTEXT2* map, FEATURECONTEXT2* object, GR_CONTEXT* gc, bitmapinfo_str* symbol,
                         PIXELPOS* hotSpot, SINT x, SINT y, double rotation, char* text,
                         PL_TOGGLE lightSectors, PL_PRESENTATION presentation, NAVAID_GROUPDATA* navaids,
                         LIGHT_GROUPDATA* lights, PL_TOGGLE oldEyes, int fixedRange)
{
    // The text buffer is optional and is only ever emptied here.
    if (text) text[0] = 0;
    // Called once for each object of a position. Every call adds one record to navaids or lights,
    // and both groups must have been cleared before the first call. A light should come after its
    // aid, because its symbol depends on the aids gathered so far.
    const PL_CLASS cls = pl_ClassOfObject(object);
    if (cls == PL_CLS_LIGHTS)
    {
        LIGHT_DATA l;
        SECTOR_DATA s;
        PL_TRY_SUCCESS(prvReadLight(map, object, lightSectors, &l, &s));
        PL_TRY_SUCCESS(pl_AddLightToGroup(lights, &l, &s));
        // iIndex now points at the record just added, so the symbol returned belongs to this
        // object.
        pl_DrawLightGroup(map, lights, navaids, lights->iIndex, symbol, hotSpot, presentation, oldEyes,
                          fixedRange);
    }
    else
    {
        NAVAID_DATA a;
        PL_TRY_SUCCESS(prvReadAid(map, object, &a));
        PL_TRY_SUCCESS(pl_AddNavaidToGroup(navaids, cls, &a));
        pl_DrawNavaidGroup(map, navaids, navaids->iIndex, symbol, hotSpot, presentation, oldEyes);
    }
    // The last object of the group draws the group's sectors and empties the records.
    if (!object->sFeatureRecordInfo.bGroupFlag)
    {
        // Sectors wait for the last object because each radius depends on all the other sectors.
        // Without a drawing context they are skipped, but the records are still emptied for the
        // next position.
        if (gc) PL_TRY_SUCCESS(pl_DrawLightSectors(gc, x, y, rotation, lights));
        pl_ClearLightGroupData(lights);
        pl_ClearNavaidGroupData(navaids);
    }
    return PL_SUCCESS;
}

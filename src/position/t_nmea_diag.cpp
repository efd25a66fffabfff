// GPS diagnostic view (layer 152): time, position, source and fix type on the left; a sky
// chart of every tracked GPS and GLONASS satellite with labelled signal bars; card, course,
// speed, signal summaries, position error and HDOP on the right. Drawn from the store alone on
// the view task's thread; nothing lasts between redraws but the label-limit tables.
#include "cards/t_mmc.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_circle.h"
#include "graphics/g_line.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "nav/u_nav.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
// Label anchor of angle a relative to the chart centre (about 131 pixels out).
POINT prvLabelOffset(S32 a)
{
    // Adding 512 before the product with 64 is half a unit of the shift, so it rounds. With sines
    // scaled to 65536 a full sine gives 64, and 64 * 41 / 20 = 131. The cosine goes to y: north
    // has the larger y, so y grows upward on this view.
    return POINT{((U_NAV_nIntSin(a) + 512) * 64 >> 16) * 41 / 20,
                 ((U_NAV_nIntCos(a) + 512) * 64 >> 16) * 41 / 20};
}

// Two labels overlap unless their anchors lie more than a box height (25) apart vertically or
// 70 pixels apart horizontally (side by side the boxes may share the empty ends of their bars).
constexpr S32 kLabelPitchX = 70, kLabelHeight = 25;

// For each label angle, the nearest angles below and above at which a second label no longer
// overlaps it. With exact sines a label at 0 needs its neighbour at 33 degrees, where the 70
// pixels across are reached, while one at 90 needs it at 102, where the height is enough. One
// fixed spacing would not do for both.
struct LABEL_LIMITS
{
    std::array<U16, 360> lower, upper;
    LABEL_LIMITS()
    {
        // Worked out once per degree, as the search below compares pairs of angles many times.
        std::array<POINT, 360> at;
        for (int a = 0; a < 360; ++a)
            at[a] = prvLabelOffset(a);
        auto apart = [&](int a, int b)
        { return std::abs(at[a].x - at[b].x) >= kLabelPitchX || std::abs(at[a].y - at[b].y) > kLabelHeight; };
        for (int a = 0; a < 360; ++a)
        {
            // Preset to the angle itself, the result should no other angle be far enough away.
            lower[a] = upper[a] = (U16)a;
            // Steps outward one degree at a time across the wrap at 0, so the first hit is the
            // nearest; hence the break.
            for (int k = 1; k < 360; ++k)
                if (apart(a, (a + 360 - k) % 360))
                {
                    lower[a] = (U16)((a + 360 - k) % 360);
                    break;
                }
            for (int k = 1; k < 360; ++k)
                if (apart(a, (a + k) % 360))
                {
                    upper[a] = (U16)((a + k) % 360);
                    break;
                }
        }
    }
};

const LABEL_LIMITS& prvLimits(void)
{
    static const LABEL_LIMITS s_limits; // built once, on first use
    return s_limits;
}
} // namespace

U16 T_NMEA_u16LabelLimit(BOOLEAN bUpper, U16 u16Angle)
{
    // The remainder below accepts angles of 360 and more, so 360 reads the entry of 0.
    const LABEL_LIMITS& l = prvLimits();
    return bUpper ? l.upper[u16Angle % 360] : l.lower[u16Angle % 360];
}

// Fills aSat, which must have room for 20 entries, in order of rising azimuth; T_NMEA_vPlaceLabels
// depends on that order. The average is rounded to the nearest whole number: a sum of 125 over 3
// gives 1250 / 3 = 416, then 421 / 10 = 42. With no signal it is 0.
U32 T_NMEA_u32CollectSatellites(SAT_INFO* aSat, U32* pu32Top4, U32* pu32AverageCno)
{
    U32 n = 0, sum = 0, count = 0;
    // Two systems of 20 channels give one signal each at most, so 40 entries cannot overflow.
    U32 signals[40];
    for (int glonass = 0; glonass < 2; ++glonass)
        for (int ch = 1; ch <= 20; ++ch)
        {
            U32 v = 0;
            BOOLEAN bValid = FALSE;
            if (!H_DATABASE_bFetchU32(T_NMEA_fcidSatellite(ch, glonass != 0), &v, &bValid, nullptr) ||
                !bValid || v == 0)
                continue;
            SAT_INFO s{};
            // Number in bits 0 to 6, elevation in 8 to 14, azimuth in 15 to 23, signal in 24 to
            // 30, use in bit 31. 0xA85A2D05 is satellite 5 at elevation 45, azimuth 180, signal
            // 40, in use.
            s.nSatNum = (U8)(v & 0x7F);
            s.nElevation = (U8)((v >> 8) & 0x7F);
            s.nAzimuth = (U16)((v >> 15) & 0x1FF);
            s.nSNR = (U8)((v >> 24) & 0x7F);
            s.bUsed = (v & 0x80000000u) ? TRUE : FALSE;
            // GPS satellites count with a signal above zero, GLONASS satellites only when used.
            // This comes before the test for duplicates, so a repeated number still enters the
            // signal figures.
            if (glonass ? s.bUsed : s.nSNR != 0)
            {
                sum += s.nSNR;
                signals[count++] = s.nSNR;
            }
            // Each number once (the first kept); 20 at most.
            bool dup = false;
            for (U32 i = 0; i < n && !dup; ++i)
                dup = aSat[i].nSatNum == s.nSatNum;
            if (dup || n == 20) continue;
            // Insertion from the end: later azimuths move up one place. Equal azimuths keep the
            // order in which they were read.
            U32 at = n;
            while (at > 0 && aSat[at - 1].nAzimuth > s.nAzimuth)
            {
                aSat[at] = aSat[at - 1];
                --at;
            }
            aSat[at] = s;
            ++n;
        }
    *pu32AverageCno = count == 0 ? 0 : (sum * 10 / count + 5) / 10;
    *pu32Top4 = 0;
    // Fewer than four signals leave the value at 0. Otherwise the sum times 5 / 2 is ten times the
    // mean: 45, 44, 42 and 40 add up to 171, giving 427, and 432 / 10 = 43.
    if (count >= 4)
    {
        std::sort(signals, signals + count, [](U32 a, U32 b) { return a > b; });
        *pu32Top4 = ((signals[0] + signals[1] + signals[2] + signals[3]) * 5 / 2 + 5) / 10;
    }
    return n;
}

// Spreads the labels evenly, then moves them toward their satellites without letting them pass or
// cover each other. s must be sorted by azimuth, as the neighbours in the array are taken as
// neighbours on the circle, the last next to the first.
void T_NMEA_vPlaceLabels(SAT_INFO* s, U32 n)
{
    for (U32 i = 0; i < n; ++i)
        s[i].nAngle = (U16)(360 * i / n);
    // Up to four labels stay at their even places, 90 degrees or more apart.
    if (n <= 4) return;
    const LABEL_LIMITS& lim = prvLimits();
    auto next = [n](U32 i) { return i + 1 == n ? 0 : i + 1; };
    auto prev = [n](U32 i) { return i == 0 ? n - 1 : i - 1; };
    // Signed turn from the label to its satellite; positive means that the label wants to go to a
    // larger angle.
    auto d = [s](U32 i) { return (S32)U_NAV_nHeadingDiff(s[i].nAzimuth, s[i].nAngle); };
    // Signed turn from label i to a limit set by its neighbour.
    auto room = [&](U16 to, U32 i) { return (S32)U_NAV_nHeadingDiff(to, s[i].nAngle); };
    auto move = [s](U32 i, S32 by) { s[i].nAngle = U_NAV_nHeadingSum(s[i].nAngle, (S16)by); };
    // Moves label i as far toward its satellite as the neighbour on that side allows: with 30
    // degrees to go and 12 degrees of room it moves 12.
    auto pull = [&](U32 i)
    {
        const S32 di = d(i);
        if (di > 0)
            move(i, std::min(di, room(lim.lower[s[next(i)].nAngle], i)));
        else if (di < 0)
            move(i, std::max(di, room(lim.upper[s[prev(i)].nAngle], i)));
    };
    // From the end downward, a label that wants to rise finds its upper neighbour already moved
    // out of the way.
    for (U32 k = n; k-- > 0;)
        pull(k);
    // Upward for the opposite case: labels that want to fall follow a lower neighbour that has
    // already gone.
    for (U32 i = 0; i < n; ++i)
        pull(i);
    // Balances touching pairs that press against each other, so that one label does not sit on its
    // satellite while the other is pushed far off.
    for (U32 i = n; i-- > 0;)
    {
        const U32 k = next(i);
        if (lim.lower[s[k].nAngle] != s[i].nAngle) continue; // not touching
        // p is how far i still wants to go toward k, q how far k wants to go toward i. If either
        // is negative, the two want to part and pull handles them.
        const S32 p = d(i), q = U_NAV_nHeadingDiff(s[k].nAngle, s[k].nAzimuth);
        if (p < 0 || q < 0) continue;
        // With p 20 and q 4 both move up by 8, if the label after k leaves room, and are then
        // about 12 off each. A difference of 1 is left alone, as its half is 0 in whole numbers.
        if (q + 1 < p)
        {
            move(k, std::min((p - q) / 2, room(lim.lower[s[next(k)].nAngle], k)));
            s[i].nAngle = lim.lower[s[k].nAngle];
        }
        else if (p + 1 < q)
        {
            move(i, std::max((p - q) / 2, room(lim.upper[s[prev(i)].nAngle], i)));
            s[k].nAngle = lim.upper[s[i].nAngle];
        }
    }
    // The balancing may have opened gaps; a last pass lets labels use them.
    for (U32 k = n; k-- > 0;)
        pull(k);
}

namespace
{
COLOR prvColor(int n)
{
    return gCOLOR_pcolColorTable[n];
}

struct FONTS
{
    const FONT_DEF *label, *value, *title, *number;
};

FONTS prvFonts(void)
{
    if (U_WSTRING_bIsUnicodeLanguage())
        return {arialuni_size14_font_def_ptr, arialuni_size14_font_def_ptr, arialuni_size19_font_def_ptr,
                arialuni_size16_font_def_ptr};
    return {myriad_pro_size14_font_def_ptr, myriad_pro_bold_size14_font_def_ptr,
            myriad_pro_bold_size19_font_def_ptr, myriad_pro_bold_size14_font_def_ptr};
}

void prvBox(BITMAP* b, int colour, S32 x, S32 y, S32 w, S32 h)
{
    const POINT at{x, y};
    // Negative sizes become 0; cast to U32 directly, -1 would be a width of over four billion.
    G_BOX_vDrawFilled(b, prvColor(colour), &at, (U32)std::max(w, 0), (U32)std::max(h, 0));
}

void prvFrame(BITMAP* b, int colour, S32 x, S32 y, S32 w, S32 h)
{
    const POINT at{x, y};
    G_BOX_vDraw(b, prvColor(colour), &at, (U32)std::max(w, 0), (U32)std::max(h, 0));
}

void prvText(BITMAP* b, int colour, S32 x, S32 y, const FONT_DEF* f, const char* s)
{
    POINT at{x, y};
    G_STRING_vPut(b, prvColor(colour), &at, f, reinterpret_cast<const BYTE*>(s));
}

S32 prvWidth(const FONT_DEF* f, const char* s)
{
    return (S32)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(s));
}

// An 8-bit number text in the language's form (wide-text languages need the conversion).
void prvLocal(char* s, size_t n)
{
    // Converts in place, so n must be the size of the whole buffer, and the text has to be
    // measured after this call, not before.
    U_WSTRING_vReplaceNarrowWithWide(s, (U32)n);
}

void prvRight(BITMAP* b, int colour, S32 xEnd, S32 y, const FONT_DEF* f, const char* s)
{
    prvText(b, colour, xEnd - prvWidth(f, s), y, f, s);
}

const char* prvEntry(DB_TEXT_TABLE t, U32 nLang)
{
    // A language number out of range falls back to the first text, and a missing table gives an
    // empty text.
    return t ? t[nLang < TEXT_LANGUAGE_COUNT ? nLang : 0] : "";
}

// Value right-aligned 10 pixels inside the right edge, followed by its unit text.
void prvValueWithUnit(BITMAP* b, const FONTS& f, S32 y, const char* value, DATA_TYPE t, U32 nLang)
{
    const S32 right = b->pixels_wide - 10;
    const char* unit = t == D_UNKNOWN ? "" : H_DATABASE_pcUnitsString(H_DATABASE_CurrentUnits(t), nLang);
    const S32 wu = unit && *unit ? prvWidth(f.value, unit) : 0;
    prvRight(b, 241, right - wu, y, f.value, value);
    if (wu) prvText(b, 241, right - wu, y, f.value, unit);
}

// The result tells whether the number can be drawn: fetched, finite and below 1e9, which bounds
// the length of the formatted text. Validity is reported apart through pbValid, so that a caller
// can blink an old value instead of hiding it.
bool prvFetchFloat(FOURCHARID id, F32* pf, bool* pbValid = nullptr)
{
    BOOLEAN v = FALSE;
    const bool ok = H_DATABASE_bFetchFloat(id, pf, &v, nullptr);
    if (pbValid) *pbValid = v;
    return ok && std::isfinite(*pf) && std::fabs(*pf) < 1.0e9f;
}
} // namespace

const U8* T_NMEA_pGetGPSSourceText(U32 u32Source, U32 nLang)
{
    // The two AIS sources are shown as external GPS; an unknown source shows as automatic.
    DB_TEXT_TABLE t =
        u32Source == ID_EXTERNAL_GPS || u32Source == ID_EXTERNAL_AIS || u32Source == ID_EXTERNAL_AIS2
            ? NMEA_External_GPS
        : u32Source == ID_INTERNAL_GPS ? NMEA_Internal_GPS
                                       : NMEA_Auto;
    return reinterpret_cast<const U8*>(prvEntry(t, nLang));
}

void T_NMEA_vDrawDiagnosticLatLon(BITMAP* pBitmap, S32 x0, BOOLEAN bBlinkStateOn, U32 nLang)
{
    const FONTS f = prvFonts();
    F32 lat = 0, lon = 0;
    bool vLat = false, vLon = false;
    if (!prvFetchFloat(FCID("ILTD"), &lat, &vLat) || !prvFetchFloat(FCID("ILND"), &lon, &vLon)) return;
    if (std::fabs(lat) > 90.0f || std::fabs(lon) > 180.0f) return; // no position of this world
    // A valid position is drawn at each redraw, an invalid one only in the lit phase, so it
    // blinks.
    if (!((vLat && vLon) || bBlinkStateOn)) return;
    U32 fmt = F_DD_MM_MMM;
    if (!H_DATABASE_bFetchU32(FCID("SIPF"), &fmt, nullptr, nullptr) || !U_NAV_bIsPositionFormat(fmt))
        fmt = F_DD_MM_MMM;
    // The hemisphere is drawn as the label on the left, so its character is cut from the formatted
    // value. In wide text it takes two bytes.
    const size_t skip = U_WSTRING_bIsUnicodeLanguage() ? 2 : 1; // the hemisphere character
    struct ROW
    {
        S32 y;
        DATA_TYPE t;
        double v;
        DB_TEXT_TABLE pos, neg;
    } rows[] = {{59, D_POSITION_LON, lon, NMEA_EAST, NMEA_WEST},
                {80, D_POSITION_LAT, lat, NMEA_NORTH, NMEA_SOUTH}};
    for (const ROW& r : rows)
    {
        prvText(pBitmap, 35, x0 + 10, r.y, f.label, prvEntry(r.v >= 0 ? r.pos : r.neg, nLang));
        char s[80] = {};
        U_NAV_vFormatPosition(r.t, r.v, s, (NAV_FORMAT_ENUM)fmt, nLang, IPS_SPACE);
        prvRight(pBitmap, 241, x0 + 412, r.y, f.value, std::strlen(s) >= skip ? s + skip : s);
    }
}

void T_NMEA_vDrawGPSSource(BITMAP* b, S32 x0, BOOLEAN bBlink, U32 nLang)
{
    const FONTS f = prvFonts();
    U32 src = 0;
    BOOLEAN v = FALSE;
    // Without the item the row stays empty, label included; with an invalid one the label stays
    // and the value blinks.
    if (!H_DATABASE_bFetchU32(FCID("CGPS"), &src, &v, nullptr)) return;
    prvText(b, 35, x0 + 12, 109, f.label, prvEntry(NMEA_Source, nLang));
    if (v || bBlink)
        prvRight(b, 241, x0 + 412, 109, f.value,
                 reinterpret_cast<const char*>(T_NMEA_pGetGPSSourceText(src, nLang)));
}

void T_NMEA_vFormatMMCCardInfo(const VOL_INFO& vi, char* s, size_t n)
{
    // The unit follows the total, and the free space uses the same one: 1572864 of 2097152 KB
    // gives "1.50/2.0GB", 25600 of 51200 KB gives "25.0/50.0MB". From 102400 KB the decimals are
    // dropped, and up to 1024 KB the figures stay in KB.
    const double tot = vi.u32TotalKB, fr = vi.u32FreeKB;
    if (vi.u32TotalKB >= 1048576u)
        std::snprintf(s, n, "%.2f/%.1fGB", fr / 1048576.0, tot / 1048576.0);
    else if (vi.u32TotalKB > 102399u)
        std::snprintf(s, n, "%.0f/%.0fMB", fr / 1024.0, tot / 1024.0);
    else if (vi.u32TotalKB > 1024u)
        std::snprintf(s, n, "%.1f/%.1fMB", fr / 1024.0, tot / 1024.0);
    else
        std::snprintf(s, n, "%u/%uKB", vi.u32FreeKB, vi.u32TotalKB);
}

void T_NMEA_vDrawMMCCardInfo(BITMAP* b, S32 X, U32 nLang)
{
    const FONTS f = prvFonts();
    const int slot = T_MMC_vFindMMCSlot(0);
    DB_TEXT_TABLE kind = NMEA_SD_Card;
    // Shown as it is when there is no card or its size cannot be read.
    char space[48] = "---";
    BOOLEAN present = FALSE, v = FALSE;
    void* chart = nullptr;
    if (H_DATABASE_bFetchBoolean(slot == 0 ? FCID("CSD0") : FCID("CSD1"), &present, &v, nullptr) && v &&
        present)
    {
        if (H_DATABASE_bFetchVoidPointer(slot == 0 ? FCID("CCHA") : FCID("CCH1"), &chart, &v, nullptr) && v &&
            chart)
        {
            kind = NMEA_Chart_Card;
            // Copied, because prvLocal below converts in place and must not touch the text held by
            // the store. Longer names are cut to 47 characters.
            std::snprintf(space, sizeof space, "%s", static_cast<const char*>(chart));
        }
        else
        {
            const CARD_PRESENT c = T_MMC_eReadMMCCardType(slot);
            kind = c == MMC_CARD_PRESENT     ? NMEA_MMC_Card
                   : c == HCSD_CARD_PRESENT  ? NMEA_HCSD_Card
                   : c == CHART_CARD_PRESENT ? NMEA_Chart_Card
                                             : NMEA_SD_Card;
            VOL_INFO vi{};
            if ((c == MMC_CARD_PRESENT || c == SD_CARD_PRESENT || c == HCSD_CARD_PRESENT) &&
                T_MMC_bGetVolumeInfoFromDeviceIndex(slot, &vi))
                T_NMEA_vFormatMMCCardInfo(vi, space, sizeof space);
        }
    }
    prvLocal(space, sizeof space);
    prvText(b, 35, X + 436, 80, f.label, prvEntry(kind, nLang));
    const S32 room = b->pixels_wide - 10 - (X + 436);
    prvRight(b, 241, b->pixels_wide - 10, 59, prvWidth(f.label, space) >= room - 13 ? f.value : f.label,
             space);
}

void T_NMEA_vDrawSkyChart(BITMAP* b, S32 X, S32 x0, SAT_INFO* s, U32 n)
{
    const FONTS f = prvFonts();
    prvBox(b, 237, x0 + 1, 153, 421, 286);
    prvBox(b, 236, x0 + 422, 153, 2, 286);
    const POINT c{X + 211, 298};
    // Three rings, each of four circles one pixel apart in radius. At two pixels per degree they
    // lie near 60, 120 and 180 pixels, which are the elevations 60, 30 and 0.
    for (int r0 : {58, 118, 178})
        for (int r = r0; r < r0 + 4; ++r)
        {
            POINT at = c;
            G_CIRCLE_vDraw(b, prvColor(236), &at, (U32)(2 * r + 1));
        }
    struct LETTER
    {
        DB_TEXT_TABLE t;
        S32 dx, dy, h;
    } letters[] = {{Direction_N, -2, 78, 25},
                   {Direction_E, 87, -15, 23},
                   {Direction_S, -2, -101, 25},
                   {Direction_W, -92, -15, 23}};
    const U32 nLang = (U32)nCurrentLanguage();
    for (const LETTER& l : letters)
    {
        const char* t = prvEntry(l.t, nLang);
        const S32 w = prvWidth(f.title, t);
        const S32 x = c.x + l.dx - w / 2, y = c.y + l.dy;
        // A box in the chart's background colour clears the ring behind the letter.
        prvBox(b, 237, x, y, w + 6, l.h);
        prvText(b, 35, x + 3, y + 3, f.title, t);
    }
    for (U32 i = 0; i < n; ++i)
    {
        const SAT_INFO& si = s[i];
        // Two pixels per degree of zenith angle, as the rings are drawn (halving the product
        // as well would put every satellite at twice its elevation's ring).
        const S32 zen = 90 - std::min<S32>(si.nElevation, 90);
        // Adding 32768 rounds the shift. Elevation 30 at azimuth 90 has a zenith angle of 60 and
        // lands 120 pixels to the right, on the middle ring. The limit of 90 above matters because
        // the 7-bit elevation can reach 127, which would turn the point to the opposite side.
        POINT sat{c.x + ((zen * U_NAV_nIntSin(si.nAzimuth) + 32768) >> 16) * 2,
                  c.y + ((zen * U_NAV_nIntCos(si.nAzimuth) + 32768) >> 16) * 2};
        const POINT off = prvLabelOffset(si.nAngle);
        POINT L{c.x + off.x, c.y + off.y};
        G_CIRCLE_vDrawFilled(b, prvColor(35), &sat, 21);
        // The line is drawn twice, one pixel apart. The shift goes across the main direction;
        // along it the two lines would largely coincide.
        const bool steep = std::abs(L.y - sat.y) > std::abs(L.x - sat.x);
        POINT a = sat, e = L;
        G_LINE_vDraw(b, prvColor(35), &a, &e);
        a = POINT{sat.x + (steep ? 1 : 0), sat.y + (steep ? 0 : 1)};
        e = POINT{L.x + (steep ? 1 : 0), L.y + (steep ? 0 : 1)};
        G_LINE_vDraw(b, prvColor(35), &a, &e);
        const S32 bx = steep ? L.x - 44 : L.x - 43, by = steep ? L.y - 12 : L.y - 13;
        // Drawn after the line, so that the box covers the line's end at the anchor.
        prvBox(b, 32, bx, by, 87, 25);
        prvBox(b, 239, bx + 2, by + 2, 83, 21);
        prvBox(b, 237, bx + 2, by + 2, 35, 21);
        prvFrame(b, 236, bx + 2, by + 2, 35, 21);
        // A 7-bit number has three digits at most; with the end mark it fits the eight bytes even
        // at two bytes per character.
        char num[8];
        std::snprintf(num, sizeof num, "%d", si.nSatNum);
        prvLocal(num, sizeof num);
        prvText(b, 35, L.x - 21 - prvWidth(f.number, num) / 2, L.y - 6, f.number, num);
        // Signal 25 gives 23 pixels, and 50 or more the full 46, which stays inside the 48 left
        // beside the number field.
        const S32 len = std::min<S32>(si.nSNR * 46 / 50, 46);
        if (len > 0)
        {
            const S32 x = bx + 2 + 35;
            prvBox(b, si.bUsed ? 241 : 236, x, by + 2, len, 21);
            prvBox(b, si.bUsed ? 242 : 238, x, by + 2 + 20, len, 1);
            prvBox(b, si.bUsed ? 240 : 243, x, by + 2, len, 1);
        }
    }
}

// Draws from back to front: background and frames first, then texts and chart over them, so the
// order of the calls matters.
void T_NMEA_vDrawDiagnosticView(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    if (!pBitmap) return;
    BITMAP* b = pBitmap;
    const U32 nLang = (U32)nCurrentLanguage();
    const FONTS f = prvFonts();
    // One pixel left of the origin, but never negative.
    const S32 X = (S32)T_INFO_u32XOrigin(), x0 = X > 0 ? X - 1 : 0;
    const S32 W = b->pixels_wide, H = b->pixels_high;
    prvBox(b, 239, 0, 0, W, H);
    prvFrame(b, 32, x0, 0, W - x0, H);
    prvFrame(b, 236, x0 + 1, 1, W - x0 - 2, H - 2);
    prvFrame(b, 238, x0 + 2, 2, W - x0 - 4, H - 4);

    const char* title = prvEntry(NMEA_GPS_Diagnostic_View, nLang);
    prvText(b, 196, x0 + 212 - prvWidth(f.title, title) / 2, 452, f.title, title);
    for (S32 y : {50, 100})
        prvBox(b, 236, x0 + 12, y, 400, 2);
    for (S32 y : {50, 100, 150, 207, 265, 323, 381})
        prvBox(b, 236, X + 436, y, 790 - (X + 436), 2);

    // Time and date, with the blink flag the other rows use.
    U32 t = 0;
    BOOLEAN vt = FALSE, blink = FALSE;
    const bool hasTime = H_DATABASE_bFetchU32(FCID("IDTM"), &t, &vt, nullptr);
    char sTime[64] = {}, sDate[64] = {};
    // Called even without a time, because it also delivers the blink flag that the position and
    // source rows below use.
    T_INFO_vFormatTime((time_t)t, TRUE, TRUE, sTime, sDate, &blink);
    prvText(b, 35, x0 + 12, 9, f.label, prvEntry(NMEA_Time, nLang));
    prvText(b, 35, x0 + 12, 30, f.label, prvEntry(NMEA_Date, nLang));
    if ((hasTime && vt) || blink)
    {
        prvRight(b, 241, x0 + 412, 9, f.value, sTime);
        prvRight(b, 241, x0 + 412, 30, f.value, sDate);
    }
    T_NMEA_vDrawDiagnosticLatLon(b, x0, blink, nLang);
    T_NMEA_vDrawGPSSource(b, x0, blink, nLang);
    prvText(b, 35, x0 + 12, 130, f.label, prvEntry(NMEA_Fix_Type, nLang));
    prvRight(b, 241, x0 + 412, 130, f.value, prvEntry(T_NMEA_pFixType(), nLang));

    // Twenty entries, the limit T_NMEA_u32CollectSatellites keeps to. Placing the labels needs its
    // sorted result, and the chart needs the angles set by the placing.
    SAT_INFO sats[20];
    U32 top4 = 0, avg = 0;
    const U32 n = T_NMEA_u32CollectSatellites(sats, &top4, &avg);
    T_NMEA_vPlaceLabels(sats, n);
    T_NMEA_vDrawSkyChart(b, X, x0, sats, n);

    // Right column.
    T_NMEA_vDrawMMCCardInfo(b, X, nLang);
    char s[48];
    F32 hdg = 0, mgv = 0, spd = 0, epe = 0, hdp = 0;
    prvText(b, 35, X + 436, 130, f.label, prvEntry(NMEA_COG, nLang));
    if (prvFetchFloat(FCID("IHDG"), &hdg))
    {
        // Magnetic units need the variation taken off. 360 is added first to keep fmod from a
        // negative result: 5 with a variation of 10 gives 355. Without a variation dashes are
        // shown, and D_UNKNOWN suppresses the unit.
        if (H_DATABASE_CurrentUnits(D_HEADING) != U_DEG_MAGNETIC)
            std::snprintf(s, sizeof s, "%03.0f", hdg);
        else if (prvFetchFloat(FCID("IMGV"), &mgv))
            std::snprintf(s, sizeof s, "%03.0f", std::fmod(hdg + 360.0f - mgv, 360.0f));
        else
            std::snprintf(s, sizeof s, "---");
        prvLocal(s, sizeof s);
        prvValueWithUnit(b, f, 109, s, std::strcmp(s, "---") == 0 ? D_UNKNOWN : D_HEADING, nLang);
    }
    prvText(b, 35, X + 436, 184, f.label, prvEntry(NMEA_Speed, nLang));
    // If the value cannot be fetched, its label stands alone, as in the rows for course, error and
    // HDOP.
    if (prvFetchFloat(FCID("ISPD"), &spd))
    {
        std::snprintf(s, sizeof s, "%6.1f",
                      dConvertFromInternal(spd, D_SPEED, H_DATABASE_CurrentUnits(D_SPEED)));
        prvLocal(s, sizeof s);
        prvValueWithUnit(b, f, 162, s, D_SPEED, nLang);
    }
    struct SUMMARY
    {
        DB_TEXT_TABLE label;
        S32 yLabel, yValue;
        U32 v;
    } sums[] = {{NMEA_Top_4, 242, 219, top4}, {NMEA_Average_CNO, 300, 277, avg}};
    for (const SUMMARY& m : sums)
    {
        prvText(b, 35, X + 436, m.yLabel, f.label, prvEntry(m.label, nLang));
        std::snprintf(s, sizeof s, "%u", m.v);
        prvLocal(s, sizeof s);
        prvValueWithUnit(b, f, m.yValue, s, D_UNKNOWN, nLang);
    }
    prvText(b, 35, X + 436, 358, f.label, prvEntry(NMEA_Est_Pos_Error, nLang));
    if (prvFetchFloat(FCID("IEPE"), &epe))
    {
        // Passed by address, so the unit text is taken from u after formatting. prvValueWithUnit
        // would look up the current unit again, so the row is laid out here by hand.
        UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DISTANCE);
        char v[64] = {};
        T_INFO_vFormatDistance(epe, &u, v);
        const S32 right = b->pixels_wide - 10;
        const char* unit = H_DATABASE_pcUnitsString(u, nLang);
        const S32 wu = unit && *unit ? prvWidth(f.value, unit) : 0;
        prvRight(b, 241, right - wu, 335, f.value, v);
        if (wu) prvText(b, 241, right - wu, 335, f.value, unit);
    }
    prvText(b, 35, X + 436, 416, f.label, prvEntry(NMEA_HDOP, nLang));
    if (prvFetchFloat(FCID("IHDP"), &hdp))
    {
        std::snprintf(s, sizeof s, "%6.2f", hdp);
        prvLocal(s, sizeof s);
        prvValueWithUnit(b, f, 393, s, D_UNKNOWN, nLang);
    }
}

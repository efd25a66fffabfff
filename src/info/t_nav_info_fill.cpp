// Gathering the dialog's lines for a chart point: the cursor waypoint, the position, the
// chart-source adapter's texts, an AIS target, and on Zuriderev charts the objects there,
// nearby port-services sites with their services and tide or current predictions, and
// port-services-guide entries; the vector-tile list. Runs on the chart info task.
#include "chart/t_chart.h"
#include "chart/u_chart_cache.h"
#include "chart/u_chart_generic.h"
#include "graphics/g_icons.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "info/t_nav_info_priv.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include "ports/gp_tc.h"
#include "ports/gp_xp.h"
#include "position/ais.h"
#include "position/ais_nmea.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "zuriderev/gp2chart.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace
{
// One full turn of the x axis is the span, twice the half, so nav_info::Wrap can bring an x that
// passed one edge back in from the other by adding or subtracting it. The y axis has no such turn
// and is held at its limit.
constexpr S32 MM_X_HALF = 20038300, MM_X_SPAN = 40076600, MM_Y_LIMIT = 15433198;
constexpr U8 CLASS_SOUNDG = 136, CLASS_ANNOTA = 201, CLASS_M_COVR = 82, CLASS_LNDARE = 74, CLASS_LAKARE = 70;
constexpr U8 CLASS_PSGIIO = 214;
constexpr SINT LAYER_PSG = 188;
// The list that bp_GetClosestPortCodes fills carries its count in element 0, so prvSites gives it
// one element more than this.
constexpr int SITES_PER_FILE = 5;
// Bytes of 8-bit text asked for per service, terminator included. The blocks are allocated at
// twice this plus two, so that the text can be widened where it lies.
constexpr U32 SERVICE_TEXT = 88;

// Shared by the point, area and line searches: prvObjects resets it, collects the hits in it and
// has prvConvert read them out before the next search begins. It is not guarded here, so two fills
// must not run at once.
XP_OBJSLIST_CONTEXT ObjectListContext;

// True needs both a successful read and a set validity flag. On false the caller must not rely on
// the output, which is why callers test the result before they use the value. The three readers
// below work the same way.
bool prvFetchS32(const char (&id)[5], S32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchS32(FCID(id), p, &v, nullptr) && v;
}
bool prvFetchU32(const char (&id)[5], U32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchU32(FCID(id), p, &v, nullptr) && v;
}
bool prvFetchBool(const char (&id)[5], BOOLEAN* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchBoolean(FCID(id), p, &v, nullptr) && v;
}
bool prvFetchFloat(const char (&id)[5], F32* p)
{
    BOOLEAN v = FALSE;
    return H_DATABASE_bFetchFloat(FCID(id), p, &v, nullptr) && v;
}

// The lock is held just for this read, so the dialog may close right after the answer. The
// gathering loops ask again on each round to stop early; the real guard is
// T_NAV_INFO_bAddChartInfoLine, which tests the state itself and refuses the line.
bool prvOpen(void)
{
    L_MUTEX_Guard lock(RES_NAV_INFO);
    return s_navinfo.s_Info.bActive == TRUE;
}

// A label|text line of 8-bit texts in the current text form, kept by the caller.
BOOLEAN prvAdd(const char* sLeft, const char* sText, S32 nIndent)
{
    return T_NAV_INFO_bAddChartInfoLine(sLeft, sText, FALSE, nIndent);
}

// Language and position format are copied under the lock and the texts are built outside it. When
// the latitude is refused the longitude is not tried, so a full or closed dialog does not get half
// a pair from here.
void prvPositionLines(double lat, double lon, U32 nIndent = 0)
{
    U32 nLang = 0;
    NAV_FORMAT_ENUM eFormat = F_DD_MM_MMM;
    {
        L_MUTEX_Guard lock(RES_NAV_INFO);
        nLang = s_navinfo.s_Info.nLang, eFormat = s_navinfo.s_Info.ePosFormat;
    }
    char label[64], value[80];
    nav_info::Label(Latitude, nLang, label, sizeof label);
    U_NAV_vFormatPosition(D_POSITION_LAT, lat, value, eFormat, nLang, IPS_SPACE);
    if (!prvAdd(label, value, (S32)nIndent)) return;
    nav_info::Label(Longitude, nLang, label, sizeof label);
    U_NAV_vFormatPosition(D_POSITION_LON, lon, value, eFormat, nLang, IPS_SPACE);
    (void)prvAdd(label, value, (S32)nIndent);
}

// The waypoint under the active cursor: TRUE when its six lines were the answer.
bool prvCursorWaypoint(const POSITION* ppos)
{
    BOOLEAN bActive = FALSE;
    U32 w = 0xFFFF;
    // 0xFFFF stands for no waypoint, both as the starting value and as what the database may hold.
    // An inactive cursor, an unreadable entry or this value sends T_NAV_INFO_vFill on to the
    // ordinary content.
    if (!prvFetchBool("ICAC", &bActive) || !bActive || !prvFetchU32("ICWP", &w) || w == 0xFFFF) return false;
    // Held to the end because p points at the waypoint itself, whose depth and time are read
    // between the added lines. Adding a line takes RES_NAV_INFO, so the order is RES_NAV_DATA
    // first; code that holds RES_NAV_INFO and then waits for RES_NAV_DATA could deadlock with
    // this.
    L_MUTEX_Guard data(RES_NAV_DATA);
    WAYPOINT* p = T_NAV_pGetWaypoint(w);
    if (!p) return false;
    const U32 nLang = nav_info::Language();
    char label[64], name[16];
    std::memcpy(name, p->sName, sizeof p->sName);
    // Two zero bytes end the name after at most 12 bytes in the 8-bit and the 16-bit text form
    // alike.
    name[12] = 0, name[13] = 0;
    nav_info::Label(CUR_Waypoint, nLang, label, sizeof label);
    // A refused line still answers true: the waypoint was found, so the caller must not go on to
    // list the other content.
    if (!prvAdd(label, name, 0)) return true;
    prvPositionLines(ppos->lat, ppos->lon);
    const UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_DEPTH);
    char value[T_INFO_VALUE_BYTES + 16], text[96];
    // The depth is stored in hundredths: 1250 is formatted as 12.5 before conversion to the user's
    // unit.
    T_INFO_vFormatDepth(p->u16Depth * 0.01, unit, value, FALSE);
    U_WSTRING_vw_strncpy(text, value, 0, FALSE);
    U_WSTRING_vw_strncat(text, H_DATABASE_pcUnitsString(unit, nLang), 0, FALSE);
    nav_info::Label(Depth, nLang, label, sizeof label);
    if (!prvAdd(label, text, 1)) return true;
    char sTime[64], sDate[64];
    T_INFO_vFormatTime(p->u32DateTime, TRUE, TRUE, sTime, sDate, nullptr);
    nav_info::Label(Time, nLang, label, sizeof label);
    if (!prvAdd(label, sTime, 1)) return true;
    nav_info::Label(Date, nLang, label, sizeof label);
    (void)prvAdd(label, sDate, 1);
    return true;
}

// Adds the user's map offset to a point, which takes it from the displayed position to the chart's
// own coordinates. Without a readable offset the point comes back unchanged. prvSites subtracts
// the same offset for the way back.
POINT prvShifted(POINT pt)
{
    S32 east = 0, north = 0;
    if (!nav_info::MapOffset(&east, &north)) return pt;
    return nav_info::Wrap((S64)pt.x + east, (S64)pt.y + north);
}

void prvAdapterTexts(const POINT* pptMM)
{
    U32 selection = 0;
    // A readable, non-zero SCSL suppresses these texts. When the entry can't be read the function
    // carries on as if it were zero.
    if (prvFetchU32("SCSL", &selection) && selection != 0) return;
    const POINT at = prvShifted(*pptMM);
    POSITION pos;
    if (nv_MeterToDegr(&at, &pos) != NV_SUCCESS) return;
    if (!U_CHART_GENERIC_bEnumChartInfoBegin(pos.lat, pos.lon)) return;
    while (const char* s = U_CHART_GENERIC_pcEnumChartInfoNext())
    {
        // Cut to 87 bytes, widened into a block with room for twice that.
        char* p = static_cast<char*>(H_MEMORY_pvMallocNoWait(2 * 87 + 2));
        if (!p) break;
        // At most 87 characters and the terminator are kept. Widening doubles that to 174 bytes
        // plus a two-byte terminator, which is exactly the 176 bytes allocated.
        std::snprintf(p, 88, "%s", s);
        if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(p, 2 * 87 + 2);
        // The block belongs to the callee from here on, even when it refuses the line, so the
        // break must not free it.
        if (!T_NAV_INFO_bAddChartInfoLine(nullptr, p, TRUE, 0)) break;
    }
    // Reached after both breaks as well, so an enumeration that was begun is also ended.
    U_CHART_GENERIC_pcEnumChartInfoEnd();
}

void prvAisTarget(const POINT* pptMM)
{
    BOOLEAN bActive = FALSE;
    if (!prvFetchBool("ICAC", &bActive) || !bActive) return;
    // The lock spans the search and the fill because p points at the target found. RES_NAV_INFO is
    // taken inside T_NAV_INFO_vFillVessel, so the order is RES_AIS_DATA first, then RES_NAV_INFO.
    L_MUTEX_Guard lock(RES_AIS_DATA);
    ais_DeviceInfo* p = nullptr;
    if (T_NAV_bFindNearbyAisTarget(pptMM, NAV_INFO_AIS_RANGE_NM, &p)) T_NAV_INFO_vFillVessel(p);
}

// ---- Zuriderev content ----

SINT prvPhraseLanguage(void)
{
    // Translates the interface language into the number that xp_Init takes. The two numberings are
    // unrelated, so a new language needs its own case here; until then it gets 0.
    switch (nCurrentLanguage())
    {
    case LANGUAGE_DANISH:
        return 5;
    case LANGUAGE_DUTCH:
        return 6;
    case LANGUAGE_FINNISH:
        return 8;
    case LANGUAGE_FRENCH:
        return 1;
    case LANGUAGE_GERMAN:
        return 3;
    case LANGUAGE_GREEK:
        return 10;
    case LANGUAGE_ITALIAN:
        return 4;
    case LANGUAGE_NORWEGIAN:
        return 7;
    case LANGUAGE_SPANISH:
        return 2;
    case LANGUAGE_SWEDISH:
        return 9;
    default:
        return 0;
    }
}

PL_DEPTHUNIT prvPhraseDepth(void)
{
    const UNIT_TYPE u = H_DATABASE_CurrentUnits(D_DEPTH);
    // Feet and fathoms are passed on as they are; whatever else the user has chosen is phrased in
    // metres.
    return u == U_FEET ? PL_FEET : u == U_FATHOMS ? PL_FATHOMS : PL_METERS;
}

// Each description of the list as a line; a lake inside land takes the land's line.
void prvConvert(XP_OBJSLIST_CONTEXT* pCtx)
{
    (void)xp_close_object_info_list(pCtx);
    char land[NAV_INFO_LINE_BLOCK] = "";
    bool bLand = false;
    // Twice the phrase size plus two, so that a phrase can be widened in place. Being static, it
    // is overwritten by the next phrase, and a line that is to last must be stored before the loop
    // goes round.
    static char text[2 * XP_TEXT_SIZE + 2];
    for (SINT i = 0; i < pCtx->sObjsInfo.iMaxLines && i < XP_MAX_DESCRIPTIONS && prvOpen(); ++i)
    {
        XP_OBJ_DESCR* d = &pCtx->sObjsInfo.sObjDescr[i];
        BOOL abbreviated = FALSE;
        if (xp_GetNaturalLanguageString(d, text, &abbreviated) != XP_SUCCESS) continue;
        // Caps the phrase at XP_TEXT_SIZE - 1 characters before widening; the wide form then needs
        // 2 * XP_TEXT_SIZE bytes with its terminator, which fits the buffer.
        text[XP_TEXT_SIZE - 1] = 0;
        if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(text, sizeof text);
        const U16 cls = d->uiObjCode[0];
        // The first land description is stored and also remembered, so that a lake met later can
        // find its line. Further land descriptions take the ordinary path below, with its check
        // for duplicates.
        if (cls == CLASS_LNDARE && !bLand)
        {
            bLand = true;
            std::memcpy(land, text, sizeof land - 2);
            land[sizeof land - 2] = 0, land[sizeof land - 1] = 0;
            if (!prvAdd(nullptr, text, 0)) return;
            continue;
        }
        if (cls == CLASS_LAKARE && bLand)
        {
            // The search and the swap run under one lock, since the line found at k must still be
            // the same line when it is freed and replaced.
            L_MUTEX_Guard lock(RES_NAV_INFO);
            U32 k = 0;
            // The comparison uses the length of the land text, at most 88 bytes, and the loop
            // looks for a stored line that starts with those bytes.
            const U32 n = nav_info::Length(land) < 88 ? nav_info::Length(land) : 88;
            while (k < s_navinfo.s_Info.nCount &&
                   !(s_navinfo.s_Info.sLine[k] && std::memcmp(s_navinfo.s_Info.sLine[k], land, n) == 0 &&
                     nav_info::Length(s_navinfo.s_Info.sLine[k]) >= n))
                ++k;
            if (k == s_navinfo.s_Info.nCount) return;
            // The copy is made before the old line is freed, so a failed allocation leaves the
            // land line in place instead of a dangling pointer.
            char* lake = nav_info::Dup(text);
            if (!lake) return;
            H_MEMORY_vFree(const_cast<char*>(s_navinfo.s_Info.sLine[k]));
            s_navinfo.s_Info.sLine[k] = lake;
            continue;
        }
        // Objects often share a description, and the point, area and line searches add to the same
        // dialog, so a text that is already listed is skipped and the loop goes on.
        if (T_NAV_INFO_bLineExists(text, 0)) continue;
        if (!prvAdd(nullptr, text, 0)) return;
    }
}

enum class Find
{
    Point,
    Area,
    Line
};

// One kind of object search at the point: every hit but the excluded class is described.
void prvObjects(MAPCONTEXT2* pMap, Find kind, POINT pt, double fMaxDistance, U8 exclude1, U8 exclude2)
{
    // The class criterion is left at 0 and unwanted classes are dropped after the hit, unlike
    // prvGuideEntries, which names the one class it wants. The caller passes the same class twice
    // when it has one to exclude, and 0xFF twice when it has none.
    XP_OBJSLIST_CONTEXT* c = &ObjectListContext;
    (void)xp_reset_objectinfo_list(c);
    c->sSearchCtx.sCriteria.ucS57Type = 0;
    c->sSearchCtx.sCriteria.ulUNIQID = 0;
    c->sSearchCtx.sCriteria.usVALFLAG = 2;
    c->sSearchCtx.sCriteria.lLatitudeCoordinates = pt.y;
    c->sSearchCtx.sCriteria.lLongitudeCoordinates = pt.x;
    c->sSearchCtx.sCriteria.fMaxDistance = fMaxDistance;
    const SINT layerType = kind == Find::Point ? 1 : kind == Find::Line ? 2 : 3;
    // bNew is 1 for the first call, which starts the search, and 0 afterwards, which continues it
    // from the position kept in the search context. The continue for an excluded class passes
    // through bNew = 0 too, so a skipped hit does not restart the search.
    for (SINT bNew = 1; prvOpen(); bNew = 0)
    {
        ERRORCODE e = 0;
        if (kind == Find::Point)
            e = ch2_FindPoint(pMap, 0, &c->sFeatureCtx, &c->sSearchCtx, bNew, 1, 1);
        else if (kind == Find::Area)
            e = ch2_FindArea(pMap, 0, &c->sFeatureCtx, &c->sSearchCtx, bNew, 1, 1, 0);
        else
            e = ch2_FindLine(pMap, 0, &c->sFeatureCtx, &c->sSearchCtx, bNew, 1, 1, 0);
        // The end of the hits and a search error leave the loop in the same way; what was loaded
        // until then is still converted to lines below.
        if (e != CH2_SUCCESS) break;
        const U8 cls = c->sFeatureCtx.sFeatureRecordInfo.ucS57Type;
        if (cls == exclude1 || cls == exclude2) continue;
        (void)xp_load_object_info(pMap, c, layerType);
    }
    prvConvert(c);
}

const char* prvQualifierPrefix(SITE_QUALIFIER q)
{
    switch (q)
    {
    case PORT:
        return "PORT: ";
    case POINT_OF_INTEREST:
        return "POINT OF INTEREST: ";
    case LAKE_POND:
        return "LAKE OR POND: ";
    case TOWN:
        return "TOWN: ";
    case TIDE_STATION:
        return "TIDE STATION: ";
    case CURRENT_STATION:
        return "CURRENT STATION: ";
    default:
        return "";
    }
}

const char* prvTideLabel(UCHAR t)
{
    static const char* const s_a[6] = {
        "High Tide: ", "Low Tide: ", "Up Tide: ", "Down Tide: ", "Rising Tide: ", "Falling Tide: "};
    // The type is the index, so the table must keep the order of the type numbers. UCHAR is
    // unsigned, so the one comparison covers both ends of the range. prvTideLines drops NOTIDE
    // before it asks for a label.
    return t < 6 ? s_a[t] : "Unknown: ";
}
const char* prvCurrentLabel(UCHAR t)
{
    static const char* const s_a[8] = {
        "Max Flood:",     "Max Ebb:",     "Slack Before Flood:", "Slack Before Ebb:",
        "Flood Current:", "Ebb Current:", "Indirect Current:",   "Slack:"};
    return t < 8 ? s_a[t] : "Unknown";
}

// The event's time of day in the user's clock (HHMMSS of the station's local day).
void prvEventTime(UT_TIMEOFS hhmmss, S32 offset, char* sTime)
{
    // HHMMSS is split by decimal digits: 143000 gives 14 hours and 30 minutes. The seconds are
    // dropped.
    const S32 hh = hhmmss / 10000, mm = (hhmmss / 100) % 100;
    // Subtracting the station's offset gives UTC. The two added days (172800 seconds) keep the
    // value positive for early hours east of Greenwich and do not change the time of day. For
    // 14:30 with an offset of 3600: 52200 - 3600 + 172800 = 221400, which is 13:30 UTC on a day in
    // 1970. That date is meaningless and is thrown away.
    const time_t t = (time_t)((hh * 60 + mm) * 60 - offset + 172800);
    char date[64];
    T_INFO_vFormatTime(t, FALSE, TRUE, sTime, date, nullptr);
}

// A handed-over label block of an 8-bit text.
char* prvLabelBlock(const char* s)
{
    // Null when there is no memory. A block that is returned must be passed to
    // T_NAV_INFO_bAddChartInfoLine with bMalloced TRUE, which releases it.
    char* p = static_cast<char*>(H_MEMORY_pvMallocNoWait(NAV_INFO_LINE_BLOCK));
    if (p) nav_info::Widen(s, p, NAV_INFO_LINE_BLOCK);
    return p;
}

void prvStartGraph(BPTABLE* pTable, SINT site, bool bTide, TC_TIME now)
{
    L_MUTEX_Guard lock(RES_NAV_INFO);
    // The dialog has room for one picture: an opened photo or the graph of an earlier station
    // keeps its place, so the first station whose graph is drawn wins, and its lines come first in
    // the list too.
    if (!s_navinfo.s_Info.bActive || s_navinfo.s_Info.bPhotoPresent || s_navinfo.s_Info.bGraphPresent) return;
    // The bitmap and drawing functions take no arguments and work on the shared record, so table,
    // site, kind and date are set before they are called, and the bitmap is made before the
    // drawing.
    s_navinfo.s_Info.pBluePagesTable = pTable;
    s_navinfo.s_Info.nSiteCode = site;
    s_navinfo.s_Info.bGraphIsTideStation = bTide ? TRUE : FALSE;
    s_navinfo.s_Info.nGraphDate = now;
    s_navinfo.s_Info.pGraphBitmap = T_NAV_INFO_pCreateGraphBitmap();
    s_navinfo.s_Info.bGraphPresent = T_NAV_INFO_bDrawGraph();
}

// The local offset from SLTZ and SDST into the table, when both can be read.
S32 prvLocalOffset(BPTABLE* pTable)
{
    S32 tz = 0;
    BOOLEAN dst = FALSE;
    // SLTZ is in minutes and summer time adds an hour: 60 with SDST set gives 7200 seconds. When
    // either entry can't be read, the offset already in the table stays and is returned. It is
    // written into the table because the daily predictions are given the table and not the offset.
    if (prvFetchS32("SLTZ", &tz) && prvFetchBool("SDST", &dst))
        pTable->HarmonicInfoTable.LocalTimeOffset = tz * 60 + (dst ? 3600 : 0);
    return pTable->HarmonicInfoTable.LocalTimeOffset;
}

// The station's local offset, the time now and its local date; false without the time. IDTM
// counts unsigned seconds from 1970: days past 2038 are taken in 64 bits.
bool prvStationDay(BPTABLE* pTable, S32* pOffset, TC_TIME* pNow, UT_DATE* pDate)
{
    *pOffset = prvLocalOffset(pTable);
    U32 now = 0;
    // IDTM is needed to choose the day. Both callers take false as nothing to predict and let
    // prvSites continue with its next site.
    if (!prvFetchU32("IDTM", &now)) return false;
    *pNow = (TC_TIME)now;
    UT_TIME time = 0;
    (void)tc_time2date(*pNow, pDate, &time, *pOffset);
    return true;
}

// Adds the day's tide events and then starts the graph. False means that no memory was left or a
// line was refused, which ends the site loop in prvSites; a missing time or prediction gives true,
// so that later sites are still listed.
bool prvTideLines(BPTABLE* pTable, SINT site)
{
    S32 offset = 0;
    TC_TIME now = 0;
    UT_DATE date = 0;
    if (!prvStationDay(pTable, &offset, &now, &date)) return true;
    tag_tides day;
    if (tc_DailyTidesByPortCode(pTable, site, date, &day) != TC_SUCCESS) return true;
    const UNIT_TYPE unit = H_DATABASE_CurrentUnits(D_DEPTH);
    for (const TIDE& t : day.Tide)
    {
        // The day has a fixed number of slots and unused ones are marked; they are skipped one by
        // one, without assuming that the used ones come first.
        if (t.Type == NOTIDE) continue;
        char sTime[64], text[NAV_INFO_LINE_BLOCK * 2], num[32];
        prvEventTime(t.Time, offset, sTime);
        // The blank in the format parts the number from the time before it: 3.5 gives \" 3.50\",
        // and the unit follows directly.
        std::snprintf(num, sizeof num, " %3.2f", dConvertFromInternal(t.Intensity, D_DEPTH, unit));
        U_WSTRING_vw_strncpy(text, sTime, 0, FALSE);
        // num is 8-bit text while the time and the unit are already in the current text form, so
        // it alone goes through the converting append.
        U_WSTRING_vAscii2UnicodeCat(text, num, 0);
        U_WSTRING_vw_strncat(text, H_DATABASE_pcUnitsString(unit, nav_info::Language()), 0, FALSE);
        // Allocated last, once the text is complete, so no earlier exit has to free it. The add
        // below takes over the label, not the local text, whatever it returns.
        char* label = prvLabelBlock(prvTideLabel(t.Type));
        if (!label) return false;
        if (!T_NAV_INFO_bAddChartInfoLine(label, text, TRUE, 0)) return false;
    }
    prvStartGraph(pTable, site, true, now);
    return true;
}

bool prvCurrentLines(BPTABLE* pTable, SINT site)
{
    S32 offset = 0;
    TC_TIME now = 0;
    UT_DATE date = 0;
    if (!prvStationDay(pTable, &offset, &now, &date)) return true;
    tag_currents day;
    if (tc_DailyCurrentsByPortCode(pTable, site, date, &day) != TC_SUCCESS) return true;
    const UNIT_TYPE speed = H_DATABASE_CurrentUnits(D_SPEED), heading = H_DATABASE_CurrentUnits(D_HEADING);
    F32 variation = 0.0f;
    // A correction is made when the user reads magnetic headings and the variation IMGV is
    // available; otherwise the station's direction is used unchanged.
    const bool bMagnetic = heading == U_DEG_MAGNETIC && prvFetchFloat("IMGV", &variation);
    const U32 nLang = nav_info::Language();
    for (const CURRENT& c : day.Curr)
    {
        if (c.Type == NOCURR) continue;
        char sTime[64], text[NAV_INFO_LINE_BLOCK * 4], num[32];
        prvEventTime(c.Time, offset, sTime);
        U_WSTRING_vw_strncpy(text, sTime, 0, FALSE);
        // A strength of zero or less, as at slack water, is left out, and so is a negative
        // direction further down; the line then shows the time alone or the time with the one
        // value there is.
        if (c.Intensity > 0)
        {
            std::snprintf(num, sizeof num, " %3.2f", dConvertFromInternal(c.Intensity, D_SPEED, speed));
            U_WSTRING_vAscii2UnicodeCat(text, num, 0);
            U_WSTRING_vw_strncat(text, H_DATABASE_pcUnitsString(speed, nLang), 0, FALSE);
        }
        if (c.Direction >= 0)
        {
            double d = c.Direction;
            // fmod keeps the sign of its first operand, so 360 is added first to avoid a negative
            // heading: a direction of 5 with a variation of 10 becomes 355.
            if (bMagnetic) d = std::fmod(d + 360.0 - variation, 360.0);
            std::snprintf(num, sizeof num, " %03.0f", d);
            U_WSTRING_vAscii2UnicodeCat(text, num, 0);
            U_WSTRING_vw_strncat(text, H_DATABASE_pcUnitsString(heading, nLang), 0, FALSE);
        }
        char* label = prvLabelBlock(prvCurrentLabel(c.Type));
        if (!label) return false;
        if (!T_NAV_INFO_bAddChartInfoLine(label, text, TRUE, 2)) return false;
    }
    prvStartGraph(pTable, site, false, now);
    return true;
}

// The sites of one port-services file near the point, nearest first.
void prvSites(BPTABLE* pTable, BPTABLE* pTable2, POINT pt, double R)
{
    if (!BP_bSuccess(bp_SetSiteFilters(pTable, GENERIC_SITE, ALL_SITES, nullptr))) return;
    // Element 0 is the number of codes and the codes start at element 1. Zeroed so that the loop
    // has nothing to do unless the call sets a count.
    S32 list[SITES_PER_FILE + 1] = {0};
    if (!BP_bSuccess(bp_GetClosestPortCodes(pTable, pt.x, pt.y, list, SITES_PER_FILE))) return;
    const U32 nLang = nav_info::Language();
    for (S32 k = 1; k <= list[0] && k <= SITES_PER_FILE && prvOpen(); ++k)
    {
        const SINT site = list[k];
        POINT at;
        double nm = 0.0;
        // The codes come nearest first, so the first site beyond R ends the loop: those after it
        // lie at least as far away. The distance is measured from the shifted point, since the
        // file's coordinates are in the chart's frame.
        if (!BP_bSuccess(bp_GetPortCoord(pTable, site, &at.x, &at.y)) || !nav_info::Distance(pt, at, &nm) ||
            nm > R)
            return;
        S32 east = 0, north = 0;
        POINT shown = at;
        // The reverse of the shift made in prvZuriderev: the site's chart coordinates are moved
        // back by the map offset, so that the position shown agrees with the one the user sees for
        // the cursor.
        if (nav_info::MapOffset(&east, &north)) shown = nav_info::Wrap((S64)at.x - east, (S64)at.y - north);
        POSITION pos;
        if (nv_MeterToDegr(&shown, &pos) != NV_SUCCESS) return;
        SITE_QUALIFIER q = VOID_QUALIFIER;
        if (!BP_bSuccess(bp_GetSiteQualifier(pTable, site, &q))) return;
        char name8[177], name[2 * 177 + 2], label[48];
        if (!BP_bSuccess(bp_GetPortName(pTable, site, name8, sizeof name8))) return;
        nav_info::Widen(name8, name, sizeof name);
        nav_info::Widen(prvQualifierPrefix(q), label, sizeof label);
        if (T_NAV_INFO_bLineExists(name, 0)) return;
        if (!prvAdd(label, name, 0)) return;
        prvPositionLines(pos.lat, pos.lon);
        (void)nLang;
        // Ports, tide stations and current stations get lines of their own; other sites keep just
        // name and position. A callee that reports a refused line ends the loop, since further
        // lines would be refused as well.
        if (q == PORT)
        {
            if (T_NAV_INFO_eGetPortServices(pTable, pTable2, site) != NAV_INFO_DONE) return;
        }
        else if (q == TIDE_STATION)
        {
            if (!prvTideLines(pTable, site)) return;
        }
        else if (q == CURRENT_STATION)
        {
            if (!prvCurrentLines(pTable, site)) return;
        }
    }
}

// ---- port-services-guide entries ----

enum PSG_LINE_TYPE
{
    // The values index the line buffers and the used flags, and their order is the order in which
    // the lines appear. PSG_LINE_COUNT sizes those arrays and must stay last.
    PSG_LINE_CATSER = 0,
    PSG_LINE_CATSUB,
    PSG_LINE_OBJNAM,
    PSG_LINE_STRNAM,
    PSG_LINE_CITY_STATE_ZIP,
    PSG_LINE_NATION,
    PSG_LINE_TELNUM,
    PSG_LINE_FRENUM,
    PSG_LINE_FAXNUM,
    PSG_LINE_E_MAIL,
    PSG_LINE_WEBSIT,
    PSG_LINE_COUNT
};
// One attribute of an entry and how it is written: the prefix and postfix go round the value, the
// separator between the items of a list. Several rows may name the same line type and are then
// joined on one line.
struct PSG_INFO_FORMAT
{
    char sPrefix[20];
    U16 u16Attribute;
    char sListSep[20];
    char sPostfix[20];
    PSG_LINE_TYPE eLineType;
};
// The row order matters where rows share a line: the three PSG_LINE_CITY_STATE_ZIP rows with
// values A, B and C give \"A, B C\". Since a missing attribute adds neither prefix nor postfix, A
// and C alone give \"A, C\".
const PSG_INFO_FORMAT s_PsgInfoFormat[13] = {
    {"-", 204, "", "-", PSG_LINE_CATSER},         {"--", 205, ", ", "--", PSG_LINE_CATSUB},
    {"", 109, "", "", PSG_LINE_OBJNAM},           {"", 223, "", "", PSG_LINE_STRNAM},
    {"", 224, "", ", ", PSG_LINE_CITY_STATE_ZIP}, {"", 226, "", " ", PSG_LINE_CITY_STATE_ZIP},
    {"", 202, "", "", PSG_LINE_CITY_STATE_ZIP},   {"", 106, "", "", PSG_LINE_NATION},
    {"tel: ", 221, "", "", PSG_LINE_TELNUM},      {"toll-free: ", 212, "", "", PSG_LINE_FRENUM},
    {"fax: ", 211, "", "", PSG_LINE_FAXNUM},      {"email: ", 210, "", "", PSG_LINE_E_MAIL},
    {"http://", 222, "", "", PSG_LINE_WEBSIT},
};
constexpr U32 PSG_LINE_BYTES = 256;
} // namespace

namespace nav_info
{
// Appends 8-bit text to a guide line in the current text form, '&' written as "and", never
// past the line's 256 bytes (the terminator kept).
void PsgAppend(char* line, const char* s)
{
    const bool wide = U_WSTRING_bIsUnicodeLanguage() == TRUE;
    U32 at = Length(line);
    const U32 unit = wide ? 2 : 1;
    auto put = [&](char c)
    {
        // Asks for room for the character and the terminator after it. In 8-bit text the last
        // character goes to byte 254 and the terminator to 255; in 16-bit text the last one starts
        // at byte 252 and its terminator fills 254 and 255.
        if (at + unit + unit > PSG_LINE_BYTES) return false;
        // The high byte comes first in the 16-bit form, and it is zero for a widened 8-bit
        // character.
        if (wide) line[at++] = 0;
        line[at++] = c;
        // Both bytes of a wide terminator are cleared. The index is tested because in 8-bit text
        // at may already be 255, where a second byte would fall outside the line.
        line[at] = 0, line[at + 1 < PSG_LINE_BYTES ? at + 1 : at] = 0;
        return true;
    };
    for (; s && *s; ++s)
    {
        if (*s == '&')
        {
            if (!put('a') || !put('n') || !put('d')) return;
        }
        else if (!put(*s))
            return;
    }
}
} // namespace nav_info

namespace
{
// The value of one guide row; false for an error (the hit is abandoned).
bool prvPsgRow(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, RESOURCECONTEXT2* pRes, const PSG_INFO_FORMAT& f,
               char (*lines)[PSG_LINE_BYTES], bool* used)
{
    static ATTRIBUTEINFO2 a;
    const ERRORCODE e = ch2_GetSpecificAttribute(pMap, pFeat, &a, f.u16Attribute);
    // Codes below this bound are taken as errors and make prvGuideEntries drop the whole hit.
    // Other codes that are not success mean this attribute gives nothing: the line stays untouched
    // and unmarked, and the next row is tried.
    if (e < 0x10000000u) return false;
    if (e != CH2_SUCCESS) return true;
    char* line = lines[f.eLineType];
    nav_info::PsgAppend(line, f.sPrefix);
    // The attribute type says where the value is: a single enumerated number, a list of them, a
    // string in the record itself, or the id of a text in the chart's resources. For another type
    // just prefix and postfix are written.
    switch (a.ucAttributeType)
    {
    case 1:
        nav_info::PsgAppend(line, ch2_GetAttributeEnumText(f.u16Attribute, a.uAttributeValue.ucEnum));
        break;
    case 2:
        for (SINT i = 0; i < a.uAttributeValue.sList.iNoInList && i < 256; ++i)
        {
            if (i) nav_info::PsgAppend(line, f.sListSep);
            nav_info::PsgAppend(line, ch2_GetAttributeEnumText(
                                          f.u16Attribute, a.uAttributeValue.sList.ucAttributeListValue[i]));
        }
        break;
    case 7:
        // The terminator is forced because PsgAppend reads until it finds one.
        a.uAttributeValue.sString.cString[sizeof a.uAttributeValue.sString.cString - 1] = 0;
        nav_info::PsgAppend(line, a.uAttributeValue.sString.cString);
        break;
    case 8:
    {
        char text[PSG_LINE_BYTES + 1] = "";
        U16 len = 0;
        // Without a resource context the text can't be looked up and the value stays out. The
        // buffer has one byte more than a line, so the terminator at index 256 at most is still
        // inside it.
        if (pRes && ch2_GetResourceText((U16)a.uAttributeValue.ulResourceId, pRes, text, &len) == CH2_SUCCESS)
        {
            text[len < PSG_LINE_BYTES ? len : PSG_LINE_BYTES] = 0;
            nav_info::PsgAppend(line, text);
        }
        break;
    }
    default:
        break;
    }
    nav_info::PsgAppend(line, f.sPostfix);
    used[f.eLineType] = true;
    return true;
}

// Lists the port-services-guide entries within R of the point. For each hit the table rows build
// up to eleven lines, which are compared as a whole with what the dialog holds before they are
// added.
void prvGuideEntries(POINT pt, double R)
{
    MAPCONTEXT2 map;
    RESOURCECONTEXT2* pRes = nullptr;
    if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_PSG, &pt, &map, &pRes)) return;
    static SEARCHCONTEXT2 search;
    static FEATURECONTEXT2 feat;
    // The search context is static and still holds the previous fill's state, so it is cleared
    // before the new criteria are set.
    search = SEARCHCONTEXT2{};
    search.sCriteria.ucS57Type = CLASS_PSGIIO;
    search.sCriteria.usVALFLAG = 2;
    search.sCriteria.lLatitudeCoordinates = pt.y;
    search.sCriteria.lLongitudeCoordinates = pt.x;
    search.sCriteria.fMaxDistance = R;
    static char lines[PSG_LINE_COUNT][PSG_LINE_BYTES];
    static char joined[PSG_LINE_COUNT * PSG_LINE_BYTES + 2];
    for (SINT bNew = 1; prvOpen(); bNew = 0)
    {
        if (ch2_FindPoint(&map, LAYER_PSG, &feat, &search, bNew, 1, 0) != CH2_SUCCESS) break;
        // PsgAppend continues at the end of what a line holds, so text from the previous hit would
        // otherwise run into this one.
        std::memset(lines, 0, sizeof lines);
        bool used[PSG_LINE_COUNT] = {};
        bool ok = true;
        for (const PSG_INFO_FORMAT& f : s_PsgInfoFormat)
            if (!(ok = prvPsgRow(&map, &feat, pRes, f, lines, used))) break;
        // An entry with a failed attribute is left out entirely; the search itself goes on with
        // the next hit.
        if (!ok) continue;
        U32 at = 0;
        for (int t = 0; t < PSG_LINE_COUNT; ++t)
        {
            if (!used[t]) continue;
            const U32 n = nav_info::Length(lines[t]);
            std::memcpy(joined + at, lines[t], n);
            at += n;
        }
        joined[at] = 0, joined[at + 1] = 0;
        if (at == 0 || T_NAV_INFO_bLineExists(joined, 0)) continue;
        char empty[2] = {0, 0};
        // An empty line sets the entry apart from what stands above it. It is added after the
        // duplicate test, so skipped entries leave no gap.
        if (!prvAdd(nullptr, empty, 0)) return;
        for (int t = 0; t < PSG_LINE_COUNT; ++t)
            if (used[t] && !prvAdd(nullptr, lines[t], 0)) return;
    }
}

void prvZuriderev(POINT pt)
{
    S32 east = 0, north = 0;
    // From here on the point is in the chart's own coordinates, which the object, site and guide
    // searches below share. The position lines were added earlier from the unshifted position.
    if (nav_info::MapOffset(&east, &north)) pt = nav_info::Wrap((S64)pt.x + east, (S64)pt.y + north);
    static MAPCONTEXT2 map;
    RESOURCECONTEXT2* pRes = nullptr;
    if (!T_CHART_bGetCurrentMapContext(CHART_FILETYPE_NV2, &pt, &map, &pRes)) return;
    // The search radius grows with the displayed range, as 5/128 of it: a range of 64 gives 2.5.
    // prvSites compares it with nautical miles. The area search uses 0 and the line search a fixed
    // 10 instead.
    const double R = map.sMapView.fRange * 0.0390625;
    // Both stay null unless charts are loaded, and xp_Init is then called without them.
    RESOURCECONTEXT2 *pPsg = nullptr, *pPhotos = nullptr;
    if (T_CHART_bChartsAreLoaded())
    {
        const S32 id = map.sMapHeader.iChartDeviceId;
        (void)T_CHART_bGetResourceContext(&pPsg, U_CHART_CACHE_s32GetPSGChartId(id));
        (void)T_CHART_bGetResourceContext(&pPhotos, U_CHART_CACHE_s32GetPPChartId(id));
    }
    {
        // One phrase cycle under the module's lock, released also when a chart read unwinds.
        struct XP_HELD
        {
            // Covers xp_Init and the three searches, because the language, depth unit and
            // resources set by xp_Init must hold until the last phrase is made. It is released
            // before the port-services mutex is taken, so the two are not held together.
            XP_HELD() { xp_Lock(); }
            ~XP_HELD() { xp_Unlock(); }
        } held;
        (void)xp_Init(prvPhraseLanguage(), pRes, pPsg, pPhotos, prvPhraseDepth());
        prvObjects(&map, Find::Point, pt, R, CLASS_SOUNDG, CLASS_ANNOTA);
        prvObjects(&map, Find::Area, pt, 0.0, CLASS_M_COVR, CLASS_M_COVR);
        prvObjects(&map, Find::Line, pt, 10.0, 0xFF, 0xFF);
    }
    {
        // Held while the table pointers are read and while the sites are gathered from them, so
        // the tables can't be swapped by another holder halfway. RES_NAV_INFO is taken inside it
        // when lines are added and the graph is started.
        std::lock_guard<std::mutex> lock(g_T_CHART_PortServicesMutex);
        // The sites of a chart's own table and of its linked port-services file.
        for (S32 c = 0; c < T_CHART_MAX_CHARTS && prvOpen(); ++c)
            for (BPTABLE* pTable : {g_pBluePagesTable[c], g_pBluePagesTable2[c]})
                if (pTable && prvOpen()) prvSites(pTable, g_pBluePagesTable2[c], pt, R);
    }
    prvGuideEntries(pt, R);
}
} // namespace

bool nav_info::MapOffset(S32* pEast, S32* pNorth)
{
    // Both parts must be readable. East may already have been written when north fails, so the
    // outputs count only when the result is true.
    return prvFetchS32("SCON", pEast) && prvFetchS32("SCOT", pNorth);
}

// Takes 64-bit values so that a 32-bit coordinate plus an offset can't overflow before it is
// brought into range. An x of 20038400 lies past the edge and becomes -20038200. One turn at most
// is corrected, so x must lie within one and a half turns of zero.
POINT nav_info::Wrap(S64 x, S64 y)
{
    if (x > MM_X_HALF) x -= MM_X_SPAN;
    if (x < -MM_X_HALF) x += MM_X_SPAN;
    if (y > MM_Y_LIMIT) y = MM_Y_LIMIT;
    if (y < -MM_Y_LIMIT) y = -MM_Y_LIMIT;
    return {(S32)x, (S32)y};
}

bool nav_info::Distance(const POINT& from, const POINT& to, double* pNm)
{
    // A site at the point itself has no course to it.
    if (from.x == to.x && from.y == to.y) return *pNm = 0.0, true;
    POSITION a, b;
    double course = 0.0;
    // The calls run in this order because nv_CalcDistance needs both positions and the course. The
    // first failure ends the chain with false, and the distance must then not be used.
    return nv_MeterToDegr(&from, &a) == NV_SUCCESS && nv_MeterToDegr(&to, &b) == NV_SUCCESS &&
           nv_RouteAngle(&from, &to, &course) == NV_SUCCESS &&
           nv_CalcDistance(&a, &b, course, pNm) == NV_SUCCESS;
}

void T_NAV_INFO_vAddChartInfo(POINT ptMM)
{
    // A chart read error ends the search; what was gathered stays.
    if (U_CHART_CACHE_nArmed([&] { prvZuriderev(ptMM); }) != 0)
        log_me("nav info: a chart read failed while gathering");
}

ERRORCODE T_NAV_INFO_eGetPortServices(BPTABLE* pTable, BPTABLE* pTable2, SINT nPortCode)
{
    // The telephone number comes from the linked file, which a chart may lack. No table or no such
    // entry is no error; the services follow all the same.
    if (pTable2 && nPortCode >= 0)
    {
        static OTHER_DATA tel;
        if (BP_bSuccess(bp_GetOtherDataByName(pTable2, nPortCode, "Tel.", &tel)))
        {
            tel.AttribValue.String[sizeof tel.AttribValue.String - 1] = 0;
            char text[2 * BP_NAME_SIZE + 2], label[16];
            nav_info::Widen(tel.AttribValue.String, text, sizeof text);
            nav_info::Widen("TEL: ", label, sizeof label);
            if (!prvAdd(label, text, 0)) return NAV_INFO_REFUSED;
        }
    }
    static PORTSERV nodes[100];
    if (!BP_bSuccess(bp_GetPortBPServices(pTable, nPortCode, nodes, 100))) return NAV_INFO_DONE;
    // Element 0 is the count, followed by pairs of type and id, hence two elements for each of 100
    // services and one more. For i = 1 the pair is in elements 3 and 4.
    static S32 principal[2 * 100 + 1], sub[2 * 100 + 1];
    if (!BP_bSuccess(bp_GetPortPrincipalServices(nodes, principal, 100))) return NAV_INFO_DONE;
    // Adds one service as a line. A service without a text counts as done, so the loops go on;
    // false means that no memory was left or the line was refused, and ends the whole listing.
    auto line = [&](S32 type, S32 id, S32 indent) -> bool
    {
        char* p = static_cast<char*>(H_MEMORY_pvMallocNoWait(2 * SERVICE_TEXT + 2));
        if (!p) return false;
        const ERRORCODE e = bp_GetToken(pTable, type, id, p, SERVICE_TEXT);
        if (e == BP_WARN_NO_SERVICES || !BP_bSuccess(e))
        {
            // The block has not been handed over yet on this path, so it is freed here. After the
            // add below it belongs to the callee.
            H_MEMORY_vFree(p);
            return true;
        }
        p[SERVICE_TEXT - 1] = 0;
        if (U_WSTRING_bIsUnicodeLanguage()) U_WSTRING_vReplaceNarrowWithWide(p, 2 * SERVICE_TEXT + 2);
        return T_NAV_INFO_bAddChartInfoLine(nullptr, p, TRUE, indent) == TRUE;
    };
    for (S32 i = 0; i < principal[0] && i < 100; ++i)
    {
        const S32 type = principal[1 + 2 * i], id = principal[2 + 2 * i];
        if (!line(type, id, 1)) return NAV_INFO_REFUSED;
        // A principal service without sub-services keeps its own line, and the loop moves to the
        // next one.
        if (!BP_bSuccess(bp_GetPortSubServices(nodes, type, id, sub, 100))) continue;
        for (S32 k = 0; k < sub[0] && k < 100; ++k)
            if (!line(sub[1 + 2 * k], sub[2 + 2 * k], 2)) return NAV_INFO_REFUSED;
    }
    return NAV_INFO_DONE;
}

void T_NAV_INFO_vFill(const POINT* pptMM, const POSITION* ppos)
{
    if (!pptMM || !ppos) return;
    log_me("nav info: fill at %d %d", (int)pptMM->x, (int)pptMM->y);
    // A waypoint under the cursor replaces the other content. Otherwise the sources are asked in
    // the order in which their lines are to appear, since each one appends to the list.
    if (prvOpen() && !prvCursorWaypoint(ppos))
    {
        prvPositionLines(ppos->lat, ppos->lon);
        prvAdapterTexts(pptMM);
        prvAisTarget(pptMM);
        if (U_CHART_GENERIC_bIsChartZuriderev()) T_NAV_INFO_vAddChartInfo(*pptMM);
    }
    {
        L_MUTEX_Guard lock(RES_NAV_INFO);
        // Cleared after the gathering, whether or not lines were found and even if the dialog was
        // closed meanwhile. It has its own short lock, as the gathering runs without holding
        // RES_NAV_INFO throughout.
        s_navinfo.s_Info.bRetrievingData = FALSE;
    }
    if (U_CHART_GENERIC_bIsChartTamrisk()) T_NAV_INFO_vFillTamrisk(ppos);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_NAV_INFO_vFillTamrisk(const POSITION* ppos)
{
    // Held for the whole fill, so the view task can't draw a list whose count and entries don't
    // match yet.
    L_MUTEX_Guard lock(RES_NAV_INFO);
    NAV_INFO_TAMRISK_RECORD& t = s_navinfo.s_TamriskInfo;
    if (!t.bActive) return;
    BOOLEAN bCursor = FALSE;
    const bool cursor = prvFetchBool("ICAC", &bCursor) && bCursor;
    // Entry 0 is the point itself, with the cursor's icon while the cursor is active and the
    // boat's otherwise. It stays as the one entry when the engine has nothing for the point.
    t.bPosition[0] = TRUE;
    t.pPosition[0] = *ppos;
    t.pIcon[0] = reinterpret_cast<const tag_ICON*>(cursor ? &WhiteCursor_icon : &BoatIcon);
    t.nCount = 1;
    if (!U_CHART_GENERIC_bTamriskInfo(ppos->lat, ppos->lon)) return;
    const U32 items = U_CHART_GENERIC_u32GetTotalTamriskItem();
    for (U32 i = 0; i < items; ++i)
    {
        U32 attribs = 0;
        double lat = 0.0, lon = 0.0;
        tag_ICON* icon = U_CHART_GENERIC_pGetTamriskInfo(i, &attribs, &lat, &lon);
        // A feature with neither a name nor any other attribute nor an icon (the land around the
        // point) would list nothing but a position, often the point's own again.
        if (attribs == 0 && !icon) continue;
        if (t.nCount >= NAV_INFO_TAMRISK_MAX) break;
        // A feature takes one entry for its icon and position and then one for each attribute
        // text, told apart by bPosition. Two features with two attributes each fill entries 1 to
        // 6, and the count becomes 7.
        t.bPosition[t.nCount] = TRUE;
        t.pPosition[t.nCount] = {lat, lon};
        t.pIcon[t.nCount] = icon;
        t.sData[t.nCount] = nullptr;
        ++t.nCount;
        for (U32 a = 0; a < attribs; ++a)
        {
            if (t.nCount >= NAV_INFO_TAMRISK_MAX)
            {
                log_me("nav info: the vector-tile list is full (%u entries)", (unsigned)NAV_INFO_TAMRISK_MAX);
                return;
            }
            U32 len = 0;
            const char* s = U_CHART_GENERIC_pcTamriskInfoAttrib(i, a, &len);
            if (!s) continue;
            // The text is copied by its given length, and the two extra bytes end it in either
            // text form. The list keeps the block, so the record must be cleared through the code
            // that releases it.
            char* p = static_cast<char*>(H_MEMORY_pvMallocNoWait(len + 2));
            if (!p) return;
            std::memcpy(p, s, len);
            p[len] = 0, p[len + 1] = 0;
            t.bPosition[t.nCount] = FALSE;
            t.sData[t.nCount] = p;
            ++t.nCount;
        }
    }
    log_me("nav info: %u vector-tile features, %u list entries", (unsigned)items, (unsigned)t.nCount);
}

// ---- the AIS target ----

namespace
{
// Null for a status without a text; T_NAV_INFO_vFillVessel then shows dashes, as it does for an
// invalid status.
const char* const* prvStatusText(enNavStatus s)
{
    switch (s)
    {
    case UNDER_WAY_USING_ENGINE:
        return Underway_using_engine;
    case AT_ANCHOR:
        return At_Anchor;
    case NOT_UNDER_COMMAND:
        return Not_Under_Command;
    case RESTRICTED_MAN:
        return Restricted_Man;
    case CONSTRAINED_BY_DRAUGHT:
        return Constrained_By_Draught;
    case MOORED:
        return Moored;
    case AGROUND:
        return Aground;
    case ENGAGED_IN_FISHING:
        return Engaged_In_Fishing;
    default:
        return nullptr;
    }
}
} // namespace

void T_NAV_INFO_vFillVessel(ais_DeviceInfo* pAisInfo)
{
    if (!pAisInfo) return;
    // Held until the last line, so the title and the lines change together for the view task. The
    // adds inside take the same lock again, which works because it is recursive.
    L_MUTEX_Guard lock(RES_NAV_INFO);
    if (!s_navinfo.s_Info.bActive) return;
    s_navinfo.s_Info.psTitle = Target_Info;
    const aisTargetINFO& a = pAisInfo->aisInfo;
    const BOOL* v = a.validityFlag;
    const U32 nLang = s_navinfo.s_Info.nLang;
    char label[96], text[2 * 96 + 2], num[64], dash[8];
    nav_info::Widen("---", dash, sizeof dash);
    // Gives the widened value, or dashes when the field is invalid or the text is null. The result
    // may point into text, which the next call overwrites, so it has to be stored as a line before
    // another value is made.
    auto value8 = [&](bool bValid, const char* s8) -> const char*
    {
        if (!bValid || !s8) return dash;
        nav_info::Widen(s8, text, sizeof text);
        return text;
    };
    // False when the line is refused; the callers below then return at once, because the remaining
    // lines would be refused too.
    auto add = [&](const char* const* pLabel, const char* sValue) -> bool
    {
        nav_info::Label(pLabel, nLang, label, sizeof label);
        return T_NAV_INFO_bAddChartInfoLine(label, sValue, FALSE, 0) == TRUE;
    };
    auto addNum = [&](const char* const* pLabel, bool bValid, const char* fmt, double d) -> bool
    {
        std::snprintf(num, sizeof num, fmt, d);
        return add(pLabel, value8(bValid, num));
    };
    auto addInt = [&](const char* const* pLabel, bool bValid, const char* fmt, long n) -> bool
    {
        std::snprintf(num, sizeof num, fmt, n);
        return add(pLabel, value8(bValid, num));
    };
    // Line 1: the title alone.
    nav_info::Label(Target_Info, nLang, label, sizeof label);
    if (!T_NAV_INFO_bAddChartInfoLine(nullptr, label, FALSE, 0)) return;
    char name[24];
    // The precision limits the read to 20 bytes, so a name field that is filled to the end without
    // a terminator is not overrun. The call sign and the destination are read in the same way
    // below.
    std::snprintf(name, sizeof name, "%.20s", reinterpret_cast<const char*>(a.Name));
    if (!add(Name, value8(v[NAME_FLAG_INDEX] && name[0], name))) return;
    char type[128] = "";
    if (v[SHIPTYPE_FLAG_INDEX]) T_NMEA_vGetShipTypeStr(a.ShipType, nLang, type);
    if (!add(Ship_Type, v[SHIPTYPE_FLAG_INDEX] ? type : dash)) return;
    nav_info::Label(Ship_Dimension, nLang, label, sizeof label);
    // Without valid dimensions the dashes go on the heading line itself and the four lines below
    // are left out.
    if (!v[SHIPDIM_FLAG_INDEX])
        U_WSTRING_vAscii2UnicodeCat(label, "---", sizeof label - nav_info::Length(label) - 2);
    if (!T_NAV_INFO_bAddChartInfoLine(nullptr, label, FALSE, 0)) return;
    if (v[SHIPDIM_FLAG_INDEX])
    {
        const struct
        {
            const char* const* pName;
            UINT u;
        } dims[4] = {{Bow, a.ShipDimension.DimBow_A},
                     {Stern, a.ShipDimension.DimStern_B},
                     {Dimension_Port, a.ShipDimension.DimPort_C},
                     {Starboard, a.ShipDimension.DimStarboard_D}};
        for (const auto& d : dims)
        {
            char l[64];
            // The blank in front of the label sets the line in under its heading, as these lines
            // are added with indent 0. The position lines do the same.
            nav_info::Widen(" ", l, sizeof l);
            U_WSTRING_vw_strncat(l, nav_info::Text(d.pName, nLang), sizeof l - 4, FALSE);
            std::snprintf(num, sizeof num, "%d", (int)d.u);
            if (!T_NAV_INFO_bAddChartInfoLine(l, value8(true, num), FALSE, 0)) return;
        }
    }
    if (!addNum(Speed, v[SOG_FLAG_INDEX], "%f", a.Sog)) return;
    if (!addNum(Course, v[COG_FLAG_INDEX], "%f", a.Cog)) return;
    nav_info::Label(Position, nLang, label, sizeof label);
    if (!T_NAV_INFO_bAddChartInfoLine(nullptr, label, FALSE, 0)) return;
    {
        char l[64], pos[80];
        nav_info::Widen(" ", l, sizeof l);
        // The label is written behind the blank, which takes one byte or two depending on the text
        // form; the size passed allows for two.
        nav_info::Label(Latitude, nLang, l + nav_info::Length(l), sizeof l - 2);
        U_NAV_vFormatPosition(D_POSITION_LAT, a.Latitude, pos, s_navinfo.s_Info.ePosFormat, nLang, IPS_SPACE);
        if (!T_NAV_INFO_bAddChartInfoLine(l, pos, FALSE, 0)) return;
        nav_info::Widen(" ", l, sizeof l);
        nav_info::Label(Longitude, nLang, l + nav_info::Length(l), sizeof l - 2);
        U_NAV_vFormatPosition(D_POSITION_LON, a.Longitude, pos, s_navinfo.s_Info.ePosFormat, nLang,
                              IPS_SPACE);
        if (!T_NAV_INFO_bAddChartInfoLine(l, pos, FALSE, 0)) return;
    }
    if (!addInt(MMSI, true, "%ld", (long)a.MMSI)) return;
    const char* const* acc = a.PosAccuracy == LOWER_TEN_METERS ? Lower_Ten_Meters : Greater_Ten_Meters;
    if (!add(Position_Accuracy, v[POSACC_FLAG_INDEX] ? nav_info::Text(acc, nLang) : dash)) return;
    // The blank after \\xBA also ends the hex escape. The number is padded to six places, so 5.25
    // to the right starts with two blanks.
    std::snprintf(num, sizeof num, a.Rot.Right ? "%6.2f\xBA Right" : "%6.2f\xBA Left", a.Rot.Value);
    if (!add(Rotation, value8(v[ROT_FLAG_INDEX], num))) return;
    if (!addInt(Heading_True, v[TRUEHEAD_FLAG_INDEX], "%ld", (long)a.TrueHeading)) return;
    const char* const* status = prvStatusText(a.NavStatus);
    if (!add(Navigation_Status, v[NAVSTATUS_FLAG_INDEX] && status ? nav_info::Text(status, nLang) : dash))
        return;
    if (!addNum(TCPA, true, "%f", a.TCPA)) return;
    if (!addInt(IMO, v[IMO_FLAG_INDEX], "%ld", (long)a.IMO)) return;
    // No validity flag belongs to this value, which is looked up from the MMSI; a null answer
    // still becomes dashes in value8.
    if (!add(Registration, value8(true, GetRegInfoFromMMSI((long)a.MMSI)))) return;
    char call[12], dest[24];
    std::snprintf(call, sizeof call, "%.7s", reinterpret_cast<const char*>(a.CallSign));
    std::snprintf(dest, sizeof dest, "%.20s", reinterpret_cast<const char*>(a.Destination));
    if (!add(Call_Sign, value8(v[CALLSIGN_FLAG_INDEX], call))) return;
    if (!add(Destination, value8(v[DEST_FLAG_INDEX], dest))) return;
    if (!addNum(Draught, v[DRAUGHT_FLAG_INDEX], "%f", a.Draught)) return;
    if (!addInt(Last_Message, v[LASTMSG_FLAG_INDEX], "%ld", (long)a.LastMsg)) return;
    // The message carries just the second within a minute, so the minute comes from the time of
    // reception: received at 1000030, the minute starts at 1000020, and a stamp of 25 gives
    // 1000045.
    const time_t t =
        (time_t)(pAisInfo->ReceiveLastTime - (pAisInfo->ReceiveLastTime % 60) + a.TimeStamp_UTCsec);
    char sTime[64], sDate[64];
    T_INFO_vFormatTime(t, TRUE, TRUE, sTime, sDate, nullptr);
    (void)add(Time_Stamp, sTime);
}

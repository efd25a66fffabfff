// Chart and sonar setting profiles kept through store items, on the caller's thread; nothing
// in this build calls them yet.
#include "tasks/h_profile.h"
#include "chart/t_chart_layer.h"
#include "system/h_database.h"

namespace
{
// Keeps two sets of setting profiles, chart and sonar, each held in one PROFILE_SET that shared
// templates load, save, switch and edit; the H_PROFILE functions apply them to one set or the
// other. A load fills three profiles from the defaults and the store and makes one current, which
// switching and editing require. Edits change the current profile in memory and reach its store
// items only through a save, while a switch or a restore writes the live settings themselves. The
// sets are shared without a lock, so calls on one set must not overlap.
struct FCID_MENU_PRIORITY_PAIR
{
    FOURCHARID fcid;
    MENU_PRIORITY priority;
};

constexpr int PROFILES = 3;

// One kind of profile: its defaults (which also fix the order of every profile), the store
// number of each pair, the current-profile selector and the menu rows.
template <int N> struct PROFILE_SET
{
    // Index k means the same setting here, in every profile and in itemNumbers; moving a pair in
    // one place alone would attach stored values to another setting.
    FCID_DB_PAIR defaults[N];
    FCID_DB_PAIR profiles[PROFILES][N];
    int current; // -1 until loaded
    const U8* itemNumbers;
    FOURCHARID selector;
    const FCID_MENU_PRIORITY_PAIR* menuRows;
    int nMenuRows;
};

// Clears all 64 bits before setting the 32-bit member, because prvSwitch and prvRestore compare
// u64Raw and leftover bits would make equal values look different.
DB_DATA_TYPE prvU32(U32 v)
{
    DB_DATA_TYPE d;
    d.u64Raw = 0;
    d.u32Value = v;
    return d;
}

constexpr U8 s_au8ChartItems[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// Follows the order of the sonar default pairs, not a plain count: SSMD and SSWA at indexes 4 and
// 5 use 58 and 59, and 46 and 48 are not used. Starting at 21 keeps clear of the chart items,
// which end at 20.
constexpr U8 s_au8SonarItems[37] = {21, 22, 23, 24, 58, 59, 25, 26, 27, 28, 29, 30, 31,
                                    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44,
                                    45, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57};

constexpr FCID_MENU_PRIORITY_PAIR s_chartMenuRows[] = {
    {FCID("SNWD"), MENU_WAYPOINT_DECLUTTERING},
    {FCID("SNCM"), MENU_CONT_NAV_MODE},
    {FCID("SCLG"), MENU_LAT_LON_GRID},
    {FCID("SCSS"), MENU_SPOT_SOUNDINGS},
    {FCID("SCOR"), MENU_CHART_ORIENTATION},
    {FCID("SUHD"), MENU_NORTH_REFERENCE},
    {FCID("SDTM"), MENU_MAP_DATUM},
    {FCID("SCCP"), MENU_COURSE_PROJECTION_LINE},
    {FCID("SCSN"), MENU_NAVAIDS_ON_BIRDS_EYE_VIEW},
    {FCID("SCDL"), MENU_CHART_DETAIL_LEVEL},
    {FCID("SCMB"), MENU_MAP_BORDERS},
    {FCID("SNGA"), MENU_GRID_ROTATION},
    {FCID("SCSD"), MENU_SHADED_DEPTH},
    {FCID("SNUP"), MENU_NORTH_UP_INDICATOR},
    {FCID("SAZM"), MENU_AUTO_ZOOM},
    {FCID("SARS"), MENU_AUTO_RANGE},
    {FCID("SVOS"), MENU_VESSEL_OFFSET},
    {FCID("SNOS"), MENU_OFFSET_SPEED},
};
constexpr FCID_MENU_PRIORITY_PAIR s_sonarMenuRows[] = {
    {FCID("STVG"), MENU_SONAR_TVG_SELECT},
    {FCID("SSBL"), MENU_SONAR_BOTTOM_LOCK_ZOOM},
    {FCID("SSNF"), MENU_NOISE_FILTER},
    {FCID("SRPS"), MENU_PING_RATE},
    {FCID("SSFI"), MENU_GLIMMORA},
    {FCID("SSFS"), MENU_GLIMMORA_SENSITIVITY},
    {FCID("SUDP"), MENU_UNITS_DEPTH},
    {FCID("SSSP"), MENU_SONAR_SPEED},
    {FCID("SSS2"), MENU_SENSITIVITY},
    {FCID("SSQL"), MENU_QUAD_LAYOUT},
    {FCID("SSBV"), MENU_BOTTOM_VIEW_BRISKA},
    {FCID("SSZW"), MENU_ZOOM_WIDTH_WINDOW},
    {FCID("SSDL"), MENU_DEPTH_LINES},
    {FCID("SSCL"), MENU_SURFACE_CLUTTER},
    {FCID("SSPL"), MENU_SONAR_COLORS},
    {FCID("SSSS"), MENU_SIDESCAN_SENSITIVITY},
    {FCID("SSSS"), MENU_SIDESCAN_SENSITIVITY_CHART_PLUS_SI_VIEW},
    {FCID("SSSC"), MENU_SIDE_VIEW_SONAR_COLORS},
    {FCID("SDSC"), MENU_SIDE_VIEW_SONAR_COLORS},
    {FCID("SDSC"), MENU_SIDE_VIEW_SONAR_COLORS},
    {FCID("SSS8"), MENU_83KHZ_SENSITIVITY},
    {FCID("SSS4"), MENU_455KHZ_QB_SENSITIVITY},
    {FCID("SSRW"), MENU_RTS_WINDOW},
    {FCID("SSSR"), MENU_SIDEBEAM_RANGE},
    {FCID("SSLD"), MENU_LOWER_DEPTH},
    {FCID("SDPO"), MENU_DEPTH_OFFSET},
    {FCID("SSUD"), MENU_UPPER_DEPTH},
    {FCID("SSBR"), MENU_SONAR_ZOOM},
    {FCID("SSMD"), MENU_MAX_DEPTH_TO_PING},
    {FCID("SSWA"), MENU_WATER_TYPE},
};
static_assert(sizeof s_chartMenuRows / sizeof s_chartMenuRows[0] == 18, "chart menu rows");
static_assert(sizeof s_sonarMenuRows / sizeof s_sonarMenuRows[0] == 30, "sonar menu rows");

constexpr FOURCHARID s_sonarNonMenu[] = {FCID("SSMD"), FCID("SSWA"), FCID("SSSS"), FCID("SSSN"),
                                         FCID("SSSL"), FCID("SITM"), FCID("SDSS"), FCID("SDSN"),
                                         FCID("SDSL"), FCID("SDSC")};
} // namespace

static PROFILE_SET<20> s_chart = {
    {{FCID("SNWD"), {}}, {FCID("SNCM"), {}},       {FCID("SCLG"), {}},
     {FCID("SCSS"), {}}, {FCID("SCTC"), {}},       {FCID("SNUP"), {}},
     {FCID("SAZM"), {}}, {FCID("SARS"), {}},       {FCID("SLAY"), prvU32(0xFFFFFFFFu)},
     {FCID("SCOR"), {}}, {FCID("SUHD"), {}},       {FCID("SDTM"), {}},
     {FCID("SCCP"), {}}, {FCID("SCSN"), {}},       {FCID("SCDL"), {}},
     {FCID("SCMB"), {}}, {FCID("SVOS"), {}},       {FCID("SNGA"), {}},
     {FCID("SCSD"), {}}, {FCID("SNOS"), prvU32(2)}},
    {},
    -1,
    s_au8ChartItems,
    FCID("SUPC"),
    s_chartMenuRows,
    (int)(sizeof s_chartMenuRows / sizeof s_chartMenuRows[0]),
};

// SDSC takes two pairs, indexes 27 and 28, each with its own item number (47 and 49), so the 37
// pairs cover 36 different settings.
static PROFILE_SET<37> s_sonar = {
    {{FCID("STVG"), {}}, {FCID("SSIN"), {}}, {FCID("SSBL"), {}}, {FCID("SSNF"), {}}, {FCID("SSMD"), {}},
     {FCID("SSWA"), {}}, {FCID("SRPS"), {}}, {FCID("SSFI"), {}}, {FCID("SSFS"), {}}, {FCID("SUDP"), {}},
     {FCID("SSSP"), {}}, {FCID("SSS2"), {}}, {FCID("SSQL"), {}}, {FCID("SSBV"), {}}, {FCID("SSZW"), {}},
     {FCID("SSDL"), {}}, {FCID("SSCL"), {}}, {FCID("SSPL"), {}}, {FCID("SSWV"), {}}, {FCID("SSSS"), {}},
     {FCID("SSSN"), {}}, {FCID("SSSL"), {}}, {FCID("SITM"), {}}, {FCID("SSSC"), {}}, {FCID("SDSS"), {}},
     {FCID("SDSN"), {}}, {FCID("SDSL"), {}}, {FCID("SDSC"), {}}, {FCID("SDSC"), {}}, {FCID("SSS8"), {}},
     {FCID("SSS4"), {}}, {FCID("SSRW"), {}}, {FCID("SSSR"), {}}, {FCID("SSLD"), {}}, {FCID("SDPO"), {}},
     {FCID("SSUD"), {}}, {FCID("SSBR"), {}}},
    {},
    -1,
    s_au8SonarItems,
    FCID("SUPS"),
    s_sonarMenuRows,
    (int)(sizeof s_sonarMenuRows / sizeof s_sonarMenuRows[0]),
};

// Builds the item name from the profile index and a two-digit number: profile 0 with 5 gives S105,
// profile 2 with 58 gives S358.
static FOURCHARID prvItem(int profile, U8 number)
{
    return FOURCHARID('S', '1' + profile, '0' + number / 10, '0' + number % 10);
}

template <int N> static int prvPairOf(const PROFILE_SET<N>& s, FOURCHARID id)
{
    for (int k = 0; k < N; ++k)
        if (s.defaults[k].fcid == id) return k;
    return -1;
}

// Copies whole pairs, so it also gives the profiles the ids that prvSwitch and prvRestore write
// to; before that they are zero. The current index is left alone.
template <int N> static void prvReset(PROFILE_SET<N>& s)
{
    for (auto& p : s.profiles)
        for (int k = 0; k < N; ++k)
            p[k] = s.defaults[k];
}

template <int N> static BOOLEAN prvLoad(PROFILE_SET<N>& s)
{
    prvReset(s);
    for (int p = 0; p < PROFILES; ++p)
        for (int k = 0; k < N; ++k)
        {
            DB_DATA_TYPE v;
            if (H_DATABASE_bFetch(prvItem(p, s.itemNumbers[k]), &v, nullptr, nullptr))
                s.profiles[p][k].value = v;
        }
    // n is unsigned, so one comparison covers values that are too large or were stored as
    // negative: 3 and 0xFFFFFFFF both select profile 0.
    U32 n = 0;
    if (!H_DATABASE_bFetchU32(s.selector, &n, nullptr, nullptr) || n >= (U32)PROFILES) n = 0;
    s.current = (int)n;
    return TRUE;
}

// Writes every pair without comparing, 60 items for chart and 111 for sonar, and leaves the
// selector item alone. The tables start out zeroed, so a load or a reset has to come first.
template <int N> static BOOLEAN prvSave(const PROFILE_SET<N>& s)
{
    for (int p = 0; p < PROFILES; ++p)
        for (int k = 0; k < N; ++k)
            (void)H_DATABASE_bUpdateValue(prvItem(p, s.itemNumbers[k]), s.profiles[p][k].value, P_NORMAL);
    return TRUE;
}

// Compares the two profiles with each other, not with the store: a setting with equal values in
// both gets no write, whatever the store holds for it. Choosing the current profile again
// therefore writes nothing. The index changes after the loop, which still needs the old one.
template <int N> static BOOLEAN prvSwitch(PROFILE_SET<N>& s, int n)
{
    if (s.current < 0 || n < 0 || n >= PROFILES) return FALSE;
    for (int k = 0; k < N; ++k)
    {
        const FCID_DB_PAIR& to = s.profiles[n][k];
        if (to.value.u64Raw != s.profiles[s.current][k].value.u64Raw)
            (void)H_DATABASE_bUpdateValue(to.fcid, to.value, P_NORMAL);
    }
    s.current = n;
    return TRUE;
}

// Changes memory only; the profile's own store item follows with the next prvSave.
template <int N> static BOOLEAN prvStore(PROFILE_SET<N>& s, FOURCHARID id, DB_DATA_TYPE v)
{
    int k = prvPairOf(s, id);
    if (s.current < 0 || k < 0) return FALSE;
    s.profiles[s.current][k].value = v;
    return TRUE;
}

// Two lookups in a row: menu priority to id through the rows, then id to pair in prvStore. The
// first row with the priority decides, so row order matters where a priority is listed more than
// once.
template <int N> static BOOLEAN prvSaveMenu(PROFILE_SET<N>& s, MENU_PRIORITY pri, DB_DATA_TYPE v)
{
    for (int r = 0; r < s.nMenuRows; ++r)
        if (s.menuRows[r].priority == pri) return prvStore(s, s.menuRows[r].fcid, v);
    return FALSE;
}

template <int N> static BOOLEAN prvRestore(const PROFILE_SET<N>& s)
{
    if (s.current < 0) return TRUE;
    for (int k = 0; k < N; ++k)
    {
        const FCID_DB_PAIR& cur = s.profiles[s.current][k];
        // The measure is the default table, not the store. With the default of SNOS at 2, a
        // profile value of 3 is written and a 2 is skipped.
        if (cur.value.u64Raw != s.defaults[k].value.u64Raw)
            (void)H_DATABASE_bUpdateValue(cur.fcid, cur.value, P_NORMAL);
    }
    return TRUE;
}

// A setting held in two pairs (SDSC) refreshes both.
template <int N> static void prvRefreshDefaults(PROFILE_SET<N>& s, const FOURCHARID* ids, int n)
{
    // Only the default table changes; the profiles take over the new values at the next reset or
    // load.
    for (int i = 0; i < n; ++i)
    {
        DB_DATA_TYPE v;
        if (!H_DATABASE_bFetch(ids[i], &v, nullptr, nullptr)) continue;
        for (FCID_DB_PAIR& d : s.defaults)
            if (d.fcid == ids[i]) d.value = v;
    }
}

BOOLEAN H_PROFILE_bLoadChartProfile(void)
{
    return prvLoad(s_chart);
}
BOOLEAN H_PROFILE_bLoadSonarProfile(void)
{
    return prvLoad(s_sonar);
}
BOOLEAN H_PROFILE_bSaveChartProfile(void)
{
    return prvSave(s_chart);
}
BOOLEAN H_PROFILE_bSaveSonarProfile(void)
{
    return prvSave(s_sonar);
}

BOOLEAN H_PROFILE_bUpdateChartMenuSetting(int n)
{
    if (!prvSwitch(s_chart, n)) return FALSE;
    // Reached only after a successful switch, when the new profile's differing values have already
    // been passed to the store.
    T_CHART_LAYER_vSetupDatabaseItems(FALSE);
    return TRUE;
}
BOOLEAN H_PROFILE_bUpdateSonarMenuSetting(int n)
{
    return prvSwitch(s_sonar, n);
}

BOOLEAN H_PROFILE_bSaveChartMenuSetting(MENU_PRIORITY p, DB_DATA_TYPE v)
{
    return prvSaveMenu(s_chart, p, v);
}
BOOLEAN H_PROFILE_bSaveSonarMenuSetting(MENU_PRIORITY p, DB_DATA_TYPE v)
{
    return prvSaveMenu(s_sonar, p, v);
}

BOOLEAN H_PROFILE_bSaveSonarNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE v)
{
    // An id outside the list is ignored with TRUE even when the profile has a pair for it, as it
    // does for STVG.
    for (FOURCHARID id : s_sonarNonMenu)
        if (id == fcid) return prvStore(s_sonar, fcid, v);
    return TRUE;
}

BOOLEAN H_PROFILE_bSaveChartNonMenuSetting(FOURCHARID fcid, DB_DATA_TYPE v)
{
    // The layer set has its own pair; it must not overwrite the pair of SCTC.
    if (fcid == FCID("SLAY")) (void)prvStore(s_chart, fcid, v);
    return TRUE;
}

BOOLEAN H_PROFILE_bRestoreChartMenuSetting(void)
{
    return prvRestore(s_chart);
}
BOOLEAN H_PROFILE_bRestoreSonarMenuSetting(void)
{
    return prvRestore(s_sonar);
}

BOOLEAN H_PROFILE_bResetChartMenuSetting(void)
{
    prvReset(s_chart);
    return TRUE;
}
BOOLEAN H_PROFILE_bResetSonarMenuSetting(void)
{
    prvReset(s_sonar);
    return TRUE;
}

// This list, the one in H_PROFILE_vSetNavDefaultValue and the single SCTC after it divide the 20
// chart settings without overlap (7 + 12 + 1), so a new chart setting needs a place in one of them
// to be refreshed.
void H_PROFILE_vSetChartDefaultValue(void)
{
    static const FOURCHARID ids[] = {FCID("SCLG"), FCID("SCSS"), FCID("SCOR"), FCID("SUHD"),
                                     FCID("SDTM"), FCID("SCSN"), FCID("SCDL")};
    prvRefreshDefaults(s_chart, ids, (int)(sizeof ids / sizeof ids[0]));
}

void H_PROFILE_vSetNavDefaultValue(void)
{
    static const FOURCHARID ids[] = {FCID("SNWD"), FCID("SNCM"), FCID("SNUP"), FCID("SAZM"),
                                     FCID("SARS"), FCID("SLAY"), FCID("SCCP"), FCID("SCMB"),
                                     FCID("SVOS"), FCID("SNGA"), FCID("SCSD"), FCID("SNOS")};
    prvRefreshDefaults(s_chart, ids, (int)(sizeof ids / sizeof ids[0]));
}

void H_PROFILE_vSetChartLayerDefaultValue(void)
{
    static const FOURCHARID ids[] = {FCID("SCTC")};
    prvRefreshDefaults(s_chart, ids, 1);
}

void H_PROFILE_vSetSonarDefaultValue(void)
{
    // Takes the ids from the table itself, so the list cannot drift from it; the 37 must match the
    // size of s_sonar.
    FOURCHARID ids[37];
    for (int k = 0; k < 37; ++k)
        ids[k] = s_sonar.defaults[k].fcid;
    prvRefreshDefaults(s_sonar, ids, 37);
}

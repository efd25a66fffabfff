// The navigation settings and their defaults, and the current track's settings.
#include "nav/t_nav_priv.h"
#include "cards/u_movinand.h"
#include "graphics/texts.h"
#include "info/t_nav_info.h"
#include "navedit/t_nav_edit.h"
#include "system/model.h"
#include "system/state.h"
#include "system/u_convert.h"
#include "wptmgr/t_nav_group.h"
#include <initializer_list>
// ==== settings and defaults ===================================================================

namespace
{
// Selects the typed database write in prvWriteDefault and how the double in the table is converted
// for it. A new kind needs its own case there, as the switch has no default and would write
// nothing.
enum DEFAULT_KIND : U8
{
    K_U32,
    K_S32,
    K_BOOL,
    K_FLOAT,
    K_DIST // float metres, domestic default in feet
};
// One row of a defaults table. A double holds any 32-bit signed or unsigned integer exactly, so a
// single pair of columns serves all kinds. Both columns must be filled, even where the two models
// share a value, because only the one matching the model is read.
struct NAV_DEFAULT
{
    FOURCHARID fcid;
    DEFAULT_KIND eKind;
    DATA_TYPE eType;
    double dInternational; // metres for K_DIST
    double dDomestic;      // feet for K_DIST
};

// clang-format off
const NAV_DEFAULT s_aDefaults[] = {
    {FCID("SUHD"), K_U32,   D_UNITS,    U_DEG_TRUE, U_DEG_TRUE},
    {FCID("SCOR"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNTI"), K_S32,   D_TIME,     1, 1},
    {FCID("SNTD"), K_DIST,  D_DISTANCE, 5, 16},
    {FCID("SNCR"), K_DIST,  D_DISTANCE, 0, 0},
    {FCID("SNWP"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SNWD"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SSCW"), K_U32,   D_UNKNOWN,  266, 266},
    {FCID("SSDW"), K_U32,   D_UNKNOWN,  266, 266},
    {FCID("SNAO"), K_DIST,  D_DISTANCE, 100, 300},
    {FCID("SNAA"), K_DIST,  D_DISTANCE, 50, 150},
    {FCID("CNDA"), K_DIST,  D_DISTANCE, 0, 0},
    {FCID("SDTM"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SCCP"), K_U32,   D_UNKNOWN,  1, 1},
    {FCID("SPVO"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SNGA"), K_FLOAT, D_FLOAT,    0, 0},
    {FCID("ITWP"), K_U32,   D_WAYPOINT, NONE32, NONE32},
    {FCID("IGWP"), K_U32,   D_WAYPOINT, NONE32, NONE32},
    {FCID("SNCM"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SNUP"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
};
// Written after the speed and alarm items in T_NAV_vSetDefaultSettings. The tables are split so
// that the single writes between them keep their place in the order. Negative values such as -300
// need K_S32, as converting a negative double to U32 is undefined.
const NAV_DEFAULT s_aDefaultsAfterSpeed[] = {
    {FCID("SDST"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SLTZ"), K_S32,   D_UNKNOWN,  -300, -300},
    {FCID("SIDF"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SITF"), K_U32,   D_UNKNOWN,  3, 3},
    {FCID("SIPF"), K_U32,   D_UNKNOWN,  6, 6},
    {FCID("SNBS"), K_S32,   D_UNKNOWN,  18, 18},
    {FCID("SNCS"), K_S32,   D_UNKNOWN,  17, 17},
    {FCID("SNCL"), K_S32,   D_UNKNOWN,  17, 17},
};
// Written after the simulation start position. The rows with 0xFFFFFFFF must stay K_U32, because
// that value does not fit an S32.
const NAV_DEFAULT s_aDefaultsAfterPosition[] = {
    {FCID("SNTV"), K_U32,   D_UNKNOWN,  0xFFFFFFFFu, 0xFFFFFFFFu},
    {FCID("SNV2"), K_U32,   D_UNKNOWN,  0xFFFFFFFFu, 0xFFFFFFFFu},
    {FCID("SNS1"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS2"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNS3"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS4"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNS5"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS6"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNS7"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNS8"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC1"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC2"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC3"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC4"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC5"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC6"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNC7"), K_U32,   D_UNKNOWN,  0, 0}, {FCID("SNC8"), K_U32, D_UNKNOWN, 0, 0},
    {FCID("SNRC"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNDC"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNDS"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SNDV"), K_U32,   D_UNKNOWN,  0xFFFFFFFFu, 0xFFFFFFFFu},
    {FCID("SNCC"), K_U32,   D_UNKNOWN,  9, 9},
    {FCID("SNCP"), K_U32,   D_UNKNOWN,  3, 3},
};
// Written last of the tables, just before the edit and group modules are reset with the same
// priority.
const NAV_DEFAULT s_aDefaultsAfterFeatures[] = {
    {FCID("SPOT"), K_U32,   D_UNKNOWN,  60, 60},
    {FCID("SPVT"), K_U32,   D_UNKNOWN,  1, 1},
    {FCID("SPCO"), K_U32,   D_UNKNOWN,  0, 0},
    {FCID("SP3E"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SP23"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SP3O"), K_BOOL,  D_UNKNOWN,  TRUE, TRUE},
    {FCID("SPNI"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SPRG"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
    {FCID("SPRB"), K_BOOL,  D_UNKNOWN,  FALSE, FALSE},
};
// clang-format on

void prvWriteDefault(const NAV_DEFAULT& d, U32 prio, bool bDomestic, DB_TEXT_TABLE pText = nullptr)
{
    // The model decides which column is used; for every kind but K_DIST that is the only
    // difference between the two.
    const double v = bDomestic ? d.dDomestic : d.dInternational;
    switch (d.eKind)
    {
    case K_U32:
        (void)H_DATABASE_bUpdateEverythingU32(d.fcid, (U32)v, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_S32:
        (void)H_DATABASE_bUpdateEverythingS32(d.fcid, (S32)v, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_BOOL:
        (void)H_DATABASE_bUpdateEverythingBoolean(d.fcid, v != 0, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    case K_FLOAT:
        (void)H_DATABASE_bUpdateEverythingFloat(d.fcid, (F32)v, prio, d.eType, pText, DB_NEVER_EXPIRES);
        break;
    // The number is read as feet or metres to match its column and stored in the internal unit.
    // The SNAO row therefore stores 100 m on an international model and 300 ft, that is 91.44 m,
    // on a domestic one.
    case K_DIST:
        (void)H_DATABASE_bUpdateEverythingFloat(
            d.fcid, (F32)dConvertToInternal(v, D_DISTANCE, bDomestic ? U_FEET : U_METRES), prio, d.eType,
            pText, DB_NEVER_EXPIRES);
        break;
    }
}

// Taking the array by reference lets the compiler supply its length, so rows can be added without
// keeping a count. Rows are written in table order and without a display text.
template <size_t N> void prvWriteDefaults(const NAV_DEFAULT (&table)[N], U32 prio, bool bDomestic)
{
    for (const NAV_DEFAULT& d : table)
        prvWriteDefault(d, prio, bDomestic);
}

// SVOS, SAZM, SARS: overwritten on a factory reset, else written only where no valid value is.
void prvDefaultUnlessStored(FOURCHARID id, bool bU32, bool bForce)
{
    DB_DATA_TYPE v{};
    BOOLEAN valid = FALSE;
    // A forced reset skips the fetch altogether. Otherwise both the fetch and the valid flag must
    // be good for the stored value to stay.
    if (!bForce && H_DATABASE_bFetch(id, &v, &valid, nullptr) && valid) return;
    if (bU32)
        prvPubU32(id, 0);
    else
        prvPubB(id, FALSE);
}

// One row of the view table: bSize says whether value is a split size, written as S32, or an
// on/off switch, written as a Boolean.
struct VIEW_ENABLE
{
    FOURCHARID fcid;
    bool bSize;
    S32 value;
    DB_TEXT_TABLE pName;
};
} // namespace

// Writes the defaults and brings navigation back to a resting state, both for ordinary defaults
// and for a factory reset. The two runs share the same tables and differ mainly in the priority of
// the writes; a few items are touched only on a reset, or keep a valid stored value without one.
// Navigation, man overboard, grid and target are ended in either case.
void T_NAV_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults)
{
    const U32 prio = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
    const bool bDomestic = MODEL_bDomesticModel();
    if (bForceFactoryDefaults)
    {
        // These two are written only on a factory reset; an ordinary run leaves them as they are.
        prvPubU32(FCID("SWDI"), MODEL_bIceModel() ? WAYPOINT_ICE_ICON : WAYPOINT1_ICON);
        prvPubB(FCID("STOS"), FALSE);
    }
    prvWriteDefaults(s_aDefaults, prio, bDomestic);

    // SNOS keeps a valid stored value unless the factory defaults are asked for.
    F32 fSpeed = 0.0f;
    // In metres per second, the unit of the stored speed: 5 times 0.44704.
    constexpr F32 OFFSET_SPEED = 2.2352f; // 5 mph
    if (bForceFactoryDefaults)
        prvPubF(FCID("SNOS"), OFFSET_SPEED, D_SPEED);
    else
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("SNOS"),
                                                prvValidF(FCID("SNOS"), &fSpeed) ? fSpeed : OFFSET_SPEED,
                                                P_DEFAULT_SETTING, D_SPEED, nullptr, DB_NEVER_EXPIRES);
    prvDefaultUnlessStored(FCID("SVOS"), true, bForceFactoryDefaults);
    prvDefaultUnlessStored(FCID("SAZM"), false, bForceFactoryDefaults);
    prvDefaultUnlessStored(FCID("SARS"), false, bForceFactoryDefaults);
    prvWriteDefaults(s_aDefaultsAfterSpeed, prio, bDomestic);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("INCN"), 16, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);

    // The simulation start, Mercator metres.
    U32 state = 0;
    // Normal priority needs three things: a factory reset, a readable CCST, and a state other than
    // point of sale. If CCST cannot be read, the start position is written as a mere default, even
    // on a reset.
    const U32 simPrio = bForceFactoryDefaults && prvU32(FCID("CCST"), &state) && state != STATE_POINT_OF_SALE
                            ? P_NORMAL
                            : P_DEFAULT_SETTING;
    // x is the easting and goes to SNLN, y the northing and goes to SNLT. This value is for
    // international models; a domestic one replaces it below, choosing between two places by the
    // state of the built-in memory.
    POINT start{-117220, 6532084};
    if (bDomestic)
        start = U_MOVINAND_eGetMovinandState(0) == MOVINAND_STATE_TESSIVANE ? POINT{-9350309, 4030779}
                                                                            : POINT{-8930670, 2944465};
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNLT"), start.y, simPrio, D_POSITION_LAT_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNLN"), start.x, simPrio, D_POSITION_LON_MM, nullptr,
                                          DB_NEVER_EXPIRES);
    prvWriteDefaults(s_aDefaultsAfterPosition, prio, bDomestic);
    // Written at default priority even on a factory reset, unlike the tables around them.
    for (FOURCHARID id : {FCID("IPEN"), FCID("IPPB")})
        (void)H_DATABASE_bUpdateEverythingBoolean(id, FALSE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                                  DB_NEVER_EXPIRES);
    prvWriteDefaults(s_aDefaultsAfterFeatures, prio, bDomestic);
    T_NAV_EDIT_vReset(prio);
    T_NAV_GROUP_vReset(prio);

    // End any navigation and man overboard; no target or grid overlay.
    s_state.s_Travel.pEndNavigationComplete = nullptr;
    // Comes after the completion callback is cleared, so resetting the settings does not set off
    // whatever was to follow the old navigation.
    T_NAV_vEndNavigationNow();
    prvRestartAutoZoom();
    // The man-overboard leg's own cancel item goes with it.
    if (s_state.s_u16MOBWaypoint != NONE16)
        (void)U_MENU_bUnregisterHotMenuItem(NAV_Cancel_MOB_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
    // Cleared only after the test above, which relies on it to tell whether there is a cancel item
    // to remove.
    s_state.s_u16MOBWaypoint = NONE16;
    T_NAV_vRemoveGridNow();
    T_NAV_vRemoveTargetNow();

    // clang-format off
    const VIEW_ENABLE aViews[] = {
        {FCID("SV17"), false, FALSE, NAV_Chart_View},
        {FCID("SVNA"), false, TRUE,  NAV_Chart_View},
        {FCID("SVHI"), false, TRUE,  NAV_Birds_Eye_View},
        {FCID("SVCH"), false, FALSE, NAV_Chart_Pilot_Book_View},
        {FCID("SZCH"), true,  50,    NAV_Chart_Pilot_Book_View},
        {FCID("SVCB"), false, TRUE,  NAV_Chart_Birds_Eye_Combo_View},
        {FCID("SZCB"), true,  50,    NAV_Chart_Birds_Eye_Combo_View},
        {FCID("SVCC"), false, TRUE,  NAV_Chart_Chart_Combo_View},
        {FCID("SV20"), false, FALSE, NAV_Chart_Chart_Combo_View},
        {FCID("SZCC"), true,  50,    NAV_Chart_Chart_Combo_View},
        {FCID("SVCO"), false, TRUE,  NAV_Chart_Sonar_Combo_View},
        {FCID("SV19"), false, FALSE, NAV_Chart_Sonar_Combo_View},
        {FCID("SZCO"), true,  40,    NAV_Chart_2D_Combo_View},
        {FCID("SVIC"), false, FALSE, NAV_Chart_Instrument_View},
        {FCID("SVI2"), false, FALSE, NAV_Chart_BE_Instrument_View},
        {FCID("SZI2"), true,  50,    NAV_Chart_BE_Instrument_View},
        {FCID("SVCN"), false, TRUE,  NAV_Chart_No_Readouts_View},
    };
    // clang-format on
    for (const VIEW_ENABLE& v : aViews)
        if (v.bSize)
            (void)H_DATABASE_bUpdateEverythingS32(v.fcid, v.value, prio, D_UNKNOWN, v.pName,
                                                  DB_NEVER_EXPIRES);
        else
            (void)H_DATABASE_bUpdateEverythingBoolean(v.fcid, v.value, prio, D_UNKNOWN, v.pName,
                                                      DB_NEVER_EXPIRES);

    // Published as floats, while the next group is published as S32; an item must stay in the loop
    // that matches its type.
    for (FOURCHARID id : {FCID("OSXS"), FCID("OSYS"), FCID("OSXL"), FCID("OSYL"), FCID("KSMC"), FCID("KSLC")})
        prvPubF(id, 0.0);
    for (FOURCHARID id : {FCID("KZMC"), FCID("KZLC"), FCID("KTMC"), FCID("KTLC")})
        prvPubS32(id, 0);
    T_NAV_INFO_vReset(prio);

    // A track already being recorded carries on and only has its state published again; otherwise
    // a track is started. After this call a track is thus wanted in both cases, whatever the
    // setting was before.
    if (s_state.s_bTrackEnable)
        prvPubB(FCID("CTRE"), TRUE);
    else
        T_NAV_vStartTrack();
}

void T_NAV_vTrackDefaults(void)
{
    // The click follows the setup call without asking for a result, so it confirms the key press
    // and not a change of settings.
    T_NAV_EDIT_vTrackDefaultsSetup();
    prvClick(TRUE);
}

void T_NAV_vCurrentTrackAppearance(void)
{
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    prvClick(TRUE);
}

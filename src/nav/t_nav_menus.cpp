// The menus of the navigation views: their express items and the settings tabs' menus.
#include "nav/t_nav_priv.h"
#include "graphics/texts.h"
#include "system/model.h"
#include "system/state.h"
#include "wptmgr/t_nav_group.h"
// ==== menus of the navigation views ===========================================================

namespace nav_task
{
// The navigation views: express items of every navigation view go to each row; row 0 is the
// chart view itself.
const NAV_VIEW s_aNavViews[19] = {
    {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_ICE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {BIG_DIGITS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_BIG_DIGITS_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {NO_INFO_CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_2D_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW},
    {CHART_PLUS_CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
    {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW},
};

// Makes one registration for each row of s_aNavViews, so a view listed with both its left and
// right split gets the item in each pane. Results are dropped, so a row that fails doesn't keep
// the others from being tried.
void prvHotActionInNavViews(DB_TEXT_TABLE pName, MENU_PRIORITY ePriority, MENU_ACTION_FUNCTION* pfn,
                            BOOLEAN bConfirm)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bRegisterHotActionMenu(pName, nullptr, ePriority, pfn, bConfirm, M_BASIC, v.view,
                                            v.split);
}

// Finds the items by name, view and split alone, so pName must be the same text that was given to
// prvHotActionInNavViews.
void prvHotRemoveFromNavViews(DB_TEXT_TABLE pName)
{
    for (const NAV_VIEW& v : s_aNavViews)
        (void)U_MENU_bUnregisterHotMenuItem(pName, v.view, v.split);
}

// "Clear Current Track" and "Save Current Track" while recording.
void prvTrackHotItems(bool bRecording)
{
    // The names must match between the two branches: an item added here under another name would
    // stay in the menus after recording stops. Both actions are registered with confirmation, as a
    // single press would otherwise act on the whole current track.
    if (bRecording)
    {
        prvHotActionInNavViews(NAV_Clear_Current_Track, MENU_CLEAR_CTRACK, T_NAV_vClearCurrentTrack, TRUE);
        prvHotActionInNavViews(NAV_Save_Current_Track, MENU_SAVE_CTRACK, T_NAV_vSaveCurrentTrack, TRUE);
    }
    else
    {
        prvHotRemoveFromNavViews(NAV_Clear_Current_Track);
        prvHotRemoveFromNavViews(NAV_Save_Current_Track);
    }
}

// The Nav tab's "Current Track" list: four choices while recording, two while stopped.
void prvCurrentTrackList(bool bRecording)
{
    // Parallel to s_aOnFn: entry i of the names runs entry i of the functions, so
    // NAV_Stop_Tracking at index 3 runs T_NAV_vStopTrack. Insert or move entries in both tables
    // together and keep the count of 4 in the call in step.
    static const DB_TEXT_TABLE s_aOn[] = {NAV_Save, NAV_Clear, NAV_Appearance, NAV_Stop_Tracking};
    static MENU_ACTION_FUNCTION* const s_aOnFn[] = {T_NAV_vSaveCurrentTrack, T_NAV_vClearCurrentTrack,
                                                    T_NAV_vCurrentTrackAppearance, T_NAV_vStopTrack};
    // Paired by index with s_aOffFn in the same way, with a count of 2.
    static const DB_TEXT_TABLE s_aOff[] = {NAV_Appearance, NAV_Start_Tracking};
    static MENU_ACTION_FUNCTION* const s_aOffFn[] = {T_NAV_vCurrentTrackAppearance, T_NAV_vStartTrack};
    // Sized for the longer list; the stopped list uses just the first two entries. A fifth choice
    // would need a fifth entry here.
    static const BOOLEAN s_aNoConfirm[4] = {FALSE, FALSE, FALSE, FALSE};
    // Both branches register under the same name, tab and priority, so the entry keeps its
    // identity and place while its choices follow the recording state.
    if (bRecording)
        (void)U_MENU_bRegisterMainActionListMenu(NAV_Current_Track, Nav, MENU_CURRENT_TRACK, 4, s_aOn,
                                                 s_aOnFn, M_BASIC, 0, s_aNoConfirm);
    else
        (void)U_MENU_bRegisterMainActionListMenu(NAV_Current_Track, Nav, MENU_CURRENT_TRACK, 2, s_aOff,
                                                 s_aOffFn, M_BASIC, 0, s_aNoConfirm);
}

// The settings menus of the Chart, Setup, Alarms and Nav tabs (once a receiver is known).
const MENU_LIMITS s_aAlarmLimits[] = {
    {U_METRES, 0.0f, 1000.0f, 10.0f}, {U_FEET, 0.0f, 3000.0f, 25.0f}, {U_NONE, 0, 0, 0}};
} // namespace nav_task

namespace
{

// One selector menu as a table row, in the order in which prvRegisterSelectors passes it on. The
// rows hold plain pointers, so the tables they name must outlive them; here these are static or at
// namespace scope.
struct SELECTOR_SETTING
{
    DB_TEXT_TABLE name, tab;
    MENU_PRIORITY priority;
    // Read as exactly four characters, indexes 0 to 3, to build the database id; a shorter string
    // would be read past its end.
    const char* item;
    // Number of entries used from both choices and values. Nothing checks it against the tables,
    // so neither may be shorter than n; a longer one is allowed, as when three chart orientations
    // use s_aSettingCounting.
    U32 n;
    const DB_TEXT_TABLE* choices;
    // The value that belongs to the choice at the same index. It need not equal the index: the
    // position formats use 5, 6 and 7.
    const U32* values;
    MENU_USER_LEVEL level;
};

// N is deduced from the array, so adding a row to a table needs no count to be changed. Rows are
// registered in table order.
template <size_t N> void prvRegisterSelectors(const SELECTOR_SETTING (&rows)[N])
{
    for (const SELECTOR_SETTING& r : rows)
        (void)U_MENU_bRegisterMainSelectorMenu(r.name, r.tab, r.priority,
                                               FOURCHARID(r.item[0], r.item[1], r.item[2], r.item[3]), r.n,
                                               r.choices, r.values, r.level);
}

const DB_TEXT_TABLE s_aSettingOffOn[] = {Off, On};
const DB_TEXT_TABLE s_aSettingHiddenVisible[] = {Hidden, Visible};
// Shared by the two-way settings: Off or Hidden is 0, On or Visible is 1. Reordering either text
// table would swap the meaning of stored settings.
const U32 s_aSettingZeroOne[] = {0, 1};
const U32 s_aSettingCounting[] = {0, 1, 2, 3};

// "Local Time Zone": seven zones on domestic models, all of them elsewhere, where the date and
// time formats can be chosen too.
void prvRegisterTimeSettings(void)
{
    // Each X line of time_zones.def becomes one row here, its third argument turned into a bool by
    // the comparison with 0.
    static const struct
    {
        DB_TEXT_TABLE text;
        S32 minutes;
        bool bDomestic;
    } s_aZones[] = {
#define X(text, minutes, domestic) {text, minutes, domestic != 0},
#include "nav/time_zones.def"
#undef X
    };
    // Taken from the full table, so the filtered arrays have room even when every zone is kept.
    constexpr U32 ZONES = sizeof s_aZones / sizeof s_aZones[0];
    // Static, because the menu is given pointers to these arrays and they must not vanish when the
    // function returns. Each call fills them again from the start.
    static DB_TEXT_TABLE s_aZoneTexts[ZONES];
    static U32 s_aZoneMinutes[ZONES]; // the S32 minutes as the selector stores them
    const bool bDomestic = MODEL_bDomesticModel();
    U32 nZones = 0;
    // Keeps the order of the definition file and packs the accepted zones without gaps, so text
    // and minutes share an index and nZones ends as their common count.
    for (const auto& z : s_aZones)
        if (!bDomestic || z.bDomestic)
        {
            s_aZoneTexts[nZones] = z.text;
            // A negative offset wraps modulo 2^32 and keeps its bits: -300 minutes would be stored
            // as 4294966996, which reads back as -300 when taken as an S32.
            s_aZoneMinutes[nZones++] = (U32)z.minutes;
        }
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Local_Time_Zone, Setup, MENU_TIME_ZONE, FCID("SLTZ"), nZones,
                                           s_aZoneTexts, s_aZoneMinutes, M_BASIC);
    if (!bDomestic)
    {
        static const DB_TEXT_TABLE s_aDate[] = {NAV_Date_MDY, NAV_Date_DMY, NAV_Date_YMD};
        static const U32 s_aDateValues[] = {0, 1, 2};
        static const DB_TEXT_TABLE s_aTime[] = {NAV_12_Hour, NAV_24_Hour};
        // The numbering runs on through the three formats: dates use 0 to 2, times 3 and 4,
        // positions 5 to 7. A stored value is therefore not a list index; NAV_24_Hour is at index
        // 1 but is stored as 4.
        static const U32 s_aTimeValues[] = {3, 4};
        (void)U_MENU_bRegisterMainSelectorMenu(NAV_Date_Format, Setup, MENU_DATE_FORMAT, FCID("SIDF"), 3,
                                               s_aDate, s_aDateValues, M_ADVANCED);
        (void)U_MENU_bRegisterMainSelectorMenu(NAV_Time_Format, Setup, MENU_TIME_FORMAT, FCID("SITF"), 2,
                                               s_aTime, s_aTimeValues, M_ADVANCED);
    }
    static const DB_TEXT_TABLE s_aPosition[] = {NAV_Degrees, NAV_Degrees_Minutes,
                                                NAV_Degrees_Minutes_Seconds};
    static const U32 s_aPositionValues[] = {5, 6, 7};
    static const SELECTOR_SETTING s_aRows[] = {
        {NAV_Daylight_Saving_Time, Setup, MENU_DST, "SDST", 2, s_aSettingOffOn, s_aSettingZeroOne, M_BASIC},
        {NAV_Position_Format, Setup, MENU_POSITION_FORMAT, "SIPF", 3, s_aPosition, s_aPositionValues,
         M_ADVANCED},
    };
    prvRegisterSelectors(s_aRows);
}

// The Nav tab's items from "Saved Tracks Defaults" to "Course Projection Line".
void prvRegisterNavActions(void)
{
    (void)U_MENU_bRegisterMainActionMenu(NAV_Saved_Tracks_Defaults, Nav, MENU_TRACKS, T_NAV_vTrackDefaults,
                                         FALSE, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(NAV_Waypoints_Routes_Tracks, Nav, MENU_WAYPOINTS_ROUTES_TRACKS,
                                         T_NAV_GROUP_vSetup, FALSE, M_BASIC);
    (void)U_MENU_bRegisterMainActionMenu(NAV_Waypoint_Settings, Nav, MENU_WAYPOINT_SETTINGS,
                                         T_NAV_GROUP_vWaypointSettings_Setup, FALSE, M_BASIC);
    // Takes the recording state as it is at this moment; when tracking starts or stops later,
    // prvCurrentTrackList has to be called again for the list to follow.
    prvCurrentTrackList(s_state.s_bTrackEnable);
    // Paired with s_aSettingCounting, so Hidden is stored as 0 and NAV_COG_SOG as 3.
    static const DB_TEXT_TABLE s_aProjection[] = {Hidden, NAV_Standard, NAV_Single_Vector, NAV_COG_SOG};
    (void)U_MENU_bRegisterMainSelectorMenu(NAV_Course_Projection_Line, Nav, MENU_COURSE_PROJECTION_LINE,
                                           FCID("SCCP"), 4, s_aProjection, s_aSettingCounting, M_ADVANCED);
    // The waypoint manager takes the place of the separate lists.
    (void)U_MENU_bUnregisterMainMenuItem(NAV_Waypoints, Nav);
    (void)U_MENU_bUnregisterMainMenuItem(NAV_Routes, Nav);
}

} // namespace

namespace nav_task
{
// In the order of the tabs' registration: Chart, Setup, Alarms, Nav.
void prvRegisterSettingsMenus(void)
{
    static const SELECTOR_SETTING s_aChart[] = {
        {NAV_Auto_Zoom, CUR_Chart, MENU_AUTO_ZOOM, "SAZM", 2, s_aSettingOffOn, s_aSettingZeroOne, M_ADVANCED},
        {NAV_Auto_Range, CUR_Chart, MENU_AUTO_RANGE, "SARS", 2, s_aSettingOffOn, s_aSettingZeroOne,
         M_ADVANCED},
        {NAV_Vessel_Offset, CUR_Chart, MENU_VESSEL_OFFSET, "SVOS", 2, s_aSettingOffOn, s_aSettingZeroOne,
         M_ADVANCED},
    };
    prvRegisterSelectors(s_aChart);
    // Each row gives a unit, its lowest and highest value and the step, and the U_NONE row closes
    // the table. The ranges are round numbers for each unit, not exact conversions: 60 mph is
    // about 96.6 km/h, yet the U_KPH row stops at 95.
    static const MENU_LIMITS s_aOffsetSpeedLimits[] = {{U_KPH, 8.0f, 95.0f, 1.0f},
                                                       {U_MPH, 5.0f, 60.0f, 1.0f},
                                                       {U_KNOTS, 5.0f, 50.0f, 1.0f},
                                                       {U_MPS, 1.0f, 10.0f, 1.0f}, // the other unit
                                                       {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Offset_Speed, CUR_Chart, MENU_OFFSET_SPEED, FCID("SNOS"),
                                         s_aOffsetSpeedLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    prvRegisterTimeSettings();
    // Called between the Setup and Nav items so that the arrival alarms come before the drift
    // alarm on the Alarms tab.
    T_NAV_vRegisterArrivalAlarms(FALSE);
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Drift_Alarm, Alarms, MENU_DRIFT_ALARM, FCID("CNDA"),
                                         s_aAlarmLimits, Off, nullptr, nullptr, M_ADVANCED);
    prvRegisterNavActions();

    // A rotation in whole degrees, the same whatever the units.
    static const MENU_LIMITS s_aGridRotationLimits[] = {{U_NONE, 0.0f, 89.0f, 1.0f}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Trolling_Grid_Rotation, Nav, MENU_GRID_ROTATION, FCID("SNGA"),
                                         s_aGridRotationLimits, nullptr, nullptr, NAV_Degree_Suffix,
                                         M_ADVANCED);
    static const DB_TEXT_TABLE s_aNorth[] = {NAV_True, NAV_Magnetic};
    // True is stored as 30 and Magnetic as 31, so code that reads SUHD must compare with these
    // values and not with 0 and 1.
    static const U32 s_aNorthValues[] = {30, 31};
    // Uses only the first three entries of s_aSettingCounting: North Up is 0, Head Up 1 and Course
    // Up 2.
    static const DB_TEXT_TABLE s_aOrientation[] = {NAV_North_Up, NAV_Head_Up, NAV_Course_Up};
    static const SELECTOR_SETTING s_aNavBefore[] = {
        {NAV_Continuous_Navigation_Mode, Nav, MENU_CONT_NAV_MODE, "SNCM", 2, s_aSettingOffOn,
         s_aSettingZeroOne, M_ADVANCED},
    };
    prvRegisterSelectors(s_aNavBefore);
    // The range starts at 0, and as with the drift alarm the slider is given the text Off; the
    // offset speed and track distance sliders, which start above 0, pass nullptr there.
    static const MENU_LIMITS s_aRingLimits[] = {
        {U_METRES, 0.0f, 50.0f, 1.0f}, {U_FEET, 0.0f, 150.0f, 1.0f}, {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Casting_Rings, Nav, MENU_CASTING_RINGS, FCID("SNCR"),
                                         s_aRingLimits, Off, nullptr, nullptr, M_ADVANCED);
    static const DB_TEXT_TABLE s_aIntervals[] = {NAV_1_Second,   NAV_5_Seconds,  NAV_10_Seconds,
                                                 NAV_15_Seconds, NAV_30_Seconds, NAV_60_Seconds};
    // Here the stored value is the interval in seconds itself: the fourth choice, NAV_15_Seconds,
    // stores 15. The order must follow s_aIntervals.
    static const U32 s_aIntervalValues[] = {1, 5, 10, 15, 30, 60};
    // The first three rows belong to the Chart tab although they are registered among the Nav
    // items; the tab column decides where a row appears, not its place in this function.
    static const SELECTOR_SETTING s_aNavChart[] = {
        {NAV_North_Up_Indicator, CUR_Chart, MENU_NORTH_UP_INDICATOR, "SNUP", 2, s_aSettingOffOn,
         s_aSettingZeroOne, M_ADVANCED},
        {NAV_Chart_Orientation, CUR_Chart, MENU_CHART_ORIENTATION, "SCOR", 3, s_aOrientation,
         s_aSettingCounting, M_BASIC},
        {NAV_North_Reference, CUR_Chart, MENU_NORTH_REFERENCE, "SUHD", 2, s_aNorth, s_aNorthValues,
         M_ADVANCED},
        {NAV_Trackpoint_Interval, Nav, MENU_TRACKPOINT_INTERVAL, "SNTI", 6, s_aIntervals, s_aIntervalValues,
         M_ADVANCED},
    };
    prvRegisterSelectors(s_aNavChart);
    static const MENU_LIMITS s_aTrackLimits[] = {
        {U_METRES, 1.0f, 100.0f, 1.0f}, {U_FEET, 1.0f, 300.0f, 1.0f}, {U_NONE, 0, 0, 0}};
    (void)U_MENU_bRegisterMainSliderMenu(NAV_Track_Min_Distance, Nav, MENU_TRACK_MIN_DISTANCE, FCID("SNTD"),
                                         s_aTrackLimits, nullptr, nullptr, nullptr, M_ADVANCED);
    static const SELECTOR_SETTING s_aNavAfter[] = {
        {NAV_Waypoint_Proximity_Flags, Nav, MENU_WAYPOINT_PROXIMITY, "SNWP", 2, s_aSettingHiddenVisible,
         s_aSettingZeroOne, M_ADVANCED},
        {NAV_Waypoint_Decluttering, Nav, MENU_WAYPOINT_DECLUTTERING, "SNWD", 2, s_aSettingOffOn,
         s_aSettingZeroOne, M_ADVANCED},
    };
    prvRegisterSelectors(s_aNavAfter);

    U32 state = 0;
    // The simulation item needs a successful read: if CCST can't be fetched, the test stops there
    // and the item is left out, just as in STATE_NORMAL_RUN. The state is looked at once, during
    // registration, so a later change doesn't add or remove the item here.
    if (H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr) && state != STATE_NORMAL_RUN)
        (void)U_MENU_bRegisterMainActionMenu(NAV_Set_Simulation_Position, CUR_Chart,
                                             MENU_SET_SIMULATION_POSITION,
                                             T_NAV_vSetBoatSimulationStartPosition, TRUE, M_ADVANCED);
}
} // namespace nav_task

// ==== distance helper of the cursor services ==================================================

F32 T_NAV_fDistanceBetweenPoints(const POINT* pptA, const POINT* pptB)
{
    // Only the distance is wanted, so nullptr is passed in place of the bearing. The result keeps
    // the unit of prvBearingDistance but is narrowed to about seven significant digits: near
    // 1234567 neighbouring F32 values lie 0.125 apart.
    double d = 0.0;
    prvBearingDistance(*pptA, *pptB, nullptr, &d);
    return (F32)d;
}

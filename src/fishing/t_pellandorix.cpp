// The fishing-spot task: its start, mail and reactions to store changes, the menu tree and its
// values (store items CS01 to CS40, priority 2, not kept across a restart), the presets, the
// opening and closing of the menu, the searches, and the keys while the menu is up.
#include "fishing/cfishsearch.h"
#include "fishing/sfs.h"
#include "fishing/t_pellandorix_priv.h"
#include "fishing/u_sfs.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "navedit/t_nav_edit.h"
#include "system/h_database.h"
#include "system/h_keyboard.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include "system/u_taskmbox.h"
#include "ui/t_messagebox.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace pellandorix
{
PELLANDORIX_STATE s_state;
} // namespace pellandorix

using namespace pellandorix;

namespace
{
// Set once the layer and the keys are both registered; atomic because T_PELLANDORIX_bMenuIsUp may
// be asked from another thread.
std::atomic<BOOLEAN> s_bPellandorixMenuUp{FALSE};
// Asks for the criteria to be cleared and the species tab rebuilt. It is lowered only after a
// successful load, so a failed load leaves the request standing for the next opening.
std::atomic<BOOLEAN> s_bReloadSpecies{FALSE};
// Makes the first opening build the species tab even when the lake was already loaded at start and
// its name matches.
std::atomic<BOOLEAN> s_bFirstBoot{TRUE};
// Belongs to the engine and is not freed here. Null until a lake has been opened from the menu,
// which prvSpecies checks for.
SFS_FISH_SEARCH_INFO* s_pFishSearch = nullptr;
// Allocated in T_PELLANDORIX_vInit and freed on shutdown, after which
// T_PELLANDORIX_vExecAdvancedSearch does nothing.
CAdvancedSearchData* s_AdvancedSearch = nullptr;

// The end of a search, handed from the draw function to the task waiting in it.
std::mutex s_searchLock;
// Used with s_searchLock and s_state.s_bSearching: prvRunSearch waits and prvSearchEnded wakes it.
std::condition_variable s_searchEnded;

// The 0 ends the list.
const SEMA s_aWaitList[] = {SEMA_MBOX_PELLANDORIX, 0};

// ---- choice and name tables ----

DB_TEXT_TABLE const s_RangeSelections[] = {PQ_None, PQ_Less_Than, PQ_Greater_Than, PQ_Between};
DB_TEXT_TABLE const s_Exposure[] = {PQ_None, PQ_Sunniest_Areas_Only, PQ_Shadiest_Areas_Only};
DB_TEXT_TABLE const s_ExposureSeason[] = {PQ_Spring, PQ_Summer, PQ_Fall};
DB_TEXT_TABLE const s_ExposureTimeOfDay[] = {PQ_Morning, PQ_Midday, PQ_Afternoon};
DB_TEXT_TABLE const s_DistanceValues[] = {PQ_80ft_27yds_25m, PQ_165ft_55yds_50m, PQ_320ft_110yds_100m,
                                          PQ_820ft_275yds_250m, PQ_1650ft_550yds_500m};
// The index chosen is stored in CS32 and handed to the engine unchanged as the proximity type, so
// the order of these entries must not change.
DB_TEXT_TABLE const s_DistanceFromValues[] = {
    PQ_Shoreline,         PQ_Boat_Ramp, PQ_Vegetation,   PQ_Shallow_Areas, PQ_Deep_Areas,
    PQ_Base_of_Drop_offs, PQ_Points,    PQ_Inside_Bends, PQ_Ledges,        PQ_Inlets,
    PQ_Bays_Coves,        PQ_Main_Lake, PQ_Drop_Offs};
// In these three tables entry 0 means no choice; entries 1 and 2 are matched by name against the
// lake's depth adjustments.
DB_TEXT_TABLE const s_AvailableWeatherCondition[] = {PQ_Select, PQ_Clear_Skies, PQ_Hazy_Skies};
DB_TEXT_TABLE const s_AvailableWindCondition[] = {PQ_Select, PQ_Calm, PQ_Windy};
DB_TEXT_TABLE const s_AvailableWaterCondition[] = {PQ_Select, PQ_Clear, PQ_Murky_Stained};
// Runs parallel to s_DistanceValues: the index stored in CS38 picks the label there and the metres
// here.
constexpr int DISTANCE_METRES[] = {25, 50, 100, 250, 500};

// Searched by English name through prvLookUp, so the order is free here, unlike in the tables
// whose index is stored.
DB_TEXT_TABLE const s_AvailableSFSFishTypes[] = {
    PQ_Bluegill,        PQ_Brown_Trout,   PQ_Catfish,     PQ_Coho_Salmon,       PQ_Crappie,
    PQ_King_Salmon,     PQ_Kokanee,       PQ_Lake_Trout,  PQ_Landlocked_Salmon, PQ_Largemouth_Bass,
    PQ_Muskie,          PQ_Northern_Pike, PQ_Pike_Muskie, PQ_Rainbow_Trout,     PQ_Salmon,
    PQ_Smallmouth_Bass, PQ_Spotted_Bass,  PQ_Steelhead,   PQ_Stripers_Hybrids,  PQ_Stripers,
    PQ_Walleye,         PQ_Yellow_Perch};
DB_TEXT_TABLE const s_AvailableSFSSeasons[] = {PQ_Early_Fall,
                                               PQ_Early_Late_Winter,
                                               PQ_Fall,
                                               PQ_Fall_Winter,
                                               PQ_Late_Fall,
                                               PQ_Lt_Fall_Early_Winter,
                                               PQ_Late_Fall_Winter,
                                               PQ_Late_Spring_Summer,
                                               PQ_Late_Sumer_Fall,
                                               PQ_Lt_Winter_Early_Spring,
                                               PQ_Mid_Fall,
                                               PQ_Mid_to_Late_Fall,
                                               PQ_Mid_Winter,
                                               PQ_Mid_Winter_2,
                                               PQ_Spring,
                                               PQ_Summer,
                                               PQ_Winter,
                                               PQ_Winter_Early_Spring,
                                               PQ_Spring_Summer};
DB_TEXT_TABLE const s_AvailableSFSTimeOfDay[] = {PQ_Afternoon,
                                                 PQ_Cold_Front_Conditions,
                                                 PQ_Cold_Weather_Trend,
                                                 PQ_Dawn_Dusk,
                                                 PQ_Dawn_Dusk_Night,
                                                 PQ_Daytime,
                                                 PQ_High_Flow,
                                                 PQ_High_Tide,
                                                 PQ_Incoming_High_Tide,
                                                 PQ_Low_Tide,
                                                 PQ_Midday,
                                                 PQ_Morning,
                                                 PQ_Morning_Afternoon,
                                                 PQ_Low_Flow,
                                                 PQ_None,
                                                 PQ_Normal_Flow_high,
                                                 PQ_Normal_Flow_low,
                                                 PQ_Normal_Flow_mod,
                                                 PQ_Outgoing_Low_Tide,
                                                 PQ_Warm_Sunny_Conditions,
                                                 PQ_Warm_Weather_Trend};

// Fills a selector from the first n entries of a table. Proximity passes 3 to leave out the fourth
// range choice, Between.
template <size_t N> void prvChoices(SFS_menu_item* p, DB_TEXT_TABLE const (&table)[N], size_t n = N)
{
    p->s16NumChoices = (S16)(n < N ? n : N);
    for (size_t i = 0; i < (size_t)p->s16NumChoices; ++i)
        p->pChoices[i] = table[i];
}

// A lake's own name through a name table, compared ignoring case; "UNKNOWN" when it holds none.
template <size_t N> DB_TEXT_TABLE prvLookUp(DB_TEXT_TABLE const (&table)[N], const char* name)
{
    // Entry 0 of a text table is the English name, which is what the lake's names are compared
    // with, whatever language is shown.
    for (DB_TEXT_TABLE t : table)
        if (T_NAV_EDIT_s32StrcmpIgnoreCase(t[0], name) == 0) return t;
    return PQ_UNKNOWN;
}

// ---- store helpers ----

FOURCHARID prvId(const char* s)
{
    return FOURCHARID(s[0], s[1], s[2], s[3]);
}

// An id whose fetch writes nothing reads as 0, the same as an unset choice.
U32 prvU32(const char* id)
{
    U32 v = 0;
    (void)H_DATABASE_bFetchU32(prvId(id), &v, nullptr, nullptr);
    return v;
}
int prvFlag(const char* id)
{
    BOOLEAN b = FALSE;
    (void)H_DATABASE_bFetchBoolean(prvId(id), &b, nullptr, nullptr);
    return b ? 1 : 0;
}

void prvWrite(const SFS_menu_item* p)
{
    // Headings and action items have no store id and so nothing to write.
    if (!p->fcid) return;
    if (p->eMenuType == CHECKBOX)
        (void)H_DATABASE_bUpdateValueBoolean(p->fcid, p->s16CurrentSelection ? TRUE : FALSE, P_NORMAL);
    else
        (void)H_DATABASE_bUpdateValueU32(p->fcid, (U32)(U16)p->s16CurrentSelection, P_NORMAL);
}

void prvRedraw()
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- the tree ----

SFS_menu_item* prvNewItem(DB_TEXT_TABLE title, SFS_Menu_Type type, const char* fcid = nullptr, S16 value = 0,
                          BOOLEAN bActive = TRUE, void (*fn)(void) = nullptr)
{
    SFS_menu_item* p = static_cast<SFS_menu_item*>(H_MEMORY_pvMalloc(sizeof(SFS_menu_item)));
    // Gives the item null links, zero counts and no choices; the list functions rely on the null
    // links to find the end.
    std::memset(p, 0, sizeof *p);
    p->pMenuTitle = title;
    p->eMenuType = type;
    p->fcid = fcid ? prvId(fcid) : 0;
    p->s16CurrentSelection = value;
    p->bActive = bActive;
    p->p2Function = fn;
    return p;
}

// Walks the siblings in a loop and recurses only into sub-items and flyouts, so the depth follows
// the menu's levels and not its length. The next link is read before the item is freed.
void prvFreeList(SFS_menu_item* p)
{
    while (p)
    {
        SFS_menu_item* next = p->pNextMenu;
        prvFreeList(p->pSubMenu);
        prvFreeList(p->pFlyoutSubMenu);
        H_MEMORY_vFree(p);
        p = next;
    }
}

void prvFreeTab(S16 tab)
{
    prvFreeList(s_state.s_SFSMenuTabs[tab].pFirstItem);
    // With the head cleared, freeing the tab again does nothing, which lets start, shutdown and
    // the species rebuild all call this.
    s_state.s_SFSMenuTabs[tab].pFirstItem = nullptr;
    s_state.s_SFSMenuTabs[tab].s16NumMenuItems = 0;
}

// Walks the address of each link, so an empty list needs no special case. Returns the new length,
// 1 for the first item; pNew must have a null next link, as T_PELLANDORIX_vAddMenu ensures.
S16 prvAppend(SFS_menu_item** ppFirst, SFS_menu_item* pNew)
{
    S16 n = 1;
    while (*ppFirst)
        ppFirst = &(*ppFirst)->pNextMenu, ++n;
    *ppFirst = pNew;
    return n;
}
} // namespace

const char* pellandorix::prvEnglish(DB_TEXT_TABLE t)
{
    return t ? t[0] : "";
}

// Compares English titles, so the language shown does not matter. Only the given list is searched,
// not its sub-items, and the first of two equal titles wins.
SFS_menu_item* pellandorix::prvFind(SFS_menu_item* p, DB_TEXT_TABLE t)
{
    for (; p; p = p->pNextMenu)
        if (strcmp(prvEnglish(p->pMenuTitle), prvEnglish(t)) == 0) return p;
    return nullptr;
}

namespace
{
// Links an item at the end of a tab's list, of a top-level item's sub-items (pString1), or
// of a sub-item's flyout items (pString1, pString2); FALSE, and the caller frees the item,
// when the parent is missing.
BOOLEAN T_PELLANDORIX_vAddMenu(S16 s16Tab, SFS_menu_item* pNewMenu, DB_TEXT_TABLE pString1,
                               DB_TEXT_TABLE pString2)
{
    SFS_TAB& tab = s_state.s_SFSMenuTabs[s16Tab];
    pNewMenu->pNextMenu = nullptr;
    // The parent titles choose the level: none for the tab itself, one for a sub-item, two for a
    // flyout item. Parents must therefore be linked before their children.
    if (!pString1)
    {
        pNewMenu->pSubMenu = pNewMenu->pFlyoutSubMenu = nullptr;
        pNewMenu->s16NumSubMenuItems = 0;
        pNewMenu->pParentMenuTitle = nullptr;
        tab.s16NumMenuItems = prvAppend(&tab.pFirstItem, pNewMenu);
        return TRUE;
    }
    // Searching level by level lets the Proximity selector share its title with the Proximity
    // heading above it.
    SFS_menu_item* parent = prvFind(tab.pFirstItem, pString1);
    if (!parent) return FALSE;
    if (!pString2)
    {
        pNewMenu->pFlyoutSubMenu = nullptr;
        pNewMenu->pParentMenuTitle = pString1;
        parent->s16NumSubMenuItems = prvAppend(&parent->pSubMenu, pNewMenu);
        return TRUE;
    }
    SFS_menu_item* sub = prvFind(parent->pSubMenu, pString2);
    if (!sub) return FALSE;
    pNewMenu->pParentMenuTitle = pString2;
    sub->s16NumFlyoutSubMenuItems = prvAppend(&sub->pFlyoutSubMenu, pNewMenu);
    return TRUE;
}

// The item written to the store as it is built.
void prvAdd(S16 tab, SFS_menu_item* p, DB_TEXT_TABLE parent = nullptr, DB_TEXT_TABLE sub = nullptr)
{
    // Takes over the item: it is either linked, and later freed with its tab, or freed here when
    // the parent is missing. Only a linked item puts its starting value into the store.
    if (!T_PELLANDORIX_vAddMenu(tab, p, parent, sub))
    {
        H_MEMORY_vFree(p);
        return;
    }
    prvWrite(p);
}

SFS_menu_item* prvSelector(DB_TEXT_TABLE title, const char* fcid, BOOLEAN bActive = TRUE)
{
    return prvNewItem(title, SELECTOR, fcid, 0, bActive);
}

void prvBuildOptions()
{
    prvAdd(OPTIONS, prvNewItem(PQ_Display_Results, CHECKBOX, "CS07", 1));
    prvAdd(OPTIONS, prvNewItem(PQ_Clear_Results, ACTION, nullptr, 0, TRUE, T_PELLANDORIX_vClearResults));
    prvAdd(OPTIONS, prvNewItem(PQ_Select_Lake, ACTION, nullptr, 0, TRUE, T_NAV_vSelectPQLakeListToCursorTo));
    prvAdd(OPTIONS, prvNewItem(PQ_Clear_Criteria, ACTION, nullptr, 0, TRUE, T_PELLANDORIX_vClearCriteria));
}

void T_PELLANDORIX_vLoadShallowStructure();
void T_PELLANDORIX_vLoadShallowSpots();
void T_PELLANDORIX_vLoadShallowShelves();
void T_PELLANDORIX_vLoadMidDepthStructure();
void T_PELLANDORIX_vLoadMidDepthSpots();
void T_PELLANDORIX_vLoadDeepStructure();
void T_PELLANDORIX_vLoadDeepSpots();
void T_PELLANDORIX_vLoadDeepShelves();
void T_PELLANDORIX_vLoadOtherDrops();
void T_PELLANDORIX_vLoadOtherWeedline();
void T_PELLANDORIX_vLoadOtherThermocline();

void prvBuildAdvanced()
{
    const S16 A = ADVANCED;
    prvAdd(A, prvNewItem(PQ_Preset_Searches, FLYOUT));
    const struct
    {
        DB_TEXT_TABLE group, title;
        void (*fn)(void);
    } presets[] = {
        {PQ_Shallow, PQ_Structure, T_PELLANDORIX_vLoadShallowStructure},
        {PQ_Shallow, PQ_Spot_on_Spots, T_PELLANDORIX_vLoadShallowSpots},
        {PQ_Shallow, PQ_Feeding_Shelves, T_PELLANDORIX_vLoadShallowShelves},
        {PQ_Mid_Depth, PQ_Structure, T_PELLANDORIX_vLoadMidDepthStructure},
        {PQ_Mid_Depth, PQ_Spot_on_Spots, T_PELLANDORIX_vLoadMidDepthSpots},
        {PQ_Deep, PQ_Structure, T_PELLANDORIX_vLoadDeepStructure},
        {PQ_Deep, PQ_Spot_on_Spots, T_PELLANDORIX_vLoadDeepSpots},
        {PQ_Deep, PQ_Feeding_Shelves, T_PELLANDORIX_vLoadDeepShelves},
        {PQ_Other, PQ_Drop_Offs, T_PELLANDORIX_vLoadOtherDrops},
        {PQ_Other, PQ_Structures_at_Weedline, T_PELLANDORIX_vLoadOtherWeedline},
        {PQ_Other, PQ_Structures_at_Thermocline, T_PELLANDORIX_vLoadOtherThermocline},
    };
    // The four groups have to exist before the loop below hangs the presets under them as flyout
    // items.
    for (DB_TEXT_TABLE g : {PQ_Shallow, PQ_Mid_Depth, PQ_Deep, PQ_Other})
        prvAdd(A, prvNewItem(g, FLYOUT_SUBMENU), PQ_Preset_Searches);
    for (const auto& p : presets)
        prvAdd(A, prvNewItem(p.title, ACTION, nullptr, 0, TRUE, p.fn), PQ_Preset_Searches, p.group);

    prvAdd(A, prvNewItem(PQ_Lake_Region, POPUP));
    // Starts checked while the four regions start clear; T_PELLANDORIX_vHandleNewData keeps the
    // two sides exclusive afterwards.
    prvAdd(A, prvNewItem(PQ_Entire_Lake, CHECKBOX, "CS08", 1), PQ_Lake_Region);
    prvAdd(A, prvNewItem(PQ_Inlets, CHECKBOX, "CS09"), PQ_Lake_Region);
    prvAdd(A, prvNewItem(PQ_Main_Lake_Channel, CHECKBOX, "CS10"), PQ_Lake_Region);
    prvAdd(A, prvNewItem(PQ_Coves_Bays_with_Inlets, CHECKBOX, "CS11"), PQ_Lake_Region);
    prvAdd(A, prvNewItem(PQ_Coves_Bays_Side_Channel, CHECKBOX, "CS12"), PQ_Lake_Region);

    prvAdd(A, prvNewItem(PQ_Depth_Slope, POPUP));
    // The stored index is 0 for none, 1 less than, 2 greater than and 3 between. The sliders below
    // start inactive: Depth serves 1 and 2, Depth Start and Depth End serve 3.
    SFS_menu_item* range = prvSelector(PQ_Depth_Range, "CS39");
    prvChoices(range, s_RangeSelections);
    prvAdd(A, range, PQ_Depth_Slope);
    prvAdd(A, prvNewItem(PQ_Depth, SLIDER, "CS40", 0, FALSE), PQ_Depth_Slope);
    prvAdd(A, prvNewItem(PQ_Depth_Start, SLIDER, "CS13", 0, FALSE), PQ_Depth_Slope);
    prvAdd(A, prvNewItem(PQ_Depth_End, SLIDER, "CS14", 0, FALSE), PQ_Depth_Slope);
    const struct
    {
        DB_TEXT_TABLE t;
        const char* id;
    } slopes[] = {{PQ_Flat, "CS15"},
                  {PQ_Gradual, "CS16"},
                  {PQ_Moderate, "CS17"},
                  {PQ_Sharp_Slope, "CS18"},
                  {PQ_Very_Sharp_Slope, "CS19"}};
    for (const auto& s : slopes)
        prvAdd(A, prvNewItem(s.t, CHECKBOX, s.id), PQ_Depth_Slope);

    prvAdd(A, prvNewItem(PQ_Sun_and_Direction, POPUP));
    SFS_menu_item* exposure = prvSelector(PQ_Exposure, "CS28");
    prvChoices(exposure, s_Exposure);
    prvAdd(A, exposure, PQ_Sun_and_Direction);
    // Season and time of day stay inactive until an exposure is chosen.
    SFS_menu_item* season = prvSelector(PQ_Season, "CS29", FALSE);
    prvChoices(season, s_ExposureSeason);
    prvAdd(A, season, PQ_Sun_and_Direction);
    SFS_menu_item* time = prvSelector(PQ_Time_of_Day, "CS30", FALSE);
    prvChoices(time, s_ExposureTimeOfDay);
    prvAdd(A, time, PQ_Sun_and_Direction);
    const struct
    {
        DB_TEXT_TABLE t;
        const char* id;
    } directions[] = {{PQ_North, "CS20"}, {PQ_Northeast, "CS21"}, {PQ_East, "CS22"}, {PQ_Southeast, "CS23"},
                      {PQ_South, "CS24"}, {PQ_Southwest, "CS25"}, {PQ_West, "CS26"}, {PQ_Northwest, "CS27"}};
    for (const auto& d : directions)
        prvAdd(A, prvNewItem(d.t, CHECKBOX, d.id), PQ_Sun_and_Direction);

    prvAdd(A, prvNewItem(PQ_Proximity, POPUP));
    SFS_menu_item* prox = prvSelector(PQ_Proximity, "CS31");
    prvChoices(prox, s_RangeSelections, 3);
    prvAdd(A, prox, PQ_Proximity);
    SFS_menu_item* dist = prvSelector(PQ_Distance, "CS38", FALSE);
    prvChoices(dist, s_DistanceValues);
    prvAdd(A, dist, PQ_Proximity);
    SFS_menu_item* from = prvSelector(PQ_Distance_From, "CS32", FALSE);
    prvChoices(from, s_DistanceFromValues);
    prvAdd(A, from, PQ_Proximity);

    prvAdd(A, prvNewItem(PQ_Structure, POPUP));
    prvAdd(A, prvNewItem(PQ_Points_Humps, CHECKBOX, "CS33"), PQ_Structure);
    prvAdd(A, prvNewItem(PQ_Inside_Bends_Holes, CHECKBOX, "CS34"), PQ_Structure);
    prvAdd(A, prvNewItem(PQ_Ledge_Drop_offs, CHECKBOX, "CS35"), PQ_Structure);
    prvAdd(A, prvNewItem(PQ_Base_of_Drop_offs, CHECKBOX, "CS36"), PQ_Structure);
    // Starts checked but inactive; it comes into play once one of the four structures above is
    // selected.
    prvAdd(A, prvNewItem(PQ_Limit_Search_to_Spot_on_Spots, CHECKBOX, "CS37", 1, FALSE), PQ_Structure);

    // The only PNG_ACTION item of the tab, which is how prvToSearchButton finds it.
    prvAdd(A, prvNewItem(PQ_Execute_Search, PNG_ACTION, nullptr, 0, TRUE, T_PELLANDORIX_vExecAdvancedSearch));
}

// Species s of the loaded lake, its season t, within the lake's counts (the menu holds at
// most 15 choices of each).
const SINGLE_FISH_INFO* prvSpecies(U32 s)
{
    if (!s_pFishSearch || s >= (U32)std::min(s_pFishSearch->s32MaxFishInfo, SFS_MAX_SPECIES)) return nullptr;
    return &s_pFishSearch->sFishInfo[s];
}
const FISH_INFO_SEASON* prvSeason(U32 s, U32 t)
{
    const SINGLE_FISH_INFO* sp = prvSpecies(s);
    if (!sp || t >= (U32)std::min(sp->s32FishSeason, SFS_MAX_SEASONS)) return nullptr;
    return &sp->sFishSeason[t];
}
const FISH_INFO_TIME_OF_DAY* prvTimeOfDay(U32 s, U32 t, U32 u)
{
    const FISH_INFO_SEASON* se = prvSeason(s, t);
    // A null from an outer level passes straight through, so callers test only the final pointer.
    // Indexes come from the store and may exceed what the present lake defines.
    if (!se || u >= (U32)std::min(se->s32FishTimeofDay, SFS_MAX_TIMES_OF_DAY)) return nullptr;
    return &se->sFishTimeofDay[u];
}

// A lake may hold more names than a selector has choices: the first 15 are offered.
S16 prvCap(S32 n)
{
    // Only the low 16 bits count: 3 gives 3, 40 gives 15, and 0x10003 gives 3.
    return (S16)std::max(0, std::min(n & 0xFFFF, SFS_MAX_CHOICES));
}

void prvSeasonChoices(SFS_menu_item* p, U32 s)
{
    const SINGLE_FISH_INFO* sp = prvSpecies(s);
    // An undefined species gives 0 choices, so the loop never touches the null pointer.
    p->s16NumChoices = sp ? prvCap(sp->s32FishSeason) : 0;
    for (S16 i = 0; i < p->s16NumChoices; ++i)
        p->pChoices[i] = prvLookUp(s_AvailableSFSSeasons, sp->sFishSeason[i].cFishInfoSeasonName);
}

void prvTimeChoices(SFS_menu_item* p, U32 s, U32 t)
{
    const FISH_INFO_SEASON* se = prvSeason(s, t);
    p->s16NumChoices = se ? prvCap(se->s32FishTimeofDay) : 0;
    for (S16 i = 0; i < p->s16NumChoices; ++i)
        p->pChoices[i] = prvLookUp(s_AvailableSFSTimeOfDay, se->sFishTimeofDay[i].cFishInfoTimeofDay);
    // A time of day that the lake calls None is offered as Select; the index, and so the condition
    // it leads to, stays the same.
    if (p->s16NumChoices > 0 && strcmp(prvEnglish(p->pChoices[0]), "None") == 0) p->pChoices[0] = PQ_Select;
}

void prvBuildSpecies()
{
    // The old tab goes first, as its choices belong to the lake before this one.
    prvFreeTab(SPECIES);
    SFS_menu_item* species = prvSelector(PQ_Target_Species, "CS01");
    species->s16NumChoices = s_pFishSearch ? prvCap(s_pFishSearch->s32MaxFishInfo) : 0;
    for (S16 i = 0; i < species->s16NumChoices; ++i)
        species->pChoices[i] =
            prvLookUp(s_AvailableSFSFishTypes, s_pFishSearch->sFishInfo[i].cFishSpeciesName);
    prvAdd(SPECIES, species);
    SFS_menu_item* season = prvSelector(PQ_Time_of_Year, "CS02");
    // The selectors start at index 0, so the lists shown are those of the first species and its
    // first season.
    prvSeasonChoices(season, 0);
    prvAdd(SPECIES, season);
    SFS_menu_item* time = prvSelector(PQ_Time_of_Day, "CS03");
    prvTimeChoices(time, 0, 0);
    prvAdd(SPECIES, time);
    SFS_menu_item* weather = prvSelector(PQ_Weather, "CS04");
    prvChoices(weather, s_AvailableWeatherCondition);
    prvAdd(SPECIES, weather);
    SFS_menu_item* wind = prvSelector(PQ_Wind, "CS05");
    prvChoices(wind, s_AvailableWindCondition);
    prvAdd(SPECIES, wind);
    SFS_menu_item* water = prvSelector(PQ_Water, "CS06");
    prvChoices(water, s_AvailableWaterCondition);
    prvAdd(SPECIES, water);
    prvAdd(SPECIES,
           prvNewItem(PQ_Execute_Search, PNG_ACTION, nullptr, 0, TRUE, T_PELLANDORIX_vExecSpeciesSearch));
}

// Finds a sub-item of the ADVANCED tab only; null when the heading or the item is missing.
SFS_menu_item* prvSub(DB_TEXT_TABLE pParent, DB_TEXT_TABLE pString)
{
    SFS_menu_item* parent = prvFind(s_state.s_SFSMenuTabs[ADVANCED].pFirstItem, pParent);
    return parent ? prvFind(parent->pSubMenu, pString) : nullptr;
}

// Changes only whether the item can be used; its value and the store stay as they are.
void prvActive(DB_TEXT_TABLE pParent, DB_TEXT_TABLE pString, BOOLEAN bActive)
{
    if (SFS_menu_item* p = prvSub(pParent, pString)) p->bActive = bActive;
}

// ---- presets ----

void T_PELLANDORIX_vSetDepth(S32 s32Upper, S32 s32Lower)
{
    const S32 maxFeet = Sfs_GetMaxDepth(U_FEET);
    // Both limits are in feet and s32Upper is the deeper one. They are held to the lake's deepest
    // cell: 30 and 16 in a lake of 10 feet both become 10.
    s32Upper = std::min(s32Upper, maxFeet), s32Lower = std::min(s32Lower, maxFeet);
    if (s_state.s_eCurrentDepthUnit.load() == U_METRES)
    {
        // Converted after the clamp, since the maximum was fetched in feet: 30 feet becomes 9.14
        // and is stored as 9 metres.
        s32Upper = (S32)lround(dGenericConvert(s32Upper, U_FEET, U_METRES));
        s32Lower = (S32)lround(dGenericConvert(s32Lower, U_FEET, U_METRES));
    }
    T_PELLANDORIX_vResetValue(PQ_Depth_Start, PQ_Depth_Slope, ADVANCED, (S16)s32Lower);
    T_PELLANDORIX_vResetValue(PQ_Depth_End, PQ_Depth_Slope, ADVANCED, (S16)s32Upper);
    // 3 is Between. The switches below match what the handler sets for CS39 = 3, made here at once
    // instead of when the mail arrives.
    T_PELLANDORIX_vResetValue(PQ_Depth_Range, PQ_Depth_Slope, ADVANCED, 3);
    prvActive(PQ_Depth_Slope, PQ_Depth, FALSE);
    prvActive(PQ_Depth_Slope, PQ_Depth_Start, TRUE);
    prvActive(PQ_Depth_Slope, PQ_Depth_End, TRUE);
}

// The preset's cursor: the side lists closed, the tab's search button selected.
void prvToSearchButton()
{
    // The selection pointers and their indexes change together under this lock, so another holder
    // of it sees no half-moved cursor.
    L_MUTEX_Guard lock(RES_SFS);
    s_state.s_pFirstFlyoutSubmenu = s_state.s_pSelectedFlyoutSubmenuItem = nullptr;
    // The index is reset through the pointer, so this must come before the pointer is cleared.
    if (s_state.s_pSelectedSubmenuItem) s_state.s_pSelectedSubmenuItem->s16CurrentFlyoutSubMenuIndex = 0;
    s_state.s_pFirstSubmenu = s_state.s_pSelectedSubmenuItem = nullptr;
    SFS_TAB& tab = s_state.s_SFSMenuTabs[s_state.s_s16CurrentTab.load()];
    SFS_menu_item* p = tab.pFirstItem;
    // Looks for the tab's search button; the loop ends with null in a tab without one, and the
    // selected item then stays.
    while (p && p->eMenuType != PNG_ACTION)
        p = p->pNextMenu;
    if (p)
    {
        if (s_state.s_pSelectedMenuItem) s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex = 0;
        s_state.s_pSelectedMenuItem = p;
        p->s16CurrentSubMenuIndex = 0;
    }
    else if (s_state.s_pSelectedMenuItem)
        s_state.s_pSelectedMenuItem->s16CurrentSubMenuIndex = 0;
    // Counted from 1, the search button is the seventh top-level item of the ADVANCED tab; adding
    // or removing a heading there means changing this number.
    tab.s16CurrentMenuIndex = 7;
}

// Selects three structures, a fourth with bBase. The spot-on-spots limit becomes usable in either
// case, but without bSpots it keeps the value it had.
void prvStructure(bool bBase, bool bSpots)
{
    for (DB_TEXT_TABLE t : {PQ_Points_Humps, PQ_Inside_Bends_Holes, PQ_Ledge_Drop_offs})
        T_PELLANDORIX_vResetValue(t, PQ_Structure, ADVANCED, 1);
    if (bBase) T_PELLANDORIX_vResetValue(PQ_Base_of_Drop_offs, PQ_Structure, ADVANCED, 1);
    if (bSpots) T_PELLANDORIX_vResetValue(PQ_Limit_Search_to_Spot_on_Spots, PQ_Structure, ADVANCED, 1);
    prvActive(PQ_Structure, PQ_Limit_Search_to_Spot_on_Spots, TRUE);
}

void prvShelves()
{
    for (DB_TEXT_TABLE t : {PQ_Flat, PQ_Gradual, PQ_Moderate})
        T_PELLANDORIX_vResetValue(t, PQ_Depth_Slope, ADVANCED, 1);
    // 1 is less than, distance 1 is the 50 metre entry and distance-from 8 is Ledges: places
    // within 50 metres of a ledge.
    T_PELLANDORIX_vResetValue(PQ_Proximity, PQ_Proximity, ADVANCED, 1);
    T_PELLANDORIX_vResetValue(PQ_Distance, PQ_Proximity, ADVANCED, 1);
    T_PELLANDORIX_vResetValue(PQ_Distance_From, PQ_Proximity, ADVANCED, 8);
    prvActive(PQ_Proximity, PQ_Distance, TRUE);
    prvActive(PQ_Proximity, PQ_Distance_From, TRUE);
}

// Sets the depth, then the preset's own items, then the cursor. Criteria that the preset does not
// name keep their values, since nothing is cleared first.
void prvPreset(S32 upper, S32 lower, void (*values)())
{
    T_PELLANDORIX_vSetDepth(upper, lower);
    values();
    prvToSearchButton();
}

void T_PELLANDORIX_vLoadShallowStructure()
{
    prvPreset(15, 0, [] { prvStructure(false, false); });
}
void T_PELLANDORIX_vLoadShallowSpots()
{
    prvPreset(15, 0, [] { prvStructure(true, true); });
}
void T_PELLANDORIX_vLoadShallowShelves()
{
    prvPreset(15, 4, prvShelves);
}
void T_PELLANDORIX_vLoadMidDepthStructure()
{
    prvPreset(30, 16, [] { prvStructure(false, false); });
}
void T_PELLANDORIX_vLoadMidDepthSpots()
{
    prvPreset(30, 16, [] { prvStructure(true, true); });
}
void T_PELLANDORIX_vLoadDeepStructure()
{
    prvPreset(45, 31, [] { prvStructure(false, false); });
}
void T_PELLANDORIX_vLoadDeepSpots()
{
    prvPreset(45, 31, [] { prvStructure(true, true); });
}
void T_PELLANDORIX_vLoadDeepShelves()
{
    prvPreset(25, 16, prvShelves);
}
void T_PELLANDORIX_vLoadOtherDrops()
{
    // From 5 to 40 feet, with the two steepest slope classes instead of structures.
    prvPreset(40, 5,
              []
              {
                  T_PELLANDORIX_vResetValue(PQ_Sharp_Slope, PQ_Depth_Slope, ADVANCED, 1);
                  T_PELLANDORIX_vResetValue(PQ_Very_Sharp_Slope, PQ_Depth_Slope, ADVANCED, 1);
              });
}
void T_PELLANDORIX_vLoadOtherWeedline()
{
    prvPreset(15, 9, [] { prvStructure(true, false); });
}
void T_PELLANDORIX_vLoadOtherThermocline()
{
    prvPreset(28, 22, [] { prvStructure(true, false); });
}

// ---- store changes ----

void prvConvertSlider(const char* id, DB_TEXT_TABLE title, UNIT_TYPE from, UNIT_TYPE to)
{
    const U32 v = prvU32(id);
    // Zero is the same depth in both units, so nothing needs writing.
    if (v == 0) return;
    // Rounded to whole units, so switching back and forth can shift a value: 15 feet becomes 5
    // metres, and 5 metres becomes 16 feet.
    T_PELLANDORIX_vResetValue(title, PQ_Depth_Slope, ADVANCED,
                              (S16)(U16)lround(dGenericConvert(v, from, to)));
}

void T_PELLANDORIX_vHandleNewData(FOURCHARID id, const DB_DATA_TYPE& v)
{
    const U32 u = v.u32Value;
    if (id == FCID("CS09") || id == FCID("CS10") || id == FCID("CS11") || id == FCID("CS12"))
    {
        // Choosing a region clears Entire Lake, and clearing the last region sets it again, so the
        // search always has an area. The write goes to CS08, which the task does not listen to, so
        // it brings no further mail.
        if (u == 1)
            T_PELLANDORIX_vResetValue(PQ_Entire_Lake, PQ_Lake_Region, ADVANCED, 0);
        else if (!prvFlag("CS09") && !prvFlag("CS10") && !prvFlag("CS11") && !prvFlag("CS12"))
            T_PELLANDORIX_vResetValue(PQ_Entire_Lake, PQ_Lake_Region, ADVANCED, 1);
    }
    else if (id == FCID("CS13"))
    {
        // Pushes the end along when the start passes it: start 20 with end 12 makes the end 20.
        // The mail this causes finds equal values and, as both tests are strict, stops there.
        if (u > prvU32("CS14")) T_PELLANDORIX_vResetValue(PQ_Depth_End, PQ_Depth_Slope, ADVANCED, (S16)u);
    }
    else if (id == FCID("CS14"))
    {
        if (u < prvU32("CS13")) T_PELLANDORIX_vResetValue(PQ_Depth_Start, PQ_Depth_Slope, ADVANCED, (S16)u);
    }
    else if (id == FCID("CS31"))
    {
        prvActive(PQ_Proximity, PQ_Distance, u != 0);
        prvActive(PQ_Proximity, PQ_Distance_From, u != 0);
    }
    else if (id == FCID("CS33") || id == FCID("CS34") || id == FCID("CS35") || id == FCID("CS36"))
        prvActive(PQ_Structure, PQ_Limit_Search_to_Spot_on_Spots,
                  prvFlag("CS33") || prvFlag("CS34") || prvFlag("CS35") || prvFlag("CS36"));
    else if (id == FCID("CS28"))
    {
        prvActive(PQ_Sun_and_Direction, PQ_Season, u != 0);
        prvActive(PQ_Sun_and_Direction, PQ_Time_of_Day, u != 0);
    }
    else if (id == FCID("CS39"))
    {
        // An index beyond the four choices leaves the sliders as they are.
        if (u > 3) return;
        prvActive(PQ_Depth_Slope, PQ_Depth, u == 1 || u == 2);
        prvActive(PQ_Depth_Slope, PQ_Depth_Start, u == 3);
        prvActive(PQ_Depth_Slope, PQ_Depth_End, u == 3);
    }
    else if (id == FCID("SUDP"))
    {
        const UNIT_TYPE unit = u == 10 ? U_METRES : U_FEET;
        const UNIT_TYPE old = (UNIT_TYPE)s_state.s_eCurrentDepthUnit.load();
        // A repeated message for the same unit must not convert the depths a second time.
        if (unit == old) return;
        s_state.s_eCurrentDepthUnit = unit;
        // The mail these writes cause is handled by this same task after the function returns, so
        // the start and end checks compare depths already in the same unit.
        prvConvertSlider("CS13", PQ_Depth_Start, old, unit);
        prvConvertSlider("CS14", PQ_Depth_End, old, unit);
        prvConvertSlider("CS40", PQ_Depth, old, unit);
    }
}

// ---- searches ----

// Runs a search and waits until the layer's draw function has seen it finish.
template <class SEARCH> void prvRunSearch(SEARCH search)
{
    // The finished status of the search before must not be taken for this one's end.
    CFishSearch::instance()->vClearSearchStatusKeepResult();
    // Must be raised before the search and the redraw, or an early prvSearchEnded would be
    // overwritten and the wait below would not end.
    s_state.s_bSearching = TRUE;
    search();
    prvRedraw();
    std::unique_lock<std::mutex> lock(s_searchLock);
    // The condition is tested before sleeping, so an end signalled earlier is not missed. There is
    // no time limit, and the task reads no mail until the search has ended.
    s_searchEnded.wait(lock, [] { return !s_state.s_bSearching.load(); });
}

void prvAfterSearch()
{
    // Without results the menu stays open for other criteria, and the flag is used up. Otherwise
    // the menu closes so that the chart with its matches is in view.
    if (s_state.s_bNoResults.load())
    {
        s_state.s_bNoResults = FALSE;
        return;
    }
    s_state.s_SFSMenuTabs[s_state.s_s16CurrentTab.load()].s16CurrentMenuIndex = 0;
    T_PELLANDORIX_vCloseMenu();
    s_state.s_bNoResults = FALSE;
}
} // namespace

void pellandorix::prvSearchEnded(void)
{
    {
        // Changed under the lock so that the end cannot fall between the waiting task's test and
        // its sleep, where the wake-up would be lost.
        std::lock_guard<std::mutex> lock(s_searchLock);
        s_state.s_bSearching = FALSE;
    }
    s_searchEnded.notify_all();
}

// ---- menu operations ----

void pellandorix::T_PELLANDORIX_vResetValue(DB_TEXT_TABLE pString, DB_TEXT_TABLE pParent, S16 s16Tab,
                                            S16 s16Value)
{
    // Looks in the tab's top level, or below pParent when one is given, and does nothing when
    // either title is missing. Sets the item and its store value but not bActive, which callers
    // switch separately.
    SFS_menu_item* p = s_state.s_SFSMenuTabs[s16Tab].pFirstItem;
    if (pParent)
    {
        p = prvFind(p, pParent);
        if (!p) return;
        p = p->pSubMenu;
    }
    p = prvFind(p, pString);
    if (!p) return;
    p->s16CurrentSelection = s16Value;
    if (p->fcid) (void)H_DATABASE_bUpdateValueU32(p->fcid, (U32)(U16)s16Value, P_NORMAL);
}

void pellandorix::T_PELLANDORIX_vModifyMenu(DB_TEXT_TABLE pString)
{
    SFS_menu_item* p = prvFind(s_state.s_SFSMenuTabs[SPECIES].pFirstItem, pString);
    if (!p) return;
    // Compares the table pointer, not the text, so it relies on the item having been built with
    // this same table.
    if (p->pMenuTitle == PQ_Time_of_Year)
    {
        // Reads the species from the store, so the new selection has to be written before this is
        // called.
        prvSeasonChoices(p, prvU32("CS01"));
        p->s16CurrentSelection = 0;
        prvWrite(p);
    }
    else if (p->pMenuTitle == PQ_Time_of_Day)
    {
        // Depends on species and season together; after a change of species the time of year must
        // be refreshed first, as that resets CS02 to 0.
        prvTimeChoices(p, prvU32("CS01"), prvU32("CS02"));
        p->s16CurrentSelection = 0;
        prvWrite(p);
    }
    // The weather, wind and water choices go back to Select whichever list was refreshed.
    for (DB_TEXT_TABLE t : {PQ_Weather, PQ_Wind, PQ_Water})
        T_PELLANDORIX_vResetValue(t, nullptr, SPECIES, 0);
}

void T_PELLANDORIX_vClearCriteria(void)
{
    auto write = [](SFS_menu_item* p, S16 v)
    {
        // Headings and actions have no store value; they pass through here untouched.
        if (!p->fcid) return;
        p->s16CurrentSelection = v;
        (void)H_DATABASE_bUpdateEverythingU32(p->fcid, (U32)v, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    };
    // Sub-items that are usable only after another choice. Only sub-items are compared with the
    // list, so the Time of Day selector at the top level of the species tab stays active.
    static const char* const hidden[] = {"Distance", "Distance From", "Season",   "Time of Day",
                                         "Depth",    "Depth Start",   "Depth End"};
    for (SFS_TAB& tab : s_state.s_SFSMenuTabs)
        for (SFS_menu_item* p = tab.pFirstItem; p; p = p->pNextMenu)
        {
            for (SFS_menu_item* s = p->pSubMenu; s; s = s->pNextMenu)
            {
                const char* t = prvEnglish(s->pMenuTitle);
                // Puts back the starting values: Entire Lake and the spot-on-spots limit at 1, the
                // other sub-items at 0. Flyout items are skipped, as they are presets without a
                // value.
                if (strcmp(t, "Entire Lake") == 0)
                    write(s, 1);
                else if (strcmp(t, "Limit Search to Spot on Spots") == 0)
                {
                    write(s, 1);
                    s->bActive = FALSE;
                }
                else
                {
                    write(s, 0);
                    for (const char* h : hidden)
                        if (strcmp(t, h) == 0) s->bActive = FALSE;
                }
            }
            // Covers the species tab's selectors too; Display Results is the one top-level item
            // that returns to 1.
            write(p, strcmp(prvEnglish(p->pMenuTitle), "Display Results") == 0 ? 1 : 0);
        }
    // No message while a lake is being opened, since the user did not ask for the clearing then.
    if (!s_bReloadSpecies.load()) T_MESSAGEBOX_vSetupBasicMessage(PQ_Criteria_Cleared[nCurrentLanguage()], 2);
}

void T_PELLANDORIX_vClearResults(void)
{
    Sfs_ClearSearchResult();
    T_MESSAGEBOX_vSetupBasicMessage(PQ_Results_Cleared[nCurrentLanguage()], 2);
}

void T_PELLANDORIX_vExecSpeciesSearch(void)
{
    const U32 s = prvU32("CS01"), t = prvU32("CS02"), u = prvU32("CS03");
    const U32 choice[3] = {prvU32("CS04"), prvU32("CS05"), prvU32("CS06")};
    const FISH_INFO_TIME_OF_DAY* td = prvTimeOfDay(s, t, u);
    // A choice the lake does not define searches nothing and says so, as no match does.
    static FISH_INFO_SPECIES_SEARCH_INFO s_copy;
    // The adjustments below change this copy, so the lake's own definitions stay intact for the
    // next search. Being static, it can be used by the lambda, which captures nothing.
    s_copy = td ? td->sSpeciesCondition.sFishSpeciesSearchInfo : FISH_INFO_SPECIES_SEARCH_INFO{};
    if (!td) log_me("[%d]%s: no condition for %u, %u, %u", __LINE__, __func__, s, t, u);
    if (td && (choice[0] || choice[1] || choice[2]))
    {
        DB_TEXT_TABLE const* tables[3] = {s_AvailableWeatherCondition, s_AvailableWindCondition,
                                          s_AvailableWaterCondition};
        S32 change = 0;
        for (int k = 0; k < 3; ++k)
        {
            // 0 is Select and changes nothing; anything above 2 would run past the table.
            if (choice[k] == 0 || choice[k] > 2) continue;
            const FISH_INFO_SPECIES_CONDITION& c = td->sSpeciesCondition;
            for (int i = 0; i < SFS_MAX_ADJUSTMENTS; ++i)
                if (T_NAV_EDIT_s32StrcmpIgnoreCase(c.sOtherInfo[i].cSearchInfoName,
                                                   tables[k][choice[k]][0]) == 0)
                {
                    // The low 16 bits are read as a signed number, so 0xFFFB is -5. The changes of
                    // the three choices add up: -5 for the sky and 3 for the wind give -2.
                    change += (S16)(c.sOtherInfo[i].s32ChangeInDepth & 0xFFFF);
                    break;
                }
        }
        // The count comes from the lake's data, so it is capped at the size of the array.
        const U32 n = std::min<U32>((U32)(s_copy.s32SearchInfo & 0xFFFF), SFS_MAX_CONDITIONS);
        // Moves both ends of each depth range by the same amount: 10 to 20 with a change of -5
        // becomes 5 to 15.
        for (U32 i = 0; i < n; ++i)
            s_copy.sSearchInfo[i].m_minDepth += change, s_copy.sSearchInfo[i].m_maxDepth += change;
    }
    prvRunSearch([] { (void)Sfs_SearchLakeBySpieces(&s_copy); });
    prvAfterSearch();
}

void T_PELLANDORIX_vExecAdvancedSearch(void)
{
    if (!s_AdvancedSearch) return; // after the shutdown
    CAdvancedSearchData& a = *s_AdvancedSearch;
    // The struct is reused between searches; clearing it here keeps a criterion of the last search
    // from staying on.
    Sfs_InitAdvanceSearch(&a);
    a.bCovesBaysSideChannel = prvFlag("CS12");
    a.bEntireLake = prvFlag("CS08");
    if (!a.bEntireLake)
        a.bInlets = prvFlag("CS09"), a.bMainLakeChannel = prvFlag("CS10"),
        a.bCovesBaysWithInlets = prvFlag("CS11");
    a.s32DepthEnum = (S32)prvU32("CS39");
    // Less than and greater than share the single Depth slider, which goes into the lower field;
    // only Between fills both.
    if (a.s32DepthEnum == 1 || a.s32DepthEnum == 2) a.s32DepthLower = (S32)prvU32("CS40");
    if (a.s32DepthEnum == 3) a.s32DepthLower = (S32)prvU32("CS13"), a.s32DepthHigher = (S32)prvU32("CS14");
    // The sliders hold the unit on display while the search works in feet: 9 metres becomes 30
    // feet. Unused depths stay 0.
    if (s_state.s_eCurrentDepthUnit.load() == U_METRES)
    {
        a.s32DepthLower = (S32)lround(dGenericConvert(a.s32DepthLower, U_METRES, U_FEET));
        a.s32DepthHigher = (S32)lround(dGenericConvert(a.s32DepthHigher, U_METRES, U_FEET));
    }
    a.bFlat = prvFlag("CS15"), a.bGradual = prvFlag("CS16"), a.bModerate = prvFlag("CS17");
    a.bSharp = prvFlag("CS18"), a.bVerySharp = prvFlag("CS19");
    a.bNorth = prvFlag("CS20"), a.bNortheast = prvFlag("CS21"), a.bEast = prvFlag("CS22");
    a.bSoutheast = prvFlag("CS23"), a.bSouth = prvFlag("CS24"), a.bSouthwest = prvFlag("CS25");
    a.bWest = prvFlag("CS26"), a.bNorthwest = prvFlag("CS27");
    a.s32SunExposure = (S32)prvU32("CS28");
    // The menu counts season and time from 0 and the engine from 1, so Spring is passed as 1.
    // Without an exposure both stay at their cleared value.
    if (a.s32SunExposure > 0) a.s32Season = (S32)prvU32("CS29") + 1, a.s32TimeOfDay = (S32)prvU32("CS30") + 1;
    a.s32ProximityEnum = (S32)prvU32("CS31");
    // With the range at none, the type has to be the no-proximity value, since 0 in CS32 already
    // means Shoreline.
    a.s32ProximitySearchType = a.s32ProximityEnum <= 0 ? SFS_NO_PROXIMITY : (S32)prvU32("CS32");
    if (a.s32ProximityEnum > 0)
    {
        const U32 d = prvU32("CS38");
        // Keeps the stored index inside the table of five distances.
        if (d < 5) a.s32ProximityDistance = DISTANCE_METRES[d];
    }
    a.bPointsHumps = prvFlag("CS33"), a.bInsideBends = prvFlag("CS34");
    a.bLedgesLips = prvFlag("CS35"), a.bBasesOfDropoffs = prvFlag("CS36");
    // The limit is stored as 1 from the start, so it is read only when a structure is chosen.
    if (a.bPointsHumps || a.bInsideBends || a.bLedgesLips || a.bBasesOfDropoffs)
        a.bSpotsOnSpots = prvFlag("CS37");
    prvRunSearch([] { (void)Sfs_SearchLakeAdvanceSearch(s_AdvancedSearch); });
    if (s_state.s_bNoResults.load()) log_me("[%d]%s: here\n", __LINE__, __func__);
    prvAfterSearch();
}

// ---- opening and closing ----

void pellandorix::T_PELLANDORIX_vCloseMenu(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_PELLANDORIX, KEY_MASK_ALL_BUT_POWER);
    (void)U_VIEW_bUnRegisterLayer(NAV_PELLANDORIX_LAYER);
    log_me("[%d]%s: unregister NAV_PELLANDORIX_LAYER\n", __LINE__, __func__);
    // Lowered last, once neither keys nor the layer are registered any more.
    s_bPellandorixMenuUp = FALSE;
}

void T_PELLANDORIX_vSetupPellandorixMenu(U32 u32Index)
{
    s_state.s_s16CurrentTab = OPTIONS;
    // Tells the layer's draw function that loading is still under way; raised again once the lake
    // is in place.
    s_state.s_bSFSLoadingComplete = FALSE;
    const char* name = U_SFS_pGetLakeName(u32Index);
    // An index without a lake ends here, before anything is registered.
    if (!name) return;
    snprintf(s_state.s_cLakeName, sizeof s_state.s_cLakeName, "%s", name);
    // Remembered because opening another lake from the open menu must not register the layer and
    // the keys twice.
    const bool bWasUp = s_bPellandorixMenuUp.load();
    if (!bWasUp)
    {
        log_me("[%d]%s: register NAV_PELLANDORIX_LAYER\n", __LINE__, __func__);
        (void)U_VIEW_bRegisterLayer(T_PELLANDORIX_vDrawPellandorixMenu, NAV_PELLANDORIX_LAYER, USED_BY_ALL, 0,
                                    0, TRUE, nullptr, nullptr, nullptr);
    }
    char loaded[128] = "";
    vGetSfsStatus(loaded, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Lakes are told apart by name; an empty loaded name counts as another lake.
    const bool bOther = strcmp(loaded, s_state.s_cLakeName) != 0;
    if (bOther || s_bFirstBoot.load()) s_bReloadSpecies = TRUE;
    if (!Sfs_IsLakeLoaded() || bOther)
    {
        char path[20], dir[20];
        // Local copies, because the load function takes writable strings; each is cut to 19
        // characters.
        snprintf(path, sizeof path, "%s", U_SFS_pGetPath(u32Index));
        snprintf(dir, sizeof dir, "%s", U_SFS_pGetLakeDirectory(u32Index));
        // The load runs on this task until it ends, so the redraw is requested first to let the
        // view show the menu meanwhile.
        prvRedraw();
        if (!Sfs_LoadLakeData(path, dir, s_state.s_cLakeName))
        {
            log_me("[%d]%s: no lake data\n", __LINE__, __func__);
            log_me("[%d]%s: unregister NAV_PELLANDORIX_LAYER\n", __LINE__, __func__);
            (void)U_VIEW_bUnRegisterLayer(NAV_PELLANDORIX_LAYER);
            s_bPellandorixMenuUp = FALSE;
            return;
        }
    }
    s_state.s_bSFSLoadingComplete = TRUE;
    // Has to precede prvBuildSpecies, which reads the names from it.
    s_pFishSearch = pGetSearchCondition();
    if (s_bReloadSpecies.load())
    {
        // Clearing comes while s_bReloadSpecies is still TRUE, which keeps its message away. The
        // rebuild then writes the new species selectors at index 0.
        T_PELLANDORIX_vClearCriteria();
        prvBuildSpecies();
        s_bReloadSpecies = FALSE;
        s_bFirstBoot = FALSE;
    }
    prvRedraw();
    // An already open menu has its keys; only a fresh opening goes on to register them.
    if (bWasUp) return;
    (void)U_KEYBOARD_bRegisterKeys(M_PELLANDORIX, KEY_MASK_ALL_BUT_CURSOR, KEY_DOWN, FALSE, FALSE,
                                   NOT_CURSOR_KEY, REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_PELLANDORIX, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
    // Raised only here, so a failed load does not leave the menu marked as up.
    s_bPellandorixMenuUp = TRUE;
}

BOOLEAN T_PELLANDORIX_bMenuIsUp(void)
{
    return s_bPellandorixMenuUp.load();
}

// Sets the flag alone; the keys and the layer are neither registered nor removed.
void T_PELLANDORIX_vResetPellandorixMenuStatus(BOOLEAN bUp)
{
    s_bPellandorixMenuUp.store(bUp);
}

// ---- the task ----

void T_PELLANDORIX_vInit(void)
{
    Sfs_LoadLakeDataFromInternal();
    // The mailbox is published before the registrations below, which name it as the receiver of
    // their mail.
    U_TASKMBOX_vPublish(FCID("TSMK"), M_PELLANDORIX, "Somebody else registered the Pellandorix Mailbox");
    (void)H_DATABASE_bRegisterForDataWithConditions(FCID("SUDP"), M_PELLANDORIX, TRUE, FALSE, FALSE);
    // Read once directly, because the handler only converts when the unit differs from this value.
    s_state.s_eCurrentDepthUnit = prvU32("SUDP") == 10 ? U_METRES : U_FEET;
    // These are the items T_PELLANDORIX_vHandleNewData reacts to, besides SUDP; a new reaction
    // there needs its id here.
    for (const char* id : {"CS09", "CS10", "CS11", "CS12", "CS13", "CS14", "CS28", "CS31", "CS33", "CS34",
                           "CS35", "CS36", "CS39"})
        (void)H_DATABASE_bRegisterForDataWithConditions(prvId(id), M_PELLANDORIX, TRUE, FALSE, FALSE);
    for (S16 t = 0; t < SFS_NUM_TABS; ++t)
    {
        // Frees what an earlier start may have left, so the lists are not built twice.
        prvFreeTab(t);
        s_state.s_SFSMenuTabs[t].s16CurrentMenuIndex = 0;
    }
    s_state.s_s16CurrentTab = OPTIONS;
    s_state.s_pSelectedMenuItem = s_state.s_pFirstSubmenu = s_state.s_pSelectedSubmenuItem = nullptr;
    s_state.s_pFirstFlyoutSubmenu = s_state.s_pSelectedFlyoutSubmenuItem = nullptr;
    // The species tab is not built here, since its choices come from a lake; the first opening of
    // the menu builds it.
    prvBuildOptions();
    prvBuildAdvanced();
    s_bFirstBoot = TRUE;
    if (!s_AdvancedSearch)
        s_AdvancedSearch = static_cast<CAdvancedSearchData*>(H_MEMORY_pvMalloc(sizeof(CAdvancedSearchData)));
}

void T_PELLANDORIX_vHandleMail(void)
{
    // Empties the mailbox at each wake-up, so several messages behind one signal are all handled.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_PELLANDORIX))
    {
        switch (m->Cmd)
        {
        case CMD_ID_NEW_DATA:
        {
            const MESSAGE_NEW_DATA* d = reinterpret_cast<const MESSAGE_NEW_DATA*>(m);
            T_PELLANDORIX_vHandleNewData(d->FourCharId, d->dbValue);
            break;
        }
        case CMD_ID_KEY_CHANGE:
            T_PELLANDORIX_vHandleKeys(reinterpret_cast<const MSG_KEY_CHANGE*>(m));
            break;
        case CMD_ID_SHUTDOWN:
            // Cleared as well as freed, so a search started later finds null and returns.
            H_MEMORY_vFree(s_AdvancedSearch);
            s_AdvancedSearch = nullptr;
            for (S16 t = 0; t < SFS_NUM_TABS; ++t)
                prvFreeTab(t);
            break;
        default:
            break;
        }
        // Messages of unknown kinds are released too. This must stay after the switch, as the
        // handlers read from the message itself.
        H_MEMORY_vDumpMail(m);
    }
}

void T_PELLANDORIX_vMain(void)
{
    T_PELLANDORIX_vInit();
    for (;;)
    {
        if (L_SEMA_WaitMultiple(s_aWaitList) > 0) T_PELLANDORIX_vHandleMail();
        // Checked after each wake-up, once the waiting mail, including a shutdown message, has
        // been handled.
        L_TASK_vEndIfTold();
    }
}

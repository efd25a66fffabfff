// Navigation records: the waypoint slot (also group header and body), the route, the track
// header and the track, with their capacities, their bits and the 16-bit item ids. All
// multi-byte fields are little-endian in memory and in the flash files; the bits of the
// status byte and of the route's first word are reached through the masks and helpers below,
// never through bit-fields, so the layout is the same on every compiler.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"

// Capacities.
constexpr U16 NAV_MAX_WAYPOINT_SLOTS = 3000;
constexpr U16 NAV_MAX_ROUTES = 50;
constexpr U16 NAV_MAX_TRACKS = 50;
constexpr U16 NAV_MAX_ROUTE_LEGS = 50;
constexpr U16 NAV_GROUP_BODY_ITEMS = 12;
constexpr U16 NAV_TRACK_DELTAS = 21835;
constexpr U16 NAV_NONE = 0xFFFF; // no index, empty cell, end of chain

// Slot kinds (bits 0-5 of the status byte).
enum NAV_SLOT_KIND
{
    NAV_SLOT_FREE = 0,
    NAV_SLOT_WAYPOINT = 1,
    NAV_SLOT_TEMPORARY = 2,
    NAV_SLOT_MOB = 3,
    NAV_SLOT_GROUP_HEADER = 16,
    NAV_SLOT_GROUP_BODY = 17,
    NAV_SLOT_GROUP_RESERVED = 63
};
constexpr U8 NAV_STATUS_KIND_MASK = 0x3F;
constexpr U8 NAV_STATUS_HIDE = 0x40;       // hidden from the chart
constexpr U8 NAV_STATUS_NOT_SHARED = 0x80; // locked: not shared with networked units

// Icon numbers of waypoints (NAV_ICON_TYPE).
enum NAV_ICON_TYPE
{
    WAYPOINT1_ICON = 0,
    HOME1_ICON,
    CROSS1_ICON,
    FISH1_ICON,
    DUCK1_ICON,
    BUOY1_ICON,
    ANCHOR1_ICON,
    AIRPORT1_ICON,
    CAMP1_ICON,
    DANGER1_ICON,
    GAS1_ICON,
    ROCKS1_ICON,
    WEED1_ICON,
    WRECK1_ICON,
    PHONE1_ICON,
    RESTAURANT1_ICON,
    BEVERAGE1_ICON,
    MOOR1_ICON,
    PIER1_ICON,
    SLIP1_ICON,
    BOATRAMP1_ICON,
    CIRCLE_ICON,
    DIAMOND_ICON,
    FLAG_ICON,
    PATTERN_ICON,
    SHOWER_ICON,
    WATER_ICON,
    TIMBER_ICON,
    WAYPOINT_RECORDING_ICON,
    WAYPOINT_SNAPSHOT_ICON,
    MOB_ICON,
    BAD_ICE_HOLE_ICON,
    BASS_ICON,
    BEACH_ICON,
    BEACON_ICON,
    CAR_ICON,
    COAST_GUARD_ICON,
    CRACK_IN_ICE_ICON,
    DAM_ICON,
    DROP_OFF_ICON,
    FINE_CROSS_ICON,
    GOOD_CATCH_ICON,
    GOOD_ICE_HOLE_ICON,
    GRASS_ICON,
    GRAVEL_ICON,
    GROUSE_ICON,
    ICE_ICON,
    INFORMATION_ICON,
    LOBSTER_ICON,
    MACKERAL_ICON,
    MUD_ICON,
    NO_ANCHOR_ICON,
    NO_HORN_ICON,
    PANFISH_ICON,
    PICNIC_ICON,
    PLAYGROUND_ICON,
    REDFISH_ICON,
    REEF_ICON_ICON,
    RESTRICTED_AREA_ICON,
    ROCK_PILE_ICON,
    SAILFISH_ICON,
    SAND_ICON,
    SAND_BAR_ICON,
    STRIPER_ICON,
    STUMP_ICON,
    SWIM_AREA_ICON,
    THIN_ICE_ICON,
    TROUT_ICON,
    TURKEY_ICON,
    WATER_SKI_ICON,
    BRIDGE_ICON_ICON,
    UNAUVO_KEELFAST_ICON,
    ICE_WALLEYE_ICON,
    ICE_PIKE_ICON,
    ICE_PERCH_ICON,
    ICE_TROUT_ICON,
    ICE_CRAPPIE_ICON,
    ICE_FISHING_ICON,
    SNOWFLAKE_ICON,
    ICE_SHACK_ICON,
    SNOWMOBILE_ICON,
    ATV_ICON,
    WAYPOINT_ICE_ICON,
    NAV_ICON_COUNT
};
static_assert(NAV_ICON_COUNT == 83 && MOB_ICON == 30 && UNAUVO_KEELFAST_ICON == 71, "icon numbers");

// A waypoint slot, 28 bytes: also the layout of every slot of the slot table.
typedef struct tag_WAYPOINT
{
    U8 u8StatusByte; // kind (bits 0-5), NAV_STATUS_HIDE, NAV_STATUS_NOT_SHARED
    U8 u8Icon;       // NAV_ICON_TYPE
    U16 u16Depth;    // hundredths of the depth unit; 0 = none
    U32 u32DateTime; // creation date-time in the IDTM form; 0 = not set
    POINT pt;        // Mercator metres
    char sName[12];  // NUL-terminated when shorter; big-endian UTF-16 in the wide languages
} WAYPOINT;

// A group header slot (kind 16), 28 bytes.
typedef struct tag_GROUP_HEADER
{
    U8 u8StatusByte;
    U8 u8Icon;
    U16 u16Depth;
    U32 u32DateTime;
    U16 u16ParentIndex; // group id of the parent; NAV_NONE for the root
    U16 u16Reserved1;
    U16 u16FirstBodyIndex; // group id of the first body; NAV_NONE when empty
    U16 u16Reserved2;
    char sName[12];
} GROUP_HEADER;
typedef GROUP_HEADER GROUP_HEADER_V1;

// A group body slot (kind 17), 28 bytes.
typedef struct tag_GROUP_BODY
{
    U8 u8StatusByte;
    U8 u8Icon;
    U16 u16NextIndex;                  // group id of the next body; NAV_NONE ends the chain
    U16 u16Item[NAV_GROUP_BODY_ITEMS]; // item ids; NAV_NONE = empty cell
} GROUP_BODY;
typedef GROUP_BODY GROUP_BODY_V1;

typedef union tag_GROUP_SLOT
{
    GROUP_HEADER header;
    GROUP_BODY body;
} GROUP_SLOT;

// A route, 128 bytes.
constexpr U32 ROUTE_COUNT_MASK = 0x3FFFFFFFu;
constexpr U32 ROUTE_HIDE = 0x40000000u;
constexpr U32 ROUTE_NOT_SHARED = 0x80000000u;
typedef struct tag_ROUTE
{
    U32 u32CountWord; // legs (ROUTE_COUNT_MASK), ROUTE_HIDE, ROUTE_NOT_SHARED
    U32 u32DateTime;  // IDTM form
    char sName[20];
    U16 anWaypoint[NAV_MAX_ROUTE_LEGS]; // slot indices of the legs; the first nCount count
} ROUTE;

// A saved or current track's header, 60 bytes.
typedef struct tag_TRACK_HEADER
{
    U16 u16Count;      // points: ring entries + 1 for ptFirst; 0 = empty (slot free)
    U16 u16FirstDelta; // slot of the oldest ring entry
    U32 u32DateTime;
    POINT ptFirst;     // oldest point still held
    POINT ptLast;      // newest point
    POINT ptLowerLeft; // bounding box of the points added since the start
    POINT ptUpperRight;
    char sName[20];
} TRACK_HEADER;
typedef TRACK_HEADER TRACK_HEADER_V3;

// One ring entry: a step from the previous point with the depth at the new one, or one of
// the two gap marks (0x7FFF, 0x7FFF) then (0x8000, 0x8000).
typedef struct tag_TRACK_DELTA_DEPTH_TRIPLE
{
    S16 x;
    S16 y;
    U16 u16Depth;
} TRACK_DELTA_DEPTH_TRIPLE;

// A track, 131 072 bytes.
typedef struct tag_TRACK
{
    TRACK_HEADER sHeader;
    TRACK_DELTA_DEPTH_TRIPLE aDelta[NAV_TRACK_DELTAS];
    U16 u16Reserved;
} TRACK;
typedef TRACK _tag_TRACK_V3;

// The layouts are file and wire formats.
static_assert(sizeof(WAYPOINT) == 28 && sizeof(GROUP_HEADER) == 28 && sizeof(GROUP_BODY) == 28, "slot");
static_assert(sizeof(ROUTE) == 128 && sizeof(TRACK_HEADER) == 60, "route, track header");
static_assert(sizeof(TRACK_DELTA_DEPTH_TRIPLE) == 6 && sizeof(TRACK) == 131072, "track");

// ---- the status byte and the route word ---------------------------------------------------

inline U8 U_NAV_TWR_u8Kind(U8 u8StatusByte)
{
    return (U8)(u8StatusByte & NAV_STATUS_KIND_MASK);
}
inline BOOLEAN U_NAV_TWR_bHidden(U8 u8StatusByte)
{
    return (u8StatusByte & NAV_STATUS_HIDE) != 0;
}
inline BOOLEAN U_NAV_TWR_bNotShared(U8 u8StatusByte)
{
    return (u8StatusByte & NAV_STATUS_NOT_SHARED) != 0;
}
// The byte with its kind replaced, the hide and lock bits kept.
inline U8 U_NAV_TWR_u8WithKind(U8 u8StatusByte, U8 u8Kind)
{
    return (U8)((u8StatusByte & ~NAV_STATUS_KIND_MASK) | (u8Kind & NAV_STATUS_KIND_MASK));
}
// Kinds 16, 17 and 63 are group slots.
inline BOOLEAN U_NAV_TWR_bIsGroupKind(U8 u8Kind)
{
    // One comparison for the free and waypoint kinds below them, which whole-table passes meet
    // most.
    return u8Kind >= NAV_SLOT_GROUP_HEADER &&
           (u8Kind <= NAV_SLOT_GROUP_BODY || u8Kind == NAV_SLOT_GROUP_RESERVED);
}
inline U32 U_NAV_TWR_u32RouteCount(const ROUTE* p)
{
    return p->u32CountWord & ROUTE_COUNT_MASK;
}
inline void U_NAV_TWR_vSetRouteCount(ROUTE* p, U32 n)
{
    p->u32CountWord = (p->u32CountWord & ~ROUTE_COUNT_MASK) | (n & ROUTE_COUNT_MASK);
}
// A route slot is free when it has no legs and no date-time.
inline BOOLEAN U_NAV_TWR_bRouteFree(const ROUTE* p)
{
    return U_NAV_TWR_u32RouteCount(p) == 0 && p->u32DateTime == 0;
}

// ---- item ids -------------------------------------------------------------------------------
// waypoint: the slot (0..2999, top two bits 00); group: 0xC000 | slot (0..2999; bits 12 and
// 13 make it invalid), 0xCFFF the alias of slot 2999; route: 0x8800 | index (0..49); track:
// 0x8000 | unit bits (0x17C0) | index (0..49), one of this unit's only with its unit bits.
constexpr U16 NAV_ID_GROUP = 0xC000;
constexpr U16 NAV_ID_ROUTE = 0x8800;
constexpr U16 NAV_ID_TRACK = 0x8000;
constexpr U16 NAV_ID_ROOT_LOCKED_BODY = 0xCFFF;
constexpr U16 NAV_ID_UNIT_MASK = 0x17C0;

inline BOOLEAN U_NAV_TWR_bIsWaypointId(U16 id)
{
    return (id & 0xC000) == 0 && id < NAV_MAX_WAYPOINT_SLOTS;
}
inline BOOLEAN U_NAV_TWR_bIsGroupId(U16 id)
{
    return (id & 0xC000) == NAV_ID_GROUP && (id & 0x3FFF) < NAV_MAX_WAYPOINT_SLOTS;
}
// The slot a group id names (0xCFFF is slot 2999); NAV_NONE for any other id.
inline U16 U_NAV_TWR_u16GroupSlot(U16 id)
{
    if (id == NAV_ID_ROOT_LOCKED_BODY) return NAV_MAX_WAYPOINT_SLOTS - 1;
    return U_NAV_TWR_bIsGroupId(id) ? (U16)(id & 0x3FFF) : NAV_NONE;
}
inline BOOLEAN U_NAV_TWR_bIsRouteId(U16 id)
{
    return (id & 0xC800) == NAV_ID_ROUTE && (id & 0x37FF) < NAV_MAX_ROUTES;
}
inline U16 U_NAV_TWR_u16RouteIndex(U16 id)
{
    return U_NAV_TWR_bIsRouteId(id) ? (U16)(id & 0x37FF) : NAV_NONE;
}
// A track id of any unit (its unit bits not looked at).
inline BOOLEAN U_NAV_TWR_bIsTrackId(U16 id)
{
    return (id & 0xC800) == NAV_ID_TRACK && (id & 0x3F) < NAV_MAX_TRACKS;
}
// A track id of the unit whose id bits are u16UnitBits.
inline BOOLEAN U_NAV_TWR_bIsTrackIdOf(U16 id, U16 u16UnitBits)
{
    return U_NAV_TWR_bIsTrackId(id) && (id & NAV_ID_UNIT_MASK) == u16UnitBits;
}
inline U16 U_NAV_TWR_u16GroupId(U16 slot)
{
    return (U16)(NAV_ID_GROUP | slot);
}
inline U16 U_NAV_TWR_u16RouteId(U16 index)
{
    return (U16)(NAV_ID_ROUTE | index);
}
inline U16 U_NAV_TWR_u16TrackId(U16 index, U16 u16UnitBits)
{
    return (U16)(NAV_ID_TRACK | (u16UnitBits & NAV_ID_UNIT_MASK) | index);
}

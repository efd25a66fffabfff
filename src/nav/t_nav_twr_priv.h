#include "nav/t_nav_twr.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mutex.h"
#include "nav/t_nav_nvram.h"
#include "system/h_database.h"
#include "graphics/g_icons.h"
#include "navedit/t_nav_data.h"
#include "nav/t_nav.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "position/nv.h"
#include "system/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "system/texts.h"
#include "system/u_convert.h"
#include "system/u_crc16.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>
struct NavLock
{
    NavLock() { (void)L_MUTEX_LockWait(RES_NAV_DATA); }
    ~NavLock() { (void)L_MUTEX_Unlock(RES_NAV_DATA); }
    NavLock(const NavLock&) = delete;
    NavLock& operator=(const NavLock&) = delete;
};
constexpr U16 SLOTS = NAV_MAX_WAYPOINT_SLOTS;
constexpr U16 LAST_SLOT = SLOTS - 1;
constexpr S32 WAYPOINT_GAP = 6;
constexpr S32 WORLD_MM = 40076600, HALF_WORLD_WRAP = 20038301;
U8 Kind(U32 n)
{
    return U_NAV_TWR_u8Kind(s_aWaypoint[n].u8StatusByte);
}
bool IsWaypointKind(U8 k)
{
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_TEMPORARY || k == NAV_SLOT_MOB;
}
bool IsSavedKind(U8 k)
{
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB;
}
bool IsLocked(U32 n)
{
    return U_NAV_TWR_bNotShared(s_aWaypoint[n].u8StatusByte);
}
bool IsWide()
{
    return U_WSTRING_bIsUnicodeLanguage() != FALSE;
}
// Name order; in the wide languages the UTF-16 names are compared as such.
int NameOrder(const char* a, const char* b, U32 len)
{
    if (IsWide()) return U_WSTRING_s32w_strncmp(a, b, len);
    return std::strncmp(a, b, len);
}
// Names of kinds other than 0 and 17 are widened in place, bounded to their 12 bytes.
void WidenSlotName(WAYPOINT* w)
{
    U8 k = U_NAV_TWR_u8Kind(w->u8StatusByte);
    if (k != NAV_SLOT_FREE && k != NAV_SLOT_GROUP_BODY)
        U_WSTRING_vReplaceNarrowWithWide(w->sName, sizeof w->sName);
}
void WidenRouteName(ROUTE* r)
{
    U_WSTRING_vReplaceNarrowWithWide(r->sName, sizeof r->sName);
}

U16 Crc(const WAYPOINT* p)
{
    U16 crc = 0;
    U_CRC16_vCrc16(&crc, (const U8*)p, sizeof *p, TRUE);
    return crc;
}
void RefreshHash(U32 n)
{
    s_WaypointHashTable[n] = Crc(&s_aWaypoint[n]);
}

bool FetchU32(const char* id4, U32* v)
{
    FOURCHARID id = FOURCHARID(id4[0], id4[1], id4[2], id4[3]);
    return H_DATABASE_bFetchU32(id, v, nullptr, nullptr) != FALSE;
}
bool ItemIs(const char* id4, U32 n)
{
    U32 v = 0;
    return FetchU32(id4, &v) && v == n;
}
U32 IdtmNow(void)
{
    U32 v = 0;
    BOOLEAN valid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("IDTM"), &v, &valid, nullptr) || !valid) return 0;
    return v;
}
S32 FetchSwid(void)
{
    S32 v = 0;
    if (!H_DATABASE_bFetchS32(FCID("SWID"), &v, nullptr, nullptr)) return 0;
    return v;
}
void WriteSwid(S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), v, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFFu);
}
void WriteClwc(U32 slot)
{
    if (s_bTemporarilyEnableCLWCUpdateForAllModels)
        (void)H_DATABASE_bUpdateValueU32(FCID("CLWC"), slot, P_NORMAL);
}

S64 WrapDx(S64 dx)
{
    if (dx >= HALF_WORLD_WRAP) return dx - WORLD_MM;
    if (dx <= -HALF_WORLD_WRAP) return dx + WORLD_MM;
    return dx;
}

void DeclutterFillAndRescan(S32* table, FOURCHARID scaleItem);
void DeclutterRescanBoth(void);
void DeclutterAddSlot(U32 n);
// Room for a shared item from slot lo up to hi (inclusive): the lowest free slot, else -1.
S32 LowestFree(S32 lo, S32 hi)
{
    for (S32 i = std::max(lo, 0); i <= hi && i < SLOTS; ++i)
        if (Kind(i) == NAV_SLOT_FREE) return i;
    return -1;
}
S32 HighestFree(S32 hi, S32 lo)
{
    for (S32 i = std::min<S32>(hi, LAST_SLOT); i >= lo && i >= 0; --i)
        if (Kind(i) == NAV_SLOT_FREE) return i;
    return -1;
}

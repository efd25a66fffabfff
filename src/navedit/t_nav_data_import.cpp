// Card import of navigation data: after a confirmation, the card's "LORVAT" track files and
// stream file are read into the store's import image, and what the unit does not have yet is
// merged under the unit's root; one note tells what was added. A file that cannot be read
// whole gives nothing to the image (a log line names it).
#include "navedit/t_nav_data_priv.h"
#include "cards/u_file.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav.h"
#include "nav/t_nav_alarm.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/t_messagebox.h"
#include "ui/u_dialog.h"
#include "ui/u_keyboard.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <bitset>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Stands for "no import is running". While s_nImportedMMCDeviceID has this value, AddTrackItem
// reads no track from a card.
constexpr int NO_CARD = 2;

// Carries the slot from the offer to T_NAV_DATA_vDoImportFromMMC, which the message box calls
// without arguments.
S32 s_s32DeviceID = 0;
int s_nImportedMMCDeviceID = NO_CARD;
// Besides the dots to show, this tells whether an import is under way: any value but
// MMC_STRING_INITIAL means yes.
GROUP_MMC_DISPLAY_STRING s_eMMCLoadingString = MMC_STRING_INITIAL;
// Set as soon as one track, slot or route has gone into the image; if it is still FALSE after the
// directory was read, the note says that nothing new was found.
BOOLEAN s_bNavDataImportFromHere = FALSE;
BOOLEAN s_bNoNavDataForImport = FALSE;
U32 s_nGroupsLoadedFromMMC = 0, s_nWaypointsLoadedFromMMC = 0, s_nRoutesLoadedFromMMC = 0,
    s_nTracksLoadedFromMMC = 0;
// Stays set from the first shortage to the end of the import, where it replaces the counts in the
// note.
BOOLEAN s_bOutOfMemoryForLoading = FALSE;

// The card's track files, each indexed once per import by its header as the image took it.
struct TrackFile
{
    std::string path;
    TRACK_HEADER header;
};
std::vector<TrackFile> s_aTrackFiles;

// Gives an empty string when either name cannot be made. Both heap strings are freed here, so the
// caller has nothing to release.
std::string CardDir(int slot)
{
    char* dev = U_FILE_psCreateDeviceName("mmc", slot);
    char* dir = dev ? U_FILE_psComposeFileName(dev, NAV_EXPORT_DIR) : nullptr;
    const std::string s = dir ? dir : "";
    if (dir) H_MEMORY_vFree(dir);
    if (dev) H_MEMORY_vFree(dev);
    return s;
}

U16 BE16(const U8* p)
{
    // The high byte comes first on the card: the bytes 0x01 0x2C give 300.
    return (U16)(p[0] << 8 | p[1]);
}

// ---- reading ----

// The header of a track file. A current track is taken from its first 68 bytes (its deltas
// are read once, when it is fetched for the merge); an older one is read and converted whole.
bool ReadTrackHeader(const std::string& path, TRACK_HEADER* pHeader)
{
    FILE* f = std::fopen(U_FILE_sHostPath(path.c_str()).c_str(), "rb");
    if (!f) return false;
    NAV_DATA_STRUCTURE_HEADER h;
    bool ok = std::fread(&h, 1, sizeof h, f) == sizeof h;
    // Type in the low byte, version in the high one, so 0x0301 is type 1 in version 3.
    const U16 key = (U16)(h.u8Type | h.u8Version << 8);
    // The exact file size stands in for reading the deltas: a cut file fails this test and goes to
    // the full read below, so its header is not taken on trust.
    if (ok && key == 0x0301 && h.u16Size == 0 && FS_GetFileSize(f) == NAV_ITEM_MAX_BYTES)
    {
        ok = std::fread(pHeader, 1, sizeof *pHeader, f) == sizeof *pHeader;
        if (ok) T_NAV_DATA_vTrackHeaderToHost(pHeader);
        // The count may equal its maximum, while the first delta is an index and must stay below
        // NAV_TRACK_DELTAS. A header outside these ranges is refused before it can reach the
        // image.
        ok = ok && pHeader->u16Count <= NAV_TRACK_MAX_POINTS && pHeader->u16FirstDelta < NAV_TRACK_DELTAS;
    }
    else if (ok)
    {
        // The file position is just behind the item header, where the reader expects it. The
        // record comes back on the heap and may be of another type, so the type is checked before
        // its header is copied.
        TRACK* t = (TRACK*)T_NAV_DATA_pvReadItem(f, &h);
        ok = t != nullptr && h.u8Type == NAV_DATA_TYPE_TRACK;
        if (ok) *pHeader = t->sHeader;
        if (t) H_MEMORY_vFree(t);
    }
    std::fclose(f);
    if (!ok) log_me("[%d]%s: %s is no track this unit can read", __LINE__, __func__, path.c_str());
    return ok;
}

void ReadTrackFile(const std::string& path, TRACK* pScratch)
{
    TRACK_HEADER h;
    if (!ReadTrackHeader(path, &h)) return;
    // Just the header part of the scratch track is filled. The deltas stay on the card until
    // AddTrackItem fetches them, which is why one scratch track serves for the whole directory.
    pScratch->sHeader = h;
    const U16 i = T_NAV_nAddTrackFromMMC(pScratch, h.u32DateTime, h.sName, TRUE);
    if (i == NAV_NONE) return;
    s_bNavDataImportFromHere = TRUE;
    // The header is read back from the image instead of using h, because adding may change it, and
    // the merge later looks for the file with the image's header.
    s_aTrackFiles.push_back({path, *T_NAV_pGetTrackHeaderFromMMC(i)});
}

// What one stream file holds, gathered before any of it goes into the image.
struct StreamContent
{
    // Both maps are sorted by card index, so the image is filled in rising order whatever the
    // order in the file.
    std::map<U16, WAYPOINT> slots; // at their own card index, the first of a repeated one
    std::map<U16, ROUTE> routes;
};

// A route's points mapped to card slots of this file; unmapped ones are left out. Null when
// the route is kept, else why it is dropped: an index above 49, more points than a route
// holds, or points lost and no date-time.
const char* MapRoute(ROUTE* r, U16 index, const StreamContent& c)
{
    if (index >= NAV_MAX_ROUTES) return "its index is out of range";
    const U32 n = U_NAV_TWR_u32RouteCount(r);
    // Tested before the array is touched, as the count comes from the card.
    if (n > NAV_MAX_ROUTE_LEGS) return "it counts more points than a route holds";
    U32 kept = 0;
    for (U32 i = 0; i < n && i < NAV_MAX_ROUTE_LEGS; ++i)
        if (c.slots.count(r->anWaypoint[i])) r->anWaypoint[kept++] = r->anWaypoint[i];
    for (U32 i = kept; i < NAV_MAX_ROUTE_LEGS; ++i)
        r->anWaypoint[i] = 0;
    U_NAV_TWR_vSetRouteCount(r, kept);
    return kept == n || r->u32DateTime != 0 ? nullptr : "it lost points and has no date-time";
}

// The slot kinds a unit streams (a temporary one is read and passed over later); another
// kind, like an index past the table, is a damaged item.
bool StreamedSlot(U16 index, const WAYPOINT& w)
{
    const U8 k = U_NAV_TWR_u8Kind(w.u8StatusByte);
    return index < NAV_MAX_WAYPOINT_SLOTS &&
           (k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_TEMPORARY || k == NAV_SLOT_MOB ||
            k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY);
}

// FALSE when the file is cut or holds a record this unit cannot read or a damaged slot:
// nothing of it is kept. A slot taken without its place in the card's tree would bring back,
// as new, items the unit holds.
bool ReadStream(FILE* f, const std::string& path, StreamContent& c)
{
    for (;;)
    {
        const long at = std::ftell(f);
        NAV_DATA_STRUCTURE_HEADER h;
        const size_t got = std::fread(&h, 1, sizeof h, f);
        // No byte at all is the regular end, between two items. One to seven bytes are the rest of
        // a cut header and fail the file.
        if (got == 0) return true;
        if (got < sizeof h)
        {
            log_me("[%d]%s: %s is cut inside a header", __LINE__, __func__, path.c_str());
            return false;
        }
        if (h.u8Type == NAV_DATA_TYPE_SLOT || h.u8Type == NAV_DATA_TYPE_ROUTE)
        {
            void* rec = T_NAV_DATA_pvReadItem(f, &h);
            if (!rec)
            {
                log_me("[%d]%s: %s: a record of type %u is cut or cannot be read", __LINE__, __func__,
                       path.c_str(), h.u8Type);
                return false;
            }
            if (h.u8Type == NAV_DATA_TYPE_SLOT)
            {
                const WAYPOINT w = *(WAYPOINT*)rec;
                // The record is copied and freed at once, so the ways out below have nothing to
                // release.
                H_MEMORY_vFree(rec);
                if (!StreamedSlot(h.u16Index, w))
                {
                    log_me("[%d]%s: %s: the slot item at byte %ld is damaged (index %u, kind %u); nothing of "
                           "the file is taken",
                           __LINE__, __func__, path.c_str(), at, h.u16Index,
                           U_NAV_TWR_u8Kind(w.u8StatusByte));
                    return false;
                }
                if (!c.slots.count(h.u16Index)) c.slots[h.u16Index] = w;
                continue;
            }
            ROUTE r = *(ROUTE*)rec;
            H_MEMORY_vFree(rec);
            // A route that cannot be kept is dropped alone, while a damaged slot fails the whole
            // file. If two routes have the same index, the later one replaces the earlier; with
            // slots the first one stays.
            if (const char* why = MapRoute(&r, h.u16Index, c))
                log_me("[%d]%s: %s: route %u at byte %ld dropped: %s", __LINE__, __func__, path.c_str(),
                       h.u16Index, at, why);
            else
                c.routes[h.u16Index] = r;
            continue;
        }
        // Other items are passed over whole; a size below the header's ends the file.
        const U16 size = BE16((const U8*)&h.u16Size);
        if (h.u8Type != NAV_DATA_TYPE_TRACK && h.u8Type != NAV_DATA_TYPE_VTRAIL && size >= 8)
            log_me("[%d]%s: %s: the item at byte %ld has no type this unit knows (%u); passed over", __LINE__,
                   __func__, path.c_str(), at, h.u8Type);
        // The size counts the 8 header bytes that are already read: a size of 300 skips 292. A
        // version 3 track has size 0 and is skipped by its fixed length. Any other size below 8
        // gives -1, which ends the reading and keeps what was gathered.
        const long skip = (h.u8Type == NAV_DATA_TYPE_TRACK && h.u8Version == 3 && size == 0)
                              ? (long)sizeof(TRACK)
                          : size >= 8 ? (long)size - 8
                                      : -1;
        if (skip < 0) return true;
        if (std::fseek(f, skip, SEEK_CUR) != 0) return false;
    }
}

void ReadStreamFile(const std::string& path)
{
    FILE* f = std::fopen(U_FILE_sHostPath(path.c_str()).c_str(), "rb");
    if (!f)
    {
        log_me("[%d]%s: cannot open %s", __LINE__, __func__, path.c_str());
        return;
    }
    StreamContent c;
    const bool ok = ReadStream(f, path, c);
    std::fclose(f);
    // Nothing has gone into the image yet, so a file that fails is dropped by just letting go of
    // c.
    if (!ok) return;
    // Every slot at its own index: the card's ids stay valid in the image.
    S32 top = T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC();
    for (auto& [index, slot] : c.slots)
    {
        // The mark of the highest used index is moved to each slot's index, so that the add lands
        // there. For example, slots 3 and 10 are added with the mark at 3 and at 10; if it stood
        // at 20 before, top puts it back to 20 after the loop.
        T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(index);
        const U8 k = U_NAV_TWR_u8Kind(slot.u8StatusByte);
        const U16 at = (k == NAV_SLOT_GROUP_HEADER || k == NAV_SLOT_GROUP_BODY)
                           ? T_NAV_nAddGroupFromMMC(&slot, TRUE)
                           : T_NAV_nAddWaypointFromMMC(&slot, TRUE);
        if (at != NAV_NONE) s_bNavDataImportFromHere = TRUE;
        top = std::max<S32>(top, index);
    }
    T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(top);
    // Routes go in after the slots. Their points are card slot ids, which hold in the image
    // because the slots kept their indexes.
    for (auto& [index, route] : c.routes)
    {
        T_NAV_vSaveRouteFromMMC(index, &route, TRUE);
        s_bNavDataImportFromHere = TRUE;
    }
}

// ---- merge ----

void OutOfMemory(const char* what)
{
    // The first shortage is logged; later ones in the same import just find the flag set.
    if (!s_bOutOfMemoryForLoading) log_me("[%d]%s: no room for %s", __LINE__, __func__, what);
    s_bOutOfMemoryForLoading = TRUE;
}

// Null covers an id of another kind, a free slot and a slot that holds a group part, so callers
// can pass over whatever is no point.
const WAYPOINT* ImagePoint(U16 id)
{
    const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(id) ? T_NAV_pGetWaypointFromMMC(id) : nullptr;
    const U8 k = w ? U_NAV_TWR_u8Kind(w->u8StatusByte) : (U8)NAV_SLOT_FREE;
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB ? w : nullptr;
}

// A new unit waypoint made from an image slot; 0xFFFF (out of memory) when there is no room.
U16 UnitWaypoint(const WAYPOINT& img)
{
    WAYPOINT w;
    T_NAV_GROUP_DATA_vCopyImageWaypoint(&img, &w);
    const U16 added = T_NAV_u16WaypointAdd(&w, TRUE, FALSE);
    if (added == NAV_NONE) OutOfMemory("a waypoint");
    return added;
}

// Each returns FALSE for "stop": the unit is out of room and the group's merge ends.
bool AddWaypointItem(U16 slot, U16 parent)
{
    const WAYPOINT* img = ImagePoint(slot);
    // TRUE, as a cell without a usable point is no reason to end the group.
    if (!img) return true;
    WAYPOINT w;
    T_NAV_GROUP_DATA_vCopyImageWaypoint(img, &w);
    // The search needs the waypoint in the form the unit stores, hence the copy made first. A
    // point the unit has is linked into the parent and not counted as loaded.
    const U16 found = T_NAV_GROUP_u16FindWaypoint(&w);
    if (found != NAV_NONE)
    {
        (void)T_NAV_GROUP_DATA_bAddLink(parent, found);
        return true;
    }
    const U16 added = UnitWaypoint(*img);
    if (added == NAV_NONE) return false;
    // A missing link is reported as a shortage but does not stop the merge, since later items may
    // need no new slot.
    if (T_NAV_GROUP_DATA_bAddLink(parent, added))
        ++s_nWaypointsLoadedFromMMC;
    else
        OutOfMemory("a link");
    return true;
}

// What the merge does with an item the unit holds outside the parent: a card's group links it
// into the parent group; a card without groups leaves it where it is.
enum class Held
{
    LINK,
    PASS
};

bool AddRouteItem(U16 index, U16 parent, NAV_DATA_SPACE* pCompare, Held held)
{
    ROUTE* img = T_NAV_pGetRouteFromMMC(index);
    // A route without a date-time counts as an empty place. The count is checked here because the
    // loop below uses it to index the card's points. pCompare carries the image's waypoint table,
    // so that the card route's point ids can be resolved there.
    if (!img || img->u32DateTime == 0 || U_NAV_TWR_u32RouteCount(img) > NAV_MAX_ROUTE_LEGS ||
        T_NAV_bFindRouteInGroup(img, pCompare, parent))
        return true;
    const U16 equal = T_NAV_u16FindRouteEx(img, pCompare);
    if (equal != NAV_NONE)
    {
        if (held == Held::LINK) (void)T_NAV_GROUP_DATA_bAddLink(parent, U_NAV_TWR_u16RouteId(equal));
        return true;
    }
    ROUTE r;
    std::memset(&r, 0, sizeof r);
    r.u32CountWord = img->u32CountWord;
    r.u32DateTime = img->u32DateTime;
    std::memcpy(r.sName, img->sName, sizeof r.sName);
    // A locked route and a shared one are looked for in different places, so the flag from the
    // card is passed on.
    const U16 at = T_NAV_u16FindAvailableRoute((img->u32CountWord & ROUTE_NOT_SHARED) != 0);
    if (at == NAV_NONE)
    {
        OutOfMemory("a route");
        return false;
    }
    // The route is stored first, still without points, because both the link and the points need
    // an id that is in use.
    T_NAV_vRouteStore(at, &r, TRUE, FALSE);
    const U16 id = U_NAV_TWR_u16RouteId(at);
    if (!T_NAV_GROUP_DATA_bAddLink(parent, id))
    {
        OutOfMemory("a link");
        return true;
    }
    ++s_nRoutesLoadedFromMMC;
    // placed and last are handed by address to each append, so they carry the state from one point
    // to the next.
    U32 placed = 0;
    U16 last = 0;
    bool room = true;
    for (U32 j = 0; room && j < U_NAV_TWR_u32RouteCount(img); ++j)
    {
        const WAYPOINT* w = ImagePoint(img->anWaypoint[j]);
        if (!w) continue;
        WAYPOINT c;
        T_NAV_GROUP_DATA_vCopyImageWaypoint(w, &c);
        // A point that comes twice on the route is stored once: on its second turn the search
        // finds the one just added.
        U16 unit = T_NAV_GROUP_u16FindWaypoint(&c);
        if (unit == NAV_NONE)
        {
            unit = UnitWaypoint(*w);
            if (unit == NAV_NONE)
                room = false;
            else
                ++s_nWaypointsLoadedFromMMC;
        }
        if (room) (void)T_NAV_GROUP_DATA_bRouteAddLinkOnline(id, unit, j, &placed, &last);
    }
    // The route holds the points that were appended.
    if (ROUTE* live = T_NAV_pGetRoute(at))
    {
        ROUTE done = *live;
        // The count word was taken over from the card and may be too high. With 5 points on the
        // card and one of them unusable, placed is 4 and the stored count becomes 4.
        U_NAV_TWR_vSetRouteCount(&done, placed);
        T_NAV_vRouteStore(at, &done, TRUE, FALSE);
    }
    return room;
}

bool Unnamed(const TRACK_HEADER* h)
{
    // The field may be full and have no end mark; the two extra zero bytes give it one.
    char name[sizeof h->sName + 2] = {};
    std::memcpy(name, h->sName, sizeof h->sName);
    return U_WSTRING_bIsStringNull(name) != FALSE;
}

// This unit's saved track with the header; 0xFFFF none. A card track without a name was given
// the default one when it came, so its name is not compared.
U16 HeldTrack(const TRACK_HEADER* h)
{
    const bool unnamed = Unnamed(h);
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        const TRACK_HEADER* t = T_NAV_pGetTrackHeader(i);
        if (!t || t->u16Count == 0) continue;
        TRACK_HEADER unit = *t;
        // The name is changed in a local copy, so the comparison ignores it and the unit's track
        // stays as it is.
        if (unnamed) std::memcpy(unit.sName, h->sName, sizeof unit.sName);
        if (T_NAV_DATA_bTrackHeaderCompare(&unit, h)) return i;
    }
    return NAV_NONE;
}

// Held tracks are settled by their headers alone; the card's file is read just for a track that
// the unit lacks.
bool AddTrackItem(U16 index, U16 parent, Held held)
{
    TRACK_HEADER* h = T_NAV_pGetTrackHeaderFromMMC(index);
    if (!h || h->u16Count == 0 || h->u32DateTime == 0 ||
        T_NAV_u16FindInGroup(FIND_TRACK_IN_GROUP, h, parent) != NAV_NONE)
        return true;
    const U16 have = HeldTrack(h);
    if (have != NAV_NONE)
    {
        if (held == Held::LINK)
            (void)T_NAV_GROUP_DATA_bAddLink(parent,
                                            U_NAV_TWR_u16TrackId(have, T_NAV_GROUP_DATA_u16Getu7UnitID()));
        return true;
    }
    TRACK* t = (TRACK*)H_MEMORY_pvMalloc(sizeof(TRACK));
    if (!t)
    {
        OutOfMemory("a track buffer");
        return true;
    }
    // The fetch leaves the block alone when it finds no file. The zeroed header then fails the
    // comparison below, and nothing is added.
    std::memset(t, 0, sizeof(TRACK));
    bool room = true;
    if (s_nImportedMMCDeviceID != NO_CARD)
    {
        T_NAV_DATA_vGetTrackFromMMCByTrackHeader(s_nImportedMMCDeviceID, h, t);
        // Only a track found on the card is added.
        if (T_NAV_DATA_bTrackHeaderCompare(&t->sHeader, h))
        {
            char name[sizeof h->sName + 2] = {};
            std::memcpy(name, h->sName, sizeof h->sName);
            // A track without a name takes the default one: the tree links only named tracks.
            const U16 at = T_NAV_nAddTrack(t, h->u32DateTime, Unnamed(h) ? nullptr : name, FALSE);
            // Tests against the table size, so NAV_NONE, which is larger, is caught as well.
            if (at >= NAV_MAX_TRACKS)
            {
                OutOfMemory("a track");
                room = false;
            }
            else if (T_NAV_GROUP_DATA_bAddLink(parent,
                                               U_NAV_TWR_u16TrackId(at, T_NAV_GROUP_DATA_u16Getu7UnitID())))
                ++s_nTracksLoadedFromMMC;
            else
                OutOfMemory("a link");
        }
        else
            log_me("[%d]%s: no track file holds image track %u", __LINE__, __func__, index);
    }
    H_MEMORY_vFree(t);
    return room;
}

// Image groups already merged in this import: a card whose groups link each other in a ring
// is merged once.
std::bitset<NAV_MAX_WAYPOINT_SLOTS> s_MergedGroups;

// Walks one card group depth first and merges its cells under parent. When a cell finds no room,
// this group ends there; the call gives no result, so the group above goes on with its next cell.
void InsertGroup(GROUP_HEADER* pGroupHeader, U16 parent, NAV_DATA_SPACE* pCompare)
{
    // Has one bit for each value of the low 12 bits of a body id; 0xCFFF marks bit 4095. A chain
    // that comes back to a visited body ends.
    std::bitset<4096> bodies;
    for (U16 body = pGroupHeader->u16FirstBodyIndex; body != NAV_NONE && !bodies[body & 0x0FFF];)
    {
        bodies[body & 0x0FFF] = true;
        const GROUP_SLOT* s = T_NAV_pGetGroupSlotFromMMC(body);
        if (!s || U_NAV_TWR_u8Kind(s->body.u8StatusByte) != NAV_SLOT_GROUP_BODY) return;
        const GROUP_BODY b = s->body;
        for (U16 cell : b.u16Item)
        {
            bool go = true;
            if (U_NAV_TWR_bIsGroupId(cell))
            {
                GROUP_SLOT* g = T_NAV_pGetGroupSlotFromMMC(cell);
                const U16 slot = U_NAV_TWR_u16GroupSlot(cell);
                if (!g || U_NAV_TWR_u8Kind(g->header.u8StatusByte) != NAV_SLOT_GROUP_HEADER ||
                    s_MergedGroups[slot])
                    continue;
                // Marked before the recursion, or a group that contains itself further down would
                // be entered again.
                s_MergedGroups[slot] = true;
                // A matching group in the parent is used as it is, and the card's cells are merged
                // into it. It is not counted, so a second import of the same card can report no
                // groups.
                U16 unit = T_NAV_u16FindInGroup(FIND_GROUPHEADER_IN_GROUP, &g->header, parent);
                if (unit == NAV_NONE)
                {
                    GROUP_HEADER h;
                    std::memset(&h, 0, sizeof h);
                    // The lock flag is kept here along with the hide flag, while the export clears
                    // it.
                    h.u8StatusByte =
                        (U8)(NAV_SLOT_GROUP_HEADER |
                             (g->header.u8StatusByte & (NAV_STATUS_HIDE | NAV_STATUS_NOT_SHARED)));
                    h.u8Icon = g->header.u8Icon;
                    h.u32DateTime = g->header.u32DateTime;
                    std::memcpy(h.sName, g->header.sName, sizeof h.sName);
                    h.u16ParentIndex = parent;
                    // The card's body index would point at foreign slots in the unit; the new
                    // group gets its bodies from the links.
                    h.u16FirstBodyIndex = NAV_NONE;
                    unit = T_NAV_GROUP_DATA_nNewGroup(&h);
                    if (unit == NAV_NONE)
                    {
                        OutOfMemory("a group");
                        return;
                    }
                    if (T_NAV_GROUP_DATA_bAddLink(parent, unit))
                    {
                        ++s_nGroupsLoadedFromMMC;
                        T_NAV_GROUP_vUpdateGroupNameCounter();
                    }
                    else
                        OutOfMemory("a link");
                }
                InsertGroup(&g->header, unit, pCompare);
            }
            else if (U_NAV_TWR_bIsWaypointId(cell))
                go = AddWaypointItem(cell, parent);
            else if (U_NAV_TWR_bIsRouteId(cell))
                go = AddRouteItem(U_NAV_TWR_u16RouteIndex(cell), parent, pCompare, Held::LINK);
            else if (U_NAV_TWR_bIsTrackId(cell))
                go = AddTrackItem(cell & 0x3F, parent, Held::LINK);
            if (!go) return;
        }
        body = b.u16NextIndex;
    }
}

// Acts once per import, at the first file that counts. It returns with RES_NAV_DATA locked, and
// T_NAV_DATA_vDoImportFromMMC unlocks it when bShown is set. The lock comes after the sleeps, so
// the other tasks are not held up during them.
void ShowLoadingMessage(bool& bShown)
{
    if (bShown) return;
    bShown = true;
    (void)U_VIEW_bRegisterLayer(T_NAV_DATA_vDrawLoadingMessage, NAV_DATA_LOAD_MESSAGE_LAYER, USED_BY_ALL, 0,
                                0, TRUE, nullptr, nullptr, nullptr);
    (void)L_TASK_bSleep(100);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    (void)L_TASK_bSleep(500);
    (void)L_MUTEX_Lock(RES_NAV_DATA);
}

void UnregisterKeys(void)
{
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
}
} // namespace

void T_NAV_DATA_vImportFromMMC(int nDeviceID)
{
    U32 hold = 0;
    // Any value other than 0 holds the offer back; a value that cannot be fetched does not.
    if (H_DATABASE_bFetchU32(FCID("CBMI"), &hold, nullptr, nullptr) && hold != 0)
    {
        log_me("[%d]%s: CBMI %u: no import offered for slot %d", __LINE__, __func__, hold, nDeviceID);
        return;
    }
    s_s32DeviceID = nDeviceID;
    log_me("[%d]%s: import of slot %d offered", __LINE__, __func__, nDeviceID);
    // Nothing is read yet. The import starts when the message box calls the function handed over
    // here.
    T_MESSAGEBOX_vSetupConfMessageWithTitle(Load_data_confirm[nCurrentLanguage()], nullptr,
                                            T_NAV_DATA_vDoImportFromMMC, TRUE, 0);
}

void T_NAV_DATA_vDoImportFromMMC(void)
{
    const int slot = (int)s_s32DeviceID;
    BOOLEAN bSend = FALSE;
    const bool send = H_DATABASE_bFetchBoolean(FCID("SEND"), &bSend, nullptr, nullptr) && bSend;
    if (send) T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    s_nImportedMMCDeviceID = slot;
    s_bNavDataImportFromHere = FALSE;
    s_aTrackFiles.clear();
    T_NAV_vInitializeImportingBuffer();
    // Without the image there is nowhere to read to. The directory is then not opened and the note
    // reports a lack of memory instead of "nothing new".
    const bool bImage = T_NAV_pGetWaypointDataSpaceOnMMC() != nullptr;
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                   REGISTER_DIALOG_BOX);
    s_eMMCLoadingString = MMC_STRING_ONE_DOT;

    const std::string dir = CardDir(slot);
    LORVAT_DIR* d = bImage && !dir.empty() ? FS_OpenDir(U_FILE_sHostPath(dir.c_str()).c_str()) : nullptr;
    if (!d)
        s_bNoNavDataForImport = TRUE;
    else
    {
        bool bShown = false;
        // Without this buffer the track files are passed over, but the stream file is still read.
        TRACK* scratch = (TRACK*)H_MEMORY_pvMalloc(sizeof(TRACK));
        while (LORVAT_DIRENT* e = FS_ReadDir(d))
        {
            char name[256] = {};
            std::snprintf(name, sizeof name, "%s", e->pDirent->d_name);
            const bool qt = U_FILE_bCheckExtension(name, "QT"), kwr = U_FILE_bCheckExtension(name, "KWR");
            if (!qt && !kwr) continue;
            ShowLoadingMessage(bShown);
            const std::string path = dir + "/" + name;
            if (qt && scratch)
                ReadTrackFile(path, scratch);
            else if (kwr)
                ReadStreamFile(path);
        }
        if (scratch) H_MEMORY_vFree(scratch);
        if (send) T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
        FS_CloseDir(d);
        // bShown also stands for the lock taken in ShowLoadingMessage; without it there is nothing
        // to unlock.
        if (bShown)
        {
            (void)L_MUTEX_Unlock(RES_NAV_DATA);
            (void)U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
        }
        if (!s_bNavDataImportFromHere) s_bNoNavDataForImport = TRUE;
    }

    // Cleared after reading and before the merge, which is what counts the items.
    s_nGroupsLoadedFromMMC = s_nWaypointsLoadedFromMMC = s_nRoutesLoadedFromMMC = s_nTracksLoadedFromMMC = 0;
    s_bOutOfMemoryForLoading = FALSE;
    bool merged = false;
    if (!bImage)
        T_NAV_DATA_vShowImportStatus(0, 0, 0, 0, TRUE);
    else if (s_bNoNavDataForImport)
    {
        // The flag outlives this call, so it is reset for the next import once it has been used.
        s_bNoNavDataForImport = FALSE;
        T_NAV_DATA_vShowImportStatus(0, 0, 0, 0, FALSE);
    }
    else
    {
        T_NAV_DATA_vInsertFromRootToUnit();
        merged = true;
    }
    // The merge ends its bulk with the rescan itself: a second one would find the same tables.
    if (!merged) T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
    // The slot and the file list are needed up to here, because the merge fetches the tracks'
    // points through them. The image is freed after the merge as well, since the merge reads from
    // it.
    s_nImportedMMCDeviceID = NO_CARD;
    s_aTrackFiles.clear();
    T_NAV_vFreeImportingBuffer();
    T_NAV_GROUP_vRefreshDirectory();
    s_eMMCLoadingString = MMC_STRING_INITIAL;
    UnregisterKeys();
    T_NAV_vActivateUpdateHideStatus();
}

void T_NAV_DATA_vInsertFromRootToUnit(void)
{
    {
        // The lock covers the merge itself and ends with this block, before the scans and the
        // note.
        L_MUTEX_Guard lock(RES_NAV_DATA);
        const U16 root = T_NAV_GROUP_DATA_vGetRootGroupIndex();
        // Null for a card without groups; T_NAV_DATA_vInsertNewToUnit then goes through the tables
        // instead of the tree.
        GROUP_HEADER* card = T_NAV_pGetRootSlotFromMMC();
        T_NAV_TWR_vTemporarilyDisableCLWCUpdate(TRUE);
        T_NAV_DATA_vInsertNewToUnit(card, root);
        T_NAV_TWR_vTemporarilyDisableCLWCUpdate(FALSE);
    }
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    T_NAV_DATA_vShowImportStatus(s_nGroupsLoadedFromMMC, s_nWaypointsLoadedFromMMC, s_nRoutesLoadedFromMMC,
                                 s_nTracksLoadedFromMMC, s_bOutOfMemoryForLoading);
    T_NAV_TWR_vSetMultiWaypointFlag(FALSE);
}

void T_NAV_DATA_vInsertNewToUnit(GROUP_HEADER* pGroupHeader, U16 u16ParentIndex)
{
    // Holds just the image's waypoint table, which is what the route comparisons need to look up a
    // card route's points.
    NAV_DATA_SPACE compare = {
        T_NAV_pGetWaypointDataSpaceOnMMC(), nullptr, nullptr, NAV_MAX_WAYPOINT_SLOTS, 0, 0};
    if (pGroupHeader)
    {
        s_MergedGroups.reset();
        // The root header lies in the image's slot table, so its distance from the start is its
        // slot number. Marking it keeps a group that links back to the root from merging it again.
        const U16 slot = (U16)((WAYPOINT*)pGroupHeader - T_NAV_pGetWaypointDataSpaceOnMMC());
        if (slot < NAV_MAX_WAYPOINT_SLOTS) s_MergedGroups[slot] = true;
        InsertGroup(pGroupHeader, u16ParentIndex, &compare);
        return;
    }
    // A card without groups: under the parent, what the unit does not hold anywhere.
    for (U16 i = 0; i < NAV_MAX_WAYPOINT_SLOTS; ++i)
    {
        const WAYPOINT* img = ImagePoint(i);
        if (!img || T_NAV_u16FindInGroup(FIND_WAYPOINT_IN_GROUP, (void*)img, u16ParentIndex) != NAV_NONE)
            continue;
        WAYPOINT w;
        T_NAV_GROUP_DATA_vCopyImageWaypoint(img, &w);
        // A point held elsewhere in the unit is left there, without a link to the parent; a card
        // with groups would link it.
        if (T_NAV_GROUP_u16FindWaypoint(&w) != NAV_NONE) continue;
        const U16 added = UnitWaypoint(*img);
        if (added == NAV_NONE) return;
        if (T_NAV_GROUP_DATA_bAddLink(u16ParentIndex, added))
            ++s_nWaypointsLoadedFromMMC;
        else
            OutOfMemory("a link");
    }
    // Routes come after the waypoints, so their points are mostly found in the unit instead of
    // being added again.
    for (U16 i = 0; i < NAV_MAX_ROUTES; ++i)
        if (!AddRouteItem(i, u16ParentIndex, &compare, Held::PASS)) return;
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
        if (!AddTrackItem(i, u16ParentIndex, Held::PASS)) return;
}

void T_NAV_DATA_vGetTrackFromMMCByTrackHeader(int nDeviceID, TRACK_HEADER* pTrackHeader, TRACK* pGetTrack)
{
    T_NAV_TWR_vTemporarilyDisableCLWCUpdate(TRUE);
    // During an import the list made by ReadTrackFile is used. For another slot, or with an empty
    // list, the directory is read anew.
    if (nDeviceID != s_nImportedMMCDeviceID || s_aTrackFiles.empty())
    {
        // Outside an import the card's track files are indexed now.
        s_aTrackFiles.clear();
        const std::string dir = CardDir(nDeviceID);
        LORVAT_DIR* d = dir.empty() ? nullptr : FS_OpenDir(U_FILE_sHostPath(dir.c_str()).c_str());
        if (!d) return;
        while (LORVAT_DIRENT* e = FS_ReadDir(d))
        {
            TRACK_HEADER h;
            const std::string path = dir + "/" + e->pDirent->d_name;
            if (U_FILE_bCheckExtension(e->pDirent->d_name, "QT") && ReadTrackHeader(path, &h))
                s_aTrackFiles.push_back({path, h});
        }
        FS_CloseDir(d);
    }
    T_NAV_TWR_vSetMultiWaypointFlag(TRUE);
    L_MUTEX_Guard lock(RES_NAV_DATA);
    // The last file whose header matches is the one taken; its deltas are read now, once.
    for (auto it = s_aTrackFiles.rbegin(); it != s_aTrackFiles.rend(); ++it)
    {
        if (!T_NAV_DATA_bTrackHeaderCompare(&it->header, pTrackHeader)) continue;
        FILE* f = std::fopen(U_FILE_sHostPath(it->path.c_str()).c_str(), "rb");
        NAV_DATA_STRUCTURE_HEADER h;
        void* rec =
            (f && std::fread(&h, 1, sizeof h, f) == sizeof h) ? T_NAV_DATA_pvReadItem(f, &h) : nullptr;
        // h is used below only if rec is set, which needs a complete header, so a short read does
        // not lead to an unset type.
        if (f) std::fclose(f);
        if (rec && h.u8Type == NAV_DATA_TYPE_TRACK)
        {
            std::memcpy(pGetTrack, rec, sizeof(TRACK));
            // The date-time asked for takes the place of the file's own one.
            pGetTrack->sHeader.u32DateTime = pTrackHeader->u32DateTime;
        }
        else
            log_me("[%d]%s: %s can no longer be read", __LINE__, __func__, it->path.c_str());
        if (rec) H_MEMORY_vFree(rec);
        break;
    }
}

void T_NAV_DATA_vShowImportStatus(U32 nGroups, U32 nWaypoints, U32 nRoutes, U32 nTracks, BOOLEAN bOutOfMemory)
{
    constexpr U32 NOTE = 256;
    char note[NOTE] = {};
    const int lang = nCurrentLanguage();
    // The order follows the numbers in the texts, so a shorter text uses the front part: the text
    // with one number takes the tracks, the one with three leaves out the groups.
    U32 numbers[4] = {nTracks, nWaypoints, nRoutes, nGroups};
    int count = 0;
    const char* tmpl = No_new_nav_data_found[lang];
    // The largest kind present picks the text, and the other counts may be 0: two tracks and one
    // route give tracks 2, waypoints 0, routes 1.
    if (nGroups != 0)
        tmpl = Loaded_tracks_waypoints_routes_and_groups[lang], count = 4;
    else if (nWaypoints != 0 || nRoutes != 0)
        tmpl = Loaded_tracks_waypoints_and_routes[lang], count = 3;
    else if (nTracks != 0)
        tmpl = Loaded_tracks[lang], count = 1;
    if (count == 0)
        U_WSTRING_vw_strncpy(note, tmpl, NOTE - 2, FALSE);
    else if (U_WSTRING_bIsUnicodeLanguage())
    {
        // Room for eight digits and the end mark; snprintf cuts a longer number.
        char text[4][9];
        char* args[4];
        for (int i = 0; i < count; ++i)
        {
            std::snprintf(text[i], sizeof text[i], "%d", (int)numbers[i]);
            args[i] = text[i];
        }
        U_WSTRING_vReplaceCrossHatchWithNString(tmpl, note, NOTE, args, count, FALSE, FALSE);
    }
    else
    {
        char copy[NOTE] = {};
        std::snprintf(copy, sizeof copy, "%s", tmpl);
        char* pieces[5] = {};
        // The split works on a copy, as the texts are shared. The numbers stand between the
        // pieces, so three numbers need four pieces; if the text gives another number of pieces,
        // the first is shown alone.
        const int n = T_NAV_DATA_nSplitString(copy, pieces, NOTE - 2, count + 1);
        if (n == count + 1)
        {
            int at = 0;
            // snprintf returns the length it would have needed, so at can pass NOTE when the text
            // is cut. The tests on at then stop further writing behind the buffer.
            for (int i = 0; i < count && at < (int)NOTE; ++i)
                at += std::snprintf(note + at, NOTE - at, "%s%d", pieces[i], (int)numbers[i]);
            if (at < (int)NOTE) std::snprintf(note + at, NOTE - at, "%s", pieces[count]);
        }
        else
            std::snprintf(note, sizeof note, "%s", pieces[0]);
    }
    if (bOutOfMemory)
    {
        const U32 len = U_WSTRING_u32w_strlen(note, FALSE);
        const U32 room = NOTE - 1 - len;
        if (room > 1)
        {
            // The counts give way to the shortage.
            if (len > 1) std::memset(note, 0, NOTE);
            U_WSTRING_vAscii2UnicodeCat(note, " ", 1);
            U_WSTRING_vw_strncat(note, Loaded_not_enough_memory[lang], NOTE - 4, FALSE);
        }
    }
    log_me("[%d]%s: %s", __LINE__, __func__, note);
    T_NAV_ALARM_vSetNavUIRawNote(note);
}

void T_NAV_DATA_vDrawLoadingMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    U_DIALOG_vDrawDialog(pBitmap, Loading_Data3[nCurrentLanguage()], T_NAV_DATA_pMessageFont(), nullptr,
                         nullptr, JUSTIFICATION_LEFT, JUSTIFICATION_CENTER);
}

// TRUE from the start of the confirmed import until its end or until
// T_NAV_DATA_vStopDisplayMMCLoading is called.
BOOLEAN T_NAV_DATA_vGetMMCLoading(void)
{
    return s_eMMCLoadingString != MMC_STRING_INITIAL;
}

// Moves the display on with each call, from one dot to two, three and back to one, so it should be
// called once per redraw step. Outside an import the state stays MMC_STRING_INITIAL.
GROUP_MMC_DISPLAY_STRING T_NAV_DATA_vDisplayMMCLoading(void)
{
    switch (s_eMMCLoadingString)
    {
    case MMC_STRING_ONE_DOT:
        s_eMMCLoadingString = MMC_STRING_TWO_DOT;
        break;
    case MMC_STRING_TWO_DOT:
        s_eMMCLoadingString = MMC_STRING_THREE_DOT;
        break;
    case MMC_STRING_THREE_DOT:
        s_eMMCLoadingString = MMC_STRING_ONE_DOT;
        break;
    default:
        break;
    }
    return s_eMMCLoadingString;
}

// Ends the display and gives the keys back; an import that is running goes on.
void T_NAV_DATA_vStopDisplayMMCLoading(void)
{
    s_eMMCLoadingString = MMC_STRING_INITIAL;
    UnregisterKeys();
}

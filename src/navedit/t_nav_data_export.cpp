// Card export of navigation data: the stream file of waypoint and group slots and routes and
// one file per track, in the card's "LORVAT" directory, of the whole store or of an image
// built from the waypoint manager's selection. The files are written under temporary names
// and take the place of the old ones only once every one of them is written, so a failed
// export leaves the card's last export as it was.
#include "navedit/t_nav_data_priv.h"
#include "cards/t_mmc.h"
#include "cards/u_file.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav.h"
#include "nav/t_nav_alarm.h"
#include "nav/t_nav_nvram.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "graphics/texts.h"
#include "ui/u_dialog.h"
#include "ui/u_view.h"
#include "wptmgr/t_nav_group.h"
#include "wptmgr/t_nav_group_data.h"
#include <cstdio>
#include <cstring>
#include <sched.h>
#include <set>
#include <string>

namespace
{
constexpr const char* STREAM_NAME = "DATA.KWR";
constexpr const char* STREAM_TEMP = "DATA.KWT";

std::string HostFile(const char* dir, const std::string& name)
{
    return U_FILE_sHostPath((std::string(dir) + "/" + name).c_str());
}
// "%03d.QT" and its temporary form.
std::string TrackName(U16 index, bool bTemp)
{
    char name[U_FILE_NAME_BLOCK];
    // The temporary name is the final one plus one letter, and ReplaceOldFiles relies on that when
    // it cuts the last character. Track 7 is written as "007.QTT" and ends as "007.QT".
    std::snprintf(name, sizeof name, "%03d.%s", index, bTemp ? "QTT" : "QT");
    return name;
}

// The stream file under its temporary name; FALSE when it cannot be written whole.
bool WriteStream(const char* dir, NAV_DATA_SPACE* pImage)
{
    const std::string path = HostFile(dir, STREAM_TEMP);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
        log_me("[%d]%s: cannot create %s", __LINE__, __func__, path.c_str());
        return false;
    }
    T_NAV_DATA_vFillBufferInit();
    T_NAV_DATA_vFillBufferStartAtWaypoints();
    // An image comes in empty and is filled from the selection here, before its first segment is
    // read. WriteTracks goes by the track headers this puts into the image, so the stream has to
    // be written before the tracks.
    if (pImage)
    {
        T_NAV_DATA_vCopySelectedBufferSegment(pImage);
        T_NAV_GROUP_vReturnToBrowseState();
    }
    U8 segment[NAV_SEGMENT_BYTES];
    bool ok = true;
    for (;;)
    {
        const U32 n = pImage ? T_NAV_DATA_u32FillSelectedBufferSegment(pImage, segment)
                             : T_NAV_DATA_u32FillBufferSegment(segment, nullptr);
        if (n == 0) break;
        if (std::fwrite(segment, 1, n, f) != n)
        {
            ok = false;
            // The loop is left before the source has returned 0, so the fill is ended by hand.
            T_NAV_DATA_vFillBufferEnd();
            break;
        }
    }
    // Buffered bytes may reach the card only on closing, so a full card can show up here first.
    // The close stands before "&& ok" so that the file is closed after a failed write too.
    ok = LS_fclose(f) == 0 && ok;
    if (!ok)
    {
        log_me("[%d]%s: writing %s failed", __LINE__, __func__, path.c_str());
        // Export notes the temporary name only when this function succeeds, so its own cleanup
        // would miss a half-written stream.
        std::remove(path.c_str());
    }
    return ok;
}

// Every track whose header (the image's, or the store's) is in use, under temporary names;
// the names written go into `written`. FALSE when one could not be written.
bool WriteTracks(const char* dir, NAV_DATA_SPACE* pImage, std::set<std::string>& written)
{
    U8* block = (U8*)H_MEMORY_pvMalloc(NAV_ITEM_MAX_BYTES);
    if (!block) return false;
    bool ok = true;
    L_MUTEX_Guard lock(RES_NAV_DATA);
    for (U16 i = 0; i < NAV_MAX_TRACKS; ++i)
    {
        const TRACK_HEADER* th = T_NAV_pGetTrackHeaderEX(pImage, i);
        if (!th || th->u16Count == 0) continue;
        (void)sched_yield();
        const std::string name = TrackName(i, true), path = HostFile(dir, name);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
        {
            log_me("[%d]%s: cannot create %s", __LINE__, __func__, path.c_str());
            ok = false;
            break;
        }
        // The size field stays 0, as a track has a fixed length; the import's short way of reading
        // a header depends on that 0.
        const NAV_DATA_STRUCTURE_HEADER h = {NAV_DATA_TYPE_TRACK, NAV_RECORD_VERSION, 0, i, 0};
        std::memcpy(block, &h, sizeof h);
        // The points come from the store at index i, also for an image, whose header decides just
        // whether the track is exported. An image track must therefore sit at the same index as in
        // the store.
        std::memcpy(block + sizeof h, T_NAV_NVRAM_pLoadTrack(i), sizeof(TRACK));
        T_NAV_NVRAM_vReleaseTrack();
        T_NAV_DATA_vHostToBigEndian(block);
        // The full block is written whatever the number of points: the import takes a track by its
        // header alone only if the file size is exactly NAV_ITEM_MAX_BYTES.
        bool good = std::fwrite(block, 1, NAV_ITEM_MAX_BYTES, f) == NAV_ITEM_MAX_BYTES;
        good = LS_fclose(f) == 0 && good;
        if (good)
            written.insert(name);
        else
        {
            log_me("[%d]%s: writing %s failed", __LINE__, __func__, path.c_str());
            std::remove(path.c_str());
            ok = false;
        }
        (void)sched_yield();
    }
    H_MEMORY_vFree(block);
    return ok;
}

// After every file was written: the directory's other entries go (names beginning with "."
// and sub-directories stay), then the temporary names become the real ones.
bool ReplaceOldFiles(const char* dir, const std::set<std::string>& written)
{
    if (LORVAT_DIR* d = FS_OpenDir(U_FILE_sHostPath(dir).c_str()))
    {
        // The names are collected first and removed after the directory is closed, so no entry
        // disappears while the listing is being read.
        std::set<std::string> old;
        while (LORVAT_DIRENT* e = FS_ReadDir(d))
        {
            const std::string name = e->pDirent->d_name;
            // The new temporary files are spared. An old track that the new export does not have
            // goes too: with tracks 0 and 1 written, an old "005.QT" is deleted, and so is a
            // temporary file left by an earlier export.
            if (name[0] != '.' && e->attr != 16 && !written.count(name)) old.insert(name);
        }
        FS_CloseDir(d);
        for (const std::string& name : old)
            (void)std::remove(HostFile(dir, name).c_str());
    }
    bool ok = true;
    for (const std::string& name : written)
    {
        // The stream's two names differ in the last letter, not in length, so it cannot be handled
        // like "012.QTT", which is cut to "012.QT".
        std::string final = name == STREAM_TEMP ? STREAM_NAME : name.substr(0, name.size() - 1);
        if (std::rename(HostFile(dir, name).c_str(), HostFile(dir, final).c_str()) != 0)
        {
            log_me("[%d]%s: cannot name %s/%s", __LINE__, __func__, dir, final.c_str());
            ok = false;
        }
    }
    return ok;
}

// Both exports run through here, in the caller's task. The writing steps run only while ok holds,
// so the old files are not touched before the stream and the tracks are written. Once a card
// directory was found, the message, the image and the directory string are released on success and
// failure alike.
void Export(bool bSelected)
{
    const char* const dirs[] = {NAV_EXPORT_DIR, nullptr};
    char* dir = T_MMC_pcDeviceMakeDirectory(dirs, nullptr);
    if (!dir)
    {
        log_me("[%d]%s: no card can be written", __LINE__, __func__);
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CSNE"), FALSE, P_NORMAL);
        T_NAV_vSetNavUINote(Export_Fail, nullptr, FALSE);
        return;
    }
    (void)U_VIEW_bRegisterLayer(T_NAV_DATA_vDrawSavingMessage, NAV_DATA_LOAD_MESSAGE_LAYER, USED_BY_ALL, 0, 0,
                                TRUE, nullptr, nullptr, nullptr);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    NAV_DATA_SPACE* image = nullptr;
    bool ok = true;
    if (bSelected)
    {
        T_NAV_vInitializeNavDataBuffer();
        image = T_NAV_nGetSelectNavDataSpace();
        ok = image->pWaypoint != nullptr;
    }
    std::set<std::string> written;
    {
        // One lock spans the three steps, so the stream and the track files show the same state of
        // the store.
        L_MUTEX_Guard lock(RES_NAV_DATA);
        ok = ok && WriteStream(dir, image);
        if (ok) written.insert(STREAM_TEMP);
        ok = ok && WriteTracks(dir, image, written);
        ok = ok && ReplaceOldFiles(dir, written);
    }
    if (!ok)
        for (const std::string& name : written)
            (void)std::remove(HostFile(dir, name).c_str());
    if (bSelected) T_NAV_vFreeNavDataBuffer();
    (void)U_VIEW_bUnRegisterLayer(NAV_DATA_LOAD_MESSAGE_LAYER);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CSNE"), FALSE, P_NORMAL);
    log_me("[%d]%s: export to %s %s", __LINE__, __func__, dir, ok ? "done" : "failed");
    T_NAV_vSetNavUINote(ok ? Export_Success : Export_Fail, nullptr, FALSE);
    H_MEMORY_vFree(dir);
}

// ---- the image of a selection ----

// The selection is exported unlocked.
WAYPOINT ExportPoint(const WAYPOINT& w)
{
    WAYPOINT c;
    T_NAV_GROUP_DATA_vCopyImageWaypoint(&w, &c);
    c.u8StatusByte = (U8)(c.u8StatusByte & ~NAV_STATUS_NOT_SHARED);
    return c;
}
// Group headers and bodies lie in the same table as points and are told apart by this kind, so an
// id alone does not prove that the slot holds a point.
bool IsPointKind(U8 k)
{
    return k == NAV_SLOT_WAYPOINT || k == NAV_SLOT_MOB;
}

// Copies one store item, chosen by its id range, into the image and links it under target, a group
// of the image. A group goes to T_NAV_DATA_vCopySelectedGroupBufferSegment, which calls back here
// for its cells, so the recursion is as deep as the groups are nested.
BOOLEAN CopyItem(NAV_DATA_SPACE* pData, U16 id, U16 target)
{
    if (U_NAV_TWR_bIsWaypointId(id))
    {
        const WAYPOINT* w = T_NAV_pGetWaypoint(id);
        if (!w || !IsPointKind(U_NAV_TWR_u8Kind(w->u8StatusByte))) return FALSE;
        WAYPOINT c = ExportPoint(*w);
        // The copy gets a place of its own in the image, so links must use this new slot and not
        // the store's id.
        const U16 slot = T_NAV_nAddWaypointEX(pData, &c, FALSE);
        return slot != NAV_NONE && T_NAV_GROUP_DATA_bAddLinkEX(pData, target, slot);
    }
    if (U_NAV_TWR_bIsGroupId(id)) return T_NAV_DATA_vCopySelectedGroupBufferSegment(pData, id, target);
    if (U_NAV_TWR_bIsRouteId(id))
    {
        const ROUTE* src = T_NAV_pGetRoute(U_NAV_TWR_u16RouteIndex(id));
        if (!src || U_NAV_TWR_bRouteFree(src)) return FALSE;
        ROUTE r;
        std::memset(&r, 0, sizeof r);
        // Of the count word just the hide flag is taken, so the copy starts with no points and
        // unlocked; its points come from the links below.
        r.u32CountWord = src->u32CountWord & ROUTE_HIDE;
        r.u32DateTime = src->u32DateTime;
        std::memcpy(r.sName, src->sName, sizeof r.sName);
        const U16 index = T_NAV_nAddRouteEX(pData, &r);
        const U16 rid = index == NAV_NONE ? NAV_NONE : U_NAV_TWR_u16RouteId(index);
        const BOOLEAN linked = T_NAV_GROUP_DATA_bAddLinkEX(pData, target, rid);
        if (index == NAV_NONE) return linked;
        const U32 n = std::min<U32>(U_NAV_TWR_u32RouteCount(src), NAV_MAX_ROUTE_LEGS);
        for (U32 j = 0; j < n; ++j)
        {
            const U16 p = src->anWaypoint[j];
            const WAYPOINT* w = U_NAV_TWR_bIsWaypointId(p) ? T_NAV_pGetWaypoint(p) : nullptr;
            if (!w || !IsPointKind(U_NAV_TWR_u8Kind(w->u8StatusByte))) continue;
            WAYPOINT c = ExportPoint(*w);
            // A point that the image has already is linked again instead of copied: a route A, B,
            // A needs two slots and three links.
            U16 slot = T_NAV_TWR_u16FindWaypointEX(pData, &c);
            if (slot == NAV_NONE) slot = T_NAV_nAddWaypointEX(pData, &c, FALSE);
            if (slot != NAV_NONE) (void)T_NAV_GROUP_DATA_bAddLinkEX(pData, rid, slot);
        }
        return linked;
    }
    const U16 unit = T_NAV_GROUP_DATA_u16Getu7UnitID();
    if (U_NAV_TWR_bIsTrackIdOf(id, unit))
    {
        const U16 index = id & 0x3F;
        const TRACK_HEADER* th = T_NAV_pGetTrackHeader(index);
        if (!th || th->u16Count == 0) return FALSE;
        TRACK_HEADER copy = *th;
        // Two spare zero bytes end the name, in one-byte and two-byte text alike, when it fills
        // its whole field.
        char name[sizeof copy.sName + 2] = {};
        std::memcpy(name, th->sName, sizeof copy.sName);
        // The space reads and stamps only the header part of the track it is given.
        const U16 slot =
            T_NAV_nAddTrackEX(pData, reinterpret_cast<TRACK*>(&copy), th->u32DateTime, name, FALSE, index);
        // The image keeps the header as the store has it (its name is in the language's form
        // already and must not be widened again).
        if (slot != NAV_NONE) pData->pTrackHeader[slot] = *th;
        // The id is made from the store's index, not from slot; WriteTracks loads the points by
        // that index too.
        return T_NAV_GROUP_DATA_bAddLinkEX(pData, target,
                                           slot == NAV_NONE ? NAV_NONE : U_NAV_TWR_u16TrackId(index, unit));
    }
    return FALSE;
}
} // namespace

const FONT_DEF* T_NAV_DATA_pMessageFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr
                                          : myriad_pro_bold_size14_font_def_ptr;
}

void T_NAV_DATA_vDrawSavingMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    U_DIALOG_vDrawDialog(pBitmap, Chartplotter_saving[nCurrentLanguage()], T_NAV_DATA_pMessageFont(), nullptr,
                         nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_DATA_vExportAllTracksWaypointsRoutes(void)
{
    Export(false);
}

void T_NAV_DATA_vExportSelectedTracksWaypointsRoutes(void)
{
    Export(true);
}

// Builds the image in a fixed order: the root group, its two bodies, then the selected items,
// because an item can be linked only under a root that exists. An item that finds no room is left
// out and the rest go on.
void T_NAV_DATA_vCopySelectedBufferSegment(NAV_DATA_SPACE* pData)
{
    SELECT_EXPORT_DATA* sel = (SELECT_EXPORT_DATA*)H_MEMORY_pvMalloc(sizeof(SELECT_EXPORT_DATA));
    if (!sel) return;
    std::memset(sel, 0, sizeof *sel);
    (void)T_NAV_GROUP_vExportSelectedDataItems(sel);
    GROUP_HEADER h;
    std::memset(&h, 0, sizeof h);
    h.u8StatusByte = NAV_SLOT_GROUP_HEADER;
    h.u8Icon = HOME1_ICON;
    h.u16ParentIndex = h.u16FirstBodyIndex = NAV_NONE;
    char name[sizeof h.sName + 2] = {};
    U_WSTRING_vw_strncpy(name, Home[nCurrentLanguage()], sizeof h.sName, FALSE);
    std::memcpy(h.sName, name, sizeof h.sName);
    const U16 root = T_NAV_GROUP_DATA_nNewGroupEX(pData, &h);
    // The root's two bodies as a unit has them: a shared one ending in 0xCFFF (the root's first
    // shared link gets a body of its own), the locked one at slot 2999.
    GROUP_BODY shared = {}, locked = {};
    shared.u8StatusByte = NAV_SLOT_GROUP_BODY;
    shared.u16NextIndex = NAV_ID_ROOT_LOCKED_BODY;
    locked.u8StatusByte = NAV_SLOT_GROUP_BODY | NAV_STATUS_NOT_SHARED;
    locked.u16NextIndex = NAV_NONE;
    // An empty cell is NAV_NONE. The zeros from the initialisation would read as waypoint 0.
    for (U16 i = 0; i < NAV_GROUP_BODY_ITEMS; ++i)
        shared.u16Item[i] = locked.u16Item[i] = NAV_NONE;
    const U16 body = T_NAV_nAllocGroupSlotEX(pData, FALSE);
    if (body != NAV_NONE) (void)T_NAV_bSetGroupSlotEX(pData, body, (GROUP_SLOT*)&shared);
    (void)T_NAV_bSetGroupSlotEX(pData, U_NAV_TWR_u16GroupId(NAV_MAX_WAYPOINT_SLOTS - 1),
                                (GROUP_SLOT*)&locked);
    if (root != NAV_NONE)
        for (U16 i = 0; i < sel->SelectedExportCount; ++i)
            (void)CopyItem(pData, sel->SelectedExportIDs[i], root);
    T_NAV_vActivateUpdateHideStatus();
    H_MEMORY_vFree(sel);
}

BOOLEAN T_NAV_DATA_vCopySelectedGroupBufferSegment(NAV_DATA_SPACE* pData, U16 FromIndexGroup,
                                                   U16 ToIndexGroup)
{
    const GROUP_SLOT* s = T_NAV_pGetGroupSlot(FromIndexGroup);
    if (!s || U_NAV_TWR_u8Kind(s->header.u8StatusByte) != NAV_SLOT_GROUP_HEADER) return FALSE;
    const GROUP_HEADER& src = s->header;
    GROUP_HEADER h;
    std::memset(&h, 0, sizeof h);
    // Of the source's flags just the hide flag is kept, so a locked group is exported unlocked,
    // like the points.
    h.u8StatusByte = (U8)(NAV_SLOT_GROUP_HEADER | (src.u8StatusByte & NAV_STATUS_HIDE));
    h.u8Icon = src.u8Icon;
    h.u32DateTime = src.u32DateTime;
    std::memcpy(h.sName, src.sName, sizeof h.sName);
    h.u16ParentIndex = ToIndexGroup;
    // The source's body index means nothing in the image; the copy's bodies come from the links
    // added to it.
    h.u16FirstBodyIndex = NAV_NONE;
    const U16 copy = T_NAV_GROUP_DATA_nNewGroupEX(pData, &h);
    BOOLEAN result = T_NAV_GROUP_DATA_bAddLinkEX(pData, ToIndexGroup, copy);
    if (copy != NAV_NONE)
    {
        std::set<U16> seen; // a chain that loops is followed once
        for (U16 body = src.u16FirstBodyIndex; body != NAV_NONE && seen.insert(body).second;)
        {
            const GROUP_SLOT* b = T_NAV_pGetGroupSlot(body);
            if (!b || U_NAV_TWR_u8Kind(b->body.u8StatusByte) != NAV_SLOT_GROUP_BODY) break;
            // The body is copied out first, so the walk does not depend on the pointer while
            // CopyItem runs below.
            const GROUP_BODY cells = b->body;
            for (U16 cell : cells.u16Item)
                if (cell != NAV_NONE && cell != FromIndexGroup) result = CopyItem(pData, cell, copy);
            body = cells.u16NextIndex;
        }
    }
    T_NAV_vActivateUpdateHideStatus();
    return result;
}

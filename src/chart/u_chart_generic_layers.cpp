// The chart-source adapter's layer list: its records, cache ids, moves and priority order, the
// default layer names, the layer metadata reader and the questions asked of the list.
//
// Layer metadata file "<layer directory>/p0p1mdata.bin" (p0 p1: the map prefix of the
// directory's setup.bin), 32-bit little-endian words:
//   16 bytes    a head of four words, not interpreted
//   19 fields   tags 1 to 19 in order, each one word (tag x 65 536 + length) and length bytes;
//               texts are at most 127 bytes and end at their first 0 byte:
//                 2 "lake,county,state" (must not be empty)   3 layer descriptor (not empty)
//                 4 layer type, 15 at most (not empty)       6 version "V<tenths>" (empty: "1.5")
//                 7 product layer id, 63 at most (not empty)  8 group lake id, 19 at most (not empty)
//                 1, 5, 9 to 19 not used
//   80 bytes    nine fixed fields, each after one word not interpreted: group id, group display
//               type, priority (int32), acres, 4 bytes, longitude and latitude (doubles,
//               degrees), 4 bytes, 4 bytes
// A field of another tag, a text too long for its record field and a file that ends early are
// refused as a whole.
#include "chart/u_chart_generic_priv.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "navedit/t_nav_edit.h"
#include "platform/dd_path.h"
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace chart_generic;

namespace
{
// One row of the default name table: a key and the text shown for it.
// U_CHART_GENERIC_pcFindLayerDescriptor searches the rows by key, without regard to case.
struct DEFAULT_NAME
{
    const char* pcKey;
    const char* pcName;
};
// The rows come from the .def file, with X defined as a row initialiser around the include, so a
// name is added there and not here.
constexpr DEFAULT_NAME s_cDefaultLayerNames[] = {
#define X(key, name) {key, name},
#include "chart/u_chart_generic_names.def"
#undef X
};
// A row added to or removed from the .def file stops the build until this number is changed with
// it.
static_assert(sizeof s_cDefaultLayerNames / sizeof s_cDefaultLayerNames[0] == 191, "191 default layer names");

// The records of the list before the last change that could move them.
std::vector<LAYER_RECORD> s_RetiredRecords;

// The next cache id per slot and its two letters; a slot is used up after its "ZA".
char s_cCacheID[2][4];
// The same state as s_cCacheID in number form: [slot][0] is the slow letter, [slot][1] the fast
// one. The two arrays must change together.
U32 s_u32CacheID[2][2];
bool s_bCacheIdsUsedUp[2];

// Slot 0 starts again at "0AA" and slot 1 at "1AA", so ids of the two slots differ in their first
// character.
void prvResetCacheIds(void)
{
    for (U32 slot = 0; slot < 2; ++slot)
    {
        s_u32CacheID[slot][0] = s_u32CacheID[slot][1] = 'A';
        snprintf(s_cCacheID[slot], sizeof s_cCacheID[slot], "%dAA", (int)slot);
        s_bCacheIdsUsedUp[slot] = false;
    }
}

// The unique_ptr calls this for a non-null pointer only, so fclose never gets null.
struct FILE_CLOSER
{
    void operator()(FILE* f) const { fclose(f); }
};
typedef std::unique_ptr<FILE, FILE_CLOSER> FILE_PTR;

// The metadata file read as a stream reads it: from its first bytes (read once a lookup batch:
// the merge reads a file twice), and from the file itself past them. A skip past the end is
// allowed, as fseek allows it on a file; the next read then fails.
class META_IN
{
public:
    // Members are initialised in the order they are declared, so m_head exists and is filled
    // before its byte count lands in m_n. Keep m_n declared after m_head.
    explicit META_IN(const char* pcFile) : m_pcFile(pcFile), m_n(DD_PATH_s32ReadHead(pcFile, m_head, sizeof m_head))
    {
    }
    // Ask this before the first Read: Read converts m_n to size_t, where a negative count would
    // become a huge one and let the head test pass.
    bool Opened() const { return m_n >= 0; }
    bool Read(void* pDst, size_t n)
    {
        // The head serves a read only when it holds the whole of it. With 50 bytes wanted at
        // position 1000, the end 1050 lies past 1024, so all 50 come from the file at offset 1000.
        if (m_pos + n <= (size_t)m_n)
        {
            memcpy(pDst, m_head + m_pos, n);
            m_pos += n;
            return true;
        }
        if ((size_t)m_n < sizeof m_head) return false; // the whole file is in the head
        // Opened at the first read past the head and then kept, so a file that fits in the head
        // never needs a stream.
        if (!m_f) m_f.reset(fopen(DD_PATH_sResolve(m_pcFile).c_str(), "rb"));
        // The seek is needed each time, because Skip and reads from the head move m_pos without
        // moving the stream. A short read fails and leaves m_pos where it was.
        if (!m_f || fseek(m_f.get(), (long)m_pos, SEEK_SET) != 0 || fread(pDst, 1, n, m_f.get()) != n)
            return false;
        m_pos += n;
        return true;
    }
    void Skip(size_t n) { m_pos += n; }

private:
    // Kept as a pointer and not copied; the caller's text must outlive this object, since the file
    // may be opened late.
    const char* m_pcFile;
    U8 m_head[1024];
    long m_n;
    size_t m_pos = 0;
    FILE_PTR m_f;
};

// Built byte by byte, so neither alignment nor the host's byte order matters. The bytes 05 00 02
// 00 give 0x00020005, which as a field word is tag 2 with length 5.
U32 prvLE32(const U8* p)
{
    return (U32)p[0] | (U32)p[1] << 8 | (U32)p[2] << 16 | (U32)p[3] << 24;
}

// The version text of a tag-6 field: "V<n>" with n in tenths.
void prvVersion(const char* pcField, size_t length, char* pcOut, size_t outSize)
{
    if (length == 0)
    {
        snprintf(pcOut, outSize, "1.5");
        return;
    }
    // Stays 0 when the text does not match "V<n>", and then takes the "1.0" branch below, as "V0"
    // does.
    int n = 0;
    (void)sscanf(pcField, "V%d", &n);
    log_me("[%d]%s: s32n(%d), %s", __LINE__, __func__, n, pcField);
    if (n >= 1)
        snprintf(pcOut, outSize, "%.1f", n / 10.0);
    else
        snprintf(pcOut, outSize, "1.0");
    log_me("[%d]%s: version %s(%d)", __LINE__, __func__, pcOut, n);
}
} // namespace

namespace chart_generic
{
// The pointer leads into the vector, so hold RES_CHART_GENERIC while using it and drop it before
// records are added or removed. While bIsLoaded is FALSE the answer is null even if records are
// already there.
LAYER_RECORD* prvRecord(U32 u32Index)
{
    if (!s_state.s_AvailableLayers.bIsLoaded || u32Index >= s_state.s_AvailableLayers.records.size())
        return nullptr;
    return &s_state.s_AvailableLayers.records[u32Index];
}

bool prvIsDirectory(const std::string& path)
{
    return DD_PATH_u8Attributes(path.c_str()) == 16;
}

// Every attribute value but 255 counts, so a directory passes as well as a file.
bool prvExists(const std::string& path)
{
    return DD_PATH_u8Attributes(path.c_str()) != 255;
}

// Looks the directory up at each call instead of keeping a flag, so an accessor's answer can turn
// to null while the list stays the same.
bool prvLayerDirectory(const LAYER_RECORD& r)
{
    return prvIsDirectory(std::string(r.cPath) + "/tarnwold");
}

void prvRetireLayers(void)
{
    s_RetiredRecords = s_state.s_AvailableLayers.records;
}

void prvResetLayers(void)
{
    // The ids can start over because no live record will carry one after the reset.
    prvResetCacheIds();
    // A swap moves no record in memory, so texts handed out from the live list stay readable. The
    // clear that follows ends the generation retired before, which has just come back into the
    // live vector.
    s_RetiredRecords.swap(s_state.s_AvailableLayers.records);
    s_state.s_AvailableLayers.records.clear();
    s_state.s_AvailableLayers.u32NumGroups = 0;
    s_state.s_AvailableLayers.bIsLoaded = FALSE;
    s_state.s_PartialLayers.clear();
    s_state.s_DuplicateLayers.clear();
}

// Ask this before U_CHART_GENERIC_vSetCacheID, which does not refuse by itself: after "0ZA" its
// counter stands still.
bool prvCacheIdLeft(U32 u32Device)
{
    return u32Device < 2 && !s_bCacheIdsUsedUp[u32Device];
}

void prvLogRecords(bool bPartial)
{
    for (size_t i = 0; i < s_state.s_AvailableLayers.records.size(); ++i)
    {
        const LAYER_RECORD& r = s_state.s_AvailableLayers.records[i];
        log_me("[%d]%s: record %d: %s %s %s %s %s %s %s %s %s %d %d %d", __LINE__, __func__, (int)i,
               r.cLakeName, r.cLayerType, r.cPath, r.cCountyName, r.cStateName, r.cLayerDescriptor,
               r.cGroupLakeId, r.cCacheID, r.cLayerId, (int)r.u32Grouping, (int)r.s32Priority,
               (int)r.eCardType);
    }
    if (!bPartial) return;
    for (size_t i = 0; i < s_state.s_PartialLayers.size(); ++i)
        log_me("[%d]%s: %d %s %s", __LINE__, __func__, (int)i, s_state.s_PartialLayers[i].cLayerId,
               s_state.s_PartialLayers[i].cPath);
}
} // namespace chart_generic

// ---- records ------------------------------------------------------------------------------------

void U_CHART_GENERIC_vSetCacheID(U32 u32Entry, U32 u32Device)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    // bIsLoaded is not asked here, because the scan gives ids while the list is still being built.
    if (u32Device > 1 || u32Entry >= s_state.s_AvailableLayers.records.size()) return;
    // The four bytes are the slot digit, two letters and the closing 0. The id is copied out first
    // and the counter moved afterwards, so s_cCacheID holds the next id to give.
    memcpy(s_state.s_AvailableLayers.records[u32Entry].cCacheID, s_cCacheID[u32Device], 4);
    U32* letters = s_u32CacheID[u32Device];
    // After "0AZ" comes "0BA", and after "0YZ" comes "0ZA". That makes 25 x 26 + 1 = 651 ids per
    // slot, the last one setting the used-up flag.
    if (letters[0] < 'Z')
    {
        if (++letters[1] > 'Z')
        {
            letters[1] = 'A';
            ++letters[0];
        }
    }
    else
        s_bCacheIdsUsedUp[u32Device] = true;
    snprintf(s_cCacheID[u32Device], sizeof s_cCacheID[u32Device], "%d%c%c", (int)u32Device, (char)letters[0],
             (char)letters[1]);
}

// Moves records one place up, overwriting the one at u32End and leaving the one at u32Start twice.
// The caller saves the first and refills the second, as U_CHART_GENERIC_vReprioritizeLayerList
// does.
void U_CHART_GENERIC_vShiftRecords(U32 u32Start, U32 u32End)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    if (u32End >= v.size()) return;
    // Runs from the end down so that each record is read before it is overwritten: for 1 to 3,
    // v[3] = v[2] and then v[2] = v[1].
    for (U32 k = u32End; k > u32Start; --k)
        v[k] = v[k - 1];
}

// One step of an insertion sort: only the entry at u32LastEntry moves, and the records of its
// group before it must already be in order. Call it after each added record, not once at the end.
void U_CHART_GENERIC_vReprioritizeLayerList(U32 u32LastEntry)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    if (u32LastEntry == 0 || u32LastEntry >= v.size()) return;
    const LAYER_RECORD& last = v[u32LastEntry];
    // Equal priorities stay in the order they were added. The neighbour may belong to another
    // group; then the loop below does not move and the record is written back in its own place.
    if (v[u32LastEntry - 1].s32Priority <= last.s32Priority) return;
    // With priorities 1, 3, 5 and a new 2 at index 3, place goes to 2 and then 1, and stops
    // because 1 is not greater than 2. The shift gives 1, 3, 3, 5 and the write at index 1 gives
    // 1, 2, 3, 5.
    U32 place = u32LastEntry;
    // Group 0 starts at index 0, so a record smaller than v[0] goes straight to the front without
    // the walk.
    if (last.u32Grouping == 0 && last.s32Priority < v[0].s32Priority)
        place = 0;
    else
        while (place > 0 && v[place - 1].u32Grouping == last.u32Grouping &&
               v[place - 1].s32Priority > last.s32Priority)
            --place;
    // A real copy is needed: last refers to the slot that the shift overwrites first.
    const LAYER_RECORD saved = last;
    // Takes RES_CHART_GENERIC again while it is held here, so the lock must allow nesting within
    // one task.
    U_CHART_GENERIC_vShiftRecords(place, u32LastEntry);
    v[place] = saved;
}

const char* U_CHART_GENERIC_pcFindLayerDescriptor(const char* pLayerDir)
{
    if (!pLayerDir) return nullptr;
    for (const DEFAULT_NAME& d : s_cDefaultLayerNames)
        if (T_NAV_EDIT_s32StrcmpIgnoreCase(d.pcKey, pLayerDir) == 0) return d.pcName;
    // An unknown name is its own descriptor. This is the caller's pointer, so the result lives no
    // longer than the argument.
    return pLayerDir;
}

const char* U_CHART_GENERIC_pGetPrefix(const char* pFile)
{
    // One buffer shared by all calls: copy the two letters before asking for another file, as
    // prvScanSlot does.
    static char s_cPrefix[3];
    U8 setup[24] = {};
    // Without a stream, and once a lookup batch: every layer of a card scan asks it.
    if (DD_PATH_s32ReadHead(pFile, setup, sizeof setup) != (long)sizeof setup) return nullptr;
    // The two letters stand at offsets 8 and 9, but the file is accepted only when all 24 bytes
    // can be read.
    s_cPrefix[0] = (char)setup[8];
    s_cPrefix[1] = (char)setup[9];
    s_cPrefix[2] = 0;
    return s_cPrefix;
}

// ---- the metadata file ------------------------------------------------------------------------

BOOLEAN U_CHART_GENERIC_bReadMetaData(const char* cFileName, U32 u32Entry, BOOLEAN* bValidLake,
                                      BOOLEAN bWrite, char* pGroupLakeID, char* pMapVersion)
{
    // Cleared first so that every early return leaves FALSE. It becomes TRUE only once a record
    // has been written, so a successful call without bWrite leaves it FALSE too.
    if (bValidLake) *bValidLake = FALSE;
    META_IN f(cFileName);
    if (!f.Opened()) return FALSE;
    auto refuse = [cFileName](const char* why, int tag)
    {
        log_me("[%d]U_CHART_GENERIC_bReadMetaData: %s: tag %d %s: refused", __LINE__, cFileName, tag, why);
        return FALSE;
    };
    U8 head[16];
    if (!f.Read(head, sizeof head)) return refuse("file ends in the head", 0);
    // Everything is parsed into this local record and copied at the end, so a refused file leaves
    // the list's record untouched.
    LAYER_RECORD r = {};
    char version[64] = "";
    for (int tag = 1; tag <= 19; ++tag)
    {
        U8 w[4];
        if (!f.Read(w, 4)) return refuse("file ends", tag);
        const U32 word = prvLE32(w);
        // The tags must come in strict order, which also catches a wrong length: the next word is
        // then read from the wrong place and seldom carries the expected tag.
        if ((int)(word >> 16) != tag) return refuse("has another tag", tag);
        const U32 length = word & 0xFFFF;
        const bool bText = tag == 2 || tag == 3 || tag == 4 || (tag >= 6 && tag <= 8);
        if (!bText)
        {
            f.Skip(length);
            continue;
        }
        if (length > 127) return refuse("is longer than 127 bytes", tag);
        // Zeroed for each field, so a text of 127 bytes still has its closing 0.
        char text[128] = {};
        if (length && !f.Read(text, length)) return refuse("file ends", tag);
        if (length == 0 && tag != 6) return refuse("is empty", tag);
        switch (tag)
        {
        // Each width is one less than its field, leaving room for the closing 0. "Long
        // Lake,Cass,MN" gives the three names, blanks kept; a text without a comma fills the lake
        // name alone.
        case 2:
            (void)sscanf(text, "%63[^,],%31[^,],%31[^\n]", r.cLakeName, r.cCountyName, r.cStateName);
            break;
        case 3:
            // The result needs no check: at most 127 bytes go into a field of 128.
            prvSet(r.cLayerDescriptor, text);
            break;
        case 4:
            if (!prvSet(r.cLayerType, text)) return refuse("is too long for the layer type", tag);
            break;
        case 6:
            prvVersion(text, length, version, sizeof version);
            break;
        case 7:
            if (!prvSet(r.cLayerId, text)) return refuse("is too long for the layer id", tag);
            break;
        case 8:
            if (!prvSet(r.cGroupLakeId, text)) return refuse("is too long for the group lake id", tag);
            break;
        }
        // The merge asks only for version and group lake id before it decides, so reading stops
        // here. The later fields and the fixed block are then not checked, and u32Entry is not
        // used.
        if (tag == 8 && !bWrite)
        {
            // The caller's buffers must hold 64 bytes for the version and 20 for the group lake
            // id; their sizes are not passed in.
            if (pMapVersion) snprintf(pMapVersion, 64, "%s", version);
            if (pGroupLakeID) snprintf(pGroupLakeID, 20, "%s", r.cGroupLakeId);
            return TRUE;
        }
    }
    U8 fixed[80];
    if (!f.Read(fixed, sizeof fixed))
        return refuse("file ends in the fixed fields", 19);
    // The offsets count the uninterpreted word before each field: group id at 4, display type at
    // 12, priority at 20, acres at 28. The unused field at 36 ends at 40, so longitude is at 44
    // and latitude at 56.
    r.u32GroupID = prvLE32(fixed + 4);
    r.u32GroupDisplayType = prvLE32(fixed + 12);
    r.s32Priority = (S32)prvLE32(fixed + 20);
    r.u32Acres = prvLE32(fixed + 28);
    // Copied because offset 44 is not aligned for a double. The bytes are taken as they lie, so
    // the host must store doubles in the file's order.
    memcpy(&r.dLon, fixed + 44, 8);
    memcpy(&r.dLat, fixed + 56, 8);
    // Taken only now, so a caller that does not hold it already keeps no other task waiting during
    // the file reads.
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    // The record must exist before the call; the scan adds an empty one first and removes it again
    // when this returns FALSE.
    if (u32Entry >= s_state.s_AvailableLayers.records.size()) return FALSE;
    LAYER_RECORD& dst = s_state.s_AvailableLayers.records[u32Entry];
    log_me("[%d]%s: %s lake %s county %s state %s", __LINE__, __func__, cFileName, r.cLakeName, r.cCountyName,
           r.cStateName);
    // Copied field by field, not as a whole record, because path, cache id, grouping and card type
    // are not from this file and must stay as they are.
    memcpy(dst.cLakeName, r.cLakeName, sizeof r.cLakeName);
    memcpy(dst.cCountyName, r.cCountyName, sizeof r.cCountyName);
    memcpy(dst.cStateName, r.cStateName, sizeof r.cStateName);
    memcpy(dst.cLayerDescriptor, r.cLayerDescriptor, sizeof r.cLayerDescriptor);
    memcpy(dst.cLayerType, r.cLayerType, sizeof r.cLayerType);
    prvSet(dst.cVersion, version);
    memcpy(dst.cLayerId, r.cLayerId, sizeof r.cLayerId);
    memcpy(dst.cGroupLakeId, r.cGroupLakeId, sizeof r.cGroupLakeId);
    dst.u32GroupID = r.u32GroupID;
    dst.u32GroupDisplayType = r.u32GroupDisplayType;
    dst.s32Priority = r.s32Priority;
    dst.u32Acres = r.u32Acres;
    dst.dLon = r.dLon;
    dst.dLat = r.dLat;
    if (bValidLake) *bValidLake = TRUE;
    return TRUE;
}

// ---- questions --------------------------------------------------------------------------------

U32 U_CHART_GENERIC_u32NumOfRecords(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return s_state.s_AvailableLayers.bIsLoaded ? (U32)s_state.s_AvailableLayers.records.size() : 0;
}

U32 U_CHART_GENERIC_u32GetChartSelectGroups(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return s_state.s_AvailableLayers.bIsLoaded ? s_state.s_AvailableLayers.u32NumGroups : 0;
}

U32 U_CHART_GENERIC_u32NumOfPartialRecords(void)
{
    // Does not depend on bIsLoaded, unlike the record count: partial layers can be noted when no
    // complete layer was found.
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return (U32)s_state.s_PartialLayers.size();
}

U32 U_CHART_GENERIC_u32NumOfDuplicateRecords(void)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return (U32)s_state.s_DuplicateLayers.size();
}

U32 U_CHART_GENERIC_u32GetGroupingFromIndex(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvRecord(u32Index);
    // 0 is also the number of the first group, so the answer alone does not show whether the index
    // was good.
    return r ? r->u32Grouping : 0;
}

U32 U_CHART_GENERIC_u32GetGroupDisplayIDFromIndex(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvRecord(u32Index);
    // Without a record the answer is 1, the display type U_CHART_GENERIC_vAddCard gives its "2D"
    // records.
    return r ? r->u32GroupDisplayType : 1;
}

LK_MAP_CARD_TYPE U_CHART_GENERIC_eGetCardTypeFromIndex(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvRecord(u32Index);
    return r ? r->eCardType : UNKNOWN;
}

const char* U_CHART_GENERIC_pGetLayerID(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvRecord(u32Index);
    // Gives the layer type, such as "AER"; cLayerId comes from U_CHART_GENERIC_pGetProductLayerID.
    // The text is not copied and is used after the lock is released, which is why a reset retires
    // the old records.
    return r ? r->cLayerType : nullptr;
}

const char* U_CHART_GENERIC_pGetChartCacheID(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvRecord(u32Index);
    if (!r || (S32)u32Index < 0 || !prvLayerDirectory(*r)) return nullptr;
    log_me("[%d]%s: pCacheID %s", __LINE__, __func__, r->cCacheID);
    return r->cCacheID;
}

const char* U_CHART_GENERIC_pGetLayerPath(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvRecord(u32Index);
    return r && (S32)u32Index >= 0 && prvLayerDirectory(*r) ? r->cPath : nullptr;
}

BOOLEAN U_CHART_GENERIC_bChartValid(S32 s32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    // A negative index is turned away before the conversion to U32.
    const LAYER_RECORD* r = s32Index >= 0 ? prvRecord((U32)s32Index) : nullptr;
    return r && prvLayerDirectory(*r) ? TRUE : FALSE;
}

namespace
{
// CHARTSELECT is the card type prvFinishRecord gives to scanned layers. The caller must hold
// RES_CHART_GENERIC, as for prvRecord.
const LAYER_RECORD* prvProductRecord(U32 u32Index)
{
    const LAYER_RECORD* r = prvRecord(u32Index);
    return r && r->eCardType == CHARTSELECT && prvLayerDirectory(*r) ? r : nullptr;
}
} // namespace

const char* U_CHART_GENERIC_pGetProductLayerID(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvProductRecord(u32Index);
    return r ? r->cLayerId : nullptr;
}

const char* U_CHART_GENERIC_pGetProductLayerVersion(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const LAYER_RECORD* r = prvProductRecord(u32Index);
    return r ? r->cVersion : nullptr;
}

S32 U_CHART_GENERIC_s32GetIndexFromProductLayerID(const char* pProductID)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    for (size_t i = 0; pProductID && i < v.size(); ++i)
        if (strcmp(v[i].cLayerId, pProductID) == 0) return (S32)i;
    // Not found, or a null id, gives the number of records and not -1, so compare the result with
    // the list's size before using it.
    return (S32)v.size();
}

U32 U_CHART_GENERIC_u32IndexFromCacheID(const char* pCacheID)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    const std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    // Comparing all four bytes takes in the closing 0, so "0A" does not match "0AA".
    for (size_t i = 0; pCacheID && i < v.size(); ++i)
        if (strncmp(v[i].cCacheID, pCacheID, sizeof v[i].cCacheID) == 0) return (U32)i;
    return (U32)v.size();
}

U32 U_CHART_GENERIC_u32FirstLayerOfType(LK_MAP_CARD_TYPE eType)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_state.s_AvailableLayers.bIsLoaded) return 0;
    for (size_t i = 0; i < s_state.s_AvailableLayers.records.size(); ++i)
        if (s_state.s_AvailableLayers.records[i].eCardType == eType) return (U32)i;
    // 0 means both "the first record" and "none of this type"; check the record's card type where
    // the difference matters.
    return 0;
}

U32 U_CHART_GENERIC_u32FirstLayerOfGroup(U32 u32Grouping)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_state.s_AvailableLayers.bIsLoaded) return 0;
    for (size_t i = 0; i < s_state.s_AvailableLayers.records.size(); ++i)
        if (s_state.s_AvailableLayers.records[i].u32Grouping == u32Grouping) return (U32)i;
    return 0;
}

U32 U_CHART_GENERIC_u32NumberLayers(U32 u32Grouping)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_state.s_AvailableLayers.bIsLoaded) return 0;
    U32 n = 0;
    // Each comparison adds 0 or 1, over the whole list, so the count does not need the group's
    // records to lie together.
    for (const LAYER_RECORD& r : s_state.s_AvailableLayers.records)
        n += r.u32Grouping == u32Grouping;
    return n;
}

const char* U_CHART_GENERIC_pGetGroupLakeID(U32 u32Grouping)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_state.s_AvailableLayers.bIsLoaded) return nullptr;
    for (const LAYER_RECORD& r : s_state.s_AvailableLayers.records)
        if (r.u32Grouping == u32Grouping) return r.cGroupLakeId;
    return nullptr;
}

const char* U_CHART_GENERIC_pGetChartSelectLakeName(U32 u32Grouping)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_state.s_AvailableLayers.bIsLoaded) return nullptr;
    // The loop runs on after a match, so the last record of the group gives the name. For a
    // TARNWOLDEN_PLUS card named "ABC" with both records added, that is "ABC+" and not "ABC".
    const char* pc = nullptr;
    for (const LAYER_RECORD& r : s_state.s_AvailableLayers.records)
        if (r.u32Grouping == u32Grouping) pc = r.cLakeName;
    return pc;
}

BOOLEAN U_CHART_GENERIC_vGetChartSelectLayers(LAYERINFONODE* pLayerInfo, U32 u32Grouping,
                                              U32 u32AllocatedLayers)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    if (!s_state.s_AvailableLayers.bIsLoaded || !pLayerInfo) return FALSE;
    U32 n = 0;
    const std::vector<LAYER_RECORD>& v = s_state.s_AvailableLayers.records;
    // Stops at the caller's array size and leaves the nodes past the last match untouched. TRUE
    // does not mean that a layer was found; U_CHART_GENERIC_u32NumberLayers gives the count to
    // allocate for.
    for (size_t i = 0; i < v.size() && n < u32AllocatedLayers; ++i)
    {
        if (v[i].u32Grouping != u32Grouping) continue;
        LAYERINFONODE& node = pLayerInfo[n++];
        memset(&node, 0, sizeof node);
        // The position in the whole list, not within the group, so it fits the accessors that take
        // an index.
        node.u32Index = (U32)i;
        node.s32GroupIndex = (S32)v[i].u32Grouping;
        U_WSTRING_vAscii2Unicode(node.cLakeName, v[i].cLakeName, 31, FALSE);
        U_WSTRING_vAscii2Unicode(node.cLayerName, v[i].cLayerType, 7, FALSE);
        U_WSTRING_vAscii2Unicode(node.cLayerDescriptor, v[i].cLayerDescriptor, 63, FALSE);
    }
    return TRUE;
}

const char* U_CHART_GENERIC_pGetPartialProductLayerID(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return u32Index < s_state.s_PartialLayers.size() ? s_state.s_PartialLayers[u32Index].cLayerId : nullptr;
}

const char* U_CHART_GENERIC_pGetPartialLayerPath(const char* pProductLayerID)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    log_me("[%d]%s: s_PartialLayers.u32NumRecords %d", __LINE__, __func__,
           (int)s_state.s_PartialLayers.size());
    if (!pProductLayerID) return nullptr;
    for (const PARTIAL_RECORD& p : s_state.s_PartialLayers)
    {
        log_me("[%d]%s: %s %s", __LINE__, __func__, p.cLayerId, pProductLayerID);
        // Compares only as many characters as the id asked for has, so "AB1" also finds "AB12";
        // the first match in scan order wins.
        if (strncmp(p.cLayerId, pProductLayerID, strlen(pProductLayerID)) == 0) return p.cPath;
    }
    return nullptr;
}

const char* U_CHART_GENERIC_pGetDuplicateProductLayerID(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return u32Index < s_state.s_DuplicateLayers.size() ? s_state.s_DuplicateLayers[u32Index].cLayerId
                                                       : nullptr;
}

// This is the version met on the second slot, while the id and path of the same entry come from
// the layer already in the list.
const char* U_CHART_GENERIC_pGetDuplicateProductLayerVersion(U32 u32Index)
{
    L_MUTEX_Guard lock(RES_CHART_GENERIC);
    return u32Index < s_state.s_DuplicateLayers.size() ? s_state.s_DuplicateLayers[u32Index].cVersion
                                                       : nullptr;
}

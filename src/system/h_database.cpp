// The published-data store: every call runs on the caller's thread (any task or thread) under
// RES_DATABASE; subscribers hear of changes by mail (MESSAGE_NEW_DATA) on their own threads.
#include "system/h_database.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/u_reset.h"
#include "lsvc/error.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/model.h"
#include "graphics/texts.h"
#include <cstring>

namespace
{
// Keeps a chained hash table from id to value, attributes, write priority, state flags and
// subscribers. Value writes meet in prvUpdate, which finds or creates the entry, accepts or
// refuses the value, sets the flags and has prvNotify mail the subscribers. Fetches copy the value
// out under the same lock and work out expiry from the clock, while mail reports the stored
// invalid flag. Some calls lock again while already holding the lock, so RES_DATABASE must be
// recursive. The last part maps value kinds to formats, units and unit texts.
struct REGISTERED_MBOX
{
    DB_CONDITION_FLAGS Condition; // events wanted
    MBOX Mailbox;
};

struct tagLlistMbox
{
    REGISTERED_MBOX RegisteredMbox;
    tagLlistMbox* pNext;
};
typedef tagLlistMbox MAILBOX_LIST_NODE;

// An entry can exist without a value: subscribing before the first write creates one with bCreated
// FALSE, and deleting only clears bCreated, so the subscriber list survives both. Expiry alone
// does not set Condition.bInvalid; fetches judge validity from TimeStamp and the time-out instead.
struct DATABASE_ELEMENT
{
    FOURCHARID Id;
    DB_DATA_TYPE dbValue;
    DB_ATTRIBUTES ExtraData;
    U64 TimeStamp; // monotonic milliseconds of the last accepted write or of creation
    U32 u32Priority;
    MBOX mboxOwner; // not used
    MAILBOX_LIST_NODE* pMboxList;
    DB_CONDITION_FLAGS Condition;
    BOOLEAN bCreated; // holds a published value
};

struct LlistDatabase
{
    DATABASE_ELEMENT Element;
    LlistDatabase* pNext;
};
typedef LlistDatabase DATABASE_LIST_NODE;

constexpr U32 NUM_BUCKETS = 512;
// Also the mark of an entry that has no attributes yet: prvUpdate compares against these three
// values before it lets a refused write fill them in.
constexpr DB_ATTRIBUTES DEFAULT_ATTRIBUTES = {D_UNKNOWN, nullptr, DB_NEVER_EXPIRES};
} // namespace

// Nodes are never freed while the program runs, so walk cursors stay valid.
static DATABASE_LIST_NODE* s_pDataBase[NUM_BUCKETS];

static U32 prvBucket(FOURCHARID id)
{
    // Folds higher bits into the low nine. SBAK is 0x4B414253, whose three terms end in 0x053,
    // 0x050 and 0x012, giving bucket 0x011 = 17. The mask needs NUM_BUCKETS to be a power of two.
    return (id ^ (id >> 10) ^ (id >> 5)) & (NUM_BUCKETS - 1);
}

// While a hold runs, its holder is the only thread in the store: its reading stands for now.
static int s_nHolds = 0;
static U64 s_u64HeldNow = 0;

// Call with RES_DATABASE held: it guards both statics, and without it another thread's hold could
// supply its older reading.
static U64 prvNow(void)
{
    return s_nHolds > 0 ? s_u64HeldNow : L_CLOCK_qwGetTimeInMillis();
}

H_DATABASE_Hold::H_DATABASE_Hold()
{
    (void)L_MUTEX_LockWait(RES_DATABASE);
    // Only the outermost hold reads the clock, so everything inside nested holds is judged at one
    // instant. The count changes only under the lock, which is why the destructor decrements
    // before it unlocks.
    if (s_nHolds++ == 0) s_u64HeldNow = L_CLOCK_qwGetTimeInMillis();
}

H_DATABASE_Hold::~H_DATABASE_Hold()
{
    --s_nHolds;
    (void)L_MUTEX_Unlock(RES_DATABASE);
}

static bool prvExpired(const DATABASE_ELEMENT& e, U64 now)
{
    // Time-outs are in seconds, stamps in milliseconds: a time-out of 5 expires at an age of
    // exactly 5000 ms. The product is taken in 64 bits because 32 would overflow above 4294967
    // seconds.
    return e.ExtraData.u32TimeOut != DB_NEVER_EXPIRES &&
           now - e.TimeStamp >= (U64)e.ExtraData.u32TimeOut * 1000u;
}

static DATABASE_LIST_NODE* prvFind(FOURCHARID id)
{
    for (DATABASE_LIST_NODE* p = s_pDataBase[prvBucket(id)]; p; p = p->pNext)
        if (p->Element.Id == id) return p;
    return nullptr;
}

static void prvAdoptAttributes(DATABASE_ELEMENT& e, const DB_ATTRIBUTES& a)
{
    e.ExtraData.DataType = a.DataType;
    e.ExtraData.ppcText = a.ppcText;
    // Zero means "keep the time-out the entry has", so a writer can give kind and text without
    // touching it.
    if (a.u32TimeOut != 0) e.ExtraData.u32TimeOut = a.u32TimeOut;
}

static DATABASE_LIST_NODE* prvFindOrCreate(FOURCHARID id, const DB_ATTRIBUTES* pAttr)
{
    DATABASE_LIST_NODE* p = prvFind(id);
    if (p) return p;
    p = new DATABASE_LIST_NODE{};
    DATABASE_ELEMENT& e = p->Element;
    e.Id = id;
    e.dbValue.u64Raw = 0;
    e.ExtraData = DEFAULT_ATTRIBUTES;
    if (pAttr) prvAdoptAttributes(e, *pAttr);
    e.TimeStamp = prvNow();
    // The weakest priority, with bCreated FALSE and the invalid flag set, lets the first write in
    // and makes it count as a change.
    e.u32Priority = P_UNOWNED;
    e.Condition = {FALSE, FALSE, TRUE};
    e.bCreated = FALSE;
    // Appended at the chain's end, so a multi-fetch cursor standing on an earlier node of this
    // chain still reaches the new entry.
    DATABASE_LIST_NODE** pp = &s_pDataBase[prvBucket(id)];
    while (*pp)
        pp = &(*pp)->pNext;
    *pp = p;
    return p;
}

static void prvSend(MBOX mbox, const DATABASE_ELEMENT& e)
{
    auto* pMsg = static_cast<MESSAGE_NEW_DATA*>(H_MEMORY_pvMalloc(sizeof(MESSAGE_NEW_DATA)));
    memset(pMsg, 0, sizeof *pMsg);
    pMsg->Header.Cmd = CMD_ID_NEW_DATA;
    pMsg->FourCharId = e.Id;
    pMsg->dbValue = e.dbValue;
    // Taken from the stored flag, not from the clock, so the callers that announce an invalid
    // entry set the flag before they send.
    pMsg->bValid = e.Condition.bInvalid ? FALSE : TRUE;
    // A result other than 0 means the mailbox did not take the block, so it is freed here and this
    // notification is dropped without a retry.
    if (L_MBOX_Send(mbox, pMsg, DATABASE_PRIORITY, 0) != 0) H_MEMORY_vFree(pMsg);
}

// Tells every subscriber whose condition holds, then clears changed and updated.
static void prvNotify(DATABASE_ELEMENT& e, MBOX except)
{
    for (MAILBOX_LIST_NODE* s = e.pMboxList; s; s = s->pNext)
    {
        const REGISTERED_MBOX& r = s->RegisteredMbox;
        // Zero stands for "no mailbox" on both sides: such a subscriber is skipped, and a zero
        // except leaves nobody out.
        if (r.Mailbox == 0 || (except != 0 && r.Mailbox == except)) continue;
        if ((r.Condition.bChanged && e.Condition.bChanged) ||
            (r.Condition.bUpdated && e.Condition.bUpdated) || (r.Condition.bInvalid && e.Condition.bInvalid))
            prvSend(r.Mailbox, e);
    }
    // Changed and updated are events, told once. The invalid flag is a state and stays until the
    // next accepted write.
    e.Condition.bChanged = FALSE;
    e.Condition.bUpdated = FALSE;
}

static BOOLEAN prvUpdate(FOURCHARID id, DB_DATA_TYPE v, U32 p, const DB_ATTRIBUTES* pAttr, MBOX except,
                         bool bNotify)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_ELEMENT& e = prvFindOrCreate(id, pAttr)->Element;
    U64 now = prvNow();
    // Equal or stronger writers get in, and so does anyone once the value has expired or is
    // absent. If priority 4 wrote with a time-out of 10, a write at 7 is refused until 10000 ms
    // after that write. It is then accepted and the entry drops to 7, so 4 can take it back at
    // once.
    if (p <= e.u32Priority || prvExpired(e, now) || !e.bCreated)
    {
        // A revived (deleted) entry counts as changed, as a new one does.
        bool bWasAbsent = !e.bCreated;
        e.u32Priority = p;
        e.TimeStamp = now;
        e.Condition.bUpdated = TRUE;
        // Must be worked out before the invalid flag and the old value are overwritten below.
        // Writing 5 over a valid 5 is an update only; writing 5 over a 5 flagged invalid is also a
        // change.
        e.Condition.bChanged =
            (e.Condition.bInvalid || bWasAbsent || e.dbValue.u64Raw != v.u64Raw) ? TRUE : FALSE;
        e.Condition.bInvalid = FALSE;
        e.dbValue = v;
        e.bCreated = TRUE;
        // An accepted write brings its attributes along. A refused one may supply them only while
        // the entry still has the defaults.
        if (pAttr) prvAdoptAttributes(e, *pAttr);
    }
    else if (pAttr && e.ExtraData.DataType == D_UNKNOWN && !e.ExtraData.ppcText &&
             e.ExtraData.u32TimeOut == DB_NEVER_EXPIRES)
        prvAdoptAttributes(e, *pAttr);
    if (bNotify)
        prvNotify(e, except);
    else
        e.Condition.bChanged = e.Condition.bUpdated = FALSE;
    // TRUE means the value was not taken: the store still holds something else. A refused write
    // whose value happens to equal the stored one returns FALSE.
    return e.dbValue.u64Raw != v.u64Raw ? TRUE : FALSE;
}

template <typename T> static DB_DATA_TYPE prvValue(T x)
{
    DB_DATA_TYPE v;
    // Clear all 64 bits first, because values are compared whole; leftover upper bytes would make
    // equal 32-bit values look changed.
    v.u64Raw = 0;
    memcpy(&v, &x, sizeof x);
    return v;
}

// Frees subscribers along with values, so tasks must register again afterwards. It must not run in
// the middle of a multi-fetch walk, whose cursor points at a node.
void H_DATABASE_vInit(void)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    for (DATABASE_LIST_NODE*& head : s_pDataBase)
    {
        while (head)
        {
            DATABASE_LIST_NODE* next = head->pNext;
            for (MAILBOX_LIST_NODE* s = head->Element.pMboxList; s;)
            {
                MAILBOX_LIST_NODE* n = s->pNext;
                delete s;
                s = n;
            }
            delete head;
            head = next;
        }
    }
}

// ---- writes ----------------------------------------------------------------------------

BOOLEAN H_DATABASE_bUpdateValue(FOURCHARID id, DB_DATA_TYPE v, U32 p)
{
    return prvUpdate(id, v, p, nullptr, 0, true);
}
BOOLEAN H_DATABASE_bUpdateValueU32(FOURCHARID id, U32 x, U32 p)
{
    return H_DATABASE_bUpdateValue(id, prvValue(x), p);
}
BOOLEAN H_DATABASE_bUpdateValueS32(FOURCHARID id, S32 x, U32 p)
{
    return H_DATABASE_bUpdateValue(id, prvValue(x), p);
}
BOOLEAN H_DATABASE_bUpdateValueFloat(FOURCHARID id, F32 x, U32 p)
{
    return H_DATABASE_bUpdateValue(id, prvValue(x), p);
}
BOOLEAN H_DATABASE_bUpdateValueBoolean(FOURCHARID id, BOOLEAN x, U32 p)
{
    return H_DATABASE_bUpdateValue(id, prvValue(x), p);
}
BOOLEAN H_DATABASE_bUpdateValueVoidPointer(FOURCHARID id, void* x, U32 p)
{
    return H_DATABASE_bUpdateValue(id, prvValue(x), p);
}
BOOLEAN H_DATABASE_bUpdateValueU32Except(FOURCHARID id, U32 x, U32 p, MBOX exceptThisOne)
{
    return prvUpdate(id, prvValue(x), p, nullptr, exceptThisOne, true);
}

BOOLEAN H_DATABASE_bUpdateEverything(FOURCHARID id, DB_DATA_TYPE v, U32 p, DATA_TYPE t, DB_TEXT_TABLE s,
                                     U32 to)
{
    DB_ATTRIBUTES a = {t, s, to};
    return prvUpdate(id, v, p, &a, 0, true);
}
BOOLEAN H_DATABASE_bUpdateEverythingU32(FOURCHARID id, U32 x, U32 p, DATA_TYPE t, DB_TEXT_TABLE s, U32 to)
{
    return H_DATABASE_bUpdateEverything(id, prvValue(x), p, t, s, to);
}
BOOLEAN H_DATABASE_bUpdateEverythingS32(FOURCHARID id, S32 x, U32 p, DATA_TYPE t, DB_TEXT_TABLE s, U32 to)
{
    return H_DATABASE_bUpdateEverything(id, prvValue(x), p, t, s, to);
}
BOOLEAN H_DATABASE_bUpdateEverythingFloat(FOURCHARID id, F32 x, U32 p, DATA_TYPE t, DB_TEXT_TABLE s, U32 to)
{
    return H_DATABASE_bUpdateEverything(id, prvValue(x), p, t, s, to);
}
BOOLEAN H_DATABASE_bUpdateEverythingBoolean(FOURCHARID id, BOOLEAN x, U32 p, DATA_TYPE t, DB_TEXT_TABLE s,
                                            U32 to)
{
    return H_DATABASE_bUpdateEverything(id, prvValue(x), p, t, s, to);
}
BOOLEAN H_DATABASE_bUpdateEverythingVoidPointer(FOURCHARID id, void* x, U32 p, DATA_TYPE t, DB_TEXT_TABLE s,
                                                U32 to)
{
    return H_DATABASE_bUpdateEverything(id, prvValue(x), p, t, s, to);
}

// The test and the write share one lock, so no other thread can publish in between. A value
// already there wins, even an expired one, and is copied to *dbValue; otherwise *dbValue, or 0 for
// a null pointer, is stored without mailing anyone.
void H_DATABASE_vReadOrSetDefault(FOURCHARID id, DB_DATA_TYPE* dbValue, U32 u32Priority,
                                  const DB_ATTRIBUTES* pExtra)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_LIST_NODE* p = prvFind(id);
    if (p && p->Element.bCreated)
    {
        if (pExtra) p->Element.ExtraData = *pExtra;
        if (dbValue) *dbValue = p->Element.dbValue;
        return;
    }
    (void)prvUpdate(id, dbValue ? *dbValue : prvValue<U32>(0), u32Priority, pExtra, 0, false);
}

void H_DATABASE_vDeleteEntry(FOURCHARID id)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    // The node stays, since cursors may point at it and its subscribers are kept. The next write
    // of whatever priority brings the entry back.
    if (DATABASE_LIST_NODE* p = prvFind(id)) p->Element.bCreated = FALSE;
}

// ---- reads -----------------------------------------------------------------------------

static bool prvValid(const DATABASE_ELEMENT& e)
{
    return !prvExpired(e, prvNow());
}

BOOLEAN H_DATABASE_bFetch(FOURCHARID id, DB_DATA_TYPE* pdb, BOOLEAN* pbValid, DB_ATTRIBUTES* pExtra)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_LIST_NODE* p = prvFind(id);
    if (!p || !p->Element.bCreated)
    {
        if (pbValid) *pbValid = FALSE;
        return FALSE;
    }
    // An expired value is still delivered with TRUE; only *pbValid tells it from a current one.
    // For an absent entry, *pdb and *pExtra are left as they were.
    if (pdb) *pdb = p->Element.dbValue;
    if (pExtra) *pExtra = p->Element.ExtraData;
    if (pbValid) *pbValid = prvValid(p->Element) ? TRUE : FALSE;
    return TRUE;
}

template <typename T>
static BOOLEAN prvFetchAs(FOURCHARID id, T* pValue, BOOLEAN* pbValid, DB_ATTRIBUTES* pExtra)
{
    DB_DATA_TYPE v;
    if (!H_DATABASE_bFetch(id, &v, pbValid, pExtra)) return FALSE;
    if (pValue) memcpy(pValue, &v, sizeof *pValue);
    return TRUE;
}

BOOLEAN H_DATABASE_bFetchU32(FOURCHARID id, U32* pv, BOOLEAN* pb, DB_ATTRIBUTES* pe)
{
    return prvFetchAs(id, pv, pb, pe);
}
BOOLEAN H_DATABASE_bFetchS32(FOURCHARID id, S32* pv, BOOLEAN* pb, DB_ATTRIBUTES* pe)
{
    return prvFetchAs(id, pv, pb, pe);
}
BOOLEAN H_DATABASE_bFetchFloat(FOURCHARID id, F32* pv, BOOLEAN* pb, DB_ATTRIBUTES* pe)
{
    return prvFetchAs(id, pv, pb, pe);
}
BOOLEAN H_DATABASE_bFetchVoidPointer(FOURCHARID id, void** pv, BOOLEAN* pb, DB_ATTRIBUTES* pe)
{
    return prvFetchAs(id, pv, pb, pe);
}
BOOLEAN H_DATABASE_bFetchBoolean(FOURCHARID id, BOOLEAN* pv, BOOLEAN* pb, DB_ATTRIBUTES* pe)
{
    U32 u = 0;
    if (!prvFetchAs(id, &u, pb, pe)) return FALSE;
    // Only the lowest byte counts, so a stored 256 reads as FALSE.
    if (pv) *pv = (BOOLEAN)(U8)u;
    return TRUE;
}

// The walk's position lives in the caller's structure and the lock is released between calls:
// __index is the bucket, __pItem the last node returned. Entries may be added or deleted between
// two calls, because a deleted node keeps its place and its link and is merely skipped.
BOOLEAN H_DATABASE_bFetchNextBeginningWith(MULTI_FETCH_CONTROL_STRUCTURE* c)
{
    if (!c) return FALSE;
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_LIST_NODE* p;
    if (!c->__bNotFirst)
    {
        // Checked on the first call only. The letter is then copied to __cMatch, so changing
        // cMatch in the middle of a walk has no effect.
        if (c->cMatch < 'A' || c->cMatch > 'Z') return FALSE;
        c->__bNotFirst = TRUE;
        c->__cMatch = c->cMatch;
        c->__index = 0;
        p = s_pDataBase[0];
    }
    else if (c->__index >= NUM_BUCKETS)
        return FALSE;
    else
        p = c->__pItem ? static_cast<DATABASE_LIST_NODE*>(c->__pItem)->pNext : s_pDataBase[c->__index];
    for (;;)
    {
        for (; p; p = p->pNext)
        {
            const DATABASE_ELEMENT& e = p->Element;
            if (!e.bCreated || (char)(e.Id & 0xFF) != c->__cMatch) continue;
            c->__pItem = p;
            c->id = e.Id;
            c->data = e.dbValue;
            c->extras = e.ExtraData;
            c->bValid = prvValid(e) ? TRUE : FALSE;
            return TRUE;
        }
        // At the end __index stays at 512, so further calls return FALSE at once. Clearing
        // __bNotFirst starts a new walk.
        if (++c->__index >= NUM_BUCKETS) break;
        p = s_pDataBase[c->__index];
    }
    c->__pItem = nullptr;
    return FALSE;
}

// ---- subscriptions ---------------------------------------------------------------------

BOOLEAN H_DATABASE_bRegisterForDataWithConditions(FOURCHARID id, MBOX Mailbox, BOOLEAN bChanged,
                                                  BOOLEAN bInvalid, BOOLEAN bUpdated)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_ELEMENT& e = prvFindOrCreate(id, nullptr)->Element;
    DB_CONDITION_FLAGS want = {bChanged, bUpdated, bInvalid};
    // A mailbox stands at most once in an entry's list: registering again replaces its conditions.
    // No mail goes out for the present value, so a subscriber that needs it must fetch it or ask
    // for a resend.
    for (MAILBOX_LIST_NODE* s = e.pMboxList; s; s = s->pNext)
        if (s->RegisteredMbox.Mailbox == Mailbox)
        {
            s->RegisteredMbox.Condition = want;
            return TRUE;
        }
    e.pMboxList = new MAILBOX_LIST_NODE{{want, Mailbox}, e.pMboxList};
    return TRUE;
}

void H_DATABASE_vUnregisterMailbox(FOURCHARID id, MBOX Mailbox)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_LIST_NODE* p = prvFind(id);
    if (!p) return;
    // pp holds the address of the link that leads to the current node, so the head needs no
    // special case. After a removal pp stays put, as that link already leads to the next node.
    for (MAILBOX_LIST_NODE** pp = &p->Element.pMboxList; *pp;)
    {
        if ((*pp)->RegisteredMbox.Mailbox == Mailbox)
        {
            MAILBOX_LIST_NODE* dead = *pp;
            *pp = dead->pNext;
            delete dead;
        }
        else
            pp = &(*pp)->pNext;
    }
}

template <typename F> static void prvForEachCreated(F f)
{
    for (DATABASE_LIST_NODE* head : s_pDataBase)
        for (DATABASE_LIST_NODE* p = head; p; p = p->pNext)
            if (p->Element.bCreated) f(p->Element);
}

void H_DATABASE_vSendAllInvalidData(void)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    U64 now = prvNow();
    prvForEachCreated(
        [now](DATABASE_ELEMENT& e)
        {
            // Expiry sends no mail by itself; subscribers hear of it when this sweep runs. The
            // flag makes each expiry known once, and the entry is passed over until an accepted
            // write clears it.
            if (e.Condition.bInvalid || !prvExpired(e, now)) return;
            // With all three flags set, the mail reaches subscribers of each condition, not just
            // those that asked for invalid data.
            e.Condition = {TRUE, TRUE, TRUE};
            prvNotify(e, 0);
        });
}

void H_DATABASE_vRelinquishOwnership(FOURCHARID id)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    DATABASE_LIST_NODE* p = prvFind(id);
    // The lines after this block rely on U_RESET_vReset not returning, because p may be null here.
    if (!p || !p->Element.bCreated)
    {
        ERROR_error(__FILE__, __LINE__, "Requested ID not found");
        U_RESET_vReset(0, 0);
    }
    DATABASE_ELEMENT& e = p->Element;
    e.Condition = {TRUE, TRUE, TRUE};
    // Priority 16 lets the next writer in, however weak. The old value stays stored, and the mail
    // carries it marked invalid.
    e.u32Priority = P_UNOWNED;
    prvNotify(e, 0);
}

// Resends the current value of each published entry the mailbox is registered for, whatever
// conditions it asked for.
void H_DATABASE_vSendMailboxAllRegisteredItems(MBOX cmMailbox)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    prvForEachCreated(
        [cmMailbox](DATABASE_ELEMENT& e)
        {
            for (MAILBOX_LIST_NODE* s = e.pMboxList; s; s = s->pNext)
                if (s->RegisteredMbox.Mailbox == cmMailbox)
                {
                    prvSend(cmMailbox, e);
                    // Leaves the lambda for this entry only; the walk goes on with the next one.
                    return;
                }
        });
}

void H_DATABASE_vSendMailboxAllItemsBeginningWith(char cMatch, MBOX cmMailbox)
{
    L_MUTEX_Guard guard(RES_DATABASE);
    prvForEachCreated(
        [cMatch, cmMailbox](DATABASE_ELEMENT& e)
        {
            // A zero letter selects all published entries. Subscription plays no part here, so the
            // mailbox also gets items it never registered for.
            if (cMatch == 0 || (char)(e.Id & 0xFF) == cMatch) prvSend(cmMailbox, e);
        });
}

// ---- kinds and units -------------------------------------------------------------------

DATA_FORMAT H_DATABASE_DataType(DATA_TYPE t)
{
    switch (t)
    {
    case D_UNKNOWN:
    case D_DATETIME:
    case D_TIME:
    case D_LONG_TIME:
    case D_MAILBOX:
    case D_FCID:
    case D_SAT_DATA:
    case D_FREQUENCY:
    case D_UNSIGNED32:
        return DF_UNSIGNED32;
    case D_POSITION_LAT_MM:
    case D_POSITION_LON_MM:
    case D_PERCENT:
    case D_SIGNED32:
    case D_ELEVATION_ANGLE:
        return DF_SIGNED32;
    case D_UNITS:
        return DF_ENUMERATED;
    case D_POINTER:
        return DF_VOID_POINTER;
    // Composite kinds have no single-value form.
    case D_POSITION:
    case D_WAYPOINT:
    case D_FIXED_POINT:
        return DF_ERROR;
    default:
        // Kinds not listed above, such as D_DEPTH or D_SPEED, are floats; the range test catches
        // numbers cast from outside the enum.
        return (t > D_UNKNOWN && t < NUMBER_OF_DATA_TYPES) ? DF_FLOAT : DF_ERROR;
    }
}

UNIT_TYPE H_DATABASE_CurrentUnits(DATA_TYPE t)
{
    FOURCHARID id;
    switch (t)
    {
    case D_TEMPERATURE:
    case D_TEMPERATURE_OFFSET:
        id = FCID("SUTE");
        break;
    case D_SPEED:
        id = FCID("SUSP");
        break;
    case D_DISTANCE:
        id = FCID("SUDS");
        break;
    case D_HEADING:
        id = FCID("SUHD");
        break;
    case D_DEPTH:
        id = FCID("SUDP");
        break;
    case D_PRESSURE:
        id = FCID("SUPR");
        break;
    case D_ALTITUDE:
        id = FCID("SUAT");
        break;
    default:
        return U_NONE;
    }
    U32 u = U_NONE;
    // The valid flag is not asked for, so an expired setting still counts. The range test keeps a
    // bad stored number from becoming an index into the unit table.
    if (!H_DATABASE_bFetchU32(id, &u, nullptr, nullptr) || u >= NUMBER_OF_UNIT_TYPES) return U_NONE;
    return (UNIT_TYPE)u;
}

namespace
{
// A unit text the text tables do not carry, in both text forms: 8-bit, and big-endian UTF-16
// ended by 0x0000 (a Unicode language's reader takes two bytes at a time).
struct OWN_UNIT_TEXT
{
    char acNarrow[12];
    char acWide[24];
};
template <size_t N> constexpr OWN_UNIT_TEXT prvOwnText(const char (&s)[N])
{
    // N includes the terminator, so a text may have 11 characters. "UK Gallons" has N = 11 and
    // fills 22 of the 24 wide bytes.
    static_assert(N <= 12, "unit text too long");
    OWN_UNIT_TEXT t{};
    for (size_t i = 0; i < N; ++i)
    {
        t.acNarrow[i] = s[i];
        // The high byte of each pair stays 0 from the initialisation, which is right for ASCII
        // only: "min" becomes 00 6D 00 69 00 6E 00 00.
        t.acWide[2 * i + 1] = s[i];
    }
    return t;
}

// Each unit's text: a table of the text list (one entry per language) or a text of its own.
struct UNIT_TEXT
{
    DB_TEXT_TABLE ppcTable;
    const OWN_UNIT_TEXT* pOwn;
};

constexpr OWN_UNIT_TEXT s_none = prvOwnText(""), s_minutes = prvOwnText("min"), s_hPa = prvOwnText("hPa"),
                        s_ukGallons = prvOwnText("UK Gallons"), s_usGalPerHr = prvOwnText("gal/h"),
                        s_ukGalPerHr = prvOwnText("UK gal/h"), s_litresPerHr = prvOwnText("L/h"),
                        s_usMpg = prvOwnText("mpg"), s_ukMpg = prvOwnText("UK mpg"),
                        s_kmPerLitre = prvOwnText("km/L");
} // namespace

// Indexed by UNIT_TYPE, so rows must keep the enum's order. Each row sets exactly one pointer; a
// row left out at the end would still compile but hold two nulls, and the lookup would dereference
// one.
static const UNIT_TEXT s_aUnitText[NUMBER_OF_UNIT_TYPES] = {
    {nullptr, &s_none},        // U_NONE
    {nullptr, &s_none},        // U_MPS
    {sm, nullptr},             // U_STAT_MILES
    {nullptr, &s_none},        // U_NAUT_MILES
    {km, nullptr},             // U_KM
    {kts_LC, nullptr},         // U_KNOTS
    {mph_LC, nullptr},         // U_MPH
    {kph_LC, nullptr},         // U_KPH
    {nullptr, &s_none},        // U_LATLON
    {nullptr, &s_none},        // U_INCH
    {m, nullptr},              // U_METRES
    {ft, nullptr},             // U_FEET
    {fthm, nullptr},           // U_FATHOMS
    {seconds, nullptr},        // U_SECONDS
    {nullptr, &s_minutes},     // U_MINUTES
    {InHg, nullptr},           // U_INCHESHG
    {mmHg, nullptr},           // U_MMHG
    {mb, nullptr},             // U_MILLIBAR
    {nullptr, &s_hPa},         // U_HECTOPASCALS
    {Volume_Gallons, nullptr}, // U_USGALLONS
    {nullptr, &s_ukGallons},   // U_UKGALLONS
    {Volume_Liters, nullptr},  // U_LITRES
    {nullptr, &s_none},        // U_M3
    {nullptr, &s_none},        // U_PPMO2
    {nullptr, &s_none},        // U_MOLPERM3
    {V, nullptr},              // U_VOLTS
    {nullptr, &s_none},        // U_AMPERES
    {nullptr, &s_none},        // U_MILLIAMPERES
    {Degrees_C, nullptr},      // U_CELSIUS
    {Degrees_F, nullptr},      // U_FAHRENHEIT
    {Degrees_T, nullptr},      // U_DEG_TRUE
    {Degrees_M, nullptr},      // U_DEG_MAGNETIC
    {nm, nullptr},             // U_NAUT_MILES_FT
    {nm, nullptr},             // U_NAUT_MILES_M
    {Degrees, nullptr},        // U_DEG_GEOMETRIC
    {PSI, nullptr},            // U_PSI
    {Mid_kpa, nullptr},        // U_KPA
    {nullptr, &s_usGalPerHr},  // U_USGAL_PER_HR
    {nullptr, &s_ukGalPerHr},  // U_UKGAL_PER_HR
    {nullptr, &s_litresPerHr}, // U_LITERS_PER_HR
    {nullptr, &s_usMpg},       // U_US_MPG
    {nullptr, &s_ukMpg},       // U_UK_MPG
    {nullptr, &s_kmPerLitre},  // U_KM_PER_LITER
};

const char* H_DATABASE_pcUnitsString(UNIT_TYPE u, U32 u32Lang)
{
    if ((U32)u >= NUMBER_OF_UNIT_TYPES)
    {
        ERROR_error(__FILE__, __LINE__, "Unknown units");
        U_RESET_vReset(0, 0);
    }
    if (u32Lang >= LANGUAGE_COUNT) u32Lang = LANGUAGE_ENGLISH;
    const UNIT_TEXT& t = s_aUnitText[u];
    if (t.ppcTable) return t.ppcTable[u32Lang];
    // From LANGUAGE_JAPANESE upwards the result is UTF-16 behind a char pointer. Its first byte is
    // 0 for these texts, so a caller that treats it as an 8-bit string sees it as empty.
    return u32Lang >= LANGUAGE_JAPANESE ? t.pOwn->acWide : t.pOwn->acNarrow;
}

void H_DATABASE_vCheckForValidUnits(FOURCHARID id, const UNIT_TYPE* pValid, U8 n, UNIT_TYPE defaultUnits)
{
    if (!MODEL_bDomesticModel()) return;
    // Stays 0, which is U_NONE, when the setting is missing; unless the list allows U_NONE, the
    // default is then written and creates the setting.
    U32 u = 0;
    (void)H_DATABASE_bFetchU32(id, &u, nullptr, nullptr);
    for (U8 i = 0; i < n; ++i)
        if ((U32)pValid[i] == u) return;
    (void)H_DATABASE_bUpdateValueU32(id, (U32)defaultUnits, P_NORMAL);
}

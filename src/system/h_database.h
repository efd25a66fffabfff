// The published-data store: one value per four-character id, written with a priority (a
// stronger writer keeps its value against weaker ones until it times out), fetched by id,
// and announced to subscribers as MESSAGE_NEW_DATA. Every call takes RES_DATABASE (recursive)
// for its whole work and may be made from any task or thread; none blocks on another task.
// Time stamps and time-outs run on the monotonic clock, so setting the calendar clock from
// GPS time does not expire anything.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"
#include "system/datadict.h"

// Sent to a subscriber (message priority 3, no acknowledgement: dispose of it with
// H_MEMORY_vDumpMail).
struct MESSAGE_NEW_DATA
{
    GENERIC_MESSAGE Header; // Cmd = CMD_ID_NEW_DATA
    FOURCHARID FourCharId;
    DB_DATA_TYPE dbValue; // the value stored after the write
    BOOLEAN bValid;       // FALSE when the entry was marked invalid (expiry, relinquished)
};

// Cursor of H_DATABASE_bFetchNextBeginningWith. Zero it, set cMatch, then step.
struct MULTI_FETCH_CONTROL_STRUCTURE
{
    FOURCHARID id; // results of the last step
    DB_DATA_TYPE data;
    DB_ATTRIBUTES extras;
    BOOLEAN bValid;
    char cMatch;         // first character wanted (an upper-case letter)
    BOOLEAN __bNotFirst; // private state of the walk
    U32 __index;
    void* __pItem;
    char __cMatch;
};

// Empties the store (first call of Main; tests call it between cases).
void H_DATABASE_vInit(void);

// ---- writes ----------------------------------------------------------------------------
// The update rule: accepted when u32Priority <= the stored priority, or the stored value has
// timed out, or the id holds no published value. Every write then tells the subscribers whose
// conditions hold. Result: TRUE when the store now holds a value different from the one offered (a
// stronger unexpired writer kept its own), FALSE when the offered value is stored.
// Example: 5@7 -> FALSE, 6@2 -> FALSE, 7@7 -> TRUE (fetch gives 6).
BOOLEAN H_DATABASE_bUpdateValue(FOURCHARID FourCharId, DB_DATA_TYPE dbValue, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueU32(FOURCHARID FourCharId, U32 Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueS32(FOURCHARID FourCharId, S32 Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueFloat(FOURCHARID FourCharId, F32 Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueBoolean(FOURCHARID FourCharId, BOOLEAN Value, U32 u32Priority);
BOOLEAN H_DATABASE_bUpdateValueVoidPointer(FOURCHARID FourCharId, void* Value, U32 u32Priority);
// As H_DATABASE_bUpdateValueU32, but mailbox exceptThisOne is not told.
BOOLEAN H_DATABASE_bUpdateValueU32Except(FOURCHARID FourCharId, U32 Value, U32 u32Priority,
                                         MBOX exceptThisOne);

// The same with attributes: kind, name text and time-out in seconds (0 keeps the stored
// time-out). Tasks publish their mailbox as (T-id, mailbox, 2, D_MAILBOX, none, never).
BOOLEAN H_DATABASE_bUpdateEverything(FOURCHARID FourCharId, DB_DATA_TYPE dbValue, U32 u32Priority,
                                     DATA_TYPE DataType, DB_TEXT_TABLE pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingU32(FOURCHARID FourCharId, U32 Value, U32 u32Priority, DATA_TYPE DataType,
                                        DB_TEXT_TABLE pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingS32(FOURCHARID FourCharId, S32 Value, U32 u32Priority, DATA_TYPE DataType,
                                        DB_TEXT_TABLE pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingFloat(FOURCHARID FourCharId, F32 Value, U32 u32Priority,
                                          DATA_TYPE DataType, DB_TEXT_TABLE pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingBoolean(FOURCHARID FourCharId, BOOLEAN Value, U32 u32Priority,
                                            DATA_TYPE DataType, DB_TEXT_TABLE pString, U32 u32TimeOut);
BOOLEAN H_DATABASE_bUpdateEverythingVoidPointer(FOURCHARID FourCharId, void* Value, U32 u32Priority,
                                                DATA_TYPE DataType, DB_TEXT_TABLE pString, U32 u32TimeOut);

// With a published value: adopts *pExtraData as its attributes and returns the value in
// *dbValue. Without: creates it with the attributes and writes *dbValue, telling nobody.
void H_DATABASE_vReadOrSetDefault(FOURCHARID FourCharId, DB_DATA_TYPE* dbValue, U32 u32Priority,
                                  const DB_ATTRIBUTES* pExtraData);
// Fetches fail afterwards; the value and the subscriptions stay and any write revives it.
void H_DATABASE_vDeleteEntry(FOURCHARID FourCharId);

// ---- reads -----------------------------------------------------------------------------
// FALSE (and *pbValid FALSE) when the id has no published value; else TRUE with the value,
// its attributes and *pbValid = not timed out. Every output pointer may be null.
BOOLEAN H_DATABASE_bFetch(FOURCHARID FourChardId, DB_DATA_TYPE* pdbDestination, BOOLEAN* pbValid,
                          DB_ATTRIBUTES* pExtra);
BOOLEAN H_DATABASE_bFetchU32(FOURCHARID FourCharId, U32* pValue, BOOLEAN* pbValid, DB_ATTRIBUTES* pExtra);
BOOLEAN H_DATABASE_bFetchS32(FOURCHARID FourCharId, S32* pValue, BOOLEAN* pbValid, DB_ATTRIBUTES* pExtra);
BOOLEAN H_DATABASE_bFetchFloat(FOURCHARID FourCharId, F32* pValue, BOOLEAN* pbValid, DB_ATTRIBUTES* pExtra);
BOOLEAN H_DATABASE_bFetchVoidPointer(FOURCHARID FourCharId, void** pValue, BOOLEAN* pbValid,
                                     DB_ATTRIBUTES* pExtra);
// Stores only the low byte of the value.
BOOLEAN H_DATABASE_bFetchBoolean(FOURCHARID FourCharId, BOOLEAN* pValue, BOOLEAN* pbValid,
                                 DB_ATTRIBUTES* pExtra);

// One step of a walk over the published values whose id begins with pControl->cMatch
// (an upper-case letter, checked at the first step). TRUE with id, data, extras and bValid
// filled; FALSE when the walk is over. Order: bucket 0 to 511, then list order.
BOOLEAN H_DATABASE_bFetchNextBeginningWith(MULTI_FETCH_CONTROL_STRUCTURE* pControl);

// ---- holding the store -----------------------------------------------------------------
// Holds the store for a run of calls on the calling thread (one sentence's values): the
// constructor takes RES_DATABASE once and reads the clock once; the calls made meanwhile
// nest in that lock and share that reading, so the values written carry one time stamp.
// Holds nest. Take no other lock while holding it that another thread may hold while it calls
// the store, and do not block (a full queue, a wait for another task): every other task's
// store calls wait meanwhile.
class H_DATABASE_Hold
{
  public:
    H_DATABASE_Hold();
    ~H_DATABASE_Hold();
    H_DATABASE_Hold(const H_DATABASE_Hold&) = delete;
    H_DATABASE_Hold& operator=(const H_DATABASE_Hold&) = delete;
};

// ---- subscriptions ---------------------------------------------------------------------
// Subscribes Mailbox to the id (note the order: changed, invalid, updated); a second call
// for the same mailbox replaces its conditions. TRUE. Nothing is sent for the current value.
BOOLEAN H_DATABASE_bRegisterForDataWithConditions(FOURCHARID FourCharId, MBOX Mailbox, BOOLEAN bChanged,
                                                  BOOLEAN bInvalid, BOOLEAN bUpdated);
// Removes every subscription of Mailbox on the id (also when the id holds no value).
void H_DATABASE_vUnregisterMailbox(FOURCHARID FourCharId, MBOX Mailbox);
// The expiry sweep: each timed-out value not yet marked invalid is marked and announced once.
void H_DATABASE_vSendAllInvalidData(void);
// The writer gives the value up: marked invalid, announced, and any writer is accepted next.
// An id without a published value is the fatal error "Requested ID not found".
void H_DATABASE_vRelinquishOwnership(FOURCHARID FourCharId);
// One MESSAGE_NEW_DATA for every published value the mailbox is subscribed to.
void H_DATABASE_vSendMailboxAllRegisteredItems(MBOX cmMailbox);
// One MESSAGE_NEW_DATA for every published value beginning with cMatch (0: every value).
void H_DATABASE_vSendMailboxAllItemsBeginningWith(char cMatch, MBOX cmMailbox);

// ---- kinds and units -------------------------------------------------------------------
// How a kind is shown; DF_ERROR for kinds that have no single-value form (position,
// waypoint, fixed point) and values outside the table.
DATA_FORMAT H_DATABASE_DataType(DATA_TYPE DataType);
// The unit currently chosen for a kind (from its units setting), U_NONE when none applies or
// the setting names no unit.
UNIT_TYPE H_DATABASE_CurrentUnits(DATA_TYPE DataType);
// The unit's abbreviation in language u32Lang (0..26, others count as English), in that
// language's text form (8-bit, or UTF-16 for 22..26); empty for units shown without one.
// Units outside the table are the fatal error "Unknown units".
const char* H_DATABASE_pcUnitsString(UNIT_TYPE UnitType, U32 u32Lang);
// Domestic models only: when the units setting is not one of the valid ones, writes the
// default with priority 2.
void H_DATABASE_vCheckForValidUnits(FOURCHARID FourCharId, const UNIT_TYPE* pValidUnits,
                                    U8 u8NumValidUnitTypes, UNIT_TYPE defaultUnits);

// Port services: the port-services database of a chart card, read straight from its chart
// file. Sites (ports, points of interest, towns, tide and current stations, ...) with names,
// positions and kinds; the services they offer, a catalogue of items and groups with texts
// in several languages and icons in several graphic modes; service data (tide and current
// stations, external file names, extended services, descriptive attributes).
//
// Everything known about one database lives in a caller-owned BPTABLE; the module keeps no
// state of its own, allocates nothing and takes no lock. Every read goes through the chart
// block cache (zuriderev/gp2readb.h): a read of a file that went away (a card pulled) does not
// return but unwinds to the calling task's armed point (chart/u_chart_cache.h), so callers
// arm one around their calls. A table's filters and walk are rewritten by the queries: set
// the filter a query needs right before it, and do not query one table from two threads.
//
// Data layout (all little-endian; bytes unsigned; words unsigned unless said signed):
//   data base      format 1: the 32-bit value at 54 of a file that starts with the 16-bit 58
//                  formats 2, 3: ulBPTableAddress, plus 2 + L when a leading block (16-bit L
//                  at address 0, then L bytes) is present (ulEBSA != ulEBEA)
//   prefix         format 3 only: 16-bit P, 32-bit mark 0x081273AB; the directory is P bytes on
//   directory      +10 16-bit N (8 or fewer: empty), +12 N 32-bit table offsets from the base
//   table header   +0 32-bit length, +4 16-bit type, +8 16-bit record size, +10 16-bit count,
//                  +12 record 1
//   site (10)      +0 port-header offset (from the table), +4 geographic record offset,
//                  +8 name record offset (from their indexes)
//   port header    +0 flags (bits 0-4 range class, 5-11 kind), +2/+4 signed icon offsets (m),
//                  +6 service count n, +8 n x {16-bit item id, 32-bit service-data offset}
//   geographic (8) +0 signed x, +4 signed y (Mercator metres), +8 site position; by x
//   name index (9) +0 name offset, +4 main port's site position (0 none), +8 site position;
//                  by name as ut_strnicmp orders them
//   item (7), group (6)   +0 icon code, +2 token code, +4 parent group (0 principal)
//   language (2)   +0 code, +2 32-bit token-table offset from the base, +6 name offset
//   token (3)      +0 offset of text k from the token table
//   graphic mode(4)+0 mode, +2 32-bit icon-data table offset from the base
//   icon data (5)  +0 icon id, then record size - 2 bytes
//   item map (11)  4-byte records {16-bit table type, 16-bit item id}
//   common (12)    8-byte records {16-bit id, 16-bit length, 32-bit offset}
//   service data   record at o (12 <= o < size x count + 12): 16-bit value, 32-bit data
//                  block offset; block: 16-bit word, 32-bit long, 16-bit length L, L bytes
// A site position is 12 + (code - 1) x record size; a site code 1 .. nrecords.
//
// Statuses: 0x80000000 success; 0x1xxxx errors (an operation that meets one stops and passes
// it up); 0x1001xxxx warnings (outputs may still be filled).
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "zuriderev/gp_types.h"

// ---- statuses --------------------------------------------------------------------------
constexpr ERRORCODE BP_SUCCESS = 0x80000000u;
constexpr ERRORCODE BP_ERR_NO_POSITION = 0x10001u;        // a position argument is missing
constexpr ERRORCODE BP_ERR_NO_TABLE = 0x10008u;           // a needed table is absent / no such type
constexpr ERRORCODE BP_ERR_OUTSIDE_TABLE = 0x10009u;      // a data or file-name reference outside its table
constexpr ERRORCODE BP_ERR_KIND = 0x1000Au;               // kind bits of a site not one of the ten
constexpr ERRORCODE BP_ERR_PAST_END = 0x1000Cu;           // a service list or name runs past its table
constexpr ERRORCODE BP_ERR_DIRECTORY = 0x1000Du;          // directory empty or lacking a mandatory table
constexpr ERRORCODE BP_ERR_NO_ID = 0x10011u;              // item or common-data id not in its table
constexpr ERRORCODE BP_ERR_ATTRIBUTE_TYPE = 0x10025u;     // attribute type or storage kind unknown
constexpr ERRORCODE BP_ERR_FILE_NAME = 0x10027u;          // file name without a zero in 127 bytes
constexpr ERRORCODE BP_WARN_NO_SITE_TABLE = 0x10010001u;  // site table or a needed index absent
constexpr ERRORCODE BP_WARN_NO_MAIN_PORT = 0x10010002u;   // a primary site
constexpr ERRORCODE BP_WARN_NONE_QUALIFIES = 0x10010003u; // no site qualifies
constexpr ERRORCODE BP_WARN_NO_SERVICES = 0x10010004u;    // no services / no external file name
constexpr ERRORCODE BP_WARN_TREE_FULL = 0x10010005u;      // a service list or tree is full
constexpr ERRORCODE BP_WARN_NO_SERVICE = 0x10010006u;     // no tree, no such service
constexpr ERRORCODE BP_WARN_NO_ICON = 0x10010007u;        // no icon-data record with the id
constexpr ERRORCODE BP_WARN_NO_LANGUAGE = 0x10010008u;    // no language record with the code
constexpr ERRORCODE BP_WARN_NO_GRAPHIC_MODE = 0x10010009u;
constexpr ERRORCODE BP_WARN_ITEM_HAS_NO_SUBS = 0x1001000Au;  // sub-services asked of an item
constexpr ERRORCODE BP_WARN_GROUP_HAS_NO_SUBS = 0x1001000Bu; // the group has no sub-services
constexpr ERRORCODE BP_WARN_BAD_ID = 0x1001000Cu;            // item, group or site code outside its table
constexpr ERRORCODE BP_WARN_NO_NAME = 0x1001000Du;           // no name matches / scan found nothing
constexpr ERRORCODE BP_WARN_NO_X_RANGE = 0x1001000Eu;        // no site between x1 and x2
constexpr ERRORCODE BP_WARN_NO_AREA_SITE = 0x1001000Fu;      // no site in the area
constexpr ERRORCODE BP_WARN_LIST_FULL = 0x10010010u;         // output full; call again to continue
constexpr ERRORCODE BP_WARN_BAD_HEADER = 0x10010011u;        // format-1 header not valid
constexpr ERRORCODE BP_WARN_FILTERED = 0x10010012u;          // site fails the filter (outputs filled)
constexpr ERRORCODE BP_WARN_NOT_PRESENT = 0x10010013u;       // the chart is no longer present
constexpr ERRORCODE BP_WARN_NO_DATA = 0x10010014u;           // listed without data / section or group absent
constexpr ERRORCODE BP_WARN_NO_ITEM_MAP = 0x10010015u;       // item-to-table map absent
constexpr ERRORCODE BP_WARN_NO_VALUE = 0x10010017u;          // value all ones, or the site lacks the service
constexpr ERRORCODE BP_WARN_NO_TABLE_TYPE = 0x10010020u;     // item map has no record of the type
constexpr ERRORCODE BP_WARN_NO_MORE = 0x10010022u;           // no more records or sections
constexpr ERRORCODE BP_WARN_NOT_GIVEN = 0x10010023u;         // value all ones less one

// Success: top four bits 8; warning: 1; error: 0.
inline bool BP_bSuccess(ERRORCODE e)
{
    return (e >> 28) == 8;
}
inline bool BP_bError(ERRORCODE e)
{
    return (e >> 28) == 0;
}

// ---- languages ---------------------------------------------------------------------------
constexpr S32 BP_LANGUAGE_ENGLISH = 1;
constexpr S32 BP_LANGUAGE_ITALIAN = 2;
constexpr S32 BP_LANGUAGE_FRENCH = 3;
constexpr S32 BP_LANGUAGE_GERMAN = 4;
constexpr S32 BP_LANGUAGE_SPANISH = 5;
// The port-services language code of a system language (system/language.h): French 3,
// German 4, Italian 2, Spanish 5, every other 1.
S32 BP_s32LanguageOfSystem(S32 systemLanguage);

// ---- records -----------------------------------------------------------------------------
typedef enum
{
    VOID_QUALIFIER = 0,
    PORT = 1,
    POINT_OF_INTEREST = 2,
    LAKE_POND = 3,
    TOWN = 4,
    TIDE_STATION = 5,
    CURRENT_STATION = 6,
    HUT = 7,
    STARTING_POINT = 8,
    RESORT = 9,
    PARK = 10,
    GENERIC_SITE = 11, // filter only: any kind
} SITE_QUALIFIER;

typedef enum
{
    VOID_SITES = 0, // passes as SECONDARY_SITES
    PRIMARY_SITES = 1,
    SECONDARY_SITES = 2,
    ALL_SITES = 3,
} SITE_TYPE;

typedef struct bp_addressblock_tag
{
    U32 ulEBSA; // leading block start; equal to ulEBEA: none
    U32 ulEBEA;
} BP_ADDRESSBLOCK;

// Name-index record numbers (0-based, in name order) of a name walk.
typedef struct tag_WalkInfoTable
{
    S32 FirstIdx; // first record whose site passes both filters
    S32 LastIdx;  // last such record
    S32 PrevIdx;  // where the next backward page begins
    S32 NextIdx;  // where the next forward page begins
} WALKINFOTABLE;

typedef struct tag_InfoTable
{
    U32 BeginOfTabAddr; // absolute address of the header; 0: absent
    U32 EndOfTabAddr;   // begin + length
    S32 nrecords;
    S32 recordsize;
} INFOTABLE;

// Scratch and settings of the tide code, kept with each table.
constexpr int BP_MAX_CONSTITUENTS = 150;
constexpr int BP_UC_BUFFER_SIZE = 1536;
constexpr int BP_SCRATCH_VALUES = 256;

typedef struct tag_UC_Buffer
{
    S32 Count; // bytes copied
    U8 Buff[BP_UC_BUFFER_SIZE];
} UC_BUFFER;

// One harmonic constituent of a station.
typedef struct tag_tide_component
{
    S32 phase;     // 16.16 turns
    U16 amplitude; // millimetres, or thousandths of the speed unit
    U16 index;     // row of the constituent table
} tide_component;

typedef struct tag_current_data
{
    S32 direction;
    S32 speed;
} current_data;

typedef struct tag_HarmonicInfoTable
{
    S32 LocalTimeOffset;                 // seconds added to UTC for the user's clock (a setting)
    double MagneticVariation;            // degrees (a setting)
    S32 first_year, num_epochs, max_cst; // common data item 0
    S32 num_cst;                         // constituents of the loaded station
    tide_component HarmonicComponentA[BP_MAX_CONSTITUENTS];
    tide_component HarmonicComponentB[BP_MAX_CONSTITUENTS];
    UC_BUFFER UC_Buffer;
    struct
    {
        union
        {
            S32 Sint[BP_SCRATCH_VALUES];
            current_data CurrentData[BP_SCRATCH_VALUES];
        };
        S32 Enum[BP_SCRATCH_VALUES];
        S32 Fixed[2 * BP_SCRATCH_VALUES];
    } Buffer;
} HARMONICINFOTABLE;

typedef struct tag_BPTable
{
    S32 ChartId; // -1 after reset
    BP_ADDRESSBLOCK sAddressBlock;
    SITE_QUALIFIER SiteQual; // kind filter
    SITE_TYPE SiteType;      // rank filter
    WALKINFOTABLE WalkNameInd;
    INFOTABLE BPDirTab; // only BeginOfTabAddr: the directory base
    INFOTABLE LangTab;
    INFOTABLE IconTab; // graphic modes
    INFOTABLE ItemTab;
    INFOTABLE GroupTab;
    INFOTABLE GeoIndTab;
    INFOTABLE NameIndTab;
    INFOTABLE SiteDataTab;
    INFOTABLE TokenTab;    // of the chosen language
    INFOTABLE IconDataTab; // of the chosen graphic mode
    INFOTABLE ItemToTableTab;
    INFOTABLE CommonDataTab;
    INFOTABLE TideStationDataTab;
    INFOTABLE CurrentStationDataTab;
    HARMONICINFOTABLE HarmonicInfoTable;
    U8 ucChartFormat; // 1, 2 or 3
    U32 ulBPTableAddress;
    INFOTABLE Bp2Xf2DataTab;           // extended service data (format 3)
    INFOTABLE ExternalFileNameDataTab; // external file names (format 3)
    INFOTABLE FieldDescriptiveTab;     // field descriptions (format 3)
} BPTABLE;

// The chart task lends each table 9 416 bytes of its image area.
constexpr size_t BP_TABLE_BYTES = 9416;
static_assert(sizeof(BPTABLE) == BP_TABLE_BYTES, "a port-services table is lent 9 416 bytes");

// Service tree node; node 0 of the caller's array is the root (code 0, type 0).
typedef struct tag_PortServ
{
    S32 ServCode; // item or group id
    S32 ServType; // 1 item, 0 group
    struct tag_PortServ* Children;
    struct tag_PortServ* Brothers;
} PORTSERV;

// An icon: the caller points Data at Capacity bytes.
typedef struct tag_IconRecord
{
    S32 IconId;
    S32 Count; // bytes copied into Data
    U8* Data;
    S32 Capacity;
} ICON_RECORD;

// The chart task keeps one table per chart-file id (0 .. 471) in its own arrays
// g_pBluePagesTable (data inside chart files, format 2) and g_pBluePagesTable2 (port-services
// files, format 3), set up as: bp_ResetBPTable, bp_SetBluePagesStatus(3, 0) or (2, the chart
// reader's port-services address), bp_ReadBPTableAddr, bp_SetLanguage (1 when that fails).
constexpr int BP_CHART_IDS = 472;

// ---- set-up (tables) ---------------------------------------------------------------------
// Empties the table: ChartId -1, filters VOID_QUALIFIER / ALL_SITES, walk and the tables from
// BPDirTab to CommonDataTab zero, format 2, address 0, no leading block. BP_SUCCESS.
ERRORCODE bp_ResetBPTable(BPTABLE* pTable);
ERRORCODE bp_SetBluePagesStatus(BPTABLE* pTable, U8 format, U32 address);
U8 bp_GetChartFormat(const BPTABLE* pTable);
// The presence mark of the table's format at the chart id: BP_SUCCESS; BP_WARN_NOT_PRESENT.
ERRORCODE bp_ChartPresence(const BPTABLE* pTable, S32 chartId);
// Reads the directory into the table of tables: BP_SUCCESS when languages, tokens, graphic
// modes, icon data, groups, items, both indexes and the site table are there; BP_ERR_DIRECTORY;
// BP_WARN_BAD_HEADER; BP_WARN_NOT_PRESENT. Sets the kind filter to PORT, clears the walk.
ERRORCODE bp_ReadBPTableAddr(BPTABLE* pTable, S32 chartId);
// Begin of the first table of the type (0 and BP_ERR_NO_TABLE when none).
ERRORCODE bp_GetTableAddr(BPTABLE* pTable, S32 type, U32* pAddress, S32 chartId);
// Chooses the texts of a language: BP_SUCCESS; BP_ERR_NO_TABLE; BP_WARN_NO_LANGUAGE (the
// current texts stay).
ERRORCODE bp_SetLanguage(BPTABLE* pTable, S32 code);
// The same for the icon data of a graphic mode; BP_WARN_NO_GRAPHIC_MODE.
ERRORCODE bp_SetGrphMode(BPTABLE* pTable, S32 mode);
// Lists at most max languages into out (capacity integers): out[0] the count, then per
// language its code and its name one character per integer, the zero included.
// BP_WARN_LIST_FULL when more languages remain, or the next one does not fit the capacity;
// BP_ERR_PAST_END when a name runs past the table (the listing stops); BP_ERR_NO_TABLE.
ERRORCODE bp_GetSupportedLanguage(BPTABLE* pTable, S32* out, S32 max, S32 capacity);
// out[0] the count, out[1..] at most max graphic-mode codes; BP_WARN_LIST_FULL when more remain.
ERRORCODE bp_GetSupportedGrphMode(BPTABLE* pTable, S32* out, S32 max);

// ---- sites (a code outside 1 .. nrecords gives BP_WARN_BAD_ID) ----------------------------
ERRORCODE bp_GetPortHeaderPos(const BPTABLE* pTable, S32 code, U32* pPosition);
// code = (position - 12) / record size + 1; with pKind the site's kind too.
ERRORCODE bp_CalcPortCode(BPTABLE* pTable, U32 position, S32* pCode, SITE_QUALIFIER* pKind);
ERRORCODE bp_ConvertSiteQualifier(U16 flags, SITE_QUALIFIER* pKind);
ERRORCODE bp_GetPortFlag(BPTABLE* pTable, S32 code, U16* pFlags);
ERRORCODE bp_GetSiteQualifier(BPTABLE* pTable, S32 code, SITE_QUALIFIER* pKind);
// Name into buffer (size bytes, always ended in byte size - 1); BP_WARN_FILTERED.
ERRORCODE bp_GetPortName(BPTABLE* pTable, S32 code, char* buffer, S32 size);
ERRORCODE bp_GetPortCoord(BPTABLE* pTable, S32 code, S32* pX, S32* pY);
ERRORCODE bp_GetPortIconCoord(BPTABLE* pTable, S32 code, S32* pX, S32* pY);
// BP_SUCCESS with the main port's code; BP_WARN_NO_MAIN_PORT (untouched); BP_WARN_FILTERED.
ERRORCODE bp_GetMainPort(BPTABLE* pTable, S32 code, S32* pMain);
ERRORCODE bp_SelectSiteByType(BPTABLE* pTable, S32 code, S32* pPasses);
ERRORCODE bp_GetPortsNumber(BPTABLE* pTable, S32* pCount);
ERRORCODE bp_GetMaxIconsRange(BPTABLE* pTable, double* pValue);
ERRORCODE bp_GetMaxSiteRange(BPTABLE* pTable, double* pValue, S32 all);

// ---- filters and the name walk (lists: list[0] count, list[1..max] codes in name order) ----
// Stores both filters and sets up pWalk (null: the table's own walk, which is cleared first).
ERRORCODE bp_SetSiteFilters(BPTABLE* pTable, SITE_QUALIFIER kind, SITE_TYPE rank, WALKINFOTABLE* pWalk);
ERRORCODE bp_SetFilterQualifier(BPTABLE* pTable, SITE_QUALIFIER kind);
ERRORCODE bp_SetNameNextIdx(BPTABLE* pTable, S32 index, WALKINFOTABLE* pWalk);
ERRORCODE bp_SetNamePrevIdx(BPTABLE* pTable, S32 index, WALKINFOTABLE* pWalk);
// Mode 0 first page, 1 last page, 2 next, 3 previous. BP_WARN_NO_NAME when empty.
ERRORCODE bp_ScanNamesForward(BPTABLE* pTable, S32 mode, S32* list, S32 max);
ERRORCODE bp_ScanNamesBackward(BPTABLE* pTable, S32 mode, S32* list, S32 max);
// Only sites offering item id (kind 1) or an item of group id (other kinds).
ERRORCODE bp_ScanNamesForwardByService(BPTABLE* pTable, S32 mode, S32 kind, S32 id, S32* list, S32 max);
ERRORCODE bp_ScanNamesBackwardByService(BPTABLE* pTable, S32 mode, S32 kind, S32 id, S32* list, S32 max);
ERRORCODE bp_GetSiteCodesByNameIdx(BPTABLE* pTable, S32 page, S32* list, S32 max);
ERRORCODE bp_GetAllPortCodesByService(BPTABLE* pTable, S32 page, S32 kind, S32 id, S32* list, S32 max);

// ---- queries --------------------------------------------------------------------------------
constexpr S32 BP_MAX_NEAREST = 50; // max is cut to this
// Name-index record addresses: lower inclusive, upper exclusive (forward).
typedef struct tag_NameRange
{
    U32 Lower;
    U32 Upper;
} BP_NAMERANGE;
// Geographic-index record addresses, both inclusive.
typedef struct tag_AreaRange
{
    U32 First;
    U32 Last;
} BP_AREARANGE;
typedef struct tag_Area
{
    S32 x1, y1, x2, y2; // west, south, east, north
} BP_AREA;

ERRORCODE bp_GetClosestPortCodes(BPTABLE* pTable, S32 x, S32 y, S32* list, S32 max);
ERRORCODE bp_SmartGetClosestPortCodes(BPTABLE* pTable, S32 x, S32 y, S32* list, S32 max);
ERRORCODE bp_GetPortCodesByService(BPTABLE* pTable, S32 x, S32 y, S32 kind, S32 id, S32* list, S32 max);
ERRORCODE bp_SmartGetPortCodesByService(BPTABLE* pTable, S32 x, S32 y, S32 kind, S32 id, S32* list, S32 max);
ERRORCODE bp_CheckSitesForService(BPTABLE* pTable, S32 kind, S32 id);
ERRORCODE bp_GetPortCodesByArea(BPTABLE* pTable, BP_AREA* pArea, S32 fresh, BP_AREARANGE* pRange, S32* list,
                                S32 max);
ERRORCODE bp_GetPortCodesByName(BPTABLE* pTable, const char* name, S32 mode, BP_NAMERANGE* pRange, S32 fresh,
                                S32* list, S32 max);
ERRORCODE bp_GetSiteCodesByName(BPTABLE* pTable, const char* name, S32 mode, WALKINFOTABLE* pWalk, S32 page,
                                S32* list, S32 max);
ERRORCODE bp_GetSecondaryPortCodesByMainPortCode(BPTABLE* pTable, S32 mainCode, BP_NAMERANGE* pRange,
                                                 S32 fresh, S32* list, S32 max);
// Constant-course distance in nautical miles; BP_ERR_NO_POSITION (0) when a position is null.
ERRORCODE bp_LinearDistance(const POINT* pA, const POINT* pB, double* pDistance);

// ---- services ---------------------------------------------------------------------------
ERRORCODE bp_PortSupportItem(BPTABLE* pTable, U32 siteRecord, S32 item, S32* pFound);
ERRORCODE bp_PortSupportGroup(BPTABLE* pTable, U32 siteRecord, S32 group, S32* pFound);
ERRORCODE bp_GetPortBPServices(BPTABLE* pTable, S32 code, PORTSERV* nodes, S32 max);
// Pair lists: list[0] the pairs, then type and id of each (2 x max + 1 integers).
ERRORCODE bp_GetPortPrincipalServices(PORTSERV* nodes, S32* list, S32 max);
ERRORCODE bp_GetPortSubServices(PORTSERV* nodes, S32 type, S32 id, S32* list, S32 max);
PORTSERV* bp_VisitTree(PORTSERV* first, S32 type, S32 id);
S32 bp_CreateItemPath(BPTABLE* pTable, PORTSERV* root, PORTSERV** ppNextFree, S32 item, S32* pUsed, S32 max);
ERRORCODE bp_GetAllPrincipalServices(BPTABLE* pTable, S32* list, S32 max);
ERRORCODE bp_GetAllSubServices(BPTABLE* pTable, S32 type, S32 group, S32* list, S32 max);
ERRORCODE bp_GetPrincipalGroups(BPTABLE* pTable, S32* list, S32 max);
ERRORCODE bp_GetPrincipalItems(BPTABLE* pTable, S32* list, S32 max);
ERRORCODE bp_GetGroupsDown(BPTABLE* pTable, S32 group, S32* list, S32 max);
ERRORCODE bp_GetItemsDown(BPTABLE* pTable, S32 group, S32* list, S32 max);
ERRORCODE bp_GetPortNumItems(BPTABLE* pTable, S32 code, S32* pCount);
// type 1 item, other values group.
ERRORCODE bp_GetTokenCode(BPTABLE* pTable, S32 type, S32 id, U16* pToken);
ERRORCODE bp_GetIconCode(BPTABLE* pTable, S32 type, S32 id, U16* pIcon);
ERRORCODE bp_GetToken(BPTABLE* pTable, S32 type, S32 id, char* buffer, S32 size);
ERRORCODE bp_GetTokenStringById(BPTABLE* pTable, U16 token, char* buffer, S32 size);
// Icon bytes beyond pIcon->Capacity are cut (BP_WARN_LIST_FULL, Count the bytes copied).
ERRORCODE bp_GetIcon(BPTABLE* pTable, S32 type, S32 id, ICON_RECORD* pIcon);
ERRORCODE bp_GetStandardIcon(BPTABLE* pTable, S32 iconId, ICON_RECORD* pIcon);
ERRORCODE bp_ItemToDataPresence(BPTABLE* pTable);
ERRORCODE bp_GetItemId(BPTABLE* pTable, S32 tableType, S32* pItem);
ERRORCODE bp_GetServiceTableAddr(BPTABLE* pTable, S32 item, U32* pAddress);
ERRORCODE bp_CheckPortDataService(BPTABLE* pTable, S32 code, S32 item, U32* pOffset);
ERRORCODE bp_GetPortServiceDataInfo(BPTABLE* pTable, S32 item, U32 offset, U16* pValue, U16* pLength,
                                    U16* pWord, U32* pLong);
// Copies at most max (and at most the buffer's 1 536) bytes from *pStart; *pStart becomes
// the data length.
ERRORCODE bp_GetPortServiceDataOffset(BPTABLE* pTable, S32 item, U32 offset, S32* pStart, UC_BUFFER* buffer,
                                      S32 max);
ERRORCODE bp_GetPortServiceData(BPTABLE* pTable, S32 item, U32 offset, S32* pLength, UC_BUFFER* buffer,
                                S32 max);
ERRORCODE bp_GetCommonData(BPTABLE* pTable, S32 id, UC_BUFFER* buffer, S32 max);
ERRORCODE bp_GetnCommonData(BPTABLE* pTable, S32 id, S32 start, S32 max, UC_BUFFER* buffer);

// ---- external file names, extended services, descriptive attributes (format 3) ----------
constexpr int BP_NAME_SIZE = 128;
constexpr int BP_XF2_ENTRIES = 10;

typedef struct tag_section_context
{
    U32 uFirstHandle, uEndHandle, uNextHandle; // the site's service entries
} SECTION_CONTEXT;

typedef struct tag_ExternFileName
{
    char ExtFileName[BP_NAME_SIZE];
    SECTION_CONTEXT ServiceContext;
} EXTERN_FILE_NAME;

typedef struct tag_XF2Data
{
    char FileName[BP_NAME_SIZE];
    U8 S57Code;
    U32 UniqueID;
} XF2_DATA;

typedef struct tag_ServiceData
{
    U32 uNoOfEntites;
    XF2_DATA XF2Data[BP_XF2_ENTRIES];
} SERVICE_DATA;

typedef struct tag_Xf2_section_context
{
    U32 uFirstHandle;     // current group
    U32 uEndHandle;       // end of the site's section
    U32 uNextHandle;      // next entry to deliver
    U32 uNextEntityIndex; // entries of the group delivered
    U16 uLastS57Code;
} XF2_SECTION_CONTEXT;

typedef struct tag_ServiceData_Info
{
    SERVICE_DATA ServiceData;
    XF2_SECTION_CONTEXT ServiceContext;
} SERVICE_DATA_INFO;

typedef enum tag_AttributeType
{
    ATTRIB_INTEGER = 0,
    ATTRIB_FLOAT = 1,
    ATTRIB_UNSIGNED = 2,
    ATTRIB_IDNUMBER = 3,
    ATTRIB_STRING = 4,
    ATTRIB_SCHAR = 5,
    ATTRIB_UCHAR = 6,
} ATTRIBUTETYPE;

typedef union tag_attributeValue
{
    S32 SignedInteger;
    U32 UnSignedInteger;
    double Float;
    U8 UnSignedChar;
    S8 SignedChar;
    char String[BP_NAME_SIZE]; // always zero-terminated
} ATTRIBUTEVALUE;

typedef struct tag_OtherData
{
    char AttributeName[BP_NAME_SIZE];
    ATTRIBUTETYPE AttributeType;
    S32 NoOfAttributeValues;
    ATTRIBUTEVALUE AttribValue;
} OTHER_DATA;

constexpr U32 BP_FIELD_END = 0xFFFFFFFFu;
// Caller-owned cursor of the descriptive attributes of a site.
typedef struct tag_OtherDataCursor
{
    OTHER_DATA Data;
    U16 uNextMapIndex;                      // next item-map record
    U32 uValueFirst, uValueEnd, uValueNext; // the site's value stream
    U32 uFieldFirst, uFieldEnd, uFieldNext; // the section's field list; BP_FIELD_END: ended
} OTHER_DATA_CURSOR;

// One name a call: BP_SUCCESS (the last), BP_WARN_LIST_FULL (another follows),
// BP_WARN_NO_SERVICES (none at all), BP_WARN_NO_MORE.
ERRORCODE bp_GetExternFileName(BPTABLE* pTable, S32 code, S32 first, EXTERN_FILE_NAME* pName);
// mode 0: reference a 1-based record number; else an offset in the table. BP_ERR_FILE_NAME.
ERRORCODE bp_GetExtFileName(BPTABLE* pTable, U32 reference, char* name, S32 mode);
// Up to 10 entries a call; objectCode 0: every group.
ERRORCODE bp_GetXF2ServiceData(BPTABLE* pTable, S32 code, S32 objectCode, S32 first,
                               SERVICE_DATA_INFO* pInfo);
ERRORCODE bp_getSpecificS57CodeData(BPTABLE* pTable, S32 objectCode, SERVICE_DATA_INFO* pInfo, U32 position);
ERRORCODE bp_getAllS57CodeData(BPTABLE* pTable, SERVICE_DATA_INFO* pInfo, U32 position);
ERRORCODE bp_GetOtherData(BPTABLE* pTable, S32 code, S32 first, OTHER_DATA_CURSOR* pCursor);
// The attribute whose language-1 name equals name: BP_SUCCESS; BP_WARN_NO_VALUE or
// BP_WARN_NOT_GIVEN (found without a value); BP_WARN_NO_DATA (no section holds it).
ERRORCODE bp_GetOtherDataByName(BPTABLE* pTable, S32 code, const char* name, OTHER_DATA* pData);
ERRORCODE bp_FillSectionContext(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* pCursor);
ERRORCODE bp_FillOtherDataInfo(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* pCursor);
ERRORCODE bp_FillSpecificOtherDataInfo(BPTABLE* pTable, S32 code, OTHER_DATA_CURSOR* pCursor,
                                       const char* name);
ERRORCODE bp_FillAttributeValue(BPTABLE* pTable, OTHER_DATA_CURSOR* pCursor, U8 type, U8 kind);
ERRORCODE bp_SkipAttributeValue(BPTABLE* pTable, OTHER_DATA_CURSOR* pCursor, U8 type, U8 kind);
ERRORCODE bp_CheckValidDescTable(S32 sectionId, S32 chartId, U32 fieldTable, S32* pNumber, S32* pFound);
ERRORCODE bp_FillDescSectionContext(OTHER_DATA_CURSOR* pCursor, S32 chartId, U32 position, U32 base);
ERRORCODE bp_FillFieldSectionContext(BPTABLE* pTable, OTHER_DATA_CURSOR* pCursor, U32 position);
// 0 when a is 0, 1 when b is 0, b otherwise.
S32 bp_Power(S32 a, S32 b);

// Object descriptions: the chart features found under the cursor turned into sentences in
// English, French, Spanish, German or Italian. The information dialog resets an object
// list, loads each feature the chart reader's search returns (a master object such as a
// buoy gathers the light, fog signal and topmark that follow it in its group), and asks for
// one sentence per description:
//   "Red lateral buoy (can, i.e. cylindrical shape) having red flashing light with a period
//    of 4 seconds and a range of 3 miles. Red topmark; shape: sphere."
//
// The module keeps its language tables, resource contexts, depth unit and loading state in
// module variables under one lock (xp_Lock): every call takes it, and a caller that runs a
// whole cycle (reset, loads, sentences) holds it over the cycle so that another task's
// xp_Init cannot change the language in between. The object list belongs to the caller.
// Statuses are the chart kit's: 0x80000000 success, 0x1xxxxxxx warnings, smaller errors.
// Texts are 8-bit ISO 8859-1; sentence outputs take 1024 bytes and are cut at 1023.
#pragma once
#include "zuriderev/gp2chart.h"
#include "zuriderev/pl_defs.h"

// ---- statuses --------------------------------------------------------------------------
constexpr ERRORCODE XP_SUCCESS = 0x80000000u;
constexpr ERRORCODE XP_WARN_DESCRIPTION_FULL = 0x10040002u;
constexpr ERRORCODE XP_WARN_NOT_A_SLAVE = 0x10008111u; // the feature closed the open group

constexpr int XP_MAX_DESCRIPTIONS = 100;
constexpr int XP_MAX_ENTRIES = 100;
constexpr int XP_MAX_VALUES = 15; // list values and string characters kept
constexpr int XP_TEXT_SIZE = 1024;

// Languages of the module (the chart kit's codes): 1 French, 2 Spanish, 3 German, 4 Italian,
// every other English.
constexpr SINT XP_LANGUAGE_ENGLISH = 0;
constexpr SINT XP_LANGUAGE_FRENCH = 1;
constexpr SINT XP_LANGUAGE_SPANISH = 2;
constexpr SINT XP_LANGUAGE_GERMAN = 3;
constexpr SINT XP_LANGUAGE_ITALIAN = 4;
// The module's language code of a system language (system/language.h).
SINT XP_s32LanguageOfSystem(S32 systemLanguage);

// Entry kinds (low nibble of XP_OBJECT_TYPE); the high nibble of a number is its unit code.
enum
{
    XP_ENTRY_OBJECT = 0,
    XP_ENTRY_ATTRIBUTE = 1,
    XP_ENTRY_NOT_AVAILABLE = 2,
    XP_ENTRY_UNKNOWN = 3,
};

typedef U8 XP_OBJECT_TYPE;
typedef U16 XP_OBJECT_CODE;
typedef BMAPTABLENDX GBITMAPID;

typedef union
{
    S32 slSignedInteger;
    U32 ulUnsignedInteger;
    double fFloat;
    U8 ucEnum;
    struct
    {
        SINT iNoOfCharsInString;
        char cString[XP_MAX_VALUES];
    } sString;
    struct
    {
        SINT iNoInList;
        U8 ucAttributeListValue[XP_MAX_VALUES];
    } sList;
} XP_ATTRIB_VALUE;

typedef struct
{
    U8 ucAttributeType; // the chart reader's value type: 1 enum, 2 list, 4 number, 5, 6, 7, 8
    XP_ATTRIB_VALUE unAttributeValue;
} XP_OBJECT_VALUE;

typedef struct
{
    U8 isMaster; // the first object is a master
    U8 ucNoofSlaves;
    U8 isLightPresent, isFogSignalPresent, isTopMarkPresent;
} XP_MASTER_RELATION_INFO;

// One sentence's worth: an object entry, its attributes, then (masters) further objects.
typedef struct
{
    SINT iMaxLines; // entries used
    U8 ucAbrChr[20];
    XP_OBJECT_TYPE ucObjType[XP_MAX_ENTRIES];
    XP_OBJECT_CODE uiObjCode[XP_MAX_ENTRIES]; // class or attribute code
    XP_OBJECT_VALUE unObjValue[XP_MAX_ENTRIES];
    XP_MASTER_RELATION_INFO sMasterRelationInfo;
} XP_OBJ_DESCR;

typedef struct
{
    U8 ucS57Code, ucFeatureType;
    PIXELPOS sPivotPos;
    GBITMAPID sBitmap;
    U8 ucObjStr[5];
} XP_GROUP_INFO;

typedef struct
{
    U8 isValidGroup;         // 0 once a group brought a second light, fog signal or topmark
    U8 ucNoOfObjectsInGroup; // members stored with the group flag set
    XP_GROUP_INFO sGroupInfo[4];
} XP_POINT_LAYER_DATA;

typedef LINE_LAYER_DATA XP_LINE_LAYER_DATA;
typedef AREA_LAYER_DATA XP_AREA_LAYER_DATA;

typedef struct
{
    SINT iMaxLines; // descriptions closed
    SINT iMaxLength;
    U8 ucTextMode;
    BOOL bShowInvalidValue;
    XP_OBJ_DESCR sObjDescr[XP_MAX_DESCRIPTIONS];
    XP_POINT_LAYER_DATA sPointLayerData[XP_MAX_DESCRIPTIONS];
    XP_LINE_LAYER_DATA sLineLayerData[XP_MAX_DESCRIPTIONS];
    XP_AREA_LAYER_DATA sAreaLayerData[XP_MAX_DESCRIPTIONS];
} XP_OBJSLIST_INFO;

typedef struct
{
    FEATURECONTEXT2 sFeatureCtx; // the feature the search returned last
    SEARCHCONTEXT2 sSearchCtx;
    ATTRIBUTEINFO2 sAttributeInfo; // scratch of the attribute reads
    XP_OBJSLIST_INFO sObjsInfo;
} XP_OBJSLIST_CONTEXT;

// ---- the chart reader, replaceable for tests --------------------------------------------
typedef ERRORCODE (*XP_GET_ATTRIBUTE)(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, ATTRIBUTEINFO2* pInfo,
                                      SINT first);
typedef ERRORCODE (*XP_GET_RESOURCE_TEXT)(U16 id, const RESOURCECONTEXT2* pRes, char* pOut, U16* pLength);
// Null restores the chart reader's ch2_GetAttribute and ch2_GetResourceText.
void xp_SetChartReader(XP_GET_ATTRIBUTE getAttribute, XP_GET_RESOURCE_TEXT getResourceText);

// ---- the lock ------------------------------------------------------------------------------
// Held by a caller over a whole cycle; every call below takes it too (it is recursive).
void xp_Lock(void);
void xp_Unlock(void);

// ---- interface ---------------------------------------------------------------------------
// Contexts may be null where that chart is absent; depth unit PL_METERS, PL_FEET, PL_FATHOMS.
ERRORCODE xp_Init(SINT language, RESOURCECONTEXT2* pChart, RESOURCECONTEXT2* pPortServices,
                  RESOURCECONTEXT2* pPanoramicPhotos, PL_DEPTHUNIT depthUnit);
ERRORCODE xp_SetLanguage(SINT language);
ERRORCODE xp_SetLngTable(const char* const* table);
ERRORCODE xp_SetLngAttributeTable(const char* const* table);
ERRORCODE xp_SetLngSystemTextResourcesTable(const char* const* table);
// Empties the list and the loading state.
ERRORCODE xp_reset_objectinfo_list(XP_OBJSLIST_CONTEXT* pCtx);
// Adds the feature in sFeatureCtx (layer type 1 point, 2 line, 3 area); 0x80000000,
// XP_WARN_DESCRIPTION_FULL or the chart reader's error. A full list ignores the feature.
ERRORCODE xp_load_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx, SINT layerType);
// Closes a group still open when loading stops, so that its description is counted; call it
// after the last load, before reading iMaxLines.
ERRORCODE xp_close_object_info_list(XP_OBJSLIST_CONTEXT* pCtx);
// The sentence of a description into text (1024 bytes); its first letter in capitals.
ERRORCODE xp_GetNaturalLanguageString(XP_OBJ_DESCR* pDescr, char* text, BOOL* pAbbreviated);
ERRORCODE xp_GetNaturalLanguageString_SingleObject(XP_OBJ_DESCR* pDescr, char* text);
ERRORCODE xp_GetNaturalLanguageString_MasterSlaveObject(XP_OBJ_DESCR* pDescr, char* text);
// One line of a detailed listing for entry index (list value listIndex) into text.
ERRORCODE xp_GetDetailedLanguageStrings(XP_OBJ_DESCR* pDescr, SINT index, SINT listIndex, char* text);

// ---- store ----------------------------------------------------------------------------------
ERRORCODE xp_load_masterslave_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx, SINT layerType);
ERRORCODE xp_load_attributes(XP_OBJ_DESCR* pDescr, const ATTRIBUTEINFO2* pInfo, ERRORCODE status);
ERRORCODE xp_load_single_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx);
ERRORCODE xp_store_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx);
ERRORCODE xp_store_attributes(XP_OBJ_DESCR* pDescr, U8 kind, U16 code, const XP_OBJECT_VALUE* pValue);
SINT xp_SearchMasterObjectInList(U8 cls);
SINT xp_SearchSlaveObjectInList(U8 cls);

// ---- texts and values ---------------------------------------------------------------------
constexpr int XP_WORDS = 198;
constexpr int XP_ATTRIBUTE_NAMES = 228;
constexpr int XP_SYSTEM_TEXTS = 1512;
constexpr int XP_RESOURCE_MAP_WORDS = 1686;
constexpr int XP_ATTRIBUTE_ROWS = 261;

// Entry n (from 1) of the current tables; "" outside them.
const char* xp_GetLangString(SINT n);
const char* xp_GetLangAttributeString(SINT n);
const char* xp_GetLangSystemTextResourcesString(SINT n);
const char* xp_GetLangSystemTextResourcesTerminatedString(SINT n);
// System resource text k (0 .. 1331); "" outside.
const char* xp_ch2_GetResourceTextSystem(SINT k);
const char* xp_ch2_GetS57CodeTextShortDescription(SINT cls);
const char* xp_ch2_GetS57CodeTextDetailedDescription(SINT cls);
const char* xp_GetExtendS57AttributeEncodingText(U16 code);
// Text of an enumerated or list value; null when there is none.
const char* xp_ch2_GetAttributeEnumText(U16 code, SINT value);
ERRORCODE xp_ch2_GetResourceText(U16 id, const RESOURCECONTEXT2* pRes, char* out, U16* pLength);
ERRORCODE xp_GetResourceText(SINT cls, U32 id, char* out);
const char* xp_GetsPlUnitLabel(SINT unit);
U8 xp_GetLayerCodeFromS57Code(U8 cls);
// The system-resource map word i and attribute-table row r (16 bytes), for the table checks.
U32 xp_u32ResourceMapWord(SINT i);
const U8* xp_pucAttributeRow(SINT r);

ERRORCODE xp_ConvertUnits(const XP_OBJ_DESCR* pDescr, SINT index, char* value, char* unit);
double xp_ConvertMetertoFeet(double v);
double xp_ConvertMetertoFathoms(double v);
double xp_ConvertFeetToMeter(double v);
double xp_ConvertFeetToFathoms(double v);
double xp_ConvertFathomsToMeters(double v);
double xp_ConvertFathomsToFeet(double v);
ERRORCODE xp_getstring_from_attrib_value(SINT cls, U16 code, const XP_OBJECT_VALUE* pValue, char* out);
ERRORCODE xp_get_light_attrib_values(const XP_OBJ_DESCR* pDescr, SINT* pLitchrFound, U8* pLitchr,
                                     SINT* pColourFound, XP_OBJECT_VALUE* pColour, SINT* pSigperFound,
                                     double* pSigper, SINT* pValnmrFound, double* pValnmr);
ERRORCODE xp_search_attrib_code(SINT cls, U16 code, const XP_OBJ_DESCR* pDescr, SINT* pIndex, SINT* pFound);
ERRORCODE xp_FormatTextString(char* text);
ERRORCODE xp_MakeStringLowerCase(char* text);
ERRORCODE xp_FormatLineString(const char* label, const char* value, SINT indent, char* out, SINT limit);

// ---- rules ---------------------------------------------------------------------------------
ERRORCODE xp_IdentifyTextStringRule(SINT cls, XP_OBJ_DESCR* pDescr, char* out);

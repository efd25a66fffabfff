// Attributes of chart objects and the kit's fixed tables: the attribute table (storage,
// unit, scale), the object classes with their attribute lists, the layer names and the
// English attribute value texts. A feature's attribute data hold the values of the
// attributes its layer marks present for its class, in the order of the class's list.
#include "zuriderev/gp2chart.h"
#include <cstring>
#include <initializer_list>

namespace
{
constexpr SINT READ_FEATURES = 3;
// Tables are indexed directly by attribute code. Rows 0 and 258 are blank fillers, and prvRow
// refuses codes from 258 up, so usable codes run from 1 to 257.
constexpr SINT ATTRIBUTE_ROWS = 259;
// Equals the number of bits in the two 32-bit presence masks, so a list position is also a mask
// bit number.
constexpr SINT LIST_LENGTH = 64;

namespace attr
{
// Gives each attribute code a name, so that classes.def and values.def can refer to attributes by
// name.
enum : U16
{
#define A(code, name, letter, unit, divisor) name = code,
#include "zuriderev/gen/attributes.def"
#undef A
};
} // namespace attr

// One row of the attribute table, 16 bytes.
struct AttributeRow
{
    char acAcronym[8];
    U16 usCode;
    char cLetter;
    U8 ucUnit;
    // prvMakeAttributes sets neither this nor ucZero, so both stay 0 in the built table.
    U8 ucUnit2;
    U8 ucZero;
    S16 sIndexOrDivisor; // E, L: first value text; others: divisor
};
static_assert(sizeof(AttributeRow) == 16, "attribute rows are 16 bytes");

// One row per class code. Unused places of ausList are 0, and a 0 ends the list for
// ch2_PositionOfAttributeInList.
struct ClassRow
{
    char acAcronym[7];
    U8 ucPoint, ucLine, ucArea;
    U8 ucCode;
    U8 ucLayerId;
    U16 ausList[LIST_LENGTH];
};
static_assert(sizeof(ClassRow) == 140, "class rows are 140 bytes");

// Number of value texts belonging to one attribute. The start index is not stored here;
// prvMakeAttributes works it out by adding up the counts.
struct ValueRange
{
    U16 usCode;
    U16 usCount;
};

constexpr ValueRange s_asValueRanges[] = {
#define VALUES(name, n) {attr::name, n},
#define TEXT(t)
#include "zuriderev/gen/values.def"
#undef VALUES
#undef TEXT
};

// All value texts in one run, in the order of values.def. Three fixed texts come first, so the
// first attribute's texts begin at index 3; indices 1 and 2 serve the stored markers 254 and 255.
const char* const s_apcValueTexts[] = {"ERROR TEXT (ENGLISH)", "Data not available", "Unknown",
#define VALUES(name, n)
#define TEXT(t) t,
#include "zuriderev/gen/values.def"
#undef VALUES
#undef TEXT
                                       "Unknown code", "UNKNOWN S57 CODE"};
constexpr SINT VALUE_TEXTS = sizeof s_apcValueTexts / sizeof s_apcValueTexts[0];

// Writes no terminator. The text ends in a zero only if the target was zeroed beforehand and the
// source is shorter than the field, so an attribute name may have at most 7 characters.
constexpr void prvCopy(char* pDest, const char* pSrc, int room)
{
    for (int i = 0; i < room && pSrc[i]; ++i)
        pDest[i] = pSrc[i];
}

struct AttributeTable
{
    AttributeRow asRow[ATTRIBUTE_ROWS];
    U16 ausTextCount[ATTRIBUTE_ROWS];
};

struct AttributeDef
{
    U16 usCode;
    const char* pcName;
    char cLetter;
    U8 ucUnit;
    S16 sDivisor;
};
constexpr AttributeDef s_asAttributeDefs[] = {
#define A(code, name, letter, unit, divisor) {code, #name, letter, unit, divisor},
#include "zuriderev/gen/attributes.def"
#undef A
};

// Runs at compile time, so a code in attributes.def beyond the table stops the build. Rows without
// a definition keep usCode 0, which is how prvRow recognises gaps.
constexpr AttributeTable prvMakeAttributes()
{
    AttributeTable t{};
    for (int r : {0, ATTRIBUTE_ROWS - 1})
        prvCopy(t.asRow[r].acAcronym, "      ", 8);
    // Index of the next unassigned text. It advances in the order of attributes.def while the
    // texts lie in the order of values.def, so both must list the E and L attributes in the same
    // order. With counts 4 and 6, the first two attributes start at 3 and 7, and the third at 13.
    int next = 3;
    for (const AttributeDef& d : s_asAttributeDefs)
    {
        AttributeRow& row = t.asRow[d.usCode];
        prvCopy(row.acAcronym, d.pcName, 8);
        row.usCode = d.usCode;
        row.cLetter = d.cLetter;
        row.ucUnit = d.ucUnit;
        row.sIndexOrDivisor = d.sDivisor;
        // An E or L attribute without a value range keeps its divisor here and a text count of 0,
        // so ch2_GetAttributeEnumText finds no text for its ordinary values.
        if (d.cLetter == 'E' || d.cLetter == 'L')
            for (const ValueRange& v : s_asValueRanges)
                if (v.usCode == d.usCode)
                {
                    row.sIndexOrDivisor = (S16)next;
                    t.ausTextCount[d.usCode] = v.usCount;
                    next += v.usCount;
                }
    }
    return t;
}
constexpr AttributeTable s_sAttributes = prvMakeAttributes();

struct ClassDef
{
    U8 ucCode;
    const char* pcName;
    U8 p, l, a, layer;
    U16 ausList[LIST_LENGTH];
};

namespace classes
{
using namespace attr;
constexpr ClassDef s_asClassDefs[] = {
#define C(code, name, p, l, a, layer, ...) {code, #name, p, l, a, layer, {__VA_ARGS__}},
#include "zuriderev/gen/classes.def"
#undef C
};
} // namespace classes

struct ClassTable
{
    ClassRow asRow[256];
};

// Fills all 256 rows, so any 8-bit class code is a valid index. Classes without a definition keep
// the placeholder name and an empty attribute list.
constexpr ClassTable prvMakeClasses()
{
    ClassTable t{};
    for (int i = 0; i < 256; ++i)
    {
        prvCopy(t.asRow[i].acAcronym, "undef ", 7);
        t.asRow[i].ucCode = (U8)i;
    }
    for (const ClassDef& d : classes::s_asClassDefs)
    {
        ClassRow& row = t.asRow[d.ucCode];
        // The placeholder must go first, because prvCopy does not clear the rest of the field: a
        // three-letter name would otherwise keep the tail "ef ". The seventh byte stays 0 and ends
        // the text.
        row.acAcronym[0] = row.acAcronym[1] = row.acAcronym[2] = row.acAcronym[3] = row.acAcronym[4] =
            row.acAcronym[5] = 0;
        prvCopy(row.acAcronym, d.pcName, 6);
        row.ucPoint = d.p;
        row.ucLine = d.l;
        row.ucArea = d.a;
        row.ucLayerId = d.layer;
        for (int k = 0; k < LIST_LENGTH; ++k)
            row.ausList[k] = d.ausList[k];
    }
    return t;
}
constexpr ClassTable s_sClasses = prvMakeClasses();

struct LayerNames
{
    const char* apcName[256];
};
constexpr LayerNames prvMakeLayerNames()
{
    LayerNames t{};
    // Codes without a layer name get a valid text instead of a null pointer.
    for (auto& p : t.apcName)
        p = "";
#define L(code, name) t.apcName[code] = name;
#include "zuriderev/gen/layers.def"
#undef L
    return t;
}
constexpr LayerNames s_sLayerNames = prvMakeLayerNames();

// Finds the row of a code, or null for a gap or a code out of range. Code 0 matches row 0, so
// callers that must refuse it test for it themselves.
const AttributeRow* prvRow(U16 code)
{
    if (code < ATTRIBUTE_ROWS - 1 && s_sAttributes.asRow[code].usCode == code)
        return &s_sAttributes.asRow[code];
    return nullptr;
}

// Position 0 is the highest bit of the first mask and position 32 the highest bit of the second.
// For p = 33 the second mask is shifted right by 30. p must lie in 0 to 63.
bool prvPresent(const ATTRIBUTESPRESENT2& m, SINT p)
{
    return p < 32 ? (m.ulAttributeBitMask1 >> (31 - p)) & 1 : (m.ulAttributeBitMask2 >> (63 - p)) & 1;
}

// Number of zoom levels a display control value covers, held within 1 to 16. Levels 3 to 5 give 3;
// a maximum below the minimum gives 1. prvSkip and prvDecode must share this count to agree on the
// length of a value.
SINT prvZoomLevels(const FEATURECONTEXT2* pFeat)
{
    const SINT n = pFeat->sFeatureRecordInfo.cMaxZoomLevel - pFeat->sFeatureRecordInfo.cMinZoomLevel + 1;
    return n < 1 ? 1 : n > 16 ? 16 : n;
}

// Passes over one stored value; false for a letter without a stored form.
bool prvSkip(CHARTCONTEXT2* c, char letter, const FEATURECONTEXT2* pFeat)
{
    switch (letter)
    {
    case 'E':
        c->Address += 1;
        return true;
    case 'B':
    case 'G':
    case 'H':
    case 'J':
    case 'N':
    case 'O':
    case 'T':
        c->Address += 2;
        return true;
    case 'I':
    case 'K':
    case 'M':
    case 'P':
        c->Address += 4;
        return true;
    case 'A':
    case 'L':
    case 'S':
    {
        // The length byte is followed by that many bytes, except that 254 and 255 are markers with
        // nothing behind them.
        const SINT n = ch2_ReadByte(c);
        if (n < 254) c->Address += (U32)n;
        return true;
    }
    case 'D':
    {
        // The first level takes five bytes. A later level is either the single byte 0xFF, meaning
        // the same as the level before, or again five bytes, one of which the read has already
        // passed. Three levels with the second repeated take 5 + 1 + 5 = 11 bytes.
        c->Address += 5;
        for (SINT i = 1; i < prvZoomLevels(pFeat); ++i)
            c->Address += ch2_ReadByte(c) == 0xFF ? 0 : 4;
        return true;
    }
    default:
        return false;
    }
}

// Unknown and not-available markers of a stored number.
ERRORCODE prvMarker(U32 v, U32 unknown, U32 notAvailable)
{
    if (v == unknown) return CH2_WARN_VALUE_UNKNOWN;
    if (v == notAvailable) return CH2_WARN_VALUE_NOT_AVAILABLE;
    return CH2_SUCCESS;
}

// Reads one value at c->Address and leaves the address behind it. For each letter it must consume
// exactly as many bytes as prvSkip passes over, or the values that follow are misread. Markers
// come back as warnings, with their bytes consumed as well.
ERRORCODE prvDecode(CHARTCONTEXT2* c, U16 code, const FEATURECONTEXT2* pFeat, ATTRIBUTEINFO2* pInfo)
{
    pInfo->usAttributeCode = code;
    pInfo->ucAttributeType = 0;
    // Needed before prvRow, which would accept code 0 and return the blank row.
    if (code == 0) return CH2_ERR_NO_DECODER;
    const AttributeRow* row = prvRow(code);
    if (!row) return CH2_ERR_UNKNOWN_ATTRIBUTE;
    // Unit 2 gives way to the feature's own unit when that is set: with 5 in the feature the
    // result is 5, with 0 it stays 2. Other units are taken from the table as they are.
    pInfo->ucUnitOfMeasure =
        row->ucUnit == 2 && pFeat->ucUnitOfMeasure != 0 ? pFeat->ucUnitOfMeasure : row->ucUnit;
    // For E and L this holds a text index, so those cases must not scale with it.
    const S32 div = row->sIndexOrDivisor;
    auto& v = pInfo->uAttributeValue;
    // A divisor of 0 means no scaling. A stored 125 with divisor 10 becomes 12.5.
    auto scaled = [div](double x) { return div != 0 ? x / div : x; };
    switch (row->cLetter)
    {
    case 'E':
    {
        pInfo->ucAttributeType = 1;
        v.ucEnum = (U8)ch2_ReadByte(c);
        return prvMarker(v.ucEnum, 255, 254);
    }
    case 'L':
    case 'A':
    case 'S':
    {
        const SINT n = ch2_ReadByte(c);
        const bool list = row->cLetter == 'L';
        pInfo->ucAttributeType = list ? 2 : 7;
        // Both markers leave an empty list or string. Other lengths are at most 253, so a string
        // with its closing zero needs up to 254 characters of room.
        if (n >= 254)
        {
            if (list)
                v.sList.iNoInList = 0;
            else
            {
                v.sString.iNoOfCharsInString = 0;
                v.sString.cString[0] = 0;
            }
            return n == 255 ? CH2_WARN_VALUE_UNKNOWN : CH2_WARN_VALUE_NOT_AVAILABLE;
        }
        if (list)
        {
            v.sList.iNoInList = n;
            ch2_ReadBlock(v.sList.ucAttributeListValue, n, c);
        }
        else
        {
            v.sString.iNoOfCharsInString = n;
            ch2_ReadBlock(reinterpret_cast<U8*>(v.sString.cString), n, c);
            v.sString.cString[n] = 0;
        }
        return CH2_SUCCESS;
    }
    case 'B':
    case 'T':
    case 'G':
    {
        const U32 w = (U32)ch2_ReadWord(c);
        pInfo->ucAttributeType = row->cLetter == 'G' ? 3 : 8;
        if (row->cLetter == 'G')
            v.ulUnsignedInteger = w;
        else
            v.ulResourceId = w;
        // The raw word stays in the result even when it is one of the markers 1 and 2.
        return prvMarker(w, 1, 2);
    }
    case 'H':
    case 'J':
    {
        const U32 w = (U32)ch2_ReadWord(c);
        pInfo->ucAttributeType = 4;
        // H and J differ in their markers: 0x7FFF is unknown for H but an ordinary value for J,
        // which divisor 10 turns into 3276.7.
        const ERRORCODE st =
            row->cLetter == 'H' ? prvMarker(w, 0x7FFF, 0x7FFE) : prvMarker(w, 0xFFFF, 0xFFFE);
        v.fFloat = st == CH2_SUCCESS ? scaled(w) : 0.0;
        return st;
    }
    case 'K':
    {
        const U32 l = ch2_ReadLong(c);
        pInfo->ucAttributeType = 4;
        const ERRORCODE st = prvMarker(l, 0xFFFFFFFFu, 0xFFFFFFFEu);
        v.fFloat = st == CH2_SUCCESS ? scaled(l) : 0.0;
        return st;
    }
    case 'M':
    case 'I':
    {
        const U32 l = ch2_ReadLong(c);
        const ERRORCODE st = prvMarker(l, 0x7FFFFFFFu, 0x7FFFFFFEu);
        const S32 s = (S32)l;
        if (row->cLetter == 'M')
        {
            pInfo->ucAttributeType = 4;
            v.fFloat = st == CH2_SUCCESS ? scaled(s) : 0.0;
        }
        else
        {
            pInfo->ucAttributeType = 5;
            // Integer division cuts towards zero, so -15 with divisor 10 gives -1.
            v.slSignedInteger = st == CH2_SUCCESS && div != 0 ? s / div : s;
        }
        return st;
    }
    case 'N':
    {
        // This form has no markers, so every stored word counts as a value.
        const S32 w = ch2_ReadWord(c);
        pInfo->ucAttributeType = 5;
        v.slSignedInteger = div != 0 ? w / div : w;
        return CH2_SUCCESS;
    }
    case 'O':
    case 'P':
    {
        const U32 u = row->cLetter == 'O' ? (U32)ch2_ReadWord(c) : ch2_ReadLong(c);
        pInfo->ucAttributeType = 6;
        const ERRORCODE st =
            row->cLetter == 'O' ? prvMarker(u, 0xFFFF, 0xFFFE) : prvMarker(u, 0xFFFFFFFFu, 0xFFFFFFFEu);
        // Only a positive divisor is applied, since a negative one would turn into a huge number
        // in the unsigned cast. Markers are passed on undivided.
        v.ulUnsignedInteger = st == CH2_SUCCESS && div > 0 ? u / (U32)div : u;
        return st;
    }
    case 'D':
    {
        pInfo->ucAttributeType = 9;
        const SINT n = prvZoomLevels(pFeat);
        v.sDisplayControl.iNoInDisplayControl = n;
        for (SINT i = 0; i < n; ++i)
        {
            ATTRIBUTEDSPCNT2& e = v.sDisplayControl.sForZoomLevel[i];
            const SINT b = ch2_ReadByte(c);
            // The first level has no predecessor, so 0xFF there is ordinary data. Later on it
            // copies the previous entry, which is already complete, so several repeats in a row
            // carry the same setting onwards.
            if (i > 0 && b == 0xFF)
            {
                e = v.sDisplayControl.sForZoomLevel[i - 1];
                continue;
            }
            e.ucDirectionAlignmentAndJustification = (U8)b;
            e.iSymbolSizeAndRotation = ch2_ReadWord(c);
            e.cOffsetX = (S8)ch2_ReadByte(c);
            e.cOffsetY = (S8)ch2_ReadByte(c);
        }
        return CH2_SUCCESS;
    }
    default:
        return CH2_ERR_NO_DECODER;
    }
}
} // namespace

SINT ch2_nAttributeRows(void)
{
    return ATTRIBUTE_ROWS;
}

SINT ch2_nValueTexts(void)
{
    return VALUE_TEXTS;
}

// Finds one attribute by walking the stored values from the start, because their lengths vary and
// no offsets are stored. If positions 0 and 2 are present and the attribute at 2 is wanted, the
// value at 0 is skipped and the next one decoded. It works on its own address, so a running
// ch2_GetAttribute sequence is not disturbed.
ERRORCODE ch2_GetSpecificAttribute(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, ATTRIBUTEINFO2* pInfo, U16 code)
{
    pInfo->ucAttributeType = 0;
    pInfo->usAttributeCode = 0;
    if (pFeat->usLengthOfAttributeData == 0) return CH2_WARN_NO_ATTRIBUTES;
    const U8 cls = pFeat->sFeatureRecordInfo.ucS57Type;
    // Code 0 is never found in a list and therefore ends up as absent.
    const SINT p = ch2_PositionOfAttributeInList(cls, code);
    if (p < 0 || !prvPresent(pFeat->sAttributesPresentMask, p)) return CH2_WARN_ATTRIBUTE_ABSENT;
    CHARTCONTEXT2 c = {pMap->sMapHeader.iChartDeviceId, pFeat->ulAddressOfStartOfAttributes, READ_FEATURES};
    const U32 end = pFeat->ulAddressOfStartOfAttributes + pFeat->usLengthOfAttributeData;
    for (SINT i = 0; i < LIST_LENGTH; ++i)
    {
        const U16 entry = s_sClasses.asRow[cls].ausList[i];
        // Mask bits on empty list places are passed over as if they had no stored value;
        // ch2_GetAttribute reports CH2_ERR_NO_LIST_ENTRY for them.
        if (!prvPresent(pFeat->sAttributesPresentMask, i) || entry == 0) continue;
        // Values that would start behind the data: the mask promises more than is stored.
        if (c.Address >= end || c.Address < pFeat->ulAddressOfStartOfAttributes)
            return CH2_ERR_ATTRIBUTE_NOT_FOUND;
        if (entry == code) return prvDecode(&c, code, pFeat, pInfo);
        const AttributeRow* row = prvRow(entry);
        // Without a known length for this value, the start of all later ones is unknown, so the
        // walk has to stop.
        if (!row || !prvSkip(&c, row->cLetter, pFeat)) return CH2_ERR_NO_DECODER;
    }
    return CH2_ERR_ATTRIBUTE_NOT_FOUND;
}

// Delivers the present attributes one per call, in list order. The sequence is kept in pFeat as
// the next address and the last position, so it must be started with first equal to 1 and
// continued with another value on the same feature.
ERRORCODE ch2_GetAttribute(MAPCONTEXT2* pMap, FEATURECONTEXT2* pFeat, ATTRIBUTEINFO2* pInfo, SINT first)
{
    pInfo->ucAttributeType = 0;
    pInfo->usAttributeCode = 0;
    if (first == 1)
    {
        pFeat->ulAddressOfNextAttribute = pFeat->ulAddressOfStartOfAttributes;
        pFeat->slCurrentAttributePosition = -1;
    }
    if (pFeat->usLengthOfAttributeData == 0) return CH2_WARN_NO_MORE_ATTRIBUTES;
    SINT p = pFeat->slCurrentAttributePosition + 1;
    if (p < 0) p = 0;
    while (p < LIST_LENGTH && !prvPresent(pFeat->sAttributesPresentMask, p))
        ++p;
    if (p >= LIST_LENGTH) return CH2_WARN_NO_MORE_ATTRIBUTES;
    // Stored before decoding, so the next call moves on to the following position even if this one
    // returns a warning or an error.
    pFeat->slCurrentAttributePosition = p;
    const U16 entry = s_sClasses.asRow[pFeat->sFeatureRecordInfo.ucS57Type].ausList[p];
    if (entry == 0) return CH2_ERR_NO_LIST_ENTRY;
    CHARTCONTEXT2 c = {pMap->sMapHeader.iChartDeviceId, pFeat->ulAddressOfNextAttribute, READ_FEATURES};
    const ERRORCODE st = prvDecode(&c, entry, pFeat, pInfo);
    // Written back for warnings too, because a marker occupies bytes that the next call must start
    // behind.
    pFeat->ulAddressOfNextAttribute = c.Address;
    return st;
}

ERRORCODE ch2_DecodeAttributeDisplayControl(const ATTRIBUTEDSPCNT2* pDc, SINT* pDir56, SINT* pDir03,
                                            SINT* pDir4, SINT* pDir7, SINT* pSize913, SINT* pSize08,
                                            SINT* pOffX, SINT* pOffY)
{
    // The byte splits into bits 0 to 3, 4, 5 to 6 and 7: 0xB2 gives 2, 1, 1 and 1.
    const U8 d = pDc->ucDirectionAlignmentAndJustification;
    // Cut to 16 bits before splitting. The low nine bits and the five above them are used, the top
    // two are dropped: 0x0A05 gives 5 for bits 9 to 13 and 5 for bits 0 to 8.
    const U32 w = (U32)pDc->iSymbolSizeAndRotation & 0xFFFF;
    *pDir56 = (d >> 5) & 3;
    *pDir03 = d & 15;
    *pDir4 = (d >> 4) & 1;
    *pDir7 = (d >> 7) & 1;
    *pSize913 = (w >> 9) & 31;
    *pSize08 = w & 0x1FF;
    *pOffX = pDc->cOffsetX;
    *pOffY = pDc->cOffsetY;
    return CH2_SUCCESS;
}

// Returns 0 for code 0 and for codes without a row.
char ch2_GetAttributeStorageType(U16 code)
{
    const AttributeRow* row = prvRow(code);
    return row && code != 0 ? row->cLetter : 0;
}

// For E and L attributes the number handed out as divisor is the index of the first value text. On
// -1 the outputs are left untouched.
SINT ch2_GetAttributeDetailsFromAttributeCode(U16 code, SINT* pDivisor, char details[2])
{
    const AttributeRow* row = prvRow(code);
    if (!row) return -1;
    *pDivisor = row->sIndexOrDivisor;
    details[0] = (char)row->ucUnit;
    details[1] = (char)row->ucUnit2;
    return 0;
}

// Values count from 1: with a first index of 7 and 4 texts, value 3 yields entry 9. Null means
// there is no text, either because the attribute is not E or L or because the value is outside its
// range.
const char* ch2_GetAttributeEnumText(U16 code, SINT value)
{
    const AttributeRow* row = prvRow(code);
    if (!row || code == 0 || (row->cLetter != 'E' && row->cLetter != 'L')) return nullptr;
    if (value == 0) return nullptr;
    // The marker values are tested before the range, since they would normally exceed the
    // attribute's text count.
    if (value == 254) return s_apcValueTexts[1];
    if (value >= 255) return s_apcValueTexts[2];
    if (value < 0 || value > s_sAttributes.ausTextCount[code]) return nullptr;
    return s_apcValueTexts[row->sIndexOrDivisor + value - 1];
}

// The pointer leads into the constant table, so the caller must not free it.
const char* ch2_GetAttributeTextDescription(U16 code)
{
    const AttributeRow* row = prvRow(code);
    return row && code != 0 ? row->acAcronym : nullptr;
}

const char* ch2_GetAttributeCodeTextPointer(U16 code)
{
    return ch2_GetAttributeTextDescription(code);
}

// Only the low eight bits count, so 300 is looked up as 44. An undefined class yields the
// placeholder name, never null.
const char* ch2_GetS57CodeTextPointer(SINT classCode)
{
    return s_sClasses.asRow[classCode & 0xFF].acAcronym;
}

const char* ch2_GetLayerTextDescription(SINT layerCode)
{
    return s_sLayerNames.apcName[layerCode & 0xFF];
}

// The result is the bit position that prvPresent expects. The search ends at the first empty
// place, and -1 means the class does not list the attribute.
SINT ch2_PositionOfAttributeInList(SINT classCode, U16 code)
{
    const U16* list = s_sClasses.asRow[classCode & 0xFF].ausList;
    for (SINT i = 0; i < LIST_LENGTH && list[i] != 0; ++i)
        if (list[i] == code) return i;
    return -1;
}

// Counterpart of ch2_PositionOfAttributeInList. 0 stands for an empty place as well as for a
// position outside the list.
U16 ch2_AttributeAtPositionForS57(SINT classCode, SINT position)
{
    if (position < 0 || position >= LIST_LENGTH) return 0;
    return s_sClasses.asRow[classCode & 0xFF].ausList[position];
}

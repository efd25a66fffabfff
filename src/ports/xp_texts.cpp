// Object descriptions: the text tables of the five languages and their lookups, the code
// tables that connect object classes and attributes to texts, units and their conversion,
// value texts, the light-attribute reader, the attribute search and the line formatter.
//
// The tables are data: the phrase words, attribute names and other system texts in
// ports/gen/*.def, the attribute value texts in zuriderev/gen/values.def (the chart kit's
// English texts) and the layer-group names in zuriderev/gen/layers.def. The system-resource
// map and the attribute code table are laid out from them once, on first use:
//   system texts   1-3 fixed, 4.. the value texts of codes 1 to 226 in code order, 1201-1375
//                  class descriptions, 1376 empty, 1377 "ILLEGAL", 1378-1422 layer groups,
//                  1423-1475 service categories, 1476-1494 port values, 1495-1503 cuisines,
//                  1504-1510 weekdays, 1511-1512 the port-service and photo classes
//   resource map   words 0-1331: resource number k to system text; 0-2 the fixed texts, then
//                  one number per value of each enumerated attribute (a value without text
//                  maps to the empty text), the port-service blocks at the end (k 1331 is
//                  Saturday); words 1332-1685: {short, detailed} description of each class
//   attribute row  +0 acronym (6, blank-padded), +8 code, +10 storage letter, +11 unit code,
//                  +12 unit kind, +14 resource number of value 1 (enumerated and list rows)
#include "ports/xp_priv.h"
#include "zuriderev/gp_util.h"
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr SINT MAP_RESOURCES = 1332;
constexpr SINT EMPTY_TEXT = 1376;
constexpr SINT LAST_CODE = 226;
// System texts from 1201 on are class descriptions. Value texts that would run past 1200 are not
// stored, and their resource numbers keep the empty text.
constexpr SINT VALUE_TEXTS_END = 1200;

// ---- phrase words -------------------------------------------------------------------------
#define W(n, en, fr, es, de, it) en,
// The word file is included once per language, and the macro W picks one column each time. The
// empty first element makes word n stand at index n.
const char* const s_apcEnglishWords[XP_WORDS + 1] = {
    "",
#include "ports/gen/xp_words.def"
};
#undef W
#define W(n, en, fr, es, de, it) fr,
const char* const s_apcFrenchWords[XP_WORDS + 1] = {
    "",
#include "ports/gen/xp_words.def"
};
#undef W
#define W(n, en, fr, es, de, it) es,
const char* const s_apcSpanishWords[XP_WORDS + 1] = {
    "",
#include "ports/gen/xp_words.def"
};
#undef W
#define W(n, en, fr, es, de, it) de,
const char* const s_apcGermanWords[XP_WORDS + 1] = {
    "",
#include "ports/gen/xp_words.def"
};
#undef W
#define W(n, en, fr, es, de, it) it,
const char* const s_apcItalianWords[XP_WORDS + 1] = {
    "",
#include "ports/gen/xp_words.def"
};
#undef W
// W now turns each line into +1, so the sum is the number of words. A missing line would leave a
// null pointer at the end of each word table, and this stops the build instead.
#define W(n, en, fr, es, de, it) +1
static_assert(0
#include "ports/gen/xp_words.def"
                  == XP_WORDS,
              "198 phrase words");
#undef W

// ---- the kit's attribute table --------------------------------------------------------------
struct AttributeDef
{
    U16 code;
    const char* acronym;
    char letter;
    U8 unit;
};
// #name turns the bare acronym into a string; the divisor column is not used here.
constexpr AttributeDef s_asAttributes[] = {
#define A(code, name, letter, unit, divisor) {code, #name, letter, unit},
#include "zuriderev/gen/attributes.def"
#undef A
};

struct NameDef
{
    U16 code;
    const char* name;
};
constexpr NameDef s_asNames[] = {
#define N(code, acronym, name) {code, name},
#include "ports/gen/xp_attrnames.def"
#undef N
};
// Only the number of lines is checked, not that each code appears once.
static_assert(sizeof s_asNames / sizeof s_asNames[0] == LAST_CODE, "names of codes 1 to 226");

// A VALUES line opens the list of an attribute and the TEXT lines after it are its values 1, 2, 3
// and so on. A TEXT line with a null text holds the place of a value that has none, so the later
// values keep their numbers.
struct ValueLine
{
    const char* acronym; // a VALUES line, else a TEXT line
    const char* text;
};
constexpr ValueLine s_asValueLines[] = {
#define VALUES(name, n) {#name, nullptr},
#define TEXT(t) {nullptr, t},
#include "zuriderev/gen/values.def"
#undef VALUES
#undef TEXT
};

struct TextDef
{
    U16 entry;
    const char* text;
};
constexpr TextDef s_asSystemTexts[] = {
#define T(entry, text) {entry, text},
#include "ports/gen/xp_systexts.def"
#undef T
};

const char* const s_apcLayerNames[] = {
#define L(code, name) name,
#include "zuriderev/gen/layers.def"
#undef L
};

// Port-service attributes whose values are the texts of the blocks at the map's end.
struct Block
{
    const char* acronym;
    SINT firstEntry, count;
};
// The first two ranges join up: 1423 + 53 = 1476, where the next block begins, and 1476 + 19 =
// 1495. The last one runs from 1504 to 1510.
constexpr Block s_asBlocks[] = {{"catser", 1423, 53}, {"catsub", 1476, 19}, {"cloday", 1504, 7}};
constexpr SINT BLOCK_FIRST_ENTRY = 1378, BLOCK_ENTRIES = 1510 - 1378 + 1;

// All lookup data in one object. The strings are literals, so the pointers remain valid while the
// program runs.
struct Tables
{
    const char* system[XP_SYSTEM_TEXTS + 1];
    // Indexed by attribute code plus one; xp_GetExtendS57AttributeEncodingText adds the same one.
    const char* names[XP_ATTRIBUTE_NAMES + 1];
    U32 map[XP_RESOURCE_MAP_WORDS];
    U8 rows[XP_ATTRIBUTE_ROWS][16];
    // Number of values per attribute row. The lookup needs it as a bound, because the resource
    // numbers of the next attribute follow directly.
    U16 valueCount[XP_ATTRIBUTE_ROWS];
};

// Low byte first, whatever the byte order of the machine; xp_ch2_GetAttributeEnumText reads the
// fields back in the same way.
void prvPut16(U8* p, U32 v)
{
    p[0] = (U8)v;
    p[1] = (U8)(v >> 8);
}

Tables prvBuild(void)
{
    Tables t;
    for (const char*& s : t.system)
        s = "";
    for (const char*& s : t.names)
        s = "";
    // Resource numbers that get no text below then lead to the empty text and not to an arbitrary
    // entry.
    std::fill(std::begin(t.map), std::end(t.map), (U32)EMPTY_TEXT);
    memset(t.rows, 0, sizeof t.rows);
    memset(t.valueCount, 0, sizeof t.valueCount);
    // The order matters: the layer-group names and value texts written further down replace what
    // the system text file may have put in the same entries.
    for (const TextDef& d : s_asSystemTexts)
        t.system[d.entry] = d.text;
    for (const NameDef& n : s_asNames)
        t.names[n.code + 1] = n.name;
    // Layer-group names: each name of the layer table once, in order.
    SINT group = BLOCK_FIRST_ENTRY;
    // Several layer codes can share a name. Each name is compared with those already stored from
    // 1378 on, and the group stops before 1423, where the service categories begin.
    for (const char* name : s_apcLayerNames)
    {
        if (strncmp(name, "ILLEGAL", 7) == 0) continue;
        bool seen = false;
        for (SINT e = BLOCK_FIRST_ENTRY; e < group; ++e)
            seen = seen || strcmp(t.system[e], name) == 0;
        if (!seen && group < 1423) t.system[group++] = name;
    }
    // Rows 1 to 226 from the attribute table; blank rows 0 and 227.
    for (SINT r : {0, LAST_CODE + 1})
        memset(t.rows[r], ' ', 6);
    for (const AttributeDef& a : s_asAttributes)
    {
        // Codes outside 1 to 226 have no row of their own and are left out.
        if (a.code < 1 || a.code > LAST_CODE) continue;
        U8* row = t.rows[a.code];
        // The acronym field has a fixed width of six without a terminating zero. A shorter acronym
        // keeps blanks behind it, a longer one is cut.
        memset(row, ' ', 6);
        memcpy(row, a.acronym, std::min<size_t>(6, strlen(a.acronym)));
        prvPut16(row + 8, a.code);
        row[10] = (U8)a.letter;
        row[11] = a.unit;
    }
    // Finds the code of an acronym by exact comparison. The result 0 means unknown and fails the
    // range test in the value loop.
    auto code = [](const char* acronym) -> SINT
    {
        for (const AttributeDef& a : s_asAttributes)
            if (strcmp(a.acronym, acronym) == 0) return a.code;
        return 0;
    };
    // The fixed texts, then one resource number per value of each attribute up to 226.
    for (SINT k = 0; k < 3; ++k)
        t.map[k] = (U32)k + 1;
    // k numbers the values and entry numbers the texts, so they drift apart where a value has no
    // text. If the first attribute has three values and the second lacks a text, map[3] is 4,
    // map[4] stays at the empty text and map[5] is 5.
    SINT k = 3, entry = 4;
    const size_t lines = sizeof s_asValueLines / sizeof s_asValueLines[0];
    for (size_t i = 0; i < lines;)
    {
        const SINT c = code(s_asValueLines[i].acronym);
        size_t end = i + 1;
        // Moves to the next VALUES line; the lines between i and end are the values of this
        // attribute. The table therefore has to begin with a VALUES line.
        while (end < lines && s_asValueLines[end].acronym == nullptr)
            ++end;
        size_t last = end; // values after the last text have none
        while (last > i + 1 && s_asValueLines[last - 1].text == nullptr)
            --last;
        // Only enumerated and list attributes with at least one text receive resource numbers. The
        // numbers follow the order of the value file, so a value added in one attribute shifts the
        // numbers of the attributes after it.
        if (c >= 1 && c <= LAST_CODE && last > i + 1 && (t.rows[c][10] == 'E' || t.rows[c][10] == 'L'))
        {
            // Stores the resource number of value 1; the lookup finds value v at that number plus
            // v - 1.
            prvPut16(t.rows[c] + 14, (U32)k);
            t.valueCount[c] = (U16)(last - i - 1);
            for (size_t v = i + 1; v < last; ++v, ++k)
                if (s_asValueLines[v].text && entry <= VALUE_TEXTS_END)
                {
                    t.system[entry] = s_asValueLines[v].text;
                    t.map[k] = (U32)entry++;
                }
        }
        i = end;
    }
    // The port-service blocks take the last resource numbers.
    const SINT blockK = MAP_RESOURCES - BLOCK_ENTRIES;
    for (SINT e = 0; e < BLOCK_ENTRIES; ++e)
        t.map[blockK + e] = (U32)(BLOCK_FIRST_ENTRY + e);
    for (const Block& b : s_asBlocks)
    {
        const SINT c = code(b.acronym);
        // Turns the block's system text entry into a resource number. For "catsub" that is 1199 +
        // 1476 - 1378 = 1297, and the map leads from 1297 back to entry 1476.
        prvPut16(t.rows[c] + 14, (U32)(blockK + b.firstEntry - BLOCK_FIRST_ENTRY));
        t.valueCount[c] = (U16)b.count;
    }
    // Class descriptions: pair i for class i (0-159) and class i + 40 (200-216).
    for (SINT i = 0; i < 177; ++i)
    {
        const SINT cls = i < 160 ? i : i + 40;
        // Classes 0 to 159 use entries 1201 to 1360, classes 200 to 213 use 1361 to 1374. The last
        // three classes do not follow the pattern and are set one by one.
        SINT shortText = cls <= 159 ? 1201 + cls : cls <= 213 ? 1361 + cls - 200 : 0;
        if (cls == 214) shortText = 1511;
        if (cls == 215) shortText = 1512;
        if (cls == 216) shortText = 1375;
        t.map[MAP_RESOURCES + 2 * i] = (U32)shortText;
        t.map[MAP_RESOURCES + 2 * i + 1] = (U32)EMPTY_TEXT;
    }
    return t;
}

// A static local is built on the first call and only once, even if several threads arrive
// together. Later calls return the same constant object.
const Tables& prvTables(void)
{
    static const Tables s_tables = prvBuild();
    return s_tables;
}

// The other languages show the English attribute names and system texts.
struct Stand
{
    const char* const* names;
    const char* const* system;
};
Stand prvStandIns(void)
{
    return {prvTables().names, prvTables().system};
}

// Light codes of the layer-code map: runs {first class, last class, layer code}.
struct LayerRun
{
    U8 first, last, code;
};
// The runs are in ascending order and cover classes 1 to 215 without a gap, so each of these
// classes matches exactly one run.
constexpr LayerRun s_asLayerRuns[] = {
    {1, 2, 12},      {3, 3, 8},       {4, 4, 32},      {5, 9, 88},      {10, 10, 104},   {11, 16, 88},
    {17, 18, 32},    {19, 19, 64},    {20, 21, 52},    {22, 22, 172},   {23, 23, 104},   {24, 26, 24},
    {27, 28, 128},   {29, 29, 60},    {30, 30, 24},    {31, 32, 8},     {33, 33, 104},   {34, 34, 148},
    {35, 35, 28},    {36, 36, 160},   {37, 37, 144},   {38, 38, 8},     {39, 39, 172},   {40, 40, 88},
    {41, 42, 36},    {43, 43, 172},   {44, 44, 168},   {45, 45, 104},   {46, 46, 36},    {47, 47, 104},
    {48, 49, 148},   {50, 50, 104},   {51, 51, 8},     {52, 52, 148},   {53, 53, 44},    {54, 54, 104},
    {55, 55, 160},   {56, 56, 88},    {57, 57, 64},    {58, 58, 104},   {59, 61, 48},    {62, 62, 172},
    {63, 63, 104},   {64, 64, 8},     {65, 66, 104},   {67, 67, 160},   {68, 68, 168},   {69, 69, 148},
    {70, 70, 56},    {71, 73, 88},    {74, 74, 60},    {75, 75, 112},   {76, 76, 64},    {77, 77, 160},
    {78, 78, 68},    {79, 79, 160},   {80, 80, 104},   {81, 90, 76},    {91, 91, 68},    {92, 92, 48},
    {93, 93, 80},    {94, 94, 104},   {95, 95, 148},   {96, 96, 92},    {97, 99, 96},    {100, 100, 128},
    {101, 101, 104}, {102, 104, 100}, {105, 105, 104}, {106, 106, 148}, {107, 107, 64},  {108, 108, 32},
    {109, 112, 88},  {113, 113, 108}, {114, 114, 172}, {115, 117, 148}, {118, 118, 88},  {119, 119, 148},
    {120, 120, 116}, {121, 121, 88},  {122, 122, 172}, {123, 123, 128}, {124, 124, 88},  {125, 125, 32},
    {126, 126, 84},  {127, 127, 160}, {128, 128, 64},  {129, 130, 128}, {131, 131, 136}, {132, 133, 60},
    {134, 134, 128}, {135, 135, 84},  {136, 136, 140}, {137, 137, 12},  {138, 138, 84},  {139, 139, 8},
    {140, 140, 148}, {141, 141, 180}, {142, 142, 8},   {143, 143, 88},  {144, 144, 144}, {145, 150, 148},
    {151, 151, 32},  {152, 152, 148}, {153, 153, 156}, {154, 154, 124}, {155, 155, 164}, {156, 156, 172},
    {157, 157, 144}, {158, 158, 84},  {159, 159, 176}, {160, 200, 255}, {201, 201, 16},  {202, 202, 20},
    {203, 203, 52},  {204, 204, 40},  {205, 205, 88},  {206, 206, 72},  {207, 207, 116}, {208, 208, 120},
    {209, 209, 132}, {210, 210, 148}, {211, 211, 152}, {212, 212, 76},  {213, 213, 176}, {214, 214, 188},
    {215, 215, 184},
};

// The index is the unit number held in the high four bits of an entry's kind. The degree sign is a
// single Latin-1 byte, not UTF-8.
const char* const s_apcUnitLabels[13] = {"",   "'",  "m", "ft", "fms", "\xb0", "",
                                         "NM", "kt", "t", "s",  "mm",  "Hz"};

// Resource texts are numbered per data source, so the class decides which context an id belongs
// to. The two special classes have their own; the others use the chart.
const RESOURCECONTEXT2* prvContextOf(SINT cls)
{
    const xp::State& s = xp::state();
    return cls == xp::C_PSGIIO ? s.portServices : cls == xp::C_PANPHO ? s.panoramicPhotos : s.chart;
}

// Entries count from 1. A missing table, a number out of range and an empty slot all give an empty
// string, so the lookups built on this do not return null.
const char* prvEntry(const char* const* table, SINT n, SINT count)
{
    return table && n >= 1 && n <= count && table[n] ? table[n] : "";
}
} // namespace

namespace xp
{
const Language& language(SINT code)
{
    extern const PHRASE g_apEnglishPhrases[PHRASES], g_apFrenchPhrases[PHRASES], g_apSpanishPhrases[PHRASES],
        g_apGermanPhrases[PHRASES], g_apItalianPhrases[PHRASES];
    // The shared names and system texts have to exist before the language table that points at
    // them, so this static comes first.
    static const Stand s = prvStandIns();
    static const Language s_asLanguages[5] = {
        {s_apcEnglishWords, s.names, s.system, g_apEnglishPhrases},
        {s_apcFrenchWords, s.names, s.system, g_apFrenchPhrases},
        {s_apcSpanishWords, s.names, s.system, g_apSpanishPhrases},
        {s_apcGermanWords, s.names, s.system, g_apGermanPhrases},
        {s_apcItalianWords, s.names, s.system, g_apItalianPhrases},
    };
    // Codes 1 to 4 select the other languages; 0 and anything out of range fall back to English.
    return s_asLanguages[code >= 1 && code <= 4 ? code : 0];
}

std::string word(SINT n)
{
    // A phrase word is cut to 50 characters.
    return std::string(xp_GetLangString(n)).substr(0, 50);
}

std::string number(double v, const char* format)
{
    // Room for the formatter's longest number (400 digits); the text keeps 31 characters,
    // which no measured value reaches.
    char buf[4 * 101 + 32] = "";
    // Whole values are written without decimals: 5.0 becomes "5", while 12.5 goes through the
    // format. The range test must hold before the cast, since converting a double that does not
    // fit into SINT is undefined.
    if (std::floor(v) == v && std::fabs(v) < 2147483648.0)
        ut_itoa((SINT)v, buf, 10);
    else if (ut_sprintf(buf, format, v) == 0)
        buf[0] = '\0';
    return std::string(buf).substr(0, 31);
}

// Folds index and flag into one result. The flag has to be checked because the search moves the
// index even when it finds nothing.
SINT find(const XP_OBJ_DESCR* pDescr, SINT cls, U16 code)
{
    SINT index = 0, found = 0;
    xp_search_attrib_code(cls, code, pDescr, &index, &found);
    return found ? index : -1;
}

ERRORCODE name(const XP_OBJ_DESCR* pDescr, SINT cls, std::string* pName, bool* pFound)
{
    pName->clear();
    // A found attribute can still give an empty name, for example when its type is neither 7 nor
    // 8. Callers therefore test both the flag and the string.
    const SINT e = find(pDescr, cls, A_OBJNAM);
    *pFound = e >= 0;
    if (e < 0) return XP_SUCCESS;
    const XP_OBJECT_VALUE& v = pDescr->unObjValue[e];
    if (v.ucAttributeType == 7)
    {
        const SINT n = std::clamp(v.unAttributeValue.sString.iNoOfCharsInString, 0, XP_MAX_VALUES);
        pName->assign(v.unAttributeValue.sString.cString, (size_t)n);
        // The stored count may include zeros. If the count is 15 and the fifth character is zero,
        // the name has 4 characters.
        pName->resize(strnlen(pName->c_str(), (size_t)n));
        return XP_SUCCESS;
    }
    if (v.ucAttributeType != 8) return XP_SUCCESS;
    char buf[XP_TEXT_SIZE];
    // For type 8 the entry holds a text number, and the class selects the resource context. The
    // string is set even if the read fails, and the status tells the caller.
    const ERRORCODE st = xp_GetResourceText(cls, v.unAttributeValue.ulUnsignedInteger, buf);
    *pName = buf;
    return st;
}
} // namespace xp

// Looks the word up in the table of the current language held in the state, so the result changes
// when the language is switched.
const char* xp_GetLangString(SINT n)
{
    return prvEntry(xp::state().words, n, XP_WORDS);
}

const char* xp_GetLangAttributeString(SINT n)
{
    return prvEntry(xp::state().attributes, n, XP_ATTRIBUTE_NAMES);
}

const char* xp_GetLangSystemTextResourcesString(SINT n)
{
    return prvEntry(xp::state().systemTexts, n, XP_SYSTEM_TEXTS);
}

const char* xp_GetLangSystemTextResourcesTerminatedString(SINT n)
{
    return xp_GetLangSystemTextResourcesString(n);
}

// Returns 0 outside the map, which no system text uses, since the entries count from 1.
U32 xp_u32ResourceMapWord(SINT i)
{
    return i >= 0 && i < XP_RESOURCE_MAP_WORDS ? prvTables().map[i] : 0;
}

// The result points at 16 raw bytes and not at a C string; it is null when r is out of range.
const U8* xp_pucAttributeRow(SINT r)
{
    return r >= 0 && r < XP_ATTRIBUTE_ROWS ? prvTables().rows[r] : nullptr;
}

const char* xp_ch2_GetResourceTextSystem(SINT k)
{
    // Words from 1332 on are description pairs of classes and cannot be reached by a resource
    // number.
    if (k < 0 || k >= MAP_RESOURCES) return "";
    return xp_GetLangSystemTextResourcesString((SINT)prvTables().map[k]);
}

const char* xp_ch2_GetS57CodeTextShortDescription(SINT cls)
{
    // Classes 200 to 216 follow directly after 159 in the map, so class 200 is pair 160. The
    // numbers in between have no pair.
    const SINT pair = cls >= 0 && cls <= 159 ? cls : cls >= 200 && cls <= 216 ? cls - 40 : -1;
    return pair < 0 ? ""
                    : xp_GetLangSystemTextResourcesString((SINT)prvTables().map[MAP_RESOURCES + 2 * pair]);
}

const char* xp_ch2_GetS57CodeTextDetailedDescription(SINT cls)
{
    const SINT pair = cls >= 0 && cls <= 159 ? cls : cls >= 200 && cls <= 216 ? cls - 40 : -1;
    return pair < 0
               ? ""
               : xp_GetLangSystemTextResourcesString((SINT)prvTables().map[MAP_RESOURCES + 2 * pair + 1]);
}

const char* xp_GetExtendS57AttributeEncodingText(U16 code)
{
    // Code 5 reads slot 6, matching the shift with which the names were stored. A code that is too
    // large is turned into 0 and gives an empty string.
    return xp_GetLangAttributeString(code <= LAST_CODE + 1 ? code + 1 : 0);
}

const char* xp_ch2_GetAttributeEnumText(U16 code, SINT value)
{
    const Tables& t = prvTables();
    for (SINT r = 0; r < XP_ATTRIBUTE_ROWS - 1; ++r)
    {
        const U8* row = t.rows[r];
        if ((U16)(row[8] | row[9] << 8) != code) continue;
        const SINT first = row[14] | row[15] << 8;
        // Null means that this attribute has no value texts at all, which callers can tell apart
        // from an empty text.
        if (first == 0 || (row[10] != 'E' && row[10] != 'L')) return nullptr;
        // 254 and 255 are not value numbers but select two of the fixed texts. They are tested
        // before the bound below, which would otherwise refuse them.
        if (value == 254) return xp_ch2_GetResourceTextSystem(1);
        if (value > 254) return xp_ch2_GetResourceTextSystem(2);
        // A value past the attribute's texts has none (it would name another attribute's).
        if (value <= 0 || value > t.valueCount[r]) return nullptr;
        // With 3 as the resource number of value 1, value 2 is found under 3 + 2 - 1 = 4.
        return xp_ch2_GetResourceTextSystem(first + value - 1);
    }
    return nullptr;
}

// On entry *pLength is the room for characters and on return the length of the text, at least for
// the reserved numbers handled here. The buffer needs one more byte for the terminating zero.
ERRORCODE xp_ch2_GetResourceText(U16 id, const RESOURCECONTEXT2* pRes, char* out, U16* pLength)
{
    // Numbers 0 to 8 are answered from the system texts without asking the resource reader, so
    // they work with no context. The result is a warning and not XP_SUCCESS, although out is
    // filled.
    if (id <= 8)
    {
        const char* text = xp_ch2_GetResourceTextSystem(id);
        const U16 n = (U16)std::min<size_t>(strlen(text), *pLength);
        memcpy(out, text, n);
        out[n] = '\0';
        *pLength = n;
        return CH2_WARN_TEXT_RESERVED;
    }
    if (pRes == nullptr) return CH2_WARN_TEXT_MISSING;
    return xp::state().getResourceText(id, pRes, out, pLength);
}

ERRORCODE xp_GetResourceText(SINT cls, U32 id, char* out)
{
    // Emptied first, because a missing context returns without writing anything.
    out[0] = '\0';
    U16 length = XP_TEXT_SIZE - 1;
    const ERRORCODE st = xp_ch2_GetResourceText((U16)id, prvContextOf(cls), out, &length);
    // After a successful read the zero is placed by the returned length, limited to the end of the
    // buffer. The reserved texts are already terminated.
    if (st == XP_SUCCESS) out[std::min<U16>(length, XP_TEXT_SIZE - 1)] = '\0';
    return st;
}

const char* xp_GetsPlUnitLabel(SINT unit)
{
    return unit >= 0 && unit < 13 ? s_apcUnitLabels[unit] : "";
}

U8 xp_GetLayerCodeFromS57Code(U8 cls)
{
    for (const LayerRun& r : s_asLayerRuns)
        if (cls >= r.first && cls <= r.last) return r.code;
    // Reached for class 0 and for classes above 215.
    return 255;
}

double xp_ConvertMetertoFeet(double v)
{
    // The factor is a float widened to double, and so differs slightly from the double 3.28084.
    // Dropping the suffix would change the last digits of converted values. The other factors
    // written this way behave alike.
    return v * (double)3.28084f;
}
double xp_ConvertMetertoFathoms(double v)
{
    return v * (double)0.54702f;
}
double xp_ConvertFeetToMeter(double v)
{
    return v * (double)0.3048f;
}
double xp_ConvertFeetToFathoms(double v)
{
    return v * (double)0.16667f;
}
double xp_ConvertFathomsToMeters(double v)
{
    return v * (double)1.8288f;
}
double xp_ConvertFathomsToFeet(double v)
{
    return v * 6.0;
}

ERRORCODE xp_ConvertUnits(const XP_OBJ_DESCR* pDescr, SINT index, char* value, char* unit)
{
    const XP_OBJECT_VALUE& v = pDescr->unObjValue[index];
    // An entry that is not a float counts as 0, so its bytes are not misread as a number.
    double x = v.ucAttributeType == 4 ? v.unAttributeValue.fFloat : 0.0;
    const SINT u = pDescr->ucObjType[index] >> 4;
    const PL_DEPTHUNIT d = xp::state().depthUnit;
    // Units 2, 3 and 4 are metres, feet and fathoms. Only these follow the depth unit in use;
    // other units keep their number and label.
    if (u >= 2 && u <= 4)
    {
        // This test also protects the table access below, whose column is taken from d.
        if (d < PL_METERS || d > PL_FATHOMS)
        {
            strcpy(unit, "");
            strcpy(value, "0");
            return XP_SUCCESS;
        }
        typedef double (*CONVERT)(double);
        static const CONVERT s_convert[3][3] = {
            {nullptr, xp_ConvertMetertoFeet, xp_ConvertMetertoFathoms},
            {xp_ConvertFeetToMeter, nullptr, xp_ConvertFeetToFathoms},
            {xp_ConvertFathomsToMeters, xp_ConvertFathomsToFeet, nullptr},
        };
        // The row is the stored unit and the column the wanted one. A value of 10 in metres shown
        // in feet takes row 0, column 1, giving 32.8084 and the label "ft". The diagonal is null,
        // so an equal unit leaves the value untouched.
        if (const CONVERT f = s_convert[u - 2][d - 1]) x = f(x);
        strcpy(unit, xp_GetsPlUnitLabel(d + 1));
    }
    else
        strcpy(unit, xp_GetsPlUnitLabel(u));
    strcpy(value, xp::number(x, "% 4.2f").c_str());
    return XP_SUCCESS;
}

ERRORCODE xp_getstring_from_attrib_value(SINT cls, U16 code, const XP_OBJECT_VALUE* pValue, char* out)
{
    ERRORCODE st = XP_SUCCESS;
    const XP_ATTRIB_VALUE& v = pValue->unAttributeValue;
    switch (pValue->ucAttributeType)
    {
    case 1:
    case 2:
    {
        // For a list, only its first value is turned into text.
        const char* t = xp_ch2_GetAttributeEnumText(
            code, pValue->ucAttributeType == 1 ? v.ucEnum : v.sList.ucAttributeListValue[0]);
        // The lookup may return null for a value without text, which strcpy must not receive.
        strcpy(out, t ? t : "");
        break;
    }
    case 4:
        // The number is written as stored, without conversion or unit; xp_ConvertUnits is the
        // function that does both.
        strcpy(out, xp::number(v.fFloat, "% 4.2f").c_str());
        break;
    case 5:
        ut_itoa(v.slSignedInteger, out, 10);
        break;
    case 6:
        snprintf(out, 16, "%u", (unsigned)v.ulUnsignedInteger);
        break;
    case 7:
    {
        const SINT n = std::clamp(v.sString.iNoOfCharsInString, 0, XP_MAX_VALUES);
        memcpy(out, v.sString.cString, (size_t)n);
        // Stored strings have no terminating zero, so it is added here.
        out[n] = '\0';
        break;
    }
    case 8:
        st = xp_GetResourceText(cls, v.ulUnsignedInteger, out);
        break;
    default:
        // out is left as it was, so callers have to empty it beforehand.
        return XP_SUCCESS;
    }
    // A small first letter lets the text stand in the middle of a sentence. Port-service texts are
    // shown on their own and keep their capital.
    if (cls != xp::C_PSGIIO) xp_MakeStringLowerCase(out);
    return st;
}

ERRORCODE xp_search_attrib_code(SINT cls, U16 code, const XP_OBJ_DESCR* pDescr, SINT* pIndex, SINT* pFound)
{
    *pFound = 0;
    *pIndex = 0;
    // The count is limited to the size of the arrays before it is used as a loop bound.
    const SINT n = std::clamp(pDescr->iMaxLines, 0, XP_MAX_ENTRIES);
    // The object entry of the class (an attribute entry of the same number is not it).
    SINT e = 0;
    // The kind is only in the low four bits, so the unit has to be masked off. If the class is
    // absent, e ends at n and the second loop does not run.
    while (e < n && !((pDescr->ucObjType[e] & 0x0F) == XP_ENTRY_OBJECT && pDescr->uiObjCode[e] == cls))
        ++e;
    *pIndex = e;
    // Stops at the next object entry, which keeps the attributes of a master apart from those of
    // its slaves. If an attribute appears twice for one object, the first is returned.
    for (++e; e < n && (pDescr->ucObjType[e] & 0x0F) != XP_ENTRY_OBJECT; ++e)
    {
        *pIndex = e;
        if (pDescr->uiObjCode[e] == code)
        {
            *pFound = 1;
            return XP_SUCCESS;
        }
    }
    return XP_SUCCESS;
}

ERRORCODE xp_get_light_attrib_values(const XP_OBJ_DESCR* pDescr, SINT* pLitchrFound, U8* pLitchr,
                                     SINT* pColourFound, XP_OBJECT_VALUE* pColour, SINT* pSigperFound,
                                     double* pSigper, SINT* pValnmrFound, double* pValnmr)
{
    const SINT litchr = xp::find(pDescr, xp::C_LIGHTS, xp::A_LITCHR);
    const SINT colour = xp::find(pDescr, xp::C_LIGHTS, xp::A_COLOUR);
    const SINT sigper = xp::find(pDescr, xp::C_LIGHTS, xp::A_SIGPER);
    const SINT valnmr = xp::find(pDescr, xp::C_LIGHTS, xp::A_VALNMR);
    *pLitchrFound = litchr >= 0;
    *pColourFound = colour >= 0;
    *pSigperFound = sigper >= 0;
    *pValnmrFound = valnmr >= 0;
    // A value is written only when its attribute was found, so callers set defaults and read the
    // flags.
    if (litchr >= 0)
    {
        const XP_OBJECT_VALUE& v = pDescr->unObjValue[litchr];
        *pLitchr = v.ucAttributeType == 2 ? v.unAttributeValue.sList.ucAttributeListValue[0]
                                          : v.unAttributeValue.ucEnum;
    }
    if (colour >= 0) *pColour = pDescr->unObjValue[colour];
    if (sigper >= 0) *pSigper = pDescr->unObjValue[sigper].unAttributeValue.fFloat;
    if (valnmr >= 0) *pValnmr = pDescr->unObjValue[valnmr].unAttributeValue.fFloat;
    return XP_SUCCESS;
}

// Changes only a first letter from a to z; the empty string passes because its first character is
// the zero.
ERRORCODE xp_FormatTextString(char* text)
{
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = (char)(text[0] - 32);
    return XP_SUCCESS;
}

ERRORCODE xp_MakeStringLowerCase(char* text)
{
    if (text[0] >= 'A' && text[0] <= 'Z') text[0] = (char)(text[0] + 32);
    return XP_SUCCESS;
}

ERRORCODE xp_FormatLineString(const char* label, const char* value, SINT indent, char* out, SINT limit)
{
    out[0] = '\0';
    const size_t length = strlen(value);
    // The 3 stands for the blank, the colon and the blank around the label; the length of the
    // label itself is not counted. A value that does not fit leaves out empty. The sum is made in
    // 64 bits, so a large indent cannot overflow.
    if (limit <= 0 || (S64)indent + 3 + (S64)length >= limit) return XP_SUCCESS;
    // At most limit - 1 characters and the zero.
    std::string s(std::max(indent, 0), ' ');
    if (label) s += std::string(" ") + label + ": ";
    s += value;
    s.resize(std::min<size_t>(s.size(), (size_t)limit - 1));
    memcpy(out, s.c_str(), s.size() + 1);
    return XP_SUCCESS;
}

// Object descriptions: the description rules. The selector picks a single-object rule by
// class; a rule calls a phrase constructor of the current language or one of the twelve
// language-independent phrases (class descriptions, attribute names and value texts joined
// with fixed punctuation); a master description joins the texts of the master and of its
// light, fog signal and topmark by a master/slave rule.
#include "ports/xp_priv.h"
#include <cstring>

namespace
{
using xp::Text;

// Attribute codes of the rules.
enum : U16
{
    // The values are the codes that description entries carry in uiObjCode. xp::find compares
    // against them, so a changed number makes the lookup miss and the rule falls back to a shorter
    // text.
    CATACH = 7,
    CATAIR = 8,
    CATBUA = 10,
    CATCAN = 12,
    CATCHP = 14,
    CATCOA = 15,
    CATCON = 16,
    CATCRN = 18,
    CATCTR = 19,
    CATDAM = 20,
    CATDIS = 21,
    CATDOC = 22,
    CATDPG = 23,
    CATFIF = 24,
    CATGAT = 29,
    CATHAF = 30,
    CATHLK = 31,
    CATICE = 32,
    CATLMK = 36,
    CATLND = 37,
    CATMFA = 38,
    CATMOR = 39,
    CATMPA = 40,
    CATNAV = 41,
    CATOBS = 42,
    CATOFP = 43,
    CATOLB = 44,
    CATPIL = 45,
    CATPLE = 47,
    CATPRA = 48,
    CATPYL = 49,
    CATRAS = 51,
    CATREA = 52,
    CATRSC = 54,
    CATRTB = 55,
    CATRUN = 56,
    CATSCF = 57,
    CATSEA = 58,
    CATSIL = 59,
    CATSIT = 60,
    CATSIW = 61,
    CATSLC = 62,
    CATSLO = 63,
    CATVEG = 67,
    CATWAT = 68,
    CATWED = 69,
    CATWRK = 70,
    CAT_TS = 6,
    CALSGN = 5,
    DRVAL1 = 82,
    DRVAL2 = 83,
    DUNITS = 84,
    ELEVAT = 85,
    FUNCTN = 89,
    HORCLR = 92,
    HUNITS = 96,
    JRSDTN = 99,
    NATION = 106,
    NATSUR = 108,
    RESTRN = 120,
    VALDCO = 138,
    VERCLR = 146,
    ZIPCDE = 202,
    CATSER = 204,
    TELNUM = 221,
    STRNAM = 223,
    CITYNM = 224,
    COUNTY = 225,
    STANAM = 226,
};

// Which rule a class takes, with the attributes the rule reads.
enum Rule : U8
{
    // Rules up to R_TOPMARK end in a numbered xp::phrase or in the name-only text of prvRule36.
    // The rules after it are put together by the functions of this file.
    R_BUOY = 1,
    R_BEACON,
    R_DAYMARK,
    R_CARDINAL_BUOY,
    R_CARDINAL_BEACON,
    R_LIGHT,
    R_FOG,
    R_TOPMARK,
    R_LANDMARK,
    R_FUNCTION,   // 21/22: phrase 05
    R_CLEARANCE,  // 23/24 and 29: phrase 02
    R_CATEGORY,   // 25/26 and 31: phrase 04
    R_NAME,       // 27 and 36: phrase 09
    R_DANGER,     // 28: phrase 01
    R_DEPTHS,     // 30: phrase 03
    R_ATTRIBUTE,  // 32: phrase 05
    R_RESTRICTED, // 33: phrase 06
    R_VALUE,      // 34: phrase 07
    R_META,       // 35: phrase 08
    R_ROCK,       // 37: phrase 11
    R_PORT,       // 38
};

// One row ties a class to its rule, so a new class usually needs a row here and no change in the
// selector's switch.
struct RuleRow
{
    // The largest class in the table is 214, which still fits in eight bits.
    U8 cls;
    Rule rule;
    // What the two codes mean depends on the rule: two measured values for R_CLEARANCE, a value
    // and its units attribute for R_VALUE, two texts for R_RESTRICTED. They are 0 where the rule
    // names its attributes itself or needs none.
    U16 a1, a2;
};
// prvRow takes the first row that matches, so a second row for the same class would have no
// effect. The order is otherwise free. A class without a row gets the text of prvRule36.
constexpr RuleRow RULES[] = {
    {12, R_BUOY, 0, 0},
    {13, R_BUOY, 0, 0},
    {14, R_BUOY, 0, 0},
    {15, R_BUOY, 0, 0},
    {16, R_BUOY, 0, 0},
    {6, R_BEACON, 0, 0},
    {7, R_BEACON, 0, 0},
    {8, R_BEACON, 0, 0},
    {9, R_BEACON, 0, 0},
    {40, R_DAYMARK, 0, 0},
    {11, R_CARDINAL_BUOY, 0, 0},
    {5, R_CARDINAL_BEACON, 0, 0},
    {71, R_LIGHT, 0, 0},
    {56, R_FOG, 0, 0},
    {143, R_TOPMARK, 0, 0},
    {76, R_LANDMARK, 0, 0},
    {19, R_FUNCTION, FUNCTN, 0},
    {101, R_FUNCTION, CATPLE, 0},
    {131, R_FUNCTION, CATSLC, 0},
    {17, R_CLEARANCE, VERCLR, HORCLR},
    {25, R_CLEARANCE, VERCLR, HORCLR},
    {103, R_CLEARANCE, VERCLR, HORCLR},
    {94, R_CATEGORY, CATMOR, 0},
    {97, R_CATEGORY, CATOFP, 0},
    {72, R_NAME, 0, 0},
    {73, R_NAME, 0, 0},
    {96, R_DANGER, CATOBS, 0},
    {159, R_DANGER, CATWRK, 0},
    {26, R_DEPTHS, 0, 0},
    {41, R_DEPTHS, 0, 0},
    {46, R_DEPTHS, 0, 0},
    {104, R_DEPTHS, 0, 0},
    // Rule 31: the category takes the place of the class description.
    {4, R_CATEGORY, CATAIR, 0},
    {18, R_CATEGORY, CATBUA, 0},
    {39, R_CATEGORY, CATDAM, 0},
    {43, R_CATEGORY, CATDIS, 0},
    {44, R_CATEGORY, CATDPG, 0},
    {59, R_CATEGORY, CATFIF, 0},
    {62, R_CATEGORY, CATGAT, 0},
    {65, R_CATEGORY, CATHAF, 0},
    {66, R_CATEGORY, CATHLK, 0},
    {67, R_CATEGORY, CATICE, 0},
    {107, R_CATEGORY, CATPRA, 0},
    {108, R_CATEGORY, CATPYL, 0},
    {112, R_CATEGORY, CATRAS, 0},
    {123, R_CATEGORY, CATRSC, 0},
    {124, R_CATEGORY, CATRTB, 0},
    {125, R_CATEGORY, CATRUN, 0},
    {128, R_CATEGORY, CATSIL, 0},
    {129, R_CATEGORY, CATSIT, 0},
    {130, R_CATEGORY, CATSIW, 0},
    {134, R_CATEGORY, CATSCF, 0},
    // Rule 32: the attribute in brackets.
    {2, R_ATTRIBUTE, CATACH, 0},
    {3, R_ATTRIBUTE, JRSDTN, 0},
    {22, R_ATTRIBUTE, CATCAN, 0},
    {24, R_ATTRIBUTE, RESTRN, 0},
    {28, R_ATTRIBUTE, CATCHP, 0},
    {29, R_ATTRIBUTE, CATCOA, 0},
    {30, R_ATTRIBUTE, CATCON, 0},
    {33, R_ATTRIBUTE, CATCRN, 0},
    {35, R_ATTRIBUTE, CATCTR, 0},
    {45, R_ATTRIBUTE, CATDOC, 0},
    {52, R_ATTRIBUTE, RESTRN, 0},
    {68, R_ATTRIBUTE, RESTRN, 0},
    {69, R_ATTRIBUTE, RESTRN, 0},
    {77, R_ATTRIBUTE, CATLND, 0},
    {95, R_ATTRIBUTE, CATNAV, 0},
    {98, R_ATTRIBUTE, CATOLB, 0},
    {100, R_ATTRIBUTE, CATPIL, 0},
    {102, R_ATTRIBUTE, RESTRN, 0},
    {106, R_ATTRIBUTE, RESTRN, 0},
    {118, R_ATTRIBUTE, CALSGN, 0},
    {126, R_ATTRIBUTE, NATSUR, 0},
    {127, R_ATTRIBUTE, CATSEA, 0},
    {132, R_ATTRIBUTE, CATSLO, 0},
    {133, R_ATTRIBUTE, CATSLO, 0},
    {137, R_ATTRIBUTE, RESTRN, 0},
    {144, R_ATTRIBUTE, CAT_TS, 0},
    {148, R_ATTRIBUTE, RESTRN, 0},
    {149, R_ATTRIBUTE, RESTRN, 0},
    {150, R_ATTRIBUTE, RESTRN, 0},
    {155, R_ATTRIBUTE, CATVEG, 0},
    {157, R_ATTRIBUTE, CATWAT, 0},
    {158, R_ATTRIBUTE, CATWED, 0},
    // Rule 33: a restriction and a category.
    {1, R_RESTRICTED, RESTRN, CATACH},
    {92, R_RESTRICTED, RESTRN, CATMFA},
    {93, R_RESTRICTED, RESTRN, CATMPA},
    {99, R_RESTRICTED, RESTRN, CATPRA},
    {120, R_RESTRICTED, RESTRN, CATREA},
    // Rule 34: a value and its units.
    {42, R_VALUE, VALDCO, DUNITS},
    {75, R_VALUE, ELEVAT, HUNITS},
    {141, R_VALUE, DRVAL1, DUNITS},
    {154, R_ROCK, 0, 0},
    {214, R_PORT, 0, 0},
};

// Gives an empty string for class numbers 160 to 199 and above 216, which have no description
// pair.
const char* prvD(SINT cls)
{
    return xp_ch2_GetS57CodeTextShortDescription(cls);
}

// V(a): the value text of the found attribute, its first letter small (not for 214).
bool prvV(const XP_OBJ_DESCR* d, SINT cls, U16 code, std::string* pOut, ERRORCODE* pSt)
{
    // The result says whether the attribute was found, not whether it has a text: a found
    // attribute with an unknown value number returns true and an empty string. For a list only the
    // first value is turned into text.
    const SINT e = xp::find(d, cls, code);
    pOut->clear();
    if (e < 0) return false;
    // The buffer must start empty because xp_getstring_from_attrib_value writes nothing for a
    // value type it does not handle.
    char buf[XP_TEXT_SIZE] = "";
    const ERRORCODE st = xp_getstring_from_attrib_value(cls, code, &d->unObjValue[e], buf);
    // The caller's status is written on error only, so one status variable can serve several calls
    // and a later good read does not wipe out an earlier error.
    if (GP_bIsError(st)) *pSt = st;
    *pOut = buf;
    return true;
}

// U(a) of entry e: converted value, a blank and the unit label.
std::string prvU(const XP_OBJ_DESCR* d, SINT e)
{
    // xp_ConvertUnits writes at most 31 characters of number and a short label, so both buffers
    // have room. A value of 10 stored in metres and shown in metres comes back as "10 m".
    char value[64], unit[16];
    xp_ConvertUnits(d, e, value, unit);
    return std::string(value) + " " + unit;
}

// D N: the class description and the name as the phrases write it.
ERRORCODE prvDN(const XP_OBJ_DESCR* d, SINT cls, Text& t, size_t nameLimit = SIZE_MAX)
{
    // The description is written before the name is read, so it is already in t when a name error
    // makes the caller give up.
    t.add(prvD(cls));
    std::string name;
    bool found = false;
    const ERRORCODE st = xp::name(d, cls, &name, &found);
    if (GP_bIsError(st)) return st;
    // An object without a name is normal: the text is then the class description alone.
    if (!found || name.empty()) return XP_SUCCESS;
    // A name that brings its own opening quote is appended as it stands, with no blank, no closing
    // quote and no length limit.
    if (name[0] == '"') return t.add(name), XP_SUCCESS;
    // nameLimit is measured over the whole text so far, not the name alone. With a limit of 1020,
    // a description of 20 characters plus the blank and the quote make 22, which leaves 998 for
    // the name.
    t.add(" \"");
    // The text before the closing quote takes at most nameLimit characters.
    t.add(name, nameLimit > t.size() ? nameLimit - t.size() : 0).add("\"");
    return XP_SUCCESS;
}

// Common fallback of the selector: when the attributes a rule needs are absent, the text is just
// the class description and the quoted name.
ERRORCODE prvRule36(SINT cls, const XP_OBJ_DESCR* d, char* out)
{
    Text t(out);
    return prvDN(d, cls, t, 1020);
}

// Colours count only when they are stored as a list (type 2) with at least one value. An empty
// list or another value type sends the object to the fallback text instead of a colour phrase.
bool prvHasColours(const XP_OBJ_DESCR* d, SINT cls)
{
    // The search stays within the entries of cls, so in a master description the colours of a buoy
    // are not confused with those of its light. The test e >= 0 has to come first, since -1 must
    // not be used as an index.
    const SINT e = xp::find(d, cls, xp::A_COLOUR);
    return e >= 0 && d->unObjValue[e].ucAttributeType == 2 &&
           d->unObjValue[e].unAttributeValue.sList.iNoInList > 0;
}

// Picks the light phrase from which of the four attributes are present. The character decides
// first, then the colour, then the period and VALNMR. For example, a character of 2 with colours
// and a period but no VALNMR ends at phrase 4.
ERRORCODE prvLight(const XP_OBJ_DESCR* d, char* out)
{
    // Everything starts at zero because the reader fills a value only when its attribute is found.
    SINT litchrFound = 0, colourFound = 0, sigperFound = 0, valnmrFound = 0;
    U8 litchr = 0;
    XP_OBJECT_VALUE colour = {};
    double sigper = 0, valnmr = 0;
    xp_get_light_attrib_values(d, &litchrFound, &litchr, &colourFound, &colour, &sigperFound, &sigper,
                               &valnmrFound, &valnmr);
    // A colour attribute can be found and still hold an empty list. The two flags are kept apart
    // because a missing colour selects a phrase of its own, while an empty list leads to the
    // name-only text.
    const bool colours = colourFound && colour.unAttributeValue.sList.iNoInList > 0;
    // Without a character the other three attributes are not looked at.
    if (!litchrFound) return xp::phrase(20, d, out);
    // For character 1 the period has no influence; only VALNMR chooses between phrases 7 and 8.
    if (litchr == 1)
    {
        if (!colourFound) return xp::phrase(19, d, out);
        if (!colours) return prvRule36(xp::C_LIGHTS, d, out);
        return xp::phrase(valnmrFound ? 7 : 8, d, out);
    }
    // With no colour attribute the period alone decides, and VALNMR is ignored.
    if (!colourFound) return xp::phrase(sigperFound ? 17 : 18, d, out);
    if (!colours) return prvRule36(xp::C_LIGHTS, d, out);
    // Four phrases cover the complete cases: 3 with period and VALNMR, 4 with the period only, 5
    // with VALNMR only, 6 with neither.
    if (sigperFound) return xp::phrase(valnmrFound ? 3 : 4, d, out);
    return xp::phrase(valnmrFound ? 5 : 6, d, out);
}

// The language-independent phrases that rules with attributes use.
ERRORCODE prvPhrase01(SINT cls, const XP_OBJ_DESCR* d, U16 category, char* out)
{
    // Builds the description and name followed by one bracket: the category, then the sounding
    // with its attribute name and unit, then the water level, each of the last two only when
    // present.
    Text t(out);
    ERRORCODE st = prvDN(d, cls, t);
    if (GP_bIsError(st)) return st;
    std::string v;
    // Leaving before the bracket is opened keeps the text balanced when there is no category.
    if (!prvV(d, cls, category, &v, &st)) return st;
    t.add(" (").add(v);
    // The sounding goes through prvU and not prvV, because it has to be converted to the depth
    // unit in use and carry its label.
    const SINT sounding = xp::find(d, cls, xp::A_VALSOU);
    if (sounding >= 0)
        t.add(", ").add(xp_GetExtendS57AttributeEncodingText(xp::A_VALSOU)).add(":").add(prvU(d, sounding));
    // A failed value text does not stop the phrase. The bracket is still closed and the error is
    // returned at the end.
    if (prvV(d, cls, xp::A_WATLEV, &v, &st)) t.add(", ").add(v);
    t.add(")");
    return st;
}

// Writes both clearances in one bracket, each as attribute name, colon, converted value and unit.
ERRORCODE prvPhrase02(SINT cls, const XP_OBJ_DESCR* d, U16 first, U16 second, char* out)
{
    Text t(out);
    const ERRORCODE st = prvDN(d, cls, t);
    if (GP_bIsError(st)) return st;
    // The bracket is opened without a test, and the second value always brings a leading comma.
    // This works because the selector calls the phrase only when the first attribute exists.
    t.add(" (");
    const SINT a = xp::find(d, cls, first), b = xp::find(d, cls, second);
    if (a >= 0) t.add(xp_GetExtendS57AttributeEncodingText(first)).add(":").add(prvU(d, a));
    if (b >= 0) t.add(", ").add(xp_GetExtendS57AttributeEncodingText(second)).add(":").add(prvU(d, b));
    t.add(")");
    return XP_SUCCESS;
}

// Phrases 03 and 07: values in the depth unit, the units attribute, the unit label.
ERRORCODE prvValues(SINT cls, const XP_OBJ_DESCR* d, U16 first, U16 second, U16 units, char* out)
{
    // For a first value of 5, a second of 10, metres and no units attribute, the pieces "5", "-",
    // "10", " " and "m" give "(5-10 m)" after the name. When the units attribute is present, its
    // text stands before the label.
    Text t(out);
    ERRORCODE st = prvDN(d, cls, t);
    if (GP_bIsError(st)) return st;
    t.add(" (");
    // The label is filled by the first value only, and stays empty if that value is missing.
    char value[64], label[16] = "";
    const SINT a = xp::find(d, cls, first);
    if (a >= 0)
    {
        xp_ConvertUnits(d, a, value, label);
        t.add(value);
    }
    // A second code of 0 means a single value, as rule 34 uses it, and no search is made for it.
    const SINT b = second ? xp::find(d, cls, second) : -1;
    if (b >= 0)
    {
        // xp_ConvertUnits always writes a label. The second one goes to a spare buffer because the
        // label is printed once, after both values. The value buffer can be reused since its
        // earlier text is already in t.
        char unused[16];
        xp_ConvertUnits(d, b, value, unused);
        t.add("-").add(value);
    }
    std::string v;
    if (prvV(d, cls, units, &v, &st)) t.add(" ").add(v);
    t.add(" ").add(label).add(")");
    return st;
}

// The category text stands where other phrases have the class description, and the quoted name
// follows.
ERRORCODE prvPhrase04(SINT cls, const XP_OBJ_DESCR* d, U16 code, char* out)
{
    Text t(out);
    ERRORCODE st = XP_SUCCESS;
    std::string v;
    if (prvV(d, cls, code, &v, &st)) t.add(v);
    std::string name;
    bool found = false;
    // The name has a status of its own, so that reading it successfully does not hide an error
    // left in st by the category text.
    const ERRORCODE nst = xp::name(d, cls, &name, &found);
    if (GP_bIsError(nst)) return nst;
    // Same quoting as in prvDN: a name that already starts with a quote is taken unchanged.
    if (found && !name.empty()) t.add(name[0] == '"' ? name : " \"" + name + "\"");
    return st;
}

// If the attribute is missing, only the description and name remain. The landmark rule relies on
// this, as it calls the phrase without testing for FUNCTN first.
ERRORCODE prvPhrase05(SINT cls, const XP_OBJ_DESCR* d, U16 code, char* out)
{
    Text t(out);
    ERRORCODE st = prvDN(d, cls, t);
    if (GP_bIsError(st)) return st;
    std::string v;
    if (prvV(d, cls, code, &v, &st)) t.add(" (").add(v).add(")");
    return st;
}

// With texts x and y the bracket reads "(x, y)" when both are found, "(x)" or "(y)" when only one
// is. The selector makes sure that at least one exists, so the bracket is not left empty for lack
// of both.
ERRORCODE prvPhrase06(SINT cls, const XP_OBJ_DESCR* d, U16 first, U16 second, char* out)
{
    Text t(out);
    ERRORCODE st = prvDN(d, cls, t);
    if (GP_bIsError(st)) return st;
    std::string a, b;
    // Both reads happen before anything is written, because the comma depends on the pair. prvV
    // empties its string when nothing is found, so adding b later does no harm.
    const bool bA = prvV(d, cls, first, &a, &st), bB = prvV(d, cls, second, &b, &st);
    t.add(" (");
    if (bA)
    {
        t.add(a);
        if (bB) t.add(", ").add(b);
    }
    else
        t.add(b);
    t.add(")");
    return st;
}

// Phrase 04 with the landmark category, followed by the function in brackets when there is one.
ERRORCODE prvPhrase10(SINT cls, const XP_OBJ_DESCR* d, char* out)
{
    ERRORCODE st = prvPhrase04(cls, d, CATLMK, out);
    if (GP_bIsError(st)) return st;
    // A new Text starts at the terminating zero of the first, so it appends. The length has to be
    // taken after phrase 04 has finished.
    Text t(out + strlen(out));
    std::string v;
    if (prvV(d, cls, FUNCTN, &v, &st)) t.add(" (").add(v).add(")");
    return st;
}

// The text starts with a fixed system text instead of the class description and carries no object
// name.
ERRORCODE prvPhrase11(SINT cls, const XP_OBJ_DESCR* d, char* out)
{
    Text t(out);
    t.add(xp_GetLangSystemTextResourcesString(1408));
    const SINT e = xp::find(d, cls, xp::A_WATLEV);
    ERRORCODE st = XP_SUCCESS;
    // ucEnum is meaningful only for a single enumerated value (type 1); for other types the same
    // bytes hold something else.
    if (e >= 0 && d->unObjValue[e].ucAttributeType == 1)
    {
        const U8 level = d->unObjValue[e].unAttributeValue.ucEnum;
        std::string v;
        // Only levels 3, 4 and 5 are put in brackets. Level 2, for instance, leaves the heading
        // alone.
        if (level >= 3 && level <= 5 && prvV(d, cls, xp::A_WATLEV, &v, &st)) t.add(" (").add(v).add(")");
    }
    return st;
}

// The port-service text: name, telephone, address parts, each when found.
ERRORCODE prvPort(const XP_OBJ_DESCR* d, char* out)
{
    Text t(out);
    // The fixed class matters twice in the lookups: value texts of this class keep their capital
    // first letter, and resource texts are read from the port-service context instead of the
    // chart's.
    const SINT cls = xp::C_PSGIIO;
    ERRORCODE st = XP_SUCCESS;
    std::string name;
    bool found = false;
    st = xp::name(d, cls, &name, &found);
    if (GP_bIsError(st)) return st;
    // The name is written without quotes here, followed by a blank as separator.
    if (found && !name.empty()) t.add(name).add(" ");
    std::string v;
    // Errors of single parts are collected here while the loop goes on, so one unreadable part
    // does not suppress the rest. The last error is the one returned.
    ERRORCODE last = XP_SUCCESS;
    if (prvV(d, cls, TELNUM, &v, &last)) t.add(v).add(" - ");
    // The list order is the order of the printed address. Each part found brings its own trailing
    // blank, so missing parts leave no gaps.
    for (U16 code : {STRNAM, CITYNM, STANAM, COUNTY, NATION})
        if (prvV(d, cls, code, &v, &last)) t.add(v).add(" ");
    if (prvV(d, cls, ZIPCDE, &v, &last)) t.add(v);
    return last;
}

// Returns a null pointer for a class without a row; the selector treats that as the fallback rule,
// not as an error.
const RuleRow* prvRow(SINT cls)
{
    for (const RuleRow& r : RULES)
        if (r.cls == cls) return &r;
    return nullptr;
}

// The first-letter capital of a part of a master sentence.
std::string prvCapital(const char* s)
{
    // Works on a copy and changes only the letters a to z. An accented first letter or an empty
    // string passes through unchanged.
    std::string c = s;
    if (!c.empty() && c[0] >= 'a' && c[0] <= 'z') c[0] = (char)(c[0] - 32);
    return c;
}
} // namespace

// The class is passed separately because one description can hold several objects. The
// master/slave function calls this with the light, fog signal or topmark class on the same
// description, and the lookups then read that object's entries.
ERRORCODE xp_IdentifyTextStringRule(SINT cls, XP_OBJ_DESCR* pDescr, char* out)
{
    // Emptied first, so that the early return below leaves a valid string.
    out[0] = '\0';
    // These classes have no row, so without this test they would get a description through the
    // fallback rule.
    if (cls >= 81 && cls <= 90) return XP_SUCCESS; // meta objects: the empty text
    const RuleRow* r = prvRow(cls);
    const XP_OBJ_DESCR* d = pDescr;
    if (r == nullptr) return prvRule36(cls, d, out);
    switch (r->rule)
    {
    case R_BUOY:
        return prvHasColours(d, cls) ? xp::phrase(1, d, out) : prvRule36(cls, d, out);
    case R_BEACON:
        return prvHasColours(d, cls) ? xp::phrase(2, d, out) : prvRule36(cls, d, out);
    case R_DAYMARK:
        return prvHasColours(d, cls) ? xp::phrase(11, d, out) : prvRule36(cls, d, out);
    case R_CARDINAL_BUOY:
        // The presence of the category is enough here; its value is not examined before the phrase
        // is called.
        return xp::find(d, cls, xp::A_CATCAM) >= 0 ? xp::phrase(12, d, out) : prvRule36(cls, d, out);
    case R_CARDINAL_BEACON:
        return xp::find(d, cls, xp::A_CATCAM) >= 0 ? xp::phrase(13, d, out) : prvRule36(cls, d, out);
    case R_LIGHT:
        return prvLight(d, out);
    case R_FOG:
        // Fog signals have a phrase for either case and do not use the name-only fallback.
        return xp::phrase(xp::find(d, cls, xp::A_CATFOG) >= 0 ? 9 : 21, d, out);
    case R_TOPMARK:
        // A topmark needs both its shape and its colours; with only one of them the text is
        // description and name.
        return xp::find(d, cls, xp::A_TOPSHP) >= 0 && prvHasColours(d, cls) ? xp::phrase(10, d, out)
                                                                            : prvRule36(cls, d, out);
    case R_LANDMARK:
        // With a category, the category replaces the class description. Without one, the
        // description stays and the function, if any, follows in brackets.
        return xp::find(d, cls, CATLMK) >= 0 ? prvPhrase10(cls, d, out) : prvPhrase05(cls, d, FUNCTN, out);
    case R_FUNCTION:
    case R_ATTRIBUTE:
        return xp::find(d, cls, r->a1) >= 0 ? prvPhrase05(cls, d, r->a1, out) : prvRule36(cls, d, out);
    case R_CLEARANCE:
        return xp::find(d, cls, r->a1) >= 0 ? prvPhrase02(cls, d, r->a1, r->a2, out) : prvRule36(cls, d, out);
    case R_CATEGORY:
        return xp::find(d, cls, r->a1) >= 0 ? prvPhrase04(cls, d, r->a1, out) : prvRule36(cls, d, out);
    case R_DANGER:
        return xp::find(d, cls, r->a1) >= 0 ? prvPhrase01(cls, d, r->a1, out) : prvRule36(cls, d, out);
    case R_DEPTHS:
        // The first depth is required. An object with only DRVAL2 gets the fallback text.
        return xp::find(d, cls, DRVAL1) >= 0 ? prvValues(cls, d, DRVAL1, DRVAL2, DUNITS, out)
                                             : prvRule36(cls, d, out);
    case R_RESTRICTED:
        // One of the two attributes is enough, since phrase 06 copes with either one missing.
        return xp::find(d, cls, r->a1) >= 0 || xp::find(d, cls, r->a2) >= 0
                   ? prvPhrase06(cls, d, r->a1, r->a2, out)
                   : prvRule36(cls, d, out);
    case R_VALUE:
        return xp::find(d, cls, r->a1) >= 0 ? prvValues(cls, d, r->a1, 0, r->a2, out)
                                            : prvRule36(cls, d, out);
    // No presence test is needed, because phrase 11 leaves out the bracket itself when the water
    // level is missing.
    case R_ROCK:
        return prvPhrase11(cls, d, out);
    case R_PORT:
        return prvPort(d, out);
    case R_META:
        return XP_SUCCESS;
    // A row with R_NAME gives the same text as no row at all.
    case R_NAME:
    default:
        return prvRule36(cls, d, out);
    }
}

// Writes the text of the rule and closes it with phrase 16. The text buffer must hold XP_TEXT_SIZE
// characters, and the status returned is that of the rule.
ERRORCODE xp_GetNaturalLanguageString_SingleObject(XP_OBJ_DESCR* pDescr, char* text)
{
    // An empty description is treated as class 0, so uiObjCode is not read when it holds no entry.
    const SINT cls = pDescr->iMaxLines > 0 ? pDescr->uiObjCode[0] : 0;
    const ERRORCODE st = xp_IdentifyTextStringRule(cls, pDescr, text);
    char stop[XP_TEXT_SIZE];
    xp::phrase(16, pDescr, stop);
    // A topmark's text already ends with its full stop.
    const size_t n = strlen(text), m = strlen(stop);
    // The comparison looks at the last m characters: for a topmark text ending in "." and a stop
    // of ".", nothing is added. Testing n >= m first keeps the pointer from falling before the
    // start of the text. The limit leaves one place for the terminating zero.
    if (!(cls == xp::C_TOPMAR && m > 0 && n >= m && strcmp(text + n - m, stop) == 0))
        Text(text + n).add(stop, XP_TEXT_SIZE - 1 - n);
    return st;
}

// Finds the row that fits the slaves recorded while loading, then joins the parts it lists. On an
// error the function returns before text is written, because the sentence is gathered in s first.
ERRORCODE xp_GetNaturalLanguageString_MasterSlaveObject(XP_OBJ_DESCR* pDescr, char* text)
{
    const XP_MASTER_RELATION_INFO& m = pDescr->sMasterRelationInfo;
    struct Row
    {
        // The number of slaves is compared as well as the three flags, because a wreck point of
        // interest raises the count but has no flag.
        U8 slaves, light, fog, top;
        const char* parts; // M master, L light, F fog, T topmark, P point of interest, 4 5 6 joining
    };
    // A master with a light and a topmark has the values 2, 1, 0, 1 and so takes "M4L6T": master,
    // phrase 14, light, phrase 16, topmark. One slave with no flag set can only be the point of
    // interest and takes "M6P".
    static const Row ROWS[] = {{3, 1, 1, 1, "M4L5F6T"}, {2, 1, 0, 1, "M4L6T"}, {2, 0, 1, 1, "M4F6T"},
                               {2, 1, 1, 0, "M4L5F6"},  {1, 1, 0, 0, "M4L6"},  {1, 0, 1, 0, "M4F6"},
                               {1, 0, 0, 1, "M6T"},     {0, 0, 0, 0, "M6"},    {1, 0, 0, 0, "M6P"}};
    const Row* row = nullptr;
    // No two rows hold the same four values, so at most one matches and the loop needs no early
    // exit.
    for (const Row& r : ROWS)
        if (r.slaves == m.ucNoofSlaves && r.light == m.isLightPresent && r.fog == m.isFogSignalPresent &&
            r.top == m.isTopMarkPresent)
            row = &r;
    // A combination outside the table counts as success and leaves text as the caller passed it,
    // so the caller has to initialise the buffer.
    if (row == nullptr) return XP_SUCCESS;
    std::string s;
    ERRORCODE st = XP_SUCCESS;
    for (const char* p = row->parts; *p; ++p)
    {
        char part[XP_TEXT_SIZE] = "";
        switch (*p)
        {
        case 'M':
            st = xp_IdentifyTextStringRule(pDescr->iMaxLines > 0 ? pDescr->uiObjCode[0] : 0, pDescr, part);
            break;
        case 'L':
            st = xp_IdentifyTextStringRule(xp::C_LIGHTS, pDescr, part);
            break;
        case 'F':
            st = xp_IdentifyTextStringRule(xp::C_FOGSIG, pDescr, part);
            break;
        case 'T':
            st = xp_IdentifyTextStringRule(xp::C_TOPMAR, pDescr, part);
            break;
        case 'P':
            st = prvRule36(xp::C_POIWRK, pDescr, part);
            break;
        default:
            // The digit is an offset from phrase 10: '4' calls phrase 14, '5' phrase 15 and '6'
            // phrase 16.
            st = xp::phrase(*p - '0' + 10, pDescr, part);
            break;
        }
        if (GP_bIsError(st)) return st;
        const bool capital = *p == 'T' || *p == 'P';
        // Phrase 16 is the full stop and follows the previous word directly; the other parts are
        // separated by one blank. Topmark and point of interest come after that stop, which is why
        // they start with a capital.
        if (*p != '6' && !s.empty()) s += " ";
        s += capital ? prvCapital(part) : std::string(part);
    }
    Text(text).add(s);
    return st;
}

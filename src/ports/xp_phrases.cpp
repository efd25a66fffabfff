// Object descriptions: the 22 phrase constructors of each language. Each constructor is one
// row of a template in the language's word order:
//   Wn   phrase word n                 _     a blank
//   Ck   the COLOUR values c as W(c + k), joined by "-"
//   L    the light character of LITCHR v: W(v + 92) for v up to 20, else W(v + 88)
//   P R  SIGPER and VALNMR: whole numbers in decimal, others "% 3.1f"
//   N    a blank and the quoted name (a name that begins with a quote as it is)
//   B K  the buoy or beacon class word W(b + 117), W(b + 129) of the first object
//   Sb Sk St Sc Sf   BOYSHP + 149, BCNSHP + 157, TOPSHP + 164, CATCAM + 138, CATFOG + 117
//   D    the short description of the first object's class
//   [..] only when every value inside is there
// A value from the card outside its words gives no word.
#include "ports/xp_priv.h"
#include <cstring>
#include <algorithm>

namespace
{
constexpr const char* ENGLISH[xp::PHRASES] = {
    "D",
    "[C41_]B[_Sb][N]",
    "[C54_]K[_Sk][N]",
    "[C28_][L]_W3_W13_W4[_P]_W5_W14_W6[_R]_W7",
    "[C28_][L]_W3_W13_W4[_P]_W5",
    "[C28_][L]_W3_W13_W6[_R]_W7",
    "[C28_][L]_W3",
    "[C15_]W8_W13_W6[_R]_W7",
    "[C15_]W8",
    "Sf_W9",
    "[C67_]W11[St]W1",
    "[C80_]W10[N]",
    "[Sc]_W128[N]",
    "[Sc]_W134[N]",
    "W12",
    "W14",
    "W1",
    "[L_]W3_W13_W4[_P]_W5",
    "[L_]W3",
    "W8",
    "W3",
    "W9",
};

// French and Spanish: the article and the noun first, the colours last.
constexpr const char* FRENCH[xp::PHRASES] = {
    ENGLISH[0],
    "B[_Sb][_C41][N]",
    "K[_Sk][_C54][N]",
    "W15_W3[_L][_C28]_W13_W4[_P]_W5_W14_W6[_R]_W7",
    "W15_W3[_L][_C28]_W13_W4[_P]_W5",
    "W15_W3[_L][_C28]_W13_W6[_R]_W7",
    "W15_W3[_L][_C28]",
    "W15_W8[_C15]_W13_W6[_R]_W7",
    "W15_W8[_C15]",
    "W9_Sf",
    "W11[_C67][St]W1",
    "W10[_C80][N]",
    "W128[_Sc][N]",
    "W134[_Sc][N]",
    ENGLISH[14],
    ENGLISH[15],
    ENGLISH[16],
    "W15_W3[_L]_W13_W4[_P]_W5",
    "W15_W3[_L]",
    "W15_W8",
    "W15_W3",
    ENGLISH[21],
};

// German light characters are compound nouns that hold the word for light.
constexpr const char* GERMAN[xp::PHRASES] = {
    ENGLISH[0],
    ENGLISH[1],
    ENGLISH[2],
    "[C28_][L]_W4[_P]_W5_W6[_R]_W7",
    "[C28_][L]_W4[_P]_W5",
    "[C28_][L]_W6[_R]_W7",
    "[C28_][L]",
    "[C15_]W8_W6[_R]_W7",
    ENGLISH[8],
    ENGLISH[9],
    ENGLISH[10],
    ENGLISH[11],
    ENGLISH[12],
    ENGLISH[13],
    "W13",
    "W13",
    ENGLISH[16],
    "[L_]W4[_P]_W5",
    "[L_]",
    ENGLISH[19],
    ENGLISH[20],
    ENGLISH[21],
};

constexpr const char* ITALIAN[xp::PHRASES] = {
    ENGLISH[0],
    FRENCH[1],
    FRENCH[2],
    "W3[_L][_C28]_W15_W4[_P]_W5_W14_W6[_R]_W7",
    "W3[_L][_C28]_W15_W4[_P]_W5",
    "W3[_L][_C28]_W15_W6[_R]_W7",
    "W3[_L][_C28]",
    "W8[_C15]_W15_W6[_R]_W7",
    "W8[_C15]",
    FRENCH[9],
    FRENCH[10],
    FRENCH[11],
    FRENCH[12],
    FRENCH[13],
    "W13",
    ENGLISH[15],
    ENGLISH[16],
    "W3[_L]_W15_W4[_P]_W5",
    "W3[_L]",
    ENGLISH[19],
    ENGLISH[20],
    ENGLISH[21],
};

// By the module's language code; Spanish has the French composition with its own words.
constexpr const char* const* TEMPLATES[5] = {ENGLISH, FRENCH, FRENCH, GERMAN, ITALIAN};

// The class whose attributes a constructor reads (0: the first object's).
SINT prvClassOf(SINT n)
{
    switch (n)
    {
    case 9:
        return xp::C_FOGSIG;
    case 10:
        return xp::C_TOPMAR;
    case 11:
        return xp::C_DAYMAR;
    case 12:
        return xp::C_BOYCAR;
    case 13:
        return xp::C_BCNCAR;
    default:
        return 0;
    }
}

// The values one constructor may use.
struct Values
{
    const XP_OBJ_DESCR* d;
    SINT cls; // the class searched
    SINT first;
    // The light: from the first LIGHTS object.
    SINT litchrFound = 0, colourFound = 0, sigperFound = 0, valnmrFound = 0;
    U8 litchr = 0;
    XP_OBJECT_VALUE colour = {};
    double sigper = 0, valnmr = 0;
    ERRORCODE status = XP_SUCCESS;
};

// W(v + offset) for v within lo .. hi; "" outside.
std::string prvWordOf(SINT v, SINT offset, SINT lo, SINT hi)
{
    return v >= lo && v <= hi ? xp::word(v + offset) : std::string();
}

// The enumerated value of an attribute of the searched class, or -1.
SINT prvEnum(const Values& v, U16 code)
{
    const SINT e = xp::find(v.d, v.cls, code);
    if (e < 0) return -1;
    const XP_OBJECT_VALUE& x = v.d->unObjValue[e];
    if (x.ucAttributeType == 2)
        return x.unAttributeValue.sList.iNoInList > 0 ? x.unAttributeValue.sList.ucAttributeListValue[0] : -1;
    return x.ucAttributeType == 1 ? x.unAttributeValue.ucEnum : -1;
}

std::string prvColours(const XP_OBJECT_VALUE& colour, SINT k)
{
    std::string s;
    const SINT n = std::clamp(colour.unAttributeValue.sList.iNoInList, 0, XP_MAX_VALUES);
    for (SINT i = 0; i < n; ++i)
    {
        const std::string w = prvWordOf(colour.unAttributeValue.sList.ucAttributeListValue[i], k, 1, 13);
        if (w.empty()) continue;
        if (!s.empty()) s += "-";
        s += w;
    }
    return s;
}

// One token's text ("" when its value is not there); pos moves past the token.
std::string prvToken(Values& v, const char* t, size_t* pos)
{
    auto numberAt = [&]()
    {
        SINT n = 0;
        while (t[*pos] >= '0' && t[*pos] <= '9')
            n = n * 10 + (t[(*pos)++] - '0');
        return n;
    };
    const char c = t[(*pos)++];
    switch (c)
    {
    case '_':
        return " ";
    case 'W':
        return xp::word(numberAt());
    case 'D':
        return xp_ch2_GetS57CodeTextShortDescription(v.first);
    case 'C':
    {
        const SINT k = numberAt();
        if (v.cls == xp::C_LIGHTS)
            return v.colourFound && v.colour.ucAttributeType == 2 ? prvColours(v.colour, k) : std::string();
        const SINT e = xp::find(v.d, v.cls, xp::A_COLOUR);
        return e >= 0 && v.d->unObjValue[e].ucAttributeType == 2 ? prvColours(v.d->unObjValue[e], k)
                                                                 : std::string();
    }
    case 'L':
        if (!v.litchrFound) return std::string();
        return v.litchr <= 20 ? prvWordOf(v.litchr, 92, 2, 20) : prvWordOf(v.litchr, 88, 21, 29);
    case 'P':
        return v.sigperFound ? xp::number(v.sigper, "% 3.1f") : std::string();
    case 'R':
        return v.valnmrFound ? xp::number(v.valnmr, "% 3.1f") : std::string();
    case 'B':
        return prvWordOf(v.first, 117, 12, 16);
    case 'K':
        return prvWordOf(v.first, 129, 6, 9);
    case 'N':
    {
        std::string name;
        bool found = false;
        const ERRORCODE st = xp::name(v.d, v.cls, &name, &found);
        if (GP_bIsError(st)) v.status = st;
        if (!found || name.empty()) return std::string();
        return name[0] == '"' ? " " + name : " \"" + name + "\"";
    }
    case 'S':
    {
        const char which = t[(*pos)++];
        switch (which)
        {
        case 'b':
            return prvWordOf(prvEnum(v, xp::A_BOYSHP), 149, 1, 8);
        case 'k':
            return prvWordOf(prvEnum(v, xp::A_BCNSHP), 157, 1, 7);
        case 't':
            return prvWordOf(prvEnum(v, xp::A_TOPSHP), 164, 1, 32);
        case 'c':
            return prvWordOf(prvEnum(v, xp::A_CATCAM), 138, 1, 4);
        default:
            return prvWordOf(prvEnum(v, xp::A_CATFOG), 117, 1, 10);
        }
    }
    default:
        return std::string();
    }
}

// The text of a template from pos up to its end or the closing bracket of the group.
std::string prvRun(Values& v, const char* t, size_t* pos, bool* pComplete)
{
    std::string s;
    *pComplete = true;
    while (t[*pos] && t[*pos] != ']')
    {
        if (t[*pos] == '[')
        {
            ++*pos;
            bool complete = true;
            const std::string group = prvRun(v, t, pos, &complete);
            if (t[*pos] == ']') ++*pos;
            if (complete) s += group;
            continue;
        }
        const bool bValue = t[*pos] != '_' && t[*pos] != 'W';
        const std::string part = prvToken(v, t, pos);
        if (bValue && part.empty()) *pComplete = false;
        s += part;
    }
    return s;
}

template <int LANGUAGE, int N> ERRORCODE prvPhrase(const XP_OBJ_DESCR* pDescr, char* out)
{
    Values v{pDescr, prvClassOf(N), pDescr->iMaxLines > 0 ? (SINT)pDescr->uiObjCode[0] : 0};
    if (v.cls == 0) v.cls = v.first;
    if ((N >= 3 && N <= 8) || (N >= 17 && N <= 20))
    {
        v.cls = xp::C_LIGHTS;
        xp_get_light_attrib_values(pDescr, &v.litchrFound, &v.litchr, &v.colourFound, &v.colour,
                                   &v.sigperFound, &v.sigper, &v.valnmrFound, &v.valnmr);
    }
    // The fog-signal phrase needs its category; without one nothing is written.
    if (N == 9 && prvEnum(v, xp::A_CATFOG) < 0) return XP_SUCCESS;
    size_t pos = 0;
    bool complete = true;
    const std::string s = prvRun(v, TEMPLATES[LANGUAGE][N], &pos, &complete);
    xp::Text(out).add(s);
    return v.status;
}

} // namespace

#define XP_PHRASES(L)                                                                                        \
    {                                                                                                        \
        prvPhrase<L, 0>, prvPhrase<L, 1>, prvPhrase<L, 2>, prvPhrase<L, 3>, prvPhrase<L, 4>,                 \
            prvPhrase<L, 5>, prvPhrase<L, 6>, prvPhrase<L, 7>, prvPhrase<L, 8>, prvPhrase<L, 9>,             \
            prvPhrase<L, 10>, prvPhrase<L, 11>, prvPhrase<L, 12>, prvPhrase<L, 13>, prvPhrase<L, 14>,        \
            prvPhrase<L, 15>, prvPhrase<L, 16>, prvPhrase<L, 17>, prvPhrase<L, 18>, prvPhrase<L, 19>,        \
            prvPhrase<L, 20>, prvPhrase<L, 21>                                                               \
    }

namespace xp
{
extern const PHRASE g_apEnglishPhrases[PHRASES] = XP_PHRASES(0);
extern const PHRASE g_apFrenchPhrases[PHRASES] = XP_PHRASES(1);
extern const PHRASE g_apSpanishPhrases[PHRASES] = XP_PHRASES(2);
extern const PHRASE g_apGermanPhrases[PHRASES] = XP_PHRASES(3);
extern const PHRASE g_apItalianPhrases[PHRASES] = XP_PHRASES(4);

ERRORCODE phrase(SINT n, const XP_OBJ_DESCR* pDescr, char* out)
{
    const PHRASE* table = state().phrases ? state().phrases : g_apEnglishPhrases;
    return n >= 0 && n < PHRASES ? table[n](pDescr, out) : XP_SUCCESS;
}
} // namespace xp

// What only the object-description files share: the module state, the bounded text the
// sentences are built in, and the lookups the rules and constructors use.
#pragma once
#include "ports/gp_xp.h"
#include <string>

namespace xp
{
// Kit codes the rules name.
enum : U16
{
    A_CATCAM = 11,
    A_CATFOG = 26,
    A_COLOUR = 72,
    A_BCNSHP = 1,
    A_BOYSHP = 2,
    A_LITCHR = 101,
    A_MARSYS = 103,
    A_OBJNAM = 109,
    A_SIGPER = 128,
    A_TOPSHP = 135,
    A_VALNMR = 142,
    A_VALSOU = 143,
    A_WATLEV = 151,
};
enum : U8
{
    C_BCNCAR = 5,
    C_BOYCAR = 11,
    C_DAYMAR = 40,
    C_FOGSIG = 56,
    C_LIGHTS = 71,
    C_TOPMAR = 143,
    C_POIWRK = 213,
    C_PSGIIO = 214,
    C_PANPHO = 215,
};

typedef ERRORCODE (*PHRASE)(const XP_OBJ_DESCR* pDescr, char* out);
constexpr int PHRASES = 22;

// The module variables; read and written under the module lock.
struct State
{
    const char* const* words = nullptr;       // xp_CurrentTable (1-based)
    const char* const* attributes = nullptr;  // xp_CurrentAttributeTable
    const char* const* systemTexts = nullptr; // xp_CurrentSystemTextResourcesTable
    const PHRASE* phrases = nullptr;          // pfPhraseConstr
    RESOURCECONTEXT2* chart = nullptr;
    RESOURCECONTEXT2* portServices = nullptr;
    RESOURCECONTEXT2* panoramicPhotos = nullptr;
    PL_DEPTHUNIT depthUnit = PL_METERS;
    U8 objectType = 0; // loading state of the store
    XP_GET_ATTRIBUTE getAttribute = nullptr;
    XP_GET_RESOURCE_TEXT getResourceText = nullptr;
};
State& state(void);

// Tables of one language.
struct Language
{
    const char* const* words;
    const char* const* attributes;
    const char* const* systemTexts;
    const PHRASE* phrases;
};
const Language& language(SINT code);

// A sentence under construction in a caller's 1024 bytes: appends stop at 1023 characters.
class Text
{
  public:
    explicit Text(char* buffer) : p_(buffer) { p_[0] = '\0'; }
    Text& add(const char* s, size_t max = SIZE_MAX)
    {
        for (size_t i = 0; s && s[i] && i < max && n_ < XP_TEXT_SIZE - 1; ++i)
            p_[n_++] = s[i];
        p_[n_] = '\0';
        return *this;
    }
    Text& add(const std::string& s, size_t max = SIZE_MAX) { return add(s.c_str(), max); }
    size_t size() const { return n_; }
    const char* str() const { return p_; }

  private:
    char* p_;
    size_t n_ = 0;
};

// Phrase word n (1 .. 198) of the current language, at most 50 characters; "" outside.
std::string word(SINT n);
// A number as the descriptions write it: whole numbers in decimal, others by the format.
std::string number(double v, const char* format);
// The found attribute of the first object of a class: its entry index, or -1.
SINT find(const XP_OBJ_DESCR* pDescr, SINT cls, U16 code);
// The object's name (resource text of OBJNAM, or its stored characters): found, the status.
ERRORCODE name(const XP_OBJ_DESCR* pDescr, SINT cls, std::string* pName, bool* pFound);
// A phrase constructor of the current language.
ERRORCODE phrase(SINT n, const XP_OBJ_DESCR* pDescr, char* out);
} // namespace xp

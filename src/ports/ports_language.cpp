// The languages of the port services and of the object descriptions, from the system
// language: one table for both.
#include "ports/gp_bluep.h"
#include "ports/gp_xp.h"
#include "system/language.h"

namespace
{
struct LanguageRow
{
    S32 system;
    S32 portServices;
    SINT descriptions;
};
constexpr LanguageRow LANGUAGES[] = {
    {LANGUAGE_FRENCH, BP_LANGUAGE_FRENCH, XP_LANGUAGE_FRENCH},
    {LANGUAGE_GERMAN, BP_LANGUAGE_GERMAN, XP_LANGUAGE_GERMAN},
    {LANGUAGE_ITALIAN, BP_LANGUAGE_ITALIAN, XP_LANGUAGE_ITALIAN},
    {LANGUAGE_SPANISH, BP_LANGUAGE_SPANISH, XP_LANGUAGE_SPANISH},
};

// Every other system language reads English.
const LanguageRow& prvRow(S32 systemLanguage)
{
    static constexpr LanguageRow ENGLISH = {LANGUAGE_ENGLISH, BP_LANGUAGE_ENGLISH, XP_LANGUAGE_ENGLISH};
    for (const LanguageRow& r : LANGUAGES)
        if (r.system == systemLanguage) return r;
    return ENGLISH;
}
} // namespace

S32 BP_s32LanguageOfSystem(S32 systemLanguage)
{
    return prvRow(systemLanguage).portServices;
}

SINT XP_s32LanguageOfSystem(S32 systemLanguage)
{
    return prvRow(systemLanguage).descriptions;
}

// The case-blind compares of the edit dialogs: A to Z fold, no other byte does, bytes compare
// unsigned, and the bounded form always compares its first character.
#include "navedit/t_nav_edit.h"
#include <gtest/gtest.h>

TEST(NavEditCompares, CaseBlindAndBounded)
{
    struct CASE
    {
        const char *a, *b;
        U32 n; // 0xFFFFFFFF: the unbounded compare
        S32 result;
    } cases[] = {
        {"abc", "ABD", 0xFFFFFFFFu, -1},
        {"ABC", "abc", 0xFFFFFFFFu, 0},
        {"abd", "ABC", 0xFFFFFFFFu, 1},
        {"ab", "abc", 0xFFFFFFFFu, -1},
        {"\xC4", "\xE4", 0xFFFFFFFFu, -1}, // bytes above 127 are not folded
        {"\xE4", "a", 0xFFFFFFFFu, 1},     // and compare unsigned
        {"[", "a", 0xFFFFFFFFu, -1},       // '[' stays below 'a'; folding 'A'..'Z' only
        {"Sklv photos", "sklv", 4, 0},
        {"Sklx", "sklv", 4, 1},
        {"Quorveline", "QUORVELINE extra", 10, 0},
        {"ab", "ax", 0, 0}, // one character, as with 1
        {"ab", "bx", 0, -1},
        {"", "", 5, 0},
    };
    for (const CASE& k : cases)
    {
        const S32 r = k.n == 0xFFFFFFFFu ? T_NAV_EDIT_s32StrcmpIgnoreCase(k.a, k.b)
                                         : T_NAV_EDIT_s32StrncmpIgnoreCase(k.a, k.b, k.n);
        EXPECT_EQ(k.result, r) << k.a << " " << k.b << " " << k.n;
    }
}

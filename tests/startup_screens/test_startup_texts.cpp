// Texts of the start-up screens that come from stored records: the serial number of the
// System Status view and the personal lines of the splash.
#include "system/h_database.h"
#include "tasks/t_startup.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
void prvSet(const char* id, const U32* value)
{
    const FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
    if (value)
        (void)H_DATABASE_bUpdateEverythingU32(fcid, *value, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    else
        H_DATABASE_vDeleteEntry(fcid);
}

// An unset part (0xFFFFFFFF, as a new unit's header holds it) is no number to show.
TEST(StartupTexts, SerialNumberShowsDashesUntilEveryPartIsSet)
{
    const U32 unset = 0xFFFFFFFFu, a = 1234, b = 5, c = 678, zero = 0;
    const struct
    {
        const U32 *sedu, *seiu, *senu;
        const char* text;
    } cases[] = {
        {&a, &b, &c,
         "0123405"
         "0678"},
        {&zero, &zero, &zero, "00000000000"},
        {nullptr, &b, &c, "-----"},
        {&unset, &unset, &unset, "-----"},
        {&a, &unset, &c, "-----"},
        {&a, &b, &unset, "-----"},
    };
    for (const auto& k : cases)
    {
        prvSet("SEDU", k.sedu);
        prvSet("SEIU", k.seiu);
        prvSet("SENU", k.senu);
        char text[32];
        T_STARTUP_vFormatSerialNumber(text, sizeof text);
        EXPECT_STREQ(text, k.text);
    }
}

TEST(StartupTexts, PersonalRecordSplitsIntoAtMostFourLines)
{
    const struct
    {
        const char* record;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"Boat", {"Boat"}},
        {"Owner\x03\x03Phone", {"Owner", "", "Phone"}},
        {"a\x03"
         "b\x03"
         "c\x03"
         "d\x03"
         "e",
         {"a", "b", "c", "d"}},
        {"end\x03", {"end", ""}},
    };
    for (const auto& k : cases)
    {
        const char* starts[4];
        U32 lengths[4];
        const U32 n = T_STARTUP_u32SplitPersonalLines(k.record, starts, lengths);
        std::vector<std::string> got;
        for (U32 i = 0; i < n; ++i)
            got.emplace_back(starts[i], lengths[i]);
        EXPECT_EQ(got, k.lines) << k.record;
    }
}
} // namespace

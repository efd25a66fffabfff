// The claims check (scripts/claims.sh) on a copy of the tree: the tree as it is holds, and each
// kind of claim broken once fails the check with that claim named.
#include <gtest/gtest.h>
#include <string>
#include "support/shell_run.h"
#include "support/temp_dirs.h"

TEST(Claims, TheTreeHoldsAndEachBrokenClaimFailsNamed)
{
    const std::string tree = ShellRun_sQuote(TempDirs_sRoot() + "/claims_tree");
    // What the check reads: the two notes, the Makefile, CMakeLists.txt and the folders they name.
    const std::string copy = "rm -rf " + tree + " && mkdir -p " + tree + " && cd " +
                             ShellRun_sQuote(LORVAT_SOURCE_DIR) +
                             " && cp -r ARCHITECTURE.md README.md Makefile CMakeLists.txt scripts src tests "
                             "tools data bench fuzz cmake " +
                             tree + " && cd " + tree;
    const std::string check =
        "bash " + ShellRun_sQuote(std::string(LORVAT_SOURCE_DIR) + "/scripts/claims.sh") + " .";

    ShellRun_Result clean = ShellRun_tRun(copy + " && " + check);
    EXPECT_EQ(clean.status, 0) << clean.out;

    struct Case
    {
        const char* edit;  // a shell command run in the copy
        const char* named; // the failure line the check must print
    };
    const Case cases[] = {
        // A function's file: the note names the file the section came from.
        {"sed -i 's|`src/chart/t_chart_setup.cpp`|`src/chart/t_chart.cpp`|' ARCHITECTURE.md",
         "function: T_CHART_vSetupCharts is not defined in src/chart/t_chart.cpp"},
        // A task started that the table does not list; a task row whose module is elsewhere.
        {"sed -i 's/T_BAROMETER_vMain, STUB/T_BAROMETER_vMain, REAL/' src/lsvc/gen/tasks.def",
         "task table: BARTASK of tasks.def is missing"},
        {"sed -i 's|`tasks/t_tone`|`system/t_tone`|' ARCHITECTURE.md",
         "task table: TONETASK: no module src/system/t_tone"},
        // A thread started in a module the thread list does not name.
        {"echo 'static void prvSpin() { std::thread([] {}).detach(); }' >> src/ui/t_viewkey.cpp",
         "threads: src/ui/t_viewkey.cpp starts a thread the list does not name"},
        // The lock order turned round where it is stated, against a note in the code; a name
        // that is no mutex.
        {"sed -i 's|^// order: RES_NAV_DATA RES_STATIC_TRACK|// order: RES_STATIC_TRACK RES_NAV_DATA|' "
         "src/lsvc/gen/mutexes.def",
         "mutex order: RES_NAV_DATA before RES_STATIC_TRACK is not in src/lsvc/gen/mutexes.def"},
        {"sed -i 's|^// order: RES_NAV_DATA RES_STATIC_TRACK|// order: RES_NAV_DATA RES_STATIC_TRACKS|' "
         "src/lsvc/gen/mutexes.def",
         "mutex order: RES_STATIC_TRACKS is not a row of src/lsvc/gen/mutexes.def"},
        // The floors of the check and of the layout tree apart; a folder the tree does not show;
        // a module moved out of the folder the tree puts it in.
        {"sed -i 's/^  graphics /  graphic /' scripts/layers.sh",
         "floors: the layout tree shows lsvc zuriderev graphics platform system, scripts/layers.sh has lsvc "
         "zuriderev graphic platform system"},
        {"mkdir src/newfolder && touch src/newfolder/x.h",
         "floors: src/newfolder/ is not in the layout tree"},
        {"mv src/lsvc/h_memory.h src/lsvc/h_memory.cpp src/system/",
         "floors: the layout tree puts h_memory in src/lsvc/, which has no such module"},
        // A make command the Makefile does not have, and a variable it does not take.
        {"sed -i 's/`make run FRESH=1`/`make start FRESH=1`/' README.md",
         "make command: make start is not a Makefile target"},
        {"sed -i 's/`make run FRESH=1`/`make run FRESHLY=1`/' README.md",
         "make command: FRESHLY is not a Makefile variable"},
        // A path the notes name that is gone, and a module named alone that is in no folder.
        {"rm tools/gen/lakepng.cpp", "path: tools/gen/lakepng.cpp names nothing in the tree"},
        {"sed -i 's/`t_nmea_port`/`t_nmea_ports`/' ARCHITECTURE.md",
         "path: module t_nmea_ports is in no folder of src/"},
    };
    for (const Case& c : cases)
    {
        ShellRun_Result r = ShellRun_tRun(copy + " && " + c.edit + " && " + check);
        EXPECT_EQ(r.status, 1) << c.edit << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("claims: ") + c.named), std::string::npos) << c.named << "\n"
                                                                                    << r.out;
    }
    ShellRun_tRun("rm -rf " + tree);
}

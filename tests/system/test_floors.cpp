// The floor check (scripts/layers.sh): on a copy of the tree, the floors fail on an include from
// above them in any form it is written, and task code may include up; on object files, a floor
// fails on a symbol that only a higher floor defines.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <utility>
#include "support/shell_run.h"
#include "support/temp_dirs.h"

namespace
{
const std::string s_script = std::string(LORVAT_SOURCE_DIR) + "/scripts/layers.sh";
} // namespace

TEST(Floors, AnIncludeFromAboveFailsTheCheckAndTaskCodeMayCallUp)
{
    const std::string tree = TempDirs_sRoot() + "/floors_src";
    ASSERT_EQ(
        ShellRun_tRun("rm -rf '" + tree + "' && cp -r '" + LORVAT_SOURCE_DIR + "/src' '" + tree + "'").status,
        0);
    ShellRun_Result clean = ShellRun_tRun("bash '" + s_script + "' '" + tree + "'");
    ASSERT_EQ(clean.status, 0) << clean.out;

    struct Case
    {
        const char* file;   // below src/
        const char* header; // included at its top
        bool bFails;
    };
    const Case cases[] = {
        {"system/h_database.cpp", "ui/u_view.h", true},         // the store, a task folder
        {"system/model.cpp", "tasks/t_startup.h", true},        // the store, the start-up task
        {"lsvc/h_memory.cpp", "graphics/g_bmp.h", true},        // the allocator, graphics
        {"platform/dd_sd.cpp", "system/h_database.h", true},    // a driver, the store
        {"zuriderev/ch2attr.cpp", "graphics/g_bmp.h", true},    // the chart reader, graphics
        {"zuriderev/ch2attr.cpp", "zuriderev/u_poly.h", false}, // the clipper it is built on
        {"tasks/t_startup.cpp", "nav/u_nav.h", false},          // a task calls up
    };
    for (const Case& c : cases)
    {
        const std::string path = tree + "/" + c.file;
        const std::string saved = path + ".saved";
        ASSERT_EQ(ShellRun_tRun("cp '" + path + "' '" + saved + "' && sed -i '1i #include \"" +
                                std::string(c.header) + "\"' '" + path + "'")
                      .status,
                  0);
        ShellRun_Result r = ShellRun_tRun("bash '" + s_script + "' '" + tree + "'");
        EXPECT_EQ(r.status, c.bFails ? 1 : 0) << c.file << " -> " << c.header << "\n" << r.out;
        const std::string named = std::string("upward include: ") + c.file + " -> " + c.header;
        EXPECT_EQ(r.out.find(named) != std::string::npos, c.bFails) << r.out;
        ASSERT_EQ(ShellRun_tRun("mv '" + saved + "' '" + path + "'").status, 0);
    }
    ShellRun_tRun("rm -rf '" + tree + "'");
}

// Each form an include can take is resolved to its header as the compiler finds it (beside the
// including file, then from src/) and judged by that header's folder.
TEST(Floors, EveryIncludeFormIsJudgedByTheHeaderItResolvesTo)
{
    const std::string tree = TempDirs_sRoot() + "/floors_forms";
    ASSERT_EQ(
        ShellRun_tRun("rm -rf '" + tree + "' && cp -r '" + LORVAT_SOURCE_DIR + "/src' '" + tree + "'").status,
        0);
    // A header of a floor's own subfolder that shares its path with a task folder's: a quoted
    // name finds it beside the including file first, a bracketed one does not.
    ASSERT_EQ(
        ShellRun_tRun("mkdir -p '" + tree + "/platform/ui' && touch '" + tree + "/platform/ui/u_view.h'")
            .status,
        0);

    struct Case
    {
        const char* file;   // below src/
        const char* line;   // put at its top
        const char* header; // the upward header it is reported as; nullptr: it passes
    };
    const Case cases[] = {
        {"system/h_database.cpp", "#include <ui/u_view.h>", "ui/u_view.h"},
        {"system/h_database.cpp", "#include \"../ui/u_view.h\"", "ui/u_view.h"},
        {"system/h_database.cpp", "#include \"./../ui/u_view.h\"", "ui/u_view.h"},
        {"system/h_database.cpp", "#include \"../system/../tasks/t_startup.h\"", "tasks/t_startup.h"},
        {"system/h_database.cpp", "#  include   \"ui/u_view.h\"", "ui/u_view.h"},
        {"system/h_database.cpp", "  #include<ui/u_view.h>", "ui/u_view.h"},
        {"lsvc/gen/lsvc.cpp", "#include \"../../ui/u_view.h\"", "ui/u_view.h"}, // up from a subfolder
        {"platform/dd_sd.cpp", "#include <ui/u_view.h>", "ui/u_view.h"},
        {"platform/dd_sd.cpp", "#include \"ui/u_view.h\"", nullptr}, // platform/ui/u_view.h
        {"system/model.cpp", "#include \"h_database.h\"", nullptr},  // its own folder
        {"lsvc/gen/lsvc.cpp", "#include \"lsvc.h\"", nullptr},       // its own subfolder
        // Generated headers (in build/gen, not under src/) sit on their folder's floor.
        {"zuriderev/ch2attr.cpp", "#include \"graphics/texts.h\"", "graphics/texts.h"},
        {"system/model.cpp", "#include \"graphics/texts.h\"", nullptr},
        {"system/model.cpp", "#include \"tasks/t_generated.h\"", "tasks/t_generated.h"},
        {"platform/dd_sd.cpp", "#include <linux/i2c-dev.h>", nullptr},   // a system header
        {"tasks/t_startup.cpp", "#include \"../ui/u_view.h\"", nullptr}, // a task calls up
    };
    for (const Case& c : cases)
    {
        const std::string path = tree + "/" + c.file;
        const std::string saved = path + ".saved";
        FILE* f = fopen((path + ".top").c_str(), "w");
        ASSERT_NE(f, nullptr);
        fprintf(f, "%s\n", c.line);
        fclose(f);
        ASSERT_EQ(ShellRun_tRun("cp '" + path + "' '" + saved + "' && cat '" + path + ".top' '" + saved +
                                "' > '" + path + "' && rm '" + path + ".top'")
                      .status,
                  0);
        ShellRun_Result r = ShellRun_tRun("bash '" + s_script + "' '" + tree + "'");
        if (c.header != nullptr)
        {
            EXPECT_EQ(r.status, 1) << c.file << ": " << c.line << "\n" << r.out;
            const std::string named = std::string("upward include: ") + c.file + " -> " + c.header + "\n";
            EXPECT_NE(r.out.find(named), std::string::npos) << c.line << "\n" << r.out;
        }
        else
        {
            EXPECT_EQ(r.status, 0) << c.file << ": " << c.line << "\n" << r.out;
        }
        ASSERT_EQ(ShellRun_tRun("mv '" + saved + "' '" + path + "'").status, 0);
    }
    ShellRun_tRun("rm -rf '" + tree + "'");
}

// The symbol check on a small tree of objects laid out as CMake lays out the core library's:
// a declaration written by hand in the store for a navigation function fails it.
TEST(Floors, ASymbolOnlyAHigherFloorDefinesFailsTheSymbolCheck)
{
    const std::string dir = TempDirs_sRoot() + "/floors_objects";
    ASSERT_EQ(ShellRun_tRun("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").status, 0);
    // x.cpp (the store) calls a navigation function by a declaration of its own, defined in
    // y.cpp. Both emit the inline function weak; z.cpp (the store too) needs it by name: as
    // x.cpp defines it on the store's floor, that is not upward.
    const char* shared = "inline int FIXTURE_nShared() { static int n; return ++n; }\n";
    const std::pair<const char*, std::string> files[] = {
        {"x.cpp", std::string(shared) +
                      "void T_NAV_vFixtureCall();\n"
                      "void H_FIXTURE_vCaller() { T_NAV_vFixtureCall(); FIXTURE_nShared(); }\n"},
        {"y.cpp", std::string(shared) + "void T_NAV_vFixtureCall() { FIXTURE_nShared(); }\n"},
        {"z.cpp", "int FIXTURE_nShared();\nint H_FIXTURE_nUser() { return FIXTURE_nShared(); }\n"},
    };
    for (const auto& [name, text] : files)
    {
        FILE* f = fopen((dir + "/" + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text.c_str(), f);
        fclose(f);
    }
    ShellRun_Result cc = ShellRun_tRun(
        "cd '" + dir + "' && c++ -c x.cpp -o x.o && c++ -c y.cpp -o y.o && c++ -c z.cpp -o z.o");
    ASSERT_EQ(cc.status, 0) << cc.out;

    struct Case
    {
        const char* definer; // where y.cpp's object is placed, below CMakeFiles/lorvat_core.dir
        bool bFails;
    };
    const Case cases[] = {
        {"src/nav/y.cpp", true},     // a task folder
        {"gen/nav/y.cpp", true},     // generated into a task folder
        {"src/system/y.cpp", false}, // the same floor
        {"src/lsvc/y.cpp", false},   // a lower floor
    };
    const std::string build = dir + "/build";
    const std::string objs = build + "/CMakeFiles/lorvat_core.dir";
    for (const Case& c : cases)
    {
        const std::string def = objs + "/" + c.definer + ".o";
        ASSERT_EQ(ShellRun_tRun("rm -rf '" + build + "' && mkdir -p '" + objs + "/src/system' && cp '" + dir +
                                "/x.o' '" + objs + "/src/system/x.cpp.o' && cp '" + dir + "/z.o' '" + objs +
                                "/src/system/z.cpp.o' && mkdir -p \"$(dirname '" + def + "')\" && cp '" +
                                dir + "/y.o' '" + def + "'")
                      .status,
                  0);
        ShellRun_Result r = ShellRun_tRun("bash '" + s_script + "' --symbols '" + build + "' '" +
                                          LORVAT_SOURCE_DIR + "/src'");
        EXPECT_EQ(r.status, c.bFails ? 1 : 0) << c.definer << "\n" << r.out;
        const std::string from = std::string(c.definer).rfind("src/", 0) == 0 ? c.definer + 4 : c.definer;
        const std::string named =
            "upward symbol: system/x.cpp needs T_NAV_vFixtureCall() from " + from + "\n";
        EXPECT_EQ(r.out.find(named) != std::string::npos, c.bFails) << r.out;
        EXPECT_EQ(r.out.find("FIXTURE_nShared"), std::string::npos) << r.out;
    }
    ShellRun_tRun("rm -rf '" + dir + "'");
}

TEST(Floors, TheCoreLibraryNeedsNothingFromAboveItsFloors)
{
    const std::string build = LORVAT_BINARY_DIR;
    if (ShellRun_tRun("test -d '" + build + "/CMakeFiles/lorvat_core.dir'").status != 0)
        GTEST_SKIP() << "no core library objects in " << build;
    ShellRun_Result r =
        ShellRun_tRun("bash '" + s_script + "' --symbols '" + build + "' '" + LORVAT_SOURCE_DIR + "/src'");
    EXPECT_EQ(r.status, 0) << r.out;
}

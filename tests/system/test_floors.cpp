// The floor check (scripts/layers.sh) on a copy of the tree: the store, the services placed
// on a floor and the chart reader fail on an include from above them; system's tasks may
// include the task folders.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include "support/temp_dirs.h"

namespace
{
struct Result
{
    int status;
    std::string out;
};

Result s_run(const std::string& cmd)
{
    Result r{-1, ""};
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (p == nullptr) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p) != nullptr)
        r.out += buf;
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

const std::string s_script = std::string(LORVAT_SOURCE_DIR) + "/scripts/layers.sh";
} // namespace

TEST(Floors, AnIncludeFromAboveFailsTheCheckAndTaskCodeMayCallUp)
{
    const std::string tree = TempDirs_sRoot() + "/floors_src";
    ASSERT_EQ(s_run("rm -rf '" + tree + "' && cp -r '" + LORVAT_SOURCE_DIR + "/src' '" + tree + "'").status,
              0);
    Result clean = s_run("bash '" + s_script + "' '" + tree + "'");
    ASSERT_EQ(clean.status, 0) << clean.out;

    struct Case
    {
        const char* file;   // below src/
        const char* header; // included at its top
        bool bFails;
    };
    const Case cases[] = {
        {"system/h_database.cpp", "ui/u_view.h", true},        // the store, a task folder
        {"system/model.cpp", "tasks/t_startup.h", true},      // the store, a task of its own folder
        {"lsvc/h_memory.cpp", "graphics/g_bmp.h", true},     // placed on the service layer
        {"platform/dd_sd.cpp", "system/h_database.h", true},   // a driver, the store
        {"zuriderev/ch2attr.cpp", "graphics/g_bmp.h", true},   // the chart reader, graphics
        {"zuriderev/ch2attr.cpp", "zuriderev/u_poly.h", false}, // the clipper it is built on
        {"tasks/t_startup.cpp", "nav/u_nav.h", false},        // a task calls up
    };
    for (const Case& c : cases)
    {
        const std::string path = tree + "/" + c.file;
        const std::string saved = path + ".saved";
        ASSERT_EQ(s_run("cp '" + path + "' '" + saved + "' && sed -i '1i #include \"" +
                        std::string(c.header) + "\"' '" + path + "'")
                      .status,
                  0);
        Result r = s_run("bash '" + s_script + "' '" + tree + "'");
        EXPECT_EQ(r.status, c.bFails ? 1 : 0) << c.file << " -> " << c.header << "\n" << r.out;
        const std::string named = std::string("upward include: ") + c.file + " -> " + c.header;
        EXPECT_EQ(r.out.find(named) != std::string::npos, c.bFails) << r.out;
        ASSERT_EQ(s_run("mv '" + saved + "' '" + path + "'").status, 0);
    }
    s_run("rm -rf '" + tree + "'");
}

// Card path lookup on the host root: FAT matches names without regard to case, the host's
// folders do not, and every card or data-directory open goes through this lookup.
#include "platform/dd_path.h"
#include "lsvc/linux_fs.h"
#include "support/dev_root.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

extern DevRoot* g_pRoot;

namespace
{
class DdPath : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char* dir : {"mnt/mmc1/DdPath/Charts", "mnt/mmc1/DdPath/Empty", "usr/lorvat/DdPath/Lakes"})
            ASSERT_EQ(system(("mkdir -p '" + g_pRoot->Path(dir) + "'").c_str()), 0);
        for (const char* file : {"mnt/mmc1/DdPath/Charts/Abc.NV2", "mnt/mmc1/DdPath/Charts/lower.nv2",
                                 "mnt/mmc1/DdPath/Charts/Dup.nv2", "mnt/mmc1/DdPath/Charts/DUP.NV2",
                                 "usr/lorvat/DdPath/Lakes/GRID.TXT"})
            g_pRoot->Write(file, "x");
    }
    void TearDown() override
    {
        (void)system(
            ("rm -rf '" + g_pRoot->Path("mnt/mmc1") + "' '" + g_pRoot->Path("usr/lorvat/DdPath") + "'")
                .c_str());
    }
};

struct CASE
{
    const char* pcPath;
    const char* pcExpected; // "@" stands for the host root, "%" for the data directory
};
const CASE aCases[] = {
    // exact, and case-different at each depth and at all of them
    {"/mnt/mmc1/DdPath/Charts/Abc.NV2", "@/mnt/mmc1/DdPath/Charts/Abc.NV2"},
    {"/mnt/mmc1/DdPath/Charts/abc.nv2", "@/mnt/mmc1/DdPath/Charts/Abc.NV2"},
    {"/mnt/mmc1/DDPATH/Charts/lower.nv2", "@/mnt/mmc1/DdPath/Charts/lower.nv2"},
    {"/mnt/mmc1/ddpath/CHARTS/ABC.nv2", "@/mnt/mmc1/DdPath/Charts/Abc.NV2"},
    {"/usr/lorvat/ddpath/lakes/grid.txt", "%/DdPath/Lakes/GRID.TXT"},
    // the exact name wins over a sibling that differs only in case
    {"/mnt/mmc1/ddpath/charts/Dup.nv2", "@/mnt/mmc1/DdPath/Charts/Dup.nv2"},
    {"/mnt/mmc1/ddpath/charts/DUP.NV2", "@/mnt/mmc1/DdPath/Charts/DUP.NV2"},
    // a missing name stays as given: in a folder that exists, under a missing folder, first
    {"/mnt/mmc1/DdPath/Charts/new.nv2", "@/mnt/mmc1/DdPath/Charts/new.nv2"},
    {"/mnt/mmc1/DDPATH/CHARTS/new.nv2", "@/mnt/mmc1/DdPath/Charts/new.nv2"},
    {"/mnt/mmc1/ddpath/NoSuch/abc.nv2", "@/mnt/mmc1/DdPath/NoSuch/abc.nv2"},
    {"/mnt/mmc1/ddpath/empty/Charts/abc.nv2", "@/mnt/mmc1/DdPath/Empty/Charts/abc.nv2"},
    {"/mnt/mmc1/nothing/charts", "@/mnt/mmc1/nothing/charts"},
    {"/mnt/mmc1/DdPath/charts/NoSuch/Deeper/abc.nv2", "@/mnt/mmc1/DdPath/Charts/NoSuch/Deeper/abc.nv2"},
    // below a file nothing matches
    {"/mnt/mmc1/ddpath/charts/abc.nv2/x", "@/mnt/mmc1/DdPath/Charts/Abc.NV2/x"},
    // "." and ".." stay, and what follows them is matched in the folder they name
    {"/mnt/mmc1/ddpath/./charts/../CHARTS/abc.nv2", "@/mnt/mmc1/DdPath/./Charts/../Charts/Abc.NV2"},
    {"/mnt/mmc1/DdPath/Charts/../Charts/Abc.NV2", "@/mnt/mmc1/DdPath/Charts/../Charts/Abc.NV2"},
    // empty components and a closing '/' go
    {"/mnt/mmc1//ddpath//charts/", "@/mnt/mmc1/DdPath/Charts"},
    {"/mnt/mmc1/DdPath//Charts/Abc.NV2", "@/mnt/mmc1/DdPath/Charts/Abc.NV2"},
    // the prefix alone, with and without its '/'
    {"/mnt/mmc1", "@/mnt/mmc1"},
    {"/mnt/mmc1/", "@/mnt/mmc1"},
    {"/usr/lorvat", "%"},
    {"/usr/lorvat/", "%"},
    // other paths are not touched
    {"/mnt/mmc10/ddpath", "/mnt/mmc10/ddpath"},
    {"/mnt/mmc", "/mnt/mmc"},
    {"/tmp/DdPath", "/tmp/DdPath"},
    {"ddpath/charts", "ddpath/charts"},
};

std::string prvExpected(const CASE& c)
{
    std::string expected = c.pcExpected;
    if (expected[0] == '@') expected = g_pRoot->Dir() + expected.substr(1);
    if (expected[0] == '%') expected = g_pRoot->Path("usr/lorvat") + expected.substr(1);
    return expected;
}

TEST_F(DdPath, ResolvesEachComponentCaseBlindAndLeavesTheRestAsGiven)
{
    for (const CASE& c : aCases)
        EXPECT_EQ(DD_PATH_sResolve(c.pcPath), prvExpected(c)) << c.pcPath;
    EXPECT_EQ(DD_PATH_sResolve(nullptr), "");
}

// Inside a batch every lookup, asked once or again (and in a batch within it), answers as it does
// alone; what the batch saw is forgotten when it ends.
TEST_F(DdPath, ABatchAnswersAsEachLookupAloneAndForgetsAtItsEnd)
{
    {
        DD_PATH_Batch batch;
        for (int pass = 0; pass < 2; ++pass)
            for (const CASE& c : aCases)
            {
                EXPECT_EQ(DD_PATH_sResolve(c.pcPath), prvExpected(c)) << c.pcPath << " pass " << pass;
                DD_PATH_Batch inner;
                EXPECT_EQ(DD_PATH_sResolve(c.pcPath), prvExpected(c)) << c.pcPath << " inner";
            }
        // Nothing is to change while a batch lives: a file made meanwhile is not seen.
        g_pRoot->Write("mnt/mmc1/DdPath/Charts/NEW.NV2", "x");
        EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc1/DdPath/Charts/new.nv2"),
                  g_pRoot->Path("mnt/mmc1/DdPath/Charts/new.nv2"));
    }
    EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc1/DdPath/Charts/new.nv2"),
              g_pRoot->Path("mnt/mmc1/DdPath/Charts/NEW.NV2"));
    DD_PATH_Batch again;
    EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc1/ddpath/charts/new.nv2"),
              g_pRoot->Path("mnt/mmc1/DdPath/Charts/NEW.NV2"));
}

// A path's attributes (folder, file, none) are those of the path it resolves to, alone and in a
// batch whose lookups already checked it; a symbolic link answers for what it points to.
TEST_F(DdPath, AttributesAreThoseOfTheResolvedPathInABatchOrNot)
{
    const std::string charts = g_pRoot->Path("mnt/mmc1/DdPath/Charts");
    ASSERT_EQ(symlink(charts.c_str(), g_pRoot->Path("mnt/mmc1/DdPath/ToCharts").c_str()), 0);
    ASSERT_EQ(symlink((charts + "/Abc.NV2").c_str(), g_pRoot->Path("mnt/mmc1/DdPath/ToFile").c_str()), 0);
    ASSERT_EQ(symlink((charts + "/gone").c_str(), g_pRoot->Path("mnt/mmc1/DdPath/Dangling").c_str()), 0);
    std::vector<std::string> paths = {"/mnt/mmc1/ddpath/TOCHARTS", "/mnt/mmc1/DdPath/ToCharts/abc.nv2",
                                      "/mnt/mmc1/DdPath/ToFile", "/mnt/mmc1/ddpath/dangling",
                                      "/mnt/mmc1/DdPath/Charts/Abc.NV2/x"};
    for (const CASE& c : aCases)
        paths.push_back(c.pcPath);
    for (int batched = 0; batched < 2; ++batched)
    {
        std::unique_ptr<DD_PATH_Batch> batch(batched ? new DD_PATH_Batch : nullptr);
        for (int pass = 0; pass < 2; ++pass)
            for (const std::string& p : paths)
                EXPECT_EQ(DD_PATH_u8Attributes(p.c_str()),
                          FS_GetFileAttributes(DD_PATH_sResolve(p.c_str()).c_str()))
                    << p << (batched ? " in a batch" : "") << " pass " << pass;
    }
    EXPECT_EQ(DD_PATH_u8Attributes("/mnt/mmc1/ddpath/tocharts"), 16);
    EXPECT_EQ(DD_PATH_u8Attributes("/mnt/mmc1/ddpath/tofile"), 0);
    EXPECT_EQ(DD_PATH_u8Attributes("/mnt/mmc1/ddpath/dangling"), 255);
}

// Once a batch has read a folder, the names in it are answered from that read instead of an lstat
// each: files, folders, links to either and a dangling one, missing names, names below a file and
// "." and "..", asked exactly and in another case, give what they give outside a batch.
TEST_F(DdPath, NamesInAFolderTheBatchHasReadAnswerAsAloneOutsideIt)
{
    const std::string charts = g_pRoot->Path("mnt/mmc1/DdPath/Charts");
    ASSERT_EQ(symlink(charts.c_str(), g_pRoot->Path("mnt/mmc1/DdPath/ToCharts").c_str()), 0);
    ASSERT_EQ(symlink((charts + "/Abc.NV2").c_str(), g_pRoot->Path("mnt/mmc1/DdPath/ToFile").c_str()), 0);
    ASSERT_EQ(symlink((charts + "/gone").c_str(), g_pRoot->Path("mnt/mmc1/DdPath/Dangling").c_str()), 0);
    std::vector<std::string> paths;
    for (const char* name : {"Charts", "CHARTS", "Empty", "ToCharts", "tocharts", "ToFile", "Dangling", "dangling",
                             "NoSuch", ".", "..", "Charts/Abc.NV2", "Charts/abc.nv2", "Charts/DUP.NV2",
                             "Charts/Dup.NV2", "Charts/new.nv2", "Charts/Abc.NV2/x", "ToCharts/lower.nv2",
                             "ToCharts/LOWER.NV2", "ToFile/x", "Empty/x", "Charts/..", "Charts/./lower.nv2"})
        paths.push_back(std::string("/mnt/mmc1/DdPath/") + name);
    std::vector<std::string> resolved;
    std::vector<unsigned char> attributes;
    for (const std::string& p : paths)
    {
        resolved.push_back(DD_PATH_sResolve(p.c_str()));
        attributes.push_back(DD_PATH_u8Attributes(p.c_str()));
    }
    DD_PATH_Batch batch;
    std::vector<std::string> names;
    for (const char* folder : {"/mnt/mmc1", "/mnt/mmc1/DdPath", "/mnt/mmc1/DdPath/Charts", "/mnt/mmc1/DdPath/Empty",
                               "/mnt/mmc1/DdPath/ToCharts"})
        EXPECT_TRUE(DD_PATH_bList(folder, &names)) << folder;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < paths.size(); ++i)
        {
            EXPECT_EQ(DD_PATH_u8Attributes(paths[i].c_str()), attributes[i]) << paths[i] << " pass " << pass;
            EXPECT_EQ(DD_PATH_sResolve(paths[i].c_str()), resolved[i]) << paths[i] << " pass " << pass;
        }
    EXPECT_EQ(attributes[0], 16);
    EXPECT_EQ(attributes[5], 0);
    EXPECT_EQ(attributes[6], 255);
}

// A folder's listing is scandir's in alphasort order without "." and "..", alone and in a batch
// (where the same read then serves the case-blind lookups in it); a missing folder or a file
// cannot be listed.
TEST_F(DdPath, AListingIsScandirsInAlphasortOrder)
{
    g_pRoot->Write("mnt/mmc1/DdPath/Charts/b.nv2", "x");
    g_pRoot->Write("mnt/mmc1/DdPath/Charts/a.nv2", "x");
    for (int batched = 0; batched < 2; ++batched)
    {
        std::unique_ptr<DD_PATH_Batch> batch(batched ? new DD_PATH_Batch : nullptr);
        for (const char* folder : {"/mnt/mmc1/ddpath/charts", "/mnt/mmc1/DdPath/Empty/", "/mnt/mmc1/DdPath",
                                   "/mnt/mmc1/ddpath/nosuch", "/mnt/mmc1/DdPath/Charts/Abc.NV2"})
        {
            std::vector<std::string> expected;
            struct dirent** list = nullptr;
            const int n = scandir(DD_PATH_sResolve(folder).c_str(), &list, nullptr, alphasort);
            for (int i = 0; i < n; ++i)
            {
                if (strcmp(list[i]->d_name, ".") != 0 && strcmp(list[i]->d_name, "..") != 0)
                    expected.push_back(list[i]->d_name);
                free(list[i]);
            }
            free(list);
            for (int pass = 0; pass < 2; ++pass)
            {
                std::vector<std::string> got = {"kept"};
                EXPECT_EQ(DD_PATH_bList(folder, &got), n >= 0) << folder;
                expected.insert(expected.begin(), "kept");
                EXPECT_EQ(got, expected) << folder << (batched ? " in a batch" : "") << " pass " << pass;
                expected.erase(expected.begin());
            }
        }
        EXPECT_EQ(DD_PATH_sResolve("/mnt/mmc1/ddpath/charts/ABC.nv2"),
                  g_pRoot->Path("mnt/mmc1/DdPath/Charts/Abc.NV2"));
    }
}

// A whole file set looked up from one read of its folder gives what each lookup alone gives.
TEST_F(DdPath, ANameListAnswersAsEachLookupWould)
{
    const std::vector<std::string> names = {"abc.nv2", "Abc.NV2", "DUP.NV2", "dup.nv2", "new.nv2"};
    for (const char* folder : {"/mnt/mmc1/ddpath/CHARTS/", "/mnt/mmc1/DdPath/Charts",
                               "/mnt/mmc1/DdPath/Empty/", "/mnt/mmc1/NoSuch/", "/usr/lorvat/ddpath/lakes"})
    {
        const std::vector<std::string> got = DD_PATH_vResolveIn(folder, names);
        ASSERT_EQ(got.size(), names.size());
        for (size_t i = 0; i < names.size(); ++i)
        {
            const std::string one = DD_PATH_sResolve((std::string(folder) + "/" + names[i]).c_str());
            struct stat st;
            EXPECT_EQ(got[i], lstat(one.c_str(), &st) == 0 ? one : "") << folder << names[i];
        }
    }
    // Outside the cards and the data directory names match exactly only, as they are opened.
    const std::string host = g_pRoot->Path("mnt/mmc1/DdPath/Charts");
    EXPECT_EQ(DD_PATH_vResolveIn(host.c_str(), {"Abc.NV2", "abc.nv2"}),
              (std::vector<std::string>{host + "/Abc.NV2", ""}));
}
} // namespace

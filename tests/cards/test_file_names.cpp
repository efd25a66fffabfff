// Device roots, composed names, extensions and cuts, in the system's path form.
#include "cards/u_file.h"
#include "support/temp_dirs.h"
#include "lsvc/h_memory.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// Takes over the returned name: copies it, then gives it back through H_MEMORY_vFree. A null
// result becomes the text <null>, so refusals compare like any other name.
std::string Take(char* p)
{
    if (!p) return "<null>";
    std::string s = p;
    H_MEMORY_vFree(p);
    return s;
}

TEST(FileNames, DeviceRootsAndComposedNames)
{
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName("mmc", 1)), "/mnt/mmc1/");
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName("mmc", 0)), "/mnt/mmc0/");
    // For mvn, number 0 is the data directory itself and other numbers add a dataN directory,
    // while mmc and usb keep their number even when it is 0.
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName("mvn", 0)), "/usr/lorvat/");
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName("mvn", 2)), "/usr/lorvat/data2/");
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName("usb", 0)), "/usr/lorvat/usb0/");
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName(std::string(200, 'd').c_str(), 0)), "<null>");
    EXPECT_EQ(Take(U_FILE_psCreateDeviceName(nullptr, 0)), "<null>");

    EXPECT_EQ(Take(U_FILE_psComposeFileName("/mnt/mmc0/", "SNAPSHOT/S00012.png")),
              "/mnt/mmc0/SNAPSHOT/S00012.png");
    // The directory has 10 characters, so the names have 116 and 117: a composed path of 126
    // characters is accepted and one of 127 refused.
    const std::string dir = "/mnt/mmc0/", fits(126 - dir.size(), 'n'), over(127 - dir.size(), 'n');
    EXPECT_EQ(Take(U_FILE_psComposeFileName(dir.c_str(), fits.c_str())), dir + fits);
    EXPECT_EQ(Take(U_FILE_psComposeFileName(dir.c_str(), over.c_str())), "<null>");
}

TEST(FileNames, Extensions)
{
    // Case is ignored but the dot is required: DAT alone does not match, .DAT does, and an empty
    // extension matches nothing.
    const struct
    {
        const char *name, *ext;
        bool match;
    } cases[] = {{"S00012.dat", "DAT", true},  {"S00012.DAT", "dat", true}, {"DAT", "DAT", false},
                 {".DAT", "DAT", true},        {"S00012.dat", "", false},   {"", "", false},
                 {"S00012xdat", "dat", false}, {"a.png", "DAT", false}};
    for (const auto& c : cases)
        EXPECT_EQ(U_FILE_bCheckExtension(c.name, c.ext), c.match) << c.name << " " << c.ext;

    // S00012.DAT takes 11 of the 12 bytes with its terminator. The refused second extension must
    // leave the name as it was.
    char name[12] = "S00012";
    EXPECT_TRUE(U_FILE_bAddExtension(name, sizeof name, "DAT"));
    EXPECT_STREQ(name, "S00012.DAT");
    EXPECT_FALSE(U_FILE_bAddExtension(name, sizeof name, "PNG")); // needs 15 bytes
    EXPECT_STREQ(name, "S00012.DAT");
}

TEST(FileNames, IsolateAndMarkDevice)
{
    char shortName[16];
    EXPECT_TRUE(U_FILE_bIsolateFileName("/mnt/mmc0/SNAPSHOT/S00012.DAT", shortName, sizeof shortName));
    EXPECT_STREQ(shortName, "S00012.DAT");
    EXPECT_TRUE(U_FILE_bIsolateFileName("plain.txt", shortName, sizeof shortName));
    EXPECT_STREQ(shortName, "plain.txt");
    // A name that does not fit empties the output, so the plain.txt of the call before does not
    // remain in it.
    EXPECT_FALSE(U_FILE_bIsolateFileName("/mnt/mmc0/a_name_far_too_long.txt", shortName, sizeof shortName));
    EXPECT_STREQ(shortName, "");

    const struct
    {
        const char *in, *out;
    } cases[] = {{"/mnt/mmc0/SNAPSHOT/S00012.DAT", "/mnt/mmc0"},
                 {"/mnt/mmc1/", "/mnt/mmc1"},
                 {"/usr/lorvat/x", "/"},
                 {"relative/mmc0", "relative/mmc0"},
                 {"/mnt/card/", "/mnt/card/"},
                 {"", ""}};
    for (const auto& c : cases)
    {
        // The cut is made in place, so each literal is first copied into a writable buffer.
        char buf[64];
        snprintf(buf, sizeof buf, "%s", c.in);
        U_FILE_vMarkDeviceName(buf);
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

TEST(FileNames, SystemPathsOpenUnderTheHostRootAndDataDirectory)
{
    EXPECT_EQ(U_FILE_sHostPath("/usr/lorvat/x.dat"), TempDirs_sData() + "/x.dat");
    EXPECT_EQ(U_FILE_sHostPath("/usr/lorvat"), TempDirs_sData());
    EXPECT_EQ(U_FILE_sHostPath("/mnt/mmc0/a"), TempDirs_sRoot() + "/mnt/mmc0/a");
    // The data directory matches only as a whole path component: lorvatx merely begins with the
    // same letters and goes to the host root.
    EXPECT_EQ(U_FILE_sHostPath("/usr/lorvatx/a"), TempDirs_sRoot() + "/usr/lorvatx/a");
    EXPECT_EQ(U_FILE_sHostPath("rel/a"), "rel/a");
}
} // namespace

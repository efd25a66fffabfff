// The internal flash store: the instruction file of a service card, the state the store's
// signature gives (read once), and the directory comparison with its result texts. The whole
// instruction, which shuts the unit down, runs in the whole-program tests.
#include "card_env.h"
#include "cards/u_movinand.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Returns the parsed value as a std::string and frees the buffer that the parser hands over. A
// null result becomes "<null>", because a std::string cannot be built from a null pointer, and a
// refusal can then be compared like any other text.
std::string Value(const char* line, const char* key)
{
    char* v = U_MOVINAND_psParseMovinandInfLine(line, key);
    const std::string s = v ? v : "<null>";
    if (v) H_MEMORY_vFree(v);
    return s;
}

TEST(FlashStore, AnInstructionNeedsItsThreeKeysAndANameAtTheCardRoot)
{
    EXPECT_EQ(Value("FILE = maps", "FILE"), "maps");
    // Blanks before the key and at both ends of the value are dropped, while the one inside stays:
    // "  SIGNATURE=  A B  " gives "A B".
    EXPECT_EQ(Value("  SIGNATURE=  A B  ", "SIGNATURE"), "A B");
    // The key has to begin the line once the blanks are passed, so "FILE" inside "XFILE" is no
    // match.
    EXPECT_EQ(Value("XFILE = maps", "FILE"), "<null>");
    // A value made only of blanks counts as missing, with the same null result as a line that has
    // no '='.
    EXPECT_EQ(Value("FILE =   ", "FILE"), "<null>");
    EXPECT_EQ(Value("FILE maps", "FILE"), "<null>");

    // Key names are matched with their case but the method's value is not: "compare", "COPY" and
    // "Image" pass while the key "file" fails. In the last row the lines "1" to "10" use up the
    // ten that are read, so three valid keys after them are not seen.
    const struct
    {
        const char* name;
        const char* text;
        bool ok;
        const char* file;
        MOVINAND_METHOD method;
    } cases[] = {
        {"the three keys", "FILE = maps\r\nMETHOD = compare\r\nSIGNATURE = S1\r\n", true, "maps",
         MOVINAND_METHOD_COMPARE},
        {"any run of CR and LF", "METHOD=COPY\r\r\n\nFILE=img.bin\rSIGNATURE=S1", true, "img.bin",
         MOVINAND_METHOD_COPY},
        {"the first line of a key counts", "FILE=a\nFILE=b\nMETHOD=Image\nSIGNATURE=S", true, "a",
         MOVINAND_METHOD_IMAGE},
        {"a key in lower case", "file = maps\nMETHOD = copy\nSIGNATURE = S1\n", false, "",
         MOVINAND_METHOD_UNDEFINED},
        {"another method", "FILE = maps\nMETHOD = move\nSIGNATURE = S1\n", false, "",
         MOVINAND_METHOD_UNDEFINED},
        {"no signature", "FILE = maps\nMETHOD = copy\n", false, "", MOVINAND_METHOD_UNDEFINED},
        {"a path into the card", "FILE = a/maps\nMETHOD = copy\nSIGNATURE = S\n", false, "",
         MOVINAND_METHOD_UNDEFINED},
        {"a path out of the card", "FILE = ..\nMETHOD = copy\nSIGNATURE = S\n", false, "",
         MOVINAND_METHOD_UNDEFINED},
        {"keys past the tenth line", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\nFILE=m\nMETHOD=copy\nSIGNATURE=S\n",
         false, "", MOVINAND_METHOD_UNDEFINED},
    };
    for (const auto& c : cases)
    {
        MOVINAND_INF_DATA d{};
        EXPECT_EQ(U_MOVINAND_bParseMovinandInf(c.text, &d), c.ok ? TRUE : FALSE) << c.name;
        if (!c.ok)
        {
            // A refused instruction leaves no file name behind, so the loop has nothing to free
            // for that row.
            EXPECT_EQ(d.pFileName, nullptr) << c.name;
            continue;
        }
        EXPECT_STREQ(d.pFileName, c.file) << c.name;
        EXPECT_EQ(d.eMethod, c.method) << c.name;
        // After a successful parse both strings belong to the caller.
        H_MEMORY_vFree(d.pFileName);
        H_MEMORY_vFree(d.pSignature);
    }
}

// A file under the data directory ("/usr/lorvat/" in the system's paths).
void Put(const std::string& rel, const std::string& bytes)
{
    // LORVAT_CWD must be set before this runs, since a null from getenv cannot be joined to a
    // string.
    const std::string path = std::string(getenv("LORVAT_CWD")) + "/" + rel;
    (void)system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
    // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
    // comparison.
    ASSERT_TRUE(HostRoot_bWriteFile(path, bytes));
}

TEST(FlashStore, TheStateIsReadOnceFromTheSignature)
{
    const std::string sig = std::string(getenv("LORVAT_CWD")) + "/movinand.sig";
    (void)unlink(sig.c_str());
    // The state is kept after the first read, so it has to be forgotten before a changed signature
    // file can show.
    U_MOVINAND_vForgetState();
    // The file is absent here. Blank is kept like any other state, which is why the file written
    // next does not change the following answer.
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), MOVINAND_STATE_BLANK);
    ASSERT_TRUE(HostRoot_bWriteFile(sig, "MOVINAND_SIGNATURE_YASTEL and more"));
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), MOVINAND_STATE_BLANK) << "read again after the first call";
    U_MOVINAND_vForgetState();
    // Text after the signature is ignored: "..._YASTEL and more" is accepted, while the shorter
    // "..._YASTE" further down counts as incomplete.
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), MOVINAND_STATE_YASTEL);
    EXPECT_EQ(U_MOVINAND_eGetMovinandState(7), MOVINAND_STATE_YASTEL) << "another device asked again";
    const struct
    {
        const char* text;
        MOVINAND_STATE state;
        const char* shown;
    } sigs[] = {
        {"MOVINAND_SIGNATURE_TSVMAP", MOVINAND_STATE_TESSIVANE, "Tessivane Complete"},
        {"MOVINAND_SIGNATURE_NVBMAP", MOVINAND_STATE_ZUD, "ZUD Complete"},
        {"MOVINAND_SIGNATURE_YASTE", MOVINAND_STATE_INCOMPLETE, "MoviNAND Incomplete"},
    };
    for (const auto& s : sigs)
    {
        ASSERT_TRUE(HostRoot_bWriteFile(sig, s.text));
        // Without this each row would get the state kept from the row before it.
        U_MOVINAND_vForgetState();
        EXPECT_EQ(U_MOVINAND_eGetMovinandState(0), s.state) << s.text;
        EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(s.state), s.shown);
    }
    EXPECT_STREQ(U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE_BLANK), "MoviNAND Blank");
    (void)unlink(sig.c_str());
    U_MOVINAND_vForgetState();
}

TEST(FlashStore, DirectoriesCompareFileByFileAndSayWhereTheyDiffer)
{
    const std::string a = "cmpA", b = "cmpB";
    // 3 * 1048576 + 5 is 3145733 bytes, so a comparison working in blocks of a mebibyte also has a
    // short remainder to handle.
    Put(a + "/one.bin", std::string(3 * 1048576 + 5, 'x'));
    Put(a + "/sub/two.txt", "two");
    Put(a + "/empty", "");
    Put(b + "/one.bin", std::string(3 * 1048576 + 5, 'x'));
    Put(b + "/sub/two.txt", "two");
    Put(b + "/empty", "");
    const std::string A = "/usr/lorvat/" + a, B = "/usr/lorvat/" + b;
    char why[128];
    EXPECT_TRUE(U_MOVINAND_bCompareDirectory(A.c_str(), B.c_str(), TRUE));

    // Both texts are three bytes long, so the sizes agree and only the comparison of the contents
    // can find the changed last letter.
    Put(b + "/sub/two.txt", "twO");
    EXPECT_FALSE(U_MOVINAND_bCompareDirectory(A.c_str(), B.c_str(), TRUE));
    U_MOVINAND_vGetResultText(why, sizeof why);
    EXPECT_STREQ(why, "File data mismatch on compare two.txt");
    // sub/two.txt still differs at this point; with FALSE the sub-directory is not entered and the
    // top level is equal.
    EXPECT_TRUE(U_MOVINAND_bCompareDirectory(A.c_str(), B.c_str(), FALSE)) << "looked into a sub-directory";

    // One byte shorter than its partner, 3145732 against 3145733, with the same bytes up to there,
    // so the size is what gets reported.
    Put(b + "/one.bin", std::string(3 * 1048576 + 4, 'x'));
    EXPECT_FALSE(U_MOVINAND_bCompareDirectory(A.c_str(), B.c_str(), FALSE));
    U_MOVINAND_vGetResultText(why, sizeof why);
    EXPECT_STREQ(why, "File size mismatch on compare one.bin");

    EXPECT_FALSE(U_MOVINAND_bCompareDirectory(A.c_str(), (B + "/none").c_str(), TRUE));
    U_MOVINAND_vGetResultText(why, sizeof why);
    // rfind from position 0 can match only at the start, so this checks the beginning of the text
    // and leaves the rest of it open.
    EXPECT_EQ(std::string(why).rfind("Couldn't find directories ", 0), 0u) << why;
}
} // namespace

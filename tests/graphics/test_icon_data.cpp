// The generated icon table against its source, and the generator's 4-bit output.
#include "canvas.h"
#include "graphics/g_bmp.h"
#include "graphics/g_icons.h"
#include "graphics/g_png.h"
#include "support/golden_image.h"
#include "graphics/u_rle_nibble.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

struct SOURCE_ROW
{
    int w, h;
    std::string kind;
};

// Only the first four words of a row are read; the drawing commands after them are ignored. A
// repeated name replaces the earlier row, and a file that cannot be opened gives an empty map, so
// both show up as a wrong row count in the caller.
static std::map<std::string, SOURCE_ROW> ReadSource(const std::string& path)
{
    std::map<std::string, SOURCE_ROW> rows;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line))
    {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string name;
        SOURCE_ROW r;
        in >> name >> r.w >> r.h >> r.kind;
        rows[name] = r;
    }
    return rows;
}

TEST(IconData, EveryRowHasItsSizeAndCodingAndDraws)
{
    const auto source = ReadSource(LORVAT_SOURCE_DIR "/data/icons/icons.txt");
    ASSERT_EQ(source.size(), (size_t)G_ICONS_COUNT);
    for (const G_ICONS_ENTRY& e : G_ICONS_aTable)
    {
        SCOPED_TRACE(e.pcName);
        auto it = source.find(e.pcName);
        // This has to stop the test, because the iterator is dereferenced right below.
        ASSERT_NE(it, source.end());
        EXPECT_EQ(e.pIcon->nWidth, it->second.w);
        EXPECT_EQ(e.pIcon->nHeight, it->second.h);
        EXPECT_EQ(e.pIcon->eCompression, ICON_PNG_IMAGE32) << "the named icons are 32-bit";
        Canvas c(800, 480, 0x1234);
        POINT at = {0, 0};
        G_ICON_vPut(&c.bmp, e.pIcon, &at);
        const PIXEL_SET drawn = c.drawn(0x1234);
        EXPECT_FALSE(drawn.empty());
        for (const auto& p : drawn)
            ASSERT_TRUE(p.first < e.pIcon->nWidth && p.second < e.pIcon->nHeight);
    }
    // A sheet of them all over the menu mask, for a person to look at.
    Canvas sheet(800, 480, 0x8410);
    POINT origin = {0, 0}, at = {8, 400};
    G_ICON_vPut(&sheet.bmp, &JQ_Tavix_9_Mask, &origin);
    for (const G_ICONS_ENTRY& e : G_ICONS_aTable)
    {
        // The mask is already the backdrop; drawing it again would cover the icons placed so far.
        if (e.pIcon == &JQ_Tavix_9_Mask) continue;
        // Rows are filled from y = 400 downwards, 70 apart. At x = 760 an icon 54 wide would end
        // at 814, so it goes to x = 8 of the next row.
        if (at.x + e.pIcon->nWidth > 792) at = {8, at.y - 70};
        G_ICON_vPut(&sheet.bmp, e.pIcon, &at);
        at.x += e.pIcon->nWidth + 8;
    }
    EXPECT_TRUE(G_PNG_bWriteBitmap((TestOutputDir() + "/icon_sheet.png").c_str(), &sheet.bmp));

    // Spot checks of sizes the screens depend on.
    EXPECT_EQ(JQ_Tavix_9_Mask.nWidth, 800);
    EXPECT_EQ(Tavix_9_10_Radio_On.nHeight, 54);
    EXPECT_EQ(JQ_Tavix_Slider_Fill.nWidth, 1);
}

// The stream a generated unit holds: the bytes of its s_acData literal.
static std::vector<U8> GeneratedData(const std::string& path)
{
    std::ifstream f(path);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<U8> bytes;
    // If the name is not found, start is npos, the search below finds nothing either, and the
    // result is empty. Callers that need data must check for that.
    const size_t start = text.find("s_acData[] =");
    // Each byte is taken to be written as \xNN, four characters, hence the step of 4. The first
    // semicolon after the name ends the literal.
    for (size_t i = text.find("\\x", start); i != std::string::npos && i < text.find(';', start);
         i = text.find("\\x", i + 4))
        bytes.push_back((U8)strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16));
    return bytes;
}

TEST(IconData, GeneratorCodesFourBitPictures)
{
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char tmpl[] = "/tmp/lorvat_icongen_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    {
        // The inner block closes the stream, which puts the text on disk before the generator
        // reads it.
        std::ofstream src(dir / "src.txt");
        src << "# test pictures\n"
            << "flat 40 3 rle fill %6; rect 0 1 40 1 %2\n"
            << "busy 3 2 rle_key:1 rect 0 0 1 1 %1; rect 1 0 1 1 %2; rect 2 0 1 1 %3; rect 0 1 3 1 %4\n";
    }
    // The generator takes the source and two output directories, here the same one. Leak detection
    // is off so that a sanitizer's leak report cannot change the exit status checked below.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " LORVAT_ICONGEN " " + (dir / "src.txt").string() +
                            " " + dir.string() + " " + dir.string();
    ASSERT_EQ(system(cmd.c_str()), 0);

    // flat: rows of 6, 2, 6 from the top, coded shorter than its 60 bytes.
    const std::vector<U8> flat = GeneratedData((dir / "icon_flat.cpp").string());
    ASSERT_FALSE(flat.empty());
    EXPECT_LT(flat.size(), 60u);
    std::vector<U8> picture(60);
    // 40 x 3 pixels at two to a byte make 60 bytes, 20 a row. The rectangle covers row 1, so bytes
    // 20 to 39 hold 0x22.
    ASSERT_TRUE(U_RLE_NIBBLE_bDecompressBounded(picture.data(), flat.data(), (U32)flat.size(), 60));
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(picture[i], (i >= 20 && i < 40) ? 0x22 : 0x66) << i;

    // busy: too short to compress, still a valid stream; index 1 is transparent.
    const std::vector<U8> busy = GeneratedData((dir / "icon_busy.cpp").string());
    std::vector<U8> six(3);
    ASSERT_TRUE(U_RLE_NIBBLE_bDecompressBounded(six.data(), busy.data(), (U32)busy.size(), 3));
    // Rows are not padded to whole bytes: 0x34 holds the last pixel of the first row and the first
    // pixel of the second.
    EXPECT_EQ(six, (std::vector<U8>{0x12, 0x34, 0x44}));
    std::ifstream unit(dir / "icon_busy.cpp");
    std::string text((std::istreambuf_iterator<char>(unit)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("s_au8Key[] = {1}"), std::string::npos);
    EXPECT_NE(text.find("ICON_RLE_TRANSPARENT_COLOR"), std::string::npos);

    // A bad source fails the build: an unknown command, or a colour that is no number.
    for (const char* line : {"oops 4 4 image32 blob #FFFFFFFF\n", "oops 4 4 image32 fill #FFG0FFFF\n",
                             "oops 4 4 rle fill %1x\n", "oops 4 4 rle fill %\n"})
    {
        {
            // Opening the file again empties it, so each run of the generator sees a single bad
            // line.
            std::ofstream bad(dir / "bad.txt");
            bad << line;
        }
        const std::string badCmd = "ASAN_OPTIONS=detect_leaks=0 " LORVAT_ICONGEN " " +
                                   (dir / "bad.txt").string() + " " + dir.string() + " " + dir.string() +
                                   " 2>/dev/null";
        EXPECT_NE(system(badCmd.c_str()), 0) << line;
    }
    std::filesystem::remove_all(dir);
}

TEST(IconData, GeneratorWritesNoRepeatRecordForATransparentPixel)
{
    // Red 90 with alpha 0 is the repeat record of the image drawers: a transparent pixel
    // of that colour must not become one.
    char tmpl[] = "/tmp/lorvat_icongen_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    {
        std::ofstream src(dir / "src.txt");
        src << "clear 2 1 image32 fill #5A030100; rect 1 0 1 1 #FF0000FF\n";
    }
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " LORVAT_ICONGEN " " + (dir / "src.txt").string() +
                            " " + dir.string() + " " + dir.string();
    ASSERT_EQ(system(cmd.c_str()), 0);
    // Bytes are in the order red, green, blue, alpha. Kept as written, the first pixel would be
    // 90, 3, 1, 0, which the drawers read as a repeat of 3 + 256 * 1 = 259 pixels. It is stored as
    // four zeros instead.
    EXPECT_EQ(GeneratedData((dir / "icon_clear.cpp").string()),
              (std::vector<U8>{0, 0, 0, 0, 0xFF, 0, 0, 0xFF}));
    std::filesystem::remove_all(dir);
}

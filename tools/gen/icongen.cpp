// Build-time icon generator: turns the simple source pictures of data/icons/icons.txt into
// one source unit per icon (the ICON constant and its data), a header declaring them all
// and a table of every icon by name.
// Usage: icongen SOURCE.txt OUT_DIR HEADER_DIR
// 32-bit icons become RGBA records, bottom row first; 4-bit icons a nibble run-length stream.
#include "graphics/u_rle_nibble.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The kind decides how colours are written in the source, what the pixels of an icon hold and how
// Write encodes them: packed RGBA for Image32, palette indexes 0 to 15 for the other two. RleKey
// differs from Rle only in that it also carries a transparent index.
enum class Kind
{
    Image32,
    Rle,
    RleKey
};

// One picture while it is parsed and drawn. The pixel vector holds exactly w * h entries,
// addressed as y * w + x, and key has a meaning for RleKey only.
struct Icon
{
    std::string name;
    int w = 0, h = 0;
    Kind kind = Kind::Image32;
    int key = 0;
    std::vector<unsigned> px; // RGBA packed 0xRRGGBBAA, or a palette index; top row first
};

// Ends the whole program, so callers need no error path. Errors in the source are found before
// Write runs for the first icon, so they leave the output directories untouched.
[[noreturn]] void Fail(int line, const std::string& why)
{
    fprintf(stderr, "icons.txt:%d: %s\n", line, why.c_str());
    exit(1);
}

// The number after the colour's first character, or -1 when anything else follows it.
long Number(const std::string& s, int base)
{
    char* end = nullptr;
    const long v = strtol(s.c_str() + 1, &end, base);
    // strtol would accept blanks or a sign in front, so the first character must be a digit. In
    // base 10 a letter such as the a of %a passes that test, but strtol then stops on it and *end
    // is not zero.
    return (s.size() < 2 || !isxdigit((unsigned char)s[1]) || *end) ? -1 : v;
}

// Reads a colour in the form the icon's kind demands. The limit of 15 matters later: Stream puts
// each index in one nibble and uses it as a subscript of count[16].
unsigned Colour(const std::string& s, const Icon& ic, int line)
{
    if (ic.kind == Kind::Image32)
    {
        if (s.size() != 9 || s[0] != '#' || Number(s, 16) < 0)
            Fail(line, "colour " + s + " is not #RRGGBBAA");
        return (unsigned)Number(s, 16);
    }
    if (s[0] != '%' || Number(s, 10) < 0) Fail(line, "colour " + s + " is not %N");
    const long v = Number(s, 10);
    if (v > 15) Fail(line, "palette index out of range: " + s);
    return (unsigned)v;
}

// Clips to the picture, so shapes may hang over its edges or have negative coordinates; what falls
// outside is dropped without an error.
void Put(Icon& ic, int x, int y, unsigned c)
{
    if (x >= 0 && y >= 0 && x < ic.w && y < ic.h) ic.px[(size_t)y * ic.w + x] = c;
}

// Runs one drawing command on the picture. Pixels are replaced, not blended, so a later command
// covers an earlier one, even with a transparent colour.
void Draw(Icon& ic, const std::string& cmd, int line)
{
    std::istringstream in(cmd);
    std::string op;
    in >> op;
    // Each call takes the next word from the command, so the order of the calls is the order of
    // the arguments in the source.
    auto num = [&]()
    {
        int v;
        if (!(in >> v)) Fail(line, "missing number in '" + cmd + "'");
        return v;
    };
    auto col = [&]()
    {
        std::string s;
        if (!(in >> s)) Fail(line, "missing colour in '" + cmd + "'");
        return Colour(s, ic, line);
    };
    if (op == "fill")
    {
        const unsigned c = col();
        for (unsigned& p : ic.px)
            p = c;
    }
    else if (op == "rect" || op == "frame")
    {
        // Declarators are initialised from left to right, which keeps the reads in order. A frame
        // "0 0 16 16 2" paints columns and rows 0, 1, 14 and 15 of its square.
        const int x0 = num(), y0 = num(), w = num(), h = num(), t = op == "frame" ? num() : 0;
        const unsigned c = col();
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (op == "rect" || x < x0 + t || x >= x0 + w - t || y < y0 + t || y >= y0 + h - t)
                    Put(ic, x, y, c);
    }
    else if (op == "disc" || op == "ring")
    {
        // A disc is a ring whose thickness r + 1 puts the inner limit at -0.5, below every
        // distance, so the centre is painted too.
        const int cx = num(), cy = num(), r = num(), t = op == "ring" ? num() : r + 1;
        const unsigned c = col();
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
            {
                const double d = std::hypot(x - cx, y - cy);
                // The half pixel rounds the outline. With r = 5 and t = 2 the distances above 3.5
                // and up to 5.5 are painted, which is two pixels along an axis.
                if (d <= r + 0.5 && d > r + 0.5 - t) Put(ic, x, y, c);
            }
    }
    else if (op == "arrow")
    {
        std::string dir;
        in >> dir;
        const unsigned c = col();
        // The whole picture, or the rectangle X Y W H when one follows.
        int x0 = 0, y0 = 0, w = ic.w, h = ic.h;
        // The rectangle is all or nothing: once X is there, a missing Y, W or H is an error.
        // Without X the start stays 0.
        if (in >> x0) y0 = num(), w = num(), h = num();
        // Margin in pixels between the triangle and the sides of its rectangle. Width and height
        // must be above 7 for the divisors below to be positive.
        const int m = 3;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Along: from the base to the tip in [0, 1]; across: distance from the axis in [0, 1].
                double along, across;
                if (dir == "right" || dir == "left")
                {
                    // In a 17 by 17 picture along is (x - 3) / 10 and across is |y - 8| / 5.
                    // Column 3 is then painted from row 3 to 13, and column 13 in row 8 only.
                    along = (double)(x - m) / (w - 1 - 2 * m);
                    across = std::fabs(y - (h - 1) / 2.0) / ((h - 1) / 2.0 - m);
                    if (dir == "left") along = 1 - along;
                }
                else if (dir == "up" || dir == "down")
                {
                    along = (double)(y - m) / (h - 1 - 2 * m);
                    across = std::fabs(x - (w - 1) / 2.0) / ((w - 1) / 2.0 - m);
                    if (dir == "up") along = 1 - along;
                }
                else
                    Fail(line, "arrow direction " + dir);
                if (along >= 0 && along <= 1 && across <= 1 - along) Put(ic, x0 + x, y0 + y, c);
            }
    }
    else
        Fail(line, "unknown command '" + op + "'");
}

// Writes the bytes as adjacent string literals, 32 to a line, which the compiler joins. Every byte
// is escaped, so the backslash of the next one ends each hex escape. The array made from it has a
// closing zero byte beyond the data.
std::string Literal(const std::vector<unsigned char>& bytes)
{
    std::string s = "    \"";
    char buf[8];
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        snprintf(buf, sizeof buf, "\\x%02X", bytes[i]);
        s += buf;
        if (i % 32 == 31 && i + 1 < bytes.size()) s += "\"\n    \"";
    }
    return s + "\"";
}

// The nibble stream of a 4-bit picture; pictures the coder cannot shorten are written as
// plain tokens (a marker, literals, and M 0 for the marker value itself).
std::vector<unsigned char> Stream(const Icon& ic)
{
    // Two pixels a byte, the first in the high nibble: 1, 2, 3 become 0x12 0x30. An odd count
    // leaves the last low nibble zero.
    std::vector<unsigned char> packed((ic.px.size() + 1) / 2, 0);
    for (size_t i = 0; i < ic.px.size(); ++i)
        packed[i / 2] |= (i & 1) ? ic.px[i] : ic.px[i] << 4;
    std::vector<unsigned char> out(packed.size() + 1, 0);
    const int n = U_RLE_NIBBLE_nCompress(packed.data(), out.data(), (int)packed.size());
    // A positive result is taken as the length of the stream; otherwise the plain form below is
    // built.
    if (n > 0)
    {
        out.resize(n);
        return out;
    }
    int count[16] = {0};
    for (unsigned v : ic.px)
        ++count[v];
    // The marker is the least used value, the lowest one on a tie, because each pixel equal to it
    // costs an extra nibble. It occurs in the picture only when all sixteen values do.
    unsigned M = 0;
    for (unsigned v = 1; v < 16; ++v)
        if (count[v] < count[M]) M = v;
    // The marker comes first. Pixels 0, 1, 2 give marker 3, the lowest unused value, and so the
    // nibbles 3 0 1 2, or bytes 0x30 0x12.
    std::vector<unsigned> nib = {M};
    for (unsigned v : ic.px)
    {
        nib.push_back(v);
        if (v == M) nib.push_back(0);
    }
    std::vector<unsigned char> s((nib.size() + 1) / 2, 0);
    for (size_t i = 0; i < nib.size(); ++i)
        s[i / 2] |= (i & 1) ? nib[i] : nib[i] << 4;
    return s;
}

// Writes the source unit of one icon. The name serves as part of the file name and as the C++
// identifier, so it has to be valid as both.
void Write(const Icon& ic, const std::string& dir)
{
    std::ofstream f(dir + "/icon_" + ic.name + ".cpp");
    f << "// Generated by icongen from data/icons/icons.txt: edit the source picture, not this file.\n"
      << "#include \"graphics/g_icons.h\"\n\n";
    std::vector<unsigned char> bytes;
    const char* kind;
    std::string mask = "nullptr";
    if (ic.kind == Kind::Image32)
    {
        kind = "ICON_PNG_IMAGE32";
        for (int y = ic.h - 1; y >= 0; --y) // the first record row is the bottom row
            for (int x = 0; x < ic.w; ++x)
            {
                // A transparent pixel is written as zeros: red 90 with alpha 0 would be a
                // repeat record.
                const unsigned p = (ic.px[(size_t)y * ic.w + x] & 0xFF) ? ic.px[(size_t)y * ic.w + x] : 0;
                bytes.insert(bytes.end(), {(unsigned char)(p >> 24), (unsigned char)(p >> 16),
                                           (unsigned char)(p >> 8), (unsigned char)p});
            }
    }
    else
    {
        kind = ic.kind == Kind::Rle ? "ICON_RLE_BUFFERS" : "ICON_RLE_TRANSPARENT_COLOR";
        bytes = Stream(ic);
        if (ic.kind == Kind::RleKey)
        {
            // Must come before the ICON line, which refers to this array. Being static, it and
            // s_acData can have the same names in every unit.
            f << "static const U8 s_au8Key[] = {" << ic.key << "};\n";
            mask = "s_au8Key";
        }
    }
    f << "static const char s_acData[] =\n"
      << Literal(bytes) << ";\n\n"
      << "extern const ICON " << ic.name << " = {s_acData, " << mask << ", " << ic.w << ", " << ic.h << ", "
      << kind << "};\n";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: %s SOURCE.txt OUT_DIR HEADER_DIR\n", argv[0]);
        return 2;
    }
    std::ifstream src(argv[1]);
    if (!src)
    {
        fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<Icon> icons;
    std::string text;
    // Skipped lines are counted too, so the numbers in error messages match the source file.
    for (int line = 1; std::getline(src, text); ++line)
    {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream in(text);
        Icon ic;
        std::string kind;
        if (!(in >> ic.name >> ic.w >> ic.h >> kind) || ic.w <= 0 || ic.h <= 0)
            Fail(line, "expected NAME W H KIND");
        // A repeated name would overwrite the first icon's file and appear twice in the table.
        for (const Icon& other : icons)
            if (other.name == ic.name) Fail(line, "icon " + ic.name + " listed twice");
        if (kind == "image32")
            ic.kind = Kind::Image32;
        else if (kind == "rle")
            ic.kind = Kind::Rle;
        else if (kind.rfind("rle_key:", 0) == 0)
        {
            ic.kind = Kind::RleKey;
            ic.key = atoi(kind.c_str() + 8);
            if (ic.key < 0 || ic.key > 15) Fail(line, "transparent index out of range");
        }
        else
            Fail(line, "unknown kind " + kind);
        // Undrawn pixels stay 0: fully transparent in a 32-bit icon, palette index 0 in a 4-bit
        // one.
        ic.px.assign((size_t)ic.w * ic.h, 0);
        std::string rest, cmd;
        std::getline(in, rest);
        std::istringstream cmds(rest);
        // The rest of the line is a list of commands parted by semicolons, drawn in order; blank
        // pieces, as after a final semicolon, are skipped.
        while (std::getline(cmds, cmd, ';'))
            if (cmd.find_first_not_of(" \t") != std::string::npos) Draw(ic, cmd, line);
        icons.push_back(ic);
    }
    for (const Icon& ic : icons)
        Write(ic, argv[2]);

    std::ofstream h(std::string(argv[3]) + "/g_icons.h");
    h << "// Generated by icongen from data/icons/icons.txt: the system's named icons.\n#pragma once\n"
      << "#include \"graphics/g_icon.h\"\n\n";
    for (const Icon& ic : icons)
        h << "extern const ICON " << ic.name << ";\n";
    h << "\n#define G_ICONS_COUNT " << icons.size() << "\n"
      << "typedef struct\n{\n    const char* pcName;\n    const ICON* pIcon;\n} G_ICONS_ENTRY;\n"
      << "// Every icon by name, in the order of the source.\n"
      << "extern const G_ICONS_ENTRY G_ICONS_aTable[G_ICONS_COUNT];\n";
    std::ofstream t(std::string(argv[2]) + "/g_icons_table.cpp");
    t << "// Generated by icongen from data/icons/icons.txt.\n#include \"graphics/g_icons.h\"\n\n"
      << "const G_ICONS_ENTRY G_ICONS_aTable[G_ICONS_COUNT] = {\n";
    // Same order and number of entries as the declarations and G_ICONS_COUNT in the header, since
    // all three come from the same vector.
    for (const Icon& ic : icons)
        t << "    {\"" << ic.name << "\", &" << ic.name << "},\n";
    t << "};\n";
    return 0;
}

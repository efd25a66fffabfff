// Build-time generator of the text tables: reads the list of English texts (one
// "name<TAB>text" per line, UTF-8, '#' starts a comment line, \n \t \\ escapes) and writes
// graphics/texts.h and texts.cpp. Languages 0-21 get the text in the 8-bit font code
// (ISO 8859-1), languages 22-26 the same text as big-endian UTF-16 ended by 0x0000.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Text
{
    std::string name;
    std::vector<unsigned> code; // code points
};

bool fail(const std::string& file, int line, const std::string& why)
{
    std::cerr << file << ":" << line << ": " << why << "\n";
    return false;
}

bool decodeUtf8(const std::string& s, std::vector<unsigned>& out)
{
    for (size_t i = 0; i < s.size();)
    {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; k++)
        {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

bool unescape(const std::string& in, std::string& out)
{
    for (size_t i = 0; i < in.size(); i++)
    {
        if (in[i] != '\\')
        {
            out += in[i];
            continue;
        }
        if (++i == in.size()) return false;
        switch (in[i])
        {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool isIdentifier(const std::string& s)
{
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool readList(const std::string& file, std::vector<Text>& texts)
{
    std::ifstream in(file);
    if (!in) return fail(file, 0, "cannot read");
    std::set<std::string> names;
    std::string line;
    for (int n = 1; std::getline(in, line); n++)
    {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) return fail(file, n, "no tab between name and text");
        Text t;
        t.name = line.substr(0, tab);
        std::string raw;
        if (!isIdentifier(t.name)) return fail(file, n, "name is not an identifier: " + t.name);
        if (!names.insert(t.name).second) return fail(file, n, "name given twice: " + t.name);
        if (!unescape(line.substr(tab + 1), raw)) return fail(file, n, "bad escape");
        if (!decodeUtf8(raw, t.code)) return fail(file, n, "not UTF-8");
        for (unsigned cp : t.code)
            if (cp == 0 || cp > 0xFF)
                return fail(file, n, "character outside the 8-bit font code in " + t.name);
        texts.push_back(t);
    }
    return true;
}

std::string bytes(const std::vector<unsigned>& units, bool wide)
{
    std::ostringstream o;
    char buf[16];
    o << "{";
    for (unsigned u : units)
    {
        if (wide)
        {
            std::snprintf(buf, sizeof buf, "'\\x%02X', ", (u >> 8) & 0xFF);
            o << buf;
        }
        std::snprintf(buf, sizeof buf, "'\\x%02X', ", u & 0xFF);
        o << buf;
    }
    o << (wide ? "0, 0}" : "0}");
    return o.str();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: gen_texts LIST HEADER SOURCE\n";
        return 2;
    }
    std::vector<Text> texts;
    if (!readList(argv[1], texts)) return 1;

    std::ofstream h(argv[2]);
    h << "// Generated from data/texts.txt: every user-visible text by name, one entry per\n"
         "// language (0-21 8-bit, 22-26 big-endian UTF-16). Do not edit.\n"
         "#pragma once\n\n"
         "constexpr unsigned TEXT_LANGUAGE_COUNT = 27;\n\n"
         "struct TEXT_ENTRY\n{\n    const char* pcName;\n    const char* const* ppcText;\n};\n"
         "// Every table in list order.\nextern const TEXT_ENTRY g_aTextEntries[];\n"
         "constexpr unsigned g_u32TextEntryCount = "
      << texts.size() << ";\n\n";
    for (const Text& t : texts)
        h << "extern const char* const " << t.name << "[TEXT_LANGUAGE_COUNT];\n";

    std::ofstream c(argv[3]);
    c << "// Generated from data/texts.txt. Do not edit.\n#include \"graphics/texts.h\"\n\nnamespace\n{\n";
    for (const Text& t : texts)
    {
        c << "const char s_a8_" << t.name << "[] = " << bytes(t.code, false) << ";\n";
        c << "const char s_a16_" << t.name << "[] = " << bytes(t.code, true) << ";\n";
    }
    c << "} // namespace\n\n";
    for (const Text& t : texts)
    {
        c << "const char* const " << t.name << "[TEXT_LANGUAGE_COUNT] = {";
        for (int l = 0; l < 27; l++)
            c << (l ? ", " : "") << (l < 22 ? "s_a8_" : "s_a16_") << t.name;
        c << "};\n";
    }
    c << "\nconst TEXT_ENTRY g_aTextEntries[] = {\n";
    for (const Text& t : texts)
        c << "    {\"" << t.name << "\", " << t.name << "},\n";
    c << "};\n";
    h.close();
    c.close();
    return h && c ? 0 : 1;
}

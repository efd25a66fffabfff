// Fishing-spot lakes made for the tests: cell records, the compressed "data.pq", "grid.txt",
// "fish.xml" and preview bitmaps, written into a card's lakes folder under the host root.
#pragma once
#include "fishing/cfishsearch.h"
#include "support/temp_dirs.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

typedef std::vector<unsigned char> LakeBytes;

// A cell record with the attributes most searches look at; the rest 0.
inline CSfsData LakeCell(int depth, int plan = 1, int prof = 1, int slope = 1, int region = 1, int aspect = 1)
{
    CSfsData r;
    std::memset(&r, 0, sizeof r);
    r.depth = (uint16_t)depth;
    r.plan = plan & 15, r.prof = prof & 15, r.slope = slope & 15, r.region = region & 15;
    r.aspect = aspect & 15;
    return r;
}

// The ".dec" bytes of cells given by linear index, in ascending order; steps of 65 535 and
// more go into an escape record.
inline LakeBytes LakeDec(const std::vector<std::pair<U32, CSfsData>>& cells)
{
    LakeBytes out;
    U32 prev = 0;
    bool bFirst = true;
    for (const auto& c : cells)
    {
        const U32 step = bFirst ? c.first : c.first - prev;
        CSfsData r = c.second;
        if (step >= 0xFFFF)
        {
            unsigned char esc[16] = {0xFF, 0xFF};
            std::memcpy(esc + 2, &step, 4);
            out.insert(out.end(), esc, esc + 16);
            r.delta = 0;
        }
        else
            r.delta = (uint16_t)step;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
        out.insert(out.end(), p, p + 16);
        prev = c.first;
        bFirst = false;
    }
    return out;
}

// "data.pq": the 12-byte header and the zlib stream of the ".dec" bytes.
inline LakeBytes LakePq(const LakeBytes& dec, int width, int height)
{
    uLongf n = compressBound(dec.size());
    LakeBytes z(n);
    compress2(z.data(), &n, dec.data(), dec.size(), 6);
    z.resize(n);
    LakeBytes out(12);
    const U32 c = (U32)n, u = (U32)dec.size();
    std::memcpy(&out[0], &c, 4);
    std::memcpy(&out[4], &u, 4);
    out[8] = (unsigned char)width, out[9] = (unsigned char)(width >> 8);
    out[10] = (unsigned char)height, out[11] = (unsigned char)(height >> 8);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

inline std::string LakeGrid(int rows, int cols, double x, double y, int cell, int zone,
                            const char* eol = "\r\n")
{
    std::string s;
    s += "g_numberRows," + std::to_string(rows) + eol;
    s += "g_numberCols," + std::to_string(cols) + eol;
    s += "g_xllCenter," + std::to_string((long)x) + eol;
    s += "g_yllCenter," + std::to_string((long)y) + eol;
    s += "g_cellSize," + std::to_string(cell) + eol;
    s += "g_projeciton,+proj=utm +zone=" + std::to_string(zone) + " +ellps=WGS84 +datum=WGS84" + eol;
    return s;
}

// One species, season and time of day with the conditions given as "a,b,...".
inline std::string LakeXml(const std::vector<std::string>& conditions, const std::string& species = "Walleye")
{
    std::string s = "<fish><species name=\"" + species +
                    "\"><season name=\"Spring\"><time_of_day name=\"Morning\">"
                    "<condition name=\"none\">";
    for (const std::string& c : conditions)
        s += "<str name=\"c\">" + c + "</str>";
    return s + "</condition></time_of_day></season></species></fish>";
}

// A bottom-up bitmap of 8 bits a pixel, palette entry k = (k, k, k), pixel value v.
inline LakeBytes LakeBmp(int width, int height, int bits = 8, unsigned char value = 7)
{
    const int stride = (width * bits + 31) / 32 * 4;
    const int palette = bits == 8 ? 1024 : bits == 4 ? 64 : 0;
    const U32 off = 54 + palette, size = off + (U32)(stride * (height > 0 ? height : 0));
    LakeBytes b(size, 0);
    auto put16 = [&](size_t at, U32 v) { b[at] = (unsigned char)v, b[at + 1] = (unsigned char)(v >> 8); };
    auto put32 = [&](size_t at, U32 v) { put16(at, v & 0xFFFF), put16(at + 2, v >> 16); };
    b[0] = 'B', b[1] = 'M';
    put32(2, size), put32(10, off), put32(14, 40), put32(18, (U32)width), put32(22, (U32)height);
    put16(26, 1), put16(28, (U32)bits), put32(46, bits == 8 ? 256 : 0);
    for (int k = 0; k < palette / 4; ++k)
        b[54 + 4 * k] = b[55 + 4 * k] = b[56 + 4 * k] = (unsigned char)(k * 16);
    for (U32 i = off; i < size; ++i)
        b[i] = bits == 4 ? (unsigned char)(value << 4 | value) : value;
    return b;
}

inline void LakeWrite(const std::filesystem::path& p, const LakeBytes& b)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), (std::streamsize)b.size());
}
inline void LakeWrite(const std::filesystem::path& p, const std::string& s)
{
    LakeWrite(p, LakeBytes(s.begin(), s.end()));
}
inline LakeBytes LakeRead(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return LakeBytes(std::istreambuf_iterator<char>(f), {});
}

// A whole lake folder on the card of slot 0: "/mnt/mmc0/lakes/<dir>".
struct LakeCard
{
    std::string dir = "test_lake";
    int width = 4, height = 4, cell = 5, zone = 15;
    double x = 500000, y = 5000000;
    std::vector<std::pair<U32, CSfsData>> cells;
    std::string xml = "<fish/>";
    bool bPreview = true;

    std::filesystem::path folder() const
    {
        return std::filesystem::path(TempDirs_sRoot()) / "mnt/mmc0/lakes" / dir;
    }
    void write() const
    {
        LakeWrite(folder() / "data.pq", LakePq(LakeDec(cells), width, height));
        LakeWrite(folder() / "grid.txt", LakeGrid(height, width, x, y, cell, zone));
        LakeWrite(folder() / "fish.xml", xml);
        if (bPreview)
        {
            LakeWrite(folder() / "preview.bmp", LakeBmp(100, 80));
            LakeWrite(folder() / "preview.png", std::string("png"));
        }
    }
};

inline std::filesystem::path LakeUnit(const std::string& rel = "")
{
    return std::filesystem::path(TempDirs_sData()) / "pqresult" / rel;
}

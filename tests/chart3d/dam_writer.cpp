/*
 * Builds relief dataset files in memory for the tests and puts them into a card folder under the
 * test root. One serialiser makes the info file and another a tile record: both write fields at
 * fixed header offsets and place the variable parts behind them, with their offsets in the header.
 * The grid builders fill the info description. The tree encoder turns a height function into the
 * blocks of a tile description, which has to happen before that tile is serialised. No state is
 * kept between calls; descriptions and bytes belong to the caller.
 */
#include "dam_writer.h"
#include "support/image_fixtures.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Writes by offset into a vector it does not own. A write past the end grows the vector with
// zeros, so writing at b.size() appends and skipped bytes read 0. The source must not lie inside
// b, because growing can move the storage.
struct Out
{
    std::vector<uint8_t>& b;
    void at(size_t o, const void* p, size_t n)
    {
        if (b.size() < o + n) b.resize(o + n);
        std::memcpy(&b[o], p, n);
    }
    // The argument's type sets the field's width: a double takes 8 bytes, an int32_t 4, a uint16_t
    // 2. Without the casts at the calls, a size_t would spill over the neighbouring field.
    template <class T> void le(size_t o, T v) // little-endian on this machine's byte order
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        at(o, raw, sizeof(T));
    }
    // Pads with zeros and cuts at n, so a text of n or more characters has no terminating zero.
    void text(size_t o, const std::string& s, size_t n)
    {
        std::vector<char> z(n, 0);
        std::memcpy(z.data(), s.data(), std::min(n, s.size()));
        at(o, z.data(), n);
    }
};
} // namespace

std::vector<uint8_t> DamWriter_Info(const DamWriterDataset& d)
{
    std::vector<uint8_t> b(112, 0);
    Out o{b};
    const size_t T = d.tiles.size(), S = d.supertiles.size();
    // Three tables follow the 112-byte header: 80 bytes a tile, 8 a link, 64 a super-tile. With 16
    // tiles the links start at 112 + 1280 = 1392 and the super-tiles at 1392 + 128 = 1520.
    const int32_t tileOff = 112, linkOff = (int32_t)(112 + 80 * T), stOff = (int32_t)(linkOff + 8 * T);
    o.le(8, d.west), o.le(16, d.south), o.le(24, d.east), o.le(32, d.north);
    o.text(40, d.version, 8);
    o.le(48, d.originX), o.le(56, d.originY);
    o.le(64, -50.0f), o.le(68, 500.0f);
    o.le(80, d.resolution);
    // An override changes this number alone; tables and offsets still follow the real tiles.
    o.le(88, d.tileCountOverride >= 0 ? d.tileCountOverride : (int32_t)T);
    o.le(92, d.flags1), o.le(94, d.flags2), o.le(96, d.columns), o.le(98, d.rows);
    o.le(100, tileOff), o.le(104, linkOff), o.le(108, stOff);
    for (size_t i = 0; i < T; ++i)
    {
        const DamWriterTile& t = d.tiles[i];
        const size_t r = tileOff + 80 * i;
        o.text(r, t.name, 16);
        o.le(r + 24, t.west), o.le(r + 32, t.south), o.le(r + 40, t.east), o.le(r + 48, t.north);
        o.le(r + 56, t.minZ), o.le(r + 60, t.maxZ), o.le(r + 64, t.gridStep);
        o.le(r + 72, t.gridSize), o.le(r + 74, t.stages), o.le(r + 76, t.dataSize);
        // Link i belongs to tile i. Its first two bytes stay 0.
        const size_t l = linkOff + 8 * i;
        o.le(l + 2, t.supertile), o.le(l + 4, t.startOffset);
    }
    for (size_t i = 0; i < S; ++i)
    {
        const DamWriterSupertile& s = d.supertiles[i];
        const size_t r = stOff + 64 * i;
        o.le(r + 8, s.west), o.le(r + 16, s.south), o.le(r + 24, s.east), o.le(r + 32, s.north);
        o.text(r + 40, s.name, 8);
        o.le(r + 48, 0.0f), o.le(r + 52, 100.0f);
        o.le(r + 56, s.firstTileOffset), o.le(r + 58, s.tileCount), o.le(r + 60, s.firstTileBase);
    }
    if (b.size() < (size_t)stOff) b.resize(stOff);
    return b;
}

DamWriterDataset DamWriter_Grid(int n, double side, double originX, double originY)
{
    DamWriterDataset d;
    d.originX = originX, d.originY = originY;
    d.west = originX, d.south = originY, d.east = originX + n * side, d.north = originY + n * side;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
        {
            DamWriterTile t;
            char name[16];
            std::snprintf(name, sizeof name, "T%04d", row * n + col);
            t.name = name;
            // Tile bounds leave the origin out, while the world bounds above include it: with side
            // 1000 and originX 5000, tile 1 runs from 1000 to 2000 and the world starts at 5000.
            t.west = col * side, t.east = (col + 1) * side, t.south = row * side, t.north = (row + 1) * side;
            d.tiles.push_back(t);
        }
    return d;
}

// n has to be even: with n = 5, h is 2, and the last row and column would get no tile although the
// world bounds still cover them.
DamWriterDataset DamWriter_SupertileGrid(int n, double side, double originX, double originY)
{
    DamWriterDataset g = DamWriter_Grid(n, side, originX, originY);
    DamWriterDataset d = g;
    d.tiles.clear();
    d.columns = d.rows = 2;
    const int h = n / 2;
    for (int sr = 0; sr < 2; ++sr)
        for (int sc = 0; sc < 2; ++sc)
        {
            DamWriterSupertile s;
            char name[16];
            std::snprintf(name, sizeof name, "ST%06d", sr * 2 + sc);
            s.name = name;
            s.west = sc * h * side, s.east = (sc + 1) * h * side, s.south = sr * h * side,
            s.north = (sr + 1) * h * side;
            // Taken before the group's tiles are added, so offset and count mark one unbroken run
            // in d.tiles.
            s.firstTileOffset = (uint16_t)d.tiles.size();
            s.tileCount = (uint16_t)(h * h);
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < h; ++c)
                {
                    // Reorders from grid rows to groups, keeping the grid names: with n = 4, the
                    // tile at r = 1, c = 0 of the first group is T0004 but lands at index 2.
                    DamWriterTile t = g.tiles[(sr * h + r) * n + sc * h + c];
                    t.supertile = (uint16_t)(sr * 2 + sc);
                    // Starts again from 0 in each super-tile.
                    t.startOffset = 4096 * (r * h + c);
                    d.tiles.push_back(t);
                }
            d.supertiles.push_back(s);
        }
    return d;
}

#include <zlib.h>

std::vector<uint8_t> DamWriter_TileFile(const DamWriterTileFile& t)
{
    std::vector<uint8_t> b(192, 0);
    Out o{b};
    o.le(40, t.minZ), o.le(48, t.maxZ);
    for (int k = 0; k < 4; ++k)
    {
        o.le(56 + 12 * k, t.corners[k][0]), o.le(60 + 12 * k, t.corners[k][1]),
            o.le(64 + 12 * k, t.cornerZ[k]);
        o.le(108 + 2 * k, t.cornerNormal[k]);
    }
    o.le(104, t.gridSize);
    b[106] = t.depth, b[107] = t.nodeNormals;
    o.le(116, t.blocksHalf0), o.le(118, t.blocksHalf1);
    o.le(124, t.blockSize);
    b[126] = t.storage == DamWriterTileFile::FIXED ? 1 : t.storage == DamWriterTileFile::ZLIB ? 2 : 0;
    b[127] = (uint8_t)(t.stageCountOverride >= 0 ? t.stageCountOverride : (int)t.stages.size());
    o.le(166, t.heightMapCodec), o.le(168, t.heightMapMin), o.le(172, t.heightMapMax);
    // Has to come after blocksHalf0 is written, since it replaces that same field. The second
    // half's count is left alone.
    if (t.blockCountOverride >= 0) o.le(116, (uint16_t)t.blockCountOverride);

    if (!t.stages.empty())
    {
        o.le(128, (int32_t)b.size());
        for (const auto& s : t.stages)
            for (int32_t v : s)
                o.le(b.size(), v);
    }
    // Blocks: the directory, then the data.
    const size_t n = t.blocks.size();
    o.le(120, (int32_t)b.size());
    if (t.storage == DamWriterTileFile::FIXED)
    {
        const size_t dir = b.size();
        // Equal-sized blocks need one offset only, that of the first: block i lies blockSize * i
        // bytes further on.
        o.le(dir, (int32_t)(dir + 4));
        for (const auto& blk : t.blocks)
        {
            std::vector<uint8_t> padded(blk);
            // Also cuts a block longer than blockSize, so blockSize must be at least the largest
            // block.
            padded.resize(t.blockSize, 0);
            o.at(b.size(), padded.data(), padded.size());
        }
    }
    else
    {
        const size_t dir = b.size();
        // Room for n + 1 offsets is made first and filled in as the blocks land. The extra one
        // marks the end, so the length of block i is offset i + 1 less offset i.
        b.resize(dir + 4 * (n + 1), 0);
        for (size_t i = 0; i < n; ++i)
        {
            o.le(dir + 4 * i, (int32_t)b.size());
            std::vector<uint8_t> data = t.blocks[i];
            if (t.storage == DamWriterTileFile::ZLIB)
            {
                uLongf len = compressBound(data.size());
                std::vector<uint8_t> z(len);
                compress2(z.data(), &len, data.data(), data.size(), 9);
                // compress2 has put the real length into len; the rest of the worst-case buffer
                // must not be stored.
                z.resize(len);
                data = z;
            }
            o.at(b.size(), data.data(), data.size());
        }
        o.le(dir + 4 * n, (int32_t)b.size());
    }
    if (!t.aux.empty())
    {
        const size_t dir = b.size();
        o.le(132, (int32_t)dir);
        o.le(dir, (int32_t)t.aux.size());
        // The directory is a count and 12 bytes an entry: type, data offset and a word left 0.
        // Every entry needs at least its type, as element 0 is read unchecked.
        b.resize(dir + 4 + 12 * t.aux.size(), 0);
        for (size_t i = 0; i < t.aux.size(); ++i)
        {
            o.le(dir + 4 + 12 * i, t.aux[i][0]);
            o.le(dir + 8 + 12 * i, (int32_t)b.size());
            for (size_t k = 1; k < t.aux[i].size(); ++k)
                o.le(b.size(), t.aux[i][k]);
        }
    }
    // Textures and the validity map: offset, size (and dimension, codec) in the header.
    const auto tex = [&](size_t at, const DamWriterTileFile::Texture& x)
    {
        // With no stream the header fields stay as they are, which keeps the heightMapCodec
        // written earlier at 166. Otherwise the height map's at + 10 is that same field and
        // replaces it.
        if (x.stream.empty()) return;
        o.le(at, (int32_t)b.size()), o.le(at + 4, (int32_t)x.stream.size());
        o.le(at + 8, x.dimension), o.le(at + 10, x.codec);
        o.at(b.size(), x.stream.data(), x.stream.size());
    };
    tex(136, t.rgb);
    tex(156, t.heightMap);
    tex(180, t.shading);
    std::vector<uint8_t> stored = t.validityStored;
    // validityStored wins over validity; with both empty, offset and size stay 0.
    if (stored.empty() && !t.validity.empty())
    {
        uLongf len = compressBound(t.validity.size());
        stored.resize(len);
        compress2(stored.data(), &len, t.validity.data(), t.validity.size(), 9);
        stored.resize(len);
    }
    if (!stored.empty())
    {
        o.le(148, (int32_t)b.size()), o.le(152, (int32_t)stored.size());
        o.at(b.size(), stored.data(), stored.size());
    }
    return b;
}

namespace
{
struct TV
{
    int32_t x, y, z; // grid indices, fixed height
};

// Encodes one half of a tile, a right triangle split again and again at the middle of its longest
// side. Nodes go depth first into main, and subtrees cut off at externalLevel go into external.
struct TreeEncoder
{
    const DamWriterTree& t;
    int firstBlock; // tile block number of the half's first block
    std::vector<uint8_t> main, external;

    // Heights are in eighths of a metre: 1.3 m gives 10.4, kept as 10.
    int32_t Fixed(double metres) const { return (int32_t)std::lround(metres * 8.0); }
    TV At(int32_t x, int32_t y) const { return TV{x, y, Fixed(t.z(x, y))}; }

    // Keeps the low 16 bits, low byte first: -6 becomes FA FF. Larger values wrap, so a doubled
    // delta fits a signed field only up to 16383 eighths, about 2047 m.
    void Put16(std::vector<uint8_t>& b, int v)
    {
        b.push_back((uint8_t)(v & 0xFF));
        b.push_back((uint8_t)((v >> 8) & 0xFF));
    }

    // One node and its subtree, appended to b.
    void Node(std::vector<uint8_t>& b, const TV& p0, const TV& p1, const TV& p2, int level)
    {
        // p0 is the right-angled corner and p1 to p2 the longest side. The node stores how far the
        // terrain at that side's middle departs from the mean of its ends. A depth beyond 2k on a
        // grid of 2^k + 1 samples would give middles between samples, which the division cuts
        // down.
        const TV m = At((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
        const int32_t delta = m.z - ((p1.z + p2.z) >> 1);
        const bool leaf = level >= t.depth;
        const bool even = (level & 1) == 0;
        // Children as the reader derives them.
        const TV l1 = even ? p0 : p2, l2 = even ? p1 : p0;
        const TV r1 = even ? p2 : p0, r2 = even ? p0 : p1;
        // The root is level 1 and always stays in main, so an externalLevel of 1 acts like 0.
        // Below the cut the level no longer matches, so external subtrees never nest.
        const bool ext = !leaf && t.externalLevel > 0 && level + 1 == t.externalLevel;
        uint8_t f = leaf ? 0 : ext ? 7 : 3; // bit 7 clear: values stored doubled
        b.push_back(f);
        Put16(b, 2 * delta);
        Put16(b, 2 * std::abs(delta)); // error
        if (leaf) return;
        if (ext)
        {
            const size_t offset = external.size();
            Node(external, m, l1, l2, level + 1);
            // The low 14 bits hold the offset, so external must stay under 16384 bytes up to here,
            // and the block number sits above them. For block 3 and offset 5 the value is 0xC005,
            // stored as 05 C0 00.
            const uint32_t ref = ((uint32_t)(firstBlock + 1) << 14) | (uint32_t)offset;
            b.push_back((uint8_t)ref), b.push_back((uint8_t)(ref >> 8)), b.push_back((uint8_t)(ref >> 16));
            Node(b, m, r1, r2, level + 1);
            return;
        }
        // The left subtree's length goes in front of it, so it is encoded aside first. A reader
        // can then skip to the right child, which needs no length. Above two leaves of 5 bytes the
        // node takes 5 + 2 + 5 + 5 = 17 bytes.
        std::vector<uint8_t> left;
        Node(left, m, l1, l2, level + 1);
        Put16(b, (int)left.size());
        b.insert(b.end(), left.begin(), left.end());
        Node(b, m, r1, r2, level + 1);
    }
};
} // namespace

// tree.z must be set. The file's minZ and maxZ are not touched.
void DamWriter_TreeInto(const DamWriterTree& tree, DamWriterTileFile* file)
{
    const int g = tree.gridSize - 1;
    auto z = [&](int x, int y) { return (float)tree.z(x, y); };
    file->gridSize = (uint16_t)tree.gridSize;
    file->depth = (uint8_t)tree.depth;
    const int32_t corners[4][2] = {{0, 0}, {g, 0}, {g, g}, {0, g}};
    for (int k = 0; k < 4; ++k)
    {
        file->corners[k][0] = corners[k][0], file->corners[k][1] = corners[k][1];
        file->cornerZ[k] = z(corners[k][0], corners[k][1]);
    }
    // Corner indices with the right angle first; the halves share the diagonal from corner 1 to
    // corner 3.
    const int halves[2][3] = {{0, 1, 3}, {2, 3, 1}};
    std::vector<std::vector<uint8_t>> blocks[2];
    int first = 0;
    for (int h = 0; h < 2; ++h)
    {
        TreeEncoder e{tree, first, {}, {}};
        TV v[3];
        for (int k = 0; k < 3; ++k)
        {
            const int c = halves[h][k];
            // The reader takes the corner heights as floats converted to fixed.
            v[k] =
                TV{corners[c][0], corners[c][1], (int32_t)(((int32_t)(file->cornerZ[c] * 16.0f) + 1) >> 1)};
        }
        e.Node(e.main, v[0], v[1], v[2], 1);
        blocks[h].push_back(e.main);
        if (!e.external.empty()) blocks[h].push_back(e.external);
        // Block numbers run through the whole tile, so the second half's references start after
        // the first half's one or two blocks.
        first += (int)blocks[h].size();
    }
    file->blocksHalf0 = (uint16_t)blocks[0].size();
    file->blocksHalf1 = (uint16_t)blocks[1].size();
    file->blocks.clear();
    for (auto& hb : blocks)
        for (auto& b : hb)
            file->blocks.push_back(b);
    size_t largest = 0;
    for (auto& b : file->blocks)
        largest = std::max(largest, b.size());
    // At least the largest block, so fixed storage cuts nothing off as long as that block fits in
    // 16 bits.
    file->blockSize = (uint16_t)std::max<size_t>(largest, 64);
}

#include "support/temp_dirs.h"
#include <fstream>
#include <sys/stat.h>

// Has to agree with the path DamWriter_PutOn builds for slot 1, which DamWriter_Put uses.
const char* const kDamCardDir = "/mnt/mmc1/VUVEDAVA/CHARTS/";

void DamWriter_PutOn(int slot, const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string root = TempDirs_sRoot();
    const std::string card = "/mnt/mmc" + std::to_string(slot), dir = card + "/VUVEDAVA/CHARTS/";
    for (const std::string& part : {std::string("/mnt"), card, card + "/VUVEDAVA", card + "/VUVEDAVA/CHARTS"})
        mkdir((root + part).c_str(), 0755);
    const size_t slash = name.rfind('/');
    // Makes a single level, so name can carry one folder and no more.
    if (slash != std::string::npos) mkdir((root + dir + name.substr(0, slash)).c_str(), 0755);
    std::ofstream(root + dir + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
}

void DamWriter_Put(const std::string& name, const std::vector<uint8_t>& bytes)
{
    DamWriter_PutOn(1, name, bytes);
}

std::vector<uint8_t> DamWriter_ReliefTile(const std::vector<uint8_t>& height,
                                          const std::vector<uint8_t>& shade, const std::string& j2kPath,
                                          double (*z)(double x, double y))
{
    if (!Fix_WriteJp2(j2kPath, height, 512, 512, 0, 4, true, 1)) return {};
    DamWriterTileFile f;
    f.heightMap = {Fix_ReadFile(j2kPath), 512, 1};
    f.shading = {Fix_Jpeg(shade, 512, 512, 95, 1), 512, 2};
    // The tree keeps its default 9 x 9 grid and depth 6, so z is sampled at grid points 0 to 8,
    // whatever the size of the maps.
    DamWriterTree tree;
    tree.z = z;
    DamWriter_TreeInto(tree, &f);
    return DamWriter_TileFile(f);
}

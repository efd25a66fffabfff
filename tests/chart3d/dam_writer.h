// Writes relief dataset info files for the tests, byte by byte as a card holds them, from a
// plain description: tiles on a grid, optionally grouped into super-tiles.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DamWriterTile
{
    std::string name;
    double west, south, east, north; // dataset coordinates
    float minZ = 0, maxZ = 100;
    double gridStep = 10;
    uint16_t gridSize = 65, stages = 1;
    int32_t dataSize = 0;
    uint16_t supertile = 0;
    int32_t startOffset = 0;
};

struct DamWriterSupertile
{
    std::string name; // up to 8 characters
    double west, south, east, north;
    uint16_t firstTileOffset, tileCount;
    int32_t firstTileBase = 0;
};

struct DamWriterDataset
{
    std::string version = "DNV260a0";
    double west = 0, south = 0, east = 0, north = 0; // world
    double originX = 0, originY = 0;
    double resolution = 10;
    uint16_t flags1 = 0, flags2 = 0;
    uint16_t columns = 0, rows = 0;
    std::vector<DamWriterTile> tiles;
    std::vector<DamWriterSupertile> supertiles;
    int32_t tileCountOverride = -1; // a header that claims another count
};

// The info file's bytes.
std::vector<uint8_t> DamWriter_Info(const DamWriterDataset& d);
// n x n tiles of side `side` from the dataset origin, named T0000..; world bounds to match.
DamWriterDataset DamWriter_Grid(int n, double side, double originX, double originY);
// The same grid grouped into 2 x 2 super-tiles of (n/2)^2 tiles each, named ST000000...
DamWriterDataset DamWriter_SupertileGrid(int n, double side, double originX, double originY);

// A tile record: the header and, after it, the stage table, the block directory and blocks,
// the auxiliary directory. Blocks are given decoded; the writer stores them as asked.
struct DamWriterTileFile
{
    uint16_t gridSize = 65;
    uint8_t depth = 12;
    uint8_t nodeNormals = 0;
    double minZ = -10, maxZ = 90;
    int32_t corners[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}}; // A, B, C, D grid indices
    float cornerZ[4] = {1, 2, 3, 4};
    uint16_t cornerNormal[4] = {0, 0, 0, 0};
    uint16_t blocksHalf0 = 1, blocksHalf1 = 1;
    uint16_t blockSize = 256;
    enum Storage
    {
        FIXED,
        RAW,
        ZLIB
    } storage = FIXED;
    std::vector<std::vector<uint8_t>> blocks; // B0 + B1 decoded blocks
    std::vector<std::vector<int32_t>> stages; // seven int32 each
    std::vector<std::vector<int32_t>> aux;    // {type, values...}: the data of each entry
    int32_t blockCountOverride = -1;          // a header that claims more blocks
    int32_t stageCountOverride = -1;
    uint16_t heightMapCodec = 0;
    float heightMapMin = 0, heightMapMax = 0;
    // Textures, stored after the rest: a codestream, its dimension and codec (1 JPEG 2000, 2
    // JPEG); the height map's codec here wins over heightMapCodec when set.
    struct Texture
    {
        std::vector<uint8_t> stream;
        uint16_t dimension = 0, codec = 0;
    } rgb, heightMap, shading;
    std::vector<uint8_t> validity;       // decoded bitmap, stored zlib-compressed
    std::vector<uint8_t> validityStored; // stored as it is when not empty
};

std::vector<uint8_t> DamWriter_TileFile(const DamWriterTileFile& t);

// Terrain bintree blocks of a tile whose heights follow z(x, y) metres at grid point (x, y),
// written node by node (flags, height delta, error, children) as a card holds them. A grid of
// 2^k + 1 samples takes a tree of depth 2k. Subtrees whose root is at level externalLevel
// (0: none) go to the half's second block and are referenced from the first.
struct DamWriterTree
{
    int gridSize = 9;
    int depth = 6;
    double (*z)(double x, double y) = nullptr;
    int externalLevel = 0;
};

// Fills the tile file's corners, depth, grid size and blocks (one or two per half).
void DamWriter_TreeInto(const DamWriterTree& tree, DamWriterTileFile* file);

// The record of a tile of the tree of z with a 512 x 512 height map (through a JPEG 2000 file
// written at j2kPath) and shading map (a grey JPEG), both row-major bytes; empty when the height
// map cannot be written.
std::vector<uint8_t> DamWriter_ReliefTile(const std::vector<uint8_t>& height,
                                          const std::vector<uint8_t>& shade, const std::string& j2kPath,
                                          double (*z)(double x, double y));

// The card folder of the tests' datasets under the host root, and a file written into it.
extern const char* const kDamCardDir; // "/mnt/mmc1/VUVEDAVA/CHARTS/", a card of their own
// name may have one folder in front ("3D/ST000000.tdm").
void DamWriter_Put(const std::string& name, const std::vector<uint8_t>& bytes);
// The same on the card of slot 0 or 1 ("/mnt/mmcN/VUVEDAVA/CHARTS/" under the host root).
void DamWriter_PutOn(int slot, const std::string& name, const std::vector<uint8_t>& bytes);

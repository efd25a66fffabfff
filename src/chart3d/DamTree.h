// One half of a terrain tile: a triangle bintree stored depth first in node records packed
// into blocks of the block cache. This holds the tree record and the node record of its stack.
#pragma once
#include "chart3d/DamTypes.h"
#include <cstdint>

struct DamTile;
struct DamTree;

constexpr int DAM_MAX_STAGES = 16;
constexpr int DAM_NODE_STACK = 25; // slot 1 the root; slot 0 unused

struct DamNode
{
    int32_t path; // parent's path x 2 + side (0 left, 1 right)
    DamNode* parent;
    DamTree* tree;
    int32_t gridStep;                     // fixed
    int32_t height;                       // fixed, of the midpoint of the hypotenuse
    int32_t error;                        // fixed
    int32_t v0x, v0y, v1x, v1y, v2x, v2y; // apex, hypotenuse ends; grid indices
    int32_t h0, h1, h2;                   // fixed
    int32_t newWater;                     // fixed
    int32_t w0, w1, w2;                   // fixed
    uint16_t n0, n1, n2;                  // normal indices
    uint16_t newNormal;
    int32_t mx, my; // midpoint of the hypotenuse, grid indices
    int32_t radius; // fixed
    uint8_t flags;
    const uint8_t* leftData;
    const uint8_t* rightData;
    uint16_t level; // 1 for the root
    int32_t bookkeeping;
    int32_t leftOffset, rightOffset; // of an external child in its block, -1 when none
    int16_t leftBlock, rightBlock;   // tile block of an external child, -1 when inline or absent
    int32_t ownBlock;
    const uint8_t* blockEnd; // end of the block that holds the record: no read goes past it
};

// A triangle of the tree with what travels with its vertices.
struct DamFace
{
    int32_t x[3], y[3]; // grid indices
    int32_t z[3];       // fixed
    int32_t w[3];       // water levels, fixed
    uint16_t n[3];      // normal indices
};

struct DamTree
{
    DamTile* tile;
    uint16_t depth;
    uint16_t normal0, normal1, normal2;
    uint8_t* treeData;
    int32_t ownsTreeData;
    int32_t treeDataSize;
    uint8_t* stageData[DAM_MAX_STAGES];
    int32_t stageDataSize[DAM_MAX_STAGES];
    int32_t blockCount;
    int32_t firstBlock;
    DamNode stack[DAM_NODE_STACK];
    int32_t stackDepth;
    int32_t half;
};

void DamNode_DamNode(DamNode* n);
// Derives the node from its parent (null for the root, whose vertices the tile set) and decodes
// its record at data, which must lie in the block ending at n->blockEnd: TRUE, or FALSE for a
// record that does not fit its block (the node is then absent).
int DamNode_InitBlockNode(DamNode* n, DamNode* parent, int side, const uint8_t* data);
// 1 when the point (grid x8) lies in the node's triangle, edges included.
int DamNode_Contains(const DamNode* n, int32_t px, int32_t py);
// Descends to the finest node at the point and evaluates its face; 0 when a block is missing.
int DamNode_RefineBlockNodeZValue(DamNode* n, int32_t px, int32_t py, int32_t* height, int32_t* waterDepth,
                                  float* normal, int32_t* faceOut);
// Height (fixed) of the face at the point (grid x8); the water depth when asked.
int32_t DamNode_GetFaceValue(const DamFace* f, int32_t px, int32_t py, int32_t* waterDepth);
void DamNode_GetFaceNormal(const DamFace* f, int32_t px, int32_t py, float* normal);
// The height query on one half: 1 when the point lies in the half's root triangle.
int DamTree_GetMeshValue(DamTree* t, int32_t gx8, int32_t gy8, int32_t* height, int32_t* waterDepth,
                         float* normal, int32_t* faceOut);
// A child of n in the next stack slot (its block loaded with the given loader when it lies in
// another block): null when absent, its block not available, its record outside its block, or
// the stack full.
DamNode* DamTree_ChildNode(DamNode* n, int side, int (*load)(DamTile*, int));
// The root of the half, its block loaded with the given loader: the root node, or null.
DamNode* DamTree_InitRoot(DamTree* t, int (*load)(DamTile*, int));
void DamTree_DamTree(DamTree* t, DamTile* tile, int half);
void DamTree_Destructor(DamTree* t);
void DamTree_ReleaseDamTree(DamTree* t);
void DamTree_ReleaseStage(DamTree* t, int stage);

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
void DamTree_DamTree(DamTree* t, DamTile* tile, int half);
void DamTree_Destructor(DamTree* t);
void DamTree_ReleaseDamTree(DamTree* t);
void DamTree_ReleaseStage(DamTree* t, int stage);

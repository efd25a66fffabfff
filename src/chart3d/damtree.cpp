// Construction and release of a terrain tile's bintree halves and their nodes, on the 3D chart
// task's thread; used by the tile loader (damtile).
#include "chart3d/DamTree.h"
#include "lsvc/h_memory.h"

void DamNode_DamNode(DamNode* n)
{
    *n = DamNode{};
    n->bookkeeping = -1;
    n->leftOffset = n->rightOffset = -1;
    n->leftBlock = n->rightBlock = -1;
    n->ownBlock = -1;
}

void DamTree_DamTree(DamTree* t, DamTile* tile, int half)
{
    *t = DamTree{};
    for (DamNode& n : t->stack)
    {
        DamNode_DamNode(&n);
        n.tree = t;
    }
    t->stack[1].path = 1;
    t->tile = tile;
    t->half = half;
    t->ownsTreeData = 1;
}

void DamTree_ReleaseStage(DamTree* t, int stage)
{
    if (stage < 0 || stage >= DAM_MAX_STAGES) return;
    if (t->stageData[stage] != nullptr) H_MEMORY_vFree(t->stageData[stage]);
    t->stageData[stage] = nullptr;
    t->stageDataSize[stage] = 0;
}

void DamTree_ReleaseDamTree(DamTree* t)
{
    if (t->ownsTreeData && t->treeData != nullptr) H_MEMORY_vFree(t->treeData);
    t->treeData = nullptr;
    t->treeDataSize = 0;
    for (int s = 0; s < DAM_MAX_STAGES; ++s)
        DamTree_ReleaseStage(t, s);
}

void DamTree_Destructor(DamTree* t)
{
    DamTree_ReleaseDamTree(t);
}

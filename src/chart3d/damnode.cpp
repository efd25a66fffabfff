// Bintree nodes of a terrain tile: decoding a node record from its block, the children, and
// heights and normals at a point; the 3D chart task's thread, for meshes and height queries.
#include "chart3d/DamTile.h"
#include "chart3d/DamTree.h"
#include "chart3d/DamFixed.h"
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// A bounded reader over one block.
struct Cursor
{
    // After the first read past end, ok stays false, p stops moving and later reads return 0, so a
    // decoder can run to its end and test ok once.
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;
    bool need(size_t n)
    {
        if (!ok || p > end || (size_t)(end - p) < n) ok = false;
        return ok;
    }
    uint8_t u8() { return need(1) ? *p++ : 0; }
    int8_t s8() { return (int8_t)u8(); }
    uint16_t u16()
    {
        if (!need(2)) return 0;
        const uint16_t v = (uint16_t)(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    int16_t s16() { return (int16_t)u16(); }
    uint32_t u24()
    {
        if (!need(3)) return 0;
        const uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16);
        p += 3;
        return v;
    }
};

// Bit 7 clear: the stored value is halved; set: multiplied by 4.
inline int32_t nScale(int32_t v, uint8_t flags)
{
    return (flags & 0x80) ? v * 4 : v >> 1;
}

DamBlock* pRecord(DamTile* t, int block)
{
    if (block < 0 || block >= t->totalBlocks) return nullptr;
    const int slot = t->blockSlots[block];
    return slot >= 0 ? &gBlockCache.records[slot] : nullptr;
}

// Moves a record to the most recently used end of the list, just before tail. A record with a null
// link is in no list and one already next to tail is in place, so both are left alone.
void vTouch(DamBlock* r)
{
    DamBlockCache& c = gBlockCache;
    if (r == nullptr || r->next == nullptr || r->prev == nullptr || r->next == &c.tail) return;
    r->prev->next = r->next;
    r->next->prev = r->prev;
    r->prev = c.tail.prev;
    r->next = &c.tail;
    c.tail.prev->next = r;
    c.tail.prev = r;
}

// The block's data once it is loaded (the loader is asked when it is not): null otherwise.
DamBlock* pLoadedBlock(DamTile* t, int block, int (*load)(DamTile*, int))
{
    DamBlock* r = pRecord(t, block);
    if (r == nullptr || r->state == DAM_BLOCK_EMPTY)
    {
        // A record can exist and still be empty after a failed read, so the loader is asked again.
        // It may also give the block its slot, which is why the record is looked up afresh.
        if (load(t, block) != 0) return nullptr;
        r = pRecord(t, block);
    }
    if (r == nullptr || r->state != DAM_BLOCK_LOADED) return nullptr;
    vTouch(r);
    return r;
}

int nLoadDirect(DamTile* t, int block)
{
    return DoLoadBlock(t->tileIndex, block);
}

void vFace(const DamNode* n, int s, DamFace* f)
{
    // (m, P2, P0) on side 0, (m, P0, P1) on side 1.
    const int32_t vx[3] = {n->mx, s ? n->v0x : n->v2x, s ? n->v1x : n->v0x};
    const int32_t vy[3] = {n->my, s ? n->v0y : n->v2y, s ? n->v1y : n->v0y};
    const int32_t vz[3] = {n->height, s ? n->h0 : n->h2, s ? n->h1 : n->h0};
    const int32_t vw[3] = {n->newWater, s ? n->w0 : n->w2, s ? n->w1 : n->w0};
    const uint16_t vn[3] = {n->newNormal, s ? n->n0 : n->n2, s ? n->n1 : n->n0};
    for (int k = 0; k < 3; ++k)
        f->x[k] = vx[k], f->y[k] = vy[k], f->z[k] = vz[k], f->w[k] = vw[k], f->n[k] = vn[k];
}

// z of the plane through three points at (px, py), single precision; 0 when degenerate.
float fPlane(const float x[3], const float y[3], const float z[3], float px, float py)
{
    const float g = (y[2] - y[0]) * (x[1] - x[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (g == 0.0f) return 0.0f;
    const float a = (y[1] - y[0]) * (z[2] - z[0]) - (y[2] - y[0]) * (z[1] - z[0]);
    const float b = (x[2] - x[0]) * (z[1] - z[0]) - (x[1] - x[0]) * (z[2] - z[0]);
    return (a * x[0] + b * y[0] + g * z[0] - a * px - b * py) / g;
}

// Saturating: a face of damaged heights can interpolate beyond the range.
int32_t nToFixed(float f)
{
    return DamFixed_FromFloat(f);
}
} // namespace

// Decodes one record into n, whose tree and blockEnd must be set beforehand. A child takes its
// corners from the parent; a root keeps the corners, heights and water levels that loading the
// tile put there. Returns 0 when the record runs past the block, with n then partly filled.
int DamNode_InitBlockNode(DamNode* n, DamNode* parent, int side, const uint8_t* data)
{
    DamTree* tree = n->tree;
    DamTile* tile = tree->tile;
    if (parent != nullptr)
    {
        n->parent = parent;
        n->path = parent->path * 2 + side;
        n->level = (uint16_t)(parent->level + 1);
        n->bookkeeping = parent->bookkeeping;
        n->ownBlock = parent->ownBlock;
        // The child's apex is the parent's midpoint; the other two alternate with the level.
        const bool even = (parent->level & 1) == 0;
        // On odd levels side 1 takes (P0, P1), on even levels side 0 does.
        // DamNode_RefineBlockNodeZValue picks its side by the same rule, so the two must change
        // together.
        const bool firstPair = even == (side == 0); // (P0, P1) of the parent, else (P2, P0)
        n->v0x = parent->mx, n->v0y = parent->my, n->h0 = parent->height, n->w0 = parent->newWater;
        n->n0 = parent->newNormal;
        if (firstPair)
        {
            n->v1x = parent->v0x, n->v1y = parent->v0y, n->h1 = parent->h0, n->w1 = parent->w0,
            n->n1 = parent->n0;
            n->v2x = parent->v1x, n->v2y = parent->v1y, n->h2 = parent->h1, n->w2 = parent->w1,
            n->n2 = parent->n1;
        }
        else
        {
            n->v1x = parent->v2x, n->v1y = parent->v2y, n->h1 = parent->h2, n->w1 = parent->w2,
            n->n1 = parent->n2;
            n->v2x = parent->v0x, n->v2y = parent->v0y, n->h2 = parent->h0, n->w2 = parent->w0,
            n->n2 = parent->n0;
        }
        n->newWater = parent->newWater;
    }
    else
    {
        n->parent = nullptr;
        n->path = 1;
        n->level = 1;
        n->bookkeeping = 0;
        n->n0 = tree->normal0, n->n1 = tree->normal1, n->n2 = tree->normal2;
        n->newWater = n->w0;
    }
    n->gridStep = tile->gridStep;
    n->mx = (n->v1x + n->v2x) / 2;
    n->my = (n->v1y + n->v2y) / 2;
    n->radius = n->level <= DAM_MAX_LEVELS ? tile->radius[n->level] : 0;
    // Stack slots are reused, so what an earlier node left here has to be cleared; a block of -1
    // means there is no block reference for that child.
    n->leftData = n->rightData = nullptr;
    n->leftOffset = n->rightOffset = -1;
    n->leftBlock = n->rightBlock = -1;

    Cursor c{data, n->blockEnd};
    uint8_t f = c.u8();
    // Both bits set together announce a water level after the flag byte. They are then cleared, so
    // that the error below is read as a full 16-bit value and not taken from the parent or from
    // one byte.
    if ((f & 0x60) == 0x60)
    {
        n->newWater = nScale(c.s16(), f);
        f &= (uint8_t)~0x60;
    }
    n->flags = f;
    const int32_t delta = (f & 0x10) ? c.s8() : c.s16();
    // Kept within the corners' saturated range: deltas of a damaged tile piling up level by
    // level would otherwise overflow the sum of two heights.
    const int64_t z = (((int64_t)n->h1 + n->h2) >> 1) + nScale(delta, f);
    n->height = (int32_t)std::clamp<int64_t>(z, INT32_MIN >> 1, INT32_MAX >> 1);
    if (parent != nullptr && (f & 0x40))
        n->error = parent->error;
    else
        n->error = nScale((f & 0x20) ? c.u8() : c.u16(), f);
    n->newNormal = tile->nodeNormals ? c.u16() : 0;
    auto ref = [&](int16_t& block, int32_t& offset)
    {
        const uint32_t v = c.u24();
        // The upper 10 bits are the block and the lower 14 the byte offset in it: 0x00C005 is
        // block 3, offset 5.
        block = (int16_t)(v >> 14);
        offset = (int32_t)(v & 0x3FFF);
    };
    // The low four bits tell how the children are stored: inline after this record's own fields,
    // or as a 3-byte reference. Where both kinds occur, the reference comes first and the inline
    // child follows it.
    switch (f & 0x0F)
    {
    case 1:
        n->leftData = c.p;
        break;
    case 2:
        n->rightData = c.p;
        break;
    case 3:
    {
        const uint16_t len = c.u16();
        n->leftData = c.p;
        // len is the distance from the left child's data to the right child's. With len 40, at
        // least 41 bytes must remain, or the right child is dropped while the left one stays.
        n->rightData = c.ok && (size_t)(c.end - c.p) > len ? c.p + len : nullptr;
        break;
    }
    case 5:
        ref(n->leftBlock, n->leftOffset);
        break;
    case 7:
        ref(n->leftBlock, n->leftOffset);
        n->rightData = c.p;
        break;
    case 10:
        ref(n->rightBlock, n->rightOffset);
        break;
    case 11:
        ref(n->rightBlock, n->rightOffset);
        n->leftData = c.p;
        break;
    case 15:
        ref(n->leftBlock, n->leftOffset);
        ref(n->rightBlock, n->rightOffset);
        break;
    default:
        break; // a leaf, or a code that names no children
    }
    if (!c.ok) return 0;
    // Inline children must start inside the block.
    if (n->leftData != nullptr && n->leftData >= n->blockEnd) n->leftData = nullptr;
    if (n->rightData != nullptr && n->rightData >= n->blockEnd) n->rightData = nullptr;
    return 1;
}

// The child is decoded into the stack slot after n, so n must lie in the tree's stack, and asking
// for the other child overwrites this one. Null means no child, no room, or a block or record that
// could not be read.
DamNode* DamTree_ChildNode(DamNode* n, int side, int (*load)(DamTile*, int))
{
    DamTree* t = n->tree;
    DamNode* slot = n + 1;
    if (slot >= &t->stack[DAM_NODE_STACK]) return nullptr; // the stack ends at slot 24
    const uint8_t* data = side == 0 ? n->leftData : n->rightData;
    const int16_t block = side == 0 ? n->leftBlock : n->rightBlock;
    const int32_t offset = side == 0 ? n->leftOffset : n->rightOffset;
    const uint8_t* end = n->blockEnd;
    int32_t own = n->ownBlock;
    if (block != -1)
    {
        DamBlock* r = pLoadedBlock(t->tile, block, load);
        if (r == nullptr || offset < 0 || offset >= gBlockCache.blockSize) return nullptr;
        data = r->data + offset;
        end = r->data + gBlockCache.blockSize;
        own = block;
    }
    if (data == nullptr) return nullptr;
    slot->blockEnd = end;
    if (!DamNode_InitBlockNode(slot, n, side, data)) return nullptr;
    // DamNode_InitBlockNode copies the parent's ownBlock, so a child in another block gets its own
    // number only after that call.
    slot->ownBlock = own;
    return slot;
}

DamNode* DamTree_InitRoot(DamTree* t, int (*load)(DamTile*, int))
{
    DamBlock* r = pLoadedBlock(t->tile, t->firstBlock, load);
    if (r == nullptr) return nullptr;
    t->stackDepth = 1;
    // Slot 1 already holds the corners from the tile header, which decoding without a parent
    // leaves as they are.
    DamNode* root = &t->stack[1];
    root->blockEnd = r->data + gBlockCache.blockSize;
    if (!DamNode_InitBlockNode(root, nullptr, 0, r->data)) return nullptr;
    root->ownBlock = t->firstBlock;
    return root;
}

int DamNode_Contains(const DamNode* n, int32_t px, int32_t py)
{
    const int32_t x[3] = {n->v0x, n->v1x, n->v2x}, y[3] = {n->v0y, n->v1y, n->v2y};
    for (int i = 0; i < 3; ++i)
    {
        const int j = (i + 1) % 3;
        // Positions are in eighths of a grid step and corners in whole steps. The corners must run
        // counterclockwise (x right, y up), and edges count as inside. For (0,0), (1,0), (0,1) the
        // point (4,4) gives 0 on the second edge and is in; (5,4) gives 1 and is out.
        const int64_t v = (int64_t)(y[j] - y[i]) * (px - 8 * (int64_t)x[i]) -
                          (int64_t)(x[j] - x[i]) * (py - 8 * (int64_t)y[i]);
        if (v > 0) return 0;
    }
    return 1;
}

int32_t DamNode_GetFaceValue(const DamFace* f, int32_t px, int32_t py, int32_t* waterDepth)
{
    float x[3], y[3], z[3], w[3];
    for (int k = 0; k < 3; ++k)
        x[k] = (float)f->x[k], y[k] = (float)f->y[k], z[k] = (float)f->z[k] / 8.0f,
        w[k] = (float)f->w[k] / 8.0f;
    const float fx = (float)px / 8.0f, fy = (float)py / 8.0f;
    const int32_t h = nToFixed(fPlane(x, y, z, fx, fy));
    if (waterDepth != nullptr)
    {
        // Equal water levels skip the plane, which keeps a flat surface free of rounding. Level 80
        // over ground 56 gives a depth of 24; over ground 96 the depth is 0.
        const int32_t level =
            (f->w[0] == f->w[1] && f->w[1] == f->w[2]) ? f->w[0] : nToFixed(fPlane(x, y, w, fx, fy));
        *waterDepth = level > h ? level - h : 0;
    }
    return h;
}

void DamNode_GetFaceNormal(const DamFace* f, int32_t px, int32_t py, float* normal)
{
    const float x0 = (float)f->x[0], y0 = (float)f->y[0], x1 = (float)f->x[1], y1 = (float)f->y[1];
    const float x2 = (float)f->x[2], y2 = (float)f->y[2];
    const float fx = (float)px / 8.0f, fy = (float)py / 8.0f;
    // t is twice the face's plan area, A and W are the shares of corners 1 and 2, and B is the
    // rest for corner 0. They are not divided by t, because scaling to unit length removes a
    // common positive factor.
    float t = (y2 - y0) * (x1 - x0) - (x2 - x0) * (y1 - y0);
    float A = (fx - x0) * (y2 - y0) - (fy - y0) * (x2 - x0);
    float W = (fy - y0) * (x1 - x0) - (fx - x0) * (y1 - y0);
    if (t == 0.0f) return; // a face with no area in the plan has no weights to blend with
    const float B = t - A - W;
    float v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = B * DamTile_sNormTable[f->n[0]][k] + A * DamTile_sNormTable[f->n[1]][k] +
               W * DamTile_sNormTable[f->n[2]][k];
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; ++k)
        normal[k] = len != 0.0f && len != 1.0f ? v[k] / len : v[k];
}

// Walks down to the deepest node it can reach under the point and answers from that node's face. A
// child that is absent or cannot be loaded just ends the descent, so the result is then coarser,
// not an error.
int DamNode_RefineBlockNodeZValue(DamNode* n, int32_t px, int32_t py, int32_t* height, int32_t* waterDepth,
                                  float* normal, int32_t* faceOut)
{
    // Only the sign counts: it tells on which side of the line from v0 to the midpoint the point
    // lies. The direction is taken from v1 + v2 - 2 * v0, so no half is lost to rounding; a point
    // on the line goes to face 0.
    const int64_t cross = (int64_t)(n->v2y + n->v1y - 2 * n->v0y) * 8 * (px - 8 * (int64_t)n->v0x) -
                          (int64_t)(n->v2x + n->v1x - 2 * n->v0x) * 8 * (py - 8 * (int64_t)n->v0y);
    const int s = cross > 0 ? 1 : 0;
    const int side = (n->level & 1) == s ? 1 : 0;
    if (DamNode* child = DamTree_ChildNode(n, side, nLoadDirect))
    {
        DamTree* t = n->tree;
        const int32_t depth = t->stackDepth;
        ++t->stackDepth;
        const int r = DamNode_RefineBlockNodeZValue(child, px, py, height, waterDepth, normal, faceOut);
        t->stackDepth = depth;
        if (r != 0) return r;
    }
    DamFace f;
    vFace(n, s, &f);
    const int32_t h = DamNode_GetFaceValue(&f, px, py, waterDepth);
    if (height != nullptr) *height = h;
    if (normal != nullptr) DamNode_GetFaceNormal(&f, px, py, normal);
    if (faceOut != nullptr)
        for (int k = 0; k < 3; ++k)
            faceOut[3 * k] = f.x[k] * 8, faceOut[3 * k + 1] = f.y[k] * 8, faceOut[3 * k + 2] = f.z[k];
    return 1;
}

int DamTree_GetMeshValue(DamTree* t, int32_t gx8, int32_t gy8, int32_t* height, int32_t* waterDepth,
                         float* normal, int32_t* faceOut)
{
    DamNode* root = DamTree_InitRoot(t, nLoadDirect);
    // Containment is tested at the root alone; below it the descent just picks a side at each
    // node. Outside the half, or without its first block, the outputs are not written.
    if (root == nullptr || !DamNode_Contains(root, gx8, gy8)) return 0;
    return DamNode_RefineBlockNodeZValue(root, gx8, gy8, height, waterDepth, normal, faceOut) != 0 ? 1 : 0;
}

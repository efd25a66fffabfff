// Terrain meshes: the view-dependent refinement of a tile's bintree halves into triangles, on
// the 3D chart task's thread; called through the engine (zedare).
#include "chart3d/DamMesh.h"
#include "chart3d/DamCamera.h"
#include "chart3d/DamTile.h"
#include "chart3d/DamTree.h"
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Turns the two bintree halves of a tile into one triangle mesh. nRefineTile makes the eye
// relative to the tile, clears the shared counters and walks both halves; nRefine splits a
// triangle while bSplit asks for it, and nTriangle appends the leaves through vPut. During the
// walk the vertices hold grid positions times 8 and unscaled heights; a second pass then writes
// the final coordinates, water depths and texture coordinates. The counters, the vertex cache and
// the normal index buffer are static, so one refinement must end before another starts.
int DamNode_sVertexCount = 0;
int DamNode_sIdxCount = 0;
static int32_t DamNode_sVertexCache[3][2];
static int DamNode_sVertexCacheDim = 0;
static uint16_t* DamTile_sNormIdxBuffer = nullptr;
static int DamTile_sNormIdxBufferSize = 0;

namespace
{
struct Vtx
{
    int32_t x, y, z, w; // grid indices, fixed height and water
    uint16_t n;
};

int nLoadViaCallback(DamTile* t, int block)
{
    return DamTile_LoadBlock(t, block);
}

// Writes one vertex (grid x8, height) with its normal index and water level.
void vPut(DamMeshOut* o, const Vtx& v)
{
    // The count runs on across both halves, so the second half's vertices follow the first's. Room
    // is checked by nTriangle, not here.
    const int i = DamNode_sVertexCount;
    o->vertices[i] = IPoint3d{v.x * 8, v.y * 8, v.z};
    if (o->normals) o->normals[i] = v.n;
    if (o->water) o->water[i] = v.w;
    ++DamNode_sVertexCount;
}

// One triangle: independent (3 new vertices) or indexed (reusing the last three referenced).
// Returns the new vertices written, or -1 when there is no room.
int nTriangle(DamMeshOut* o, int capacityLeft, const Vtx (&v)[3])
{
    // Asks for more than the three slots it may fill: a buffer of 6 takes one independent
    // triangle, as the 3 slots then left are refused.
    if (capacityLeft <= 3) return -1;
    if (o->index == nullptr)
    {
        for (const Vtx& x : v)
            vPut(o, x);
        return 3;
    }
    DamIndexDesc* d = o->index;
    if (d->maxIndices - DamNode_sIdxCount <= 3) return -1;
    // The positions of the vertices the last up to three indices name, most recent first.
    DamNode_sVertexCacheDim = 0;
    for (int k = 1; k <= 3 && DamNode_sIdxCount - k >= 0; ++k)
    {
        const IPoint3d& p = o->vertices[d->indices[DamNode_sIdxCount - k]];
        DamNode_sVertexCache[DamNode_sVertexCacheDim][0] = p.x;
        DamNode_sVertexCache[DamNode_sVertexCacheDim][1] = p.y;
        ++DamNode_sVertexCacheDim;
    }
    // Fixed before the loop, because the loop moves the index count while cache entry k keeps
    // naming the index k + 1 places before this triangle.
    const int cacheFrom = DamNode_sIdxCount;
    int written = 0;
    for (const Vtx& x : v)
    {
        int found = -1;
        // Matches by grid position alone; heights are not compared. A triangle that shares an edge
        // with the previous one finds two corners and writes one new vertex.
        for (int k = 0; k < DamNode_sVertexCacheDim && found < 0; ++k)
            if (DamNode_sVertexCache[k][0] == x.x * 8 && DamNode_sVertexCache[k][1] == x.y * 8)
                found = (int)d->indices[cacheFrom - 1 - k];
        if (found < 0)
        {
            found = DamNode_sVertexCount;
            vPut(o, x);
            ++written;
        }
        d->indices[DamNode_sIdxCount++] = (uint32_t)found;
    }
    return written;
}

Vtx V0(const DamNode* n)
{
    return Vtx{n->v0x, n->v0y, n->h0, n->w0, n->n0};
}
Vtx V1(const DamNode* n)
{
    return Vtx{n->v1x, n->v1y, n->h1, n->w1, n->n1};
}
Vtx V2(const DamNode* n)
{
    return Vtx{n->v2x, n->v2y, n->h2, n->w2, n->n2};
}
Vtx M(const DamNode* n)
{
    return Vtx{n->mx, n->my, n->height, n->newWater, n->newNormal};
}

// The child triangle of a split node whose child has no record.
int nSubVertices(const DamNode* n, int side, DamMeshOut* o, int capacityLeft)
{
    // Side 0 of an even level and side 1 of an odd one cover V0, V1 and M; the other two cover V0,
    // V2 and M. In each order M stands in the place of the corner left out, so the winding stays
    // the parent's.
    const bool even = (n->level & 1) == 0;
    Vtx v[3];
    if (side == 0)
    {
        if (even)
            v[0] = V1(n), v[1] = M(n), v[2] = V0(n);
        else
            v[0] = V2(n), v[1] = V0(n), v[2] = M(n);
    }
    else
    {
        if (!even)
            v[0] = M(n), v[1] = V0(n), v[2] = V1(n);
        else
            v[0] = M(n), v[1] = V2(n), v[2] = V0(n);
    }
    // A refused triangle counts as 0 vertices, which keeps the totals equal to what was really
    // written.
    const int r = nTriangle(o, capacityLeft, v);
    return r < 0 ? 0 : r;
}

// The eye relative to the tile's corner and the limits for one half, unchanged during its walk. E
// = 0 splits without any test, a negative E applies the planes alone, and a positive one adds the
// distance test with K.
struct Ctx
{
    int32_t ex, ey, ez, E, K;
    const CDamCamera* cam;
};

bool bSplit(const DamNode* n, const Ctx& c)
{
    const int64_t gx = (int64_t)n->gridStep * n->mx, gy = (int64_t)n->gridStep * n->my;
    if (c.E != 0)
    {
        const int64_t cx = gx - c.ex, cy = gy - c.ey,
                      cz = (((int64_t)c.cam->exaggeration * n->height) >> 3) - c.ez;
        // The shift takes out the normals' length of 16. A triangle out of view is not dropped,
        // just no longer split, so it still appears in the mesh at its coarse size.
        for (const auto& p : c.cam->plane)
            if (((p[0] * cx + p[1] * cy + p[2] * cz) >> 4) > n->radius) return false;
    }
    if (c.E > 0)
    {
        const uint64_t dx = (uint64_t)std::llabs(gx - c.ex), dy = (uint64_t)std::llabs(gy - c.ey);
        const uint64_t dz = (uint64_t)std::llabs((int64_t)n->height - c.ez);
        // Split distance: the triangle's radius plus K x error / 8. The camera's defaults give K =
        // 64 x 4800 / 24 = 12800, so radius 500 and error 2 split while the eye is nearer than
        // 3700.
        const uint64_t h = (uint64_t)std::llabs((int64_t)n->radius + (((int64_t)c.K * n->error) >> 3));
        const uint64_t mx = dx > dy ? (dx > dz ? dx : dz) : (dy > dz ? dy : dz);
        // Cheap rejection, as the distance is at least its largest axis part. An offset of (3000,
        // 3000, 0) against 3700 passes here and fails below, with 18000000 against 13690000.
        if (mx >= h) return false;
        // Exact comparison of the squares (wide arithmetic, no wrap).
        const unsigned __int128 d2 =
            (unsigned __int128)dx * dx + (unsigned __int128)dy * dy + (unsigned __int128)dz * dz;
        if (d2 >= (unsigned __int128)h * h) return false;
    }
    return true;
}

int nRefine(DamNode* n, const Ctx& c, DamMeshOut* o, int capacity)
{
    // No triangle fits any more: a damaged tree must not be walked on for nothing.
    if (capacity <= 3) return 0;
    if (!bSplit(n, c))
    {
        const Vtx v[3] = {V0(n), V1(n), V2(n)};
        const int r = nTriangle(o, capacity, v);
        return r < 0 ? 0 : r;
    }
    int total = 0;
    DamTree* t = n->tree;
    for (int side = 0; side < 2; ++side)
    {
        const int left = capacity - total;
        int r;
        // When a child cannot be had, its half of this triangle is drawn from the parent's own
        // corners, so the surface stays closed there.
        if (DamNode* child = DamTree_ChildNode(n, side, nLoadViaCallback))
        {
            const int32_t depth = t->stackDepth;
            ++t->stackDepth;
            r = nRefine(child, c, o, left);
            // Put back to the saved value, so side 1 starts from the same depth as side 0 whatever
            // the child's walk did.
            t->stackDepth = depth;
        }
        else
            r = nSubVertices(n, side, o, left);
        total += r;
    }
    return total;
}
} // namespace

int DamTree_RefineTreeScreen(DamTree* t, int32_t ex, int32_t ey, int32_t ez, int32_t E, int32_t K,
                             DamMeshOut* out)
{
    if (out->capacity == 0) return 0;
    DamNode* root = DamTree_InitRoot(t, nLoadViaCallback);
    // A half without a root adds no vertices; the tile's other half is still refined.
    if (root == nullptr) return 0;
    const Ctx c{ex, ey, ez, E, K, &gDamCamera};
    return nRefine(root, c, out, out->capacity);
}

// Grows only, and drops the old contents, which serve a single refinement. After a failed
// allocation the size is 0, so a later call tries again, and the 0 result makes nRefineTile leave
// the normals unwritten.
int DamTile_ResizeNormIdxBuffer(int capacity)
{
    if (capacity > DamTile_sNormIdxBufferSize)
    {
        delete[] DamTile_sNormIdxBuffer;
        DamTile_sNormIdxBuffer = new (std::nothrow) uint16_t[(size_t)capacity];
        DamTile_sNormIdxBufferSize = DamTile_sNormIdxBuffer != nullptr ? capacity : 0;
    }
    return DamTile_sNormIdxBuffer != nullptr;
}

void DamTile_FreeNormIdxBuffer(void)
{
    delete[] DamTile_sNormIdxBuffer;
    DamTile_sNormIdxBuffer = nullptr;
    DamTile_sNormIdxBufferSize = 0;
}

namespace
{
enum Form
{
    FLOAT_FORM,
    FIX_FORM
};

// Both halves and the output conversion of every tile-level form.
int nRefineTile(DamTile* t, Form form, IPoint3d* vertices, float* normals, void* water, void* uv,
                int maxVertices, DamIndexDesc* index, bool mirrorV)
{
    CDamCamera& cam = gDamCamera;
    if (form == FLOAT_FORM)
    {
        cam.relEyeX = (int32_t)(((int64_t)cam.w3dScale * ((int64_t)cam.eyeX - t->west)) >> 8);
        cam.relEyeY = (int32_t)(((int64_t)cam.w3dScale * ((int64_t)cam.eyeY - t->south)) >> 8);
    }
    else
        cam.relEyeX = cam.eyeX - t->west, cam.relEyeY = cam.eyeY - t->south;
    cam.relEyeZ = cam.eyeZ;
    t->lastUsedStage = -1;
    if (index != nullptr) DamNode_sIdxCount = 0;
    DamNode_sVertexCount = 0;
    const int64_t ef = (int64_t)cam.exaggeration * cam.focalFactor;
    // A larger screen error gives a smaller K and so a coarser mesh. With 0 the division is
    // avoided, and K goes unread because bSplit then skips its tests.
    const int32_t K = (int32_t)(cam.screenError != 0 ? ef / cam.screenError : ef);
    const bool wantNormals =
        form == FLOAT_FORM && normals != nullptr && DamTile_ResizeNormIdxBuffer(maxVertices);
    std::vector<int32_t> waterLevels(water != nullptr ? (size_t)maxVertices : 0);
    DamMeshOut o{vertices, wantNormals ? DamTile_sNormIdxBuffer : nullptr,
                 water ? waterLevels.data() : nullptr, maxVertices, index};
    int n = 0;
    for (DamTree* h : t->half)
    {
        // The second half gets the room the first one left.
        o.capacity = maxVertices - n;
        n += DamTree_RefineTreeScreen(h, cam.relEyeX, cam.relEyeY, cam.relEyeZ, cam.screenError, K, &o);
    }
    if (index != nullptr && index->pIndexCount != nullptr) *index->pIndexCount = DamNode_sIdxCount;
    // Output scale for a W3D scale other than 1.
    int64_t step = t->gridStep, west = t->west, south = t->south;
    if (cam.w3dScale != 256 && t->gridStep != 0)
    {
        step = ((int64_t)cam.w3dScale * t->gridStep) >> 8;
        // The corner is counted in grid steps and then scaled, so neighbours with equal steps and
        // corners on whole steps meet exactly. Scale 100, grid step 81 and west 8100 give step 31
        // and west 3100; scaling west directly would give 3164.
        west = (t->west / t->gridStep) * step, south = (t->south / t->gridStep) * step;
    }
    // Grid positions carry a factor of 8, so index 2^(depth / 2) lands on 0x10000, which tex
    // lowers to 0xFFFF. Depth 16 gives s = 5: index 256 becomes 2048 << 5 = 65536, stored as
    // 65535, and index 128 becomes 32768.
    const int s = 13 - (t->treeDepth >> 1);
    auto tex = [&](int64_t g) -> int32_t
    {
        int64_t v = g << s;
        return (int32_t)(v > 0xFFFF ? v - 1 : v);
    };
    for (int i = 0; i < n; ++i)
    {
        IPoint3d& v = vertices[i];
        // Copied first, because v is overwritten in place below.
        const int32_t gx = v.x, gy = v.y, height = v.z;
        if (water != nullptr)
        {
            // Measured on heights without exaggeration; ground above the water gives 0. Level 104
            // over ground 80 is 24, or 3.0 in the float form.
            const int32_t d = height < waterLevels[i] ? waterLevels[i] - height : 0;
            if (form == FLOAT_FORM)
                static_cast<float*>(water)[i] = (float)d / 8.0f;
            else
                static_cast<int32_t*>(water)[i] = d;
        }
        const int32_t x = (int32_t)(west + ((step * gx) >> 3)), y = (int32_t)(south + ((step * gy) >> 3));
        const int32_t z = (int32_t)(((int64_t)cam.exaggeration * height) >> 3);
        if (form == FLOAT_FORM)
        {
            float f[3] = {(float)x / 8.0f, (float)y / 8.0f, (float)z / 8.0f};
            std::memcpy(&v, f, sizeof f); // the vertex becomes three floats in place
            if (uv != nullptr)
            {
                // 0.125 undoes the factor of 8: with a grid size of 257, index 128 (gx 1024) gives
                // 0.5.
                const float k = 0.125f / (float)(t->gridSize - 1);
                static_cast<float*>(uv)[2 * i] = (float)gx * k;
                static_cast<float*>(uv)[2 * i + 1] = (float)gy * k;
            }
            if (wantNormals)
                std::memcpy(&normals[3 * i], DamTile_sNormTable[DamTile_sNormIdxBuffer[i]],
                            3 * sizeof(float));
        }
        else
        {
            v = IPoint3d{x, y, z};
            // A tree depth of 28 or more makes s negative; the texture coordinates are then left
            // unwritten.
            if (uv != nullptr && s >= 0 && s < 32)
            {
                static_cast<int32_t*>(uv)[2 * i] = tex(gx);
                // Mirrored, the coordinate runs from 0x10000 at gy 0 down to 1 where tex gives
                // 0xFFFF.
                static_cast<int32_t*>(uv)[2 * i + 1] = mirrorV ? 0x10000 - tex(gy) : tex(gy);
            }
        }
    }
    return n;
}
} // namespace

int DamTile_RefineTileMesh(DamTile* t, IPoint3d* vertices, float* normals, float* water, float* uv,
                           int maxVertices)
{
    return nRefineTile(t, FLOAT_FORM, vertices, normals, water, uv, maxVertices, nullptr, false);
}

int DamTile_RefineTileStrip(DamTile* t, IPoint3d* vertices, float* normals, float* water, float* uv,
                            int maxVertices, DamIndexDesc* index)
{
    return nRefineTile(t, FLOAT_FORM, vertices, normals, water, uv, maxVertices, index, false);
}

int DamTile_RefineTileMesh_Fix(DamTile* t, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices)
{
    // This form mirrors the second texture coordinate and the indexed fixed form does not, so
    // their uv arrays are not interchangeable.
    return nRefineTile(t, FIX_FORM, vertices, nullptr, water, uv, maxVertices, nullptr, true);
}

int DamTile_RefineTileStrip_Fix(DamTile* t, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices,
                                DamIndexDesc* index)
{
    return nRefineTile(t, FIX_FORM, vertices, nullptr, water, uv, maxVertices, index, false);
}

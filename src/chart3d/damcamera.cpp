// The relief engine's camera and its frustum tests of tiles and super-tiles, set by the 3D
// chart task through the engine (zedare) on its own thread.
#include "chart3d/DamCamera.h"
#include "chart3d/DamAngle.h"
#include "chart3d/DatasetMgr.h"
#include <cmath>
#include <cstdlib>

// Keeps the camera in small integers and decides from them which tiles can be seen. Directions are
// stored in 64ths and half angles as indices into the 512-step sine tables.
// DamCamera_SetViewDirection turns both into four outward plane normals, which the box test here
// and the mesh refinement read, so a changed half angle reaches the planes when the direction is
// set again. Tile lists come from testing super-tiles first, where the dataset has them, and then
// their tiles.
CDamCamera gDamCamera;

// Adds a half in the value's own direction before the cast truncates: -0.7071 becomes -45.25, then
// -45.75, stored as -45.
int32_t DamCamera_nDir64(float v)
{
    const float p = v * 64.0f;
    return (int32_t)(p > 0 ? p + 0.5f : p - 0.5f);
}

// Leaves the planes untouched, so a view direction has to be set before the frustum tests follow
// these defaults. Half angles 43 and 21 are about 30 and 15 degrees.
void DamCamera_DamCamera(CDamCamera* c)
{
    c->eyeX = 0, c->eyeY = 0, c->eyeZ = 2000;
    c->dirX = 0, c->dirY = 64, c->dirZ = 0;
    c->halfHAngle = 43, c->halfVAngle = 21;
    c->exaggeration = 64;
    c->screenError = 24;
    c->focalFactor = 4800;
    c->lightX = 0.5773503f, c->lightY = -0.5773503f, c->lightZ = 0.5773503f;
    c->reserved = 0.25f;
    c->w3dScale = 256;
}

// Divided by its length when that is neither 0 nor 1.
static void vNormalise(float& x, float& y, float& z)
{
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len != 0.0f && len != 1.0f) x /= len, y /= len, z /= len;
}

void DamCamera_SetLightDir(CDamCamera* c, float x, float y, float z)
{
    vNormalise(x, y, z);
    c->lightX = x, c->lightY = y, c->lightZ = z;
}

void DamCamera_SetViewDirection(CDamCamera* c, float x, float y, float z)
{
    vNormalise(x, y, z);
    const int32_t dx = DamCamera_nDir64(x), dy = DamCamera_nDir64(y), dz = DamCamera_nDir64(z);
    c->dirX = dx, c->dirY = dy, c->dirZ = dz;
    // Side vector: the horizontal part of the view turned by 90 degrees, (64, 0) when looking
    // along +y. A vertical view has no such part and keeps this fixed one.
    int32_t hx = -64, hy = 0;
    if (x != 0.0f || y != 0.0f)
    {
        float a = y, b = -x, zero = 0.0f;
        vNormalise(a, b, zero);
        hx = DamCamera_nDir64(a), hy = DamCamera_nDir64(b);
    }
    const int32_t ux = (dz * hy) >> 6, uy = (-(dz * hx)) >> 6, uz = (dy * hx - dx * hy) >> 6;
    const int32_t sH = sinTable[c->halfHAngle & 511], cH = cosTable[c->halfHAngle & 511];
    const int32_t sV = sinTable[c->halfVAngle & 511], cV = cosTable[c->halfVAngle & 511];
    const int32_t p[4][3] = {{-sH * dx - cH * hx, -sH * dy - cH * hy, -sH * dz},
                             {-sH * dx + cH * hx, -sH * dy + cH * hy, -sH * dz},
                             {-sV * dx + cV * ux, -sV * dy + cV * uy, -sV * dz + cV * uz},
                             {-sV * dx - cV * ux, -sV * dy - cV * uy, -sV * dz - cV * uz}};
    // The products are in 4096ths, so the shift leaves normals about 16 long. With the default
    // angles and a view along +y, the first plane is (-3520, -2048, 0), stored as (-14, -8, 0).
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            c->plane[i][k] = p[i][k] >> 8;
}

int DamCamera_BoxIsInViewFrustum(const CDamCamera* c, int32_t cx, int32_t cy, int32_t cz, int32_t halfX,
                                 int32_t halfY, int32_t heightTerm, int32_t maxDistance)
{
    if (halfX == 0 || halfY == 0) return 0;
    // 64-bit intermediates: a tall or wide box from a damaged card must not wrap.
    const int64_t q = (int64_t)heightTerm * heightTerm / halfX;
    // 64 times a bounding radius: 91/64 is just above the square root of 2, which reaches the
    // corner of a square box, and q adds the height's share. halfX 1000 and heightTerm 50 give q
    // 2, r 114296 and a radius of 1785.
    const int64_t r = 91 * ((int64_t)halfX + 128 * q);
    const int64_t px = (int64_t)cx - c->eyeX, py = (int64_t)cy - c->eyeY, pz = (int64_t)cz - c->eyeZ;
    // r >> 2 is 16 radii, matching normals 16 long; the box is dropped once it lies wholly beyond
    // one plane.
    for (const auto& n : c->plane)
        if ((r >> 2) < n[0] * px + n[1] * py + n[2] * pz) return 0;
    // Adds up the axis distances instead of taking the straight line: a box (3000, 4000, 0) from
    // the eye counts as 7000, less its radius.
    if (maxDistance > 0) return maxDistance >= std::llabs(px) + std::llabs(py) + std::llabs(pz) - (r >> 6);
    return 1;
}

// The height term is a sixteenth of the half height H, so that 128 x (H / 16) x (H / 16) in the
// box test comes to H x H / 2.
static int nBoxTest(const CDamCamera* c, const DamBoxFix& b, int32_t maxDistance)
{
    const int64_t e = c->exaggeration;
    return DamCamera_BoxIsInViewFrustum(c, (b.west + b.east) >> 1, (b.south + b.north) >> 1,
                                        (int32_t)((e * ((int64_t)b.minZ + b.maxZ)) >> 4),
                                        (b.east - b.west) >> 1, (b.north - b.south) >> 1,
                                        (int32_t)((e * ((int64_t)b.maxZ - b.minZ)) >> 8), maxDistance);
}

int DamCamera_TileIsInViewFrustum(CDamCamera* c, int tile, int32_t maxDistance)
{
    CDatasetMgr* m = &gDatasetMgr;
    if (tile < 0 || tile >= m->tileCount) return 0;
    if (!m->tileBoxes[tile].filled) DatasetMgr_InitTileInfoFix(m, tile);
    return nBoxTest(c, m->tileBoxes[tile], maxDistance);
}

int DamCamera_SuperTileIsInViewFrustum(CDamCamera* c, int supertile, int32_t maxDistance)
{
    CDatasetMgr* m = &gDatasetMgr;
    if (supertile < 0 || supertile >= m->supertileCount) return 0;
    if (!m->supertileBoxes[supertile].filled) DatasetMgr_InitSupertileInfoFix(m, supertile);
    return nBoxTest(c, m->supertileBoxes[supertile], maxDistance);
}

int DamCamera_GetTilesInViewFrustum(CDamCamera* c, int32_t maxDistance, int* list, int capacity)
{
    CDatasetMgr* m = &gDatasetMgr;
    int n = 0;
    if (m->supertileCount > 0)
    {
        if (capacity < 1) return 0;
        for (int s = 0; s < m->supertileCount && n < capacity; ++s)
        {
            if (!DamCamera_SuperTileIsInViewFrustum(c, s, maxDistance)) continue;
            const DamSupertileInfo& st = m->supertiles[s];
            if (st.tileCount == 0) continue; // the open checked the ranges of the others
            const int first = (int)((int64_t)st.firstTileBase + st.firstTileOffset);
            for (int k = 0; k < st.tileCount && n < capacity; ++k)
                if (DamCamera_TileIsInViewFrustum(c, first + k, maxDistance)) list[n++] = first + k;
        }
        return n;
    }
    for (int t = 0; t < m->tileCount && n < capacity; ++t)
        if (DamCamera_TileIsInViewFrustum(c, t, maxDistance)) list[n++] = t;
    return n;
}

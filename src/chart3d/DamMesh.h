// Terrain meshes: the view-dependent refinement of a tile's two bintree halves into triangles
// whose projected error stays below the camera's screen error, as independent or as indexed
// triangles, with float or fixed output.
#pragma once
#include "chart3d/DamTypes.h"
#include <cstdint>

struct DamTile;
struct DamTree;

// Where indexed refinement writes its indices.
struct DamIndexDesc
{
    uint32_t* indices;
    int maxIndices;
    int* pIndexCount;
};

// The writers of one refinement; null pointers are not written.
struct DamMeshOut
{
    IPoint3d* vertices;
    uint16_t* normals;
    int32_t* water;
    int capacity;        // vertices
    DamIndexDesc* index; // null: independent triangles
};

extern int DamNode_sVertexCount;
extern int DamNode_sIdxCount;

// Refines one half with the eye relative to the tile (fixed), screen error E (fixed) and error
// factor K; returns the vertices written.
int DamTree_RefineTreeScreen(DamTree* t, int32_t ex, int32_t ey, int32_t ez, int32_t E, int32_t K,
                             DamMeshOut* out);

// Tile-level forms: eye from the camera, both halves, output converted (see the header of the
// engine interface). Each returns the vertex count.
int DamTile_RefineTileMesh(DamTile* t, IPoint3d* vertices, float* normals, float* water, float* uv,
                           int maxVertices);
int DamTile_RefineTileStrip(DamTile* t, IPoint3d* vertices, float* normals, float* water, float* uv,
                            int maxVertices, DamIndexDesc* index);
int DamTile_RefineTileMesh_Fix(DamTile* t, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices);
int DamTile_RefineTileStrip_Fix(DamTile* t, IPoint3d* vertices, int32_t* water, int32_t* uv, int maxVertices,
                                DamIndexDesc* index);
// Grows the normal-index buffer; 1 when one exists afterwards.
int DamTile_ResizeNormIdxBuffer(int capacity);
void DamTile_FreeNormIdxBuffer(void);

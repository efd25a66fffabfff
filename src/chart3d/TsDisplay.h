// The 3D view's software rasteriser: display state, model-view and projection stacks, the vertex
// stage (transform, classify, project), textured quads and line strips into RGB565 buffers, and
// the texture fusions that build its 512 x 512 tile textures. Integer arithmetic only, except
// when the perspective matrix is built. One display per view, used by one thread at a time;
// a copy of a display serves point projections but must not be drawn through.
//
// Coordinates: point inputs are dataset metres x 256; vertex-array entries (east, north,
// altitude) have 3 fraction bits and are shifted left by 5. The vector multiplied with the
// combined matrix is (east, -altitude, north, 1).
#pragma once
#include "chart3d/TsMatrix.h"
#include "lsvc/l_types.h"
#include <cstdint>

struct tsTileCache;

// Outcode bits of a clip-space vertex; 0 is inside.
enum : uint32_t
{
    TS_CLIP_BELOW = 0x01, // Y < -W
    TS_CLIP_ABOVE = 0x02, // Y > W
    TS_CLIP_LEFT = 0x04,  // X < -W
    TS_CLIP_RIGHT = 0x08, // X > W
    TS_CLIP_NEAR = 0x10,  // Z < 0
    TS_CLIP_FAR = 0x20,   // Z > W
    TS_CLIP_WZERO = 0x40, // W = 0
    TS_CLIP_ALL = 0x7F,
};

// Matrix-stack errors left in Error (nothing else changes).
enum : uint32_t
{
    TS_ERR_MV_FULL = 0x80000001u,
    TS_ERR_PROJ_FULL = 0x80000002u,
    TS_ERR_MV_EMPTY = 0x80000003u,
    TS_ERR_PROJ_EMPTY = 0x80000004u,
};

constexpr int TS_STACK_DEPTH = 16;
constexpr int TS_SCAN_ROWS = 480;
constexpr int TS_CLIP_VERTS = 72;
constexpr int TS_TEXTURE_TEXELS = 512 * 512;

typedef struct _tsTVertex
{
    int32_t x, y, z, w; // clip space
    int32_t u, v;       // 16.16 texture coordinates
    int32_t color;      // not used
    int32_t clip;       // outcode
} tsTVertex;

typedef struct _tsVertex
{
    int32_t x, y; // screen, 16.16 pixels
    int32_t w;    // clip w
    int32_t iw;   // 2^32 / w
    int32_t u, v;
    int32_t color; // not used
} tsVertex;

typedef struct _tsScan
{
    int32_t points;     // edge crossings recorded in the row
    int32_t x1;         // left end, 16.16 pixels
    int64_t z1;         // iw << 24 of the row
    int32_t u1, v1;     // u x iw >> 8, v x iw >> 8 at the left end
    int32_t x2, u2, v2; // the same at the right end
} tsScanInfo;

typedef struct _tsDisplay
{
    int32_t Width, Height, DispSize, RenderPitch;
    uint32_t ClientState, GeneralState;
    int32_t Error;
    int32_t RenderMode; // 1: 16-bit clears, ground-plane vertices; 0: full 3D vertices
    uint32_t CurColor, ClearColor;
    int32_t* VertexArray;
    int32_t VertexSize, VertexStride, VertexType;
    int32_t* ColorArray;
    int32_t ColorSize, ColorStride, ColorType;
    int32_t* TexCoordArray;
    int32_t TexCoordSize, TexCoordStride, TexCoordType;
    tsTVertex* TVerts;
    int32_t TVertCount;
    tsVertex* SVerts;
    int32_t SVertCount;
    tsTVertex ClipTVerts[TS_CLIP_VERTS];
    tsVertex ClipVerts[TS_CLIP_VERTS];
    int32_t ClipIndices[TS_CLIP_VERTS];
    int32_t MatrixMode; // 0 model-view, 1 projection
    int32_t MVStackPtr, ProjStackPtr;
    BOOLEAN UpdateOpenGlMatrix;
    tsMatrix OpenGlMatrix;
    int32_t vertOffsetX, vertOffsetY;
    tsMatrix Combine; // model-view top x projection top
    tsMatrix ModelView[TS_STACK_DEPTH];
    tsMatrix Projection[TS_STACK_DEPTH];
    int32_t CameraX, CameraY, CameraZ;
    uint32_t* BackBuffer;
    uint32_t* FrontBuffer;
    uint32_t* RenderSurface;        // always the back buffer
    int32_t ViewScaleX, ViewScaleY; // Width / 2, Height / 2
    int32_t ViewTransX, ViewTransY; // the same, 16.16
    uint16_t* Texture[128];
    uint16_t* CurTexturePtr; // 512 x 512 texels in 16 x 16 blocks
    int32_t WireFrame, NoClipping;
    tsScanInfo Scans[TS_SCAN_ROWS];
    int32_t MinScan, MaxScan;
} tsDisplay;

// ---- state ----
void tsDisplay_Init(tsDisplay* m, int32_t width, int32_t height, void* front, void* back, void* param);
void tsDisplay_Resize(tsDisplay* m, int32_t width, int32_t height);
void tsDisplay_SwapBuffers(tsDisplay* m);
void tsDisplay_SetColor(tsDisplay* m, uint32_t color);
void tsDisplay_Reserve(tsDisplay* m, tsTileCache* cache);
void tsDisplay_UnReserve(tsDisplay* m, tsTileCache* cache);
// Binds caller-owned result buffers of count entries each; the vertex stage never allocates.
void tsDisplay_SetVertexBuffers(tsDisplay* m, tsTVertex* trans, tsVertex* screen, int32_t count);
// Mode 1: DispSize 16-bit pixels = color; other modes DispSize words = color | alpha << 16.
void tsDisplay_ClearColorx(tsDisplay* m, int32_t color, int32_t alpha);
void tsDisplay_Enable(tsDisplay* m, uint32_t state);
void tsDisplay_Disable(tsDisplay* m, uint32_t state);
void tsDisplay_VertexPointer(tsDisplay* m, int32_t size, int32_t type, int32_t stride, void* ptr);
void tsDisplay_ColorPointer(tsDisplay* m, int32_t size, int32_t type, int32_t stride, void* ptr);
void tsDisplay_TexCoordPointer(tsDisplay* m, int32_t size, int32_t type, int32_t stride, void* ptr);

// ---- matrix stacks (the calls act on the stack MatrixMode selects) ----
void tsDisplay_MatrixMode(tsDisplay* m, int32_t mode);
void tsDisplay_LoadIdentity(tsDisplay* m);
void tsDisplay_LoadMatrixx(tsDisplay* m, const tsMatrix* matrix);
// top = T x top, T the identity translated by (x, y, z).
void tsDisplay_Translatex(tsDisplay* m, int32_t x, int32_t y, int32_t z);
// top = P x top, P from tsMatrix_SetFOV.
void tsDisplay_Perspective(tsDisplay* m, float fov, float aspect, float znear, float zfar);
void tsDisplay_Rotatex(tsDisplay* m, int32_t amount, int32_t x, int32_t y, int32_t z);
// Refused at index 14 and above (Error TS_ERR_MV_FULL / TS_ERR_PROJ_FULL).
void tsDisplay_PushMatrix(tsDisplay* m);
// Refused at index 0 (Error TS_ERR_MV_EMPTY / TS_ERR_PROJ_EMPTY).
void tsDisplay_PopMatrix(tsDisplay* m);
void tsDisplay_CombineMatrices(tsDisplay* m);

// ---- points (x east, y north, z altitude, all x 256) ----
// TRUE when the point's outcode has none of the bits of clipCheck; FALSE when W = 0.
int32_t tsDisplay_ClipCheck(const tsDisplay* m, int32_t x, int32_t y, int32_t z, uint32_t clipCheck);
// Screen column and row (rounded; points outside land on the edge). 0 when W = 0 (outputs
// untouched), else 1.
int32_t tsDisplay_ProjectPoint(const tsDisplay* m, int32_t x, int32_t y, int32_t z, int32_t* sx, int32_t* sy);
// North value of the point (east x, altitude y) seen on screen row screenY. *z is untouched
// where the row never meets the plane.
void tsDisplay_CalcZ(const tsDisplay* display, int32_t screenY, int32_t x, int32_t y, int32_t* z);
// East value of the point (altitude y, north z) seen on screen column screenX.
void tsDisplay_CalcX(const tsDisplay* display, int32_t screenX, int32_t* x, int32_t y, int32_t z);

// Vertex stage for the bound arrays, vertices 0 ... endVertex - startVertex - 1 into the bound
// result buffers. TRUE when the primitive is not wholly outside one plane; FALSE also when more
// vertices are asked for than the bound buffers hold (nothing is written then).
int32_t tsDisplay_ProcessVertices(tsDisplay* m, int32_t startVertex, int32_t endVertex);

// ---- drawing (indices into the last vertex stage's results) ----
// count / 4 quads textured with CurTexturePtr; no depth buffer, later quads over earlier ones.
void tsDisplay_DrawTextureQuad(tsDisplay* m, int32_t count, const int32_t* indices);
// count segments indices[k] -> indices[k + 1] in CurColor, clipped to the window.
void tsDisplay_DrawLineStrip(tsDisplay* m, int32_t count, const int32_t* indices);
// Records one edge in the scan table; returns 1.
int32_t tsDisplay_CalcScans(tsDisplay* m, const tsVertex* vtx0, const tsVertex* vtx1);
// Fills rows MinScan ... MaxScan - 1 and leaves the table clean; returns 0.
int32_t tsDisplay_DrawScans(tsDisplay* m);
// Bresenham line (16.16 ends) into the back buffer, the end point excluded.
void tsDisplay_DrawLine(tsDisplay* m, const tsVertex* p0, const tsVertex* p1, uint32_t color);

// ---- textures (512 x 512 maps row 0 south; textures in 16 x 16 blocks, row 0 north) ----
// Block index of texel (x, y).
inline uint32_t tsDisplay_TexelIndex(uint32_t x, uint32_t y)
{
    return (y >> 4) * 8192 + (x >> 4) * 256 + (y & 15) * 16 + (x & 15);
}
// Texel = colorMap[height << 8 | shade].
void tsDisplay_FuseShadeHeight(uint16_t* dst, const uint8_t* shadeMap, const uint8_t* heightMap,
                               const uint16_t* colorMap);
// Water (height 128 or less) from the colour map, land the photo scaled by
// (min(shade + 16, 255) >> 3) / 32. The photo is 512 x 512, or 256 x 256 on 2 x 2 texels each
// when enlarge is non-zero.
void tsDisplay_FusePhotoShadeHeight(uint16_t* dst, const uint16_t* photoMap, const uint8_t* shadeMap,
                                    const uint8_t* heightMap, const uint16_t* colorMap, int32_t enlarge);
// Darkens a 256 x 256 image by min(shade + 33, 256) >> 3 (shading map 512 wide, every second).
void tsDisplay_Shade(uint16_t* land, const uint8_t* shade);
// Half-size 2 x 2 box reduction (see the last row and column rule in the source).
void tsDisplay_DownScale(uint16_t* dst, int32_t width, int32_t height, const void* pixels);
// levels reductions of the image already in dst, each stored after the previous level.
void tsDisplay_CreateMipMap(uint16_t* dst, int32_t width, int32_t height, const void* pixels, int32_t levels);
// Point-sampled 24-bit RGB to 512 x 512 RGB565 (steps width / 512, height / 512).
void tsDisplay_DownScale24(uint16_t* dst, int32_t width, int32_t height, const void* pixels);
// The same, upside down.
void tsDisplay_FlipDownScale24(uint16_t* final, int32_t width, int32_t height, const void* pixels);
// RGB565 to 24-bit RGB, width x height pixels.
void tsDisplay_UpScale24(uint8_t* dst, int32_t width, int32_t height, const void* pixels);

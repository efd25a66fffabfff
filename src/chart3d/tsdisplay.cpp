// Display state, matrix stacks, point queries and the vertex stage of the rasteriser.
#include "chart3d/TsDisplay.h"
#include <cstring>

namespace
{
// Holds the rasteriser's state in one tsDisplay and takes points from map coordinates to the
// screen. Matrix calls change the top of the stack that MatrixMode selects; CombineMatrices
// multiplies the two tops into Combine, which the vertex stage and the point queries read, so it
// has to run again after a matrix change. ProcessVertices turns the caller's arrays into clip
// positions with outcodes in TVerts and screen positions in SVerts, from which quads and lines are
// drawn.
tsMatrix* Top(tsDisplay* m)
{
    if (m->MatrixMode == 0) return &m->ModelView[m->MVStackPtr];
    if (m->MatrixMode == 1) return &m->Projection[m->ProjStackPtr];
    return nullptr;
}

struct Clip4
{
    int64_t X, Y, Z, W;
};

// Clip components of (east, -altitude, north, 1) x Combine.
Clip4 ClipOf(const tsDisplay* m, int64_t east, int64_t alt, int64_t north)
{
    const auto& c = m->Combine.m;
    int64_t r[4];
    // Coordinates form a row vector, so column j of Combine gives component j. The products are
    // added as unsigned so that an overflowing sum wraps instead of being undefined; row 3 is
    // already in the result's scale and joins after the shift.
    for (int j = 0; j < 4; ++j)
        r[j] = ((int64_t)((uint64_t)TsMul64(east, c[0][j]) + (uint64_t)TsMul64(-alt, c[1][j]) +
                          (uint64_t)TsMul64(north, c[2][j])) >>
                16) +
               c[3][j];
    return {r[0], r[1], r[2], r[3]};
}

uint32_t OutcodeOf(int64_t X, int64_t Y, int64_t Z, int64_t W)
{
    if (W == 0) return TS_CLIP_WZERO;
    // Depth runs from 0 to W and the sides from -W to W, borders inside. A negative W sets at
    // least one side bit, as no X can then satisfy both limits, so a zero code guarantees W > 0.
    uint32_t code = 0;
    if (Y < -W) code |= TS_CLIP_BELOW;
    if (Y > W) code |= TS_CLIP_ABOVE;
    if (X < -W) code |= TS_CLIP_LEFT;
    if (X > W) code |= TS_CLIP_RIGHT;
    if (Z < 0) code |= TS_CLIP_NEAR;
    if (Z > W) code |= TS_CLIP_FAR;
    return code;
}

// a (.) b: 64-bit product shifted right by 16, truncated to 32 bits.
int32_t Dot(int64_t a, int64_t b)
{
    return (int32_t)(TsMul64(a, b) >> 16);
}
} // namespace

void tsDisplay_Init(tsDisplay* m, int32_t width, int32_t height, void* front, void* back, void* param)
{
    (void)param;
    // Must come before Resize, whose sizes it would wipe. The stacks start as zero matrices, not
    // identities: load a matrix into each before translating or multiplying.
    std::memset(m, 0, sizeof(*m));
    tsDisplay_Resize(m, width, height);
    m->RenderMode = 1;
    m->FrontBuffer = (uint32_t*)front;
    m->BackBuffer = m->RenderSurface = (uint32_t*)back;
}

void tsDisplay_Resize(tsDisplay* m, int32_t width, int32_t height)
{
    m->Width = width;
    m->Height = height;
    m->RenderPitch = width * 2;
    m->DispSize = width * height;
    // The scale is in whole pixels, the translation in 16.16. For a width of 800 they are 400 and
    // 400 << 16, so normalised -1, 0 and 1 land on columns 0, 400 and 800.
    m->ViewScaleX = width >> 1;
    m->ViewScaleY = height >> 1;
    m->ViewTransX = (width >> 1) << 16;
    m->ViewTransY = (height >> 1) << 16;
}

void tsDisplay_SwapBuffers(tsDisplay* m)
{
    // CalcScans takes a row's first edge when points is 0; a stale count would mix an old edge
    // into a new quad.
    std::memset(m->Scans, 0, sizeof(m->Scans));
    uint32_t* f = m->FrontBuffer;
    m->FrontBuffer = m->BackBuffer;
    // Quads are written through RenderSurface and lines through BackBuffer, so both have to name
    // the same surface.
    m->BackBuffer = m->RenderSurface = f;
}

void tsDisplay_SetColor(tsDisplay* m, uint32_t color)
{
    m->CurColor = color;
}

void tsDisplay_Reserve(tsDisplay* m, tsTileCache* cache)
{
    (void)m, (void)cache;
}

void tsDisplay_UnReserve(tsDisplay* m, tsTileCache* cache)
{
    (void)m, (void)cache;
}

// Only the pointers are kept, so both arrays must outlive the drawing. ProcessVertices and the
// index checks of the drawing calls rely on count as the capacity of each.
void tsDisplay_SetVertexBuffers(tsDisplay* m, tsTVertex* trans, tsVertex* screen, int32_t count)
{
    m->TVerts = trans;
    m->SVerts = screen;
    m->TVertCount = m->SVertCount = count;
}

void tsDisplay_ClearColorx(tsDisplay* m, int32_t color, int32_t alpha)
{
    if (!m->RenderSurface || m->DispSize <= 0) return;
    if (m->RenderMode == 1)
    {
        uint16_t* p = (uint16_t*)m->RenderSurface;
        for (int32_t i = 0; i < m->DispSize; ++i)
            p[i] = (uint16_t)color;
    }
    else
    {
        // Here a pixel takes four bytes, and color must fit 16 bits or it runs into alpha: 0xF800
        // with alpha 0xFF gives 0x00FFF800.
        const uint32_t w = (uint32_t)color | ((uint32_t)alpha << 16);
        for (int32_t i = 0; i < m->DispSize; ++i)
            m->RenderSurface[i] = w;
    }
}

void tsDisplay_Enable(tsDisplay* m, uint32_t state)
{
    m->GeneralState |= state;
}

void tsDisplay_Disable(tsDisplay* m, uint32_t state)
{
    m->GeneralState &= ~state;
}

void tsDisplay_VertexPointer(tsDisplay* m, int32_t size, int32_t type, int32_t stride, void* ptr)
{
    m->VertexSize = size, m->VertexType = type, m->VertexStride = stride;
    m->VertexArray = (int32_t*)ptr;
}

void tsDisplay_ColorPointer(tsDisplay* m, int32_t size, int32_t type, int32_t stride, void* ptr)
{
    m->ColorSize = size, m->ColorType = type, m->ColorStride = stride;
    m->ColorArray = (int32_t*)ptr;
}

void tsDisplay_TexCoordPointer(tsDisplay* m, int32_t size, int32_t type, int32_t stride, void* ptr)
{
    m->TexCoordSize = size, m->TexCoordType = type, m->TexCoordStride = stride;
    m->TexCoordArray = (int32_t*)ptr;
}

void tsDisplay_MatrixMode(tsDisplay* m, int32_t mode)
{
    m->MatrixMode = mode;
}

void tsDisplay_LoadIdentity(tsDisplay* m)
{
    // In a mode other than 0 or 1 Top returns null and the call changes nothing.
    if (tsMatrix* t = Top(m)) tsMatrix_Identity(t);
}

void tsDisplay_LoadMatrixx(tsDisplay* m, const tsMatrix* matrix)
{
    if (tsMatrix* t = Top(m)) *t = *matrix;
}

void tsDisplay_Translatex(tsDisplay* m, int32_t x, int32_t y, int32_t z)
{
    tsMatrix* top = Top(m);
    if (!top) return;
    tsMatrix T, tmp;
    tsMatrix_Identity(&T);
    tsMatrix_Translatex(&T, x, y, z);
    // The result is T x top, so with row vectors the shift acts before what the stack already
    // holds. Multiply reads its inputs while it writes, hence tmp.
    tsMatrix_Multiply(&tmp, top, &T);
    *top = tmp;
}

void tsDisplay_Perspective(tsDisplay* m, float fov, float aspect, float znear, float zfar)
{
    tsMatrix* top = Top(m);
    if (!top) return;
    tsMatrix P, tmp;
    tsMatrix_SetFOV(&P, fov, aspect, znear, zfar);
    tsMatrix_Multiply(&tmp, top, &P);
    *top = tmp;
}

void tsDisplay_Rotatex(tsDisplay* m, int32_t amount, int32_t x, int32_t y, int32_t z)
{
    (void)m, (void)amount, (void)x, (void)y, (void)z;
}

void tsDisplay_PushMatrix(tsDisplay* m)
{
    if (m->MatrixMode == 0)
    {
        // The highest index reached is 14. A push on a full stack copies nothing and only sets
        // Error, so its matching pop would drop an earlier level.
        if (m->MVStackPtr <= 13)
        {
            m->ModelView[m->MVStackPtr + 1] = m->ModelView[m->MVStackPtr];
            ++m->MVStackPtr;
        }
        else
            m->Error = (int32_t)TS_ERR_MV_FULL;
    }
    else if (m->MatrixMode == 1)
    {
        if (m->ProjStackPtr <= 13)
        {
            m->Projection[m->ProjStackPtr + 1] = m->Projection[m->ProjStackPtr];
            ++m->ProjStackPtr;
        }
        else
            m->Error = (int32_t)TS_ERR_PROJ_FULL;
    }
}

void tsDisplay_PopMatrix(tsDisplay* m)
{
    if (m->MatrixMode == 0)
    {
        if (m->MVStackPtr >= 1)
            --m->MVStackPtr;
        else
            m->Error = (int32_t)TS_ERR_MV_EMPTY;
    }
    else if (m->MatrixMode == 1)
    {
        if (m->ProjStackPtr >= 1)
            --m->ProjStackPtr;
        else
            m->Error = (int32_t)TS_ERR_PROJ_EMPTY;
    }
}

void tsDisplay_CombineMatrices(tsDisplay* m)
{
    // Gives ModelView x Projection: a point passes through the model view first.
    tsMatrix_Multiply(&m->Combine, &m->Projection[m->ProjStackPtr], &m->ModelView[m->MVStackPtr]);
}

int32_t tsDisplay_ClipCheck(const tsDisplay* m, int32_t x, int32_t y, int32_t z, uint32_t clipCheck)
{
    // Here y is north and z the altitude, the reverse of CalcZ and CalcX.
    const Clip4 c = ClipOf(m, x, z, y);
    const uint32_t code = OutcodeOf(c.X, c.Y, c.Z, c.W);
    if (code & TS_CLIP_WZERO) return FALSE;
    return (code & clipCheck) == 0 ? TRUE : FALSE;
}

int32_t tsDisplay_ProjectPoint(const tsDisplay* m, int32_t x, int32_t y, int32_t z, int32_t* sx, int32_t* sy)
{
    const Clip4 c = ClipOf(m, x, z, y);
    // The outputs stay untouched on a zero return.
    if (c.W == 0) return 0;
    int64_t X = c.X, Y = c.Y;
    if (X < -c.W) X = -c.W;
    if (X > c.W) X = c.W;
    if (Y < -c.W) Y = -c.W;
    if (Y > c.W) Y = c.W;
    // Reciprocal of W in 16.16: W = 0x20000 (2.0) gives 0x8000 (0.5).
    const int64_t iw = ((int64_t)1 << 32) / c.W;
    const int64_t nx = TsMul64(iw, X) >> 16, ny = TsMul64(iw, Y) >> 16;
    *sx = (int32_t)((TsMul64(m->ViewScaleX, nx) + m->ViewTransX + 0x8000) >> 16);
    *sy = (int32_t)((TsMul64(m->ViewScaleY, ny) + m->ViewTransY + 0x8000) >> 16);
    return 1;
}

// Finds the north coordinate z seen at row screenY for east x and altitude y. Setting clip Y = nyv
// * W and gathering the terms in z gives z = num / den. Without a solution *z keeps its value, so
// the caller must set it beforehand.
void tsDisplay_CalcZ(const tsDisplay* display, int32_t screenY, int32_t x, int32_t y, int32_t* z)
{
    const auto& C = display->Combine.m;
    if (display->ViewScaleY == 0) return;
    // Undoes the viewport step; adding ViewScaleY - 1 rounds the quotient up from the centre row
    // on. With a height of 600, row 450 gives 150 * 65536 / 300 = 0x8000, or 0.5.
    const int32_t ny = (int32_t)((uint32_t)screenY << 16) - display->ViewTransY + display->ViewScaleY - 1;
    const int32_t nyv = ny / display->ViewScaleY;
    const int32_t h = Dot(x, nyv), l = Dot(-(int64_t)y, nyv);
    const int32_t num =
        (int32_t)((uint32_t)C[3][1] + (uint32_t)Dot(-(int64_t)y, C[1][1]) + (uint32_t)Dot(x, C[0][1]) -
                  (uint32_t)Dot(nyv, C[3][3]) - (uint32_t)Dot(h, C[0][3]) - (uint32_t)Dot(l, C[1][3]));
    const int32_t den = (int32_t)((uint32_t)Dot(nyv, C[2][3]) - (uint32_t)C[2][1]);
    if (den == 0) return;
    *z = (int32_t)(((int64_t)num * 65536) / den);
}

// The same solution for east x, from clip X = nx * W at a known altitude y and north z.
void tsDisplay_CalcX(const tsDisplay* display, int32_t screenX, int32_t* x, int32_t y, int32_t z)
{
    const auto& C = display->Combine.m;
    if (display->ViewScaleX == 0) return;
    const int32_t nx0 = (int32_t)((uint32_t)screenX << 16) - display->ViewTransX + display->ViewScaleX - 1;
    const int32_t nx = nx0 / display->ViewScaleX;
    const int32_t h = Dot(-(int64_t)y, nx), l = Dot(z, nx);
    const int32_t num =
        (int32_t)((uint32_t)C[3][0] + (uint32_t)Dot(z, C[2][0]) + (uint32_t)Dot(-(int64_t)y, C[1][0]) -
                  (uint32_t)Dot(nx, C[3][3]) - (uint32_t)Dot(h, C[1][3]) - (uint32_t)Dot(l, C[2][3]));
    const int32_t den = (int32_t)((uint32_t)Dot(nx, C[0][3]) - (uint32_t)C[0][0]);
    if (den == 0) return;
    *x = (int32_t)(((int64_t)num * 65536) / den);
}

int32_t tsDisplay_ProcessVertices(tsDisplay* m, int32_t startVertex, int32_t endVertex)
{
    const int32_t n = endVertex - startVertex;
    // The result buffers are the caller's: more vertices than they hold are refused.
    if (n <= 0 || n > m->TVertCount || n > m->SVertCount || !m->TVerts || !m->SVerts || !m->VertexArray ||
        !m->TexCoordArray)
        return 0;
    uint32_t all = TS_CLIP_ALL;
    for (int32_t k = 0; k < n; ++k)
    {
        // Both arrays are read tightly packed: three int32 per position, two per texture
        // coordinate.
        const int32_t* v = m->VertexArray + 3 * k;
        const int32_t* t = m->TexCoordArray + 2 * k;
        const int64_t east = (int32_t)((uint32_t)v[0] << 5), north = (int32_t)((uint32_t)v[1] << 5);
        // Outside mode 0 the ground is drawn flat, whatever altitude the array holds.
        const int64_t alt = m->RenderMode == 0 ? (int32_t)((uint32_t)v[2] << 5) : 0;
        const Clip4 c = ClipOf(m, east, alt, north);
        tsTVertex& tv = m->TVerts[k];
        tsVertex& sv = m->SVerts[k];
        tv.x = (int32_t)c.X, tv.y = (int32_t)c.Y, tv.z = (int32_t)c.Z, tv.w = (int32_t)c.W;
        tv.color = 0;
        // Tests the values as stored in 32 bits, so that the code agrees with the w divided by
        // below.
        const uint32_t code = OutcodeOf(tv.x, tv.y, tv.z, tv.w);
        std::memset(&sv, 0, sizeof(sv));
        // A vertex outside keeps a zeroed screen position. The drawing calls use SVerts only when
        // no vertex is clipped, and otherwise project again from TVerts.
        if (code == 0)
        {
            sv.w = tv.w;
            const int64_t iw = ((int64_t)1 << 32) / tv.w;
            sv.iw = (int32_t)iw;
            sv.x = (int32_t)(TsMul64(m->ViewScaleX, TsMul64(iw, tv.x) >> 16) + m->ViewTransX);
            sv.y = (int32_t)(TsMul64(m->ViewScaleY, TsMul64(iw, tv.y) >> 16) + m->ViewTransY);
        }
        tv.u = sv.u = t[0];
        tv.v = sv.v = 0xFFFF - t[1];
        tv.clip = (int32_t)code;
        all &= code;
    }
    // A bit survives in all only if every vertex lies beyond that same plane; FALSE then means
    // that nothing of the batch can be seen.
    return all == 0 ? TRUE : FALSE;
}

// The lake-chart engine's instances and renders: an instance reads a lake-chart directory's
// set-up and grid definitions; a render picks the grid nearest the asked scale and copies its
// tiles' palette indices into the 8-bit image, one tile pixel to one image pixel, turned about
// the image centre. Tiles are decoded once into a small cache of the heap with their colours
// mapped into the instance's palette.
#include "lakechart/chart.h"
#include "fishing/latlong_utmconversion.h"
#include "lakechart/chart_priv.h"
#include "lakechart/tzw_tiles.h"
#include "lsvc/l_utils.h"
#include "platform/dd_path.h"
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
constexpr U32 INSTANCE_MAGIC = 0x434C494Eu, ENUM_MAGIC = 0x434C454Eu;
constexpr S32 CACHE_SLOTS = 16;
constexpr S64 MAX_VIEW_CELLS = 1024;
constexpr S32 TILE_INDICES = TZW_TILE_SIDE * TZW_TILE_SIDE;
// Pixels without data: a land colour.
constexpr ClColor NO_DATA_COLOR = {0xE0, 0xD8, 0xB0};

struct CL_GRID
{
    GRIDDEF def;
    S32 nExtents;
    MNMXCORL extents[TZW_MAX_EXTENTS];
};

struct CL_TILE_SLOT
{
    S32 nGrid; // -1: empty
    S32 nCell;
    U32 u32Used; // last use, for the replacement
    bool bPresent;
    U8* pPixels; // TILE_INDICES palette indices of the instance, rows from the south
};

struct CL_INSTANCE
{
    U32 u32Magic;
    char cDir[256]; // "<path>Tarnwold", the system's form
    SETUPDATA setup;
    S32 nHemisphere;
    BOOLEAN bMetric;
    S32 nGrids;
    CL_GRID grids[TZW_MAX_GRIDS];
    ClPalette palette;
    U8* pCompressed; // work buffers of the renders, from the heap at the first render
    U8* pTemp;
    U8* pTile;
    CL_TILE_SLOT slots[CACHE_SLOTS];
    U32 u32Clock;
};

struct CL_ENUM
{
    U32 u32Magic;
    FILE* pFile;
    const CL_INSTANCE* pInstance;
    double dNorthing, dEasting, dDistance;
};

// The instance opened or pointed last (scale and metric questions), and the last render.
std::atomic<CL_INSTANCE*> s_pLast{nullptr};
std::atomic<U32> s_u32LayerType{0};
std::atomic<BOOLEAN> s_bOverlayInProgress{FALSE};
std::mutex s_lastMutex;
bool s_bHaveLast = false;
ClRenderChartParams s_LastParams;
U32 s_u32LastLayerType = 0;
BOOLEAN s_bLastOverlay = FALSE;

CL_INSTANCE* prvInstance(ClInstanceHandle h)
{
    CL_INSTANCE* p = static_cast<CL_INSTANCE*>(h);
    return p && p->u32Magic == INSTANCE_MAGIC ? p : nullptr;
}

// Reads the directory's set-up, grids and extents into the instance; the tile cache is emptied.
bool prvLoad(CL_INSTANCE* p, const char* pcPath)
{
    // The directory's files looked up case-blind in one batch: the extents files of grids a card
    // does not have each read the folder again.
    DD_PATH_Batch batch;
    const size_t n = strlen(pcPath);
    if (snprintf(p->cDir, sizeof p->cDir, "%s%sTarnwold", pcPath, n && pcPath[n - 1] == '/' ? "" : "/") >=
        (int)sizeof p->cDir)
        return false;
    if (!TZW_bReadSetup(p->cDir, &p->setup, &p->nHemisphere, &p->bMetric)) return false;
    if (p->setup.UTMZone < 1 || p->setup.UTMZone > 60)
    {
        log_me("[%d]%s: %s names UTM zone %d: refused", __LINE__, __func__, p->cDir, (int)p->setup.UTMZone);
        return false;
    }
    const char p0 = p->setup.MapPrefix_SufFile_dek[0], p1 = p->setup.MapPrefix_SufFile_dek[1];
    GRIDDEF defs[TZW_MAX_GRIDS];
    const S32 nGrids = TZW_s32ReadGridDefs(p->cDir, p0, p1, defs);
    if (nGrids < 1)
    {
        log_me("[%d]%s: %s has no grid definitions", __LINE__, __func__, p->cDir);
        return false;
    }
    p->nGrids = nGrids;
    for (S32 i = 0; i < nGrids; ++i)
    {
        CL_GRID& g = p->grids[i];
        g.def = defs[i];
        // Grids of one id share their extents file: read once.
        S32 same = 0;
        while (same < i && defs[same].GridID != defs[i].GridID)
            ++same;
        if (same < i)
        {
            g.nExtents = p->grids[same].nExtents;
            memcpy(g.extents, p->grids[same].extents, sizeof g.extents[0] * (size_t)g.nExtents);
        }
        else
            g.nExtents = TZW_s32ReadExtents(p->cDir, p0, p1, defs[i].GridID, g.extents);
    }
    for (CL_TILE_SLOT& s : p->slots)
        s.nGrid = -1;
    return true;
}

void prvFreeBuffers(CL_INSTANCE* p)
{
    ClFree(p->pCompressed);
    ClFree(p->pTemp);
    ClFree(p->pTile);
    p->pCompressed = p->pTemp = p->pTile = nullptr;
    for (CL_TILE_SLOT& s : p->slots)
    {
        ClFree(s.pPixels);
        s.pPixels = nullptr;
        s.nGrid = -1;
    }
}

void prvFree(CL_INSTANCE* p)
{
    prvFreeBuffers(p);
    CL_INSTANCE* expected = p;
    (void)s_pLast.compare_exchange_strong(expected, nullptr);
    p->u32Magic = 0;
    ClFree(p);
}

// The grid whose metres per pixel lie nearest the scale (by ratio); -1 for none.
S32 prvNearestGrid(const CL_INSTANCE* p, double dblScale)
{
    if (!(dblScale > 0.0) || !std::isfinite(dblScale)) return -1;
    S32 best = -1;
    double bestDistance = 0.0;
    for (S32 i = 0; i < p->nGrids; ++i)
    {
        const double d = std::fabs(std::log(p->grids[i].def.MetersPerPixel / dblScale));
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// The instance's entry for a colour: the one that has it, a new one, or (the palette full) the
// nearest.
U8 prvColorIndex(ClPalette* pal, U8 r, U8 g, U8 b)
{
    for (int i = 0; i < pal->nColorCount; ++i)
        if (pal->colors[i].ucRed == r && pal->colors[i].ucGreen == g && pal->colors[i].ucBlue == b)
            return (U8)i;
    if (pal->nColorCount < 256)
    {
        pal->colors[pal->nColorCount] = {r, g, b};
        return (U8)pal->nColorCount++;
    }
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i)
    {
        const long dr = (long)pal->colors[i].ucRed - r, dg = (long)pal->colors[i].ucGreen - g,
                   db = (long)pal->colors[i].ucBlue - b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return (U8)best;
}

// Work buffers and at least one cache slot; false when the heap cannot hold them.
bool prvBuffers(CL_INSTANCE* p)
{
    if (!p->pCompressed) p->pCompressed = static_cast<U8*>(ClMalloc(TZW_TILE_COMPRESSED_MAX));
    if (!p->pTemp) p->pTemp = static_cast<U8*>(ClMalloc(TZW_TILE_COMPRESSED_MAX));
    if (!p->pTile) p->pTile = static_cast<U8*>(ClMalloc(TZW_TILE_BYTES));
    if (!p->pCompressed || !p->pTemp || !p->pTile) return false;
    S32 slots = 0;
    for (CL_TILE_SLOT& s : p->slots)
    {
        if (!s.pPixels) s.pPixels = static_cast<U8*>(ClMalloc(TILE_INDICES));
        slots += s.pPixels != nullptr;
    }
    return slots > 0;
}

// The cell's pixels in the instance's palette; null when the card has no (readable) tile there.
// files: the grid's tile files for this render.
const U8* prvTile(CL_INSTANCE* p, TZW_TileFiles* files, S32 nGrid, S32 nCell)
{
    CL_TILE_SLOT* pFree = nullptr;
    for (CL_TILE_SLOT& s : p->slots)
    {
        if (!s.pPixels) continue;
        if (s.nGrid == nGrid && s.nCell == nCell)
        {
            s.u32Used = ++p->u32Clock;
            return s.bPresent ? s.pPixels : nullptr;
        }
        if (!pFree || s.nGrid < 0 || (pFree->nGrid >= 0 && s.u32Used < pFree->u32Used)) pFree = &s;
    }
    if (!pFree) return nullptr;
    CL_TILE_SLOT& s = *pFree;
    s = {nGrid, nCell, ++p->u32Clock, false, s.pPixels};
    const CL_GRID& g = p->grids[nGrid];
    const S32 n = files->s32Find(&g.def, g.extents, g.nExtents, nCell, p->pCompressed);
    if (n <= 0) return nullptr;
    if (!TZW_bDecodeTile(p->pCompressed, n, p->pTemp, p->pTile))
    {
        log_me("[%d]%s: %s grid %d cell %d does not decode to a tile", __LINE__, __func__, p->cDir,
               (int)g.def.GridID, (int)nCell);
        return nullptr;
    }
    const U8* pIndices = p->pTile + TZW_TILE_PIXELS;
    // Eight indices a step, read and written as one word: each byte alone was a bounds check
    // and a loop step (about half the time of a render in the fuzz build). A byte keeps its
    // place in the word both ways, whatever the byte order. A word the same as the one before
    // (most of a tile's water and land) is neither looked up nor mapped again: each table
    // index costs a check of its own there.
    static_assert(TILE_INDICES % 8 == 0, "whole words");
    bool used[256] = {};
    uint64_t last;
    memcpy(&last, pIndices, 8);
    last = ~last; // unlike the first word
    for (S32 i = 0; i < TILE_INDICES; i += 8)
    {
        uint64_t w;
        memcpy(&w, pIndices + i, 8);
        if (w == last) continue;
        last = w;
        used[w & 0xFF] = used[w >> 8 & 0xFF] = used[w >> 16 & 0xFF] = used[w >> 24 & 0xFF] = true;
        used[w >> 32 & 0xFF] = used[w >> 40 & 0xFF] = used[w >> 48 & 0xFF] = used[w >> 56] = true;
    }
    U8 map[256] = {};
    for (int k = 0; k < 256; ++k)
        if (used[k])
        {
            const U8* e = p->pTile + TZW_TILE_PALETTE + 4 * k;
            map[k] = prvColorIndex(&p->palette, e[2], e[1], e[0]);
        }
    uint64_t o = 0;
    memcpy(&last, pIndices, 8);
    last = ~last;
    for (S32 i = 0; i < TILE_INDICES; i += 8)
    {
        uint64_t w;
        memcpy(&w, pIndices + i, 8);
        if (w != last)
        {
            last = w;
            o = (uint64_t)map[w & 0xFF] | (uint64_t)map[w >> 8 & 0xFF] << 8 |
                (uint64_t)map[w >> 16 & 0xFF] << 16 | (uint64_t)map[w >> 24 & 0xFF] << 24 |
                (uint64_t)map[w >> 32 & 0xFF] << 32 | (uint64_t)map[w >> 40 & 0xFF] << 40 |
                (uint64_t)map[w >> 48 & 0xFF] << 48 | (uint64_t)map[w >> 56] << 56;
        }
        memcpy(s.pPixels + i, &o, 8);
    }
    s.bPresent = true;
    return s.pPixels;
}

// The image pixel (column, row from the south) of an offset in metres from the view centre.
struct VIEW
{
    double dE0, dN0; // UTM of the image centre
    double dM;       // metres per image pixel
    double dCos, dSin;
    double dHalfW, dHalfH;

    void toUtm(double i, double r, double* e, double* n) const
    {
        const double sx = i + 0.5 - dHalfW, sy = r + 0.5 - dHalfH;
        *e = dE0 + dM * (sx * dCos + sy * dSin);
        *n = dN0 + dM * (-sx * dSin + sy * dCos);
    }
    void toPixel(double e, double n, double* i, double* r) const
    {
        const double de = (e - dE0) / dM, dn = (n - dN0) / dM;
        *i = de * dCos - dn * dSin + dHalfW - 0.5;
        *r = de * dSin + dn * dCos + dHalfH - 0.5;
    }
};

void prvDrawTile(const VIEW& v, const GRIDDEF& g, const MNMXCORL& box, const U8* pTile, ClBitmap* pBitmap)
{
    double iLo = 1e18, iHi = -1e18, rLo = 1e18, rHi = -1e18;
    const double corners[4][2] = {{(double)box.xmn, (double)box.ymn},
                                  {(double)box.xmx, (double)box.ymn},
                                  {(double)box.xmn, (double)box.ymx},
                                  {(double)box.xmx, (double)box.ymx}};
    for (const auto& c : corners)
    {
        double i = 0, r = 0;
        v.toPixel(c[0], c[1], &i, &r);
        iLo = std::fmin(iLo, i), iHi = std::fmax(iHi, i), rLo = std::fmin(rLo, r), rHi = std::fmax(rHi, r);
    }
    const S32 w = pBitmap->iWidth, h = pBitmap->iHeight;
    auto clamp = [](double v, double hi) { return (S32)std::fmin(hi, std::fmax(0.0, v)); };
    const S32 i0 = clamp(std::floor(iLo), w - 1.0), i1 = clamp(std::ceil(iHi), w - 1.0);
    const S32 r0 = clamp(std::floor(rLo), h - 1.0), r1 = clamp(std::ceil(rHi), h - 1.0);
    const double kx = (double)TZW_TILE_SIDE / g.GridWidth, ky = (double)TZW_TILE_SIDE / g.GridHeight;
    for (S32 r = r0; r <= r1; ++r)
    {
        double e = 0, n = 0, e1 = 0, n1 = 0;
        v.toUtm(i0, r, &e, &n);
        v.toUtm(i0 + 1, r, &e1, &n1);
        const double de = e1 - e, dn = n1 - n;
        U8* pRow = pBitmap->pData + (size_t)r * (size_t)w;
        for (S32 i = i0; i <= i1; ++i, e += de, n += dn)
        {
            const double tx = std::floor((e - box.xmn) * kx), ty = std::floor((n - box.ymn) * ky);
            if (tx < 0 || ty < 0 || tx >= TZW_TILE_SIDE || ty >= TZW_TILE_SIDE) continue;
            pRow[i] = pTile[(S32)ty * TZW_TILE_SIDE + (S32)tx];
        }
    }
}

void prvKeepLast(const ClRenderChartParams* pParams)
{
    std::lock_guard<std::mutex> lock(s_lastMutex);
    s_bHaveLast = true;
    s_LastParams = pParams ? *pParams : ClRenderChartParams{};
    s_u32LastLayerType = s_u32LayerType;
    s_bLastOverlay = s_bOverlayInProgress;
}
} // namespace

ClInstanceHandle ClCreateInstance(const char* pcPath)
{
    if (!pcPath) return nullptr;
    void* pMemory = ClMalloc(sizeof(CL_INSTANCE));
    if (!pMemory)
    {
        log_me("[%d]%s: no heap room for an instance on %s", __LINE__, __func__, pcPath);
        return nullptr;
    }
    CL_INSTANCE* p = new (pMemory) CL_INSTANCE{};
    p->u32Magic = INSTANCE_MAGIC;
    p->palette.nColorCount = 1;
    p->palette.colors[0] = NO_DATA_COLOR;
    if (!prvLoad(p, pcPath))
    {
        prvFree(p);
        return nullptr;
    }
    s_pLast = p;
    return p;
}

void ClDestroyInstance(ClInstanceHandle hInstance)
{
    if (CL_INSTANCE* p = prvInstance(hInstance)) prvFree(p);
}

CL_BOOL ClCreatePath(ClInstanceHandle hInstance, const char* pcPath)
{
    CL_INSTANCE* p = prvInstance(hInstance);
    if (!p) return FALSE;
    if (!pcPath || !prvLoad(p, pcPath))
    {
        log_me("[%d]%s: %s cannot be opened: instance freed", __LINE__, __func__, pcPath ? pcPath : "(null)");
        prvFree(p);
        return FALSE;
    }
    s_pLast = p;
    return TRUE;
}

int ClRenderChart(ClInstanceHandle hInstance, const ClRenderChartParams* pParams, ClBitmap* pBitmap,
                  ClAbortFunction pfnAbort, void* pData)
{
    prvKeepLast(pParams);
    CL_INSTANCE* p = prvInstance(hInstance);
    if (!p || !pParams || !pBitmap || !pBitmap->pData || pBitmap->iWidth < 1 || pBitmap->iHeight < 1)
        return CL_RENDER_NO_IMAGE;
    const S32 g = prvNearestGrid(p, pParams->dblScale);
    double dN0 = 0, dE0 = 0;
    if (g < 0 || LLtoUTM(ELLIPSOID_WGS84, pParams->dblLatitude, pParams->dblLongitude, &dN0, &dE0,
                         p->setup.UTMZone, nullptr, p->nHemisphere) != 0)
        return CL_RENDER_NO_IMAGE;
    if (!prvBuffers(p)) return CL_RENDER_NO_MEMORY;
    memset(pBitmap->pData, 0, (size_t)pBitmap->iWidth * (size_t)pBitmap->iHeight);
    const GRIDDEF& def = p->grids[g].def;
    const double a = pParams->iHeadingRotation * M_PI / 180.0;
    const VIEW v = {dE0,
                    dN0,
                    def.MetersPerPixel,
                    std::cos(a),
                    std::sin(a),
                    pBitmap->iWidth / 2.0,
                    pBitmap->iHeight / 2.0};
    // The cells under the image's corners.
    double eLo = 1e300, eHi = -1e300, nLo = 1e300, nHi = -1e300;
    for (double i : {-0.5, pBitmap->iWidth - 0.5})
        for (double r : {-0.5, pBitmap->iHeight - 0.5})
        {
            double e = 0, n = 0;
            v.toUtm(i, r, &e, &n);
            eLo = std::fmin(eLo, e), eHi = std::fmax(eHi, e), nLo = std::fmin(nLo, n),
            nHi = std::fmax(nHi, n);
        }
    const double c0 = std::floor((eLo - def.GridMinX) / def.GridWidth),
                 c1 = std::floor((eHi - def.GridMinX) / def.GridWidth),
                 r0 = std::floor((nLo - def.GridMinY) / def.GridHeight),
                 r1 = std::floor((nHi - def.GridMinY) / def.GridHeight);
    const double cLo = std::fmax(0.0, c0), cHi = std::fmin(def.nGridCol - 1.0, c1);
    const double rLo = std::fmax(0.0, r0), rHi = std::fmin(def.nGridRow - 1.0, r1);
    if (!(cLo <= cHi) || !(rLo <= rHi)) return CL_RENDER_NO_IMAGE; // also for NaN
    const S32 col0 = (S32)cLo, col1 = (S32)cHi, row0 = (S32)rLo, row1 = (S32)rHi;
    // A view of a card's own scale covers a few dozen cells; a grid whose cells are far smaller
    // than its pixels say is not drawn.
    if ((S64)(col1 - col0 + 1) * (row1 - row0 + 1) > MAX_VIEW_CELLS)
    {
        log_me("[%d]%s: %s: the view needs %lld cells of grid %d (at most %d): not drawn", __LINE__, __func__,
               p->cDir, (long long)(col1 - col0 + 1) * (row1 - row0 + 1), (int)def.GridID,
               (int)MAX_VIEW_CELLS);
        return CL_RENDER_NO_IMAGE;
    }
    // A view across many cells reads them from the same few files: each opened once.
    TZW_TileFiles files(p->cDir, p->setup.MapPrefix_SufFile_dek[0], p->setup.MapPrefix_SufFile_dek[1],
                        def.GridID);
    bool bAny = false;
    for (S32 row = row0; row <= row1; ++row)
        for (S32 col = col0; col <= col1; ++col)
        {
            if (pfnAbort && pfnAbort(hInstance, pData)) return CL_RENDER_ABORTED;
            const S32 cell = row * def.nGridCol + col;
            const U8* pTile = prvTile(p, &files, g, cell);
            MNMXCORL box;
            if (!pTile || !TZW_bCellBox(&def, cell, &box)) continue;
            prvDrawTile(v, def, box, pTile, pBitmap);
            bAny = true;
        }
    return bAny ? CL_RENDER_OK : CL_RENDER_NO_IMAGE;
}

int ClGetChartPalette(ClInstanceHandle hInstance, ClPalette** ppPalette)
{
    CL_INSTANCE* p = prvInstance(hInstance);
    if (ppPalette) *ppPalette = p ? &p->palette : nullptr;
    return 0;
}

CL_BOOL ClChartCardName(const char* pcRoot, char* pcName, int nLen)
{
    if (!pcRoot || !pcName || nLen < 1) return FALSE;
    char dir[256];
    const size_t n = strlen(pcRoot);
    snprintf(dir, sizeof dir, "%s%sTarnwold", pcRoot, n && pcRoot[n - 1] == '/' ? "" : "/");
    SETUPDATA setup;
    if (!TZW_bReadSetup(dir, &setup, nullptr, nullptr)) return FALSE;
    const int len = (int)strnlen(setup.CardName, sizeof setup.CardName);
    const int take = len < nLen - 1 ? len : nLen - 1;
    memcpy(pcName, setup.CardName, (size_t)take);
    pcName[take] = 0;
    return TRUE;
}

double ClAdjustToClosestScale(double dblScale)
{
    const CL_INSTANCE* p = s_pLast;
    const S32 g = p ? prvNearestGrid(p, dblScale) : -1;
    return g < 0 ? dblScale : p->grids[g].def.MetersPerPixel;
}

CL_BOOL ClBeginEnumObjectsText(ClInstanceHandle hInstance, double fLatitude, double fLongitude,
                               double dblDistance, double dblScale, ClEnumTextHandle* phEnum)
{
    (void)dblScale;
    if (phEnum) *phEnum = nullptr;
    const CL_INSTANCE* p = prvInstance(hInstance);
    if (!p || !phEnum) return FALSE;
    char path[320];
    snprintf(path, sizeof path, "%s/%c%ctexts.txt", p->cDir, p->setup.MapPrefix_SufFile_dek[0],
             p->setup.MapPrefix_SufFile_dek[1]);
    FILE* f = fopen(DD_PATH_sResolve(path).c_str(), "r");
    if (!f) return FALSE;
    void* pMemory = ClMalloc(sizeof(CL_ENUM));
    if (!pMemory)
    {
        fclose(f);
        return FALSE;
    }
    CL_ENUM* e = new (pMemory) CL_ENUM{ENUM_MAGIC, f, p, 0.0, 0.0, dblDistance};
    if (LLtoUTM(ELLIPSOID_WGS84, fLatitude, fLongitude, &e->dNorthing, &e->dEasting, p->setup.UTMZone,
                nullptr, p->nHemisphere) != 0)
    {
        ClEndEnumObjectsText(e);
        return FALSE;
    }
    *phEnum = e;
    return TRUE;
}

CL_BOOL ClEnumNextObjectText(ClEnumTextHandle hEnum, char* pcBuf, int nBufLen)
{
    CL_ENUM* e = static_cast<CL_ENUM*>(hEnum);
    if (!e || e->u32Magic != ENUM_MAGIC || !pcBuf || nBufLen < 1) return FALSE;
    char line[1024];
    while (fgets(line, sizeof line, e->pFile))
    {
        const size_t len = strlen(line);
        if (len == sizeof line - 1 && line[len - 1] != '\n')
        {
            // Longer than a line may be: dropped whole.
            int c;
            while ((c = fgetc(e->pFile)) != EOF && c != '\n')
            {
            }
            continue;
        }
        double lat = 0, lon = 0;
        int at = 0;
        if (sscanf(line, "%lf %lf %n", &lat, &lon, &at) != 2 || at == 0) continue;
        double n = 0, east = 0;
        if (LLtoUTM(ELLIPSOID_WGS84, lat, lon, &n, &east, e->pInstance->setup.UTMZone, nullptr,
                    e->pInstance->nHemisphere) != 0 ||
            std::hypot(n - e->dNorthing, east - e->dEasting) > e->dDistance)
            continue;
        char* text = line + at;
        text[strcspn(text, "\r\n")] = 0;
        snprintf(pcBuf, (size_t)nBufLen, "%s", text);
        return TRUE;
    }
    return FALSE;
}

void ClEndEnumObjectsText(ClEnumTextHandle hEnum)
{
    CL_ENUM* e = static_cast<CL_ENUM*>(hEnum);
    if (!e || e->u32Magic != ENUM_MAGIC) return;
    fclose(e->pFile);
    e->u32Magic = 0;
    ClFree(e);
}

void* ClTZWPilotInit(ClInstanceHandle, double, double, double, int, double, char*, int*, int*, int*, int*)
{
    return nullptr;
}

void ClSetLayerType(U32 u32Option)
{
    s_u32LayerType = u32Option;
}

void SetOverlayInProgressTW(BOOLEAN bOverlay)
{
    s_bOverlayInProgress = bOverlay;
}

BOOLEAN IsPlotrafixMetric(void)
{
    const CL_INSTANCE* p = s_pLast;
    return p ? p->bMetric : FALSE;
}

BOOLEAN ClGetLastRender(ClRenderChartParams* pParams, U32* pu32LayerType, BOOLEAN* pbOverlay)
{
    std::lock_guard<std::mutex> lock(s_lastMutex);
    if (!s_bHaveLast) return FALSE;
    if (pParams) *pParams = s_LastParams;
    if (pu32LayerType) *pu32LayerType = s_u32LastLayerType;
    if (pbOverlay) *pbOverlay = s_bLastOverlay;
    return TRUE;
}

int LLtoUTM(int ReferenceEllipsoid, double Lat, double Long, double* pUTMNorthing, double* pUTMEasting,
            int ZoneNumber, char* cUTMZoneActual, int hemisphere)
{
    // Positions and zones come from card files: what no place on earth has is refused.
    if (!(std::fabs(Lat) <= 90.0) || !(std::fabs(Long) <= 360.0) || ZoneNumber < -60 || ZoneNumber > 60)
        return -1;
    double n = 0;
    const int rc = LLtoUTM(ReferenceEllipsoid, Lat, Long, &n, pUTMEasting, ZoneNumber, cUTMZoneActual);
    if (rc != 0) return rc;
    // The fishing-spot form counts southern latitudes from the south; a card counts from its
    // hemisphere's origin.
    const double FALSE_NORTHING = 10000000.0;
    if (Lat < 0 && hemisphere != 0) n -= FALSE_NORTHING;
    if (Lat >= 0 && hemisphere == 0) n += FALSE_NORTHING;
    if (pUTMNorthing) *pUTMNorthing = n;
    return 0;
}

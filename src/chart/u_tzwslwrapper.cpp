// The shoreline reader of live-mapping cards: card state in one static record, tiles read and
// decoded with the lake-chart engine's tile reader, shore pixels (and a band of unknown pixels
// along them and along the tile edges) turned into positions with the engine's UTM conversion.
#include "chart/u_tzwslwrapper.h"
#include "fishing/latlong_utmconversion.h"
#include "lakechart/chart.h"
#include "lakechart/tzw_tiles.h"
#include "lsvc/l_utils.h"
#include "platform/dd_path.h"
#include "lsvc/linux_fs.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
constexpr S32 MAX_CELLS = 64, MAX_SYMBOLS = 4096;

struct TzwSLWrapper_Struct
{
    BOOLEAN bHasTzwQZ;
    char strTarnwoldPath[256];
    char strTempPath[320]; // room for a file name after the folder
    SETUPDATA SetupData;
    S32 nUTMZoneHemisphere;
    GRIDDEF GridDefs[TZW_MAX_GRIDS];
    S32 nNumGrids;
    S16 SymDep[MAX_SYMBOLS][2];
    S16 minsym, maxsym;
    S32 s32ZoomSL, s32ZoomSLIndex;
    double dResPixSL;
    MNMXCORL shoreExtractGridBounds;
    double dLoadLatMax, dLoadLatMin, dLoadLongMax, dLoadLongMin;
    S32 s32NumSLTiles, s32NextSLTiles;
    S32 s32CellIDArraySL[MAX_CELLS];
    S32 NumIndexBounds;
    MNMXCORL IndexBounds[TZW_MAX_EXTENTS];
    U8 pTile[TZW_TILE_COMPRESSED_MAX], pTileTemp[TZW_TILE_COMPRESSED_MAX],
        pTileCompressed[TZW_TILE_COMPRESSED_MAX];
    S32 nLengthTileC, nLengthTileDC;
};
TzwSLWrapper_Struct TzwSLWrapper;
U8 s_aClass[TZW_TILE_SIDE][TZW_TILE_SIDE]; // [row from the top][column]

struct FILE_CLOSER
{
    void operator()(FILE* f) const { fclose(f); }
};

char prvP0(void)
{
    return TzwSLWrapper.SetupData.MapPrefix_SufFile_dek[0];
}
char prvP1(void)
{
    return TzwSLWrapper.SetupData.MapPrefix_SufFile_dek[1];
}

bool prvExists(const char* pcName)
{
    char path[320];
    snprintf(path, sizeof path, "%s/%s", TzwSLWrapper.strTarnwoldPath, pcName);
    return FS_GetFileAttributes(DD_PATH_sResolve(path).c_str()) != 255;
}

bool prvReadSymbols(void)
{
    TzwSLWrapper_Struct& w = TzwSLWrapper;
    // A path cut short would name another file.
    if (snprintf(w.strTempPath, sizeof w.strTempPath, "%s/%c%csymls2.bin", w.strTarnwoldPath, prvP0(),
                 prvP1()) >= (int)sizeof w.strTempPath)
        return false;
    std::unique_ptr<FILE, FILE_CLOSER> f(fopen(DD_PATH_sResolve(w.strTempPath).c_str(), "rb"));
    U8 b[4];
    if (!f || fread(b, 1, 4, f.get()) != 4) return false;
    w.minsym = (S16)(b[0] | b[1] << 8);
    w.maxsym = (S16)(b[2] | b[3] << 8);
    const S32 n = (S32)w.maxsym - w.minsym + 1;
    if (n < 1 || n > MAX_SYMBOLS)
    {
        log_me("[%d]%s: %s announces %d symbols (1 to %d): refused", __LINE__, __func__, w.strTempPath,
               (int)n, (int)MAX_SYMBOLS);
        return false;
    }
    for (S32 i = 0; i < n; ++i)
    {
        if (fread(b, 1, 4, f.get()) != 4) return false;
        w.SymDep[i][0] = (S16)(b[0] | b[1] << 8);
        w.SymDep[i][1] = (S16)(b[2] | b[3] << 8);
    }
    return true;
}

void prvToLatLon(double e, double n, double* lat, double* lon)
{
    UTMtoLL(ELLIPSOID_WGS84, n, e, TzwSLWrapper.SetupData.UTMZone, TzwSLWrapper.nUTMZoneHemisphere, lat, lon);
}

// The shore colour and the water colour of a decoded tile's palette (-1: none).
void prvColours(const U8* pTile, S32* pShore, S32* pWater)
{
    const TzwSLWrapper_Struct& w = TzwSLWrapper;
    *pShore = *pWater = -1;
    for (S32 i = 0; i < 256; ++i)
    {
        const U8* e = pTile + TZW_TILE_PALETTE + 4 * i;
        const U8 blue = e[0], green = e[1], red = e[2];
        if (*pWater < 0 && blue == 0xFB && green == 0x80 && red == 0x00) *pWater = i;
        if (*pShore >= 0 || blue < 254 || (green == 255 && red == 255)) continue;
        const S32 code = green * 256 + red - 32768;
        if (code < w.minsym || code > w.maxsym) continue;
        if (w.SymDep[code - w.minsym][0] == 0 && w.SymDep[code - w.minsym][1] == 0) *pShore = i;
    }
}

// One row of a tile as bits, pixel x at bit x % 64 of word x / 64.
typedef U64 ROW_BITS[TZW_TILE_SIDE / 64];

// The row moved by d pixels (bit x to x + d, |d| < 64); what passes an end is dropped.
void prvShift(const ROW_BITS in, S32 d, ROW_BITS out)
{
    const S32 W = TZW_TILE_SIDE / 64;
    for (S32 w = 0; w < W; ++w)
        out[w] = d > 0   ? in[w] << d | (w > 0 ? in[w - 1] >> (64 - d) : 0)
                 : d < 0 ? in[w] >> -d | (w + 1 < W ? in[w + 1] << (64 + d) : 0)
                         : in[w];
}

// Classes of the tile's pixels: 1 shore, 2 water, 3 the band next to the shore and the edges.
// The band is each unknown pixel that a shore pixel's window (rows and columns from low before
// it to high - 1 after it) covers: the shore's bits widened along each row, then each row the OR
// of the rows whose windows reach it, instead of a window walked for every shore pixel.
// Only rows yFirst to yLast (from the top) and columns xFirst to xLast come out right: the rows
// and columns their band and edges depend on are classified, the others left as they were.
void prvClassify(const U8* pTile, S32 shore, S32 water, S32 low, S32 high, S32 yFirst, S32 yLast, S32 xFirst,
                 S32 xLast)
{
    const U8* px = pTile + TZW_TILE_PIXELS;
    const S32 N = TZW_TILE_SIDE, W = N / 64;
    static ROW_BITS s_aShore[TZW_TILE_SIDE], s_aWide[TZW_TILE_SIDE];
    U8 aClassOf[256];
    for (S32 v = 0; v < 256; ++v)
        aClassOf[v] = v == shore ? 1 : v == water ? 2 : 0;
    // An edge's walk reaches low rows in from the edge; the band of a row reads the widened
    // shore of high - 1 rows before it to low after it.
    const S32 bandFirst = std::max(0, yFirst - low), bandLast = std::min(N - 1, yLast + low);
    const S32 shoreFirst = std::max(0, bandFirst - high + 1), shoreLast = std::min(N - 1, bandLast + low);
    // The same along the rows.
    const S32 bandLeft = std::max(0, xFirst - low), bandRight = std::min(N - 1, xLast + low);
    const S32 shoreLeft = std::max(0, bandLeft - high + 1), shoreRight = std::min(N - 1, bandRight + low);
    for (S32 y = shoreFirst; y <= shoreLast; ++y)
    {
        ROW_BITS& bits = s_aShore[y];
        for (S32 w = 0; w < W; ++w)
            bits[w] = 0;
        const U8* row = px + (N - 1 - y) * N;
        for (S32 x = shoreLeft; x <= shoreRight; ++x)
        {
            const U8 c = aClassOf[row[x]];
            s_aClass[y][x] = c;
            bits[x / 64] |= (U64)(c & 1) << (x % 64); // class 1, the shore, is the only odd one
        }
        for (S32 w = 0; w < W; ++w)
            s_aWide[y][w] = 0;
        for (S32 d = -low; d < high; ++d)
        {
            ROW_BITS moved;
            prvShift(bits, d, moved);
            for (S32 w = 0; w < W; ++w)
                s_aWide[y][w] |= moved[w];
        }
    }
    for (S32 y = bandFirst; y <= bandLast; ++y)
        for (S32 w = bandLeft / 64; w <= bandRight / 64; ++w)
        {
            U64 band = 0;
            for (S32 from = std::max(0, y - high + 1); from <= std::min(N - 1, y + low); ++from)
                band |= s_aWide[from][w];
            for (; band; band &= band - 1)
            {
                U8& c = s_aClass[y][64 * w + __builtin_ctzll(band)];
                if (c == 0) c = 3;
            }
        }
    // Each edge inwards while the pixels are unknown, at most low + 1 of them.
    for (S32 i = 0; i < N; ++i)
    {
        for (S32 k = 0; k <= low && s_aClass[i][k] == 0; ++k)
            s_aClass[i][k] = 3;
        for (S32 k = 0; k <= low && s_aClass[i][N - 1 - k] == 0; ++k)
            s_aClass[i][N - 1 - k] = 3;
        for (S32 k = 0; k <= low && s_aClass[k][i] == 0; ++k)
            s_aClass[k][i] = 3;
        for (S32 k = 0; k <= low && s_aClass[N - 1 - k][i] == 0; ++k)
            s_aClass[N - 1 - k][i] = 3;
    }
}
// Narrows [*pX0, *pX1] to the columns x where base + x * step may lie in [lo, hi] (NaN, which
// no test refuses, included), one column more each side than the line gives; an empty range
// leaves *pX0 > *pX1. What is not finite narrows nothing.
void prvColumns(double base, double step, double lo, double hi, double* pX0, double* pX1)
{
    // Far above the rounding of a sum of such terms.
    const double tol =
        1e-12 * (std::fabs(base) + TZW_TILE_SIDE * std::fabs(step) + std::fabs(lo) + std::fabs(hi) + 1);
    if (!(tol < 1e280)) return; // also NaN
    double a = 0, b = TZW_TILE_SIDE - 1;
    if (step == 0)
    {
        if (base < lo - tol || base > hi + tol) a = 1, b = 0;
    }
    else
    {
        const double q0 = (lo - tol - base) / step, q1 = (hi + tol - base) / step;
        a = std::fmax(0.0, std::floor(std::fmin(q0, q1)) - 1);
        b = std::fmin(TZW_TILE_SIDE - 1.0, std::ceil(std::fmax(q0, q1)) + 1);
        if (!(a <= b)) a = 1, b = 0;
    }
    *pX0 = std::fmax(*pX0, a), *pX1 = std::fmin(*pX1, b);
}
} // namespace

BOOLEAN U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw(const char* strPath)
{
    TzwSLWrapper_Struct& w = TzwSLWrapper;
    w.bHasTzwQZ = FALSE;
    if (!strPath || snprintf(w.strTarnwoldPath, sizeof w.strTarnwoldPath, "%sTarnwold", strPath) >=
                        (int)sizeof w.strTarnwoldPath)
        return FALSE;
    if (!TZW_bReadSetup(w.strTarnwoldPath, &w.SetupData, &w.nUTMZoneHemisphere, nullptr)) return FALSE;
    if (w.SetupData.UTMZone < 1 || w.SetupData.UTMZone > 60)
    {
        log_me("[%d]%s: %s names UTM zone %d: refused", __LINE__, __func__, w.strTarnwoldPath,
               (int)w.SetupData.UTMZone);
        return FALSE;
    }
    w.nNumGrids = TZW_s32ReadGridDefs(w.strTarnwoldPath, prvP0(), prvP1(), w.GridDefs);
    if (w.nNumGrids < 1) return FALSE;
    static const struct
    {
        const char* pcFile;
        S32 zoom, index;
        double res;
    } s_aZooms[] = {
        {"qz20A.bin", 20, 12, 0.78125}, {"qz40A.bin", 40, 11, 1.5625}, {"qz80A.bin", 80, 10, 3.125}};
    bool bZoom = false;
    for (const auto& z : s_aZooms)
        if (prvExists(z.pcFile))
        {
            w.s32ZoomSL = z.zoom, w.s32ZoomSLIndex = z.index, w.dResPixSL = z.res;
            bZoom = true;
            break;
        }
    if (!bZoom) return FALSE;
    if (w.s32ZoomSLIndex >= w.nNumGrids)
    {
        log_me("[%d]%s: %s has %d grids, the shoreline needs grid %d", __LINE__, __func__, w.strTarnwoldPath,
               (int)w.nNumGrids, (int)w.s32ZoomSLIndex);
        return FALSE;
    }
    if (!prvReadSymbols()) return FALSE;
    log_me(
        "[%d]%s: QZ ZC card ok. %s,  m_nNumGrids: %d, Zoom: %d, Res: %f, minsym: %d, maxsym: %d, Nsym: %d \n",
        __LINE__, __func__, w.strTarnwoldPath, (int)w.nNumGrids, (int)w.s32ZoomSL, w.dResPixSL, (int)w.minsym,
        (int)w.maxsym, (int)(w.maxsym - w.minsym + 1));
    w.bHasTzwQZ = TRUE;
    return TRUE;
}

BOOLEAN U_TZWSLWRAPPER_bNilvardaSLAviable(void)
{
    return TzwSLWrapper.bHasTzwQZ;
}

BOOLEAN U_TZWSLWRAPPER_bPrepareSLTiling(double dLatMin, double dLatMax, double dLongMin, double dLongMax)
{
    TzwSLWrapper_Struct& w = TzwSLWrapper;
    w.dLoadLatMin = dLatMin, w.dLoadLatMax = dLatMax, w.dLoadLongMin = dLongMin, w.dLoadLongMax = dLongMax;
    w.s32NumSLTiles = w.s32NextSLTiles = 0;
    w.NumIndexBounds = 0;
    if (!w.bHasTzwQZ) return FALSE;
    double xmn = 1e300, ymn = 1e300, xmx = -1e300, ymx = -1e300;
    for (double lat : {dLatMin, dLatMax})
        for (double lon : {dLongMin, dLongMax})
        {
            double n = 0, e = 0;
            if (LLtoUTM(ELLIPSOID_WGS84, lat, lon, &n, &e, w.SetupData.UTMZone, nullptr,
                        w.nUTMZoneHemisphere) != 0)
                return FALSE;
            xmn = std::min(xmn, e), xmx = std::max(xmx, e), ymn = std::min(ymn, n), ymx = std::max(ymx, n);
        }
    if (!(xmn > -2e9 && xmx < 2e9 && ymn > -2e9 && ymx < 2e9)) return FALSE;
    w.shoreExtractGridBounds = {(S32)xmn, (S32)ymn, (S32)xmx, (S32)ymx};
    const GRIDDEF& g = w.GridDefs[w.s32ZoomSLIndex];
    const MNMXCORL& b = w.shoreExtractGridBounds;
    const S64 c0 = std::max<S64>(0, ((S64)b.xmn - g.GridMinX) / g.GridWidth);
    const S64 c1 = std::min<S64>(g.nGridCol, ((S64)b.xmx - g.GridMinX) / g.GridWidth + 1);
    const S64 r0 = std::max<S64>(0, ((S64)b.ymn - g.GridMinY) / g.GridHeight);
    const S64 r1 = std::min<S64>(g.nGridRow, ((S64)b.ymx - g.GridMinY) / g.GridHeight + 1);
    if (c1 > c0 && r1 > r0 && (c1 - c0) * (r1 - r0) > MAX_CELLS)
    {
        log_me("[%d]%s: the box needs %d cells (at most %d): refused", __LINE__, __func__,
               (int)((c1 - c0) * (r1 - r0)), (int)MAX_CELLS);
        return FALSE;
    }
    for (S64 r = r0; r < r1; ++r)
        for (S64 c = c0; c < c1; ++c)
            w.s32CellIDArraySL[w.s32NumSLTiles++] = (S32)(r * g.nGridCol + c);
    w.NumIndexBounds = TZW_s32ReadExtents(w.strTarnwoldPath, prvP0(), prvP1(), w.s32ZoomSL, w.IndexBounds);
    return w.NumIndexBounds > 0 && w.s32NumSLTiles > 0 ? TRUE : FALSE;
}

S32 U_TZWSLWRAPPER_s32GetTzwTile(S32 nCellID)
{
    TzwSLWrapper_Struct& w = TzwSLWrapper;
    w.nLengthTileC = 0;
    MNMXCORL cell;
    if (!w.bHasTzwQZ || !TZW_bCellBox(&w.GridDefs[w.s32ZoomSLIndex], nCellID, &cell)) return 0;
    for (S32 i = 0; i < w.NumIndexBounds; ++i)
    {
        const MNMXCORL& e = w.IndexBounds[i];
        if (cell.xmn >= e.xmx || e.xmn >= cell.xmx || cell.ymn >= e.ymx || e.ymn >= cell.ymx) continue;
        const S32 n = TZW_s32ReadTile(w.strTarnwoldPath, prvP0(), prvP1(), w.s32ZoomSL, (U32)i, nCellID,
                                      w.pTileCompressed);
        if (n > 0) return w.nLengthTileC = n;
    }
    return 0;
}

S32 U_TZWSLWRAPPER_s32GetSL(double* pdAddLat, double* pdAddLong, float* pfAddDpt, float* pfAddBT,
                            S32 s32AddIndex, S32 s32AddBufferSize)
{
    TzwSLWrapper_Struct& w = TzwSLWrapper;
    const S32 room = s32AddBufferSize - s32AddIndex;
    S32 n = 0;
    if (!w.bHasTzwQZ || s32AddIndex < 0) return 0;
    const S32 low = w.s32ZoomSL == 20 ? 1 : w.s32ZoomSL == 40 ? 2 : 3, high = low + 1;
    auto full = [&]
    {
        log_me("[%d]%s:max no points reached! exiting! \n", __LINE__, "U_TZWSLWRAPPER_s32GetSL");
        return n;
    };
    for (; w.s32NextSLTiles < w.s32NumSLTiles; ++w.s32NextSLTiles)
    {
        const S32 cell = w.s32CellIDArraySL[w.s32NextSLTiles];
        const S32 len = U_TZWSLWRAPPER_s32GetTzwTile(cell);
        if (len <= 0 || !TZW_bDecodeTile(w.pTileCompressed, len, w.pTileTemp, w.pTile)) continue;
        w.nLengthTileDC = TZW_TILE_BYTES;
        MNMXCORL box;
        if (!TZW_bCellBox(&w.GridDefs[w.s32ZoomSLIndex], cell, &box)) continue;
        // The corners: south-west, south-east, north-west, north-east.
        double lat[4], lon[4];
        prvToLatLon(box.xmn, box.ymn, &lat[0], &lon[0]);
        prvToLatLon(box.xmx, box.ymn, &lat[1], &lon[1]);
        prvToLatLon(box.xmn, box.ymx, &lat[2], &lon[2]);
        prvToLatLon(box.xmx, box.ymx, &lat[3], &lon[3]);
        auto axes = [](const double* v, double* base, double* dx, double* dy)
        {
            const double left = (v[0] + v[2]) / 2, right = (v[1] + v[3]) / 2;
            const double bottom = (v[0] + v[1]) / 2, top = (v[2] + v[3]) / 2;
            const double centre = (v[0] + v[1] + v[2] + v[3]) / 4;
            *dx = (right - left) / 256, *dy = (bottom - top) / 256;
            *base = centre - 127.5 * *dx - 127.5 * *dy;
        };
        double latBase, latDx, latDy, lonBase, lonDx, lonDy;
        axes(lat, &latBase, &latDx, &latDy);
        axes(lon, &lonBase, &lonDx, &lonDy);
        // The columns of each row that can lie in the load box, a pixel wider each side than
        // the lines of its edges give: only those are classified and tested.
        S32 aFirst[TZW_TILE_SIDE], aLast[TZW_TILE_SIDE];
        S32 yFirst = TZW_TILE_SIDE, yLast = -1, xFirst = TZW_TILE_SIDE, xLast = -1;
        for (S32 yy = 0; yy < TZW_TILE_SIDE; ++yy)
        {
            double x0 = 0, x1 = TZW_TILE_SIDE - 1;
            prvColumns(latBase + yy * latDy, latDx, w.dLoadLatMin, w.dLoadLatMax, &x0, &x1);
            prvColumns(lonBase + yy * lonDy, lonDx, w.dLoadLongMin, w.dLoadLongMax, &x0, &x1);
            aFirst[yy] = (S32)x0, aLast[yy] = (S32)x1;
            if (x0 > x1) continue;
            yFirst = std::min(yFirst, yy), yLast = yy;
            xFirst = std::min(xFirst, aFirst[yy]), xLast = std::max(xLast, aLast[yy]);
        }
        if (yLast < 0) continue;
        S32 shore = -1, water = -1;
        prvColours(w.pTile, &shore, &water);
        prvClassify(w.pTile, shore, water, low, high, yFirst, yLast, xFirst, xLast);
        for (S32 yy = yFirst; yy <= yLast; ++yy)
            for (S32 x = aFirst[yy]; x <= aLast[yy]; ++x)
            {
                const U8 c = s_aClass[yy][x];
                if (c != 1 && c != 3) continue;
                const double pLat = latBase + x * latDx + yy * latDy, pLon = lonBase + x * lonDx + yy * lonDy;
                if (pLat < w.dLoadLatMin || pLat > w.dLoadLatMax || pLon < w.dLoadLongMin ||
                    pLon > w.dLoadLongMax)
                    continue;
                if (n >= room) return full();
                const S32 at = s32AddIndex + n;
                pdAddLat[at] = pLat;
                pdAddLong[at] = pLon;
                pfAddDpt[at] = 0.0f;
                pfAddBT[at] = -1.0f;
                if (++n >= room) return full();
            }
    }
    return n;
}

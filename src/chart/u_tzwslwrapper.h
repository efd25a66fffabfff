// The shoreline of a live-mapping (Nilvarda) card: the card's set-up, grids, shoreline zoom and
// symbol depths are loaded, the grid cells covering a box of latitudes and longitudes are listed,
// and the shoreline pixels of their tiles come back as points. Files and formats: see
// lakechart/tzw_tiles.h; besides them the card's "Tarnwold" folder holds "qz20A.bin",
// "qz40A.bin" or "qz80A.bin" (only their presence counts: the shoreline zoom 20, 40 or 80, read
// from grid definition 12, 11 or 10 and the tile files "p0p1<zoom><L>.bin") and "p0p1symls2.bin"
// (minsym, maxsym int16, then maxsym - minsym + 1 pairs of int16: the depths of each symbol
// code). Nothing in this build calls it but the tests. One caller at a time.
#pragma once
#include "lsvc/l_types.h"

// Loads the card under strPath (its root, ending in '/'); TRUE when its set-up, grid
// definitions, zoom file and symbol depths (at most 4096 pairs, all present) read.
BOOLEAN U_TZWSLWRAPPER_bLoadQZNilvardaCardTzw(const char* strPath);
// A card has been loaded.
BOOLEAN U_TZWSLWRAPPER_bNilvardaSLAviable(void);
// Lists the grid cells that cover the box (at most 64) and reads the tile files' extents (at
// most 20); TRUE when there is at least one of each.
BOOLEAN U_TZWSLWRAPPER_bPrepareSLTiling(double dLatMin, double dLatMax, double dLongMin, double dLongMax);
// Reads a cell's compressed tile: its length, 0 when no tile file holds it.
S32 U_TZWSLWRAPPER_s32GetTzwTile(S32 nCellID);
// Writes the shoreline points of the listed cells inside the box from index s32AddIndex on
// (latitude and longitude in degrees, depth 0, bottom hardness -1), never at or past
// s32AddBufferSize; the number written. A full output ends the call with a log line.
S32 U_TZWSLWRAPPER_s32GetSL(double* pdAddLat, double* pdAddLong, float* pfAddDpt, float* pfAddBT,
                            S32 s32AddIndex, S32 s32AddBufferSize);

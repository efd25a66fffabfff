// Shared by the tiled readers: the scale choice and the walk over the tiles of a region
// through a decoded-tile cache.
#pragma once
#include "imagery/iit.h"

extern int gIITInterpMethod;
extern float gIITResamplingThresh;

// The decoder's reduction for src into dst, the cache of that reduced edge (null when none),
// and src widened to the tile grid when there is a cache.
void IitChooseScale(const ItlRect* src, const ItlRect* dst, int edge, TileCache** cache, IitScaleInfo* s,
                    ItlRect* bounds);

// What a tile decoder is asked for: the tile in reduced pixels, and the reduction.
struct IitTileRequest
{
    ItlRect reduced;
    int factor;
};

struct IitTileWalk
{
    const char* path;
    TileCache* cache;
    int edge;          // tile grid in full-size pixels
    ItlRect bounds;    // the clipped source widened to the grid
    int width, height; // the picture
    IitScaleInfo scale;
    int components;
    int room; // free bytes of the load buffer
    IitTileDecoder decode;
    bool jp2; // a failed tile skips the rest of its row; the result is the last load's
};

// Draws every tile of the bounds that meets src into dr of dst.
int IitWalkTiles(const IitTileWalk& w, ItlImage* dst, const ItlRect& src, const ItlRect& dr);

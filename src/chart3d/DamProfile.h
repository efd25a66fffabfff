// Height profiles along a polyline and the contour entry: evenly spaced resampling of a
// polyline (float and damFixed), the dataset manager's profile walk over the tiles (which loads
// tiles for the time of the call) and its contour entry (which loads and releases the tiles of
// a rectangle and traces nothing).
#pragma once
#include "chart3d/DamTypes.h"
#include <cstdint>

struct CDatasetMgr;

constexpr int32_t DAM_NO_HEIGHT = 0x1000000; // a point a tile has no height for
constexpr int DAM_PROFILE_TILES = 64;        // tiles the profile walk keeps loaded
constexpr int DAM_CONTOUR_TILES = 16;

// m points evenly spaced along the polyline of n points, the end points exact: 0, or -1 for
// fewer than one point either way or when work memory cannot be had (the end points are then
// written). A polyline of one point, or of length 0, gives m copies of its first point.
int InterpPolyLine(const float* xs, const float* ys, int n, float* xout, float* yout, int m);
// The same in damFixed with integer arithmetic (divisions truncate towards zero).
int InterpPolyLine_Fix(const int32_t* xs, const int32_t* ys, int n, int32_t* xout, int32_t* yout, int m);

// Heights (damFixed) of n points in dataset coordinates: 0 for a point in no tile, 0x1000000 for
// a point its tile has no height for. A tile that cannot be loaded stops the walk (later heights
// are not written). Tiles loaded by the walk are released again; at most 64 stay loaded at once.
void DatasetMgr_GetZProfile(CDatasetMgr* m, const float* xs, const float* ys, int n, int32_t* heights);
// Loads the (at most 16) tiles overlapping the rectangle (dataset coordinates) and releases them
// again, those loaded before included: 0, or -11 when a tile cannot be loaded. Draws nothing.
int DatasetMgr_GetContourLines(CDatasetMgr* m, const DamRect* rect, float p1, float p2, float p3,
                               void* buffer, int capacity, DamTexture* work, DamTexture* dest);

// The chart kit's graphics types, as far as the polygon clipper needs them: the polygon
// filler's screen box and its edge table.
#pragma once
#include "lsvc/l_types.h"

typedef S32 SINT;
// Chart-kit status: 0x80000000 success; values below 0x10000000 are errors.
typedef U32 ERRORCODE;
#define GR_SUCCESS 0x80000000u
#define GR_ERR_EDGE_TABLE_FULL 1054u
#define GR_MAX_EDGES 65535u

typedef struct
{
    SINT xmin, ymin, xmax, ymax;
} GL_BOUNDINGBOX;

typedef struct
{
    GL_BOUNDINGBOX scrbox; // the box rings are clipped to
} GL_POLYCTX;

typedef struct
{
    SINT x0, y0, x1, y1;
} GL_EDGE;

typedef struct gl_polyfill_tag
{
    GL_POLYCTX polyctx;
    GL_EDGE* pEdges;  // caller-owned edge table
    U32 u32MaxEdges;  // its capacity (at most GR_MAX_EDGES counts)
    U32 u32EdgeCount; // edges in it
} GL_POLYFILL, *GL_POLYFILL_PTR;

// Adds the nVertices - 1 edges between consecutive vertices (x, y pairs) of a ring to the
// edge table, skipping horizontal edges. GR_SUCCESS; GR_ERR_EDGE_TABLE_FULL, adding
// nothing, when the edges in the table plus nVertices would exceed 65 535 (or the table's
// capacity); fewer than 2 vertices add nothing and succeed.
ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL_PTR pFill, SINT* pVertices, SINT nVertices);

// Clipping closed rings of vertices against an axis-aligned box: a four-stage pipelined
// Sutherland-Hodgman clipper (left, right, top, bottom) in integer arithmetic. A point on a
// boundary counts as inside; top is the largest y, bottom the smallest. Reentrant.
//
// Example: the diamond (50,-20) (120,50) (50,120) (-20,50) (50,-20) clipped to left 0,
// right 100, bottom 0, top 100 gives (50,0) (70,0) (100,30) (100,70) (70,100) (30,100)
// (0,70) (0,30) (30,0) (50,0).
#pragma once
#include "zuriderev/g_types.h"
#include "zuriderev/gp_gl.h"

#define VERTEX_LIST_MAX 128

typedef struct
{
    S32 count;
    POINT point[VERTEX_LIST_MAX];
} VERTEX_LIST;

typedef struct
{
    VERTEX_LIST vlResult;
    S32 nLeft, nXPrevLeft, nYPrevLeft;
    S32 nRight, nXPrevRight, nYPrevRight;
    S32 nTop, nXPrevTop, nYPrevTop;
    S32 nBottom, nXPrevBottom, nYPrevBottom;
    BOOLEAN bOverflow; // the ring needed more than VERTEX_LIST_MAX vertices
} POLY_CLIP_CONTEXT;

// Clips the ring in place: the result (at least 2 vertices) is copied over the caller's
// array, which must hold it, and its count returned; else the array stays and 0 is returned.
// A result of more than VERTEX_LIST_MAX vertices is refused (0, logged).
SINT U_POLY_nClip(SINT nLeft, SINT nRight, SINT nTop, SINT nBottom, SINT* pzzVertices,
                  const SINT izzNoVertices);
// Clips the run of logical vertices to the filler's screen box (the whole mask; nothing else
// of the filler is read) and adds it to the filler: what gr_PolyFillAddVertices returns, or
// GR_SUCCESS when fewer than 2 vertices are left (or the result would exceed
// VERTEX_LIST_MAX vertices, logged).
ERRORCODE U_POLY_eClipSegment(GL_POLYFILL_PTR pzzPolyFill, PIXELPOS* pzzVertices, const SINT izzNoVertices);
// Feeds one point into the right stage (then top, then bottom).
void U_POLY_vClipRight(POLY_CLIP_CONTEXT* pContext, S32 nX, S32 nY);
// Feeds one point into the bottom stage, which appends to the result.
void U_POLY_vClipBottom(POLY_CLIP_CONTEXT* pContext, S32 nX, S32 nY);
// Feeds the ring's last vertex through the right, top and bottom stages in closing mode.
void U_POLY_vLastClipRight(POLY_CLIP_CONTEXT* pContext, S32 nX, S32 nY);

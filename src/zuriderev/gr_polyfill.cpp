// The polygon filler's edge table (the scan conversion itself belongs to the chart kit).
#include "zuriderev/gp_gl.h"

ERRORCODE gr_PolyFillAddVertices(GL_POLYFILL_PTR pFill, SINT* pVertices, SINT nVertices)
{
    if (nVertices < 2) return GR_SUCCESS;
    const U64 u64After = (U64)pFill->u32EdgeCount + (U64)nVertices;
    if (u64After > GR_MAX_EDGES || u64After > pFill->u32MaxEdges) return GR_ERR_EDGE_TABLE_FULL;
    for (SINT i = 0; i + 1 < nVertices; ++i)
    {
        const SINT* a = pVertices + 2 * i;
        if (a[1] == a[3]) continue; // horizontal
        pFill->pEdges[pFill->u32EdgeCount++] = {a[0], a[1], a[2], a[3]};
    }
    return GR_SUCCESS;
}

// Read callbacks through which the chart kit reads chart files, served through the table the
// program hands over (zr_io.h; the chart block cache, chart/u_chart_cache.cpp). Every value in
// a chart file is little-endian.
//
// A failed read (a chart-file id that is not open, a block beyond the end of the file, a
// short read, a byte past the file's end, a read of the enciphered stretch) does not return:
// it unwinds to the calling task's last armed jump point (U_CHART_CACHE_nArmed).
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp_gl.h"

// Read cursor of the chart reader.
typedef struct tag_chartcontext2
{
    SINT ChartId;     // chart-file id of the block cache
    U32 Address;      // byte offset in the file; every read advances it by the bytes read
    SINT ReadingType; // 0 plain, 1 enciphered stretch, 2 layers, 3 features, 4 coordinates
} CHARTCONTEXT2;

// The older cursor of the port-services and tide code.
typedef struct tag_chartcontext
{
    SINT ChartId;
    U32 Address;
} CHART_CONTEXT;

// File readers: bytes and words unsigned.
void ch2_ReadBlock(U8* Buffer, SINT NumberOfBytes, CHARTCONTEXT2* pChartContext); // 0 or less: nothing
SINT ch2_ReadByte(CHARTCONTEXT2* pChartContext);                                  // 0..255
SINT ch2_ReadWord(CHARTCONTEXT2* pChartContext);                                  // 0..65 535
U32 ch2_ReadLong(CHARTCONTEXT2* pChartContext);

// The same through a CHART_CONTEXT (reading type 5); the cursor advances as above.
void ch_ReadBlock(CHART_CONTEXT* ChartContext, U32 NumberOfBytes, U8* Buffer);
SINT ch_ReadByte(CHART_CONTEXT* ChartContext);
SINT ch_ReadWord(CHART_CONTEXT* ChartContext);
U32 ch_GetChUDblWord(CHART_CONTEXT* pChCtx);
S32 ch_GetChSDblWord(CHART_CONTEXT* pChCtx);

// Memory readers: read at *ppUChar and advance it; bytes and words signed. No lock, no cache.
SINT ch_ReadByteCache(U8** ppUChar);     // -128..127
SINT ch_ReadWordCache(U8** ppUChar);     // -32 768..32 767
U32 ch_GetChUDblWordCache(U8** ppUChar); // 00 80 00 00 -> 0x8000
S32 ch_GetChSDblWordCache(U8** ppUChar); // the same bits as signed
double ch_ReadFloatCache(U8** ppUChar);  // IEEE single: 0.0 for a zero exponent (subnormals
                                         // too); all 64 bits set (a NaN) when |E - 127| >= 32

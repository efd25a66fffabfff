// What the chart reader asks of the program that serves its chart files: the reads behind the
// read callbacks (gp2readb.h), the size of an open file, the failure of the read in progress
// and whether a photo of the aerial-photo index is on the card. The program hands the table
// over once, before any chart read (the chart block cache does so at its initialisation);
// a call before that is a fault of the program: it is logged and the process aborts.
#pragma once
#include "lsvc/l_types.h"
#include "zuriderev/gp2readb.h"
#include "zuriderev/gp_types.h"

struct ZR_IO
{
    // The reads of gp2readb.h's ch2_ReadBlock, ch2_ReadByte, ch2_ReadWord and ch2_ReadLong.
    void (*pfnReadBlock)(U8* Buffer, SINT NumberOfBytes, CHARTCONTEXT2* pChartContext);
    SINT (*pfnReadByte)(CHARTCONTEXT2* pChartContext);
    SINT (*pfnReadWord)(CHARTCONTEXT2* pChartContext);
    U32 (*pfnReadLong)(CHARTCONTEXT2* pChartContext);
    // Size in bytes of the open chart file, 0 when the id is not open. No lock: record
    // walks ask at every record.
    U32 (*pfnFileSize)(S32 s32ChartId);
    // Fails the chart read in progress: unwinds to the calling task's armed point and never
    // returns.
    void (*pfnFailRead)(void);
    // TRUE when the photo named in the index (a name inside the card's TOPDOWN folder) of
    // the aerial-photo file opens for reading.
    BOOLEAN (*pfnPhotoOnCard)(SINT iChartId, const char* pcPhoto);
};

// Takes the program's table (kept, not copied: it must outlive every chart read).
void zr_RegisterIo(const ZR_IO* pIo);

U32 zr_FileSize(SINT iChartId);
[[noreturn]] void zr_FailRead(void);
BOOLEAN zr_PhotoOnCard(SINT iChartId, const char* pcPhoto);

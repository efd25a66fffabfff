// The tables the program hands the chart reader: its file services (zr_io.h) and the
// coordinate maths (gp_navig.h).
#include "zuriderev/zr_io.h"
#include "lsvc/l_utils.h"
#include "zuriderev/gp_navig.h"
#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<const ZR_IO*> s_pIo{nullptr};
std::atomic<const ZR_GEODESY*> s_pGeodesy{nullptr};

// A table used before it was handed over is a fault of the program's start-up.
template <class T> const T& prvHandedOver(const std::atomic<const T*>& table, const char* pcWhat)
{
    const T* p = table.load(std::memory_order_acquire);
    if (p == nullptr)
    {
        log_me("chart reader: %s used before the program handed it over", pcWhat);
        std::abort();
    }
    return *p;
}
} // namespace

void zr_RegisterIo(const ZR_IO* pIo)
{
    s_pIo.store(pIo, std::memory_order_release);
}

void ch2_ReadBlock(U8* Buffer, SINT NumberOfBytes, CHARTCONTEXT2* pChartContext)
{
    prvHandedOver(s_pIo, "the file services").pfnReadBlock(Buffer, NumberOfBytes, pChartContext);
}

SINT ch2_ReadByte(CHARTCONTEXT2* pChartContext)
{
    return prvHandedOver(s_pIo, "the file services").pfnReadByte(pChartContext);
}

SINT ch2_ReadWord(CHARTCONTEXT2* pChartContext)
{
    return prvHandedOver(s_pIo, "the file services").pfnReadWord(pChartContext);
}

U32 ch2_ReadLong(CHARTCONTEXT2* pChartContext)
{
    return prvHandedOver(s_pIo, "the file services").pfnReadLong(pChartContext);
}

U32 zr_FileSize(SINT iChartId)
{
    return prvHandedOver(s_pIo, "the file services").pfnFileSize(iChartId);
}

void zr_FailRead(void)
{
    prvHandedOver(s_pIo, "the file services").pfnFailRead();
    // The program's failure unwinds; one that came back would leave the read half done.
    log_me("chart reader: a failed read returned");
    std::abort();
}

BOOLEAN zr_PhotoOnCard(SINT iChartId, const char* pcPhoto)
{
    return prvHandedOver(s_pIo, "the file services").pfnPhotoOnCard(iChartId, pcPhoto);
}

void zr_RegisterGeodesy(const ZR_GEODESY* pGeodesy)
{
    s_pGeodesy.store(pGeodesy, std::memory_order_release);
}

const ZR_GEODESY& zr_Geodesy(void)
{
    return prvHandedOver(s_pGeodesy, "the coordinate maths");
}

// Record reader over any bytes as a chart file: record heads one after another, and the
// chain walks from offset 0 for every directory type.
#include "fuzz/support/chart_input.h"
#include "zuriderev/gp2chart.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzChart_vInitOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzChart_vRun(data, size,
                   [](SINT id)
                   {
                       RECORDCONTEXT2 rec;
                       for (SINT type : {4, 5, 6, 17, 48})
                       {
                           SetRecordContext(&rec, id, 0);
                           (void)FindRecord(&rec, type);
                       }
                       SetRecordContext(&rec, id, 0);
                       for (int i = 0; i < 256; ++i)
                       {
                           (void)GetRecordTypeAndLength(&rec);
                           if (IsRecordDeleted(&rec)) (void)SkipBlockWithinRecord(&rec.sChartContext);
                           NextRecord(&rec);
                       }
                   });
    return 0;
}

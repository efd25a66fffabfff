// Record reader of chart files. A record:
//   offset 0      header word: bits 0-5 type, 6-7 length width (0: 1 byte, 1: 2, 2-3: 4),
//                 8-10 units (layers), 14 group flag (features), 15 valid
//   offset 2      body length, unsigned, 1, 2 or 4 bytes
//   2 + width     body
#include "zuriderev/gp2chart.h"
#include "zuriderev/zr_io.h"

namespace
{
constexpr U32 FORMAT_MARK = 0x081273ABu;
constexpr U32 MARK_ADDRESS = 4;
constexpr U32 END_OF_CHAIN = 0xFFFFFFFFu;
constexpr U32 SMALLEST_RECORD = 3; // header word and a one-byte length
} // namespace

// Also returns the reading type to plain 0, so another type has to be set after this call. The
// record fields keep their old values until a header is read.
void SetRecordContext(RECORDCONTEXT2* pRec, SINT iChartId, U32 ulAddress)
{
    pRec->sChartContext.ChartId = iChartId;
    pRec->sChartContext.Address = ulAddress;
    pRec->sChartContext.ReadingType = 0;
}

void SetRecordPointer(RECORDCONTEXT2* pRec, U32 ulAddress)
{
    pRec->sChartContext.Address = ulAddress;
}

void SetRecordReadingType(RECORDCONTEXT2* pRec, SINT iReadingType)
{
    pRec->sChartContext.ReadingType = iReadingType;
}

void MoveRecordPointer(RECORDCONTEXT2* pRec, S32 slCount)
{
    pRec->sChartContext.Address += (U32)slCount;
}

void ResetRecordPointer(RECORDCONTEXT2* pRec)
{
    pRec->sChartContext.Address = 0;
}

// Relies on ulNextRecordAddress, so the current record's header must have been read before.
void NextRecord(RECORDCONTEXT2* pRec)
{
    pRec->sChartContext.Address = pRec->ulNextRecordAddress;
}

// The length word does not count itself: a word of 6 moves the cursor 8 bytes in all.
SINT SkipBlockWithinRecord(CHARTCONTEXT2* pChart)
{
    const SINT len = ch2_ReadWord(pChart);
    pChart->Address += (U32)len;
    return len;
}

// Reads at the cursor and leaves it on the first body byte. Word 0x8051 has 17 in bits 0-5, 1 in
// bits 6-7 for a two-byte length, and the valid bit set.
SINT GetRecordTypeAndLength(RECORDCONTEXT2* pRec)
{
    CHARTCONTEXT2* pChart = &pRec->sChartContext;
    pRec->usRecordType = (U16)ch2_ReadWord(pChart);
    switch ((pRec->usRecordType >> 6) & 3)
    {
    case 0:
        pRec->ucNoOfBytesForLengthsWithinRecord = 1;
        pRec->ulRecordLength = (U32)ch2_ReadByte(pChart);
        break;
    case 1:
        pRec->ucNoOfBytesForLengthsWithinRecord = 2;
        pRec->ulRecordLength = (U32)ch2_ReadWord(pChart);
        break;
    default:
        pRec->ucNoOfBytesForLengthsWithinRecord = 4;
        pRec->ulRecordLength = ch2_ReadLong(pChart);
        break;
    }
    // This is the address of the body, not of the header word, so adding the body length gives the
    // next record.
    pRec->ulRecordAddress = pChart->Address;
    pRec->ulNextRecordAddress = pRec->ulRecordAddress + pRec->ulRecordLength;
    return pRec->usRecordType & 0x3F;
}

SINT GetNextRecordTypeAndLength(RECORDCONTEXT2* pRec)
{
    NextRecord(pRec);
    return GetRecordTypeAndLength(pRec);
}

U32 ch2_u32WalkLimit(SINT iChartId)
{
    // Dividing by the smallest record gives an upper bound on the records: 3000 bytes allow 1001.
    return zr_FileSize(iChartId) / SMALLEST_RECORD + 1;
}

SINT FindRecord(RECORDCONTEXT2* pRec, SINT t)
{
    // A well-formed chain visits each record once; more steps than the file has records
    // means a loop.
    const U32 limit = ch2_u32WalkLimit(pRec->sChartContext.ChartId);
    for (U32 step = 0;; ++step)
    {
        if (step > limit) zr_FailRead();
        const SINT type = GetRecordTypeAndLength(pRec);
        // A record of the wanted type without the valid bit is skipped like a foreign one. On a
        // match the cursor stands on its body.
        if (type == t && IsRecordValid(pRec)) return t;
        // Type 0 links to the next stretch of the chain: its body holds an address to go on from,
        // or the end mark.
        if (type == 0)
        {
            const U32 next = ch2_ReadLong(&pRec->sChartContext);
            if (next == END_OF_CHAIN) return 0;
            SetRecordPointer(pRec, next);
        }
        else
            NextRecord(pRec);
    }
}

BOOLEAN IsEndOfRecord(const RECORDCONTEXT2* pRec)
{
    return pRec->sChartContext.Address >= pRec->ulNextRecordAddress;
}

BOOLEAN NotEndOfRecord(const RECORDCONTEXT2* pRec)
{
    return pRec->sChartContext.Address < pRec->ulNextRecordAddress;
}

BOOLEAN IsRecordValid(const RECORDCONTEXT2* pRec)
{
    return (pRec->usRecordType & 0x8000) != 0;
}

BOOLEAN IsRecordDeleted(const RECORDCONTEXT2* pRec)
{
    return (pRec->usRecordType & 0x8000) == 0;
}

ERRORCODE ch2_ChartPresence(SINT iChartId)
{
    // Uses a context of its own, so no caller's cursor moves.
    CHARTCONTEXT2 c = {iChartId, MARK_ADDRESS, 0};
    return ch2_ReadLong(&c) == FORMAT_MARK ? CH2_SUCCESS : CH2_WARN_CHART_NOT_PRESENT;
}

// Takes the width found by GetRecordTypeAndLength; values other than 1 and 2 read four bytes.
U32 ch2_ReadCount(CHARTCONTEXT2* pChart, U8 width)
{
    if (width == 1) return (U32)ch2_ReadByte(pChart);
    if (width == 2) return (U32)ch2_ReadWord(pChart);
    return ch2_ReadLong(pChart);
}

// The AIS module: checks and splits VDM sentences, joins two-sentence messages, converts the
// decoded messages into targets and keeps them in a pool ordered by MMSI. Status 0x80000000
// (AIS_SUCCESS) is success. The pool is always passed in and every call on it is made with
// RES_AIS_DATA held by the caller; the assembly buffer belongs to the caller of
// ais_DecodeVDM alone (the NMEA task).
#pragma once
#include "position/ais_reader.h"
#include "position/ais_types.h"
#include "position/nv.h"

// Empties the pool (every entry cleared, NavStatus 15, PosAccuracy 1). AIS_SUCCESS.
ERRORCODE ais_InitStruct(AISPOOL* pPool);
ERRORCODE ais_ResetABM(AISPOOL* pPool, unsigned* pTotal, unsigned* pNumber, char* pSentence);

// Decodes one VDM sentence, given from its talker on without the '!' ("AIVDM,1,1,,A,...*hh"),
// heard at *pNow (IDTM seconds): the target is merged into the entry of its MMSI or inserted.
// A sentence of a message still incomplete returns AIS_SUCCESS and changes nothing.
// AIS_SUCCESS; AIS_BAD_HEADER for a bad header field, a part out of order or a payload the
// decoder refuses; AIS_NO_SENTENCE for NULL.
ERRORCODE ais_DecodeVDM(AISPOOL* pPool, unsigned& total, unsigned& number, char* pSentence, UT_TIMEOFS* pNow);
// ABM and BBM sentences are split but carry nothing for the pool: AIS_SUCCESS.
ERRORCODE ais_DecodeABM(AISPOOL* pPool, unsigned& total, unsigned& number, char* pSentence, UT_TIMEOFS* pNow);
ERRORCODE ais_DecodeBBM(AISPOOL* pPool, unsigned& total, unsigned& number, char* pSentence, UT_TIMEOFS* pNow);

// Inserts a converted target in ascending unsigned MMSI, heard at time. A full pool first
// gives up the target silent longest (by time). AIS_SUCCESS.
ERRORCODE ais_InsertTarget(AISPOOL* pPool, aisTargetINFO* pTarget, unsigned long time);
// Removes entry index; an index at or beyond NumOfTargets changes nothing.
void ais_RemoveTarget(AISPOOL* pPool, unsigned index);
ERRORCODE ais_CopyTarget(aisTargetINFO* pDst, const aisTargetINFO* pSrc);
// Closest approach of each target of the array, up to the first entry that is not a valid
// target (at most nMax entries), from the own course (degrees), speed (knots) and position
// (degrees) and the targets' own: CPA in nautical miles, TCPA in minutes (0 when the target
// does not close or the relative speed is below 0.1 knots; CPA is then the distance).
void ais_Calculate_CollisionValue(double dOwnCourse, double dOwnSpeed, const POSITION* pOwn,
                                  ais_DeviceInfo* pTargets, unsigned nMax);
ERRORCODE ais_CopyData(const AISPOOL* pSrc, AISPOOL* pDst);

// Checks a whole sentence ("!AIVDM...*hh\r\n"). On a checksum mismatch every '?' of the
// encapsulated field is replaced by '<' in place and the sentence checked again.
// AIS_SUCCESS (a sentence without checksum included), AIS_MALFORMED, AIS_BAD_CHECKSUM.
ERRORCODE ais_MsgCheck(char* pSentence, enCode_ais* pCode);

// English country name of the MMSI's first three digits (its MID); "UnKnown" for none.
const char* GetRegInfoFromMMSI(long MMSI);
// value in radix 10 ('-' for negatives), 2 or 16 (lower case); out, or NULL for another radix.
unsigned char* ut_ltoa(long value, unsigned char* out, int radix);
// Optional '-', optional '+', then digits to the end; 0 for anything else.
int ut_atoi(const unsigned char* text);

namespace ais_manager
{
class AISManager
{
  public:
    ERRORCODE ais_ApprovedSentence(char* s);
    ERRORCODE ais_MsgCheck(char* s, enCode_ais& code);
    void ais_MsgBreak(char* s, char (*fields)[64]);
    ERRORCODE ais_DecodeSentence(char* s, unsigned& total, unsigned& number, aisDataVDM& vdm);
    static bool ut_NMEAValidNum(const char* s);
    static bool ut_NMEAValidChannel(const char* s);
    static int ut_atoi(const char* s);
    static int ut_strcmp(const char* a, const char* b);
    static void ais_CopyPartialSentence(char* dst, const char* src);
    static bool findStringCode(const char* s, enCode_ais& code);
    static bool ais_GetEncaplsulatedString(char* s, char*& field);

    ERRORCODE DecodeData(AISMessage* pMsg, aisTargetINFO& info);
    ERRORCODE UpdateData(int type, int part, aisTargetINFO newInfo, aisTargetINFO& target);

  private:
    // The message being assembled: its payload, its header and the next sentence expected.
    char m_acBuffer[128] = {};
    U32 m_u32Count = 0;
    unsigned m_uTotal = 0, m_uNext = 0, m_uSeqId = 0;
    char m_cChannel = 0;
};
} // namespace ais_manager

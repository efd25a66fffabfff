// The in-line test screen's drawing and its stored test limits, on the in-line test task's
// thread.
#include "tasks/u_inlinetest.h"
#include "graphics/color.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/t_nvram.h"
#include "system/u_taskmbox.h"
#include "ui/u_dialog.h"
#include <cmath>
#include <cstring>
#include <initializer_list>

// Older test-limit records, read from the same block (little-endian, offsets in bytes):
//   version 1, 304 bytes: 0 iNumberOfBeams U32, 4 iNumberOfBeamRelatedParameters U32,
//     8 iNumberOfBeam U32, then for 5 beams the U32 arrays iTransmittFrequency (12),
//     iSonarMinTestDepth (32), iSonarMaxTestDepth (52), iSonarMinPeakReturn (72),
//     iSonarMaxPeakReturn (92), iSonarMaxTestNoiseFloor (112), 5 records of 24 bytes of the
//     older family (132), the float limits (252: speed min, max; water temperature min, max;
//     LCD temperature min, max; battery voltage min, max), cUnitType U8[10] (284),
//     UnitMODEL_TYPE (296), iFactoryContrast U16 (300), iTestType U16 (302);
//   version 2, 476 bytes: the same with 8 beams (arrays at 12, 44, 76, 108, 140, 172, older
//     records at 204, floats at 396, cUnitType 428, model 440, contrast 444, test type 446),
//     then maxCNOvalue (448), minCNOvalue (449), satelliteNo (450) U8 each, u32factoryVcom
//     (452), GPSInternal U8 (456), eCountry (460), the auxiliary water temperature min and max
//     floats (464, 468) and bandwidth U8 (472).
namespace
{
constexpr FOURCHARID TNVR = FCID("TNVR"), STTP = FCID("STTP");
constexpr TICKS NVRAM_WAIT_MS = 5000;
constexpr U32 STORED_BYTES_SCANNED = 508, V2_FROM_LENGTH = 300;
SONAR_DATA_BLOCK s_sonarBlock;

struct OLD_LAYOUT
{
    U32 beams;
    U32 aFrequency, aMinDepth, aMaxDepth, aMinPeak, aMaxPeak, aNoise;
    U32 floats;
    bool v2;
};
const OLD_LAYOUT s_v1 = {5, 12, 32, 52, 72, 92, 112, 252, false};
const OLD_LAYOUT s_v2 = {8, 12, 44, 76, 108, 140, 172, 396, true};

U32 prvU32(const U8* p)
{
    return (U32)p[0] | (U32)p[1] << 8 | (U32)p[2] << 16 | (U32)p[3] << 24;
}
S16 prvS16(const U8* p)
{
    return (S16)(U16)(p[0] | p[1] << 8);
}
F32 prvF32(const U8* p)
{
    const U32 u = prvU32(p);
    F32 f;
    memcpy(&f, &u, sizeof f);
    return f;
}
void prvPut16(U8*& p, S16 v)
{
    *p++ = (U8)((U16)v & 0xFF);
    *p++ = (U8)((U16)v >> 8);
}

// Truncated toward zero; a reading outside the 16-bit range (or no number) is clamped.
S16 prvToS16(F32 f)
{
    if (!std::isfinite(f)) return 0;
    if (f >= 32767.0f) return 32767;
    if (f <= -32768.0f) return -32768;
    return (S16)f;
}
S16 prvClampS16(U32 v)
{
    const S32 s = (S32)v;
    return (S16)(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

void prvDecodeV3(const U8* b, V3_TEST_PARAMETERS* p)
{
    memset(p, 0, sizeof *p);
    p->u32Version_X10 = prvU32(b);
    S16* const fields[] = {&p->s16MaxSpeed,          &p->s16MinSpeed,           &p->s16MaxTransducerTemp,
                           &p->s16MinTransducerTemp, &p->s16MaxPaddleWheelTemp, &p->s16MinPaddleWheelTemp,
                           &p->s16MaxVoltage,        &p->s16MinVoltage,         &p->s16SatelliteNo,
                           &p->s16MinCNOvalue,       &p->s16MaxCNOvalue};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i)
        *fields[i] = prvS16(b + 4 + 2 * i);
    p->u8NumberMMC_Slots = b[26];
    p->u8NumberSonarBeams = b[27];
    for (int i = 0; i < 6; ++i)
        p->s16Reserve[i] = prvS16(b + 28 + 2 * i);
    for (int k = 0; k < 8; ++k)
    {
        const U8* q = b + 40 + 28 * k;
        V3_BEAM_DATA& d = p->aBeamData[k];
        S16* const beam[] = {&d.s16TransmitFrequency, &d.s16RecieverNumber, &d.s16Bandwidth,
                             &d.s16MinSignalLevel,    &d.s16MaxSignalLevel, &d.s16MinDepth,
                             &d.s16MaxDepth,          &d.s16NoiseFloor};
        for (int i = 0; i < 8; ++i)
            *beam[i] = prvS16(q + 2 * i);
        for (int i = 0; i < 6; ++i)
            d.s16BeamReserve[i] = prvS16(q + 16 + 2 * i);
    }
}

void prvEncodeV3(const V3_TEST_PARAMETERS* p, U8* b)
{
    memset(b, 0, V3_TEST_PARAMETERS_BYTES);
    for (int i = 0; i < 4; ++i)
        b[i] = (U8)(p->u32Version_X10 >> (8 * i));
    U8* q = b + 4;
    for (S16 v : {p->s16MaxSpeed, p->s16MinSpeed, p->s16MaxTransducerTemp, p->s16MinTransducerTemp,
                  p->s16MaxPaddleWheelTemp, p->s16MinPaddleWheelTemp, p->s16MaxVoltage, p->s16MinVoltage,
                  p->s16SatelliteNo, p->s16MinCNOvalue, p->s16MaxCNOvalue})
        prvPut16(q, v);
    *q++ = p->u8NumberMMC_Slots;
    *q++ = p->u8NumberSonarBeams;
    for (S16 v : p->s16Reserve)
        prvPut16(q, v);
    for (const V3_BEAM_DATA& d : p->aBeamData)
    {
        for (S16 v : {d.s16TransmitFrequency, d.s16RecieverNumber, d.s16Bandwidth, d.s16MinSignalLevel,
                      d.s16MaxSignalLevel, d.s16MinDepth, d.s16MaxDepth, d.s16NoiseFloor})
            prvPut16(q, v);
        for (S16 v : d.s16BeamReserve)
            prvPut16(q, v);
    }
}

// A version 1 or 2 record as version 3; what version 1 does not carry stays zero.
void prvConvertOld(const U8* b, const OLD_LAYOUT& L, V3_TEST_PARAMETERS* p)
{
    memset(p, 0, sizeof *p);
    p->u32Version_X10 = 30;
    p->u8NumberMMC_Slots = 1;
    p->u8NumberSonarBeams = (U8)prvU32(b);
    const U8* f = b + L.floats;
    p->s16MinSpeed = prvToS16(prvF32(f + 0));
    p->s16MaxSpeed = prvToS16(prvF32(f + 4));
    p->s16MinTransducerTemp = prvToS16(prvF32(f + 8));
    p->s16MaxTransducerTemp = prvToS16(prvF32(f + 12));
    p->s16MinVoltage = prvToS16(prvF32(f + 24));
    p->s16MaxVoltage = prvToS16(prvF32(f + 28));
    S16 bandwidth = 0;
    if (L.v2)
    {
        p->s16MaxCNOvalue = b[448];
        p->s16MinCNOvalue = b[449];
        p->s16SatelliteNo = b[450];
        p->s16MinPaddleWheelTemp = prvToS16(prvF32(b + 464));
        p->s16MaxPaddleWheelTemp = prvToS16(prvF32(b + 468));
        bandwidth = b[472];
    }
    for (U32 k = 0; k < L.beams; ++k)
    {
        V3_BEAM_DATA& d = p->aBeamData[k];
        d.s16TransmitFrequency = prvClampS16(prvU32(b + L.aFrequency + 4 * k));
        d.s16Bandwidth = bandwidth;
        d.s16MinSignalLevel = prvClampS16(prvU32(b + L.aMinPeak + 4 * k));
        d.s16MaxSignalLevel = prvClampS16(prvU32(b + L.aMaxPeak + 4 * k));
        d.s16MinDepth = prvClampS16(prvU32(b + L.aMinDepth + 4 * k));
        d.s16MaxDepth = prvClampS16(prvU32(b + L.aMaxDepth + 4 * k));
        d.s16NoiseFloor = prvClampS16(prvU32(b + L.aNoise + 4 * k));
    }
}

// The block through the NVRAM task (cmd READ or WRITE); FALSE without it or its answer.
BOOLEAN prvSonarRequest(CMD_ID cmd, SONAR_DATA_BLOCK* pBlock)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_READ_SONAR_DATA>(TNVR, cmd, &box);
    if (!m) return FALSE;
    m->pSonarData = pBlock;
    const ERC rc = L_MBOX_SendWaitTicks(box, m, NORMAL_PRIORITY, SEMA_TEST_PARAMS, NVRAM_WAIT_MS);
    if (rc == 0)
    {
        const BOOLEAN b = m->bSuccess;
        H_MEMORY_vFree(m);
        return b;
    }
    if (rc == -lsTIMEOUT)
        log_me("[%d]%s: NVRAM task did not answer", __LINE__, __func__); // it keeps the message
    else
        H_MEMORY_vFree(m);
    return FALSE;
}

const FONT_DEF* prvFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}
} // namespace

void U_INLINETEST_vDrawStatusMessage(BITMAP* pBitmap, const char* pStatusMessage)
{
    U_DIALOG_vDrawDialog(pBitmap, pStatusMessage, prvFont(), nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_SCREEN_CENTER);
}

void U_INLINETEST_vDrawKeyMessage(BITMAP* pBitmap, const char* pKeyMessage, const char* pLastKeyAction,
                                  const char* pPrevKeyAction)
{
    U_DIALOG_vDrawDialog(pBitmap, pKeyMessage, prvFont(), nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_SCREEN_CENTER);
    POINT at = {2, 28};
    const COLOR bg = gCOLOR_pcolColorTable[35], fg = gCOLOR_pcolColorTable[32];
    const U32 h = U_DIALOG_u32DrawMessageBlock(pBitmap, pLastKeyAction, prvFont(), 0, JUSTIFICATION_LEFT,
                                               JUSTIFICATION_TOP, &at, 800, bg, fg);
    at = {2, 28 - (S32)h};
    (void)U_DIALOG_u32DrawMessageBlock(pBitmap, pPrevKeyAction, prvFont(), 0, JUSTIFICATION_LEFT,
                                       JUSTIFICATION_TOP, &at, 800, bg, fg);
}

void U_INLINETEST_vDrawSonarData(BITMAP* pBitmap, const char* pKeyMessage, U32 u32DataLine)
{
    const U32 text = G_STRING_u32GetWidth(prvFont(), reinterpret_cast<const BYTE*>(pKeyMessage));
    const U32 widest = pBitmap->pixels_wide > 2 ? (U32)pBitmap->pixels_wide - 2 : 0;
    const U32 width = text + 8 < widest ? text + 8 : widest;
    const S32 line = u32DataLine > 0 ? (S32)u32DataLine - 1 : 0;
    POINT at = {0, pBitmap->s32ClipTop - pBitmap->pixels_high * line / 8 - 2};
    const COLOR bg = gCOLOR_pcolColorTable[35], fg = gCOLOR_pcolColorTable[32];
    U_DIALOG_vDrawMessageBlockOutlined(pBitmap, pKeyMessage, prvFont(), 0, JUSTIFICATION_CENTER,
                                       JUSTIFICATION_TOP, &at, width, bg, fg, fg);
}

BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK* pSonar)
{
    return prvSonarRequest(CMD_ID_WRITE_SONAR_DATA, pSonar);
}

void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS* v3TestParams)
{
    // Without the NVRAM task the block of an earlier read (or zeros) is used.
    (void)prvSonarRequest(CMD_ID_READ_SONAR_DATA, &s_sonarBlock);
    U8 bytes[sizeof s_sonarBlock];
    memcpy(bytes, &s_sonarBlock, sizeof bytes);
    // The record's version is its first word, little-endian: 30 for version 3, where older
    // records begin with their beam count.
    if (prvU32(bytes) > 9)
    {
        prvDecodeV3(bytes, v3TestParams);
        return;
    }
    U32 length = 0;
    for (U32 i = 0; i < STORED_BYTES_SCANNED; ++i)
        if (bytes[i]) length = i + 1;
    prvConvertOld(bytes, length > V2_FROM_LENGTH ? s_v2 : s_v1, v3TestParams);
    prvEncodeV3(v3TestParams, bytes);
    memcpy(&s_sonarBlock, bytes, V3_TEST_PARAMETERS_BYTES);
    if (U_TASKMBOX_mboxFetch(TNVR) != 0) (void)U_INLINETEST_bWriteSonarData(&s_sonarBlock);
    (void)H_DATABASE_bUpdateEverythingU32(STTP, INLINETEST_TEST_PASSED_MASK, P_TESTMODE, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
}

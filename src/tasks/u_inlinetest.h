// The in-line test screen's drawing and its stored test limits.
#pragma once
#include "zuriderev/g_types.h"
#include "system/h_nvram.h"

// One beam's limits of a version 3 record (28 bytes on file).
struct V3_BEAM_DATA
{
    S16 s16TransmitFrequency;
    S16 s16RecieverNumber;
    S16 s16Bandwidth;
    S16 s16MinSignalLevel;
    S16 s16MaxSignalLevel;
    S16 s16MinDepth;
    S16 s16MaxDepth;
    S16 s16NoiseFloor;
    S16 s16BeamReserve[6];
};

// The test limits, version 3: the first 264 bytes of the sonar data block, little-endian.
struct V3_TEST_PARAMETERS
{
    U32 u32Version_X10; // 30
    S16 s16MaxSpeed;
    S16 s16MinSpeed;
    S16 s16MaxTransducerTemp;
    S16 s16MinTransducerTemp;
    S16 s16MaxPaddleWheelTemp;
    S16 s16MinPaddleWheelTemp;
    S16 s16MaxVoltage;
    S16 s16MinVoltage;
    S16 s16SatelliteNo;
    S16 s16MinCNOvalue;
    S16 s16MaxCNOvalue;
    U8 u8NumberMMC_Slots;
    U8 u8NumberSonarBeams;
    S16 s16Reserve[6];
    V3_BEAM_DATA aBeamData[8];
};
constexpr U32 V3_TEST_PARAMETERS_BYTES = 264;
constexpr U32 INLINETEST_TEST_PASSED_MASK = 0x4002CBB7;

// Drawing into the test screen (view task's thread); bold 17, or the Unicode face in the
// UTF-16 languages.
void U_INLINETEST_vDrawStatusMessage(BITMAP* pBitmap, const char* pStatusMessage);
void U_INLINETEST_vDrawKeyMessage(BITMAP* pBitmap, const char* pKeyMessage, const char* pLastKeyAction,
                                  const char* pPrevKeyAction);
// Line u32DataLine (1-based, eight lines per screen) of the sonar readings.
void U_INLINETEST_vDrawSonarData(BITMAP* pBitmap, const char* pKeyMessage, U32 u32DataLine);

// Writes the block through the NVRAM task and waits for it: its result; FALSE without the
// NVRAM task or when it does not answer within 5 s.
BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK* pSonar);
// Reads the block through the NVRAM task and gives its limits as a version 3 record; an older
// record (version 1 or 2) is converted, stored back and the passed-tests mask STTP reset.
// Blocks the caller while the NVRAM task answers (5 s at most each way).
void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS* v3TestParams);

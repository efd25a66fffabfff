// The last step of the sonar chain: amplitude-to-colour tables (32 levels between two clip
// points) and categorising lines of amplitudes with them; the clip points follow from the
// sensitivity and the sonar settings. A table is built once and applied to many lines; it must
// not be rebuilt while another thread categorises with it. Colour levels are entries of the
// shared colour table: 0-31 grey levels (0 weakest), 32 below the bottom, 35 the white line,
// 200-231 side-scan levels (231 weakest).
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "system/datadict.h"

enum POST_PROCESS_MODE
{
    POST_PROCESS_NONE = 0,
    POST_PROCESS_WHITE_LINE = 1,
    POST_PROCESS_BOTTOM_BLACK = 2,
    POST_PROCESS_INVERSE = 3,
    POST_PROCESS_SIDESCAN = 4
};

struct GRAYSCALE_TABLE
{
    COLOR acColor[256];  // colour for each amplitude
    S32* ps32IndexTable; // optional caller-owned level numbers, one per amplitude; null: not kept
    POST_PROCESS_MODE ePostProcessMode;
};

// Level numbers stored for the special entries.
constexpr U8 S_GRAYSCALE_BOTTOM_BLACK_ENTRY = 32;
constexpr U8 S_GRAYSCALE_WHITE_LINE_ENTRY = 35;
constexpr U8 S_GRAYSCALE_SIDESCAN_STRONGEST = 200;
constexpr U8 S_GRAYSCALE_SIDESCAN_WEAKEST = 231;

// Ramp from level 0 at the lower clip to 31 at the upper (gamma 20 neutral; each 10 steps make
// it e times steeper or flatter); amplitudes 0-2 always level 0. Equal clips give a step:
// level 0 up to the clip, 31 above it.
void S_GRAYSCALE_vCreateGrayScaleTableContrast(COLOR* pcolorGrayScaleLookUpTable, S32* ps32IndexTable,
                                               U8 u8NumberOfLevels, U8 u8LowerClip, U8 u8UpperClip,
                                               U8 u8Gamma);
// The same, then every amplitude from u8WhiteLineLevel on gets the white-line colour, level 0.
void S_GRAYSCALE_vCreateWhiteLineGrayScaleTableContrast(COLOR* pcolorGrayScaleLookUpTable,
                                                        S32* ps32IndexTable, U8 u8NumberOfLevels,
                                                        U8 u8LowerClip, U8 u8UpperClip, U8 u8WhiteLineLevel,
                                                        U8 u8Gamma);
// Side-scan ramp from the weakest colour at the lower clip to the strongest at the upper,
// bent by a gamma knee (gamma not 10) or a contrast curve (contrast not 10).
void S_GRAYSCALE_vCreateSideScanTable(COLOR* pcolorGrayScaleLookUpTable, S32* ps32IndexTable,
                                      U8 u8NumberOfLevels, U8 u8LowerClip, U8 u8UpperClip, U8 u8Gamma,
                                      U8 u8Contrast);

// Rebuilds the table from given clip points with neutral gamma and contrast.
void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE* pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8WhiteLineLevel);

// One line of u32Length amplitudes to colours and, when pIndexData and the table's index
// table are present, level numbers. In bottom-black mode the samples from a non-zero
// u32BottomBlackStartIndex on get the bottom colour. A gain other than 0 shifts every
// non-zero amplitude first.
void S_GRAYSCALE_vCategorize(const U8* pu8ReturnData, COLOR* pCategorizedData, S32* pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE* pTable, U32 u32BottomBlackStartIndex,
                             S8 s8GainAdjustment);

// The gain step: 0 stays 0 (no echo is never brightened), else amplitude + gain within 0..255.
inline U8 u8GainAdjust(S32 s32RawValue, S8 s8Gain)
{
    if (s32RawValue == 0) return 0;
    const S32 v = s32RawValue + s8Gain;
    return (U8)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// ---- clip points from the sensitivity ----------------------------------------------------
// Side-scan frequency settings: 800 kHz, 1200 kHz, and the default (455 kHz tables).
constexpr FOURCHARID S_GRAYSCALE_SSF1 = FCID("SSF1");
constexpr FOURCHARID S_GRAYSCALE_SSF4 = FCID("SSF4");
constexpr FOURCHARID S_GRAYSCALE_SSF5 = FCID("SSF5");

// Side-scan clip points for a frequency, sensitivity (0..30; larger values count as 30) and
// generation type (1, or 2 with a sensitivity of at most 10, take the second-generation tables
// of 800 and 455 kHz).
U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType);
U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType);

// Dynamic 1200 kHz clip points [sensitivity 0..30][dynamic level 0..74]; 0 outside the table.
U8 S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(U8 u8Sensitivity, U8 u8SensitivityIndex);
U8 S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(U8 u8Sensitivity, U8 u8SensitivityIndex);
U8 S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityLE(U8 u8Sensitivity, U8 u8SensitivityIndex);
U8 S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityUE(U8 u8Sensitivity, U8 u8SensitivityIndex);

// Rebuilds the table from the sensitivity (higher values lower both clips; 20 the base of the
// plain formula), the settings SSTS, STVG (TRUE when it cannot be read), SSIF, SDIF and the view
// selector u8Flags (2/5 read SDIF, 3/4 SSIF; 4/5 at 1200 kHz take the dynamic tables at level
// u8WhiteLineLevel; 6 adds 10 to the sensitivity). u8WhiteLineLevel is the white-line amplitude
// in white-line mode.
void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE* pTable, U8 u8Sensitivity, U8 u8Gamma,
                                           U8 u8Contrast, POST_PROCESS_MODE ePostProcessMode,
                                           U8 u8WhiteLineLevel, U8 u8Flags);

// Amplitude-to-colour tables and line categorising, the sonar chain's last step, on the
// chain's thread; built but nothing in this build calls it.
#include "sonar/s_grayscale.h"
#include "graphics/color.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <cmath>

// ---- table builders -------------------------------------------------------------------------

static inline void vSet(COLOR* pLut, S32* pIndex, U32 u32Amplitude, U8 u8Entry, S32 s32Level)
{
    // The colour and the level number are passed separately because they can differ: the white
    // line stores entry 35 of the shared colour table but level 0.
    pLut[u32Amplitude] = gCOLOR_pcolColorTable[u8Entry];
    if (pIndex != nullptr) pIndex[u32Amplitude] = s32Level;
}

// Level = top / 2 + (amplitude - midpoint of the clips) x slope, so gamma turns the ramp about the
// midpoint and leaves that point where it is: with clips 0 and 120, amplitude 60 gets level 16 at
// any gamma.
void S_GRAYSCALE_vCreateGrayScaleTableContrast(COLOR* pcolorGrayScaleLookUpTable, S32* ps32IndexTable,
                                               U8 u8NumberOfLevels, U8 u8LowerClip, U8 u8UpperClip,
                                               U8 u8Gamma)
{
    // A count of 0 stands for 32 levels. The level doubles as the colour entry, so a count above
    // 32 would run past the grey entries 0 to 31.
    const S32 top = (u8NumberOfLevels == 0 ? 32 : u8NumberOfLevels) - 1;
    const int L = u8LowerClip, U = u8UpperClip;
    // Single precision as the unit computes it; the exponential and the rounding half in double.
    const float fMid = (float)(U + L) * 0.5f;
    const float fGamma = (float)((int)u8Gamma - 20) * 0.1f;
    // At neutral gamma this is 32 levels over the clip distance, about 0.27 per amplitude for
    // clips 0 and 120. Equal clips would divide by zero; the 0 they get is not used, since the
    // loop treats them as a step.
    const float fkx = U != L ? (float)std::exp((double)fGamma) * (float)(top + 1) / (float)(U - L) : 0.0f;
    for (U32 i = 0; i < 256; ++i)
    {
        S32 level;
        // Must come before the ramp: with clips 0 and 10 the formula would already give amplitude
        // 2 level 6.
        if (i < 3)
            level = 0;
        else if (U == L) // a step: the slope would be infinite
            level = (int)i > L ? top : 0;
        else
        {
            const float f = (float)top * 0.5f + ((float)i - fMid) * fkx;
            // Adding 0.5 before the truncating cast rounds to the nearest level. The limits are
            // tested while the value is still a double, because a steep gamma can push it beyond
            // the range of S32, where the cast would be undefined.
            const double d = (double)f + 0.5;
            level = d >= (double)top ? top : d <= 0.0 ? 0 : (S32)d;
        }
        vSet(pcolorGrayScaleLookUpTable, ps32IndexTable, i, (U8)level, level);
    }
}

void S_GRAYSCALE_vCreateWhiteLineGrayScaleTableContrast(COLOR* pcolorGrayScaleLookUpTable,
                                                        S32* ps32IndexTable, U8 u8NumberOfLevels,
                                                        U8 u8LowerClip, U8 u8UpperClip, U8 u8WhiteLineLevel,
                                                        U8 u8Gamma)
{
    // The ramp fills all 256 entries first; the loop then overwrites the upper part, so swapping
    // the two would lose the white line.
    S_GRAYSCALE_vCreateGrayScaleTableContrast(pcolorGrayScaleLookUpTable, ps32IndexTable, u8NumberOfLevels,
                                              u8LowerClip, u8UpperClip, u8Gamma);
    // A white-line level of 0 covers the whole table. The counter is wider than U8 because a U8
    // could not reach 256 and the loop would not end.
    for (U32 i = u8WhiteLineLevel; i < 256; ++i)
        vSet(pcolorGrayScaleLookUpTable, ps32IndexTable, i, S_GRAYSCALE_WHITE_LINE_ENTRY, 0);
}

// Between the clips one of three shapes applies: the knee when gamma is not 10, the arctangent
// curve when gamma is 10 and contrast is not, else a straight ramp. Contrast therefore has no
// effect unless gamma is exactly 10.
void S_GRAYSCALE_vCreateSideScanTable(COLOR* pcolorGrayScaleLookUpTable, S32* ps32IndexTable,
                                      U8 u8NumberOfLevels, U8 u8LowerClip, U8 u8UpperClip, U8 u8Gamma,
                                      U8 u8Contrast)
{
    (void)u8NumberOfLevels; // the side-scan entries are always the 32 of 200 to 231
    const int L = u8LowerClip, U = u8UpperClip, g = u8Gamma, c = u8Contrast;

    // Gamma knee.
    int gl = 0, cx = 0;
    // cx is the amplitude of the knee and gl its distance from entry 200. Below 10 the knee moves
    // up and weakens the middle: clips 20 and 100 with gamma 1 give cx 80 and gl 24, so amplitude
    // 80 gets entry 224 where the straight ramp gives 208.
    if (g < 10)
    {
        gl = 16 + ((10 - g) * 32) / 36;
        cx = (U + L) / 2 + ((U - L) * (10 - g)) / 36;
    }
    else if (g > 10)
    {
        // Above 10 the knee moves down and strengthens the middle: the same clips with gamma 20
        // give cx 40 and gl 8, so amplitude 40 gets entry 208 instead of 224.
        gl = 8 + ((20 - g) * 32) / 40;
        cx = L + (U - L) / 4 + ((U - L) * (20 - g)) / 40;
    }

    // Contrast curve; with no amplitude between the clips there is nothing to bend.
    float factor = 0, h = 0, ymin = 0, scale = 0;
    // T and bSteep also select the shape in the main loop: a non-null T means low contrast, bSteep
    // high contrast, neither the straight ramp.
    U8* T = nullptr;
    bool bSteep = false;
    if (g == 10 && c > 10 && U > L + 1)
    {
        factor = (float)(c - 10) * 0.1f;
        h = (float)(U - L) * 0.5f;
        const float ymax = (float)std::atan(5.0 * (double)factor);
        ymin = (float)std::atan(5.0 * (double)factor * (1.0 - L - (double)h) / (double)h);
        scale = 32.0f / (ymax - ymin);
        bSteep = true;
    }
    else if (g == 10 && c < 10 && U > L + 1)
    {
        // Low contrast is built the other way round: for each of the 32 entries, T holds the
        // lowest amplitude that reaches it, and the main loop searches T.
        factor = (float)(10 - c) * 0.1f;
        const float ymax = (float)std::atan(5.0 * (double)factor);
        ymin = (float)std::atan(-4.6875 * (double)factor);
        scale = (float)(U - L) / (ymax - ymin);
        T = static_cast<U8*>(H_MEMORY_pvMallocNoWait(32));
        if (T != nullptr) // without a block the table is built as with a neutral contrast
            for (int k = 0; k < 32; ++k)
            {
                const float v =
                    (float)L + ((float)std::atan((15 - k) * 0.0625 * 5.0 * (double)factor) - ymin) * scale;
                // The last threshold lies slightly below the lower clip and can be negative when
                // that clip is near 0; converting a negative float to U8 would be undefined, hence
                // the limit.
                T[k] = v >= 0.0f ? (U8)(v > 255.0f ? 255 : (int)v) : 0;
            }
    }

    for (int i = 0; i <= L && i < 256; ++i)
        vSet(pcolorGrayScaleLookUpTable, ps32IndexTable, (U32)i, S_GRAYSCALE_SIDESCAN_WEAKEST, 31);
    for (int i = L + 1; i < U; ++i)
    {
        int n;
        if (g != 10)
        {
            // Two straight pieces meet at the knee. With clips 20 and 100 and gamma 20, amplitude
            // 70 gives 200 + 8 x 30 / 60 = 204, and amplitude 30 gives 208 + 24 x 10 / 20 = 220.
            if (i > cx)
                n = U != cx ? 200 + (gl * (U - i)) / (U - cx) : 200;
            else
                n = cx != L ? 200 + gl + ((32 - gl) * (cx - i)) / (cx - L) : 231;
        }
        else if (T != nullptr)
        {
            n = 231;
            // Thresholds fall as k rises, so the first match is the strongest entry this amplitude
            // reaches. With clips 0 and 80 and contrast 0, T[15] is 39 and T[14] is 48, so
            // amplitudes 39 to 47 share entry 215.
            for (int k = 0; k < 32; ++k)
                if (T[k] <= i)
                {
                    n = 200 + k;
                    break;
                }
        }
        else if (bSteep)
        {
            // The argument falls as the amplitude rises, so strong samples get low entries. With
            // clips 0 and 80 and contrast 20, amplitude 30 gets entry 225 where the straight ramp
            // gives 220.
            const float arg = 5.0f * factor * ((float)L - 1.0f + h - (float)i) / h;
            const float fv = ((float)std::atan((double)arg) - ymin) * scale;
            int v = (int)fv;
            v = v < 0 ? 0 : v > 31 ? 31 : v;
            n = 200 + v;
        }
        else
            n = 201 + (31 * (U - i)) / (U - L);
        if (n < 200)
            vSet(pcolorGrayScaleLookUpTable, ps32IndexTable, (U32)i, S_GRAYSCALE_SIDESCAN_WEAKEST, 31);
        else
        {
            if (n > 231) n = 231;
            vSet(pcolorGrayScaleLookUpTable, ps32IndexTable, (U32)i, (U8)n, n - 200);
        }
    }
    // Runs last, so the upper clip wins where the clips meet or cross: with both at 50, amplitude
    // 50 is first set to the weakest entry and then to the strongest.
    for (int i = U; i < 256; ++i)
        vSet(pcolorGrayScaleLookUpTable, ps32IndexTable, (U32)i, S_GRAYSCALE_SIDESCAN_STRONGEST, 0);
    if (T != nullptr) H_MEMORY_vFree(T);
}

void S_GRAYSCALE_vRecalulateGrayScaleTableDirect(GRAYSCALE_TABLE* pTable, POST_PROCESS_MODE ePostProcessMode,
                                                 U8 u8LowerClip, U8 u8UpperClip, U8 u8WhiteLineLevel)
{
    // The mode is kept in the table because S_GRAYSCALE_vCategorize reads it later. ps32IndexTable
    // must be set before this call, to null or to room for 256 levels.
    pTable->ePostProcessMode = ePostProcessMode;
    if (ePostProcessMode == POST_PROCESS_WHITE_LINE)
        S_GRAYSCALE_vCreateWhiteLineGrayScaleTableContrast(pTable->acColor, pTable->ps32IndexTable, 32,
                                                           u8LowerClip, u8UpperClip, u8WhiteLineLevel, 20);
    else if (ePostProcessMode == POST_PROCESS_SIDESCAN)
        S_GRAYSCALE_vCreateSideScanTable(pTable->acColor, pTable->ps32IndexTable, 32, u8LowerClip,
                                         u8UpperClip, 10, 10);
    else
        S_GRAYSCALE_vCreateGrayScaleTableContrast(pTable->acColor, pTable->ps32IndexTable, 32, u8LowerClip,
                                                  u8UpperClip, 20);
}

void S_GRAYSCALE_vCategorize(const U8* pu8ReturnData, COLOR* pCategorizedData, S32* pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE* pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment)
{
    U32 stop = u32Length;
    // An index of 0, or one at or past the end, leaves stop at the line length, so the whole line
    // goes through the table and the second loop does nothing.
    if (pTable->ePostProcessMode == POST_PROCESS_BOTTOM_BLACK && u32BottomBlackStartIndex != 0 &&
        u32BottomBlackStartIndex < u32Length)
        stop = u32BottomBlackStartIndex;
    const bool bIndex = pIndexData != nullptr && pTable->ps32IndexTable != nullptr;
    for (U32 i = 0; i < stop; ++i)
    {
        // The gain shifts the amplitude before the lookup, so one table serves lines with
        // different gains: amplitude 250 with gain 10 reads entry 255.
        const U8 v =
            s8GainAdjustment != 0 ? u8GainAdjust(pu8ReturnData[i], s8GainAdjustment) : pu8ReturnData[i];
        pCategorizedData[i] = pTable->acColor[v];
        if (bIndex) pIndexData[i] = pTable->ps32IndexTable[v];
    }
    // The bottom has its own colour, but its level number is 0, the same as the weakest grey
    // level.
    const COLOR black = gCOLOR_pcolColorTable[S_GRAYSCALE_BOTTOM_BLACK_ENTRY];
    for (U32 i = stop; i < u32Length; ++i)
    {
        pCategorizedData[i] = black;
        if (bIndex) pIndexData[i] = 0;
    }
}

// ---- clip points from the sensitivity ---------------------------------------------------

namespace
{
typedef U8 SENSITIVITY_TABLE[31];
// LE tables hold lower clips and UE tables upper clips, indexed by sensitivity; at equal
// sensitivity the lower stays below the upper. In the tables without Gen2, entries 0 to 11 are
// equal, so sensitivity takes effect only from 12 on.
const SENSITIVITY_TABLE s_u8Sensitivity455KhzLE = {80, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80,
                                                   80, 73, 66, 60, 55, 50, 45, 40, 35, 30, 25,
                                                   22, 20, 18, 16, 14, 12, 10, 8,  4};
const SENSITIVITY_TABLE s_u8Sensitivity455KhzUE = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                   255, 250, 245, 240, 235, 230, 225, 220, 215, 210, 200,
                                                   190, 180, 170, 160, 150, 140, 130, 115, 100};
const SENSITIVITY_TABLE s_u8Sensitivity455KhzLE_Gen2 = {140, 135, 130, 125, 120, 115, 110, 105, 100, 95, 90,
                                                        85,  80,  75,  70,  65,  60,  55,  50,  48,  46, 40,
                                                        35,  30,  25,  20,  16,  14,  12,  10,  8};
// 244 at sensitivity 13, above its neighbours, is as the unit has it.
const SENSITIVITY_TABLE s_u8Sensitivity455KhzUE_Gen2 = {255, 254, 253, 252, 251, 250, 249, 248, 247, 246, 245,
                                                        244, 243, 244, 240, 239, 238, 237, 236, 235, 234, 230,
                                                        225, 220, 210, 200, 190, 180, 170, 160, 150};
const SENSITIVITY_TABLE s_u8Sensitivity800KhzLE = {38, 38, 38, 38, 38, 38, 38, 38, 38, 38, 38,
                                                   38, 35, 32, 29, 26, 23, 22, 21, 20, 19, 18,
                                                   17, 16, 14, 12, 10, 8,  6,  4,  2};
const SENSITIVITY_TABLE s_u8Sensitivity800KhzUE = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200,
                                                   200, 195, 190, 185, 180, 175, 170, 165, 160, 155, 150,
                                                   140, 130, 120, 110, 100, 90,  80,  70,  60};
const SENSITIVITY_TABLE s_u8Sensitivity800KhzLE_Gen2 = {75, 70, 65, 60, 55, 50, 48, 46, 44, 42, 40,
                                                        38, 36, 34, 32, 30, 28, 26, 24, 22, 20, 18,
                                                        16, 14, 12, 10, 9,  8,  7,  6,  5};
const SENSITIVITY_TABLE s_u8Sensitivity800KhzUE_Gen2 = {250, 245, 240, 238, 236, 234, 232, 230, 228, 226, 224,
                                                        222, 220, 215, 210, 205, 200, 195, 190, 185, 180, 170,
                                                        160, 150, 140, 130, 120, 110, 100, 90,  80};
const SENSITIVITY_TABLE s_u8Sensitivity1200KhzLE = {45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45,
                                                    45, 40, 35, 30, 25, 23, 21, 19, 17, 15, 14,
                                                    13, 12, 11, 10, 9,  8,  7,  6,  5};
const SENSITIVITY_TABLE s_u8Sensitivity1200KhzUE = {220, 220, 220, 220, 220, 220, 220, 220, 220, 220, 220,
                                                    220, 215, 210, 205, 200, 195, 190, 185, 180, 175, 170,
                                                    160, 150, 140, 130, 120, 110, 100, 90,  80};

// The callers keep the sensitivity within the tables; one that does not reads the last entry
// rather than past the table.
inline U8 u8Index(U32 u32Sensitivity)
{
    return (U8)(u32Sensitivity > 30 ? 30 : u32Sensitivity);
}

const U8* pu8SideScanTable(FOURCHARID fcidFreq, U8 u8Sensitivity, U32 u32GenerationType, bool bUpper)
{
    // Type 2 switches tables between sensitivity 10 and 11: the 455 kHz lower clip goes from 90
    // (Gen2) to 80.
    const bool bGen2 = u32GenerationType == 1 || (u32GenerationType == 2 && u8Sensitivity <= 10);
    if (fcidFreq == S_GRAYSCALE_SSF5)
        return bUpper ? (bGen2 ? s_u8Sensitivity800KhzUE_Gen2 : s_u8Sensitivity800KhzUE)
                      : (bGen2 ? s_u8Sensitivity800KhzLE_Gen2 : s_u8Sensitivity800KhzLE);
    // 1200 kHz has a single pair, so the generation plays no part; a frequency that matches
    // neither test falls through to the 455 kHz tables.
    if (fcidFreq == S_GRAYSCALE_SSF1) return bUpper ? s_u8Sensitivity1200KhzUE : s_u8Sensitivity1200KhzLE;
    return bUpper ? (bGen2 ? s_u8Sensitivity455KhzUE_Gen2 : s_u8Sensitivity455KhzUE)
                  : (bGen2 ? s_u8Sensitivity455KhzLE_Gen2 : s_u8Sensitivity455KhzLE);
}
} // namespace

// Generated from their end values (gen/sonar/s_tables.cpp); the side-looking and the
// down-looking pair hold the same values.
extern const U8 g_au8Sonar1200KhzDynamicLE[31][75];
extern const U8 g_au8Sonar1200KhzDynamicUE[31][75];

U8 S_GRAYSCALE_pu8GetSSSensitivityUE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType)
{
    // The unlimited sensitivity chooses the generation, the limited one the entry.
    return pu8SideScanTable(fcidSideViewFreq, u8Sensitivity, u32GenerationType, true)[u8Index(u8Sensitivity)];
}

U8 S_GRAYSCALE_pu8GetSSSensitivityLE(FOURCHARID fcidSideViewFreq, U8 u8Sensitivity, U32 u32GenerationType)
{
    return pu8SideScanTable(fcidSideViewFreq, u8Sensitivity, u32GenerationType,
                            false)[u8Index(u8Sensitivity)];
}

static U8 u8Dynamic(const U8 (*table)[75], U8 u8Sensitivity, U8 u8SensitivityIndex)
{
    // Both indices are checked because the tables are plain arrays. Outside them both clips become
    // 0, and the side-scan builder then gives all amplitudes the strongest colour.
    return u8Sensitivity <= 30 && u8SensitivityIndex <= 74 ? table[u8Sensitivity][u8SensitivityIndex] : 0;
}

U8 S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(U8 s, U8 l)
{
    return u8Dynamic(g_au8Sonar1200KhzDynamicLE, s, l);
}
U8 S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(U8 s, U8 l)
{
    return u8Dynamic(g_au8Sonar1200KhzDynamicUE, s, l);
}
U8 S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityLE(U8 s, U8 l)
{
    return u8Dynamic(g_au8Sonar1200KhzDynamicLE, s, l);
}
U8 S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityUE(U8 s, U8 l)
{
    return u8Dynamic(g_au8Sonar1200KhzDynamicUE, s, l);
}

static U32 u32Setting(FOURCHARID fcid, U32 u32Default)
{
    U32 v = 0;
    BOOLEAN bValid = FALSE;
    // The default replaces a failed fetch or an invalid value, not a stored 0.
    return H_DATABASE_bFetchU32(fcid, &v, &bValid, nullptr) && bValid ? v : u32Default;
}

// The plain clip: base + ((20 - s) x span) / 19, negative as 0, else modulo 256.
static U8 u8PlainClip(int base, int span, U8 s)
{
    // Base -20, span 120 and sensitivity 10 give -20 + 1200 / 19 = 43. With the bases and spans
    // used below, the largest result is 80 + 126 = 206 at sensitivity 0, so the modulo changes
    // nothing there.
    const int v = base + ((20 - (int)s) * span) / 19;
    return v < 0 ? 0 : (U8)(v & 0xFF);
}

void S_GRAYSCALE_vRecalulateGrayScaleTable(GRAYSCALE_TABLE* pTable, U8 u8Sensitivity, U8 u8Gamma,
                                           U8 u8Contrast, POST_PROCESS_MODE ePostProcessMode,
                                           U8 u8WhiteLineLevel, U8 u8Flags)
{
    // The frequency matters only in side-scan mode; selectors other than 2 to 5 keep this default.
    FOURCHARID freq = S_GRAYSCALE_SSF4;
    if (u8Flags == 2 || u8Flags == 5)
        freq = u32Setting(FCID("SDIF"), S_GRAYSCALE_SSF4);
    else if (u8Flags == 3 || u8Flags == 4)
        freq = u32Setting(FCID("SSIF"), S_GRAYSCALE_SSF4);
    pTable->ePostProcessMode = ePostProcessMode;

    const U32 ssts = u32Setting(FCID("SSTS"), 0);
    const BOOLEAN bTvg = (BOOLEAN)u32Setting(FCID("STVG"), TRUE);
    int lb, ls, ub, us;
    // The order decides: an SSTS of 11 overrides STVG, and 15 counts only while STVG is on.
    if (ssts == 11)
        lb = 0, ls = 36, ub = 100, us = 24;
    else if (!bTvg)
        lb = 0, ls = 120, ub = 80, us = 120;
    else if (ssts == 15)
        lb = -20, ls = 100, ub = 40, us = 120;
    else
        lb = -20, ls = 120, ub = 60, us = 120;
    // These clips serve the other modes; side-scan mode replaces both further down.
    U8 lower = u8PlainClip(lb, ls, u8Sensitivity);
    U8 upper = u8PlainClip(ub, us, u8Sensitivity);

    if (ePostProcessMode == POST_PROCESS_WHITE_LINE)
    {
        S_GRAYSCALE_vCreateWhiteLineGrayScaleTableContrast(pTable->acColor, pTable->ps32IndexTable, 32, lower,
                                                           upper, u8WhiteLineLevel, u8Gamma);
        return;
    }
    if (ePostProcessMode != POST_PROCESS_SIDESCAN)
    {
        S_GRAYSCALE_vCreateGrayScaleTableContrast(pTable->acColor, pTable->ps32IndexTable, 32, lower, upper,
                                                  u8Gamma);
        return;
    }
    // Here u8WhiteLineLevel is the column of the dynamic table, not an amplitude.
    if (u8Flags == 4 && freq == S_GRAYSCALE_SSF1)
    {
        lower = S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityLE(u8Sensitivity, u8WhiteLineLevel);
        upper = S_GRAYSCALE_pu8GetSIVexaDynamicSensitivityUE(u8Sensitivity, u8WhiteLineLevel);
    }
    else if (u8Flags == 5 && freq == S_GRAYSCALE_SSF1)
    {
        lower = S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityLE(u8Sensitivity, u8WhiteLineLevel);
        upper = S_GRAYSCALE_pu8GetDIVexaDynamicSensitivityUE(u8Sensitivity, u8WhiteLineLevel);
    }
    else
    {
        // The lookup limits the raised sensitivity to 30. The fixed generation 1 selects the Gen2
        // tables at 455 and 800 kHz: selector 6 with sensitivity 10 reads entry 20 at 455 kHz,
        // clips 46 and 234.
        const U8 s = u8Flags == 6 ? (U8)(u8Sensitivity + 10) : u8Sensitivity;
        lower = S_GRAYSCALE_pu8GetSSSensitivityLE(freq, s, 1);
        upper = S_GRAYSCALE_pu8GetSSSensitivityUE(freq, s, 1);
    }
    S_GRAYSCALE_vCreateSideScanTable(pTable->acColor, pTable->ps32IndexTable, 32, lower, upper, u8Gamma,
                                     u8Contrast);
}

#include "info/t_info.h"
#include "system/h_database.h"
#include "graphics/u_wstring.h"
#include <cstdio>
#include <initializer_list>

namespace
{
constexpr U32 DATA_BOX_COLUMN_WIDTH = 160;

bool prvValidU32(FOURCHARID id, U32* pValue)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(id, pValue, &bValid, nullptr) && bValid;
}

// A data-box slot shows something when it names (as a store id) an item the store has.
bool prvSlotInUse(FOURCHARID slot)
{
    U32 id = 0;
    if (!prvValidU32(slot, &id) || id == 0) return false;
    return H_DATABASE_bFetch(id, nullptr, nullptr, nullptr) != FALSE;
}
} // namespace

U32 T_INFO_u32XOrigin(void)
{
    U32 view = 0, option = 0;
    const bool bViewKnown = prvValidU32(FCID("CVEW"), &view);
    const S32 s32View = (S32)view;
    if (bViewKnown && (s32View <= 6 || (s32View >= 155 && s32View <= 159))) return 0;
    const bool bDiagnostic = bViewKnown && s32View >= 151 && s32View <= 153;
    if (!bDiagnostic && !(prvValidU32(FCID("SDBO"), &option) && option == DATA_BOXES_ON)) return 0;
    U32 inip = 0;
    const bool bSelfTest = prvValidU32(FCID("INIP"), &inip) && inip != 0;
    static const FOURCHARID s_aSelfTest[5] = {FCID("SC50"), FCID("SC51"), FCID("SC52"), FCID("SC53"),
                                              FCID("SC54")};
    static const FOURCHARID s_aUser[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                          FCID("SIS5")};
    for (FOURCHARID slot : bSelfTest ? s_aSelfTest : s_aUser)
        if (prvSlotInUse(slot)) return DATA_BOX_COLUMN_WIDTH;
    return 0;
}

BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid)
{
    U32 v = 0;
    return prvValidU32(fcid, &v) && v != 0 ? TRUE : FALSE;
}

U8 T_INFO_u8ConvertAlphaVector(U32 u32AlphaVector)
{
    return (U8)(u32AlphaVector & 0xFF);
}

void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime,
                             char* sDate, BOOLEAN* pbBlinkStateOn, BOOLEAN bForceUnicode)
{
    constexpr U32 TEXT_BYTES = 32;
    // The data boxes' blink comes with the info task; until then the phase stays off.
    if (pbBlinkStateOn) *pbBlinkStateOn = FALSE;
    auto finish = [bForceUnicode](char* s)
    {
        if (s && bForceUnicode) U_WSTRING_vReplaceNarrowWithWide(s, TEXT_BYTES);
    };
    if (nTime == 0)
    {
        for (char* s : {sTime, sDate})
            if (s) s[0] = s[1] = 0;
        return;
    }
    S32 zone = 0;
    BOOLEAN dst = FALSE;
    if (H_DATABASE_bFetchS32(FCID("SLTZ"), &zone, nullptr, nullptr) &&
        H_DATABASE_bFetchBoolean(FCID("SDST"), &dst, nullptr, nullptr))
        nTime += (time_t)zone * 60 + (dst ? 3600 : 0);
    // The offsets come only from the settings, never from the host's time zone.
    struct tm t;
    gmtime_r(&nTime, &t);
    U32 format = 0;
    if (sTime)
    {
        if (!H_DATABASE_bFetchU32(FCID("SITF"), &format, nullptr, nullptr))
            snprintf(sTime, TEXT_BYTES, "---");
        else if (format == 4)
            bIncludeSeconds ? snprintf(sTime, TEXT_BYTES, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec)
                            : snprintf(sTime, TEXT_BYTES, "%02d:%02d", t.tm_hour, t.tm_min);
        else
        {
            const int h12 = t.tm_hour == 0 ? 12 : t.tm_hour > 12 ? t.tm_hour - 12 : t.tm_hour;
            const char* ampm = !bIncludeAMPM ? "" : t.tm_hour < 12 ? " AM" : " PM";
            bIncludeSeconds ? snprintf(sTime, TEXT_BYTES, "%d:%02d:%02d%s", h12, t.tm_min, t.tm_sec, ampm)
                            : snprintf(sTime, TEXT_BYTES, "%d:%02d%s", h12, t.tm_min, ampm);
        }
        finish(sTime);
    }
    if (sDate)
    {
        const int y = (t.tm_year - 100) % 100, m = t.tm_mon + 1, d = t.tm_mday;
        if (!H_DATABASE_bFetchU32(FCID("SIDF"), &format, nullptr, nullptr))
            snprintf(sDate, TEXT_BYTES, "---");
        else if (format == 1)
            snprintf(sDate, TEXT_BYTES, "%02d.%02d.%02d", d, m, y);
        else if (format == 2)
            snprintf(sDate, TEXT_BYTES, "%02d.%02d.%02d", y, m, d);
        else
            snprintf(sDate, TEXT_BYTES, "%02d/%02d/%02d", m, d, y);
        finish(sDate);
    }
}

void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char* sTime, char* sDate,
                        BOOLEAN* pbBlinkStateOn)
{
    T_INFO_vFormatTimeAscii(nTime, bIncludeSeconds, bIncludeAMPM, sTime, sDate, pbBlinkStateOn, TRUE);
}

void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE* punits, char* sValue)
{
    std::snprintf(sValue, 16, "%.1f", dConvertFromInternal(dDistance, D_DISTANCE, *punits));
}

void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN* pbDataValid, char* psValue, char* psUnits, const FONT_DEF*,
                     const FONT_DEF*, U32)
{
    DB_DATA_TYPE v{};
    DB_ATTRIBUTES a{};
    BOOLEAN b = FALSE;
    const BOOLEAN bHave = H_DATABASE_bFetch(fcid, &v, &b, &a);
    if (pbDataValid) *pbDataValid = bHave && b;
    if (psValue) psValue[0] = 0;
    if (psUnits) std::snprintf(psUnits, 3, "  ");
    if (bHave && psValue) std::snprintf(psValue, 16, "%.1f", (double)v.fValue);
}

void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP*, WINDOW_SPECIFICATION*) {}
void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP*, WINDOW_SPECIFICATION*) {}

// The value formatters and the information layers under arbitrary settings, times and values:
// the time, unit, format and data-box settings, the language, the live values and their data
// types come from the input, then every formatter runs and the column, the instrument bars and
// the cursor bar are drawn. The input is read as fields in turn; a short input leaves the rest 0.
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstring>
#include <ctime>

namespace
{
BITMAP* s_pBmp = nullptr;

struct Reader
{
    const uint8_t* p;
    size_t n;
    template <class T> T take()
    {
        T v{};
        const size_t k = n < sizeof v ? n : sizeof v;
        if (k) std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

void prvU32(const char* id, U32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingU32(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_HIGHEST, t, nullptr,
                                          DB_NEVER_EXPIRES);
}

void prvFloat(const char* id, F32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_HIGHEST, t, nullptr,
                                            DB_NEVER_EXPIRES);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    H_DATABASE_vInit();
    U_CONVERT_vInitialiseConversionUtility();
    (void)G_TRUETYPE_bInit();
    // The layers drawn into a corner of the screen's size: every formatter and layout runs as
    // on the screen, the pixels blended a tenth.
    s_pBmp = G_BUFFERS_pCreateBitmap(200, 120, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 256) return 0;
    Reader r{data, size};
    const U8 flags = r.take<U8>();
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), r.take<U8>() % 27, P_HIGHEST);
    U_WSTRING_vUpdateCurrentLanguage();
    for (const char* id : {"SLTZ", "SDST", "SITF", "SIDF", "SIPF", "SUDS", "SUDP", "SUHD", "SUTE", "SUSP",
                           "SUPR", "SFMT", "SDBO", "CVEW", "HACH", "SNCM", "CCNC"})
        prvU32(id, r.take<U32>(), D_UNKNOWN);
    for (const char* id : {"SNAO", "IHDG", "IXTE", "IBRG", "ISOG", "IDTG", "ICBD", "ICBH", "ICTD", "ICND"})
        prvFloat(id, r.take<F32>(), id[0] == 'S' ? D_DISTANCE : D_HEADING);
    if (flags & 1)
        prvFloat("IMGV", r.take<F32>(), D_HEADING);
    else
        H_DATABASE_vDeleteEntry(FCID("IMGV"));
    prvU32("INIP", flags & 2, D_UNKNOWN);
    prvU32("ICAC", flags & 4, D_UNKNOWN);
    prvU32("IDWP", r.take<U16>(), D_WAYPOINT);
    // Three live values of any data type, in the slots of both slot sets.
    for (const char* id : {"IXV1", "IXV2", "IXV3"})
        (void)H_DATABASE_bUpdateEverythingU32(FOURCHARID(id[0], id[1], id[2], id[3]), r.take<U32>(),
                                              P_HIGHEST, (DATA_TYPE)(r.take<U8>() % NUMBER_OF_DATA_TYPES),
                                              nullptr, DB_NEVER_EXPIRES);
    const char* const aliases[3] = {"BXV1", "BXV2", "BXV3"};
    for (int i = 0; i < 3; ++i)
        (void)H_DATABASE_bUpdateEverythingU32(
            FOURCHARID(aliases[i][0], aliases[i][1], aliases[i][2], aliases[i][3]),
            FOURCHARID('I', 'X', 'V', '1' + i), P_HIGHEST, D_FCID, nullptr, DB_NEVER_EXPIRES);
    for (int i = 0; i < 5; ++i)
    {
        const U32 choice = i < 3 ? FOURCHARID('B', 'X', 'V', '1' + i) : r.take<U32>();
        prvU32(i == 0   ? "SIS1"
               : i == 1 ? "SIS2"
               : i == 2 ? "SIS3"
               : i == 3 ? "SIS4"
                        : "SIS5",
               choice, D_FCID);
        prvU32(i == 0   ? "SC50"
               : i == 1 ? "SC51"
               : i == 2 ? "SC52"
               : i == 3 ? "SC53"
                        : "SC54",
               choice, D_FCID);
    }

    const time_t t = (time_t)r.take<S64>();
    char sTime[64], sDate[64], value[T_INFO_VALUE_BYTES + 8], units[24];
    BOOLEAN blink = FALSE;
    T_INFO_vFormatTimeAscii(t, flags & 8, flags & 16, sTime, sDate, &blink, FALSE);
    T_INFO_vFormatTime(t, flags & 8, flags & 16, sTime, sDate, &blink);
    UNIT_TYPE u = (UNIT_TYPE)(r.take<U8>() % NUMBER_OF_UNIT_TYPES);
    const double distance = r.take<double>();
    T_INFO_vFormatDistance(distance, &u, value);
    T_INFO_vFormatDepth(distance, (UNIT_TYPE)(r.take<U8>() % NUMBER_OF_UNIT_TYPES), value, flags & 32);
    const FONT_DEF *f17 = G_TRUETYPE_pFontBySize(17, TTF_STYLE_BOLD),
                   *f62 = G_TRUETYPE_pFontBySize(62, TTF_STYLE_BOLD);
    for (const char* id : {"IXV1", "IXV2", "IXV3", "SNAO", "IHDG", "IDWP"})
    {
        const FOURCHARID fcid = FOURCHARID(id[0], id[1], id[2], id[3]);
        const char* pUnits = nullptr;
        (void)T_INFO_nInfoStrings(value, &pUnits, nullptr, (S32)r.take<S16>(), fcid, f62, f17, f17,
                                  (DIGITS_FORMAT)(r.take<U8>() % 4), r.take<U8>() % 27, r.take<S8>(), nullptr,
                                  nullptr);
        T_INFO_vGetData(fcid, nullptr, value, units, f62, f17, 0);
    }
    // A number as the formatters leave it in the language chosen: in two-byte units where it is
    // wide (a narrow copy there had no two-byte end within the buffer).
    char number[24] = {};
    for (int k = 0; k < 6; ++k)
    {
        if (U_WSTRING_bIsUnicodeLanguage())
            number[2 * k + 1] = "12.345"[k];
        else
            number[k] = "12.345"[k];
    }
    char* tenths = nullptr;
    (void)T_INFO_pSplitTenths(number, value, &tenths, flags & 64);

    WINDOW_SPECIFICATION ws{};
    U32 view = 0;
    (void)H_DATABASE_bFetchU32(FCID("CVEW"), &view, nullptr, nullptr);
    ws.currentLayer = (LAYER_ID)view;
    ws.u32User = r.take<U8>();
    T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(s_pBmp, &ws);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(s_pBmp, &ws);
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(s_pBmp, &ws);
    T_INFO_vDrawInfoLayer_Debug(s_pBmp, (INFO_JUSTIFICATION)(r.take<U8>() % 12), 0);
    (void)T_INFO_nBoxWidth_TrackChartView(r.take<S16>(), r.take<S16>());
    return 0;
}

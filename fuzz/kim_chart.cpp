// Mutated vector-tile chart sets through the chart-source adapter: installed in the data
// directory, opened, rendered with their labels (themes, soundings, metres and feet, north up
// and turned), asked for their identity and for the features at a point; then carried on a
// card root and offered as an update over a good installed set, which stays whole unless the
// card's set passes the check.
//
// Input: fuzz/support/kim_input.h.
#include "chart/u_chart_generic.h"
#include "chart/u_chart_generic_priv.h"
#include "fixtures/kim_gen.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "fuzz/support/kim_input.h"
#include "graphics/g_buffers.h"
#include "graphics/g_truetype.h"
#include "nav/t_nav.h"
#include "position/nv.h"
#include "system/h_database.h"
#include "system/u_convert.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace
{
std::string s_data, s_card;
// The good installed set: the sample with one segment, made once.
std::vector<uint8_t> s_goodMain, s_goodSegment;

std::string Bytes(const std::string& path)
{
    std::string out;
    if (FILE* f = fopen(path.c_str(), "rb"))
    {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            out.append(buf, n);
        fclose(f);
    }
    return out;
}

void Put(const char (&id)[5], U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

// 256 x 192 rather than the screen's 1024 x 768: the image's size says nothing of the reader,
// and clearing and filling a full image was most of each render.
constexpr S32 W = 256, H = 192;

void RenderAndAsk(void)
{
    static U32 s_pixels[W / 2 * H];
    BITMAP bmp;
    (void)G_BUFFERS_pCreateBitmap(W, H, &bmp, s_pixels);
    U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
    struct VIEW
    {
        POSITION centre;
        S32 ppm;
        double degrees;
        U32 unit, palette;
    };
    for (const VIEW& v : {VIEW{{54.0, 10.0}, 32768, 0, U_METRES, 1}, VIEW{{54.0, 10.0}, 8192, 135, U_FEET, 3},
                          VIEW{{0.0, 179.99}, 1 << 24, 200, U_FATHOMS, 0}})
    {
        NAV_VIEW_INFO nvi = {};
        nvi.pBitmap = &bmp;
        (void)nv_DegrToMeter(&v.centre, &nvi.ptCenterMM);
        nvi.CenterOffset = {W / 2, H / 2};
        nvi.nPixelsPerMMM = v.ppm;
        (void)gr_ResetRotationContext(&nvi.RotContext);
        (void)gr_SetRotationAngle(&nvi.RotContext, v.degrees);
        Put("SUDP", v.unit);
        Put("SPAL", v.palette);
        (void)chart_generic::U_CHART_GENERIC_vRenderChart_TsTestChartData(&nvi);
    }
    (void)U_CHART_GENERIC_u32GetTamriskDataVersionNumber("/usr/lorvat");
    (void)U_CHART_GENERIC_u32GetCurrentTamriskDataPartNumber();
    (void)U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber();
    if (U_CHART_GENERIC_bTamriskInfo(54.0, 10.0))
        for (U32 i = 0; i < U_CHART_GENERIC_u32GetTotalTamriskItem(); ++i)
        {
            U32 n = 0, len = 0;
            double lat, lon;
            (void)U_CHART_GENERIC_pGetTamriskInfo(i, &n, &lat, &lon);
            for (U32 a = 0; a < n; ++a)
                if (strlen(U_CHART_GENERIC_pcTamriskInfoAttrib(i, a, &len)) != len) __builtin_trap();
        }
    U_CHART_GENERIC_vFreeTamriskInfo();
    U_CHART_GENERIC_u32InitTamriskLibrary();
}
} // namespace

// The update syncs the file systems three times; here that would wait on every disk of the
// shared machine for each input, while the target's files lie in memory. Calls from the
// program, linked into this executable, come here instead of to the C library.
extern "C" void sync(void) noexcept {}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = FuzzRootOnce();
    s_data = root + "/usr/lorvat/";
    s_card = root + "/mnt/mmc0/";
    (void)mkdir((root + "/mnt").c_str(), 0755);
    (void)mkdir(s_card.c_str(), 0755);
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    // and so do the update's lines of each file removed and copied (libFuzzer writes to stderr)
    if (freopen("/dev/null", "w", stdout) == nullptr) return 0;
    H_DATABASE_vInit();
    (void)G_TRUETYPE_bInit();
    U_CONVERT_vInitialiseConversionUtility();
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCSS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), 32768, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    kimgen::Set good = kimgen::Sample();
    good.segments.resize(1);
    s_goodMain = kimgen::MainFile(good);
    s_goodSegment = kimgen::SegmentFile(good, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!kim_input::WriteSet(data, size, s_data)) return 0;
    RenderAndAsk();

    // The same set on a card, over a good installed one.
    for (size_t n = 1; n < kim_input::MAX_FILES; ++n)
        (void)remove(kimgen::SegmentName(s_data + "jqbmus", n).c_str());
    if (!kimgen::WriteFile(s_data + "jqbmus.kim", s_goodMain) ||
        !kimgen::WriteFile(s_data + kimgen::SegmentName("jqbmus", 1), s_goodSegment))
        return 0;
    (void)kim_input::WriteSet(data, size, s_card);
    const U32 kept = U_CHART_GENERIC_u32UpdateTamriskEmbeddedData("/mnt/mmc0");
    if (!U_CHART_GENERIC_bHasTamriskData()) __builtin_trap(); // the set is always whole
    if (kept != 0 && Bytes(s_data + "jqbmus.kim") != std::string(s_goodMain.begin(), s_goodMain.end()))
        __builtin_trap();
    return 0;
}

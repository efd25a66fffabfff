// Mutated vector-tile chart sets through the chart-source adapter: installed in the data
// directory, opened, rendered with their labels (themes, soundings, metres and feet, north up
// and turned), asked for their identity and for the features at a point; or carried on a card
// root and offered as an update over a good installed set, which stays whole unless the card's
// set passes the check.
//
// Input: a job byte, then the set as fuzz/support/kim_input.h reads it. The job (the byte
// modulo 4): 0, 1 and 2 install the set and render it in one of three views (metres north up,
// feet turned at night, fathoms at the date line), 2 then asks the set's identity and the
// features at a point; 3 offers the set as an update from the card. One job an input: the
// update and each render were a quarter of a run each.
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
std::string s_data;
// The installed set's folder and the card's, as the target last wrote them.
kim_input::Folder s_installed, s_onCard;
// The good installed set: the sample with one segment, made once.
std::vector<std::vector<uint8_t>> s_good;
std::string s_goodMain;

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

struct VIEW
{
    POSITION centre;
    S32 ppm;
    double degrees;
    U32 unit, palette;
};
constexpr VIEW VIEWS[] = {{{54.0, 10.0}, 32768, 0, U_METRES, 1},
                          {{54.0, 10.0}, 8192, 135, U_FEET, 3},
                          {{0.0, 179.99}, 1 << 24, 200, U_FATHOMS, 0}};
constexpr unsigned JOBS = 4, UPDATE = 3;

void RenderAndAsk(const VIEW& v, bool bAsk)
{
    static U32 s_pixels[W / 2 * H];
    BITMAP bmp;
    (void)G_BUFFERS_pCreateBitmap(W, H, &bmp, s_pixels);
    U_CHART_GENERIC_vChartCardOpenTamrisk(0, 0, 0, FALSE);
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
    if (bAsk)
    {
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
    }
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
    s_installed = kim_input::Folder(s_data);
    s_onCard = kim_input::Folder(root + "/mnt/mmc0/");
    (void)mkdir((root + "/mnt").c_str(), 0755);
    (void)mkdir((root + "/mnt/mmc0").c_str(), 0755);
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
    s_good = {kimgen::MainFile(good), kimgen::SegmentFile(good, 0)};
    s_goodMain.assign(s_good[0].begin(), s_good[0].end());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const unsigned job = data[0] % JOBS;
    const std::vector<std::vector<uint8_t>> files = kim_input::Files(data + 1, size - 1);
    if (files.empty()) return 0;
    if (job != UPDATE)
    {
        s_installed.Write(files);
        RenderAndAsk(VIEWS[job], job == 2);
        return 0;
    }
    // The set on a card, over a good installed one.
    s_installed.Write(s_good);
    s_onCard.Write(files);
    const U32 kept = U_CHART_GENERIC_u32UpdateTamriskEmbeddedData("/mnt/mmc0");
    if (!U_CHART_GENERIC_bHasTamriskData()) __builtin_trap(); // the set is always whole
    if (kept != 0 && Bytes(s_data + "jqbmus.kim") != s_goodMain) __builtin_trap();
    if (kept == 0) s_installed.Forget(); // the card's set is installed now
    return 0;
}

// The settings files as the NVRAM task finds them at start, of any content and size: the
// input is cut into the bitmap, sonar, personal and entries files (three 16-bit lengths
// first, the entries file takes the rest), which are then read as at start, judged against
// the settings' ranges and loaded into the store. A walk stops after WALK_STEPS entries:
// later ones are read by the same code (a sparse bitmap still reaches any slot), and loading
// a full bitmap's 46 656 entries into the store took a fifth of a second an input.
#include "system/h_database.h"
#include "system/h_nvram.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <cstdio>
#include <string>

static std::string s_data;
constexpr U32 WALK_STEPS = 64;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_data = FuzzRootOnce() + "/usr/lorvat";
    FuzzServicesOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    H_DATABASE_vInit();
    return 0;
}

static void prvWrite(const char* name, const uint8_t* p, size_t n)
{
    FILE* f = fopen((s_data + "/" + name).c_str(), "wb");
    if (!f) return;
    (void)!fwrite(p, 1, n, f);
    fclose(f);
}

// Loads a value as the NVRAM task does: judged against its setting's range first.
static void prvLoad(NVR_ENTRY e)
{
    char why[128];
    if (H_NVRAM_eJudgeStoredValue(e.id, e.data.u32Value, &e.data.u32Value, why, sizeof why) !=
        NVR_LOAD_REFUSED)
        (void)H_DATABASE_bUpdateValue(e.id, e.data, P_NORMAL);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6 || size > 256 * 1024) return 0;
    size_t len[3], off = 6;
    for (int i = 0; i < 3; ++i)
        len[i] = (size_t)(data[2 * i] | data[2 * i + 1] << 8);
    const char* names[3] = {"nvr_statbit.dat", "sonar.dat", "personal.dat"};
    for (int i = 0; i < 3; ++i)
    {
        const size_t n = len[i] < size - off ? len[i] : size - off;
        prvWrite(names[i], data + off, n);
        off += n;
    }
    prvWrite("nvr_entries.dat", data + off, size - off);
    H_NVRAM_vCloseFiles(); // opened anew on these files

    (void)H_NVRAM_eInit();
    NVR_ENTRY e;
    for (U32 i = 0; i < NVR_HEADER_SLOTS; ++i)
        if (H_NVRAM_bReadUnitHeaderEntry(i, &e)) prvLoad(e);
    for (U32 i = 0; i < WALK_STEPS && H_NVRAM_bReadFEntry(i, &e); ++i)
        if (e.id != 0xFFFFFFFFu) prvLoad(e);
    for (U32 i = 0; i < WALK_STEPS && H_NVRAM_bReadSEntry(i, &e); ++i)
        prvLoad(e);
    SONAR_DATA_BLOCK sonar;
    (void)H_NVRAM_bReadSonarData(&sonar);
    PERSONALIZATION_DATA_BLOCK person;
    (void)H_NVRAM_bReadPersonalizationData(&person);
    e = {FCID("SLNG"), {}};
    (void)H_NVRAM_bGetItemByID(&e);
    // The next input loads into an empty store, as at start; what this one made goes within it.
    H_DATABASE_vInit();
    return 0;
}

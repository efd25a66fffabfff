// The NVRAM task (NVRTASK, started by the start-up task) on its own thread; others mail it
// through TNVR, and the shutdown asks it for the last save.
#include "system/t_nvram.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "system/h_backlight.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include <atomic>
#include <initializer_list>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
struct UNIT_HEADER_CONTROL
{
    FOURCHARID id;
    BOOLEAN bRegistered; // the task is subscribed to it
    BOOLEAN bPending;    // its last write failed: the next save writes it again
};

// The only settings saved while the unit is in burn-in or shop demonstration.
constexpr FOURCHARID s_4chSaveAlways[25] = {
    FCID("SCUO"), FCID("CREV"), FCID("SCFO"), FCID("SFVR"), FCID("SMDL"), FCID("SENB"), FCID("SENU"),
    FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SETB"), FCID("SLNG"), FCID("SIMT"),
    FCID("SCOM"), FCID("SCOP"), FCID("SNNS"), FCID("SFID"), FCID("SFSR"), FCID("STMD"), FCID("SDBV"),
    FCID("SDEN"), FCID("SNNT"), FCID("SMAC"), FCID("SNMV"),
};
constexpr U32 SAVE_PERIOD_MS = 600000;
constexpr FOURCHARID ID_NVER = FCID("NVER"), ID_CREV = FCID("CREV");
} // namespace

static UNIT_HEADER_CONTROL s_header[NVR_HEADER_SLOTS];
static std::atomic<TIMER_INFO*> s_pSaveTimer{nullptr}; // read by the test hook below
static std::atomic<U32> s_u32ShutdownSaves{0};
static std::atomic<bool> s_bShutdownSaveOk{false};
// How the settings files serve this run: in use; read but never written (a data directory
// that cannot be written), the unit running on its saved settings; not at all, the unit
// running on its defaults. Nothing is saved in the last two.
enum FILES_USE
{
    FILES_IN_USE,
    FILES_READ_ONLY,
    FILES_NONE
};
static FILES_USE s_eFiles = FILES_IN_USE;

U32 T_NVRAM_u32ShutdownSaves(void)
{
    return s_u32ShutdownSaves.load();
}

TICKS T_NVRAM_tSaveTimerRemaining(void)
{
    TIMER_INFO* t = s_pSaveTimer;
    return t ? L_TIMER_GetRemaining(t) : 0;
}

BOOLEAN T_NVRAM_bShutdownSaveOk(void)
{
    return s_bShutdownSaveOk.load() ? TRUE : FALSE;
}

U32 T_NVRAM_u32FetchItemNumber(FOURCHARID id)
{
    for (U32 i = 0; i < NVR_HEADER_SLOTS; ++i)
        if (s_4chHeader[i] == id && id != NVR_UNUSED_HEADER) return i;
    return 0xFFFFFFFFu;
}

static bool prvIsHeader(FOURCHARID id)
{
    return T_NVRAM_u32FetchItemNumber(id) != 0xFFFFFFFFu;
}

static bool prvWrite(FOURCHARID id, DB_DATA_TYPE v)
{
    NVR_ENTRY e = {id, v};
    return H_NVRAM_bWriteFCID(&e) == TRUE;
}

// A header write that fails is logged and marked pending: the next full save writes it again
// (NVER and CREV are written by nothing else).
static bool prvWriteHeader(FOURCHARID id, DB_DATA_TYPE v)
{
    if (s_eFiles != FILES_IN_USE) return false; // said once at start
    bool ok = prvWrite(id, v);
    ok = H_NVRAM_bFlashWriteBack() && ok;
    if (!ok) log_me("NVRAM - error writing header %.4s", reinterpret_cast<const char*>(&id));
    U32 slot = T_NVRAM_u32FetchItemNumber(id);
    if (slot != 0xFFFFFFFFu) s_header[slot].bPending = !ok;
    return ok;
}

static void prvWriteNver(void)
{
    DB_DATA_TYPE v{};
    v.u32Value = NVR_VERSION;
    prvWriteHeader(ID_NVER, v);
}

// Subscribes to a header item and writes its present valid value at once.
static void prvRegisterHeader(U32 slot)
{
    FOURCHARID id = s_header[slot].id;
    (void)H_DATABASE_bRegisterForDataWithConditions(id, M_NVRAM, TRUE, FALSE, FALSE);
    DB_DATA_TYPE v;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetch(id, &v, &bValid, nullptr) && bValid) prvWriteHeader(id, v);
    s_header[slot].bRegistered = TRUE;
}

// Settings loaded at start whose value lay outside the setting's stated range.
static U32 s_u32OutOfRange;
constexpr U32 OUT_OF_RANGE_LINES = 8; // a whole damaged file is summed up after these

// A value outside its setting's range is not loaded: the setting's owner then gives it its
// default, and the next save writes that over the damage. Where the setting has a rule for a
// bad value, the value that rule gives is loaded instead. FALSE for a value not loaded.
// bSay: the value is judged for the first time this start (the walks read the header items
// again), so a bad one is logged.
static bool prvLoadIntoStore(const NVR_ENTRY& e, bool bSay = true)
{
    char why[128];
    DB_DATA_TYPE v = e.data;
    const NVR_LOAD eLoad = H_NVRAM_eJudgeStoredValue(e.id, e.data.u32Value, &v.u32Value, why, sizeof why);
    if (eLoad != NVR_LOAD_AS_STORED && bSay && ++s_u32OutOfRange <= OUT_OF_RANGE_LINES)
        log_me("NVRAM: setting %.4s holds %s", reinterpret_cast<const char*>(&e.id), why);
    if (eLoad == NVR_LOAD_REFUSED) return false;
    if (H_DATABASE_bFetch(e.id, nullptr, nullptr, nullptr))
        (void)H_DATABASE_bUpdateValue(e.id, v, P_NORMAL);
    else
        (void)H_DATABASE_bUpdateEverything(e.id, v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    return true;
}

// Runs without settings files: on the defaults, nothing saved.
static void prvRunWithoutFiles(void)
{
    log_me("NVRAM: %s cannot be written, running on the defaults: nothing will be saved",
           L_UTILS_cpGetPathnamePtr());
    H_NVRAM_vCloseFiles();
    s_eFiles = FILES_NONE;
}

// Begins new files with this layout's version word; FALSE when they cannot be written.
static bool prvBeginFiles(void)
{
    (void)H_NVRAM_eInit();
    prvWriteNver();
    NVR_ENTRY e = {ID_NVER, {}};
    return H_NVRAM_bGetItemByID(&e) && e.data.u32Value == NVR_VERSION;
}

void T_NVRAM_vInitHardware(void)
{
    for (U32 i = 0; i < NVR_HEADER_SLOTS; ++i)
        s_header[i] = {s_4chHeader[i], FALSE, FALSE};
    s_eFiles = FILES_IN_USE;
    NVR_STATE state = H_NVRAM_eInit();
    if (state == STATE_HARDWARE_FAILURE) ERROR_FATAL("NVR Hardware Failure");
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CNVR"), TRUE, P_NORMAL);
    U32 version = NVR_NO_VALUE;
    const char* why = "";
    switch (H_NVRAM_eExamine(NVR_VERSION, &version, &why))
    {
    case NVR_FILES_NEW:
        if (!prvBeginFiles()) prvRunWithoutFiles();
        return;
    case NVR_FILES_CURRENT:
        if (!H_NVRAM_bSettingsWritable())
        {
            log_me("NVRAM: %s cannot be written, running on the saved settings: nothing will be saved",
                   L_UTILS_cpGetPathnamePtr());
            s_eFiles = FILES_READ_ONLY;
        }
        return;
    case NVR_FILES_OTHER_LAYOUT:
        break;
    default:
        // Damaged files would stop every start or be read as settings: keep them aside and
        // begin as a new unit with the defaults.
        log_me("NVRAM: settings files damaged (%s)", why);
        if (!H_NVRAM_bMoveSettingsAside())
        {
            prvRunWithoutFiles();
            return;
        }
        log_me("NVRAM: starting as a new unit with the defaults");
        if (!prvBeginFiles()) prvRunWithoutFiles();
        return;
    }
    // Another layout: keep the model and SCFO, erase, start the files anew in this very run.
    // A version word that is not this layout's may as well be damage: the old files are kept
    // aside first, as damaged ones are.
    if (!H_NVRAM_bSettingsWritable())
    {
        log_me("NVRAM: settings of version %08X cannot be replaced", version);
        prvRunWithoutFiles();
        return;
    }
    log_me("NVRAM: version %08X replaced by %08X: the settings are reset to their defaults", version,
           NVR_VERSION);
    const FOURCHARID kept[2] = {FCID("SMDL"), FCID("SCFO")};
    for (FOURCHARID id : kept)
        H_NVRAM_vVersionChangeFindAndSave(id);
    if (!H_NVRAM_bMoveSettingsAside())
    {
        prvRunWithoutFiles();
        return;
    }
    (void)H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2);
    H_NVRAM_vCloseFiles();
    if (!prvBeginFiles())
    {
        prvRunWithoutFiles();
        return;
    }
    for (FOURCHARID id : kept)
    {
        DB_DATA_TYPE v;
        if (H_DATABASE_bFetch(id, &v, nullptr, nullptr)) prvWriteHeader(id, v);
    }
}

static void prvLoadHeader(void)
{
    for (U32 i = 0; i < NVR_HEADER_SLOTS; ++i)
    {
        NVR_ENTRY e;
        if (!H_NVRAM_bReadUnitHeaderEntry(i, &e) || (e.id != ID_NVER && !prvLoadIntoStore(e)))
        {
            if (s_header[i].id != NVR_UNUSED_HEADER) prvRegisterHeader(i);
            continue;
        }
        if (e.id == ID_NVER) continue;
        (void)H_DATABASE_bRegisterForDataWithConditions(e.id, M_NVRAM, TRUE, FALSE, FALSE);
        s_header[i].bRegistered = TRUE;
    }
}

static void prvLoadWalks(void)
{
    NVR_ENTRY e;
    for (U32 i = 0; H_NVRAM_bReadFEntry(i, &e); ++i)
        if (e.id != 0xFFFFFFFFu) (void)prvLoadIntoStore(e, !prvIsHeader(e.id));
    for (U32 i = 0; H_NVRAM_bReadSEntry(i, &e); ++i)
        (void)prvLoadIntoStore(e, !prvIsHeader(e.id));
    if (s_u32OutOfRange > OUT_OF_RANGE_LINES)
        log_me("NVRAM: %u more settings outside their ranges are repaired or take their defaults",
               (unsigned)(s_u32OutOfRange - OUT_OF_RANGE_LINES));
}

static bool prvSavedInDemo(FOURCHARID id)
{
    for (FOURCHARID s : s_4chSaveAlways)
        if (s == id) return true;
    return false;
}

// Header items whose last write failed.
static U32 prvWritePendingHeaders(void)
{
    U32 failed = 0;
    for (UNIT_HEADER_CONTROL& h : s_header)
    {
        if (!h.bPending) continue;
        DB_DATA_TYPE v{};
        BOOLEAN bValid = FALSE;
        if (h.id == ID_NVER)
            v.u32Value = NVR_VERSION;
        else if (!H_DATABASE_bFetch(h.id, &v, &bValid, nullptr) || !bValid)
            continue; // nothing to write until it has a value again
        h.bPending = prvWrite(h.id, v) ? FALSE : TRUE;
        failed += h.bPending ? 1 : 0;
    }
    return failed;
}

BOOLEAN T_NVRAM_bHandleDataSave(void)
{
    U32 state = 0;
    if (!H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr)) return TRUE; // nothing to save yet
    if (s_eFiles != FILES_IN_USE)
    {
        log_me("NVRAM: settings not saved: %s cannot be written", L_UTILS_cpGetPathnamePtr());
        return FALSE;
    }
    U32 failed = prvWritePendingHeaders();
    bool bRestricted = state == STATE_BURN_IN || state == STATE_POINT_OF_SALE;
    for (char c : {'F', 'S'})
    {
        MULTI_FETCH_CONTROL_STRUCTURE w{};
        w.cMatch = c;
        while (H_DATABASE_bFetchNextBeginningWith(&w))
        {
            if (bRestricted && !prvSavedInDemo(w.id)) continue;
            if (w.id == ID_NVER || w.id == ID_CREV) continue;
            if (!prvIsHeader(w.id))
            {
                NVR_ENTRY old = {w.id, {}};
                if (H_NVRAM_bGetItemByID(&old) && old.data.u32Value == w.data.u32Value) continue;
            }
            // A setting not written is tried again at the next save: the file still differs.
            if (!prvWrite(w.id, w.data)) ++failed;
        }
    }
    bool ok = H_NVRAM_bFlashWriteBack() && failed == 0;
    if (!ok) log_me("NVRAM: save failed, %u settings not written", (unsigned)failed);
    return ok ? TRUE : FALSE;
}

static void prvHandle(GENERIC_MESSAGE* m)
{
    switch (m->Cmd)
    {
    case CMD_ID_SHUTDOWN:
        if (s_pSaveTimer)
        {
            (void)L_TIMER_Stop(s_pSaveTimer);
            (void)L_TIMER_Release(s_pSaveTimer);
            s_pSaveTimer = nullptr;
        }
        s_bShutdownSaveOk = T_NVRAM_bHandleDataSave() == TRUE;
        ++s_u32ShutdownSaves; // before the disposal below releases the shutdown
        break;
    case CMD_ID_NEW_DATA:
    {
        auto* n = reinterpret_cast<MESSAGE_NEW_DATA*>(m);
        if (prvIsHeader(n->FourCharId)) prvWriteHeader(n->FourCharId, n->dbValue);
        break;
    }
    case CMD_ID_RESET_POS:
        H_NVRAM_vVersionChangeFindAndSave(FCID("SLNG"));
        break;
    case CMD_ID_WRITE_TO_HEADER:
    {
        U32 slot = T_NVRAM_u32FetchItemNumber(reinterpret_cast<MSG_NVRAM_WRITE_TO_HEADER*>(m)->id);
        if (slot != 0xFFFFFFFFu && !s_header[slot].bRegistered) prvRegisterHeader(slot);
        break;
    }
    case CMD_ID_WRITE_TO_NVR:
    {
        FOURCHARID id = reinterpret_cast<MSG_NVRAM_WRITE_TO_NVR*>(m)->id;
        char c0 = (char)(id & 0xFF);
        DB_DATA_TYPE v;
        if ((c0 == 'F' || c0 == 'S') && H_DATABASE_bFetch(id, &v, nullptr, nullptr))
        {
            (void)prvWrite(id, v);
            H_NVRAM_vFlashWriteBack();
        }
        break;
    }
    case CMD_ID_SCRATCH_NVR:
        (void)H_NVRAM_bScratchNVR(NVR_SCRATCH_CODE1, NVR_SCRATCH_CODE2);
        break;
    case CMD_ID_READ_SONAR_DATA:
    {
        auto* s = reinterpret_cast<MSG_READ_SONAR_DATA*>(m);
        s->bSuccess = s->pSonarData ? H_NVRAM_bReadSonarData(s->pSonarData) : FALSE;
        break;
    }
    case CMD_ID_WRITE_SONAR_DATA:
    {
        auto* s = reinterpret_cast<MSG_WRITE_SONAR_DATA*>(m);
        s->bSuccess = s->pSonarData ? H_NVRAM_bWriteSonarData(s->pSonarData) : FALSE;
        H_NVRAM_vFlashWriteBack();
        break;
    }
    case CMD_ID_READ_PERSONALIZED:
    {
        auto* p = reinterpret_cast<MSG_READ_PERSONALIZED*>(m);
        p->bSuccess = p->pPersonData ? H_NVRAM_bReadPersonalizationData(p->pPersonData) : FALSE;
        break;
    }
    case CMD_ID_WRITE_PERSONALIZED:
    {
        auto* p = reinterpret_cast<MSG_WRITE_PERSONALIZED*>(m);
        p->bSuccess = p->pPersonData ? H_NVRAM_bWritePersonalizationData(p->pPersonData) : FALSE;
        break;
    }
    default:
        break;
    }
    H_MEMORY_vDumpMail(m);
}

void T_NVRAM_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    if (H_DATABASE_bUpdateEverythingBoolean(FCID("CNVR"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                            DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the NVR status");
    T_NVRAM_vInitHardware();
    if (s_eFiles != FILES_NONE)
    {
        s_u32OutOfRange = 0;
        prvLoadHeader();
        prvLoadWalks();
    }
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr,
                                        DB_NEVER_EXPIRES))
        ERROR_FATAL("Somebody else registered the NVR Task Maibox");
    s_pSaveTimer = L_TIMER_Allocate();
    if (s_pSaveTimer && !L_TIMER_Start(s_pSaveTimer, SAVE_PERIOD_MS, SAVE_PERIOD_MS, SEMA_NVRAM_UPDATE))
        s_pSaveTimer = nullptr;
    if (!s_pSaveTimer) log_me("NVRAM: no timer, no periodic saves");
    // Once the stored level is loaded; the display task applies its changes.
    H_BACKLIGHT_vSetup(M_DISPLAY);

    static const SEMA waitList[] = {SEMA_MBOX_NVRAM, SEMA_NVRAM_UPDATE, 0};
    for (;;)
    {
        ERC s = L_SEMA_WaitMultiple(waitList);
        if (s == SEMA_MBOX_NVRAM)
            while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_NVRAM))
                prvHandle(m);
        else if (s == SEMA_NVRAM_UPDATE)
            (void)T_NVRAM_bHandleDataSave();
    }
}

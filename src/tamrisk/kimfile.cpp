// The engine's C boundary: every call catches what the engine throws, logs it and returns the
// call's empty result.
#include "lsvc/l_utils.h"
#include "tamrisk/kimfile_priv.h"
#include <mutex>

namespace
{
// Guards s_sLastRefusal, as checks may run on several threads at once.
std::mutex s_logMutex;
std::string s_sLastRefusal; // the check runs at every render: a refusal is logged once while it repeats

void prvRefused(const char* pcCall, const std::string& why)
{
    const std::string line = std::string(pcCall) + ": " + why;
    std::lock_guard<std::mutex> lock(s_logMutex);
    // The line includes the call's name, so the same reason from "open" and "check" counts as two
    // refusals. Only the latest is remembered: two that alternate are logged each time.
    if (line == s_sLastRefusal) return;
    s_sLastRefusal = line;
    log_me("KIM: %s refused", line.c_str());
}

// Forgets the last refusal after a passed check, so that the same fault is logged again if it
// returns later.
void prvPassed(void)
{
    std::lock_guard<std::mutex> lock(s_logMutex);
    s_sLastRefusal.clear();
}

template <class F> BOOLEAN prvGuard(const char* pcCall, F&& work)
{
    // The clauses are tried in order, so MissingFile stays ahead of the broader ones: it gives
    // FALSE without a log line, whichever call met it.
    try
    {
        work();
        return TRUE;
    }
    catch (const Quillon::MissingFile&)
    {
    }
    catch (const std::exception& e)
    {
        prvRefused(pcCall, e.what());
    }
    catch (...)
    {
        prvRefused(pcCall, "unknown failure");
    }
    return FALSE;
}
} // namespace

BOOLEAN KimFile_Check(const char* path)
{
    if (path == nullptr) return FALSE;
    const BOOLEAN b = prvGuard("check", [&] { (void)Quillon::ChartSet::Check(path); });
    if (b) prvPassed();
    return b;
}

KimFileH KimFile_Open(const char* path)
{
    if (path == nullptr) return nullptr;
    KimFileH h = nullptr;
    (void)prvGuard("open",
                   [&]
                   {
                       auto set = Quillon::ChartSet::Load(path);
                       // h is assigned last, so a throw from Load or from new leaves it null and
                       // the caller gets no half-built handle.
                       h = new KimFile_tag{std::move(set)};
                   });
    return h;
}

void KimFile_Close(KimFileH handle)
{
    // An instance whose kimFile still holds this handle must have it replaced or nulled before the
    // next draw or query.
    delete handle;
}

U32 KimFile_PartNumberMajor(KimFileH handle)
{
    return handle ? handle->set->header.partMajor : 0xFFFFFFFFu;
}

U32 KimFile_PartNumberMinor(KimFileH handle)
{
    return handle ? handle->set->header.partMinor : 0xFFFFFFFFu;
}

U32 KimFile_BuildNumberTimes1000(KimFileH handle)
{
    return handle ? handle->set->header.build1000 : 0xFFFFFFFFu;
}

const char* KimFile_BuildNumber(KimFileH handle)
{
    // The flag, not the text's length, decides, so a set with an empty build text gives "" and not
    // NULL.
    return handle && handle->set->header.bHasBuildText ? handle->set->header.buildText.c_str() : nullptr;
}

BOOLEAN KimFile_FindBoundaries(TamriskInstance* inst)
{
    if (inst == nullptr) return FALSE;
    // For a non-null instance FALSE comes only from a throw, so a view the engine rejects that way
    // also passes through the refusal log.
    return prvGuard("view", [&] { Quillon::FindBoundaries(*inst); });
}

BOOLEAN KimFile_DrawPolygonsAndLines(TamriskInstance* inst, BITMAP* pBitmap)
{
    if (inst == nullptr) return FALSE;
    // Freed before the checks, so that a return without drawing does not leave the previous
    // render's items behind.
    Quillon::FreeLists(*inst);
    if (inst->kimFile == nullptr || pBitmap == nullptr) return FALSE;
    return prvGuard("draw", [&] { Quillon::Draw(*inst, *inst->kimFile->set, *pBitmap); });
}

void KimFile_FreeLists(TamriskInstance* inst)
{
    if (inst != nullptr) Quillon::FreeLists(*inst);
}

BOOLEAN KimFile_ChartInfo(TamriskInstance* inst, double fLatitude, double fLongitude, int iRadiusInPixel)
{
    // Earlier query items are not freed here, so the caller empties them with
    // KimFile_FreeChartInfo before a fresh query.
    if (inst == nullptr || inst->kimFile == nullptr) return FALSE;
    return prvGuard(
        "query",
        [&] { Quillon::ChartInfo(*inst, *inst->kimFile->set, fLatitude, fLongitude, iRadiusInPixel); });
}

void KimFile_FreeChartInfo(TamriskInstance* inst)
{
    // The null test comes first because the engine takes a reference.
    if (inst != nullptr) Quillon::FreeChartInfo(*inst);
}

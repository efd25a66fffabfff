#include "info/t_nav_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_utils.h"
#include <mutex>

// The dialog itself (its list, drawing and keys) comes with the information displays: until
// then it never opens, so no key is its own and closing finds nothing open.

BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    (void)pMsg;
    return FALSE;
}

void T_NAV_INFO_vSetup(U32 u32Index, BOOLEAN bAtBoat)
{
    log_me("nav info: dialog opened (%u, %d)", (unsigned)u32Index, (int)bAtBoat);
}

void T_NAV_INFO_vResetState(void) {}

void T_NAV_INFO_vReset(U32 u32Priority)
{
    (void)u32Priority;
    L_MUTEX_Guard lock(RES_NAV_INFO);
    T_NAV_INFO_vResetState();
}

namespace
{
std::mutex s_StandInLock;
NAV_INFO_STAND_IN s_StandIn = {FALSE, {0, 0}, 0, FALSE, FALSE, FALSE};

NAV_INFO_STAND_IN prvStandIn(void)
{
    std::lock_guard<std::mutex> lock(s_StandInLock);
    return s_StandIn;
}

int prvX(const POINT* p)
{
    return p ? (int)p->x : 0;
}
int prvY(const POINT* p)
{
    return p ? (int)p->y : 0;
}
} // namespace

void T_NAV_INFO_vSetStandIn(const NAV_INFO_STAND_IN* pAnswers)
{
    std::lock_guard<std::mutex> lock(s_StandInLock);
    s_StandIn = *pAnswers;
}

void T_NAV_INFO_vFill(const POINT* pptMM, const POSITION* ppos)
{
    (void)ppos;
    log_me("nav info: fill at %d %d", prvX(pptMM), prvY(pptMM));
}

void T_NAV_INFO_vRedrawGraph(void)
{
    log_me("nav info: graph redrawn");
}

BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT* pptCursor, POINT* pptPort, S32* pPortCode)
{
    (void)pptCursor;
    const NAV_INFO_STAND_IN a = prvStandIn();
    if (!a.bPortAtPoint) return FALSE;
    if (pptPort) *pptPort = a.ptPort;
    if (pPortCode) *pPortCode = a.nPortCode;
    return TRUE;
}

BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT* pptMM, char* pFilename, U32 nFilenameLength,
                                          char* pMarina, U32 nMarinaLength, S32* pChartId)
{
    (void)pptMM;
    if (pFilename && nFilenameLength) pFilename[0] = 0;
    if (pMarina && nMarinaLength) pMarina[0] = 0;
    if (pChartId) *pChartId = -1;
    return prvStandIn().bPilotBook;
}

BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT* pptMM, MapContext2_tag* pMapContext,
                                   featurecontext2_tag* pFeatureContext,
                                   ResourceContext2_tag** ppResourceContext, BOOLEAN bIsPortPos)
{
    (void)pptMM, (void)pMapContext, (void)pFeatureContext;
    if (ppResourceContext) *ppResourceContext = nullptr;
    const NAV_INFO_STAND_IN a = prvStandIn();
    return bIsPortPos ? a.bPhotoAtPort : a.bPhotoAtPoint;
}

void T_NAV_INFO_vOpenPilotBook(const POINT* pptMM, const POSITION* ppos)
{
    (void)ppos;
    log_me("nav info: pilot book at %d %d", prvX(pptMM), prvY(pptMM));
}

void T_NAV_INFO_vOpenPanoramicPhoto(const POINT* pptMM, const POSITION* ppos, BOOLEAN bIsPortPos)
{
    (void)ppos;
    log_me("nav info: panoramic photo at %d %d (port %d)", prvX(pptMM), prvY(pptMM), (int)bIsPortPos);
}

// The chart-object information dialog, as far as the navigation task uses it.
#pragma once
#include "lsvc/l_types.h"
#include "ui/u_keyboard.h"

// Key handler of the open dialog: TRUE when it used the key.
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// Opens the object information dialog.
void T_NAV_INFO_vSetup(U32 u32Index, BOOLEAN bAtBoat);
// Closes the dialog; the caller holds RES_NAV_INFO.
void T_NAV_INFO_vResetState(void);
// Closes the dialog under RES_NAV_INFO (the priority has no effect).
void T_NAV_INFO_vReset(U32 u32Priority);

// ---- what the chart info task asks of the dialog --------------------------------------------
// Until the dialog is built these are least forms: the openers and the fill log a line, the
// questions give the answers set below (all FALSE at first).
#include "graphics/g_types.h"
#include "position/nv.h"
struct MapContext2_tag;
struct featurecontext2_tag;
struct ResourceContext2_tag;
// Fills the open dialog for a chart point (Mercator metres and degrees).
void T_NAV_INFO_vFill(const POINT* pptMM, const POSITION* ppos);
// Redraws the tide or current graph of the open dialog (a palette change).
void T_NAV_INFO_vRedrawGraph(void);
// TRUE when a port lies near the point, with its position and code (either may be NULL).
BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT* pptCursor, POINT* pptPort, S32* pPortCode);
// TRUE when the port at the point has a pilot-book page; every output may be NULL.
BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT* pptMM, char* pFilename, U32 nFilenameLength,
                                          char* pMarina, U32 nMarinaLength, S32* pChartId);
// TRUE when a panoramic photo exists for a port position (bIsPortPos) or at a point.
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT* pptMM, struct MapContext2_tag* pMapContext,
                                   struct featurecontext2_tag* pFeatureContext,
                                   struct ResourceContext2_tag** ppResourceContext, BOOLEAN bIsPortPos);
// The pilot-book page of the port, the photo viewer.
void T_NAV_INFO_vOpenPilotBook(const POINT* pptMM, const POSITION* ppos);
void T_NAV_INFO_vOpenPanoramicPhoto(const POINT* pptMM, const POSITION* ppos, BOOLEAN bIsPortPos);

// The least forms' answers.
struct NAV_INFO_STAND_IN
{
    BOOLEAN bPortAtPoint;
    POINT ptPort;
    S32 nPortCode;
    BOOLEAN bPilotBook;
    BOOLEAN bPhotoAtPort;  // bIsPortPos TRUE
    BOOLEAN bPhotoAtPoint; // bIsPortPos FALSE
};
void T_NAV_INFO_vSetStandIn(const NAV_INFO_STAND_IN* pAnswers);

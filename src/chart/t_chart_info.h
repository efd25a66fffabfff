// The chart info task (mailbox 33, published as TCIN): the nearest port, tide station, current
// station or AIS target to the boat, what a port offers (information, pilot book, panoramic
// photo) and what lies at a chart point. Its two info menus ("Chart Info", "Port Info") post
// to it from the menu task; it reads the charts on its own thread under its jump buffer, moves
// the cursor to what it found and asks the information dialog to open.
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/message.h"
#include "position/nv.h"

enum INFO_MENU_SELECTION : U32
{
    INFO_MENU_NEAREST_PORT = 0,
    INFO_MENU_NEAREST_TIDE = 1,
    INFO_MENU_NEAREST_CURRENT = 2,
    INFO_MENU_NEAREST_VESSEL = 3
};
enum PORT_INFO_MENU_SELECTION : U32
{
    PORT_INFO_MENU_INFO = 0,
    PORT_INFO_MENU_PILOT_BOOK = 1,
    PORT_INFO_MENU_PANORAMIC_PHOTO = 2
};
enum INFO_REQUEST_TYPE : U32
{
    INFO_REQUEST_INFO = 0,
    INFO_REQUEST_PILOT_BOOK = 1,
    INFO_REQUEST_PANORAMIC_PHOTO = 2
};

// CMD_ID_CHART_INFO_MENU (73).
struct MSG_CHART_INFO_MENU
{
    GENERIC_MESSAGE header;
    INFO_MENU_SELECTION selection;
};
// CMD_ID_PORT_INFO_MENU (76).
struct MSG_PORT_INFO_MENU
{
    GENERIC_MESSAGE header;
    PORT_INFO_MENU_SELECTION selection;
};
// CMD_ID_CHART_INFO_REQUEST (74): a chart point in Mercator metres and degrees.
struct MSG_CHART_INFO_REQUEST
{
    GENERIC_MESSAGE header;
    POINT ptMM;
    POSITION pos;
    INFO_REQUEST_TYPE request_type;
    BOOLEAN bIsPortPos; // the point is a port's position (photo requests)
};

// The task body: T_CHART_INFO_vInit, then waits on its mailbox and drains it for ever.
void T_CHART_INFO_vMain(void);
// The task's start (TCIN, a second publisher is fatal; SPAL subscribed) and one drain of its
// mailbox, as the task body runs them; the tests drive the task through these two.
void T_CHART_INFO_vInit(void);
void T_CHART_INFO_vHandleMail(void);

// Menu actions (menu task): each posts its choice to the task.
void T_CHART_INFO_vChartInfoNearestPort(void);
void T_CHART_INFO_vChartInfoNearestTide(void);
void T_CHART_INFO_vChartInfoNearestCurrent(void);
void T_CHART_INFO_vChartInfoNearestTargetVessel(void);
void T_CHART_INFO_vPortInfoInfo(void);
void T_CHART_INFO_vPortInfoPilotBook(void);
void T_CHART_INFO_vPortInfoPanoramicPhoto(void);
// Offers "Nearest Target Vessel" in the chart info menu (once an AIS source is found).
void T_CHART_INFO_vAddNearestTargetVessel(void);

// What is at a chart point (pptMM Mercator metres, pPos degrees): a port with a pilot book or a
// photo opens the "Port Info" menu; else the dialog opens and an info (or photo) request is
// posted. The map offset moves the point searched. This task or the navigation task.
void T_CHART_INFO_vHandlePortInfoMenu(POINT* pptMM, POSITION* pPos);
// Post an information, pilot-book or panoramic-photo request for a point to the task.
void T_CHART_INFO_vRequest(POINT* pptMM, POSITION* pPos);
void T_CHART_INFO_vRequestPilotBook(POINT* pptMM, POSITION* pPos);
void T_CHART_INFO_vRequestPanoramicPhoto(POINT* pptMM, POSITION* pPos, BOOLEAN bIsPortPos);
// Moves the cursor to the AIS target nearest the point: FALSE with AIS (SAIS) off, no target,
// or a failed chart read.
BOOLEAN T_CHART_INFO_bHandleAisInfoMenu(const POINT* ptMM);

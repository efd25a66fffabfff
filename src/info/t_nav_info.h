// The chart-object information dialog: a titled box of text lines about what lies at a chart
// point (the cursor waypoint, the position, chart objects, port services, tide and current
// predictions with a 24-hour graph, an AIS target), or a port's panoramic photo full size; on
// the vector-tile chart a list of the engine's items with their icons and positions.
//
// The requester opens it (T_NAV_INFO_vSetup) and posts the chart-info request; the chart info
// task fills it (T_NAV_INFO_vFill) or opens the pilot book or the photo; the navigation task
// passes it its keys; the view task draws it on NAV_INFO_LAYER. RES_NAV_INFO guards all of
// it; every entry point takes it (it is recursive).
#pragma once
#include "zuriderev/g_types.h"
#include "lsvc/l_types.h"
#include "position/ais_types.h"
#include "position/nv.h"
#include "ui/u_keyboard.h"
#include "ui/u_view.h"

struct MapContext2_tag;
struct featurecontext2_tag;
struct ResourceContext2_tag;
struct tag_BPTable;

// Key handler of the open dialog: TRUE when it used the key (Exit, Info, the cursor).
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// Opens the dialog: u32IsPhoto non-zero for a panoramic photo; bIsChart has no effect.
void T_NAV_INFO_vSetup(U32 u32IsPhoto, BOOLEAN bIsChart);
// Closes the dialog and releases what it holds; the caller holds RES_NAV_INFO.
void T_NAV_INFO_vResetState(void);
// Closes the dialog under RES_NAV_INFO (the priority has no effect).
void T_NAV_INFO_vReset(U32 u32Priority);

// Lines hold at most 86 bytes of text (43 characters in the 16-bit languages).
constexpr U32 NAV_INFO_MAX_LINES = 286;
// Appends a line, wrapped when label and text are wider than the line (the label then stands
// alone, the text below it under "  " labels, later segments one level deeper). FALSE when the
// dialog is not open for lines or the store is full. bMalloced: the caller hands over the
// label when one is given, else the text (partition allocator); released here in every case.
BOOLEAN T_NAV_INFO_bAddChartInfoLine(const char* sLineLeft, const char* sLine, BOOLEAN bMalloced,
                                     S32 nIndent);
// TRUE when the text equals a stored line of indent 0, or such a line and those after it.
BOOLEAN T_NAV_INFO_bLineExists(const char* sLine, S32 nIndent);
// The layer's draw function.
void T_NAV_INFO_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The AIS target's lines (title "Target Information"); the caller holds RES_AIS_DATA.
void T_NAV_INFO_vFillVessel(ais_DeviceInfo* pAisInfo);
// The chart objects, port-services sites and guide entries at a point (Zuriderev charts).
void T_NAV_INFO_vAddChartInfo(POINT ptMM);
// A port's telephone and service lines: 0x80000000 done, 0x1000811F a line was refused.
ERRORCODE T_NAV_INFO_eGetPortServices(struct tag_BPTable* pBluePagesTable,
                                      struct tag_BPTable* pBluePagesTable2, SINT nPortCode);

// What tests read of the dialog: the lines, the title and the box of the last draw.
struct NAV_INFO_LINE_VIEW
{
    const char* sLineLeft; // copies, valid until the dialog closes
    const char* sLine;
    U32 nIndent;
};
struct NAV_INFO_VIEW
{
    BOOLEAN bActive, bTamriskActive, bRetrievingData, bGraphPresent, bPhotoPresent;
    U32 nCount, nTop, nTamriskCount;
    const char* sTitle;                      // English title
    S32 nBoxX, nBoxY, nBoxWidth, nBoxHeight; // the box of the last draw (lower-left anchor)
    S32 nPhotoX, nPhotoY, nPhotoWidth, nPhotoHeight;
    S64 nGraphDate; // UTC seconds of a moment in the graphed day
    const char* sPhotoName;
};
void T_NAV_INFO_vGetView(NAV_INFO_VIEW* pView);
NAV_INFO_LINE_VIEW T_NAV_INFO_sGetLine(U32 n);

// ---- what the chart info task asks of the dialog --------------------------------------------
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

// Test seam of the chart info task's tests: once answers are set the three questions above
// give them in place of the chart's; null goes back to the chart.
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

// The start-up task (STARTTASK, mailbox M_STARTUP published as TTAR): brings the unit from
// power-on to normal running, shows the splash, the start-up menu, the chart disclaimer and
// the self-test view, and afterwards sweeps the store and counts the operating time.
#pragma once
#include "lsvc/l_types.h"
#include "ui/u_view.h"

// Task body: logs its LWP line, runs T_STARTUP_vInit, sets bStartupTaskInitialized, then
// serves its mailbox and its timer for ever.
void T_STARTUP_vMain(void);
// The initialisation sequence: starts the display, view, ADC, view-key, NVRAM, keyboard and
// menu tasks in that order and registers the model, language, tabs and start-up menus.
// Fatal errors: "Somebody else registered the Startup Task Mailbox", "NO TIMER",
// "STARTUP: Where's tNVRAM" (no TNVR after 50 x 100 ms), "Registering for SMDL".
void T_STARTUP_vInit(void);
// Leaves the start-up phase (disclaimer first where the state asks for one, then CCST and the
// run-system broadcast). Start-up task's thread only.
void T_STARTUP_vStartSystem(void);
// TRUE in burn-in, else whether a transducer was found at start. Any thread.
BOOLEAN T_STARTUP_bIsSonarTransducerDetected(void);
// Takes down the first-boot quick configuration (no effect unless it is up); writes SRDF
// FALSE and SQCD TRUE. Called on the menu task's thread.
void T_STARTUP_vRemoveQuickConfigMenu(void);

// Splash layer (1) again, and its removal (which also drops the hint and personal lines).
void T_STARTUP_vRegisterSplashScreen(void);
void T_STARTUP_vUnRegisterSplashScreen(void);

// Draw functions of the start-up screens (view task's thread). The splash is also drawn
// directly by the factory test layer.
void T_STARTUP_vDisplaySplashScreen(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_STARTUP_vDisplayStartupMenu(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_STARTUP_vDisplayDisclaimer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_STARTUP_vDrawSelfTestView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// The serial-number fields of the self-test view, "%05d%02d%04d" of SEDU, SEIU and SENU, or
// "-----" when any of them is missing or unset (0xFFFFFFFF). pcOut holds at least 32 bytes.
void T_STARTUP_vFormatSerialNumber(char* pcOut, size_t u32Size);
// Splits the personalisation text at bytes 0x03 into at most 4 lines (two adjacent 0x03 give
// an empty line, an empty text none); the number of lines, their starts and lengths.
U32 T_STARTUP_u32SplitPersonalLines(const char* pcText, const char* apcStart[4], U32 au32Length[4]);

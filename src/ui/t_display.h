// The display task: brings up the framebuffer, owns the short press of POWER (the power menu
// with backlight level, night mode and standby), applies the backlight and palette rules of
// the system states and blanks the display at shutdown.
#pragma once
#include "lsvc/message.h"
#include "ui/u_view.h"

void T_DISPLAY_vMain(void);

// Cmd CMD_ID_DISPLAY_SCREEN: shows the bitmap's page and frees its header.
struct MSG_DISPLAY_SCREEN
{
    GENERIC_MESSAGE Header;
    BITMAP* pBitmap;
};

// Standby on: backlight off and every key swallowed (only POWER acts); off: backlight on and
// the keys released. Closes the power menu first. Writes CSBM (priority 2). Any thread.
void T_DISPLAY_vStandbyMode(BOOLEAN bOn);
// Draw function of CONTRAST_LAYER (the power menu), on the view task's thread.
void T_DISPLAY_vDrawLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

// The keyboard task: polls the key state every 25 ms, routes each key event to the highest-
// ranked registrant (u_keyboard.h), signals the long Go To and Mark presses, runs the held-
// Power countdown and power-off, and carries out shutdown and reset requests.
#pragma once
#include "lsvc/message.h"
#include "ui/u_view.h"

void T_KEYBOARD_vMain(void);

// Cmd CMD_ID_INITIATE_SHUTDOWN: power off (bPowerOff alone) or reset (bReset alone).
struct MSG_INITIATE_SHUTDOWN
{
    GENERIC_MESSAGE Header;
    BOOLEAN bReset;
    BOOLEAN bPowerOff;
};

// Draw function of SHUTDOWN_LAYER (the countdown), on the view task's thread.
void T_KEYBOARD_vDrawShutdownMessage(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// Menu action "Restore Defaults", on the menu task's thread after the user confirmed.
void T_KEYBOARD_vRestoreFactoryDefaults(void);

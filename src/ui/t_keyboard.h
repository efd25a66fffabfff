// The keyboard task: polls the key state every 25 ms, routes each key event to the highest-
// ranked registrant (u_keyboard.h), signals the long Go To and Mark presses, runs the held-
// Power countdown and power-off, and carries out shutdown and reset requests.
#pragma once
#include "lsvc/message.h"
#include "system/h_keyboard.h"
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

// ---- for the shop demo (t_demo.h), on the keyboard task's thread ----------------------------
// One MSG_KEY_CHANGE to box, given away (freed here when the send fails); no acknowledgement.
void T_KEYBOARD_vSendKeyChange(MBOX box, U32 key, KEY_STATE state, U32 count, CURSOR_POSITION cursor,
                               U32 flag, PRIORITY priority);
// The highest-ranked registrant of the key bit not of mboxSkip: its mailbox and its flag.
// FALSE when the key has no other registrant.
BOOLEAN T_KEYBOARD_bFirstRegistrant(U32 u32KeyBit, MBOX mboxSkip, MBOX* pMailbox, U32* pu32Flag);

// The date and time entry panel: a modal layer (DATETIME_MENU_LAYER, over every view) in
// which hours, minutes, seconds, month, day and year are picked with the cursor pad and
// handed to the system clock as local time. While open it holds every key for mailbox
// M_SYSTIME_EDIT (62); whichever task serves that mailbox passes each key event to
// U_DATETIME_bHandleKeys on its own thread and asks for a redraw after it. Nothing in this
// build opens the panel or serves mailbox 62.
//
// Keys: Up/Down change the highlighted value (wrapping) or move between the rows Time, Date
// and Save; Right moves on (Seconds to the Date row, Year to Save) and on Save saves; Left
// goes back. EXIT closes when nothing changed, else asks "Save Changes?" (Right yes, Left
// no).
#pragma once
#include "ui/u_keyboard.h"

// Opens the panel at the current local time, the Time row highlighted.
void U_DATETIME_vDateTimeSetup(void);
// Handles one key event of mailbox 62 (ignored while the panel is closed).
void U_DATETIME_bHandleKeys(MSG_KEY_CHANGE* pMsg);
// TRUE while the panel is open.
BOOLEAN U_DATETIME_bIsOpen(void);

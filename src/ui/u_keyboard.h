// Key registration: a task asks the keyboard task for keys with a rank (KEY_USAGE); each key
// event goes to the highest-ranked registrant of that key only, as MSG_KEY_CHANGE.
#pragma once
#include "lsvc/message.h"
#include "system/h_keyboard.h"

// One bit per key group; bits above KEY_BIT_INFO are ignored.
enum KEY_BIT : U32
{
    KEY_BIT_POWER = 0x001,
    KEY_BIT_VIEW = 0x002,
    KEY_BIT_MENU = 0x004,
    KEY_BIT_EXIT = 0x008,
    KEY_BIT_CURSOR = 0x010, // all four cursor keys
    KEY_BIT_ZOOM_IN = 0x020,
    KEY_BIT_ZOOM_OUT = 0x040,
    KEY_BIT_MARK = 0x080,
    KEY_BIT_GOTO = 0x100,
    KEY_BIT_INFO = 0x200,
};
constexpr U32 KEY_MASK_ALL_BUT_POWER = 0xFFFE;
constexpr U32 KEY_MASK_ALL_BUT_CURSOR = 0xFFEF;

// Rank of a registration: a larger value is served first.
enum KEY_USAGE : U32
{
    REGISTER_BASIC = 1,
    REGISTER_EXCLUSIVE = 2,
    REGISTER_VIEW = 3,
    REGISTER_POP_UP = 4,
    REGISTER_MENU = 5,
    REGISTER_DIALOG_BOX = 6,
    REGISTER_POS_TUTORIAL = 7,
    REGISTER_SYSTEM_STATUS = 8,
    REGISTER_PC_CONNECT = 9,
    REGISTER_ALARM = 10,
    REGISTER_CONTRAST = 11,
    REGISTER_SCREEN_CAPTURE = 12,
    REGISTER_STARTUP = 13,
    REGISTER_REFLASH = 14,
    REGISTER_DIAGNOSTIC = 15,
};

struct MSG_REGISTER_FOR_KEYS
{
    GENERIC_MESSAGE Header; // CMD_ID_REGISTER_FOR_KEYS
    U32 keys;               // key-bit mask
    U32 flag;               // carried unchanged into every MSG_KEY_CHANGE
    MBOX mailbox;           // owner
    KEY_STATE state;        // transitions wanted: KEY_UP, KEY_DOWN or KEY_CHANGE (both)
    KEY_USAGE usage;
    CURSOR_MODE cursor_mode;
    BOOLEAN repeat;
    BOOLEAN accelerate;
    BOOLEAN pass; // working flag of the keyboard task
};

struct MSG_UNREGISTER_FOR_KEYS
{
    GENERIC_MESSAGE Header; // CMD_ID_UNREGISTER_FOR_KEYS
    U32 keys;
    MBOX mailbox;
};

// Sent with message priority 1, no acknowledgement: dispose of it with H_MEMORY_vDumpMail.
struct MSG_KEY_CHANGE
{
    GENERIC_MESSAGE Header; // CMD_ID_KEY_CHANGE
    U32 key;                // the single key bit of the event
    KEY_STATE state;        // KEY_DOWN for a press and every repeat, KEY_UP for the release
    U32 count;              // repeat count: 0 without repeat, 1 on the press of a repeating key
    CURSOR_POSITION cursor; // for KEY_BIT_CURSOR
    U32 flag;               // from the registration
};

// Any thread. FALSE, sending nothing, when TKBD is not published (register again later);
// otherwise posts the request (priority 3) and returns TRUE without waiting for it to take
// effect. Requests of one task take effect in the order sent.
BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat,
                                 BOOLEAN bAccelerate, CURSOR_MODE cursorMode, KEY_USAGE usage);
BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys);

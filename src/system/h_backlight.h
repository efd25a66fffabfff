// Display backlight through its sysfs files; the level is the setting SBAK (0..10).
#pragma once
#include "lsvc/l_types.h"

enum DISPLAY_BACKLIGHT
{
    DISPLAY_BACKLIGHT_OFF = 0,
    DISPLAY_BACKLIGHT_1,
    DISPLAY_BACKLIGHT_2,
    DISPLAY_BACKLIGHT_LOW,
    DISPLAY_BACKLIGHT_4,
    DISPLAY_BACKLIGHT_5,
    DISPLAY_BACKLIGHT_MEDIUM,
    DISPLAY_BACKLIGHT_7,
    DISPLAY_BACKLIGHT_8,
    DISPLAY_BACKLIGHT_HIGH,
    DISPLAY_BACKLIGHT_MAX
};

// Once, by the NVRAM task: reads the board revision, creates SBAK = 10 (a stored level
// stays) with mailbox subscribed to its changes, and applies the level, never below 5.
void H_BACKLIGHT_vSetup(S32 mailbox);
// Writes the level's brightness (decimal text) for levels 0..10; larger values do nothing.
void H_BACKLIGHT_vChangeIntensity(U32 intensityIndex);
// Writes "1" or "0" to the PWM run file.
void H_BACKLIGHT_vEnableDisableBacklight(BOOLEAN bOn);
// Steps SBAK within 0..10 (priority 2); FALSE with nothing written when SBAK is missing or
// invalid, the amount is 0, or the step starts above 9 going up or at 0 going down. The
// caller applies the level when the change notification arrives.
BOOLEAN H_BACKLIGHT_bChange(S32 s32Amount);
void H_BACKLIGHT_vSave(void);
void H_BACKLIGHT_vRestore(void);
void H_BACKLIGHT_vProcessRevisionBits(int RevisionBits);

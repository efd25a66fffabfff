// The display backlight through sysfs, on the display task's thread (its power menu and
// system states), the NVRAM task's at start and the PC link task's test commands.
#include "system/h_backlight.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// Turns a level into text written to sysfs files. The setting SBAK is the shared state: stepping
// and restoring only write the setting, and the light follows when the subscribed mailbox's owner
// passes the new level to H_BACKLIGHT_vChangeIntensity. Setup has to come first, because it
// creates SBAK and makes that subscription. The on/off switch is a separate file and leaves the
// setting alone.
#define BRIGHTNESS_DIGITAL "/sys/class/backlight/pwm-backlight/brightness"
#define BACKLIGHT_PWM_RUN "/sys/class/pwm/ehrpwm.2:0/run"
#define REVISION_BITS "/sys/module/board_am335x_kerlane/parameters/system_id"

namespace
{
struct BACKLIGHT_LEVELS
{
    int analog;
    int digital;
};
} // namespace

// Indexed by level, so it needs one row for each of 0..10. Level 0 still writes brightness 1;
// stopping the PWM is the run file's job.
static constexpr BACKLIGHT_LEVELS s_nBacklightLevels[11] = {{1, 1},     {2, 2},     {4, 4},    {10, 10},
                                                            {25, 25},   {50, 50},   {75, 75},  {113, 113},
                                                            {150, 150}, {200, 200}, {250, 250}};
static constexpr FOURCHARID SBAK = FCID("SBAK");
static int s_nRevisionBits = 0;
// Kept in memory only. Starting at the maximum means that a restore without an earlier save sets
// level 10.
static DISPLAY_BACKLIGHT s_BacklightLevelSaved = DISPLAY_BACKLIGHT_MAX;

// A file that cannot be opened is skipped silently.
static void prvWriteText(const char* pcFile, const char* pcText)
{
    // Without O_CREAT, a missing file is not created.
    int fd = open(DD_ROOT_Path(pcFile).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return;
    (void)!write(fd, pcText, strlen(pcText));
    close(fd);
}

void H_BACKLIGHT_vChangeIntensity(U32 intensityIndex)
{
    if (intensityIndex > DISPLAY_BACKLIGHT_MAX) return;
    char text[16];
    snprintf(text, sizeof text, "%d", s_nBacklightLevels[intensityIndex].digital);
    prvWriteText(BRIGHTNESS_DIGITAL, text);
}

void H_BACKLIGHT_vEnableDisableBacklight(BOOLEAN bOn)
{
    prvWriteText(BACKLIGHT_PWM_RUN, bOn ? "1" : "0");
}

void H_BACKLIGHT_vSetup(S32 mailbox)
{
    // One byte longer than the read and zeroed, so atoi finds a terminator even after four digits.
    char text[5] = {};
    s_nRevisionBits = 0;
    int fd = open(DD_ROOT_Path(REVISION_BITS).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
    {
        ssize_t n = read(fd, text, 4);
        close(fd);
        if (n > 0) s_nRevisionBits = atoi(text);
    }
    log_me("%s:%d Revision bits = 0x%08x", __FILE__, __LINE__, (unsigned)s_nRevisionBits);

    (void)H_DATABASE_bUpdateEverythingU32(SBAK, DISPLAY_BACKLIGHT_MAX, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bRegisterForDataWithConditions(SBAK, mailbox, TRUE, FALSE, FALSE);
    // Read back what the store kept: the default written above, at priority 15, loses to an
    // unexpired entry held at a stronger priority.
    U32 level = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(SBAK, &level, &bValid, nullptr) || !bValid)
    {
        H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT_MAX);
        return;
    }
    if (level < DISPLAY_BACKLIGHT_5) level = DISPLAY_BACKLIGHT_5; // never start dimmer than level 5
    H_BACKLIGHT_vChangeIntensity(level);
    (void)H_DATABASE_bUpdateValueU32(SBAK, level, P_NORMAL);
}

BOOLEAN H_BACKLIGHT_bChange(S32 s32Amount)
{
    S32 level = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(SBAK, &level, &bValid, nullptr) || !bValid || s32Amount == 0) return FALSE;
    if ((s32Amount > 0 && level > 9) || (s32Amount < 0 && level <= 0)) return FALSE;
    // The 64-bit sum cannot overflow before it is clamped: level 8 and amount 5 give 13, stored as
    // 10, and the call still returns TRUE.
    S64 next = (S64)level + s32Amount;
    if (next < 0) next = 0;
    if (next > DISPLAY_BACKLIGHT_MAX) next = DISPLAY_BACKLIGHT_MAX;
    (void)H_DATABASE_bUpdateValueS32(SBAK, (S32)next, P_NORMAL);
    return TRUE;
}

void H_BACKLIGHT_vSave(void)
{
    U32 level = 0;
    BOOLEAN bValid = FALSE;
    // A missing, invalid or out-of-range setting leaves the previously saved level in place.
    if (H_DATABASE_bFetchU32(SBAK, &level, &bValid, nullptr) && bValid && level <= DISPLAY_BACKLIGHT_MAX)
        s_BacklightLevelSaved = (DISPLAY_BACKLIGHT)level;
}

// Writes only the setting. When SBAK already holds this level and is valid, the subscription made
// in setup, which asks for changes alone, gets no mail.
void H_BACKLIGHT_vRestore(void)
{
    (void)H_DATABASE_bUpdateValueU32(SBAK, s_BacklightLevelSaved, P_NORMAL);
}

void H_BACKLIGHT_vProcessRevisionBits(int) {}

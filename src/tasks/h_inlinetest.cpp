// The factory in-line test's checks of live values and devices, run by the in-line test task
// on its own thread.
#include "tasks/h_inlinetest.h"
#include "cards/u_file.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_cmd.h"
#include "platform/dd_sd.h"
#include "position/t_nmea.h"
#include "system/h_database.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
// Each check returns a result for the test task to show: readings are fetched from the database by
// identifier and compared with the caller's limits, while the card, file and checksum checks use
// the devices themselves. A reading that is absent gives PENDING rather than FAIL. Little is kept
// between calls: the next backlight level, a stored flag that lets the checksum run be skipped,
// and the key test's state and texts, which the caller holds and passes in with each key message.
constexpr FOURCHARID ISTW = FCID("ISTW"), ITMS = FCID("ITMS"), ITMT = FCID("ITMT"), IVLT = FCID("IVLT"),
                     AC01 = FCID("AC01"), SBAK = FCID("SBAK"), SNMV = FCID("SNMV");
constexpr U32 CNO_NOT_TRACKED = 996;
const char s_testStr[] = "Testing SD write\n";
// 16 characters of text, the line feed and the terminator make 18. Including the terminator means
// a line read back with anything after the text does not match.
constexpr size_t COMPARED_CHARS = 18; // the text, its line feed and the terminator

U32 prvRound(F32 v)
{
    // Going through S32 gives negative readings a defined result: -3 reaches the display value as
    // 0xFFFFFFFD and reads as -3 again when cast back.
    return (U32)(S32)lroundf(v);
}

// A float reading against limits; bMustBeValid: an expired reading counts as none.
TEST_RESULT prvCheckFloat(FOURCHARID id, bool bMustBeValid, U32* pDisplay, S32 min, S32 max)
{
    F32 v = 0;
    BOOLEAN bValid = FALSE;
    // A NaN or infinite value must be turned away here, because rounding it to an integer has no
    // defined result. The display value is left untouched on this path.
    if (!H_DATABASE_bFetchFloat(id, &v, &bValid, nullptr) || (bMustBeValid && !bValid) || !std::isfinite(v))
        return PENDING;
    // The limits apply to the rounded value: with a maximum of 12, a reading of 12.4 passes and
    // 12.5 becomes 13 and fails.
    const S32 rounded = (S32)lroundf(v);
    if (pDisplay) *pDisplay = prvRound(v);
    return rounded >= min && rounded <= max ? PASS : FAIL;
}

struct KEY_TEST_STEP
{
    U32 key;
    CURSOR_POSITION cursor; // for the cursor pad
};
// By k of the states 2k and 2k + 1.
const KEY_TEST_STEP s_aKeyOrder[13] = {
    {KEY_BIT_VIEW, CURSOR_ILLEGAL},  {KEY_BIT_MENU, CURSOR_ILLEGAL},     {KEY_BIT_EXIT, CURSOR_ILLEGAL},
    {KEY_BIT_POWER, CURSOR_ILLEGAL}, {KEY_BIT_GOTO, CURSOR_ILLEGAL},     {KEY_BIT_MARK, CURSOR_ILLEGAL},
    {KEY_BIT_INFO, CURSOR_ILLEGAL},  {KEY_BIT_ZOOM_OUT, CURSOR_ILLEGAL}, {KEY_BIT_ZOOM_IN, CURSOR_ILLEGAL},
    {KEY_BIT_CURSOR, CURSOR_NORTH},  {KEY_BIT_CURSOR, CURSOR_SOUTH},     {KEY_BIT_CURSOR, CURSOR_EAST},
    {KEY_BIT_CURSOR, CURSOR_WEST},
};

// The key must equal one bit exactly; two keys reported together match no case and give an empty
// name.
const char* prvKeyName(const MSG_KEY_CHANGE* m)
{
    switch (m->key)
    {
    case KEY_BIT_POWER:
        return "Power Key--";
    case KEY_BIT_VIEW:
        return "View Key--";
    case KEY_BIT_MENU:
        return "Menu Key--";
    case KEY_BIT_EXIT:
        return "Exit Key--";
    case KEY_BIT_ZOOM_IN:
        return "Zoom in Key--";
    case KEY_BIT_ZOOM_OUT:
        return "Zoom out Key--";
    case KEY_BIT_MARK:
        return "Mark Key--";
    case KEY_BIT_GOTO:
        return "Goto Key--";
    case KEY_BIT_INFO:
        return "Info Key--";
    case KEY_BIT_CURSOR:
        switch (m->cursor)
        {
        case CURSOR_NORTH:
            return "Cursor North Key--";
        case CURSOR_EAST:
            return "Cursor East Key--";
        case CURSOR_SOUTH:
            return "Cursor South Key--";
        case CURSOR_WEST:
            return "Cursor West Key--";
        default:
            return "Cursor Key--";
        }
    default:
        return "";
    }
}

void prvAppend(char* s, const char* more)
{
    // The length is capped at one below the buffer size, so at least one byte remains for the
    // terminator and longer text is cut off. Both action buffers must be
    // INLINETEST_KEY_ACTION_SIZE bytes.
    const size_t n = strnlen(s, INLINETEST_KEY_ACTION_SIZE - 1);
    snprintf(s + n, INLINETEST_KEY_ACTION_SIZE - n, "%s", more);
}
} // namespace

TEST_RESULT H_INLINETEST_eTestSpeed(U32* p_u32DisplayValue, S16 s16MinValue, S16 s16MaxValue)
{
    // An expired speed still counts here, unlike the temperature and voltage checks, which then
    // return PENDING.
    return prvCheckFloat(ISTW, false, p_u32DisplayValue, s16MinValue, s16MaxValue);
}

TEST_RESULT H_INLINETEST_eTestSpeedWaterTemperatue(U32* p_u32DisplayValue, U16 u16MinValue, U16 u16MaxValue)
{
    return prvCheckFloat(ITMS, true, p_u32DisplayValue, u16MinValue, u16MaxValue);
}

TEST_RESULT H_INLINETEST_eTestTransducerWaterTemperatue(U32* p_u32DisplayValue, U16 u16MinValue,
                                                        U16 u16MaxValue)
{
    return prvCheckFloat(ITMT, true, p_u32DisplayValue, u16MinValue, u16MaxValue);
}

// The maximum comes before the minimum here and in the GPS check, the reverse of the speed and
// temperature checks. Swapped arguments would compile without complaint.
TEST_RESULT H_INLINETEST_eBatteryVoltage(U32* p_u32DisplayValue, S16 s32MaxVal, S16 s32MinVal)
{
    return prvCheckFloat(IVLT, true, p_u32DisplayValue, s32MinVal, s32MaxVal);
}

TEST_RESULT H_INLINETEST_eTestGPS(U32* p_u32DisplayValue, S16 s16maxValue, S16 s16minValue, S16 s16satNo)
{
    const U32 cno = T_NMEA_u32GetAvgCnoValues((U8)s16satNo);
    if (p_u32DisplayValue) *p_u32DisplayValue = cno;
    // Averages from this value up fail even if the caller's maximum would admit them, but they
    // have already been put in the display value.
    if (cno >= CNO_NOT_TRACKED) return FAIL;
    return (S32)cno >= s16minValue && (S32)cno <= s16maxValue ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eAccessoryPort(U32*)
{
    BOOLEAN b = FALSE, bValid = FALSE;
    if (!H_DATABASE_bFetchBoolean(AC01, &b, &bValid, nullptr) || !bValid) return PENDING;
    return b ? PASS : FAIL;
}

TEST_RESULT H_INLINETEST_eTestBackLight(void)
{
    static const U32 s_aLevels[3] = {3, 6, 10};
    // Kept between calls, so repeated calls step through 3, 6, 10 and back to 3. It has no lock,
    // so calls should come from one thread.
    static U32 s_u32Next = 0;
    (void)H_DATABASE_bUpdateValueU32(SBAK, s_aLevels[s_u32Next], P_TESTMODE);
    s_u32Next = (s_u32Next + 1) % 3;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    return PASS;
}

int H_INLINETEST_eTestMMC(U32 u32Channel)
{
    // Unmounting first means the test starts from a fresh initialisation of the card rather than
    // from an earlier mount.
    DD_SD_vUmount(u32Channel);
    if (!DD_SD_bInitCard(u32Channel)) return PENDING;
    // The longest name fits: 8 characters for the mount prefix, up to 10 digits for the channel, 5
    // + 4 + 4 for the file name, and the terminator make 32.
    char name[40];
    snprintf(name, sizeof name, "/mnt/mmc%u/test%04d.txt", (unsigned)u32Channel, rand() % 1000);
    const std::string path = U_FILE_sHostPath(name);
    int result = PASS;
    log_me("Opening %s", name);
    FILE* fp = fopen(path.c_str(), "w");
    if (!fp)
    {
        result = FAIL_READ_BACK;
        log_me("Failed opening %s for write, result = %d", name, result);
        (void)remove(path.c_str());
        return result;
    }
    log_me("%s opened", name);
    if (fprintf(fp, "%s", s_testStr) < 0)
    {
        result = FAIL;
        log_me("fprintf(fp, testStr ) == -1, result = %d", result);
    }
    else
        log_me("Success on write? result = %d", result);
    // fprintf may only have filled the stream's buffer. fflush hands the data to the system and
    // fsync then asks for it to reach the card, so the order matters, and a write error may first
    // show here.
    if (fflush(fp) != 0 || fsync(fileno(fp)) != 0) result = FAIL;
    if (fclose(fp) != 0) result = FAIL;
    if (result == PASS)
    {
        log_me("Write succeeded if we are here, result = %d", result);
        char back[101] = {};
        fp = fopen(path.c_str(), "r");
        if (!fp)
        {
            result = FAIL_READ_BACK;
            log_me("Failed opening %s for read, result = %d", name, result);
        }
        else
        {
            // fgets stops after the line feed and keeps it, which is why the comparison text
            // includes one.
            if (!fgets(back, sizeof back, fp))
            {
                result = FAIL_READ_BACK;
                log_me("Failed reading line from %s, result = %d", name, result);
            }
            else
            {
                log_me("testStr = \"%s\"", s_testStr);
                log_me("rsltStr = \"%s\"", back);
                if (strncmp(s_testStr, back, COMPARED_CHARS) == 0)
                    log_me("Strings Match--Pass!");
                else
                {
                    result = FAIL_READ_BACK;
                    log_me("strncmp failed, result = %d", result);
                }
            }
            fclose(fp);
        }
    }
    (void)remove(path.c_str());
    return result;
}

int H_INLINETEST_eTestMMCCardPresent(U32 u32Channel)
{
    sync();
    return DD_SD_bIsCardPresent(u32Channel) ? 1 : 2;
}

TEST_RESULT H_INLINETEST_eCheckNand(const char* pFile1, const char* pFile2, BOOLEAN bRequireBoth)
{
    auto exists = [](const char* name)
    {
        // A null name counts as missing, so with bRequireBoth false one existing file is enough. A
        // file that cannot be opened for reading also counts as missing.
        if (!name) return false;
        FILE* f = fopen(U_FILE_sHostPath(name).c_str(), "r");
        if (f) fclose(f);
        return f != nullptr;
    };
    const bool a = exists(pFile1), b = exists(pFile2);
    return (bRequireBoth ? a && b : a || b) ? PASS : FAIL;
}

BOOLEAN H_INLINETEST_bVerifyMapChecksums(const char* md5Name)
{
    BOOLEAN bDone = FALSE;
    // Once a run has succeeded, the stored flag answers at once and md5sum is not started again,
    // even when md5Name is null. A failure is not stored, so the next call checks again.
    if (H_DATABASE_bFetchBoolean(SNMV, &bDone, nullptr, nullptr) && bDone) return TRUE;
    if (!md5Name) return FALSE;
    // The list file's name is an argument of its own: no shell ever reads it.
    const int status = DD_CMD_nRun({"md5sum", "-c", U_FILE_sHostPath(md5Name)});
    // md5sum -c ends with a non-zero status if any listed file differs or cannot be read, so one
    // bad file fails the whole list.
    if (status != 0)
    {
        log_me("[%d]%s: md5sum -c %s: status %d", __LINE__, __func__, md5Name, status);
        return FALSE;
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(SNMV, TRUE, P_TESTMODE, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    return TRUE;
}

void H_INLINETEST_vHandleKeypadTest(MSG_KEY_CHANGE* pMessage, TESTING_KEY* p_eCurrentKey,
                                    char* s_strLastKeyAction, char* s_strPrevKeyAction)
{
    // The previous action is saved before the new text is built, since prvAppend only adds to what
    // is there and the buffer must start empty.
    if (s_strLastKeyAction[0])
    {
        snprintf(s_strPrevKeyAction, INLINETEST_KEY_ACTION_SIZE, "%s", s_strLastKeyAction);
        s_strLastKeyAction[0] = 0;
    }
    prvAppend(s_strLastKeyAction, prvKeyName(pMessage));

    int state = (int)*p_eCurrentKey;
    // The message that finds the state out of range only resets it; it is not matched as a key
    // press itself.
    if (state < 0 || state > (int)LAST_KEY)
        state = TESTING_KEY_VIEW_DOWN; // a finished test starts again
    else
    {
        // Even states wait for a press and odd ones for the release of the same key. States 18 and
        // 19 both use entry 9, cursor north. The 13 entries cover states 0 to 25.
        const KEY_TEST_STEP& want = s_aKeyOrder[state / 2];
        const bool cursor = want.key == KEY_BIT_CURSOR;
        const bool sameKey = pMessage->key == want.key;
        if (state % 2 == 0 && sameKey && pMessage->state == KEY_DOWN &&
            (!cursor || pMessage->cursor == want.cursor))
        {
            ++state;
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        }
        else if (state % 2 == 1 && sameKey && pMessage->state == KEY_UP &&
                 (!cursor || pMessage->cursor == CURSOR_UP))
            ++state;
        else
            state -= state % 2; // a wrong key cancels a half-done press
    }
    *p_eCurrentKey = (TESTING_KEY)state;
    // Completes the text begun with the key's name, for example "View Key--Pressed".
    prvAppend(s_strLastKeyAction, pMessage->state == KEY_DOWN ? "Pressed" : "Released");
}

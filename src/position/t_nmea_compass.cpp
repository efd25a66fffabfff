// Heading compass control: mode, message rates, baud rate, self-tests and hard-iron
// calibration on the external port, the compass status item GPSC and its data boxes.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_sema.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "lsvc/l_utils.h"
#include "graphics/texts.h"
#include "system/u_uart.h"

namespace
{
// Calibration steps travel as negated test numbers of CMD_ID_COMPASS_TEST_CMD, so that the
// NMEA task, which owns the port and its queue, runs them.
constexpr S32 kCalibrationStart = -TEST_RUN_HARD_IRON_CAL;
constexpr S32 kCalibrationStop = -TEST_STOP_HARD_IRON_CAL;
// Normal-mode requests of a calibration stop before it gives up on an answer.
constexpr int kStopAttempts = 10;

// Finds the serial line of the external port. It gives null both when the port has no info block
// and when the block has no serial line, so callers test the result before reading u8Port or
// RxDataQueue.
NMEA_SERIAL_INFO* prvCompassLine(void)
{
    NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo(ID_EXTERNAL_GPS);
    return p ? p->pSerialInfo : nullptr;
}

// Sends the mode sentence; TRUE when an entry of the external receive queue came within 10
// ticks (it is consumed).
bool prvModeAnswered(NMEA_SERIAL_INFO* s, S32 mode)
{
    // The request goes out before the wait. The entry taken from the queue is not looked at: its
    // arrival alone counts as the answer.
    T_NMEA_vSendSentence(s->u8Port, "$PKVQ150,%1d*", mode);
    U16 e;
    return L_QUEUE_GetWaitTicks(s->RxDataQueue, &e, 10) == 0;
}

// Puts the compass into test mode, pauses 10 ticks, then starts the hard-iron run, so the mode
// change goes out ahead of the test number. The menu and the key click follow once both sentences
// are handed over.
void prvCalibrationStart(NMEA_SERIAL_INFO* s)
{
    T_NMEA_vSendSentence(s->u8Port, "$PKVQ150,%1d*", COMPASS_TEST_MODE);
    T_NMEA_vSleep(10);
    T_NMEA_vSendSentence(s->u8Port, "$PKVQ151,%d*", TEST_RUN_HARD_IRON_CAL);
    T_NMEA_vCalibrationMenu(TRUE);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}

// Ends the run, gives the compass 500 ticks, then asks for normal mode until something comes back.
// The menu is closed on failure too, so a silent compass cannot leave the user in the calibration
// menu.
void prvCalibrationStop(NMEA_SERIAL_INFO* s)
{
    T_NMEA_vSendSentence(s->u8Port, "$PKVQ151,%d*", TEST_STOP_HARD_IRON_CAL);
    T_NMEA_vSleep(500);
    int n = 0;
    // n counts failed requests. An answer to the tenth request leaves n at 9, so n equal to
    // kStopAttempts means that no request was answered. Silence costs up to 10 waits of 10 ticks
    // on top of the 500 before.
    while (n < kStopAttempts && !prvModeAnswered(s, COMPASS_NORMAL_MODE))
        ++n;
    if (n == kStopAttempts) log_me("NMEA: compass did not answer the end of calibration");
    T_NMEA_vCalibrationMenu(FALSE);
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
}
} // namespace

// Like the other posting setters below, this returns before the compass has been addressed.
// T_NMEA_vHandleCompassCommand checks the range later and drops a bad value without telling the
// caller.
void T_NMEA_vSetCompassMode(COMPASS_MODE eMode)
{
    T_NMEA_vPostValue(CMD_ID_COMPASS_MODE_CMD, eMode);
}

void T_NMEA_vSetCompassBaudRate(COMPASS_BAUD baud)
{
    T_NMEA_vPostValue(CMD_ID_COMPASS_BAUD_RATE, baud);
}

// A message type other than HDG_MSG or PNR_MSG posts nothing.
void T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eMsg, S8 rateInHz)
{
    if (eMsg == HDG_MSG)
        T_NMEA_vPostValue(CMD_ID_COMPASS_HDG_RATE, rateInHz);
    else if (eMsg == PNR_MSG)
        T_NMEA_vPostValue(CMD_ID_COMPASS_PNR_RATE, rateInHz);
}

void T_NMEA_vRunCompassTest(COMPASS_TEST eTest)
{
    T_NMEA_vPostValue(CMD_ID_COMPASS_TEST_CMD, eTest);
}

void T_NMEA_vCompassCalibrationStart(void)
{
    T_NMEA_vPostValue(CMD_ID_COMPASS_TEST_CMD, kCalibrationStart);
}

void T_NMEA_vCompassCalibrationStop(void)
{
    T_NMEA_vPostValue(CMD_ID_COMPASS_TEST_CMD, kCalibrationStop);
}

// Sends directly instead of posting. The cast keeps the low byte, so -1 becomes 255 and fails the
// test for 1 to 10.
void T_NMEA_vSetDukarHDGRate(S32 s32Rate)
{
    NMEA_SERIAL_INFO* s = prvCompassLine();
    const S32 rate = (U8)s32Rate;
    if (s && rate >= 1 && rate <= 10) T_NMEA_vSendSentence(s->u8Port, "$PKVQ153,%d*", rate);
}

// Carries out the posted commands. With no compass line the command is dropped, and so are values
// outside the range of their command.
void T_NMEA_vHandleCompassCommand(const COMPASS_MSG* m)
{
    NMEA_SERIAL_INFO* s = prvCompassLine();
    if (!s) return;
    const S32 v = m->s32CompassCmd;
    switch (m->Header.Cmd)
    {
    case CMD_ID_COMPASS_HDG_RATE:
        T_NMEA_vSetDukarHDGRate(v);
        break;
    case CMD_ID_COMPASS_PNR_RATE:
        if (v >= 1 && v <= 10) T_NMEA_vSendSentence(s->u8Port, "$PKVQ154,%d*", v);
        break;
    case CMD_ID_COMPASS_BAUD_RATE:
        if (v != COMPASS_BAUD_4800 && v != COMPASS_BAUD_9600 && v != COMPASS_BAUD_38400) break;
        // The compass is told at the old rate, and the own UART follows. In the reverse order the
        // command would go out at a speed the compass is not yet using.
        T_NMEA_vSendSentence(s->u8Port, "$PKVQ152,%d*", v);
        s->nBaudRate = s->nNewBaudRate = v;
        (void)U_UART_bChangeBaudRate(s->u8Port, (U32)v);
        break;
    case CMD_ID_COMPASS_TEST_CMD:
        // Plain test numbers pass straight through; the two negated calibration numbers branch to
        // the sequences that also handle menu and pauses.
        if (v >= TEST_SEND_VERSION && v <= TEST_SEND_CAL_DATA)
            T_NMEA_vSendSentence(s->u8Port, "$PKVQ151,%d*", v);
        else if (v == kCalibrationStart)
            prvCalibrationStart(s);
        else if (v == kCalibrationStop)
            prvCalibrationStop(s);
        break;
    case CMD_ID_COMPASS_MODE_CMD:
        if (v < COMPASS_TEST_MODE || v > COMPASS_ALL_MSG_MODE) break;
        // Test mode is sent without a wait. The other modes wait up to 10 ticks and take one queue
        // entry; the result is dropped, so there is no repeat here.
        if (v == COMPASS_TEST_MODE)
            T_NMEA_vSendSentence(s->u8Port, "$PKVQ150,%1d*", v);
        else
            (void)prvModeAnswered(s, v);
        break;
    default:
        break;
    }
}

// Sends nothing: it records the loss of the compass as GPSC 0. balready_disconnected makes
// repeated calls write the store once per loss. The menus are not touched here; they follow at the
// next T_NMEA_vUpdateNavCompassMenus call.
void T_NMEA_vTransmitCompassInitialization(NMEA_PORT_INFO*)
{
    if (g_sNmea.balready_disconnected) return;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    g_sNmea.balready_disconnected = TRUE;
    g_sNmea.bcompassIdentified = FALSE;
}

// Counterpart of the above: writes GPSC 5 once, and only after a loss has been recorded.
void T_NMEA_vCompassConnected(void)
{
    if (!g_sNmea.balready_disconnected) return;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    g_sNmea.balready_disconnected = FALSE;
}

void T_NMEA_vCompassIdentified(void)
{
    g_sNmea.bcompassIdentified = TRUE;
    T_NMEA_vUpdateNavCompassMenus();
}

// Acts on changes only: bCompassMenusOn holds the last state passed on, so repeated calls cost one
// fetch. The menus stay on while either the compass is identified or IPCD is set.
void T_NMEA_vUpdateNavCompassMenus(void)
{
    BOOLEAN ipcd = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("IPCD"), &ipcd, nullptr, nullptr);
    const BOOLEAN wanted = g_sNmea.bcompassIdentified || ipcd;
    if (wanted == g_sNmea.bCompassMenusOn) return;
    g_sNmea.bCompassMenusOn = wanted;
    T_NMEA_vCompassMenus(wanted);
    // The three boxes are pointed at pitch, roll and heading when the menus come on; switching the
    // menus off leaves the box settings as they are.
    if (!wanted) return;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BPTH"), FCID("IPTH"), P_NORMAL, D_FCID, NMEA_Pitch,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BROL"), FCID("IROL"), P_NORMAL, D_FCID, NMEA_Roll,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("BHDI"), FCID("IHDC"), P_NORMAL, D_FCID, NMEA_Heading,
                                          DB_NEVER_EXPIRES);
    (void)L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
}

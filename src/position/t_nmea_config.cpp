// Receiver configuration: UBX frames and $PUBX sentences for u-blox receivers, $PSRF
// sentences and SiRF binary frames for SiRF receivers, sentence sets per view and rate,
// acquisition modes, GLONASS, output rate and eFuse programming.
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_queue.h"
#include "lsvc/l_utils.h"
#include "position/t_nmea.h"
#include "position/t_nmea_state.h"
#include "system/h_database.h"
#include "system/h_tick.h"
#include "system/state.h"
#include "system/u_uart.h"
#include <cstdio>
#include <cstring>

namespace
{
// clang-format off
const U8 kUbxColdReset[]    = {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x0E, 0x61};
const U8 kUbxEfuseReset[]   = {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x64};
const U8 kUbxSbas[]         = {0xB5, 0x62, 0x06, 0x16, 0x08, 0x00, 0x03, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2B, 0xBD};
const U8 kUbxInf[]          = {0xB5, 0x62, 0x06, 0x02, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x15, 0xC2};
// Both rate frames must keep the same length, because T_NMEA_vTransmitUBloxInitialization sends
// either one with sizeof kUbxRate5Hz.
const U8 kUbxRate5Hz[]      = {0xB5, 0x62, 0x06, 0x08, 0x06, 0x00, 0xC8, 0x00, 0x01, 0x00, 0x00, 0x00, 0xDD, 0x68};
const U8 kUbxRate10Hz[]     = {0xB5, 0x62, 0x06, 0x08, 0x06, 0x00, 0x64, 0x00, 0x01, 0x00, 0x00, 0x00, 0x79, 0x10};
// The three mode frames must keep the same length, because T_NMEA_vTransmitAcquisitionMode sends
// whichever it picks with sizeof kUbxNormal. Like the other fixed UBX frames they carry their
// checksum in the last two bytes, so a changed byte needs a new checksum.
const U8 kUbxNormal[]       = {0xB5, 0x62, 0x06, 0x11, 0x02, 0x00, 0x00, 0x00, 0x19, 0x81};
const U8 kUbxFast[]         = {0xB5, 0x62, 0x06, 0x11, 0x02, 0x00, 0x01, 0x00, 0x1A, 0x83};
const U8 kUbxHighSens[]     = {0xB5, 0x62, 0x06, 0x11, 0x02, 0x00, 0x02, 0x00, 0x1B, 0x85};
const U8 kUbxEfuseOtp[]     = {0xB5, 0x62, 0x06, 0x41, 0x00, 0x00, 0x47, 0xDB};
const U8 kUbxEfuseLlc[]     = {0xB5, 0x62, 0x0A, 0x0D, 0x00, 0x00, 0x17, 0x4F};
const U8 kUbxEfuseProgram[] = {0xB5, 0x62, 0x06, 0x41, 0x0C, 0x00, 0x00, 0x00, 0x03, 0x1F, 0xC6, 0xFF, 0xB0, 0xDD,
                               0xFF, 0x76, 0xF2, 0xFF, 0x2D, 0xE7};
const U8 kSirfToNmea[]      = {0xA0, 0xA2, 0x00, 0x18, 0x81, 0x02, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
                               0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x96, 0x00,
                               0x01, 0x27, 0xB0, 0xB3};
const U8 kSirfSbas[]        = {0xA0, 0xA2, 0x00, 0x07, 0x85, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x86, 0xB0, 0xB3};
// clang-format on

// Wait of the eFuse answer, milliseconds.
constexpr U32 kEfuseWaitMs = 3000;

// Gives 0xFF for a null port or one without a serial line. Callers reject channels above 2, so
// that one test also protects their later use of p.
U8 prvChannel(const NMEA_PORT_INFO* p)
{
    return p && p->pSerialInfo ? p->pSerialInfo->u8Port : 0xFF;
}

// A fix needs both items fetched and valid, IGSM above 1 and IPFI not zero. A failed fetch counts
// as no fix.
bool prvFix(void)
{
    U32 sats = 0, pfi = 0;
    BOOLEAN vs = FALSE, vp = FALSE;
    return H_DATABASE_bFetchU32(FCID("IGSM"), &sats, &vs, nullptr) && vs && sats > 1 &&
           H_DATABASE_bFetchU32(FCID("IPFI"), &pfi, &vp, nullptr) && vp && pfi != 0;
}

// The pause comes after the frame, so frames sent in a row are spaced out.
void prvSendFrame(U8 ch, const U8* f, int n, TICKS pause)
{
    T_NMEA_vTransmitConfigBinary(ch, f, n);
    T_NMEA_vSleep(pause);
}

// Takes a frame without its checksum and adds the two bytes in a local copy. The head may have 14
// bytes at most, as f holds 16; the callers pass 9 and 12.
void prvSendMsgRate(U8 ch, const U8* head, int nHead, TICKS pause)
{
    U8 f[16];
    std::memcpy(f, head, (size_t)nHead);
    T_NMEA_vAppendUBloxChecksum(f, nHead + 2);
    prvSendFrame(ch, f, nHead + 2, pause);
}
} // namespace

// ---- text and frame helpers ---------------------------------------------------------------

void T_NMEA_vAppendChecksum(char* s)
{
    // The XOR leaves out the first character and stops before the '*'. For "$AB*" it is 0x41 ^
    // 0x42 = 0x03, giving "$AB*03" and the line end.
    if (!s || s[0] == 0) return;
    U8 x = 0;
    char* p = s + 1;
    while (*p && *p != '*')
        x ^= (U8)*p++;
    if (*p != '*') return; // nothing to fill
    // Writes five bytes after the '*', end mark included, over whatever stood there. The buffer
    // therefore needs four bytes beyond the text, which is why callers format with their buffer
    // size less 4.
    std::snprintf(p + 1, 5, "%02X\r\n", x);
}

// Reads at most two hex digits: "1F" gives 31, "4" gives 4, null or empty text gives 0. A
// character that is no hex digit counts as the digit 0 and still shifts, so "1G" gives 16.
U8 T_NMEA_u8StringToInt(const char* h)
{
    U8 v = 0;
    for (int i = 0; i < 2 && h && h[i]; ++i)
    {
        const char c = h[i];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : 0;
        v = (U8)(v * 16 + d);
    }
    return v;
}

// n is the full frame length including the two checksum bytes, which are overwritten. The sums
// leave out the two leading sync bytes. For kUbxEfuseOtp the bytes 06 41 00 00 take a through 06,
// 47, 47, 47 and b through 06, 4D, 94, DB, so the frame ends in 47 DB.
void T_NMEA_vAppendUBloxChecksum(U8* f, int n)
{
    U8 a = 0, b = 0;
    for (int i = 2; i < n - 2; ++i)
    {
        a = (U8)(a + f[i]);
        b = (U8)(b + a);
    }
    f[n - 2] = a;
    f[n - 1] = b;
}

// The length comes from strlen, so the end mark is not sent. Null text sends nothing.
void T_NMEA_vTransmitConfigString(U8 u8Port, const char* pcText)
{
    if (pcText)
        (void)U_UART_bTransmitData(u8Port, reinterpret_cast<const U8*>(pcText), (int)std::strlen(pcText));
}

void T_NMEA_vTransmitConfigBinary(U8 u8Port, const U8* pu8Frame, int nLength)
{
    (void)U_UART_bTransmitData(u8Port, pu8Frame, nLength);
}

// The format may use lValue once or not at all; fixed sentences pass -1, which is then ignored. It
// must end in '*' and give at most 59 characters, or the '*' is cut off and neither checksum nor
// line end is added.
void T_NMEA_vSendSentence(U8 u8Channel, const char* pcFormat, long lValue)
{
    char s[64];
    std::snprintf(s, sizeof s - 4, pcFormat, lValue);
    T_NMEA_vAppendChecksum(s);
    T_NMEA_vTransmitConfigString(u8Channel, s);
}

// Blocks the calling task until the transmit queue of the channel is empty, for at most 50 waits
// of 100 ticks and the closing one.
void T_NMEA_vDrain(U8 u8Channel)
{
    const QUEUE q = T_NMEA_qTransmit(u8Channel);
    // Bounded: a line that never drains must not hold the task for good.
    for (int i = 0; i < 50 && L_QUEUE_Inquire(q) > 0; ++i)
        T_NMEA_vSleep(100);
    // Waited even when the queue was empty at once: an empty queue tells that nothing is left in
    // it, not that the line has gone quiet.
    T_NMEA_vSleep(100);
}

// ---- u-blox -------------------------------------------------------------------------------

void T_NMEA_vTransmitAcquisitionMode(U32 mode, BOOLEAN bStartUp, U8 ch)
{
    // The fixed modes are sent at start-up; a later call with one of them does nothing. Values
    // above HIGH_SENSITIVITY go on to the automatic choice below.
    if (mode <= HIGH_SENSITIVITY)
    {
        if (!bStartUp) return;
        const U8* f = mode == NORMAL_MODE ? kUbxNormal : mode == FAST_MODE ? kUbxFast : kUbxHighSens;
        T_NMEA_vTransmitConfigBinary(ch, f, sizeof kUbxNormal);
        g_sNmea.bStartupAutoModeFix = FALSE;
        return;
    }
    // Automatic choice: without a fix the normal frame is sent at each call, and the first later
    // call that finds a fix sends the high-sensitivity frame and raises bStartupAutoModeFix. With
    // that flag up nothing more is sent. At start-up with a fix nothing is sent either.
    if (prvFix())
    {
        if (!bStartUp && !g_sNmea.bStartupAutoModeFix)
        {
            T_NMEA_vTransmitConfigBinary(ch, kUbxHighSens, sizeof kUbxHighSens);
            g_sNmea.bStartupAutoModeFix = TRUE;
        }
    }
    else if (!g_sNmea.bStartupAutoModeFix)
        T_NMEA_vTransmitConfigBinary(ch, kUbxNormal, sizeof kUbxNormal);
}

// Brings a receiver to its working setup: reset if cold, sentence set, output rate, then the
// remaining settings. The order matters for the reset, which has to come before the settings that
// are to last.
void T_NMEA_vTransmitUBloxInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO* p)
{
    const U8 ch = prvChannel(p);
    if (ch > 2) return;
    if (eNMEAReset == NMEA_RESET_COLD)
    {
        T_NMEA_vTransmitConfigBinary(ch, kUbxColdReset, sizeof kUbxColdReset);
        // With the flag raised, the automatic mode at the end of this function sends no frame
        // after a cold reset.
        g_sNmea.bStartupAutoModeFix = TRUE;
        T_NMEA_vSleep(100);
    }
    // Sends sentences only if the rate class has changed or the velocity message is still awaited;
    // see the early return in T_NMEA_vSetupSentences.
    T_NMEA_vSetupSentences(p, NMEA_VIEW_CURRENT);
    // A frequency other than the 10 Hz constant selects the 5 Hz frame.
    prvSendFrame(ch, g_sNmea.u32UbloxGPSFreq == UBLOX_INTERNAL_GPS_10HZ ? kUbxRate10Hz : kUbxRate5Hz,
                 sizeof kUbxRate5Hz, 100);
    prvSendFrame(ch, kUbxSbas, sizeof kUbxSbas, 100);
    prvSendFrame(ch, kUbxInf, sizeof kUbxInf, 10);
    // Preset because the result of the fetch is ignored: a missing setting means the automatic
    // mode.
    U32 mode = AUTO_MODE;
    (void)H_DATABASE_bFetchU32(FCID("SNAM"), &mode, nullptr, nullptr);
    T_NMEA_vTransmitAcquisitionMode(mode, TRUE, ch);
    T_NMEA_vSleep(10);
}

// Sends the complete u-blox sentence set for the rate class stored in p->eSentenceRate, whether or
// not it has changed. T_NMEA_vSetupSentences must therefore store the new class before it calls
// this.
void T_NMEA_vSetupUBloxSentences(NMEA_PORT_INFO* p)
{
    const U8 ch = prvChannel(p);
    // A null p gives channel 0xFF and returns before bChannelIsAIS is read.
    if (ch > 2 || p->bChannelIsAIS) return; // no receiver frames to an AIS receiver
    prvSendFrame(ch, kUbxEfuseOtp, sizeof kUbxEfuseOtp, 30);
    prvSendFrame(ch, kUbxEfuseLlc, sizeof kUbxEfuseLlc, 10);
    const bool ten = g_sNmea.u32UbloxGPSFreq == UBLOX_INTERNAL_GPS_10HZ;
    const NMEA_SENTENCE_RATE r = p->eSentenceRate;
    const bool chart = r == NMEA_SENTENCE_RATE_CHART || r == NMEA_SENTENCE_RATE_UNKNOWN;
    // RMC, GGA, GSV, GSA, VTG, GLL
    static const int s_aRates[5][6] = {
        {5, 5, 10, 10, 0, 0}, // diagnostic, 5 Hz
        {5, 5, 5, 10, 0, 0},  // test, 5 Hz
        {1, 5, 0, 0, 0, 0},   // chart or unknown, 5 Hz
        {5, 10, 5, 20, 0, 0}, // diagnostic or test, 10 Hz
        {1, 10, 0, 0, 0, 0},  // chart or unknown, 10 Hz
    };
    // The numbers count navigation solutions per sentence: 5 at 5 Hz and 10 at 10 Hz both mean
    // once a second, 1 means with each solution and 0 switches the sentence off. A change of
    // output rate thus needs the matching row.
    const int* rates = ten ? s_aRates[chart ? 4 : 3]
                           : s_aRates[chart                          ? 2
                                      : r == NMEA_SENTENCE_RATE_DIAG ? 0
                                                                     : 1];
    static const char* const s_apIds[6] = {"RMC", "GGA", "GSV", "GSA", "VTG", "GLL"};
    for (int i = 0; i < 6; ++i)
    {
        char s[48];
        std::snprintf(s, sizeof s - 4, "$PUBX,40,%s,0,%d,0,0*", s_apIds[i], rates[i]);
        T_NMEA_vAppendChecksum(s);
        T_NMEA_vTransmitConfigString(ch, s);
        T_NMEA_vSleep(10);
    }
    // Built without checksum; prvSendMsgRate adds it. The last byte is the rate: 10 in the
    // diagnostic class, otherwise 0.
    const U8 pos[] = {
        0xB5, 0x62, 0x06, 0x01, 0x03, 0x00, 0x01, 0x02, (U8)(r == NMEA_SENTENCE_RATE_DIAG ? 10 : 0)};
    prvSendMsgRate(ch, pos, sizeof pos, 10);
    // The velocity message is wanted only where the course is calculated from it on the internal
    // receiver. Its rate is 1 in the chart class, 5 in the others, and 0 turns it off.
    const bool cog = p->eSourceID == ID_INTERNAL_GPS && p->bCalculateCOG;
    const U8 vr = cog ? (U8)(r == NMEA_SENTENCE_RATE_CHART ? 1 : 5) : 0;
    const U8 vel[] = {0xB5, 0x62, 0x06, 0x01, 0x06, 0x00, 0x01, 0x12, 0x00, vr, 0x00, 0x00};
    prvSendMsgRate(ch, vel, sizeof vel, 10);
    // Preset to off, so GLONASS stays disabled unless the store says otherwise.
    BOOLEAN glonass = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SGSC"), &glonass, nullptr, nullptr);
    T_NMEA_vGlonassOnOff(p, glonass);
    T_NMEA_vSleep(10);
}

// Sends the configuration of the satellite systems as one frame. The table holds GLONASS switched
// off, and the two bytes below switch it on; the other systems are the same in both cases.
void T_NMEA_vGlonassOnOff(NMEA_PORT_INFO* p, BOOLEAN bOn)
{
    const U8 ch = prvChannel(p);
    if (ch > 2 || p->bChannelIsAIS) return; // no receiver frames to an AIS receiver
    U8 f[] = {0xB5, 0x62, 0x06, 0x3E, 0x2C, 0x00, 0x00, 0x20, 0x20,
              0x05, 0x00, 0x08, 0x10, 0x00, 0x01, 0x00, 0x01, 0x01, // GPS
              0x01, 0x01, 0x03, 0x00, 0x01, 0x00, 0x01, 0x01,       // SBAS
              0x03, 0x08, 0x10, 0x00, 0x00, 0x00, 0x00, 0x01,       // BeiDou, off
              0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01,       // QZSS, off
              0x06, 0x08, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x01,       // GLONASS
              0x00, 0x00};
    if (bOn)
    {
        // The GLONASS row begins at index 42, so 46 and 48 are its fifth and seventh bytes, the
        // ones that are 0x01 in the GPS row at 14 and 16. A byte added or removed above this row
        // shifts both indexes.
        f[46] = 0x01;
        f[48] = 0x01;
    }
    // Must follow the changes above, since the sums cover those bytes.
    T_NMEA_vAppendUBloxChecksum(f, sizeof f);
    T_NMEA_vTransmitConfigBinary(ch, f, sizeof f);
}

// Sends the sentence set first and the query last, then leaves 100 ticks for the answer.
void T_NMEA_vIdentifyUBloxGPS(NMEA_PORT_INFO* p)
{
    const U8 ch = prvChannel(p);
    if (ch > 2) return;
    T_NMEA_vSetupUBloxSentences(p);
    T_NMEA_vSendSentence(ch, "$PUBX,04*", -1);
    T_NMEA_vSleep(100);
}

void T_NMEA_vHandleGPSOutputRate(void)
{
    U32 v = 0;
    // Stored before the two calls below, which both read it to choose frames and rates. If the
    // fetch fails the previous rate stays. A missing port is caught inside the calls.
    if (H_DATABASE_bFetchU32(FCID("SGPO"), &v, nullptr, nullptr)) g_sNmea.u32UbloxGPSFreq = v;
    NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo(ID_INTERNAL_GPS);
    T_NMEA_vTransmitUBloxInitialization(NMEA_RESET_HOT, p);
    T_NMEA_vIdentifyUBloxGPS(p);
}

// ---- sentence sets ------------------------------------------------------------------------

void T_NMEA_vSetupSentences(NMEA_PORT_INFO* p, S32 eView)
{
    // Disconnected and legacy ports and AIS channels get no setup.
    if (!p || p->eGPSType == GPS_TYPE_DISCONNECTED || p->eGPSType == GPS_TYPE_LEGACY || p->bChannelIsAIS)
        return;
    // The caller may leave the view open; it is then read from CVEW, with 0 when that cannot be
    // fetched.
    if (eView == NMEA_VIEW_CURRENT)
    {
        U32 v = 0;
        eView = H_DATABASE_bFetchU32(FCID("CVEW"), &v, nullptr, nullptr) ? (S32)v : 0;
    }
    NMEA_SENTENCE_RATE rate = eView == NMEA_VIEW_GPS_DIAGNOSTIC ? NMEA_SENTENCE_RATE_DIAG
                              : eView == NMEA_VIEW_INLINE_TEST  ? NMEA_SENTENCE_RATE_TEST
                                                                : NMEA_SENTENCE_RATE_CHART;
    const COMPASS_MODE mode = eView == NMEA_VIEW_GPS_DIAGNOSTIC ? COMPASS_DIAG_MODE : COMPASS_NORMAL_MODE;
    // Output on channel 2 forces the diagnostic class whatever the view. The compass mode chosen
    // above is not affected.
    if (prvChannel(p) == 2 && g_sNmea.bNmeaOutOn) rate = NMEA_SENTENCE_RATE_DIAG;
    // True until the velocity message has been seen, so that a request the receiver missed is
    // repeated at the next call even with an unchanged class.
    const bool cogPending = p->eSourceID == ID_INTERNAL_GPS && p->bCalculateCOG && !p->bReceivedVELNED;
    // Callers may call this freely: with the same class and no velocity message pending, nothing
    // is sent.
    if (rate == p->eSentenceRate && !cogPending) return;
    // Set before the switch because T_NMEA_vSetupUBloxSentences takes the class from the port, not
    // from an argument.
    p->eSentenceRate = rate;
    switch (p->eGPSType)
    {
    case GPS_TYPE_NAVMAN:
        T_NMEA_vSetupNavmanSentences(rate, p->pSerialInfo);
        break;
    case GPS_TYPE_COMPASS:
        // Posted, not sent: the mode sentence goes out when T_NMEA_vHandleCompassCommand handles
        // it.
        T_NMEA_vPostValue(CMD_ID_COMPASS_MODE_CMD, mode);
        break;
    case GPS_TYPE_UBLOX:
        T_NMEA_vSetupUBloxSentences(p);
        break;
    default:
        break;
    }
}

// ---- SiRF ---------------------------------------------------------------------------------

void T_NMEA_vSetupNavmanSentences(NMEA_SENTENCE_RATE eRate, NMEA_SERIAL_INFO* s)
{
    if (!s) return;
    // Column i of the sets below is the rate for the sentence type in entry i here, so both tables
    // must be changed together.
    static const int s_aTypes[7] = {4, 0, 3, 2, 5, 1, 7};
    static const int s_aSets[4][7] = {
        {5, 5, 10, 10, 0, 0, 5}, // A: chart or unknown
        {1, 1, 2, 2, 0, 0, 1},   // B: test, or the in-line test
        {5, 5, 5, 10, 0, 0, 5},  // C: diagnostic without a fix
        {1, 5, 0, 0, 0, 0, 0},   // D: diagnostic with a fix, or output on channel 2
    };
    // The order of the tests is the priority: the in-line test state wins over output on channel
    // 2, which wins over the rate class. A diagnostic request on channel 2 with output on gets set
    // D with or without a fix.
    int set = 0;
    if (g_sNmea.u32SystemState == STATE_INLINE_TEST)
        set = 1;
    else if (s->u8Port == 2 && g_sNmea.bNmeaOutOn)
        set = 3;
    else if (eRate == NMEA_SENTENCE_RATE_TEST)
        set = 1;
    else if (eRate == NMEA_SENTENCE_RATE_DIAG)
        set = prvFix() ? 3 : 2;
    for (int i = 0; i < 7; ++i)
    {
        char t[48];
        // The first column of set A gives "$PSRF103,04,00,05,01*", to which the checksum and line
        // end are added.
        std::snprintf(t, sizeof t - 4, "$PSRF103,%02d,00,%02d,01*", s_aTypes[i], s_aSets[set][i]);
        T_NMEA_vAppendChecksum(t);
        T_NMEA_vTransmitConfigString(s->u8Port, t);
        T_NMEA_vSleep(10);
    }
}

void T_NMEA_vTransmitNavmanInitialization(NMEA_RESET eNMEAReset, NMEA_PORT_INFO* p)
{
    const U8 ch = prvChannel(p);
    if (ch > 2) return;
    // Cold and factory resets differ in the last number of the sentence; other reset kinds skip
    // the restart and go straight to the sentences.
    if (eNMEAReset == NMEA_RESET_COLD || eNMEAReset == NMEA_RESET_FACTORY)
    {
        T_NMEA_vSendSentence(
            ch, eNMEAReset == NMEA_RESET_COLD ? "$PSRF101,0,0,0,0,0,0,12,4*" : "$PSRF101,0,0,0,0,0,0,12,8*",
            -1);
        T_NMEA_vSleep(100);
    }
    T_NMEA_vSetupSentences(p, NMEA_VIEW_CURRENT);
    T_NMEA_vSendSentence(ch, "$PSRF103,00,6,00,0*", -1);
    T_NMEA_vSleep(100);
}

// This and the two functions below return after T_NMEA_vDrain, so the request has had time to
// leave before the caller's next step.
void T_NMEA_vNavmanSwitchToBinary(NMEA_SERIAL_INFO* s)
{
    if (!s) return;
    T_NMEA_vSendSentence(s->u8Port, "$PSRF100,0,38400,8,1,0*", -1);
    T_NMEA_vDrain(s->u8Port);
}

void T_NMEA_vNavmanSwitchToNMEA(NMEA_SERIAL_INFO* s)
{
    if (!s) return;
    T_NMEA_vTransmitConfigBinary(s->u8Port, kSirfToNmea, sizeof kSirfToNmea);
    T_NMEA_vDrain(s->u8Port);
}

void T_NMEA_vNavmanEnableSBAS(NMEA_SERIAL_INFO* s)
{
    if (!s) return;
    T_NMEA_vTransmitConfigBinary(s->u8Port, kSirfSbas, sizeof kSirfSbas);
    T_NMEA_vDrain(s->u8Port);
}

// ---- eFuse programming --------------------------------------------------------------------

// Waits for the answer to the program frame (UBX 05 00 or 05 01 naming 06 41) on the internal
// queue, read here directly; 0 nothing usable came, 1 refused, 2 acknowledged.
static int prvAwaitEfuseAnswer(NMEA_PORT_INFO* p)
{
    // Borrows the receive state of the port, so it is put back to the start of a frame here, and
    // other code must not parse this port during the wait.
    RX_PARSE_INFO* r = p->pRxParseInfo;
    const QUEUE q = p->pSerialInfo->RxDataQueue;
    const U32 start = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    int syncs = 0;
    r->eReceiveState = WAITING_DOLLAR;
    r->nCharCount = 0;
    for (;;)
    {
        U16 e;
        if (L_QUEUE_Get(q, &e) != 0)
        {
            // Silence for 3000 ms gives 1, the same result as a refusal. Before that, the sleep
            // lets other tasks run while the queue is empty.
            if (H_TICK_u32ElapsedTime(start, H_TICK_u32ReadFreeRunningTimerInMilliSeconds()) >= kEfuseWaitMs)
            {
                log_me("NMEA: no eFuse answer within %u ms", (unsigned)kEfuseWaitMs);
                return 1;
            }
            T_NMEA_vSleep(10);
            continue;
        }
        // The data byte is in the low half of an entry; entries with one of bits 8 to 11 set are
        // skipped.
        if (e & 0x0F00) continue;
        const U8 b = (U8)e;
        // Changes the state only. Count, sums and length keep their values until the next 0xB5,
        // which the evaluation at the end relies on.
        auto reset = [&] { r->eReceiveState = WAITING_DOLLAR; };
        auto store = [&]
        {
            if (r->nCharCount < (int)sizeof r->sSentence) r->sSentence[r->nCharCount++] = (char)b;
        };
        // Same sums as T_NMEA_vAppendUBloxChecksum. Called from class to payload, but not for the
        // sync bytes or the received checksum.
        auto sum = [&]
        {
            r->cRunningChecksumA = (U8)(r->cRunningChecksumA + b);
            r->cRunningChecksumB = (U8)(r->cRunningChecksumB + r->cRunningChecksumA);
        };
        switch (r->eReceiveState)
        {
        case WAITING_DOLLAR:
            if (b == 0xB5)
            {
                // Counted only between frames; a 0xB5 inside a payload does not pass here.
                if (++syncs == 2) return 1; // a second frame began: no answer in the first
                r->nCharCount = 0;
                store();
                r->cRunningChecksumA = r->cRunningChecksumB = 0;
                r->eReceiveState = WAITING_SCHAR2;
            }
            break;
        case WAITING_SCHAR2:
            if (b == 0x62)
            {
                store();
                r->eReceiveState = WAITING_CLASS;
            }
            else
                reset();
            break;
        case WAITING_CLASS:
            // Frames of another class, and further down other ids, are given up at once. Their
            // remaining bytes are skipped in the first state until a 0xB5 comes.
            if (b == 0x05)
            {
                store();
                sum();
                r->eReceiveState = WAITING_ID;
            }
            else
                reset();
            break;
        case WAITING_ID:
            if (b == 0x00 || b == 0x01)
            {
                store();
                sum();
                r->eReceiveState = WAITING_LENGTH1;
            }
            else
                reset();
            break;
        case WAITING_LENGTH1:
            store();
            sum();
            r->u32LengthLSW = b;
            r->eReceiveState = WAITING_LENGTH2;
            break;
        case WAITING_LENGTH2:
            store();
            sum();
            // Low byte first: 02 00 gives 2. A length of zero has no payload and goes straight to
            // the checksum.
            r->u32Length = r->u32LengthLSW + 256u * b;
            r->eReceiveState = r->u32Length == 0 ? WAITING_CHECKSUMA : WAITING_PAYLOAD;
            // Comes after the state has been chosen, so that it overrides the choice.
            if (r->u32Length > 8) reset(); // acknowledgements carry two bytes
            break;
        case WAITING_PAYLOAD:
            store();
            sum();
            // The count includes the six bytes from sync to length: with a length of 2 the payload
            // is complete at 8.
            if ((U32)r->nCharCount == r->u32Length + 6) r->eReceiveState = WAITING_CHECKSUMA;
            break;
        case WAITING_CHECKSUMA:
            store();
            r->cGivenChecksumA = b;
            r->eReceiveState = WAITING_CHECKSUMB;
            break;
        case WAITING_CHECKSUMB:
        {
            store();
            r->cGivenChecksumB = b;
            const U8* f = reinterpret_cast<const U8*>(r->sSentence);
            log_me("Got Checksum B 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x, 0x%x\n", f[0], f[1],
                   f[2], f[3], f[4], f[5], f[6], f[7], r->cGivenChecksumA, r->cGivenChecksumB);
            log_me("pRxParse->cRunningChecksumB 0x%x, pRxParse->cGivenChecksumB 0x%x\n", r->cRunningChecksumB,
                   r->cGivenChecksumB);
            reset();
            // A length of 2 or more is required because f[6] and f[7] hold payload only then; in
            // an empty frame they are the checksum. An intact answer to some other message does
            // not end the loop.
            if (r->cGivenChecksumB == r->cRunningChecksumB && r->cGivenChecksumA == r->cRunningChecksumA &&
                r->u32Length >= 2 && f[6] == 0x06 && f[7] == 0x41)
            {
                // f[3] is the message id: 01 acknowledges, 00 refuses.
                if (f[3] == 0x01)
                {
                    log_me("Got Program ACK \n");
                    return 2;
                }
                log_me("Got Program NAK \n");
                return 1;
            }
            break;
        }
        default:
            reset();
            break;
        }
    }
}

// Reports through pMsg->Cmd: 0 when the port is unusable or not online, 1 for a refusal or no
// answer, 2 for success. The calling task is held during the wait, and it must be the one that
// reads the internal queue.
void T_NMEA_vHandleProgramEfuse(GENERIC_MESSAGE* pMsg)
{
    NMEA_PORT_INFO* p = T_NMEA_pGetPortInfo(ID_INTERNAL_GPS);
    if (!p || !p->pSerialInfo || !p->pRxParseInfo)
    {
        pMsg->Cmd = (CMD_ID)0;
        return;
    }
    const U8 ch = p->pSerialInfo->u8Port;
    log_me("Sending Program command\n");
    prvSendFrame(ch, kUbxEfuseProgram, sizeof kUbxEfuseProgram, 10);
    // The program frame has gone out by now whatever the state; only an online port is listened to
    // for the answer.
    if (p->eState != NMEA_STATE_ONLINE)
    {
        pMsg->Cmd = (CMD_ID)0;
        return;
    }
    const int result = prvAwaitEfuseAnswer(p);
    pMsg->Cmd = (CMD_ID)result;
    if (result != 2) return;
    log_me("Sending Reset command\n");
    T_NMEA_vTransmitConfigBinary(ch, kUbxEfuseReset, sizeof kUbxEfuseReset);
    (void)U_UART_bChangeBaudRate(ch, 9600);
    (void)L_QUEUE_Purge(T_NMEA_qReceive(ch));
    (void)L_QUEUE_Purge(T_NMEA_qTransmit(ch));
    // The port goes back to offline with no sentence received, so the initialization below starts
    // from a clean state, as after a first connection.
    p->eState = NMEA_STATE_OFFLINE;
    p->bSentenceReceived = FALSE;
    T_NMEA_vInitializeGPS(NMEA_RESET_HOT, p);
}

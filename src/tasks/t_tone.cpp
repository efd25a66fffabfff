// The tone task (TONETASK, started by Main) on its own thread; tasks ask for tones by mail,
// and the alarm task calls its tone-length reckoning on its own thread.
#include "tasks/t_tone.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "platform/h_tone.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/u_menu.h"
#include <sys/syscall.h>
#include <unistd.h>

// clang-format off
static const TONE_BURST toneTestBurst = {3, 2, {{{2575, 1575, 875}, 100, 0}, {{1650, 650, 250}, 200, 100},
                                                {{3500, 2500, 1500}, 100, 0}}, 1000};
// The first number is the count of pulses listed, the second how often the group is played, the
// last the pause between groups. Each pulse holds three frequencies, its length and the silence
// after it.
static const TONE_BURST toneStartBurst = {1, 1, {{{1500, 1000, 500}, 50, 0}}, 0};
static const TONE_BURST toneKeyClickGood = {1, 1, {{{1850, 850, 350}, 70, 0}}, 0};
static const TONE_BURST toneKeyClickBad = {2, 1, {{{1850, 850, 350}, 70, 0}, {{1650, 650, 250}, 110, 0}}, 10};
static const TONE_BURST toneLargeFish = {1, 4, {{{3700, 2700, 1700}, 40, 20}}, 0};
static const TONE_BURST toneSmallFish = {1, 2, {{{3300, 2300, 1300}, 40, 20}}, 0};
static const TONE_BURST toneGeneralAlert = {1, 3, {{{3300, 2300, 1300}, 150, 50}}, 0};
static const TONE_BURST toneAlarmAlert = {1, 1, {{{3300, 2300, 1300}, 150, 50}}, 0};
// clang-format on

// By TONE_SEQUENCE; none for TONE_USE_CUSTOM.
static const TONE_BURST* const s_apStandard[10] = {
    nullptr,        &toneTestBurst, &toneStartBurst, &toneKeyClickGood, &toneKeyClickBad,
    &toneLargeFish, &toneSmallFish, &toneSmallFish,  &toneGeneralAlert, &toneAlarmAlert};

static constexpr FOURCHARID STON = FCID("STON"), STMD = FCID("STMD"), CKCK = FCID("CKCK"),
                            SICE = FCID("SICE");

// These variables are the player's state and belong to the tone task's thread;
// T_TONE_u32CalculateToneLength, which the alarm task calls, must not touch them.
static TONE_PITCH s_eTonePitch = PITCH_NORMAL;
static TONE_MODE s_eToneMode = TONE_MODE_ALL;
static BOOLEAN s_bKeyclickOn = TRUE;
// The burst being played, or null when idle. It is a pointer and not a copy, so the burst must
// outlive its playing.
static const TONE_BURST* s_pCurrentBurst = nullptr;
// Index of the current pulse; it equals the pulse count once the last pulse has ended.
static U32 s_u32PulseSequence = 0;
static S32 s_u32BurstSequence = 0;
static TIMER_INFO* s_pclkTimer1 = nullptr;

// Null for TONE_USE_CUSTOM and for any id outside 1 to 9, which makes callers fall back on the
// burst supplied with the request.
static const TONE_BURST* prvStandard(TONE_SEQUENCE id)
{
    return (int)id >= 1 && (int)id <= 9 ? s_apStandard[id] : nullptr;
}

// A burst from outside never has more pulses than the record holds.
static U32 prvPulses(const TONE_BURST* b)
{
    return b->u32NumPulses > 5 ? 5 : b->u32NumPulses;
}

// A standard id wins over ptone_burst; with neither, the length is 0. toneGeneralAlert gives (150
// + 50 + 0) x 3 = 600 ticks, toneTestBurst (500 + 1000) x 2 = 3000.
U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE tone_sequence, const TONE_BURST* ptone_burst)
{
    const TONE_BURST* b = prvStandard(tone_sequence);
    if (!b) b = ptone_burst;
    if (!b) return 0;
    U32 sum = (U32)b->ticksSpaceBetweenBurstDuration;
    for (U32 i = 0; i < prvPulses(b); ++i)
        sum += (U32)(b->tone[i].ticksToneDuration + b->tone[i].ticksSpaceDuration);
    return (U32)b->s32RepeatCount * sum;
}

static F32 prvFrequency(const TONE_FREQUENCY& f)
{
    switch (s_eTonePitch)
    {
    case PITCH_HIGH:
        return f.fHigh;
    case PITCH_LOW:
        return f.fLow;
    default:
        return f.fNormal;
    }
}

// Starts the next pulse, or moves on to the next repeat or to idle. prvPlay calls it for the first
// pulse and SEMA_TIMER_TONE2 for the later ones; SEMA_TIMER_TONE1 marks the end of a pulse.
void T_TONE_vHandleTonePulseStart(void)
{
    (void)L_TIMER_Stop(s_pclkTimer1);
    // Lets an expiry that was signalled before a shutdown pass without effect.
    if (!s_pCurrentBurst) return;
    if (s_u32PulseSequence < prvPulses(s_pCurrentBurst))
    {
        const TONE_PULSE& p = s_pCurrentBurst->tone[s_u32PulseSequence];
        H_TONE_vStartTone(prvFrequency(p.sFreq));
        (void)L_TIMER_Start(s_pclkTimer1, p.ticksToneDuration, 0, SEMA_TIMER_TONE1);
        return;
    }
    // All pulses of the group are done. The counter is raised before the comparison, so a repeat
    // count of 1 plays once, and so does one of 0.
    s_u32PulseSequence = 0;
    if (++s_u32BurstSequence < s_pCurrentBurst->s32RepeatCount)
        (void)L_TIMER_Start(s_pclkTimer1, s_pCurrentBurst->ticksSpaceBetweenBurstDuration, 0,
                            SEMA_TIMER_TONE2);
    else
        s_pCurrentBurst = nullptr;
}

// toneKeyClickBad, for example, sounds for 70 ticks, pauses for 1, sounds for 110, pauses for 1,
// and then T_TONE_vHandleTonePulseStart finds no repeat left and goes idle.
static void prvPulseEnd(void)
{
    H_TONE_vStopTone();
    (void)L_TIMER_Stop(s_pclkTimer1);
    if (!s_pCurrentBurst) return;
    // A pulse without silence still gets one tick, because the next step is driven by the timer's
    // expiry.
    TICKS space = s_u32PulseSequence < 5 ? s_pCurrentBurst->tone[s_u32PulseSequence].ticksSpaceDuration : 0;
    (void)L_TIMER_Start(s_pclkTimer1, space > 0 ? space : 1, 0, SEMA_TIMER_TONE2);
    // Raised only after the silence of the pulse just ended has been read.
    s_u32PulseSequence++;
}

// Replaces whatever is playing without queueing it; callers that must not interrupt a burst check
// for idle first.
static void prvPlay(const TONE_BURST* b)
{
    if (s_pCurrentBurst)
    {
        // A replaced tone ends at once, and an expiry of its timer already signalled must not
        // step the new one.
        H_TONE_vStopTone();
        (void)L_TIMER_Stop(s_pclkTimer1);
        (void)L_SEMA_SetPending(SEMA_TIMER_TONE1);
        (void)L_SEMA_SetPending(SEMA_TIMER_TONE2);
    }
    // Both counters must be back at 0 before the first pulse starts, or the new burst would begin
    // in the middle.
    s_pCurrentBurst = b;
    s_u32PulseSequence = 0;
    s_u32BurstSequence = 0;
    T_TONE_vHandleTonePulseStart();
}

// Silent mode drops alarm tones too. A custom burst is kept by pointer while its mail is released
// straight afterwards, so the sender must leave it in place until it has played out.
static void prvPlayTone(const MSG_PLAY_TONE* m)
{
    if (s_eToneMode == TONE_MODE_SILENT) return;
    if (s_eToneMode == TONE_MODE_ALARMS_ONLY && !m->bAlarmTone) return;
    const TONE_BURST* b = prvStandard(m->StandardToneID);
    if (!b) b = m->pCustomTone;
    if (b) prvPlay(b);
}

static void prvNewData(const MESSAGE_NEW_DATA* m)
{
    if (!m->bValid) return;
    const U32 v = m->dbValue.u32Value;
    if (m->FourCharId == CKCK)
        s_bKeyclickOn = m->dbValue.bValue ? TRUE : FALSE;
    else if (m->FourCharId == STON)
    {
        // A value out of range is corrected in the database only, 0 to the high end and others to
        // the low one; s_eTonePitch does not change here.
        if (v < PITCH_HIGH || v > PITCH_LOW)
            (void)H_DATABASE_bUpdateValueU32(STON, v == 0 ? PITCH_HIGH : PITCH_LOW, P_NORMAL);
        else if (v != (U32)s_eTonePitch)
        {
            // A real change of pitch plays the test burst as a sample, in alarms-only mode as
            // well. An unchanged value stays quiet.
            s_eTonePitch = (TONE_PITCH)v;
            if (s_eToneMode != TONE_MODE_SILENT) prvPlay(&toneTestBurst);
        }
    }
    else if (m->FourCharId == STMD && v <= TONE_MODE_ALL)
        s_eToneMode = (TONE_MODE)v;
}

static void prvMessages(void)
{
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_TONE))
    {
        switch (m->Cmd)
        {
        case CMD_ID_PLAY_TONE:
            prvPlayTone(reinterpret_cast<MSG_PLAY_TONE*>(m));
            break;
        case CMD_ID_NEW_DATA:
            prvNewData(reinterpret_cast<MESSAGE_NEW_DATA*>(m));
            break;
        // Only the database is written; the task's own pitch and mode follow when the subscribed
        // changes come back as mail.
        case CMD_ID_RESET_POS:
            (void)H_DATABASE_bUpdateValueU32(STON, PITCH_NORMAL, P_NORMAL);
            (void)H_DATABASE_bUpdateValueU32(STMD, TONE_MODE_ALL, P_NORMAL);
            break;
        case CMD_ID_SHUTDOWN:
            // Silence for good: no pulse of a playing burst starts again.
            H_TONE_vStopTone();
            (void)L_TIMER_Stop(s_pclkTimer1);
            // With no current burst, neither timer semaphore can start another pulse.
            s_pCurrentBurst = nullptr;
            break;
        default:
            break;
        }
        H_MEMORY_vDumpMail(m);
    }
}

static void prvSubscribe(FOURCHARID id)
{
    (void)H_DATABASE_bRegisterForDataWithConditions(id, M_TONE, TRUE, FALSE, FALSE);
}

void T_TONE_vMain(void)
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, (long)syscall(SYS_gettid));
    H_TONE_vInit();
    U_TASKMBOX_vPublish(FCID("TTON"), M_TONE, "Somebody else registered the Tone Task Maibox");

    (void)H_DATABASE_bUpdateEverythingU32(STON, PITCH_NORMAL, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    (void)H_DATABASE_bUpdateEverythingU32(STMD, TONE_MODE_ALL, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                          DB_NEVER_EXPIRES);
    // Subscribed before they are read, so that a change in between still arrives.
    prvSubscribe(STON);
    prvSubscribe(STMD);
    U32 v = PITCH_NORMAL;
    // If the stored pitch is missing or out of range, s_eTonePitch keeps PITCH_NORMAL.
    if (H_DATABASE_bFetchU32(STON, &v, nullptr, nullptr) && v >= PITCH_HIGH && v <= PITCH_LOW)
        s_eTonePitch = (TONE_PITCH)v;
    if (H_DATABASE_bFetchU32(STMD, &v, nullptr, nullptr) && v <= TONE_MODE_ALL)
        s_eToneMode = (TONE_MODE)v;
    else
    {
        // An unusable mode falls back to all sounds and is written back, so the menu and the task
        // agree.
        s_eToneMode = TONE_MODE_ALL;
        (void)H_DATABASE_bUpdateValueU32(STMD, TONE_MODE_ALL, P_NORMAL);
    }
    prvSubscribe(SICE);
    // Key clicks are switched on at each start, whatever CKCK held before.
    s_bKeyclickOn = TRUE;
    (void)H_DATABASE_bUpdateEverythingBoolean(CKCK, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    prvSubscribe(CKCK);
    static const DB_TEXT_TABLE s_aPitches[] = {High, Medium, Low};
    // Values and texts are paired by position, so the arrays must keep the same order and length;
    // the same goes for the modes below.
    static const U32 s_aPitchValues[] = {PITCH_HIGH, PITCH_NORMAL, PITCH_LOW};
    static const DB_TEXT_TABLE s_aModes[] = {No_Sounds, Alarms_Only, All_Sounds};
    static const U32 s_aModeValues[] = {0, 1, 2};
    (void)U_MENU_bRegisterMainSelectorMenu(Alarm_Tone, Alarms, MENU_TONE_FREQUENCY, STON, 3, s_aPitches,
                                           s_aPitchValues, M_BASIC);
    (void)U_MENU_bRegisterMainSelectorMenu(Sound_Control, Setup, MENU_TONE_MODE, STMD, 3, s_aModes,
                                           s_aModeValues, M_ADVANCED);

    // Must come before the first prvPlay, which starts this timer.
    s_pclkTimer1 = L_TIMER_Allocate();
    if (s_eToneMode == TONE_MODE_ALL) prvPlay(&toneStartBurst);

    // The list ends with 0. A semaphore added here also needs a case in the switch below.
    static const SEMA s_aWait[] = {SEMA_MBOX_TONE,         SEMA_TIMER_TONE1,      SEMA_TIMER_TONE2,
                                   SEMA_KEYCLICK_GOOD,     SEMA_KEYCLICK_BAD,     SEMA_FISH_ALARM_LARGE,
                                   SEMA_FISH_ALARM_MEDIUM, SEMA_FISH_ALARM_SMALL, 0};
    for (;;)
    {
        const ERC sema = L_SEMA_WaitMultiple(s_aWait);
        // Key clicks and fish tones are dropped, not kept for later, while a burst plays; tones
        // asked for by mail replace it instead.
        const bool bIdle = s_pCurrentBurst == nullptr;
        switch (sema)
        {
        case SEMA_MBOX_TONE:
            prvMessages();
            break;
        case SEMA_TIMER_TONE1:
            prvPulseEnd();
            break;
        case SEMA_TIMER_TONE2:
            T_TONE_vHandleTonePulseStart();
            break;
        case SEMA_KEYCLICK_GOOD:
        case SEMA_KEYCLICK_BAD:
            // Key clicks need the all-sounds mode as well as CKCK; the fish tones below also sound
            // in alarms-only mode.
            if (bIdle && s_bKeyclickOn && s_eToneMode == TONE_MODE_ALL)
                prvPlay(sema == SEMA_KEYCLICK_GOOD ? &toneKeyClickGood : &toneKeyClickBad);
            break;
        case SEMA_FISH_ALARM_LARGE:
        case SEMA_FISH_ALARM_MEDIUM:
        case SEMA_FISH_ALARM_SMALL:
            if (bIdle && s_eToneMode != TONE_MODE_SILENT)
                prvPlay(sema == SEMA_FISH_ALARM_LARGE ? &toneLargeFish : &toneSmallFish);
            break;
        default:
            break;
        }
    }
}

// Tone task: plays bursts of up to five pulses on the buzzer for key clicks, fish alarms,
// alarms and other tones, at the user's pitch and within the sound mode.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/message.h"

struct TONE_FREQUENCY
{
    F32 fHigh, fNormal, fLow; // Hz
};

struct TONE_PULSE
{
    TONE_FREQUENCY sFreq;
    TICKS ticksToneDuration;  // ms
    TICKS ticksSpaceDuration; // ms of silence after the tone
};

struct TONE_BURST
{
    U32 u32NumPulses; // 1..5
    S32 s32RepeatCount;
    TONE_PULSE tone[5];
    TICKS ticksSpaceBetweenBurstDuration; // ms
};

enum TONE_SEQUENCE
{
    TONE_USE_CUSTOM = 0,
    TONE_TEST,
    TONE_START,
    TONE_KEYCLICK_GOOD,
    TONE_KEYCLICK_BAD,
    TONE_LARGE_FISH,
    TONE_MEDIUM_FISH,
    TONE_SMALL_FISH,
    TONE_GENERAL_ALERT,
    TONE_ALARM_ALERT
};

enum TONE_PITCH
{
    PITCH_HIGH = 1,
    PITCH_NORMAL = 2,
    PITCH_LOW = 3
};

enum TONE_MODE
{
    TONE_MODE_SILENT = 0,
    TONE_MODE_ALARMS_ONLY = 1,
    TONE_MODE_ALL = 2
};

// Cmd CMD_ID_PLAY_TONE; the sender keeps a custom burst alive while it plays.
struct MSG_PLAY_TONE
{
    GENERIC_MESSAGE Header;
    U32 u32Priority;
    TONE_SEQUENCE StandardToneID;
    const TONE_BURST* pCustomTone;
    BOOLEAN bAlarmTone;
};

// Length in ms of a standard tone (1..9), else of the custom burst (0 for none):
// repeats x (all tone and space durations + the space between bursts once).
U32 T_TONE_u32CalculateToneLength(TONE_SEQUENCE tone_sequence, const TONE_BURST* ptone_burst);
void T_TONE_vHandleTonePulseStart(void);
void T_TONE_vMain(void);

// Transmit settings as the sonar coprocessor writes them into each receive frame: packed,
// little-endian, the same layout in memory as on the wire, so a plain copy fills them.
//
// Receive frame:
//   offset 0   4 bytes  frame header (not read here)
//   offset 4   31 bytes TX_SEQUENCE that produced the frame
//   offset 35  3 x (noise frames + receive frames) bytes: sample frames of 3 bytes, one per
//              channel 0, 1, 2; the noise frames first, then the receive frames.
#pragma once
#include "lsvc/l_types.h"
#include <cstddef>

#pragma pack(push, 1)
struct TX_PULSE
{
    U16 u16TxFreq;
    U8 u8TxCycles;
    U8 eTxMode;
    U8 u8TxOutput;
    U8 bDutyCycle; // a flag of one byte on the wire
};

struct TX_SEQUENCE
{
    TX_PULSE TxPulse[3];
    U8 eTxPower0;
    U8 eTxPower1;
    U8 u8Tx0Level;
    U8 u8Tx1Level;
    U8 u8PingRate;
    U16 u16Samples;
    U16 u16NoiseSamples;
    U8 bRxFrequency;
    U8 bBandwidth;
    U8 bRxEnable;
    U8 bTxFail; // a flag of one byte on the wire
};
#pragma pack(pop)

static_assert(sizeof(TX_PULSE) == 6, "TX_PULSE is 6 bytes on the wire");
static_assert(sizeof(TX_SEQUENCE) == 31, "TX_SEQUENCE is 31 bytes on the wire");
static_assert(offsetof(TX_SEQUENCE, TxPulse) == 0 && offsetof(TX_SEQUENCE, eTxPower0) == 18 &&
                  offsetof(TX_SEQUENCE, eTxPower1) == 19 && offsetof(TX_SEQUENCE, u8Tx0Level) == 20 &&
                  offsetof(TX_SEQUENCE, u8Tx1Level) == 21 && offsetof(TX_SEQUENCE, u8PingRate) == 22 &&
                  offsetof(TX_SEQUENCE, u16Samples) == 23 && offsetof(TX_SEQUENCE, u16NoiseSamples) == 25 &&
                  offsetof(TX_SEQUENCE, bRxFrequency) == 27 && offsetof(TX_SEQUENCE, bBandwidth) == 28 &&
                  offsetof(TX_SEQUENCE, bRxEnable) == 29 && offsetof(TX_SEQUENCE, bTxFail) == 30,
              "TX_SEQUENCE field offsets are those of the wire");

// Offsets of the parts of a receive frame.
constexpr U32 S_COPROC_TX_SEQUENCE_OFFSET = 4;
constexpr U32 S_COPROC_DATA_OFFSET = 35;

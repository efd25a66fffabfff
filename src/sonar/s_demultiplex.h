// Takes one receive frame of the sonar coprocessor apart: the transmit settings that made it
// and the sample lines of its three channels. Call S_DEMULTIPLEX_bExtractTxSequence first (it
// yields the data start), then S_DEMULTIPLEX_vGetExtractRxData once per wanted channel. The
// frame length is checked on every call, so a frame cut short is refused, never read past.
#pragma once
#include "lsvc/l_types.h"
#include "sonar/s_coproc.h"

// Copies the 31 bytes at frame offset 4 into *pTxSequence and points *ppau8StartOfData 35
// bytes past the frame start. FALSE, and nothing written, for a frame shorter than 35 bytes.
BOOLEAN S_DEMULTIPLEX_bExtractTxSequence(const U8* pau8ReceivedCoprocData, U32 u32FrameLength,
                                         TX_SEQUENCE* pTxSequence, U8** ppau8StartOfData);

// Copies channel u8Channel (0..2) of the frame whose data starts at pau8StartOfData: first
// u16NoiseSamples noise samples into pau8Noise, then u32RxSamples receive samples into
// pau8SonarData (either line may be null; the receive data always follows all noise frames).
// The lines must hold their counts. TRUE when copied; FALSE, nothing copied, when the frame of
// u32FrameLength bytes does not hold 35 + 3 x (noise + receive) bytes or the channel is not
// 0..2.
BOOLEAN S_DEMULTIPLEX_vGetExtractRxData(const U8* pau8StartOfData, U32 u32FrameLength, U8 u8Channel,
                                        U16 u16NoiseSamples, U32 u32RxSamples, U8* pau8Noise,
                                        U8* pau8SonarData);

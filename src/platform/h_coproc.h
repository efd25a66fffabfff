// Analogue inputs (battery voltage, external and transducer temperature) and the sonar
// coprocessor, which this platform lacks (its calls are stubs but for the reset script).
#pragma once
#include "lsvc/l_types.h"

enum COPROC_DATA_DIRECTION
{
    COPROC_READ = 0,
    COPROC_WRITE = 1
};

// Opens the analogue devices not yet open; each one missing is logged and disables all
// analogue reading (opt_noadc). Safe to call again.
void H_COPROC_vInitialize(void);
// Where the samples go: input 0 battery, 1 external, 2 transducer temperature, each value
// shifted left by 4. The ADC task registers its store writer before the first reading.
void H_COPROC_vRegisterPublish(void (*pfnPublish)(U32 u32Input, U32 u32Value));
// At most every 500 ms (the first call always): one sample of each device, handed to the
// registered publisher (the ADC task publishes AD05 battery, AD00 external, AD02 transducer).
// ADC task only.
void H_COPROC_vReadAdcInputs(void);
// Runs the coprocessor reset script of the data directory and waits for it.
void H_COPROC_vRefresh(void);
void H_COPROC_vSimulate(BOOLEAN bSimulate);
S32 H_COPROC_s32Transfer(U8* pau8Data, U32 u32TransferSize, COPROC_DATA_DIRECTION eDirection); // -1
BOOLEAN H_COPROC_bCoprocessorReady(void);                                                      // FALSE

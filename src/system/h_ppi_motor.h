// Position keeper of a rotating (PPI) sonar head: 1600 steps per turn. All calls take
// RES_PPI_MOTOR. Nothing in this build has such a head.
#pragma once
#include "lsvc/l_types.h"

void H_PPI_MOTOR_vInitialize(void);
// Moves by s32Steps (forward when clockwise) modulo 1600 and returns the new position;
// unchanged while not sweeping. The direction is reported through pbClockwise (may be null).
S32 H_PPI_MOTOR_s32Step(S32 s32Steps, BOOLEAN* pbClockwise);
void H_PPI_MOTOR_vSetSweepArea(S32 s32StartSweep, S32 s32SweepRange);
void H_PPI_MOTOR_vSweepAreaStart(void);
void H_PPI_MOTOR_vReturnFullSweep(void);
void H_PPI_MOTOR_vMoveToSidePosition(void);
void H_PPI_MOTOR_vTurningDirection(BOOLEAN bClockwise);
BOOLEAN H_PPI_MOTOR_bIsTurningClockwise(void);
void H_PPI_MOTOR_vStartSweeping(BOOLEAN bStatus);
void H_PPI_MOTOR_vSetPositionAndLimit(S32 s32RightEdge, S32 s32Range);

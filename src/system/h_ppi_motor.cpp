// Position keeper of a rotating sonar head, under RES_PPI_MOTOR on the caller's thread;
// nothing in this build has one.
#include "system/h_ppi_motor.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "system/h_database.h"

constexpr S32 PPI_STEPS = 1600;
constexpr S32 PPI_SIDE_POSITION = 1200;

static S32 s_s32CurrentPPIPosition = 0;
static BOOLEAN s_bRotatingClockwise = FALSE;
static BOOLEAN s_bIsSweeping = TRUE;
static BOOLEAN s_bInitialized = FALSE;
static BOOLEAN s_bSweepAreaOn = FALSE;
static S32 s_s32SweepAreaStart = -1800;
static S32 s_s32SweepAreaRange = 0;
static S32 s_s32SweepStep = 0;
static U32 s_u32StepFactor = 0;
static U32 s_u32CurrentRotationCount = 0;

void H_PPI_MOTOR_vInitialize(void)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    (void)H_DATABASE_bFetchU32(FCID("SSPA"), nullptr, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("SSPS"), &s_u32StepFactor, nullptr, nullptr);
    s_bRotatingClockwise = TRUE;
    s_s32CurrentPPIPosition = PPI_SIDE_POSITION;
    s_bInitialized = TRUE;
}

S32 H_PPI_MOTOR_s32Step(S32 s32Steps, BOOLEAN* pbClockwise)
{
    // The guard stays held while vInitialize takes RES_PPI_MOTOR again, so this relies on the
    // mutex letting its owner re-enter.
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    // A stopped head returns before the lazy set-up and leaves *pbClockwise unwritten.
    if (!s_bIsSweeping) return s_s32CurrentPPIPosition;
    if (!s_bInitialized) H_PPI_MOTOR_vInitialize();
    S32 p = s_s32CurrentPPIPosition + (s_bRotatingClockwise ? s32Steps : -s32Steps);
    p %= PPI_STEPS;
    // The remainder keeps the sign of p, so a negative one is lifted back into 0..1599: 1200 + 500
    // gives 100, while 100 - 300 gives -200 and then 1400.
    if (p < 0) p += PPI_STEPS;
    s_s32CurrentPPIPosition = p;
    if (pbClockwise) *pbClockwise = s_bRotatingClockwise;
    return p;
}

void H_PPI_MOTOR_vSetSweepArea(S32 s32StartSweep, S32 s32SweepRange)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    s_s32SweepAreaStart = s32StartSweep;
    s_s32SweepAreaRange = s32SweepRange;
    // Stored as given, without wrapping; the next step reduces it. Initialize first, or the first
    // step replaces this position with 1200 and the direction with clockwise.
    s_s32CurrentPPIPosition = s32StartSweep;
    s_bRotatingClockwise = FALSE;
    s_bSweepAreaOn = TRUE;
}

void H_PPI_MOTOR_vSweepAreaStart(void)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    // Each call reverses the direction, so the first one after vSetSweepArea turns clockwise.
    s_bRotatingClockwise = s_bRotatingClockwise ? FALSE : TRUE;
}

void H_PPI_MOTOR_vReturnFullSweep(void)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    s_bSweepAreaOn = FALSE;
    s_s32SweepAreaStart = -1800;
    s_s32SweepAreaRange = s_s32SweepStep = 0;
    s_u32CurrentRotationCount = 0;
    // Puts the head back at 1200, turning clockwise; a stopped head stays stopped.
    H_PPI_MOTOR_vInitialize();
}

void H_PPI_MOTOR_vMoveToSidePosition(void)
{
    H_PPI_MOTOR_vInitialize();
}

void H_PPI_MOTOR_vTurningDirection(BOOLEAN bClockwise)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    s_bRotatingClockwise = bClockwise;
}

BOOLEAN H_PPI_MOTOR_bIsTurningClockwise(void)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    return s_bRotatingClockwise;
}

void H_PPI_MOTOR_vStartSweeping(BOOLEAN bStatus)
{
    L_MUTEX_Guard g(RES_PPI_MOTOR);
    // Position and direction survive a stop, so stepping resumes from them.
    s_bIsSweeping = bStatus;
}

void H_PPI_MOTOR_vSetPositionAndLimit(S32, S32) {}

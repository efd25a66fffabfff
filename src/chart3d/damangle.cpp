// The relief engine's integer sine and cosine tables, built once on the 3D chart task's thread
// when the engine starts; read by its camera and the engine's calls.
#include "chart3d/DamAngle.h"
#include <cmath>

int32_t sinTable[512];
int32_t cosTable[512];
static int initialized = 0;

// Rounded half away from zero.
static int32_t nRound(double v)
{
    return v > 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

void InitCosSinTables(void)
{
    if (initialized) return;
    for (int i = 0; i < 512; ++i)
    {
        const double a = i * 2.0 * M_PI / 512.0;
        cosTable[i] = nRound(64.0 * std::cos(a));
        sinTable[i] = nRound(64.0 * std::sin(a));
    }
    initialized = 1;
}

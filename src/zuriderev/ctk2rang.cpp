// Range calculations on a map context (as far as the view placement needs them).
#include "zuriderev/gp2chart.h"
#include <cmath>

namespace
{
// Grid steps in minutes of arc by trunc(log2 range) + 3, for -3 .. 16 and above.
constexpr double s_adGridStepTable[20] = {0.1, 0.1, 0.2, 0.5, 1,   2,    2,    5,    10,   20,
                                          60,  60,  120, 300, 600, 1200, 1200, 2400, 2400, 2400};
} // namespace

double ch2_RoundGridStep(double range)
{
    const double a = std::fabs(range);
    if (!(a > 2.220446049250313e-16)) return (double)(float)s_adGridStepTable[0];
    double e = std::trunc(std::log(a) * 1.4426950420544162);
    e = std::fmin(std::fmax(e, -3.0), 17.0) + 3.0;
    const int index = e > 19.0 ? 19 : (int)e;
    return (double)(float)s_adGridStepTable[index];
}

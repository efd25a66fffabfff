// Magnetic variation from the built-in field models, on the caller's thread: the NMEA
// parser and the navigation task's tracks.
#include "position/magvar.h"
#include "position/magvar_models.h"
#include <cmath>

namespace
{
// Evaluates a spherical-harmonic field model at one place and time and returns the angle between
// true and magnetic north. ModelFor picks the coefficient set and the years to extrapolate it;
// dMagneticVariation then turns the position into geocentric terms, sums the field over degree and
// order, and rotates the sum back. All working arrays are locals, so calls share nothing but
// constant data.
constexpr int N = MAGVAR_MAX_DEGREE + 1;
constexpr double YEARS_PER_SECOND = 3.168876464081849e-8; // one year = 31 556 925.9747 s
constexpr double DTR = 3.14159265359 / 180.0;
constexpr double A = 6378.137, B = 6356.7523142, RE = 6371.2;

// The model for a date and the years from its epoch, within its five years.
const MAGVAR_MODEL& ModelFor(double year, double* pdt)
{
    const MAGVAR_MODEL* m = &g_aMagvarModels[0];
    // Relies on the table running oldest first: the last epoch not after the date wins.
    for (const MAGVAR_MODEL& cand : g_aMagvarModels)
        if (year >= cand.dEpoch) m = &cand;
    double dt = year - m->dEpoch;
    if (dt < 0) dt = 0;
    if (dt > MAGVAR_MODEL_YEARS) dt = MAGVAR_MODEL_YEARS;
    *pdt = dt;
    return *m;
}
} // namespace

double dMagneticVariation(double alt, double lat, double lon, U32 u32time)
{
    double dt;
    const MAGVAR_MODEL& mdl = ModelFor(1970.0 + u32time * YEARS_PER_SECOND, &dt);

    // Recursion constants.
    double k[N][N] = {};
    // k[m][n] weights the term two degrees back: k[0][2] is 1 / 3, and k[n - 1][n] is 0.
    for (int n = 1; n < N; ++n)
        for (int m = 0; m <= n; ++m)
            if (n > 1) k[m][n] = (double)((n - 1) * (n - 1) - m * m) / (double)((2 * n - 1) * (2 * n - 3));
    k[1][1] = 0;

    const double a2 = A * A, b2 = B * B, c2 = a2 - b2, a4 = a2 * a2, b4 = b2 * b2, c4 = a4 - b4;
    double rlon = lon * DTR, rlat = lat * DTR;
    double srlon = std::sin(rlon), srlat = std::sin(rlat), crlon = std::cos(rlon), crlat = std::cos(rlat);
    double srlat2 = srlat * srlat, crlat2 = crlat * crlat;

    // Geodetic to spherical coordinates.
    double q = std::sqrt(a2 - c2 * srlat2);
    double q1 = alt * q;
    double q2 = ((q1 + a2) / (q1 + b2)) * ((q1 + a2) / (q1 + b2));
    // ct and st are the cosine and sine of the geocentric colatitude. At a pole ct * ct rounds to
    // 1, making st exactly 0, which the tests below look for.
    double ct = srlat / std::sqrt(q2 * crlat2 + srlat2);
    double st = std::sqrt(1.0 - ct * ct);
    double r2 = alt * alt + 2.0 * q1 + (a4 - c4 * srlat2) / (q * q);
    double r = std::sqrt(r2);
    double d = std::sqrt(a2 * crlat2 + b2 * srlat2);
    // ca and sa describe the small angle between the geodetic and geocentric verticals; at
    // latitude 0 they are 1 and 0, so the final rotation changes nothing.
    double ca = (alt + d) / r;
    double sa = c2 * crlat * srlat / (r * d);

    double sp[N] = {}, cp[N] = {};
    cp[0] = 1.0;
    sp[1] = srlon;
    cp[1] = crlon;
    for (int m = 2; m < N; ++m)
    {
        sp[m] = sp[1] * cp[m - 1] + cp[1] * sp[m - 1];
        cp[m] = cp[1] * cp[m - 1] - sp[1] * sp[m - 1];
    }

    double p[N][N] = {}, dp[N][N] = {}, pp[N] = {};
    p[0][0] = 1.0;
    pp[0] = 1.0;
    double aor = RE / r, ar = aor * aor;
    double br = 0, bt = 0, bp = 0, bpp = 0;
    for (int n = 1; n < N; ++n)
    {
        // ar starts as the square of RE / r, so here it becomes the power n + 2.
        ar *= aor;
        for (int m = 0; m <= n; ++m)
        {
            // Values build on degrees n - 1 and n - 2, so n must ascend; p[1][1] comes out as st
            // and dp[1][1] as ct.
            if (n == m)
            {
                p[m][n] = st * p[m - 1][n - 1];
                dp[m][n] = st * dp[m - 1][n - 1] + ct * p[m - 1][n - 1];
            }
            else if (n == 1 && m == 0)
            {
                p[m][n] = ct * p[m][n - 1];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1];
            }
            else
            {
                if (m > n - 2)
                {
                    p[m][n - 2] = 0;
                    dp[m][n - 2] = 0;
                }
                p[m][n] = ct * p[m][n - 1] - k[m][n] * p[m][n - 2];
                dp[m][n] = ct * dp[m][n - 1] - st * p[m][n - 1] - k[m][n] * dp[m][n - 2];
            }
            double g = mdl.c[m][n] + dt * mdl.cd[m][n];
            // Order 0 has no h; its column would be -1.
            double h = m != 0 ? mdl.c[n][m - 1] + dt * mdl.cd[n][m - 1] : 0.0;
            double par = ar * p[m][n];
            double temp1 = g * cp[m] + h * sp[m];
            double temp2 = g * sp[m] - h * cp[m];
            bt -= ar * temp1 * dp[m][n];
            bp += (double)m * temp2 * par;
            br += (double)(n + 1) * temp1 * par;
            // At a geographic pole the longitude component needs its own recursion.
            if (st == 0.0 && m == 1)
            {
                pp[n] = n == 1 ? pp[n - 1] : ct * pp[n - 1] - k[m][n] * pp[n - 2];
                bpp += (double)m * temp2 * ar * pp[n];
            }
        }
    }
    // The east sum still needs dividing by st, which at a pole would be a division by zero.
    bp = st == 0.0 ? bpp : bp / st;
    // Back to the geodetic frame.
    double bx = -bt * ca - br * sa;
    double by = bp;
    return std::atan2(by, bx) * (180.0 / 3.14159265359);
}

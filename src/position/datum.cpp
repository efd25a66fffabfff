// Map datum shifts and the datum in use, on the caller's thread: the NMEA parser, the cursor,
// tracks, the chart info and the edit dialogs.
#include "position/datum.h"
#include "lsvc/l_utils.h"
#include "system/datadict.h"
#include "system/h_database.h"
#include <atomic>
#include <cmath>

namespace
{
constexpr double DEG_TO_RAD = 0.017453292519943295;
constexpr double RAD_TO_DEG = 57.29577951308232;
// The da and df columns of the datum table are differences from these two figures, and
// datum_Molodensky subtracts them again to get back the local ellipsoid. Changing one side alone
// would skew the shifts.
constexpr double WGS84_A = 6378137.0;
constexpr double WGS84_F = 0.00335281066474748;

// da is 6378137 - 6378388 = -251, and df is (1/298.257223563 - 1/297) x 10000, about -0.1419. The
// three zeros are placeholders that Row replaces with the datum's own dx, dy and dz.
constexpr ELLIPSOID_DELTAS INTL = {-251, -0.14192702, 0, 0, 0};
constexpr ELLIPSOID_DELTAS CLARKE66 = {-69.4, -0.37264639, 0, 0, 0};

constexpr GEODETIC_DATUM Row(DATUM_PLANE d, ELLIPSOID e, ELLIPSOID_DELTAS base, double dx, double dy,
                             double dz)
{
    return {d, e, {base.da, base.df, dx, dy, dz}};
}

// These datums bypass Shift altogether, so their longitude is copied as it stands: 190 stays 190,
// where a datum outside this list would return -170 after a zero shift.
bool IsIdentity(DATUM_PLANE dp)
{
    return dp == DATUM_WGS_84 || dp == DATUM_Ghana || dp == DATUM_Montjong_Lowe ||
           dp == DATUM_Sierra_Leone_1960;
}

// The shift of a position for datum dp, by the table's rule: the first entry that names it,
// or the end entry's zero shift.
POSITION_DELTAS Shift(DATUM_PLANE dp, double latDeg, double lonDeg)
{
    // The scan needs the end entry: NO_MORE_DATUMS is greater than DATUM_Zanderij, so the loop
    // stops there for a datum that has no row. Without that entry it would run off the table.
    const GEODETIC_DATUM* p = GeodeticDatum;
    while (p->datum != dp && p->datum <= DATUM_Zanderij)
        ++p;
    // Only the deltas are filled in; datum_Molodensky derives the ellipsoid from them and does not
    // read ellipsoidSpec. The altitude is taken as 0, and both callers drop the height shift.
    DATUM_INFO info = {};
    info.deltas = p->deltas;
    GEODETIC_POSITION in = {latDeg * DEG_TO_RAD, lonDeg * DEG_TO_RAD, 0.0};
    POSITION_DELTAS out = {};
    datum_Molodensky(&info, &in, &out);
    return out;
}

double NormaliseLon(double lon)
{
    if (lon > 180.0) lon -= 360.0;
    if (lon <= -180.0) lon += 360.0;
    return lon;
}

// Shared by the tasks that call datum_eCurrentDatum, hence atomic. The accepted datum is held here
// so that a failed fetch or a refused setting still has an answer.
std::atomic<int> s_nAcceptedDatum{DATUM_WGS_84};
// Remembers just the latest refused value, to keep a bad setting from logging on each call. The
// sequence 40, 40, 41, 40 logs three times.
std::atomic<U32> s_u32LastRefused{0xFFFFFFFFu};
} // namespace

// Row n holds the datum numbered n, for 0 to 29, and datum_eCurrentDatum relies on this when it
// accepts a setting by comparing it with DATUM_TABLE_COUNT. A new datum therefore needs its enum
// number, its row and the count changed together, with the end entry kept last.
const GEODETIC_DATUM GeodeticDatum[DATUM_TABLE_COUNT + 1] = {
    Row(DATUM_WGS_84, _WGS_84, {0, 0, 0, 0, 0}, 0, 0, 0),
    Row(DATUM_Chatham_1971, _INTERNATIONAL, INTL, 175, -38, 113),
    Row(DATUM_European_1950_mean, _INTERNATIONAL, INTL, -87, -98, -121),
    Row(DATUM_European_1979_mean, _INTERNATIONAL, INTL, -86, -98, -119),
    Row(DATUM_Ireland_1965, _MODIFIED_AIRY, {796.811, 0.11960023, 0, 0, 0}, 506, -122, 611),
    Row(DATUM_Ordnance_Survey_of_Great_Britain_36, _AIRY, {573.604, 0.11960023, 0, 0, 0}, 375, -111, 431),
    Row(DATUM_Rome_1940, _INTERNATIONAL, INTL, -225, -65, 9),
    Row(DATUM_Australian_Geodetic_1966, _AUSTRALIAN_NATIONAL, {-23, -0.00081204, 0, 0, 0}, -133, -48, 148),
    Row(DATUM_Australian_Geodetic_1984, _AUSTRALIAN_NATIONAL, {-23, -0.00081204, 0, 0, 0}, -134, -48, 149),
    Row(DATUM_Swiss_CH_1903, _BESSEL_1841, {739.845, 0.10037483, 0, 0, 0}, 674, 15, 405),
    Row(DATUM_Bermuda_1957, _CLARKE_1866, CLARKE66, -73, 213, 296),
    Row(DATUM_Cape_Canaveral_Mean, _CLARKE_1866, CLARKE66, -2, 151, 181),
    Row(DATUM_Geodetic_Datum_1949, _INTERNATIONAL, INTL, 84, -22, 209),
    Row(DATUM_LC_5_Astro, _CLARKE_1866, CLARKE66, 42, 124, 147),
    Row(DATUM_North_American_1927_Alaska, _CLARKE_1866, CLARKE66, -5, 135, 172),
    Row(DATUM_North_American_1927_Bahamas, _CLARKE_1866, CLARKE66, -4, 154, 178),
    Row(DATUM_North_American_1927_Canada_Mean, _CLARKE_1866, CLARKE66, -10, 158, 187),
    Row(DATUM_North_American_1927_Canal_Zone, _CLARKE_1866, CLARKE66, 0, 125, 201),
    Row(DATUM_North_American_1927_Carribean, _CLARKE_1866, CLARKE66, -3, 142, 183),
    Row(DATUM_North_American_1927_Central_America, _CLARKE_1866, CLARKE66, 0, 125, 194),
    Row(DATUM_North_American_1927_Cuba, _CLARKE_1866, CLARKE66, -9, 152, 178),
    Row(DATUM_North_American_1927_Greenland, _CLARKE_1866, CLARKE66, 11, 114, 195),
    Row(DATUM_North_American_1927_Mean, _CLARKE_1866, CLARKE66, -8, 160, 176),
    Row(DATUM_North_American_1927_Mexico, _CLARKE_1866, CLARKE66, -12, 130, 190),
    Row(DATUM_North_American_1927_San_Salvador, _CLARKE_1866, CLARKE66, 1, 140, 165),
    Row(DATUM_North_American_1983, _GRS_1980, {0, -0.00000016, 0, 0, 0}, 0, 0, 0),
    Row(DATUM_Old_Hawaiian_Mean, _CLARKE_1866, CLARKE66, 61, -285, -181),
    Row(DATUM_Puerto_Rico, _CLARKE_1866, CLARKE66, 11, 72, -101),
    Row(DATUM_South_American_1969_Mean, _SOUTH_AMERICAN_1969, {-23, -0.00081204, 0, 0, 0}, -57, 1, -41),
    Row(DATUM_Tokyo_Mean, _BESSEL_1841, {739.845, 0.10037483, 0, 0, 0}, -148, 507, 685),
    Row(NO_MORE_DATUMS, _WGS_84, {0, 0, 0, 0, 0}, 0, 0, 0),
};

// Takes the inverse flattening, as ellipsoids are usually quoted, and stores the flattening
// itself: 297.0 becomes about 0.003367.
#define ELL(id, a, e2, invf)                                                                                 \
    {                                                                                                        \
        id,                                                                                                  \
        {                                                                                                    \
            a, e2, 1.0 / (invf)                                                                              \
        }                                                                                                    \
    }
// The rows follow the ELLIPSOID numbering, so an enum value is also the index of its row. The end
// row is written out because ELL would divide by its zero.
const ELLIPSOID_PARAM EllipsoidParam[_NO_MORE_ELLIPSOIDS + 1] = {
    ELL(_AIRY, 6377563.396, 0.00667054, 299.3249646),
    ELL(_MODIFIED_AIRY, 6377340.0, 0.00667054, 299.3249649),
    ELL(_AUSTRALIAN_NATIONAL, 6378160.0, 0.0069454, 298.25),
    ELL(_BESSEL_1841, 6377397.155, 0.006694541, 298.2499935),
    ELL(_BESSEL_1841_NAMBIA, 6377483.865, 0.00667437, 299.1528128),
    ELL(_CLARKE_1866, 6378206.4, 0.00676866, 294.9786982),
    ELL(_CLARKE_1880, 6378249.145, 0.00680351, 293.465),
    ELL(_EVEREST_INDIA_1830, 6377276.345, 0.00663785, 300.8017),
    ELL(_EVEREST_INDIA_1956, 6377309.613, 0.00663785, 300.8017),
    ELL(_EVEREST_MALAYSIA_1948, 6377304.063, 0.00663785, 300.8017),
    ELL(_EVEREST_MALAYSIA_1969, 6377295.664, 0.00663785, 300.8017),
    ELL(_EVEREST_BRUNEI, 6377298.556, 0.00663785, 300.8017),
    ELL(_EVEREST_PAKISTAN, 6377309.613, 0.00663785, 300.8017),
    ELL(_FISCHER_1960, 6378166.0, 0.006693422, 298.2999832),
    ELL(_MODIFIED_FISCHER_1960, 6378155.0, 0.00669342, 298.3),
    ELL(_FISCHER_1968, 6378150.0, 0.006693422, 298.2471821),
    ELL(_GRS_1967, 6378160.0, 0.006694605, 298.2471821),
    ELL(_GRS_1980, 6378137.0, 0.00669438, 298.257222101),
    ELL(_HELMERT_1906, 6378200.0, 0.006693422, 298.3),
    ELL(_HOUGH, 6378270.0, 0.00672267, 297.0),
    ELL(_INTERNATIONAL, 6378388.0, 0.00672267, 297.0),
    ELL(_KRASSOVSKY, 6378245.0, 0.006693422, 298.3),
    ELL(_SOUTH_AMERICAN_1969, 6378160.0, 0.006694542, 298.25),
    ELL(_WGS_60, 6378165.0, 0.006693422, 298.2999832),
    ELL(_WGS_66, 6378145.0, 0.006694542, 298.2499935),
    ELL(_WGS_72, 6378135.0, 0.006694318, 298.26),
    ELL(_WGS_84, 6378137.0, 0.00669437999013, 298.257223563),
    {_NO_MORE_ELLIPSOIDS, {0, 0, 0}},
};
#undef ELL

void datum_Molodensky(DATUM_INFO* pDatum, GEODETIC_POSITION* pInput, POSITION_DELTAS* pOutput)
{
    const ELLIPSOID_DELTAS& d = pDatum->deltas;
    double a = WGS84_A - d.da;
    // df is stored times 10000, so it is scaled back before it meets the flattening.
    double dfp = d.df * 0.0001;
    double f = WGS84_F - dfp;
    double e2 = f * (2.0 - f);
    double b = a * (1.0 - f);
    double h = pInput->alt;
    double sphi = std::sin(pInput->lat), cphi = std::cos(pInput->lat);
    double slam = std::sin(pInput->lon), clam = std::cos(pInput->lon);
    double w = 1.0 - e2 * sphi * sphi;
    // rn is the radius of curvature in the prime vertical and rm the one in the meridian; they
    // turn metres east and metres north into angles.
    double rn = a / std::sqrt(w);
    double rm = a * (1.0 - e2) / std::pow(w, 1.5);
    pOutput->d_phi = (-d.dx * sphi * clam - d.dy * sphi * slam + d.dz * cphi +
                      d.da * rn * e2 * sphi * cphi / a + dfp * (rm * a / b + rn * b / a) * sphi * cphi) /
                     (rm + h);
    pOutput->d_lambda = (-d.dx * slam + d.dy * clam) / ((rn + h) * cphi);
    pOutput->dh = d.dx * cphi * clam + d.dy * cphi * slam + d.dz * sphi - d.da * a / rn +
                  dfp * (b / a) * rn * sphi * sphi;
}

void WGS84_2_Datum(double WLatDeg, double WLonDeg, double* pLatDeg, double* pLonDeg, DATUM_PLANE dp)
{
    if (IsIdentity(dp))
    {
        *pLatDeg = WLatDeg;
        *pLonDeg = WLonDeg;
        return;
    }
    // The shift is worked out at the WGS-84 position although the formula expects a datum
    // position. The difference is of second order, but a trip there and back need not return
    // exactly the same digits.
    POSITION_DELTAS s = Shift(dp, WLatDeg, WLonDeg);
    *pLatDeg = (WLatDeg * DEG_TO_RAD - s.d_phi) * RAD_TO_DEG;
    *pLonDeg = NormaliseLon((WLonDeg * DEG_TO_RAD - s.d_lambda) * RAD_TO_DEG);
}

void Datum_2_WGS84(DATUM_PLANE dp, double WLatDeg, double WLonDeg, double* pLatDeg, double* pLonDeg)
{
    if (IsIdentity(dp))
    {
        *pLatDeg = WLatDeg;
        *pLonDeg = WLonDeg;
        return;
    }
    // The inputs arrive by value, so a caller may pass the addresses of the same variables for the
    // results.
    POSITION_DELTAS s = Shift(dp, WLatDeg, WLonDeg);
    *pLatDeg = (WLatDeg * DEG_TO_RAD + s.d_phi) * RAD_TO_DEG;
    *pLonDeg = NormaliseLon((WLonDeg * DEG_TO_RAD + s.d_lambda) * RAD_TO_DEG);
}

DATUM_PLANE datum_eCurrentDatum(void)
{
    U32 v = 0;
    BOOLEAN bValid = FALSE;
    // A failed fetch or an invalid entry skips this block and leaves the accepted datum alone. The
    // setting is fetched on each call, so a change takes effect at the next one.
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &v, &bValid, nullptr) && bValid)
    {
        // The bound is the table size, not the enum: DATUM_Ghana (63) is refused as a setting
        // although the conversions handle it.
        if (v < DATUM_TABLE_COUNT)
            s_nAcceptedDatum = (int)v;
        else if (s_u32LastRefused.exchange(v) != v)
            log_me("DATUM: SDTM %u is not a datum of the table, keeping %d", v, s_nAcceptedDatum.load());
    }
    return (DATUM_PLANE)s_nAcceptedDatum.load();
}

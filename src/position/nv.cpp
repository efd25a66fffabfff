// Coordinate maths in Mercator metres and degrees; no state, any task (navigation, charts,
// the chart reader, the edit dialogs and the fishing-spot search).
#include "position/nv.h"
#include <cmath>
#include <cstdlib>

namespace
{
// Converts between degrees and Mercator metres and builds courses, distances and derived positions
// on that pair. Functions that take metres but need spherical geometry convert to degrees, compute
// there and, for a new point, convert back, passing on the first failing status. Courses come from
// the flat Mercator plane, where a constant course is a straight line; distances come from degrees
// and a course. Nothing is kept between calls, and the only shared data are constants.
constexpr double DEG_PER_RAD = 57.29577951308;
constexpr double PI = 3.141592654;
constexpr double HALF_PI = 1.570796327;
constexpr double MM_PER_DEG_LON = 111323.8715697006;
constexpr double DEG_PER_MM_LON = 8.982799339438115e-6;
// Reciprocal of LAT_K. The pair scales the tangent of the latitude on the way to metres and back,
// so they must change together.
constexpr double INV_LAT_K = 0.9932811555305968;
constexpr double LAT_K = 1.0067642927;
constexpr double INV_RADIUS = 1.5677942451917318e-7;
constexpr double LAT_LIMIT = 80.0;
constexpr double LON_LIMIT = 180.0;

// Ties to even, in the default rounding mode.
S32 RoundMM(double v)
{
    return (S32)std::nearbyint(v);
}

// Range and course test of the constant-course distance, then its two forms.
double DistanceForCourse(double lat1, double lon1, double lat2, double lon2, double course)
{
    // The nested fabs gives the degrees between the course and due east or west: 0 for 90 and 270,
    // 90 for 0 and 180. Close to east or west both the latitude difference and the cosine approach
    // 0 and their quotient loses its accuracy, so the longitude form below takes over within 5
    // degrees.
    if (std::fabs(std::fabs(std::fabs(course) - 180.0) - 90.0) > 5.0)
        return std::fabs((lat2 - lat1) * 60.0 / std::cos(course / DEG_PER_RAD));
    // Brings both longitudes into one turn so the difference can take the short way: 179 to -179
    // becomes 179 to 181, a dlon of 2.
    double l1 = std::fmod(lon1, 360.0);
    if (l1 < 0) l1 += 360.0;
    double l2 = std::fmod(lon2, 360.0);
    if (l2 < 0) l2 += 360.0;
    double dlon = std::fmod(l2 - l1, 360.0);
    if (dlon > 180.0)
        dlon -= 360.0;
    else if (dlon < -180.0)
        dlon += 360.0;
    // The last constant is half a degree in radians, so the cosine is that of the mean latitude.
    // Two degrees of longitude at latitude 60 on course 90 give 120 * 0.5 = 60 nm.
    return std::fabs(dlon * 60.0 / std::sin(course / DEG_PER_RAD) *
                     std::cos((lat1 + lat2) * 0.008726646259972002));
}

// Widened to S64 because the lowest S32 has no positive counterpart. The y limit lies one metre
// above that of nv_MeterToDegr, so callers still have to test the status of that conversion.
ERRORCODE CheckOrigin(const POINT& p)
{
    if (std::abs((S64)p.y) > NV_Y_ROUTE_LIMIT_MM) return NV_ERR_LAT;
    if (std::abs((S64)p.x) > NV_HALF_WORLD_MM) return NV_ERR_LON;
    return NV_SUCCESS;
}

ERRORCODE CheckRange(double range)
{
    return (range < 0.0 || range > NV_MAX_DISTANCE_NM) ? NV_ERR_DISTANCE : NV_SUCCESS;
}

// The factor counts first-named units per metre, or second-named units per first-named one, so
// TRUE divides: 10 feet become 3.048 metres.
double UnitFactor(double value, BOOLEAN bDirection, double factor)
{
    return bDirection ? value * (1.0 / factor) : value * factor;
}
} // namespace

// Indexed by the absolute latitude rounded to a whole degree; the last index, 80, matches
// LAT_LIMIT, so the two must stay in step.
const double KlatTable[81] = {
    1.0015, 1.0013, 1.0008, 0.9999, 0.9988, 0.9974, 0.9957, 0.9936, 0.9913, 0.9886, //
    0.9857, 0.9824, 0.9789, 0.9750, 0.9709, 0.9664, 0.9617, 0.9567, 0.9513, 0.9457, //
    0.9398, 0.9336, 0.9271, 0.9204, 0.9133, 0.9060, 0.8984, 0.8905, 0.8824, 0.8739, //
    0.8653, 0.8563, 0.8471, 0.8376, 0.8279, 0.8179, 0.8077, 0.7973, 0.7866, 0.7756, //
    0.7644, 0.7530, 0.7414, 0.7295, 0.7174, 0.7051, 0.6926, 0.6799, 0.6669, 0.6538, //
    0.6405, 0.6269, 0.6132, 0.5993, 0.5852, 0.5710, 0.5565, 0.5420, 0.5272, 0.5123, //
    0.4972, 0.4820, 0.4666, 0.4511, 0.4355, 0.4197, 0.4038, 0.3878, 0.3716, 0.3554, //
    0.3390, 0.3226, 0.3060, 0.2894, 0.2726, 0.2558, 0.2389, 0.2220, 0.2049, 0.1878, //
    0.1707};

ERRORCODE nv_DegrToMeter(const POSITION* in, POINT* out)
{
    if (std::fabs(in->lat) > LAT_LIMIT)
    {
        out->y = 0;
        return NV_ERR_LAT;
    }
    // The scaled tangent gives the geocentric latitude, which then goes through the spherical
    // Mercator formula. At the equator the outer tangent is 1, its logarithm 0, and y rounds to 0.
    double t = std::tan(in->lat / DEG_PER_RAD) * INV_LAT_K;
    out->y = RoundMM(NV_EARTH_RADIUS * std::log(std::tan((std::atan(t) + HALF_PI) * 0.5)));
    if (std::fabs(in->lon) > LON_LIMIT)
    {
        out->x = 0;
        return NV_ERR_LON;
    }
    // 180 degrees comes to 20 038 297, just inside the half world.
    double x = std::nearbyint(in->lon * MM_PER_DEG_LON);
    if (x > NV_HALF_WORLD_MM) x = NV_HALF_WORLD_MM;
    if (x < -NV_HALF_WORLD_MM) x = -NV_HALF_WORLD_MM;
    out->x = (S32)x;
    return NV_SUCCESS;
}

ERRORCODE nv_MeterToDegr(const POINT* in, POSITION* out)
{
    // Lower than the largest y nv_DegrToMeter can produce: latitude 80 gives 15 496 980, which is
    // refused here.
    if (in->y < -NV_Y_LIMIT_MM || in->y > NV_Y_LIMIT_MM)
    {
        out->lat = 0;
        return NV_ERR_LAT;
    }
    // Handled apart so the equator is exactly 0; the rounded HALF_PI would leave a tiny residue.
    if (in->y == 0)
        out->lat = 0;
    else
        out->lat = std::atan(std::tan(2.0 * std::atan(std::exp(in->y * INV_RADIUS)) - HALF_PI) * LAT_K) *
                   DEG_PER_RAD;
    if (in->x < -NV_HALF_WORLD_MM || in->x > NV_HALF_WORLD_MM)
    {
        out->lon = 0;
        return NV_ERR_LON;
    }
    double lon = in->x * DEG_PER_MM_LON;
    // The x limit is slightly more than 180 degrees' worth: 20 038 300 gives about 180.00003,
    // which nv_DegrToMeter would refuse if it were passed back.
    if (lon > LON_LIMIT) lon = LON_LIMIT;
    if (lon < -LON_LIMIT) lon = -LON_LIMIT;
    out->lon = lon;
    return NV_SUCCESS;
}

ERRORCODE nv_MiddlePosition(const POSITION* a, const POSITION* b, POSITION* middle)
{
    if (std::fabs(a->lat) > LAT_LIMIT || std::fabs(b->lat) > LAT_LIMIT) return NV_ERR_LAT;
    if (std::fabs(a->lon) > LON_LIMIT || std::fabs(b->lon) > LON_LIMIT) return NV_ERR_LON;
    middle->lat = (a->lat + b->lat) / 2.0;
    bool bothPos = a->lon > NV_EPSILON && b->lon > NV_EPSILON;
    bool bothNeg = a->lon < NV_EPSILON && b->lon < NV_EPSILON;
    // A plain mean is right while the short way does not cross 180 degrees: 10 and -10 give 0.
    // Otherwise both are taken as 0 to 360: 170 and -160 become 170 and 200, mean 185, returned as
    // -175.
    if (bothPos || bothNeg || std::fabs(a->lon) + std::fabs(b->lon) <= 180.0)
        middle->lon = (a->lon + b->lon) / 2.0;
    else
        middle->lon = nv_Coangle((nv_RoundTo360(a->lon) + nv_RoundTo360(b->lon)) / 2.0);
    return NV_SUCCESS;
}

// Averages latitudes, not Mercator y, so away from the equator the result differs from the
// midpoint of the two y values.
ERRORCODE nv_MiddleMMPosition(const POINT* a, const POINT* b, POINT* middle)
{
    POSITION pa, pb, pm;
    ERRORCODE e = nv_MeterToDegr(a, &pa);
    if (!NV_OK(e)) return e;
    e = nv_MeterToDegr(b, &pb);
    if (!NV_OK(e)) return e;
    e = nv_MiddlePosition(&pa, &pb, &pm);
    if (!NV_OK(e)) return e;
    // A local takes the result because nv_DegrToMeter can write part of its output before failing;
    // middle changes on success alone.
    POINT m;
    e = nv_DegrToMeter(&pm, &m);
    if (NV_OK(e)) *middle = m;
    return e;
}

ERRORCODE nv_MetersToGeographic(const POINT* in, GEOGRAPHIC* out)
{
    POSITION p;
    ERRORCODE e = nv_MeterToDegr(in, &p);
    if (!NV_OK(e)) return e;
    // modf cuts toward zero and both parts keep the sign: -10.5 gives -10 degrees and -30 minutes.
    // The minutes carry the whole remaining fraction, so seconds are 0. The carry keeps minutes
    // below 60, as nv_GeographicToMeters demands.
    auto split = [](double v, double* deg, double* min, double* sec)
    {
        double whole;
        double frac = std::modf(v, &whole);
        double m = frac * 60.0;
        if (m >= 60.0)
        {
            m = 0;
            whole += 1.0;
        }
        else if (m <= -60.0)
        {
            m = 0;
            whole -= 1.0;
        }
        *deg = whole;
        *min = m;
        *sec = 0;
    };
    split(p.lat, &out->latDeg, &out->latMin, &out->latSec);
    split(p.lon, &out->lonDeg, &out->lonMin, &out->lonSec);
    return e;
}

ERRORCODE nv_GeographicToMeters(POINT* out, const GEOGRAPHIC* in)
{
    if (std::fabs(in->latMin) >= 60.0 || std::fabs(in->latSec) >= 60.0) return NV_ERR_LAT;
    if (std::fabs(in->lonMin) >= 60.0 || std::fabs(in->lonSec) >= 60.0) return NV_ERR_LON;
    POSITION p;
    // Parts are added with their own signs: (-10, -30, 0) is -10.5, but (-10, 30, 0) is -9.5,
    // unlike in nv_SessToDecm.
    p.lat = in->latDeg + in->latMin * (1.0 / 60.0) + in->latSec * (1.0 / 3600.0);
    p.lon = in->lonDeg + in->lonMin * (1.0 / 60.0) + in->lonSec * (1.0 / 3600.0);
    return nv_DegrToMeter(&p, out);
}

S32 nv_AllAround(S32 x)
{
    // The size is reduced below one full circle first, by a single subtraction when it is under
    // two circles. A negative x is then counted back from the full circle, so -40 076 600 gives 40
    // 076 600, not 0.
    S64 m = std::abs((S64)x);
    if (m > 2LL * NV_WORLD_MM - 1)
        m %= NV_WORLD_MM;
    else if (m > NV_WORLD_MM - 1)
        m -= NV_WORLD_MM;
    return x >= 0 ? (S32)m : (S32)(NV_WORLD_MM - m);
}

ERRORCODE nv_RouteAngle(const POINT* from, const POINT* to, double* angle)
{
    if (std::abs((S64)from->y) > NV_Y_ROUTE_LIMIT_MM || std::abs((S64)to->y) > NV_Y_ROUTE_LIMIT_MM ||
        std::abs((S64)from->x) > NV_HALF_WORLD_MM || std::abs((S64)to->x) > NV_HALF_WORLD_MM)
    {
        *angle = 0;
        return NV_ERR_ROUTE_POINT;
    }
    S64 idx = (S64)to->x - from->x;
    // Beyond half a circle the other way round is shorter: from x 20 000 000 to -20 000 000 the
    // difference -40 000 000 becomes 76 600, a course to the east.
    if (std::abs(idx) > NV_HALF_WORLD_MM) idx = idx < 0 ? NV_WORLD_MM + idx : idx - NV_WORLD_MM;
    double dx = (double)idx;
    double dy = (double)((S64)to->y - from->y);
    // Equal y would divide by zero below, so due east, due west and coinciding points are settled
    // here.
    if (std::fabs(dy) < NV_EPSILON)
    {
        if (std::fabs(dx) < NV_EPSILON)
        {
            *angle = 0;
            return NV_NOTE_SAME_POINT;
        }
        *angle = dx > NV_EPSILON ? 90.0 : 270.0;
        return NV_SUCCESS;
    }
    // atan covers just the northern half, so southward courses gain half a turn: dx 100, dy -100
    // gives -45 + 180 = 135. Northwesterly ones gain a full turn: dx -100, dy 100 gives 315. Due
    // north gains it too, and nv_RoundTo360 brings it back to practically 0.
    double a = std::atan(dx / dy);
    if (dy < 0)
        a += PI;
    else if (a < NV_EPSILON)
        a += 6.283185308;
    *angle = nv_RoundTo360(a * DEG_PER_RAD);
    return NV_SUCCESS;
}

// A latitude near 80 degrees passes the conversion but can exceed the y limit of nv_RouteAngle,
// which then answers NV_ERR_ROUTE_POINT.
ERRORCODE nv_GeoRouteAngle(const POSITION* from, const POSITION* to, double* angle)
{
    POINT a, b;
    ERRORCODE e = nv_DegrToMeter(from, &a);
    if (NV_OK(e)) e = nv_DegrToMeter(to, &b);
    if (!NV_OK(e))
    {
        *angle = 0;
        return e;
    }
    return nv_RouteAngle(&a, &b, angle);
}

// The course is taken as given and not compared with the positions; it should be the one from
// nv_RouteAngle or nv_GeoRouteAngle for the same two points.
ERRORCODE nv_CalcDistance(const POSITION* from, const POSITION* to, double course, double* distance)
{
    ERRORCODE e = NV_SUCCESS;
    if (std::fabs(from->lat) > LAT_LIMIT || std::fabs(to->lat) > LAT_LIMIT)
        e = NV_ERR_LAT;
    else if (std::fabs(from->lon) > LON_LIMIT || std::fabs(to->lon) > LON_LIMIT)
        e = NV_ERR_LON;
    else if (std::fabs(course) > 360.0)
        e = NV_ERR_ANGLE;
    if (e != NV_SUCCESS)
    {
        *distance = 0;
        return e;
    }
    *distance = DistanceForCourse(from->lat, from->lon, to->lat, to->lon, course);
    return NV_SUCCESS;
}

ERRORCODE nv_CalcRngBrg(const POINT* from, const POINT* to, double variation, POLAR* out)
{
    if (std::fabs(variation) > 360.0) return NV_ERR_ANGLE;
    ERRORCODE angle = nv_RouteAngle(from, to, &out->Bearing);
    if (!NV_OK(angle)) return angle;
    POSITION a, b;
    ERRORCODE e = nv_MeterToDegr(from, &a);
    if (!NV_OK(e)) return e;
    e = nv_MeterToDegr(to, &b);
    if (!NV_OK(e)) return e;
    // Needs the true course, so the variation is taken off afterwards: true 5 with variation 10
    // gives 355. Coinciding points give range 0 and return NV_NOTE_SAME_POINT, which counts as a
    // success.
    out->Range = DistanceForCourse(a.lat, a.lon, b.lat, b.lon, out->Bearing);
    double brg = std::fmod(out->Bearing - variation, 360.0);
    if (brg < 0) brg += 360.0;
    out->Bearing = brg;
    return angle;
}

ERRORCODE nv_CalcTimeToGo(const double* distance, double speed, TIME_TO_GO* out)
{
    out->hours = 0;
    out->minutes = 0;
    out->seconds = 0;
    // Tested before the distance, so a slow speed hides a negative distance. The fields are
    // already zero on each early return.
    if (std::fabs(speed) < 0.1) return NV_NOTE_LOW_SPEED;
    if (*distance < 0) return NV_ERR_DISTANCE;
    if (*distance == 0) return NV_SUCCESS;
    // 10 nm at 4 knots is 2.5 hours: 2 hours, 30 minutes, 0 seconds. Seconds are cut, not rounded.
    double t = *distance / std::fabs(speed);
    double hours;
    double frac = std::modf(t, &hours);
    double minutes;
    double secFrac = std::modf(frac * 60.0, &minutes);
    int seconds = (int)(secFrac * 60.0);
    if (seconds > 59)
    {
        seconds = 0;
        minutes += 1.0;
    }
    // Capped because converting a double too large for S32 is undefined.
    out->hours = hours > 2147483647.0 ? 2147483647 : (S32)hours;
    out->minutes = (S8)minutes;
    out->seconds = (S8)seconds;
    return *distance > NV_MAX_DISTANCE_NM ? NV_NOTE_FAR : NV_SUCCESS;
}

ERRORCODE nv_PolarToGeographic(POINT origin, double range, double bearing, POINT* out)
{
    ERRORCODE e = CheckOrigin(origin);
    if (e != NV_SUCCESS) return e;
    if (std::fabs(bearing) > 360.0) return NV_ERR_ANGLE;
    e = CheckRange(range);
    if (e != NV_SUCCESS) return e;
    POSITION p0;
    e = nv_MeterToDegr(&origin, &p0);
    if (!NV_OK(e)) return e;
    // 360 and negative bearings are brought into 0 .. 360 so the quadrant is one of four.
    bearing = nv_RoundTo360(bearing);
    int quadrant = (int)std::fabs(bearing / 90.0);
    // Angle from the east-west line, so its sine gives the northward part: bearing 30 yields 60
    // degrees, and a range of 60 nm moves 0.87 degrees north and 0.5 east. The quadrant supplies
    // the signs.
    double a = std::fabs(std::fabs(bearing - 180.0) - 90.0) / DEG_PER_RAD;
    double dlat = std::sin(a) * range / 60.0;
    double east = std::cos(a) * range / 60.0;
    POSITION p1;
    p1.lat = (quadrant == 0 || quadrant == 3) ? p0.lat + dlat : p0.lat - dlat;
    // Needs the new latitude first. Dividing by this cosine turns eastward distance into
    // longitude: 0.5 at mid-latitude 60 becomes 1 degree.
    double mid = std::cos((p0.lat + p1.lat) / 2.0 / DEG_PER_RAD);
    p1.lon = (quadrant <= 1) ? p0.lon + east / mid : p0.lon - east / mid;
    // Without the wrap, crossing the 180 degree meridian would fail with NV_ERR_LON.
    p1.lon = nv_Coangle(p1.lon);
    return nv_DegrToMeter(&p1, out);
}

ERRORCODE nv_CenteredSquare(POINT centre, double halfSide, POINT* lowerLeft, POINT* upperRight)
{
    ERRORCODE e = CheckOrigin(centre);
    if (e != NV_SUCCESS) return e;
    e = CheckRange(halfSide);
    if (e != NV_SUCCESS) return e;
    POSITION c;
    e = nv_MeterToDegr(&centre, &c);
    if (!NV_OK(e)) return e;
    double d = halfSide / 60.0;
    // Both corners wrap on their own, so around longitude 179.5 with halfSide 60 the lower left
    // lies at 178.5 and the upper right at -179.5: the right x is then the smaller. If the second
    // corner fails, lowerLeft is already written.
    POSITION ll = {c.lat - d, nv_Coangle(c.lon - d)};
    e = nv_DegrToMeter(&ll, lowerLeft);
    if (e != NV_SUCCESS) return e;
    POSITION ur = {c.lat + d, nv_Coangle(c.lon + d)};
    return nv_DegrToMeter(&ur, upperRight);
}

double nv_RoundTo360(double angle)
{
    // fmod keeps the sign of the angle, hence the added turn: -30 becomes 330.
    double a = std::fmod(angle, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Both 180 and -180 stay as they are; 190 becomes -170.
double nv_Coangle(double angle)
{
    double a = std::fmod(angle, 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a < -180.0)
        a += 360.0;
    return a;
}

double nv_MagHead(double trueHeading, double variation)
{
    // Variation is positive to the east, so it is subtracted here and added in nv_TrueHead.
    return nv_RoundTo360(trueHeading - variation);
}

double nv_TrueHead(double magHeading, double variation)
{
    return nv_RoundTo360(magHeading + variation);
}

ERRORCODE nv_SessToDecm(S32 degrees, S32 minutes, S32 seconds, double* out)
{
    // One negative part makes the whole value negative, which lets (0, -30, 0) express -0.5.
    bool negative = degrees < 0 || minutes < 0 || seconds < 0;
    S64 d = std::abs((S64)degrees), m = std::abs((S64)minutes), s = std::abs((S64)seconds);
    if (d > 360 || m > 59 || s > 59 || (d == 360 && (m != 0 || s != 0)))
    {
        *out = 0;
        return NV_ERR_ANGLE;
    }
    double v = (double)d + (double)m * (1.0 / 60.0) + (double)s * (1.0 / 3600.0);
    *out = negative ? -v : v;
    return NV_SUCCESS;
}

ERRORCODE nv_DistCorrection(double latitude, double* factor)
{
    // Written as a negated comparison so that NaN also fails instead of reaching the table index.
    if (!(std::fabs(latitude) <= LAT_LIMIT))
    {
        *factor = 0;
        return NV_ERR_LAT;
    }
    *factor = KlatTable[(int)(std::fabs(latitude) + 0.5)];
    return NV_SUCCESS;
}

// Rounds the base-2 logarithm to the nearest whole number: 5 gives 2, 6 gives 3. Zero and negative
// values give 0.
ERRORCODE nv_ExpOfTwo(S32 value, S32* exponent)
{
    *exponent = value <= 0 ? 0 : (S32)std::floor(std::log((double)value) * 1.4426950420544162 + 0.5);
    return NV_SUCCESS;
}

double nv_FeetMeters(double value, BOOLEAN bDirection)
{
    return UnitFactor(value, bDirection, 3.280839895);
}
double nv_FathomsMeters(double value, BOOLEAN bDirection)
{
    return UnitFactor(value, bDirection, 0.54701999);
}
double nv_NMilesKilometers(double value, BOOLEAN bDirection)
{
    // TRUE turns kilometres into nautical miles, FALSE the reverse.
    return UnitFactor(value, bDirection, 1.8522700032);
}
double nv_NMilesTMiles(double value, BOOLEAN bDirection)
{
    return UnitFactor(value, bDirection, 1.1511900425);
}
double nv_LitersGallons(double value, BOOLEAN bDirection)
{
    return UnitFactor(value, bDirection, 3.78501);
}

ERRORCODE nv_CalcAppWind(double windAngle, double windSpeed, double heading, double boatSpeed,
                         double* appSpeed, double* appAngle, double* appDirection)
{
    // The angle is relative to the bow, cut to whole degrees and made negative to port: 270.9
    // becomes -90.
    double w = std::trunc(windAngle);
    if (w > 180.0) w -= 360.0;
    if (windSpeed < NV_EPSILON)
    {
        *appSpeed = boatSpeed;
        *appAngle = 0;
        *appDirection = heading;
        return NV_SUCCESS;
    }
    // A boat that is stopped or given a negative speed feels the true wind.
    if (!(boatSpeed > NV_EPSILON))
    {
        *appSpeed = windSpeed;
        *appAngle = w;
        *appDirection = std::fmod(w + heading + 360.0, 360.0);
        return NV_SUCCESS;
    }
    // Adds the boat's own headwind to the wind's component along the bow: wind 3 at 90 degrees and
    // boat speed 4 give along 4, across 3 and an apparent speed of 5.
    double along = boatSpeed + std::cos(w / DEG_PER_RAD) * windSpeed;
    double across = std::sin(w / DEG_PER_RAD) * windSpeed;
    *appSpeed = std::sqrt(along * along + across * across);
    double angle = w;
    if (along > NV_EPSILON)
    {
        double g = std::trunc(std::atan(across / along) * DEG_PER_RAD);
        if (g <= 0 && w > 0)
            angle = g + 180.0;
        else if (g >= 0 && w < 0)
            angle = g - 180.0;
        else
            angle = g;
    }
    *appAngle = angle;
    *appDirection = std::fmod(heading + 360.0 + angle, 360.0);
    return NV_SUCCESS;
}

ERRORCODE nv_DieselConsumption(double distance, double speed, double rate, double* litres)
{
    *litres = 0;
    // litres is already 0 for the early returns. Rate 10 over 50 nm at 5 knots gives 0.19 * 10 *
    // 10 = 19.
    if (distance < 0) return NV_ERR_DISTANCE;
    if (std::fabs(speed) < NV_EPSILON) return NV_NOTE_LOW_SPEED;
    if (rate < NV_EPSILON) return NV_ERR_RATE;
    *litres = std::floor(0.19 * rate * distance / speed + 0.5);
    return distance > NV_MAX_DISTANCE_NM ? NV_NOTE_FAR : NV_SUCCESS;
}

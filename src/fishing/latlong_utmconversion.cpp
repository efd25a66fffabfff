// UTM and latitude/longitude conversions and the inverse Web-Mercator pixel map; no state, any
// thread. Called by the fishing-spot search, the lake-chart engine and its chart adapter.
#include "fishing/latlong_utmconversion.h"
#include <cmath>
#include <cstdio>

// clang-format off
const Ellipsoid ellipsoid[24] = {
    {-1, "Placeholder", 0, 0},
    {1, "Airy", 6377563, 0.00667054},
    {2, "Australian National", 6378160, 0.006694542},
    {3, "Bessel 1841", 6377397, 0.006674372},
    {4, "Bessel 1841 (Nambia) ", 6377484, 0.006674372},
    {5, "Clarke 1866", 6378206, 0.006768658},
    {6, "Clarke 1880", 6378249, 0.006803511},
    {7, "Everest", 6377276, 0.006637847},
    {8, "Fischer 1960 (Mercury) ", 6378166, 0.006693422},
    {9, "Fischer 1968", 6378150, 0.006693422},
    {10, "GRS 1967", 6378160, 0.006694605},
    {11, "GRS 1980", 6378137, 0.00669438},
    {12, "Helmert 1906", 6378200, 0.006693422},
    {13, "Hough", 6378270, 0.00672267},
    {14, "International", 6378388, 0.00672267},
    {15, "Krassovsky", 6378245, 0.006693422},
    {16, "Modified Airy", 6377340, 0.00667054},
    {17, "Modified Everest", 6377304, 0.006637847},
    {18, "Modified Fischer 1960", 6378155, 0.006693422},
    {19, "South American 1969", 6378160, 0.006694542},
    {20, "WGS 60", 6378165, 0.006693422},
    {21, "WGS 66", 6378145, 0.006694542},
    {22, "WGS-72", 6378135, 0.006694318},
    {23, "WGS-84", 6378137, 0.00669438},
};
// clang-format on

namespace
{
// UTM scales the central meridian by this factor to spread the distortion over the zone; both
// directions must use the same value.
constexpr double K0 = 0.9996;
constexpr double FALSE_EASTING = 500000.0, FALSE_NORTHING_SOUTH = 10000000.0;
constexpr double DEG = M_PI / 180.0;

// Guards the use of an id as a table index: of the 24 entries, 1 to 23 pass, while 0 (the
// placeholder), negative ids and 24 fail.
bool prvKnown(int id)
{
    return id >= 1 && id < (int)(sizeof ellipsoid / sizeof ellipsoid[0]);
}

// The sign of a zone only carries the hemisphere, so it is dropped: 31 and -31 both give 6 x 31 -
// 183 = 3 degrees.
double prvCentralMeridian(int zone)
{
    return 6.0 * std::abs(zone) - 183.0;
}

// Takes off whole turns by truncation: 190 holds (int)(370 / 360) = 1 turn and becomes -170, and
// 180 becomes -180. From -180 upwards the result is at least -180 and below 180, which keeps
// UTMTrueZone within 1 to 60.
double prvNormalLongitude(double lon)
{
    return lon - (int)((lon + 180.0) / 360.0) * 360.0;
}

// Meridional arc to the sixth power of e, divided by a.
double prvArcFactor(double e2)
{
    // LLtoUTM multiplies by this factor to get the arc and UTMtoLL divides by it to undo that, so
    // a changed term changes both. For WGS-84 it is about 0.99832.
    return 1.0 - e2 / 4.0 - 3.0 * e2 * e2 / 64.0 - 5.0 * e2 * e2 * e2 / 256.0;
}
} // namespace

char UTMLetterDesignator(double Lat)
{
    static const char bands[] = "CDEFGHJKLMNPQRSTUVWX";
    // Written as a negated range so that a NaN also gives Z and never reaches the cast to int.
    if (!(Lat >= -80.0 && Lat <= 84.0)) return 'Z';
    int i = (int)((Lat + 80.0) / 8.0);
    // Bands are 8 degrees high: latitude 50 gives 130 / 8 = 16, the letter U. The last band is 12
    // degrees high, so 80 to 84 would give index 20 and is held at 19, X.
    return bands[i > 19 ? 19 : i];
}

int UTMTrueZone(double Lat, double Long)
{
    const double lon = prvNormalLongitude(Long);
    // Zones are 6 degrees wide from -180: longitude 10 gives (int)(190 / 6) + 1 = 32.
    int zone = (int)((lon + 180.0) / 6.0) + 1;
    // Zone 32 is widened westwards here: latitude 60, longitude 5 would otherwise be in zone 31.
    if (Lat >= 56.0 && Lat < 64.0 && lon >= 3.0 && lon < 12.0) zone = 32;
    // Zones 32, 34 and 36 are not used in this band; longitude 8 would give 32 and becomes 31.
    // Latitude 84 itself keeps the plain zone.
    if (Lat >= 72.0 && Lat < 84.0)
    {
        if (lon >= 0.0 && lon < 9.0)
            zone = 31;
        else if (lon >= 9.0 && lon < 21.0)
            zone = 33;
        else if (lon >= 21.0 && lon < 33.0)
            zone = 35;
        else if (lon >= 33.0 && lon < 42.0)
            zone = 37;
    }
    return zone;
}

int LLtoUTM(int ReferenceEllipsoid, double Lat, double Long, double* pUTMNorthing, double* pUTMEasting,
            int ZoneNumber, char* cUTMZoneActual)
{
    if (!prvKnown(ReferenceEllipsoid)) return -1;
    const double a = ellipsoid[ReferenceEllipsoid].EquatorialRadius;
    const double e2 = ellipsoid[ReferenceEllipsoid].eccentricitySquared;
    const double ep2 = e2 / (1.0 - e2);
    const double lon = prvNormalLongitude(Long);
    // Reports the point's own zone, which may differ from the ZoneNumber it is projected on. Two
    // digits, the letter and the terminator fill the 4 bytes.
    if (cUTMZoneActual) snprintf(cUTMZoneActual, 4, "%d%c", UTMTrueZone(Lat, lon), UTMLetterDesignator(Lat));

    const double phi = Lat * DEG, dl = (lon - prvCentralMeridian(ZoneNumber)) * DEG;
    const double s = sin(phi), c = cos(phi), t = tan(phi);
    // N is the radius of curvature across the meridian, and A is the distance from the central
    // meridian in radians, shrunk by the latitude. The series below are powers of A.
    const double N = a / sqrt(1.0 - e2 * s * s), T = t * t, C = ep2 * c * c, A = c * dl;
    const double M =
        a * (prvArcFactor(e2) * phi -
             (3.0 * e2 / 8.0 + 3.0 * e2 * e2 / 32.0 + 45.0 * e2 * e2 * e2 / 1024.0) * sin(2.0 * phi) +
             (15.0 * e2 * e2 / 256.0 + 45.0 * e2 * e2 * e2 / 1024.0) * sin(4.0 * phi) -
             (35.0 * e2 * e2 * e2 / 3072.0) * sin(6.0 * phi));
    const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
    // Easting takes the odd powers of A and northing the even ones, so a point on the central
    // meridian (A = 0) gets exactly 500000 and K0 * M.
    double E =
        K0 * N *
            (A + (1.0 - T + C) * A3 / 6.0 + (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0) +
        FALSE_EASTING;
    double Nn = K0 * (M + N * t *
                              (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                               (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6 / 720.0));
    // The latitude decides the false northing, not the sign of ZoneNumber.
    if (Lat < 0) Nn += FALSE_NORTHING_SOUTH;
    if (pUTMNorthing) *pUTMNorthing = Nn;
    if (pUTMEasting) *pUTMEasting = E;
    return 0;
}

void UTMtoLL(int ReferenceEllipsoid, double UTMNorthing, double UTMEasting, int iUTMZone,
             int NorthernHemisphere, double* pLat, double* pLong)
{
    // The outputs stay untouched on this path, so a caller must preset them if it reads them
    // regardless.
    if (!prvKnown(ReferenceEllipsoid)) return;
    const double a = ellipsoid[ReferenceEllipsoid].EquatorialRadius;
    const double e2 = ellipsoid[ReferenceEllipsoid].eccentricitySquared;
    const double ep2 = e2 / (1.0 - e2);
    const double r = sqrt(1.0 - e2), e1 = (1.0 - r) / (1.0 + r);
    const double x = UTMEasting - FALSE_EASTING;
    const double y = NorthernHemisphere ? UTMNorthing : UTMNorthing - FALSE_NORTHING_SOUTH;

    // Reverses the arc: mu is the latitude on a sphere of equal meridian length, and phi1 the
    // latitude on the central meridian that has this northing. The rest corrects phi1 for the
    // distance x from the meridian.
    const double mu = (y / K0) / (a * prvArcFactor(e2));
    const double phi1 = mu + (3.0 * e1 / 2.0 - 27.0 * e1 * e1 * e1 / 32.0) * sin(2.0 * mu) +
                        (21.0 * e1 * e1 / 16.0 - 55.0 * e1 * e1 * e1 * e1 / 32.0) * sin(4.0 * mu) +
                        (151.0 * e1 * e1 * e1 / 96.0) * sin(6.0 * mu);
    const double s = sin(phi1), c = cos(phi1), t = tan(phi1);
    const double N1 = a / sqrt(1.0 - e2 * s * s), T1 = t * t, C1 = ep2 * c * c;
    const double R1 = a * (1.0 - e2) / pow(1.0 - e2 * s * s, 1.5);
    // D plays the part of A in LLtoUTM. At easting 500000 it is 0, and the result is phi1 on the
    // central meridian.
    const double D = x / (N1 * K0), D2 = D * D, D3 = D2 * D, D4 = D3 * D, D5 = D4 * D, D6 = D5 * D;
    const double lat =
        phi1 -
        (N1 * t / R1) *
            (D2 / 2.0 - (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * ep2) * D4 / 24.0 +
             (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * ep2 - 3.0 * C1 * C1) * D6 / 720.0);
    const double lon =
        (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
         (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * ep2 + 24.0 * T1 * T1) * D5 / 120.0) /
        c;
    if (pLat) *pLat = lat / DEG;
    if (pLong) *pLong = prvCentralMeridian(iUTMZone) + lon / DEG;
}

void ConvertUTMtoLatLonDouble(double dUtmX, double dUtmY, double* pdLat, double* pdLong, int iUTMZone)
{
    if (iUTMZone == 0) return;
    // UTMtoLL takes the northing first, hence the swapped order; the sign of the zone becomes its
    // hemisphere flag.
    UTMtoLL(ELLIPSOID_WGS84, dUtmY, dUtmX, iUTMZone, iUTMZone > 0, pdLat, pdLong);
}

void ConvertLatLontoUtmDouble(double dLat, double dLong, int iUTMZone, double* pdUtmX, double* pdUtmY)
{
    if (iUTMZone == 0) return;
    (void)LLtoUTM(ELLIPSOID_WGS84, dLat, dLong, pdUtmY, pdUtmX, iUTMZone, nullptr);
}

void ConvertUTMtoLatLon(Dbl_Point* pPoint, int iUTMZone)
{
    if (!pPoint || iUTMZone == 0) return;
    double lat = 0, lon = 0;
    // The coordinates go in by value and the results into locals, so the point is overwritten only
    // after both have been used.
    ConvertUTMtoLatLonDouble(pPoint->x, pPoint->y, &lat, &lon, iUTMZone);
    pPoint->x = lon;
    pPoint->y = lat;
}

void PixelXYToLatLongd(double pixelX, double pixelY, unsigned levelOfDetail, double* latitude,
                       double* longitude)
{
    if (levelOfDetail == 0) return;
    const double n = (double)levelOfDetail;
    auto clip = [n](double v) { return v < 0.0 ? 0.0 : v > n - 1.0 ? n - 1.0 : v; };
    // Flips the row, as the formula counts from the north: in a world of 256 pixels, row 127 from
    // the south becomes y = 128. Pixels outside the world are held at its edge.
    const double x = clip(pixelX), y = clip(n - 1.0 - pixelY);
    // Inverse Mercator: y / n = 0.5 gives atan(1) and latitude 0, and y = 0 gives about 85.05, the
    // northern edge of the square world.
    if (latitude) *latitude = 90.0 - (360.0 / M_PI) * atan(exp(2.0 * M_PI * (y / n - 0.5)));
    if (longitude) *longitude = 360.0 * (x / n - 0.5);
}

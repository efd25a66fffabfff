// UTM <-> latitude/longitude for the fishing-spot lake grids (transverse Mercator series of
// Snyder, USGS Professional Paper 1395, UTM forms), and the inverse Web-Mercator pixel map.
// Zones of the fishing-spot calls: +z northern hemisphere, -z the same zone in the southern
// hemisphere, 0 no UTM zone (the Convert calls then write nothing).
#pragma once

struct Ellipsoid
{
    int id;
    const char* ellipsoidName;
    double EquatorialRadius;    // metres
    double eccentricitySquared; // e^2
};
// Indexed by id 1..23; entry 0 is a placeholder. Entry 23 is WGS-84.
extern const Ellipsoid ellipsoid[24];
constexpr int ELLIPSOID_WGS84 = 23;

struct Dbl_Point
{
    double x, y;
};

// Degrees of an easting and northing in the zone (WGS-84). Zone 0: nothing written.
void ConvertUTMtoLatLonDouble(double dUtmX, double dUtmY, double* pdLat, double* pdLong, int iUTMZone);
// Easting and northing on the central meridian of the zone passed in, whatever zone the
// point lies in (WGS-84). Zone 0: nothing written.
void ConvertLatLontoUtmDouble(double dLat, double dLong, int iUTMZone, double* pdUtmX, double* pdUtmY);
// In place: x (easting) becomes the longitude, y (northing) the latitude. Zone 0: unchanged.
void ConvertUTMtoLatLon(Dbl_Point* pPoint, int iUTMZone);

// Northing and easting on ellipsoid id, projected on the central meridian of ZoneNumber
// (6 x |zone| - 183 degrees); the zone the point really lies in, with its band letter, as
// "%d%c" into cUTMZoneActual (4 bytes; may be null). 0; -1 for an unknown ellipsoid id
// (nothing written).
int LLtoUTM(int ReferenceEllipsoid, double Lat, double Long, double* pUTMNorthing, double* pUTMEasting,
            int ZoneNumber, char* cUTMZoneActual);
// Latitude and longitude on ellipsoid id; nothing written for an unknown id.
void UTMtoLL(int ReferenceEllipsoid, double UTMNorthing, double UTMEasting, int iUTMZone,
             int NorthernHemisphere, double* pLat, double* pLong);
// The latitude band letter: C (-80..-72) to X (72..84 inclusive); Z outside -80..84.
char UTMLetterDesignator(double Lat);
// The zone a point lies in, with the Norway (32) and Svalbard (31, 33, 35, 37) exceptions.
int UTMTrueZone(double Lat, double Long);
// Latitude and longitude of a pixel of a square Web-Mercator world levelOfDetail pixels
// wide, rows counted from the south. Nothing written for a world of 0 pixels.
void PixelXYToLatLongd(double pixelX, double pixelY, unsigned levelOfDetail, double* latitude,
                       double* longitude);

// The AIS message-field decoder (ITU-R M.1371): turns the 6-bit armoured payload of a VDM
// sentence into raw field values of message types 1, 2, 3, 5, 9, 18, 19 and 24 (parts A and
// B). No state; any thread.
//
// Payload bits, most significant first; each character '0'..'W' and '`'..'w' carries six.
//   1-3   type 6, repeat 2, MMSI 30, status 4, rate of turn 8 (signed), speed 10,
//         accuracy 1, longitude 28 (signed), latitude 27 (signed), course 12, heading 9,
//         second 6                                                    (at least 143 bits)
//   5     type, repeat, MMSI, version 2, IMO 30, call sign 42, name 120, ship type 8,
//         dimensions 30, fix type 4, ETA 20, draught 8, destination 120 (at least 422 bits)
//   9     type, repeat, MMSI, altitude 12, speed 10, accuracy 1, longitude 28, latitude 27,
//         course 12, second 6                                         (at least 134 bits)
//   18    type, repeat, MMSI, reserved 8, speed 10, accuracy 1, longitude 28, latitude 27,
//         course 12, heading 9, second 6                              (at least 139 bits)
//   19    as 18, reserved 4, name 120, ship type 8, dimensions 30       (at least 301 bits)
//   24    type, repeat, MMSI, part 2; A: name 120 (160 bits); B: ship type 8, vendor 42,
//         call sign 42, dimensions 30 (162 bits)
// Texts are six-bit characters turned into ASCII ('@' is the padding), NUL-terminated.
// Special values stay raw: 91 / 181 degrees for no position, heading 511, speed 1023.
#pragma once
#include "zuriderev/gp_types.h"

// A decoded message: a partition block holding one of the classes below. Disposed of with
// AIS_vDisposeMessage (its destructor, then H_MEMORY_vFree).
class AISMessage
{
  public:
    virtual ~AISMessage() = default;
    int type = 0;
    int part = 0; // type 24: 0 part A, 1 part B
    long mmsi = 0;
};

class AISPositionReport : public AISMessage // types 1, 2, 3, 9, 18, 19
{
  public:
    int navStatus = 15;
    int rot = -128; // signed raw rate of turn
    long sog = 1023;
    int posAccuracy = 0;
    long longitude = 0; // 1/10000 minute
    long latitude = 0;
    long cog = 3600;
    long trueHeading = 511;
    int timeStamp = 60;
    int altitude = 4095; // type 9
    // type 19
    char name[21] = {};
    int shipType = 0;
    long dimension = 0;
};

class AISStaticReport : public AISMessage // types 5 and 24
{
  public:
    long imo = 0;
    char callSign[8] = {};
    char name[21] = {};
    int shipType = 0;
    long dimension = 0;
    long eta = 0;
    int draught = 0;
    char destination[21] = {};
};

namespace AISReader
{
// The message of a payload, or NULL for another type, a payload too short for its type, a
// character outside the armouring, or no memory.
AISMessage* ReadAISBlob(const char* pPayload);
} // namespace AISReader

// Destructor, then the block back to the partitions; NULL is ignored.
void AIS_vDisposeMessage(AISMessage* pMsg);

// Splits a 30-bit dimension field (A bits 21-29, B 12-20, C 6-11, D 0-5).
struct PosDimDecoder
{
    unsigned A = 0, B = 0, C = 0, D = 0;
    void Init(long field);
};
// Splits a 20-bit ETA field (month bits 16-19, day 11-15, hour 6-10, minute 0-5).
struct ETADecoder
{
    unsigned month = 0, day = 0, hour = 0, minute = 0;
    void Init(long field);
};

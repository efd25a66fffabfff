// An NMEA sentence as a talker sends it, for tests and benchmarks that make their own traffic.
#pragma once
#include <cstdio>
#include <string>

// body from its '$' or '!' on, then "*hh" (the XOR of the bytes after the first) and CR LF:
// "$HCHDM,29.1,M" gives "$HCHDM,29.1,M*13\r\n".
inline std::string NmeaSentence_sChecked(const std::string& body)
{
    unsigned x = 0;
    for (size_t i = 1; i < body.size(); ++i)
        x ^= (unsigned char)body[i];
    char t[8];
    std::snprintf(t, sizeof t, "*%02X\r\n", x);
    return body + t;
}

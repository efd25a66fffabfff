/*
 * Collects message fields as single bits, armours them six at a time into payload characters, then
 * adds header and checksum. Put and Text return the object, so a message is one chain of calls in
 * field order, as AisType1 shows.
 */
#include "support/ais_sentence.h"
#include <cmath>
#include <cstdio>

AisBits& AisBits::Put(long value, unsigned width)
{
    // Bits from 63 up repeat the sign, since shifting a 64-bit value by 64 or more is undefined.
    for (int b = (int)width - 1; b >= 0; --b)
        m_bits.push_back(b >= 63 ? (value < 0 ? 1 : 0) : (int)(((unsigned long)value >> b) & 1u));
    return *this;
}

AisBits& AisBits::Text(const std::string& text, unsigned nChars)
{
    for (unsigned i = 0; i < nChars; ++i)
    {
        int c = i < text.size() ? (unsigned char)text[i] : '@';
        // Codes from 64 up drop by 64, so 'A' (65) gives 1 and the '@' padding 0; '1' (49) stays
        // 49.
        Put(c >= 64 ? c - 64 : c, 6);
    }
    return *this;
}

std::string AisBits::Payload() const
{
    std::string out;
    for (size_t i = 0; i < m_bits.size(); i += 6)
    {
        int v = 0;
        for (size_t k = 0; k < 6; ++k)
            v = (v << 1) | (i + k < m_bits.size() ? m_bits[i + k] : 0);
        // Values 0 to 39 become codes 48 to 87, and 40 to 63 become 96 to 119, leaving out 88 to
        // 95.
        out += (char)(v < 40 ? v + 48 : v + 56);
    }
    return out;
}

std::string AisVdm(const std::string& payload, int total, int number, const std::string& seq,
                   const std::string& channel, int fill)
{
    char head[64];
    snprintf(head, sizeof head, "AIVDM,%d,%d,%s,%s,", total, number, seq.c_str(), channel.c_str());
    std::string body = head + payload + "," + std::to_string(fill);
    unsigned sum = 0;
    for (char c : body)
        sum ^= (unsigned char)c;
    char tail[8];
    snprintf(tail, sizeof tail, "*%02X", sum);
    return body + tail;
}

std::string AisLine(const std::string& body)
{
    return "!" + body + "\r\n";
}

std::string AisType1(long mmsi, double lat, double lon, double sogKn, double cogDeg, int heading, int rot,
                     int second)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(mmsi, 30).Put(0, 4).Put(rot, 8);
    // A negative speed is sent as 1023, the AIS code for not available; 12.3 knots is sent as 123.
    b.Put(sogKn < 0 ? 1023 : std::lround(sogKn * 10), 10).Put(1, 1);
    b.Put(std::lround(lon * 600000.0), 28).Put(std::lround(lat * 600000.0), 27);
    b.Put(cogDeg < 0 ? 3600 : std::lround(cogDeg * 10), 12).Put(heading, 9).Put(second, 6);
    b.Put(0, 25);
    return AisVdm(b.Payload());
}

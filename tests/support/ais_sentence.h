// Builds AIS VDM sentences for tests and benchmarks: fields are packed most significant bit
// first into the six-bit armouring, and the sentence gets its checksum.
#pragma once
#include <string>
#include <vector>

class AisBits
{
  public:
    // Appends value in width bits (two's complement for negative values).
    AisBits& Put(long value, unsigned width);
    // Appends text in six-bit characters, padded with '@' to nChars.
    AisBits& Text(const std::string& text, unsigned nChars);
    // The armoured payload (the last character padded with zero bits).
    std::string Payload() const;
    size_t Bits() const { return m_bits.size(); }

  private:
    std::vector<int> m_bits;
};

// "AIVDM,total,number,seq,channel,payload,fill*hh" (no '!', as the parser hands it on).
std::string AisVdm(const std::string& payload, int total = 1, int number = 1, const std::string& seq = "",
                   const std::string& channel = "A", int fill = 0);
// A whole line "!AIVDM...*hh\r\n".
std::string AisLine(const std::string& body);

// A class A position report (type 1) with the usual fields.
std::string AisType1(long mmsi, double lat, double lon, double sogKn, double cogDeg, int heading = 511,
                     int rot = -128, int second = 60);

// Devices on the bench's serial lines, from the sentences and frames they speak: a u-blox
// receiver (NMEA, UBX, the "$PUBX,04" answer, eFuse replies, rate change by "$PUBX,41"), a
// SiRF receiver (binary or NMEA output, switched by "$PSRF100" and message 129), a heading
// compass, a plain NMEA talker and a silent device. Each talks only while the line is at its
// own rate.
#pragma once
#include "lsvc/l_types.h"
#include <string>

class NmeaSim
{
  public:
    enum Kind
    {
        UBLOX,
        SIRF,
        COMPASS,
        TALKER,
        SILENT
    };
    NmeaSim(U8 ch, Kind kind, int baud) : m_ch(ch), m_kind(kind), m_baud(baud) {}
    // One 500 ms period: hears what the system sent since the last step (kept in Heard()),
    // answers it and sends its periodic output while the line runs at its rate. Returns the
    // number of bytes written.
    size_t Step();
    const std::string& Heard() const { return m_heard; } // of the last step
    int Baud() const { return m_baud; }
    bool Binary() const { return m_binary; }
    void SetBinary(bool b) { m_binary = b; }
    void SetTalking(bool b) { m_talking = b; }

  private:
    void Hear(const std::string& sent);
    U8 m_ch;
    Kind m_kind;
    int m_baud;
    bool m_talking = true;
    bool m_binary = false; // SiRF binary output
    std::string m_heard, m_reply;
};

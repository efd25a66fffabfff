// The AIS message-field decoder; no state, any thread. Called by the AIS module, the
// navigation alarms and overlay and the AIS edit dialog.
#include "position/ais_reader.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <new>

namespace
{
// Payload bits (at most 9 sentences of 63 characters fit any message we read).
class BitReader
{
  public:
    // The bit count restarts at 0, so one reader can serve payload after payload: old bits may
    // remain in m_data, but U stops at m_bits. An empty string succeeds with zero bits. After a
    // false return the count is only partial, so the contents must not be read.
    bool Load(const char* p)
    {
        m_bits = 0;
        for (; *p; ++p)
        {
            int c = (unsigned char)*p;
            if (c < '0' || c > 'w' || (c > 'W' && c < '`')) return false;
            // The alphabet has a gap between 'W' and '`', which the second subtraction closes: 'W'
            // gives 87 - 48 = 39, '`' gives 96 - 48 - 8 = 40, and 'w' ends at 63.
            int v = c - 48;
            if (v > 40) v -= 8;
            if (m_bits + 6 > sizeof m_data * 8) return false;
            for (int b = 5; b >= 0; --b, ++m_bits)
                m_data[m_bits] = (unsigned char)((v >> b) & 1);
        }
        return true;
    }
    size_t Bits() const { return m_bits; }
    // Bits past the end of the payload read as 0 instead of failing, so a caller has to compare
    // Bits() with the length it needs.
    unsigned long U(size_t start, unsigned width) const
    {
        unsigned long v = 0;
        for (unsigned i = 0; i < width; ++i)
            v = (v << 1) | (start + i < m_bits ? m_data[start + i] : 0u);
        return v;
    }
    // Two's complement over width bits: with width 8, 0x80 reads as 128 and becomes 128 - 256 =
    // -128. width must be at least 1 and below the bit size of unsigned long, or the shifts are
    // undefined.
    long S(size_t start, unsigned width) const
    {
        unsigned long v = U(start, width);
        if (v & (1ul << (width - 1))) return (long)v - (long)(1ul << width);
        return (long)v;
    }
    // nChars six-bit characters into ASCII, NUL-terminated.
    void Text(size_t start, unsigned nChars, char* out) const
    {
        for (unsigned i = 0; i < nChars; ++i)
        {
            unsigned v = (unsigned)U(start + 6 * i, 6);
            // Codes 0 to 31 move up to '@'..'_' and the rest already are ASCII: 1 becomes 'A', 48
            // stays '0'. out needs nChars + 1 bytes.
            out[i] = (char)(v < 32 ? v + 64 : v);
        }
        out[nChars] = '\0';
    }

  private:
    unsigned char m_data[9 * 63 * 6] = {};
    size_t m_bits = 0;
};

// T() applies the member initialisers, so a field that the message type does not carry keeps its
// default, such as heading 511 for type 9.
template <class T> T* prvNew()
{
    void* p = H_MEMORY_pvMallocNoWait(sizeof(T));
    return p ? new (p) T() : nullptr;
}

AISMessage* prvPosition(const BitReader& r, int type)
{
    // Indexed by type, which must not exceed 19. Each length is where the last field read below
    // ends, 137 + 6 = 143 for types 1 to 3.
    static const size_t s_minBits[20] = {0, 143, 143, 143, 0, 0, 0, 0, 0,   134,
                                         0, 0,   0,   0,   0, 0, 0, 0, 139, 301};
    if (r.Bits() < s_minBits[type]) return nullptr;
    AISPositionReport* m = prvNew<AISPositionReport>();
    if (!m) return nullptr;
    m->type = type;
    m->mmsi = (long)r.U(8, 30);
    if (type <= 3)
    {
        m->navStatus = (int)r.U(38, 4);
        m->rot = (int)r.S(42, 8);
        m->sog = (long)r.U(50, 10);
        m->posAccuracy = (int)r.U(60, 1);
        m->longitude = r.S(61, 28);
        m->latitude = r.S(89, 27);
        m->cog = (long)r.U(116, 12);
        m->trueHeading = (long)r.U(128, 9);
        m->timeStamp = (int)r.U(137, 6);
    }
    else if (type == 9)
    {
        m->altitude = (int)r.U(38, 12);
        m->sog = (long)r.U(50, 10);
        m->posAccuracy = (int)r.U(60, 1);
        m->longitude = r.S(61, 28);
        m->latitude = r.S(89, 27);
        m->cog = (long)r.U(116, 12);
        m->timeStamp = (int)r.U(128, 6);
    }
    else // 18, 19
    {
        m->sog = (long)r.U(46, 10);
        m->posAccuracy = (int)r.U(56, 1);
        m->longitude = r.S(57, 28);
        m->latitude = r.S(85, 27);
        m->cog = (long)r.U(112, 12);
        m->trueHeading = (long)r.U(124, 9);
        m->timeStamp = (int)r.U(133, 6);
        if (type == 19)
        {
            r.Text(143, 20, m->name);
            m->shipType = (int)r.U(263, 8);
            m->dimension = (long)r.U(271, 30);
        }
    }
    return m;
}

AISMessage* prvStatic(const BitReader& r, int type)
{
    int part = 0;
    if (type == 5)
    {
        if (r.Bits() < 422) return nullptr;
    }
    else
    {
        part = (int)r.U(38, 2);
        // With only 38 bits, part reads as 0 and this length check refuses the payload.
        if (part > 1 || r.Bits() < (part == 0 ? 160u : 162u)) return nullptr;
    }
    AISStaticReport* m = prvNew<AISStaticReport>();
    if (!m) return nullptr;
    m->type = type;
    m->part = part;
    m->mmsi = (long)r.U(8, 30);
    if (type == 5)
    {
        m->imo = (long)r.U(40, 30);
        r.Text(70, 7, m->callSign);
        r.Text(112, 20, m->name);
        m->shipType = (int)r.U(232, 8);
        m->dimension = (long)r.U(240, 30);
        m->eta = (long)r.U(274, 20);
        m->draught = (int)r.U(294, 8);
        r.Text(302, 20, m->destination);
    }
    else if (part == 0)
        r.Text(40, 20, m->name);
    else
    {
        m->shipType = (int)r.U(40, 8);
        r.Text(90, 7, m->callSign);
        m->dimension = (long)r.U(132, 30);
    }
    return m;
}
} // namespace

AISMessage* AISReader::ReadAISBlob(const char* pPayload)
{
    if (!pPayload) return nullptr;
    // One byte per bit makes this 3402 bytes, kept off the stack; one reader per thread lets
    // threads decode at once.
    static thread_local BitReader r;
    if (!r.Load(pPayload) || r.Bits() < 38) return nullptr;
    const int type = (int)r.U(0, 6);
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 9:
    case 18:
    case 19:
        return prvPosition(r, type);
    case 5:
    case 24:
        return prvStatic(r, type);
    default:
        return nullptr;
    }
}

void AIS_vDisposeMessage(AISMessage* pMsg)
{
    if (!pMsg) return;
    // The block came from H_MEMORY_pvMallocNoWait through placement new, so delete must not be
    // used on it.
    pMsg->~AISMessage();
    H_MEMORY_vFree(pMsg);
}

void PosDimDecoder::Init(long field)
{
    // 209797450 splits into A 100, B 20, C 5 and D 10.
    A = (unsigned)((field >> 21) & 0x1FF);
    B = (unsigned)((field >> 12) & 0x1FF);
    C = (unsigned)((field >> 6) & 0x3F);
    D = (unsigned)(field & 0x3F);
}

void ETADecoder::Init(long field)
{
    // 851451 splits into month 12, day 31, 23:59. Values are passed on raw, without a calendar
    // check.
    month = (unsigned)((field >> 16) & 0xF);
    day = (unsigned)((field >> 11) & 0x1F);
    hour = (unsigned)((field >> 6) & 0x1F);
    minute = (unsigned)(field & 0x3F);
}

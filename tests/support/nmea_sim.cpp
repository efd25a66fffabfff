/*
 * Plays the far end of a serial line, one step at a time. A step first takes in what the system
 * sent, which may queue a reply or change the rate or output mode, and then writes the reply and
 * the periodic output if the line speed matches. The bench must be set up beforehand.
 */
#include "support/nmea_sim.h"
#include "lsvc/l_queue.h"
#include "support/dev_root.h"
#include "support/nmea_bench.h"
#include "system/t_uart.h"
#include <cstdio>

namespace
{
// Kept without checksum; NmeaBench_Sentence adds it on sending.
const char kRmc[] = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W";
const char kGga[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
} // namespace

void NmeaSim::Hear(const std::string& sent)
{
    m_heard = sent;
    switch (m_kind)
    {
    case UBLOX:
    {
        if (sent.find("$PUBX,04*37\r\n") != std::string::npos)
            m_reply +=
                NmeaBench_Sentence("$PUBX,04,073731.00,091202,113851.00,1196,15D,1930035,-2660.664,43");
        // The length is given because the frame holds zero bytes, at which a plain C string would
        // end.
        if (sent.find(std::string("\xB5\x62\x06\x41\x00\x00\x47\xDB", 8)) != std::string::npos)
            m_reply += NmeaBench_Ubx(0x06, 0x41, std::string("\x01\x02\x03\x04", 4));
        const size_t r = sent.find("$PUBX,41,1,0007,0003,");
        int rate = 0;
        // The new rate counts at once, so the speed check in this same step already uses it:
        // "$PUBX,41,1,0007,0003,38400" sets 38400.
        if (r != std::string::npos && std::sscanf(sent.c_str() + r, "$PUBX,41,1,0007,0003,%d", &rate) == 1)
            m_baud = rate;
        break;
    }
    case SIRF:
        if (sent.find("$PSRF100,0,38400") != std::string::npos) m_binary = true;
        if (sent.find(std::string("\xA0\xA2\x00\x18\x81\x02", 6)) != std::string::npos) m_binary = false;
        // Checked after the switch back to NMEA, so a switch and this request heard in one step
        // still get the answer.
        if (sent.find("$PSRF101,0,0,0,0,0,0,12,1*") != std::string::npos && !m_binary)
            m_reply += NmeaBench_Sentence("$PSRFTXT,Version");
        break;
    default:
        break;
    }
}

size_t NmeaSim::Step()
{
    // Must come before the speed is compared, or a change still waiting in the UART task would
    // look like a mismatch.
    NmeaBench_UartSync(); // rate changes asked for are applied
    Hear(NmeaBench_Sent(m_ch));
    if (m_kind == SILENT || !m_talking || NmeaBench_Speed(m_ch) != m_baud)
    {
        m_reply.clear(); // said at another rate: lost
        return 0;
    }
    std::string out = m_reply;
    m_reply.clear();
    switch (m_kind)
    {
    case UBLOX:
        out += NmeaBench_Sentence(kRmc);
        break;
    case SIRF:
        if (m_binary)
        {
            // A payload of 91 bytes, zero except for the leading 41; framing adds 8, so 99 bytes
            // go out.
            std::string m41(91, '\0');
            m41[0] = 41;
            out += NmeaBench_Sirf(m41);
        }
        else
            out += NmeaBench_Sentence(kGga);
        break;
    case COMPASS:
        out += NmeaBench_Sentence("$HCHDG,101.1,,,7.1,W") + NmeaBench_Sentence("$PKVQ160,1,0");
        break;
    case TALKER:
        out += NmeaBench_Sentence(kGga);
        break;
    default:
        break;
    }
    const QUEUE q = (QUEUE)T_UART_nGetQueue(m_ch, FALSE);
    // Counted before the write, so the wait below covers exactly the bytes of this step.
    const int before = L_QUEUE_Inquire(q);
    NmeaBench_Pty(m_ch).Write(out);
    // Bytes reach the queue only on an owned channel; wait for them there.
    if (T_UART_bChannelIsOwned(m_ch))
        (void)WaitFor([&] { return L_QUEUE_Inquire(q) >= before + (int)out.size(); });
    return out.size();
}

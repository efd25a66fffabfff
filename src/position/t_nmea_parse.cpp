// Sentence parser entry. Until the full parser is here it does what detection needs: it marks
// the port, recognises the receivers by their proprietary sentences, takes the fix indicator
// of GGA and announces the detection.
#include "position/t_nmea.h"
#include <cstdlib>
#include <cstring>

static bool prvStarts(const char* s, const char* prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// Field n (0 = the sentence id) of a comma-separated sentence, or null.
static const char* prvField(const char* s, int n)
{
    for (; n > 0 && s; --n)
    {
        s = std::strchr(s, ',');
        if (s) ++s;
    }
    return s;
}

void T_NMEA_vParseSentence(char* sSentence, NMEA_PORT_INFO* pPort)
{
    if (!sSentence || !pPort) return;
    pPort->bSentenceReceived = TRUE;
    if (prvStarts(sSentence, "PUBX"))
    {
        pPort->eGPSType = GPS_TYPE_UBLOX;
        if (pPort->eSourceID == ID_INTERNAL_GPS && pPort->pSerialInfo)
            pPort->pSerialInfo->nNewBaudRate = 38400;
    }
    else if (prvStarts(sSentence, "PSRF"))
        pPort->eGPSType = GPS_TYPE_NAVMAN;
    else if (prvStarts(sSentence, "PKVQ151") || prvStarts(sSentence, "PKVQ160"))
    {
        pPort->eGPSType = GPS_TYPE_COMPASS;
        T_NMEA_vCompassIdentified();
    }
    else if (std::strlen(sSentence) > 5 && prvStarts(sSentence + 2, "GGA,"))
    {
        const char* q = prvField(sSentence, 6);
        pPort->u32PFI = q ? (U32)std::strtoul(q, nullptr, 10) : 0;
        pPort->bReceivedGGA = TRUE;
    }
    T_NMEA_vGPSDetected(pPort);
}

// The built-in track of depth samples, served on the consumer's thread; nothing in this
// build reads it yet.
#include "sonar/testdata.h"
#include "lsvc/l_types.h"
#include <cstring>

// The track, generated at build time from its fixed rows (gen/sonar/s_tables.cpp).
extern const double g_adTestDataTrack[1216][3];

static double m_SData[1216][3];
static S32 m_nCount = 0;
static S32 m_nNextToRead = 0;

void vInitTestData(void)
{
    std::memcpy(m_SData, g_adTestDataTrack, sizeof(m_SData));
    m_nNextToRead = 0;
    m_nCount = 1215;
}

double GetLat(void)
{
    return m_SData[m_nNextToRead][0];
}
double GetLong(void)
{
    return m_SData[m_nNextToRead][1];
}

double GetDpt(void)
{
    const double d = m_SData[m_nNextToRead][2];
    m_nNextToRead = m_nNextToRead + 1;
    if (m_nNextToRead > m_nCount) m_nNextToRead = 0;
    return d;
}

int GetTestDataCount(void)
{
    return m_nCount;
}

// The searches: one pass over the loaded lake's ".dec" records, marking the cells that match
// in the result map. The species search takes a list of conditions from the species
// definitions; the advanced search the user's criteria, turned into six tables first.
#include "fishing/cfishsearch.h"
#include "platform/dd_path.h"
#include "system/h_tick.h"
#include <cstring>

namespace
{
// Clock for the elapsed times of a search, in milliseconds. It is a free running counter, so a
// reading means something only when H_TICK_u32ElapsedTime compares it with an earlier one.
U32 prvNow()
{
    return H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

// An escape record holds its step as 32 bits from byte 2 on, in the machine's own byte order. It
// is copied out with memcpy because that offset is not aligned for a U32.
U32 prvStep(const CSfsData& r)
{
    U32 step;
    std::memcpy(&step, reinterpret_cast<const unsigned char*>(&r) + 2, 4);
    return step;
}

// The ".dec" records in file order through one static block: the search reads 16 bytes a
// record without a library call for each.
struct RECORD_READER
{
    FILE* f;
    // n counts the records in the block and at is the next one to hand out. Both start at 0, which
    // prvRead takes as a used-up block, so the first call fills it.
    size_t n, at;
};
// Room for 1024 records, shared by every RECORD_READER: two readers in use at once would overwrite
// each other's records.
unsigned char s_aRecordBlock[1024 * 16];

bool prvRead(RECORD_READER* p, CSfsData* r)
{
    if (p->at == p->n)
    {
        // fread counts whole 16-byte records, so an incomplete one at the end of the file is never
        // handed out. A short block is used up first; the read after it returns 0 and ends the
        // walk.
        p->n = fread(s_aRecordBlock, 16, sizeof s_aRecordBlock / 16, p->f);
        p->at = 0;
        if (p->n == 0) return false;
    }
    std::memcpy(r, s_aRecordBlock + 16 * p->at++, 16);
    return true;
}

// The next cell record and its step; false at the end of the file (an escape without the
// record it announces included).
bool prvNextRecord(RECORD_READER* p, CSfsData* r, U32* pStep)
{
    if (!prvRead(p, r)) return false;
    if (r->delta != SFS_ESCAPE)
    {
        *pStep = r->delta;
        return true;
    }
    *pStep = prvStep(*r);
    return prvRead(p, r);
}

// Both ends belong to the range. If lo is above hi, nothing matches.
bool prvInRange(int lo, int v, int hi)
{
    return lo <= v && v <= hi;
}

// One fitting condition is enough, but within it every range must hold. With the first built-in
// condition a record of depth 8, plan 3, prof 2, slope 1 and region 3 matches at distance code 1
// but not at code 2, since its m_maxProximityValue is 1.
bool prvSpeciesMatch(const FISH_INFO_SPECIES_SEARCH_INFO& info, int n, const CSfsData& r)
{
    for (int j = 0; j < n; ++j)
    {
        const FISH_INFO_SPECIES_SINGLE_SEARCH_INFO& c = info.sSearchInfo[j];
        const int d = Sfs_s32DistanceCode(r, c.m_minProximityType);
        // A negative code means there is no distance to compare, so the other ranges decide alone.
        if (d >= 0 && d > c.m_maxProximityValue) continue;
        if (prvInRange(c.m_minDepth, r.depth, c.m_maxDepth) &&
            prvInRange(c.m_minPlaniform, r.plan, c.m_maxPlaniform) &&
            prvInRange(c.m_minProfile, r.prof, c.m_maxProfile) &&
            prvInRange(c.m_minSlope, r.slope, c.m_maxSlope) &&
            prvInRange(c.m_minRegion, r.region, c.m_maxRegion))
            return true;
    }
    return false;
}

// The built-in test conditions, in the field order of a condition.
const int possibleValuesXML[7][12] = {
    {4, 12, 1, 5, 1, 5, 1, 5, 6, 1, 3, 4},  {4, 12, 1, 5, 4, 5, 1, 5, -1, -1, 3, 4},
    {4, 12, 2, 3, 1, 5, 1, 5, 10, 5, 1, 1}, {4, 12, 1, 5, 4, 5, 1, 5, 10, 5, 1, 1},
    {4, 12, 2, 3, 1, 5, 1, 5, 9, 5, 1, 1},  {4, 12, 1, 5, 4, 5, 1, 5, 9, 5, 1, 1},
    {3, 8, 1, 5, 1, 5, 1, 2, 12, 2, 3, 4},
};
} // namespace

// The finished flag is set last, after the percentage and the time, so that whoever polls it finds
// the final figures. bWalkCells stores the match count before it calls this for the same reason.
void CFishSearch::vFinishSearch(U32 u32Start)
{
    m_SearchPercentage = 100;
    m_SearchTimeinMs = (int)H_TICK_u32ElapsedTime(u32Start, prvNow());
    m_bLakeSearchFinished = true;
}

// Every stored cell, in row order, given to match; a cell it accepts is marked at
// (column, H - 1 - row), the southern row being map row 0 as the lookups by northing expect.
// A search that cannot run still finishes, so that whoever waits for it learns its end.
template <class MATCH> bool CFishSearch::bWalkCells(MATCH match)
{
    const U32 start = prvNow();
    if (!m_bLakeLoaded.load())
    {
        vFinishSearch(start);
        return false;
    }
    // The flag is withdrawn before the figures go back to 0. From here on every way out must pass
    // through vFinishSearch, or a waiting caller would never see the end.
    m_bLakeSearchFinished = false;
    m_SearchTimeinMs = 0;
    m_SearchPercentage = 0;
    ++m_s32SfsSearchSeqNo;

    char dec[512];
    FILE* f = bDecPath(dec, sizeof dec) ? fopen(dec, "rb") : nullptr;
    RECORD_READER rd = {f, 0, 0};
    CSfsData r;
    U32 step = 0;
    if (!f || !prvNextRecord(&rd, &r, &step))
    {
        if (f) fclose(f);
        printf("[%d]%s: no cells to search in %s\n", __LINE__, __func__, dec);
        vFinishSearch(start);
        return false;
    }
    // Computed in 64 bits, as the product of two 32-bit sizes can exceed 32 bits.
    const U64 W = m_u32Width, H = m_u32Height, cells = W * H;
    // Steps are distances from the cell before; the first one counts from cell 0 and so is the
    // index itself.
    U64 cell = step;
    U64 row = 0;
    int used = 0;
    // Counting goes on from the stored total, which is not reset here.
    S32 matches = m_s32MatchCount.load();
    for (;;)
    {
        // Stops at a cell outside the lake. With a width or height of 0, cells is 0 as well, so
        // the loop ends before the division by W.
        if (cell >= cells) break;
        const U64 r0 = cell / W;
        // Time and percentage are renewed once a row, not for each cell. The test of used covers
        // the first cell, which may lie in row 0, the value row starts with.
        if (r0 != row || used == 0)
        {
            row = r0;
            m_SearchTimeinMs = (int)H_TICK_u32ElapsedTime(start, prvNow());
            m_SearchPercentage = (int)((double)row / (double)H * 100.0);
        }
        ++used;
        // For W = 1000 and H = 100, cell 2500 is in row 2, column 500, and is marked at map row
        // 97.
        if (match(r)) matches += s32WriteMatchPixel((int)(cell % W), (int)(H - 1 - row));
        if (!prvNextRecord(&rd, &r, &step))
        {
            printf("quit all for loop\n");
            break;
        }
        // A step of 0 counts as 1, so each record moves on by at least one cell.
        cell += step ? step : 1;
    }
    fclose(f);
    m_s32MatchCount = matches;
    printf("png count: %d, match count %d\n", used, (int)matches);
    vFinishSearch(start);
    printf("search finished, used time %d\n", m_SearchTimeinMs.load());
    return true;
}

bool CFishSearch::bSearchSpieces(const FISH_INFO_SPECIES_SEARCH_INFO* info)
{
    // Without conditions the walk still runs, matching nothing, so progress and end are reported
    // as usual.
    if (!info) return bWalkCells([](const CSfsData&) { return false; });
    const int n = info->s32SearchInfo < 0                    ? 0
                  : info->s32SearchInfo > SFS_MAX_CONDITIONS ? SFS_MAX_CONDITIONS
                                                             : info->s32SearchInfo;
    return bWalkCells([info, n](const CSfsData& r) { return prvSpeciesMatch(*info, n, r); });
}

// The table's rows are copied over the conditions byte for byte, so their order must stay that of
// the structure. The local info may be passed by pointer because the walk is over before the call
// returns.
bool CFishSearch::bSearchSpieces()
{
    FISH_INFO_SPECIES_SEARCH_INFO info = {};
    info.s32SearchInfo = 7;
    for (int i = 0; i < 7; ++i)
        std::memcpy(&info.sSearchInfo[i], possibleValuesXML[i], sizeof info.sSearchInfo[i]);
    return bSearchSpieces(&info);
}

bool CFishSearch::bLoadTestLake()
{
    // The counter is read before it is raised: even counts load "Ada", odd ones "Mille".
    const bool bAda = (m_s32TestLoads++ % 2) == 0;
    (void)bLoadLake(pcLakeTestPath, bAda ? "Ada" : "Mille", bAda ? "Ada (Cass) " : "Mille");
    (void)bSearchSpieces();
    return true;
}

// ---- the advanced search ----

void CFishSearch::vClearAdvancedTables()
{
    std::memset(m_bAspect, 0, sizeof m_bAspect);
    std::memset(m_bSlope, 0, sizeof m_bSlope);
    std::memset(m_bProximity, 0, sizeof m_bProximity);
    std::memset(m_bRegion, 0, sizeof m_bRegion);
    std::memset(m_bPlan, 0, sizeof m_bPlan);
    std::memset(m_bProof, 0, sizeof m_bProof);
}

// Each table is indexed by a record's code and says whether that code is accepted. They are
// cleared first so that nothing remains of the previous criteria.
void CFishSearch::vSetupAdvancedSearch(const CAdvancedSearchData* c)
{
    vClearAdvancedTables();
    auto range = [](bool* t, int lo, int hi)
    {
        for (int i = lo; i <= hi; ++i)
            t[i] = true;
    };

    const struct
    {
        int flag, code;
    } aspects[] = {{c->bNorth, 1},     {c->bNortheast, 2}, {c->bNorthwest, 8}, {c->bSouth, 5},
                   {c->bSoutheast, 4}, {c->bSouthwest, 6}, {c->bEast, 3},      {c->bWest, 7}};
    bool bAny = false;
    // Aspect code 0 is accepted whatever directions are chosen; code 9 only if none is.
    m_bAspect[0] = true;
    for (const auto& a : aspects)
        if (a.flag) m_bAspect[a.code] = bAny = true;
    if (!bAny) range(m_bAspect, 1, 9);

    const int slopes[] = {c->bFlat, c->bGradual, c->bModerate, c->bSharp, c->bVerySharp};
    bAny = false;
    for (int i = 0; i < 5; ++i)
        if (slopes[i]) m_bSlope[i + 1] = bAny = true;
    if (!bAny) range(m_bSlope, 0, 9);

    const int d = c->s32ProximityDistance;
    // For a distance of 100, enum 1 accepts codes 1 to 3 (100 > 99, but not > 249), and enum 2
    // accepts codes 4 to 6 and 9 (100 < 101, but not < 51).
    if (c->s32ProximityEnum == 1)
    {
        m_bProximity[1] = d > 24, m_bProximity[2] = d > 49, m_bProximity[3] = d > 99;
        m_bProximity[4] = d > 249, m_bProximity[5] = d > 499;
    }
    else if (c->s32ProximityEnum == 2)
    {
        m_bProximity[2] = d < 26, m_bProximity[3] = d < 51, m_bProximity[4] = d < 101;
        m_bProximity[5] = d < 251, m_bProximity[6] = d < 501, m_bProximity[9] = true;
    }
    else
    {
        range(m_bProximity, 1, 6);
        m_bProximity[9] = true;
    }

    if (c->bEntireLake)
        range(m_bRegion, 0, 9);
    else
    {
        if (c->bMainLakeChannel) m_bRegion[1] = true;
        if (c->bInlets) m_bRegion[2] = true;
        if (c->bCovesBaysWithInlets) m_bRegion[3] = true;
        if (c->bCovesBaysSideChannel) m_bRegion[4] = true;
    }

    // With none of the four shapes chosen, both tables accept everything; otherwise only the codes
    // of the chosen shapes.
    if (!c->bPointsHumps && !c->bInsideBends && !c->bLedgesLips && !c->bBasesOfDropoffs)
    {
        range(m_bPlan, 0, 9);
        range(m_bProof, 0, 9);
        return;
    }
    if (c->bPointsHumps) m_bPlan[2] = m_bPlan[3] = true;
    if (c->bInsideBends) m_bPlan[4] = m_bPlan[5] = true;
    if (c->bLedgesLips) m_bProof[4] = m_bProof[5] = true;
    if (c->bBasesOfDropoffs) m_bProof[2] = m_bProof[3] = true;
}

// Enums 1 and 2 compare with s32DepthLower and leave out the limit itself; enum 3 includes both
// limits. Other values accept any depth.
bool CFishSearch::bCheckDepth(const CAdvancedSearchData* c, const CSfsData* r) const
{
    const int depth = r->depth;
    switch (c->s32DepthEnum)
    {
    case 1:
        return depth < c->s32DepthLower;
    case 2:
        return depth > c->s32DepthLower;
    case 3:
        return c->s32DepthLower <= depth && depth <= c->s32DepthHigher;
    default:
        return true;
    }
}

bool CFishSearch::bCheckSunExposure(const CAdvancedSearchData* c, const CSfsData* r) const
{
    if (c->s32Season == 0) return true;
    // From depth 21 on the record's light codes are not consulted: such a cell counts as exposure
    // 1 at any time of day.
    if (r->depth >= 21) return c->s32SunExposure == 1;
    int code;
    const int season = c->s32Season, time = c->s32TimeOfDay;
    if (season < 1 || season > 3) return true;
    if (time == 1)
    {
        if (r->depth < 2) return false;
        code = season == 1 ? r->springMorning : season == 2 ? r->summerMorning : r->autumnMorning;
    }
    else if (time == 2)
        code = season == 1 ? r->springMidday : season == 2 ? r->summerMidday : r->autumnMidday;
    else if (time == 3)
        code = season == 1 ? r->springAfternoon : season == 2 ? r->summerAfternoon : r->autumnAfternoon;
    else
        return false;
    return c->s32SunExposure == code;
}

// A negative code passes here too, as in the species search; otherwise the code is the index into
// the table.
bool CFishSearch::bCheckProximity(const CAdvancedSearchData* c, const CSfsData* r) const
{
    const int d = Sfs_s32DistanceCode(*r, c->s32ProximitySearchType);
    return d < 0 || m_bProximity[d];
}

bool CFishSearch::bChekPlanProof(const CAdvancedSearchData* c, const CSfsData* r) const
{
    const int p = r->plan, q = r->prof;
    // Normally one accepted code, plan or prof, is enough. With bSpotsOnSpots a chosen shape must
    // also be a 3 or 5 itself or coincide with a code of 2 to 5 in the other field: with
    // bPointsHumps alone, plan 2 and prof 4 pass, plan 2 and prof 1 do not, plan 3 and prof 1 do.
    if (!c->bSpotsOnSpots) return m_bPlan[p] || m_bProof[q];
    if ((c->bPointsHumps || c->bInsideBends) && m_bPlan[p] && (p == 3 || p == 5 || (q >= 2 && q <= 5)))
        return true;
    return (c->bLedgesLips || c->bBasesOfDropoffs) && m_bProof[q] && (q == 3 || q == 5 || (p >= 2 && p <= 5));
}

// The tables must be set up before the walk, whose test reads them for each record. The result is
// the stored total, so it includes matches counted before this search.
int CFishSearch::s32AdvancedSearch(const CAdvancedSearchData* c)
{
    if (!c) return 0;
    vSetupAdvancedSearch(c);
    const bool bRan = bWalkCells(
        [this, c](const CSfsData& r)
        {
            return bCheckDepth(c, &r) && m_bAspect[r.aspect] && m_bSlope[r.slope] &&
                   bCheckSunExposure(c, &r) && bCheckProximity(c, &r) && m_bRegion[r.region] &&
                   bChekPlanProof(c, &r);
        });
    return bRan ? m_s32MatchCount.load() : 0;
}

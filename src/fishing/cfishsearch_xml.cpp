// The species definitions of a lake: "fish.xml" parsed into the condition table.
//   <fish><species name=..><season name=..><time_of_day name=..>
//     <condition name="none"><str name=..>twelve integers</str>...</condition>
//     <condition name="Windy"><str name="changeInDepth">-3</str></condition>
// Entries that do not fit (full level, empty or too long name) are dropped; what lies inside
// them goes to the entry stored last at that level.
#include "fishing/cfishsearch.h"
#include <algorithm>
#include <cstring>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <strings.h>

// Reads a species file into the work buffer, lets libxml2 build a tree from it and copies the tree
// into nested fixed-size arrays: species, seasons, times of day, conditions. The parse functions
// descend the tree while the add functions append to the entry stored last at the level above,
// which they find through the table pointer and the counts. An entry is therefore stored before
// its children are parsed, and taken back afterwards if it turned out empty or unwanted. A file
// that can't be read or parsed leaves an empty table.
extern unsigned char SfsResult[1024][10240];

namespace
{
// Set by bParseXmlFile only while it goes through the tree. The helpers below use it unchecked,
// and there is one for all, so only one parse may run at a time.
SFS_FISH_SEARCH_INFO* s_pTable = nullptr; // the table being parsed

bool prvIsElement(xmlNodePtr n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, (const xmlChar*)name) == 0;
}

// The name attribute as text, or null; the caller frees it with xmlFree.
char* prvName(xmlNodePtr n)
{
    return (char*)xmlGetProp(n, (const xmlChar*)"name");
}

// field is the size of the destination array. The length must stay below it to leave room for the
// closing zero: a field of 20 takes 19 characters. The strcpy calls below rely on this test.
bool prvFits(const char* name, size_t field)
{
    return name && name[0] && strlen(name) < field;
}

// The current entry is simply the last one counted, so lowering a count is enough to make the
// entry before it current again.
SINGLE_FISH_INFO* prvLastSpecies()
{
    return s_pTable->s32MaxFishInfo > 0 ? &s_pTable->sFishInfo[s_pTable->s32MaxFishInfo - 1] : nullptr;
}

FISH_INFO_SEASON* prvLastSeason()
{
    SINGLE_FISH_INFO* s = prvLastSpecies();
    return s && s->s32FishSeason > 0 ? &s->sFishSeason[s->s32FishSeason - 1] : nullptr;
}

// Null if any level above is still empty, so callers need only this one test.
FISH_INFO_TIME_OF_DAY* prvLastTime()
{
    FISH_INFO_SEASON* s = prvLastSeason();
    return s && s->s32FishTimeofDay > 0 ? &s->sFishTimeofDay[s->s32FishTimeofDay - 1] : nullptr;
}

// The new entry is zeroed before its name is set, which also puts the count of its seasons at 0.
// The result tells the caller whether the last species is its own.
bool prvAddSpecies(const char* name)
{
    if (s_pTable->s32MaxFishInfo >= SFS_MAX_SPECIES ||
        !prvFits(name, sizeof(SINGLE_FISH_INFO::cFishSpeciesName)))
        return false;
    SINGLE_FISH_INFO& s = s_pTable->sFishInfo[s_pTable->s32MaxFishInfo++];
    std::memset(&s, 0, sizeof s);
    strcpy(s.cFishSpeciesName, name);
    return true;
}

bool prvAddSeason(const char* name)
{
    SINGLE_FISH_INFO* sp = prvLastSpecies();
    if (!sp || sp->s32FishSeason >= SFS_MAX_SEASONS ||
        !prvFits(name, sizeof(FISH_INFO_SEASON::cFishInfoSeasonName)))
        return false;
    FISH_INFO_SEASON& s = sp->sFishSeason[sp->s32FishSeason++];
    std::memset(&s, 0, sizeof s);
    strcpy(s.cFishInfoSeasonName, name);
    return true;
}

bool prvAddTimeOfDay(const char* name)
{
    FISH_INFO_SEASON* se = prvLastSeason();
    if (!se || se->s32FishTimeofDay >= SFS_MAX_TIMES_OF_DAY ||
        !prvFits(name, sizeof(FISH_INFO_TIME_OF_DAY::cFishInfoTimeofDay)))
        return false;
    FISH_INFO_TIME_OF_DAY& t = se->sFishTimeofDay[se->s32FishTimeofDay++];
    std::memset(&t, 0, sizeof t);
    strcpy(t.cFishInfoTimeofDay, name);
    return true;
}

// Conditions beyond SFS_MAX_CONDITIONS, or without any time of day to hold them, are dropped
// silently.
void prvAddRegularCondition(const FISH_INFO_SPECIES_SINGLE_SEARCH_INFO& c)
{
    FISH_INFO_TIME_OF_DAY* t = prvLastTime();
    if (!t) return;
    FISH_INFO_SPECIES_SEARCH_INFO& info = t->sSpeciesCondition.sFishSpeciesSearchInfo;
    if (info.s32SearchInfo >= SFS_MAX_CONDITIONS) return;
    info.sSearchInfo[info.s32SearchInfo++] = c;
}

// Adjustments have their own list and count beside the regular conditions, so a full list of one
// kind does not hold up the other.
void prvAddOtherCondition(const char* name, int s32ChangeInDepth)
{
    FISH_INFO_TIME_OF_DAY* t = prvLastTime();
    if (!t) return;
    FISH_INFO_SPECIES_CONDITION& c = t->sSpeciesCondition;
    if (c.s32SearchInfoOthers >= SFS_MAX_ADJUSTMENTS ||
        !prvFits(name, sizeof(FISH_INFO_SPECIES_SEARCH_INFO_OTHERS::cSearchInfoName)))
        return;
    FISH_INFO_SPECIES_SEARCH_INFO_OTHERS& o = c.sOtherInfo[c.s32SearchInfoOthers++];
    std::memset(&o, 0, sizeof o);
    strcpy(o.cSearchInfoName, name);
    o.s32ChangeInDepth = s32ChangeInDepth;
}

void prvParseRegular(xmlDocPtr, xmlNodePtr cond)
{
    // Declared outside the loop so that values carry over: after "4,12,1,5,1,5,1,5,6,1,3,4" a str
    // of "4,8" stores depth 4 to 8 with the other ten numbers unchanged.
    FISH_INFO_SPECIES_SINGLE_SEARCH_INFO c = {};
    for (xmlNodePtr s = cond->children; s; s = s->next)
    {
        if (!prvIsElement(s, "str")) continue;
        char* name = prvName(s);
        const bool bMessage = name && strcmp(name, "message") == 0;
        xmlFree(name);
        if (bMessage) continue;
        // libxml2 returns an allocated copy, which has to be released with xmlFree.
        xmlChar* text = xmlNodeGetContent(s);
        if (!text) continue;
        // Numbers missing from the text keep those of the str before.
        (void)sscanf((const char*)text, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &c.m_minDepth, &c.m_maxDepth,
                     &c.m_minPlaniform, &c.m_maxPlaniform, &c.m_minProfile, &c.m_maxProfile, &c.m_minSlope,
                     &c.m_maxSlope, &c.m_minProximityType, &c.m_maxProximityValue, &c.m_minRegion,
                     &c.m_maxRegion);
        xmlFree(text);
        prvAddRegularCondition(c);
    }
}

// However many changeInDepth entries a condition has, it stores one adjustment at most, with the
// last number that could be read.
void prvParseAdjustment(const char* conditionName, xmlNodePtr cond)
{
    bool bFound = false;
    int change = 0;
    for (xmlNodePtr s = cond->children; s; s = s->next)
    {
        if (!prvIsElement(s, "str")) continue;
        char* name = prvName(s);
        if (name && strcmp(name, "changeInDepth") == 0)
            if (xmlChar* text = xmlNodeGetContent(s))
            {
                // A text without a number leaves both change and an earlier success as they were.
                bFound = sscanf((const char*)text, "%d", &change) == 1 || bFound;
                xmlFree(text);
            }
        xmlFree(name);
    }
    if (bFound) prvAddOtherCondition(conditionName, change);
}

void prvParseTimesOfDay(xmlDocPtr doc, xmlNodePtr season)
{
    for (xmlNodePtr t = season->children; t; t = t->next)
    {
        if (!prvIsElement(t, "time_of_day")) continue;
        char* name = prvName(t);
        // An element without a name attribute is skipped with all it contains.
        if (!name) continue;
        (void)prvAddTimeOfDay(name);
        xmlFree(name);
        for (xmlNodePtr c = t->children; c; c = c->next)
        {
            if (!prvIsElement(c, "condition")) continue;
            char* cname = prvName(c);
            if (!cname) continue;
            // The name "none" marks conditions that always stand in the regular list; any other
            // name is kept as the name of an adjustment. cname may be freed only after that, as
            // prvAddOtherCondition copies from it.
            if (strcmp(cname, "none") == 0)
                prvParseRegular(doc, c);
            else
                prvParseAdjustment(cname, c);
            xmlFree(cname);
        }
    }
}

void prvParseSeasons(xmlDocPtr doc, xmlNodePtr species)
{
    // With no species stored yet there is nothing the seasons could belong to.
    if (!prvLastSpecies()) return;
    for (xmlNodePtr s = species->children; s; s = s->next)
    {
        if (!prvIsElement(s, "season")) continue;
        char* name = prvName(s);
        if (!name) continue;
        const bool bAdded = prvAddSeason(name);
        xmlFree(name);
        prvParseTimesOfDay(doc, s);
        SINGLE_FISH_INFO* sp = prvLastSpecies();
        FISH_INFO_SEASON* se = prvLastSeason();
        // A season that received no time of day is taken back. bAdded matters: if this element was
        // dropped, the last season is another element's and must stay.
        if (bAdded && se && se->s32FishTimeofDay == 0)
        {
            // Zeroed before it leaves the count, because prvClearTable clears only counted species
            // and relies on the rest being empty.
            std::memset(se, 0, sizeof *se);
            --sp->s32FishSeason;
        }
    }
}

// Empties the table as clearing all of it would: the parser zeroes each entry it adds and each
// one it takes back, so only the species counted can hold anything (the table is 9 MB).
void prvClearTable(SFS_FISH_SEARCH_INFO* t)
{
    // The clamp keeps the memset within the array whatever the count holds.
    const int n = std::clamp(t->s32MaxFishInfo, 0, SFS_MAX_SPECIES);
    std::memset(t->sFishInfo, 0, (size_t)n * sizeof t->sFishInfo[0]);
    t->s32MaxFishInfo = 0;
}
} // namespace

// "Walleye1" to "Walleye15", any letter case: placeholders a lake file may carry.
bool bCheckInvalidSpecies(const char* pFish)
{
    if (!pFish || strncasecmp(pFish, "walleye", 7) != 0) return false;
    const char* d = pFish + 7;
    // The first digit can't be 0, so "Walleye0" and "Walleye01" are ordinary names, as is
    // "Walleye" alone.
    if (d[0] < '1' || d[0] > '9') return false;
    // One digit gives its value, two digits the number they form, and anything longer or not a
    // digit gives 0. "Walleye12" gives 12 and is a placeholder; "Walleye16" and "Walleye1x" (0)
    // are not.
    const int n =
        d[1] ? (d[1] >= '0' && d[1] <= '9' && !d[2] ? (d[0] - '0') * 10 + d[1] - '0' : 0) : d[0] - '0';
    return n >= 1 && n <= 15;
}

// The result is true in every case, so a caller learns of a failure only from the empty table. The
// table is cleared first, so nothing of the previous lake's species survives a file that is
// missing.
bool CFishSearch::bParseXmlFile(const char* pGpxFilename)
{
    prvClearTable(m_sFishSearchInfo);
    FILE* f = fopen(pGpxFilename, "rb");
    if (!f) return true;
    bool bWhole = false;
    const size_t n = uReadIntoWorkBuffer(f, &bWhole);
    fclose(f);
    if (!bWhole || n == 0) return true; // larger than the work buffer: refused by the load
    // The text must stay untouched in SfsResult until this returns. The options forbid network
    // access and keep libxml2 from printing its messages; a malformed file gives a null document.
    xmlDocPtr doc = xmlReadMemory((const char*)SfsResult, (int)n, "fish.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return true;
    s_pTable = m_sFishSearchInfo;
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (root && xmlStrcmp(root->name, (const xmlChar*)"fish") == 0)
        for (xmlNodePtr sp = root->children; sp; sp = sp->next)
        {
            if (!prvIsElement(sp, "species")) continue;
            char* name = prvName(sp);
            if (!name) continue;
            // Placeholders are stored like any species and removed only after their children are
            // parsed. Left out from the start, their seasons would go to the species before them.
            const bool bAdded = prvAddSpecies(name);
            prvParseSeasons(doc, sp);
            SINGLE_FISH_INFO* last = prvLastSpecies();
            // Only the species this element stored can be taken back.
            if (bAdded && last && (bCheckInvalidSpecies(name) || last->s32FishSeason == 0))
            {
                std::memset(last, 0, sizeof *last);
                --s_pTable->s32MaxFishInfo;
            }
            // Freed only here, since the placeholder test above still needs the name.
            xmlFree(name);
        }
    xmlFreeDoc(doc);
    s_pTable = nullptr;
    return true;
}

// Prints the table to standard output, following the counts at each level, so entries taken back
// do not appear. Nothing is changed.
void CFishSearch::vPrintSearchInfo() const
{
    const SFS_FISH_SEARCH_INFO& t = *m_sFishSearchInfo;
    for (int i = 0; i < t.s32MaxFishInfo; ++i)
    {
        const SINGLE_FISH_INFO& sp = t.sFishInfo[i];
        printf("SpeciesName %s\n", sp.cFishSpeciesName);
        for (int j = 0; j < sp.s32FishSeason; ++j)
        {
            const FISH_INFO_SEASON& se = sp.sFishSeason[j];
            printf("SeasonName %s\n", se.cFishInfoSeasonName);
            for (int k = 0; k < se.s32FishTimeofDay; ++k)
            {
                const FISH_INFO_TIME_OF_DAY& td = se.sFishTimeofDay[k];
                printf("TimeofDay %s\n", td.cFishInfoTimeofDay);
                const FISH_INFO_SPECIES_CONDITION& c = td.sSpeciesCondition;
                for (int m = 0; m < c.sFishSpeciesSearchInfo.s32SearchInfo; ++m)
                {
                    const FISH_INFO_SPECIES_SINGLE_SEARCH_INFO& r = c.sFishSpeciesSearchInfo.sSearchInfo[m];
                    printf("regural condition %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d\n", r.m_minDepth,
                           r.m_maxDepth, r.m_minPlaniform, r.m_maxPlaniform, r.m_minProfile, r.m_maxProfile,
                           r.m_minSlope, r.m_maxSlope, r.m_minProximityType, r.m_maxProximityValue,
                           r.m_minRegion, r.m_maxRegion);
                }
                for (int m = 0; m < c.s32SearchInfoOthers; ++m)
                    printf("other info name %s\nother info adjust depth %d\n",
                           c.sOtherInfo[m].cSearchInfoName, c.sOtherInfo[m].s32ChangeInDepth);
            }
        }
    }
}

// Port-services data over any bytes, read as a port-services file is read: the table of
// tables, languages and graphic modes, every walk and query, the sites' services, texts,
// icons and service data, and the format-3 readers.
#include "fuzz/support/chart_input.h"
#include "ports/gp_bluep.h"
#include <cstring>

// Turns the input into a port-services table and runs the query functions over it, dropping nearly
// all results, since the aim is to reach the code and not to check answers. FuzzChart_vRun gets
// prvTable as its callback, which resets and loads one static table, sets language, mode and site
// filters, and then makes the table-wide queries. Last it hands the first site codes to prvSite
// for the queries on a single site. The table outlives an input, so the reset has to stay ahead of
// the load.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzChart_vInitOnce();
    opt_nolog = TRUE; // the log lines of every input only slow the run
    return 0;
}

static void prvSite(BPTABLE* t, S32 code)
{
    char name[64];
    S32 x = 0, y = 0, main = 0, n = 0, pass = 0;
    SITE_QUALIFIER kind;
    U16 flags;
    (void)bp_GetPortFlag(t, code, &flags);
    (void)bp_GetSiteQualifier(t, code, &kind);
    (void)bp_GetPortName(t, code, name, sizeof name);
    (void)bp_GetPortCoord(t, code, &x, &y);
    (void)bp_GetPortIconCoord(t, code, &x, &y);
    (void)bp_GetMainPort(t, code, &main);
    (void)bp_SelectSiteByType(t, code, &pass);
    (void)bp_GetPortNumItems(t, code, &n);
    static PORTSERV s_nodes[24];
    // Element 0 is the count and pair i sits at 1 + 2 * i and 2 + 2 * i, so the eighth pair (i =
    // 7) ends at 16, the last of the 17 elements.
    S32 pairs[2 * 8 + 1];
    if (BP_bSuccess(bp_GetPortBPServices(t, code, s_nodes, 24)))
    {
        (void)bp_GetPortPrincipalServices(s_nodes, pairs, 8);
        for (S32 i = 0; i < pairs[0] && i < 8; ++i)
            (void)bp_GetPortSubServices(s_nodes, pairs[1 + 2 * i], pairs[2 + 2 * i], pairs, 8);
    }
    EXTERN_FILE_NAME file;
    // The flag is 1 on the first call only, to start the list; BP_WARN_LIST_FULL asks for another
    // call, and the cap of 8 ends a list that never finishes.
    for (S32 i = 0; i < 8 && bp_GetExternFileName(t, code, i == 0, &file) == BP_WARN_LIST_FULL; ++i)
    {
    }
    static SERVICE_DATA_INFO s_info;
    for (S32 objectCode : {0, 215})
        for (S32 i = 0;
             i < 8 && bp_GetXF2ServiceData(t, code, objectCode, i == 0, &s_info) == BP_WARN_LIST_FULL; ++i)
        {
        }
    static OTHER_DATA_CURSOR s_cursor;
    // Unlike the loops above, this one goes on after any status that is not an error, for at most
    // 32 calls.
    for (S32 i = 0; i < 32 && !BP_bError(bp_GetOtherData(t, code, i == 0, &s_cursor)); ++i)
    {
    }
    OTHER_DATA data;
    (void)bp_GetOtherDataByName(t, code, "Tel.", &data);
    for (S32 item = 1; item <= 8; ++item)
    {
        U32 offset = 0;
        // An offset still 0 after a successful call counts as no data, so the readers below only
        // get an offset that the check supplied.
        if (bp_CheckPortDataService(t, code, item, &offset) != BP_SUCCESS || offset == 0) continue;
        U16 value, length, word;
        U32 along;
        S32 got = 0;
        (void)bp_GetPortServiceDataInfo(t, item, offset, &value, &length, &word, &along);
        (void)bp_GetPortServiceData(t, item, offset, &got, &t->HarmonicInfoTable.UC_Buffer, 100000);
    }
}

static void prvTable(SINT id)
{
    static BPTABLE s_table;
    BPTABLE* t = &s_table;
    (void)bp_ResetBPTable(t);
    (void)bp_SetBluePagesStatus(t, 3, 0);
    // A failed load ends the run only if the site table has no start address either; a partly
    // loaded table is still queried.
    if (BP_bError(bp_ReadBPTableAddr(t, id)) && t->SiteDataTab.BeginOfTabAddr == 0) return;
    (void)bp_SetLanguage(t, 1);
    (void)bp_SetGrphMode(t, 1);
    S32 out[64];
    (void)bp_GetSupportedLanguage(t, out, 8, 64);
    (void)bp_GetSupportedGrphMode(t, out, 8);
    S32 list[11], pairs[2 * 10 + 1], n = 0;
    for (SITE_TYPE rank : {ALL_SITES, PRIMARY_SITES, SECONDARY_SITES})
    {
        if (BP_bError(bp_SetSiteFilters(t, GENERIC_SITE, rank, nullptr))) continue;
        for (S32 page : {0, 2, 2, 1, 3, 3})
            (void)bp_GetSiteCodesByNameIdx(t, page, list, 10);
        for (S32 page : {0, 2, 1, 3})
            (void)bp_GetAllPortCodesByService(t, page, 0, 1, list, 10);
    }
    (void)bp_SetSiteFilters(t, GENERIC_SITE, ALL_SITES, nullptr);
    (void)bp_GetPortsNumber(t, &n);
    double range;
    (void)bp_GetMaxSiteRange(t, &range, 1);
    (void)bp_GetClosestPortCodes(t, 1000000, 5000000, list, 10);
    (void)bp_SmartGetClosestPortCodes(t, 20000000, 0, list, 10);
    (void)bp_GetPortCodesByService(t, 0, 0, 1, 1, list, 10);
    (void)bp_SmartGetPortCodesByService(t, 0, 0, 0, 1, list, 10);
    (void)bp_CheckSitesForService(t, 1, 2);
    BP_AREA area = {0, 0, 2000000, 6000000};
    BP_AREARANGE ar;
    // Room for only 3 codes makes a full list likely, so the continuation with the same range
    // record is reached, up to 4 calls.
    for (S32 i = 0; i < 4 && bp_GetPortCodesByArea(t, &area, i == 0, &ar, list, 3) == BP_WARN_LIST_FULL; ++i)
    {
    }
    // The first x, 20000000, is greater than the second, -20000000: an area across the 180-degree
    // meridian.
    BP_AREA across = {20000000, -9000000, -20000000, 9000000};
    (void)bp_GetPortCodesByArea(t, &across, 1, &ar, list, 10);
    BP_NAMERANGE nr;
    for (const char* text : {"ma", "", "Z"})
    {
        (void)bp_GetPortCodesByName(t, text, 0, &nr, 1, list, 10);
        // The walk starts without values and goes through bp_SetSiteFilters before the paging uses
        // it, so that order must stay.
        WALKINFOTABLE walk;
        (void)bp_SetSiteFilters(t, GENERIC_SITE, ALL_SITES, &walk);
        for (S32 page : {0, 2, 1, 3})
            (void)bp_GetSiteCodesByName(t, text, 0, &walk, page, list, 10);
    }
    (void)bp_GetAllPrincipalServices(t, pairs, 10);
    (void)bp_GetAllSubServices(t, 0, 1, pairs, 10);
    char text[64];
    (void)bp_GetTokenStringById(t, 1, text, sizeof text);
    U8 bytes[16];
    ICON_RECORD icon = {0, 0, bytes, sizeof bytes};
    (void)bp_GetIcon(t, 1, 1, &icon);
    (void)bp_GetStandardIcon(t, 1, &icon);
    (void)bp_GetCommonData(t, 0, &t->HarmonicInfoTable.UC_Buffer, 1536);
    // Codes start at 1, and the record count comes from the input, so a count of 5000 still visits
    // 16 sites.
    for (S32 code = 1; code <= t->SiteDataTab.nrecords && code <= 16; ++code)
    {
        (void)bp_GetSecondaryPortCodesByMainPortCode(t, code, &nr, 1, list, 10);
        prvSite(t, code);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzChart_vRun(data, size, prvTable);
    return 0;
}

// The fishing-spot search engine behind free functions (the engine object is cfishsearch.h),
// and the fishing-spot menu as the navigation task uses it (t_pellandorix.h).
#pragma once
#include "fishing/ccustomsearchdefinitions.h"
#include "fishing/t_pellandorix.h"
#include "fishing/u_sfs.h"
#include "graphics/g_image.h"
#include "lsvc/l_types.h"
#include "system/datadict.h"

struct tag_NAV_VIEW_INFO;
struct gp_rotcontext_tag;

// Decodes the lake directory pLakeNamePath of the card lakes directory pPath onto the unit and
// loads it from there, then raises CSMR. FALSE when the lake is refused (its files unusable)
// or does not load; a refused lake leaves the unit's copy of the lake before it in place.
// Runs to its end on the caller's thread.
BOOLEAN Sfs_LoadLakeData(char* pPath, char* pLakeNamePath, char* pLakeName);
// Loads the lake kept in the unit's results directory, if any (the fishing-spot task's start).
void Sfs_LoadLakeDataFromInternal(void);
// Clears the matches, then raises CSMR so that the chart images are rendered again.
void Sfs_ClearSearchResult(void);
// TRUE when the last search has finished and its sequence number (never 0) is not the one the
// caller drew last.
BOOLEAN Sfs_bRenderOverlay(int s32SequenceNo);
BOOLEAN Sfs_IsLakeLoaded(void);
// The lake's name (128 bytes), loaded flag, load time and percentage, the search-finished
// flag (bIsSearching receives it), search time and percentage, and the match count.
void vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer, U32* pLoadingPercentage,
                   BOOLEAN* bIsSearching, U32* pSearchingTimer, U32* pSearchPercentage, S32* s32TotalResult);
U32 Sfs_GetTotalPoints(void);
// The deepest cell: metres for U_METRES (rounded), feet for any other unit.
S32 Sfs_GetMaxDepth(UNIT_TYPE eDepthUnit);
S32 Sfs_GetTotalSearchResultPoints(void);
// Degrees of an easting and northing in a UTM zone (WGS-84); zone 0 writes nothing.
void Sfs_vUTMtoLatLon(double dUTMx, double dUTMy, double* pdLat, double* pdLon, int u32Zone);
// The loaded lake's species definitions; valid while the process runs.
SFS_FISH_SEARCH_INFO* pGetSearchCondition(void);
// Marks every cell meeting one of the conditions, then raises CSMR; FALSE when no lake is
// loaded or its cells cannot be read (the search then counts as finished all the same).
BOOLEAN Sfs_SearchLakeBySpieces(FISH_INFO_SPECIES_SEARCH_INFO* pSpeciesSearchInfo);
// Marks every cell meeting the criteria, then raises CSMR; TRUE when the map holds a match.
BOOLEAN Sfs_SearchLakeAdvanceSearch(CAdvancedSearchData* pAdvanceSearch);
// Every criterion off and no distance test (type 99); nothing for null.
void Sfs_InitAdvanceSearch(CAdvancedSearchData* pAdvanceSearch);
// Test entry: loads "Ada" or "Mille" of "/usr/lorvat/pqtest" by turns and runs the built-in
// search; TRUE.
BOOLEAN Sfs_LoadLake(void);

// Draws the matches of a finished search into a chart image covering the Mercator rectangle
// given (its centre at the two centre values): icons over 32-pixel blocks above scale 12,
// else a magenta square per match. 1 after drawing, with the engine's sequence number in
// *ps32SequenceNo; 0 (the number untouched) without a loaded lake, a finished search, a match,
// or with the lake outside the rectangle. The chart task's render thread.
int T_Sfs_vRenderSfsOverlay(struct tag_NAV_VIEW_INFO* pNVI, BITMAP* pBitmap, int ChartRelativeCenterXMM,
                            int ChartRelativeCenterYMM, int ChartLeftXMM, int ChartBottomYMM,
                            int ChartRightXMM, int ChartTopYMM, int* ps32SequenceNo);
// Metres from the view centre to a pixel: rotated, scaled by nPixelsPerMMM / 2^20, offset.
void U_NAV_vConvertMMToPixelSfsRotation(POINT* pPoint, const struct gp_rotcontext_tag* pRotContext,
                                        int nPixelsPerMMM, int offsetX, int offsetY);
// The preview centred in the 150 x 150 box whose lower left is pt (from pt when it is larger).
void Sfs_vRenderPreview(BITMAP* pBitmap, POINT pt);

// Tests only: the engine as at start (no lake, sequence number 0).
void Sfs_vResetForTest(void);

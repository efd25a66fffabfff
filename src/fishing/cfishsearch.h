// The fishing-spot search engine: one lake at a time, decoded from a card into the unit's
// results directory and loaded from there, its species and advanced searches over the cells,
// and the bit map of matches the chart overlay draws. One object, created on first use and
// never destroyed; the tasks reach it through the Sfs_ functions (sfs.h).
//
// No lock: loads and searches run on the fishing-spot task's thread; the view task reads the
// status and the preview, the chart task the flags, corners and map. The fields read across
// threads are atomic words; the map is read only after a finished search.
#pragma once
#include <string>
#include "fishing/ccustomsearchdefinitions.h"
#include "lsvc/l_types.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>

// One 16-byte record of a lake's ".dec" file (little-endian; in each byte the first-named
// field holds the low bits). delta 0xFFFF: an escape record whose bytes 2-5 hold the step.
typedef struct
{
    uint16_t delta; // linear-index step from the previous record's cell
    uint16_t depth; // feet
    uint8_t plan : 4, prof : 4;
    uint8_t aspect : 4, slope : 4;
    uint8_t dropoffDist : 4, shorelineDist : 4;
    uint8_t boatrampDist : 4, vegetationDist : 4;
    uint8_t shallowDist : 4, deepDist : 4;
    uint8_t pointsDist : 4, insidebendsDist : 4;
    uint8_t ledgesDist : 4, sharpslopeDist : 4;
    uint8_t inletsDist : 4, covesDist : 4;
    uint8_t mainlakeDist : 4, region : 4;
    uint8_t springMorning : 2, springMidday : 2, springAfternoon : 2, summerMorning : 2;
    uint8_t summerMidday : 2, summerAfternoon : 2, autumnMorning : 2, autumnMidday : 2;
    uint8_t autumnAfternoon : 2, reserved : 6;
} CSfsData;
static_assert(sizeof(CSfsData) == 16, "a cell record is 16 bytes");

constexpr uint16_t SFS_ESCAPE = 0xFFFF;

// The distance code of attribute 0 (shoreline) to 12 (sharp slope); -1 for any other type.
int Sfs_s32DistanceCode(const CSfsData& r, int s32Type);

// "lakeinfo.txt": 144 bytes, little-endian.
typedef struct
{
    S32 s32Width;
    S32 s32Height;
    S32 s32TotalPoints; // 16-byte records of the ".dec" file
    char cLakeName[128];
    S32 s32MaxDepth; // feet
} S_SingleLakeInfo;
constexpr int SFS_LAKEINFO_BYTES = 144;

typedef enum
{
    DATUM_WGS_84 = 0
} DATUM_PLANE;

// What "grid.txt" holds.
typedef struct
{
    int iNumberRows;
    int iNumberCols;
    double dUtmXCenter; // lower-left easting
    double dUtmYCenter; // lower-left northing
    int s32CellSize;    // metres
    bool bUtmProjection;
    int s32UtmZone; // negative in the southern hemisphere ("+south")
    DATUM_PLANE m_eDatum;
} Lake_Data;

class CReadGridFile
{
  public:
    // Lines "key,value": the numeric keys take a value of 3 to 19 characters (line end
    // included); "g_projeciton," takes the "+proj=utm", "+zone=" and "+south" tokens of its
    // line. FALSE when the file cannot be opened.
    bool bGetLakeDataFromGrid(const char* pcLakePath, Lake_Data& lakeDataRecord);
    void vInitLakeDataRecord(Lake_Data& lakeDataRecord);
};

#pragma pack(push, 1)
typedef struct tagBITMAPFILEHEADER
{
    uint16_t bfType;
    uint32_t bfSize;
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;
} BITMAPFILEHEADER;

typedef struct tagBITMAPINFOHEADER
{
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER;
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40, "the info header is 40 bytes");

typedef struct
{
    BITMAPINFOHEADER bmiHeader;
} BITMAPINFO;

// Largest lake grid: the map has 8192 columns and 10240 rows (row 0 unused by no lake).
constexpr int SFS_MAX_WIDTH = 8192;
constexpr int SFS_MAX_HEIGHT = 10239;
constexpr int SFS_MAP_ROWS = 10240;
constexpr long SFS_WORK_BYTES = 1024L * 10240L; // the map, also the file buffer of a load
constexpr int SFS_PREVIEW_PIXELS = 262144;      // RGBA pixels of the preview buffer

class CFishSearch
{
  public:
    static CFishSearch* instance();
    // Tests only: the state of a fresh engine (the object stays).
    void vResetForTest();

    // Lake files and loading.
    bool bLoadLake(const char* path, const char* lake, const char* pLakeName);
    void vLoadLakeFromInternal();
    int s32DecodeLakeFile(FILE* source, FILE* dest);
    void vCopyFile(const char* pSourcePath, const char* pTargetPath, const char* pFileName);
    void vCreateLakeDirectory();
    void vDeleteOldLakeDirectory();
    void vWriteLakeInfo();
    bool bReadLakeInfo();
    bool bIfFileExist(const char* pFilePath);

    // Status and results.
    void vClearSearchResult();
    void vClearSearchStatusKeepResult();
    void vInitLakeData();
    bool bHasSearchResult() const { return m_s32MatchCount.load() != 0; }
    bool bIsLakeLoaded() const { return m_bLakeLoaded.load(); }
    bool bIsSearchFinished() const { return m_bLakeSearchFinished.load(); }
    S32 s32GetMaxDepth() const { return m_s32MaxDepth.load(); }
    U32 u32GetTotalPoints() const { return m_u32TotalPoints.load(); }
    S32 s32GetMatchingCount() const { return m_s32MatchCount.load(); }
    S32 s32GetCellSize() const { return m_s32CellSize; }
    S32 s32GetUtmZone() const { return m_s32UtmZone; }
    int s32GetSequenceNo() const { return m_s32SfsSearchSeqNo.load(); }
    U32 u32GetHeight() const { return m_u32Height; }
    bool bCheckSequenceNo(int s32SequenceNo) const;
    int s32WriteMatchPixel(int posX, int posY);
    bool bIsMatchPixel(int posX, int posY) const;
    bool bGetLakeBoundary(double* pdLeftLon, double* pdBottomLat, double* pdRightLon, double* pdTopLat) const;
    bool bGetLakeBoundaryinUTM(double* pdLeftUtm, double* pdBottomUtm, double* pdRightUtm,
                               double* pdTopUtm) const;
    void vGetUtmPosition(double dLat, double dLong, double* pdUtmX, double* pdUtmY) const;
    bool bHasFishInBoundary(double dLeftUtm, double dBottomUtm, double dRightUtm, double dTopUtm,
                            double* pdFindLon, double* pdFindLat) const;
    // The marked cells meeting the UTM rectangle, from the south row up: f(easting, northing) of
    // each one's lower-left corner, until f returns true (then true).
    template <class F> bool bForEachMatchIn(double left, double bottom, double right, double top, F f) const
    {
        const int s = m_s32CellSize;
        if (s <= 0 || top <= bottom || right <= left) return false;
        // Stepping on the grid itself: a rectangle starting inside a cell (or a hair below the
        // grid) finds each cell once, at the cell's own place.
        const auto first = [s](double from, double origin)
        { return std::max(0, (int)std::floor((from - origin) / s)); };
        for (int row = first(bottom, m_dUtmLeftBottomY); m_dUtmLeftBottomY + (double)row * s < top; ++row)
            for (int col = first(left, m_dUtmLeftBottomX); m_dUtmLeftBottomX + (double)col * s < right; ++col)
                if (bIsMatchPixel(col, row) &&
                    f(m_dUtmLeftBottomX + (double)col * s, m_dUtmLeftBottomY + (double)row * s))
                    return true;
        return false;
    }
    void vGetSfsStatus(char* pLakeName, BOOLEAN* bIsLoaded, U32* pLoadingTimer, U32* pLoadingPercentage,
                       BOOLEAN* bIsSearching, U32* pSearchingTimer, U32* pSearchPercentage,
                       S32* s32TotalResult) const;

    // Species definitions ("fish.xml").
    SFS_FISH_SEARCH_INFO* pGetSearchCondition() { return m_sFishSearchInfo; }
    bool bParseXmlFile(const char* pGpxFilename);
    void vPrintSearchInfo() const;

    // Searches; both add to the marks already in the map.
    bool bSearchSpieces(const FISH_INFO_SPECIES_SEARCH_INFO* pSpeciesSearchInfo);
    bool bSearchSpieces();
    int s32AdvancedSearch(const CAdvancedSearchData* critieria);
    void vSetupAdvancedSearch(const CAdvancedSearchData* critieria);
    bool bCheckDepth(const CAdvancedSearchData* critieria, const CSfsData* pbitmapinfo) const;
    bool bCheckSunExposure(const CAdvancedSearchData* critieria, const CSfsData* pbitmapinfo) const;
    bool bCheckProximity(const CAdvancedSearchData* critieria, const CSfsData* pbitmapinfo) const;
    bool bChekPlanProof(const CAdvancedSearchData* critieria, const CSfsData* pbitmapinfo) const;

    // The preview picture.
    bool bLoadBmpFile(const char* pBitmapFile);
    bool bGetPreViewIcon(int* s32Width, int* s32Height, unsigned char** pData) const;

    // Test entry: loads a lake of "/usr/lorvat/pqtest" and runs the built-in search.
    bool bLoadTestLake();

  private:
    CFishSearch();
    template <class MATCH> bool bWalkCells(MATCH match);
    void vFinishSearch(U32 u32Start);
    void vClearAdvancedTables();
    bool bDecPath(char* pPath, size_t n) const;
    std::string sUnitLakeFile(const char* pcName, const char* pcExt = "") const;
    bool bLakeFilesFit(const char* path, const char* lake);
    // The result map's storage as a file buffer: the bytes read, *pbWhole when the file ended.
    static size_t uReadIntoWorkBuffer(FILE* f, bool* pbWhole);
    static void vClearMap();

    static CFishSearch* m_Instance;

    std::atomic<S32> m_s32MaxDepth;
    std::atomic<U32> m_u32TotalPoints;
    std::atomic<S32> m_s32MatchCount;
    std::atomic<int> m_s32SfsSearchSeqNo;
    double m_dUtmLeftBottomX, m_dUtmLeftBottomY;
    double m_dUtmRightTopX, m_dUtmRightTopY;
    double m_dLeftBottomLat, m_dLeftBottomLong;
    double m_dRightTopLat, m_dRightTopLong;
    S32 m_s32CellSize;
    bool m_bUtmProjection;
    S32 m_s32UtmZone;
    DATUM_PLANE m_eDatum;
    U32 m_u32Width, m_u32Height;
    std::atomic<bool> m_bLakeLoaded;
    std::atomic<bool> m_bLakeSearchFinished;
    bool m_bAspect[16], m_bSlope[16], m_bProximity[16], m_bRegion[16], m_bPlan[16], m_bProof[16];
    SFS_FISH_SEARCH_INFO* m_sFishSearchInfo; // about 9 MB, allocated once
    char m_pcCurrentLakePathName[128];
    // The unit's lake folder while a load knows it holds only the files the load wrote, else "".
    std::string m_sFreshUnitLake;
    char m_pcCurrentLakeName[128];
    std::atomic<int> m_LoadingTimeinMs;
    U32 m_LoadingTimeStartinMs;
    std::atomic<int> m_SearchTimeinMs;
    std::atomic<int> m_LoadingPercentage;
    std::atomic<int> m_SearchPercentage;
    S_SingleLakeInfo m_singleLakeInfo;
    BITMAPFILEHEADER m_bmpFileHeader;
    BITMAPINFO m_bmpFileInfo;
    unsigned char* m_pData;
    std::atomic<int> m_bitmapWidth, m_bitmapHeight;
    int m_bitPerPixel, m_bytePerPixel;
    unsigned char m_cPalette[256][4];
    std::atomic<bool> m_bPreviewBitmapLoaded;
    int m_s32TestLoads;
};

// The unit's results directory and the test directory, as data-directory paths.
extern const char* const pcLakePathOnUnit;
extern const char* const pcLakeTestPath;

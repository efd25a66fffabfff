// Image toolkit: reads a region of a JPEG, JPEG 2000 or TPG picture on a card into a
// rectangle of a caller's image, scaled to fit, through a load buffer and decoded-tile
// caches the caller provides. Results: 0 success, negative codes below. No locks inside:
// every caller holds RES_IIT around each call or sequence of calls.
//   -1 no load buffer, or caches cannot be set up   -11 unsupported picture or a tile decode failed
//   -2 file cannot be opened                        -17 the decoded region does not fit the load buffer
//   -3 unknown type (JPEG 2000: cannot be used)     -18 TPG: nothing could be drawn
//   -8 no such cache, or a tile count outside 1..1000  -20 JPEG header cannot be read
#pragma once
#include "imagery/iitcache.h"
#include "imagery/itl.h"
#include "imagery/lw_interface.h"
#include "imagery/tpg.h"

typedef struct _ImageInfo
{
    int width, height; // pixels of the full picture
    int depth;         // colour components
} ImageInfo;

enum
{
    IIT_TYPE_UNKNOWN = 0,
    IIT_TYPE_JPEG = 1,
    IIT_TYPE_JP2 = 2,
    IIT_TYPE_TPG = 3,
};

int iitInitToolkit(unsigned char* loadBuffer, int loadSize, int n, const int* tileSizes,
                   const int* tileCounts, unsigned char* const* buffers);
void iitShutdown(void);
void iitForceFileClose(void);
int iitResizeCache(int tileSize, int newCount, unsigned char* newBuffer);
int iitEmptyCache(int tileSize);
// Accepts 1 <= t <= 2; returns the previous threshold, or -1.0 (nothing changed).
float iitSetResamplingThreshold(float t);
int iitSetInterpolationMethod(int method);
int TypeFromExtension(const char* name);
int iitReadImage(const char* name, ItlImage* dst, const ItlRect* src, const ItlRect* dstRect);
int iitGetImageInfo(const char* name, ImageInfo* info);
// A new image holding the source rectangle scaled to width x height, or null; the caller
// frees data and the record with H_MEMORY_vFree.
ItlImage* iitGetImage(const char* name, const ItlRect* src, int width, int height, int depth);

// The load buffer as set up (null and 0 when not).
unsigned char* iitLoadBufferStart(void);
int iitLoadBufferSize(void);

// Readers and their scale choice.
typedef struct _IitScaleInfo
{
    int factor; // decoder reduction 1, 2, 4, ...
    int shift;  // log2 of factor
    float scaleX, scaleY;
} IitScaleInfo;

int ReadJPGImage(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect);
int ReadJPGInfo(const char* path, ImageInfo* info);
void CloseJPGFile(void);
int ReadJP2Image(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect);
void GetCacheAndBounds(const LwImageInfo* info, const ItlRect* src, const ItlRect* dst, TileCache** cache,
                       IitScaleInfo* scale, ItlRect* bounds);
int ReadTpgImage(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect);
int ReadTpgInfo(const char* path, TpgInfo* info);
void Tpg_GetCacheAndBounds(const TpgInfo* info, const ItlRect* src, const ItlRect* dst, TileCache** cache,
                           IitScaleInfo* scale, ItlRect* bounds);

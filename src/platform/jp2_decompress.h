// The JPEG 2000 (ISO/IEC 15444-1) decoder of the platform: opened on a stream that it reads
// only through the caller's read callback, asked for properties, and told to decode the whole
// picture or a region at a resolution reduction, delivering each row of each component to the
// caller's write callback. Handles are independent: several may be open at once, one thread
// per handle. On this platform it is an adapter over OpenJPEG, which keeps its working memory
// on its own heap; the allocation callbacks hold the handle itself.
#pragma once
#include <cstddef>
#include <cstdint>

typedef struct JP2_Decomp* JP2_Decomp_Handle;
typedef intptr_t JP2_Property_Value;

// Bytes delivered at offset (fewer at the end of the stream, 0 past it).
typedef long (*JP2_Callback_Read)(unsigned char* dst, long offset, long count, void* param);
// count samples of one component, row and first column relative to the decoded region;
// 0 to go on, anything else stops the decode with an error.
typedef int (*JP2_Callback_Write)(const unsigned char* samples, int component, long row, long column,
                                  long count, void* param);
typedef void* (*JP2_Callback_Malloc)(size_t size, void* param);
typedef void* (*JP2_Callback_Free)(void* ptr, void* param);

// Property ids.
enum
{
    JP2_PROP_WIDTH = 1,
    JP2_PROP_HEIGHT = 2,
    JP2_PROP_COMPONENTS = 3,
    JP2_PROP_BITS = 4,
    JP2_PROP_SUBSAMPLED = 5, // 1 when a component is subsampled (sizes differ), else 0
    JP2_PROP_TILE_WIDTH = 6,
    JP2_PROP_TILE_HEIGHT = 7,
    JP2_PROP_TILED = 8,      // 0 for a picture of one tile
    JP2_PROP_FORMAT = 20,    // 10 a JP2 file, 20 a bare codestream
    JP2_PROP_REDUCTION = 23, // set: 1, 2, 4, ...: delivered at 1/reduction of the size
    JP2_PROP_WRITE_CALLBACK = 50,
    JP2_PROP_WRITE_PARAM = 51,
};
enum
{
    JP2_FORMAT_JP2 = 10,
    JP2_FORMAT_CODESTREAM = 20,
};

// All return 0 on success, a non-zero error otherwise.
int JP2_Decompress_Start(JP2_Decomp_Handle* handle, JP2_Callback_Malloc pfnMalloc, void* mallocParam,
                         JP2_Callback_Free pfnFree, void* freeParam, JP2_Callback_Read pfnRead,
                         void* readParam);
int JP2_Decompress_GetProp(JP2_Decomp_Handle handle, int id, int* value, int, int);
int JP2_Decompress_SetProp(JP2_Decomp_Handle handle, int id, JP2_Property_Value value);
// Region in pixels of the reduced picture: [left, right) x [top, bottom).
int JP2_Decompress_Region(JP2_Decomp_Handle handle, long left, long right, long top, long bottom);
int JP2_Decompress_Image(JP2_Decomp_Handle handle);
int JP2_Decompress_End(JP2_Decomp_Handle handle);

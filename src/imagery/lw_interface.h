// JPEG 2000 glue of the image toolkit: the one open JPEG 2000 picture (read whole into the end
// of the load buffer, or from its file), its properties, and region decodes into ItlImage
// buffers through the platform decoder's callbacks. 1 on success, 0 on failure; a failed
// property or decode call ends the decoder. Callers hold RES_IIT.
#pragma once
#include "imagery/itl.h"
#include <cstdio>

typedef struct _LwImageInfo
{
    int width, height, components, bitsPerComponent;
    int prop5, prop20;
    int tiled, tileWidth, tileHeight; // an untiled picture is one tile of its size
} LwImageInfo;

// Where the decoder writes a region: the destination image's geometry and pixels.
typedef struct _LwOutput
{
    int width, height, depth;
    unsigned char* data;
} LwOutput;

// The picture held in memory.
typedef struct _LwMemStream
{
    int size;
    const unsigned char* data;
} LwMemStream;

int LwMemOpen(const char* path);
void LwMemClose(void);
int LwFileOpen(const char* path);
void LwFileClose(void);
int LwGetInfo(LwImageInfo* info);
int LwCompatible(const LwImageInfo* info);
// region in pixels of the picture reduced by reduction (1, 2, 4, ...).
int LwDecompress(ItlImage* dst, const ItlRect* region, int reduction);
// Bytes of the load buffer the open picture's file takes at its end (0 when none).
int LwHeldBytes(void);

// Callbacks.
void* Lw_Malloc(size_t size, void* param);
void* Lw_Free(void* ptr, void* param);
long Lw_Decomp_MemRead(unsigned char* dst, long offset, long count, void* stream);
long Lw_Decomp_Read(unsigned char* dst, long offset, long count, void* file);
int Lw_Decomp_Write(const unsigned char* samples, int component, long row, long column, long count,
                    void* output);

// RGB565 surfaces to and from PNG files (8-bit RGB), the one conversion that tests, the
// shown-page tool and people see: each channel is widened by repeating its top bits, so
// reading a PNG written here gives back exactly the same RGB565 values.
#pragma once
#include "zuriderev/g_types.h"
#include <vector>

// Writes u32Width x u32Height pixels, top row first, u32Stride pixels from one row to the
// next. FALSE (logged) when the file cannot be written.
BOOLEAN G_PNG_bWriteRgb565(const char* pcPath, const COLOR* pcolTopRow, U32 u32Width, U32 u32Height,
                           U32 u32Stride);
// The drawable area of a bitmap, its top logical line first.
BOOLEAN G_PNG_bWriteBitmap(const char* pcPath, const BITMAP* pBitmap);
// The largest image the system draws (a chart cache image); larger PNGs are refused.
constexpr U32 G_PNG_MAX_WIDTH = 1024;
constexpr U32 G_PNG_MAX_HEIGHT = 768;

// Reads an 8-bit RGB or RGBA PNG of at most G_PNG_MAX_WIDTH x G_PNG_MAX_HEIGHT into RGB565,
// top row first. FALSE when the file is missing, damaged, larger, or not such a PNG.
BOOLEAN G_PNG_bReadRgb565(const char* pcPath, std::vector<COLOR>& pixels, U32* pu32Width, U32* pu32Height);

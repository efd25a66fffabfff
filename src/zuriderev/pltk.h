// The presentation's symbol and pattern tables and their registration in the graphics
// library's slots. The pixels are stand-ins made at start-up: every symbol cell carries its
// slot and cell number in the nibbles 1-4 of its second row (slot high, slot low, cell high,
// cell low) inside a frame of value 9; every pattern has a full first row, its slot in the
// first byte of the second row and its index in that of the third.
#pragma once
#include "zuriderev/gp_gl.h"

typedef struct
{
    const char* name;
    BOOL bBitmap; // a 4-bit symbol table, else a 1-bit pattern table
    UCHAR slot;
    SINT width, height, bytes, count;
    const UCHAR* table;
    const PIXELPOS* pivots; // hot spot of each symbol cell; null for patterns
} PLTK_SLOT;

#define PLTK_SLOTS 23
extern const PLTK_SLOT plt_aSlots[PLTK_SLOTS];

// The slot record of a bitmap slot, or null.
const PLTK_SLOT* plt_pFindBitmapSlot(BMAPTYPE slot);

// The hot spot of a cell of a bitmap slot, from the slot's hot-spot table; point symbols (slot
// 55) from pointPivots when given, else from Pivot_Table_Point. (0, 0) for no cell.
PIXELPOS plt_GetHotSpot(BMAPTYPE slot, BMAPTABLENDX cell, const PIXELPOS* pointPivots);

// Hot-spot tables switched at registration.
extern const PIXELPOS* Pivot_Table_Point;
extern const PIXELPOS* const Pivot_Table_Point_PLTK;
extern const PIXELPOS* const Pivot_Table_Point_ObjInfo;
extern const UCHAR* OE_Icon_Table_TrackRoute;
extern const PIXELPOS* OE_Pivot_Table_TrackRoute;
extern const UCHAR* OE_Icon_Table_Navaids;
extern const PIXELPOS* OE_Pivot_Table_Navaids;
extern const UCHAR* OE_Icon_Table_Point;
extern const PIXELPOS* OE_Pivot_Table_Point;

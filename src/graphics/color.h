// The shared colour table: 256 RGB565 entries that user-interface code indexes, so that a
// palette change recolours everything drawn afterwards. Drawing calls take plain COLOR
// values; callers resolve an index with gCOLOR_pcolColorTable[index].
//
// Sections with a fixed role: 80-95 the icon palette, 96-111 chart navigation colours,
// 128-131 the data-box scheme, 148-195 the chart kit's palette (166 differs between the
// standard and the shop-demonstration palette).
//
// No lock: each entry is one 16-bit store, so a reader sees the old or the new value; a
// section may be seen half changed by a layer drawn at that moment, which the next redraw
// corrects. Indices are never checked: start + count must be <= 256.
#pragma once
#include "zuriderev/g_types.h"

#define COLOR_TABLE_SIZE 256
#define COLOR_ICON_PALETTE_INDEX 80
#define COLOR_CHART_NAV_INDEX 96
#define COLOR_DATA_BOX_INDEX 128
#define COLOR_CHART_KIT_INDEX 148

// Points at the table for the whole run.
extern COLOR* gCOLOR_pcolColorTable;

// entry u32StartIndex + i := pcolorSource[i], ascending; a count of 0 does nothing.
void COLOR_vSetColorTableSection(U32 u32StartIndex, U32 u32Count, const COLOR* pcolorSource);
// pcolorDest[i] := entry u32StartIndex + i, ascending; a count of 0 does nothing.
void COLOR_vFetchColorTableSection(U32 u32StartIndex, U32 u32Count, COLOR* pcolorDest);
// entry dest + i := entry source + i, i ascending, element by element: a destination above
// an overlapping source repeats the source's first entries ((10, 11, 3) makes 11-13 the old 10).
void COLOR_vCopyColorTableSection(U32 u32SourceIndex, U32 u32DestinationIndex, U32 u32Count);
// Shop-demonstration and standard palettes (the display task picks one from CCST).
void COLOR_vSetPOSPalette(void);
void COLOR_vSetStandardPalette(void);

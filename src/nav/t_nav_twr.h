// Saved track headers and track appearance. Up to 50 finished tracks are kept: their points
// only in their files, their 60-byte headers in a table here. Appearance lives in settings
// items, written with priority 2: visibility bit i of SNTV (tracks 0-31) or bit i - 32 of
// SNV2 (32-49), set = visible, visible when the item is absent; the line style (TRACK_STYLE)
// and the colour index in nibble i & 7 of SNS1..SNS8 and SNC1..SNC8 (item i / 8 + 1).
// Defaults of a new track: SNDS (style), SNRC (colour; 16 = random), SNDV (visible).
//
// Header changes take RES_NAV_DATA (before RES_STATIC_TRACK, never after it).
#pragma once
#include "lsvc/l_types.h"
#include "nav/u_nav.h"

enum TRACK_STYLE
{
    TRACK_STYLE_BREADCRUMBS = 0,
    TRACK_STYLE_SHORT_DASHED_LINE = 1,
    TRACK_STYLE_THIN_LINE = 2,
    TRACK_STYLE_WIDE_LINE = 3
};
constexpr U32 NAV_TRACK_STYLE_UNKNOWN = 4;  // style item absent
constexpr U32 NAV_TRACK_COLOR_UNKNOWN = 16; // colour item absent
constexpr U32 NAV_TRACK_COLOR_RANDOM = 16;  // SNRC: a random colour 0..14 per new track

// Clears the header table and fills it from the "tracks" directory: the store's start-up.
void T_NAV_vLoadTrackHeaders(void);

// Saves a finished track in the first free slot, named sName or "%02d" of slot + 1 when
// sName is null, with the default appearance; the slot, or 0xFFFF when all 50 are used.
U16 T_NAV_nAddTrack(TRACK* pTrack, U32 u32DateTime, char* sName, BOOLEAN bOverridePointOfSale);
// Renames track n in its file and in the table; nothing for n of 50 or more.
void T_NAV_vRenameTrack(U32 n, char* sName);
// Deletes track n (its file, its header) and makes its slot visible; nothing above 49.
void T_NAV_vDeleteTrack(U32 n, BOOLEAN bOverridePointOfSale);
// Header n with its name widened for the language; null above 49. No lock.
TRACK_HEADER* T_NAV_pGetTrackHeader(U32 n);
// Copies the name (at most nLimit bytes, byte nLimit - 1 set to 0, widened), the point count
// and the date-time of track n; nothing above 49.
void T_NAV_vCopyTrackInfo(U32 n, char* sName, U32 nLimit, U16* pu16Count, U32* pu32DateTime);
// The used slots, sorted by name (wide-aware, whole name); pu16Indexes holds 50.
void T_NAV_vGetTracks(U32* pnCount, U16* pu16Indexes);

BOOLEAN T_NAV_bGetTrackVisibility(U32 n);
void T_NAV_vSetTrackVisibility(U32 n, BOOLEAN bVisible);
// The style / colour nibble of track n, or NAV_TRACK_STYLE_UNKNOWN / NAV_TRACK_COLOR_UNKNOWN
// when its item is absent. The setters write (value & 15), keeping the item's other nibbles;
// TRUE when stored, FALSE above 49 or when a stronger writer holds the item.
U32 T_NAV_nGetTrackStyle(U32 n);
BOOLEAN T_NAV_bSetTrackStyle(U32 n, U32 u32Style);
U32 T_NAV_nGetTrackColor(U32 n);
BOOLEAN T_NAV_bSetTrackColor(U32 n, U32 u32Color);

// Iterator over the visible tracks whose box overlaps the square of half side nMMClipLimit
// round pptCenterMM: start with *pnIndex -1; TRUE with *ppTrackHeader set, FALSE past 49.
BOOLEAN T_NAV_bScanVisibleTracks(const POINT* pptCenterMM, S32 nMMClipLimit, S32* pnIndex,
                                 TRACK_HEADER** ppTrackHeader);

// The same on a data space (null: the live table).
TRACK_HEADER* T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE* pData, U32 n);
void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE* pData, U32 n, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE* pData, U32 n);
// In a space the caller picks the slot (0xFFFF for 50 or more); a full space has its group
// tree collected first.
U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE* pData, TRACK* pTrack, U32 u32DateTime, char* sName,
                      BOOLEAN bOverridePointOfSale, U16 u16TrackIndex);

// Shared by the sections of the data-exchange module (records, stream, export, import).
#pragma once
#include "navedit/t_nav_data.h"
#include "graphics/g_fonts.h"

constexpr U32 NAV_SEGMENT_BYTES = 1024;               // one PC-link block, one fwrite
constexpr U32 NAV_ITEM_MAX_BYTES = 8 + sizeof(TRACK); // header + the largest record
constexpr const char* NAV_EXPORT_DIR = "LORVAT";

// The card export's stream: no tracks in it (they go to files of their own).
void T_NAV_DATA_vFillBufferStartAtWaypoints(void);
// Ends an open stream as its exhaustion does (a writer that gives up): buffer freed,
// RES_NAV_DATA released; nothing without a stream.
void T_NAV_DATA_vFillBufferEnd(void);

// The font of the saving and loading messages: Arial Unicode in the wide languages, Myriad Pro
// Bold otherwise, both 14.
const FONT_DEF* T_NAV_DATA_pMessageFont(void);

// A current track's 60-byte header alone from wire to host order.
void T_NAV_DATA_vTrackHeaderToHost(TRACK_HEADER* pHeader);

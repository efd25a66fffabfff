// What the view task's files share: the capture review's state and two drawing steps.
#pragma once
#include "cards/t_mmc.h"
#include "graphics/g_bmp.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include <atomic>

namespace view_task
{
constexpr FOURCHARID TMMC = FCID("TMMC");
constexpr TICKS LOAD_WAIT_MS = 10000; // longest wait for an acknowledged image load

// Capture review state; the flags are set by the card task and the menu actions and read
// by the view task at its next draw.
extern SR_VIEW_STATE s_eSRViewState;
extern std::atomic<THUMBNAIL_TYPE> s_eLatestThumbNailType;
extern std::atomic<BOOLEAN> s_bInitialThumbNailSearch;
extern std::atomic<BOOLEAN> s_bAllDeleted;
extern std::atomic<BOOLEAN> s_bDeleteCurrentImage;
extern std::atomic<BOOLEAN> s_bDeleteAllImages;
extern std::atomic<BOOLEAN> s_bGiveBackFileImage;
extern U32 s_u32LatestRequestID;
extern std::atomic<BOOLEAN> s_bOkToCapture;

// A rectangle's outline in a colour-table entry.
void prvOutline(BITMAP* b, U32 colorIndex, S32 x, S32 y, S32 w, S32 h);
// Asks the view task for a new frame.
void prvRefresh(void);

// The capture review's part of the task's loop.
void prvGiveBackFileImageIfAsked(void);
void prvReviewRunSystem(void);
void prvReviewReset(void);
void prvReviewViewChanged(LAYER_ID view);
void prvReviewCursor(const MSG_KEY_CHANGE* k);
} // namespace view_task

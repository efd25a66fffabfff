// What the view task's files share: the capture review's state and two drawing steps.
#pragma once
#include "cards/t_mmc.h"
#include "ui/t_view.h"
#include "ui/u_keyboard.h"
#include <atomic>

namespace view_task
{
constexpr FOURCHARID TMMC = FCID("TMMC");
constexpr TICKS LOAD_WAIT_MS = 10000; // longest wait for an acknowledged image load

// The capture review's state, one record for the view task's files. The view task draws the
// review from it at its next draw and moves through it with the cursor; the other writers are
// named per field.
struct VIEW_TASK_STATE
{
    // Thumbnails, the full image or a recording; the express menu's delete actions (menu task)
    // also set it back to the thumbnails, so it is atomic.
    std::atomic<SR_VIEW_STATE> s_eSRViewState{SR_VIEW_INIT};
    // The kind of the save the card task finished last (T_VIEW_vSnapshotSaveComplete), shown
    // first at the next draw.
    std::atomic<THUMBNAIL_TYPE> s_eLatestThumbNailType{THUMBNAIL_NONE};
    // The card's list is to be read again: at start, after the card task deleted all, and on a
    // card change the view task hears from the store.
    std::atomic<BOOLEAN> s_bInitialThumbNailSearch{TRUE};
    // The card task finished a deletion (T_VIEW_vDeleteComplete); lowered once there is
    // something to show again.
    std::atomic<BOOLEAN> s_bAllDeleted{FALSE};
    // The card task took one entry out of its list: the current entry's neighbour is looked up
    // again at the next draw.
    std::atomic<BOOLEAN> s_bLookUpAfterDelete{FALSE};
    // Deletions asked for by the express menu's actions (menu task), sent at the next draw.
    std::atomic<BOOLEAN> s_bDeleteCurrentImage{FALSE};
    std::atomic<BOOLEAN> s_bDeleteAllImages{FALSE};
    // The full image's pixels are to be given back (T_VIEW_vReleaseCaptureImage, on a view key).
    std::atomic<BOOLEAN> s_bGiveBackFileImage{FALSE};
    // The newest image load asked of the card task, which reads it to drop older loads.
    U32 s_u32LatestRequestID = 0;
    // No capture is being written: lowered by a capture, raised by the card task's save complete.
    std::atomic<BOOLEAN> s_bOkToCapture{TRUE};
};

// Defined in t_view.cpp.
extern VIEW_TASK_STATE s_view;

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

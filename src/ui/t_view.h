// The view task: the only writer of the display. It keeps the registered layers in one list
// sorted by LAYER_ID, composes the current view, its panes and the overlays into a free page
// at most every 100 ms (sooner when expedited) and flips it onto the screen.
#pragma once
#include "ui/u_view.h"
#include <mutex>

void T_VIEW_vMain(void);

// ---- the layer list (other threads; each takes RES_VIEW_LIST) -------------------------
// TRUE when a main item of the layer is registered (on or off).
BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID layer);
// The view whose name in the current language, in upper case, is selectableView; switches it
// on (priority 2). UNKNOWN_VIEW when none matches; names of 44 bytes or more are skipped.
LAYER_ID T_VIEW_GetSelectableView(const char* selectableView);
// Makes the layer the current view (CVEW, priority 2) and cancels a refresh in progress.
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer);
// Advances CVEW to the next registered background view that is on, in ascending order with
// wrap-around; NO_VIEW_PRIORITY when there is none.
void T_VIEW_vSetNextBackgroundLayer(void);
// The registered background view that is on before eCurrent, wrapping to the last one;
// NO_VIEW_PRIORITY when there is none. (The EXIT key's step.)
LAYER_ID T_VIEW_ePreviousBackgroundLayer(LAYER_ID eCurrent);
// The view restored at start (SVEW, set as CVEW after this call): while it is not registered
// the next view stands in, and it comes back when it registers (the chart views at the first
// fix) unless the view was changed meanwhile. Any thread.
void T_VIEW_vAwaitStartView(LAYER_ID view);
// That view while it is still awaited, else NO_VIEW_PRIORITY. Any thread.
LAYER_ID T_VIEW_eAwaitedStartView(void);

// ---- refresh control (any thread) ---------------------------------------------------------
// A retained layer draws the same pixels, in every pane and view, until its task calls
// T_VIEW_vLayerChanged: while the retained layers at the bottom of a frame (the full-window
// view and the overlays over it, up to the first layer that is not retained) are unchanged, a
// refresh starts from the page they composed last time and draws only the layers above. Both
// calls ask for a refresh; layers outside 0..VIRTUAL_DISPLAY_VIEW_LAYER are ignored.
void T_VIEW_vSetLayerRetained(LAYER_ID layer, BOOLEAN bRetained);
void T_VIEW_vLayerChanged(LAYER_ID layer);
// An overlay that may hide the whole page: before each frame the view task asks pfnCovers (on
// its own thread); TRUE promises that the layer's draw of that frame writes every pixel of the
// page opaquely, and the frame then starts at the topmost such overlay, without the view, its
// panes and the layers below. Null clears it; layers outside 0..VIRTUAL_DISPLAY_VIEW_LAYER are
// ignored. Asks for a refresh.
void T_VIEW_vSetLayerCover(LAYER_ID layer, BOOLEAN (*pfnCovers)(void));

void T_VIEW_vRequestExpeditedViewUpdate(void);
// TRUE while the refresh in progress is to be abandoned; long draw functions poll it.
BOOLEAN T_VIEW_bViewUpdateCancelled(void);
BOOLEAN T_VIEW_bViewChangedWhileRendering(void);
// Refreshes started since the previous call.
S32 T_VIEW_s32RefreshesSinceLastRequest(void);
// Marks the view as changed and cancels the refresh in progress (a view change by key).
void T_VIEW_vMarkViewChanged(void);

// ---- split panes --------------------------------------------------------------------------
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewRightWidth(S32 s32ViewWidth, S32 s32PositionPercent);
S32 T_VIEW_s32SplitViewClipLeft(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit);
S32 T_VIEW_s32SplitViewClipRight(S32 s32ViewWidth, S32 s32PositionPercent, SPLIT_WINDOW_TYPE eSplit);
// The pane rectangle of an item: location, split position in percent, split kind.
WINDOW_LOCATION T_VIEW_sPaneWindow(const BITMAP* pBitmap, SPLIT_WINDOW_TYPE eLocation, S32 s32Percent,
                                   BOOLEAN bHorizontalSplit);
// The active-pane mark with its lower-left corner at the anchor (its right edge for the full
// and the left pane).
void T_VIEW_vDrawArrow(BITMAP* pBitmap, SPLIT_WINDOW_TYPE eDirection, const POINT* pAnchor);
void T_VIEW_vDrawPaneHighlight(BITMAP* pBitmap, const WINDOW_SPECIFICATION* psWindowSpec);

// ---- screen capture and capture review ----------------------------------------------------
enum SR_VIEW_STATE
{
    SR_VIEW_INIT = 0,
    SR_VIEW_THUMBNAILS = 1,
    SR_VIEW_FULLIMAGE = 2,
    SR_VIEW_RECORDING = 3,
    SR_VIEW_PLAYBACK = 4,
};

// Any thread: asks the view task for a capture, as a MARK held 1.5 s does. The capture is
// refused (bad click) without a card task (TMMC), without a free page, while recording or
// while the previous one is still being saved; otherwise the page on screen stays frozen,
// with only the alarm and card notices redrawn over it every 500 ms, until the card task
// signals SEMA_VIEW_RELEASE_BITMAP.
void T_VIEW_vScreenCapture(void);
// Card task's thread, when a snapshot or a recording is saved: captures are allowed again
// and the review shows the newest entry at its next draw.
void T_VIEW_vSnapshotSaveComplete(void);
void T_VIEW_vRecordingSaveComplete(void);
// Card task's thread, when a deletion is done.
void T_VIEW_vDeleteComplete(void);
void T_VIEW_vDeleteAllComplete(void);
// Loads a snapshot's full-size image (sName up to its first "." plus ".PNG") into *pBitmap,
// taking a free display page wrapped in a full-screen header when *pBitmap is null; sema is
// signalled by the card task when the load is done. FALSE when nothing was sent: no free
// page (*pBitmap null then) or no card task; the caller must not wait on sema then.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP** pBitmap, const char* sName, SEMA sema);
// The 3-pixel frame of a full page (colour-table entry 241).
void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP* pBitmap);
void T_VIEW_vSetSRViewState(SR_VIEW_STATE eNewViewState);
// Any thread, after a view change by the VIEW or EXIT key: the review gives back the page of
// its full image once it has left the full-image mode (another view change keeps the page
// for the next full image).
void T_VIEW_vReleaseCaptureImage(void);
// Menu actions of the review (menu task's thread): mark the current entry or every entry for
// deletion at the next draw; bad click when the review shows nothing to delete.
void T_VIEW_vDeleteCurrentImage(void);
void T_VIEW_vDeleteAllImages(void);
// Draw function of CAPTURE_REVIEW_VIEW_PRIORITY, on the view task's thread.
void T_VIEW_vDrawCaptureReviewView(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
// The review's thumbnail slots are filled by the card task (a thumbnail asked for) and drawn
// by the view task: each holds this lock while it touches a slot's data. The card task takes
// no other lock while it holds it (the view task draws text and reads the card's list under it).
std::mutex* T_VIEW_pThumbnailLock(void);
// The review's full image is loaded by the card task into the view task's page, drawn from it
// and given back by the view task: the card task holds this lock for a whole load (taking no
// other lock of the view task's under it), the view task while it clears or frees the page and
// the request number; it draws the image only when it gets the lock at once.
std::mutex* T_VIEW_pFullImageLock(void);

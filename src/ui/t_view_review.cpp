// The view task's screen capture and capture review: thumbnails, the review window and its drawing.
#include "ui/t_view_priv.h"
#include "ui/t_view.h"
#include <ctime>
#include "ui/u_keyboard.h"
#include "position/nv.h"
#include "position/datum.h"
#include "nav/u_nav.h"
#include "graphics/g_string.h"
#include "cards/t_mmc.h"
#include "cards/u_file.h"
#include "graphics/g_bmp.h"
#include "graphics/color.h"
#include "graphics/g_box.h"
#include "graphics/g_buffers.h"
#include "graphics/g_icons.h"
#include "graphics/g_image.h"
#include "graphics/g_line.h"
#include "graphics/u_fonts.h"
#include "graphics/u_wstring.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "lsvc/l_timer.h"
#include "lsvc/l_utils.h"
#include "nav/t_nav.h"
#include "lsvc/dd_util.h"
#include "platform/h_display.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_taskmbox.h"
#include "ui/t_menu.h"
#include "ui/u_dialog.h"
#include "ui/u_menu.h"
#include <atomic>
#include <initializer_list>
#include <cctype>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

using namespace view_task;

// ---- screen capture and capture review --------------------------------------------------

void T_VIEW_vScreenCapture(void)
{
    (void)L_SEMA_Signal(SEMA_KEYBOARD_LONG_MARK);
}

// This only raises flags; the lookup runs later in prvDrawThumbnails on the view task, which takes
// the kind with one exchange. Two saves that finish before the same draw therefore leave only the
// later kind to be looked up.
void T_VIEW_vSnapshotSaveComplete(void)
{
    s_view.s_eLatestThumbNailType = THUMBNAIL_IMAGE_TYPE;
    s_view.s_bOkToCapture = TRUE;
}

void T_VIEW_vRecordingSaveComplete(void)
{
    s_view.s_eLatestThumbNailType = THUMBNAIL_RECORDING_TYPE;
    s_view.s_bOkToCapture = TRUE;
}

void T_VIEW_vDeleteComplete(void)
{
    // The flag goes up after a single deletion too. It holds back the empty-list panel, and
    // prvDrawThumbnails lowers it again as soon as a current entry exists.
    s_view.s_bAllDeleted = TRUE;
    s_view.s_bLookUpAfterDelete = TRUE;
}

void T_VIEW_vDeleteAllComplete(void)
{
    s_view.s_bAllDeleted = TRUE;
    // prvPendingDeletions emptied the three slots when it sent the request, so the next draw has
    // to search the list from its first entry again.
    s_view.s_bInitialThumbNailSearch = TRUE;
}

// The full-size file of a side file: its name up to the first "." with the extension PNG.
static char* prvFullSizeName(const char* sName)
{
    // Four bytes more than a name make room for ".PNG": the precision below cuts the name at
    // THUMBNAIL_NAME_SIZE - 1 characters, so the longest name, the extension and the terminating
    // zero fill the buffer exactly.
    char name[THUMBNAIL_NAME_SIZE + 4];
    snprintf(name, sizeof name, "%.*s", (int)THUMBNAIL_NAME_SIZE - 1, sName ? sName : "");
    // Everything from the first dot on is dropped, so "A01.THM" becomes "A01" and then "A01.PNG".
    // A name without a dot just gets the extension.
    if (char* dot = strchr(name, '.')) *dot = 0;
    (void)U_FILE_bAddExtension(name, sizeof name, "PNG");
    // The copy is on the heap because the name has to outlive this call: it travels to the card
    // task inside the message. prvSendLoadBitmap frees it when the message could not be sent.
    return U_UTILS_strdup(name);
}

// Sends a load into pBitmap in one of two ways. With sema 0 the message is posted and the call
// returns at once; otherwise it blocks for the acknowledgement, at most LOAD_WAIT_MS (10 s).
static BOOLEAN prvSendLoadBitmap(BITMAP* pBitmap, const char* sName, SEMA sema)
{
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_LOAD_BITMAP>(TMMC, CMD_ID_LOAD_BMP, &box);
    if (!m) return FALSE;
    m->pBitmap = pBitmap;
    m->pFileName = prvFullSizeName(sName);
    {
        std::lock_guard<std::mutex> lock(*T_VIEW_pFullImageLock());
        // The number goes up under the lock the card task holds for a whole load, so this waits
        // for a running load to end. Loads queued earlier now carry an older number: with the
        // counter going from 7 to 8, a waiting load numbered 7 is outdated.
        m->u32RequestID = ++s_view.s_u32LatestRequestID;
    }
    // The address travels instead of a copy, so the card task sees the number as it stands when it
    // gets to the load and not as it stood at the send.
    m->pu32LatestRequestID = &s_view.s_u32LatestRequestID;
    if (sema == 0)
    {
        // Once the send succeeds the message and its file name belong to the receiver, so neither
        // may be touched after this point.
        if (L_MBOX_Send(box, m, NORMAL_PRIORITY, 0) == 0) return TRUE;
    }
    else
    {
        // An acknowledged message stays ours: wait for it here, within a bound, free it, and
        // signal the semaphore again for the caller's own wait.
        const ERC rc = L_MBOX_SendWaitTicks(box, m, NORMAL_PRIORITY, sema, LOAD_WAIT_MS);
        if (rc == 0)
        {
            H_MEMORY_vFree(m);
            (void)L_SEMA_Signal(sema);
            return TRUE;
        }
        if (rc == -lsTIMEOUT)
        {
            log_me("[%d]%s: image load not answered in %d ms", __LINE__, __func__, (int)LOAD_WAIT_MS);
            return FALSE; // the card task still holds the message
        }
    }
    // The message was not delivered, so both allocations still belong to this function. The name
    // goes first because its pointer is inside the message.
    H_MEMORY_vFree(m->pFileName);
    H_MEMORY_vFree(m);
    return FALSE;
}

BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP** pBitmap, const char* sName, SEMA sema)
{
    if (!pBitmap) return FALSE;
    // Remembers who supplied the page. Only a page taken here is given back on failure; a caller's
    // page stays with the caller, although it has been cleared by then.
    const bool bOwnPage = *pBitmap == nullptr;
    if (bOwnPage)
    {
        // The page is taken before the header is created, so running out of pages leaves nothing
        // to undo and *pBitmap still null.
        U32* page = H_DISPLAY_pu32GetDisplayBuffer();
        if (!page) return FALSE;
        *pBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
        (*pBitmap)->pBuffer = page;
    }
    // The fill has to come before the send, since the card task may start writing the image as
    // soon as it has the message.
    G_BMP_vSet(*pBitmap, gCOLOR_pcolColorTable[34]);
    if (prvSendLoadBitmap(*pBitmap, sName, sema)) return TRUE;
    // Nothing was loaded: a page taken here goes back, so the caller holds none.
    if (bOwnPage)
    {
        // The buffer goes back before the header, because the header holds the pointer to it.
        H_DISPLAY_vFreeDisplayBuffer((*pBitmap)->pBuffer);
        G_BUFFERS_vFreeFullScreenBitmapHeader(*pBitmap);
        *pBitmap = nullptr;
    }
    return FALSE;
}

void T_VIEW_vDrawSnapshotPreviewBorder(BITMAP* pBitmap)
{
    // Three nested outlines make the frame: 800 x 480 at (0,0), 798 x 478 at (1,1) and 796 x 476
    // at (2,2).
    for (S32 i = 0; i < 3; ++i)
        prvOutline(pBitmap, 241, i, i, 800 - 2 * i, 480 - 2 * i);
}

// ---- capture review ---------------------------------------------------------------------
// The review's own state lives on the view task; the card task fills the slot records (a
// partly filled one is drawn once, cleared to entry 34 beforehand).

namespace view_task
{
// SCSC holds the capture choice set from the main menu, SVCR is the boolean the review layer is
// registered with, and SDTM gives the datum for the positions in the details area.
constexpr FOURCHARID SCSC = FCID("SCSC"), SVCR = FCID("SVCR"), SDTM = FCID("SDTM");
constexpr U32 CAPTURE_OFF = 0, CAPTURE_ON = 2;
// The frame is 3 pixels wide on each side, which gives the image its x of 38 (35 + 3) and the
// frame its size of 206 x 126 around a 200 x 120 thumbnail. These values have to change together.
constexpr S32 SLOT_FRAME_X = 35, SLOT_IMAGE_X = 38, SLOT_WIDTH = 200, SLOT_HEIGHT = 120;
constexpr S32 SLOT_Y[3] = {324, 156, 12}; // current, middle, bottom (frame's lower edge)
constexpr S32 ZOOM_OUT_ICON_WIDTH = 34;   // the zoom-out key icon the full image leaves room for
constexpr S32 LIST_COLUMN_WIDTH = 271, DETAILS_X = 300, TITLE_BAND = 38;

enum THUMBNAIL_SCROLL_STATE
{
    THUMBNAIL_SCROLL_STATE_NONE = 0,
    THUMBNAIL_SCROLL_STATE_UP = 1,
    THUMBNAIL_SCROLL_STATE_DOWN = 2,
    THUMBNAIL_SCROLL_STATE_LEFT = 3,
    THUMBNAIL_SCROLL_STATE_RIGHT = 4,
};

// Positions count from 1 in the card's list: a top position of 1 is the first entry, and one equal
// to T_MMC_u32ThumbNailsInList() is the last. The middle and bottom positions mean something only
// while their slots are not empty, so check eType before using them.
struct THUMBNAIL_SCROLL_INFO
{
    U32 u32TopThumbNailPosition;
    U32 u32BottomThumbNailPosition;
    U32 u32MiddleThumbNailPosition;
    int nThumbNailsDisplayed;
    THUMBNAIL_SCROLL_STATE eScrollState;
};

// The records stay in place and scrolling only rotates the three pointers below, so thumbnails
// already loaded are not copied. The card task receives the address of a record as its
// destination, which is why they have static lifetime.
THUMBNAIL_HEADER_TYPE s_aThumbSlot[3];
THUMBNAIL_DATA_FILE s_aThumbData[3];
SONAR_RECORD_THUMB_HEADER s_aThumbRecording[3];
// These three point at different records at all times; the rotations permute them. Giving two of
// them the same record would lose a slot for good.
THUMBNAIL_HEADER_TYPE* s_psCurrentThumbnail = &s_aThumbSlot[0];
THUMBNAIL_HEADER_TYPE* s_psNextThumbnail = &s_aThumbSlot[1];
THUMBNAIL_HEADER_TYPE* s_psNextNextThumbnail = &s_aThumbSlot[2];
THUMBNAIL_SCROLL_INFO s_ScreenCaptureScrollInfo = {};
// The kind of the entry before the current one, and of the nearest images on either side. They
// have to be looked up again whenever the current entry changes, because the arrow keys and the up
// arrow's drawing rely on them.
THUMBNAIL_TYPE s_ePreviousThumbNail = THUMBNAIL_NONE, s_ePreviousThumbNailImage = THUMBNAIL_NONE,
               s_eNextThumbNailImage = THUMBNAIL_NONE;
// The page of the full image, null while none is held. It survives a return to the thumbnails by a
// view change and is then reused by the next full image.
BITMAP* s_pFileImage = nullptr;
bool s_bReviewKeyRegistered = false;
bool s_bMenuBuilt = false;
// The mode and the kind of entry the delete items were last built for; prvUpdateSnapshotMenu
// compares against them.
SR_VIEW_STATE s_eMenuState = SR_VIEW_INIT;
THUMBNAIL_TYPE s_eMenuType = THUMBNAIL_NONE;

const DB_TEXT_TABLE s_aCaptureChoices[2] = {Off, On};
// Paired by index with s_aCaptureChoices: Off stores 0 and On stores 2.
const U32 s_aCaptureValues[2] = {CAPTURE_OFF, CAPTURE_ON};

// Links each record to its snapshot and recording storage. It must run before a load or a draw, as
// both follow these pointers without a check.
void prvInitSlots(void)
{
    for (int i = 0; i < 3; ++i)
    {
        s_aThumbSlot[i].snapshot = &s_aThumbData[i];
        s_aThumbSlot[i].recording = &s_aThumbRecording[i];
    }
}

// The kind THUMBNAIL_NONE is what marks a slot as empty. The pixels and the links to the storage
// stay as they are.
void prvEmpty(THUMBNAIL_HEADER_TYPE* s)
{
    s->eType = THUMBNAIL_NONE;
    s->sName[0] = 0;
}

// Clears what the slot would show, then asks the card task to fill it. An empty slot sends
// nothing, so callers may pass the result of a failed search straight on.
void prvRequestThumbnailLoad(THUMBNAIL_HEADER_TYPE* s)
{
    if (s->eType == THUMBNAIL_NONE) return;
    std::unique_lock<std::mutex> lock(*T_VIEW_pThumbnailLock());
    // Old values are wiped first, so until the load arrives the slot cannot show the previous
    // entry's position, size or picture under the new name.
    s->bWrongSizeThumbnail = FALSE;
    s->u32CardSizeKB = s->u32CardAvailableKB = 0;
    const bool bRecording = s->eType == THUMBNAIL_RECORDING_TYPE;
    if (bRecording)
    {
        s->recording->bWaypointValid = FALSE;
        s->recording->u32NumberOfPings = 0;
        s->recording->RecordingStartWaypoint.sName[0] = 0;
    }
    else
    {
        s->snapshot->Header.WaypointValid = FALSE;
        for (COLOR& c : s->snapshot->ImageData)
            c = gCOLOR_pcolColorTable[34];
    }
    // The lock is released before the send because the card task needs it to fill the slot, and
    // the send must not keep it waiting.
    lock.unlock();
    MBOX box = 0;
    auto* m = U_TASKMBOX_pNewMessage<MSG_LOAD_THUMBNAIL>(
        TMMC, bRecording ? CMD_ID_LOAD_RECORDING : CMD_ID_LOAD_THUMBNAIL, &box);
    if (!m) return; // no card task: nothing asked, nothing to free
    m->pFilename = U_UTILS_strdup(s->sName);
    // The card task writes straight into this record through the pointer; the name is a separate
    // copy, as the slot's own may change before the load is served.
    m->pThumbnailDestination = s;
    if (L_MBOX_Send(box, m, NORMAL_PRIORITY, 0) != 0)
    {
        H_MEMORY_vFree(m->pFilename);
        H_MEMORY_vFree(m);
    }
}

// The middle and bottom slots from the current one.
void prvLoadImageThumbnails(void)
{
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    // Both lower slots are emptied before the searches, so each early return below leaves them
    // consistently empty. With two entries in the list and the first one current, the middle slot
    // gets the second and the bottom one stays empty.
    prvEmpty(s_psNextThumbnail);
    prvEmpty(s_psNextNextThumbnail);
    prvRequestThumbnailLoad(s_psCurrentThumbnail);
    if (s_psCurrentThumbnail->eType == THUMBNAIL_NONE) return;
    s_psNextThumbnail->eType = T_MMC_eFindNextThumbNail(s_psCurrentThumbnail->sName, s_psNextThumbnail->sName,
                                                        &si.u32MiddleThumbNailPosition);
    if (s_psNextThumbnail->eType == THUMBNAIL_NONE) return;
    prvRequestThumbnailLoad(s_psNextThumbnail);
    s_psNextNextThumbnail->eType = T_MMC_eFindNextThumbNail(
        s_psNextThumbnail->sName, s_psNextNextThumbnail->sName, &si.u32BottomThumbNailPosition);
    prvRequestThumbnailLoad(s_psNextNextThumbnail);
}

// Only the kind of the previous entry is kept. Null is passed for the name and the position, so
// the slots and the scroll positions are not changed by this.
void prvLookUpPrevious(void)
{
    s_ePreviousThumbNail = s_psCurrentThumbnail->eType == THUMBNAIL_NONE
                               ? THUMBNAIL_NONE
                               : T_MMC_eFindPreviousThumbNail(s_psCurrentThumbnail->sName, nullptr, nullptr);
}

// Needed before prvStepImage, which refuses to step when both kinds are THUMBNAIL_NONE.
void prvLookUpNeighbourImages(void)
{
    const char* cur = s_psCurrentThumbnail->sName;
    s_ePreviousThumbNailImage = T_MMC_eFindPreviousThumbNailImage(cur, nullptr, nullptr);
    s_eNextThumbNailImage = T_MMC_eFindNextThumbNailImage(cur, nullptr, nullptr);
}

// Rebuilds the delete items of the express menu to fit the mode and the kind of the current entry.
// It is cheap to call after every change, since it returns early when neither differs from the
// last build.
void prvUpdateSnapshotMenu(void)
{
    if (s_view.s_eSRViewState == SR_VIEW_INIT) s_view.s_eSRViewState = SR_VIEW_THUMBNAILS;
    const THUMBNAIL_TYPE type = s_psCurrentThumbnail->eType;
    // Scrolling from one image to another stops here; going from an image to a recording goes on
    // and swaps Delete_Image for Delete_Recording.
    if (s_bMenuBuilt && s_eMenuState == s_view.s_eSRViewState && s_eMenuType == type) return;
    // Items exist only if the last build was for the thumbnails or the full image. All three are
    // taken out without asking which of the two single-delete items was registered.
    if (s_bMenuBuilt && (s_eMenuState == SR_VIEW_THUMBNAILS || s_eMenuState == SR_VIEW_FULLIMAGE))
    {
        (void)U_MENU_bUnregisterHotMenuItem(Delete_Image, CAPTURE_REVIEW_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        (void)U_MENU_bUnregisterHotMenuItem(Delete_Recording, CAPTURE_REVIEW_VIEW_PRIORITY,
                                            SPLIT_FULL_WINDOW);
        (void)U_MENU_bUnregisterHotMenuItem(Delete_All_Images, CAPTURE_REVIEW_VIEW_PRIORITY,
                                            SPLIT_FULL_WINDOW);
    }
    // INIT was turned into THUMBNAILS above, so this means thumbnails or full image; recording and
    // playback get no delete items. Delete_All_Images is registered even with no current entry,
    // and prvNothingToDelete then answers it with a bad click.
    if (s_view.s_eSRViewState <= SR_VIEW_FULLIMAGE)
    {
        if (type == THUMBNAIL_IMAGE_TYPE)
            (void)U_MENU_bRegisterHotActionMenu(Delete_Image, &delete_image_icon, MENU_DELETE_IMAGE,
                                                T_VIEW_vDeleteCurrentImage, TRUE, M_BASIC,
                                                CAPTURE_REVIEW_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        else if (type == THUMBNAIL_RECORDING_TYPE)
            (void)U_MENU_bRegisterHotActionMenu(Delete_Recording, &delete_image_icon, MENU_DELETE_RECORDING,
                                                T_VIEW_vDeleteCurrentImage, TRUE, M_BASIC,
                                                CAPTURE_REVIEW_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        (void)U_MENU_bRegisterHotActionMenu(Delete_All_Images, &delete_image_all_icon, MENU_DELETE_ALL_IMAGES,
                                            T_VIEW_vDeleteAllImages, TRUE, M_BASIC,
                                            CAPTURE_REVIEW_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    }
    s_bMenuBuilt = true;
    s_eMenuState = s_view.s_eSRViewState;
    s_eMenuType = type;
}

void prvFreeFileImage(void)
{
    if (!s_pFileImage) return;
    // Waits for a load into the page to end; a load still queued finds itself outdated.
    std::lock_guard<std::mutex> lock(*T_VIEW_pFullImageLock());
    // Raised while the lock is held and before the page goes back, so a queued load can tell that
    // its destination is no longer wanted.
    ++s_view.s_u32LatestRequestID;
    H_DISPLAY_vFreeDisplayBuffer(s_pFileImage->pBuffer);
    G_BUFFERS_vFreeFullScreenBitmapHeader(s_pFileImage);
    s_pFileImage = nullptr;
}

// Needs a page: s_pFileImage must not be null. The lock is released on return, which matters
// because prvSendLoadBitmap takes the same mutex afterwards and a std::mutex cannot be locked
// twice by one thread.
void prvClearFileImage(void)
{
    std::lock_guard<std::mutex> lock(*T_VIEW_pFullImageLock());
    G_BMP_vSet(s_pFileImage, gCOLOR_pcolColorTable[34]);
}

void prvGiveBackFileImageIfAsked(void)
{
    // While the full image is still on show the request stays raised, and a later pass serves it
    // once the mode has changed.
    if (!s_view.s_bGiveBackFileImage || s_view.s_eSRViewState == SR_VIEW_FULLIMAGE) return;
    s_view.s_bGiveBackFileImage = FALSE;
    prvFreeFileImage();
}

// Changes the mode and the menu only. The page is kept, and in recording or playback nothing
// happens.
void prvBackToThumbnails(void)
{
    if (s_view.s_eSRViewState != SR_VIEW_FULLIMAGE) return;
    s_view.s_eSRViewState = SR_VIEW_THUMBNAILS;
    prvUpdateSnapshotMenu();
}

void prvReviewRunSystem(void)
{
    // The slots are linked first, because the draw function registered below reaches their data
    // through those links.
    prvInitSlots();
    (void)H_DATABASE_bUpdateEverythingU32(SCSC, CAPTURE_OFF, P_DEFAULT_SETTING, D_UNKNOWN,
                                          Screen_Snapshot_Waypoint, DB_NEVER_EXPIRES);
    (void)H_DATABASE_bRegisterForDataWithConditions(SCSC, M_VIEW, TRUE, TRUE, FALSE);
    (void)H_DATABASE_bUpdateEverythingBoolean(SVCR, TRUE, P_DEFAULT_SETTING, D_UNKNOWN, Screen_Snapshot_View,
                                              DB_NEVER_EXPIRES);
    (void)U_VIEW_bRegisterLayer(T_VIEW_vDrawCaptureReviewView, CAPTURE_REVIEW_VIEW_PRIORITY, USED_BY_NONE, 0,
                                SVCR, TRUE, Playback, Simulation, Simulation);
    (void)U_MENU_bRegisterMainSelectorMenu(Screen_Snapshot_Waypoint, Accessories, MENU_SCREEN_CAPTURE, SCSC,
                                           2, s_aCaptureChoices, s_aCaptureValues, M_BASIC);
    (void)U_MENU_bRegisterExpressMenu(CAPTURE_REVIEW_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    // Forces the next call to register the items even if the remembered mode and kind happen to
    // match.
    s_bMenuBuilt = false;
    prvUpdateSnapshotMenu();
}

void prvReviewReset(void)
{
    (void)H_DATABASE_bUpdateValueU32(SCSC, CAPTURE_OFF, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(SVCR, TRUE, P_NORMAL);
    // Only the settings, the mode and the menu go back to their start values; the slots and their
    // scroll positions are kept.
    s_view.s_eSRViewState = SR_VIEW_THUMBNAILS;
    prvUpdateSnapshotMenu();
}

void prvReviewViewChanged(LAYER_ID view)
{
    if (view == CAPTURE_REVIEW_VIEW_PRIORITY && !s_bReviewKeyRegistered)
    {
        // The cursor keys are held only while the review is the current view. The flag stores
        // whether the registration worked, so a refused one is tried again at the next change to
        // this view.
        s_bReviewKeyRegistered = U_KEYBOARD_bRegisterKeys(M_VIEW, KEY_BIT_CURSOR, KEY_DOWN, TRUE, FALSE,
                                                          CURSOR_4, REGISTER_VIEW) != FALSE;
    }
    else if (view != CAPTURE_REVIEW_VIEW_PRIORITY && s_bReviewKeyRegistered)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_VIEW, KEY_BIT_CURSOR);
        s_bReviewKeyRegistered = false;
    }
    // Every view change ends the full-image mode, a change to the review included, so the review
    // opens on its thumbnails.
    prvBackToThumbnails();
}

void prvScrollShown(THUMBNAIL_SCROLL_STATE e)
{
    // The pressed arrow shows highlighted before the slower work.
    s_ScreenCaptureScrollInfo.eScrollState = e;
    prvRefresh();
}

// Moves the window one entry towards the start of the list; the caller has checked that there is a
// previous entry. With entries 4, 5, 6 shown it ends at 3, 4, 5: the record that held 6 is reused
// for 3, and only that one is loaded.
void prvRotateDown(void)
{
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    THUMBNAIL_HEADER_TYPE* oldCurrent = s_psCurrentThumbnail;
    s_psCurrentThumbnail = s_psNextNextThumbnail;
    s_psNextNextThumbnail = s_psNextThumbnail;
    s_psNextThumbnail = oldCurrent;
    // The positions are moved from the bottom upwards; in the other order the top value would
    // overwrite the middle one before it was passed on.
    si.u32BottomThumbNailPosition = si.u32MiddleThumbNailPosition;
    si.u32MiddleThumbNailPosition = si.u32TopThumbNailPosition;
    // The search starts from the old current entry, which now sits in the middle slot with its
    // name intact, and writes the found name into the recycled record.
    s_psCurrentThumbnail->eType = T_MMC_eFindPreviousThumbNail(oldCurrent->sName, s_psCurrentThumbnail->sName,
                                                               &si.u32TopThumbNailPosition);
    prvRequestThumbnailLoad(s_psCurrentThumbnail);
    prvLookUpPrevious();
}

// The reverse of prvRotateDown, called only when the middle slot is filled: 4, 5, 6 becomes 5, 6,
// 7, and only entry 7 is loaded.
void prvRotateUp(void)
{
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    THUMBNAIL_HEADER_TYPE* oldCurrent = s_psCurrentThumbnail;
    // The old current entry is now the previous one, so no search is needed. Its kind has to be
    // read here, before its record is reused for the bottom slot.
    s_ePreviousThumbNail = oldCurrent->eType;
    s_psCurrentThumbnail = s_psNextThumbnail;
    s_psNextThumbnail = s_psNextNextThumbnail;
    s_psNextNextThumbnail = oldCurrent;
    si.u32TopThumbNailPosition = si.u32MiddleThumbNailPosition;
    si.u32MiddleThumbNailPosition = si.u32BottomThumbNailPosition;
    // With nothing in the middle there is nothing to search from, and the recycled record must be
    // emptied or the old current entry would reappear at the bottom. Showing 4, 5 of five entries,
    // the step leaves 5 and two empty slots.
    if (s_psNextThumbnail->eType == THUMBNAIL_NONE)
        prvEmpty(s_psNextNextThumbnail);
    else
    {
        s_psNextNextThumbnail->eType = T_MMC_eFindNextThumbNail(
            s_psNextThumbnail->sName, s_psNextNextThumbnail->sName, &si.u32BottomThumbNailPosition);
        prvRequestThumbnailLoad(s_psNextNextThumbnail);
    }
}

// Up or down in full-image mode: the neighbouring image, wrapping at the ends.
bool prvStepImage(bool bUp)
{
    // With no image on either side there is nothing to step or wrap to, and the caller turns the
    // FALSE into a bad click.
    if (s_ePreviousThumbNailImage == THUMBNAIL_NONE && s_eNextThumbNailImage == THUMBNAIL_NONE) return false;
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    // The search writes into a separate buffer, so the current entry's name is still intact when
    // both the step and the wrap fail.
    char name[THUMBNAIL_NAME_SIZE];
    THUMBNAIL_TYPE t =
        bUp ? T_MMC_eFindPreviousThumbNailImage(s_psCurrentThumbnail->sName, name,
                                                &si.u32TopThumbNailPosition)
            : T_MMC_eFindNextThumbNailImage(s_psCurrentThumbnail->sName, name, &si.u32TopThumbNailPosition);
    // Past the end the search starts over from the other side: with images at positions 1, 3 and
    // 7, up from 1 gives 7 and down from 7 gives 1.
    if (t == THUMBNAIL_NONE)
        t = bUp ? T_MMC_eFindLastThumbNailImage(name, &si.u32TopThumbNailPosition)
                : T_MMC_eFindFirstThumbNailImage(name, &si.u32TopThumbNailPosition);
    if (t == THUMBNAIL_NONE) return false;
    memcpy(s_psCurrentThumbnail->sName, name, sizeof name);
    s_psCurrentThumbnail->eType = t;
    // All three slots follow the image although the list is not on show, so it is already in the
    // right place when the full image is left.
    prvLoadImageThumbnails();
    prvLookUpPrevious();
    prvLookUpNeighbourImages();
    if (s_pFileImage)
    {
        // The page is cleared before the new load is sent, so the old image is not shown while the
        // next one is on its way.
        prvClearFileImage();
        (void)prvSendLoadBitmap(s_pFileImage, s_psCurrentThumbnail->sName, 0);
    }
    return true;
}

void prvReviewCursor(const MSG_KEY_CHANGE* k)
{
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    bool accepted = false, handled = true;
    // The mode is read once, so every test in this call sees the same mode even though a menu
    // action may change it meanwhile.
    const bool thumbs = s_view.s_eSRViewState == SR_VIEW_THUMBNAILS,
               full = s_view.s_eSRViewState == SR_VIEW_FULLIMAGE;
    switch (k->cursor)
    {
    case CURSOR_NORTH:
        // In recording and playback the key still counts as handled, so leaving here gives the bad
        // click.
        if (!thumbs && !full) break;
        prvScrollShown(THUMBNAIL_SCROLL_STATE_UP);
        if (full)
            accepted = prvStepImage(true);
        else if (s_ePreviousThumbNail != THUMBNAIL_NONE)
        {
            prvRotateDown();
            accepted = true;
        }
        else if (s_psCurrentThumbnail->eType != THUMBNAIL_NONE && si.u32TopThumbNailPosition == 1)
        {
            // Up on the first entry wraps to the last one, and nothing follows that, so the lower
            // slots are emptied. In a list of eight the top position goes from 1 to 8.
            prvEmpty(s_psNextThumbnail);
            prvEmpty(s_psNextNextThumbnail);
            s_psCurrentThumbnail->eType =
                T_MMC_eFindLastThumbNail(s_psCurrentThumbnail->sName, &si.u32TopThumbNailPosition);
            prvRequestThumbnailLoad(s_psCurrentThumbnail);
            prvLookUpPrevious();
            accepted = true;
        }
        if (thumbs) prvUpdateSnapshotMenu();
        break;
    case CURSOR_SOUTH:
        if (!thumbs && !full) break;
        prvScrollShown(THUMBNAIL_SCROLL_STATE_DOWN);
        if (full)
            accepted = prvStepImage(false);
        else if (s_psNextThumbnail->eType != THUMBNAIL_NONE)
        {
            prvRotateUp();
            prvUpdateSnapshotMenu();
            accepted = true;
        }
        else if (s_psCurrentThumbnail->eType != THUMBNAIL_NONE &&
                 si.u32TopThumbNailPosition == T_MMC_u32ThumbNailsInList())
        {
            // Down on the last entry wraps to the first. The slots are only emptied here; the
            // raised flag makes the next prvDrawThumbnails find the first entry and load all
            // three.
            for (THUMBNAIL_HEADER_TYPE* s : {s_psCurrentThumbnail, s_psNextThumbnail, s_psNextNextThumbnail})
                prvEmpty(s);
            s_view.s_bInitialThumbNailSearch = TRUE;
            accepted = true;
        }
        break;
    case CURSOR_EAST:
        // Only an image whose thumbnail has the right size can be enlarged. The right arrow in
        // prvDrawSlot is drawn under the same condition, so keep the two alike.
        if (!thumbs || s_psCurrentThumbnail->eType != THUMBNAIL_IMAGE_TYPE ||
            s_psCurrentThumbnail->bWrongSizeThumbnail)
            break;
        prvScrollShown(THUMBNAIL_SCROLL_STATE_RIGHT);
        // A page kept from an earlier full image is used again; one is taken only when none is
        // held.
        if (!s_pFileImage)
        {
            U32* page = H_DISPLAY_pu32GetDisplayBuffer();
            // Without a free page the mode has not changed yet, so the thumbnails stay and the key
            // ends in a bad click.
            if (!page) break;
            s_pFileImage = G_BUFFERS_pCreateFullScreenBitmapHeader();
            s_pFileImage->pBuffer = page;
        }
        // Clears what a reused page still holds. Until the load is done, prvDrawFullImage may
        // already show this plain fill.
        prvClearFileImage();
        prvLookUpNeighbourImages();
        (void)prvSendLoadBitmap(s_pFileImage, s_psCurrentThumbnail->sName, 0);
        // The mode changes only after the page exists and the load has been asked for.
        s_view.s_eSRViewState = SR_VIEW_FULLIMAGE;
        prvUpdateSnapshotMenu();
        accepted = true;
        break;
    case CURSOR_WEST:
        if (!full) break;
        prvScrollShown(THUMBNAIL_SCROLL_STATE_LEFT);
        prvFreeFileImage();
        prvBackToThumbnails();
        accepted = true;
        break;
    default:
        handled = false;
        break;
    }
    // Each cursor key the switch knows gives exactly one click, good or bad; others give none. The
    // frame is asked for in either case, which also takes away the arrow highlight.
    if (handled) (void)L_SEMA_Signal(accepted ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- review drawing ---------------------------------------------------------------------

const FONT_DEF* prvReviewFont(int size, bool bold)
{
    // The fonts for these languages have no bold variant here, so the flag is ignored. A size
    // between two fonts gets the smaller one: 18 takes 17 and 16 takes 14.
    if (U_WSTRING_bIsUnicodeLanguage())
        return size >= 19   ? arialuni_size19_font_def_ptr
               : size >= 17 ? arialuni_size17_font_def_ptr
                            : arialuni_size14_font_def_ptr;
    if (size >= 19) return bold ? myriad_pro_bold_size19_font_def_ptr : myriad_pro_size19_font_def_ptr;
    if (size >= 17) return bold ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
    return bold ? myriad_pro_bold_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
}

void prvText(BITMAP* b, S32 x, S32 y, const char* text, const FONT_DEF* f, U32 colorIndex = 35)
{
    POINT at = {x, y};
    G_STRING_vPut(b, gCOLOR_pcolColorTable[colorIndex], &at, f, reinterpret_cast<const BYTE*>(text));
}

void prvTextCentred(BITMAP* b, S32 left, S32 right, S32 y, const char* text, const FONT_DEF* f)
{
    // A text 120 wide between 0 and 200 starts at 40. One wider than the space sticks out evenly
    // on both sides: 220 wide starts at -10.
    const S32 w = (S32)G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(text));
    prvText(b, left + (right - left - w) / 2, y, text, f);
}

// Background mode 3 (mode 1 draws the same): the list column and the details area with its
// title band.
void prvDrawListBackground(BITMAP* b)
{
    POINT at = {0, 0};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[32], &at, 800, 480);
    at = {0, 0};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[237], &at, (U32)LIST_COLUMN_WIDTH, 480);
    // The quick set-up window, narrower than the band, stands over it at the top: the end of
    // the view's title would show beside the window's own.
    U32 menu = NO_MENU;
    if (H_DATABASE_bFetchU32(FCID("CMNU"), &menu, nullptr, nullptr) && menu == QUICK_SETUP_MENU) return;
    // y counts upwards from the bottom edge, so the band covers rows 442 to 479. From x 270 its
    // 530 pixels reach the right edge at 800.
    at = {270, 480 - TITLE_BAND};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[131], &at, 530, (U32)TITLE_BAND);
    prvTextCentred(b, 270, 800, 480 - TITLE_BAND + 11, Screen_Snapshot_View[nCurrentLanguage()],
                   prvReviewFont(19, true));
}

void prvDrawNoImagesPanel(BITMAP* b)
{
    // The same frame and place as the current slot in prvDrawSlot, so the panel stands exactly
    // where the first thumbnail would.
    for (S32 i = 0; i < 3; ++i)
        prvOutline(b, 241, SLOT_FRAME_X + i, SLOT_Y[0] + i, 206 - 2 * i, 126 - 2 * i);
    POINT at = {SLOT_IMAGE_X, SLOT_Y[0] + 3};
    G_IMAGE32_vPutOld(b, &wrong_size_thumbnail_icon, &at);
    prvTextCentred(b, SLOT_IMAGE_X, SLOT_IMAGE_X + SLOT_WIDTH, SLOT_Y[0] + 20,
                   No_Images_Found[nCurrentLanguage()], prvReviewFont(14, true));
}

void prvPutIcon(BITMAP* b, const ICON& icon, S32 x, S32 y)
{
    POINT at = {x, y};
    G_IMAGE32_vPutOld(b, &icon, &at);
}

void prvDrawSlot(BITMAP* b, const THUMBNAIL_HEADER_TYPE* s, S32 y, bool bCurrent)
{
    std::lock_guard<std::mutex> lock(*T_VIEW_pThumbnailLock()); // the card task fills the slot
    if (s->eType == THUMBNAIL_NONE) return;
    for (S32 i = 0; i < 3; ++i)
        prvOutline(b, bCurrent ? 241 : 131, SLOT_FRAME_X + i, y + i, 206 - 2 * i, 126 - 2 * i);
    const S32 ix = SLOT_IMAGE_X, iy = y + 3;
    if (s->bWrongSizeThumbnail || s->eType != THUMBNAIL_IMAGE_TYPE)
        prvPutIcon(b, wrong_size_thumbnail_icon, ix, iy);
    else
    {
        // Row j of the thumbnail is screen row 479 - 4j: the first stored row is the bottom one.
        for (S32 j = 0; j < SLOT_HEIGHT; ++j)
            for (S32 i = 0; i < SLOT_WIDTH; ++i)
            {
                const S32 px = ix + i, py = iy + j;
                // The pixels are written straight into the buffer, past the drawing functions, so
                // the clip rectangle has to be checked here. Its limits are inclusive.
                if (px < b->s32ClipLeft || px > b->s32ClipRight || py < b->s32ClipBottom ||
                    py > b->s32ClipTop)
                    continue;
                // The buffer's rows run from the top down while y runs from the bottom up. On a
                // 480-row page the first stored row of the current slot has py 327 and lands in
                // buffer row 152.
                reinterpret_cast<COLOR*>(
                    b->pBuffer)[px + b->__u32PixelWidthOfBuffer * (b->pixels_high_full_screen - 1 - py)] =
                    s->snapshot->ImageData[j * SLOT_WIDTH + i];
            }
    }
    if (!bCurrent) return;
    const THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    const S32 column = SLOT_IMAGE_X + SLOT_WIDTH / 2;
    // Drawn when CURSOR_NORTH has somewhere to go: a previous entry, or the first position, from
    // which it wraps to the end.
    if (s_ePreviousThumbNail != THUMBNAIL_NONE || si.u32TopThumbNailPosition == 1)
    {
        const ICON& up = si.eScrollState == THUMBNAIL_SCROLL_STATE_UP ? thumbnail_arrow_up_highlight_icon
                                                                      : thumbnail_arrow_up_icon;
        prvPutIcon(b, up, column - up.nWidth / 2, y + 130);
    }
    // The counterpart for CURSOR_SOUTH: a filled middle slot, or the last position, from which it
    // wraps to the start.
    if (s_psNextThumbnail->eType != THUMBNAIL_NONE ||
        si.u32TopThumbNailPosition == T_MMC_u32ThumbNailsInList())
    {
        const ICON& down = si.eScrollState == THUMBNAIL_SCROLL_STATE_DOWN
                               ? thumbnail_arrow_down_highlight_icon
                               : thumbnail_arrow_down_icon;
        prvPutIcon(b, down, column - down.nWidth / 2, y - down.nHeight - 1);
    }
    if (!s->bWrongSizeThumbnail && s->eType == THUMBNAIL_IMAGE_TYPE)
    {
        const ICON& right = si.eScrollState == THUMBNAIL_SCROLL_STATE_RIGHT
                                ? thumbnail_arrow_right_highlight_icon
                                : thumbnail_arrow_right_icon;
        prvPutIcon(b, right, 242, y + 63 - right.nHeight / 2);
    }
}

void prvFormatCardSize(char* out, size_t size, U32 kb)
{
    // The limits are 1 GB (1048576 KB) and 100 MB (102400 KB). 51200 gives "50.0MB", 512000 gives
    // "500MB" and 2097152 gives "2.0GB".
    if (kb > 1048575)
        snprintf(out, size, "%.1fGB", kb / 1048576.0);
    else if (kb < 102400)
        snprintf(out, size, "%.1fMB", kb / 1024.0);
    else
        snprintf(out, size, "%.0fMB", kb / 1024.0);
}

void prvDrawDetails(BITMAP* b, const THUMBNAIL_HEADER_TYPE* s)
{
    std::lock_guard<std::mutex> lock(*T_VIEW_pThumbnailLock()); // the card task fills the slot
    if (s->eType == THUMBNAIL_NONE) return;
    const int lang = nCurrentLanguage();
    const FONT_DEF* label = prvReviewFont(17, true);
    const FONT_DEF* value = prvReviewFont(17, false);
    // The first row stands at y 402, and each call of row moves 34 down. Rows that are left out
    // therefore leave no gap.
    S32 y = 480 - TITLE_BAND - 40;
    auto row = [&](const char* name, const char* text)
    {
        prvText(b, DETAILS_X, y, name, label);
        prvText(b, DETAILS_X + 130, y, text, value);
        y -= 34;
    };
    char text[80];
    const char* shortName = strrchr(s->sName, '/');
    row(Snapshot_Name[lang], shortName ? shortName + 1 : s->sName);
    if (s->eType == THUMBNAIL_IMAGE_TYPE)
    {
        const THUMBNAIL_FILE_HEADER& h = s->snapshot->Header;
        // A stored time of zero counts as no time and shows as "--". gmtime_r does no local
        // conversion; its months start at 0 and its years at 1900, hence the additions below.
        const time_t t = (time_t)h.Image_Waypoint.u32DateTime;
        struct tm tmv;
        if (h.Image_Waypoint.u32DateTime && gmtime_r(&t, &tmv))
            snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", tmv.tm_mday, tmv.tm_mon + 1,
                     tmv.tm_year + 1900, tmv.tm_hour, tmv.tm_min);
        else
            snprintf(text, sizeof text, "--");
        row(Snapshot_Created[lang], text);
        // prvRequestThumbnailLoad clears this flag, so the position rows stay away until the
        // header of the new entry has been loaded.
        if (h.WaypointValid)
        {
            POSITION deg = {};
            (void)nv_MeterToDegr(&h.Image_Waypoint.pt, &deg);
            // Stays 0 when the setting cannot be read, and the conversion then uses datum 0.
            U32 datum = 0;
            (void)H_DATABASE_bFetchU32(SDTM, &datum, nullptr, nullptr);
            double lat = deg.lat, lon = deg.lon;
            WGS84_2_Datum(deg.lat, deg.lon, &lat, &lon, (DATUM_PLANE)datum);
            char pos[80];
            U_NAV_vFormatPosition(D_POSITION_LAT, lat, pos, F_DD_MM_MMM, (U32)lang, IPS_SPACE);
            row(Snapshot_Latitude[lang], pos);
            U_NAV_vFormatPosition(D_POSITION_LON, lon, pos, F_DD_MM_MMM, (U32)lang, IPS_SPACE);
            row(Snapshot_Longitude[lang], pos);
        }
    }
    else
    {
        const SONAR_RECORD_THUMB_HEADER& r = *s->recording;
        // A slot whose load has not arrived has 0 pings; counting at least one avoids a division
        // by zero in the average.
        const U32 pings = r.u32NumberOfPings ? r.u32NumberOfPings : 1;
        snprintf(text, sizeof text, "%d mS", (int)r.u32FirstPingPeriodMs);
        row(Current_Ping[lang], text);
        snprintf(text, sizeof text, "%d mS", (int)(r.u32TotalTimeMs / pings));
        row(Average_Ping[lang], text);
        const U32 seconds = r.u32TotalTimeMs / 1000;
        // 125000 ms gives 125 seconds and shows as "2:05".
        snprintf(text, sizeof text, "%d:%02d", (int)(seconds / 60), (int)(seconds % 60));
        row(Remaining[lang], text);
    }
    // Card usage: 405 x 68, filled by the share in use.
    const S32 bx = DETAILS_X + 20, by = 40;
    prvOutline(b, 35, bx, by, 405, 68);
    // The size is 0 until the card task has filled the slot. Then only the outline is drawn, and
    // the division below is not reached.
    if (s->u32CardSizeKB)
    {
        const U32 used =
            s->u32CardSizeKB - (s->u32CardAvailableKB < s->u32CardSizeKB ? s->u32CardAvailableKB : 0);
        POINT at = {bx + 2, by + 2};
        // The bar is 2 pixels inside the outline, so full is 401 wide (405 - 4). The ull matters:
        // 401 times the KB count of a 32 GB card does not fit in 32 bits. 250 used of 1000 gives
        // 100 pixels.
        G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[241], &at, (U32)(401ull * used / s->u32CardSizeKB), 64);
    }
    prvText(b, bx, by + 74, "0:00", value);
    prvFormatCardSize(text, sizeof text, s->u32CardSizeKB);
    const S32 w = (S32)G_STRING_u32GetWidth(value, reinterpret_cast<const BYTE*>(text));
    prvText(b, bx + 405 - w, by + 74, text, value);
}

void prvDrawScrollBar(BITMAP* b)
{
    const U32 n = T_MMC_u32ThumbNailsInList();
    if (n == 0 || s_psCurrentThumbnail->eType == THUMBNAIL_NONE) return;
    // The position of the lowest entry on show. It is taken from the lowest filled slot, because
    // the positions of empty slots may be left over from earlier.
    const U32 bottom =
        s_psNextNextThumbnail->eType != THUMBNAIL_NONE ? s_ScreenCaptureScrollInfo.u32BottomThumbNailPosition
        : s_psNextThumbnail->eType != THUMBNAIL_NONE   ? s_ScreenCaptureScrollInfo.u32MiddleThumbNailPosition
                                                       : s_ScreenCaptureScrollInfo.u32TopThumbNailPosition;
    // The height is three entries' share of the 477-pixel track: all of it for up to 3 entries,
    // 143 for 10 (30 %). From 100 entries on the share is 3 % or less, and at 2 % or less the
    // fixed 10 pixels keep the thumb visible.
    const S32 h = n < 3 ? 477 : (300 / n > 2 ? (S32)(300 / n) * 477 / 100 : 10);
    // The formula gives the thumb's lower edge (logical y); it reaches up by its height.
    const S32 lower = 478 - (S32)(bottom * 100 / n) * 477 / 100;
    POINT at = {1, lower};
    G_BOX_vDrawFilled(b, gCOLOR_pcolColorTable[241], &at, 6, (U32)h);
    prvOutline(b, 240, 1, lower, 6, h);
}

void prvPendingDeletions(void)
{
    MBOX box = 0;
    // exchange reads and lowers the flag in one step, so a request is carried out once and one
    // raised later is not lost.
    if (s_view.s_bDeleteAllImages.exchange(FALSE))
    {
        for (THUMBNAIL_HEADER_TYPE* s : {s_psCurrentThumbnail, s_psNextThumbnail, s_psNextNextThumbnail})
            prvEmpty(s);
        if (auto* m = U_TASKMBOX_pNewMessage<MSG_DELETE_IMAGE>(TMMC, CMD_ID_DELETE_IMAGE, &box))
        {
            // This text stands where the other message carries an entry's name; it has to match
            // what the card task compares with.
            snprintf(m->FileName, sizeof m->FileName, "all images");
            (void)U_TASKMBOX_bPost(m, box);
        }
        prvUpdateSnapshotMenu();
        return;
    }
    // The exchange is evaluated first, so the request is used up even when there is no current
    // entry to delete.
    if (!s_view.s_bDeleteCurrentImage.exchange(FALSE) || s_psCurrentThumbnail->eType == THUMBNAIL_NONE)
        return;
    // The entry that takes its place is looked up before the card task is told: once the card
    // task has taken the deleted entry out of its list, it has no neighbours to find.
    char victim[THUMBNAIL_NAME_SIZE];
    // Copied now, because the branches below move the slot pointers or overwrite the name before
    // the message is filled.
    memcpy(victim, s_psCurrentThumbnail->sName, sizeof victim);
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    if (s_psNextThumbnail->eType != THUMBNAIL_NONE)
    {
        prvRotateUp();
        // The deleted entry is gone: the positions after it move up by one.
        if (si.u32TopThumbNailPosition > 1) --si.u32TopThumbNailPosition;
        // After deleting entry 4 of 4, 5, 6, 7 the rotation leaves positions 5, 6, 7, which become
        // 4, 5, 6. The test keeps a position from dropping below 1.
        if (si.u32MiddleThumbNailPosition > 1) --si.u32MiddleThumbNailPosition;
        if (si.u32BottomThumbNailPosition > 1) --si.u32BottomThumbNailPosition;
        // prvRotateUp recorded the deleted entry as the previous one, so the lookup is repeated.
        // It may still find that entry, which is why the end of the deletion asks for another
        // lookup.
        prvLookUpPrevious();
    }
    else if (s_ePreviousThumbNail != THUMBNAIL_NONE)
    {
        // The last entry goes, so the one before it takes over and the lower slots stay empty. Its
        // position lies ahead of the deleted one and needs no correction.
        char name[THUMBNAIL_NAME_SIZE];
        s_psCurrentThumbnail->eType =
            T_MMC_eFindPreviousThumbNail(s_psCurrentThumbnail->sName, name, &si.u32TopThumbNailPosition);
        memcpy(s_psCurrentThumbnail->sName, name, sizeof name);
        prvRequestThumbnailLoad(s_psCurrentThumbnail);
        prvLookUpPrevious();
    }
    else
        prvEmpty(s_psCurrentThumbnail);
    if (auto* m = U_TASKMBOX_pNewMessage<MSG_DELETE_IMAGE>(TMMC, CMD_ID_DELETE_IMAGE, &box))
    {
        static_assert(sizeof m->FileName == sizeof victim, "the name travels whole");
        memcpy(m->FileName, victim, sizeof victim);
        m->FileName[sizeof m->FileName - 1] = 0;
        (void)U_TASKMBOX_bPost(m, box);
    }
    prvUpdateSnapshotMenu();
}

void prvDrawThumbnails(BITMAP* b)
{
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    prvDrawListBackground(b);
    bool bSearched = false;
    if (s_view.s_eLatestThumbNailType != THUMBNAIL_NONE)
    {
        // Taking the kind with exchange uses the request up, so later draws keep the entry the
        // user has scrolled to.
        const THUMBNAIL_TYPE latest = s_view.s_eLatestThumbNailType.exchange(THUMBNAIL_NONE);
        s_psCurrentThumbnail->eType =
            T_MMC_eFindLatestThumbnail(s_psCurrentThumbnail->sName, latest, &si.u32TopThumbNailPosition);
        if (s_psCurrentThumbnail->eType != THUMBNAIL_NONE)
        {
            prvLoadImageThumbnails();
            prvLookUpPrevious();
            // A pending first search is dropped here, or it would replace the newest entry just
            // found with the first one.
            s_view.s_bInitialThumbNailSearch = FALSE;
            bSearched = true;
        }
        else
            s_view.s_bInitialThumbNailSearch = TRUE;
        prvUpdateSnapshotMenu();
    }
    if (!bSearched && s_view.s_bInitialThumbNailSearch.exchange(FALSE))
    {
        s_psCurrentThumbnail->eType =
            T_MMC_eFindFirstThumbNail(s_psCurrentThumbnail->sName, &si.u32TopThumbNailPosition);
        prvLoadImageThumbnails();
        prvLookUpPrevious();
        prvUpdateSnapshotMenu();
    }
    // After a deletion the dialog at the end of this function reports the empty list, so the panel
    // is held back to avoid showing the message twice.
    if (s_psCurrentThumbnail->eType == THUMBNAIL_NONE && !s_view.s_bAllDeleted) prvDrawNoImagesPanel(b);
    prvDrawSlot(b, s_psCurrentThumbnail, SLOT_Y[0], true);
    prvDrawDetails(b, s_psCurrentThumbnail);
    prvDrawSlot(b, s_psNextThumbnail, SLOT_Y[1], false);
    prvDrawSlot(b, s_psNextNextThumbnail, SLOT_Y[2], false);
    si.nThumbNailsDisplayed = (s_psCurrentThumbnail->eType != THUMBNAIL_NONE) +
                              (s_psNextThumbnail->eType != THUMBNAIL_NONE) +
                              (s_psNextNextThumbnail->eType != THUMBNAIL_NONE);
    prvDrawScrollBar(b);
    si.eScrollState = THUMBNAIL_SCROLL_STATE_NONE;
    // Deletions run after the slots are drawn, so this frame still shows the deleted entry and the
    // next one its successor.
    prvPendingDeletions();
    // The neighbour looked up at the deletion may have been the deleted entry itself.
    if (s_view.s_bLookUpAfterDelete.exchange(FALSE)) prvLookUpPrevious();
    if (s_view.s_bAllDeleted)
    {
        if (s_psCurrentThumbnail->eType != THUMBNAIL_NONE)
            s_view.s_bAllDeleted = FALSE; // something to show again
        else
            U_DIALOG_vDrawDialog(b, No_Images_Found[nCurrentLanguage()], prvReviewFont(17, true), nullptr,
                                 nullptr, JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
    }
}

void prvDrawFullImage(BITMAP* b)
{
    THUMBNAIL_SCROLL_INFO& si = s_ScreenCaptureScrollInfo;
    // While the card task is still loading the image the background shows; its end asks for
    // the next draw.
    std::unique_lock<std::mutex> lock(*T_VIEW_pFullImageLock(), std::try_to_lock);
    // The lock is only tried, so a slow load does not hold up the view task. An owned lock also
    // keeps the card task from writing into the page during the copy.
    if (lock.owns_lock() && s_pFileImage && s_psCurrentThumbnail->eType == THUMBNAIL_IMAGE_TYPE)
        G_BMP_vCopyRegion(s_pFileImage, b, 0, 0, G_SCREEN_WIDTH);
    else
        prvDrawListBackground(b);
    T_VIEW_vDrawSnapshotPreviewBorder(b);
    const ICON& up = si.eScrollState == THUMBNAIL_SCROLL_STATE_UP ? thumbnail_arrow_up_highlight_icon
                                                                  : thumbnail_arrow_up_icon;
    const ICON& down = si.eScrollState == THUMBNAIL_SCROLL_STATE_DOWN ? thumbnail_arrow_down_highlight_icon
                                                                      : thumbnail_arrow_down_icon;
    const ICON& left = si.eScrollState == THUMBNAIL_SCROLL_STATE_LEFT ? thumbnail_arrow_left_highlight_icon
                                                                      : thumbnail_arrow_left_icon;
    prvPutIcon(b, up, 400 - up.nWidth / 2, 473 - up.nHeight);
    prvPutIcon(b, down, 400 - down.nWidth / 2, 7);
    prvPutIcon(b, left, ZOOM_OUT_ICON_WIDTH + 9, 240 - left.nHeight / 2);
    si.eScrollState = THUMBNAIL_SCROLL_STATE_NONE;
}
} // namespace view_task

void T_VIEW_vReleaseCaptureImage(void)
{
    // Only a flag is raised, because the page belongs to the view task, which frees it in
    // prvGiveBackFileImageIfAsked.
    s_view.s_bGiveBackFileImage = TRUE;
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void T_VIEW_vSetSRViewState(SR_VIEW_STATE eNewViewState)
{
    if (eNewViewState == s_view.s_eSRViewState) return;
    s_view.s_eSRViewState = eNewViewState;
    prvUpdateSnapshotMenu();
}

static bool prvNothingToDelete(void)
{
    // Read once, so both comparisons see the same mode.
    const SR_VIEW_STATE st = s_view.s_eSRViewState;
    return (st != SR_VIEW_THUMBNAILS && st != SR_VIEW_FULLIMAGE) ||
           s_psCurrentThumbnail->eType == THUMBNAIL_NONE;
}

// A deletion the review carries out at its next draw; the full image goes back to the list.
static void prvRequestDelete(std::atomic<BOOLEAN>* pbFlag)
{
    if (prvNothingToDelete())
    {
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
        return;
    }
    *pbFlag = TRUE;
    (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    // Needed for the deletion to happen at all: prvPendingDeletions is called only from
    // prvDrawThumbnails, which does not run in the full-image mode.
    if (s_view.s_eSRViewState == SR_VIEW_FULLIMAGE) T_VIEW_vSetSRViewState(SR_VIEW_THUMBNAILS);
}

void T_VIEW_vDeleteCurrentImage(void)
{
    prvRequestDelete(&s_view.s_bDeleteCurrentImage);
}

void T_VIEW_vDeleteAllImages(void)
{
    prvRequestDelete(&s_view.s_bDeleteAllImages);
}

std::mutex* T_VIEW_pThumbnailLock(void)
{
    // A function-local static is built at the first call, and C++ makes that safe across threads,
    // so either task may be the first to ask for the lock.
    static std::mutex s_lock;
    return &s_lock;
}

std::mutex* T_VIEW_pFullImageLock(void)
{
    static std::mutex s_lock;
    return &s_lock;
}

void T_VIEW_vDrawCaptureReviewView(BITMAP* pBitmap, WINDOW_SPECIFICATION*)
{
    switch (s_view.s_eSRViewState)
    {
    case SR_VIEW_FULLIMAGE:
        prvDrawFullImage(pBitmap);
        break;
    // These modes draw only the background and the details of the current entry. Searches and
    // deletions asked for meanwhile stay pending until the thumbnails are drawn again.
    case SR_VIEW_RECORDING:
    case SR_VIEW_PLAYBACK:
        prvDrawListBackground(pBitmap);
        prvDrawDetails(pBitmap, s_psCurrentThumbnail);
        break;
    default:
        prvDrawThumbnails(pBitmap);
        break;
    }
}

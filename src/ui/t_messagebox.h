// The message-box task (MESSAGEBOXTASK, mailbox M_MESSAGEBOX published as TMBX): the modal
// and informational pop-ups of the whole system. Three first-in-first-out queues, each
// showing only its head: confirmation boxes (full screen, MESSAGEBOX_LAYER), pane boxes
// (one pane of a split screen, SWEEP_NOTE_LAYER; keys only while no confirmation box waits)
// and notifications (a banner after the head confirmation box; never keys). While a box is
// shown the task holds the keys it needs; a choice calls the box's callback on the
// message-box task's thread with RES_MESSAGEBOX_CONF held (recursive: a callback may queue
// or remove boxes).
//
// Queueing and removal calls come from any thread and take RES_MESSAGEBOX_CONF. The
// statement texts are copied (UI strings of the current form); titles, labels and icons
// are referenced and must stay valid (pass constant texts). A box that cannot be allocated
// is not queued.
#pragma once
#include "graphics/g_icon.h"
#include "lsvc/l_types.h"
#include "ui/u_dialog.h"
#include "ui/u_view.h"

// A box's action; called without arguments on the message-box task's thread.
typedef void MESSAGEBOX_ACTION(void);

enum MESSAGE_BOX_TYPE
{
    MESSAGE_BOX_TYPE_BASIC = 0,        // no title, no choices, no keys
    MESSAGE_BOX_TYPE_CONF = 1,         // "Confirm:"; Exit runs the left action
    MESSAGE_BOX_TYPE_CONF_CUSTOM = 2,  // own title
    MESSAGE_BOX_TYPE_WARN = 3,         // "Warning"
    MESSAGE_BOX_TYPE_WARN_SPECIAL = 4, // own title; Exit runs the right action
    MESSAGE_BOX_TYPE_CANCEL_ONLY = 5,  // left choice only
    MESSAGE_BOX_TYPE_BT_MSG_POPUP = 6, // drawn like type 0, no keys
    MESSAGE_BOX_TYPE_BT_SCAN = 7,
    MESSAGE_BOX_TYPE_UPDATE_BASE_MAP = 8,
    MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE = 9,
    MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED = 10,
    MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE = 11,
};

constexpr U32 MESSAGEBOX_MAX_PARAGRAPHS = 5;
constexpr U32 MESSAGEBOX_MAX_PARAGRAPH_BYTES = 512;

struct MESSAGEBOX_CONF_TAG
{
    MESSAGEBOX_CONF_TAG* pNext;
    char* pStatement; // private copy
    int nLines;
    LINEOFTEXT lines[10];
    MESSAGEBOX_ACTION* pYes; // right choice
    MESSAGEBOX_ACTION* pNo;  // left choice
    const char* pTitle;
    const char* pLeftChoice;  // NULL: no left choice
    const char* pRightChoice; // NULL: no right choice
    U32 u32Timer;             // seconds shown; 0 until answered or removed
    U32 u32TimerExpire;       // millisecond tick of the close; 0 until first drawn
    JUSTIFICATION TextJustification;
    MESSAGE_BOX_TYPE eType;
    ICON* pIcon;
    U32 u32NumberOfInputLines;
    char* apMultiLineStatement[MESSAGEBOX_MAX_PARAGRAPHS]; // private copies
};

struct MESSAGEBOX_LOCAL_CONF_TAG
{
    MESSAGEBOX_LOCAL_CONF_TAG* pNext;
    char* pStatement; // private copy, may be NULL
    int nLines;
    LINEOFTEXT lines[10];
    MESSAGEBOX_ACTION* pYes;
    MESSAGEBOX_ACTION* pNo;
    const char* pTitle;
    const char* pLeftChoice;
    const char* pRightChoice;
    U32 u32Timer;
    U32 u32TimerExpire;
    JUSTIFICATION TextJustification;
    MESSAGE_BOX_TYPE eType;
    U32 u32SplitSizeFcid; // split-size item of the pane's view, 0 for none
    SPLIT_WINDOW_TYPE eViewSplit;
    ICON* pStatementIcon;
    ICON* pLeftIcon;
    ICON* pRightIcon;
};

struct MESSAGEBOX_INFO_TAG
{
    MESSAGEBOX_INFO_TAG* pNext;
    char* pStatement; // private copy
    INFO_ICON_TYPE eIcon;
    U32 u32Timer;
    U32 u32TimerExpire;
};

// Task body.
void T_MESSAGEBOX_vMain(void);

// ---- queueing ---------------------------------------------------------------------------
void T_MESSAGEBOX_vAddMessageBox(const char* pTitle, const char* pStatement, const char* pLeftChoice,
                                 const char* pRightChoice, MESSAGEBOX_ACTION* pfLeftAction,
                                 MESSAGEBOX_ACTION* pfRightAction, U32 u32Timer, MESSAGE_BOX_TYPE eType);
// Up to 5 paragraphs, each below 512 bytes; nothing is queued when a copy fails.
void T_MESSAGEBOX_vAddMessageBoxWithIcon(const char* pTitle, char** pStatement, const char* pLeftChoice,
                                         const char* pRightChoice, MESSAGEBOX_ACTION* pfLeftAction,
                                         MESSAGEBOX_ACTION* pfRightAction, U32 u32Timer, ICON* pIcon,
                                         U32 u32NumberOfInputLines, MESSAGE_BOX_TYPE eType);
void T_MESSAGEBOX_vAddLocalConfMessageBox(const char* pTitle, const char* pStatement, const char* pLeftChoice,
                                          const char* pRightChoice, MESSAGEBOX_ACTION* pfLeftAction,
                                          MESSAGEBOX_ACTION* pfRightAction, U32 u32Timer,
                                          MESSAGE_BOX_TYPE eType, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit,
                                          ICON* pStatementIcon, ICON* pLeftIcon, ICON* pRightIcon);
void T_MESSAGEBOX_vAddInfo(const char* pStatement, U32 u32Timer, INFO_ICON_TYPE eIcon);

void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                             MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                             U32 u32Timer);
void T_MESSAGEBOX_vSetupConfMessageNoTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                           MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vSetupConfMessageNoTitleWithCancel(const char* pStatement, MESSAGEBOX_ACTION* pCancel,
                                                     U32 u32Timer);
void T_MESSAGEBOX_vSetupWarnMessageWithTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                             MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                             U32 u32Timer);
// Left "Yes" (when allowed) runs pYes, right "No" runs pNo; Exit runs pNo.
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char* pTitle, const char* pStatement,
                                                               MESSAGEBOX_ACTION* pNo,
                                                               MESSAGEBOX_ACTION* pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vSetupBasicMessage(const char* pStatement, U32 u32Timer);
void T_MESSAGEBOX_vSetupVariableConfMessageWithFixedImage(const char* pTitle, const char** pStatement,
                                                          U32 u32NumberOfInputLines, const char* pLeftText,
                                                          const char* pRightText, MESSAGEBOX_ACTION* pNo,
                                                          MESSAGEBOX_ACTION* pYes, ICON* pIcon, U32 u32Timer,
                                                          BOOLEAN bTextCentered, BOOLEAN bBoxCentered);
// The three-step base-map update dialog; refused (a line on standard output) while IBMU is
// not 0, and nothing at all while a Bluetooth pop-up is the head box. Versions are
// major x 1000 + minor.
void T_MESSAGEBOX_vSetupUpdateBaseMapDialog(U32 u32CurrentVersion, U32 u32NewVersion, U32 u32MinorVersion);
void T_MESSAGEBOX_vSetupInfoMessage(const char* pStatement, U32 u32Timer);
void T_MESSAGEBOX_vSetupInfoMessageWithIcon(const char* pStatement, INFO_ICON_TYPE eIcon, U32 u32Timer);
void T_MESSAGEBOX_vSetupLocalBasicMessage(const char* pStatement, U32 u32Timer, U32 u32Fcid,
                                          SPLIT_WINDOW_TYPE eSplit);
void T_MESSAGEBOX_vSetupLocalConfMessageWithTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                                  MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                                  U32 u32Timer, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit);
void T_MESSAGEBOX_vSetupLocalConfMessageNoTitle(const char* pStatement, MESSAGEBOX_ACTION* pNo,
                                                MESSAGEBOX_ACTION* pYes, BOOLEAN bLeftChoiceAllowed,
                                                U32 u32Timer, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit);
void T_MESSAGEBOX_vSetupLocalConfMessageWithTitleAndLabels(
    const char* pTitle, const char* pStatement, ICON* pStatementIcon, const char* pLeftLabel, ICON* pLeftIcon,
    MESSAGEBOX_ACTION* pNo, const char* pRightLabel, ICON* pRightIcon, MESSAGEBOX_ACTION* pYes,
    BOOLEAN bLeftChoiceAllowed, U32 u32Timer, U32 u32Fcid, SPLIT_WINDOW_TYPE eSplit);

// ---- removal ----------------------------------------------------------------------------
// Every confirmation and pane box whose statement equals pStatement, compared as UI strings
// of the current form (UTF-16 in the wide-text languages).
void T_MESSAGEBOX_vRemoveAllMatching(const char* pStatement);
void T_MESSAGEBOX_vRemoveAllMatchingInfo(const char* pStatement);
// Every pane box whose statement icon is pIcon.
void T_MESSAGEBOX_vRemoveAllMatchingIcon(ICON* pIcon);
// Every queued base-map dialog, wherever it stands.
void T_MESSAGEBOX_vRemoveBaseMapUpdate(void);
// The head confirmation box, with the keys it holds.
void T_MESSAGEBOX_vResetConfState(void);

// ---- layers (view task's thread; a frame is skipped when the queues stay locked 100 ms) ----
void T_MESSAGEBOX_vDrawMessageBoxLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);
void T_MESSAGEBOX_vDrawLocalMessageBoxLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec);

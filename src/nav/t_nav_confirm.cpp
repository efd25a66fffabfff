// The confirmation queue: questions the navigation task asks, one at a time.
#include "nav/t_nav_priv.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/h_memory.h"
#include "lsvc/l_mutex.h"
#include "system/h_keyboard.h"
#include "ui/t_messagebox.h"
#include "ui/u_dialog.h"
#include <algorithm>
#include <cstring>

using namespace nav_cursor;
// ==== the confirmation queue ==================================================================

namespace nav_cursor
{
constexpr U32 CONF_MAX_LINES = 10;
constexpr U16 CONF_LINE_WIDTH = 533;
// One question in a singly linked queue. The record keeps the caller's pointers to the title,
// statement and choices without copying their text, so those strings must stay valid until the
// record is freed.
struct CONF_INFO_TAG
{
    CONF_INFO_TAG* pNext;
    const char* pStatement;
    U32 nLang;
    int nLines;
    LINEOFTEXT lines[CONF_MAX_LINES];
    void (*pYes)(void);
    void (*pNo)(void);
    const char* pTitle;
    const ICON* pTitleIcon;
    const char* pLeftChoice;
    const char* pRightChoice;
};
// Head of the queue and the one question that is drawn and answered; null means the queue is
// empty.
CONF_INFO_TAG* s_pConf = nullptr;

const FONT_DEF* prvConfFont(void)
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                          : myriad_pro_bold_size17_font_def_ptr;
}

// Takes the head off; with the queue empty the keys and the layer go too.
void prvConfRemoveHead(void)
{
    CONF_INFO_TAG* head = s_pConf;
    // An empty queue is accepted, so the key handler can call this after an action that has
    // emptied the queue itself.
    if (!head) return;
    s_pConf = head->pNext;
    if (!s_pConf)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
        (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
    }
    H_MEMORY_vFree(head);
}

void prvConfAnswer(void (*pAction)(void))
{
    if (pAction)
        pAction();
    else
        prvClick(true);
}
} // namespace nav_cursor

void T_NAV_CONF_vSetup(const char* pStatement, void (*pYes)(void), void (*pNo)(void))
{
    // This question goes to the message box and does not enter s_pConf. The No action is passed
    // before the Yes action.
    T_MESSAGEBOX_vSetupConfMessageWithTitle(pStatement, pNo, pYes, TRUE, 0);
}

void T_NAV_CONF_vShowOptions(const char* pTitle, const ICON* pTitleIcon, const char* pStatement,
                             const char* pLeftChoice, const char* pRightChoice, void (*pfLeftAction)(void),
                             void (*pfRightAction)(void))
{
    // The record is filled before the mutex is taken, so wrapping the text does not hold up
    // drawing. If the allocation fails, the question is dropped and neither action is called.
    auto* c = static_cast<CONF_INFO_TAG*>(H_MEMORY_pvMalloc(sizeof(CONF_INFO_TAG)));
    if (!c) return;
    std::memset(c, 0, sizeof *c);
    c->pTitle = pTitle;
    c->pTitleIcon = pTitleIcon;
    c->pStatement = pStatement;
    c->pLeftChoice = pLeftChoice;
    c->pRightChoice = pRightChoice;
    // Left is stored as No and right as Yes, which is how the key handler picks them; the exit key
    // therefore counts as the left choice.
    c->pNo = pfLeftAction;
    c->pYes = pfRightAction;
    c->nLang = (U32)nCurrentLanguage();
    // Wrapping fills a local array that may hold more lines than the record keeps. Twelve lines
    // give nLines = 10 and the last two are dropped. The copy below takes ten entries, so
    // U_DIALOG_MAX_LINES must not be less than CONF_MAX_LINES.
    LINEOFTEXT lines[U_DIALOG_MAX_LINES] = {};
    const U16 n = pStatement ? U_DIALOG_u16ExtractTextIntoLines(pStatement, lines, prvConfFont(),
                                                                CONF_LINE_WIDTH, FALSE)
                             : 0;
    c->nLines = (int)std::min<U32>(n, CONF_MAX_LINES);
    std::memcpy(c->lines, lines, sizeof c->lines);
    L_MUTEX_Guard lock(RES_NAV_CONF);
    // Following the address of the link, not the record, makes the empty queue an ordinary case:
    // tail is then the address of s_pConf.
    CONF_INFO_TAG** tail = &s_pConf;
    while (*tail)
        tail = &(*tail)->pNext;
    // Must be read before the record is linked in, because afterwards the head is no longer null.
    const bool bFirst = s_pConf == nullptr;
    *tail = c;
    if (bFirst)
    {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, 0xFFEF, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_DIALOG_BOX);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEY_BIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                       REGISTER_DIALOG_BOX);
        (void)U_VIEW_bRegisterLayer(T_NAV_CONF_vRender, NAV_CONF_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                    nullptr, nullptr);
    }
}

BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    // The guard lasts until the return, so pYes and pNo run with RES_NAV_CONF held.
    L_MUTEX_Guard lock(RES_NAV_CONF);
    if (!s_pConf) return FALSE;
    switch (pMsg->key)
    {
    case KEY_BIT_EXIT:
    {
        void (*pNo)(void) = s_pConf->pNo;
        prvConfAnswer(pNo);
        prvConfRemoveHead();
        break;
    }
    case KEY_BIT_CURSOR:
        if (pMsg->cursor == CURSOR_EAST || pMsg->cursor == CURSOR_WEST)
        {
            // The head is freed before the action runs, so the actions are read from this copy. A
            // question added by the action then finds the answered one already gone.
            const CONF_INFO_TAG copy = *s_pConf;
            prvConfRemoveHead();
            prvConfAnswer(pMsg->cursor == CURSOR_EAST ? copy.pYes : copy.pNo);
        }
        else
            prvClick(false);
        break;
    case KEY_BIT_INFO:
    case KEY_BIT_GOTO:
    case KEY_BIT_MARK:
        prvClick(false);
        break;
    default:
        return FALSE;
    }
    prvRedraw();
    return TRUE;
}

void T_NAV_CONF_vRender(BITMAP* pBitmap, WINDOW_SPECIFICATION* psWindowSpec)
{
    (void)psWindowSpec;
    // On -22 this frame is skipped, with no unlock, rather than drawn from a queue that another
    // task may be changing.
    if (L_MUTEX_LockTime(RES_NAV_CONF, 100) == -22) return;
    const CONF_INFO_TAG* c = s_pConf;
    if (c)
    {
        const FONT_DEF* font = prvConfFont();
        S32 d = 0;
        for (int i = 0; i < c->nLines; ++i)
            d = std::max<S32>(d, c->lines[i].u16WidthOfLine);
        // Each text line takes 24 pixels and a title row adds 36: two lines give 90 without a
        // title and 126 with one.
        S32 b = 0, h = 24 * c->nLines + 42;
        const bool bTitle = c->pTitle || c->pTitleIcon;
        const S32 iconWidth = c->pTitleIcon ? (S32)G_ICON_u32GetWidth(c->pTitleIcon) : 0;
        if (bTitle)
        {
            b = (c->pTitle ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pTitle) : 0) + 2 * iconWidth;
            h = 24 * c->nLines + 78;
        }
        // Equals the larger of d + 20 and b + 16; both give the same width when d + 4 equals b.
        S32 w = d + 4 < b ? b + 16 : d + 20;
        const S32 choices =
            (c->pLeftChoice ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pLeftChoice) : 0) +
            (c->pRightChoice ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pRightChoice) : 0);
        w = std::max(w, choices);
        // Centres the box in the area right of the first 160 pixels. With a bitmap 640 wide and w
        // = 200, x is 300, leaving 140 on each side.
        const S32 x = (pBitmap->pixels_wide - w - 160) / 2 + 160;
        const S32 y = (pBitmap->pixels_high - h) / 2;
        const COLOR* t = gCOLOR_pcolColorTable;
        POINT p{x, y};
        G_BOX_vDrawRounded(pBitmap, t[35], &p, (U32)w, (U32)h, 5);
        p = POINT{x + 1, y + 1};
        G_BOX_vDrawRounded(pBitmap, t[32], &p, (U32)(w - 2), (U32)(h - 2), 3);
        p = POINT{x + 2, y + 2};
        G_BOX_vDrawRoundedFilled(pBitmap, t[238], &p, (U32)(w - 4), (U32)(h - 4), 3);
        S32 top = y + h;
        if (bTitle)
        {
            POINT a{x + 2, top - 36}, e{x + w - 3, top - 36};
            G_LINE_vDraw(pBitmap, t[35], &a, &e);
            const S32 tw = c->pTitle ? (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pTitle) : 0;
            const S32 tx = x + (w - tw) / 2;
            if (c->pTitleIcon)
            {
                POINT ip{tx - iconWidth - 4, top - 32};
                G_ICON_vPut(pBitmap, c->pTitleIcon, &ip);
            }
            if (c->pTitle)
            {
                POINT tp{tx, top - 28};
                G_STRING_vPut(pBitmap, t[35], &tp, font, (const BYTE*)c->pTitle);
            }
            top -= 36;
        }
        char cBuffer[102];
        for (int i = 0; i < c->nLines; ++i)
        {
            // At most 100 bytes are copied, so the two zeros land at 100 and 101, the last bytes
            // of cBuffer. Two zeros end one-byte and two-byte text alike.
            const U32 n = std::min<U32>(c->lines[i].u8NumberOfCharsInLine, 100);
            std::memcpy(cBuffer, c->lines[i].pcStartOfText, n);
            cBuffer[n] = 0;
            cBuffer[n + 1] = 0;
            POINT lp{x + 10, top - 24 * (i + 1)};
            G_STRING_vPut(pBitmap, t[35], &lp, font, (const BYTE*)cBuffer);
        }
        U_MENU_vDrawArrowLeft(pBitmap, POINT{x + 23, y + 5}, 26, t[35]);
        if (c->pLeftChoice)
        {
            POINT lp{x + 30, y + 10};
            G_STRING_vPut(pBitmap, t[35], &lp, font, (const BYTE*)c->pLeftChoice);
        }
        U_MENU_vDrawArrowRight(pBitmap, POINT{x + w - 24, y + 5}, 26, t[35]);
        if (c->pRightChoice)
        {
            POINT rp{x + w - 28 - (S32)G_STRING_u32GetWidth(font, (const BYTE*)c->pRightChoice), y + 10};
            G_STRING_vPut(pBitmap, t[35], &rp, font, (const BYTE*)c->pRightChoice);
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_CONF);
}

void T_NAV_CONF_vReset(U32 u32Priority)
{
    (void)u32Priority;
    L_MUTEX_Guard lock(RES_NAV_CONF);
    // Removing the heads one by one leaves it to the last removal to release the keys and the
    // layer. No action is called.
    while (s_pConf)
        prvConfRemoveHead();
}

void T_NAV_CONF_vRemoveAllMatching(const char* pStatement)
{
    const bool bHad = s_pConf != nullptr;
    // Statements are matched by address, not by text, so the caller must pass the same pointer it
    // queued. p stays put after a removal, because *p already holds the next record.
    for (CONF_INFO_TAG** p = &s_pConf; *p;)
        if ((*p)->pStatement == pStatement)
        {
            CONF_INFO_TAG* gone = *p;
            *p = gone->pNext;
            H_MEMORY_vFree(gone);
        }
        else
            p = &(*p)->pNext;
    if (bHad && !s_pConf)
    {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, 0xFFFE);
        (void)U_VIEW_bUnRegisterLayer(NAV_CONF_LAYER);
    }
}

// The display page pool: four framebuffer pages, each idle, allocated (taken for drawing)
// or on display. At most one page is on display (none before the first flip). Page-table
// changes are serialised, so two tasks never take the same page.
#pragma once
#include "lsvc/l_types.h"
#include "lsvc/dd_util.h"

typedef enum
{
    BUFFER_IS_ON_DISPLAY = 1,
    BUFFER_IS_IDLE = 2,
    BUFFER_IS_ALLOCATED = 3,
    BUFFER_IS_WAITING_TO_BE_DISPLAYED = 4, // never set
} DISPLAY_BUFFER_STATUS;

// Opens and maps the framebuffer, sets the colour key 0x8401 and makes all pages idle. On a
// failure (logged) no page is ever handed out and flips do nothing.
void DD_LCD_vInit(void);
// The first idle page (order 0 to 3), now allocated; null when none is idle.
U32* DD_LCD_pu32GetDisplayBuffer(void);
// The page with that address becomes idle; another address changes nothing.
void DD_LCD_vFreeDisplayBuffer(U32* pu32Buffer);
// A page not already on display is flipped in (the old one becomes idle); the page on
// display again changes nothing. Any other address is a source of u32SourceBytes bytes that
// is copied into the page on display (at most one page; nothing when none is shown).
void DD_LCD_vDisplayScreen(U32* pu32ScreenBuffer, U32 u32SourceBytes);
// The page on display, null before the first flip.
U32* DD_LCD_pu32GetFrameBufferPointer(void);
// Copies the page on display into pu32Buffer, at most u32BufferBytes bytes; nothing while
// no page has been shown.
void DD_LCD_vScreenDump(U32* pu32Buffer, U32 u32BufferBytes);
// All four pages black, then page 0 shown.
void DD_LCD_vCLS(void);
// Bytes of one page (0 before a successful set-up).
U32 DD_LCD_u32PageBytes(void);
// Status of page 0..3 (tests and dumps).
DISPLAY_BUFFER_STATUS DD_LCD_eStatus(U32 u32Page);

// Board hooks with no effect on this platform.
void DD_LCD_vSetupPins(void);
void DD_LCD_vDisplayPowerOff(void);
void DD_LCD_vDisplayPowerOn(void);
void DD_LCD_vLCDPowerOff(void);
void DD_LCD_vLCDPowerOn(void);
void DD_LCD_vEnable(void);
void DD_LCD_vDisable(void);
void DD_LCD_vDisplayOff(void);
void DD_LCD_vDisplayOn(void);
void DD_LCD_vSetVCom(float fDutyCycle);

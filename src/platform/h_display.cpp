// Display pages for the tasks.
#include "platform/h_display.h"
#include "platform/dd_lcd.h"

// Passes each call on to the LCD driver and keeps no state of its own. A page for drawing comes
// from H_DISPLAY_pu32GetDisplayBuffer and is then either shown or given back through
// H_DISPLAY_vFreeDisplayBuffer.
void H_DISPLAY_vInitScreen(MBOX mailbox)
{
    (void)mailbox;
    DD_LCD_vInit();
    DD_LCD_vDisplayPowerOn();
}

void H_DISPLAY_vDisplayBitmap(const BITMAP* pBitmap)
{
    // A product past 32 bits is capped at the largest U32 rather than cut to its low bits.
    const U64 u64Bytes =
        (U64)pBitmap->__u32PixelWidthOfBuffer * pBitmap->__u32PixelHeightOfBuffer * sizeof(COLOR);
    DD_LCD_vDisplayScreen(pBitmap->pBuffer, u64Bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (U32)u64Bytes);
}

U32* H_DISPLAY_psbGetFrameBufferPointer(void)
{
    return DD_LCD_pu32GetFrameBufferPointer();
}

void H_DISPLAY_vPowerDown(void)
{
    DD_LCD_vCLS();
    DD_LCD_vDisplayOff();
    DD_LCD_vDisplayPowerOff();
    DD_LCD_vLCDPowerOff();
}

void H_DISPLAY_vScreenDump(U32* psbBuffer, U32 u32BufferBytes)
{
    DD_LCD_vScreenDump(psbBuffer, u32BufferBytes);
}

U32* H_DISPLAY_pu32GetDisplayBuffer(void)
{
    return DD_LCD_pu32GetDisplayBuffer();
}

void H_DISPLAY_vFreeDisplayBuffer(U32* pu32Buffer)
{
    DD_LCD_vFreeDisplayBuffer(pu32Buffer);
}

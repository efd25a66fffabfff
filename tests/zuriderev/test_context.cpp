// The chart kit's graphics context: layout, colours, clip area, pen, setters and rotation.
#include "kit_surface.h"
#include <cmath>
#include <gtest/gtest.h>

// Checks the state a kit context holds and how calls change it, mostly by reading the fields of
// the context back after each setter. Callers speak in logical coordinates with y upwards, while
// the context stores device rows counted from the top, so row checks go through height - 1 - y.
// Setters report refusals and warnings by status, and a warning still leaves the new value stored.
// The rotation tests need no surface, just a rotation context that is reset before its angle is
// set.
TEST(KitContext, OddWidthRowsAndLastPixel)
{
    KitSurface s(5, 3);
    // Two 16-bit pixels share a 32-bit word, so 5 pixels round up to 3 words a row.
    EXPECT_EQ(s.gc.scrdim.rowsize, 3);
    EXPECT_EQ(s.gc.nbytes, 4u * 3 * 3);
    gr_SetColor(&s.gc, (SINT)(0x80000000u | 0x1234));
    gf_PutPixel(&s.gc, 4, 1);
    // gf_PutPixel takes a device row, so no flip applies: row 1 starts at word 3, and x = 4 falls
    // in word 4 / 2 = 2 of it.
    EXPECT_EQ(s.mem[1 * 3 + 2], 0x1234u) << "x = width - 1 is the low half of the row's last word";
    gf_PutPixel(&s.gc, 3, 1);
    EXPECT_EQ(s.mem[1 * 3 + 1], 0x12340000u) << "an odd pixel is the high half";
}

TEST(KitContext, ColourNumbers)
{
    KitSurface s(4, 4);
    struct
    {
        U32 number;
        GL_COLOUR want;
    } cases[] = {
        {0x80000000u | 0x1F00, 0x1F00}, // direct colour: bit 31 cleared
        {3, 0x8000 | 151},              // kit colour 3 is table entry 151
        {0, 0x8000 | 148},
    };
    for (auto& c : cases)
    {
        EXPECT_EQ(gr_SetColor(&s.gc, (SINT)c.number), GR_SUCCESS);
        EXPECT_EQ(gr_GetColor(&s.gc), c.want) << std::hex << c.number;
    }
}

TEST(KitContext, PenAndClipArea)
{
    KitSurface s(20, 10);
    EXPECT_EQ(gr_SetAbsPenPos(&s.gc, 0, 0), GR_SUCCESS);
    // Logical row 0 of a surface 10 high is device row 10 - 1 - 0 = 9.
    EXPECT_EQ(s.gc.cp.py, 9);
    PIXELPOS p;
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 0);
    EXPECT_EQ(p.py, 0);
    EXPECT_EQ(gr_SetRelPenPos(&s.gc, 3, 2), GR_SUCCESS);
    gr_GetLogicPosition(&s.gc, &p);
    EXPECT_EQ(p.px, 3);
    EXPECT_EQ(p.py, 2);

    // The area is cut to the surface and stored despite the warning.
    EXPECT_EQ(gr_SetClipArea(&s.gc, -5, -5, 100, 100), GR_WARN_CLIPPED);
    EXPECT_EQ(s.gc.cliporig.px, 0);
    EXPECT_EQ(s.gc.cliporig.py, 0);
    EXPECT_EQ(s.gc.cliplim.px, 19);
    EXPECT_EQ(s.gc.cliplim.py, 9);
    EXPECT_EQ(gr_SetClipArea(&s.gc, 2, 1, 5, 3), GR_SUCCESS);
    EXPECT_EQ(s.gc.cliporig.px, 2);
    // Limits are inclusive: 2 + 5 - 1 = 6.
    EXPECT_EQ(s.gc.cliplim.px, 6);
    EXPECT_EQ(s.gc.cliporig.py, 6); // logical rows 1-3 are device rows 6-8
    EXPECT_EQ(s.gc.cliplim.py, 8);
    EXPECT_EQ(gr_SetAbsPenPos(&s.gc, 0, 0), GR_WARN_CLIPPED);
    EXPECT_EQ(s.gc.cp.px, 0) << "the pen moves all the same";
}

TEST(KitContext, SetterStatuses)
{
    KitSurface s(4, 4);
    gr_SetDrawingTool(&s.gc, BRUSH);
    // Brush and XOR warn whichever of the two is set last, and the mode is kept all the same.
    EXPECT_EQ(gr_SetGMode(&s.gc, GR_MODE_XOR), GR_WARN_XOR_WITH_BRUSH);
    EXPECT_EQ(s.gc.mode, GR_MODE_XOR);
    EXPECT_EQ(gr_SetDrawingTool(&s.gc, BRUSH), GR_WARN_BRUSH_WITH_XOR);
    // An error, unlike a warning, leaves the old value in place.
    EXPECT_EQ(gr_SetPixelSize(&s.gc, 0), GR_ERR_PIXEL_SIZE);
    EXPECT_EQ(s.gc.PixelSize, 1);
    EXPECT_EQ(gr_SetPrintingDirection(&s.gc, 360), GR_ERR_DIRECTION);
    EXPECT_EQ(gr_SetPrintingDirection(&s.gc, -1), GR_ERR_DIRECTION);
    EXPECT_EQ(gr_SetPrintingDirection(&s.gc, 359), GR_SUCCESS);
    EXPECT_EQ(gr_SetFontType(&s.gc, 70), GR_ERR_FONT_SLOT);
    EXPECT_EQ(gr_AddFont(nullptr, 70), GR_ERR_FONT_SLOT);
}

TEST(KitRotation, AnglesAndQuadrants)
{
    // Angles wrap into (-180, 180]: 725 - 720 = 5, and -180 becomes 180. The normalised angle is
    // what remains after whole quarter turns: 135 is quadrant 3, so 135 - 180 = -45.
    struct
    {
        DOUBLE in, degrees;
        SINT quadrant;
        DOUBLE normDegrees;
    } cases[] = {
        {360, 0, 1, 0}, {-180, 180, 3, 0}, {725, 5, 1, 5},
        {90, 90, 2, 0}, {-90, -90, 4, 0},  {135, 135, 3, -45},
    };
    for (auto& c : cases)
    {
        GP_ROTCONTEXT r;
        gr_ResetRotationContext(&r);
        gr_SetRotationAngle(&r, c.in);
        EXPECT_NEAR(r.AngleRad * 57.29577951, c.degrees, 1e-6) << c.in;
        EXPECT_EQ(r.Quadrant, c.quadrant) << c.in;
        EXPECT_NEAR(r.AngleNorm * 57.29577951, c.normDegrees, 1e-6) << c.in;
        // Sines are held in 1/1024 units, cut towards zero: 5 degrees gives 89.25, stored as 89.
        EXPECT_EQ(r.IntSinAngle, (SLONG)std::trunc(std::sin(r.AngleRad) * 1024)) << c.in;
    }
}

TEST(KitRotation, TurnAndBack)
{
    GP_ROTCONTEXT r;
    gr_ResetRotationContext(&r);
    gr_SetRotationAngle(&r, 90);
    EXPECT_EQ(r.IntSinAngle, 1024);
    EXPECT_EQ(r.IntCosAngle, 0);
    SINT x, y, bx, by;
    gr_RotatePoint(&r, 10, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10);
    gr_PutStraightPoint(&r, x, y, &bx, &by);
    EXPECT_EQ(bx, 10);
    EXPECT_EQ(by, 0);
    // Half away from zero: 30 degrees turns (-1, 0) into (R(-886), R(-512)) = (-1, -1).
    gr_SetRotationAngle(&r, 30);
    EXPECT_EQ(r.IntSinAngle, 512);
    gr_RotatePoint(&r, -1, 0, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // The positive half also rounds outwards: 512 / 1024 = 0.5 becomes 1, mirroring the -1 above.
    gr_RotatePoint(&r, 1, 0, &x, &y);
    EXPECT_EQ(y, 1);
    // The step adds to the current angle: 30 + 60 = 90, which opens quadrant 2.
    gr_StepRotationAngle(&r, 60);
    EXPECT_EQ(r.Quadrant, 2);
}

TEST(KitContext, LiesOverASystemBitmap)
{
    // The system's bitmaps keep rows of an even pixel count, top row first: a context over
    // the same buffer writes the pixels the system's logical coordinates name.
    Canvas c(5, 3);
    GR_CONTEXT gc = {};
    // The 5-pixel width gives 3 words, or 6 pixels, a row, which matches the padded rows of the
    // bitmap; otherwise rows would drift apart.
    gr_InitGC(&gc, c.bmp.pixels_wide, c.bmp.pixels_high, (VSCREENPTR)c.bmp.pBuffer);
    gr_SetColor(&gc, (SINT)(0x80000000u | 0x07E0));
    EXPECT_EQ(gr_SetPixel(&gc, 4, 0), GR_SUCCESS);
    EXPECT_EQ(gr_SetPixel(&gc, 1, 2), GR_SUCCESS);
    EXPECT_EQ(c.drawn(), (PIXEL_SET{{4, 0}, {1, 2}}));
    EXPECT_EQ(c.at(4, 0), 0x07E0);
}

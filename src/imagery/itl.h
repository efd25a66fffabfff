// Image transform library: copies with scaling, rotation and general 2 x 2 transforms
// between ItlImage buffers, one worker per source depth, destination depth and filter.
// Depth 3 is R, G, B bytes; depth 2 is RGB565 in machine order. Integer fixed point
// throughout (18-bit steps for copies, 12 bits for rotation, 14 for transforms).
// No locks and no state beyond the weight tables built once by itlInit.
#pragma once
#include <cstdint>

typedef struct _ItlImage
{
    unsigned char* data;    // rows top to bottom, width x depth bytes each, no gap
    int width;              // pixels
    int height;             // pixels
    int depth;              // bytes per pixel: 2 (RGB565) or 3 (R, G, B)
    unsigned int imageSize; // bytes of data
} ItlImage;

// Origin at the top-left pixel, y down.
typedef struct _ItlRect
{
    int left;
    int top;
    int width;
    int height;
} ItlRect;

// Filters; 2 is the same-size copy the copy dispatcher picks by itself.
enum
{
    ITL_NEAREST = 0,
    ITL_BILINEAR = 1,
    ITL_SAME_SIZE = 2,
};

// Bilinear weights [j][i] in 1/32, i and j the sub-pixel position in eighths.
extern unsigned char gLT[8][8], gRT[8][8], gLB[8][8], gRB[8][8];
// The four packed: LT bits 0-7, RT 8-15, LB 16-23, RB 24-31.
extern uint32_t gBiLin[8][8];

// Builds the weight tables (idempotent).
void itlInit(void);
// Sets the fields and allocates width x height x depth bytes from the partition allocator
// (cleared when clear is set). 1 with data, 0 when the size is impossible or no memory.
int itlAllocateImage(ItlImage* img, int width, int height, int depth, int clear);
// Frees data when set; data null, imageSize 0.
void itlDeallocateImage(ItlImage* img);
ItlRect* itlSetRect(ItlRect* r, int left, int top, int width, int height);
// out = a intersected with b (written in any case); 1 when it is at least 1 x 1.
int itlRectIntersect(const ItlRect* a, const ItlRect* b, ItlRect* out);
// Clips both rectangles in place against their images, keeping their scale; 1 when
// something is left to copy.
int itlCheckRects(const ItlImage* src, const ItlImage* dst, ItlRect* srcRect, ItlRect* dstRect);

// Copies srcRect of src (null: all of it) scaled into dstRect of dst (null: all of it).
// Equal rectangle sizes take the same-size worker; unsupported depths do nothing.
void itlCopyImage(const ItlImage* src, ItlImage* dst, const ItlRect* srcRect, const ItlRect* dstRect,
                  int method);
// The 24-to-24 copy worker itself (the TPG reader assembles regions with it).
void itlCopyImage_24to24(const ItlImage* src, ItlImage* dst, ItlRect* srcRect, ItlRect* dstRect);

// Fills dst by rotating src about (scx, scy) onto (dcx, dcy) by angle degrees; pixels whose
// source lies outside keep their value.
void itlRotateImage(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy, float angle,
                    int method);
// Fills dst through source = centre + M x (destination - centre), m = {m00, m01, m10, m11}.
void itlTransformImage(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy,
                       const float m[4], int method);
void itlScaleRotateImage(const ItlImage* src, ItlImage* dst, int scx, int scy, int dcx, int dcy, float scaleX,
                         float scaleY, float angle, int method);

// Worker keys: source depth x 65536 + destination depth x 256 + method.
constexpr int itlKey(int srcDepth, int dstDepth, int method)
{
    return srcDepth * 65536 + dstDepth * 256 + method;
}

// Shared by the workers.
namespace itl_detail
{
inline uint16_t Rgb565(unsigned r, unsigned g, unsigned b)
{
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// Blends the four neighbours at a, b (right), c (below), d (below right) with weight word w.
void Blend24(const unsigned char* a, const unsigned char* b, const unsigned char* c, const unsigned char* d,
             uint32_t w, unsigned char* out);
void Blend24to16(const unsigned char* a, const unsigned char* b, const unsigned char* c,
                 const unsigned char* d, uint32_t w, unsigned char* out);
void Blend16(const unsigned char* a, const unsigned char* b, const unsigned char* c, const unsigned char* d,
             uint32_t w, unsigned char* out);
// Nearest pixel copy of one pixel between depths.
void Put(const unsigned char* s, int srcDepth, unsigned char* d, int dstDepth);
} // namespace itl_detail

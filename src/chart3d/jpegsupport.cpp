// JPEG terrain textures over the image toolkit's libjpeg glue; called by the tile textures
// (damtiletex) on the 3D chart task's thread.
#include "chart3d/JpegSupport.h"
#include <cstdint>
#include <initializer_list>

int JpegGetInfo(TJpegParams* p)
{
    return JpegReadStreamInfo(nullptr, p);
}

int JpegDecompress(TJpegParams* p)
{
    TJpegParams head = *p;
    if (p->width <= 0 || p->height <= 0 || p->components <= 0 || !JpegReadStreamInfo(nullptr, &head))
        return 0;
    if (head.components != p->components ||
        (uint64_t)p->width * (uint64_t)p->height * (uint64_t)p->components > p->destinationSize)
        return 0;
    // The scale libjpeg 6b makes of width / stream width; only these four are asked of it.
    int denom = 1;
    for (int d : {8, 4, 2})
        if ((int64_t)p->width * d <= head.width)
        {
            denom = d;
            break;
        }
    // libjpeg rounds the scaled size up; anything but the size asked for is refused.
    if ((head.width + denom - 1) / denom != p->width || (head.height + denom - 1) / denom != p->height)
        return 0;
    return JpegDecodeStream(nullptr, p, 1, denom, JPEG_CHECK_OUTPUT, JPEG_BLOCK_SMOOTHING);
}

int JpegCompress(TJpegParams* p)
{
    return JpegEncodeStream(p);
}

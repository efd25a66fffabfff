// JPEG reader: the whole picture is decoded into the load buffer and scaled from there.
#include "imagery/iit.h"
#include "imagery/iit_limits.h"
#include "imagery/iit_region.h"

// Reads a JPEG by taking its dimensions first, clipping the rectangles, and only then decoding the
// picture into the shared load buffer, from which the wanted part is scaled. Closing the stream
// also clears its pointer, so a second close does nothing.
void CloseJPGFile(void)
{
    if (gJpgFileStream) fclose(gJpgFileStream);
    gJpgFileStream = nullptr;
}

int ReadJPGInfo(const char* path, ImageInfo* info)
{
    TJpegParams p = {};
    if (!JpegGetFileInfo(path, &p)) return -2;
    *info = {p.width, p.height, p.components};
    return 0;
}

int ReadJPGImage(const char* path, ItlImage* dst, ItlRect* src, ItlRect* dstRect)
{
    TJpegParams p = {};
    if (!JpegGetFileInfo(path, &p)) return -20;
    ItlImage picture = {iitLoadBufferStart(), p.width, p.height, p.components, 0};
    if (!itlCheckRects(&picture, dst, src, dstRect)) return 0;
    const uint64_t bytes = IitImageBytes(p.width, p.height, p.components);
    // The full picture must fit even when only a corner is wanted: 4000 x 3000 x 3 needs
    // 36,000,000 bytes.
    if (bytes > (uint64_t)iitLoadBufferSize()) return -17;
    picture.imageSize = (unsigned)bytes;
    p.destination = picture.data;
    p.destinationSize = (unsigned)iitLoadBufferSize();
    if (!JpegFileDecompress(path, &p)) return -11;
    itlCopyImage(&picture, dst, src, dstRect, gIITInterpMethod);
    return 0;
}

// JPEG textures of terrain tiles: decoded from memory at the size asked for (libjpeg's DCT
// scaling by 1/1, 1/2, 1/4 or 1/8), the stream's header, and encoding into memory. Built on the
// image toolkit's glue: its memory source, its destination and its error manager, which returns
// to the call instead of ending the process. 1 on success, 0 on failure.
#pragma once
#include "imagery/jpeg_interface.h"

// Decodes p->source into p->destination at p->width x p->height: the stream must have
// p->components components, the scale that libjpeg picks for width / stream width must give
// exactly that size, and the decoded rows must fit p->destinationSize.
int JpegDecompress(TJpegParams* p);
// Width, height and components of the stream's header.
int JpegGetInfo(TJpegParams* p);
// Encodes p->source (RGB or grey by p->components) at p->quality; 0 for a zero size or a
// stream that does not fit p->destinationSize; p->bytesWritten the stream's length.
int JpegCompress(TJpegParams* p);

// JPEG glue over libjpeg (6b interface): decodes from files and memory buffers, with DCT
// scaling by 1/2, 1/4 or 1/8, and encodes into memory. A stream libjpeg cannot decode makes
// the call fail (0) with the decompressor released and the file closed: it never ends the
// process. Every decode checks the output size against the destination before writing.
// Callers hold RES_IIT: the one JPEG file stream is process-wide.
#pragma once
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>

// Parameters of the memory and file calls.
typedef struct _TJpegParams
{
    int width, height, components;
    int quality; // compression only, 0..100
    const unsigned char* source;
    unsigned int sourceSize;
    unsigned char* destination;
    unsigned int destinationSize;
    unsigned int bytesWritten; // set by compression
} TJpegParams;

// libjpeg source over a memory block; once it is used up it supplies FF D9 (end of image),
// so a cut stream ends cleanly.
typedef struct _IitMemSource
{
    struct jpeg_source_mgr pub;
    const JOCTET* start;
    JOCTET eoi[2];
    size_t size;
} IitMemSource;

// The open JPEG file of a call in progress (null between calls).
extern FILE* gJpgFileStream;

// 1 on success, 0 on failure for all of these.
int JpegGetFileInfo(const char* path, TJpegParams* p);
// Full size; the record's width, height and components must match the file's.
int JpegFileDecompress(const char* path, TJpegParams* p);
// At num/denom (1/1, 1/2, 1/4, 1/8); only the components and the full size are checked.
int JpegFileDecompressScale(const char* path, TJpegParams* p, int num, int denom);
int JpegMemGetInfo(TJpegParams* p);
int JpegMemDecompress(TJpegParams* p);
int JpegMemDecompressScale(TJpegParams* p, int num, int denom);

// Memory source callbacks.
void iit_jpeg_mem_src(j_decompress_ptr cinfo, IitMemSource* src);
void iit_mem_src_init(j_decompress_ptr cinfo);
void iit_mem_src_term(j_decompress_ptr cinfo);
boolean iit_mem_src_fill(j_decompress_ptr cinfo);
void iit_mem_src_skip(j_decompress_ptr cinfo, long count);

// The shared decoder behind every decode call of the toolkit and the TPG reader.
enum JpegChecks
{
    JPEG_CHECK_COMPONENTS = 0, // the stream's components must equal the record's
    JPEG_CHECK_ALL = 1,        // width and height as well
    JPEG_CHECK_OUTPUT = 2,     // components; only the decoded picture must fit the destination
};
enum JpegSmoothing
{
    JPEG_NO_SMOOTHING = 0,
    JPEG_BLOCK_SMOOTHING = 1,
};
// Decodes a file (when file is set) or p->source into p->destination; 1 or 0. The full
// picture must fit p->destinationSize; the decoded (scaled) picture must also fit
// outputLimit, the bytes the destination really has when that is less.
int JpegDecodeStream(FILE* file, TJpegParams* p, int num, int denom, JpegChecks checks,
                     JpegSmoothing smoothing, uint64_t outputLimit = UINT64_MAX);
// Reads only the header: width, height and components into p; 1 or 0.
int JpegReadStreamInfo(FILE* file, TJpegParams* p);
// Encodes p->source (RGB when components is 3, else grey) into p->destination with
// optimised tables and a float DCT; 0 when it does not fit.
int JpegEncodeStream(TJpegParams* p);

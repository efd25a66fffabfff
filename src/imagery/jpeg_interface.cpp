// JPEG decode and encode over libjpeg: an error manager that returns to the call, the file
// and memory sources, the memory destination, and the file and memory entry points.
#include "imagery/jpeg_interface.h"
#include "imagery/iit_limits.h"
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <jerror.h>

// Wraps libjpeg so that a picture it cannot handle makes the call return 0. The path and memory
// entry points lead to JpegReadStreamInfo or JpegDecodeStream, which pick a FileSource or an
// IitMemSource, read the header and, for a decode, check sizes before the first row is written.
// JpegEncodeStream goes the other way, into a MemDest of fixed size. The path calls share
// gJpgFileStream between prvOpen and prvClose, so a second one must not start before the first has
// closed.
FILE* gJpgFileStream = nullptr;

namespace
{
// libjpeg's fatal errors come back here instead of ending the process.
struct ReturningError
{
    // Must stay the first member: libjpeg hands back a pointer to pub, and prvErrorExit casts it
    // to the whole record.
    struct jpeg_error_mgr pub;
    jmp_buf back;
};

void prvErrorExit(j_common_ptr cinfo)
{
    // The jump lands in the setjmp of the call that owns err, so that call must still be running.
    // It skips destructors, so keep objects that need one out of the frames between.
    longjmp(reinterpret_cast<ReturningError*>(cinfo->err)->back, 1);
}
void prvQuiet(j_common_ptr) {}

void prvInstall(ReturningError& err, j_common_ptr cinfo)
{
    // jpeg_std_error fills in the whole table, so the two overrides must come after it. Callers
    // install this before creating the codec object, which can already raise an error.
    cinfo->err = jpeg_std_error(&err.pub);
    err.pub.error_exit = prvErrorExit;
    err.pub.output_message = prvQuiet;
}

// Scales DCT scaling can honour exactly.
bool prvScaleAllowed(int num, int denom)
{
    if (num <= 0 || denom <= 0) return false;
    if (num == denom) return true;
    // A reduction passes in this spelling alone: 1/4 is accepted and 2/8 is not, while 3/3 counts
    // as full size.
    return num == 1 && (denom == 2 || denom == 4 || denom == 8);
}

struct MemDest
{
    struct jpeg_destination_mgr pub;
    JOCTET* buffer;
    size_t capacity;
    size_t written;
};
void prvDestInit(j_compress_ptr) {}
// The buffer never grows: a full buffer fails the encode.
boolean prvDestEmpty(j_compress_ptr)
{
    // libjpeg calls this once the free count reaches zero, so a stream that exactly fills the
    // buffer fails as well.
    return FALSE;
}
void prvDestTerm(j_compress_ptr cinfo)
{
    MemDest* d = reinterpret_cast<MemDest*>(cinfo->dest);
    // Runs from jpeg_finish_compress. With a capacity of 65536 and 60000 bytes left free, written
    // becomes 5536.
    d->written = d->capacity - d->pub.free_in_buffer;
}

// libjpeg source over the open file, as the library's own but for the end: once the file is
// used up every fill supplies the end-of-image marker without reading again (a cut picture
// asks once for every row still to come).
struct FileSource
{
    struct jpeg_source_mgr pub;
    FILE* file;
    bool bStarted; // a fill has been made
    bool bEnd;     // the file is used up
    JOCTET* buffer;
};
constexpr size_t FILE_BUFFER = 4096;
void prvFileInit(j_decompress_ptr cinfo)
{
    FileSource* s = reinterpret_cast<FileSource*>(cinfo->src);
    s->bStarted = false;
    s->bEnd = false;
}
void prvFileTerm(j_decompress_ptr) {}
boolean prvFileFill(j_decompress_ptr cinfo)
{
    FileSource* s = reinterpret_cast<FileSource*>(cinfo->src);
    // A 5000-byte file gives 4096 bytes, then 904, then nothing, and from there on the two marker
    // bytes.
    size_t n = s->bEnd ? 0 : fread(s->buffer, 1, FILE_BUFFER, s->file);
    if (n == 0)
    {
        if (!s->bStarted) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->bEnd = true;
        s->buffer[0] = 0xFF;
        s->buffer[1] = JPEG_EOI;
        n = 2;
    }
    s->bStarted = true;
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = n;
    return TRUE;
}
void prvFileSkip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    FileSource* s = reinterpret_cast<FileSource*>(cinfo->src);
    // Skipping 5000 bytes with 1000 buffered leaves 4000 to skip, refills with 4096 and steps over
    // 4000, so 96 remain.
    while ((size_t)count > s->pub.bytes_in_buffer)
    {
        count -= (long)s->pub.bytes_in_buffer;
        // Emptied before the return below, so that libjpeg has to call the fill for its next byte.
        s->pub.bytes_in_buffer = 0;
        if (s->bEnd) return; // past the end: the next fill gives the end marker
        (void)prvFileFill(cinfo);
    }
    s->pub.next_input_byte += count;
    s->pub.bytes_in_buffer -= (size_t)count;
}
// The allocation can fail through error_exit, so setjmp must be armed and the decompressor created
// first. jpeg_destroy_decompress frees the buffer; the file stays the caller's to close.
void prvFileSrc(j_decompress_ptr cinfo, FileSource* s, FILE* file)
{
    s->pub.init_source = prvFileInit;
    s->pub.fill_input_buffer = prvFileFill;
    s->pub.skip_input_data = prvFileSkip;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = prvFileTerm;
    s->pub.next_input_byte = nullptr;
    s->pub.bytes_in_buffer = 0;
    s->file = file;
    // From the decompressor's pool, as the library's own source: task stacks are small.
    s->buffer =
        static_cast<JOCTET*>((*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_PERMANENT, FILE_BUFFER));
    cinfo->src = &s->pub;
}

FILE* prvOpen(const char* path)
{
    if (path == nullptr) return nullptr;
    gJpgFileStream = fopen(path, "rb");
    return gJpgFileStream;
}
void prvClose()
{
    if (gJpgFileStream) fclose(gJpgFileStream);
    gJpgFileStream = nullptr;
}
} // namespace

void iit_mem_src_init(j_decompress_ptr) {}
void iit_mem_src_term(j_decompress_ptr) {}

boolean iit_mem_src_fill(j_decompress_ptr cinfo)
{
    // The marker lives in the source record, so src has to last as long as the decompressor reads
    // from it.
    IitMemSource* src = reinterpret_cast<IitMemSource*>(cinfo->src);
    src->eoi[0] = 0xFF;
    src->eoi[1] = JPEG_EOI;
    src->pub.next_input_byte = src->eoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void iit_mem_src_skip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0) return;
    IitMemSource* src = reinterpret_cast<IitMemSource*>(cinfo->src);
    size_t n = (size_t)count;
    if (n > src->pub.bytes_in_buffer) n = src->pub.bytes_in_buffer;
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= n;
}

void iit_jpeg_mem_src(j_decompress_ptr cinfo, IitMemSource* src)
{
    src->pub.init_source = iit_mem_src_init;
    src->pub.fill_input_buffer = iit_mem_src_fill;
    src->pub.skip_input_data = iit_mem_src_skip;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = iit_mem_src_term;
    src->pub.next_input_byte = src->start;
    // A null start counts as empty whatever size says. The first fill then gives an end marker
    // where libjpeg expects a start marker, and the header read fails.
    src->pub.bytes_in_buffer = src->start ? src->size : 0;
    cinfo->src = &src->pub;
}

int JpegReadStreamInfo(FILE* file, TJpegParams* p)
{
    ReturningError err;
    struct jpeg_decompress_struct cinfo;
    IitMemSource src;
    FileSource fileSrc;
    prvInstall(err, (j_common_ptr)&cinfo);
    // Comes back here with a non-zero value after a libjpeg error. The record's width, height and
    // components are then unchanged, as they are written after the header has been read.
    if (setjmp(err.back))
    {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    if (file)
        prvFileSrc(&cinfo, &fileSrc, file);
    else
    {
        src.start = p->source;
        src.size = p->source ? p->sourceSize : 0;
        iit_jpeg_mem_src(&cinfo, &src);
    }
    int ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
    if (ok)
    {
        p->width = (int)cinfo.image_width;
        p->height = (int)cinfo.image_height;
        p->components = cinfo.num_components;
    }
    jpeg_destroy_decompress(&cinfo);
    return ok;
}

int JpegDecodeStream(FILE* file, TJpegParams* p, int num, int denom, JpegChecks checks,
                     JpegSmoothing smoothing, uint64_t outputLimit)
{
    if (!prvScaleAllowed(num, denom) || p->destination == nullptr) return 0;
    ReturningError err;
    struct jpeg_decompress_struct cinfo;
    IitMemSource src;
    FileSource fileSrc;
    prvInstall(err, (j_common_ptr)&cinfo);
    if (setjmp(err.back))
    {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    if (file)
        prvFileSrc(&cinfo, &fileSrc, file);
    else
    {
        src.start = p->source;
        src.size = p->source ? p->sourceSize : 0;
        iit_jpeg_mem_src(&cinfo, &src);
    }
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) longjmp(err.back, 1);
    // Width and height are compared for JPEG_CHECK_ALL alone. JPEG_CHECK_COMPONENTS still needs
    // room for the unscaled picture, and JPEG_CHECK_OUTPUT leaves the size to the check made after
    // scaling.
    bool fits = cinfo.num_components == p->components &&
                (checks != JPEG_CHECK_ALL ||
                 ((int)cinfo.image_width == p->width && (int)cinfo.image_height == p->height)) &&
                (checks == JPEG_CHECK_OUTPUT || IitImageBytes(cinfo.image_width, cinfo.image_height,
                                                              cinfo.num_components) <= p->destinationSize);
    if (!fits) longjmp(err.back, 1);
    // jpeg_read_header puts defaults in these fields, so they are set after it and before the
    // output size is computed.
    cinfo.scale_num = (unsigned)num;
    cinfo.scale_denom = (unsigned)denom;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = smoothing == JPEG_BLOCK_SMOOTHING;
    cinfo.dither_mode = JDITHER_NONE;
    jpeg_calc_output_dimensions(&cinfo);
    // Kept in 64 bits, as 65500 x 65500 x 3 does not fit in 32. A 1001 x 801 RGB picture at 1/2
    // comes out as 501 x 401: rows of 1503 bytes, 602703 bytes in total.
    const uint64_t row = (uint64_t)cinfo.output_width * (uint64_t)cinfo.output_components;
    if (row * cinfo.output_height > std::min<uint64_t>(p->destinationSize, outputLimit)) longjmp(err.back, 1);
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW line = p->destination + row * cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, &line, 1) != 1) longjmp(err.back, 1);
    }
    // A stream cut inside its picture data also gets here and returns 1: the supplied end marker
    // raises warnings, not errors.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

int JpegEncodeStream(TJpegParams* p)
{
    if (p->width <= 0 || p->height <= 0 || p->components <= 0 || p->destination == nullptr) return 0;
    // Anything but 3 components is encoded as grey with one byte to a pixel, so a record with 4
    // has rows of width bytes.
    const int channels = p->components == 3 ? 3 : 1;
    if (p->source == nullptr || IitImageBytes(p->width, p->height, channels) > p->sourceSize) return 0;
    ReturningError err;
    struct jpeg_compress_struct cinfo;
    MemDest dest;
    prvInstall(err, (j_common_ptr)&cinfo);
    if (setjmp(err.back))
    {
        jpeg_destroy_compress(&cinfo);
        return 0;
    }
    jpeg_create_compress(&cinfo);
    // jpeg_set_defaults reads the input colour space, so it must be set first.
    cinfo.in_color_space = channels == 3 ? JCS_RGB : JCS_GRAYSCALE;
    cinfo.input_components = channels;
    jpeg_set_defaults(&cinfo);
    cinfo.data_precision = 8;
    cinfo.image_width = (JDIMENSION)p->width;
    cinfo.image_height = (JDIMENSION)p->height;
    // Optimised tables need a first pass over the picture, so the coded data is written in
    // jpeg_finish_compress; running out of room there arrives through setjmp.
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_FLOAT;
    jpeg_default_colorspace(&cinfo);
    jpeg_set_quality(&cinfo, p->quality, TRUE);
    dest.pub.init_destination = prvDestInit;
    dest.pub.empty_output_buffer = prvDestEmpty;
    dest.pub.term_destination = prvDestTerm;
    dest.buffer = p->destination;
    dest.capacity = p->destinationSize;
    dest.written = 0;
    dest.pub.next_output_byte = dest.buffer;
    dest.pub.free_in_buffer = dest.capacity;
    cinfo.dest = &dest.pub;
    p->bytesWritten = 0;
    jpeg_start_compress(&cinfo, TRUE);
    const size_t row = (size_t)p->width * channels;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW line = const_cast<JSAMPROW>(p->source + row * cinfo.next_scanline);
        // With a full buffer the line is not taken: the stream does not fit.
        if (jpeg_write_scanlines(&cinfo, &line, 1) != 1) longjmp(err.back, 1);
    }
    jpeg_finish_compress(&cinfo);
    p->bytesWritten = (unsigned int)dest.written;
    jpeg_destroy_compress(&cinfo);
    return 1;
}

int JpegGetFileInfo(const char* path, TJpegParams* p)
{
    FILE* f = prvOpen(path);
    if (f == nullptr) return 0;
    int ok = JpegReadStreamInfo(f, p);
    prvClose();
    return ok;
}

int JpegFileDecompress(const char* path, TJpegParams* p)
{
    FILE* f = prvOpen(path);
    if (f == nullptr) return 0;
    // JpegDecodeStream returns even after a libjpeg error, so the close below is still reached.
    int ok = JpegDecodeStream(f, p, 1, 1, JPEG_CHECK_ALL, JPEG_BLOCK_SMOOTHING);
    prvClose();
    return ok;
}

int JpegFileDecompressScale(const char* path, TJpegParams* p, int num, int denom)
{
    FILE* f = prvOpen(path);
    if (f == nullptr) return 0;
    int ok = JpegDecodeStream(f, p, num, denom, JPEG_CHECK_COMPONENTS, JPEG_BLOCK_SMOOTHING);
    prvClose();
    return ok;
}

int JpegMemGetInfo(TJpegParams* p)
{
    return JpegReadStreamInfo(nullptr, p);
}

int JpegMemDecompress(TJpegParams* p)
{
    return JpegDecodeStream(nullptr, p, 1, 1, JPEG_CHECK_ALL, JPEG_BLOCK_SMOOTHING);
}

int JpegMemDecompressScale(TJpegParams* p, int num, int denom)
{
    // Unlike the file version this compares width and height, which must be the picture's full
    // size, not the reduced one.
    return JpegDecodeStream(nullptr, p, num, denom, JPEG_CHECK_ALL, JPEG_BLOCK_SMOOTHING);
}

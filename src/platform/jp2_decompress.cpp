// JPEG 2000 decoder adapter over OpenJPEG. Each decode builds a codec over a stream that reads
// through the caller's callback, reads the header, limits decoding to the area at the asked
// reduction and hands the samples on row by row, clamped to 8 bits.
#include "platform/jp2_decompress.h"
#include <algorithm>
#include <climits>
#include <cstring>
#include <openjpeg.h>
#include <vector>

// Turns a caller's byte source into decoded picture rows, with this handle carrying the state from
// call to call. Start detects the format, measures the stream, checks its tile count and stores
// the header's facts, which GetProp then answers without reading again. SetProp stores the
// reduction and the write callback for later decodes. Region and Image both end in prvDecode,
// which opens a fresh Session, so one handle can be decoded repeatedly. The codec, stream and
// image live in that Session and are gone when the call returns.
struct JP2_Decomp
{
    // Kept for JP2_Decompress_End. The allocation callback is not stored, because the handle is
    // the one block obtained through it.
    JP2_Callback_Free pfnFree;
    void* freeParam;
    JP2_Callback_Read pfnRead;
    void* readParam;
    JP2_Callback_Write pfnWrite;
    void* writeParam;
    uint64_t length; // bytes of the stream
    OPJ_CODEC_FORMAT format;
    int reduction;
    // From the header.
    int x0, y0, width, height, components, bits, subsampled, tiled, tileWidth, tileHeight;
};

namespace
{
enum
{
    JP2_OK = 0,
    JP2_ERROR = 1,
};

// The read position of one Session. The three stream callbacks below keep pos between 0 and
// d->length.
struct Cursor
{
    JP2_Decomp* d;
    uint64_t pos;
};

// Evens out the caller's read callback: an offset that does not fit a long and a negative result
// both become 0, and a count above the one asked for is cut. Callers therefore see 0 for the end
// and for a failure alike.
long prvRead(JP2_Decomp* d, unsigned char* dst, uint64_t offset, long count)
{
    if (offset > (uint64_t)LONG_MAX) return 0;
    long n = d->pfnRead(dst, (long)offset, count, d->readParam);
    return n < 0 ? 0 : std::min(n, count);
}

// The stream's length, found by reads alone: the first offset where a read delivers nothing.
uint64_t prvLength(JP2_Decomp* d)
{
    // Doubles hi until the byte at hi - 1 is missing, then halves the gap. For 3 bytes: bytes 0
    // and 1 exist, byte 3 does not, so lo = 0 and hi = 4; mid 2 finds byte 1 and mid 3 finds byte
    // 2, which leaves lo = 3.
    unsigned char b;
    uint64_t lo = 0, hi = 1;
    while (hi < (1ull << 40) && prvRead(d, &b, hi - 1, 1) == 1)
        hi <<= 1;
    // Bytes exist below lo; the byte at hi - 1 does not.
    while (lo + 1 < hi)
    {
        uint64_t mid = lo + (hi - lo) / 2;
        if (prvRead(d, &b, mid - 1, 1) == 1)
            lo = mid;
        else
            hi = mid;
    }
    // After an ordinary search the byte at lo is missing and lo is the length; an empty stream
    // gives 0. The byte can exist when the doubling stopped at its 2^40 limit, and then hi is
    // returned.
    return prvRead(d, &b, lo, 1) == 1 ? hi : lo;
}

// OpenJPEG takes -1, not 0, as the end of the stream, so both an exhausted stream and a failed
// read return that. A short read is fine: pos advances by what was delivered.
OPJ_SIZE_T prvStreamRead(void* buffer, OPJ_SIZE_T n, void* user)
{
    Cursor* c = static_cast<Cursor*>(user);
    if (c->pos >= c->d->length) return (OPJ_SIZE_T)-1;
    long want = (long)std::min<uint64_t>({n, c->d->length - c->pos, (uint64_t)LONG_MAX});
    long got = prvRead(c->d, static_cast<unsigned char*>(buffer), c->pos, want);
    if (got <= 0) return (OPJ_SIZE_T)-1;
    c->pos += (uint64_t)got;
    return (OPJ_SIZE_T)got;
}

// The target is clamped to the stream, and the distance really moved is returned. At pos 90 of 100
// bytes, a skip of 20 moves 10.
OPJ_OFF_T prvStreamSkip(OPJ_OFF_T n, void* user)
{
    Cursor* c = static_cast<Cursor*>(user);
    int64_t to = std::clamp<int64_t>((int64_t)c->pos + n, 0, (int64_t)c->d->length);
    OPJ_OFF_T moved = to - (int64_t)c->pos;
    c->pos = (uint64_t)to;
    return moved;
}

// Seeking to the length itself is allowed; the next read then reports the end. A refused seek
// leaves the position as it was.
OPJ_BOOL prvStreamSeek(OPJ_OFF_T to, void* user)
{
    Cursor* c = static_cast<Cursor*>(user);
    if (to < 0 || (uint64_t)to > c->d->length) return OPJ_FALSE;
    c->pos = (uint64_t)to;
    return OPJ_TRUE;
}

// Swallows the library's messages; failures still reach the caller through the return values.
void prvQuiet(const char*, void*) {}

// A codec with its stream and header; everything is released by the destructor.
struct Session
{
    // OpenJPEG is given this member's address as its user data, so a Session must stay in place
    // once open. Copying one would also release the same objects twice.
    Cursor cursor;
    opj_stream_t* stream = nullptr;
    opj_codec_t* codec = nullptr;
    opj_image_t* image = nullptr;

    explicit Session(JP2_Decomp* d) : cursor{d, 0} {}
    ~Session()
    {
        if (image) opj_image_destroy(image);
        if (codec) opj_destroy_codec(codec);
        if (stream) opj_stream_destroy(stream);
    }
    // Every early return leaves what was already created in the members, where the destructor
    // finds it. Call it once per Session, since a second call would overwrite those pointers.
    bool open(int reduceLevels)
    {
        stream = opj_stream_create(1 << 16, OPJ_TRUE);
        if (stream == nullptr) return false;
        opj_stream_set_read_function(stream, prvStreamRead);
        opj_stream_set_skip_function(stream, prvStreamSkip);
        opj_stream_set_seek_function(stream, prvStreamSeek);
        // No free function is passed, because the cursor belongs to the Session and not to the
        // stream.
        opj_stream_set_user_data(stream, &cursor, nullptr);
        // The library works out the bytes left from this length, so d->length must be known before
        // a Session is opened.
        opj_stream_set_user_data_length(stream, cursor.d->length);
        codec = opj_create_decompress(cursor.d->format);
        if (codec == nullptr) return false;
        opj_set_error_handler(codec, prvQuiet, nullptr);
        opj_set_warning_handler(codec, prvQuiet, nullptr);
        opj_set_info_handler(codec, prvQuiet, nullptr);
        opj_dparameters_t params;
        opj_set_default_decoder_parameters(&params);
        // The number of halvings, not the divisor: a reduction of 4 arrives here as 2.
        params.cp_reduce = (OPJ_UINT32)reduceLevels;
        return opj_setup_decoder(codec, &params) && opj_read_header(stream, codec, &image);
    }
};

// Reads n bytes as a big-endian number, n being at most 8: 00 00 01 02 gives 258.
uint64_t prvBe(const unsigned char* p, int n)
{
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// Where the codestream starts: at once for a bare one, in the "jp2c" box of a JP2 file.
bool prvCodestreamStart(JP2_Decomp* d, uint64_t* pAt)
{
    if (d->format == OPJ_CODEC_J2K)
    {
        *pAt = 0;
        return true;
    }
    uint64_t pos = 0;
    // Walks the top-level boxes, at most 64 of them, so that a file of countless tiny boxes can't
    // hold the loop for long.
    for (int box = 0; box < 64 && pos < d->length; ++box)
    {
        unsigned char b[16];
        if (prvRead(d, b, pos, 8) != 8) return false;
        // A length of 1 means that the real one follows in 8 more bytes, which makes the head 16
        // bytes long; 0 means that the box runs to the end of the stream.
        uint64_t len = prvBe(b, 4), head = 8;
        if (len == 1)
        {
            if (prvRead(d, b + 8, pos + 8, 8) != 8) return false;
            len = prvBe(b + 8, 8);
            head = 16;
        }
        else if (len == 0)
            len = d->length - pos;
        if (memcmp(b + 4, "jp2c", 4) == 0)
        {
            *pAt = pos + head;
            return true;
        }
        // The length counts the head too. A smaller one would stall the walk or land inside the
        // head, and a larger one would leave the stream.
        if (len < head || len > d->length - pos) return false;
        pos += len;
    }
    return false;
}

// Every tile of a codestream has at least one tile-part, its SOT segment and SOD marker (14
// bytes): a stream too short for the tiles its size segment declares is damaged. Refused
// before the decoder sets up every declared tile (60 000 tiles of a 719-byte file took 930 MB).
bool prvTilesFitTheStream(JP2_Decomp* d)
{
    uint64_t at = 0;
    unsigned char siz[40];
    if (!prvCodestreamStart(d, &at) || at > d->length || prvRead(d, siz, at, sizeof siz) != (long)sizeof siz)
        return false;
    if (siz[0] != 0xFF || siz[1] != 0x4F || siz[2] != 0xFF || siz[3] != 0x51) return false;
    const uint64_t xs = prvBe(siz + 8, 4), ys = prvBe(siz + 12, 4), xts = prvBe(siz + 24, 4),
                   yts = prvBe(siz + 28, 4), xto = prvBe(siz + 32, 4), yto = prvBe(siz + 36, 4);
    // Rules out a division by zero and an unsigned wrap in the subtractions below, and makes both
    // tile counts at least 1.
    if (xts == 0 || yts == 0 || xto >= xs || yto >= ys) return false;
    // Both counts round up: a width of 1000 in tiles of 256 gives (1000 + 255) / 256 = 4.
    const uint64_t across = (xs - xto + xts - 1) / xts, down = (ys - yto + yts - 1) / yts;
    const uint64_t most = (d->length - at) / 14;
    // Dividing instead of multiplying across by down avoids overflow. A bare stream of 719 bytes
    // allows 719 / 14 = 51 tiles, so 10 across leaves room for 5 down.
    return across <= most && down <= most / across;
}

// The power of two behind a reduction: 1 gives 0, 8 gives 3, and 6 gives -1. The limit of 30 keeps
// the shift within an int.
int prvLevels(int reduction)
{
    int levels = 0;
    while ((1 << levels) < reduction && levels < 30)
        ++levels;
    return (1 << levels) == reduction ? levels : -1;
}

// Opened without reduction, so the stored sizes are those of the full picture. The width stays 0
// until a header with a non-empty area was read, and the public calls test that.
bool prvHeader(JP2_Decomp* d)
{
    Session s(d);
    if (!s.open(0) || s.image->numcomps == 0) return false;
    const opj_image_t* im = s.image;
    if (im->x1 <= im->x0 || im->y1 <= im->y0 || im->x1 - im->x0 > INT32_MAX || im->y1 - im->y0 > INT32_MAX)
        return false;
    d->x0 = (int)im->x0;
    d->y0 = (int)im->y0;
    d->width = (int)(im->x1 - im->x0);
    d->height = (int)(im->y1 - im->y0);
    d->components = (int)im->numcomps;
    d->bits = (int)im->comps[0].prec;
    d->subsampled = 0;
    // Besides different sampling steps, a precision that differs from component 0 also sets the
    // flag, since d->bits can describe just one precision.
    for (OPJ_UINT32 i = 0; i < im->numcomps; ++i)
        if (im->comps[i].dx != 1 || im->comps[i].dy != 1 || im->comps[i].prec != im->comps[0].prec)
            d->subsampled = 1;
    opj_codestream_info_v2_t* info = opj_get_cstr_info(s.codec);
    if (info == nullptr) return false;
    d->tiled = info->tw * info->th > 1;
    d->tileWidth = (int)std::min<OPJ_UINT32>(info->tdx, INT32_MAX);
    d->tileHeight = (int)std::min<OPJ_UINT32>(info->tdy, INT32_MAX);
    opj_destroy_cstr_info(&info);
    return true;
}

// Decodes [left, right) x [top, bottom) of the reduced picture and delivers it.
int prvDecode(JP2_Decomp* d, int64_t left, int64_t right, int64_t top, int64_t bottom)
{
    const int r = d->reduction;
    const int levels = prvLevels(r);
    if (d->pfnWrite == nullptr || levels < 0 || left < 0 || top < 0 || right <= left || bottom <= top)
        return JP2_ERROR;
    // The reduced size rounds up: a width of 1001 at reduction 4 gives 251 columns.
    const int64_t rw = ((int64_t)d->width + r - 1) / r, rh = ((int64_t)d->height + r - 1) / r;
    if (right > rw || bottom > rh) return JP2_ERROR;
    Session s(d);
    if (!s.open(levels)) return JP2_ERROR;
    // OpenJPEG wants the area in full-size coordinates including the picture's origin, so the
    // reduced bounds are multiplied back. With width 1001 and reduction 4, right = 251 becomes
    // 1004 and is cut to 1001.
    const int64_t ax0 = d->x0 + left * r, ay0 = d->y0 + top * r;
    const int64_t ax1 = std::min<int64_t>(d->x0 + right * r, d->x0 + (int64_t)d->width);
    const int64_t ay1 = std::min<int64_t>(d->y0 + bottom * r, d->y0 + (int64_t)d->height);
    if (!opj_set_decode_area(s.codec, s.image, (OPJ_INT32)ax0, (OPJ_INT32)ay0, (OPJ_INT32)ax1,
                             (OPJ_INT32)ay1))
        return JP2_ERROR;
    if (!opj_decode(s.codec, s.stream, s.image) || !opj_end_decompress(s.codec, s.stream)) return JP2_ERROR;
    // The decoded components hold exactly the area, from its top-left corner.
    const int64_t regionW = right - left, regionH = bottom - top;
    std::vector<unsigned char> row;
    for (OPJ_UINT32 c = 0; c < s.image->numcomps; ++c)
    {
        const opj_image_comp_t& comp = s.image->comps[c];
        if (comp.data == nullptr) return JP2_ERROR;
        // The smaller of both sizes counts, so rounding in the library can neither overrun its
        // samples nor deliver more than was asked for.
        const int64_t w = std::min<int64_t>(comp.w, regionW), h = std::min<int64_t>(comp.h, regionH);
        if (w <= 0) continue;
        row.resize((size_t)w);
        // Deeper samples keep their top 8 bits, so 4095 of 12 bits becomes 255. Signed ones are
        // first moved up by half their range: -128 of 8 bits becomes 0.
        const int shift = comp.prec > 8 ? (int)comp.prec - 8 : 0;
        const int64_t bias = comp.sgnd && comp.prec > 0 ? (int64_t)1 << (comp.prec - 1) : 0;
        for (int64_t y = 0; y < h; ++y)
        {
            const OPJ_INT32* in = comp.data + (size_t)y * comp.w;
            for (int64_t x = 0; x < w; ++x)
                row[(size_t)x] = (unsigned char)std::clamp<int64_t>(((int64_t)in[x] + bias) >> shift, 0, 255);
            // Rows come top to bottom, one whole component after the other. The buffer is reused
            // for the next row, so the callback must copy what it wants to keep.
            if (d->pfnWrite(row.data(), (int)c, (long)y, 0, (long)w, d->writeParam) != 0) return JP2_ERROR;
        }
    }
    return JP2_OK;
}
} // namespace

int JP2_Decompress_Start(JP2_Decomp_Handle* handle, JP2_Callback_Malloc pfnMalloc, void* mallocParam,
                         JP2_Callback_Free pfnFree, void* freeParam, JP2_Callback_Read pfnRead,
                         void* readParam)
{
    if (handle == nullptr) return JP2_ERROR;
    *handle = nullptr;
    if (pfnMalloc == nullptr || pfnFree == nullptr || pfnRead == nullptr) return JP2_ERROR;
    JP2_Decomp* d = static_cast<JP2_Decomp*>(pfnMalloc(sizeof(JP2_Decomp), mallocParam));
    if (d == nullptr) return JP2_ERROR;
    // Zeroing leaves the width 0 and the write callback null, which makes the other calls refuse
    // work until both are set.
    memset(d, 0, sizeof *d);
    d->pfnFree = pfnFree;
    d->freeParam = freeParam;
    d->pfnRead = pfnRead;
    d->readParam = readParam;
    d->reduction = 1;
    *handle = d;
    // From here on a failing Start leaves the caller's handle set, and JP2_Decompress_End is what
    // releases it.
    static const unsigned char JP2_SIGNATURE[12] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A};
    static const unsigned char J2K_START[4] = {0xFF, 0x4F, 0xFF, 0x51};
    unsigned char head[12] = {};
    long n = prvRead(d, head, 0, sizeof head);
    if (n == (long)sizeof head && memcmp(head, JP2_SIGNATURE, sizeof JP2_SIGNATURE) == 0)
        d->format = OPJ_CODEC_JP2;
    else if (n >= 4 && memcmp(head, J2K_START, sizeof J2K_START) == 0)
        d->format = OPJ_CODEC_J2K;
    else
        return JP2_ERROR;
    // The length comes first because the tile check and the stream callbacks measure against it.
    // The tile check must precede prvHeader, which starts the decoder.
    d->length = prvLength(d);
    return prvTilesFitTheStream(d) && prvHeader(d) ? JP2_OK : JP2_ERROR;
}

// Answers from the stored header facts; the last two arguments are ignored, and an unknown id
// leaves *value untouched.
int JP2_Decompress_GetProp(JP2_Decomp_Handle d, int id, int* value, int, int)
{
    if (d == nullptr || value == nullptr || d->width == 0) return JP2_ERROR;
    switch (id)
    {
    case JP2_PROP_WIDTH:
        *value = d->width;
        break;
    case JP2_PROP_HEIGHT:
        *value = d->height;
        break;
    case JP2_PROP_COMPONENTS:
        *value = d->components;
        break;
    case JP2_PROP_BITS:
        *value = d->bits;
        break;
    case JP2_PROP_SUBSAMPLED:
        *value = d->subsampled;
        break;
    case JP2_PROP_TILE_WIDTH:
        *value = d->tileWidth;
        break;
    case JP2_PROP_TILE_HEIGHT:
        *value = d->tileHeight;
        break;
    case JP2_PROP_TILED:
        *value = d->tiled;
        break;
    case JP2_PROP_FORMAT:
        *value = d->format == OPJ_CODEC_JP2 ? JP2_FORMAT_JP2 : JP2_FORMAT_CODESTREAM;
        break;
    default:
        return JP2_ERROR;
    }
    return JP2_OK;
}

// Settings stay in force for later decodes until set again. Callback and parameter travel as
// integers of pointer size, and no decode runs before the write callback is set.
int JP2_Decompress_SetProp(JP2_Decomp_Handle d, int id, JP2_Property_Value value)
{
    if (d == nullptr) return JP2_ERROR;
    switch (id)
    {
    case JP2_PROP_REDUCTION:
        if (value < 1 || prvLevels((int)std::min<JP2_Property_Value>(value, 1 << 30)) < 0) return JP2_ERROR;
        d->reduction = (int)value;
        return JP2_OK;
    case JP2_PROP_WRITE_CALLBACK:
        d->pfnWrite = reinterpret_cast<JP2_Callback_Write>(value);
        return JP2_OK;
    case JP2_PROP_WRITE_PARAM:
        d->writeParam = reinterpret_cast<void*>(value);
        return JP2_OK;
    default:
        return JP2_ERROR;
    }
}

int JP2_Decompress_Region(JP2_Decomp_Handle d, long left, long right, long top, long bottom)
{
    if (d == nullptr || d->width == 0) return JP2_ERROR;
    return prvDecode(d, left, right, top, bottom);
}

// Decodes the whole reduced picture, with its size rounded up exactly as in prvDecode, whose
// bounds check would refuse one column more.
int JP2_Decompress_Image(JP2_Decomp_Handle d)
{
    if (d == nullptr || d->width == 0) return JP2_ERROR;
    const int64_t r = d->reduction;
    return prvDecode(d, 0, (d->width + r - 1) / r, 0, (d->height + r - 1) / r);
}

// Releases just the handle itself, as each decode has already released its codec. The handle must
// not be used afterwards.
int JP2_Decompress_End(JP2_Decomp_Handle d)
{
    if (d == nullptr) return JP2_ERROR;
    d->pfnFree(d, d->freeParam);
    return JP2_OK;
}

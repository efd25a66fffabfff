/*
 * Makes test pictures in memory, encodes them as JPEG, tiled TPG or JPEG 2000, and offers the
 * decoding, scaling and comparing needed to judge a result. Pixels travel as packed bytes without
 * row padding, so the width and height passed along must match the vector. The TPG writer cuts the
 * picture into tiles, has the JPEG writer encode them, then lays out header, optional shared
 * start, tile table and tile data. The JPEG 2000 pair works through a file path instead of a byte
 * vector. No state is kept between calls.
 */
#include "support/image_fixtures.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <openjpeg.h>

// The result depends on the arguments alone, so a test can build the same picture again to compare
// against. The seed shifts both the ring phase and the pattern of inverted blocks.
Bytes Fix_Photo(int width, int height, int seed)
{
    Bytes rgb((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgb[((size_t)y * width + x) * 3];
            double d = std::hypot(x - width * 0.4, y - height * 0.6);
            // The sine stays within -1 to 1, so red runs from 28 to 228 and the cast cannot wrap.
            p[0] = (uint8_t)(128 + 100 * std::sin(d / 23.0 + seed));
            // The ramp reaches 255 at the last column; max keeps a picture one pixel wide from
            // dividing by zero.
            p[1] = (uint8_t)(x * 255 / std::max(1, width - 1));
            p[2] = (uint8_t)(y * 255 / std::max(1, height - 1));
            // Inverts green in some of the 97 x 61 blocks, which gives the hard edges. With seed 0
            // the top left block (sum 0) is inverted, and its right neighbour from x = 97 (sum 1)
            // is not.
            if ((x / 97 + y / 61 + seed) % 5 == 0) p[1] = (uint8_t)(255 - p[1]);
        }
    return rgb;
}

Bytes Fix_Jpeg(const Bytes& rgb, int width, int height, int quality, int components)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_compress, which can already report
    // errors. The standard one ends the process on a fatal error, so there is no failure return
    // here.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null, libjpeg allocates the buffer and enlarges it as needed. out and size are
    // final once jpeg_finish_compress has run, and the buffer is the caller's to free.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = (JDIMENSION)width;
    c.image_height = (JDIMENSION)height;
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it is set before this call; the quality comes
    // after, because the defaults would overwrite its tables.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    for (int y = 0; y < height; ++y)
    {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[(size_t)y * width * components]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    Bytes b(out, out + size);
    jpeg_destroy_compress(&c);
    free(out);
    return b;
}

bool Fix_WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    // A file that could not be opened leaves the stream failed, the write then does nothing, and
    // the result is false.
    return (bool)f;
}

Bytes Fix_ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as empty, the same as a file with no bytes.
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

Bytes Fix_Cut(const Bytes& b, size_t n)
{
    return Bytes(b.begin(), b.begin() + (long)std::min(n, b.size()));
}

Bytes Fix_Corrupt(const Bytes& b, size_t start, size_t stride)
{
    Bytes out = b;
    // A stride of 0 counts as 1, or the loop would not end. Size 10, start 4, stride 3 changes
    // bytes 4 and 7; the XOR alters every byte it touches, and a second run with the same
    // arguments restores them.
    for (size_t i = start; i < out.size(); i += std::max<size_t>(stride, 1))
        out[i] ^= 0x5A;
    return out;
}

uint32_t Fix_Get32(const Bytes& b, size_t o)
{
    // o + 3 must lie inside b. Each byte is widened before its shift, so a top byte of 0x80 or
    // more does not overflow a signed int.
    return (uint32_t)b[o] | (uint32_t)b[o + 1] << 8 | (uint32_t)b[o + 2] << 16 | (uint32_t)b[o + 3] << 24;
}

void Fix_Put32(Bytes& b, size_t o, uint32_t v)
{
    // Writing past the end grows the vector, with zeros in any gap, so a caller may patch or
    // append.
    if (b.size() < o + 4) b.resize(o + 4);
    for (int i = 0; i < 4; ++i)
        b[o + i] = (uint8_t)(v >> (8 * i));
}

Bytes Fix_Tpg(const Bytes& rgb, int width, int height, const FixTpg& opt)
{
    const int e = opt.edge;
    // Rounds up so that a partial tile counts: width 600 with edge 256 gives (600 + 255) / 256 = 3
    // columns, the last one 88 pixels wide.
    const int cols = (width + e - 1) / e, rows = (height + e - 1) / e;
    std::vector<Bytes> streams;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            if (opt.emptyTiles.count({c, r}))
            {
                // The empty entry keeps the place of the tile, since the table below finds streams
                // by r * cols + c.
                streams.emplace_back();
                continue;
            }
            int tw = std::min(e, width - c * e), th = std::min(e, height - r * e);
            Bytes tile((size_t)tw * th * 3);
            for (int y = 0; y < th; ++y)
                memcpy(&tile[(size_t)y * tw * 3], &rgb[(((size_t)(r * e + y)) * width + c * e) * 3],
                       (size_t)tw * 3);
            streams.push_back(Fix_Jpeg(tile, tw, th, opt.quality));
        }
    size_t shared = 0;
    // The tiles lose their first 10 bytes and the offset word at 40 stays 0, which tells this form
    // from a stored start.
    if (opt.shared == FIX_SHARED_BUILTIN) shared = 10;
    if (opt.shared == FIX_SHARED_STORED)
    {
        // The longest start every stored tile has in common.
        const Bytes* first = nullptr;
        for (const Bytes& s : streams)
            if (!s.empty()) first = first ? first : &s;
        shared = first ? first->size() : 0;
        for (const Bytes& s : streams)
        {
            if (s.empty()) continue;
            size_t n = 0;
            // shared can only shrink from tile to tile: it starts as the whole first stream and
            // ends as the length of the start that all non-empty streams have in common.
            while (n < shared && n < s.size() && s[n] == (*first)[n])
                ++n;
            shared = n;
        }
    }
    // The header is 52 bytes; words not set below stay 0.
    Bytes out(52, 0);
    memcpy(out.data(), opt.magic.data(), std::min<size_t>(8, opt.magic.size()));
    Fix_Put32(out, 8, (uint32_t)e);
    Fix_Put32(out, 20, (uint32_t)width);
    Fix_Put32(out, 24, (uint32_t)height);
    Fix_Put32(out, 28, (uint32_t)cols);
    Fix_Put32(out, 32, (uint32_t)rows);
    Fix_Put32(out, 44, (uint32_t)shared);
    if (opt.shared == FIX_SHARED_STORED)
    {
        // The header words all lie inside the first 52 bytes and have not grown the vector, so the
        // stored start lands at offset 52.
        Fix_Put32(out, 40, (uint32_t)out.size());
        const Bytes* first = nullptr;
        for (const Bytes& s : streams)
            if (!s.empty() && !first) first = &s;
        const size_t at = out.size();
        out.resize(at + shared);
        std::copy(first->begin(), first->begin() + (long)shared, out.begin() + (long)at);
    }
    const size_t table = out.size();
    Fix_Put32(out, 36, (uint32_t)table);
    // Room for the whole table is made before any tile data is appended. Six tiles without a
    // stored start put the table at 52, its 6 x 24 = 144 bytes after it, and the first data at
    // 196.
    out.resize(table + streams.size() * 24);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            const Bytes& s = streams[(size_t)r * cols + c];
            size_t row = table + ((size_t)r * cols + c) * 24;
            Fix_Put32(out, row, (uint32_t)(c * e));
            Fix_Put32(out, row + 4, (uint32_t)(r * e));
            Fix_Put32(out, row + 8, (uint32_t)std::min(e, width - c * e));
            Fix_Put32(out, row + 12, (uint32_t)std::min(e, height - r * e));
            size_t stored = s.empty() ? 0 : s.size() - shared;
            // The offset is the size of the file so far, so it must be taken before the insert
            // below. A tile without data gets offset 0 and size 0.
            Fix_Put32(out, row + 16, stored ? (uint32_t)out.size() : 0);
            Fix_Put32(out, row + 20, (uint32_t)stored);
            if (stored) out.insert(out.end(), s.begin() + (long)shared, s.end());
        }
    return out;
}

namespace
{
// Swallows OpenJPEG's messages, so a failure shows in the return value alone.
void prvQuiet(const char*, void*) {}
} // namespace

bool Fix_WriteJp2(const std::string& path, const Bytes& rgb, int width, int height, int tile, int resolutions,
                  bool codestream, int components)
{
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    // Rate 0 on the single layer means no compression target, which together with the default
    // reversible transform keeps the picture lossless.
    p.tcp_rates[0] = 0;
    p.cp_disto_alloc = 1;
    p.numresolution = resolutions;
    if (tile)
    {
        p.tile_size_on = OPJ_TRUE;
        p.cp_tdx = p.cp_tdy = tile;
    }
    opj_image_cmptparm_t cp[3];
    memset(cp, 0, sizeof cp);
    for (auto& c : cp)
    {
        c.dx = c.dy = 1;
        c.w = (OPJ_UINT32)width;
        c.h = (OPJ_UINT32)height;
        c.prec = 8;
    }
    const int n = components == 1 ? 1 : 3;
    opj_image_t* img = opj_image_create((OPJ_UINT32)n, cp, n == 1 ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    // opj_image_create sizes the components but leaves the image area unset, so its far corner is
    // given here.
    img->x1 = (OPJ_UINT32)width;
    img->y1 = (OPJ_UINT32)height;
    for (int c = 0; c < n; ++c)
        for (size_t i = 0; i < (size_t)width * height; ++i)
            img->comps[c].data[i] = rgb[i * n + c];
    opj_codec_t* codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_set_error_handler(codec, prvQuiet, nullptr);
    opj_set_warning_handler(codec, prvQuiet, nullptr);
    opj_set_info_handler(codec, prvQuiet, nullptr);
    bool ok = opj_setup_encoder(codec, &p, img);
    opj_stream_t* s = ok ? opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE) : nullptr;
    // The steps must run in this order, and the first failure skips the rest; the clean-up below
    // runs either way.
    ok = s && opj_start_compress(codec, img, s) && opj_encode(codec, s) && opj_end_compress(codec, s);
    if (s) opj_stream_destroy(s);
    opj_destroy_codec(codec);
    opj_image_destroy(img);
    return ok;
}

Bytes Fix_DecodeJp2(const std::string& path, int reduce, int* width, int* height)
{
    Bytes out;
    FILE* f = fopen(path.c_str(), "rb");
    unsigned char m[4] = {};
    if (!f) return out;
    size_t n = fread(m, 1, 4, f);
    fclose(f);
    // FF 4F opens a bare codestream. The content decides the codec, not the file name, and
    // anything else, even a file under 4 bytes, is tried as JP2.
    bool j2k = n == 4 && m[0] == 0xFF && m[1] == 0x4F;
    opj_codec_t* codec = opj_create_decompress(j2k ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
    opj_set_error_handler(codec, prvQuiet, nullptr);
    opj_set_warning_handler(codec, prvQuiet, nullptr);
    opj_set_info_handler(codec, prvQuiet, nullptr);
    opj_dparameters_t p;
    opj_set_default_decoder_parameters(&p);
    p.cp_reduce = (OPJ_UINT32)reduce;
    opj_stream_t* s = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
    opj_image_t* img = nullptr;
    // Success needs three components, so a grey file gives an empty result. width and height are
    // written on success only.
    if (opj_setup_decoder(codec, &p) && opj_read_header(s, codec, &img) && opj_decode(codec, s, img) &&
        opj_end_decompress(codec, s) && img->numcomps == 3)
    {
        *width = (int)img->comps[0].w;
        *height = (int)img->comps[0].h;
        out.resize((size_t)*width * *height * 3);
        for (int c = 0; c < 3; ++c)
            for (size_t i = 0; i < (size_t)*width * *height; ++i)
                out[i * 3 + c] = (uint8_t)img->comps[c].data[i];
    }
    // A read header may already have created the image although the decode failed, so it is freed
    // on both paths.
    if (img) opj_image_destroy(img);
    opj_stream_destroy(s);
    opj_destroy_codec(codec);
    return out;
}

Bytes Fix_BoxDown(const Bytes& rgb, int width, int height, int f)
{
    // Columns and rows that do not fill a block are dropped: width 10 with f 3 gives 3 pixels and
    // ignores column 9.
    int w = width / f, h = height / f;
    Bytes out((size_t)w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
            {
                int sum = 0;
                for (int j = 0; j < f; ++j)
                    for (int i = 0; i < f; ++i)
                        sum += rgb[(((size_t)(y * f + j)) * width + x * f + i) * 3 + c];
                // Half the divisor is added to round to nearest: with f 2 a sum of 10 gives (10 +
                // 2) / 4 = 3.
                out[((size_t)y * w + x) * 3 + c] = (uint8_t)((sum + f * f / 2) / (f * f));
            }
    return out;
}

double Fix_Psnr(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size() || a.empty()) return 0;
    double se = 0;
    for (size_t i = 0; i < a.size(); ++i)
        se += (double)(a[i] - b[i]) * (a[i] - b[i]);
    // Equal pictures would divide by zero below, so they score a fixed 99. For scale, every byte
    // off by 1 gives about 48.1 dB.
    if (se == 0) return 99;
    return 10 * std::log10(255.0 * 255.0 * (double)a.size() / se);
}

Bytes Fix_From565(const uint16_t* px, size_t n)
{
    Bytes out(n * 3);
    for (size_t i = 0; i < n; ++i)
    {
        unsigned r = px[i] >> 11, g = (px[i] >> 5) & 63, b = px[i] & 31;
        // Repeating the top bits spreads the range to full white: 31 becomes 255 and 16 becomes
        // 128 + 4 = 132.
        out[i * 3] = (uint8_t)(r << 3 | r >> 2);
        out[i * 3 + 1] = (uint8_t)(g << 2 | g >> 4);
        out[i * 3 + 2] = (uint8_t)(b << 3 | b >> 2);
    }
    return out;
}

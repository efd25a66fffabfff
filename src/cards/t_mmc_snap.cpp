// The card task's screenshots: the PNG written by hand (chunks, CRCs, a deflate stream in a
// fixed arena), the thumbnail side file beside it, and the store of ready image files.
//
// PNG as written (big-endian): signature 89 50 4E 47 0D 0A 1A 0A; IHDR (13 bytes: 800, 480,
// depth 8, colour type 2, compression 0, filter 0, interlace 0; CRC D2 65 9E A2); IDAT chunks
// of exactly 16 384 stream bytes but the last; IEND (00 00 00 00 "IEND" AE 42 60 82). Rows
// top first, filter byte 0, pixels R G B = (p >> 8) & F8, ((p >> 5) & 3F) << 2, (p & 1F) << 3.
//
// Side file (48 032 bytes, big-endian): 0 version, 1 waypoint valid, 2 priority, 3 unused,
// 4..31 the waypoint (6 depth x 100, 8 date-time, 12 x, 16 y), then 200 x 120 pixels high
// byte first: row j is screen row 479 - 4j (the bottom row first), column i screen column 4i.
#include "cards/t_mmc_priv.h"
#include "cards/u_file.h"
#include "cards/u_mmc.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/linux_fs.h"
#include "nav/t_nav.h"
#include "lsvc/u_reset.h"
#include "lsvc/error.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/language.h"
#include "ui/t_view.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace
{
constexpr FOURCHARID SFID = FCID("SFID"), SCSC = FCID("SCSC"), IDEP = FCID("IDEP"), IDTM = FCID("IDTM");
constexpr U32 PNG_W = 800, PNG_H = 480, ROW_BYTES = 1 + PNG_W * 3; // 2 401
constexpr U32 RAW_BYTES = ROW_BYTES * PNG_H;                       // 1 152 480
// Both the deflate output buffer and the chunk payload have this size, so a full buffer is exactly
// one full chunk and only the closing chunk can be shorter.
constexpr U32 IDAT_BYTES = 16384;
// One slot for each five-digit number, 0 to 99999. Number 0 is never handed out because
// prvChooseNumber returns it to report failure.
constexpr U32 SNAP_NUMBERS = 100000;
// Twelve window bits give a 4096-byte window. A row is 2401 bytes, so deflate can still match
// against the row above. These values also set the arena size below, so changing them changes the
// memory needed.
constexpr int COMPRESS_LEVEL = 1, WINDOW_BITS = 12, MEM_LEVEL = 5;
const U8 s_PNG_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const char* const pcDirNames[] = {"SNAPSHOT", "IMAGES", nullptr};
const char* const pcUnauvoDir[] = {"UNAUVO", nullptr};

// The compressor's memory: zlib's own figure for these settings, (1 << (window bits + 2)) +
// (1 << (memory level + 9)), and room for its state (the struct grows with the pointer
// size; T_MMC_u32CompressNeedBytes measures it). Taken from the top down, never freed
// piecewise; reset per screenshot.
constexpr U32 ARENA_ALIGN = 16;
// Here that is 16384 + 16384 + 8192 = 40960 bytes, a multiple of ARENA_ALIGN, so the top of the
// arena where allocation starts is aligned as well.
constexpr U32 ARENA_BYTES = (1u << (WINDOW_BITS + 2)) + (1u << (MEM_LEVEL + 9)) + 8192;
alignas(ARENA_ALIGN) U8 s_CompressMemory[ARENA_BYTES];
U8* s_CompressMemoryPtr = s_CompressMemory + ARENA_BYTES;

// The zlib allocation hook. It moves s_CompressMemoryPtr down through the static arena, so blocks
// lie below one another and the pointer marks the lowest byte in use.
voidpf T_MMC_pvCompressMalloc(voidpf, uInt items, uInt size)
{
    // Rounds up to the next multiple of 16, for example 100 to 112, so that the pointer stays
    // aligned after each subtraction. The product is formed in size_t rather than in zlib's
    // narrower uInt.
    const size_t n = ((size_t)items * size + ARENA_ALIGN - 1) & ~(size_t)(ARENA_ALIGN - 1);
    if (n > (size_t)(s_CompressMemoryPtr - s_CompressMemory))
    {
        ERROR_error(__FILE__, __LINE__, "Out of PNG compression memory");
        U_RESET_vReset(0, 0);
    }
    s_CompressMemoryPtr -= n;
    return s_CompressMemoryPtr;
}

// Does nothing on purpose: the whole arena is taken back at once when prvWriteImageData sets the
// pointer to the top again.
void T_MMC_vCompressFree(voidpf, voidpf) {}

size_t s_measured = 0;
voidpf prvMeasureMalloc(voidpf, uInt items, uInt size)
{
    const size_t n = (size_t)items * size;
    // Uses the same rounding as the arena allocator, so the sum is what the arena would really
    // hand out. Frees do not reduce it.
    s_measured += (n + ARENA_ALIGN - 1) & ~(size_t)(ARENA_ALIGN - 1);
    return calloc(1, n);
}
void prvMeasureFree(voidpf, voidpf p)
{
    free(p);
}

// Shared by the real compression and the measuring run, so both ask zlib for the same blocks.
// Clearing the stream first also leaves opaque null, and the hooks must be in place before
// deflateInit2 allocates through them.
int prvDeflateInit(z_stream& z, alloc_func a, free_func f)
{
    memset(&z, 0, sizeof z);
    z.zalloc = a;
    z.zfree = f;
    return deflateInit2(&z, COMPRESS_LEVEL, Z_DEFLATED, WINDOW_BITS, MEM_LEVEL, Z_DEFAULT_STRATEGY);
}

void prvPut32(U8* p, U32 v)
{
    p[0] = (U8)(v >> 24), p[1] = (U8)(v >> 16), p[2] = (U8)(v >> 8), p[3] = (U8)v;
}
U32 prvGet32(const U8* p)
{
    return (U32)p[0] << 24 | (U32)p[1] << 16 | (U32)p[2] << 8 | p[3];
}

// Pairs a buffered-write control with its file. It owns neither, so both must outlive it and the
// caller does the closing.
struct WRITER
{
    BUFFERED_IO_CONTROL* pControl;
    FILE* pFile;
    bool Write(const void* p, U32 n) const
    {
        return U_MMC_bBufferedIO(BUFFERED_WRITE, pControl, (char*)const_cast<void*>(p), (int)n, pFile) !=
               FALSE;
    }
};

// Writes one chunk as length, type, data and CRC, 12 bytes more than the data: a full chunk takes
// 16396 bytes in the file.
BOOLEAN T_MMC_bWritePngIDATSection(const WRITER& w, const U8* pu8Buffer, U32 u32Length)
{
    U8 head[8];
    prvPut32(head, u32Length);
    memcpy(head + 4, "IDAT", 4);
    // The CRC covers the type and the data but not the length. It is computed in two steps, the
    // second continuing from the first, which avoids copying the data behind its type.
    U32 crc = (U32)crc32(0, head + 4, 4);
    crc = (U32)crc32(crc, pu8Buffer, u32Length);
    U8 tail[4];
    prvPut32(tail, crc);
    return w.Write(head, 8) && w.Write(pu8Buffer, u32Length) && w.Write(tail, 4);
}

bool prvWriteHead(const WRITER& w)
{
    // 25 bytes are 4 of length, 4 of type, 13 of data and 4 of CRC. The CRC therefore runs over
    // the 17 bytes from offset 4.
    U8 ihdr[25];
    prvPut32(ihdr, 13);
    memcpy(ihdr + 4, "IHDR", 4);
    prvPut32(ihdr + 8, PNG_W);
    prvPut32(ihdr + 12, PNG_H);
    ihdr[16] = 8, ihdr[17] = 2, ihdr[18] = 0, ihdr[19] = 0, ihdr[20] = 0;
    prvPut32(ihdr + 21, (U32)crc32(0, ihdr + 4, 17));
    return w.Write(s_PNG_signature, 8) && w.Write(ihdr, 25);
}

bool prvWriteEnd(const WRITER& w)
{
    U8 iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
    prvPut32(iend + 8, (U32)crc32(0, iend + 4, 4));
    return w.Write(iend, 12);
}

const COLOR* prvMemoryRow(const BITMAP* b, U32 row)
{
    // The cast comes before the addition, so the offset counts pixels, not bytes. The stride is
    // the width of the buffer, which need not equal the visible width.
    return reinterpret_cast<const COLOR*>(b->pBuffer) + (size_t)row * b->__u32PixelWidthOfBuffer;
}

// Turns 800 pixels of 5-6-5 colour into one filter byte and 2400 colour bytes. The low bits stay
// zero: 0xFFFF becomes F8 FC F8 and 0xF81F becomes F8 00 F8. The source row must hold at least
// PNG_W pixels.
void prvFillRow(const COLOR* src, U8* out)
{
    out[0] = 0; // no filter
    U8* o = out + 1;
    for (U32 x = 0; x < PNG_W; ++x)
    {
        const COLOR p = src[x];
        *o++ = (U8)((p >> 8) & 0xF8);
        *o++ = (U8)(((p >> 5) & 0x3F) << 2);
        *o++ = (U8)((p & 0x1F) << 3);
    }
}

// The rows through deflate into IDAT chunks. FALSE at the first failure.
bool prvWriteImageData(const WRITER& w, const BITMAP* b)
{
    // Must come before prvDeflateInit, since the blocks of the previous screenshot are only given
    // up here. The arena is one static buffer, so two compressions must not overlap in time.
    s_CompressMemoryPtr = s_CompressMemory + ARENA_BYTES;
    z_stream z;
    if (prvDeflateInit(z, T_MMC_pvCompressMalloc, T_MMC_vCompressFree) != Z_OK) return false;
    std::vector<U8> out(IDAT_BYTES), row(ROW_BYTES);
    z.next_out = out.data();
    z.avail_out = IDAT_BYTES;
    // Takes the last 480 rows of a taller screen: with a height of 600, rows 120 to 599. The
    // caller has refused heights below PNG_H, for which this unsigned subtraction would wrap.
    const U32 top = (U32)b->pixels_high_full_screen - PNG_H;
    bool ok = true;
    for (U32 k = 0; k < PNG_H && ok; ++k)
    {
        prvFillRow(prvMemoryRow(b, top + k), row.data());
        z.next_in = row.data();
        z.avail_in = ROW_BYTES;
        // One call can fill the output before it has used up the row, so the loop goes on until no
        // input is left. A full buffer is written out at once, which means each deflate call
        // starts with free output space.
        while (ok && z.avail_in > 0)
        {
            ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
            if (ok && z.avail_out == 0)
            {
                ok = T_MMC_bWritePngIDATSection(w, out.data(), IDAT_BYTES) != FALSE;
                z.next_out = out.data();
                z.avail_out = IDAT_BYTES;
            }
        }
        ++s_mmc.s_numLineCnt;
    }
    // The input is complete, but zlib still holds data back. Z_OK means that the output ran full
    // and Z_FINISH must be called again; Z_STREAM_END marks the last piece, which goes out at
    // whatever length it has.
    for (int rc = Z_OK; ok && rc != Z_STREAM_END;)
    {
        rc = deflate(&z, Z_FINISH);
        ok = rc == Z_OK || rc == Z_STREAM_END;
        const U32 produced = IDAT_BYTES - z.avail_out;
        // The test for produced > 0 keeps an empty IDAT chunk out of the file.
        if (ok && produced > 0 && (z.avail_out == 0 || rc == Z_STREAM_END))
        {
            ok = T_MMC_bWritePngIDATSection(w, out.data(), produced) != FALSE;
            z.next_out = out.data();
            z.avail_out = IDAT_BYTES;
        }
    }
    (void)deflateEnd(&z);
    // IEND is written only after a complete stream. A failed save therefore ends without it, and
    // the caller removes the file.
    return ok && prvWriteEnd(w);
}

// Depth x 100 of a valid IDEP, held to the field's range.
U16 prvDepth(void)
{
    F32 d = 0;
    BOOLEAN valid = FALSE;
    // An unreadable, invalid, infinite or NaN depth is stored as 0. The finite check has to
    // precede lrint, whose result for such values is unspecified.
    if (!H_DATABASE_bFetchFloat(IDEP, &d, &valid, nullptr) || !valid || !std::isfinite(d)) return 0;
    const long v = lrint((double)d * 100.0);
    // 12.34 is stored as 1234. A depth of 700 would give 70000 and is held at 65535 instead of
    // wrapping, and a negative one becomes 0.
    return (U16)(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

U32 prvDateTime(void)
{
    U32 t = 0;
    BOOLEAN valid = FALSE;
    return H_DATABASE_bFetchU32(IDTM, &t, &valid, nullptr) && valid ? t : 0;
}

// The header is passed by value, so filling in depth and time here leaves the caller's copy
// unchanged.
bool prvWriteSideFile(const WRITER& w, THUMBNAIL_FILE_HEADER h, const BITMAP* b)
{
    h.Image_Waypoint.u16Depth = prvDepth();
    h.Image_Waypoint.u32DateTime = prvDateTime();
    U8 head[32];
    T_MMC_vPutFileHeader(h, head);
    if (!w.Write(head, sizeof head)) return false;
    std::vector<U8> row(THUMBNAIL_WIDTH * 2);
    const U32 full = (U32)b->pixels_high_full_screen;
    for (U32 j = 0; j < THUMBNAIL_HEIGHT; ++j)
    {
        // Counts up from the bottom row in steps of four. With 480 rows, j = 0 reads row 479 and j
        // = 119 reads row 3, so a taller screen is sampled from the same 480 rows as the PNG.
        const COLOR* src = prvMemoryRow(b, full - 1 - 4 * j);
        for (U32 i = 0; i < THUMBNAIL_WIDTH; ++i)
        {
            row[2 * i] = (U8)(src[4 * i] >> 8);
            row[2 * i + 1] = (U8)src[4 * i];
        }
        if (!w.Write(row.data(), (U32)row.size())) return false;
    }
    return true;
}

// The next free number after SFID in the directory (an entry whose name begins with
// "S%05d", any case, takes it; 99999 wraps to 1); 0 when the directory does not open or
// every number is taken. SFID := the number.
U32 prvChooseNumber(const char* pcDir)
{
    S32 last = 0;
    U32 n = 1;
    // Without a stored SFID the entry is created and the search starts at 1; otherwise it starts
    // just after the last number used.
    if (!H_DATABASE_bFetchS32(SFID, &last, nullptr, nullptr))
        (void)H_DATABASE_bUpdateEverythingS32(SFID, 1, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    else
        n = (U32)last + 1;
    LORVAT_DIR* d = FS_OpenDir(U_FILE_sHostPath(pcDir).c_str());
    if (!d) return 0;
    std::vector<bool> taken(SNAP_NUMBERS, false);
    while (LORVAT_DIRENT* e = FS_ReadDir(d))
    {
        const char* s = e->pDirent->d_name;
        // Names shorter than six characters are skipped, so the five digit positions below exist.
        // "S00012.PNG" and "s00012.DAT" both take number 12.
        if ((s[0] != 'S' && s[0] != 's') || strlen(s) < 6) continue;
        U32 v = 0;
        bool digits = true;
        for (int i = 1; i < 6; ++i)
            if (s[i] >= '0' && s[i] <= '9')
                v = v * 10 + (U32)(s[i] - '0');
            else
                digits = false;
        if (digits) taken[v] = true;
    }
    FS_CloseDir(d);
    // Allows 99999 numbers plus one wrap. Starting at 500, the search tries 500 to 99999, wraps,
    // then tries 1 to 499, which makes exactly 100000 attempts.
    for (U32 attempts = 0; attempts < SNAP_NUMBERS;)
    {
        n %= SNAP_NUMBERS;
        if (n == 0)
        {
            n = 1;
            ++attempts; // the wrap counts as an attempt of its own
        }
        if (!taken[n])
        {
            (void)H_DATABASE_bUpdateValueS32(SFID, (S32)n, P_NORMAL);
            // SFID has already moved on before any file exists, so a save that fails later leaves
            // a gap and the next search starts beyond this number.
            return n;
        }
        ++attempts;
        ++n;
    }
    return 0;
}

// The waypoint name of a screenshot in the current language's form (12 bytes, zeroed).
void prvMarkName(const char* base, char name[12])
{
    memset(name, 0, 12);
    const LANGUAGE l = (LANGUAGE)nCurrentLanguage();
    const size_t n = strlen(base);
    // Writes one character as two bytes, the high byte (zero) first.
    auto wide = [&](int at, char c)
    {
        name[at] = 0;
        name[at + 1] = c;
    };
    // For "S00012" this gives FD FF and then "S012" in wide characters, 10 bytes in all. Only the
    // last three digits fit beside the two-byte prefix.
    if (l == LANGUAGE_KOREAN || l == LANGUAGE_CHINESE_SIMPLIFIED || l == LANGUAGE_CHINESE_TRADITIONAL)
    {
        name[0] = (char)0xFD, name[1] = (char)0xFF;
        wide(2, base[0]);
        for (int i = 0; i < 3; ++i)
            wide(4 + 2 * i, base[n - 3 + i]);
    }
    else if (l == LANGUAGE_JAPANESE || l == LANGUAGE_ENGLISH_UNICODE)
    {
        wide(0, base[0]);
        for (int i = 0; i < 4; ++i)
            wide(2 + 2 * i, base[n - 4 + i]);
    }
    else
        memcpy(name, base, n < 11 ? n : 11);
}

// Each way out of T_MMC_vScreenDump passes through here once, after the last read of the bitmap.
// Signalling earlier would announce the release while rows were still being read.
void prvFinishCapture(void)
{
    T_MMC_vRegisterStatusLayer();
    (void)L_SEMA_Signal(SEMA_VIEW_RELEASE_BITMAP);
    T_VIEW_vSnapshotSaveComplete();
}

// Ends a screenshot that cannot be stored and sets a plain mark in its place. It takes over pDir,
// which may be null, and frees it only after the log line has used it.
void prvNoCard(char* pDir)
{
    log_me("[%d]%s: no card takes the snapshot%s%s: a mark instead", __LINE__, __func__, pDir ? " in " : "",
           pDir ? pDir : "");
    if (pDir) H_MEMORY_vFree(pDir);
    T_MMC_vInvalidateThumbNailList();
    T_NAV_vHandleMark();
    s_mmc.s_eSuccess = NO_MMC;
    prvFinishCapture();
}

void prvBegin(void)
{
    // State and name are set before the layer is registered, so it does not come up with the
    // previous capture's result.
    s_mmc.s_eSuccess = BUSY;
    T_MMC_vSetStatusFileName("");
    T_MMC_vRegisterStatusLayer();
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

std::string prvPath(const char* dir, const char* base, const char* ext)
{
    return std::string(dir) + "/" + base + "." + ext;
}

FILE* prvCreate(const std::string& systemPath)
{
    FILE* f = fopen(U_FILE_sHostPath(systemPath.c_str()).c_str(), "wb");
    if (!f) log_me("[%d]%s: cannot create %s: %s", __LINE__, __func__, systemPath.c_str(), strerror(errno));
    return f;
}

bool prvClose(BUFFERED_IO_CONTROL& c, FILE* f)
{
    return U_MMC_bBufferedIO(CLOSE_WRITE, &c, nullptr, 0, f) != FALSE;
}
} // namespace

void T_MMC_vPutFileHeader(const THUMBNAIL_FILE_HEADER& h, U8 au8Out[32])
{
    // Clearing first leaves the unused byte 3 at zero. The fields are then placed byte by byte, so
    // the file layout does not depend on struct padding or on the processor's byte order.
    memset(au8Out, 0, 32);
    au8Out[0] = h.Version;
    au8Out[1] = h.WaypointValid ? 1 : 0;
    au8Out[2] = h.Priority;
    au8Out[4] = h.Image_Waypoint.u8Status;
    au8Out[5] = h.Image_Waypoint.u8Icon;
    au8Out[6] = (U8)(h.Image_Waypoint.u16Depth >> 8);
    au8Out[7] = (U8)h.Image_Waypoint.u16Depth;
    prvPut32(au8Out + 8, h.Image_Waypoint.u32DateTime);
    prvPut32(au8Out + 12, (U32)h.Image_Waypoint.pt.x);
    prvPut32(au8Out + 16, (U32)h.Image_Waypoint.pt.y);
    memcpy(au8Out + 20, h.Image_Waypoint.sName, 12);
}

void T_MMC_vGetFileHeader(const U8 au8In[32], THUMBNAIL_FILE_HEADER* h)
{
    h->Version = au8In[0];
    h->WaypointValid = au8In[1];
    h->Priority = au8In[2];
    h->Image_Waypoint.u8Status = au8In[4];
    h->Image_Waypoint.u8Icon = au8In[5];
    h->Image_Waypoint.u16Depth = (U16)(au8In[6] << 8 | au8In[7]);
    h->Image_Waypoint.u32DateTime = prvGet32(au8In + 8);
    // The cast back to signed restores negative coordinates: FF FF FF FF reads as -1.
    h->Image_Waypoint.pt.x = (S32)prvGet32(au8In + 12);
    h->Image_Waypoint.pt.y = (S32)prvGet32(au8In + 16);
    memcpy(h->Image_Waypoint.sName, au8In + 20, 12);
}

U32 T_MMC_u32CompressArenaBytes(void)
{
    return ARENA_BYTES;
}

// Runs a real deflate initialisation on the heap and reports the arena bytes it would take. A
// failure returns the largest U32, which exceeds the arena size and so cannot pass for a fit.
U32 T_MMC_u32CompressNeedBytes(void)
{
    z_stream z;
    s_measured = 0;
    if (prvDeflateInit(z, prvMeasureMalloc, prvMeasureFree) != Z_OK) return 0xFFFFFFFFu;
    (void)deflateEnd(&z);
    return (U32)s_measured;
}

void T_MMC_vScreenDump(BITMAP* pBitmap)
{
    prvBegin();
    const U32 W = pBitmap ? (U32)pBitmap->pixels_wide_full_screen : 0;
    const U32 H = pBitmap ? (U32)pBitmap->pixels_high_full_screen : 0;
    // Space needed per file, ended by 0. The PNG is counted at its uncompressed size; for 800 x
    // 480 the side file comes to (200 x 120 + 16) x 2 = 48032 bytes.
    const U32 sizes[] = {RAW_BYTES, ((W + 3) / 4 * ((H + 3) / 4) + 16) * 2, 0};
    s_mmc.s_numLineCnt = 0;
    // The row and thumbnail code reads fixed 800 x 480 positions without further checks, so a
    // smaller bitmap has to be turned away here.
    if (!pBitmap || W < PNG_W || H < PNG_H)
    {
        prvNoCard(nullptr);
        return;
    }
    char* dir = T_MMC_pcDeviceMakeDirectory(pcDirNames, sizes);
    if (!dir)
    {
        prvNoCard(nullptr);
        return;
    }
    s_mmc.s_eSuccess = BUSY; // the choice reports SUCCESS; the save has only begun
    const U32 n = prvChooseNumber(dir);
    if (n == 0)
    {
        prvNoCard(dir);
        return;
    }
    char base[12];
    snprintf(base, sizeof base, "S%05u", (unsigned)n);
    T_MMC_vSetStatusFileName(base);

    THUMBNAIL_FILE_HEADER header{};
    U32 mark = 1;
    // Only a stored SCSC of 0 suppresses the named mark; an unreadable setting counts as on. When
    // suppressed, the header keeps its zeros and the side file says that it has no valid waypoint.
    if (!H_DATABASE_bFetchU32(SCSC, &mark, nullptr, nullptr) || mark != 0)
    {
        char name[12];
        prvMarkName(base, name);
        T_NAV_vHandleNamedMarkWithIcon(name, 29, &header.Image_Waypoint.pt, &header.WaypointValid);
    }
    // Both paths are built before dir is freed below. They share one base name, which ties the
    // side file to its image.
    const std::string png = prvPath(dir, base, "PNG"), side = prvPath(dir, base, "DAT");
    T_MMC_vSetStatusFileName((std::string(base) + ".PNG").c_str());
    H_MEMORY_vFree(dir);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);

    // Zeroed because the end step hands these to CLOSE_WRITE even when an earlier failure kept
    // INITIALIZE_WRITE from running.
    BUFFERED_IO_CONTROL io[2] = {};
    FILE* fPng = prvCreate(png);
    // The side file is not even created when the PNG could not be.
    FILE* fSide = fPng ? prvCreate(side) : nullptr;
    if (fPng && fSide && U_MMC_bBufferedIO(INITIALIZE_WRITE, &io[0], nullptr, U_MMC_DEFAULT_BUFFER, fPng) &&
        U_MMC_bBufferedIO(INITIALIZE_WRITE, &io[1], nullptr, U_MMC_DEFAULT_BUFFER, fSide))
    {
        const WRITER wPng = {&io[0], fPng}, wSide = {&io[1], fSide};
        if (prvWriteHead(wPng) && prvWriteImageData(wPng, pBitmap) &&
            prvWriteSideFile(wSide, header, pBitmap))
            s_mmc.s_eSuccess = SUCCESS;
    }
    // The end step: both files finished; anything short of a whole save removes both.
    const bool closedPng = !fPng || prvClose(io[0], fPng);
    // Closing comes before the result is judged, because a failed close also turns a finished save
    // into a failure.
    const bool closedSide = !fSide || prvClose(io[1], fSide);
    if (s_mmc.s_eSuccess != SUCCESS || !closedPng || !closedSide)
    {
        if (fPng) (void)FS_Remove(U_FILE_sHostPath(png.c_str()).c_str());
        if (fSide) (void)FS_Remove(U_FILE_sHostPath(side.c_str()).c_str());
        s_mmc.s_eSuccess = FAILURE;
        log_me("[%d]%s: %s not saved", __LINE__, __func__, png.c_str());
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    T_MMC_vInvalidateThumbNailList();
    prvFinishCapture();
}

// Stores a finished image as it is, with no side file and no mark. It takes over pData and frees
// it on every path. Numbers come from the same SFID counter as the screenshots, so the two
// directories share one running sequence.
void T_MMC_vStoreUnauvoImage(U32 u32Length, U8* pData)
{
    prvBegin();
    const U32 sizes[] = {u32Length, 0};
    char* dir = T_MMC_pcDeviceMakeDirectory(pcUnauvoDir, sizes);
    const U32 n = dir ? prvChooseNumber(dir) : 0;
    if (!dir || n == 0 || !pData)
    {
        if (dir) H_MEMORY_vFree(dir);
        if (pData) H_MEMORY_vFree(pData);
        s_mmc.s_eSuccess = NO_MMC;
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return;
    }
    s_mmc.s_eSuccess = BUSY;
    char base[12];
    snprintf(base, sizeof base, "S%05u", (unsigned)n);
    const std::string path = prvPath(dir, base, "PNG");
    H_MEMORY_vFree(dir);
    T_MMC_vSetStatusFileName((std::string(base) + ".PNG").c_str());
    FILE* f = prvCreate(path);
    BUFFERED_IO_CONTROL io = {};
    if (f && U_MMC_bBufferedIO(INITIALIZE_WRITE, &io, nullptr, U_MMC_DEFAULT_BUFFER, f) &&
        U_MMC_bBufferedIO(BUFFERED_WRITE, &io, reinterpret_cast<char*>(pData), (int)u32Length, f))
        s_mmc.s_eSuccess = SUCCESS;
    // A file that cannot be closed properly counts as not saved, even if the write succeeded, and
    // is removed below.
    if (f && !prvClose(io, f)) s_mmc.s_eSuccess = FAILURE;
    if (s_mmc.s_eSuccess != SUCCESS)
    {
        if (f) (void)FS_Remove(U_FILE_sHostPath(path.c_str()).c_str());
        s_mmc.s_eSuccess = FAILURE;
    }
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    H_MEMORY_vFree(pData);
}

// The page parser's local-file callbacks over one open page file of a card, on the HTML task's
// thread.
#include "imagery/t_html_fileio.h"
#include "lsvc/linux_fs.h"
#include "platform/dd_path.h"
#include <cstring>

namespace
{
// Reads up to n bytes at the record's offset and moves the record past them.
size_t prvRead(HT_FILE* fp, unsigned char* out, size_t n)
{
    if (!fp || !fp->fileid) return 0;
    size_t got = 0;
    if (fseek(fp->fileid, (long)fp->offset, SEEK_SET) == 0) got = fread(out, 1, n, fp->fileid);
    // The offset follows the stream's real position, so a short read moves it only past the bytes
    // that came.
    const long now = ftell(fp->fileid);
    if (now >= 0) fp->offset = (unsigned long)now;
    fp->start = fp->offset == 0 ? 1 : 0;
    fp->end = LS_feof(fp->fileid) ? 1 : 0;
    return got;
}
} // namespace

// The record is cleared before the name is looked at, so after a failed open the reads give 0 and
// pb_fileclose returns -1.
int pb_fileopen(unsigned char* filename, HT_FILE* fp)
{
    if (!fp) return -1;
    *fp = HT_FILE{};
    if (!filename) return -1;
    FILE* f = fopen(DD_PATH_sResolve(reinterpret_cast<const char*>(filename)).c_str(), "rb");
    if (!f) return -1;
    fp->fileid = f;
    const long at = ftell(f);
    fp->offset = at > 0 ? (unsigned long)at : 0;
    fp->start = 1;
    fp->end = LS_feof(f) ? 1 : 0;
    return 0;
}

int pb_fileclose(HT_FILE* fp)
{
    if (!fp || !fp->fileid) return -1;
    const int rc = LS_fclose(fp->fileid);
    // Cleared even when the close failed, so the stream is never used again and a second close
    // returns -1.
    fp->fileid = nullptr;
    return rc == 0 ? 0 : -1;
}

unsigned char pb_readbyte(HT_FILE* fp)
{
    unsigned char b = 0;
    (void)prvRead(fp, &b, 1);
    return b;
}

unsigned short pb_readword(HT_FILE* fp)
{
    unsigned char b[2] = {};
    (void)prvRead(fp, b, sizeof b);
    // The low byte comes first: 0x34 0x12 gives 0x1234, and a lone last byte 0x34 gives 0x0034.
    return (unsigned short)(b[0] | b[1] << 8);
}

unsigned long pb_readlong(HT_FILE* fp)
{
    unsigned char b[4] = {};
    (void)prvRead(fp, b, sizeof b);
    // Each byte is widened before its shift, so a fourth byte of 0x80 or more does not land in an
    // int's sign bit.
    return (unsigned long)b[0] | (unsigned long)b[1] << 8 | (unsigned long)b[2] << 16 |
           (unsigned long)b[3] << 24;
}

// With 100 bytes left, a request for 512 sets *size to 100.
void pb_readblock(unsigned char* buffer, unsigned int* size, HT_FILE* fp)
{
    if (!size) return;
    if (!buffer)
    {
        *size = 0;
        return;
    }
    *size = (unsigned int)prvRead(fp, buffer, *size);
}

// The lake's preview picture: "preview.bmp" of 4, 8 or 24 bits a pixel into RGBA pixels,
// rows padded to a multiple of 4 pixels, bottom row first.
#include "fishing/cfishsearch.h"
#include <cstring>

extern unsigned char bitmapBuffer32[];
static unsigned char bitmapBuffer24[786432];

namespace
{
template <class T> bool prvField(FILE* f, T* v)
{
    return fread(v, sizeof *v, 1, f) == 1;
}
} // namespace

bool CFishSearch::bLoadBmpFile(const char* pBitmapFile)
{
    FILE* f = fopen(pBitmapFile, "rb");
    if (!f) return false;
    BITMAPFILEHEADER h;
    BITMAPINFOHEADER i;
    if (!prvField(f, &h.bfType) || !prvField(f, &h.bfSize) || !prvField(f, &h.bfReserved1) ||
        !prvField(f, &h.bfReserved2) || !prvField(f, &h.bfOffBits) || fread(&i, sizeof i, 1, f) != 1 ||
        h.bfType != 0x4D42)
    {
        fclose(f);
        return false;
    }
    // A picture of no rows or columns (or a top-down one) has nothing to show.
    if (i.biWidth <= 0 || i.biHeight <= 0 || i.biWidth > SFS_PREVIEW_PIXELS ||
        i.biHeight > SFS_PREVIEW_PIXELS)
    {
        printf("[%d]%s: preview %d x %d refused\n", __LINE__, __func__, (int)i.biWidth, (int)i.biHeight);
        fclose(f);
        return false;
    }
    const long W = (i.biWidth + 3) & ~3L, H = i.biHeight, N = W * H;
    const int bytesPerPixel = i.biBitCount / 8;
    printf("byte per pixel 123 %d, size %ld, color used %u, important %u, offset %u\n", bytesPerPixel, N,
           (unsigned)i.biClrUsed, (unsigned)i.biClrImportant, (unsigned)h.bfOffBits);
    // File rows are padded to 4 bytes; for the depths read here that is W pixels a row except
    // for 24-bit rows of a width not a multiple of 4 and 4-bit rows not a multiple of 8.
    const long stride = ((long)i.biWidth * i.biBitCount + 31) / 32 * 4;
    const bool bKnown = i.biBitCount == 4 || i.biBitCount == 8 || i.biBitCount == 24;
    if (N > SFS_PREVIEW_PIXELS || (bKnown && stride * H > (long)sizeof bitmapBuffer24))
    {
        printf("[%d]%s: preview of %ld pixels refused\n", __LINE__, __func__, N);
        fclose(f);
        return false;
    }
    unsigned char palette[256][4];
    std::memcpy(palette, m_cPalette, sizeof palette);
    bool bRead = true;
    if (i.biBitCount == 8 && i.biClrUsed == 256) bRead = fread(palette, 4, 256, f) == 256;
    if (i.biBitCount == 4 && h.bfOffBits == 118)
    {
        bRead = fread(palette, 4, 16, f) == 16;
        for (int k = 0; bRead && k < 16; ++k)
            printf("color %d, %d, %d, %d\n", palette[k][0], palette[k][1], palette[k][2], palette[k][3]);
    }
    if (bRead && bKnown)
        bRead = fseek(f, (long)h.bfOffBits, SEEK_SET) == 0 &&
                fread(bitmapBuffer24, 1, (size_t)(stride * H), f) == (size_t)(stride * H);
    fclose(f);
    if (!bRead)
    {
        printf(" Error reading bmp file\n");
        return false;
    }

    m_bmpFileHeader = h;
    std::memcpy(m_cPalette, palette, sizeof palette);
    m_bytePerPixel = bytesPerPixel;
    std::memset(bitmapBuffer32, 0, (size_t)N * 4);
    for (long y = 0; y < H && bKnown; ++y)
    {
        const unsigned char* row = bitmapBuffer24 + y * stride;
        for (long x = 0; x < i.biWidth; ++x)
        {
            unsigned char* p = bitmapBuffer32 + (y * W + x) * 4;
            const unsigned char* c = nullptr;
            if (i.biBitCount == 24)
            {
                p[0] = row[3 * x + 2], p[1] = row[3 * x + 1], p[2] = row[3 * x], p[3] = 255;
                continue;
            }
            if (i.biBitCount == 8)
                c = palette[row[x]];
            else
            {
                const int index = x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
                if (index == 0) continue; // transparent
                c = palette[index];
            }
            p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 255;
        }
    }
    i.biSizeImage = (uint32_t)N;
    i.biBitCount = 32;
    m_bmpFileInfo.bmiHeader = i;
    m_bitmapWidth = (int)W;
    m_bitmapHeight = (int)H;
    m_bitPerPixel = 32;
    return true;
}

bool CFishSearch::bGetPreViewIcon(int* s32Width, int* s32Height, unsigned char** pData) const
{
    *s32Width = m_bitmapWidth.load();
    *s32Height = m_bitmapHeight.load();
    *pData = m_pData;
    return true;
}

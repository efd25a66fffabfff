// JPEG 2000 textures of terrain tiles: one picture at a time in memory, on a decoder handle of
// its own (separate from the image toolkit's, which other tasks use meanwhile), decoded whole
// at a resolution reduction. The handle lives from Jp2_DecodeImage to the end of the next
// Jp2_GetImage, or ends at once on a failure.
#pragma once
#include "imagery/lw_interface.h"
#include <cstddef>
#include <cstdint>

// Opens a decoder on the stream and reads its width, height and components: 1, or 0 (no
// decoder left open). width or height may be null.
int Jp2_DecodeImage(const unsigned char* data, int size, unsigned* width, int* height);
// Components of the open picture (0 when none is open).
int Jp2_Components(void);
// Decodes the open picture at 1/reduction (1, 2, 4, ...) into dst, rows of width / reduction
// pixels of the picture's components, and ends the decoder. 1 when every pixel of the reduced
// picture was delivered and it fits capacity bytes; else 0.
int Jp2_GetImage(unsigned char* dst, int reduction, uint64_t capacity);

// Decoder callbacks: the partition allocator, reads from the memory stream, and sample writes
// into the output descriptor (counting what is delivered).
void* Lura_Malloc(size_t size, void* param);
void* Lura_Free(void* ptr, void* param);
long Lura_Decomp_Read(unsigned char* dst, long offset, long count, void* stream);
int Lura_Decomp_Write(const unsigned char* samples, int component, long row, long column, long count,
                      void* output);

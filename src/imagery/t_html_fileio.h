// Pilot-book file access: the record of one open page file and the six callbacks through which
// the page parser's local-file protocol (imagery/htwww.h) reads a card's pages. Every read first
// positions the stream at the record's offset, so the record alone decides where the next read
// starts. HTML task's thread only.
#pragma once
#include <cstdio>

typedef struct _HT_FILE
{
    FILE* fileid;         // the open stream ("rb"); null when the open failed
    unsigned start;       // 1 while the read position is at the start of the file
    unsigned end;         // 1 once no byte is left after the read position
    unsigned long offset; // file offset of the next byte to read
} HT_FILE;

// Opens filename (a card path such as "/mnt/mmc1/vuvedava/charts/pb/index.pbp", found through
// DD_PATH_sResolve). 0 with offset 0, start 1 and end set; -1 with every field 0 when it does
// not open.
int pb_fileopen(unsigned char* filename, HT_FILE* fp);
// Closes the stream (LS_fclose); 0, or -1 when the close fails or nothing is open.
int pb_fileclose(HT_FILE* fp);
// One byte, two bytes and four bytes at offset, in the machine's (little-endian) order; bytes
// that could not be read count as 0 (look at end).
unsigned char pb_readbyte(HT_FILE* fp);
unsigned short pb_readword(HT_FILE* fp);
unsigned long pb_readlong(HT_FILE* fp);
// Up to *size bytes at offset into buffer; *size becomes the count read (0 at the end).
void pb_readblock(unsigned char* buffer, unsigned int* size, HT_FILE* fp);

// The internal flash store's raw content: the block device "/dev/mmcblk1" on the board; under
// a host root the regular file ROOT/dev/mmcblk1 stands in for it (absent: the store has no
// raw content to read). Its file system is the data directory ("mvn:0:").
#pragma once
#include <cstdio>

// Opens the raw content for reading ("rb") or for writing in place ("r+b", which on the host
// creates the file when it is missing); null when it cannot be opened.
FILE* DD_MOVINAND_pOpenRaw(const char* pcMode);

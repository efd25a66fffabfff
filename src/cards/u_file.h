// File and device-name helpers. Paths are kept in the system's own form ("/mnt/mmc0/...",
// "/usr/lorvat/..."), so the names and cuts below hold on the board and under a host root
// alike; U_FILE_sHostPath turns such a path into the one to open.
#pragma once
#include "lsvc/l_types.h"
#include <cstddef>
#include <string>

constexpr int U_FILE_NAME_BLOCK = 127; // bytes of the blocks the two calls below return

// The root of a device, ending in "/", in a new partition block the caller frees:
//   "mmc", n -> "/mnt/mmc<n>/"; "mvn", 0 -> "/usr/lorvat/"; "mvn", n -> "/usr/lorvat/data<n>/";
//   other, n -> "/usr/lorvat/<other><n>/". The unit character is '0' + numUnit.
// Null for a null device or a result that does not fit the block.
char* U_FILE_psCreateDeviceName(const char* psDevice, int numUnit);
// psDevice followed directly by psFileName in a new block; null when either is null or the
// result does not fit the block.
char* U_FILE_psComposeFileName(const char* psDevice, const char* psFileName);
// TRUE when the name ends in "." and the extension, letters compared without case; FALSE for
// an empty extension or a name not longer than it ("S00012.dat", "DAT" -> TRUE).
BOOLEAN U_FILE_bCheckExtension(const char* pcFileName, const char* pcExtension);
// Appends "." and the extension in place; FALSE (name unchanged) when the result would not
// fit the name's buffer of size bytes.
BOOLEAN U_FILE_bAddExtension(char* pcFileName, size_t size, const char* pcExtension);
// Copies the part after the last "/" (or the whole name without one) into pShortName of size
// bytes; FALSE (pShortName "" when size > 0) when it does not fit.
BOOLEAN U_FILE_bIsolateFileName(const char* pcFullName, char* pShortName, size_t size);
// Cuts a path to its mount point in place: a name not beginning with "/" stays; "/x..." other
// than "/mnt..." becomes "/"; "/mnt..." is cut after the first digit ("/mnt/mmc0/a" ->
// "/mnt/mmc0"), or stays whole without a digit.
void U_FILE_vMarkDeviceName(char* pFileName);

// The path to open for a path in the system's form: "/usr/lorvat/..." goes into the data
// directory (LORVAT_CWD), any other absolute path under the host root; relative paths stay.
std::string U_FILE_sHostPath(const char* pcSystemPath);

// Provisioned secrets (key sets, the link seed) live in files of the data directory that
// only their owner may read. One opener for all of them, with the same checks.
#pragma once
#include <cstdio>

// Opens pcName in the data directory for reading when it is a regular file, no symbolic
// link, owned by the effective user and neither readable nor writable by anyone else.
// Otherwise null, after one log line "<pcTag>: <pcWhat> <pcName> ..." giving the reason
// (missing, a link, not owner-only, unreadable); the contents are never logged.
// Example: U_SECRET_FILE_pOpen("link_seed.txt", "ipcrypt", "seed file").
FILE* U_SECRET_FILE_pOpen(const char* pcName, const char* pcTag, const char* pcWhat);

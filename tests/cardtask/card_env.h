// The SD card task of this test program on a host root of its own, with the NVRAM task: cards
// are directories put into and taken out of the slots as the host layer knows them.
#pragma once
#include "lsvc/l_types.h"
#include "support/dev_root.h"
#include <string>

extern DevRoot* g_pRoot;

// The card directory of slot 0 or 1 under the root ("dev/mmcblk0p1", "dev/mmcblk2p1").
std::string CardEnv_sCard(int slot);
// Lays out the card (files: relative name, contents), makes it read-only when asked, and lets
// the card task take it: returns once the insertion has run to CSD0/CSD1 TRUE.
bool CardEnv_bInsert(int slot, bool bReadOnly = false);
// Takes the card out and waits until the card task has unmounted it.
bool CardEnv_bRemove(int slot);
// Writes a file on the card directory of the slot (made as needed).
void CardEnv_vPut(int slot, const std::string& name, const std::string& bytes);
// CSD0 / CSD1 as the card task published it.
bool CardEnv_bPresent(int slot);

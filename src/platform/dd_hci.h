// The Bluetooth adapters through BlueZ's HCI calls, behind two functions that tests replace.
// No adapter (or no Bluetooth in the kernel) is an ordinary outcome: the calls fail.
#pragma once
#include "lsvc/l_types.h"

constexpr int DD_HCI_MAX_ADAPTERS = 16;

// What the device information of one adapter holds.
struct DD_HCI_ADAPTER
{
    U16 u16DevId;
    BOOLEAN bRaw;     // in raw mode (flag HCI_RAW)
    U8 au8Address[6]; // BlueZ order: byte 0 least significant (written last in the text form)
};

// The adapters whose information could be read, in the kernel's list order (at most nMax);
// -1 without an HCI socket, memory or a device list (one log line each).
int DD_HCI_nListAdapters(DD_HCI_ADAPTER* aAdapters, int nMax);
// Asks the adapter itself for its address (open, read with a 1000 ms limit, close); TRUE
// when read. Blocks the caller for that time.
BOOLEAN DD_HCI_bReadAddress(U16 u16DevId, U8 au8Address[6]);

// Test seam: the two calls go to pOps instead (null returns to BlueZ).
struct DD_HCI_OPS
{
    int (*pfListAdapters)(DD_HCI_ADAPTER* aAdapters, int nMax);
    BOOLEAN (*pfReadAddress)(U16 u16DevId, U8 au8Address[6]);
};
void DD_HCI_vSetOps(const DD_HCI_OPS* pOps);

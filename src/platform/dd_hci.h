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

// The signal strength of the connection to the peer (BlueZ order, as above) through the
// adapter that holds it (its connection list, at most 10 entries): open, connection info,
// read with a 1000 ms limit. FALSE with the failing step's text in *ppWhy ("Not connected.",
// "HCI device open failed", "Can't allocate memory", "Get connection info failed", "Read RSSI
// failed", "Can't get connection list"). Blocks the caller up to that limit.
BOOLEAN DD_HCI_bConnectionRssi(const U8 au8Peer[6], S8* ps8Rssi, const char** ppWhy);

// Test seam: the calls go to pOps instead (null returns to BlueZ; so does a null member).
struct DD_HCI_OPS
{
    int (*pfListAdapters)(DD_HCI_ADAPTER* aAdapters, int nMax);
    BOOLEAN (*pfReadAddress)(U16 u16DevId, U8 au8Address[6]);
    BOOLEAN (*pfConnectionRssi)(const U8 au8Peer[6], S8* ps8Rssi, const char** ppWhy);
};
void DD_HCI_vSetOps(const DD_HCI_OPS* pOps);

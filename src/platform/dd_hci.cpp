// The Bluetooth adapters through HCI calls, on the caller's thread: the factory test's link
// and the accessory identification's own address.
#include "platform/dd_hci.h"
#include "lsvc/l_utils.h"
#include <atomic>
#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Limit for one request to an adapter; the signal strength read uses it as well as the address
// read.
constexpr int READ_ADDRESS_LIMIT_MS = 1000;

std::atomic<const DD_HCI_OPS*> s_pOps{nullptr};

// Asks the kernel for its device list, then for the information of each device, and fills
// aAdapters from the front.
int prvListAdapters(DD_HCI_ADAPTER* aAdapters, int nMax)
{
    const int sock = socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_HCI);
    if (sock < 0)
    {
        log_me("Can't open HCI socket.");
        return -1;
    }
    // Stays -1 until the device list has been read, so a list without adapters gives 0 and a
    // failed step gives -1.
    int n = -1;
    // The request ends in an array without a size of its own, so room for its 16 entries is
    // allocated behind the header.
    auto* dl = static_cast<hci_dev_list_req*>(
        calloc(1, sizeof(hci_dev_list_req) + DD_HCI_MAX_ADAPTERS * sizeof(hci_dev_req)));
    if (!dl)
        log_me("Can't allocate memory");
    else
    {
        // On the way in dev_num is the room available; on return it is the number of entries
        // filled.
        dl->dev_num = DD_HCI_MAX_ADAPTERS;
        if (ioctl(sock, HCIGETDEVLIST, dl) < 0)
            log_me("Can't get device list");
        else
        {
            n = 0;
            const int count = dl->dev_num < DD_HCI_MAX_ADAPTERS ? dl->dev_num : DD_HCI_MAX_ADAPTERS;
            for (int i = 0; i < count && n < nMax; ++i)
            {
                hci_dev_info di;
                memset(&di, 0, sizeof di);
                di.dev_id = dl->dev_req[i].dev_id;
                // An adapter that gives no information is skipped without a gap: if the second of
                // three fails, the result is 2 and entries 0 and 1 are filled.
                if (ioctl(sock, HCIGETDEVINFO, &di) < 0) continue;
                DD_HCI_ADAPTER& a = aAdapters[n++];
                a.u16DevId = di.dev_id;
                a.bRaw = hci_test_bit(HCI_RAW, &di.flags) ? TRUE : FALSE;
                memcpy(a.au8Address, di.bdaddr.b, sizeof a.au8Address);
            }
        }
        free(dl);
    }
    close(sock);
    return n;
}

BOOLEAN prvReadAddress(U16 u16DevId, U8 au8Address[6])
{
    const int dd = hci_open_dev(u16DevId);
    if (dd < 0) return FALSE;
    bdaddr_t a;
    // The address goes into a local first, so au8Address changes only after a successful read.
    const bool ok = hci_read_bd_addr(dd, &a, READ_ADDRESS_LIMIT_MS) >= 0;
    hci_close_dev(dd);
    if (ok) memcpy(au8Address, a.b, 6);
    return ok ? TRUE : FALSE;
}
// The adapter (of those listed) with a connection to the peer; -1 with *ppWhy set otherwise.
int prvAdapterOf(const U8 au8Peer[6], const char** ppWhy)
{
    DD_HCI_ADAPTER a[DD_HCI_MAX_ADAPTERS];
    // Uses the public function rather than prvListAdapters, so a listing replaced by
    // DD_HCI_vSetOps counts here too.
    const int n = DD_HCI_nListAdapters(a, DD_HCI_MAX_ADAPTERS);
    *ppWhy = "Not connected.";
    // With no adapter, or a failed listing, no socket is opened and the reason stays "Not
    // connected."
    const int sock = n > 0 ? socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_HCI) : -1;
    if (sock < 0) return -1;
    constexpr int CONNECTIONS = 10;
    auto* cl = static_cast<hci_conn_list_req*>(
        calloc(1, sizeof(hci_conn_list_req) + CONNECTIONS * sizeof(hci_conn_info)));
    int found = -1;
    if (!cl) *ppWhy = "Can't allocate memory";
    for (int i = 0; cl && i < n && found < 0; ++i)
    {
        cl->dev_id = a[i].u16DevId;
        // The kernel overwrites conn_num with the number of connections it found, so the room must
        // be set again for each adapter.
        cl->conn_num = CONNECTIONS;
        if (ioctl(sock, HCIGETCONNLIST, cl) != 0)
        {
            *ppWhy = "Can't get connection list";
            // An unreadable list ends the search, and the caller gets this reason instead of "Not
            // connected."
            break;
        }
        for (int k = 0; k < cl->conn_num && k < CONNECTIONS; ++k)
            if (memcmp(cl->conn_info[k].bdaddr.b, au8Peer, 6) == 0) found = a[i].u16DevId;
    }
    free(cl);
    close(sock);
    return found;
}

// Finds the adapter that holds the peer, opens it, looks up the connection's handle and asks for
// the signal strength of that handle. Each failing step leaves its own text in *ppWhy.
BOOLEAN prvConnectionRssi(const U8 au8Peer[6], S8* ps8Rssi, const char** ppWhy)
{
    const int dev = prvAdapterOf(au8Peer, ppWhy);
    if (dev < 0) return FALSE;
    const int dd = hci_open_dev(dev);
    if (dd < 0)
    {
        *ppWhy = "HCI device open failed";
        return FALSE;
    }
    // Room for one hci_conn_info follows the request, because the kernel writes its answer
    // directly behind it.
    auto* cr = static_cast<hci_conn_info_req*>(calloc(1, sizeof(hci_conn_info_req) + sizeof(hci_conn_info)));
    bool ok = false;
    if (!cr)
        *ppWhy = "Can't allocate memory";
    else
    {
        // Peer address and link type together select the connection to look up.
        memcpy(cr->bdaddr.b, au8Peer, 6);
        cr->type = ACL_LINK;
        // This must come before the RSSI read, which names the connection by the handle returned
        // here. htobs puts that handle into Bluetooth's little-endian order.
        if (ioctl(dd, HCIGETCONNINFO, cr) < 0)
            *ppWhy = "Get connection info failed";
        else if (hci_read_rssi(dd, htobs(cr->conn_info->handle), ps8Rssi, READ_ADDRESS_LIMIT_MS) < 0)
            *ppWhy = "Read RSSI failed";
        else
            ok = true;
        free(cr);
    }
    hci_close_dev(dd);
    return ok ? TRUE : FALSE;
}
} // namespace

BOOLEAN DD_HCI_bConnectionRssi(const U8 au8Peer[6], S8* ps8Rssi, const char** ppWhy)
{
    const char* why = "";
    const DD_HCI_OPS* ops = s_pOps.load();
    // The fallback is decided per member, so a test can replace this call alone and keep the BlueZ
    // listing, or the reverse.
    const BOOLEAN ok = ops && ops->pfConnectionRssi ? ops->pfConnectionRssi(au8Peer, ps8Rssi, &why)
                                                    : prvConnectionRssi(au8Peer, ps8Rssi, &why);
    if (ppWhy) *ppWhy = why;
    return ok;
}

int DD_HCI_nListAdapters(DD_HCI_ADAPTER* aAdapters, int nMax)
{
    const DD_HCI_OPS* ops = s_pOps.load();
    return ops && ops->pfListAdapters ? ops->pfListAdapters(aAdapters, nMax)
                                      : prvListAdapters(aAdapters, nMax);
}

BOOLEAN DD_HCI_bReadAddress(U16 u16DevId, U8 au8Address[6])
{
    const DD_HCI_OPS* ops = s_pOps.load();
    return ops && ops->pfReadAddress ? ops->pfReadAddress(u16DevId, au8Address)
                                     : prvReadAddress(u16DevId, au8Address);
}

void DD_HCI_vSetOps(const DD_HCI_OPS* pOps)
{
    // The table is not copied and must stay valid until another one, or null, is set.
    s_pOps.store(pOps);
}

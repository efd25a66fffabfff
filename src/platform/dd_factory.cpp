// The factory test's Bluetooth link and i2c bus, on the in-line test task's thread (its t
// command's tests).
#include "platform/dd_factory.h"
#include "platform/dd_hci.h"
#include "lsvc/dd_root.h"
#include <atomic>
#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Null selects the real devices. Only the pointer is kept, so a table set here must outlive every
// call made through it.
std::atomic<const DD_FACTORY_OPS*> s_pOps{nullptr};

// Gives a connected stream socket that the caller must close, or -1 after a perror line.
int prvBtConnect(const char* pcAddress)
{
    sockaddr_rc addr{};
    addr.rc_family = AF_BLUETOOTH;
    addr.rc_channel = 1;
    if (str2ba(pcAddress, &addr.rc_bdaddr) != 0)
    {
        // str2ba reports a bad address by its result alone, so errno is set by hand for perror to
        // have a reason to print.
        errno = EINVAL;
        perror("Error connecting");
        return -1;
    }
    const int s = socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    {
        perror("Error connecting");
        // A failed socket and a failed connect both end here, and only the second leaves a
        // descriptor to close. perror runs first because close may change errno.
        if (s >= 0) close(s);
        return -1;
    }
    return s;
}

// Turns the text address into BlueZ byte order for the HCI layer, then widens the signed byte, so
// -60 stays -60. On failure *ps32Rssi is left untouched.
BOOLEAN prvBtRssi(const char* pcAddress, S32* ps32Rssi, const char** ppWhy)
{
    bdaddr_t a;
    if (str2ba(pcAddress, &a) != 0)
    {
        *ppWhy = "Not connected.";
        return FALSE;
    }
    S8 rssi = 0;
    if (!DD_HCI_bConnectionRssi(a.b, &rssi, ppWhy)) return FALSE;
    *ps32Rssi = rssi;
    return TRUE;
}

int prvBtWrite(int h, const U8* p, int n)
{
    return (int)write(h, p, (size_t)n);
}
int prvBtRead(int h, U8* p, int n)
{
    return (int)read(h, p, (size_t)n);
}
void prvClose(int h)
{
    // The -1 of a failed open may be passed in and is ignored.
    if (h >= 0) close(h);
}

int prvI2cOpen(void)
{
    return open(DD_ROOT_Path("/dev/i2c-1").c_str(), O_RDWR | O_CLOEXEC);
}
BOOLEAN prvI2cSelect(int h, U8 address)
{
    // I2C_SLAVE takes the address itself as its argument, not a pointer to it. The choice stays
    // with the handle, and prvI2cRead depends on it.
    return ioctl(h, I2C_SLAVE, (long)address) >= 0 ? TRUE : FALSE;
}
// The message carries its own chip address, so this transfer does not use the address chosen by
// prvI2cSelect.
BOOLEAN prvI2cWriteRegister(int h, U8 address, U8 reg)
{
    i2c_msg msg{};
    msg.addr = address;
    msg.flags = 0;
    msg.len = 1;
    msg.buf = &reg;
    i2c_rdwr_ioctl_data data{&msg, 1};
    return ioctl(h, I2C_RDWR, &data) >= 0 ? TRUE : FALSE;
}
int prvI2cRead(int h, U8* p, int n)
{
    return (int)read(h, p, (size_t)n);
}

// The entries are positional and must follow the member order of DD_FACTORY_OPS; prvClose serves
// both the link and the bus.
const DD_FACTORY_OPS s_real = {prvBtConnect, prvBtRssi,    prvBtWrite,          prvBtRead,  prvClose,
                               prvI2cOpen,   prvI2cSelect, prvI2cWriteRegister, prvI2cRead, prvClose};

// Loads the pointer once, so the null check and the call use the same table even if
// DD_FACTORY_vSetOps runs in between.
const DD_FACTORY_OPS& prvOps(void)
{
    const DD_FACTORY_OPS* o = s_pOps.load();
    return o ? *o : s_real;
}
} // namespace

int DD_FACTORY_nBtConnect(const char* pcAddress)
{
    return pcAddress ? prvOps().pfBtConnect(pcAddress) : -1;
}
BOOLEAN DD_FACTORY_bBtRssi(const char* pcAddress, S32* ps32Rssi, const char** ppWhy)
{
    // Starting from an empty text means *ppWhy is set even when a null argument skips the call,
    // and the callee can write its reason although the caller passed no ppWhy.
    const char* why = "";
    const BOOLEAN ok = pcAddress && ps32Rssi ? prvOps().pfBtRssi(pcAddress, ps32Rssi, &why) : FALSE;
    if (ppWhy) *ppWhy = why;
    return ok;
}
int DD_FACTORY_nBtWrite(int nHandle, const U8* pu8Data, int nSize)
{
    return prvOps().pfBtWrite(nHandle, pu8Data, nSize);
}
int DD_FACTORY_nBtRead(int nHandle, U8* pu8Data, int nSize)
{
    return prvOps().pfBtRead(nHandle, pu8Data, nSize);
}
void DD_FACTORY_vBtClose(int nHandle)
{
    prvOps().pfBtClose(nHandle);
}
int DD_FACTORY_nI2cOpen(void)
{
    return prvOps().pfI2cOpen();
}
BOOLEAN DD_FACTORY_bI2cSelect(int nHandle, U8 u8Address)
{
    return prvOps().pfI2cSelect(nHandle, u8Address);
}
BOOLEAN DD_FACTORY_bI2cWriteRegister(int nHandle, U8 u8Address, U8 u8Register)
{
    return prvOps().pfI2cWriteRegister(nHandle, u8Address, u8Register);
}
int DD_FACTORY_nI2cRead(int nHandle, U8* pu8Data, int nSize)
{
    return prvOps().pfI2cRead(nHandle, pu8Data, nSize);
}
void DD_FACTORY_vI2cClose(int nHandle)
{
    prvOps().pfI2cClose(nHandle);
}
void DD_FACTORY_vSetOps(const DD_FACTORY_OPS* pOps)
{
    s_pOps.store(pOps);
}

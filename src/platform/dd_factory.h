// The factory test's two devices a PC lacks, behind one small seam: the Bluetooth link to the
// test station's peer (RFCOMM channel 1; the adapter side goes through dd_hci.h) and the i2c
// bus of the authentication chip ("/dev/i2c-1"). Without them every call fails, which is
// the path the factory test then reports. Callers: the in-line test task.
#pragma once
#include "lsvc/l_types.h"

// A stream connected to the peer "00:11:22:33:44:55" on RFCOMM channel 1; its handle, or -1
// (reported with perror "Error connecting").
int DD_FACTORY_nBtConnect(const char* pcAddress);
// The connection's signal strength (dBm) through the adapter that holds it; FALSE with the
// failing step's text (see DD_HCI_bConnectionRssi).
BOOLEAN DD_FACTORY_bBtRssi(const char* pcAddress, S32* ps32Rssi, const char** ppWhy);
// Bytes written or read (read waits for what is there), -1 on failure.
int DD_FACTORY_nBtWrite(int nHandle, const U8* pu8Data, int nSize);
int DD_FACTORY_nBtRead(int nHandle, U8* pu8Data, int nSize);
void DD_FACTORY_vBtClose(int nHandle);

// The i2c bus, read-write: a handle or -1.
int DD_FACTORY_nI2cOpen(void);
// Addresses the chip (the I2C_SLAVE request); FALSE when refused.
BOOLEAN DD_FACTORY_bI2cSelect(int nHandle, U8 u8Address);
// One message {address, write, 1 byte: the register} (I2C_RDWR); FALSE when refused.
BOOLEAN DD_FACTORY_bI2cWriteRegister(int nHandle, U8 u8Address, U8 u8Register);
// Reads n bytes from the selected chip: the count read, -1 on failure.
int DD_FACTORY_nI2cRead(int nHandle, U8* pu8Data, int nSize);
void DD_FACTORY_vI2cClose(int nHandle);

// Test seam: every call goes to pOps instead (null returns to the devices).
struct DD_FACTORY_OPS
{
    int (*pfBtConnect)(const char* pcAddress);
    BOOLEAN (*pfBtRssi)(const char* pcAddress, S32* ps32Rssi, const char** ppWhy);
    int (*pfBtWrite)(int nHandle, const U8* pu8Data, int nSize);
    int (*pfBtRead)(int nHandle, U8* pu8Data, int nSize);
    void (*pfBtClose)(int nHandle);
    int (*pfI2cOpen)(void);
    BOOLEAN (*pfI2cSelect)(int nHandle, U8 u8Address);
    BOOLEAN (*pfI2cWriteRegister)(int nHandle, U8 u8Address, U8 u8Register);
    int (*pfI2cRead)(int nHandle, U8* pu8Data, int nSize);
    void (*pfI2cClose)(int nHandle);
};
void DD_FACTORY_vSetOps(const DD_FACTORY_OPS* pOps);

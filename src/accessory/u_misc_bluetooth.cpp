// The unit's identification answers for a phone-accessory link, read from the store and the
// model table on the caller's thread; nothing in this build calls them.
#include "accessory/u_misc_bluetooth.h"
#include "platform/dd_hci.h"
#include "system/h_database.h"
#include "system/version.h"
#include <cstdio>
#include <cstring>

namespace
{
constexpr char PROTOCOL_NAME[] = "com.dukar.reelvantabt";
constexpr char TRANSPORT_NAME[] = "Bluetooth";
constexpr int ANSWER_SIZE = 48;

U32 prvFetch(const char (&id)[5])
{
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(FCID(id), &v, nullptr, nullptr)) v = 0;
    return v;
}

// Appends one record (length, id, payload) to an answer; the running length in *pnLength.
void prvRecord(U8* pu8Answer, int* pnLength, U16 u16Id, const void* pvPayload, int nPayload)
{
    U8* r = pu8Answer + *pnLength;
    const int len = 4 + nPayload;
    r[0] = (U8)(len >> 8);
    r[1] = (U8)len;
    r[2] = (U8)(u16Id >> 8);
    r[3] = (U8)u16Id;
    if (nPayload > 0) memcpy(r + 4, pvPayload, (size_t)nPayload);
    *pnLength += len;
}
} // namespace

MODEL_TYPE U_MISC_BLUETOOTH_eFetchModelNumber(void)
{
    U32 v = 0;
    return H_DATABASE_bFetchU32(FCID("SMDL"), &v, nullptr, nullptr) ? (MODEL_TYPE)v : MODEL_DEFAULT;
}

const char* U_MISC_BLUETOOTH_pcFetchUnitName(void)
{
    return MODEL_pcFetchModelText(U_MISC_BLUETOOTH_eFetchModelNumber());
}

const char* U_MISC_BLUETOOTH_pcFetchModelName(void)
{
    return U_MISC_BLUETOOTH_pcFetchUnitName();
}

const char* U_MISC_BLUETOOTH_pcFetchManufacturerName(void)
{
    return "Brevanholt Group";
}

const char* U_MISC_BLUETOOTH_pcFetchSerialNumber(void)
{
    static char pcSN[15];
    snprintf(pcSN, sizeof pcSN, "%05u%02u%04u", (unsigned)prvFetch("SEDU"), (unsigned)prvFetch("SEIU"),
             (unsigned)prvFetch("SENU"));
    return pcSN;
}

const char* U_MISC_BLUETOOTH_pcFetchFirmwareVersion(void)
{
    return VERSION_pversion_infoGetCurrentVersion()->version;
}

const char* U_MISC_BLUETOOTH_pcFetchHardwareVersion(void)
{
    static char buffer[10];
    U32 v = 0;
    if (!H_DATABASE_bFetchU32(FCID("CREV"), &v, nullptr, nullptr)) return "1.0";
    if (v == 0) return "1.0.";
    snprintf(buffer, sizeof buffer, "%d", (int)v);
    return buffer;
}

const U8* U_MISC_BLUETOOTH_pu8FetchExternalAccessoryMessageIDs(int* iLength)
{
    static const U8 deviceExternalAccessoryMessageIDs[1] = {};
    *iLength = 0;
    return deviceExternalAccessoryMessageIDs;
}

const U8* U_MISC_BLUETOOTH_pu8FetchDeviceMessageIDs(int* iLength)
{
    static const U8 deviceMessageIDs[] = {0xEA, 0x00, 0xEA, 0x01};
    *iLength = (int)sizeof deviceMessageIDs;
    return deviceMessageIDs;
}

const U8* U_MISC_BLUETOOTH_pu8FetchPowerProvidingCapability(int* iLength)
{
    static const U8 powerProvidingCapability[] = {0x00};
    *iLength = (int)sizeof powerProvidingCapability;
    return powerProvidingCapability;
}

const U8* U_MISC_BLUETOOTH_pu8MaximumCurrentDrawnFromDevice(int* iLength)
{
    static const U8 maximumCurrentDrawnFromDevice[] = {0x00, 0x00};
    *iLength = (int)sizeof maximumCurrentDrawnFromDevice;
    return maximumCurrentDrawnFromDevice;
}

const U8* U_MISC_BLUETOOTH_pu8SupportedExternalAccessoryProtocol(int* iLength)
{
    static U8 buffer[ANSWER_SIZE];
    const U8 identifier = 1, matchAction = 0;
    *iLength = 0;
    prvRecord(buffer, iLength, 0, &identifier, 1);
    prvRecord(buffer, iLength, 1, PROTOCOL_NAME, (int)sizeof PROTOCOL_NAME);
    prvRecord(buffer, iLength, 2, &matchAction, 1);
    return buffer;
}

const char* U_MISC_BLUETOOTH_pcFetchCurrentLanguage(void)
{
    return "en";
}

const char* U_MISC_BLUETOOTH_pcFetchSupportedLanguages(void)
{
    return "en";
}

const U8* U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(int* iLength)
{
    static U8 buffer[ANSWER_SIZE];
    const U8 component[] = {0x00, 0x01};
    U8 address[6];
    (void)U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(address);
    *iLength = 0;
    prvRecord(buffer, iLength, 0, component, (int)sizeof component);
    prvRecord(buffer, iLength, 1, TRANSPORT_NAME, (int)sizeof TRANSPORT_NAME);
    prvRecord(buffer, iLength, 2, nullptr, 0);
    prvRecord(buffer, iLength, 3, address, (int)sizeof address);
    return buffer;
}

BOOLEAN U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(U8* buffer)
{
    DD_HCI_ADAPTER adapters[DD_HCI_MAX_ADAPTERS];
    const int n = DD_HCI_nListAdapters(adapters, DD_HCI_MAX_ADAPTERS);
    memset(buffer, 0, 6);
    if (n <= 0) return FALSE;
    // The last adapter's; one in raw mode may not know its address until asked.
    DD_HCI_ADAPTER& a = adapters[n - 1];
    static const U8 zero[6] = {};
    if (a.bRaw && memcmp(a.au8Address, zero, sizeof zero) == 0)
        (void)DD_HCI_bReadAddress(a.u16DevId, a.au8Address);
    for (int k = 0; k < 6; ++k)
        buffer[k] = a.au8Address[5 - k]; // most significant first
    return TRUE;
}

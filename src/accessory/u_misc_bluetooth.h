// The answers a phone-accessory link gives when the phone asks the unit to identify itself:
// who it is, what it offers and how it is reached. Texts are zero-terminated 8-bit strings
// (the firmware version is in the current language's string form); byte strings come with
// their length in *iLength. Answers in static storage are rebuilt on every call and stay
// valid until the next call of the same function: one caller at a time. Nothing in this
// build calls these.
//
// Protocol and transport answers are records: bytes 0-1 the record length (big-endian, the
// 4 header bytes included), 2-3 the parameter id (0, 1, 2, ...), then the payload.
#pragma once
#include "lsvc/l_types.h"
#include "system/model.h"

// SMDL, or the default model id without it.
MODEL_TYPE U_MISC_BLUETOOTH_eFetchModelNumber(void);
// The model table's text of that id (both names are the same text).
const char* U_MISC_BLUETOOTH_pcFetchUnitName(void);
const char* U_MISC_BLUETOOTH_pcFetchModelName(void);
const char* U_MISC_BLUETOOTH_pcFetchManufacturerName(void);
// "%05u%02u%04u" of SEDU, SEIU and SENU (0 for a missing one), cut to 14 characters.
const char* U_MISC_BLUETOOTH_pcFetchSerialNumber(void);
const char* U_MISC_BLUETOOTH_pcFetchFirmwareVersion(void);
// From CREV: "1.0" without it, "1.0." for 0, else the number.
const char* U_MISC_BLUETOOTH_pcFetchHardwareVersion(void);
const U8* U_MISC_BLUETOOTH_pu8FetchExternalAccessoryMessageIDs(int* iLength); // none, 0
const U8* U_MISC_BLUETOOTH_pu8FetchDeviceMessageIDs(int* iLength);            // EA 00 EA 01, 4
const U8* U_MISC_BLUETOOTH_pu8FetchPowerProvidingCapability(int* iLength);    // 00, 1
const U8* U_MISC_BLUETOOTH_pu8MaximumCurrentDrawnFromDevice(int* iLength);    // 00 00, 2
// Records 0 (identifier 1), 1 (the phone app's protocol name and a 0 byte), 2 (match
// action 0): 36 bytes.
const U8* U_MISC_BLUETOOTH_pu8SupportedExternalAccessoryProtocol(int* iLength);
const char* U_MISC_BLUETOOTH_pcFetchCurrentLanguage(void);
const char* U_MISC_BLUETOOTH_pcFetchSupportedLanguages(void);
// Records 0 (component 1), 1 ("Bluetooth" and a 0 byte), 2 (empty), 3 (the own adapter
// address, most significant byte first; zero without an adapter): 34 bytes.
const U8* U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(int* iLength);
// The own adapter's address into buffer (6 bytes, most significant first): the last adapter
// whose information could be read, a raw-mode one with an all-zero address asked directly.
// FALSE, and six zero bytes, when there is no adapter.
BOOLEAN U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(U8* buffer);

// The phone-accessory answers: identity texts from the store, the constant byte strings, the
// protocol and transport records, and the own adapter address through a fake HCI.
#include "accessory/u_misc_bluetooth.h"
#include "platform/dd_hci.h"
#include "system/h_database.h"
#include "system/version.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// State of the fake HCI. Its operations are plain functions without a context argument, so the
// tests steer them through these variables, which SetUp resets.
std::vector<DD_HCI_ADAPTER> s_adapters;
// Makes the listing itself fail with -1, unlike an empty s_adapters, where it succeeds with 0
// devices.
bool s_bNoAdapter = false;
int s_nDirectReads = 0;

int prvList(DD_HCI_ADAPTER* a, int nMax)
{
    if (s_bNoAdapter) return -1;
    int n = 0;
    // Entries beyond the caller's room are dropped, and the count returned is that of the entries
    // written.
    for (const DD_HCI_ADAPTER& x : s_adapters)
        if (n < nMax) a[n++] = x;
    return n;
}
BOOLEAN prvRead(U16, U8 au8Address[6])
{
    ++s_nDirectReads;
    // Lowest byte first, as in the adapter list, so the reader has to reverse it.
    const U8 direct[6] = {0x06, 0x05, 0x04, 0x03, 0x02, 0x01}; // 01:02:03:04:05:06
    memcpy(au8Address, direct, 6);
    return TRUE;
}
const DD_HCI_OPS s_fake = {prvList, prvRead, nullptr};

class MiscBluetooth : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        DD_HCI_vSetOps(&s_fake);
        s_adapters.clear();
        s_bNoAdapter = false;
        s_nDirectReads = 0;
    }
    // Null puts the BlueZ operations back, so the fake does not reach into other tests.
    void TearDown() override { DD_HCI_vSetOps(nullptr); }
};

// 00:11:22:33:44:55 in BlueZ's byte order.
DD_HCI_ADAPTER Adapter(U16 id, bool raw, U8 last)
{
    // With last = 0x55 the stored bytes are 55 44 33 22 11 00, the reverse of the written address.
    DD_HCI_ADAPTER a = {id, raw ? TRUE : FALSE, {last, 0x44, 0x33, 0x22, 0x11, 0x00}};
    return a;
}

std::vector<U8> Bytes(const U8* p, int n)
{
    // A vector lets EXPECT_EQ compare the contents and not the pointers.
    return std::vector<U8>(p, p + n);
}

TEST_F(MiscBluetooth, TransportAnswerEndsWithTheOwnAddress)
{
    // The addresses differ in their last byte, so the answer tells which adapter was taken: the
    // second, ending in 0x55.
    s_adapters = {Adapter(0, false, 0x99), Adapter(1, false, 0x55)};
    int n = -1;
    const std::vector<U8> t = Bytes(U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(&n), 34);
    EXPECT_EQ(n, 34);
    // Four records, each led by a two-byte length that counts itself and a two-byte number. Their
    // lengths are 6, 14 (4 + "Bluetooth" and its zero), 4 (no content) and 10 (4 + the address),
    // which makes 34. The address is sent highest byte first.
    const std::vector<U8> want = {0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0E, 0x00, 0x01, 'B',  'l',
                                  'u',  'e',  't',  'o',  'o',  't',  'h',  0x00, 0x00, 0x04, 0x00, 0x02,
                                  0x00, 0x0A, 0x00, 0x03, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(t, want);
    EXPECT_EQ(s_nDirectReads, 0);

    // A raw-mode adapter without an address is asked for it.
    s_adapters = {Adapter(2, true, 0x55)};
    // The zero address in the list is what brings on the direct read.
    memset(s_adapters[0].au8Address, 0, 6);
    U8 mac[6];
    EXPECT_TRUE(U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(mac));
    EXPECT_EQ(Bytes(mac, 6), (std::vector<U8>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s_nDirectReads, 1);
    // A raw-mode adapter that knows its address is not.
    s_adapters = {Adapter(3, true, 0x77)};
    EXPECT_TRUE(U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(mac));
    EXPECT_EQ(mac[5], 0x77);
    // The count is still 1, so 0x77 came from the list.
    EXPECT_EQ(s_nDirectReads, 1);
}

TEST_F(MiscBluetooth, NoAdapterGivesFalseAndAZeroAddress)
{
    for (bool noList : {true, false}) // no socket or list; a list without devices
    {
        SCOPED_TRACE(noList);
        s_bNoAdapter = noList;
        U8 mac[6];
        // The filling shows that a failed fetch writes zeros and does not leave the caller's bytes
        // alone.
        memset(mac, 0xAA, sizeof mac);
        EXPECT_FALSE(U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(mac));
        EXPECT_EQ(Bytes(mac, 6), std::vector<U8>(6, 0));
        int n = 0;
        const U8* t = U_MISC_BLUETOOTH_pu8BluetoothTransportComponent(&n);
        EXPECT_EQ(n, 34);
        // The address record starts at 6 + 14 + 4 = 24. It keeps its length of 10 when no address
        // is known, so the size of the answer does not depend on the adapter.
        EXPECT_EQ(Bytes(t + 24, 10), (std::vector<U8>{0x00, 0x0A, 0x00, 0x03, 0, 0, 0, 0, 0, 0}));
    }
    // BlueZ itself: without an adapter the same answer (the host may have one).
    DD_HCI_vSetOps(nullptr);
    U8 mac[6];
    // The result depends on the machine running the test, so just the failing case can be checked.
    if (!U_MISC_BLUETOOTH_bFetchMyBluetoothMACAddress(mac))
    {
        EXPECT_EQ(Bytes(mac, 6), std::vector<U8>(6, 0));
    }
}

TEST_F(MiscBluetooth, ProtocolAnswerAndConstantStrings)
{
    int n = 0;
    const U8* p = U_MISC_BLUETOOTH_pu8SupportedExternalAccessoryProtocol(&n);
    ASSERT_EQ(n, 36);
    // The middle record has length 0x1A = 26: four bytes of head, 21 characters and a closing
    // zero. With a record of five bytes on either side the answer has 36. The first zero pushed
    // after the name is its terminator.
    std::vector<U8> want = {0x00, 0x05, 0x00, 0x00, 0x01, 0x00, 0x1A, 0x00, 0x01};
    for (char c : std::string("com.dukar.reelvantabt"))
        want.push_back((U8)c);
    for (U8 b : {0x00, 0x00, 0x05, 0x00, 0x02, 0x00})
        want.push_back(b);
    EXPECT_EQ(Bytes(p, n), want);

    p = U_MISC_BLUETOOTH_pu8FetchDeviceMessageIDs(&n);
    EXPECT_EQ(Bytes(p, n), (std::vector<U8>{0xEA, 0x00, 0xEA, 0x01}));
    // Preset to -1, so the 0 below proves that the count was written.
    n = -1;
    (void)U_MISC_BLUETOOTH_pu8FetchExternalAccessoryMessageIDs(&n);
    EXPECT_EQ(n, 0);
    p = U_MISC_BLUETOOTH_pu8FetchPowerProvidingCapability(&n);
    EXPECT_EQ(Bytes(p, n), std::vector<U8>{0x00});
    p = U_MISC_BLUETOOTH_pu8MaximumCurrentDrawnFromDevice(&n);
    EXPECT_EQ(Bytes(p, n), (std::vector<U8>{0x00, 0x00}));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchManufacturerName(), "Brevanholt Group");
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchCurrentLanguage(), "en");
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchSupportedLanguages(), "en");
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchFirmwareVersion(),
                 VERSION_pversion_infoGetCurrentVersion()->version);
}

// The array reference takes exactly four characters and their terminator; an id of another length
// does not compile.
void Set(const char (&id)[5], U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

TEST_F(MiscBluetooth, IdentityTextsFromTheStore)
{
    // The defaults show only while the entries are absent, so values left by earlier tests are
    // removed first.
    for (FOURCHARID id : {FCID("CREV"), FCID("SMDL"), FCID("SEDU"), FCID("SEIU"), FCID("SENU")})
        H_DATABASE_vDeleteEntry(id);
    EXPECT_EQ(U_MISC_BLUETOOTH_eFetchModelNumber(), MODEL_DEFAULT);
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchUnitName(), MODEL_pcFetchModelText(MODEL_DEFAULT));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchModelName(), MODEL_pcFetchModelText(MODEL_DEFAULT));
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchSerialNumber(), "00000000000");
    const struct
    {
        bool bSet;
        U32 v;
        // An absent revision and a stored 0 differ: the first reads "1.0", the second "1.0." with
        // a closing dot. Other values are plain decimal.
        const char* text;
    } revs[] = {{false, 0, "1.0"}, {true, 0, "1.0."}, {true, 12, "12"}, {true, 123456789, "123456789"}};
    for (const auto& r : revs)
    {
        if (r.bSet)
            Set("CREV", r.v);
        else
            H_DATABASE_vDeleteEntry(FCID("CREV"));
        EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchHardwareVersion(), r.text) << r.v;
    }
    Set("SEDU", 123);
    Set("SEIU", 4);
    Set("SENU", 56);
    // Five, two and four digits, filled with zeros: 00123, 04 and 0056.
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchSerialNumber(), "00123040056");
    // Values wider than the format: cut to the 14 characters the text holds.
    Set("SEDU", 4000000000u);
    Set("SENU", 4000000000u);
    // Uncut, the parts are 4000000000, 04 and 4000000000; the first 14 characters take in just the
    // 40 of the last.
    EXPECT_STREQ(U_MISC_BLUETOOTH_pcFetchSerialNumber(), "40000000000440");
    Set("SMDL", MODEL_TAVIX7_GPS_OEM);
    EXPECT_EQ(U_MISC_BLUETOOTH_eFetchModelNumber(), MODEL_TAVIX7_GPS_OEM);
    for (FOURCHARID id : {FCID("CREV"), FCID("SMDL"), FCID("SEDU"), FCID("SEIU"), FCID("SENU")})
        H_DATABASE_vDeleteEntry(id);
}
} // namespace

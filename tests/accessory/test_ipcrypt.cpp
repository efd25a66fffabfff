// The link cipher: its provisioned seed file and refusals, the chaining against OpenSSL,
// the authentication record, and the envelope's sizes, counter, fill and refusals.
#include "accessory/u_aes.h"
#include "accessory/u_ipcrypt.h"
#include "support/temp_dirs.h"
#include "lsvc/h_memory.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const std::string SEED = "00112233445566778899aabbccddeeff0f1e2d3c4b5a69788796a5b4c3d2e1f0";
const U8 DATA_KEY[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::string SeedPath(void)
{
    return TempDirs_sData() + "/link_seed.txt";
}
void WriteSeed(const std::string& text, mode_t mode)
{
    (void)unlink(SeedPath().c_str());
    FILE* f = fopen(SeedPath().c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
    chmod(SeedPath().c_str(), mode);
    U_IPCRYPT_vForgetSeed();
}
void Provision(void)
{
    WriteSeed(SEED + "\n", 0600);
    ASSERT_TRUE(U_IPCRYPT_bInit());
    ASSERT_TRUE(U_IPCRYPT_bSetDataKey(DATA_KEY));
}

// A payload type of plain bytes.
struct Bytes
{
    std::vector<U8> v;
    bool bFailSerialize = false;
};
int prvLength(void* s, const G_DATA_TYPE*)
{
    return (int)static_cast<Bytes*>(s)->v.size();
}
int prvSerialize(void* s, void** pp, int* pnRemaining, int* pnSize, const G_DATA_TYPE*)
{
    const Bytes* b = static_cast<Bytes*>(s);
    if (b->bFailSerialize) return -7;
    if ((int)b->v.size() > *pnRemaining) return -8;
    if (!b->v.empty()) memcpy(*pp, b->v.data(), b->v.size());
    *pnSize = (int)b->v.size();
    return (int)b->v.size();
}
int prvDeserialize(void** pps, void* p, int* pnRemaining, int* pnSize, const G_DATA_TYPE*)
{
    auto* b = new Bytes;
    const U8* u = static_cast<const U8*>(p);
    b->v.assign(u, u + *pnRemaining);
    *pps = b;
    *pnSize = *pnRemaining;
    return *pnRemaining;
}
int prvDeallocate(void* s, BOOLEAN, const G_DATA_TYPE*)
{
    delete static_cast<Bytes*>(s);
    return 0;
}
G_DATA_TYPE s_payloadType = {
    "bytes",        G_DF_BUFFER, G_DU_NONE,     1,       nullptr, nullptr, 0,       1,      prvSerialize,
    prvDeserialize, prvLength,   prvDeallocate, nullptr, nullptr, nullptr, nullptr, nullptr};
const G_DATA_TYPE* s_members[] = {&s_payloadType};
G_DATA_TYPE s_envelopeType = {"envelope",
                              G_DF_CUSTOM,
                              G_DU_NONE,
                              1,
                              nullptr,
                              nullptr,
                              0,
                              1,
                              U_IPCRYPT_nGmsgSerializer,
                              U_IPCRYPT_nGmsgDeserializer,
                              U_IPCRYPT_nGmsgLength,
                              U_IPCRYPT_nGmsgDeallocator,
                              U_IPCRYPT_nGmsgAlignment,
                              nullptr,
                              nullptr,
                              nullptr,
                              s_members};

Bytes Payload(size_t n)
{
    Bytes b;
    for (size_t i = 0; i < n; ++i)
        b.v.push_back((U8)(0xA0 + i));
    return b;
}

// Serialises into a new block; the envelope's bytes (empty on failure, rc in *pRc).
std::vector<U8> Seal(Bytes& b, int* pRc = nullptr)
{
    void* out = nullptr;
    int remaining = 0, size = 0;
    const int rc = U_IPCRYPT_nGmsgSerializer(&b, &out, &remaining, &size, &s_envelopeType);
    if (pRc) *pRc = rc;
    std::vector<U8> v;
    if (rc > 0)
    {
        EXPECT_EQ(size, rc);
        EXPECT_EQ(remaining, rc);
        v.assign(static_cast<U8*>(out), static_cast<U8*>(out) + rc);
    }
    H_MEMORY_vFree(out);
    return v;
}

// Opens an envelope of n bytes (the first n of v); the payload or rc.
int Open(std::vector<U8> v, int n, std::vector<U8>* pPayload)
{
    void* s = nullptr;
    int remaining = n, size = 0;
    const int rc = U_IPCRYPT_nGmsgDeserializer(&s, v.data(), &remaining, &size, &s_envelopeType);
    if (rc >= 0 && s)
    {
        *pPayload = static_cast<Bytes*>(s)->v;
        EXPECT_EQ(U_IPCRYPT_nGmsgDeallocator(s, TRUE, &s_envelopeType), 0);
    }
    return rc;
}

TEST(IpcryptSeed, RefusedSeedFilesLeaveTheModuleNotReady)
{
    const std::string good = TempDirs_sData() + "/elsewhere.txt";
    const struct
    {
        const char* what;
        const char* log;
    } cases[] = {
        {"absent", "ipcrypt: no seed file link_seed.txt"},
        {"mode 0644", "ipcrypt: seed file link_seed.txt is not owner-only, refused"},
        {"a symlink", "ipcrypt: seed file link_seed.txt is a link, refused"},
        {"63 digits", "ipcrypt: seed file link_seed.txt is not 64 hex digits, refused"},
        {"not hex", "ipcrypt: seed file link_seed.txt is not 64 hex digits, refused"},
        {"two lines", "ipcrypt: seed file link_seed.txt is not 64 hex digits, refused"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string w = c.what;
        if (w == "absent")
        {
            (void)unlink(SeedPath().c_str());
            U_IPCRYPT_vForgetSeed();
        }
        else if (w == "mode 0644")
            WriteSeed(SEED, 0644);
        else if (w == "a symlink")
        {
            WriteSeed(SEED, 0600);
            ASSERT_EQ(rename(SeedPath().c_str(), good.c_str()), 0);
            ASSERT_EQ(symlink(good.c_str(), SeedPath().c_str()), 0);
        }
        else if (w == "63 digits")
            WriteSeed(SEED.substr(1), 0600);
        else if (w == "not hex")
            WriteSeed("g" + SEED.substr(1), 0600);
        else
            WriteSeed(SEED + "\n" + SEED + "\n", 0600);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(U_IPCRYPT_bInit());
        EXPECT_FALSE(U_IPCRYPT_bSetDataKey(DATA_KEY));
        IPCRYPT_AUTH rec, before;
        memset(&rec, 0x5A, sizeof rec);
        before = rec;
        EXPECT_FALSE(U_IPCRYPT_bEncryptAuth(&rec));
        EXPECT_FALSE(U_IPCRYPT_bDecryptAuth(&rec));
        EXPECT_EQ(memcmp(&rec, &before, sizeof rec), 0);
        U8 resp[16];
        EXPECT_FALSE(U_IPCRYPT_bCalculateResponse(resp, rec.au8Chal));
        Bytes b = Payload(4);
        int rc = 0;
        EXPECT_TRUE(Seal(b, &rc).empty());
        EXPECT_EQ(rc, U_IPCRYPT_ERR_NOT_READY);
        const std::string out = testing::internal::GetCapturedStdout();
        // One line, the reason only.
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        size_t lines = 0;
        for (size_t at = out.find("ipcrypt:"); at != std::string::npos; at = out.find("ipcrypt:", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << out;
        EXPECT_EQ(out.find("00112233"), std::string::npos);
        (void)unlink(SeedPath().c_str());
        (void)unlink(good.c_str());
    }
}

TEST(IpcryptSeed, AProvisionedSeedCiphersTheAuthenticationRecord)
{
    Provision();
    IPCRYPT_AUTH rec;
    for (size_t i = 0; i < sizeof rec; ++i)
        reinterpret_cast<U8*>(&rec)[i] = (U8)(i * 7);
    const IPCRYPT_AUTH plain = rec;
    ASSERT_TRUE(U_IPCRYPT_bEncryptAuth(&rec));
    EXPECT_NE(memcmp(&rec, &plain, sizeof rec), 0);
    IPCRYPT_AUTH again = plain;
    ASSERT_TRUE(U_IPCRYPT_bEncryptAuth(&again));
    EXPECT_EQ(memcmp(&rec, &again, sizeof rec), 0);
    ASSERT_TRUE(U_IPCRYPT_bDecryptAuth(&rec));
    EXPECT_EQ(memcmp(&rec, &plain, sizeof rec), 0);
    // The response is one block under the data key.
    U32 rk[44];
    const int rounds = U_AES_nSetupEncrypt(rk, DATA_KEY, 128);
    U8 resp[16], want[16];
    ASSERT_TRUE(U_IPCRYPT_bCalculateResponse(resp, plain.au8Chal));
    U_AES_vEncrypt(rk, rounds, plain.au8Chal, want);
    EXPECT_EQ(memcmp(resp, want, 16), 0);
}

TEST(IpcryptChain, TwoBlocksEqualOpensslCbcWithAZeroStart)
{
    U8 data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = (U8)(0x30 + i);
    const std::string in = TempDirs_sData() + "/cbc_in.bin", out = TempDirs_sData() + "/cbc_out.bin";
    FILE* f = fopen(in.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(data, 1, sizeof data, f);
    fclose(f);
    const std::string cmd = "openssl enc -aes-128-cbc -nopad -K 000102030405060708090a0b0c0d0e0f -iv "
                            "00000000000000000000000000000000 -in '" +
                            in + "' -out '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    U8 expected[32];
    f = fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fread(expected, 1, sizeof expected, f), sizeof expected);
    fclose(f);

    U32 ek[44], dk[44];
    const int rounds = U_AES_nSetupEncrypt(ek, DATA_KEY, 128);
    ASSERT_EQ(U_AES_nSetupDecrypt(dk, DATA_KEY, 128), rounds);
    U8 work[32];
    memcpy(work, data, sizeof work);
    U_IPCRYPT_vChainEncrypt(work, sizeof work, ek, rounds);
    EXPECT_EQ(memcmp(work, expected, sizeof work), 0);
    // One block is plain AES.
    U8 one[16];
    U_AES_vEncrypt(ek, rounds, data, one);
    EXPECT_EQ(memcmp(one, expected, 16), 0);
    U_IPCRYPT_vChainDecrypt(work, sizeof work, dk, rounds);
    EXPECT_EQ(memcmp(work, data, sizeof work), 0);
    // A length of 0 does nothing; 17 bytes are two blocks.
    U_IPCRYPT_vChainEncrypt(work, 0, ek, rounds);
    EXPECT_EQ(memcmp(work, data, sizeof work), 0);
    U_IPCRYPT_vChainEncrypt(work, 17, ek, rounds);
    EXPECT_EQ(memcmp(work, expected, sizeof work), 0);
}

TEST(IpcryptEnvelope, SizesRoundTripsAndTheCounter)
{
    Provision();
    for (const auto& c : {std::pair<size_t, size_t>{0, 32}, {14, 32}, {15, 48}, {30, 48}, {31, 64}})
    {
        SCOPED_TRACE(c.first);
        Bytes b = Payload(c.first);
        const std::vector<U8> env = Seal(b);
        ASSERT_EQ(env.size(), c.second);
        std::vector<U8> back;
        EXPECT_EQ(Open(env, (int)env.size(), &back), (int)c.first);
        EXPECT_EQ(back, b.v);
    }

    // The counter: bytes 0-3 little-endian + 11 (wrapping), the rest kept; the fill is the
    // old vector at its place in the last block.
    U8 iv[16] = {0xF8, 0xFF, 0xFF, 0xFF, 0x40, 0x41, 0x42, 0x43,
                 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B};
    U_IPCRYPT_vSetIVector(iv);
    Bytes b = Payload(5);
    std::vector<U8> env = Seal(b);
    ASSERT_EQ(env.size(), 32u);
    U32 dk[44];
    const int rounds = U_AES_nSetupDecrypt(dk, DATA_KEY, 128);
    U_IPCRYPT_vChainDecrypt(env.data(), 32, dk, rounds);
    const U8 newIv[16] = {0x03, 0x00, 0x00, 0x00, 0x40, 0x41, 0x42, 0x43,
                          0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B};
    EXPECT_EQ(memcmp(env.data(), newIv, 16), 0);
    EXPECT_EQ(env[16], 5);
    EXPECT_EQ(env[17], 0);
    for (int k = 18 + 5; k < 32; ++k)
        EXPECT_EQ(env[(size_t)k], iv[k - 16]) << k;
    // A second message counts on from the new vector.
    std::vector<U8> next = Seal(b);
    U_IPCRYPT_vChainDecrypt(next.data(), 32, dk, rounds);
    EXPECT_EQ(next[0], 3 + 11);
    // Each byte of the count in its place: 0x40302010 + 11.
    const U8 counted[16] = {0x10, 0x20, 0x30, 0x40, 0x40, 0x41, 0x42, 0x43,
                            0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B};
    U_IPCRYPT_vSetIVector(counted);
    std::vector<U8> third = Seal(b);
    U_IPCRYPT_vChainDecrypt(third.data(), 32, dk, rounds);
    EXPECT_EQ(std::vector<U8>(third.begin(), third.begin() + 4), (std::vector<U8>{0x1B, 0x20, 0x30, 0x40}));
}

TEST(IpcryptEnvelope, RefusedLengthsShortBuffersAndFailingPayloads)
{
    Provision();
    Bytes b = Payload(10);
    std::vector<U8> env = Seal(b);
    ASSERT_EQ(env.size(), 32u);
    std::vector<U8> back;
    for (int n : {16, 31, 33, 0})
        EXPECT_EQ(Open(env, n, &back), U_IPCRYPT_ERR_REFUSED) << n;
    // A missing buffer, length or payload type is refused, not followed.
    {
        void* s = nullptr;
        int n = 32, size = 0;
        EXPECT_EQ(U_IPCRYPT_nGmsgDeserializer(&s, nullptr, &n, &size, &s_envelopeType),
                  U_IPCRYPT_ERR_REFUSED);
        EXPECT_EQ(U_IPCRYPT_nGmsgDeserializer(&s, env.data(), nullptr, &size, &s_envelopeType),
                  U_IPCRYPT_ERR_REFUSED);
        EXPECT_EQ(U_IPCRYPT_nGmsgDeserializer(&s, env.data(), &n, &size, nullptr), U_IPCRYPT_ERR_REFUSED);
    }
    // Blocks behind the envelope are ignored.
    std::vector<U8> longer = env;
    longer.resize(64, 0xEE);
    ASSERT_EQ(Open(longer, 64, &back), 10);
    EXPECT_EQ(back, b.v);
    // A length field beyond the room.
    std::vector<U8> bad(32, 0);
    U32 ek[44];
    const int rounds = U_AES_nSetupEncrypt(ek, DATA_KEY, 128);
    bad[16] = 15; // 15 > 32 - 18
    U_IPCRYPT_vChainEncrypt(bad.data(), 32, ek, rounds);
    EXPECT_EQ(Open(bad, 32, &back), U_IPCRYPT_ERR_REFUSED);

    // The caller's buffer: one byte short is refused and untouched; a larger one keeps its room.
    std::vector<U8> room(48, 0x77);
    void* p = room.data();
    int remaining = 31, size = 99;
    EXPECT_EQ(U_IPCRYPT_nGmsgSerializer(&b, &p, &remaining, &size, &s_envelopeType),
              U_IPCRYPT_ERR_SHORT_BUFFER);
    EXPECT_EQ(size, 99);
    EXPECT_EQ(room, std::vector<U8>(48, 0x77));
    remaining = 48;
    EXPECT_EQ(U_IPCRYPT_nGmsgSerializer(&b, &p, &remaining, &size, &s_envelopeType), 32);
    EXPECT_EQ(remaining, 48);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(p, room.data());

    // A failing payload: its result, no block left behind, the counter unchanged.
    U8 iv[16] = {1};
    U_IPCRYPT_vSetIVector(iv);
    b.bFailSerialize = true;
    p = nullptr;
    EXPECT_EQ(U_IPCRYPT_nGmsgSerializer(&b, &p, &remaining, &size, &s_envelopeType), -7);
    EXPECT_EQ(p, nullptr);
    b.bFailSerialize = false;
    env = Seal(b);
    U32 dk[44];
    (void)U_AES_nSetupDecrypt(dk, DATA_KEY, 128);
    U_IPCRYPT_vChainDecrypt(env.data(), 32, dk, rounds);
    EXPECT_EQ(env[0], 1 + 11);

    // The length field has 16 bits: a larger payload is refused.
    Bytes big;
    big.v.resize(65536);
    int rc = 0;
    EXPECT_TRUE(Seal(big, &rc).empty());
    EXPECT_EQ(rc, U_IPCRYPT_ERR_REFUSED);
    EXPECT_EQ(U_IPCRYPT_nGmsgLength(&b, &s_envelopeType), -1);
    EXPECT_EQ(U_IPCRYPT_nGmsgAlignment(ALIGN_MEMORY, &s_envelopeType), -1);
}
} // namespace

// The accessory link cipher: keys from the provisioned seed, block chaining and the envelope.
// One task at a time, on its thread; nothing in this build calls it.
#include "accessory/u_ipcrypt.h"
#include "accessory/u_aes.h"
#include "accessory/u_secret_file.h"
#include "lsvc/l_utils.h"
#include "lsvc/h_memory.h"
#include "platform/u_hex.h"
#include <cctype>
#include <array>
#include <cstring>
#include <mutex>

namespace
{
constexpr const char* SEED_FILE = "link_seed.txt";
constexpr int SEED_BYTES = 32;
constexpr int BLOCK = 16;
constexpr int ENVELOPE_HEAD = 18; // vector and length
constexpr int ENVELOPE_MAX_PAYLOAD = 0xFFFF;
constexpr U32 COUNTER_STEP = 11;

// The key schedule: byte src XORed into byte dst, in this order, positions modulo 32.
struct XOR_STEP
{
    U8 dst, src;
};
// Steps i and i + 32 are the same pair, since 7 * 32 is a multiple of 32, so the list runs twice
// over the key. It begins with 5 from 0, 12 from 1, 19 from 2. With dst equal to src a byte would
// XOR itself to zero.
constexpr std::array<XOR_STEP, 64> prvSchedule()
{
    std::array<XOR_STEP, 64> s{};
    for (int i = 0; i < 64; ++i)
        s[(size_t)i] = {(U8)((7 * i + 5) % SEED_BYTES), (U8)(i % SEED_BYTES)}; // 7i + 5 never equals i mod 32
    return s;
}
constexpr std::array<XOR_STEP, 64> s_aKeySchedule = prvSchedule();

// Covers reading the seed, building its keys and forgetting them; the ciphering itself runs
// outside it.
std::mutex s_mutexSeed;
// Set before the file is tried, so a missing or refused seed is not read and logged again at each
// call; U_IPCRYPT_vForgetSeed clears it.
bool s_bSeedRead = false;
bool s_bReady = false;
// AES needs four schedule words per round and four more: 4 * (14 + 1) = 60 here, 4 * (10 + 1) = 44
// for the data key.
U32 s_au32AuthEncryptRkey[60];
U32 s_au32AuthDecryptRkey[60];
int s_nAuthRounds = 0;
bool s_bDataKey = false;
U32 s_au32DataEncryptRkey[44];
U32 s_au32DataDecryptRkey[44];
int s_nDataRounds = 0;
U8 s_au8IVector[BLOCK];

void prvWipe(void* p, size_t n)
{
    // volatile keeps the compiler from dropping stores to memory that is not read again.
    volatile U8* v = static_cast<volatile U8*>(p);
    while (n--)
        *v++ = 0;
}

// The seed from its file: exactly 64 hex digits, then at most one line feed.
bool prvReadSeed(U8 au8Seed[SEED_BYTES])
{
    FILE* f = U_SECRET_FILE_pOpen(SEED_FILE, "ipcrypt", "seed file");
    if (!f) return false;
    // Room for two bytes more than the longest valid file, so a longer one shows in n: 64 digits
    // with a carriage return and a line feed give 66 and are refused.
    char text[2 * SEED_BYTES + 3];
    const size_t n = fread(text, 1, sizeof text, f);
    fclose(f);
    bool ok = n == 2 * SEED_BYTES || (n == 2 * SEED_BYTES + 1 && text[2 * SEED_BYTES] == '\n');
    for (int i = 0; ok && i < 2 * SEED_BYTES; ++i)
        ok = isxdigit((unsigned char)text[i]) != 0;
    if (ok) U_HEX_v2Hex(reinterpret_cast<const U8*>(text), au8Seed, SEED_BYTES);
    prvWipe(text, sizeof text);
    if (!ok)
    {
        prvWipe(au8Seed, SEED_BYTES);
        log_me("ipcrypt: seed file %s is not 64 hex digits, refused", SEED_FILE);
    }
    return ok;
}

// Reads the seed once and builds the authentication key; the module's readiness.
bool prvReady(void)
{
    std::lock_guard<std::mutex> lock(s_mutexSeed);
    if (s_bSeedRead) return s_bReady;
    s_bSeedRead = true;
    U8 key[SEED_BYTES];
    if (!prvReadSeed(key)) return false;
    // The order counts: later steps read bytes that earlier ones have changed.
    for (const XOR_STEP& x : s_aKeySchedule)
        key[x.dst] ^= key[x.src];
    s_nAuthRounds = U_AES_nSetupEncrypt(s_au32AuthEncryptRkey, key, 256);
    (void)U_AES_nSetupDecrypt(s_au32AuthDecryptRkey, key, 256);
    prvWipe(key, sizeof key);
    // AES-256 has 14 rounds; another answer from the setup leaves the module not ready.
    s_bReady = s_nAuthRounds == 14;
    return s_bReady;
}

bool prvDataReady(void)
{
    return prvReady() && s_bDataKey;
}

// The payload's descriptor, or nullptr when the envelope's own has none; the callers turn that
// into a refusal.
const G_DATA_TYPE* prvPayload(const G_DATA_TYPE* pDataType)
{
    return pDataType && pDataType->DataTypes ? pDataType->DataTypes[0] : nullptr;
}

U32 prvLe32(const U8* p)
{
    return (U32)p[0] | (U32)p[1] << 8 | (U32)p[2] << 16 | (U32)p[3] << 24;
}
} // namespace

BOOLEAN U_IPCRYPT_bInit(void)
{
    return prvReady() ? TRUE : FALSE;
}

BOOLEAN U_IPCRYPT_bSetDataKey(const U8* au8DataKey)
{
    if (!au8DataKey || !prvReady()) return FALSE;
    s_nDataRounds = U_AES_nSetupEncrypt(s_au32DataEncryptRkey, au8DataKey, 128);
    (void)U_AES_nSetupDecrypt(s_au32DataDecryptRkey, au8DataKey, 128);
    s_bDataKey = s_nDataRounds == 10;
    return s_bDataKey ? TRUE : FALSE;
}

void U_IPCRYPT_vSetIVector(const U8* pIVector)
{
    if (pIVector) memcpy(s_au8IVector, pIVector, BLOCK);
}

void U_IPCRYPT_vChainEncrypt(void* pvData, U32 u32DataLen, const U32* pu32RoundKey, int nRounds)
{
    U8* p = static_cast<U8*>(pvData);
    // Rounds up: 48 bytes are 3 blocks, 17 are 2, and the second then reaches to byte 31.
    const U32 blocks = (u32DataLen + BLOCK - 1) / BLOCK;
    for (U32 b = 0; b < blocks; ++b)
    {
        U8* blk = p + (size_t)b * BLOCK;
        // Front to back, as each block is mixed with the ciphertext just written before it. The
        // first is enciphered unmixed, which equals an all-zero start.
        if (b > 0)
            for (int i = 0; i < BLOCK; ++i)
                blk[i] ^= blk[i - BLOCK];
        U_AES_vEncrypt(pu32RoundKey, nRounds, blk, blk);
    }
}

void U_IPCRYPT_vChainDecrypt(void* pvData, U32 u32DataLen, const U32* pu32RoundKey, int nRounds)
{
    U8* p = static_cast<U8*>(pvData);
    // From the last block back: the ciphertext before each is still untouched.
    for (U32 b = (u32DataLen + BLOCK - 1) / BLOCK; b-- > 0;)
    {
        U8* blk = p + (size_t)b * BLOCK;
        U_AES_vDecrypt(pu32RoundKey, nRounds, blk, blk);
        if (b > 0)
            for (int i = 0; i < BLOCK; ++i)
                blk[i] ^= blk[i - BLOCK];
    }
}

BOOLEAN U_IPCRYPT_bEncryptAuth(IPCRYPT_AUTH* pChal)
{
    if (!pChal || !prvReady()) return FALSE;
    U_IPCRYPT_vChainEncrypt(pChal, sizeof *pChal, s_au32AuthEncryptRkey, s_nAuthRounds);
    return TRUE;
}

BOOLEAN U_IPCRYPT_bDecryptAuth(IPCRYPT_AUTH* pChal)
{
    if (!pChal || !prvReady()) return FALSE;
    U_IPCRYPT_vChainDecrypt(pChal, sizeof *pChal, s_au32AuthDecryptRkey, s_nAuthRounds);
    return TRUE;
}

BOOLEAN U_IPCRYPT_bCalculateResponse(U8* pu8Resp, const U8* pu8Chal)
{
    if (!pu8Resp || !pu8Chal || !prvDataReady()) return FALSE;
    U_AES_vEncrypt(s_au32DataEncryptRkey, s_nDataRounds, pu8Chal, pu8Resp);
    return TRUE;
}

int U_IPCRYPT_nGmsgSerializer(void* pvStruct, void** ppvSerialized, int* pnRemaining, int* pnSize,
                              const G_DATA_TYPE* pDataType)
{
    const G_DATA_TYPE* payload = prvPayload(pDataType);
    if (!payload || !payload->pfLength || !payload->pfSerialize || !ppvSerialized || !pnRemaining || !pnSize)
        return U_IPCRYPT_ERR_REFUSED;
    if (!prvDataReady()) return U_IPCRYPT_ERR_NOT_READY;
    // The length comes first because it fixes N. A negative one, as U_IPCRYPT_nGmsgLength gives
    // for an envelope inside an envelope, ends the call.
    const int P = payload->pfLength(pvStruct, payload);
    if (P < 0) return P;
    if (P > ENVELOPE_MAX_PAYLOAD) return U_IPCRYPT_ERR_REFUSED; // the length field has 16 bits
    // The next multiple of 16: P = 14 fills 32 bytes exactly, P = 15 needs 48.
    const int N = (P + ENVELOPE_HEAD + BLOCK - 1) & ~(BLOCK - 1);
    U8* buf;
    const bool bOwn = *ppvSerialized == nullptr;
    if (bOwn)
    {
        buf = (U32)N <= H_MEMORY_u32LargestBlock() ? static_cast<U8*>(H_MEMORY_pvMallocNoWait((U32)N))
                                                   : nullptr;
        if (!buf) return U_IPCRYPT_ERR_NO_MEMORY;
        *ppvSerialized = buf;
        *pnRemaining = N;
        *pnSize = 0;
    }
    else
    {
        if (*pnRemaining < N) return U_IPCRYPT_ERR_SHORT_BUFFER;
        buf = static_cast<U8*>(*ppvSerialized);
    }
    // The fill: the old vector at its place in the last block, where the payload ends short.
    memcpy(buf + N - BLOCK, s_au8IVector, BLOCK);
    // The payload's serialiser gets P bytes of room behind the head and may move cursor; buf keeps
    // the start for the steps below.
    void* cursor = buf + ENVELOPE_HEAD;
    int room = P, size = 0;
    const int written = payload->pfSerialize(pvStruct, &cursor, &room, &size, payload);
    if (written < 0)
    {
        if (bOwn)
        {
            H_MEMORY_vFree(buf);
            *ppvSerialized = nullptr; // never hand out a freed block
        }
        return written;
    }
    // Stepped after the payload succeeded, so a failed one does not use up a count. The addition
    // wraps at 32 bits without a carry into byte 4: 0xFFFFFFFE becomes 9.
    const U32 counter = prvLe32(s_au8IVector) + COUNTER_STEP;
    for (int i = 0; i < 4; ++i)
        s_au8IVector[i] = (U8)(counter >> (8 * i));
    memcpy(buf, s_au8IVector, BLOCK);
    // Written after the fill, because with N = 32 the fill's copy covers bytes 16 and 17, where
    // the length goes.
    buf[16] = (U8)written;
    buf[17] = (U8)(written >> 8);
    U_IPCRYPT_vChainEncrypt(buf, (U32)N, s_au32DataEncryptRkey, s_nDataRounds);
    *pnSize = N;
    return N;
}

int U_IPCRYPT_nGmsgDeserializer(void** ppvStruct, void* pvSerialized, int* pnRemaining, int* pnSize,
                                const G_DATA_TYPE* pDataType)
{
    const G_DATA_TYPE* payload = prvPayload(pDataType);
    if (!payload || !payload->pfDeserialize || !pvSerialized || !pnRemaining) return U_IPCRYPT_ERR_REFUSED;
    const int N = *pnRemaining;
    // 32 is the envelope of an empty payload: (0 + 33) & ~15.
    if (N < 2 * BLOCK || N % BLOCK != 0) return U_IPCRYPT_ERR_REFUSED;
    if (!prvDataReady()) return U_IPCRYPT_ERR_NOT_READY;
    U8* buf = static_cast<U8*>(pvSerialized);
    U_IPCRYPT_vChainDecrypt(buf, (U32)N, s_au32DataDecryptRkey, s_nDataRounds);
    const int P = buf[16] | buf[17] << 8;
    // Checked after deciphering, because P is itself enciphered; by then the caller's buffer has
    // been changed, even when refused. With N = 32 the largest P is 14.
    if (P > N - ENVELOPE_HEAD) return U_IPCRYPT_ERR_REFUSED;
    *pnRemaining = P;
    return payload->pfDeserialize(ppvStruct, buf + ENVELOPE_HEAD, pnRemaining, pnSize, payload);
}

int U_IPCRYPT_nGmsgDeallocator(void* pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE* pDataType)
{
    const G_DATA_TYPE* payload = prvPayload(pDataType);
    if (!payload || !payload->pfDeallocate) return U_IPCRYPT_ERR_REFUSED;
    return payload->pfDeallocate(pvStruct, bTypeAllocated, payload);
}

int U_IPCRYPT_nGmsgLength(void*, const G_DATA_TYPE*)
{
    return -1;
}

int U_IPCRYPT_nGmsgAlignment(ALIGN_TYPE, const G_DATA_TYPE*)
{
    return -1;
}

// The data key goes as well, so U_IPCRYPT_bSetDataKey has to be called again afterwards, and the
// vector starts from zero.
void U_IPCRYPT_vForgetSeed(void)
{
    std::lock_guard<std::mutex> lock(s_mutexSeed);
    s_bSeedRead = s_bReady = s_bDataKey = false;
    prvWipe(s_au32AuthEncryptRkey, sizeof s_au32AuthEncryptRkey);
    prvWipe(s_au32AuthDecryptRkey, sizeof s_au32AuthDecryptRkey);
    prvWipe(s_au32DataEncryptRkey, sizeof s_au32DataEncryptRkey);
    prvWipe(s_au32DataDecryptRkey, sizeof s_au32DataDecryptRkey);
    prvWipe(s_au8IVector, sizeof s_au8IVector);
    s_nAuthRounds = s_nDataRounds = 0;
}

// Received link-cipher envelopes: any bytes deciphered with a test data key and handed to a
// byte payload, which copies what it is given.
#include "accessory/u_ipcrypt.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/l_utils.h"
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Copying the full *pnRemaining bytes touches each one, so a count beyond the real buffer becomes
// an out-of-bounds read that a memory checker can report.
int prvDeserialize(void** pps, void* p, int* pnRemaining, int* pnSize, const G_DATA_TYPE*)
{
    // A negative count would put the end pointer before the start, so it stops the run here.
    if (*pnRemaining < 0) __builtin_trap();
    auto* v = new std::vector<U8>(static_cast<U8*>(p), static_cast<U8*>(p) + *pnRemaining);
    *pps = v;
    *pnSize = *pnRemaining;
    return *pnRemaining;
}
int prvDeallocate(void* s, BOOLEAN, const G_DATA_TYPE*)
{
    // The cast must name the type allocated in prvDeserialize, because the void pointer carries
    // none.
    delete static_cast<std::vector<U8>*>(s);
    return 0;
}
G_DATA_TYPE s_payload = {"bytes", G_DF_BUFFER, G_DU_NONE,      1,       nullptr,       nullptr, 0,
                         1,       nullptr,     prvDeserialize, nullptr, prvDeallocate, nullptr, nullptr,
                         nullptr, nullptr,     nullptr};
const G_DATA_TYPE* s_members[] = {&s_payload};
// The envelope has no callbacks of its own; its last field leads to s_payload, whose callbacks
// make and free the copy.
G_DATA_TYPE s_envelope = {"envelope", G_DF_CUSTOM, G_DU_NONE, 1,       nullptr,  nullptr,
                          0,          1,           nullptr,   nullptr, nullptr,  nullptr,
                          nullptr,    nullptr,     nullptr,   nullptr, s_members};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& root = FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE;
    const std::string seed = root + "/usr/lorvat/link_seed.txt";
    if (FILE* f = fopen(seed.c_str(), "w"))
    {
        fputs("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f\n", f);
        fclose(f);
        chmod(seed.c_str(), 0600);
    }
    const U8 key[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                        0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
    // Trapping on a failed setup keeps the run from going on without a key.
    if (!U_IPCRYPT_bInit() || !U_IPCRYPT_bSetDataKey(key)) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 70000) return 0;
    // The deserialiser deciphers in place: a copy of exactly the bytes received.
    std::vector<U8> buf(data, data + size);
    void* s = nullptr;
    // The size limit above keeps this cast within int.
    int remaining = (int)size, n = 0;
    if (U_IPCRYPT_nGmsgDeserializer(&s, buf.data(), &remaining, &n, &s_envelope) >= 0 && s)
    {
        // Success must have used up at least 18 bytes: of 100 received, at most 82 may remain.
        // Below 18 the limit is negative, so success with nothing remaining traps too.
        if (remaining > (int)size - 18) __builtin_trap();
        (void)U_IPCRYPT_nGmsgDeallocator(s, TRUE, &s_envelope);
    }
    return 0;
}

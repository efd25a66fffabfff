// Accessory ciphers and the lake-grid conversions: AES-CBC and SHA-1 throughput, UTM
// conversions per second.
#include "accessory/u_aes.h"
#include "accessory/u_sha1.h"
#include "fishing/latlong_utmconversion.h"
#include <benchmark/benchmark.h>
#include <vector>

// Times AES-CBC in both directions, SHA-1 and a UTM round trip, each on fixed input. The cipher
// calls handle one 16-byte block, so the CBC chaining is done here and is part of the measured
// time. Key setup stays outside the loops.
static void BM_AesCbcEncrypt(benchmark::State& state)
{
    const int bits = (int)state.range(0);
    U8 key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = (U8)i;
    U32 rk[U_AES_MAX_RK_WORDS];
    const int rounds = U_AES_nSetupEncrypt(rk, key, bits);
    // 65536 bytes are exactly 4096 blocks, so no partial block arises. The buffer is encrypted in
    // place and each pass works on the last one's output.
    std::vector<U8> data(64 * 1024, 0x5A);
    for (auto _ : state)
    {
        U8 iv[16] = {};
        for (size_t off = 0; off < data.size(); off += 16)
        {
            for (int i = 0; i < 16; ++i)
                data[off + (size_t)i] ^= iv[i];
            U_AES_vEncrypt(rk, rounds, &data[off], &data[off]);
            // The ciphertext just written is mixed into the next block.
            for (int i = 0; i < 16; ++i)
                iv[i] = data[off + (size_t)i];
        }
        // Keeps the compiler from dropping writes that nothing reads.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_AesCbcEncrypt)->Arg(128)->Arg(256);

static void BM_AesCbcDecrypt(benchmark::State& state)
{
    U8 key[16] = {1, 2, 3};
    U32 rk[U_AES_MAX_RK_WORDS];
    const int rounds = U_AES_nSetupDecrypt(rk, key, 128);
    std::vector<U8> data(64 * 1024, 0xA5);
    for (auto _ : state)
    {
        U8 iv[16] = {}, next[16];
        for (size_t off = 0; off < data.size(); off += 16)
        {
            // Decryption overwrites the block in place, so its ciphertext is saved first: the next
            // block needs it.
            for (int i = 0; i < 16; ++i)
                next[i] = data[off + (size_t)i];
            U_AES_vDecrypt(rk, rounds, &data[off], &data[off]);
            for (int i = 0; i < 16; ++i)
            {
                data[off + (size_t)i] ^= iv[i];
                iv[i] = next[i];
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_AesCbcDecrypt);

static void BM_Sha1(benchmark::State& state)
{
    std::vector<U8> data(64 * 1024, 0x61);
    for (auto _ : state)
    {
        SHA1_CTX ctx;
        // A fresh context per pass, so each digest covers one 64 KiB message.
        U_SHA1_vReset(&ctx);
        U_SHA1_vInput(&ctx, data.data(), (U32)data.size());
        benchmark::DoNotOptimize(U_SHA1_bFinal(&ctx));
        benchmark::DoNotOptimize(ctx.H[0]);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_Sha1);

static void BM_UtmRoundTrip(benchmark::State& state)
{
    // Zone 15 has its central meridian at -93 degrees, so the point lies half a degree west of it.
    double lat = 45.0, lon = -93.5;
    for (auto _ : state)
    {
        double x, y, lat2, lon2;
        ConvertLatLontoUtmDouble(lat, lon, 15, &x, &y);
        ConvertUTMtoLatLonDouble(x, y, &lat2, &lon2, 15);
        benchmark::DoNotOptimize(lat2);
        benchmark::DoNotOptimize(lon2);
        // A changing input keeps the conversions from being computed once and reused.
        lat += 1e-6;
    }
    state.SetItemsProcessed(state.iterations() * 2); // conversions
}
BENCHMARK(BM_UtmRoundTrip);

// Peer authentication: the challenger draws random plaintexts for key set k (0..9),
// converts them with the public set and sends k with the ciphertexts; the peer converts them
// back with the private set k. The key sets are provisioned, never built in: they are read at
// first use from the owner-only file "auth_keys.txt" in the data directory, one line per set,
//   <k> <e> <n> <d>      (decimal; '#' starts a comment line)
// and are never logged. Every call returns a new array of size values from the C heap (the
// caller frees it), or null when the key file is missing or unusable, the set k is not
// provisioned, size < 1, or the heap is out of memory.
#pragma once
#include "lsvc/l_types.h"

struct RSA_PublicKey
{
    U64 e; // public exponent
    U64 n; // modulus
};
struct RSA_PrivateKey
{
    U64 e;
    U64 n;
    U64 d; // private exponent
};

constexpr int U_AUTHENTICATION_KEY_SETS = 10;

// size random values below n of public set key, from the kernel's random source.
U64* U_AUTHENTICATION_ullGetRandomPlaintext(int key, int size);
// value i = plaintext[i] ^ e mod n of public set key.
U64* U_AUTHENTICATION_ullConvertToCiphertext(int key, int size, const U64* plaintext);
// value i = ciphertext[i] ^ d mod n of private set key.
U64* U_AUTHENTICATION_ullConvertToPlaintext(int key, int size, const U64* ciphertext);
// Drops the sets read so far; the next call reads the key file again (re-provisioning).
void U_AUTHENTICATION_vForgetKeys(void);

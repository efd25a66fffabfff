// AES block cipher (128-, 192- and 256-bit keys), table driven. No state of its own: the
// round keys live in a caller buffer of 4 x (rounds + 1) words (44, 52 or 60), built
// big-endian from the key bytes. Encryption and decryption schedules differ: a caller
// needing both directions keeps two buffers.
#pragma once
#include "lsvc/l_types.h"

// Words a schedule needs for the largest key.
constexpr int U_AES_MAX_RK_WORDS = 60;

// Expands a 16-, 24- or 32-byte key into the encryption schedule; returns the rounds
// (10, 12, 14), or 0 for any other keybits (rk then holds nothing usable).
int U_AES_nSetupEncrypt(U32* rk, const U8* key, int keybits);
// The equivalent-inverse-cipher schedule for the same key; the same rounds (0 as above).
int U_AES_nSetupDecrypt(U32* rk, const U8* key, int keybits);
// One 16-byte block; nrounds is what the setup of that schedule returned. The whole input
// is read before any output byte is written, so in and out may be one buffer.
void U_AES_vEncrypt(const U32* rk, int nrounds, const U8* plaintext, U8* ciphertext);
void U_AES_vDecrypt(const U32* rk, int nrounds, const U8* ciphertext, U8* plaintext);

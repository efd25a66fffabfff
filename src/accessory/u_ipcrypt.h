// The link cipher of the trolling-motor autopilot: an authentication key (AES-256) built from
// the accessory's 32-byte seed, a data key (AES-128) the caller installs, cipher block
// chaining in place from an all-zero start, the 48-byte authentication record, the answer
// to a challenge, and an encrypted envelope around any payload type (datatype.h). Nothing in
// this build calls it. One task at a time (module state without a lock).
//
// The seed is provisioned, never built in: 64 hex digits (then at most a line feed) in the
// owner-only file "link_seed.txt" of the data directory, read at first use with the checks
// of every secret file (u_secret_file.h). Without a valid one the module is not ready: one
// log line (the reason, never a value) and every call below that needs a key fails.
//
// Envelope of a payload of P bytes (P <= 65535) in N = (P + 33) & ~15 bytes, enciphered by
// the chaining with the data key:
//   0..15   the vector after this message's counter step (bytes 0-3 little-endian + 11)
//   16..17  P, little-endian
//   18..    the payload as its type serialises it
//   then    fill to N: vector bytes from before the step, at their place in the last block
#pragma once
#include "accessory/datatype.h"
#include "lsvc/l_types.h"

// The authentication record, ciphered as three blocks.
struct IPCRYPT_AUTH
{
    U8 au8Random[16];
    U8 au8Key[16];  // key material, the size of a data key
    U8 au8Chal[16]; // challenge, the size U_IPCRYPT_bCalculateResponse answers
};

// Envelope results besides the payload callbacks' own negative results.
constexpr int U_IPCRYPT_ERR_REFUSED = -1;   // bad descriptor or length, payload over 65535
constexpr int U_IPCRYPT_ERR_NOT_READY = -2; // no seed, or no data key installed
constexpr int U_IPCRYPT_ERR_NO_MEMORY = -3;
constexpr int U_IPCRYPT_ERR_SHORT_BUFFER = -10;

// Reads the seed (first use) and builds both schedules of the authentication key; TRUE when
// the module is ready.
BOOLEAN U_IPCRYPT_bInit(void);
// Installs a 16-byte data key (replacing the last one); FALSE, nothing installed, when the
// module is not ready.
BOOLEAN U_IPCRYPT_bSetDataKey(const U8* au8DataKey);
// The envelope's vector and message counter (16 bytes; all zero at start).
void U_IPCRYPT_vSetIVector(const U8* pIVector);

// Chain-enciphers (an encryption schedule) or chain-deciphers (a decryption schedule)
// (u32DataLen + 15) / 16 whole blocks in place: the buffer must reach the next multiple of
// 16. A length of 0 does nothing.
void U_IPCRYPT_vChainEncrypt(void* pvData, U32 u32DataLen, const U32* pu32RoundKey, int nRounds);
void U_IPCRYPT_vChainDecrypt(void* pvData, U32 u32DataLen, const U32* pu32RoundKey, int nRounds);

// The record in place with the authentication key; FALSE, the record untouched, when the
// module is not ready.
BOOLEAN U_IPCRYPT_bEncryptAuth(IPCRYPT_AUTH* pChal);
BOOLEAN U_IPCRYPT_bDecryptAuth(IPCRYPT_AUTH* pChal);
// pu8Resp = one AES-128 block of pu8Chal under the data key; FALSE (nothing written)
// without a seed or a data key.
BOOLEAN U_IPCRYPT_bCalculateResponse(U8* pu8Resp, const U8* pu8Chal);

// The envelope callbacks, for a descriptor whose DataTypes[0] is the payload type.
// Serialiser: into *ppvSerialized when it is given (room *pnRemaining, kept) or a new
// partition block (stored there, *pnRemaining = N); N, with *pnSize = N. Errors as above;
// after a failure nothing is left allocated and a block the call took is not handed out.
int U_IPCRYPT_nGmsgSerializer(void* pvStruct, void** ppvSerialized, int* pnRemaining, int* pnSize,
                              const G_DATA_TYPE* pDataType);
// Deciphers the *pnRemaining bytes at pvSerialized in place (a multiple of 16, at least 32;
// blocks behind the envelope are ignored) and hands the payload to its deserialiser with
// *pnRemaining = P; its result. -1 for a refused length.
int U_IPCRYPT_nGmsgDeserializer(void** ppvStruct, void* pvSerialized, int* pnRemaining, int* pnSize,
                                const G_DATA_TYPE* pDataType);
// The payload type's deallocator's result (-1 without one).
int U_IPCRYPT_nGmsgDeallocator(void* pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE* pDataType);
// No length before serialisation and no alignment: -1.
int U_IPCRYPT_nGmsgLength(void* pvStruct, const G_DATA_TYPE* pDataType);
int U_IPCRYPT_nGmsgAlignment(ALIGN_TYPE eAlignType, const G_DATA_TYPE* pDataType);

// Forgets the seed, the keys and the vector; the next call reads the seed file again
// (re-provisioning, tests).
void U_IPCRYPT_vForgetSeed(void);

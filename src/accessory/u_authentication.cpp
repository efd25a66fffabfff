// Peer authentication with the provisioned key sets, on the caller's thread; called by the
// anchor protocol's challenge handling, which nothing in this build starts.
#include "accessory/u_authentication.h"
#include "accessory/u_modularmath.h"
#include "accessory/u_secret_file.h"
#include "lsvc/l_utils.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/random.h>

namespace
{
constexpr const char* KEY_FILE = "auth_keys.txt";

struct KeySets
{
    bool bHave[U_AUTHENTICATION_KEY_SETS] = {};
    RSA_PublicKey pub[U_AUTHENTICATION_KEY_SETS] = {};
    RSA_PrivateKey priv[U_AUTHENTICATION_KEY_SETS] = {};
};

std::mutex s_mutexKeys;
bool s_bLoaded = false;
KeySets s_keys;

// Reads the provisioned sets from the owner-only key file; only a reason is logged, never a
// value.
void prvLoadKeys(void)
{
    FILE* f = U_SECRET_FILE_pOpen(KEY_FILE, "auth", "key file");
    if (!f) return;
    char line[256];
    int nLine = 0;
    while (fgets(line, sizeof line, f))
    {
        ++nLine;
        if (line[0] == '#' || line[0] == '\n') continue;
        int k = -1;
        unsigned long long e = 0, n = 0, d = 0;
        char extra = 0;
        if (sscanf(line, "%d %llu %llu %llu %c", &k, &e, &n, &d, &extra) != 4 || k < 0 ||
            k >= U_AUTHENTICATION_KEY_SETS || n < 2)
        {
            log_me("auth: key file line %d unreadable, skipped", nLine);
            continue;
        }
        s_keys.bHave[k] = true;
        s_keys.pub[k] = {e, n};
        s_keys.priv[k] = {e, n, d};
    }
    fclose(f);
}

bool prvHave(int key)
{
    {
        std::lock_guard<std::mutex> lock(s_mutexKeys);
        if (!s_bLoaded)
        {
            s_keys = KeySets{};
            prvLoadKeys();
            s_bLoaded = true;
        }
    }
    return key >= 0 && key < U_AUTHENTICATION_KEY_SETS && s_keys.bHave[key];
}

U64* prvArray(int size)
{
    if (size < 1) return nullptr;
    return static_cast<U64*>(malloc(sizeof(U64) * (size_t)size));
}

U64* prvConvert(int key, int size, const U64* in, bool bPrivate)
{
    if (!in || !prvHave(key)) return nullptr;
    U64* out = prvArray(size);
    if (!out) return nullptr;
    const U64 x = bPrivate ? s_keys.priv[key].d : s_keys.pub[key].e;
    const U64 n = s_keys.pub[key].n;
    for (int i = 0; i < size; ++i)
        out[i] = U_MODULARMATH_ullFastModularExponentiate(in[i], x, n);
    return out;
}
} // namespace

U64* U_AUTHENTICATION_ullGetRandomPlaintext(int key, int size)
{
    if (!prvHave(key)) return nullptr;
    U64* out = prvArray(size);
    if (!out) return nullptr;
    size_t want = sizeof(U64) * (size_t)size, got = 0;
    while (got < want)
    {
        ssize_t r = getrandom(reinterpret_cast<U8*>(out) + got, want - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0)
        {
            log_me("auth: no random source");
            free(out);
            return nullptr;
        }
        got += (size_t)r;
    }
    for (int i = 0; i < size; ++i)
        out[i] %= s_keys.pub[key].n;
    return out;
}

U64* U_AUTHENTICATION_ullConvertToCiphertext(int key, int size, const U64* plaintext)
{
    return prvConvert(key, size, plaintext, false);
}

U64* U_AUTHENTICATION_ullConvertToPlaintext(int key, int size, const U64* ciphertext)
{
    return prvConvert(key, size, ciphertext, true);
}

void U_AUTHENTICATION_vForgetKeys(void)
{
    std::lock_guard<std::mutex> lock(s_mutexKeys);
    s_bLoaded = false;
}

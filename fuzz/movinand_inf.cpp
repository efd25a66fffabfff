// "movinand.inf" from a service card: any text through the instruction reader. A name it
// accepts never leads out of the card root.
#include "cards/u_movinand.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/h_memory.h"
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    MOVINAND_INF_DATA d{};
    if (!U_MOVINAND_bParseMovinandInf(text.c_str(), &d)) return 0;
    if (!d.pFileName || !d.pSignature || !*d.pFileName || strchr(d.pFileName, '/') || strstr(d.pFileName, "..") ||
        d.eMethod < MOVINAND_METHOD_COPY || d.eMethod > MOVINAND_METHOD_IMAGE)
        __builtin_trap();
    H_MEMORY_vFree(d.pFileName);
    H_MEMORY_vFree(d.pSignature);
    return 0;
}

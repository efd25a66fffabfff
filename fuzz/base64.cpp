// Base64 and hex text from outside (cards, accessory links): any bytes, any length.
#include "lsvc/l_types.h"
#include "system/base64.h"
#include "lsvc/h_memory.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size); // the decoder reads to the 0
    (void)BASE64_bIsBase64(text.c_str());
    int len = 0;
    U8* out = BASE64_pu8Decode(text.c_str(), &len);
    if (out != nullptr) H_MEMORY_vFree(out);
    return 0;
}

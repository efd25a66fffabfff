// JSON texts from the anchor link: any bytes, decoded, walked and freed.
#include "accessory/u_json_decoder.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/l_utils.h"
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE; // a rejection logs one line; keep the runs quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    std::string text(reinterpret_cast<const char*>(data), size); // the decoder reads to the 0
    JSON_decoder jo = new_JSON_decoder(text.c_str());
    if (jo)
    {
        JSON_print(jo);
        for (int i = 0; i < JSON_util_get_child_count(jo); ++i)
        {
            JSON_decoder c = JSON_util_get_child(jo, i);
            (void)JSON_util_get_int64(c);
            (void)JSON_util_get_real(c);
            (void)JSON_util_get_string(c);
        }
        JSON_decoder_done(jo);
    }
    return 0;
}

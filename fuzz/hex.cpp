// Hexadecimal text from outside (accessory links, update files): any bytes, any length.
#include "platform/u_hex.h"
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096) return 0;
    // The decoder reads 2 x count digits: count from the text's own length.
    std::vector<U8> text(data, data + size), bytes(size / 2 + 1);
    U_HEX_v2Hex(text.data(), bytes.data(), (U32)(size / 2));
    std::vector<U8> back(size + 2);
    U_HEX_v2ASCII(bytes.data(), back.data(), (U32)(size / 2));
    return 0;
}

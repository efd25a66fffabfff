// VDM sentences from a serial port into the AIS pool: each input line is one sentence as the
// parser hands it on (from the talker, without '!'), fed in order into one pool so that
// two-part assembly, merges, inserts and a full pool all run; each line also goes through the
// whole-sentence check with its '?' repair.
#include "fuzz/support/fuzz_services.h"
#include "position/ais.h"
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192) return 0;
    static std::unique_ptr<AISPOOL> s_pool(new AISPOOL);
    (void)ais_InitStruct(s_pool.get());
    const std::string text(reinterpret_cast<const char*>(data), size);
    UT_TIMEOFS now = 1000;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        unsigned total = 0, number = 0;
        std::string body = line;
        (void)ais_DecodeVDM(s_pool.get(), total, number, body.data(), &now);
        now += 7;
        std::string whole = "!" + line + "\r\n";
        enCode_ais code;
        (void)ais_MsgCheck(whole.data(), &code);
    }
    return 0;
}

// Object descriptions over any attribute sequence: the bytes are features, each a class, a
// group flag and attributes as the chart reader would return them; every description is
// put into sentences in the five languages and listed line by line.
//   feature    class, flags (bit 0 group), attribute count, attributes
//   attribute  code (16 bits), type, length n, n bytes (the value; a string's characters,
//              a list's values, a number's 8 bytes, an integer's 4)
#include "fixtures/xp_source.h"
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    static auto* s_ctx = new XP_OBJSLIST_CONTEXT;
    static RESOURCECONTEXT2 s_res;
    xpsrc::Install();
    xpsrc::TheSource().texts = {{100, "Capo"}, {101, std::string(1100, 'n')}, {102, "\"Quoted\""}};
    xp_Init(XP_LANGUAGE_ENGLISH, &s_res, &s_res, &s_res, (PL_DEPTHUNIT)(size % 5));
    xp_reset_objectinfo_list(s_ctx);
    size_t at = 0;
    while (at + 3 <= size)
    {
        xpsrc::Feature f;
        f.cls = data[at];
        f.group = data[at + 1] & 1;
        const size_t n = data[at + 2];
        at += 3;
        for (size_t i = 0; i < n && at + 4 <= size; ++i)
        {
            xpsrc::Attr a{(U16)(data[at] | data[at + 1] << 8), data[at + 2]};
            const size_t len = std::min<size_t>(data[at + 3], size - at - 4);
            const uint8_t* v = data + at + 4;
            at += 4 + len;
            if (a.type == 0xFF) a.status = len > 0 ? (ERRORCODE)(0x10008118u + v[0] % 4) : 0x8120u;
            a.text.assign((const char*)v, len);
            a.list.assign(v, v + len);
            if (len >= 8) memcpy(&a.number, v, 8);
            if (len >= 4)
                memcpy(&a.integer, v, 4);
            else if (len > 0)
                a.integer = v[0];
            a.unit = len > 0 ? v[len - 1] : 0;
            f.attrs.push_back(a);
        }
        (void)xpsrc::Load(s_ctx, f, 1 + f.cls % 3);
    }
    xp_close_object_info_list(s_ctx);
    char text[XP_TEXT_SIZE];
    for (SINT language = 0; language <= 4; ++language)
    {
        xp_SetLanguage(language);
        for (SINT d = 0; d < s_ctx->sObjsInfo.iMaxLines; ++d)
        {
            XP_OBJ_DESCR& descr = s_ctx->sObjsInfo.sObjDescr[d];
            BOOL abbreviated;
            (void)xp_GetNaturalLanguageString(&descr, text, &abbreviated);
            if (language == 0)
                for (SINT e = 0; e < descr.iMaxLines; ++e)
                    (void)xp_GetDetailedLanguageStrings(&descr, e, e % 3 - 1, text);
        }
    }
    return 0;
}

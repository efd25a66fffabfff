// The JSON reader's tree, its number forms, limits and rejections, and the writer's layout.
#include "accessory/u_json_decoder.h"
#include "accessory/u_json_encoder.h"
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{
// unique_ptr hands the root back through this, so a tree is released on each way out of a test, a
// failed ASSERT included. It is not called for a null pointer, so a refused text needs no extra
// care.
struct TreeDeleter
{
    void operator()(JSON_decoder_value_s* p) const { JSON_decoder_done(p); }
};
using Tree = std::unique_ptr<JSON_decoder_value_s, TreeDeleter>;
Tree Decode(const std::string& s)
{
    // A null root becomes an empty Tree, which tests as false. The text travels as a C string and
    // so ends at its first zero byte.
    return Tree(new_JSON_decoder(s.c_str()));
}

// The tree as compact text: kind letters and values, children in braces.
std::string Shape(JSON_decoder n)
{
    // The root and array elements have an empty key and are shown without a name.
    std::string s = n->key[0] ? std::string(n->key) + "=" : "";
    switch (JSON_util_get_type(n))
    {
    case JSON_TYPE_STRING:
        return s + "'" + JSON_util_get_string(n) + "'";
    case JSON_TYPE_INT:
        // Read as signed, the bits of -7 print as -7 and not as a number near 2^64.
        return s + std::to_string((long long)JSON_util_get_int64(n));
    case JSON_TYPE_REAL:
        // to_string writes six decimals, so 1e3 appears as R1000.000000 and 2.5E-1 as R0.250000.
        return s + "R" + std::to_string(JSON_util_get_real(n));
    case JSON_TYPE_BOOLEAN_TRUE:
        return s + "true";
    case JSON_TYPE_BOOLEAN_FALSE:
        return s + "false";
    case JSON_TYPE_NULL:
        return s + "null";
    default:
        break;
    }
    // Scalars have returned above. An array gets square brackets and whatever is left gets braces.
    s += JSON_util_get_type(n) == JSON_TYPE_ARRAY ? "[" : "{";
    for (int i = 0; i < JSON_util_get_child_count(n); ++i)
        s += (i ? "," : "") + Shape(JSON_util_get_child(n, i));
    return s + (JSON_util_get_type(n) == JSON_TYPE_ARRAY ? "]" : "}");
}
std::string ShapeOf(const std::string& text)
{
    Tree t = Decode(text);
    // Accepted texts in these tests have an object at the root, so their shape starts with a brace
    // and can't be mistaken for this word.
    return t ? Shape(t.get()) : "null";
}

// An array does not carry its member's key: it hangs as the child of an object node that has the
// key, or of the unnamed root. So [1,2,3] becomes {[1,2,3]} and a member l becomes l={[...]},
// while an array inside an array is a direct child. Escapes stay in the string as written,
// backslash included, but a raw tab or 0x01 byte refuses the text.
TEST(JsonDecoder, TreesOfObjectsArraysAndScalars)
{
    const struct
    {
        const char* text;
        const char* shape;
    } cases[] = {
        {"{\"a\":1,\"b\":{\"c\":\"x\"}}", "{a=1,b={c='x'}}"},
        {"{\"a\":1} \t\r\n", "{a=1}"},
        {"{}", "{}"},
        {"{\"a\":{},\"b\":1}", "{a={},b=1}"},
        {"{\"l\":[1,\"s\",true,null],\"z\":2}", "{l={[1,'s',true,null]},z=2}"},
        {"[1,2,3]", "{[1,2,3]}"},
        {"[[1,[]],{\"k\":false},[]]", "{[[1,[]],{k=false},[]]}"},
        {"{\"a\":[{\"b\":1},{}],\"c\":\"d\"}", "{a={[{b=1},{}]},c='d'}"},
        {"{\"e\":\"\"}", "{e=''}"},
        {"{\"t\":\"a\\tb\",\"u\":\"\\u00e9!\"}", "{t='a\\tb',u='\\u00e9!'}"},
        {"{\"a\":-7,\"b\":-0.5,\"c\":1e3,\"d\":2.5E-1,\"e\":0,\"f\":-0}",
         "{a=-7,b=R-0.500000,c=R1000.000000,d=R0.250000,e=0,f=0}"},
        {"{\"a\":1", "null"},
        {"{\"a\":[1,2]", "null"},
        {"{\"a\":\"abc", "null"},
        {"", "null"},
        {"5", "null"},
        {"\"s\"", "null"},
        {"{\"a\":1}x", "null"},
        {"{\"a\":1}{}", "null"},
        {"{\"a\":0123}", "null"},
        {"{\"a\":1.}", "null"},
        {"{\"a\":\"x\ty\"}", "null"},
        {"{\"a\":1,}", "null"},
        {"[1,]", "null"},
        {"[1}", "null"},
        {"{\"a\"}", "null"},
        {"{\"a\":tru}", "null"},
        {"{\"a\":\"\x01\"}", "null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeOf(c.text), c.shape) << c.text;
}

TEST(JsonDecoder, IntegersKeepTheirBitsAndSign)
{
    Tree t = Decode("{\"a\":4294967297,\"c\":-7,\"d\":true}");
    ASSERT_TRUE(t);
    JSON_decoder a = JSON_util_get_child(t.get(), 0);
    EXPECT_EQ(JSON_util_get_type(a), JSON_TYPE_INT);
    // 4294967297 is 2^32 + 1, so the int getter gives the low 32 bits, 1, while the 64-bit getter
    // gives the whole value.
    EXPECT_EQ(JSON_util_get_int(a), 1);
    EXPECT_EQ(JSON_util_get_int64(a), 4294967297ull);
    EXPECT_EQ(JSON_util_get_int(JSON_util_get_child(t.get(), 1)), -7);
    JSON_decoder d = JSON_util_get_child(t.get(), 2);
    EXPECT_EQ(JSON_util_get_type(d), JSON_TYPE_BOOLEAN_TRUE);
    // This scalar reports one child although child 0 is null, so a count above zero does not prove
    // that a child exists. Shape returns for scalars before it reaches its loop.
    EXPECT_EQ(JSON_util_get_child_count(d), 1);
    EXPECT_EQ(JSON_util_get_child(d, 0), nullptr);
}

// Each number alone in an array: an integer exactly, a real as the nearest double, or a
// refusal of the whole document (an integer that 64 bits cannot hold).
TEST(JsonDecoder, NumbersAreExactOrTheDocumentIsRefused)
{
    enum Kind
    {
        REFUSED,
        INT,
        REAL
    };
    // The integer edges are 2^64 - 1 above and -2^63 below; one step beyond either is refused, not
    // rounded to a real. The same thirty digits that are refused as an integer pass as a real once
    // .5 follows.
    const struct
    {
        const char* text;
        Kind kind;
        // Negative integers are listed in two's complement: -2^63 is 0x8000000000000000.
        U64 bits;    // INT
        double real; // REAL
    } cases[] = {
        {"18446744073709551615", INT, 0xFFFFFFFFFFFFFFFFull, 0},
        {"18446744073709551616", REFUSED, 0, 0},
        {"18446744073709551617", REFUSED, 0, 0},
        {"123456789012345678901234567890", REFUSED, 0, 0},
        {"-9223372036854775808", INT, 0x8000000000000000ull, 0},
        {"-9223372036854775809", REFUSED, 0, 0},
        {"-0", INT, 0, 0},
        {"1.7976931348623157e308", REAL, 0, 1.7976931348623157e308},
        {"9007199254740993.0", REAL, 0, 9007199254740992.0}, // halfway: to even
        {"0.1", REAL, 0, 0.1},
        {"-2.5E-1", REAL, 0, -0.25},
        {"123456789012345678901234567890.5", REAL, 0, 123456789012345678901234567890.5},
        {"4.9406564584124654e-324", REAL, 0, 4.9406564584124654e-324},
    };
    for (const auto& c : cases)
    {
        // A bare number is not accepted as a document, hence the array around it.
        Tree t = Decode(std::string("[") + c.text + "]");
        if (c.kind == REFUSED)
        {
            EXPECT_FALSE(t) << c.text;
            continue;
        }
        ASSERT_TRUE(t) << c.text;
        // Two steps down: the root's child 0 is the array, whose child 0 is the number.
        JSON_decoder v = JSON_util_get_child(JSON_util_get_child(t.get(), 0), 0);
        ASSERT_NE(v, nullptr) << c.text;
        ASSERT_EQ(JSON_util_get_type(v), c.kind == INT ? JSON_TYPE_INT : JSON_TYPE_REAL) << c.text;
        if (c.kind == INT)
            EXPECT_EQ(JSON_util_get_int64(v), c.bits) << c.text;
        else
            EXPECT_EQ(JSON_util_get_real(v), c.real) << c.text; // to the bit
    }
}

std::string Nested(int n)
{
    // Nested(2) is [[]], so n counts the arrays, the empty innermost one included.
    return std::string(n, '[') + std::string(n, ']');
}
std::string Chars(int n)
{
    return std::string(n, 'k');
}
std::string Elements(int n)
{
    std::string s = "[";
    for (int i = 0; i < n; ++i)
        s += i ? ",1" : "1";
    return s + "]";
}

// Limits are tried from both sides: 199 levels pass and 200 fail, likewise 63 and 64 characters in
// a key, 1023 and 1024 in a string or number, and 200 and 201 elements in an array.
TEST(JsonDecoder, LimitsAreRejectionsNeverOverruns)
{
    EXPECT_TRUE(Decode(Nested(199)));
    EXPECT_FALSE(Decode(Nested(200)));
    EXPECT_TRUE(Decode("{\"" + Chars(63) + "\":1}"));
    EXPECT_FALSE(Decode("{\"" + Chars(64) + "\":1}"));
    EXPECT_TRUE(Decode("{\"a\":\"" + Chars(1023) + "\"}"));
    EXPECT_FALSE(Decode("{\"a\":\"" + Chars(1024) + "\"}"));
    EXPECT_TRUE(Decode("[1." + std::string(1021, '5') + "]")); // 1023 characters
    EXPECT_FALSE(Decode("[1." + std::string(1022, '5') + "]"));
    EXPECT_TRUE(Decode(Elements(200)));
    EXPECT_FALSE(Decode(Elements(201)));
    Tree t = Decode("{\"a\":\"" + Chars(1023) + "\"}");
    EXPECT_EQ(std::string(JSON_util_get_string(JSON_util_get_child(t.get(), 0))), Chars(1023));
}

TEST(JsonDecoder, NothingOfARejectedTextReachesTheNext)
{
    const std::string good = "{\"a\":12,\"b\":\"xy\"}";
    // Taken before the first bad text, so it is the shape that later decodings must still give.
    // The bad texts stop in a string, an integer, an exponent and a word, or at a stray letter
    // after a digit, so leftovers of a half-read token would show in the next tree.
    const std::string fresh = ShapeOf(good);
    for (const char* bad : {"{\"a\":\"abc", "{\"a\":123", "{\"a\":-1.5e", "{\"a\":tr", "{\"a\":1x"})
    {
        EXPECT_EQ(ShapeOf(bad), "null");
        EXPECT_EQ(ShapeOf(good), fresh) << bad;
    }
    EXPECT_EQ(new_JSON_decoder(nullptr), nullptr);
}

TEST(JsonDecoder, DumpWalksTheTree)
{
    Tree t = Decode("{\"a\":1,\"b\":\"s\",\"c\":0.5,\"d\":{\"e\":[1,\"x\",2.5]}}");
    ASSERT_TRUE(t);
    // Both printing functions write into one capture, so a match below may come from either.
    testing::internal::CaptureStdout();
    JSON_util_print(t.get(), 0);
    JSON_print(t.get());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("type=OBJECT, key= children=4"), std::string::npos);
    EXPECT_NE(out.find("type=STRING, key=b, valueobj="), std::string::npos);
    EXPECT_NE(out.find("type=ARRAY, key= children=3"), std::string::npos);
    EXPECT_NE(out.find("type=STRING, key= value=x"), std::string::npos);
}

// The writer's output as text.
class Writer
{
  public:
    Writer() : m_fp(open_memstream(&m_buf, &m_len)) {}
    ~Writer()
    {
        // Closing comes first because it still writes to the buffer and its length; after that the
        // buffer belongs to the caller and has to be freed.
        if (m_fp) fclose(m_fp);
        free(m_buf);
    }
    FILE* fp() { return m_fp; }
    std::string text()
    {
        // open_memstream brings the pointer and length up to date only on a flush or close, so
        // reading them without this could miss the latest output. The copy stays valid when more
        // is written.
        fflush(m_fp);
        return std::string(m_buf, m_len);
    }

  private:
    // The buffer and its length must stay declared before m_fp. Members are initialised in this
    // order, and with m_fp first these defaults would overwrite what open_memstream had stored.
    char* m_buf = nullptr;
    size_t m_len = 0;
    FILE* m_fp;
};

TEST(JsonEncoder, WritesTheFixedLayout)
{
    Writer w;
    JSON_encoder e = new_JSON_encoder(w.fp(), JSON_TYPE_OBJECT);
    // Numbers go to the encoder by pointer, texts directly, and items without a value pass null.
    int one = 1;
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_INT, "apiver", &one, w.fp()), 0);
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_OBJECT, "input", nullptr, w.fp()), 0);
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_STRING, "target", "x", w.fp()), 0);
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_OBJECT_END, nullptr, nullptr, w.fp()), 0);
    EXPECT_EQ(JSON_encoder_done(e, w.fp(), JSON_TYPE_OBJECT), 0);
    EXPECT_EQ(w.text(), "{\n   \"apiver\" : 1,\n   \"input\" : {\n      \"target\" : \"x\"\n   }\n}\n");
}

TEST(JsonEncoder, ArraysCommasAndTheRoundTrip)
{
    Writer w;
    JSON_encoder e = new_JSON_encoder(w.fp(), JSON_TYPE_OBJECT);
    // 2^40 is 1099511627776, too large for 32 bits, so a cut value would show in the text.
    U64 big = 1ull << 40;
    // Reals are handed over as float and written with four decimals; 0.5 is exact in binary, so it
    // survives the trip back as R0.500000.
    float f = 0.5f;
    JSON_encode(e, JSON_TYPE_ARRAY, "list", nullptr, w.fp());
    JSON_encode(e, JSON_TYPE_INT64, nullptr, &big, w.fp());
    JSON_encode(e, JSON_TYPE_BOOLEAN_TRUE, nullptr, nullptr, w.fp());
    JSON_encode(e, JSON_TYPE_ARRAY_END, nullptr, nullptr, w.fp());
    JSON_encode(e, JSON_TYPE_REAL, "r", &f, w.fp());
    JSON_encode(e, JSON_TYPE_NULL, "n", nullptr, w.fp());
    JSON_encoder_done(e, w.fp(), JSON_TYPE_OBJECT);
    const std::string text = w.text();
    EXPECT_EQ(text, "{\n   \"list\" : [\n      1099511627776,\n      true\n   ],\n   \"r\" : 0.5000,\n   "
                    "\"n\" : null\n}\n");
    EXPECT_EQ(ShapeOf(text), "{list={[1099511627776,true]},r=R0.500000,n=null}");
    // After done nothing is written.
    Writer empty;
    JSON_encoder e2 = new_JSON_encoder(empty.fp(), JSON_TYPE_OBJECT);
    JSON_encoder_done(e2, empty.fp(), JSON_TYPE_OBJECT);
    EXPECT_EQ(empty.text(), "{\n}\n");
}

TEST(JsonEncoder, LineTooLongIsNotWritten)
{
    Writer w;
    JSON_encoder e = new_JSON_encoder(w.fp(), JSON_TYPE_OBJECT);
    // On the same level 200 characters fit on a line with their key and 240 do not.
    const std::string fits(200, 'v'), toolong(240, 'v');
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_STRING, "a", fits.c_str(), w.fp()), 0);
    const std::string before = w.text();
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_STRING, "b", toolong.c_str(), w.fp()), -1);
    // The refused item leaves no trace, not even the comma that would have followed the item
    // before it.
    EXPECT_EQ(w.text(), before);
    // Deep indentation pushes a short item over the line buffer.
    int levels = 0;
    // Objects are opened inside one another until one is refused. At three spaces a level, 199
    // levels would need 597 spaces, far more than the line that was refused above, so the stop has
    // to come sooner.
    while (JSON_encode(e, JSON_TYPE_OBJECT, "o", nullptr, w.fp()) == 0)
        ++levels;
    EXPECT_LT(levels, 199);
    // The 200 characters that fitted at the top are refused here, because indentation counts
    // towards the line.
    EXPECT_EQ(JSON_encode(e, JSON_TYPE_STRING, "s", fits.c_str(), w.fp()), -1);
    JSON_encoder_done(e, w.fp(), JSON_TYPE_OBJECT);
}
} // namespace

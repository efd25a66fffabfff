// JSON writer of the anchor protocol: one document to a stdio stream in a fixed layout, one
// item per line, 3 blanks of indent per open level, no comma before a closing bracket.
// Strings are written as given, unescaped. Example (object encoder, integer "apiver" 1,
// object "input", string "target" "x", end of object, done):
//   {\n   "apiver" : 1,\n   "input" : {\n      "target" : "x"\n   }\n}\n
#pragma once
#include "accessory/u_json_decoder.h"
#include <cstdio>

enum state
{
    STATE_GO = 0,
    STATE_OK = 1,
    STATE_KEY = 2,
    STATE_OBJECT_END = 3,
    STATE_ARRAY_END = 4
};

struct JSON_encoder_struct
{
    unsigned valid; // JSON_VALID while live
    int state;
    int depth; // 200
    int top;
    int stack[JSON_DEPTH];
};
typedef JSON_encoder_struct* JSON_encoder;

constexpr int JSON_ENCODE_LINE = 256; // separator, line feed, indent and item
constexpr int JSON_ENCODE_ITEM = 240; // the item alone

// A live encoder, after writing "{" (object) or "[" (any other kind); null without memory.
JSON_encoder new_JSON_encoder(FILE* fp, JSON_type_t eType);
// Writes one item of kind type (0..10; value: the text, an int*, a U64* or a float*, unused
// for the rest). 0 when written (or nothing to write); -1, nothing written, when the line
// would not fit its buffers or an open would pass 199 levels.
int JSON_encode(JSON_encoder jc, int type, const char* objName, const void* value, FILE* fp);
// Appends a line feed and 3 blanks per open level to s (room for them is the caller's).
void JSON_LineReturn(JSON_encoder jc, char* s);
// Writes "\n}\n" (object) or "\n]\n", then frees the encoder; 0.
int JSON_encoder_done(JSON_encoder jc, FILE* fp, JSON_type_t eType);

// JSON reader of the anchor protocol: a table-driven automaton checks the text one byte at a
// time and builds a tree of fixed-size nodes on the same pass. ECMA-404 grammar, except: the
// top level is an object or an array; a string holds no tab, line feed or carriage return;
// escapes are kept as written (undecoded). Integers are 64-bit cells in two's complement
// (wrapping modulo 2^64); a number with a point or an exponent is a double.
// Limits, each a rejection of the whole text: 199 nested levels, member names of 63
// characters, strings of 1023 bytes as written, 200 children of one node.
//
// Tree: the root node stands for the top-level object. Each member is one node whose key is
// the member name; an object-valued member is an object node holding the inner members. An
// array is an array node under the node that holds it, its elements are keyless children of
// the array node (object elements are object nodes holding their members).
//   {"a":1,"b":{"c":"x"}} -> root(object){ a(INT 1), b(object){ c(STRING "x") } }
//   {"l":[1,"s"]}         -> root(object){ l(object){ (array){ (INT 1), (STRING "s") } } }
#pragma once
#include "lsvc/l_types.h"

enum JSON_type_t
{
    JSON_TYPE_STRING = 0,
    JSON_TYPE_INT = 1,
    JSON_TYPE_INT64 = 2, // encoder only
    JSON_TYPE_REAL = 3,
    JSON_TYPE_OBJECT = 4,
    JSON_TYPE_OBJECT_END = 5, // encoder only
    JSON_TYPE_ARRAY = 6,
    JSON_TYPE_ARRAY_END = 7, // encoder only
    JSON_TYPE_BOOLEAN_TRUE = 8,
    JSON_TYPE_BOOLEAN_FALSE = 9,
    JSON_TYPE_NULL = 10,
    JSON_TYPE_UNKNOWN = 11
};

enum modes
{
    MODE_ARRAY = 0,
    MODE_DONE = 1,
    MODE_KEY = 2,
    MODE_OBJECT = 3
};

constexpr int JSON_MAX_CHILDREN = 200;
constexpr int JSON_KEY_SIZE = 64;      // member name and its NUL
constexpr int JSON_STRING_SIZE = 1024; // string as written and its NUL
constexpr int JSON_DEPTH = 200;        // stack of modes: MODE_DONE and 199 levels
constexpr unsigned JSON_VALID = 0xBABAB00Eu;

struct JSON_decoder_value_s
{
    JSON_type_t type;
    int iDepth; // index among the parent's children (0 for the root)
    char key[JSON_KEY_SIZE];
    int iCount; // used value slots
    JSON_decoder_value_s* parent;
    void* value[JSON_MAX_CHILDREN]; // child nodes, or the one value cell of a scalar
};
typedef JSON_decoder_value_s* JSON_decoder;

struct JSON_checker_struct;
typedef JSON_checker_struct* JSON_checker;

// Labels of the kinds, in JSON_type_t order, and of the modes.
extern const char* const type_string[12];
extern const char* const mode_def[4];

// The tree of a NUL-terminated text (root node), or null for a null text, a syntax error, a
// limit passed, a text that ends before its document is complete, or no memory. The caller
// owns the tree and frees it with JSON_decoder_done.
JSON_decoder new_JSON_decoder(const char* json_in);
// Frees jo and everything below it; 0.
int JSON_decoder_done(JSON_decoder jo);

JSON_type_t JSON_util_get_type(JSON_decoder jo);
int JSON_util_get_child_count(JSON_decoder jo);
const char* JSON_util_get_key(JSON_decoder jo);
// Child i (below the child count) of an object or array node, else null.
JSON_decoder JSON_util_get_child(JSON_decoder jo, int i);
// The cell of a string, integer or real node; "", 0 or 0.0 for a node of another kind.
const char* JSON_util_get_string(JSON_decoder jo);
int JSON_util_get_int(JSON_decoder jo); // low 32 bits
U64 JSON_util_get_int64(JSON_decoder jo);
double JSON_util_get_real(JSON_decoder jo);
// Dumps an object or array node and its subtree to the log, one line per node and child.
void JSON_util_print(JSON_decoder jo, int level);
// Walks the tree; no output.
void JSON_print(JSON_decoder jo);

// The automaton, for callers that feed bytes themselves: a live checker with a stack of depth
// modes (jo is not used); null when it cannot be allocated.
JSON_checker new_JSON_checker(int depth, JSON_decoder jo);
// One byte; *pjo is the cursor node, read and moved. 1 accepted; 0 rejected, and then the
// checker is already freed and must not be used again.
int JSON_checker_char(JSON_checker jc, int next_char, JSON_decoder* pjo);
// TRUE when the bytes so far form one complete document.
BOOLEAN JSON_checker_done(JSON_checker jc);
// Frees a live checker.
void JSON_checker_free(JSON_checker jc);

// A new object or array node, appended to parent when given; null when the parent is full
// or there is no memory.
JSON_decoder JSON_new_object(JSON_decoder parent);
JSON_decoder JSON_new_array(JSON_decoder parent);

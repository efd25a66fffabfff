// The anchor protocol's JSON reader: the byte automaton and its node tree, on the caller's
// thread. Called by the anchor protocol messages (u_bluetooth_valto), which nothing starts.
#include "accessory/u_json_decoder.h"
#include "lsvc/l_utils.h"
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Indexed by a node's type in JSON_util_print, so the order has to follow JSON_type_t.
const char* const type_string[12] = {"STRING",       "INT",           "INT64", "REAL",
                                     "OBJECT",       "OBJECT_END",    "ARRAY", "ARRAY_END",
                                     "BOOLEAN_TRUE", "BOOLEAN_FALSE", "NULL",  "UNKNOWN"};
const char* const mode_def[4] = {"MODE_ARRAY", "MODE_DONE", "MODE_KEY", "MODE_OBJECT"};

namespace
{
// Groups of bytes the grammar treats alike; they are the columns of the transition table. Letters
// used in literals and escapes have classes of their own, and C_E is apart from C_ABCDF because E
// also opens an exponent.
enum classes
{
    C_SPACE,
    C_WHITE,
    C_LCURB,
    C_RCURB,
    C_LSQRB,
    C_RSQRB,
    C_COLON,
    C_COMMA,
    C_QUOTE,
    C_BACKS,
    C_SLASH,
    C_PLUS,
    C_MINUS,
    C_POINT,
    C_ZERO,
    C_DIGIT,
    C_LOW_A,
    C_LOW_B,
    C_LOW_C,
    C_LOW_D,
    C_LOW_E,
    C_LOW_F,
    C_LOW_L,
    C_LOW_N,
    C_LOW_R,
    C_LOW_S,
    C_LOW_T,
    C_LOW_U,
    C_ABCDF,
    C_E,
    C_ETC,
    NR_CLASSES
};
constexpr int C_NONE = -1; // a control byte: always an error

// The rows of the table, from 0 upward so that JSON_checker_char can tell them from actions.
// prvCollect takes the span MI to E3 for the number states, so these eight must stay together.
enum states
{
    GO,
    OK,
    OB,
    KE,
    CO,
    VA,
    AR,
    ST,
    ES,
    U1,
    U2,
    U3,
    U4,
    MI,
    ZE,
    IN,
    FR,
    FS,
    E1,
    E2,
    E3,
    T1,
    T2,
    T3,
    F1,
    F2,
    F3,
    F4,
    N1,
    N2,
    N3,
    NR_STATES
};

// Table entries below 0: errors and actions.
enum actions
{
    __ = -1,       // error
    A_COLON = -2,  // name done
    A_COMMA = -3,  // next item
    A_STR = -4,    // end string
    A_ARR = -5,    // begin array
    A_OBJ = -6,    // begin object
    A_EARR = -7,   // end array
    A_EOBJ = -8,   // end object after a value
    A_EEMPTY = -9, // end empty object
};

constexpr std::array<signed char, 128> prvClasses()
{
    std::array<signed char, 128> t{};
    // Control bytes start as errors, the rest as C_ETC, which the grammar accepts inside a string
    // alone; the lines below pick out the special ones, tab and line ends among them.
    for (int c = 0; c < 128; ++c)
        t[c] = c < 32 ? C_NONE : C_ETC;
    t[' '] = C_SPACE;
    t['\t'] = t['\n'] = t['\r'] = C_WHITE;
    t['{'] = C_LCURB, t['}'] = C_RCURB, t['['] = C_LSQRB, t[']'] = C_RSQRB;
    t[':'] = C_COLON, t[','] = C_COMMA, t['"'] = C_QUOTE, t['\\'] = C_BACKS, t['/'] = C_SLASH;
    t['+'] = C_PLUS, t['-'] = C_MINUS, t['.'] = C_POINT, t['0'] = C_ZERO;
    for (int c = '1'; c <= '9'; ++c)
        t[c] = C_DIGIT;
    t['a'] = C_LOW_A, t['b'] = C_LOW_B, t['c'] = C_LOW_C, t['d'] = C_LOW_D, t['e'] = C_LOW_E,
    t['f'] = C_LOW_F;
    t['l'] = C_LOW_L, t['n'] = C_LOW_N, t['r'] = C_LOW_R, t['s'] = C_LOW_S, t['t'] = C_LOW_T,
    t['u'] = C_LOW_U;
    t['A'] = t['B'] = t['C'] = t['D'] = t['F'] = C_ABCDF;
    t['E'] = C_E;
    return t;
}
constexpr std::array<signed char, 128> ascii_class = prvClasses();

using Row = std::array<signed char, NR_CLASSES>;
using Table = std::array<Row, NR_STATES>;

// The grammar, one state per line of rules.
constexpr Table prvTransitions()
{
    Table t{};
    // A zero entry would mean state GO, so the table has to be filled with errors before the rules
    // go in.
    for (auto& row : t)
        for (auto& e : row)
            e = __;
    auto blank = [&](int s, int to) { t[s][C_SPACE] = t[s][C_WHITE] = (signed char)to; };
    // What may start a value; used for VA, after a colon or an array's comma, and for AR, just
    // after an opening bracket.
    auto value = [&](int s)
    {
        blank(s, s);
        t[s][C_LCURB] = A_OBJ, t[s][C_LSQRB] = A_ARR, t[s][C_QUOTE] = ST, t[s][C_MINUS] = MI;
        t[s][C_ZERO] = ZE, t[s][C_DIGIT] = IN, t[s][C_LOW_F] = F1, t[s][C_LOW_N] = N1, t[s][C_LOW_T] = T1;
    };
    // A number has no closing sign of its own: the blank, comma or bracket behind it ends it, and
    // a comma or bracket acts at once.
    auto numberEnd = [&](int s)
    {
        blank(s, OK);
        t[s][C_RCURB] = A_EOBJ, t[s][C_RSQRB] = A_EARR, t[s][C_COMMA] = A_COMMA;
    };
    blank(GO, GO);
    t[GO][C_LCURB] = A_OBJ, t[GO][C_LSQRB] = A_ARR;
    numberEnd(OK);
    blank(OB, OB);
    t[OB][C_RCURB] = A_EEMPTY, t[OB][C_QUOTE] = ST;
    blank(KE, KE);
    t[KE][C_QUOTE] = ST;
    blank(CO, CO);
    t[CO][C_COLON] = A_COLON;
    value(VA);
    value(AR);
    // Added for AR alone: "[]" passes, while "[1," goes on in VA, where a closing bracket is an
    // error.
    t[AR][C_RSQRB] = A_EARR;
    // Each class stays in the string, bytes from 128 up included, before three exceptions: tab and
    // line ends are errors, the quotation mark ends it, the backslash escapes.
    for (auto& e : t[ST])
        e = ST;
    t[ST][C_WHITE] = __, t[ST][C_QUOTE] = A_STR, t[ST][C_BACKS] = ES;
    for (int c : {C_QUOTE, C_BACKS, C_SLASH, C_LOW_B, C_LOW_F, C_LOW_N, C_LOW_R, C_LOW_T})
        t[ES][c] = ST;
    t[ES][C_LOW_U] = U1;
    const int hexNext[4][2] = {{U1, U2}, {U2, U3}, {U3, U4}, {U4, ST}};
    for (const auto& h : hexNext)
        for (int c : {C_ZERO, C_DIGIT, C_LOW_A, C_LOW_B, C_LOW_C, C_LOW_D, C_LOW_E, C_LOW_F, C_ABCDF, C_E})
            t[h[0]][c] = (signed char)h[1];
    t[MI][C_ZERO] = ZE, t[MI][C_DIGIT] = IN;
    numberEnd(ZE);
    t[ZE][C_POINT] = FR, t[ZE][C_LOW_E] = t[ZE][C_E] = E1;
    // IN copies ZE's row and adds digits, so ZE must be complete first. ZE itself has no digit
    // entry, which refuses 012.
    t[IN] = t[ZE];
    t[IN][C_ZERO] = t[IN][C_DIGIT] = IN;
    t[FR][C_ZERO] = t[FR][C_DIGIT] = FS;
    numberEnd(FS);
    t[FS][C_ZERO] = t[FS][C_DIGIT] = FS, t[FS][C_LOW_E] = t[FS][C_E] = E1;
    t[E1][C_PLUS] = t[E1][C_MINUS] = E2, t[E1][C_ZERO] = t[E1][C_DIGIT] = E3;
    t[E2][C_ZERO] = t[E2][C_DIGIT] = E3;
    numberEnd(E3);
    t[E3][C_ZERO] = t[E3][C_DIGIT] = E3;
    t[T1][C_LOW_R] = T2, t[T2][C_LOW_U] = T3, t[T3][C_LOW_E] = OK;
    t[F1][C_LOW_A] = F2, t[F2][C_LOW_L] = F3, t[F3][C_LOW_S] = F4, t[F4][C_LOW_E] = OK;
    t[N1][C_LOW_U] = N2, t[N2][C_LOW_L] = N3, t[N3][C_LOW_L] = OK;
    return t;
}
constexpr Table state_transition_table = prvTransitions();
static_assert(state_transition_table[GO][C_LCURB] == A_OBJ && state_transition_table[N3][C_LOW_L] == OK,
              "transition table");
} // namespace

// The checker with its scratch: the string or number being read and the kind of a scalar
// read but not yet stored (the pending scalar). Each decode has its own.
struct JSON_checker_struct
{
    unsigned valid;
    int state;
    int depth;
    int top;
    // One mode per open bracket, over MODE_DONE at the bottom; an object switches between MODE_KEY
    // and MODE_OBJECT in place as names and values alternate.
    int* stack;
    // Scratch for names and string values alike, so it is cleared once one has been stored.
    char key[JSON_STRING_SIZE];
    int key_count;
    U64 iIntegerValue; // the digits of an integer
    BOOLEAN bNegative, bExponent;
    BOOLEAN bIntegerOverflow; // the digits so far do not fit 64 bits
    // The number as written: a real is converted from it whole, correctly rounded.
    char number[JSON_STRING_SIZE];
    int number_count;
    BOOLEAN bIntegerValue, bRealValue, bBooleanValueTrue, bBooleanValueFalse, bNullValue;
};

namespace
{
void prvClearValue(JSON_checker jc)
{
    jc->iIntegerValue = 0;
    jc->bNegative = jc->bExponent = jc->bIntegerOverflow = FALSE;
    jc->number_count = 0;
    jc->bIntegerValue = jc->bRealValue = jc->bBooleanValueTrue = jc->bBooleanValueFalse = jc->bNullValue =
        FALSE;
}
void prvClearKey(JSON_checker jc)
{
    memset(jc->key, 0, sizeof jc->key);
    jc->key_count = 0;
}

JSON_decoder prvNewNode(JSON_decoder parent, JSON_type_t type)
{
    // A full parent yields nullptr, which the actions turn into a rejected text, so no item is
    // silently dropped.
    if (parent && parent->iCount >= JSON_MAX_CHILDREN) return nullptr;
    // calloc gives the node an empty key, no children and a null parent, which the root keeps.
    auto* n = static_cast<JSON_decoder>(calloc(1, sizeof(JSON_decoder_value_s)));
    if (!n) return nullptr;
    n->type = type;
    if (parent)
    {
        n->iDepth = parent->iCount;
        n->parent = parent;
        parent->value[parent->iCount++] = n;
    }
    return n;
}

bool prvPush(JSON_checker jc, int mode)
{
    // One slot is the MODE_DONE at the bottom: a depth of 3 allows two nested brackets and refuses
    // the third.
    if (jc->top + 1 >= jc->depth) return false;
    jc->stack[++jc->top] = mode;
    return true;
}

bool prvPop(JSON_checker jc, int mode)
{
    // Slot 0 is not given up, and the mode on top has to be the one being closed.
    if (jc->top < 1 || jc->stack[jc->top] != mode) return false;
    --jc->top;
    return true;
}

// The node a value goes into: the member node itself in an object, a new element in an array.
JSON_decoder prvValueNode(JSON_checker jc, JSON_decoder cursor)
{
    return jc->stack[jc->top] == MODE_ARRAY ? prvNewNode(cursor, JSON_TYPE_OBJECT) : cursor;
}

bool prvStoreCell(JSON_decoder n, JSON_type_t type, void* cell)
{
    // Takes over the cell, which is stored or freed here, so callers may pass on a failed malloc
    // untested. A scalar node holds one value.
    if (!cell || n->iCount != 0)
    {
        free(cell);
        return false;
    }
    n->value[n->iCount++] = cell;
    n->type = type;
    return true;
}

// Stores the pending scalar, if any, and clears the number scratch.
bool prvStorePending(JSON_checker jc, JSON_decoder cursor)
{
    // Numbers and literals are marked while they are being read and wait here until a comma or a
    // closing bracket calls for them. Nothing pending is fine, as after a string or a nested
    // object.
    const bool pending = jc->bIntegerValue || jc->bRealValue || jc->bBooleanValueTrue ||
                         jc->bBooleanValueFalse || jc->bNullValue;
    if (!pending) return true;
    JSON_decoder n = prvValueNode(jc, cursor);
    bool ok = n != nullptr;
    // An exponent alone makes a real: 1e3 sets bIntegerValue and bExponent, and goes to strtod.
    const bool real = jc->bRealValue || jc->bExponent;
    if (ok && jc->bIntegerValue && !real)
    {
        // An integer that 64 bits cannot hold (below -2^63 when negative) is refused, not
        // wrapped into another value.
        if (jc->bIntegerOverflow || (jc->bNegative && jc->iIntegerValue > (U64)1 << 63))
            ok = false;
        else
        {
            auto* cell = static_cast<U64*>(malloc(sizeof(U64)));
            // Both signs share the U64 cell in two's complement: -5 is stored as 2^64 - 5, and
            // JSON_util_get_int brings back -5.
            if (cell) *cell = jc->bNegative ? 0 - jc->iIntegerValue : jc->iIntegerValue;
            ok = prvStoreCell(n, JSON_TYPE_INT, cell);
        }
    }
    else if (ok && (jc->bIntegerValue || jc->bRealValue))
    {
        // number is not cleared between values, so the terminator keeps the digits of a longer
        // earlier one out.
        jc->number[jc->number_count] = 0;
        auto* cell = static_cast<double*>(malloc(sizeof(double)));
        if (cell) *cell = strtod(jc->number, nullptr);
        ok = prvStoreCell(n, JSON_TYPE_REAL, cell);
    }
    else if (ok)
    {
        if (n->iCount != 0) ok = false;
        n->type = jc->bBooleanValueTrue    ? JSON_TYPE_BOOLEAN_TRUE
                  : jc->bBooleanValueFalse ? JSON_TYPE_BOOLEAN_FALSE
                                           : JSON_TYPE_NULL;
        // These three have no cell: value[0] stays null, and the count of 1 marks the node as
        // taken.
        n->iCount++;
    }
    prvClearValue(jc);
    return ok;
}

// Takes out the member node a '{' made when the object turns out empty.
void prvDropEmptyMember(JSON_decoder m)
{
    // Unhooked before it is freed, or JSON_decoder_done would free it again through the object. It
    // is the last child, as an empty object has no other.
    JSON_decoder p = m->parent;
    if (p && p->iCount > 0 && p->value[p->iCount - 1] == m) p->value[--p->iCount] = nullptr;
    free(m);
}

// Collects the bytes of a string or number on entering a state; false when a limit is hit.
bool prvCollect(JSON_checker jc, int from, int to, int c)
{
    // Each byte of a number is kept, sign, point and exponent too, since strtod reads it whole.
    if (to >= MI && to <= E3)
    {
        if (jc->number_count >= JSON_STRING_SIZE - 1) return false;
        jc->number[jc->number_count++] = (char)c;
    }
    switch (to)
    {
    case ST:
        if (from != ST && from != ES && from != U4) return true; // the opening quotation mark
        [[fallthrough]];
    case ES:
    case U1:
    case U2:
    case U3:
    case U4:
    {
        // Names go into the node's own key array, strings into a cell of their size; in both cases
        // one byte is left for the closing zero.
        const int limit = jc->stack[jc->top] == MODE_KEY ? JSON_KEY_SIZE - 1 : JSON_STRING_SIZE - 1;
        if (jc->key_count >= limit) return false;
        // Escapes are stored as written, not decoded: a \n in the text stays a backslash and an n.
        jc->key[jc->key_count++] = (char)c;
        return true;
    }
    case MI:
        jc->bNegative = TRUE;
        return true;
    case ZE:
        jc->bIntegerValue = TRUE;
        return true;
    case IN:
    {
        jc->bIntegerValue = TRUE;
        const U64 digit = (U64)(c - '0');
        // Tested before multiplying. With 1844674407370955161 read, a digit 5 still gives 2^64 -
        // 1, a 6 sets the flag. The text is not refused here yet, because a point or an exponent
        // may still make it a real.
        if (jc->iIntegerValue > (UINT64_MAX - digit) / 10) jc->bIntegerOverflow = TRUE;
        jc->iIntegerValue = jc->iIntegerValue * 10 + digit;
        return true;
    }
    case FR:
        jc->bIntegerValue = FALSE;
        jc->bRealValue = TRUE;
        return true;
    case E1:
        jc->bExponent = TRUE;
        return true;
    case T1:
    case T2:
    case T3:
        jc->bBooleanValueTrue = TRUE;
        return true;
    case F1:
    case F2:
    case F3:
    case F4:
        jc->bBooleanValueFalse = TRUE;
        return true;
    case N1:
    case N2:
    case N3:
        jc->bNullValue = TRUE;
        return true;
    default:
        return true;
    }
}

// The actions; false rejects the text.
bool prvAction(JSON_checker jc, int action, JSON_decoder* pjo)
{
    JSON_decoder cur = *pjo;
    switch (action)
    {
    case A_OBJ:
    {
        // The object is the member (or the root) itself, or a new element of an array.
        JSON_decoder obj = jc->stack[jc->top] == MODE_DONE ? cur : prvValueNode(jc, cur);
        // A new array element already hangs on the tree when the push is tried, so after a failure
        // it is freed with the root.
        if (!obj || !prvPush(jc, MODE_KEY)) return false;
        obj->type = JSON_TYPE_OBJECT;
        // The first member is made before its name is seen; if the object closes at once,
        // prvDropEmptyMember takes it out again.
        JSON_decoder m = prvNewNode(obj, JSON_TYPE_OBJECT);
        if (!m) return false;
        *pjo = m;
        jc->state = OB;
        return true;
    }
    case A_ARR:
    {
        if (!prvPush(jc, MODE_ARRAY)) return false;
        // In an object or at the root the array becomes a child of the current node, unlike an
        // object, which is that node itself. For a member "a": [1], the array is
        // JSON_util_get_child(member, 0). Inside an array it is directly the element.
        JSON_decoder a = prvNewNode(cur, JSON_TYPE_ARRAY);
        if (!a) return false;
        *pjo = a;
        jc->state = AR;
        return true;
    }
    case A_STR:
    {
        const int mode = jc->stack[jc->top];
        // In MODE_KEY the string is a name: it goes into the member, and CO waits for the colon.
        // prvCollect's limit has kept it within the key array.
        if (mode == MODE_KEY)
        {
            memcpy(cur->key, jc->key, (size_t)jc->key_count);
            cur->key[jc->key_count] = 0;
            prvClearKey(jc);
            jc->state = CO;
            return true;
        }
        if (mode != MODE_OBJECT && mode != MODE_ARRAY) return false;
        JSON_decoder n = prvValueNode(jc, cur);
        if (!n) return false;
        auto* text = static_cast<char*>(malloc((size_t)jc->key_count + 1));
        if (text)
        {
            memcpy(text, jc->key, (size_t)jc->key_count);
            text[jc->key_count] = 0;
        }
        prvClearKey(jc);
        jc->state = OK;
        return prvStoreCell(n, JSON_TYPE_STRING, text);
    }
    case A_COLON:
        if (jc->stack[jc->top] != MODE_KEY) return false;
        jc->stack[jc->top] = MODE_OBJECT;
        jc->state = VA;
        return true;
    case A_COMMA:
    {
        // Stored first, while the cursor still points to the node the value belongs to.
        if (!prvStorePending(jc, cur)) return false;
        prvClearKey(jc);
        if (jc->stack[jc->top] == MODE_ARRAY)
        {
            jc->state = VA;
            return true;
        }
        if (jc->stack[jc->top] != MODE_OBJECT || !cur->parent) return false;
        jc->stack[jc->top] = MODE_KEY;
        // The new member is a sibling of the last, hence made under cur->parent. Names are not
        // compared, so a repeated one gets a second node.
        JSON_decoder m = JSON_new_object(cur->parent);
        if (!m) return false;
        *pjo = m;
        jc->state = KE;
        return true;
    }
    case A_EOBJ:
    case A_EEMPTY:
    {
        if (action == A_EOBJ)
        {
            if (jc->stack[jc->top] != MODE_OBJECT || !prvStorePending(jc, cur)) return false;
            if (!prvPop(jc, MODE_OBJECT)) return false;
        }
        else if (!prvPop(jc, MODE_KEY))
            return false;
        // cur is the object's last member, so its parent is the object being closed. Read before
        // prvDropEmptyMember frees cur.
        JSON_decoder obj = cur->parent;
        if (!obj) return false;
        if (action == A_EEMPTY) prvDropEmptyMember(cur);
        // Back to the holder: the member (or root) that is the object, or the array it is in.
        *pjo = (jc->stack[jc->top] == MODE_ARRAY && obj->parent) ? obj->parent : obj;
        prvClearValue(jc);
        prvClearKey(jc);
        jc->state = OK;
        return true;
    }
    case A_EARR:
        if (jc->stack[jc->top] != MODE_ARRAY || !prvStorePending(jc, cur)) return false;
        if (!prvPop(jc, MODE_ARRAY) || !cur->parent) return false;
        *pjo = cur->parent;
        prvClearValue(jc);
        prvClearKey(jc);
        jc->state = OK;
        return true;
    default:
        return false;
    }
}

void prvFreeChecker(JSON_checker jc)
{
    jc->valid = 0;
    free(jc->stack);
    free(jc);
}
} // namespace

JSON_checker new_JSON_checker(int depth, JSON_decoder)
{
    auto* jc = static_cast<JSON_checker>(calloc(1, sizeof(JSON_checker_struct)));
    if (!jc) return nullptr;
    jc->valid = JSON_VALID;
    jc->state = GO;
    jc->depth = depth;
    jc->top = -1;
    // With a depth of 0 or less there is no stack, top stays -1 and JSON_checker_char refuses each
    // byte.
    if (depth > 0)
    {
        jc->stack = static_cast<int*>(calloc((size_t)depth, sizeof(int)));
        if (!jc->stack)
        {
            free(jc);
            return nullptr;
        }
        jc->stack[0] = MODE_DONE;
        jc->top = 0;
    }
    prvClearValue(jc);
    return jc;
}

// Advances the automaton by one byte and returns 1 to go on. A rejected byte frees jc, so after a
// 0 the caller must not use or free it; the tree built so far is left to its owner.
int JSON_checker_char(JSON_checker jc, int next_char, JSON_decoder* pjo)
{
    if (!jc || jc->valid != JSON_VALID) return 0;
    // Bytes from 128 up pass as C_ETC, so UTF-8 text gets through inside strings; its encoding is
    // not examined.
    int cls = next_char < 0 || next_char > 255 ? C_NONE
              : next_char >= 128               ? (int)C_ETC
                                               : ascii_class[next_char];
    int next = (cls == C_NONE || jc->top < 0) ? (int)__ : state_transition_table[jc->state][cls];
    bool ok;
    if (next >= 0)
    {
        // Called with the state being left, which tells an opening quotation mark from string
        // content; jc->state changes afterwards.
        ok = prvCollect(jc, jc->state, next, next_char);
        jc->state = next;
    }
    else
        ok = next != __ && prvAction(jc, next, pjo);
    if (!ok)
    {
        prvFreeChecker(jc);
        return 0;
    }
    return 1;
}

BOOLEAN JSON_checker_done(JSON_checker jc)
{
    // top back at 0 means that each bracket was closed.
    return jc && jc->valid == JSON_VALID && jc->state == OK && jc->top == 0;
}

void JSON_checker_free(JSON_checker jc)
{
    if (jc && jc->valid == JSON_VALID) prvFreeChecker(jc);
}

JSON_decoder JSON_new_object(JSON_decoder parent)
{
    return prvNewNode(parent, JSON_TYPE_OBJECT);
}

JSON_decoder JSON_new_array(JSON_decoder parent)
{
    return prvNewNode(parent, JSON_TYPE_ARRAY);
}

// Builds the tree while checking the text: prvAction moves cursor to the node the next item
// belongs to. On success the caller owns the root and releases it with JSON_decoder_done; on
// failure the partial tree is freed and nullptr returned.
JSON_decoder new_JSON_decoder(const char* json_in)
{
    if (!json_in)
    {
        log_me("valto [%d] %s json_in == NULL", __LINE__, __func__);
        return nullptr;
    }
    JSON_decoder root = prvNewNode(nullptr, JSON_TYPE_OBJECT);
    if (!root)
    {
        log_me("valto [%d] %s  jo = NULL", __LINE__, __func__);
        return nullptr;
    }
    JSON_checker jc = new_JSON_checker(JSON_DEPTH, root);
    if (!jc)
    {
        JSON_decoder_done(root);
        return nullptr;
    }
    JSON_decoder cursor = root;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(json_in); *p; ++p)
        if (!JSON_checker_char(jc, *p, &cursor))
        {
            log_me("valto [%d] %s ERROR", __LINE__, __func__);
            // jc needs no release here: the call that refused the byte has freed it.
            JSON_decoder_done(root);
            return nullptr;
        }
    const bool complete = JSON_checker_done(jc) && cursor == root;
    JSON_checker_free(jc);
    if (!complete)
    {
        log_me("valto [%d] %s ERROR incomplete", __LINE__, __func__);
        JSON_decoder_done(root);
        return nullptr;
    }
    return root;
}

int JSON_decoder_done(JSON_decoder jo)
{
    if (!jo) return 0;
    // In objects and arrays the slots are nodes, freed depth first; in strings and numbers the
    // slot is a cell; true, false and null own nothing more. A parent's slot is not cleared, so
    // this is for a root.
    for (int i = 0; i < jo->iCount; ++i)
    {
        if (jo->type == JSON_TYPE_OBJECT || jo->type == JSON_TYPE_ARRAY)
            JSON_decoder_done(static_cast<JSON_decoder>(jo->value[i]));
        else if (jo->type == JSON_TYPE_STRING || jo->type == JSON_TYPE_INT || jo->type == JSON_TYPE_REAL)
            free(jo->value[i]);
    }
    free(jo);
    return 0;
}

JSON_type_t JSON_util_get_type(JSON_decoder jo)
{
    return jo ? jo->type : JSON_TYPE_UNKNOWN;
}
int JSON_util_get_child_count(JSON_decoder jo)
{
    return jo ? jo->iCount : 0;
}
const char* JSON_util_get_key(JSON_decoder jo)
{
    return jo ? jo->key : "";
}

static bool prvIsContainer(JSON_decoder jo)
{
    return jo && (jo->type == JSON_TYPE_OBJECT || jo->type == JSON_TYPE_ARRAY);
}

JSON_decoder JSON_util_get_child(JSON_decoder jo, int i)
{
    // A string or number has a count of 1 too, but its slot holds a cell and not a node, hence the
    // type test.
    if (!prvIsContainer(jo) || i < 0 || i >= jo->iCount) return nullptr;
    return static_cast<JSON_decoder>(jo->value[i]);
}

// The type has to match, and no value is converted: 5 in the text is an integer, and
// JSON_util_get_real returns 0.0 for it.
static const void* prvCell(JSON_decoder jo, JSON_type_t type)
{
    if (!jo || jo->iCount < 1) return nullptr;
    if (jo->type != type && !(type == JSON_TYPE_INT && jo->type == JSON_TYPE_INT64)) return nullptr;
    return jo->value[0];
}

const char* JSON_util_get_string(JSON_decoder jo)
{
    // The result points into the tree and lasts as long as it does; an empty string also stands
    // for a node without a string.
    const void* c = prvCell(jo, JSON_TYPE_STRING);
    return c ? static_cast<const char*>(c) : "";
}
int JSON_util_get_int(JSON_decoder jo)
{
    // Keeps the low 32 bits: 4294967297 comes back as 1.
    return (int)(U32)JSON_util_get_int64(jo);
}
U64 JSON_util_get_int64(JSON_decoder jo)
{
    const void* c = prvCell(jo, JSON_TYPE_INT);
    return c ? *static_cast<const U64*>(c) : 0;
}
double JSON_util_get_real(JSON_decoder jo)
{
    const void* c = prvCell(jo, JSON_TYPE_REAL);
    return c ? *static_cast<const double*>(c) : 0.0;
}

static long prvAddr(const void* p)
{
    return (long)(intptr_t)p;
}

void JSON_util_print(JSON_decoder jo, int level)
{
    if (!prvIsContainer(jo)) return;
    const bool inObject = jo->type == JSON_TYPE_OBJECT;
    for (int t = 0; t < level; ++t)
        log_me("\t");
    log_me("Obj=%ld   type=%s, key=%s children=%d\n", prvAddr(jo), type_string[jo->type], jo->key,
           jo->iCount);
    for (int i = 0; i < jo->iCount; ++i)
    {
        JSON_decoder c = static_cast<JSON_decoder>(jo->value[i]);
        for (int t = 0; t < level; ++t)
            log_me("\t");
        const char* label = type_string[c->type];
        switch (c->type)
        {
        case JSON_TYPE_STRING:
            if (inObject)
                log_me("child %d ==> obj=%ld   type=%s, key=%s, valueobj=%ld  value=%s\n", i, prvAddr(c),
                       label, c->key, prvAddr(c->value[0]), JSON_util_get_string(c));
            else
                log_me("child %d ==> obj=%ld   type=%s, key=%s value=%s\n", i, prvAddr(c), label, c->key,
                       JSON_util_get_string(c));
            break;
        case JSON_TYPE_INT:
            if (inObject)
                log_me("child %d ==> obj=%ld   type=%s, key=%s,  valueobj=%ld value=%d\n", i, prvAddr(c),
                       label, c->key, prvAddr(c->value[0]), JSON_util_get_int(c));
            else
                log_me("child %d ==> obj=%ld   type=%s, key=%s value=%d\n", i, prvAddr(c), label, c->key,
                       JSON_util_get_int(c));
            break;
        case JSON_TYPE_REAL:
            if (inObject)
                log_me("child %d ==> obj=%ld   type=%s, key=%s,  valueobj=%ld value=%f\n", i, prvAddr(c),
                       label, c->key, prvAddr(c->value[0]), JSON_util_get_real(c));
            else
                log_me("child %d ==> obj=%ld   type=%s, key=%s value=%f\n", i, prvAddr(c), label, c->key,
                       JSON_util_get_real(c));
            break;
        case JSON_TYPE_OBJECT:
        case JSON_TYPE_ARRAY:
            log_me("child %d ==> obj=%ld   type=%s, key=%s\n", i, prvAddr(c), label, c->key);
            JSON_util_print(c, level + 1);
            break;
        // true, false and null end up here: they count as children but get no line of their own.
        default:
            break;
        }
    }
}

void JSON_print(JSON_decoder jo)
{
    if (!prvIsContainer(jo)) return;
    for (int i = 0; i < jo->iCount; ++i)
        JSON_print(static_cast<JSON_decoder>(jo->value[i]));
}

// The anchor protocol's JSON writer, on the caller's thread. Called by the anchor protocol
// messages (u_bluetooth_valto), which nothing in this build starts.
#include "accessory/u_json_encoder.h"
#include <cinttypes>
#include <cstdlib>
#include <cstring>

JSON_encoder new_JSON_encoder(FILE* fp, JSON_type_t eType)
{
    auto* jc = static_cast<JSON_encoder>(calloc(1, sizeof(JSON_encoder_struct)));
    if (!jc) return nullptr;
    const bool obj = eType == JSON_TYPE_OBJECT;
    fputs(obj ? "{" : "[", fp);
    jc->valid = JSON_VALID;
    jc->state = STATE_GO;
    jc->depth = JSON_DEPTH;
    jc->stack[0] = MODE_DONE;
    jc->stack[1] = obj ? MODE_OBJECT : MODE_ARRAY;
    jc->top = 1;
    return jc;
}

void JSON_LineReturn(JSON_encoder jc, char* s)
{
    size_t n = strlen(s);
    s[n++] = '\n';
    for (int i = 0; i < 3 * jc->top; ++i)
        s[n++] = ' ';
    s[n] = 0;
}

int JSON_encode(JSON_encoder jc, int type, const char* objName, const void* value, FILE* fp)
{
    if (!jc || jc->valid != JSON_VALID) return 0;
    const char* sep;
    switch (jc->state)
    {
    case STATE_GO:
        sep = "";
        break;
    case STATE_KEY:
    case STATE_OBJECT_END:
    case STATE_ARRAY_END:
        sep = ",";
        break;
    default:
        return 0;
    }
    const bool inArray = jc->stack[jc->top] == MODE_ARRAY;
    const char* name = objName ? objName : "";
    char item[JSON_ENCODE_ITEM];
    int len = 0, newState = jc->state, push = -1;
    bool close = false;
    // Object members are "name" : value; array elements are the value alone.
    auto put = [&](const char* fmtObject, const char* fmtArray, auto v)
    {
        len = inArray ? snprintf(item, sizeof item, fmtArray, v)
                      : snprintf(item, sizeof item, fmtObject, name, v);
    };
    switch (type)
    {
    case JSON_TYPE_STRING:
        put("\"%s\" : \"%s\"", "\"%s\"", value ? static_cast<const char*>(value) : "");
        newState = STATE_KEY;
        break;
    case JSON_TYPE_INT:
        put("\"%s\" : %d", "%d", value ? *static_cast<const int*>(value) : 0);
        newState = STATE_KEY;
        break;
    case JSON_TYPE_INT64:
        put("\"%s\" : %" PRIu64, "%" PRIu64, value ? *static_cast<const U64*>(value) : (U64)0);
        newState = STATE_KEY;
        break;
    case JSON_TYPE_REAL:
        put("\"%s\" : %.4f", "%.4f", value ? (double)*static_cast<const float*>(value) : 0.0);
        newState = STATE_KEY;
        break;
    case JSON_TYPE_OBJECT:
    case JSON_TYPE_ARRAY:
    {
        const char* bracket = type == JSON_TYPE_OBJECT ? "{" : "[";
        put("\"%s\" : %s", "%s", bracket);
        push = type == JSON_TYPE_OBJECT ? MODE_OBJECT : MODE_ARRAY;
        newState = STATE_GO;
        break;
    }
    case JSON_TYPE_OBJECT_END:
    case JSON_TYPE_ARRAY_END:
        close = true;
        len = snprintf(item, sizeof item, "%s", type == JSON_TYPE_OBJECT_END ? "}" : "]");
        newState = type == JSON_TYPE_OBJECT_END ? STATE_OBJECT_END : STATE_ARRAY_END;
        break;
    case JSON_TYPE_BOOLEAN_TRUE:
        put("\"%s\" : %s", "%s", "true");
        newState = STATE_KEY;
        break;
    case JSON_TYPE_BOOLEAN_FALSE:
        put("\"%s\" : %s", "%s", "false");
        newState = STATE_KEY;
        break;
    case JSON_TYPE_NULL:
        put("\"%s\" : %s", "%s", "null");
        newState = STATE_KEY;
        break;
    default:
        len = 0;
        item[0] = 0;
        break;
    }
    if (len < 0 || len >= (int)sizeof item) return -1;
    if (push >= 0 && jc->top + 1 >= jc->depth) return -1;

    char line[JSON_ENCODE_LINE];
    int top = jc->top;
    if (close)
    {
        // The matching bracket closes its level; a comma never precedes it.
        const int mode = type == JSON_TYPE_OBJECT_END ? MODE_OBJECT : MODE_ARRAY;
        if (jc->stack[top] == mode && top > 0) --top;
        sep = "";
    }
    const int need = (int)strlen(sep) + 1 + 3 * top + len;
    if (need >= (int)sizeof line) return -1;
    int n = snprintf(line, sizeof line, "%s\n%*s%s", sep, 3 * top, "", item);
    if (n < 0) return -1;
    fputs(line, fp);
    jc->top = top;
    if (push >= 0) jc->stack[++jc->top] = push;
    if (type >= JSON_TYPE_STRING && type <= JSON_TYPE_NULL) jc->state = newState;
    return 0;
}

int JSON_encoder_done(JSON_encoder jc, FILE* fp, JSON_type_t eType)
{
    if (!jc || jc->valid != JSON_VALID) return 0;
    fputs(eType == JSON_TYPE_OBJECT ? "\n}\n" : "\n]\n", fp);
    jc->valid = 0;
    free(jc);
    return 0;
}

// The relief engine's partition-memory string, used by the dataset manager for its paths on
// the 3D chart task's thread.
#include "chart3d/LString.h"
#include "lsvc/h_memory.h"
#include <cctype>
#include <cstring>

// Keeps a path as one heap buffer owned by its LString, and cuts and compares such strings. A null
// buffer means no string and has length 0, like an empty one. Positions are 1-based, so 0 can mean
// "not found"; the path functions build on that and on the range copy.
static char* pcCopy(const char* text, size_t n)
{
    char* p = static_cast<char*>(H_MEMORY_pvMalloc((U32)n + 1));
    std::memcpy(p, text, n);
    p[n] = 0;
    return p;
}

static void vFree(LString* s)
{
    if (s->str != nullptr) H_MEMORY_vFree(s->str);
    s->str = nullptr;
}

void LString_LString(LString* s)
{
    s->str = nullptr;
}

void LString_LString2(LString* s, const char* text)
{
    s->str = text ? pcCopy(text, std::strlen(text)) : nullptr;
}

void LString_Destructor(LString* s)
{
    vFree(s);
}

// The old buffer is freed before text is copied, so text must not point into it.
void LString_Set(LString* s, const char* text)
{
    vFree(s);
    if (text != nullptr) s->str = pcCopy(text, std::strlen(text));
}

void LString_SetNullStr(LString* s)
{
    if (s->str != nullptr) s->str[0] = 0;
}

int LString_Length(const LString* s)
{
    return s->str ? (int)std::strlen(s->str) : 0;
}

const char* LString_StrPtr(const LString* s)
{
    return s->str;
}

// Ignores case; a null on either side is never equal. The last test rejects a mere prefix, such as
// "abc" against "ABCD".
int LString_IsEqualString(const LString* s, const char* text)
{
    if (s->str == nullptr || text == nullptr) return 0;
    const char* a = s->str;
    for (; *a && *text; ++a, ++text)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*text)) return 0;
    return *a == *text ? 1 : 0;
}

int LString_OffsetCharEnd(const LString* s, char c)
{
    if (s->str == nullptr) return 0;
    const char* p = std::strrchr(s->str, c);
    // strrchr would find the terminator for c = 0, hence the extra test.
    return p != nullptr && c != 0 ? (int)(p - s->str) + 1 : 0;
}

// Copies first to last inclusive: 3 to 9 of "abcdef" is cut to 3 to 6, "cdef". An empty source
// leaves dest unchanged.
void LString_CopyChars(const LString* src, int first, int last, LString* dest)
{
    const int len = LString_Length(src);
    if (len == 0) return;
    if (last > len) last = len;
    if (first > last) first = last;
    if (first < 1) first = 1;
    const int n = last - first + 1;
    if (n <= 0) return;
    // A buffer of the same length is reused; otherwise it is freed before the copy, so dest must
    // not be src.
    if (LString_Length(dest) != n || dest->str == nullptr)
    {
        vFree(dest);
        dest->str = static_cast<char*>(H_MEMORY_pvMalloc((U32)n + 1));
    }
    std::memcpy(dest->str, src->str + first - 1, (size_t)n);
    dest->str[n] = 0;
}

void LString_SplitFilePath(const LString* path, LString* dir, LString* name)
{
    const int p = LString_OffsetCharEnd(path, '/');
    if (p > 0)
    {
        if (dir != nullptr) LString_CopyChars(path, 1, p, dir);
        if (name != nullptr) LString_CopyChars(path, p + 1, LString_Length(path), name);
        return;
    }
    if (dir != nullptr) LString_Set(dir, "");
    if (name != nullptr && path->str != nullptr) LString_Set(name, path->str);
}

void LString_GetExtension(const LString* path, LString* ext)
{
    const int p = LString_OffsetCharEnd(path, '.');
    const int len = LString_Length(path);
    // With a trailing dot p equals len, and LString_CopyChars would pull the start back and copy
    // the dot itself.
    if (p >= 1 && p < len)
        LString_CopyChars(path, p + 1, len, ext);
    else
        LString_SetNullStr(ext);
}

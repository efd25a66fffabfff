// TPG metadata section: typed values under key ids, read from and written to a TPG file.
// A section is built whole in memory before it is written, and every count, size and offset
// read from a file is checked against the file and the slots before it sizes anything.
#include "imagery/iit_limits.h"
#include "imagery/tpg.h"
#include "lsvc/h_memory.h"
#include <cstring>
#include <vector>

namespace
{
// Turns a list of keyed arrays in memory into a section of an open file and back. Values of up to
// 4 bytes live inside the key and longer ones in a block the key owns, and prvTotal decides which
// of the two applies. The section owns its keys: adding allocates one, removing or releasing frees
// it. Writing and reading both begin with the file header, whose field at byte 48 says where the
// section lies, and both move the file position.
constexpr char VERSION[4] = {'0', '1', '0', '0'};
constexpr int DIR_ENTRY_BYTES = 16;

// A negative size or count becomes UINT64_MAX, an impossible size that TpgMetadata_Read tests for;
// otherwise both factors are below 2^31, so the product cannot overflow.
uint64_t prvTotal(int elementSize, int count)
{
    if (elementSize < 0 || count < 0) return UINT64_MAX;
    return (uint64_t)elementSize * (uint64_t)count;
}

const unsigned char* prvValue(const TpgKey* k)
{
    return prvTotal(k->elementSize, k->count) > 4 ? k->data.block : k->data.bytes;
}

// TpgMetadata_AddValue does not refuse a duplicate id; the first one found wins, and a later one
// shows only once the earlier is removed.
int prvFind(const TpgMetadataSection* s, int id)
{
    for (unsigned i = 0; i < s->count && i < TPG_METADATA_SLOTS; ++i)
        if (s->keys[i]->id == id) return (int)i;
    return -1;
}

void prvPut32(std::vector<unsigned char>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = (unsigned char)(v >> (8 * i));
}

// A value of total bytes into key: from src, or from the file's position.
TpgKey* prvMake(int id, int elementSize, int count, const void* src, FILE* file, TpgKey* key)
{
    uint64_t total = prvTotal(elementSize, count);
    if (total > IitMaxBlockBytes()) return nullptr;
    TpgKey* k = key ? key : static_cast<TpgKey*>(H_MEMORY_pvMalloc(sizeof(TpgKey)));
    if (k == nullptr) return nullptr;
    k->id = id;
    k->elementSize = elementSize;
    k->count = count;
    memset(&k->data, 0, sizeof k->data);
    unsigned char* to = k->data.bytes;
    if (total > 4)
    {
        k->data.block = static_cast<unsigned char*>(H_MEMORY_pvMalloc((uint32_t)total));
        to = k->data.block;
    }
    bool ok = to != nullptr;
    if (ok && total && file) ok = fread(to, 1, (size_t)total, file) == total;
    if (ok && total && src) memcpy(to, src, (size_t)total);
    if (ok) return k;
    // A caller's key loses only its block; a key allocated here is freed with it.
    TpgKey_Release(k, key ? 1 : 3);
    return nullptr;
}
} // namespace

TpgKey* TpgKey_New(int id, int elementSize, int count, const void* src, TpgKey* key)
{
    return prvMake(id, elementSize, count, src, nullptr, key);
}

TpgKey* TpgKey_Load(int id, int elementSize, int count, FILE* file, TpgKey* key)
{
    if (file == nullptr) return nullptr;
    return prvMake(id, elementSize, count, nullptr, file, key);
}

// Bit 1 frees the value block, bit 2 the key itself. Clearing data makes a second release with bit
// 1 find null instead of a freed pointer.
void TpgKey_Release(TpgKey* key, int flags)
{
    if (key == nullptr) return;
    if ((flags & 1) && prvTotal(key->elementSize, key->count) > 4 && key->data.block)
        H_MEMORY_vFree(key->data.block);
    memset(&key->data, 0, sizeof key->data);
    if (flags & 2) H_MEMORY_vFree(key);
}

// Drops the pointers without freeing, so use it only on a new section or one just released.
void TpgMetadata_InitMetadataSection(TpgMetadataSection* s)
{
    s->count = 0;
    for (TpgKey*& k : s->keys)
        k = nullptr;
}

void TpgMetadata_ReleaseMetadataSection(TpgMetadataSection* s)
{
    for (unsigned i = 0; i < s->count && i < TPG_METADATA_SLOTS; ++i)
        TpgKey_Release(s->keys[i], 3);
    TpgMetadata_InitMetadataSection(s);
}

void TpgMetadata_RemoveAllValues(TpgMetadataSection* s)
{
    TpgMetadata_ReleaseMetadataSection(s);
}

int TpgMetadata_AddValue(TpgMetadataSection* s, int id, int elementSize, int count, const void* src)
{
    if (s->count >= TPG_METADATA_SLOTS) return -14;
    TpgKey* k = TpgKey_New(id, elementSize, count, src, nullptr);
    if (k == nullptr) return -1;
    s->keys[s->count++] = k;
    return 0;
}

int TpgMetadata_RemoveValue(TpgMetadataSection* s, int id)
{
    int at = prvFind(s, id);
    if (at < 0) return -14;
    TpgKey_Release(s->keys[at], 3);
    // Closes the gap in order: with 5 keys and at 1, slots 2 to 4 move to 1 to 3 and slot 4
    // becomes null.
    for (unsigned i = (unsigned)at + 1; i < s->count; ++i)
        s->keys[i - 1] = s->keys[i];
    s->keys[--s->count] = nullptr;
    return 0;
}

int TpgMetadata_GetKeyCount(TpgMetadataSection* s)
{
    return (int)s->count;
}

int TpgMetadata_GetKeyInfo(TpgMetadataSection* s, int id, int* elementSize, int* count)
{
    int at = prvFind(s, id);
    if (at < 0) return -14;
    *elementSize = s->keys[at]->elementSize;
    *count = s->keys[at]->count;
    return 0;
}

// The range test adds in 64 bits, so first + n cannot wrap. With 3 elements, first 2 and n 2 gives
// -14, while first 3 and n 0 copies nothing and succeeds.
int TpgMetadata_GetValue(TpgMetadataSection* s, int id, int first, int n, void* dst)
{
    int at = prvFind(s, id);
    if (at < 0) return -14;
    const TpgKey* k = s->keys[at];
    // Elements outside the key are not there to copy.
    if (first < 0 || n < 0 || (int64_t)first + n > k->count) return -14;
    memcpy(dst, prvValue(k) + (size_t)first * k->elementSize, (size_t)n * k->elementSize);
    return 0;
}

int TpgMetadata_Write(FILE* file, TpgMetadataSection* s)
{
    unsigned char hdr[TPG_HEADER_BYTES];
    if (fseek(file, 0, SEEK_SET) != 0 || fread(hdr, 1, sizeof hdr, file) != sizeof hdr) return -1;
    const unsigned char* c = hdr + 48;
    long offset = (long)(uint32_t)iitReadLong(&c);
    const bool append = offset == 0;
    if (append)
    {
        offset = Tpg_lFileSize(file);
        if (offset < 0) return -1;
    }
    // The whole section in memory first: a write then fails before anything is half done.
    uint64_t bytes = 8 + (uint64_t)s->count * DIR_ENTRY_BYTES;
    for (unsigned i = 0; i < s->count; ++i)
        bytes += prvTotal(s->keys[i]->elementSize, s->keys[i]->count);
    if (bytes > UINT32_MAX) return -1;
    std::vector<unsigned char> out((size_t)bytes);
    memcpy(out.data(), VERSION, 4);
    prvPut32(out, 4, s->count);
    // Data follows the directory: two keys start it at 8 + 32 = 40, so a 6-byte first value puts
    // the second at 46, counted from the section start.
    size_t data = 8 + (size_t)s->count * DIR_ENTRY_BYTES;
    for (unsigned i = 0; i < s->count; ++i)
    {
        const TpgKey* k = s->keys[i];
        size_t total = (size_t)prvTotal(k->elementSize, k->count);
        size_t e = 8 + (size_t)i * DIR_ENTRY_BYTES;
        prvPut32(out, e, (uint32_t)k->id);
        prvPut32(out, e + 4, (uint32_t)k->elementSize);
        prvPut32(out, e + 8, (uint32_t)data);
        prvPut32(out, e + 12, (uint32_t)k->count);
        if (total) memcpy(out.data() + data, prvValue(k), total);
        data += total;
    }
    // The seek also serves the C rule that a stream must be repositioned between reading and
    // writing.
    if (fseek(file, offset, SEEK_SET) != 0 || fwrite(out.data(), 1, out.size(), file) != out.size())
        return -1;
    // The header is patched last, so a failed section write leaves offset 0 and readers find no
    // metadata instead of half a section.
    if (append)
    {
        std::vector<unsigned char> h(hdr, hdr + sizeof hdr);
        prvPut32(h, 48, (uint32_t)offset);
        if (fseek(file, 0, SEEK_SET) != 0 || fwrite(h.data(), 1, h.size(), file) != h.size()) return -1;
    }
    return fflush(file) == 0 ? 0 : -1;
}

// s is emptied without freeing, so release a used section first. No metadata in the file is a
// success with no keys.
int TpgMetadata_Read(FILE* file, TpgMetadataSection* s)
{
    TpgMetadata_InitMetadataSection(s);
    unsigned char hdr[TPG_HEADER_BYTES];
    if (fseek(file, 0, SEEK_SET) != 0 || fread(hdr, 1, sizeof hdr, file) != sizeof hdr) return -11;
    const unsigned char* c = hdr + 48;
    const uint64_t offset = (uint32_t)iitReadLong(&c);
    if (offset == 0) return 0;
    const long size = Tpg_lFileSize(file);
    if (size < 0 || offset > (uint64_t)size) return -11;
    unsigned char head[8];
    if (fseek(file, (long)offset, SEEK_SET) != 0 || fread(head, 1, 4, file) != 4) return -11;
    if (strncmp(reinterpret_cast<const char*>(head), VERSION, 4) < 0) return -9;
    if (fread(head + 4, 1, 4, file) != 4) return -11;
    c = head + 4;
    const uint32_t count = (uint32_t)iitReadLong(&c);
    if (count == 0) return 0;
    // Has to come before the directory read: 64 entries of 16 bytes fill dir exactly.
    if (count > TPG_METADATA_SLOTS) return -14;
    if (offset + 8 + (uint64_t)count * DIR_ENTRY_BYTES > (uint64_t)size) return -11;
    unsigned char dir[TPG_METADATA_SLOTS * DIR_ENTRY_BYTES];
    if (fread(dir, 1, (size_t)count * DIR_ENTRY_BYTES, file) != (size_t)count * DIR_ENTRY_BYTES) return -11;
    int code = 0;
    c = dir;
    for (uint32_t i = 0; i < count && code == 0; ++i)
    {
        int id = iitReadLong(&c), elementSize = iitReadLong(&c);
        uint64_t at = (uint32_t)iitReadLong(&c);
        int n = iitReadLong(&c);
        uint64_t total = prvTotal(elementSize, n);
        // UINT64_MAX needs its own test, since adding the offsets would wrap it to a small sum
        // that passes.
        if (total == UINT64_MAX || offset + at + total > (uint64_t)size)
            code = -11;
        else if (fseek(file, (long)(offset + at), SEEK_SET) != 0)
            code = -11;
        else if (TpgKey* k = TpgKey_Load(id, elementSize, n, file, nullptr))
            s->keys[s->count++] = k;
        else
            code = -1;
    }
    // All or nothing: a bad entry also drops the keys loaded before it.
    if (code != 0) TpgMetadata_ReleaseMetadataSection(s);
    return code;
}

// Input event records from the key FIFO, split anywhere, through the key reader's step and
// the key state machine (repeat, acceleration, cursor) that the keyboard task polls.
#include "platform/dd_keyboard.h"
#include "system/h_keyboard.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include <cstdint>
#include <linux/input.h>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce(); // no key device: the reader thread ends at once
    FuzzServicesOnce();
    H_KEYBOARD_vInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64 * 24) return 0;
    const size_t chunk = (size_t)data[0] % 40 + 1; // how reads split the records
    std::vector<U8> pending;
    for (size_t off = 1; off < size; off += chunk)
    {
        const size_t n = off + chunk <= size ? chunk : size - off;
        pending.insert(pending.end(), data + off, data + off + n);
        const U32 used = DD_KEYBOARD_u32ApplyRecords(pending.data(), (U32)pending.size());
        pending.erase(pending.begin(), pending.begin() + used);
        (void)H_KEYBOARD_bProcessKeys();
        HKEY_ID key;
        KEY_STATE state;
        U32 repeats;
        CURSOR_POSITION cursor;
        for (int i = 0; i < 64 && H_KEYBOARD_bFetchKeyEvent(&key, &state, &repeats, &cursor); ++i)
        {
        }
    }
    // Every key released again for the next input.
    std::vector<U8> release;
    for (U16 code : {46, 50, 30, 28, 106, 103, 36, 18, 24, 105, 108, 23, 49})
    {
        struct input_event ev = {};
        ev.type = EV_KEY;
        ev.code = code;
        const U8* p = reinterpret_cast<const U8*>(&ev);
        release.insert(release.end(), p, p + sizeof ev);
    }
    (void)DD_KEYBOARD_u32ApplyRecords(release.data(), (U32)release.size());
    for (int i = 0; i < 4; ++i)
    {
        (void)H_KEYBOARD_bProcessKeys();
        HKEY_ID key;
        KEY_STATE state;
        U32 repeats;
        CURSOR_POSITION cursor;
        while (H_KEYBOARD_bFetchKeyEvent(&key, &state, &repeats, &cursor))
        {
        }
    }
    return 0;
}

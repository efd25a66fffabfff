// The key reader thread over the keypad's input events; the key state layer (h_keyboard)
// reads its slots on the keyboard task's thread.
#include "platform/dd_keyboard.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_utils.h"
#include "lsvc/dd_root.h"
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/input.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// Input key code that sets each slot, in slot order (the keypad driver's codes).
static constexpr U16 s_au16KeyCode[DKEY_NUM_KEYS] = {46, 50, 30, 28, 106, 103, 36, 18, 24, 105, 108, 23, 49};

static std::atomic<BOOLEAN> s_state[DKEY_NUM_KEYS];
// Went down since the last read: a press released before the key task's next poll still
// counts as down once.
static std::atomic<BOOLEAN> s_pressed[DKEY_NUM_KEYS];

U16 DD_KEYBOARD_u16KeyCode(DKEY_ID slot)
{
    return (int)slot >= 0 && slot < DKEY_NUM_KEYS ? s_au16KeyCode[slot] : 0;
}
static std::once_flag s_onceThread;

// Fake key: slot opt_fakekey is pressed for 100 ms and released for 250 ms.
static int fk_currstate = 0;
static U64 fk_lasttime = 200;
static constexpr U64 fk_timeouts[2] = {250, 100};

static void prvApplyEvent(const struct input_event& ev)
{
    if (ev.type != EV_KEY || (ev.value != 0 && ev.value != 1)) return; // kernel auto-repeat is 2
    for (int i = 0; i < DKEY_NUM_KEYS; ++i)
        if (s_au16KeyCode[i] == ev.code)
        {
            s_state[i].store(ev.value == 1 ? TRUE : FALSE);
            if (ev.value == 1) s_pressed[i].store(TRUE);
        }
}

static std::atomic<SEMA> s_wakeSema{0};

void DD_KEYBOARD_vSetWakeSemaphore(SEMA sema)
{
    s_wakeSema = sema;
}

U32 DD_KEYBOARD_u32ApplyRecords(const U8* pu8Bytes, U32 u32Count)
{
    U32 off = 0;
    for (; u32Count - off >= sizeof(struct input_event); off += sizeof(struct input_event))
    {
        struct input_event ev;
        memcpy(&ev, pu8Bytes + off, sizeof ev);
        prvApplyEvent(ev);
    }
    const SEMA wake = s_wakeSema.load();
    if (off != 0 && wake != 0) (void)L_SEMA_Signal(wake);
    return off;
}

static bool prvIsFifo(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

static void* DD_KEYBOARD_vThread(void*)
{
    L_UTILS_vRealtime();
    show_linux_priority("key thread");
    const std::string path = DD_ROOT_Path("/dev/input/event6");
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return nullptr;
    // Records may arrive split (a FIFO on the host); whole ones are applied.
    U8 buf[sizeof(struct input_event) * 8];
    size_t have = 0;
    for (;;)
    {
        ssize_t n = read(fd, buf + have, sizeof buf - have);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 && prvIsFifo(fd))
        {
            // The host's key FIFO lost its last writer: wait for the next one.
            close(fd);
            have = 0;
            fd = open(path.c_str(), O_RDONLY);
            if (fd < 0) return nullptr;
            continue;
        }
        if (n <= 0) break;
        have += (size_t)n;
        const size_t off = DD_KEYBOARD_u32ApplyRecords(buf, (U32)have);
        memmove(buf, buf + off, have - off);
        have -= off;
    }
    close(fd);
    return nullptr;
}

void DD_KEYBOARD_vInit(void)
{
    std::call_once(s_onceThread,
                   []
                   {
                       for (int i = 0; i < DKEY_NUM_KEYS; ++i)
                       {
                           s_state[i].store(FALSE);
                           s_pressed[i].store(FALSE);
                       }
                       (void)L_UTILS_threadCreateSimpleThread("keyboard", DD_KEYBOARD_vThread, nullptr);
                   });
}

void DD_KEYBOARD_vGetState(BOOLEAN* pbList)
{
    if (opt_fakekey < (U32)DKEY_NUM_KEYS)
    {
        U64 now = L_CLOCK_qwGetTimeInMillis();
        if (now > fk_lasttime)
        {
            fk_currstate ^= 1;
            s_state[opt_fakekey].store(fk_currstate ? TRUE : FALSE);
            fk_lasttime = now + fk_timeouts[fk_currstate];
        }
    }
    for (int i = 0; i < DKEY_NUM_KEYS; ++i)
        pbList[i] = (s_pressed[i].exchange(FALSE) | s_state[i].load()) ? TRUE : FALSE;
}

void DD_KEYBOARD_vPhasedScan(void) {}

BOOLEAN DD_KEYBOARD_bPowerSlot(void)
{
    return s_state[DKEY_POWER].load();
}

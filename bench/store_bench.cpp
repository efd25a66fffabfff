// Store fetches and updates per second, with and without subscribers. The subscribers'
// mailboxes are emptied by the bench's own thread every 64 updates, inside the timing (taking
// and disposing of a message is the subscriber's share of an update): left to a task of their
// own, a writer faster than it runs the message partition dry and then measures its waits
// for a free block and the task's wake-ups, not the update. Figures: bench/figures.md.
#include "tasks/task_table.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include <benchmark/benchmark.h>
#include <mutex>

static const MBOX s_aBoxes[4] = {M_DUMMY, M_CBUG, M_COM1A, M_DISPLAY};
constexpr U32 IDS = 1000;

static FOURCHARID prvId(U32 i)
{
    return FOURCHARID('S', '0' + i / 100 % 10, '0' + i / 10 % 10, '0' + i % 10);
}

static void prvInit()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       opt_nolog = TRUE;
                       TASK_TABLE_vInitServices();
                       H_DATABASE_vInit();
                       for (U32 i = 0; i < IDS; ++i)
                           (void)H_DATABASE_bUpdateValueU32(prvId(i), i, P_NORMAL);
                   });
}

// Takes and disposes of every message waiting in the boxes; their number.
static long prvDrain(void)
{
    long n = 0;
    for (MBOX b : s_aBoxes)
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(b))
        {
            H_MEMORY_vDumpMail(m);
            ++n;
        }
    return n;
}

static void BM_Fetch(benchmark::State& state)
{
    prvInit();
    U32 i = 0, v = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(H_DATABASE_bFetchU32(prvId(i), &v, nullptr, nullptr));
        i = (i + 7) % IDS;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fetch);

// Updates of one id whose value changes each time; range(0) subscribers want changes.
static void BM_UpdateWithSubscribers(benchmark::State& state)
{
    prvInit();
    constexpr FOURCHARID id = FCID("ISOG");
    for (MBOX b : s_aBoxes)
        H_DATABASE_vUnregisterMailbox(id, b);
    for (int k = 0; k < state.range(0); ++k)
        (void)H_DATABASE_bRegisterForDataWithConditions(id, s_aBoxes[k], TRUE, FALSE, FALSE);
    (void)prvDrain();
    static U32 v = 0; // every update of every run a new value
    long refused = 0, told = 0;
    for (auto _ : state)
    {
        refused += H_DATABASE_bUpdateValueU32(id, ++v, P_INTERNAL_GPS);
        if ((v & 63) == 0) told += prvDrain(); // far below the partition's free blocks
    }
    told += prvDrain();
    // Every update is stored and told to every subscriber, or the figure means nothing.
    if (refused != 0 || told != (long)state.iterations() * state.range(0))
        state.SkipWithError("an update was refused or a subscriber not told");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UpdateWithSubscribers)->Arg(0)->Arg(1)->Arg(4);

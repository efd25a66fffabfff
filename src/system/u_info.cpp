// Data-box slot assignment for a newly found sensor, on the sensor task's thread (speed,
// water temperature).
#include "system/u_info.h"
#include "system/h_database.h"
#include <mutex>

static constexpr FOURCHARID fcidWindow[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"),
                                             FCID("SIS5")};
// The speed and temperature tasks record and place their requests at the same time.
static std::mutex s_requestsMutex;
static U32 s_nRequests = 0;
static FOURCHARID s_fcid[5];
static U32 s_nWindow[5];

// box counts from 1 and must be 1..5, as it indexes fcidWindow at box - 1; a stored 0 marks a free
// box.
static bool prvFree(U32 box)
{
    U32 v = 1;
    return H_DATABASE_bFetchU32(fcidWindow[box - 1], &v, nullptr, nullptr) && v == 0;
}

BOOLEAN U_INFO_bSelectBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window)
{
    if (u32Desired_window < 1 || u32Desired_window > 5) return FALSE;
    // All five boxes are searched before a free one is taken, so an item shown elsewhere is not
    // placed twice.
    for (FOURCHARID box : fcidWindow)
    {
        U32 v = 0;
        if (H_DATABASE_bFetchU32(box, &v, nullptr, nullptr) && v == fcidItemToBeDisplayed) return TRUE;
    }
    for (U32 n = 0; n < 5; ++n)
    {
        // With a desired box of 4, n = 2 gives (3 + 2) % 5 + 1 = 1, so the order is 4, 5, 1, 2, 3.
        const U32 box = (u32Desired_window - 1 + n) % 5 + 1; // w..5, then 1..w-1
        if (!prvFree(box)) continue;
        (void)H_DATABASE_bUpdateValueU32(fcidWindow[box - 1], fcidItemToBeDisplayed, P_NORMAL);
        return TRUE;
    }
    return FALSE;
}

BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window)
{
    // Held through the placement too, since U_INFO_bSelectBox takes no lock itself and two tasks
    // could otherwise find the same box free.
    std::lock_guard<std::mutex> lock(s_requestsMutex);
    if (s_nRequests >= 5) return FALSE;
    // Recorded before placing, so a request that finds no free box is tried again by
    // U_INFO_vReinitializeInfoBoxes. Repeated requests are not merged and use up entries.
    s_fcid[s_nRequests] = fcidItemToBeDisplayed;
    s_nWindow[s_nRequests] = u32Desired_window;
    s_nRequests++;
    return U_INFO_bSelectBox(fcidItemToBeDisplayed, u32Desired_window);
}

void U_INFO_vReinitializeInfoBoxes(void)
{
    std::lock_guard<std::mutex> lock(s_requestsMutex);
    for (U32 i = 0; i < s_nRequests; ++i)
        (void)U_INFO_bSelectBox(s_fcid[i], s_nWindow[i]);
}

// Replies of an accessory to a firmware download: byte 0 chooses the image size and the
// byte order; every further byte is one turn of the accessory-bus task for the request in
// flight: returned good, as an exception, with a bus error, as another function byte, cut
// short, or lost (the host's time-out step), or a lost reply coming back late.
// The pauses run on a frozen clock that their sleeps move on at once.
#include "accessory/u_accessory.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_clock.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_utils.h"
#include "system/h_database.h"
#include <cstdint>
#include <vector>

namespace
{
constexpr MBOX HOST = M_ACC_REPLY;

MSG_SEND_2_ACCESSORY* prvTake(MBOX box)
{
    return reinterpret_cast<MSG_SEND_2_ACCESSORY*>(L_MBOX_Receive(box));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzServicesOnce();
    opt_nolog = TRUE;
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr,
                                          DB_NEVER_EXPIRES);
    // The pauses and the polls sleep on a frozen clock, which each sleep moves on at once.
    L_CLOCK_vTestFreeze(TRUE);
    L_CLOCK_vTestInstantSleeps(TRUE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 64) return 0;
    const U32 imageSize = 60 + 2 * (U32)(data[0] % 64);
    std::vector<U8> image(imageSize, 0x5A);
    const DESTINATION_ENDIAN_MODE e = (data[0] & 0x40) ? DESTINATION_LITTLE_ENDIAN : DESTINATION_BIG_ENDIAN;
    void* ctrl = U_ACCESSORY_pvStartCodeDownload(9, image.data(), imageSize, HOST, 0x12345678, 77, e);
    if (!ctrl) __builtin_trap();
    std::vector<MSG_SEND_2_ACCESSORY*> lost;
    E_STATUS s = DOWNLOAD_RUNNING;
    for (size_t i = 1; i < size && s == DOWNLOAD_RUNNING; ++i)
    {
        MSG_SEND_2_ACCESSORY* m = prvTake(M_ACC_COMM);
        if (!m) __builtin_trap(); // exactly one request is always in flight
        if (m->u32TxCount < 9 || m->u32TxCount > 73 || m->pu8Transmit[1] != 16) __builtin_trap();
        const U8 turn = data[i];
        switch (turn % 7)
        {
        case 0:
            break;
        case 1:
            m->pu8Receive[1] = 0x90;
            break;
        case 2:
            m->error = (ACC_COMM_ERROR)(1 + turn / 7 % 10);
            break;
        case 3:
            m->pu8Receive[1] = turn;
            break;
        case 4:
            m->u32RxCount = turn / 7 % 2;
            break;
        case 5:
            lost.push_back(m);
            s = U_ACCESSORY_eProcessTimeout(ctrl);
            continue;
        default:
            if (!lost.empty())
            {
                // A reply that comes back after its time-out, then the one in flight.
                (void)L_MBOX_Send(HOST, lost.back(), NORMAL_PRIORITY, 0);
                lost.pop_back();
                s = U_ACCESSORY_eProcessProgramming(ctrl, prvTake(HOST));
            }
            break;
        }
        (void)L_MBOX_Send(HOST, m, NORMAL_PRIORITY, 0);
        if (s == DOWNLOAD_RUNNING)
            s = U_ACCESSORY_eProcessProgramming(ctrl, prvTake(HOST));
        else
            U_ACCESSORY_vFreeReply(prvTake(HOST));
    }
    // Ends a download that still runs through its time-outs.
    for (int guard = 0; s == DOWNLOAD_RUNNING; ++guard)
    {
        if (guard > 1000) __builtin_trap();
        if (MSG_SEND_2_ACCESSORY* m = prvTake(M_ACC_COMM)) lost.push_back(m);
        s = U_ACCESSORY_eProcessTimeout(ctrl);
    }
    while (MSG_SEND_2_ACCESSORY* m = prvTake(M_ACC_COMM))
        lost.push_back(m);
    for (MSG_SEND_2_ACCESSORY* m : lost)
        U_ACCESSORY_vFreeReply(m);
    return 0;
}

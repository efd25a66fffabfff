// Bytes from the anchor link: every complete object the framing finds is read and, when it
// parses, executed against a table of pending requests; the unit's answers are composed.
#include "accessory/u_bluetooth_valto.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/fuzz_services.h"
#include "lsvc/l_utils.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const valtoAddress PEER = {{1, 2, 3, 4, 5, 6}, 1};

int prvOutlet(valtoMessage* m, void*)
{
    U8 text[2048];
    return U_BLUETOOTH_VALTO_nComposeValtoMessage(m, text, sizeof text) < 0 ? -1 : 0;
}
#define HEAD valtoAddress*, U32, valtoMsgType, valtoMethod, valtoResultCode
int prvResult(HEAD, void*)
{
    return 0;
}
int prvMode(HEAD, valtoModeType, void*)
{
    return 0;
}
int prvDepth(HEAD, int, int, void*)
{
    return 0;
}
int prvDevice(HEAD, BD_ADDR_t*, valtoPeerType, char* name, char* sn, int, int, BOOLEAN, valtoDesignationType,
              void*)
{
    // The texts are NUL-terminated within their fields.
    volatile size_t n = strlen(name) + strlen(sn);
    (void)n;
    return 0;
}
int prvUpdate(HEAD, int, void*)
{
    return 0;
}
int prvAuth(HEAD, U64, void*)
{
    return 0;
}
#undef HEAD
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)FuzzRootOnce();
    FuzzServicesOnce();
    opt_nolog = TRUE;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384) return 0;
    U_BLUETOOTH_VALTO_vReset();
    (void)U_BLUETOOTH_VALTO_nSetValtoControlMsgCallback(prvOutlet, nullptr);
    // Pending answers for ids 1001 to 1006, of several kinds.
    valtoAddress peer = PEER;
    (void)U_BLUETOOTH_VALTO_nGetValtoMode(&peer, prvMode, nullptr);
    (void)U_BLUETOOTH_VALTO_nNotifyValtoDepth(&peer, TRUE, prvDepth, nullptr);
    (void)U_BLUETOOTH_VALTO_nGetDeviceInfo(&peer, prvDevice, nullptr);
    (void)U_BLUETOOTH_VALTO_nStartSwUpdate(&peer, prvUpdate, 100, nullptr);
    (void)U_BLUETOOTH_VALTO_nDeployValto(&peer, valtoTargetAll, prvResult, nullptr);
    (void)U_BLUETOOTH_VALTO_nSendAuthenticationCommand(&peer, prvAuth, 1, 5, nullptr);
    const U8* p = data;
    int left = (int)size;
    while (left > 0)
    {
        int start = 0, len = 0;
        if (!U_BLUETOOTH_VALTO_bCompleteValtoMessage(p, left, &start, &len)) break;
        valtoMessage m;
        if (U_BLUETOOTH_VALTO_nParseValtoMessage(&peer, p + start, len, &m) == 0)
            (void)U_BLUETOOTH_VALTO_nExecuteValtoMessage(&m);
        U_BLUETOOTH_VALTO_vTimerTick();
        p += start + len;
        left -= start + len;
    }
    // The whole input once more as one text.
    valtoMessage m;
    if (U_BLUETOOTH_VALTO_nParseValtoMessage(&peer, data, (int)size, &m) == 0)
        (void)U_BLUETOOTH_VALTO_nExecuteValtoMessage(&m);
    return 0;
}

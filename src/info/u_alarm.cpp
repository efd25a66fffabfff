// The senders by which any task raises and clears alarms in the alarm task (mailbox TALR), on
// the sender's thread: navigation, depth, temperature, battery and the alarm timers.
#include "info/u_alarm.h"
#include "lsvc/l_mbox.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include "graphics/u_wstring.h"
#include <algorithm>
#include <cstring>

// Builds alarm requests as heap messages and posts them to the alarm task. The set senders copy
// the caller's template, then replace its header so that nothing of the caller's header travels;
// U_ALARM_bSet fills a template and goes through U_ALARM_bSend. Every sender ends in prvSend,
// which gives the message away on success and frees it on failure, so m must not be touched
// afterwards.
template <class MSG> static BOOLEAN prvSend(MSG* m)
{
    MBOX mbox = U_TASKMBOX_mboxFetch(FCID("TALR"));
    if (mbox == 0 || L_MBOX_Send(mbox, m, NORMAL_PRIORITY, 0) != 0)
    {
        H_MEMORY_vFree(m);
        return FALSE;
    }
    return TRUE;
}

BOOLEAN U_ALARM_bSend(const ALARM_SET_MESSAGE* pTemplate)
{
    ALARM_SET_MESSAGE* m = static_cast<ALARM_SET_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
    *m = *pTemplate;
    m->Header = GENERIC_MESSAGE{};
    m->Header.Cmd = CMD_ID_SET_ALARM;
    return prvSend(m);
}

BOOLEAN U_ALARM_bSendText(const ALARM_SET_MESSAGE* pTemplate, const char* pText, U32 u32MaxBytes)
{
    U32 n = pText ? std::min(U_WSTRING_u32w_strlen(pText, FALSE), u32MaxBytes) : 0;
    // The text lies in the same block, right after the struct, so one free releases both: 5 bytes
    // of text add 7, two for the terminator.
    auto* m = static_cast<ALARM_SET_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE) + n + 2));
    *m = *pTemplate;
    m->Header = GENERIC_MESSAGE{};
    m->Header.Cmd = CMD_ID_SET_ALARM;
    char* text = reinterpret_cast<char*>(m + 1);
    if (n) std::memcpy(text, pText, n);
    text[n] = text[n + 1] = 0;
    // Replaces the pointer copied from the template; a null pText gives an empty string, not NULL.
    m->pMessageString = text;
    return prvSend(m);
}

BOOLEAN U_ALARM_bSet(ALARM_PRIORITY ePriority, const char* pMessageString, TONE_SEQUENCE eInitialTone)
{
    ALARM_SET_MESSAGE m{};
    m.Priority = ePriority;
    m.pMessageString = pMessageString;
    m.InitialToneID = eInitialTone;
    return U_ALARM_bSend(&m);
}

BOOLEAN U_ALARM_bClear(ALARM_PRIORITY ePriority)
{
    ALARM_CLEAR_MESSAGE* m =
        static_cast<ALARM_CLEAR_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
    *m = ALARM_CLEAR_MESSAGE{};
    m->Header.Cmd = CMD_ID_CLEAR_ALARM;
    m->Priority = ePriority;
    return prvSend(m);
}

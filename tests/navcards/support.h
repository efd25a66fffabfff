// The navigation task started on its own thread (as the process starts it), its store changes
// delivered to its mailbox and handled there; menu requests are caught in place of the menu
// task. Each test is one run of the task from its start (ctest gives each test its own process).
#pragma once
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav.h"
#include "support/menu_capture.h"
#include "support/store_fetch.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "graphics/texts.h"
#include "system/u_convert.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline void OnNav(const std::function<void()>& fn)
{
    RunAsTask(NAVTASK, fn);
}

// The store changes the task subscribed to, handled as its main loop handles them.
inline void NavMail(void)
{
    OnNav([] { T_NAV_vHandleSemaphore(SEMA_MBOX_NAV); });
}

inline FOURCHARID Id(const char* id)
{
    return FOURCHARID(id[0], id[1], id[2], id[3]);
}
inline void PutS32(const char* id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutU32(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutB(const char* id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline S32 GetS32(const char* id)
{
    S32 v = 0x7EADBEEF;
    (void)H_DATABASE_bFetchS32(Id(id), &v, nullptr, nullptr);
    return v;
}

// A file under the host root ("mnt/mmc0/lakes/lakelist.txt"), folders made on the way.
inline void RootFile(const std::string& rel, const std::string& text)
{
    const std::filesystem::path p = std::filesystem::path(TempDirs_sRoot()) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
inline void RootFolder(const std::string& rel)
{
    std::filesystem::create_directories(std::filesystem::path(TempDirs_sRoot()) / rel);
}

inline int Count(const std::vector<MenuRequest>& v, CMD_ID cmd, DB_TEXT_TABLE name,
                 DB_TEXT_TABLE tab = nullptr)
{
    int n = 0;
    for (const MenuRequest& r : v)
        n += r.cmd == cmd && r.name == name && (!tab || r.tab == tab);
    return n;
}
// Requests for a hot item in one pane.
inline int CountPane(const std::vector<MenuRequest>& v, CMD_ID cmd, DB_TEXT_TABLE name, LAYER_ID view,
                     SPLIT_WINDOW_TYPE split)
{
    int n = 0;
    for (const MenuRequest& r : v)
        n += r.cmd == cmd && r.name == name && r.item.view == view && r.item.splitType == split;
    return n;
}

// TRUE once, when the semaphore was signalled since the last look.
inline bool Clicked(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

class NavRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        U_CONVERT_vInitialiseConversionUtility();
        PutU32("CCST", STATE_NORMAL_RUN);
        OnNav(T_NAV_vInit);
        MenuCapture_Start();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        NavMail();
        Drain();
    }
    static void Drain()
    {
        (void)MenuCapture_Take();
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
            H_MEMORY_vDumpMail(m);
        (void)Clicked(SEMA_KEYCLICK_GOOD);
        (void)Clicked(SEMA_KEYCLICK_BAD);
    }
};

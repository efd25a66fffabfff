/*
 * Brings up the item database, the unit conversion, the fonts and the info task once, before the
 * first test, and gives the tests helpers on top of them. Tests write their inputs as database
 * items, draw into one shared 800 x 480 page and read its pixels back. Commands reach the task
 * through its mailbox, and the sender waits on SYNC, so a test goes on only after the task has
 * dealt with them.
 */
#include "info_env.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "info/t_info.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "lsvc/l_task.h"
#include "support/dev_root.h"
#include "support/golden_image.h"
#include "support/menu_capture.h"
#include "support/services_env.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/u_convert.h"
#include <cstring>
#include <gtest/gtest.h>

namespace
{
constexpr SEMA SYNC = SEMA_ADC_COMPLETE; // no task of this program waits on it

class InfoEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        ASSERT_TRUE(G_TRUETYPE_bInit());
        (void)L_MBOX_DefineSema(M_INFO, SEMA_MBOX_INFO);
        MenuCapture_Start();
        ASSERT_EQ(L_TASK_Start(INFOTASK), 0);
        // The task runs on its own, so its TINF item is awaited before the first signal is sent.
        ASSERT_TRUE(WaitFor([] { return H_DATABASE_bFetchU32(FCID("TINF"), nullptr, nullptr, nullptr); }));
        InfoEnv_Sync();
    }
};
const bool s_services = ServicesEnv_bRegister();
const auto* s_env = ::testing::AddGlobalTestEnvironment(new InfoEnvironment);
} // namespace

void InfoEnv_Sync(void)
{
    // Disposed of unhandled; the task takes earlier signals first.
    GENERIC_MESSAGE m = {};
    m.Cmd = CMD_ID_INVALID_ID;
    ASSERT_EQ(L_MBOX_SendWaitTicks(M_INFO, &m, NORMAL_PRIORITY, SYNC, 10000), 0);
}

// A failed ASSERT leaves only this helper; the calling test carries on.
void InfoEnv_Command(CMD_ID cmd)
{
    GENERIC_MESSAGE m = {};
    m.Cmd = cmd;
    ASSERT_EQ(L_MBOX_SendWaitTicks(M_INFO, &m, NORMAL_PRIORITY, SYNC, 10000), 0);
}

void InfoEnv_RunSystemOnce(void)
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    InfoEnv_Command(CMD_ID_RUN_SYSTEM);
}

BITMAP* InfoEnv_Page(void)
{
    // One bitmap serves every call: a new page wipes the picture an earlier pointer still refers
    // to, so copy pixels that are to be compared later.
    static BITMAP* s_b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    std::memset(s_b->pBuffer, 0, (size_t)s_b->__u32PixelWidthOfBuffer * 480 * 2);
    return s_b;
}

COLOR InfoEnv_At(const BITMAP* b, int x, int y)
{
    // Row 0 is the bottom of the picture but the last in memory: y = 0 reads buffer row 479. Rows
    // are a buffer width apart, and x and y must lie inside the page.
    return reinterpret_cast<const COLOR*>(
        b->pBuffer)[(size_t)(479 - y) * b->__u32PixelWidthOfBuffer + (size_t)x];
}

void InfoEnv_Save(const BITMAP* b, const char* name)
{
    (void)G_PNG_bWriteRgb565((TestOutputDir() + "/" + name + ".png").c_str(),
                             reinterpret_cast<const COLOR*>(b->pBuffer), 800, 480,
                             b->__u32PixelWidthOfBuffer);
}

// The item never expires and outlives the test unless it is deleted or overwritten.
void InfoEnv_U32(FOURCHARID id, U32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingU32(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}

void InfoEnv_Float(FOURCHARID id, F32 v, DATA_TYPE t)
{
    (void)H_DATABASE_bUpdateEverythingFloat(id, v, P_NORMAL, t, nullptr, DB_NEVER_EXPIRES);
}

void InfoEnv_ClearSlots(void)
{
    for (int i = 0; i < 5; ++i)
    {
        InfoEnv_U32(fcidSelectionSonar[i], 0, D_FCID);
        InfoEnv_U32(fcidSelectionNavigation[i], 0, D_FCID);
    }
    for (const char* id : {"INIP", "ICAC", "HACH", "IHDG", "IXTE", "IBRG", "IMGV"})
        H_DATABASE_vDeleteEntry(FOURCHARID(id[0], id[1], id[2], id[3]));
}

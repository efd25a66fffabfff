/*
 * Brings up the store, conversions, fonts, palette and navigation tables once per test program,
 * then gives each test small steps to drive the edit dialogs and read back what they did. A test
 * starts with NavEdit_vFresh, sends keys or store values, and then looks at clicks, mailboxes or a
 * drawn page. Key events and waypoint additions pass through NavEdit_vOnNav, so they run as
 * NAVTASK, while drawing runs on the caller's thread. Looking at clicks or messages consumes them,
 * so a second look reports just what came since.
 */
#include "navedit_env.h"
#include "graphics/color.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "graphics/g_truetype.h"
#include "graphics/u_wstring.h"
#include "info/u_alarm.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "nav/t_nav.h"
#include "nav/t_nav_twr.h"
#include "position/nv.h"
#include "support/golden_image.h"
#include "support/menu_capture.h"
#include "support/services_env.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/state.h"
#include "system/u_convert.h"
#include "ui/t_messagebox.h"
#include "zuriderev/gp_gl.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
FOURCHARID Id(const char* id)
{
    // Takes exactly four characters, so "SLNG" becomes 'S', 'L', 'N', 'G'; a shorter id than three
    // characters would be read past its end.
    return FOURCHARID(id[0], id[1], id[2], id[3]);
}

void Publish(const char* id, MBOX box)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), box, P_NORMAL, D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
}

void Drain(MBOX box)
{
    // Received mail belongs to the receiver, so each message is handed back after it is taken.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
        H_MEMORY_vDumpMail(m);
}

class NavEditEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        // A failed assertion returns from SetUp here, so the navigation start below is not reached
        // without fonts.
        ASSERT_TRUE(G_TRUETYPE_bInit());
        (void)gr_SetColorPalette(gCOLOR_pcolColorTable + COLOR_CHART_KIT_INDEX); // as the process starts
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        RunAsTask(NAVTASK, T_NAV_vInit);
    }
};
// Initialisers in one file run from top to bottom, so the services are registered before this
// environment is added.
const bool s_services = ServicesEnv_bRegister();
const auto* s_env = ::testing::AddGlobalTestEnvironment(new NavEditEnvironment);
} // namespace

void NavEdit_vOnNav(const std::function<void()>& fn)
{
    // Callers capture locals by reference and read them straight afterwards, which relies on
    // RunAsTask returning after fn has finished.
    RunAsTask(NAVTASK, fn);
}

void NavEdit_vFresh(void)
{
    T_NAV_EDIT_vResetState();
    NavEdit_vLanguage(0);
    NavEdit_vOnNav([] { T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE); });
    // Deleted rather than set to zero: without ILAT and ILON there is no boat position, whereas
    // zeros would be a position.
    for (const char* id : {"SNWS", "SIPF", "SDTM", "SAIS", "SCPA", "STCP", "ILAT", "ILON", "IHDG", "IHDC",
                           "ICAC", "IMGV", "SUHD"})
        H_DATABASE_vDeleteEntry(Id(id));
    Publish("TKBD", M_KEYB);
    Publish("TVUE", M_VIEW);
    Publish("TALR", M_ALARM);
    MenuCapture_Start();
    // The same time as the default date of NavEdit_u16Waypoint, so new waypoints are dated "now".
    NavEdit_vU32("IDTM", 1700000000);
    NavEdit_vU32("SITF", 4);
    NavEdit_vU32("SIDF", 0);
    NavEdit_vS32("SLTZ", 0);
    NavEdit_vBool("SDST", FALSE);
    // Drained after the resets and store writes above, so messages they cause are not counted as
    // the test's own.
    for (MBOX b : {M_KEYB, M_VIEW, M_ALARM})
        Drain(b);
    T_MESSAGEBOX_vResetConfState();
    (void)NavEdit_cClick();
}

BOOLEAN NavEdit_bKey(U32 u32Key, CURSOR_POSITION eCursor, U32 u32Count)
{
    MSG_KEY_CHANGE m{};
    m.Header.Cmd = CMD_ID_KEY_CHANGE;
    m.key = u32Key;
    m.state = KEY_DOWN;
    m.cursor = eCursor;
    m.count = u32Count;
    BOOLEAN b = FALSE;
    NavEdit_vOnNav([&] { b = T_NAV_EDIT_bHandleKeys(&m); });
    return b;
}

BOOLEAN NavEdit_bCursor(CURSOR_POSITION eCursor, U32 u32Count)
{
    return NavEdit_bKey(KEY_BIT_CURSOR, eCursor, u32Count);
}

bool NavEdit_bSignalled(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    // The semaphore has been taken, so the next look gives false until it is signalled again.
    return true;
}

char NavEdit_cClick(void)
{
    // Both are read before choosing, so neither click is left over for the next step.
    const bool g = NavEdit_bSignalled(SEMA_KEYCLICK_GOOD), b = NavEdit_bSignalled(SEMA_KEYCLICK_BAD);
    return g && b ? '2' : g ? 'g' : b ? 'b' : '-';
}

int NavEdit_nTake(MBOX box, CMD_ID cmd)
{
    int n = 0;
    // Empties the whole box: with three messages, two of them cmd, it returns 2 and the third is
    // lost to later calls.
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
    {
        n += m->Cmd == cmd;
        H_MEMORY_vDumpMail(m);
    }
    return n;
}

std::vector<std::string> NavEdit_vAlarms(void)
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_ALARM))
    {
        if (m->Cmd == CMD_ID_SET_ALARM)
        {
            const auto* s = reinterpret_cast<ALARM_SET_MESSAGE*>(m);
            // The text is copied into a string before the message is released below.
            out.push_back(s->pMessageString ? NavEdit_sNarrow(s->pMessageString) : std::string());
        }
        H_MEMORY_vDumpMail(m);
    }
    return out;
}

BITMAP* NavEdit_pPage(void)
{
    // One page serves all calls, so a later call wipes the earlier picture; copy the pixels to
    // compare two drawings.
    static BITMAP* s_b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    std::memset(s_b->pBuffer, 0, (size_t)s_b->__u32PixelWidthOfBuffer * 480 * 2);
    return s_b;
}

COLOR NavEdit_At(const BITMAP* b, int x, int y)
{
    // y counts up from the bottom edge: y 0 reads buffer row 479 and y 479 reads row 0.
    return reinterpret_cast<const COLOR*>(
        b->pBuffer)[(size_t)(479 - y) * b->__u32PixelWidthOfBuffer + (size_t)x];
}

void NavEdit_vSave(const BITMAP* b, const char* name)
{
    (void)G_PNG_bWriteRgb565((TestOutputDir() + "/" + name + ".png").c_str(),
                             reinterpret_cast<const COLOR*>(b->pBuffer), 800, 480,
                             b->__u32PixelWidthOfBuffer);
}

BITMAP* NavEdit_pDraw(const char* name)
{
    BITMAP* b = NavEdit_pPage();
    WINDOW_SPECIFICATION w{};
    if (T_NAV_EDIT_eGetState() == NAV_AIS_LIST)
        T_NAV_vAisRenderTargetList(b, &w);
    else
        T_NAV_EDIT_vRender(b, &w);
    NavEdit_vSave(b, name);
    return b;
}

U16 NavEdit_u16Waypoint(const char* name, double lat, double lon, U8 kind, U8 icon, U32 u32DateTime)
{
    WAYPOINT w{};
    w.u8StatusByte = kind;
    w.u8Icon = icon;
    w.u32DateTime = u32DateTime;
    const POSITION p{lat, lon};
    (void)nv_DegrToMeter(&p, &w.pt);
    std::strncpy(w.sName, name, sizeof w.sName);
    U16 n = 0xFFFF;
    NavEdit_vOnNav([&] { n = T_NAV_u16WaypointAdd(&w, TRUE, FALSE); });
    return n;
}

void NavEdit_vU32(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
void NavEdit_vS32(const char* id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
void NavEdit_vF32(const char* id, F32 v)
{
    (void)H_DATABASE_bUpdateEverythingFloat(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
void NavEdit_vBool(const char* id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void NavEdit_vLanguage(U32 nLang)
{
    NavEdit_vU32("SLNG", nLang);
    U_WSTRING_vUpdateCurrentLanguage();
}

std::string NavEdit_sNarrow(const char* s)
{
    char out[256] = {};
    U_WSTRING_vUnicode2Ascii(out, s, sizeof out, FALSE);
    return out;
}

void NavEdit_vRootFile(const std::string& rel, const std::string& text)
{
    // rel must not begin with a slash, as joining an absolute path would replace the root.
    const std::filesystem::path p = std::filesystem::path(TempDirs_sRoot()) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// The chart select task on its own thread: its lists opened by the menu actions over layer lists
// scanned from generated cards, keys sent to its mailbox as the keyboard task sends them, the
// layer items it publishes, its key and layer registrations, and its drawing.
#include "chart/t_chart_select.h"
#include "chart/u_chart_generic.h"
#include "fixtures/lakecard_gen.h"
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_string.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "graphics/g_buffers.h"
#include "graphics/g_png.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_mutex.h"
#include "lsvc/l_sema.h"
#include "support/golden_image.h"
#include "support/key_message.h"
#include "support/services_env.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "ui/t_menu.h"
#include "ui/u_view.h"
#include <filesystem>
#include <gtest/gtest.h>

static const bool s_env = ServicesEnv_bRegister();

namespace
{
using namespace lakecard;

std::string Root(const std::string& rel)
{
    return TempDirs_sRoot() + "/" + rel;
}

void Put(const char* id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(FOURCHARID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN,
                                          nullptr, DB_NEVER_EXPIRES);
}
S32 Get(const char* id)
{
    S32 v = 0x7EADBEEF;
    (void)H_DATABASE_bFetchS32(FOURCHARID(id[0], id[1], id[2], id[3]), &v, nullptr, nullptr);
    return v;
}

// A layer of a lake directory as the scan reads it.
void Layer(const std::string& dir, const std::string& lake, const std::string& type, S32 priority)
{
    Meta m;
    m.lake = lake;
    m.groupLakeId = "LAKE-" + lake;
    m.type = type;
    m.descriptor = lake + " " + type;
    m.layerId = lake + "-" + type;
    m.priority = priority;
    Write(Root("mnt/mmc0/" + dir + "/tarnwold/setup.bin"), SetupBin(SetupFile()));
    Write(Root("mnt/mmc0/" + dir + "/tarnwold/ABmdata.bin"), MetaDataBin(m));
}

// Lakes with their number of layers (the base and sub-layers L01, L02 ...), scanned.
void Lakes(const std::vector<std::pair<std::string, int>>& lakes)
{
    std::filesystem::remove_all(Root("mnt/mmc0"));
    for (const auto& [lake, layers] : lakes)
    {
        Layer(lake, lake, "2D", 0);
        for (int i = 1; i < layers; ++i)
        {
            char sub[16];
            snprintf(sub, sizeof sub, "L%02d", i);
            Layer(lake + "/" + sub, lake, sub, i);
        }
    }
    BOOLEAN b[4];
    U_CHART_GENERIC_vSetupChartSelect(1, 0, &b[0], &b[1], &b[2], &b[3]);
}

struct REGISTRATIONS
{
    std::vector<std::pair<U32, CURSOR_MODE>> keys; // registered masks
    std::vector<U32> released;
    int layers = 0, removed = 0;
};
REGISTRATIONS Registrations(void)
{
    REGISTRATIONS r;
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_KEYB))
    {
        if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS)
        {
            auto* k = reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m);
            EXPECT_EQ(REGISTER_DIALOG_BOX, k->usage);
            EXPECT_EQ(M_CHART_SELECT, k->mailbox);
            r.keys.push_back({k->keys, k->cursor_mode});
        }
        else if (m->Cmd == CMD_ID_UNREGISTER_FOR_KEYS)
            r.released.push_back(reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->keys);
        H_MEMORY_vDumpMail(m);
    }
    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_VIEW))
    {
        if (m->Cmd == CMD_ID_REGISTER_LAYER &&
            reinterpret_cast<MSG_REGISTER_LAYER*>(m)->layer == NAV_CHART_SELECT_LAYER)
            ++r.layers;
        if (m->Cmd == CMD_ID_UNREGISTER_LAYER &&
            reinterpret_cast<MSG_UNREGISTER_LAYER*>(m)->layer == NAV_CHART_SELECT_LAYER)
            ++r.removed;
        H_MEMORY_vDumpMail(m);
    }
    return r;
}

bool Clicked(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

class ChartSelect : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        (void)L_MBOX_DefineSema(M_CHART_SELECT, SEMA_MBOX_CHARTSELECT);
        // The lists measure and draw real text.
        ASSERT_TRUE(G_TRUETYPE_bInit());
        U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
        for (auto [id, box] : {std::pair<const char*, MBOX>{"TKBD", M_KEYB}, {"TVUE", M_VIEW}})
            (void)H_DATABASE_bUpdateEverythingU32(FOURCHARID(id[0], id[1], id[2], id[3]), (U32)box, P_NORMAL,
                                                  D_MAILBOX, nullptr, DB_NEVER_EXPIRES);
        RunAsTask(CHARTSELECTTASK, T_CHART_SELECT_vInit);
    }
    void SetUp() override
    {
        Menu(0, 300);
        for (const char* id : {"CLMB", "CLGB"})
            Put(id, 0);
        for (const char* id : {"CLMO", "CLGO", "CLRO", "CLGR"})
            Put(id, -1);
        Serve();
        T_CHART_SELECT_vCleanUp();
        for (CS_LAYER_TYPE k : {Base, Overlay, OverlayR})
            T_CHART_SELECT_vResetManual(k);
        (void)Registrations();
        (void)Clicked(SEMA_KEYCLICK_GOOD);
        (void)Clicked(SEMA_KEYCLICK_BAD);
    }
    // The menu's row and width as the menu task has them.
    static void Menu(S32 index, U32 width)
    {
        L_MUTEX_Guard g(RES_MENU);
        T_MENU_rState().s_TopMenuItem = 0;
        T_MENU_rState().s_activeMenuItemIndex = index;
        T_MENU_rState().s_minMenuWidth = width;
    }
    static void Serve() { RunAsTask(CHARTSELECTTASK, T_CHART_SELECT_vServeMailbox); }
    static void Key(U32 key, CURSOR_POSITION cursor = (CURSOR_POSITION)0)
    {
        ASSERT_TRUE(KeyMessage_bSend(M_CHART_SELECT, key, KEY_DOWN, cursor, 1));
        Serve();
    }
    static void Cursor(CURSOR_POSITION c, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Key(KEY_BIT_CURSOR, c);
    }

    // The lists drawn on a cleared page, kept as a PNG.
    struct PAGE
    {
        BITMAP* b = G_BUFFERS_pCreateFullScreenBitmap();
        ~PAGE() { G_BUFFERS_vFreeFullScreenBitmap(b); }
        COLOR at(S32 x, S32 y) const
        {
            return (
                (const COLOR*)b
                    ->pBuffer)[(size_t)(b->pixels_high_full_screen - 1 - y) * b->__u32PixelWidthOfBuffer + x];
        }
    };
    static void Draw(PAGE& page, const std::string& name)
    {
        G_BMP_vSet(page.b, 0x1111); // a colour of no list part
        WINDOW_SPECIFICATION w{};
        T_CHART_SELECT_vDrawMasterList(page.b, &w);
        (void)G_PNG_bWriteBitmap((TestOutputDir() + "/" + name + ".png").c_str(), page.b);
    }
    static COLOR C(U32 index) { return gCOLOR_pcolColorTable[index]; }
};

// One lake of 12 layers at menu index 2: (406 - 108) / 40 = 7 rows with a footer, the cursor on
// the base layer, its radio button on.
TEST_F(ChartSelect, BaseListOfOneLakeOpensItsLayersAtOnce)
{
    Lakes({{"Alpha", 12}});
    Put("CLMB", 5);
    Serve();
    Menu(2, 300);
    T_CHART_SELECT_vSetupMenuBase();
    EXPECT_TRUE(T_CHART_SELECT_bIsLayerListUp());
    REGISTRATIONS r = Registrations();
    EXPECT_EQ(1, r.layers);
    ASSERT_EQ(2u, r.keys.size());
    EXPECT_EQ(std::make_pair(0xFFEFu, NOT_CURSOR_KEY), r.keys[0]);
    EXPECT_EQ(std::make_pair((U32)KEY_BIT_CURSOR, CURSOR_4), r.keys[1]);
    PAGE page;
    Draw(page, "chart_select_base_one_lake");
    // The layer box right of the 301-pixel menu (x 550), top 438 - 108, 7 rows and a footer.
    const S32 x = 550, top = 330, bottom = top - 7 * 40 - 24 + 1;
    EXPECT_EQ(C(32), page.at(x, top));
    EXPECT_EQ(C(32), page.at(x, bottom));
    EXPECT_NE(C(32), page.at(x, bottom - 1));
    // The cursor frame around row 5 (the base layer), in the highlight colour.
    EXPECT_EQ(C(241), page.at(x + 2, top - 5 * 40 - 2));
    EXPECT_NE(C(241), page.at(x + 2, top - 4 * 40 - 2));

    // Two rows down and a pick: the base layer 7, by hand.
    Cursor(CURSOR_SOUTH, 2);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    Cursor(CURSOR_EAST);
    EXPECT_EQ(7, Get("CLMB"));
    EXPECT_TRUE(T_CHART_SELECT_bIsManual(Base));
    EXPECT_FALSE(T_CHART_SELECT_bIsManual(Overlay));
    T_CHART_SELECT_vResetManual(Overlay);
    EXPECT_TRUE(T_CHART_SELECT_bIsManual(Base)) << "only the overlay's flag was reset";
    // Past the last row to the first.
    Cursor(CURSOR_SOUTH, 5);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(0, Get("CLMB"));

    // One lake: Exit closes the lists and gives the keys and the layer back.
    Key(KEY_BIT_EXIT);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_FALSE(T_CHART_SELECT_bIsLayerListUp());
    r = Registrations();
    EXPECT_EQ(std::vector<U32>{0xFFFEu}, r.released);
    EXPECT_EQ(1, r.removed);
}

// The overlay list of one lake starts with OFF; picking it switches the pane's overlay off.
TEST_F(ChartSelect, TheOverlayListOfOneLakeBeginsWithOff)
{
    Lakes({{"Alpha", 3}});
    struct CASE
    {
        BOOLEAN bExpress;
        const char* item;
        const char* other;
        CS_LAYER_TYPE kind;
    } cases[] = {{FALSE, "CLMO", "CLRO", Overlay}, {TRUE, "CLRO", "CLMO", OverlayR}};
    for (const CASE& c : cases)
    {
        Put("CLMO", 2);
        Put("CLRO", 2);
        Serve();
        if (c.bExpress)
            T_CHART_SELECT_vSetupMenuOverlayExpress();
        else
            T_CHART_SELECT_vSetupMenuOverlayMain();
        PAGE page;
        Draw(page, std::string("chart_select_overlay_one_lake_") + c.item);
        // The layer box at 412, top 440: OFF, 2D, L01, L02; the cursor on the current overlay.
        EXPECT_EQ(C(32), page.at(412, 440));
        EXPECT_EQ(C(32), page.at(412, 440 - 4 * 40 + 1)) << "four rows";
        EXPECT_EQ(C(241), page.at(414, 440 - 3 * 40 - 2)) << "the cursor on L02 (record 2)";
        Cursor(CURSOR_NORTH, 3);
        Cursor(CURSOR_EAST);
        EXPECT_EQ(-1, Get(c.item)) << c.item;
        EXPECT_EQ(2, Get(c.other));
        EXPECT_TRUE(T_CHART_SELECT_bIsManual(c.kind));
        Cursor(CURSOR_SOUTH);
        Cursor(CURSOR_EAST);
        EXPECT_EQ(0, Get(c.item)) << "the 2D layer, record 0";
        Key(KEY_BIT_EXIT);
    }
}

// Three lakes in the overlay list: OFF and the lakes; OFF opens no layer list.
TEST_F(ChartSelect, SeveralLakesListLakesFirstAndExitStepsBack)
{
    Lakes({{"Alpha", 2}, {"Beta", 3}, {"Gamma", 1}});
    Put("CLMO", 3);
    Put("CLGO", 1);
    Serve();
    T_CHART_SELECT_vSetupMenuOverlayMain();
    PAGE page;
    Draw(page, "chart_select_overlay_lakes");
    EXPECT_EQ(C(32), page.at(412, 440));
    EXPECT_EQ(C(32), page.at(412, 440 - 4 * 40 + 1)) << "OFF and three lakes";
    EXPECT_EQ(C(241), page.at(414, 440 - 2 * 40 - 2)) << "the cursor on Beta, the overlay's lake";

    // North from Beta past Alpha to OFF, a pick: the overlay goes off, no layer list opens.
    Cursor(CURSOR_NORTH, 2);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(-1, Get("CLMO"));
    Draw(page, "chart_select_overlay_off");
    EXPECT_NE(C(32), page.at(412 + 176 + 2, 430)) << "no layer box";
    // North from the first row to the last (Gamma), a pick opens its one layer.
    Cursor(CURSOR_NORTH);
    Cursor(CURSOR_EAST);
    Draw(page, "chart_select_overlay_gamma");
    EXPECT_EQ(C(32), page.at(798 - 176, 430)) << "Gamma's layer box";
    Cursor(CURSOR_EAST);
    EXPECT_EQ(5, Get("CLMO")) << "Gamma's 2D, record 5";

    // Exit goes back to the lakes, a second Exit closes.
    Key(KEY_BIT_EXIT);
    EXPECT_TRUE(T_CHART_SELECT_bIsLayerListUp());
    EXPECT_TRUE(Registrations().released.empty());
    Key(KEY_BIT_EXIT);
    EXPECT_FALSE(T_CHART_SELECT_bIsLayerListUp());
    EXPECT_EQ(std::vector<U32>{0xFFFEu}, Registrations().released);
}

// A cursor move selects the lake under it: a pick before the next redraw opens that lake.
TEST_F(ChartSelect, APickRightAfterACursorMoveOpensTheLakeMovedTo)
{
    Lakes({{"Alpha", 2}, {"Beta", 2}});
    T_CHART_SELECT_vSetupMenuBase();
    PAGE page;
    Draw(page, "chart_select_base_lakes");
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST); // no draw between: Beta's layers
    Cursor(CURSOR_EAST);
    EXPECT_EQ(2, Get("CLMB")) << "Beta's 2D, record 2";
    Draw(page, "chart_select_base_lakes_beta");
}

TEST_F(ChartSelect, InfoPicksOtherKeysAreRefusedAndAClosedMenuEndsTheModes)
{
    Lakes({{"Alpha", 2}, {"Beta", 2}});
    T_CHART_SELECT_vSetupMenuBase();
    Key(KEY_BIT_ZOOM_IN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    Key(KEY_BIT_INFO); // opens Alpha's layers
    Key(KEY_BIT_INFO); // picks its 2D
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ(0, Get("CLMB"));
    EXPECT_TRUE(T_CHART_SELECT_bIsManual(Base));
    Put("CMNU", 0);
    Serve();
    EXPECT_FALSE(T_CHART_SELECT_bIsLayerListUp());
    // Without any layer list the lists hold no lake: Info is refused.
    T_CHART_SELECT_vCleanUp();
    BOOLEAN b[4];
    U_CHART_GENERIC_vSetupChartSelect(0, 0, &b[0], &b[1], &b[2], &b[3]);
    T_CHART_SELECT_vSetupMenuBase();
    (void)Clicked(SEMA_KEYCLICK_BAD);
    Key(KEY_BIT_INFO);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

// Lake names: the box is as wide as the widest name needs, or 176 once one needs 600 pixels.
TEST_F(ChartSelect, ALakeNameNeedingSixHundredPixelsGivesTheNarrowBox)
{
    // 31 of the widest character (a row keeps 31 bytes of a name).
    const FONT_DEF* f = myriad_pro_bold_size17_font_def_ptr;
    auto width = [f](const std::string& t)
    { return G_STRING_u32GetWidth(f, reinterpret_cast<const BYTE*>(t.c_str())); };
    char widest = 'W';
    for (int c = 0x21; c < 0x7F; ++c)
        if (width(std::string(1, (char)c)) > width(std::string(1, widest))) widest = (char)c;
    const std::string wide(31, widest);
    const U32 need = width(wide) + 39;
    if (need <= 599) GTEST_SKIP() << "31 W are " << need << " pixels here";
    Lakes({{"Alpha", 1}, {wide, 1}});
    T_CHART_SELECT_vSetupMenuOverlayMain();
    PAGE page;
    Draw(page, "chart_select_wide_name");
    EXPECT_EQ(C(32), page.at(412 + 175, 440)) << "176 wide";
    EXPECT_NE(C(32), page.at(412 + 176, 440));
}
} // namespace

// The HTML task on its own thread, served message by message: the card slots' pages in the
// test's host root, the store items the card and view tasks would write, keys as the keyboard
// task sends them.
#include "graphics/color.h"
#include "imagery/t_html.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mbox.h"
#include "lsvc/l_sema.h"
#include "pilotbook/pilotbook.h"
#include "support/task_runner.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "ui/u_keyboard.h"
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
const std::string PB = "vuvedava/charts/pb/";

std::string Lines(int n, const std::string& first = "line")
{
    std::string s = first;
    for (int i = 1; i < n; ++i)
        s += "<BR>line " + std::to_string(i);
    return s;
}

bool Clicked(SEMA s)
{
    if (L_SEMA_GetWaitingTaskID(s) != -5) return false;
    (void)L_SEMA_SetPending(s);
    return true;
}

class HtmlTask : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        PB_vKit();
        H_DATABASE_vInit();
        Drain();
        (void)system(("rm -rf '" + TempDirs_sRoot() + "/mnt'").c_str());
        (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, P_NORMAL,
                                              D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("CVAS"), SPLIT_RIGHT_WINDOW, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_NEVER_EXPIRES);
        (void)H_DATABASE_bUpdateEverythingS32(FCID("SZCH"), 50, P_NORMAL, D_PERCENT, nullptr,
                                              DB_NEVER_EXPIRES);
        RunAsTask(HTMLTASK, T_HTML_vInit);
        (void)Clicked(SEMA_KEYCLICK_GOOD);
        (void)Clicked(SEMA_KEYCLICK_BAD);
    }
    void TearDown() override { Drain(); }
    static void Drain()
    {
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML))
        {
            if (m->Cmd == CMD_ID_HTML_LOAD_URL)
            {
                auto* l = reinterpret_cast<MSG_HTML_LOAD_URL*>(m);
                if (l->pURL) H_MEMORY_vFree(l->pURL);
                if (l->pSearchComment) H_MEMORY_vFree(l->pSearchComment);
            }
            H_MEMORY_vDumpMail(m);
        }
    }
    static void Serve() { RunAsTask(HTMLTASK, T_HTML_vServeMailbox); }
    static void Card(int slot, bool bPresent)
    {
        (void)H_DATABASE_bUpdateEverythingBoolean(slot ? FCID("CSD1") : FCID("CSD0"), bPresent ? TRUE : FALSE,
                                                  P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
    }
    // The start; a card in slot 1.
    static void Run(bool bCard = true)
    {
        if (bCard) Card(1, true);
        auto* m = static_cast<GENERIC_MESSAGE*>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        m->Cmd = CMD_ID_RUN_SYSTEM;
        (void)L_MBOX_Send(M_HTML, m, 3, 0);
        Serve();
    }
    static void Load(const std::string& url, const char* comment = nullptr)
    {
        T_HTML_vLoadURL(0, url.c_str(), HTML_DEVICE_MMC1, comment, FALSE);
        Serve();
    }
    static void Key(U32 key, KEY_STATE state, CURSOR_POSITION cursor = CURSOR_UP, U32 count = 0)
    {
        auto* k = static_cast<MSG_KEY_CHANGE*>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
        memset(k, 0, sizeof *k);
        k->Header.Cmd = CMD_ID_KEY_CHANGE;
        k->key = key;
        k->state = state;
        k->cursor = cursor;
        k->count = count;
        (void)L_MBOX_Send(M_HTML, k, 1, 0);
        Serve();
    }
    static void Cursor(CURSOR_POSITION c, U32 count = 1) { Key(KEY_BIT_CURSOR, KEY_DOWN, c, count); }
    static const HTML_BROWSER_INFO& B() { return *T_HTML_pGetBrowserInfo(0); }
    static std::string Shown() { return B().cURL; }
    static BOOLEAN Fetch(FOURCHARID id)
    {
        BOOLEAN v = FALSE;
        return H_DATABASE_bFetchBoolean(id, &v, nullptr, nullptr) && v;
    }
    static COLOR Finished(S32 x, S32 y)
    {
        const BITMAP& b = B().HtmlActiveBitmap;
        return reinterpret_cast<const COLOR*>(
            b.pBuffer)[(size_t)(479 - y) * b.__u32PixelWidthOfBuffer + (size_t)x];
    }
};

TEST_F(HtmlTask, TheHomePageComesFromTheFirstSlotWithAPilotBook)
{
    PB_sCardFile(0, "VUVEDAVA/CHARTS/other.txt", "no pilot book here");
    PB_sCardFile(1, "VUVEDAVA/CHARTS/PB/INDEX.PBP", "<TITLE>Index</TITLE>Ports of the coast");
    Card(0, true);
    Card(1, true);
    Run();
    EXPECT_TRUE(Fetch(FCID("IPPB")));
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "index.pbp", Shown());
    EXPECT_EQ(HTML_DEVICE_MMC1, B().eDevice);
    EXPECT_TRUE(B().bActiveBitmapValid);
    // The right pane at 50 %: 397 wide, one column of margin to make the bitmap even.
    EXPECT_EQ(397, B().s32ScreenBitmapWidth);
    EXPECT_EQ(1, B().s32LeftBitmapMargin);
    EXPECT_EQ(0, B().s32RightBitmapMargin);
    EXPECT_EQ(398, B().s32DrawBitmapWidth);
    EXPECT_EQ(369, B().GrContext.pixdim.ph);
    // The home page: no button works, and the focus finds nothing in four steps.
    EXPECT_FALSE(B().bPrevEnable || B().bHomeEnable || B().bNextEnable);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(LINK_STATE_INACTIVE, B().eLinkState);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));

    // The card goes: no pilot book any more.
    Card(1, false);
    Serve();
    EXPECT_FALSE(Fetch(FCID("IPPB")));
}

TEST_F(HtmlTask, WithoutAPilotBookNothingIsDrawn)
{
    Card(0, true);
    Run(false);
    EXPECT_FALSE(Fetch(FCID("IPPB")));
    EXPECT_FALSE(B().bActiveBitmapValid);
    EXPECT_EQ("", Shown());
}

TEST_F(HtmlTask, TheButtonsFollowThePageNumbers)
{
    PB_sCardFile(1, PB + "index.pbp", "index");
    PB_sCardFile(1, PB + "4.pbp", "four");
    PB_sCardFile(1, PB + "5.pbp", "five");
    PB_sCardFile(1, PB + "12345678901234567.pbp", "long name");
    Run();
    Load("file:///mnt/mmc1/" + PB + "5.pbp");
    EXPECT_TRUE(B().bPrevEnable);
    EXPECT_TRUE(B().bHomeEnable);
    EXPECT_FALSE(B().bNextEnable);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(LINK_STATE_PREVIOUS, B().eLinkState);
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "4.pbp", Shown());
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    // On 4 (no 3): previous is gone and the focus on it with it.
    EXPECT_FALSE(B().bPrevEnable);
    EXPECT_TRUE(B().bNextEnable);
    EXPECT_EQ(LINK_STATE_INACTIVE, B().eLinkState);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(LINK_STATE_NEXT, B().eLinkState);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(LINK_STATE_HOME, B().eLinkState);
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "index.pbp", Shown());
    // A name of more than 15 digits is no page number.
    Load("file:///mnt/mmc1/" + PB + "12345678901234567.pbp");
    EXPECT_FALSE(B().bPrevEnable || B().bNextEnable);
    EXPECT_TRUE(B().bHomeEnable);
}

TEST_F(HtmlTask, LinksAreFollowedOnTheirCardOnly)
{
    PB_sCardFile(1, PB + "index.pbp",
                 "<A HREF=Page2.HTM#top>two</A> <A HREF=\"file:///etc/passwd\">out</A> "
                 "<A HREF=../../../../../../usr/lorvat/x.pbp>up</A> <A HREF=none.pbp>none</A>");
    PB_sCardFile(1, PB + "PAGE2.PBP", "page two");
    Run();
    Cursor(CURSOR_EAST);
    ASSERT_EQ(LINK_STATE_HYPERLINK, B().eLinkState);
    EXPECT_STREQ("Page2.HTM#top", B().LinkInfo.hyper_link);
    Key(KEY_BIT_GOTO, KEY_DOWN);
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "page2.pbp", Shown());
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_BAD));
    // Links that leave the card or name no file: the page stays, with a bad click.
    for (int link = 1; link <= 3; ++link)
    {
        Load("file:///mnt/mmc1/" + PB + "index.pbp");
        for (int i = 0; i <= link; ++i)
            Cursor(CURSOR_EAST);
        ASSERT_EQ(LINK_STATE_HYPERLINK, B().eLinkState) << link;
        testing::internal::CaptureStdout();
        Key(KEY_BIT_GOTO, KEY_DOWN);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ("file:////mnt/mmc1/" + PB + "index.pbp", Shown()) << link;
        EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD)) << link;
        EXPECT_NE(std::string::npos, log.find("HTML: page")) << log;
    }
}

// A page that lays out to nothing goes once to the index page above the page shown, when that
// exists and is another page; else it is refused and the page shown stays.
TEST_F(HtmlTask, AnEmptyPageRedirectsOnceToAnIndexThatExists)
{
    PB_sCardFile(1, PB + "index.pbp", "index");
    PB_sCardFile(1, PB + "ports/3.pbp", "port three");
    PB_sCardFile(1, PB + "ports/empty.pbp", "<!-- nothing to show -->");
    PB_sCardFile(1, PB + "ports/sub/x.pbp", "x");
    PB_sCardFile(1, PB + "ports/sub/empty.pbp", "");
    PB_sCardFile(1, PB + "ports/index.pbp", "");
    Run();
    Load("file:///mnt/mmc1/" + PB + "ports/3.pbp");
    T_HTML_vLoadURL(0, "empty.pbp", HTML_DEVICE_MMC1, nullptr, TRUE);
    Serve();
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "index.pbp", Shown());
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_BAD));
    // From an empty page to an index that is empty too: one redirect, then the page stays.
    Load("file:///mnt/mmc1/" + PB + "ports/x/../sub/x.pbp");
    ASSERT_EQ("file:////mnt/mmc1/" + PB + "ports/sub/x.pbp", Shown());
    testing::internal::CaptureStdout();
    T_HTML_vLoadURL(0, "empty.pbp", HTML_DEVICE_MMC1, nullptr, TRUE);
    Serve();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "ports/sub/x.pbp", Shown());
    EXPECT_NE(std::string::npos, log.find("showing /mnt/mmc1/" + PB + "ports/index.pbp")) << log;
    EXPECT_NE(std::string::npos, log.find("ports/index.pbp empty")) << log;
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_HTML));
}

TEST_F(HtmlTask, ScrollingStaysOnThePage)
{
    PB_sCardFile(1, PB + "index.pbp", Lines(41)); // 41 lines of 18 pixels: 738 high
    PB_sCardFile(1, PB + "short.pbp", "one line");
    Run();
    const PAGE_DETAILS& pd = B().pPageInfo->displayinfo.page_details;
    ASSERT_EQ(738, pd.max_height);
    // The slider: 194 high at y 237 at the top.
    const S32 x = 398 - 6;
    EXPECT_EQ(gCOLOR_pcolColorTable[240], Finished(x, 237));
    EXPECT_EQ(gCOLOR_pcolColorTable[240], Finished(x, 237 + 193));
    EXPECT_EQ(gCOLOR_pcolColorTable[239], Finished(x, 236)); // the track under it
    EXPECT_EQ(gCOLOR_pcolColorTable[241], Finished(x + 2, 300));

    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(19, B().StartPos.py);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    Cursor(CURSOR_NORTH, 2); // a repeat: no click
    EXPECT_EQ(0, B().StartPos.py);
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_GOOD));
    Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
    EXPECT_EQ(369 - 19, B().StartPos.py);
    Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
    EXPECT_EQ(738 - 369, B().StartPos.py);
    EXPECT_EQ(gCOLOR_pcolColorTable[240], Finished(x, 42)); // at the bottom
    (void)Clicked(SEMA_KEYCLICK_GOOD);
    // Line down at the bottom: the position stays, a bad click, and a good one for the press.
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(738 - 369, B().StartPos.py);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    Key(KEY_BIT_ZOOM_IN, KEY_DOWN);
    EXPECT_EQ(738 - 369 - 350, B().StartPos.py);

    Load("file:///mnt/mmc1/" + PB + "short.pbp");
    Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
    EXPECT_EQ(0, B().StartPos.py);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    // Outside the pane Zoom In still clicks but scrolls nothing.
    Load("file:///mnt/mmc1/" + PB + "index.pbp");
    (void)Clicked(SEMA_KEYCLICK_GOOD);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVAS"), SPLIT_LEFT_WINDOW, P_NORMAL);
    Serve();
    Key(KEY_BIT_ZOOM_OUT, KEY_DOWN);
    EXPECT_EQ(0, B().StartPos.py);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
}

TEST_F(HtmlTask, APortsPageOpensAtItsComment)
{
    PB_sCardFile(1, PB + "index.pbp",
                 Lines(30) + "<BR><!--  Marina Grande -->Marina Grande: a fuel berth" +
                     Lines(30, "<BR>more"));
    Run();
    Load("file:///mnt/mmc1/" + PB + "index.pbp", "marina");
    const HTML_PAGE_INFO* page = B().pPageInfo;
    const DISPLAY_ELEMENT& e =
        page->displayinfo.display_elements[page->displayinfo.comments[0].display_element_index];
    EXPECT_EQ(e.origin.py - e.dimension.ph, B().StartPos.py);
    EXPECT_GT(B().StartPos.py, 0);
    Load("file:///mnt/mmc1/" + PB + "index.pbp", "porto");
    EXPECT_EQ(0, B().StartPos.py);

    // A comment on the last line: the page opens below its last full window, the slider
    // stays at the bottom of its track.
    PB_sCardFile(1, PB + "end.pbp", Lines(40) + "<BR><!-- last -->the end");
    Load("file:///mnt/mmc1/" + PB + "end.pbp", "last");
    const PAGE_DETAILS& pd = B().pPageInfo->displayinfo.page_details;
    EXPECT_GT(B().StartPos.py, pd.max_height - pd.winDim.ph);
    EXPECT_EQ(gCOLOR_pcolColorTable[240], Finished(398 - 6, 42));
    EXPECT_EQ(gCOLOR_pcolColorTable[236], Finished(398 - 6, 38)); // the bar under it, not the slider

    // A change of the split reloads the page at its top, for the new width.
    Load("file:///mnt/mmc1/" + PB + "index.pbp", "marina");
    (void)H_DATABASE_bUpdateValueS32(FCID("SZCH"), 60, P_NORMAL);
    Serve();
    EXPECT_EQ(0, B().StartPos.py);
    EXPECT_EQ(800 - 480 - 3, B().s32ScreenBitmapWidth);
    EXPECT_EQ(318, B().s32DrawBitmapWidth);
    EXPECT_TRUE(B().bActiveBitmapValid);
}

TEST_F(HtmlTask, APageThatCannotBeReadLeavesThePageShown)
{
    PB_sCardFile(1, PB + "index.pbp", "index");
    Run();
    testing::internal::CaptureStdout();
    Load("file:///mnt/mmc1/" + PB + "missing.pbp");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "index.pbp", Shown());
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_NE(std::string::npos, log.find("missing.pbp cannot be read")) << log;
    EXPECT_EQ(1, (int)std::count(log.begin(), log.end(), '\n')) << log;
    // Too many comments is a warning: the page shows what was recorded.
    std::string comments;
    for (int i = 0; i < 101; ++i)
        comments += "<!-- c -->";
    PB_sCardFile(1, PB + "comments.pbp", comments + "text");
    Load("file:///mnt/mmc1/" + PB + "comments.pbp");
    EXPECT_EQ("file:////mnt/mmc1/" + PB + "comments.pbp", Shown());
    EXPECT_EQ(100, B().pPageInfo->displayinfo.num_comments);
    // Another device than the cards: not loaded.
    T_HTML_vLoadURL(0, ("file:///mnt/mmc1/" + PB + "index.pbp").c_str(), HTML_DEVICE_NAND, nullptr, FALSE);
    Serve();
    EXPECT_EQ(HTML_DEVICE_MMC1, B().eDevice);
}

// The view task copies the finished page into a window of its width; a window of another
// width shows the background and asks the task for a page of that width.
TEST_F(HtmlTask, ThePaneShowsTheFinishedPageOfItsWidth)
{
    PB_sCardFile(1, PB + "index.pbp", "index");
    Run();
    Canvas screen(800, 480, 0x1234);
    gCOLOR_pcolColorTable[238] = 0x3A08;
    WINDOW_SPECIFICATION w{};
    w.drawWindow = {403, 479, 799, 0};
    T_HTML_vDrawHtmlView(&screen.bmp, &w);
    EXPECT_EQ(Finished(1, 400), screen.at(403, 400));
    EXPECT_EQ(Finished(397, 20), screen.at(799, 20));
    EXPECT_EQ(0x1234, screen.at(402, 20));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_HTML));

    w.drawWindow = {323, 479, 799, 0};
    T_HTML_vDrawHtmlView(&screen.bmp, &w);
    EXPECT_EQ(0x3A08, screen.at(323, 400));
    EXPECT_EQ(0x1234, screen.at(322, 400));
    GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(CMD_ID_HTML_LOAD_URL, m->Cmd);
    EXPECT_EQ(nullptr, reinterpret_cast<MSG_HTML_LOAD_URL*>(m)->pURL);
    H_MEMORY_vDumpMail(m);
}

TEST(HtmlUrls, LoadRequestsAndUrlsAreBuiltAsTheTaskTakesThem)
{
    char* url = T_HTML_psMakeURL("file", nullptr, HTML_DEVICE_MMC1, "vuvedava/charts/pb/index.pbp");
    EXPECT_STREQ("file:///mnt/mmc1/vuvedava/charts/pb/index.pbp", url);
    H_MEMORY_vFree(url);
    url = T_HTML_psMakeURL(nullptr, "host", HTML_DEVICE_NET, nullptr);
    EXPECT_STREQ("://host", url);
    H_MEMORY_vFree(url);

    while (GENERIC_MESSAGE* m = L_MBOX_Receive(M_HTML))
        H_MEMORY_vDumpMail(m);
    T_HTML_vLoadURL(0, "Port12.HTML#north", HTML_DEVICE_MMC0, "Marina", TRUE);
    auto* m = reinterpret_cast<MSG_HTML_LOAD_URL*>(L_MBOX_Receive(M_HTML));
    ASSERT_NE(nullptr, m);
    EXPECT_STREQ("port12.pbp", m->pURL);
    EXPECT_STREQ("Marina", m->pSearchComment);
    EXPECT_EQ(HTML_DEVICE_MMC0, m->eDevice);
    EXPECT_TRUE(m->bRelative);
    H_MEMORY_vFree(m->pURL);
    H_MEMORY_vFree(m->pSearchComment);
    H_MEMORY_vDumpMail(m);
    EXPECT_TRUE(T_HTML_bIsMyView(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_FALSE(T_HTML_bIsMyView(CHART_PLUS_PILOT_BOOK_VIEW_PRIORITY, SPLIT_LEFT_WINDOW));
}
} // namespace

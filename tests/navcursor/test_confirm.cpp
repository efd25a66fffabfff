// The navigation confirmation queue: boxes shown one at a time, answered with the keys, and
// the keys and layer given back after the last; the shown box as drawn.
#include "graphics/color.h"
#include "graphics/g_bmp.h"
#include "graphics/g_buffers.h"
#include "graphics/g_pixel.h"
#include "graphics/g_truetype.h"
#include "graphics/u_fonts.h"
#include "support.h"
#include "support/golden_image.h"
#include "system/language.h"
#include "ui/t_messagebox.h"
#include "ui/u_view.h"

namespace
{
// The actions are plain functions without an argument, so they leave their trace in this shared
// list, which SetUp clears.
std::vector<std::string> s_answers;
void YesA()
{
    s_answers.push_back("yes A");
}
void NoA()
{
    s_answers.push_back("no A");
}
void YesB()
{
    s_answers.push_back("yes B");
}

// Requests to the keyboard and view tasks, as "keys +bits", "keys -bits", "layer +n", "layer -n".
std::vector<std::string> KeysAndLayers()
{
    std::vector<std::string> out;
    // The keyboard mailbox is emptied before the view mailbox. The result therefore lists keys
    // before layers, whatever order they were sent in.
    for (MBOX box : {M_KEYB, M_VIEW})
        while (GENERIC_MESSAGE* m = L_MBOX_Receive(box))
        {
            // Cleared for each message: an unlisted command leaves it empty, and the test of s[0]
            // then skips it while the mail is still released.
            char s[48] = {};
            if (m->Cmd == CMD_ID_REGISTER_FOR_KEYS)
                snprintf(s, sizeof s, "keys +%x",
                         (unsigned)reinterpret_cast<MSG_REGISTER_FOR_KEYS*>(m)->keys);
            else if (m->Cmd == CMD_ID_UNREGISTER_FOR_KEYS)
                snprintf(s, sizeof s, "keys -%x",
                         (unsigned)reinterpret_cast<MSG_UNREGISTER_FOR_KEYS*>(m)->keys);
            else if (m->Cmd == CMD_ID_REGISTER_LAYER)
                snprintf(s, sizeof s, "layer +%d", (int)reinterpret_cast<MSG_REGISTER_LAYER*>(m)->layer);
            else if (m->Cmd == CMD_ID_UNREGISTER_LAYER)
                snprintf(s, sizeof s, "layer -%d", (int)reinterpret_cast<MSG_UNREGISTER_LAYER*>(m)->layer);
            if (s[0]) out.push_back(s);
            H_MEMORY_vDumpMail(m);
        }
    return out;
}

// Adds the view mailbox to the base fixture, so that the layer requests of the queue can be read
// back along with its key requests.
class NavConfirm : public NavCursor
{
  protected:
    void SetUp() override
    {
        // Must run first: it initialises the store anew, and a TVUE entry written earlier would be
        // lost.
        NavCursor::SetUp();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr,
                                              DB_NEVER_EXPIRES);
        // The base fixture reset the queue before TVUE was published. The reset is repeated with
        // the mailbox in place, and whatever it sends is emptied next.
        OnNav([] { T_NAV_CONF_vReset(2); });
        (void)KeysAndLayers();
        s_answers.clear();
    }
    // Gives the key straight to the confirmation queue and returns whether the queue used it;
    // FALSE leaves the key to others.
    static bool Press(U32 key, CURSOR_POSITION c = CURSOR_ILLEGAL)
    {
        MSG_KEY_CHANGE m{};
        m.key = key;
        m.state = KEY_DOWN;
        m.count = 1;
        m.cursor = c;
        BOOLEAN used = FALSE;
        OnNav([&] { used = T_NAV_CONF_bHandleKeys(&m); });
        return used;
    }
};

// Held at namespace scope, so that lambdas without captures can use them and the same text serves
// for showing and for removing a box.
const char s_aFirst[] = "Delete route ALPHA?";
const char s_aSecond[] = "Save the current route?";

TEST_F(NavConfirm, TwoBoxesAreAnsweredInTurnThenKeysAndLayerGoBack)
{
    EXPECT_FALSE(Press(KEY_BIT_EXIT)) << "no box: the key is not the queue's";
    OnNav([] { T_NAV_CONF_vShowOptions("Confirm", nullptr, s_aFirst, "No", "Yes", NoA, YesA); });
    // This box waits behind the first one and must not ask for keys or layer again.
    OnNav([] { T_NAV_CONF_vShowOptions(nullptr, nullptr, s_aSecond, "No", "Yes", nullptr, YesB); });
    // The masks ffef and 10 share no bit and together make ffff. The layer is requested once.
    EXPECT_EQ((std::vector<std::string>{"keys +ffef", "keys +10", "layer +306"}), KeysAndLayers())
        << "taken once, with the first box";
    // North on the shown box: refused, the box stays.
    EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_NORTH));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(s_answers.empty());
    // Goto has no meaning for the box but is still used up, with a bad click. Zoom in below is not
    // used, so the chart can still be zoomed while a box is shown.
    EXPECT_TRUE(Press(KEY_BIT_GOTO));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Press(KEY_BIT_ZOOM_IN));
    // West picks the left choice, here "No".
    EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_WEST));
    EXPECT_EQ((std::vector<std::string>{"no A"}), s_answers);
    // Keys and layer stay with the queue as long as another box waits, so answering the first one
    // sends nothing.
    EXPECT_TRUE(KeysAndLayers().empty()) << "the second box is shown";
    // The second box's left action is none: Exit clicks good.
    EXPECT_TRUE(Press(KEY_BIT_EXIT));
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    EXPECT_EQ((std::vector<std::string>{"keys -fffe", "layer -306"}), KeysAndLayers());
    // With the queue empty again, Exit is no longer used, just as at the start.
    EXPECT_FALSE(Press(KEY_BIT_EXIT));
}

TEST_F(NavConfirm, EastRunsTheRightActionAndMatchingBoxesCanBeDropped)
{
    OnNav([] { T_NAV_CONF_vShowOptions(nullptr, nullptr, s_aFirst, "No", "Yes", NoA, YesA); });
    OnNav([] { T_NAV_CONF_vShowOptions(nullptr, nullptr, s_aSecond, "No", "Yes", nullptr, YesB); });
    OnNav([] { T_NAV_CONF_vShowOptions(nullptr, nullptr, s_aFirst, "No", "Yes", NoA, YesA); });
    (void)KeysAndLayers();
    // The queue holds first, second, first. Both copies of the first go, the shown one included,
    // and the second box moves up.
    OnNav([] { T_NAV_CONF_vRemoveAllMatching(s_aFirst); });
    // One box is left, so nothing may be given back yet.
    EXPECT_TRUE(KeysAndLayers().empty());
    // East picks the right choice; "yes B" proves that the second box is the one being shown.
    EXPECT_TRUE(Press(KEY_BIT_CURSOR, CURSOR_EAST));
    EXPECT_EQ((std::vector<std::string>{"yes B"}), s_answers);
    EXPECT_EQ((std::vector<std::string>{"keys -fffe", "layer -306"}), KeysAndLayers());
}

// The box waits in the message-box task's queue: its layer draws it until it is taken back.
TEST_F(NavConfirm, TheSetupAsksTheMessageBoxTask)
{
    // Fonts must be ready before anything is drawn, so a failure here ends the test at once.
    ASSERT_TRUE(G_TRUETYPE_bInit());
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    OnNav([] { T_NAV_CONF_vSetup(s_aSecond, YesB, nullptr); });
    EXPECT_TRUE(KeysAndLayers().empty()) << "the navigation queue stays out of it";
    BITMAP* b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    ASSERT_NE(nullptr, b);
    // Counts the pixels that the message-box layer leaves different from the black background.
    // Clearing the bitmap on each call keeps the second count free of pixels from the first.
    auto drawn = [b]
    {
        G_BMP_vSet(b, 0x0000);
        WINDOW_SPECIFICATION w{};
        T_MESSAGEBOX_vDrawMessageBoxLayer(b, &w);
        U32 n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 800; ++x)
                n += G_PIXEL_colorGetPhysicalPixel(b, x, y) != 0x0000;
        return n;
    };
    // A low bound out of 384000 pixels: it shows that a box is drawn, not how it looks.
    EXPECT_GT(drawn(), 1000u);
    T_MESSAGEBOX_vRemoveAllMatching(s_aSecond);
    // Removing the box by its text must leave the layer with nothing at all to draw.
    EXPECT_EQ(drawn(), 0u);
    G_BUFFERS_vFreeBitmap(b);
}

TEST_F(NavConfirm, TheShownBoxAsDrawn)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    // No key is pressed afterwards, so this box is still the shown one when it is rendered.
    OnNav(
        []
        {
            T_NAV_CONF_vShowOptions(
                "Confirm", nullptr,
                "Delete route ALPHA and every waypoint that only this route uses? This cannot be "
                "undone.",
                "No", "Yes", NoA, YesA);
        });
    BITMAP* b = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    ASSERT_NE(nullptr, b);
    // A known background is needed, because the bitmap is compared with a stored image.
    G_BMP_vSet(b, 0x0000);
    WINDOW_SPECIFICATION w{};
    T_NAV_CONF_vRender(b, &w);
    // The reference depends on the English font set, the texts and the layout, so a wanted change
    // to any of them needs a new reference image.
    EXPECT_TRUE(GoldenMatches(b, "tests/navcursor/ref", "confirm_box"));
    G_BUFFERS_vFreeBitmap(b);
}
} // namespace

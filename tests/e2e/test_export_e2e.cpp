// Navigation data to a card and back on a new unit, by keys only, as its owner does it: past
// the chart disclaimer and Quick Setup, three marks at the fix, a route through them made in
// the waypoint manager, the route alone through "Select Multiple and . . ." then "Export" onto
// the card in slot 0, everything through "Select All and. . ." then "Export", then "Delete", the
// card out and in again and its upload: the waypoint, group and route files of
// the data directory are as they were before the export, byte for byte. The pictures are kept
// for a person to look at.
#include "e2e/cards_program.h"
#include "support/gps_line.h"
#include "ui/u_menu.h"
#include <cstdio>
#include <dirent.h>
#include <map>
#include <memory>
#include <string>

namespace
{
std::string Fix(int second)
{
    char lat[32];
    std::snprintf(lat, sizeof lat, "%02d%07.4f", 45, 30.0 + second * 0.0011);
    return GpsLine_sFix(second, lat, 'N', "12240.0000", 'W', 4.0);
}

// The files of a folder by name (none for a missing folder).
std::map<std::string, std::string> Files(const std::string& dir)
{
    std::map<std::string, std::string> files;
    if (DIR* d = opendir(dir.c_str()))
    {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files[e->d_name] = HostRoot_sReadFile(dir + "/" + e->d_name);
        closedir(d);
    }
    return files;
}

// The navigation store's files: waypoint and group slots under wpts, routes under routes.
std::map<std::string, std::string> NavFiles(const HostRoot& root)
{
    std::map<std::string, std::string> all;
    for (const char* dir : {"wpts", "routes"})
        for (const auto& f : Files(root.dataDir() + "/" + dir))
            all[std::string(dir) + "/" + f.first] = f.second;
    return all;
}

// Waypoint slots of kind 1 (the byte after the 8-byte file header).
int Waypoints(const HostRoot& root)
{
    int n = 0;
    for (const auto& f : Files(root.dataDir() + "/wpts"))
        n += f.second.size() == 36 && (f.second[8] & 0x3F) == 1;
    return n;
}

// The stream file's records by type (2 slots, 3 routes): the slots of kind 1 and the routes.
struct Stream
{
    int waypoints = 0, routes = 0, others = 0;
};
Stream Records(const std::string& kwr)
{
    Stream s;
    for (size_t at = 0; at + 8 <= kwr.size();)
    {
        const int type = (unsigned char)kwr[at];
        const size_t size = type == 2 ? 36 : type == 3 ? 136 : 0;
        if (size == 0 || at + size > kwr.size())
        {
            ++s.others;
            break;
        }
        if (type == 3) ++s.routes;
        if (type == 2 && (kwr[at + 8] & 0x3F) == 1) ++s.waypoints;
        at += size;
    }
    return s;
}

std::string Hex(const std::string& bytes)
{
    std::string s;
    char b[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(b, sizeof b, "%02x", c);
        s += b;
    }
    return s;
}

std::string Differences(const std::map<std::string, std::string>& want,
                        const std::map<std::string, std::string>& got)
{
    std::string out;
    for (const auto& w : want)
    {
        const auto g = got.find(w.first);
        if (g == got.end())
            out += w.first + " missing\n";
        else if (g->second != w.second)
            out += w.first + "\n  was " + Hex(w.second) + "\n  now " + Hex(g->second) + "\n";
    }
    for (const auto& g : got)
        if (!want.count(g.first)) out += g.first + " added: " + Hex(g.second) + "\n";
    return out;
}

class ExportProgram : public CardsProgram
{
  protected:
    GpsLine gps{root, Fix};
    std::unique_ptr<KeyFifo> keys;

    // A press, then time for the task that takes it (Left and Right wait after Up and Down).
    void press(DKEY_ID key, int afterMs = 800)
    {
        ASSERT_TRUE(keys->tap(key));
        usleep(afterMs * 1000);
    }
    void presses(std::initializer_list<DKEY_ID> list)
    {
        for (DKEY_ID k : list)
            ASSERT_NO_FATAL_FAILURE(press(k));
    }
    // The options menu from the options bar, then "Select All and. . ." and its entry (0 Delete,
    // 1 Export) up to the question it asks.
    void selectAll(int entry, const std::string& picture)
    {
        presses({DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT});
        for (int i = 0; i < entry; ++i)
            ASSERT_NO_FATAL_FAILURE(press(DKEY_CURSOR_DOWN));
        (void)ScreenPicture_vTake(root, picture + "_menu");
        ASSERT_NO_FATAL_FAILURE(press(DKEY_CURSOR_RIGHT));
        ASSERT_TRUE(dialogShown(picture + "_question")) << root.output();
        ASSERT_NO_FATAL_FAILURE(press(DKEY_CURSOR_RIGHT)); // Yes
    }
};
} // namespace

TEST_F(ExportProgram, AllDataGoesToACardAndComesBackAsItWas)
{
    gps.start();
    // A new unit: the disclaimer (with the shop demonstration's countdown), then Quick Setup.
    ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output();
    keys = std::make_unique<KeyFifo>(root.root());
    ASSERT_TRUE(keys->ok());

    // The chart view comes with the fix; three marks there.
    bool bChart = false;
    for (int i = 0; i < 10 && !(bChart = get("CVEW", CHART_VIEW_PRIORITY, 1500)); ++i)
        ASSERT_NO_FATAL_FAILURE(press(DKEY_VIEW, 1500));
    ASSERT_TRUE(bChart) << root.output();
    for (int i = 0; i < 20 && Waypoints(root) < 3; ++i)
    {
        const int before = Waypoints(root);
        ASSERT_NO_FATAL_FAILURE(press(DKEY_MARK, 200));
        (void)HostRoot_bWaitFor([&] { return Waypoints(root) > before; }, 3000);
    }
    ASSERT_EQ(3, Waypoints(root)) << root.output();

    // "Waypoints, Routes, Tracks": MENU twice (the chart's express menu, then the main menu,
    // which a new unit opens on its Setup tab), Right past Views and Accessories to Nav, the
    // second row.
    for (int i = 0; i < 10 && !get("CMNU", MAIN_MENU, 1000); ++i)
        ASSERT_NO_FATAL_FAILURE(press(DKEY_MENU));
    ASSERT_TRUE(get("CMNU", MAIN_MENU, 1000)) << root.output();
    presses({DKEY_CURSOR_RIGHT, DKEY_CURSOR_RIGHT, DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN,
             DKEY_CURSOR_RIGHT});
    ASSERT_TRUE(root.waitForLog("waypoint manager: window opened")) << root.output();

    // New Route from the options: its name's row is lit, two Downs reach Save.
    presses({DKEY_CURSOR_UP, DKEY_CURSOR_RIGHT, DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN,
             DKEY_CURSOR_RIGHT});
    const COLOR lit = ScreenPicture_colStandard(236);
    const std::vector<COLOR> popup = ScreenPicture_vWaitFor(root, "export_new_route", 600, 298, lit);
    EXPECT_EQ(lit, ScreenPicture_colAt(popup, 600, 298)) << "the name's row";
    presses({DKEY_CURSOR_DOWN, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT});
    const std::string route = root.dataDir() + "/routes/0";
    auto legs = [&]
    {
        const std::string bytes = HostRoot_sReadFile(route);
        return bytes.size() == 136 ? (long)(unsigned char)bytes[8] : -1L;
    };
    ASSERT_TRUE(HostRoot_bWaitFor([&] { return legs() == 0; }, 10000)) << root.output();
    // The route leads the list; each mark below it joins the route.
    for (int i = 0; i < 3; ++i)
        presses({DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT});
    ASSERT_TRUE(HostRoot_bWaitFor([&] { return legs() == 3; }, 10000)) << root.output();
    presses({DKEY_EXIT, DKEY_CURSOR_RIGHT}); // the options bar's "Save RT001": browsing again
    const COLOR title = ScreenPicture_colAt(ScreenPicture_vTake(root, "export_route_made"), 200, 470);
    // A note over the window's title takes the next key: its end is waited for.
    auto noNote = [&](const std::string& name)
    {
        return HostRoot_bWaitFor(
            [&] { return ScreenPicture_colAt(ScreenPicture_vTake(root, name), 200, 470) == title; }, 30000);
    };

    ASSERT_NO_FATAL_FAILURE(insert({}, 1));
    usleep(1000000);
    const std::map<std::string, std::string> before = NavFiles(root);
    ASSERT_EQ(1u, before.count("routes/0"));

    // "Select Multiple and . . .", "Export": the route picked ("Open", "Select") and Done on the
    // options bar send it with its three marks.
    presses({DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT,
             DKEY_CURSOR_RIGHT, DKEY_CURSOR_DOWN, DKEY_CURSOR_RIGHT, DKEY_EXIT});
    (void)ScreenPicture_vTake(root, "export_selected_done");
    ASSERT_NO_FATAL_FAILURE(press(DKEY_CURSOR_RIGHT));
    const std::string done = "export to /mnt/mmc0/LORVAT done";
    ASSERT_TRUE(waitCount(done, 1, 30000)) << root.output();
    const Stream chosen = Records(HostRoot_sReadFile(root.path("dev/mmcblk0p1/LORVAT/DATA.KWR")));
    EXPECT_EQ(3, chosen.waypoints);
    EXPECT_EQ(1, chosen.routes);
    EXPECT_EQ(0, chosen.others);
    ASSERT_TRUE(noNote("export_selected_note_gone")) << root.output();
    ASSERT_NO_FATAL_FAILURE(press(DKEY_EXIT)); // from the list to the options bar

    ASSERT_NO_FATAL_FAILURE(selectAll(1, "export_all"));
    ASSERT_TRUE(waitCount(done, 2, 30000)) << root.output();
    const std::map<std::string, std::string> card = Files(root.path("dev/mmcblk0p1/LORVAT"));
    ASSERT_EQ(1u, card.count("DATA.KWR"));
    (void)ScreenPicture_vTake(root, "export_done");
    ASSERT_TRUE(noNote("export_done_note_gone")) << root.output();

    ASSERT_NO_FATAL_FAILURE(selectAll(0, "export_delete"));
    ASSERT_TRUE(HostRoot_bWaitFor([&] { return Waypoints(root) == 0 && legs() < 0; }, 30000))
        << root.output();
    (void)ScreenPicture_vTake(root, "export_deleted");

    // The card out and in again: its upload is offered.
    ASSERT_NO_FATAL_FAILURE(remove(1));
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& f : card)
        files.push_back({"LORVAT/" + f.first, f.second});
    ASSERT_NO_FATAL_FAILURE(insert(files, 2));
    ASSERT_TRUE(dialogShown("export_upload_question")) << root.output();
    ASSERT_NO_FATAL_FAILURE(press(DKEY_CURSOR_RIGHT));
    ASSERT_TRUE(root.waitForLog("Loaded 0 tracks, 3 waypoints and 1 routes.", 30000)) << root.output();
    EXPECT_TRUE(HostRoot_bWaitFor([&] { return NavFiles(root) == before; }, 30000))
        << Differences(before, NavFiles(root));
    (void)ScreenPicture_vTake(root, "export_uploaded");
}

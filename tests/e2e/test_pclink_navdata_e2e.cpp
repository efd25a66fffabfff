// The PC link's navigation-data commands in the whole program, with records in the store: a
// card's export (the group "Dock" with 5 waypoints, a route, 2 tracks) is loaded in one run; at the next
// power-up a PC on the service line takes the store by XMODEM without groups ("g") and with
// them ("e"), then sends the second stream back with one waypoint renamed ("E"), which
// replaces the store: the store's files in the data directory come back byte for byte but for
// that name.
#include "e2e/cards_program.h"
#include "navedit/card_items.h"
#include "support/pty.h"
#include "support/xmodem_peer.h"
#include <map>

namespace
{
// What the unit sends after the command's ACK, received by rx into the root's tmp folder.
std::string Take(HostRoot& root, Pty& line, const char* command, const char* file)
{
    line.Write(command);
    const std::string ack = line.Read(6, 5000);
    EXPECT_EQ(ack, "#ACK\n\r") << command;
    XmodemPeer rx(line.Master(), root.path("tmp"), {"rx", "-c", file});
    EXPECT_TRUE(rx.started());
    EXPECT_EQ(rx.wait(), 0) << command << root.output();
    return HostRoot_sReadFile(root.path(std::string("tmp/") + file));
}

// The items of a stream by kind, up to its XMODEM fill.
struct Kinds
{
    int tracks = 0, waypoints = 0, routes = 0, groupSlots = 0;
};
Kinds Count(const std::string& s)
{
    Kinds k;
    for (size_t at = 0; at + 8 <= s.size();)
    {
        const U8 type = (U8)s[at];
        const size_t size = ((U8)s[at + 2] << 8 | (U8)s[at + 3]);
        const size_t bytes = size ? size : 8 + sizeof(TRACK);
        if (type == NAV_DATA_TYPE_TRACK)
            ++k.tracks;
        else if (type == NAV_DATA_TYPE_ROUTE)
            ++k.routes;
        else if (type == NAV_DATA_TYPE_SLOT && at + 8 < s.size())
        {
            const U8 kind = (U8)s[at + 8] & 0x3F;
            if (kind == NAV_SLOT_WAYPOINT) ++k.waypoints;
            if (kind == NAV_SLOT_GROUP_HEADER || kind == NAV_SLOT_GROUP_BODY) ++k.groupSlots;
        }
        else
            break;
        at += bytes;
    }
    return k;
}

using PcLinkNavData = CardsProgram;
} // namespace

TEST_F(PcLinkNavData, TheStoreGoesOutWithAndWithoutGroupsAndComesBackWhole)
{
    if (!XmodemPeer::bHave("sx") || !XmodemPeer::bHave("rx")) GTEST_SKIP() << "lrzsz not installed";
    startIdle(true); // the records come to a new unit
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    insert(CardItems_DockExport(), 1);
    ASSERT_TRUE(dialogShown("pclink_navdata_question")) << root.output();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(root.waitForLog("Loaded 2 tracks, 5 waypoints 1 routes and 1 groups.", 20000))
        << root.output();
    remove(1);
    ASSERT_TRUE(root.control("shutdown"));
    ASSERT_EQ(root.waitExit(20000), 10) << root.output();
    const std::map<std::string, std::string> before = storeFiles({"wpts", "routes", "tracks"});
    ASSERT_FALSE(before.empty());

    // The line is free for the PC until the system starts.
    Pty line(root.path("dev/ttyO3"));
    HostStart atPowerUp;
    atPowerUp.skipStartTimer = false;
    ASSERT_TRUE(root.start({}, atPowerUp));
    ASSERT_TRUE(root.waitForLog("T_PCC_vMain: LWP ID", STARTED_MS)) << root.output();
    usleep(1500000); // the serial lines take bytes once their first 800 ms are over
    line.Write("\r#T\r");
    ASSERT_EQ(line.Read(14, 5000), "#1234567890\r\n");

    const std::string plain = Take(root, line, "#g\r", "plain.kwr");
    const std::string grouped = Take(root, line, "#e\r", "grouped.kwr");
    ASSERT_FALSE(plain.empty());
    const Kinds sent = Count(plain), sentWithGroups = Count(grouped);
    EXPECT_EQ(sent.tracks, 2);
    EXPECT_EQ(sent.waypoints, 5);
    EXPECT_EQ(sent.routes, 1);
    EXPECT_EQ(sent.groupSlots, 0) << "g sent groups";
    EXPECT_EQ(sentWithGroups.tracks, 2);
    EXPECT_EQ(sentWithGroups.waypoints, 5);
    EXPECT_EQ(sentWithGroups.routes, 1);
    EXPECT_GE(sentWithGroups.groupSlots, 4) << "e left out the groups";
    for (const char* name : {"Dock 1", "Dock 5", "Dock tour", "Morning", "Evening"})
    {
        EXPECT_NE(plain.find(name), std::string::npos) << name;
        EXPECT_NE(grouped.find(name), std::string::npos) << name;
    }

    // E replaces the store with what the PC sends: the stream taken by e, padded as it came,
    // with one waypoint renamed, so that a store left as it was cannot pass.
    std::string edited = grouped;
    const size_t renamed = edited.find("Dock 1");
    ASSERT_NE(renamed, std::string::npos);
    edited[renamed + 5] = '9';
    ASSERT_TRUE(HostRoot_bWriteFile(root.path("tmp/edited.kwr"), edited));
    line.Write("#E\r");
    // The receiver's first 'C' may come with the ACK; it asks again until the sender starts.
    ASSERT_EQ(line.Read(6, 5000).rfind("#ACK\n\r", 0), 0u);
    {
        XmodemPeer sx(line.Master(), root.path("tmp"), {"sx", "-k", "edited.kwr"});
        ASSERT_TRUE(sx.started());
        EXPECT_EQ(sx.wait(), 0);
    }
    line.Write("#Q\r");
    EXPECT_TRUE(root.waitForLog("PC connect mode ended", 10000)) << root.output();
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    ASSERT_TRUE(root.control("shutdown"));
    ASSERT_EQ(root.waitExit(20000), 10) << root.output();
    const std::map<std::string, std::string> after = storeFiles({"wpts", "routes", "tracks"});
    EXPECT_EQ(after.size(), before.size());
    int renamedFiles = 0;
    for (const auto& f : before)
    {
        auto it = after.find(f.first);
        ASSERT_NE(it, after.end()) << f.first << " gone";
        std::string expected = f.second;
        const size_t at = expected.find("Dock 1");
        if (at != std::string::npos) expected[at + 5] = '9', ++renamedFiles;
        EXPECT_TRUE(it->second == expected) << f.first << " differs";
    }
    EXPECT_EQ(renamedFiles, 1);
}

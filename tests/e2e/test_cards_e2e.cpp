// Cards in the whole program on a host root, as a new user meets them: a card put into slot 0
// of a running unit is taken (its profile written, CSD0 TRUE); an update file on a card or in
// the download folder brings up the two questions, and Yes then No hands it to the installer
// (tmp/up_fname.txt, exit status 20 or 30); a service card's flash-store instruction shuts
// the unit down and shows its result; a card put in during a new unit's start is offered for
// import once the unit runs. The pictures are kept for a person to look at.
#include "e2e/cards_program.h"
#include "navedit/card_items.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include "system/version.h"
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string Trailer(U32 version)
{
    std::string t =
        "version=" + std::to_string(version) + std::string(1, '\0') + "model=all" + std::string(1, '\0');
    t.resize(512, '\0');
    return t;
}

TEST_F(CardsProgram, ACardGetsItsProfileAndAnUpdateWaitsForYesThenNo)
{
    startAndWait();
    ASSERT_TRUE(get("CSD0", 0));
    insert({}, 1);
    EXPECT_TRUE(get("CSD0", 1));
    const std::string profile = HostRoot_sReadFile(root.path("dev/mmcblk0p1/profile.txt"));
    EXPECT_EQ(profile.rfind("Profile:Ver.1.010\r\n", 0), 0u) << profile;
    int lines = 0;
    for (size_t at = profile.find("\r\n"); at != std::string::npos; at = profile.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 20);
    remove(1);

    // The running version asks nothing.
    insert({{"UPDATE.BIN", std::string(4096, 'u') + Trailer(VERSION_NUMBER)}}, 2);
    EXPECT_TRUE(root.waitForLog("No update required.")) << root.output();
    remove(2);

    // The next version: No at the first question puts everything back.
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    insert({{"UPDATE.BIN", std::string(4096, 'u') + Trailer(VERSION_NUMBER + 1)}}, 0);
    ASSERT_TRUE(dialogShown("update_question")) << root.output();
    EXPECT_TRUE(get("CCST", 12));
    tap(keys, DKEY_CURSOR_LEFT);
    ASSERT_TRUE(waitCount("CBMI to 0, CSD0 to TRUE", 3)) << root.output();
    EXPECT_TRUE(get("CCST", 3));
    EXPECT_TRUE(get("CSD0", 1));
    EXPECT_NE(access(root.path("tmp/up_fname.txt").c_str(), F_OK), 0) << "handed over after No";
    remove(3);

    // Yes, then No to "Abort ...?": the file goes to the installer and the program ends with 20.
    insert({{"UPDATE.BIN", std::string(4096, 'u') + Trailer(VERSION_NUMBER + 1)}}, 0);
    ASSERT_TRUE(dialogShown("update_question_again")) << root.output();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(dialogShown("update_abort_question")) << root.output();
    tap(keys, DKEY_CURSOR_LEFT);
    // The progress screen (for a person to look at) blinks between entries 37 and 36 each
    // second, from 37; the program ends about a second after it first shows.
    for (int i = 0; i < 100; ++i)
    {
        const COLOR c = ScreenPicture_colAt(ScreenPicture_vTake(root, "update_progress"), 20, 20);
        if (c == ScreenPicture_colStandard(36) || c == ScreenPicture_colStandard(37)) break;
        usleep(50000);
    }
    EXPECT_EQ(root.waitExit(30000), 20) << root.output();
    EXPECT_EQ(HostRoot_sReadFile(root.path("tmp/up_fname.txt")), "/mnt/mmc0/UPDATE.BIN");
}

TEST_F(CardsProgram, AnUpdateInTheDownloadFolderEndsWith30)
{
    ASSERT_EQ(system(("mkdir -p " + root.dataDir() + "/download").c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(root.dataDir() + "/download/NEXT.bin",
                                    std::string(2000, 'd') + Trailer(VERSION_NUMBER + 1)));
    startAndWait();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    // The card task registers for changes of the item just after its start line: offered
    // again, cleared first so each offer is a change, until the question comes (a second
    // offer while it is up is not another).
    bool bAsked = false;
    for (int i = 0; i < 10 && !bAsked; ++i)
    {
        ASSERT_TRUE(root.control("set DLUA 0"));
        ASSERT_TRUE(root.control("set DLUA 1"));
        bAsked = dialogShown("download_question", 6);
    }
    ASSERT_TRUE(bAsked) << root.output();
    tap(keys, DKEY_CURSOR_RIGHT);
    ASSERT_TRUE(dialogShown("download_abort_question")) << root.output();
    tap(keys, DKEY_CURSOR_LEFT);
    EXPECT_EQ(root.waitExit(60000), 30) << root.output();
    EXPECT_EQ(HostRoot_sReadFile(root.path("tmp/up_fname.txt")), "/usr/lorvat/download/NEXT.bin");
}

TEST_F(CardsProgram, OnlyACardInsertedAfterTheStartIsOfferedForImport)
{
    ASSERT_EQ(system(("mkdir -p " + root.path("dev/mmcblk0p1/LORVAT")).c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(root.path("dev/mmcblk0p1/LORVAT/000.qt"), "track"));
    startAndWait();
    ASSERT_TRUE(waitCount("CBMI to 0, CSD0 to TRUE", 1)) << root.output();
    EXPECT_EQ(count("import of slot 0 offered"), 0) << "the first scan offered an import";
    remove(1);
    insert({{"LORVAT/000.QT", "track"}}, 2);
    EXPECT_EQ(count("import of slot 0 offered"), 1) << root.output();
    EXPECT_EQ(count("import of slot 1 offered"), 0) << root.output();
}

// A new unit started with nothing seeded, a card with an export put in while its chart
// disclaimer waits: nothing is asked while the start-up screens own the unit; once it runs the
// question comes up, once, over the Quick Setup, and Right loads the card. A card in slot 1
// taken out again before the unit runs is not asked about.
TEST_F(CardsProgram, ACardPutInDuringTheStartIsOfferedOnceTheUnitRuns)
{
    HostStart how;
    how.seedNormalRunning = how.skipDisclaimer = how.skipStartTimer = false;
    ASSERT_TRUE(root.start({}, how));
    ASSERT_TRUE(HostRoot_bGet(root, "CVEW", 3, 60000)) << root.output();
    KeyFifo keys(root.root());
    ASSERT_TRUE(keys.ok());
    const std::string other = root.path("dev/mmcblk2p1");
    ASSERT_EQ(system(("mkdir -p " + other + "/LORVAT").c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(other + "/LORVAT/000.QT", "track"));
    ASSERT_TRUE(waitCount("CBMI to 0, CSD1 to TRUE", 1)) << root.output();
    ASSERT_EQ(system(("rm -rf " + other).c_str()), 0);
    ASSERT_TRUE(waitCount("Unmounting", 1)) << root.output();
    insert(CardItems_DockExport(), 1);
    EXPECT_EQ(count("import of slot 0 offered") + count("import of slot 1 offered"), 0)
        << "asked under the disclaimer";
    // Any key ends the disclaimer.
    ASSERT_TRUE(HostRoot_bWaitFor(
        [&] { return keys.tap(DKEY_ZOOM_IN) && root.waitForLog("startup: system running", 1000); }, 30000))
        << root.output();
    ASSERT_TRUE(waitCount("import of slot 0 offered", 1)) << root.output();
    ASSERT_TRUE(dialogShown("import_question_after_the_start")) << root.output();
    tap(keys, DKEY_CURSOR_RIGHT);
    EXPECT_TRUE(root.waitForLog("Loaded 2 tracks, 5 waypoints 1 routes and 1 groups.", 30000))
        << root.output();
    EXPECT_EQ(count("import of slot 0 offered"), 1) << root.output();
    EXPECT_EQ(count("import of slot 1 offered"), 0) << root.output();
}

TEST_F(CardsProgram, AnOrderlyShutdownUnmountsWithoutAnErrorLine)
{
    // A card in slot 0, slot 1 empty: the card's unmount is logged as done, the empty slot
    // has nothing to unmount and no line. As a new unit.
    startAndWait(true);
    insert({}, 1);
    ASSERT_TRUE(root.control("shutdown"));
    EXPECT_EQ(root.waitExit(60000), 10) << root.output();
    const std::string out = root.output();
    EXPECT_EQ(out.find("Invalid argument"), std::string::npos) << out;
    EXPECT_EQ(count("Unmounting"), 1) << out;
    EXPECT_NE(out.find("/mnt/mmc0, retry = 5, result = 0, error = 0"), std::string::npos) << out;
}

// The store's signature and a directory of the same files on a service card.
void LayStore(HostRoot& root, const std::string& signature)
{
    ASSERT_TRUE(HostRoot_bWriteFile(root.dataDir() + "/movinand.sig", signature));
    ASSERT_EQ(system(("mkdir -p " + root.dataDir() + "/maps").c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(root.dataDir() + "/maps/a.bin", std::string(1500000, 'a')));
}

TEST_F(CardsProgram, ACompareInstructionShowsItsResultAndLeavesTheUnitStopped)
{
    LayStore(root, "MOVINAND_SIGNATURE_YASTEL");
    startAndWait();
    insert({{"movinand.inf", "FILE = maps\r\nMETHOD = compare\r\nSIGNATURE = MOVINAND_SIGNATURE_YASTEL\r\n"}},
           0);
    ASSERT_EQ(system(("mkdir -p " + root.path("dev/mmcblk0p1/maps/maps")).c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(root.path("dev/mmcblk0p1/maps/maps/a.bin"), std::string(1500000, 'a')));
    ASSERT_TRUE(root.waitForLog("DONE: Directory /mnt/mmc0/maps was compared successfully", 30000))
        << root.output();
    usleep(500000); // the result's redraw
    const std::vector<COLOR> page = ScreenPicture_vTake(root, "flash_store_compare");
    EXPECT_EQ(ScreenPicture_colAt(page, 20, 20), 0x2080);
    EXPECT_TRUE(root.running()) << "a comparison restarted the unit";
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}

TEST_F(CardsProgram, ACopyInstructionCopiesADirectoryIntoTheStoreAndRestarts)
{
    LayStore(root, "MOVINAND_SIGNATURE_NVBMAP");
    startAndWait();
    insert({{"movinand.inf", "FILE = new\nMETHOD = COPY\nSIGNATURE = MOVINAND_SIGNATURE_YASTEL\n"}}, 0);
    ASSERT_EQ(system(("mkdir -p " + root.path("dev/mmcblk0p1/new/charts")).c_str()), 0);
    ASSERT_TRUE(HostRoot_bWriteFile(root.path("dev/mmcblk0p1/new/charts/c.bin"), std::string(2500000, 'c')));
    ASSERT_TRUE(
        HostRoot_bWriteFile(root.path("dev/mmcblk0p1/new/movinand.sig"), "MOVINAND_SIGNATURE_YASTEL"));
    EXPECT_TRUE(root.waitForLog("DONE: Directory /mnt/mmc0/new was copied successfully", 30000))
        << root.output();
    usleep(500000);
    (void)ScreenPicture_vTake(root, "flash_store_copy");
    EXPECT_EQ(root.waitExit(30000), 10) << root.output();
    EXPECT_EQ(HostRoot_sReadFile(root.dataDir() + "/charts/c.bin"), std::string(2500000, 'c'));
    EXPECT_EQ(HostRoot_sReadFile(root.dataDir() + "/movinand.sig"), "MOVINAND_SIGNATURE_YASTEL");
}

TEST_F(CardsProgram, AFailedCopyShowsItsErrorAndDoesNotRestart)
{
    LayStore(root, "MOVINAND_SIGNATURE_NVBMAP");
    startAndWait();
    insert({{"movinand.inf", "FILE = missing\nMETHOD = copy\nSIGNATURE = MOVINAND_SIGNATURE_YASTEL\n"}}, 0);
    EXPECT_TRUE(root.waitForLog("ERROR: Couldn't find image/directory /mnt/mmc0/missing for copy", 30000))
        << root.output();
    usleep(500000);
    (void)ScreenPicture_vTake(root, "flash_store_copy_failed");
    // Restarting would find the same card and fail again at every start.
    EXPECT_EQ(root.waitExit(15000), -1) << root.output();
    root.signal(SIGTERM);
    (void)root.waitExit(10000);
}
} // namespace

// The whole program on a host root with cards going into slot 0, as the card tests drive it:
// start, insert and remove a card, wait for log lines, read store items, tap keys and see
// whether a dialog is up.
#pragma once
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "support/screen_picture.h"
#include <chrono>
#include <dirent.h>
#include <initializer_list>
#include <map>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

constexpr int STARTED_MS = 20000;

class CardsProgram : public ::testing::Test
{
  protected:
    HostRoot root;

    // bNewUnit: as a new unit starts, nothing seeded (through the disclaimer and quick set-up).
    void startAndWait(bool bNewUnit = false)
    {
        if (bNewUnit)
        {
            ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output();
        }
        else
        {
            ASSERT_TRUE(root.start());
        }
        ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
        ASSERT_TRUE(root.waitForLog("T_MMC_vMain: LWP ID", STARTED_MS)) << root.output();
    }
    // Started, not navigating (no fix yet), so that a card's data is offered at once; a card
    // found by the card task's first look at the slots is not offered: it looks first.
    void startIdle(bool bNewUnit = false)
    {
        startAndWait(bNewUnit);
        ASSERT_TRUE(root.control("set INIP 0"));
        ASSERT_TRUE(root.waitForLog("control: set INIP = 0"));
        sleep(3);
    }
    int count(const std::string& text)
    {
        const std::string out = root.output();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        return n;
    }
    // A card with the files in slot 0 of the running unit; waits for the nth insertion.
    void insert(const std::vector<std::pair<std::string, std::string>>& files, int nth)
    {
        const std::string card = root.path("dev/mmcblk0p1");
        ASSERT_EQ(mkdir(card.c_str(), 0777), 0);
        for (const auto& f : files)
        {
            ASSERT_EQ(system(("mkdir -p \"$(dirname '" + card + "/" + f.first + "')\"").c_str()), 0);
            ASSERT_TRUE(HostRoot_bWriteFile(card + "/" + f.first, f.second));
        }
        if (nth > 0)
        {
            ASSERT_TRUE(waitCount("CBMI to 0, CSD0 to TRUE", nth)) << root.output();
        }
    }
    void remove(int nthUnmount)
    {
        ASSERT_EQ(system(("rm -rf " + root.path("dev/mmcblk0p1")).c_str()), 0);
        ASSERT_TRUE(waitCount("Unmounting", nthUnmount)) << root.output();
    }
    bool waitCount(const std::string& text, int n, int ms = 20000)
    {
        for (int waited = 0; waited < ms; waited += 50)
        {
            if (count(text) >= n) return true;
            usleep(50000);
        }
        return false;
    }
    bool get(const std::string& id, long value, int ms = 5000) { return HostRoot_bGet(root, id, value, ms); }
    // The files of the navigation store's folders in the data directory, by relative path.
    std::map<std::string, std::string> storeFiles(std::initializer_list<const char*> folders)
    {
        std::map<std::string, std::string> files;
        for (const char* dir : folders)
            if (DIR* d = opendir((root.dataDir() + "/" + dir).c_str()))
            {
                while (dirent* e = readdir(d))
                    if (e->d_name[0] != '.')
                        files[std::string(dir) + "/" + e->d_name] =
                            HostRoot_sReadFile(root.dataDir() + "/" + dir + "/" + e->d_name);
                closedir(d);
            }
        return files;
    }
    static void tap(KeyFifo& keys, DKEY_ID key)
    {
        ASSERT_TRUE(keys.tap(key));
        usleep(300000);
    }
    // A dialog is up: its body colour (entry 237) fills much of the middle of the screen.
    // Pictures are taken for up to `seconds`: on a loaded machine each one can take seconds.
    bool dialogShown(const std::string& name, int seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        do
        {
            const std::vector<COLOR> page = ScreenPicture_vTake(root, name);
            int body = 0;
            for (int y = 200; y < 280 && !page.empty(); ++y)
                for (int x = 300; x < 500; ++x)
                    body += ScreenPicture_colAt(page, x, y) == ScreenPicture_colStandard(237);
            if (body > 4000) return true;
            usleep(100000);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
};

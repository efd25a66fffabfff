// Settings files that cannot be read must never stop a start, nor be read as settings: they
// are moved aside and the unit starts anew with its defaults; a data directory that cannot be
// written leaves the unit running on the settings it can read (or its defaults) and saving
// nothing; a save that cannot be written is reported, not claimed.
#include "support/file_bytes.h"
#include "support/gps_line.h"
#include "support/host_root.h"
#include "support/key_fifo.h"
#include "system/h_nvram.h"
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int STARTED_MS = 20000;

class Settings : public ::testing::Test
{
  protected:
    HostRoot root;

    std::string data(const std::string& name) const { return root.dataDir() + "/" + name; }
    bool startAndWait()
    {
        if (!root.start()) return false;
        bool ok = root.waitForLog("startup: system running", STARTED_MS);
        if (!ok) ADD_FAILURE() << root.output();
        return ok;
    }
    void control(const std::string& line, const std::string& expectLog)
    {
        std::ofstream(root.path("tmp/lorvat/control")) << line << "\n";
        EXPECT_TRUE(root.waitForLog(expectLog, 5000)) << line << "\n" << root.output();
    }
    void shutdown()
    {
        std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
        EXPECT_EQ(root.waitExit(10000), 10) << root.output();
    }
    bool exists(const std::string& name) const
    {
        struct stat st;
        return lstat(data(name).c_str(), &st) == 0;
    }
};

// Runs the program as an ordinary user when the tests run as root, for whom no mode bit
// makes a directory read-only.
class AsUser
{
  public:
    explicit AsUser(HostRoot& root)
    {
        const char* bin = getenv("LORVAT_BIN");
        m_saved = bin ? bin : "";
        if (geteuid() != 0) return;
        m_wrapper = root.path("lorvat-as-user");
        HostRoot_bWriteFile(m_wrapper,
                            "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 --clear-groups '" + m_saved +
                                "' \"$@\"\n");
        chmod(m_wrapper.c_str(), 0755);
        (void)system(("chmod -R a+rwX '" + root.root() + "'").c_str());
        setenv("LORVAT_BIN", m_wrapper.c_str(), 1);
    }
    ~AsUser() { setenv("LORVAT_BIN", m_saved.c_str(), 1); }
    static bool possible() { return geteuid() != 0 || system("command -v setpriv >/dev/null") == 0; }

  private:
    std::string m_saved, m_wrapper;
};

// Offset of an S setting's slot in nvr_entries.dat.
long SlotOffset(const char* id)
{
    auto x = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    return 4L * (x(id[1]) * 1296 + x(id[2]) * 36 + x(id[3]));
}

// Writes word into the setting's slot (little-endian), or its own bytes flipped when flip.
void PutSlot(const std::string& dir, const char* id, uint32_t word, bool flip = false)
{
    const std::string path = dir + "/nvr_entries.dat";
    if (flip) word = ~FileBytes_u32At(path, SlotOffset(id));
    const char le[4] = {(char)word, (char)(word >> 8), (char)(word >> 16), (char)(word >> 24)};
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(SlotOffset(id));
    f.write(le, 4);
}

// Each row spoils good files holding S1A3 = 42 and starts the unit twice: the first start
// says what it found and keeps the damaged files as *.bad (or, for a value outside its
// setting's range, gives that setting its default), the next start is an ordinary one.
TEST_F(Settings, DamagedFilesAreMovedAsideAndTheUnitStartsAnew)
{
    enum Outcome
    {
        DAMAGED,   // *.bad copies, a new unit, the next start keeps what this one saved
        READ_ONLY, // the saved settings run, nothing saved, the files untouched
        LAYOUT,    // another layout's version word: *.bad copies, files begun anew, the model kept
        VALUE      // the other settings run, the damaged one on its default, saved over
    };
    auto cut = [](const char* name, off_t size)
    { return [=](const std::string& d) { (void)truncate((d + "/" + name).c_str(), size); }; };
    auto put = [](const char* id, uint32_t word, bool flip = false)
    { return [=](const std::string& d) { PutSlot(d, id, word, flip); }; };
    auto version = [](const char* le)
    {
        return [=](const std::string& d)
        {
            std::fstream f(d + "/nvr_entries.dat", std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(186624);
            f.write(le, 4);
        };
    };
    struct Case
    {
        const char* name;
        std::function<void(const std::string& dir)> damage;
        Outcome outcome;
        const char* log;               // the start's line
        bool entriesMoved;             // besides the bitmap (the entries file was there to move)
        const char* setting = nullptr; // a setting and the value it loads as
        long value = 0;
    } cases[] = {
        {"entries path a directory",
         [](const std::string& d)
         {
             unlink((d + "/nvr_entries.dat").c_str());
             mkdir((d + "/nvr_entries.dat").c_str(), 0755);
         },
         DAMAGED, "settings files damaged (cannot be opened)", true},
        {"random entries file",
         [](const std::string& d)
         {
             std::mt19937 random(37);
             std::string bytes(186636, '\0');
             for (char& c : bytes)
                 c = (char)random();
             HostRoot_bWriteFile(d + "/nvr_entries.dat", bytes);
         },
         DAMAGED, "settings files damaged (no layout's version word)", true},
        {"zero-length bitmap", cut("nvr_statbit.dat", 0), DAMAGED,
         "settings files damaged (empty bitmap beside the entries)", true},
        {"entries cut to 100 bytes", cut("nvr_entries.dat", 100), DAMAGED,
         "settings files damaged (entries cut short)", true},
        {"entries cut by 4 bytes", cut("nvr_entries.dat", 186624), DAMAGED,
         "settings files damaged (entries cut short)", true},
        {"entries empty", cut("nvr_entries.dat", 0), DAMAGED, "settings files damaged (entries cut short)",
         true},
        {"bitmap cut to 1 byte", cut("nvr_statbit.dat", 1), DAMAGED,
         "settings files damaged (no version word)", true},
        {"bitmap cut to 5832 bytes", cut("nvr_statbit.dat", 5832), DAMAGED,
         "settings files damaged (no version word)", true},
        {"bitmap without the version bit",
         [](const std::string& d) { HostRoot_bWriteFile(d + "/nvr_statbit.dat", std::string(5836, '\0')); },
         DAMAGED, "settings files damaged (no version word)", true},
        {"bitmap one byte short", cut("nvr_statbit.dat", 5835), DAMAGED,
         "settings files damaged (bitmap cut short)", true},
        {"bitmap one byte long",
         [](const std::string& d)
         { std::ofstream(d + "/nvr_statbit.dat", std::ios::app | std::ios::binary) << 'x'; },
         DAMAGED, "settings files damaged (bitmap longer than its slots)", true},
        {"a bit past the last slot",
         [](const std::string& d)
         {
             std::fstream f(d + "/nvr_statbit.dat", std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(5832);
             f.write("\x0F", 1); // the three special slots and one more
             f.close();
             (void)truncate((d + "/nvr_entries.dat").c_str(), 186640);
         },
         DAMAGED, "settings files damaged (bitmap marks slots past the last)", true},
        {"entries with a stray byte",
         [](const std::string& d)
         { std::ofstream(d + "/nvr_entries.dat", std::ios::app | std::ios::binary) << 'x'; },
         DAMAGED, "settings files damaged (entries not whole slots)", true},
        {"entries longer than their slots", cut("nvr_entries.dat", 186640), DAMAGED,
         "settings files damaged (entries longer than their slots)", true},
        {"entries missing beside a bitmap",
         [](const std::string& d) { unlink((d + "/nvr_entries.dat").c_str()); }, DAMAGED,
         "settings files damaged (no entries beside the bitmap)", false},
        {"read-only directory with good files",
         [](const std::string& d)
         {
             chmod((d + "/nvr_entries.dat").c_str(), 0444);
             chmod((d + "/nvr_statbit.dat").c_str(), 0444);
             chmod(d.c_str(), 0555);
         },
         READ_ONLY, "cannot be written, running on the saved settings: nothing will be saved", false},
        {"version word with one bit flipped", version("\xF9\xFF\xFF\xFF"), LAYOUT,
         "NVRAM: version FFFFFFF9 replaced by FFFFFFF8: the settings are reset to their defaults", true,
         "SMDL", 575},
        {"version word fe ff ff ff", version("\xFE\xFF\xFF\xFF"), LAYOUT,
         "NVRAM: version FFFFFFFE replaced by FFFFFFF8: the settings are reset to their defaults", true,
         "SMDL", 575},
        {"entries file of ff",
         [](const std::string& d)
         { HostRoot_bWriteFile(d + "/nvr_entries.dat", std::string(186628, '\xFF')); },
         LAYOUT, "NVRAM: setting SMDL holds 4294967295, outside 471 to 643: loaded as 575", true, "SMDL",
         575},
        {"version word with its top bit flipped", version("\xF8\xFF\xFF\x7F"), DAMAGED,
         "settings files damaged (no layout's version word)", true},
        {"a level word ff ff ff 7f", put("SBAK", 0x7FFFFFFF), VALUE,
         "NVRAM: setting SBAK holds 2147483647, outside 0 to 10: the default is taken", false, "SBAK", 10},
        {"a choice's bytes flipped", put("SCOR", 0, true), VALUE,
         "NVRAM: setting SCOR holds 4294967295, outside 0 to 2: the default is taken", false, "SCOR", 0},
        {"a signed scale index's bytes flipped", put("SNCS", 0, true), VALUE,
         "NVRAM: setting SNCS holds -18, outside 8 to 25: the default is taken", false, "SNCS", 17},
        {"an on/off word with a stray high byte", put("SNWD", 0x01000001), VALUE,
         "NVRAM: setting SNWD holds 16777217, outside 0 to 1: the default is taken", false, "SNWD", 1},
        {"a float word ff ff ff 7f", put("SNGA", 0x7FFFFFFF), VALUE,
         "NVRAM: setting SNGA holds nan, outside 0 to 89: the default is taken", false, "SNGA", 0},
        {"a listed choice's bytes flipped", put("SNTI", 0, true), VALUE,
         "NVRAM: setting SNTI holds -2, none of 1 5 10 15 30 60: the default is taken", false, "SNTI", 1},
        {"ten words ff ff ff 7f",
         [](const std::string& d)
         {
             for (const char* id :
                  {"SNWP", "SNWD", "SNCM", "SNUP", "SDST", "SCOR", "SCCP", "SIDF", "SITF", "SIPF"})
                 PutSlot(d, id, 0x7FFFFFFF);
         },
         VALUE, "NVRAM: 2 more settings outside their ranges are repaired or take their defaults", false,
         "SIPF", 6},
    };
    ASSERT_TRUE(startAndWait());
    control("set S1A3 42", "control: set S1A3 = 42");
    shutdown();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string entriesBefore = HostRoot_sReadFile(data("nvr_entries.dat"));
        std::unique_ptr<AsUser> user;
        if (c.outcome == READ_ONLY)
        {
            if (!AsUser::possible()) continue; // no way to leave root here
            user.reset(new AsUser(root));
        }
        c.damage(root.dataDir());
        const std::string damagedEntries = HostRoot_sReadFile(data("nvr_entries.dat"));
        const std::string damagedBitmap = HostRoot_sReadFile(data("nvr_statbit.dat"));
        ASSERT_TRUE(startAndWait());
        const std::string out = root.output();
        EXPECT_NE(out.find(c.log), std::string::npos) << out;
        const bool aside = c.outcome == DAMAGED || c.outcome == LAYOUT;
        EXPECT_EQ(out.find("moved aside") != std::string::npos, aside) << out;
        if (c.outcome == LAYOUT)
        {
            EXPECT_NE(out.find("the settings are reset to their defaults"), std::string::npos) << out;
        }
        if (aside)
        {
            // This row's copies, whole (an older copy of the name, a directory too, is replaced).
            EXPECT_TRUE(exists("nvr_statbit.dat.bad"));
            EXPECT_TRUE(HostRoot_sReadFile(data("nvr_statbit.dat.bad")) == damagedBitmap);
            if (c.entriesMoved)
            {
                EXPECT_TRUE(exists("nvr_entries.dat.bad"));
                if (!damagedEntries.empty())
                {
                    EXPECT_TRUE(HostRoot_sReadFile(data("nvr_entries.dat.bad")) == damagedEntries);
                }
            }
        }
        // The damaged settings are gone from this run; the readable ones are there.
        const bool kept = c.outcome == READ_ONLY || c.outcome == VALUE;
        control("get S1A3", kept ? "control: S1A3 = 42" : "control: S1A3 absent");
        if (c.setting)
        {
            EXPECT_TRUE(HostRoot_bGet(root, c.setting, c.value)) << c.setting << "\n" << root.output();
        }
        control("set S1A3 7", "control: set S1A3 = 7");
        shutdown();
        if (user)
        {
            EXPECT_NE(root.output().find("shutdown: settings not saved"), std::string::npos);
            chmod(root.dataDir().c_str(), 0755);
            chmod(data("nvr_entries.dat").c_str(), 0644);
            chmod(data("nvr_statbit.dat").c_str(), 0644);
            user.reset();
            EXPECT_TRUE(HostRoot_sReadFile(data("nvr_entries.dat")) == entriesBefore) << "left as they were";
        }
        ASSERT_TRUE(startAndWait());
        EXPECT_EQ(root.output().find("NVRAM: settings"), std::string::npos);
        EXPECT_EQ(root.output().find("NVRAM: version"), std::string::npos);
        EXPECT_EQ(root.output().find("cannot be written"), std::string::npos);
        EXPECT_EQ(root.output().find("NVRAM: setting "), std::string::npos)
            << "the default was saved over it";
        control("get S1A3", c.outcome == READ_ONLY ? "control: S1A3 = 42" : "control: S1A3 = 7");
        control("set S1A3 42", "control: set S1A3 = 42");
        shutdown();
    }
}

// An owner's road: a new unit on an unseeded root, its backlight set to level 7, then words
// of its settings damaged (ff ff ff 7f, or a stray high byte). Each damaged setting says so
// once at the next start and takes its default, or the value its rule for a bad value gives
// (the tone's pitch, the model); the unit comes up at full brightness and saves over them.
TEST_F(Settings, SettingsOutsideTheirRangesOnAnUnseededUnitTakeTheirDefaultsOrRepairs)
{
    const std::string brightness = root.path("sys/class/backlight/pwm-backlight/brightness");
    auto shows = [&](const char* text)
    { return HostRoot_bWaitFor([&] { return HostRoot_sReadFile(brightness) == text; }, 10000); };
    const struct
    {
        const char* id;
        uint32_t word;
        long loads;
        const char* line;
    } damaged[] = {
        {"SBAK", 0x7FFFFFFF, 10, "SBAK holds 2147483647, outside 0 to 10: the default is taken"},
        {"STON", 0x7FFFFFFF, 3, "STON holds 2147483647, outside 1 to 3: loaded as 3"},
        {"SMDL", 0x7FFFFFFF, 575, "SMDL holds 2147483647, outside 471 to 643: loaded as 575"},
        {"SUDP", 0x7FFFFFFF, 10, "SUDP holds 2147483647, none of 10 11 12: the default is taken"},
        {"SIPF", 0x7FFFFFFF, 6, "SIPF holds 2147483647, outside 5 to 7: the default is taken"},
        {"SVNA", 0x01000001, 1, "SVNA holds 16777217, outside 0 to 1: the default is taken"},
    };
    ASSERT_TRUE(HostRoot_bStartNewUnit(root, {"set SBAK 7"})) << root.output();
    EXPECT_TRUE(shows("113"));
    shutdown();
    for (const auto& d : damaged)
        PutSlot(root.dataDir(), d.id, d.word);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "damaged" : "the start after");
        HostStart how;
        how.seedNormalRunning = how.skipDisclaimer = how.skipStartTimer = false;
        ASSERT_TRUE(root.start({}, how));
        KeyFifo keys(root.root());
        ASSERT_TRUE(keys.ok());
        ASSERT_TRUE(HostRoot_bGet(root, "CVEW", 3, 60000)) << root.output(); // the disclaimer
        EXPECT_TRUE(shows("250")) << HostRoot_sReadFile(brightness);
        // Acknowledged, the unit runs and its shutdown saves.
        ASSERT_TRUE(HostRoot_bWaitFor(
            [&] { return keys.tap(DKEY_ZOOM_IN) && root.waitForLog("startup: system running", 1000); },
            30000))
            << root.output();
        const std::string out = root.output();
        for (const auto& d : damaged)
        {
            SCOPED_TRACE(d.id);
            EXPECT_TRUE(HostRoot_bGet(root, d.id, d.loads)) << root.output();
            const std::string line = std::string("NVRAM: setting ") + d.line;
            EXPECT_EQ(out.find(line) != std::string::npos, run == 0) << out;
            EXPECT_EQ(out.find(line), out.rfind(line)) << "said once";
        }
        EXPECT_EQ(out.find("NVRAM: setting") != std::string::npos, run == 0) << "no other setting" << out;
        shutdown();
    }
}

// Every setting a new unit stores lies inside its stated range: a default outside it would be
// thrown away, and said, at every start. The unit has a fix, so that the navigation settings
// are all there.
TEST_F(Settings, ANewUnitStoresEverySettingInsideItsRange)
{
    GpsLine gps(root,
                [](int second) { return GpsLine_sFix(second, "4510.0000", 'N', "01330.0000", 'E', 3.0); });
    gps.start();
    ASSERT_TRUE(HostRoot_bStartNewUnit(root)) << root.output();
    ASSERT_TRUE(HostRoot_bWaitFor([&] { return HostRoot_lGet(root, "SLAT") > 0; }, 40000)) << root.output();
    shutdown();
    const std::string bitmap = HostRoot_sReadFile(data("nvr_statbit.dat"));
    const std::string entries = HostRoot_sReadFile(data("nvr_entries.dat"));
    ASSERT_EQ(bitmap.size(), 5836u);
    const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    int stored = 0, ranged = 0;
    for (uint32_t slot = 0; slot < 46656; ++slot)
    {
        if (!((uint8_t)bitmap[slot / 8] >> (slot % 8) & 1)) continue;
        ASSERT_LE((slot + 1) * 4, entries.size());
        const char id[5] = {'S', digits[slot / 1296], digits[slot / 36 % 36], digits[slot % 36], 0};
        uint32_t word = 0;
        memcpy(&word, entries.data() + slot * 4, 4);
        char why[128] = "";
        EXPECT_EQ(
            H_NVRAM_eJudgeStoredValue(FOURCHARID(id[0], id[1], id[2], id[3]), word, nullptr, why, sizeof why),
            NVR_LOAD_AS_STORED)
            << id << " " << why;
        ++stored;
        ranged += H_NVRAM_eJudgeStoredValue(FOURCHARID(id[0], id[1], id[2], id[3]), 0x7FFFFFFF, nullptr,
                                            nullptr, 0) != NVR_LOAD_AS_STORED;
    }
    EXPECT_GT(stored, 200);
    EXPECT_GT(ranged, 150) << "of " << stored;
    ASSERT_TRUE(startAndWait());
    EXPECT_EQ(root.output().find("NVRAM: setting"), std::string::npos) << root.output();
    shutdown();
}

TEST_F(Settings, ReadOnlyDataDirectoryRunsOnTheDefaults)
{
    if (!AsUser::possible()) GTEST_SKIP() << "no setpriv to leave root";
    AsUser user(root);
    ASSERT_EQ(chmod(root.dataDir().c_str(), 0555), 0);
    ASSERT_TRUE(startAndWait());
    EXPECT_NE(root.output().find("cannot be written, running on the defaults: nothing will be saved"),
              std::string::npos)
        << root.output();
    control("set S1A3 42", "control: set S1A3 = 42");
    std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
    EXPECT_EQ(root.waitExit(10000), 10) << root.output();
    EXPECT_NE(root.output().find("shutdown: settings not saved"), std::string::npos) << root.output();
    EXPECT_EQ(root.output().find("shutdown: settings saved"), std::string::npos);
    chmod(root.dataDir().c_str(), 0755);
}

// A file size limit stands in for a full disk: the settings file cannot grow to the slot.
TEST_F(Settings, SaveThatCannotBeWrittenIsReportedNotClaimed)
{
    ASSERT_TRUE(startAndWait());
    shutdown();
    // CREV lies past the end of the entries file, S1A3 in the middle; 4096 bytes are allowed.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN); // the write fails instead of killing
    setrlimit(RLIMIT_FSIZE, &small);
    bool started = root.start();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(started);
    ASSERT_TRUE(root.waitForLog("startup: system running", STARTED_MS)) << root.output();
    control("set S1A3 42", "control: set S1A3 = 42");
    std::ofstream(root.path("tmp/lorvat/control")) << "shutdown\n";
    EXPECT_EQ(root.waitExit(10000), 10) << root.output();
    std::string out = root.output();
    // S1A3 cannot be written; what else the tasks changed meanwhile may fail with it.
    EXPECT_NE(out.find("NVRAM: save failed, "), std::string::npos) << out;
    EXPECT_NE(out.find(" settings not written"), std::string::npos) << out;
    EXPECT_NE(out.find("shutdown: settings not saved"), std::string::npos) << out;
    EXPECT_EQ(out.find("shutdown: settings saved"), std::string::npos) << out;
    ASSERT_TRUE(startAndWait());
    control("get S1A3", "control: S1A3 absent");
    shutdown();
}
} // namespace

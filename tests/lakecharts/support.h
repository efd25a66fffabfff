// Lake-chart cards of the host root's two slots, built by the lake-card generator, and the store
// items the chart-source adapter reads. Each test starts with empty slots, the lake chart closed
// and the layer list empty (a test program also runs all its tests in one process).
#pragma once
#include "chart/t_chart_priv.h"
#include "chart/u_chart_generic.h"
#include "fixtures/lakecard_gen.h"
#include "graphics/g_buffers.h"
#include "lsvc/gen/lsvc.h"
#include "nav/t_nav.h"
#include "position/nv.h"
#include "support/store_fetch.h"
#include "support/temp_dirs.h"
#include "system/h_database.h"
#include "system/state.h"
#include "system/u_convert.h"
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

inline FOURCHARID Id(const char* id)
{
    return FOURCHARID(id[0], id[1], id[2], id[3]);
}
inline void PutU32(const char* id, U32 v)
{
    (void)H_DATABASE_bUpdateEverythingU32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutS32(const char* id, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutF(const char* id, F32 v)
{
    (void)H_DATABASE_bUpdateEverythingFloat(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline void PutB(const char* id, BOOLEAN v)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(Id(id), v, P_NORMAL, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}
inline S32 GetS32(const char* id)
{
    S32 v = 0x7EADBEEF;
    (void)H_DATABASE_bFetchS32(Id(id), &v, nullptr, nullptr);
    return v;
}
inline void Drop(const char* id)
{
    H_DATABASE_vDeleteEntry(Id(id));
}

// "mnt/mmc0/Alpha" under the host root.
inline std::string Root(const std::string& rel)
{
    return TempDirs_sRoot() + "/" + rel;
}

// The layer metadata of a layer: lake Alpha of group lake id LAKE-ALPHA unless changed.
inline lakecard::Meta Layer(const std::string& type, S32 priority, const std::string& lake = "Alpha")
{
    lakecard::Meta m;
    m.lake = lake;
    m.groupLakeId = "LAKE-" + lake;
    m.type = type;
    m.descriptor = lake + " " + type;
    m.layerId = lake + "-" + type;
    m.priority = priority;
    return m;
}

// A layer directory that the scan reads (setup.bin and the metadata file, no chart).
inline void ScanLayer(const std::string& layerDir, const lakecard::Meta& m, bool bInfo = false)
{
    lakecard::SetupFile s;
    lakecard::Write(layerDir + "/tarnwold/setup.bin", lakecard::SetupBin(s));
    lakecard::Write(layerDir + "/tarnwold/ABmdata.bin", lakecard::MetaDataBin(m));
    if (bInfo) lakecard::WriteText(layerDir + "/tarnwold/ABminfo.txt", lakecard::InfoTxt(m));
}

// The two slots' Alpha: slot 0 its 2D base (priority 1) and an AER sub-layer (5), slot 1 its
// 2D base again (a newer version) and a BT sub-layer (3).
inline void TwoSlotAlpha(bool bCharts = false)
{
    auto layer = [bCharts](const std::string& dir, const lakecard::Meta& m, bool bInfo)
    {
        if (bCharts)
            lakecard::WriteLayer(Root(dir), m, bInfo);
        else
            ScanLayer(Root(dir), m, bInfo);
    };
    layer("mnt/mmc0/Alpha", Layer("2D", 1), false);
    layer("mnt/mmc0/Alpha/AER", Layer("AER", 5), false);
    lakecard::Meta again = Layer("2D", 1);
    again.version = "V20";
    layer("mnt/mmc1/Alpha", again, true);
    layer("mnt/mmc1/Alpha/BT", Layer("BT", 3), true);
}

struct SCAN
{
    BOOLEAN bCS0 = FALSE, bCS1 = FALSE, bPQ0 = FALSE, bPQ1 = FALSE;
};
inline SCAN Scan(U32 slot0, U32 slot1)
{
    SCAN s;
    U_CHART_GENERIC_vSetupChartSelect(slot0, slot1, &s.bCS0, &s.bCS1, &s.bPQ0, &s.bPQ1);
    return s;
}

inline std::string Str(const char* pc)
{
    return pc ? pc : "(null)";
}

// A 1024 x 768 image of the chart task's kind and a view of it centred on a position.
struct CHART_IMAGE_BUFFER
{
    std::vector<U32> pixels = std::vector<U32>(1024 * 768 / 2, 0x12341234u);
    BITMAP bitmap{};
    CHART_IMAGE_BUFFER() { G_BUFFERS_pCreateBitmap(1024, 768, &bitmap, pixels.data()); }
    COLOR row(S32 bufferRow, S32 x) const
    {
        return reinterpret_cast<const COLOR*>(pixels.data())[(size_t)bufferRow * 1024 + (size_t)x];
    }
};

// Pixels per 2^20 m at which the adapter asks the engine for about `metres` per pixel there.
inline NAV_VIEW_INFO View(CHART_IMAGE_BUFFER& image, double lat, double lon, S32 ppm, S32 rotation = 0)
{
    NAV_VIEW_INFO nvi{};
    nvi.pBitmap = &image.bitmap;
    const POSITION pos = {lat, lon};
    (void)nv_DegrToMeter(&pos, &nvi.ptCenterMM);
    nvi.ptOffsetCenterMM = nvi.ptCenterMM;
    nvi.nPixelsPerMMM = ppm;
    nvi.nChartRotation = rotation;
    return nvi;
}

// Opens a layer record for 1024 x 768 images as the chart set-up does: after a close, with the
// chart task's image memory given back (the open carves its heap and image from it).
inline void Open(U32 u32Record)
{
    U_CHART_GENERIC_vChartCardClose();
    chart_task::prvGiveBackImageArea();
    U_CHART_GENERIC_vChartCardOpen(u32Record, 1024, 768, TRUE);
}

class LakeCards : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        U_CONVERT_vInitialiseConversionUtility();
        for (const char* slot : {"mnt/mmc0", "mnt/mmc1"})
        {
            std::filesystem::remove_all(Root(slot));
            std::filesystem::create_directories(Root(slot));
        }
        PutU32("CCST", STATE_NORMAL_RUN);
        for (const char* id : {"CLMO", "ICPM", "IPCG", "SCOR", "SNCS", "SNCL", "ILAT", "ILON"})
            Drop(id);
        U_CHART_GENERIC_vChartCardClose();
        chart_task::prvGiveBackImageArea();
        (void)Scan(0, 0);
    }
};

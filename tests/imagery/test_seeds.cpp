// Writes the picture fuzz targets' seed files when LORVAT_UPDATE_SEEDS=1 (reviewed like code).
#include "imagery/toolkit.h"
#include <cstdlib>
#include <gtest/gtest.h>

// Writes generated pictures into the fuzz corpus as JPEG, TPG and JP2 files, and skips unless the
// environment variable is exactly "1", so an ordinary test run leaves the source tree alone. Each
// picture goes from Fix_Photo through an encoder straight to disk; the metadata seed is the one
// file reopened and extended afterwards.
TEST(FuzzSeeds, Update)
{
    const char* mode = getenv("LORVAT_UPDATE_SEEDS");
    if (mode == nullptr || std::string(mode) != "1") GTEST_SKIP() << "LORVAT_UPDATE_SEEDS=1 writes the seeds";
    const std::string dir = std::string(LORVAT_SOURCE_DIR) + "/fuzz/corpus/";
    Bytes small = Fix_Photo(96, 80);
    ASSERT_TRUE(Fix_WriteFile(dir + "jpeg/photo.jpg", Fix_Jpeg(small, 96, 80, 50)));
    ASSERT_TRUE(Fix_WriteFile(dir + "jpeg/tiny.jpg", Fix_Jpeg(Fix_Photo(9, 7), 9, 7, 30)));
    for (FixShared s : {FIX_SHARED_BUILTIN, FIX_SHARED_NONE, FIX_SHARED_STORED})
    {
        FixTpg opt;
        opt.edge = 64;
        opt.shared = s;
        opt.quality = 40;
        opt.emptyTiles = {{1, 0}};
        ASSERT_TRUE(
            Fix_WriteFile(dir + "tpg/shared" + std::to_string((int)s) + ".tpg", Fix_Tpg(small, 96, 80, opt)));
    }
    // One with a metadata section.
    std::string meta = dir + "tpg/meta.tpg";
    ASSERT_TRUE(Fix_WriteFile(
        meta, Fix_Tpg(Fix_Photo(64, 64), 64, 64, FixTpg{64, FIX_SHARED_BUILTIN, {}, "TPG100a0", 30})));
    // "r+b" keeps the picture just written and still allows writing; a "w" mode would empty the
    // file first.
    FILE* f = fopen(meta.c_str(), "r+b");
    TpgMetadataSection s;
    TpgMetadata_InitMetadataSection(&s);
    const int v[2] = {7, 9};
    TpgMetadata_AddValue(&s, 1, 4, 2, v);
    // Both keys read from the start of v: key 1 stores 7 and 9, key 2 only 7.
    TpgMetadata_AddValue(&s, 2, 4, 1, v);
    ASSERT_EQ(TpgMetadata_Write(f, &s), 0);
    fclose(f);
    TpgMetadata_ReleaseMetadataSection(&s);
    ASSERT_TRUE(Fix_WriteJp2(dir + "jp2/tiled.jp2", Fix_Photo(64, 64), 64, 64, 32, 3));
    ASSERT_TRUE(Fix_WriteJp2(dir + "jp2/plain.jp2", Fix_Photo(40, 24), 40, 24, 0, 2, true));
}

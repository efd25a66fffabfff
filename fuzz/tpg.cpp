// TPG files from cards: open, regions at each reduction through the toolkit and the reader,
// and the metadata section.
#include "fuzz/imagery_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzImagery_vInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 20)) return 0;
    std::string path = FuzzImagery_sFile(data, size, "tpg");
    ImageInfo info;
    if (iitGetImageInfo(path.c_str(), &info) == 0)
    {
        // Destinations of a few thousand pixels: the tiles and reductions chosen are the same
        // kinds, the pixels copied a quarter.
        FuzzImagery_vRead(path, {0, 0, info.width, info.height}, 128, 128, 2);
        FuzzImagery_vRead(path, {info.width / 3, info.height / 3, 300, 200}, 75, 50, 2);
        FuzzImagery_vRead(path, {0, 0, info.width, info.height}, 64, 64, 3);
    }
    if (TpgOpen(path.c_str()))
    {
        TpgInfo ti;
        if (TpgGetInfo(&ti))
            for (int r : {1, 2, 4, 8})
            {
                std::vector<unsigned char> px(64 * 64 * 3);
                ItlImage img = {px.data(), 64, 64, 3, (unsigned)px.size()};
                ItlRect rect = {0, 0, 64 * r, 64 * r};
                int has = 0;
                (void)TpgDecompress(&img, &rect, r, &has);
            }
        (void)TpgClose();
    }
    if (FILE* f = fopen(path.c_str(), "rb"))
    {
        TpgMetadataSection s;
        (void)TpgMetadata_Read(f, &s);
        TpgMetadata_ReleaseMetadataSection(&s);
        fclose(f);
    }
    return 0;
}

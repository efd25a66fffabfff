// A relief dataset info file of one tile "T" of 80 m (9 x 9 samples of 10 m) at the origin, no
// super-tiles: the dataset the relief fuzz targets put their tile files under.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

inline std::vector<uint8_t> DamOneTileInfo(void)
{
    std::vector<uint8_t> b(200, 0);
    auto f64 = [&](size_t o, double v) { std::memcpy(&b[o], &v, 8); };
    auto i32 = [&](size_t o, int32_t v) { std::memcpy(&b[o], &v, 4); };
    auto u16 = [&](size_t o, uint16_t v) { std::memcpy(&b[o], &v, 2); };
    f64(24, 80.0), f64(32, 80.0);
    std::memcpy(&b[40], "DNV260a0", 8);
    f64(80, 10.0);
    i32(88, 1);
    i32(100, 112), i32(104, 192), i32(108, 200);
    b[112] = 'T';
    f64(112 + 40, 80.0), f64(112 + 48, 80.0), f64(112 + 64, 10.0);
    u16(112 + 72, 9);
    return b;
}

// The stand-in for the unit's internal world chart ("world.nv2" of the internal chart set): maps
// without content that only place the chart views, so that the built-in base map is shown
// wherever the boat is while no chart card covers it. The unit's own world chart is data the
// unit ships with.
//
// Square maps of 2^22 m, overlapping by half (every point but those near the latitude limit lies
// at least 2^20 m inside one), in rows up from the southern latitude limit and one row down from
// the northern. Each map's pixels are
// square and its height equals its width: the chart kit measures a map's field over its height
// scaled to the width's pixels, and that span must stay within the latitude limit (a single
// world map with square pixels has no field, so no view).
#pragma once
#include "fixtures/nv2_gen.h"
#include <cstdint>

namespace worldchart
{
constexpr int32_t X_LIMIT = 20038300, Y_LIMIT = 15433198;
constexpr int64_t WORLD = 40076600;
constexpr int32_t SIDE = 1 << 22, STEP = SIDE / 2;
constexpr uint32_t RESOLUTION = 131071; // map units: the most whose pixels fit 31 bits

inline nv2::Map Square(int64_t left, int32_t bottom)
{
    nv2::Map m;
    m.layers.resize(1);
    m.layers.front().code = 61;
    const auto wrap = [](int64_t x) { return (int32_t)(x > X_LIMIT ? x - WORLD : x); };
    m.left = wrap(left);
    m.right = wrap(left + SIDE);
    m.bottom = bottom;
    m.top = bottom + SIDE;
    m.resolutionX = m.resolutionY = RESOLUTION;
    return m;
}

inline nv2::Chart WorldChart()
{
    nv2::Chart c;
    std::vector<int32_t> bottoms;
    for (int64_t b = -Y_LIMIT; b + SIDE <= Y_LIMIT; b += STEP)
        bottoms.push_back((int32_t)b);
    bottoms.push_back(Y_LIMIT - SIDE);
    for (const int32_t b : bottoms)
        for (int64_t l = -X_LIMIT; l < X_LIMIT; l += STEP)
            c.maps.push_back(Square(l, b));
    return c;
}
} // namespace worldchart

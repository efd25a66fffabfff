// Stations for the engine tests, held in memory: a tide station of the 37 constituents of
// rows 0 to 36 with amplitudes and phases of a semidiurnal coast, and the same as the plain
// reference sees it.
#pragma once
#include "ports/tc_engine.h"
#include "support/tide_reference.h"
#include <vector>

struct TestStation
{
    std::vector<tide_component> components;
    PRIMARY_TIDE_DATA tide = {};
    PRIMARY_CURRENT_DATA current = {};
    TideRefStation reference;

    // amplitude (integer units), phase (16.16 turns) per row.
    TestStation(S16 mean, S32 meridian, const std::vector<std::pair<int, std::pair<U16, S32>>>& terms)
    {
        for (const auto& t : terms)
            components.push_back({t.second.second, t.second.first, (U16)t.first});
        tide.mean_level = mean;
        tide.count = (S32)components.size();
        tide.components = components.data();
        tide.meridian_offset = meridian;
        static_cast<PRIMARY_TIDE_DATA&>(current) = tide;
        reference.mean = mean;
        reference.meridian = meridian;
        for (const tide_component& c : components)
            reference.terms.push_back({(int)c.index, (double)c.amplitude, c.phase * 360.0 / 65536.0});
    }
};

// Rows 0 .. 36 (M2, S2, K1, O1, Sa, ...): a mixed, mainly semidiurnal tide of about 1.2 m
// of M2 with small overtides, so that every extreme stands 3 hours or more from the next.
inline TestStation Station37(S32 meridian = 0)
{
    const U16 amp[37] = {1200, 400, 300, 210, 60, 30, 20, 10, 25, 8, 40, 95, 250, 48, 110, 34, 33, 30, 24,
                         36,   20,  6,   16,  9,  4,  7,  2,  6,  5, 3,  4,  1,   9,  8,   5,  3,  12};
    std::vector<std::pair<int, std::pair<U16, S32>>> terms;
    for (int k = 0; k < 37; ++k)
        terms.push_back({k, {amp[k], (S32)((k * 7919 + 1234) % 65536)}});
    return TestStation(1800, meridian, terms);
}

// Engine times (UTC of the station clock, seconds since 2000) of the three test epochs.
constexpr U32 EPOCH_2000 = 2678400;    // 2000-02-01
constexpr U32 EPOCH_2025 = 789004800;  // 2025-01-01
constexpr U32 EPOCH_2049 = 1546387200; // 2049-01-01

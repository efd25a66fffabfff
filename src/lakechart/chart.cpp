#include "lakechart/chart.h"
#include <atomic>

namespace
{
std::atomic<U32> s_u32LayerType{0};
std::atomic<BOOLEAN> s_bOverlayInProgress{FALSE};
} // namespace

void ClSetLayerType(U32 u32Option)
{
    s_u32LayerType = u32Option;
}

void SetOverlayInProgressTW(BOOLEAN bOverlay)
{
    s_bOverlayInProgress = bOverlay;
}

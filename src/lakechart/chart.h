// The lake-chart raster engine's calls that the chart task makes before each lake-chart
// render. The engine itself (instances, heap, render, palette) is not part of this build:
// these only keep what the next render would use.
#pragma once
#include "lsvc/l_types.h"

// The layer type of the next render (the satellite option 0, 1 or 2 of the layer set).
void ClSetLayerType(U32 u32Option);
// Whether the overlay layer, not the base layer, is being rendered.
void SetOverlayInProgressTW(BOOLEAN bOverlay);

// The chart-source adapter's base-map queries, as far as the self-test view and the base-map
// update dialog ask them. The vector-tile reader is not part of this build, so no base-map
// file passes its check: the version is 0 and the software number absent.
#pragma once
#include "lsvc/l_types.h"

// Minor part number of the base-map file "<cPath>/jqbmus.kim"; 0 when the file does not
// pass the vector-tile file check. Any thread.
U32 U_CHART_GENERIC_u32GetTamriskDataVersionNumber(const char* cPath);
// Build-number text of the base map in the data directory; null when it does not pass the
// check. Any thread.
const char* U_CHART_GENERIC_pcGetTamriskDataCurrentSoftwareNumber(void);
// Percentage (0..100) of the base-map copy in progress, as last set by the copy; a plain read.
U32 U_CHART_GENERIC_u32GetUpdateMapdataPercent(void);

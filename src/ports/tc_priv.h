// What only the tide engine's files share.
#pragma once
#include "ports/tc_engine.h"

namespace tc
{
// A working set computed for nodal serves t while the two lie at most TC_NODAL_REFRESH apart.
inline bool bStale(U32 nodal, U32 t)
{
    return (t > nodal ? t - nodal : nodal - t) > TC_NODAL_REFRESH;
}
} // namespace tc

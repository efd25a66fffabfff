// What only the tide engine's files share.
#pragma once
#include "ports/tc_engine.h"

namespace tc
{
// Row of a component in constituent_table: the loaders keep known rows only, so the
// placeholder serves records made otherwise.
inline S32 nRow(const tide_component& c)
{
    return c.index < TC_CONSTITUENTS ? (S32)c.index : 65;
}

// Node factors and nodal arguments of universal time t below TC_NODE_END, computed afresh.
void vComputeNodeSlots(global_tide_data* g, U32 t);

// A working set computed for nodal serves t while the two lie at most TC_NODAL_REFRESH apart.
inline bool bStale(U32 nodal, U32 t)
{
    return (t > nodal ? t - nodal : nodal - t) > TC_NODAL_REFRESH;
}

// While one exists on a thread, the local extremes and flows of its rotary station found on
// that thread are kept and given again for the same start time: a day or a series of a rotary
// station asks for most of them several times (each event's merging walks its neighbours once
// more, each secondary event refills its window). The station must not change while it lives;
// memos do not nest (an inner one for another station keeps nothing).
class RotaryMemo
{
  public:
    explicit RotaryMemo(const ROTARY_CURRENT_DATA* rotary);
    ~RotaryMemo();
    RotaryMemo(const RotaryMemo&) = delete;
    RotaryMemo& operator=(const RotaryMemo&) = delete;

  private:
    bool m_bOwner;
};
} // namespace tc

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

// What the waypoint manager's files share and nobody else uses: the slot helpers of the group
// tree, the visited sets, the depth-first walk over the tree, and the manager's selection.
// Everything here expects the caller to hold RES_NAV_DATA.
#pragma once
#include "lsvc/l_types.h"
#include "nav/t_nav_twr.h"
#include "nav/u_nav_twr.h"
#include <bitset>
#include <vector>

// ---- slots of the live table (pData null) or of a data space ------------------------------

// A copy of the header (kind 16) or body (kind 17) a group id or 0xCFFF names; FALSE for any
// other slot.
bool grp_bFetchHeader(NAV_DATA_SPACE* pData, U16 id, GROUP_HEADER* pHeader);
bool grp_bFetchBody(NAV_DATA_SPACE* pData, U16 id, GROUP_BODY* pBody);
// Writes a header or body (live: with its file); 0xCFFF names slot 2999 in a space too.
bool grp_bStoreHeader(NAV_DATA_SPACE* pData, U16 id, const GROUP_HEADER& h);
bool grp_bStoreBody(NAV_DATA_SPACE* pData, U16 id, const GROUP_BODY& b);
// The id a space's writers take for a slot: 0xCFFF as 0xC000 | 2999 (live ids unchanged).
U16 grp_u16SpaceId(NAV_DATA_SPACE* pData, U16 id);
// An empty body (every cell 0xFFFF) of the partition, ending in `next`.
GROUP_BODY grp_EmptyBody(bool bLocked, U16 next);
// The kind of waypoint slot n of the table (NAV_SLOT_FREE for a slot the space lacks).
U8 grp_u8SlotKind(NAV_DATA_SPACE* pData, U16 n);
// Kinds 1, 2 and 3.
bool grp_bIsWaypointKind(U8 u8Kind);

// ---- visited sets ---------------------------------------------------------------------------

// Group ids (0xC000 | slot) and 0xCFFF, one bit each: room for every slot of the table.
class GroupIdSet
{
  public:
    void clear() { m_bits.reset(); }
    bool has(U16 id) const { return m_bits[id & 0x0FFF]; }
    // FALSE when the id was in the set already.
    bool add(U16 id)
    {
        if (has(id)) return false;
        m_bits.set(id & 0x0FFF);
        return true;
    }

  private:
    std::bitset<4096> m_bits;
};

// The visited lists of the walks that share them (collection, integrity check, add, bulk add
// and remove link); each of those walks resets them at its start.
extern GroupIdSet g_GroupHeaderVisited;
extern GroupIdSet g_GroupBodyVisited;

// ---- the depth-first walk -------------------------------------------------------------------

// What a hook tells the walk: leave the group or body (SKIP), go on or go into the group of
// the cell (GO), or end the whole walk (STOP).
enum WALK_STEP
{
    WALK_SKIP,
    WALK_GO,
    WALK_STOP
};

// One group being walked: its body in hand and the next cell.
struct WalkFrame
{
    U16 group;       // the group whose chain this is
    U16 body;        // the body in hand (its id); NAV_NONE: the chain has ended
    S32 cell;        // the next cell; -1 while the body is not fetched
    bool changed;    // a cell of the body in hand was changed
    U16 user;        // the walk's own value for the group (a copy's id, ...)
    GROUP_BODY data; // the body in hand
};

// Walks the tree from group `top` depth first, cells in chain order, a child group walked
// where its cell stands. The stack is explicit: a damaged table nests groups deeper than a
// task's stack holds. The hooks of H:
//   WALK_STEP Enter(WalkFrame& f)  f.group and f.user are set; sets f.body to the first body.
//                                  SKIP leaves the group unwalked (Leave is not called).
//   WALK_STEP Body(WalkFrame& f)   fetches f.body into f.data; SKIP ends the chain.
//   WALK_STEP Cell(WalkFrame& f, U16& cell)  GO walks the group the cell names (its frame
//                                  inherits f.user); the cell may be changed (set f.changed).
//   U16 Next(WalkFrame& f)         after the 12 cells: the next body, NAV_NONE to end.
//   void Leave(WalkFrame& f)       the group's chain has ended.
// FALSE when a hook stopped the walk.
template <class H> bool grp_bWalkTree(U16 top, U16 user, H& h)
{
    std::vector<WalkFrame> stack;
    auto enter = [&](U16 group, U16 u)
    {
        WalkFrame f{};
        f.group = group;
        f.user = u;
        f.cell = -1;
        f.body = NAV_NONE;
        WALK_STEP step = h.Enter(f);
        if (step == WALK_GO) stack.push_back(f);
        return step;
    };
    if (enter(top, user) == WALK_STOP) return false;
    while (!stack.empty())
    {
        WalkFrame& f = stack.back();
        if (f.cell < 0)
        {
            WALK_STEP step = f.body == NAV_NONE ? WALK_SKIP : h.Body(f);
            if (step == WALK_STOP) return false;
            if (step == WALK_SKIP)
            {
                h.Leave(f);
                stack.pop_back();
                continue;
            }
            f.cell = 0;
            f.changed = false;
        }
        if (f.cell == NAV_GROUP_BODY_ITEMS)
        {
            f.body = h.Next(f);
            f.cell = -1;
            continue;
        }
        U16& cell = f.data.u16Item[f.cell++];
        WALK_STEP step = h.Cell(f, cell);
        if (step == WALK_STOP) return false;
        // The frame may move when the stack grows: the values are taken first.
        if (step == WALK_GO && enter(U16(cell), U16(f.user)) == WALK_STOP) return false;
    }
    return true;
}

// ---- the manager's selection (its window fills it) ------------------------------------------

constexpr U16 GROUP_SELECTION_MAX = 3100;
extern U16 s_u16SelectedCount;
extern U16 s_u16SelectedIDs[GROUP_SELECTION_MAX];
extern U16 s_u16SelectedIDParents[GROUP_SELECTION_MAX];
// Entries of s_u16SelectedIDs waiting for the card export.
extern U16 s_u16SelectedForExportCount;

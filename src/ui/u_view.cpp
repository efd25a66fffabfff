#include "ui/u_view.h"
#include "lsvc/l_mbox.h"
#include "system/h_database.h"
#include "system/h_memory.h"
#include "system/u_taskmbox.h"
#include <cstring>

namespace
{
struct LAYER_NAME
{
    S32 id;
    const char* name;
};
constexpr LAYER_NAME s_aLayerNames[] = {
#define X(id, name) {id, #name},
#include "ui/layer_ids.def"
#undef X
};

template <class T> T* prvNewMessage(CMD_ID cmd, MBOX* pBox)
{
    return U_TASKMBOX_pNewMessage<T>(FCID("TVUE"), cmd, pBox);
}

BOOLEAN prvRegister(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID whereUsed, U32 user,
                    FOURCHARID fcidControl, BOOLEAN bDefault, DB_TEXT_TABLE pPlayback, DB_TEXT_TABLE pSim,
                    DB_TEXT_TABLE pPOS, SPLIT_WINDOW_TYPE eLocation, FOURCHARID fcidSplit,
                    BOOLEAN bHorizontal)
{
    MBOX box = 0;
    auto* m = prvNewMessage<MSG_REGISTER_LAYER>(CMD_ID_REGISTER_LAYER, &box);
    if (!m) return FALSE;
    m->layer = layer;
    m->where_used = whereUsed;
    m->pDrawFunction = pfnDraw;
    m->fcidDisplayFlag = fcidControl;
    m->bDisplay = bDefault;
    m->user = user;
    m->pPlaybackString = pPlayback;
    m->pSimString = pSim;
    m->pPOSString = pPOS;
    m->eLocation = eLocation;
    m->fcidSplitControl = fcidSplit;
    m->bHorizontalSplit = bHorizontal;
    return U_TASKMBOX_bPost(m, box);
}
} // namespace

const char* U_VIEW_pcLayerName(S32 s32Layer)
{
    for (const LAYER_NAME& n : s_aLayerNames)
        if (n.id == s32Layer) return n.name;
    return nullptr;
}

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, DB_TEXT_TABLE pPlaybackString,
                              DB_TEXT_TABLE pSimString, DB_TEXT_TABLE pPOSString)
{
    return prvRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString,
                       pSimString, pPOSString, SPLIT_FULL_WINDOW, 0, FALSE);
}

BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed,
                                   U32 u32User, FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                   DB_TEXT_TABLE pPlaybackString, DB_TEXT_TABLE pSimString,
                                   DB_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl)
{
    return prvRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString,
                       pSimString, pPOSString, eLocation, fcidSplitControl, FALSE);
}

BOOLEAN U_VIEW_bRegisterLayerSplitHorizontal(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed,
                                             U32 u32User, FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                             DB_TEXT_TABLE pPlaybackString, DB_TEXT_TABLE pSimString,
                                             DB_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                             FOURCHARID fcidSplitControl)
{
    return prvRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString,
                       pSimString, pPOSString, eLocation, fcidSplitControl, TRUE);
}

BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation)
{
    MBOX box = 0;
    auto* m = prvNewMessage<MSG_UNREGISTER_LAYER>(CMD_ID_UNREGISTER_LAYER, &box);
    if (!m) return FALSE;
    m->layer = layer;
    m->eLocation = eLocation;
    return U_TASKMBOX_bPost(m, box);
}

BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer)
{
    return U_VIEW_bUnRegisterLayerSplit(layer, SPLIT_FULL_WINDOW);
}

LAYER_ID U_VIEW_eCurrentView(void)
{
    S32 v = 0;
    if (!H_DATABASE_bFetchS32(FCID("CVEW"), &v, nullptr, nullptr)) return NO_VIEW_PRIORITY;
    return (LAYER_ID)v;
}

SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void)
{
    S32 v = 0;
    if (!H_DATABASE_bFetchS32(FCID("CVAS"), &v, nullptr, nullptr)) return NO_SPLIT_WINDOW;
    return (SPLIT_WINDOW_TYPE)v;
}

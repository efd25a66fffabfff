// The layer client calls, on the registering task's thread, by mail to the view task; every
// task that draws calls them.
#include "ui/u_view.h"
#include "graphics/g_box.h"
#include "graphics/g_string.h"
#include "graphics/u_fonts.h"
#include "lsvc/l_mbox.h"
#include "platform/dd_control.h"
#include "system/h_database.h"
#include "lsvc/h_memory.h"
#include "system/u_taskmbox.h"
#include <cstdio>
#include <cstring>

namespace
{
// Pairs a layer's number with the spelling of its enumerator, for showing in text.
struct LAYER_NAME
{
    S32 id;
    const char* name;
};
// Expands the same ui/layer_ids.def that declares the LAYER_ID enumerators, this time turning the
// name into a string: X(5, FOO) would give {5, "FOO"}. An entry added to that list therefore
// reaches both the enum and this table.
constexpr LAYER_NAME s_aLayerNames[] = {
#define X(id, name) {id, #name},
#include "ui/layer_ids.def"
#undef X
};

// The result can be null, so callers test it before filling in fields; pBox receives the mailbox
// that the later post needs.
template <class T> T* prvNewMessage(CMD_ID cmd, MBOX* pBox)
{
    return U_TASKMBOX_pNewMessage<T>(FCID("TVUE"), cmd, pBox);
}

// Shared body of the three public register calls, which differ only in the pane, split item and
// direction they pass. The draw function and text tables travel as bare pointers and the post does
// not wait, so they must stay valid after the return.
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

// A stand-in view fills its window with a colour of its own; a stand-in overlay draws a
// yellow band at the bottom of its window. Both show their number and name.
void prvStandInLayer(BITMAP* pBitmap, WINDOW_SPECIFICATION* ps)
{
    static const COLOR s_aViewColors[8] = {0x001F, 0x07E0, 0x7BEF, 0x8010, 0x0410, 0x4208, 0xA145, 0x2A69};
    // The specification has no field for the layer being drawn, so prvLayerLine passes the number
    // as the user word and it is recovered here.
    const LAYER_ID layer = (LAYER_ID)ps->u32User;
    const WINDOW_LOCATION& w = ps->drawWindow;
    const bool bView = layer == ps->currentLayer;
    // The rectangle is inclusive, hence the + 1: top 479 and bottom 0 make 480 rows. An overlay's
    // band is 60 high whatever the window's height.
    const S32 height = bView ? w.s32ClipTop - w.s32ClipBottom + 1 : 60;
    POINT at = {w.s32ClipLeft, w.s32ClipBottom};
    // Colours repeat every eight numbers: views 20 and 28 both take entry 4. The index cannot be
    // negative because prvLayerLine accepts only positive layers.
    G_BOX_vDrawFilled(pBitmap, bView ? s_aViewColors[layer % 8] : 0xFFE0, &at,
                      (U32)(w.s32ClipRight - w.s32ClipLeft + 1), (U32)height);
    char text[96];
    const char* name = U_VIEW_pcLayerName(layer);
    snprintf(text, sizeof text, "%s %d %s", bView ? "view" : "overlay", (int)layer, name ? name : "");
    // y grows upwards, so a view's text sits 36 below its top edge and an overlay's 22 above the
    // bottom, inside the band.
    POINT p = {w.s32ClipLeft + 12, bView ? w.s32ClipTop - 36 : w.s32ClipBottom + 22};
    G_STRING_vPut(pBitmap, bView ? 0xFFFF : 0x0000, &p, myriad_pro_bold_size19_font_def_ptr,
                  reinterpret_cast<const BYTE*>(text));
}

BOOLEAN prvLayerLine(const char* line)
{
    int layer = 0, where = 0;
    // Both numbers must parse, and the bounds keep out zero and the negative special values.
    if (sscanf(line, "layer %d %d", &layer, &where) != 2 || layer <= 0 || layer > VIRTUAL_DISPLAY_VIEW_LAYER)
        return FALSE;
    const BOOLEAN sent = U_VIEW_bRegisterLayer(prvStandInLayer, (LAYER_ID)layer, (LAYER_ID)where, (U32)layer,
                                               0, TRUE, nullptr, nullptr, nullptr);
    DD_CONTROL_vAnswer("layer %d over %d%s", layer, where, sent ? "" : " refused");
    return TRUE;
}

// Takes away only a full-window item, which is the kind prvLayerLine registers.
BOOLEAN prvUnlayerLine(const char* line)
{
    int layer = 0;
    if (sscanf(line, "unlayer %d", &layer) != 1) return FALSE;
    const BOOLEAN sent = U_VIEW_bUnRegisterLayer((LAYER_ID)layer);
    DD_CONTROL_vAnswer("unlayer %d%s", layer, sent ? "" : " refused");
    return TRUE;
}
} // namespace

void U_VIEW_vRegisterControlLines(void)
{
    // Each handler scans the keyword again in its own format, so the word here and the one there
    // must change together.
    DD_CONTROL_vRegister("layer", prvLayerLine);
    DD_CONTROL_vRegister("unlayer", prvUnlayerLine);
}

// Linear search; a number absent from the table gives null, which callers must handle before
// printing.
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

// The final FALSE selects the left/right split.
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed,
                                   U32 u32User, FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                   DB_TEXT_TABLE pPlaybackString, DB_TEXT_TABLE pSimString,
                                   DB_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl)
{
    return prvRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString,
                       pSimString, pPOSString, eLocation, fcidSplitControl, FALSE);
}

// Differs from U_VIEW_bRegisterLayerSplit only in the final TRUE, which makes SPLIT_LEFT_WINDOW
// the upper pane and SPLIT_RIGHT_WINDOW the lower.
BOOLEAN U_VIEW_bRegisterLayerSplitHorizontal(DRAW_FUNCTION* pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed,
                                             U32 u32User, FOURCHARID fcidControl, BOOLEAN bDefaultState,
                                             DB_TEXT_TABLE pPlaybackString, DB_TEXT_TABLE pSimString,
                                             DB_TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                             FOURCHARID fcidSplitControl)
{
    return prvRegister(pfnDraw, layer, layerWhereUsed, u32User, fcidControl, bDefaultState, pPlaybackString,
                       pSimString, pPOSString, eLocation, fcidSplitControl, TRUE);
}

// Names one pane, so a layer registered in both halves of a split takes two calls.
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

// Reads the database item directly instead of asking the view task by mail, so the caller does not
// wait for that task.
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

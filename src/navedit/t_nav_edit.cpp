#include "navedit/t_nav_edit.h"
#include "graphics/g_string.h"
#include "graphics/u_wstring.h"
#include "system/language.h"
#include <cstring>
#include "lsvc/l_utils.h"
#include "nav/t_nav_twr.h"
#include "lsvc/gen/lsvc.h"
#include "lsvc/l_mutex.h"
#include "system/h_database.h"

namespace
{
bool TypeSlotLanguage(int n)
{
    return n == LANGUAGE_KOREAN || n == LANGUAGE_CHINESE_SIMPLIFIED || n == LANGUAGE_CHINESE_TRADITIONAL;
}
U16 FirstCell(const char* s)
{
    return (U16)(((U8)s[0] << 8) | (U8)s[1]);
}
} // namespace

U32 T_NAV_EDIT_u32GetWidthChineseWypt(const FONT_DEF* pFont, U16 u16WayPointId)
{
    if (u16WayPointId < 0xFDD0 || u16WayPointId >= 0xFDD0 + WAYPOINT_SYMBOL_COUNT) return 2;
    int n = nCurrentLanguage();
    if (n < 0 || n >= LANGUAGE_COUNT) n = 0;
    return G_STRING_u32GetWidth(pFont, (const BYTE*)s_ChineseWaypoint[u16WayPointId - 0xFDD0][n]);
}

U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF* pFont, const char* pString)
{
    if (!pString) return 0;
    if (!TypeSlotLanguage(nCurrentLanguage())) return G_STRING_u32GetWidth(pFont, (const BYTE*)pString);
    const U16 cell = FirstCell(pString);
    if (cell == 0) return 0;
    return T_NAV_EDIT_u32GetWidthChineseWypt(pFont, cell) +
           G_STRING_u32GetWidth(pFont, (const BYTE*)pString + 2);
}

void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP* pDest, COLOR colorFont, POINT* pAnchor, const FONT_DEF* pFont,
                                      const BYTE* pString)
{
    if (!pString) return;
    pAnchor->y += 3;
    char name[48] = {};
    const bool wide = U_WSTRING_bIsUnicodeLanguage();
    if (wide)
    {
        U_WSTRING_vw_strncpy(name, (const char*)pString, 40, TRUE);
        U_WSTRING_vReplaceNarrowWithWide(name, sizeof name);
    }
    else
        std::strncpy(name, (const char*)pString, 40);
    if (pAnchor->x < pDest->s32ClipLeft || pAnchor->x > pDest->s32ClipRight ||
        pAnchor->y < pDest->s32ClipBottom || pAnchor->y > pDest->s32ClipTop)
        return;
    POINT at = *pAnchor;
    if (wide)
    {
        const char* p = name;
        const U16 cell = FirstCell(name);
        if (nCurrentLanguage() == LANGUAGE_JAPANESE && cell >= 0xFDD0 && cell <= 0xFDFF) p += 2;
        if (at.x + (S32)T_NAV_EDIT_u32GetWidthChineseWypt(pFont, cell) > pDest->s32ClipRight) return;
        G_STRING_vPut(pDest, colorFont, &at, pFont, (const BYTE*)p);
        return;
    }
    if (at.x + (S32)G_STRING_u32GetWidth(pFont, (const BYTE*)name) > pDest->s32ClipRight) return;
    G_STRING_vPut(pDest, colorFont, &at, pFont, (const BYTE*)name);
}

// No edit or select dialog exists yet: none is ever open, and a list opens only in the log.
BOOLEAN T_NAV_EDIT_bHandleKeys(MSG_KEY_CHANGE* pMsg)
{
    (void)pMsg;
    return FALSE;
}

// The lake lists are read by the chart adapter and the fishing-spot task, which keep none yet.
BOOLEAN T_NAV_EDIT_bSelectLakeListSetup(void (*pSelect)(U32), void (*pConfirmation)(void), const char* pTitle)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)pTitle;
    return FALSE;
}

BOOLEAN T_NAV_EDIT_bSelectPQLakeListSetup(void (*pSelect)(S32), void (*pConfirmation)(void),
                                          const char* pTitle)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)pTitle;
    return FALSE;
}

BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(void (*pSelect)(U32), void (*pConfirmation)(void), const char* pTitle,
                                        BOOLEAN bDisplayNetworkedWaypoints)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)bDisplayNetworkedWaypoints;
    if (!T_NAV_bWaypointsExist()) return FALSE;
    log_me("select list: %.60s", pTitle ? pTitle : "");
    return TRUE;
}

BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(void (*pSelect)(ST_POINT_TYPE_INDEX*), void (*pConfirmation)(void),
                                        const char* pTitle, BOOLEAN bDisplayNetworkedpoints,
                                        BOOLEAN bIncludeVtrailStartEnd, BOOLEAN bAllowFlyoutPositionMenu)
{
    (void)pSelect;
    (void)pConfirmation;
    (void)bDisplayNetworkedpoints;
    (void)bIncludeVtrailStartEnd;
    (void)bAllowFlyoutPositionMenu;
    if (!T_NAV_bWaypointsExist()) return FALSE; // a route needs waypoints too
    log_me("select list: %.60s", pTitle ? pTitle : "");
    return TRUE;
}

void T_NAV_vCopyLakeListPoint(U32 nIndex, POINT* ppt, S32* nChartScale)
{
    (void)nIndex;
    if (ppt) *ppt = POINT{0, 0};
    if (nChartScale) *nChartScale = 0;
}

void T_NAV_EDIT_vAisLimitsSetUp(void)
{
    log_me("dialog: AIS CPA limits");
}

BOOLEAN T_NAV_vAisTargetListSetup(void)
{
    return FALSE;
}

// ---- the dialog frame's state and the track dialogs ----
// The dialogs' drawing and keys come with the edit dialogs themselves: a setup keeps the state
// and the record a dialog opens with, and no layer or key is registered for it yet.
namespace
{
NAV_EDIT_STATE s_eNavEditState = NAV_EDIT_NONE;
NAV_TRACK_EDIT s_TrkEdit = {};

U32 prvStoredU32(FOURCHARID id, U32 dflt)
{
    U32 v = dflt;
    return H_DATABASE_bFetchU32(id, &v, nullptr, nullptr) ? v : dflt;
}

void prvOpenTrackDialog(NAV_EDIT_STATE eState)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    s_TrkEdit = NAV_TRACK_EDIT{};
    s_TrkEdit.eState = TRK_EDIT_VISIBILITY;
    s_TrkEdit.nLang = (U32)nCurrentLanguage();
    if (eState == NAV_EDIT_CURRENT_TRACK_APPEARANCE)
    {
        BOOLEAN bVisible = TRUE;
        if (!H_DATABASE_bFetchBoolean(FCID("SCTV"), &bVisible, nullptr, nullptr)) bVisible = TRUE;
        s_TrkEdit.bVisible = bVisible;
        s_TrkEdit.u32Style = prvStoredU32(FCID("SNCP"), 0);
        s_TrkEdit.u32ActualColor = prvStoredU32(FCID("SNCC"), 0);
    }
    else
    {
        constexpr U32 RANDOM_COLOUR = 16;
        s_TrkEdit.bVisible = prvStoredU32(FCID("SNDV"), 0) != 0;
        s_TrkEdit.u32Style = prvStoredU32(FCID("SNDS"), 0);
        s_TrkEdit.u32ColorSetting = prvStoredU32(FCID("SNRC"), 0);
        s_TrkEdit.bUseRandomColor = s_TrkEdit.u32ColorSetting == RANDOM_COLOUR;
        s_TrkEdit.u32ActualColor = prvStoredU32(FCID("SNDC"), 0);
    }
    s_eNavEditState = eState;
}
} // namespace

namespace
{
unsigned prvFold(char c)
{
    const unsigned u = (unsigned char)c;
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}
} // namespace

S32 T_NAV_EDIT_s32StrncmpIgnoreCase(const char* s1, const char* s2, U32 u32Length)
{
    if (u32Length == 0) u32Length = 1;
    for (U32 i = 0; i < u32Length; ++i)
    {
        const unsigned a = prvFold(s1[i]), b = prvFold(s2[i]);
        if (a != b) return a > b ? 1 : -1;
        if (a == 0) break;
    }
    return 0;
}

S32 T_NAV_EDIT_s32StrcmpIgnoreCase(const char* s1, const char* s2)
{
    return T_NAV_EDIT_s32StrncmpIgnoreCase(s1, s2, 0xFFFFFFFFu);
}

void T_NAV_EDIT_vResetState(void)
{
    s_eNavEditState = NAV_EDIT_NONE;
}

void T_NAV_EDIT_vReset(U32 u32Priority)
{
    {
        L_MUTEX_Guard lock(RES_NAV_EDIT);
        T_NAV_EDIT_vResetState();
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 0, u32Priority, D_UNKNOWN, nullptr, DB_NEVER_EXPIRES);
}

void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void)
{
    prvOpenTrackDialog(NAV_EDIT_CURRENT_TRACK_APPEARANCE);
}

void T_NAV_EDIT_vTrackDefaultsSetup(void)
{
    prvOpenTrackDialog(NAV_EDIT_TRACK_DEFAULT);
}

NAV_EDIT_STATE T_NAV_EDIT_eGetState(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_eNavEditState;
}

NAV_TRACK_EDIT T_NAV_EDIT_GetTrackEdit(void)
{
    L_MUTEX_Guard lock(RES_NAV_EDIT);
    return s_TrkEdit;
}

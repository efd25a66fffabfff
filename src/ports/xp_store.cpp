// Object descriptions: the object information store. Each feature the chart reader's search
// returns either starts a description of its own, starts a master description (buoys,
// beacons, landmarks, light vessels, wrecks, ...) or joins the open master description as a
// slave (light, fog signal, topmark, wreck point of interest); its attributes become the
// description's entries. The loading state spans calls:
//   0 idle (the next feature is classified afresh), 1 a master is due, 2 a group is open and
//   collects slaves, 3 the next feature is loaded as a single object.
#include "ports/xp_priv.h"
#include <algorithm>
#include <cstring>

namespace
{
constexpr U8 IDLE = 0, MASTER_DUE = 1, GROUP_OPEN = 2, SINGLE_DUE = 3;
constexpr U8 MASTERS[] = {12, 13, 14, 16,  15,  11, 6,  7,  9,  8,  5,
                          40, 76, 19, 101, 131, 17, 94, 97, 72, 73, 159};
// The elements are one byte each, so sizeof is the number of classes.
static_assert(sizeof MASTERS == 22, "22 master classes");
constexpr U8 MARSYS_VALUE_IGNORED = 11;

// The description being filled lies just past the finished ones. The reference is valid only while
// iMaxLines is below XP_MAX_DESCRIPTIONS, which callers check beforehand.
XP_OBJ_DESCR& prvCurrent(XP_OBJSLIST_CONTEXT* pCtx)
{
    return pCtx->sObjsInfo.sObjDescr[pCtx->sObjsInfo.iMaxLines];
}

// A description becomes part of the list only here, by being counted. Until then its slot can
// still be dropped and reused.
void prvClose(XP_OBJSLIST_CONTEXT* pCtx)
{
    if (pCtx->sObjsInfo.iMaxLines < XP_MAX_DESCRIPTIONS) ++pCtx->sObjsInfo.iMaxLines;
    xp::state().objectType = IDLE;
}

// After a chart-reader error the half-read description is dropped and the state is idle.
ERRORCODE prvDiscard(XP_OBJSLIST_CONTEXT* pCtx, ERRORCODE st)
{
    // The count n is not changed, so the next feature fills the same slot. Resetting the entry
    // count and the relation flags keeps leftovers of the failed object, such as a light flag, out
    // of the next description.
    const SINT n = pCtx->sObjsInfo.iMaxLines;
    XP_OBJ_DESCR& d = pCtx->sObjsInfo.sObjDescr[n];
    d.iMaxLines = 0;
    d.sMasterRelationInfo = XP_MASTER_RELATION_INFO{};
    pCtx->sObjsInfo.sPointLayerData[n].isValidGroup = 1;
    pCtx->sObjsInfo.sPointLayerData[n].ucNoOfObjectsInGroup = 0;
    xp::state().objectType = IDLE;
    return st;
}

// Appends the feature's object entry; false when the description is full.
bool prvObjectEntry(XP_OBJ_DESCR& d, U8 cls)
{
    if (d.iMaxLines >= XP_MAX_ENTRIES) return false;
    d.ucObjType[d.iMaxLines] = XP_ENTRY_OBJECT;
    d.uiObjCode[d.iMaxLines] = cls;
    // The slot may still hold values from a description that was dropped, so it is cleared.
    d.unObjValue[d.iMaxLines] = XP_OBJECT_VALUE{};
    ++d.iMaxLines;
    return true;
}

// Reads the feature's attributes into d: XP_SUCCESS at their end, XP_WARN_DESCRIPTION_FULL,
// or the chart reader's error.
ERRORCODE prvAttributes(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx, XP_OBJ_DESCR& d)
{
    const xp::State& s = xp::state();
    // The first call asks the reader to start at the feature's first attribute, the later ones to
    // go on. The step also runs after continue, so a skipped value does not restart the reading.
    for (SINT first = 1;; first = 0)
    {
        const ERRORCODE st = s.getAttribute(pMap, &pCtx->sFeatureCtx, &pCtx->sAttributeInfo, first);
        // The end of the attributes is the normal way out and is tested before the error check.
        if (st == CH2_WARN_NO_MORE_ATTRIBUTES) return XP_SUCCESS;
        // Attributes without a usable value are passed over and get no entry, so a later search
        // reports them as absent.
        if (st == CH2_WARN_VALUE_UNKNOWN || st == CH2_WARN_VALUE_NOT_AVAILABLE) continue;
        if (GP_bIsError(st)) return st;
        if (xp_load_attributes(&d, &pCtx->sAttributeInfo, st) == XP_WARN_DESCRIPTION_FULL)
            return XP_WARN_DESCRIPTION_FULL;
    }
}

// An object entry and its attributes.
ERRORCODE prvLoadObject(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx, XP_OBJ_DESCR& d)
{
    // The object entry has to precede its attributes: xp_search_attrib_code looks for the class
    // entry and reads from there to the next object entry.
    if (!prvObjectEntry(d, pCtx->sFeatureCtx.sFeatureRecordInfo.ucS57Type)) return XP_WARN_DESCRIPTION_FULL;
    return prvAttributes(pMap, pCtx, d);
}

// After a master or an accepted slave: the group flag keeps the group open.
void prvAfterMember(XP_OBJSLIST_CONTEXT* pCtx)
{
    const SINT n = pCtx->sObjsInfo.iMaxLines;
    if (pCtx->sFeatureCtx.sFeatureRecordInfo.bGroupFlag)
    {
        xp::state().objectType = GROUP_OPEN;
        U8& members = pCtx->sObjsInfo.sPointLayerData[n].ucNoOfObjectsInGroup;
        // The counter stops at 255 instead of wrapping round to 0.
        if (members < 255) ++members;
    }
    else
        prvClose(pCtx);
}
} // namespace

SINT xp_SearchMasterObjectInList(U8 cls)
{
    return std::find(std::begin(MASTERS), std::end(MASTERS), cls) != std::end(MASTERS) ? 1 : 0;
}

SINT xp_SearchSlaveObjectInList(U8 cls)
{
    return cls == xp::C_LIGHTS || cls == xp::C_FOGSIG || cls == xp::C_TOPMAR || cls == xp::C_POIWRK ? 1 : 0;
}

// Appends one attribute as the next entry. The entry count is raised last, so an attribute that is
// refused or ignored does not become part of the description.
ERRORCODE xp_load_attributes(XP_OBJ_DESCR* pDescr, const ATTRIBUTEINFO2* pInfo, ERRORCODE status)
{
    const SINT e = pDescr->iMaxLines;
    if (e >= XP_MAX_ENTRIES) return XP_WARN_DESCRIPTION_FULL;
    XP_OBJECT_VALUE& v = pDescr->unObjValue[e];
    if (status != XP_SUCCESS)
    {
        pDescr->uiObjCode[e] = pInfo->usAttributeCode;
        if (status == CH2_WARN_VALUE_UNKNOWN)
        {
            pDescr->ucObjType[e] = XP_ENTRY_NOT_AVAILABLE;
            v.unAttributeValue.ulUnsignedInteger = 1;
        }
        else if (status == CH2_WARN_VALUE_NOT_AVAILABLE)
        {
            pDescr->ucObjType[e] = XP_ENTRY_UNKNOWN;
            v.unAttributeValue.ulUnsignedInteger = 2;
        }
        pDescr->iMaxLines = e + 1;
        return XP_SUCCESS;
    }
    // The value is gathered in a local copy, so the ignored cases below can return without having
    // touched the entry.
    XP_OBJECT_VALUE value = {};
    value.ucAttributeType = pInfo->ucAttributeType;
    const auto& a = pInfo->uAttributeValue;
    switch (pInfo->ucAttributeType)
    {
    case 1:
        value.unAttributeValue.ucEnum = a.ucEnum;
        break;
    case 2:
    {
        // A negative count is read as an empty list.
        const SINT n = std::max(a.sList.iNoInList, 0);
        // A list occupies one entry, yet its full length n is counted against the limit: a list of
        // 5 is accepted only while e + 5 is at most XP_MAX_ENTRIES - 1.
        if (e + n > XP_MAX_ENTRIES - 1) return XP_WARN_DESCRIPTION_FULL;
        // The entry keeps the first 15 values.
        const SINT kept = std::min(n, XP_MAX_VALUES);
        value.unAttributeValue.sList.iNoInList = kept;
        memcpy(value.unAttributeValue.sList.ucAttributeListValue, a.sList.ucAttributeListValue, (size_t)kept);
        break;
    }
    case 4:
        // The unit goes into the high four bits and the entry kind into the low four; unit 3 sets
        // 0x30. xp_ConvertUnits reads the unit back with a shift, and searches mask it off. The
        // case returns by itself because the common end below would store the kind without the
        // unit.
        pDescr->ucObjType[e] = (U8)(((pInfo->ucUnitOfMeasure & 0x0F) << 4) | XP_ENTRY_ATTRIBUTE);
        pDescr->uiObjCode[e] = pInfo->usAttributeCode;
        v = XP_OBJECT_VALUE{};
        v.ucAttributeType = 4;
        v.unAttributeValue.fFloat = a.fFloat;
        pDescr->iMaxLines = e + 1;
        return XP_SUCCESS;
    case 5:
    case 6:
    case 8:
        // The three types share one 32-bit word; for type 8 it is the number of a resource text.
        value.unAttributeValue.ulUnsignedInteger = a.ulUnsignedInteger;
        break;
    case 7:
    {
        // The characters are stored without a terminating zero, so readers must go by the count.
        const SINT n = std::clamp(a.sString.iNoOfCharsInString, 0, XP_MAX_VALUES);
        value.unAttributeValue.sString.iNoOfCharsInString = n;
        memcpy(value.unAttributeValue.sString.cString, a.sString.cString, (size_t)n);
        break;
    }
    default:
        // A value type not listed is left out and is not an error.
        return XP_SUCCESS;
    }
    // This one MARSYS value is not stored, so the object reads as if it had no such attribute.
    if (pInfo->usAttributeCode == xp::A_MARSYS && pInfo->ucAttributeType == 1 &&
        a.ucEnum == MARSYS_VALUE_IGNORED)
        return XP_SUCCESS;
    pDescr->ucObjType[e] = XP_ENTRY_ATTRIBUTE;
    pDescr->uiObjCode[e] = pInfo->usAttributeCode;
    v = value;
    pDescr->iMaxLines = e + 1;
    return XP_SUCCESS;
}

// Appends a finished entry. The kind byte is stored as given, so for a measured value it must
// already contain the unit in its high four bits.
ERRORCODE xp_store_attributes(XP_OBJ_DESCR* pDescr, U8 kind, U16 code, const XP_OBJECT_VALUE* pValue)
{
    const SINT e = pDescr->iMaxLines;
    if (e >= XP_MAX_ENTRIES) return XP_WARN_DESCRIPTION_FULL;
    pDescr->ucObjType[e] = kind;
    pDescr->uiObjCode[e] = code;
    pDescr->unObjValue[e] = *pValue;
    pDescr->iMaxLines = e + 1;
    return XP_SUCCESS;
}

ERRORCODE xp_load_masterslave_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx, SINT layerType)
{
    (void)layerType;
    xp::State& s = xp::state();
    const SINT n = pCtx->sObjsInfo.iMaxLines;
    XP_OBJ_DESCR& d = pCtx->sObjsInfo.sObjDescr[n];
    XP_MASTER_RELATION_INFO& m = d.sMasterRelationInfo;
    const U8 cls = pCtx->sFeatureCtx.sFeatureRecordInfo.ucS57Type;
    // The master is the first member of a new description. Its own group flag decides whether
    // slaves can follow or the description closes at once.
    if (s.objectType == MASTER_DUE)
    {
        m.isMaster = 1;
        const ERRORCODE st = prvLoadObject(pMap, pCtx, d);
        if (GP_bIsError(st)) return prvDiscard(pCtx, st);
        prvAfterMember(pCtx);
        return st;
    }
    // The group ended without a closing flag. The master is kept, and the feature has not been
    // read yet: the warning tells xp_load_object_info to classify it again as an object of its
    // own.
    if (!xp_SearchSlaveObjectInList(cls))
    {
        prvClose(pCtx);
        return XP_WARN_NOT_A_SLAVE;
    }
    // The wreck point of interest has no flag, so it is not checked for repetition and each one
    // adds to the slave count.
    U8* flag = cls == xp::C_LIGHTS   ? &m.isLightPresent
               : cls == xp::C_FOGSIG ? &m.isFogSignalPresent
               : cls == xp::C_TOPMAR ? &m.isTopMarkPresent
                                     : nullptr;
    // A second light, fog signal or topmark is not stored. It marks the group as not valid and
    // leaves the slave count alone, but its group flag still decides whether the group stays open.
    if (flag && *flag)
    {
        pCtx->sObjsInfo.sPointLayerData[n].isValidGroup = 0;
        if (!pCtx->sFeatureCtx.sFeatureRecordInfo.bGroupFlag) prvClose(pCtx);
        return XP_SUCCESS;
    }
    // Flag and count are set before the attributes are read. This holds up on failure because
    // prvDiscard resets the whole relation, which also means that an unreadable slave drops its
    // master.
    if (flag) *flag = 1;
    ++m.ucNoofSlaves;
    const ERRORCODE st = prvLoadObject(pMap, pCtx, d);
    if (GP_bIsError(st)) return prvDiscard(pCtx, st);
    prvAfterMember(pCtx);
    return st;
}

// The description is counted only after a successful load, so an error leaves the length of the
// list unchanged.
ERRORCODE xp_load_single_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx)
{
    const ERRORCODE st = xp_store_object_info(pMap, pCtx);
    if (GP_bIsError(st)) return st;
    prvClose(pCtx);
    return st;
}

// Fills the current description but does not close it; that is left to the caller. When the list
// is full the feature is ignored and success is returned.
ERRORCODE xp_store_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx)
{
    if (pCtx->sObjsInfo.iMaxLines >= XP_MAX_DESCRIPTIONS) return XP_SUCCESS;
    return prvLoadObject(pMap, pCtx, prvCurrent(pCtx));
}

ERRORCODE xp_load_object_info(MAPCONTEXT2* pMap, XP_OBJSLIST_CONTEXT* pCtx, SINT layerType)
{
    xp_Lock();
    // The destructor releases the lock on each way out of the function, including the returns
    // inside the loop.
    struct Unlock
    {
        ~Unlock() { xp_Unlock(); }
    } unlock;
    xp::State& s = xp::state();
    // A second round happens only after XP_WARN_NOT_A_SLAVE. The group has then been closed and
    // the state is idle, so the same feature is classified as a master or a single object, and
    // both of those paths return.
    for (;;)
    {
        if (pCtx->sObjsInfo.iMaxLines >= XP_MAX_DESCRIPTIONS) return XP_SUCCESS;
        // An open group survives between calls. A buoy with its group flag set leaves the state at
        // 2; a light without the flag is then added on the next call and closes the description.
        if (s.objectType == IDLE)
            s.objectType = xp_SearchMasterObjectInList(pCtx->sFeatureCtx.sFeatureRecordInfo.ucS57Type)
                               ? MASTER_DUE
                               : SINGLE_DUE;
        if (s.objectType == MASTER_DUE || s.objectType == GROUP_OPEN)
        {
            const ERRORCODE st = xp_load_masterslave_object_info(pMap, pCtx, layerType);
            if (st == XP_WARN_NOT_A_SLAVE) continue;
            return GP_bIsError(st) ? st : XP_SUCCESS;
        }
        const ERRORCODE st = xp_store_object_info(pMap, pCtx);
        if (GP_bIsError(st)) return prvDiscard(pCtx, st);
        prvClose(pCtx);
        return st;
    }
}

// To be called after the last feature: if that one still had its group flag set, no further
// feature comes to close the group, and without this step its description would not be counted.
ERRORCODE xp_close_object_info_list(XP_OBJSLIST_CONTEXT* pCtx)
{
    xp_Lock();
    if (xp::state().objectType == GROUP_OPEN && pCtx->sObjsInfo.iMaxLines < XP_MAX_DESCRIPTIONS &&
        prvCurrent(pCtx).iMaxLines > 0)
        prvClose(pCtx);
    xp::state().objectType = IDLE;
    xp_Unlock();
    return XP_SUCCESS;
}

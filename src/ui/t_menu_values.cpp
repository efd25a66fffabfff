// The menu task's values: stepping and the display strings of numbers and choices.
#include "ui/t_menu_priv.h"
#include "graphics/texts.h"
#include "graphics/u_wstring.h"
#include "system/h_database.h"
#include "system/language.h"
#include "system/u_convert.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
// ---- value stepping --------------------------------------------------------------------
namespace menu_task
{
// Step multiplier for a held key: counts up to 20 give 1, then it grows by one per count, so 21
// gives 2 and 30 gives 11.
U32 prvMultiplier(U32 count)
{
    return count > 19 ? count - 19 : 1;
}

// Formats other than float and unsigned are read as signed. A double holds each 32-bit integer
// exactly, so the detour loses nothing.
double prvUnitsAsDouble(DB_DATA_TYPE v, DATA_FORMAT f)
{
    if (f == DF_FLOAT) return v.fValue;
    if (f == DF_UNSIGNED32) return v.u32Value;
    return v.s32Value;
}

// Integers are cut towards zero, so 3.9 gives 3 and -2.7 gives -2, and a negative number becomes 0
// in the unsigned format.
DB_DATA_TYPE prvFromDouble(double d, DATA_FORMAT f)
{
    DB_DATA_TYPE v{};
    if (f == DF_FLOAT)
        v.fValue = (F32)d;
    else if (f == DF_UNSIGNED32)
        v.u32Value = (U32)(d < 0 ? 0 : std::trunc(d));
    else
        v.s32Value = (S32)std::trunc(d);
    return v;
}

// Turns the value in display units into the internal one, keeping the data format, so an integer
// result is cut to a whole number.
static void prvToStore(DATA_TYPE t, DB_DATA_TYPE* value, DB_DATA_TYPE units, DATA_FORMAT f, UNIT_TYPE u)
{
    *value = prvFromDouble(dConvertToInternal(prvUnitsAsDouble(units, f), t, u), f);
}
} // namespace menu_task

// Steps the value in display units and then derives the internal value from it, so the shown
// number moves in even steps whatever the conversion does. Returns FALSE when the value was not
// below the maximum; it is then set to the maximum.
BOOLEAN T_MENU_bIncrementValue(DATA_TYPE dataType, DB_DATA_TYPE* value, DB_DATA_TYPE* unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE maxValue,
                               DB_DATA_TYPE stepValue, U32 u32Count)
{
    const U32 m = prvMultiplier(u32Count);
    BOOLEAN bMoved = FALSE;
    if (dataFormat == DF_FLOAT)
    {
        const float step = stepValue.fValue, u = unitsValue->fValue, max = maxValue.fValue;
        if (u < max && step > 0)
        {
            // The value is first rounded to a multiple of the step, so an uneven value falls into
            // line: 2.3 with step 0.5 and multiplier 1 is 4.6 steps, rounded to 5, plus 1, giving
            // 3.0.
            float n = (float)((std::nearbyint(u / step) + m) * step);
            unitsValue->fValue = n > max ? max : n;
            bMoved = TRUE;
        }
        else
            unitsValue->fValue = max;
    }
    else if (dataFormat == DF_UNSIGNED32)
    {
        const U32 u = unitsValue->u32Value, max = maxValue.u32Value;
        if (u < max)
        {
            // The sum is formed in 64 bits so that it cannot wrap before it is compared with the
            // maximum.
            const U64 n = (U64)u + (U64)stepValue.u32Value * m;
            unitsValue->u32Value = n > max ? max : (U32)n;
            bMoved = TRUE;
        }
        else
            unitsValue->u32Value = max;
    }
    else
    {
        const S32 u = unitsValue->s32Value, max = maxValue.s32Value;
        if (u < max)
        {
            const S64 n = (S64)u + (S64)stepValue.s32Value * m;
            unitsValue->s32Value = n > max ? max : (S32)n;
            bMoved = TRUE;
        }
        else
            unitsValue->s32Value = max;
    }
    // Runs on the paths without a move too, so the internal value also follows when the display
    // value was merely set to the bound.
    prvToStore(dataType, value, *unitsValue, dataFormat, currentUnits);
    return bMoved;
}

// Mirror of T_MENU_bIncrementValue towards the minimum. maxValue serves only the unsigned case, to
// recognise a wrapped difference.
BOOLEAN T_MENU_bDecrementValue(DATA_TYPE dataType, DB_DATA_TYPE* value, DB_DATA_TYPE* unitsValue,
                               DATA_FORMAT dataFormat, UNIT_TYPE currentUnits, DB_DATA_TYPE minValue,
                               DB_DATA_TYPE maxValue, DB_DATA_TYPE stepValue, U32 u32Count)
{
    const U32 m = prvMultiplier(u32Count);
    BOOLEAN bMoved = FALSE;
    if (dataFormat == DF_FLOAT)
    {
        const float step = stepValue.fValue, u = unitsValue->fValue, min = minValue.fValue;
        if (u > min && step > 0)
        {
            // Rounds to a multiple of the step before subtracting: 2.3 with step 0.5 and
            // multiplier 1 gives 5 - 1 = 4 steps, which is 2.0.
            float n = (float)((std::nearbyint(u / step) - m) * step);
            unitsValue->fValue = n < min ? min : n;
            bMoved = TRUE;
        }
        else
            unitsValue->fValue = min;
    }
    else if (dataFormat == DF_UNSIGNED32)
    {
        const U32 u = unitsValue->u32Value, min = minValue.u32Value;
        if (u > min)
        {
            // A difference below the lower bound, or one that wraps past the upper, is the bound.
            const U32 n = u - stepValue.u32Value * m;
            // With u at 3 and a step of 5, n wraps to 4294967294. That is larger than u, so the
            // minimum is taken even when the maximum is too high to catch it.
            unitsValue->u32Value = (n < min || n > maxValue.u32Value || n > u) ? min : n;
            bMoved = TRUE;
        }
        else
            unitsValue->u32Value = min;
    }
    else
    {
        const S32 u = unitsValue->s32Value, min = minValue.s32Value;
        if (u > min)
        {
            const S64 n = (S64)u - (S64)stepValue.s32Value * m;
            unitsValue->s32Value = n < min ? min : (S32)n;
            bMoved = TRUE;
        }
        else
            unitsValue->s32Value = min;
    }
    prvToStore(dataType, value, *unitsValue, dataFormat, currentUnits);
    return bMoved;
}

// Chooses the step size for a range cut into three bands at lower and upper. A value exactly on a
// limit takes the step of the band it is moving into. Close to a limit the multiplier is also
// reset to 1 through m, so that an accelerated step does not jump far past it.
STEP_LEVEL T_MENU_eGetStepLevel(F32 v, F32 lower, F32 upper, U32* m, BOOLEAN bUp)
{
    const float fm = (float)*m;
    if (bUp)
    {
        if (v <= lower)
        {
            // With lower 10 and a multiplier of 4, values above 6 and up to 10 already get the
            // middle step with multiplier 1, while 5 keeps the first step and its multiplier.
            if (v > lower - fm)
            {
                *m = 1;
                return VAR_STEP_2;
            }
            return VAR_STEP_1;
        }
        if (v <= upper)
        {
            // With upper 100 and a multiplier of 4, the change to the third step begins at 80.
            if (v >= upper - 5 * fm)
            {
                *m = 1;
                return VAR_STEP_3;
            }
            return VAR_STEP_2;
        }
        return VAR_STEP_3;
    }
    if (v > upper)
    {
        // Going down, the margin is 10 multipliers wide: with upper 100 and a multiplier of 4,
        // values between 100 and 140 get the middle step.
        if (v < upper + 10 * fm)
        {
            *m = 1;
            return VAR_STEP_2;
        }
        return VAR_STEP_3;
    }
    if (v > lower)
    {
        // Both outcomes use the middle step; the difference is that near the lower limit the
        // multiplier drops to 1.
        if (v < lower + 5 * fm)
        {
            *m = 1;
            return VAR_STEP_2;
        }
        return VAR_STEP_2;
    }
    return VAR_STEP_1;
}

// ---- display values --------------------------------------------------------------------
namespace menu_task
{
// The number parameters of sliders, bars and numeric entries, seen through one record.
struct NUMBER_VIEW
{
    FOURCHARID id;
    // These point into the item's own parameters, so prvNumberBounds can fill them in through the
    // view. The view must not outlive the item.
    DB_DATA_TYPE *lo, *hi, *step;
    DB_TEXT_TABLE suffix, left, right;
    char *minString, *maxString;
    const MENU_LIMITS* limits;
    U8* precision;
    // Set for the slider controls, which alone get the frequency, time and Hidden treatment in
    // prvNumberString.
    bool slider;
};

// A control that is neither a progress bar nor a numeric entry is read as a slider, so callers
// must pass number items only.
static NUMBER_VIEW prvNumberView(menu_item* it)
{
    CONTROL_PARAMETERS& p = it->parameters;
    switch (it->control)
    {
    case M_PROGRESS_BAR:
    {
        M_PROGRESS_BAR_PARAMETERS& s = p.progress;
        return {s.FourCharId,     &s.lowerValue,   &s.upperValue,    &s.stepValue,
                s.valueStrSuffix, s.pCtrlTextLeft, s.pCtrlTextRight, s.minString,
                s.maxString,      s.pLimits,       &s.u8precision,   false};
    }
    case M_NUMERIC_ENTRY:
    {
        M_NUMERIC_ENTRY_PARAMETERS& s = p.numEntry;
        return {s.FourCharId,     &s.minValue, &s.maxValue, &s.stepValue, s.valueStrSuffix, s.pCtrlTextLeft,
                s.pCtrlTextRight, s.minString, s.maxString, s.pLimits,    &s.u8precision,   false};
    }
    default:
    {
        M_SLIDER_PARAMETERS& s = p.slider;
        return {s.FourCharId,     &s.minValue, &s.maxValue, &s.stepValue, s.valueStrSuffix, s.pCtrlTextLeft,
                s.pCtrlTextRight, s.minString, s.maxString, s.pLimits,    &s.u8precision,   true};
    }
    }
}

// The entry of a limits table for the unit; null when the table has none for it.
static const MENU_LIMITS* prvLimitsFor(const MENU_LIMITS* l, UNIT_TYPE u)
{
    // The U_NONE entry ends the table, so a search for U_NONE itself finds nothing and gives null.
    for (const MENU_LIMITS* p = l; p && p->Units != U_NONE; ++p)
        if (p->Units == u) return p;
    return nullptr;
}

// Unlike prvLimitsFor, a unit that is not in the table gets the first entry here; only a missing
// table gives null.
static const MENU_STEP_LEVELS* prvLevels(const MENU_STEP_LEVELS* l, UNIT_TYPE u)
{
    if (!l) return nullptr;
    for (const MENU_STEP_LEVELS* p = l; p->Units != U_NONE; ++p)
        if (p->Units == u) return p;
    return l;
}

// Decimals shown for a step: 0.5 gives 1, 0.25 2, 1.0 none, 0.125 three.
static U8 prvPrecision(F32 step)
{
    const int n = (int)(step * 1000);
    return n % 1000 == 0 ? 0 : n % 100 == 0 ? 1 : n % 10 == 0 ? 2 : 3;
}

const char* prvLangText(DB_TEXT_TABLE t)
{
    // A missing table gives null, and a text missing in the current language is replaced by entry
    // 0 of the table.
    if (!t) return nullptr;
    const char* s = t[nCurrentLanguage()];
    return s ? s : t[0];
}

static void prvPrintNumber(char* out, size_t size, DB_DATA_TYPE v, DATA_FORMAT f, U8 precision)
{
    if (f == DF_FLOAT)
    {
        U_MENU_vPrecisionFormat(out, v.fValue, precision);
        return;
    }
    char narrow[24];
    snprintf(narrow, sizeof narrow, "%d", f == DF_UNSIGNED32 ? (int)v.u32Value : (int)v.s32Value);
    U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
}

// The value text of a number item from its display value, bounds and texts.
void prvNumberString(menu_item* it)
{
    const NUMBER_VIEW n = prvNumberView(it);
    const int lang = nCurrentLanguage();
    const DATA_FORMAT f = it->dataFormat;
    char* out = it->value_string;
    const size_t size = sizeof it->value_string;
    memset(out, 0, size);
    const double v = prvUnitsAsDouble(it->unitsValue, f);
    const double lo = prvUnitsAsDouble(*n.lo, f), hi = prvUnitsAsDouble(*n.hi, f);
    DB_TEXT_TABLE endText = nullptr;
    // A value at or beyond a bound is shown as the bound, with that bound's end text if it has
    // one. Only unitsValue is changed; the internal value stays. When both bounds are equal, the
    // lower one wins.
    if (v <= lo)
        it->unitsValue = *n.lo, endText = n.left;
    else if (v >= hi)
        it->unitsValue = *n.hi, endText = n.right;
    const bool slider = n.slider;
    // The two frequency types are tested before the end texts, so a frequency slider still shows
    // its number at either end of the range.
    if (slider && it->DataType == D_FREQUENCY)
    {
        char narrow[24];
        snprintf(narrow, sizeof narrow, "%d ", (int)it->unitsValue.u32Value);
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
        U_WSTRING_vw_strncat(out, prvLangText(Freq_kHz), (U32)(size - 2 - U_WSTRING_u32w_strlen(out, FALSE)),
                             FALSE);
    }
    else if (slider && it->DataType == D_FREQUENCY_MHZ)
    {
        char narrow[24];
        snprintf(narrow, sizeof narrow, "%.3f ", (double)it->unitsValue.fValue);
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
        U_WSTRING_vw_strncat(out, prvLangText(Freq_MHz), (U32)(size - 2 - U_WSTRING_u32w_strlen(out, FALSE)),
                             FALSE);
    }
    else if (endText)
    {
        // An end text stands alone: no suffix, no unit.
        U_WSTRING_vw_strncpy(out, prvLangText(endText), (U32)(size - 2), FALSE);
        if (slider && n.suffix == Hidden) memset(out, 0, size);
        return;
    }
    else if (slider && it->DataType == D_TIME && v > lo && v < hi)
    {
        char narrow[24];
        const U32 t = it->unitsValue.u32Value;
        snprintf(narrow, sizeof narrow, "%u:%02u", (unsigned)(t / 60), (unsigned)(t % 60));
        U_WSTRING_vNarrow2Unicode(out, narrow, (U32)size);
    }
    else
        prvPrintNumber(out, size, it->unitsValue, f, *n.precision);
    // A suffix text in the current language takes precedence over the unit name. If it is missing
    // or empty, the name of the unit in it->units is appended.
    const char* tail = n.suffix && n.suffix[lang] ? n.suffix[lang] : nullptr;
    if (!tail || U_WSTRING_bIsStringNull(tail)) tail = H_DATABASE_pcUnitsString(it->units, (U32)lang);
    const U32 used = U_WSTRING_u32w_strlen(out, FALSE);
    if (tail && used + 2 < size) U_WSTRING_vw_strncat(out, tail, (U32)(size - 2 - used), FALSE);
    // A slider with the Hidden suffix shows no value at all, so whatever was composed above is
    // wiped.
    if (slider && n.suffix == Hidden) memset(out, 0, size);
}

// Bounds, step, precision and end strings of a number item in its display unit.
static void prvNumberBounds(menu_item* it)
{
    const NUMBER_VIEW n = prvNumberView(it);
    const DATA_FORMAT f = it->dataFormat;
    // The unit is settled before anything else here, as it selects the limits entry and the
    // conversion and later the unit name in the text.
    it->units = H_DATABASE_CurrentUnits(it->DataType);
    const MENU_LIMITS* l = prvLimitsFor(n.limits, it->units);
    if (!l && n.slider && it->DataType == D_DISTANCE)
    {
        // Short distances: metres for kilometres and metric nautical miles, else feet.
        it->units = it->units == U_KM || it->units == U_NAUT_MILES_M ? U_METRES : U_FEET;
        l = prvLimitsFor(n.limits, it->units);
    }
    // A unit the table does not name takes its first entry (a unit-less item's only one).
    if (!l) l = n.limits;
    // Converting waits until the unit is final: a distance slider may just have been switched to
    // metres or feet.
    it->unitsValue =
        prvFromDouble(dConvertFromInternal(prvUnitsAsDouble(it->value, f), it->DataType, it->units), f);
    // Without a limits table the item keeps the bounds, step and precision it already has, but its
    // display value is still updated.
    if (!l) return;
    *n.lo = prvFromDouble(l->fMinimum, f);
    *n.hi = prvFromDouble(l->fMaximum, f);
    *n.step = prvFromDouble(l->fIncrement, f);
    *n.precision = f == DF_FLOAT ? prvPrecision(l->fIncrement) : 0;
    prvPrintNumber(n.minString, sizeof it->parameters.slider.minString, *n.lo, f, *n.precision);
    prvPrintNumber(n.maxString, sizeof it->parameters.slider.maxString, *n.hi, f, *n.precision);
}
} // namespace menu_task

// Refreshes an item's value from the store and rebuilds the text for its row. Bounds come before
// the text, because prvNumberString compares the display value with them. bForce matters to
// sliders only, where it reads the store even while a key is repeating.
void T_MENU_vUpdateDisplayStrings(menu_item* it, BOOLEAN bForce)
{
    if (!it) return;
    CONTROL_PARAMETERS& p = it->parameters;
    switch (it->control)
    {
    case M_SLIDER:
    case M_SLIDER_IMMEDIATE:
    case M_SLIDER_VARIABLE_STEP:
    {
        M_SLIDER_PARAMETERS& s = p.slider;
        // While a held key steps the value, the store keeps the old one until the release.
        if (!S.s_repeatActive || bForce) (void)H_DATABASE_bFetch(s.FourCharId, &it->value, nullptr, nullptr);
        prvNumberBounds(it);
        // Looked up after prvNumberBounds, which sets the unit that selects the entry.
        if (const MENU_STEP_LEVELS* lv = prvLevels(s.pLevels, it->units))
        {
            s.accelStep1 = prvFromDouble(lv->fStep1, it->dataFormat);
            s.accelStep2 = prvFromDouble(lv->fStep2, it->dataFormat);
        }
        prvNumberString(it);
        break;
    }
    case M_PROGRESS_BAR:
    case M_NUMERIC_ENTRY:
    {
        BOOLEAN bValid = FALSE;
        DB_DATA_TYPE v{};
        // The value is read into a local first, so a failed or invalid read leaves the item with
        // its previous value and text.
        if (!H_DATABASE_bFetch(prvNumberView(it).id, &v, &bValid, nullptr) || !bValid) break;
        it->value = v;
        prvNumberBounds(it);
        prvNumberString(it);
        break;
    }
    case M_SELECTION_BOX:
    {
        M_SELECTION_BOX_PARAMETERS& s = p.selector;
        U32 v = 0;
        BOOLEAN bValid = FALSE;
        if (!H_DATABASE_bFetchU32(s.FourCharId, &v, &bValid, nullptr) || !bValid) break;
        it->value.u32Value = v;
        // A stored value that is not in the array leaves the selection at 0, so the first text is
        // shown although value holds the number from the store.
        s.CurSelection = 0;
        for (U32 i = 0; s.pSelectionValueArray && i < s.numberSelections; ++i)
            if (s.pSelectionValueArray[i] == v)
            {
                s.CurSelection = (U8)i;
                break;
            }
        if (s.pSelectionList && s.numberSelections > 0)
            U_WSTRING_vw_strncpy(it->value_string, prvLangText(s.pSelectionList[s.CurSelection]),
                                 sizeof it->value_string - 2, FALSE);
        else
            memset(it->value_string, 0, sizeof it->value_string);
        break;
    }
    case M_ACTION:
    case M_ACTION_HOT:
    case M_ACTION_EXT:
    case M_SUB_MENU:
    case M_SUB_MENU_HOT:
        memset(it->value_string, 0, sizeof it->value_string);
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        // The whole 64-bit field is cleared before the 32-bit state is written, so no old bits
        // remain. An item without a getCheck function reads as 0.
        it->unitsValue.u64Raw = 0;
        if (p.checkList.getCheck) it->unitsValue.u32Value = p.checkList.getCheck(p.checkList.context);
        break;
    default:
        break;
    }
}

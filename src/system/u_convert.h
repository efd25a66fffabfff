// Unit conversion: values are stored in one internal unit per data kind and converted to the
// chosen display unit when shown. The tables are filled once by Main before the tasks run and
// only read afterwards, so the conversions may be called from any thread.
#pragma once
#include "system/datadict.h"

void U_CONVERT_vInitialiseConversionUtility(void);
// The internal value of the kind in ToUnits (unchanged when ToUnits is the internal unit).
// Example: dConvertFromInternal(1852, D_DISTANCE, U_NAUT_MILES) == 1.
double dConvertFromInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE ToUnits);
// A value in FromUnits in the kind's internal unit.
double dConvertToInternal(double dValue, DATA_TYPE DataType, UNIT_TYPE FromUnits);
// Between two units of one quantity.
double dGenericConvert(double dValue, UNIT_TYPE From, UNIT_TYPE To);

// Speed task: water speed from the paddle wheel once a second and the trip log (distance,
// time, average speed) from GPS speed when there is a fix, else from water speed.
#pragma once
#include "info/t_nav_infobox.h"
#include "lsvc/l_types.h"

void T_SPEED_vSetDefaultSettings(BOOLEAN bForceFactoryDefaults);
// Menu action: trip distance and time back to 0.
void T_SPEED_vResetTripLog(void);
// One poll of the sensor and one step of the trip log (speed task only).
void T_SPEED_vPollSensor(void);
void T_SPEED_vMain(void);
// The trip-log data box (view task): trip time over trip distance and average speed, with its
// lower-left corner at *ppt; nothing while no trip speed exists.
NAV_INFOBOX_RENDERER IBRF_vRenderTripLogInfoBox;

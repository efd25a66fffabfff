// Background noise of a ping: the average and peak of its samples after the first 832 us.
#pragma once
#include "lsvc/l_types.h"
#include "sonar/h_ping.h"

// skip = 832 / sample period (0 for a period of 0), at most n - 1; over samples skip..n-1 of
// pu8RawSonarData: *pu8Max (when not null) = their maximum; returns their average (integer,
// at most 255). A ping without samples or without a line gives 0 and maximum 0.
U8 S_NOISE_u8Measure(const PING_DESCRIPTOR* pPing, U8* pu8Max);

// A built-in track of 1216 depth samples (position in decimal degrees, depth), served one after
// the other in an endless loop: a sample source that needs no transducer or file. No lock: one
// consumer at a time; every GetDpt moves every reader on.
#pragma once

// Writes all rows and starts the loop at row 0 (again when called again).
void vInitTestData(void);
// Latitude and longitude of the current row; the row does not change.
double GetLat(void);
double GetLong(void);
// Depth of the current row, then the next row (after the last, row 0). 0 before vInitTestData.
double GetDpt(void);
// Index of the last row: 1215 once filled, 0 before.
int GetTestDataCount(void);

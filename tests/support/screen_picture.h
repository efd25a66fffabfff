// The shown page of a running program on a host root, taken with tools/fbshot as a person
// takes it; each picture is kept under the test output as NAME.png.
#pragma once
#include "zuriderev/g_types.h"
#include "support/host_root.h"
#include <string>
#include <vector>

// The shown page, top row first (800 x 480), or empty when it cannot be taken.
std::vector<COLOR> ScreenPicture_vTake(const HostRoot& root, const std::string& name);
// Pixel (x, y) in logical coordinates (y up); 0 for an empty picture.
COLOR ScreenPicture_colAt(const std::vector<COLOR>& page, int x, int y);
// The pixels of colour c in the rectangle from (x0, y0) to (x1, y1), both included (logical).
int ScreenPicture_nCount(const std::vector<COLOR>& page, COLOR c, int x0, int y0, int x1, int y1);
// Takes pictures until (x, y) has colour c (about 10 s at most); the last picture.
std::vector<COLOR> ScreenPicture_vWaitFor(const HostRoot& root, const std::string& name, int x, int y,
                                          COLOR c);
// Colour index i of the standard palette.
COLOR ScreenPicture_colStandard(U32 u32Index);

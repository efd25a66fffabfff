// Golden images: a drawn surface compared pixel by pixel with a reference PNG kept with
// the tests. A missing reference fails; LORVAT_UPDATE_GOLDEN=1 (re)writes the references.
// On a mismatch the first differing pixel is reported and the drawn image is written to
// <build>/test-output/<name>.png.
#pragma once
#include "zuriderev/g_types.h"
#include <gtest/gtest.h>
#include <string>

// refDir is relative to the source tree, e.g. "tests/graphics/ref".
::testing::AssertionResult GoldenMatches(const BITMAP* pBitmap, const std::string& refDir,
                                         const std::string& name);
// The same for a raw top-row-first RGB565 picture.
::testing::AssertionResult GoldenMatchesPixels(const COLOR* pcolTopRow, U32 u32Width, U32 u32Height,
                                               U32 u32Stride, const std::string& refDir,
                                               const std::string& name);
// Where tests write their output files.
std::string TestOutputDir(void);

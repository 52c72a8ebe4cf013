#pragma once
// Pictures the tests draw, compared with the ones kept in tests/fixtures/<folder>. Software
// rendering can be off by a step in a channel, so pixels count as equal within a tolerance.
// QM_UPDATE_GOLDEN=1 writes the goldens from what was drawn; a mismatch leaves the picture
// drawn beside the test program as <name>.actual.png.
#include <gtest/gtest.h>

#include <string>

#include "platform/image/Image.h"

namespace qmtest {

struct GoldenTolerance {
    int channel = 3;          // largest difference of one channel that still counts as equal
    int differingPixels = 8;  // pixels allowed beyond that
};

::testing::AssertionResult MatchesGolden(const image::Image& drawn, const std::string& fixtureFolder,
                                         const std::string& name, GoldenTolerance tolerance = {});

}  // namespace qmtest

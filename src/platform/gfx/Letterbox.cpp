#include "platform/gfx/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace gfx {

ScreenRect LetterboxRect(int32_t sourceWidth, int32_t sourceHeight, int32_t windowWidth, int32_t windowHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return {};
    }
    // Compare the aspects in integers so that an exact fit never leaves a one-pixel bar.
    const int64_t wideness = int64_t{windowWidth} * sourceHeight - int64_t{windowHeight} * sourceWidth;
    ScreenRect box;
    if (wideness >= 0) {
        box.height = windowHeight;
        box.width = static_cast<int32_t>(
            std::lround(static_cast<double>(windowHeight) * sourceWidth / sourceHeight));
    } else {
        box.width = windowWidth;
        box.height = static_cast<int32_t>(
            std::lround(static_cast<double>(windowWidth) * sourceHeight / sourceWidth));
    }
    box.width = std::clamp(box.width, 1, windowWidth);
    box.height = std::clamp(box.height, 1, windowHeight);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

static int32_t MapAxis(int32_t position, int32_t boxStart, int32_t boxSize, int32_t sourceSize) {
    if (boxSize <= 0 || sourceSize <= 0) {
        return 0;
    }
    // The centre of the window pixel, scaled, rounded down: every back-buffer pixel gets the
    // window pixels that show it.
    const double scaled = (position - boxStart + 0.5) * sourceSize / boxSize;
    return std::clamp(static_cast<int32_t>(std::floor(scaled)), 0, sourceSize - 1);
}

PixelPoint WindowToBackBuffer(PixelPoint windowPoint, const ScreenRect& box, int32_t sourceWidth,
                              int32_t sourceHeight) {
    return {MapAxis(windowPoint.x, box.x, box.width, sourceWidth),
            MapAxis(windowPoint.y, box.y, box.height, sourceHeight)};
}

}  // namespace gfx

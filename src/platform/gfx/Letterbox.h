#pragma once
// Where the back buffer lands in a window of another size: scaled as large as fits with its
// aspect kept, centred, black bars on the two other sides. The window uses the same
// rectangle to map mouse positions back into back-buffer pixels.
#include <cstdint>

namespace gfx {

// In window pixels, top-left origin.
struct ScreenRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct PixelPoint {
    int32_t x = 0, y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// An empty rectangle when either size is not positive.
ScreenRect LetterboxRect(int32_t sourceWidth, int32_t sourceHeight, int32_t windowWidth, int32_t windowHeight);

// A window pixel as a back-buffer pixel, clamped into the back buffer (a point on a bar
// maps to the nearest edge).
PixelPoint WindowToBackBuffer(PixelPoint windowPoint, const ScreenRect& box, int32_t sourceWidth,
                              int32_t sourceHeight);

}  // namespace gfx

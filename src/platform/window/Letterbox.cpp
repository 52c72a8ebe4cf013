/*
 * Both directions place the picture with gfx::LetterboxRect at 1024x768, so they match
 * presentation. A box with no width passes coordinates through unchanged.
 */
#include "platform/window/Letterbox.h"

#include <cmath>

#include "platform/gfx/Letterbox.h"

namespace window {

GamePoint WindowToGame(int windowX, int windowY, int windowWidth, int windowHeight) {
    const gfx::ScreenRect box = gfx::LetterboxRect(kGameWidth, kGameHeight, windowWidth, windowHeight);
    // With no box, the window point is taken as the game point and counts as inside.
    if (box.width <= 0) return {windowX, windowY, true};
    const gfx::PixelPoint point = gfx::WindowToBackBuffer({windowX, windowY}, box, kGameWidth, kGameHeight);
    const bool inside =
        windowX >= box.x && windowX < box.x + box.width && windowY >= box.y && windowY < box.y + box.height;
    return {point.x, point.y, inside};
}

WindowPoint GameToWindow(int gameX, int gameY, int windowWidth, int windowHeight) {
    const gfx::ScreenRect box = gfx::LetterboxRect(kGameWidth, kGameHeight, windowWidth, windowHeight);
    if (box.width <= 0) return {gameX, gameY};
    const auto axis = [](int game, int origin, int extent, int gameExtent) {
        // Maps the pixel centre. With a box 2048 wide, game x 10 gives floor(10.5 * 2048 / 1024) =
        // 21, plus the box origin.
        return origin + static_cast<int>(std::floor((game + 0.5) * extent / gameExtent));
    };
    return {axis(gameX, box.x, box.width, kGameWidth), axis(gameY, box.y, box.height, kGameHeight)};
}

}  // namespace window

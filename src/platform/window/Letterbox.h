#pragma once
// The game always sees a 1024x768 screen; the window shows that picture scaled with its aspect
// kept and black bars around it. These functions carry points between window pixels and the
// game's space, consistently with how the picture is placed when it is presented.
namespace window {

constexpr int kGameWidth = 1024;
constexpr int kGameHeight = 768;

struct WindowPoint {
    int x = 0;
    int y = 0;
};

struct GamePoint {
    int x = 0;
    int y = 0;
    // False when the window point lies on a bar; the point is then clamped to the nearest edge.
    bool inside = true;
};

// A window pixel to the game pixel it shows. Pixel centres are mapped, so every game pixel
// that is at least one window pixel wide comes back from GameToWindow unchanged.
GamePoint WindowToGame(int windowX, int windowY, int windowWidth, int windowHeight);

// The window pixel nearest the centre of a game pixel (where a replay puts the pointer).
WindowPoint GameToWindow(int gameX, int gameY, int windowWidth, int windowHeight);

}  // namespace window

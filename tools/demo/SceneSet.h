#pragma once
// The sets of the demo's scenes: simple lit and textured boxes (floors, walls, a gate, doors,
// planters, a mirror frame) from which the generator paints each camera view's background
// with the game's own renderer, so that the characters the game draws through the same camera
// stand exactly on the painted floor. Pieces marked as foreground are painted a second time
// alone, over a transparent picture: the overlay drawn in front of the characters.
#include <memory>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Scene/Light.h"
#include "platform/math/Vector.h"
#include "render/Camera.h"

namespace gfx {
class Device;
}

namespace demo {

enum class Surface { Flagstones, Stone, Brick, Plaster, Planks, Wood, Iron, Soil, Leaves, Gilt, Glass, Rug, Books };

// A box standing on its base: its base centre, its size, and a turn about the vertical axis.
struct SetPiece {
    math::Vec3 base;
    math::Vec3 size;
    Surface surface = Surface::Stone;
    float turn = 0;
    bool foreground = false;  // also painted on the view's overlay
};

struct SceneSet {
    std::vector<SetPiece> pieces;
    std::vector<LightRecord> lights;
    Colour sky{20, 24, 40};
    float ambient = 0.35f;  // the light every surface gets
};

// Paints views of sets with one headless device (made on first use).
class SetPainter {
public:
    SetPainter();
    ~SetPainter();
    SetPainter(const SetPainter&) = delete;
    SetPainter& operator=(const SetPainter&) = delete;

    // The 1024 by 768 view through `camera`: every piece, lit by the set's lights.
    Canvas PaintBackground(const SceneSet& set, render::Camera3D camera);
    // Only the foreground pieces, everything else transparent.
    Canvas PaintForeground(const SceneSet& set, render::Camera3D camera);

private:
    Canvas Paint(const SceneSet& set, render::Camera3D& camera, bool foregroundOnly);

    struct Textures;
    std::unique_ptr<gfx::Device> device_;
    std::unique_ptr<Textures> textures_;
};

// Where a world point shows in the 1024 by 768 picture of `camera` (x right, y down).
math::Vec2 ScreenPoint(render::Camera3D camera, const math::Vec3& point);

}  // namespace demo

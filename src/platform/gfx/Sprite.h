#pragma once
// Batched 2D drawing in back-buffer pixels (top-left origin): textured or plain quads with
// colour modulation, optional source rectangles and an optional transform. Text, the dialog
// kit, 2D animations and fades draw through it. Begin saves the device state and sets up 2D
// drawing; End draws what is left and puts the state back. Quads are drawn in the order
// given; consecutive quads with the same texture go to the device as one draw.
#include <cstdint>
#include <vector>

#include "platform/gfx/State.h"
#include "platform/gfx/Types.h"
#include "platform/math/Matrix.h"

namespace gfx {

class Device;
class Texture;

// A rectangle in pixels with fractional edges.
struct RectF {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RectF&) const = default;
};

struct SpriteOptions {
    bool alphaBlend = true;  // source alpha over the target; off: quads replace what is there
    TextureFilter filter = TextureFilter::Linear;
};

class Sprite {
public:
    explicit Sprite(Device& device);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    bool Begin(const SpriteOptions& options = {});
    // Applied to every corner after placing it (row-vector matrix on (x, y, 0, 1) in pixels);
    // identity after Begin.
    void SetTransform(const math::Matrix& transform);
    // `source` (null: the whole texture) drawn at its own size with its top-left corner at
    // `position` - `center` (either may be null: origin).
    bool Draw(Texture* texture, const Rect* source, const math::Vec3* center, const math::Vec3* position,
              Color color);
    // `source` (null: the whole texture) stretched over `destination`; a null texture fills
    // the rectangle with the colour.
    bool DrawStretched(Texture* texture, const Rect* source, const RectF& destination, Color color);
    bool DrawSolidRect(const RectF& destination, Color color) {
        return DrawStretched(nullptr, nullptr, destination, color);
    }
    // Sends the batched quads to the device now.
    bool Flush();
    bool End();
    bool Active() const { return active_; }

private:
    struct Vertex {
        float x, y, z, rhw;
        Color color;
        float u, v;
    };
    bool AddQuad(Texture* texture, const RectF& corners, float u0, float v0, float u1, float v1, Color color);
    void ApplyDrawingState();

    Device& device_;
    bool active_ = false;
    SpriteOptions options_;
    DeviceState saved_;
    math::Matrix transform_ = math::Identity();
    Texture* batchTexture_ = nullptr;
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
};

}  // namespace gfx

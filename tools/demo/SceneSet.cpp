/*
 * Paints views of a set of textured boxes with a headless graphics device and reads each frame
 * back into a Canvas. Paint creates the device on first use and locks it. It clears to the sky
 * colour or to the key colour, applies the camera and the fixed drawing states, then draws each
 * piece as 36 vertices built by AddBox, using a texture that PaintSurface paints once per surface
 * and textures_ keeps. After the scene ends, the back buffer is copied pixel by pixel, and in the
 * foreground pass key-coloured pixels become transparent. ScreenPoint rebuilds the view and
 * projection from the camera's fields to map a world point to picture pixels.
 */
#include "SceneSet.h"

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/gfx/Device.h"
#include "platform/gfx/HeadlessContext.h"
#include "platform/image/Image.h"
#include "platform/math/Geometry.h"

namespace demo {

namespace {

// Paint reads the frame as rows of kWidth four-byte pixels, and ScreenPoint uses the same size as
// its viewport, so the two agree only while these stay in step.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTextureSize = 128;
constexpr float kTile = 120.0f;  // world units one texture repeat covers
// Clear colour of the foreground pass; read-back pixels exactly equal to it turn transparent, so a
// lit piece that happens to land on this exact colour would turn transparent too.
constexpr gfx::Color kKey = gfx::ColorXrgb(255, 0, 255);

// Vertex layout in the order kSetVertexFvf declares it: position, normal, then one pair of texture
// coordinates.
struct SetVertex {
    math::Vec3 position;
    math::Vec3 normal;
    float u, v;
};
constexpr uint32_t kSetVertexFvf = gfx::Fvf::Xyz | gfx::Fvf::Normal | gfx::Fvf::Tex1;

// A repeatable hash noise in 0..1, so the same set always paints the same picture.
float Noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps modulo 2^32, so any x, y and seed give a defined value; the result
    // keeps 16 bits and divides by 65535, so both 0 and 1 can come out.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Each pixel is mixed toward black by amount times its own noise, so amount bounds how dark any
// pixel gets and the same seed repeats the same pattern.
void Speckle(Canvas& canvas, Colour base, float amount, int seed) {
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            canvas.Blend(x, y, Mix(base, {0, 0, 0}, amount * Noise(x, y, seed)));
        }
    }
}

// Courses of blocks with mortar between them; every other course shifted by half a block.
void Courses(Canvas& canvas, Colour block, Colour mortar, int blockWidth, int courseHeight, int seed) {
    // Mortar first; each block is drawn over it inset by 2 pixels and 3 pixels short, leaving a
    // 3-pixel joint: for Brick a block at x=0 covers 2..30 and the next one starts at 34.
    canvas.FillRect(0, 0, kTextureSize, kTextureSize, mortar);
    for (int row = 0; row * courseHeight < kTextureSize; ++row) {
        // Odd courses start half a block to the left (x = -16 for Brick), so their first block is
        // partly off the texture and the joints alternate between courses.
        const int shift = row % 2 ? blockWidth / 2 : 0;
        for (int x = -shift; x < kTextureSize; x += blockWidth) {
            // The shade is keyed on the block's x and its course, so each block keeps one tone
            // across its whole face.
            const Colour shade = Mix(block, {0, 0, 0}, 0.25f * Noise(x, row, seed));
            canvas.FillRect(x + 2, row * courseHeight + 2, blockWidth - 3, courseHeight - 3, shade);
        }
    }
}

void Planks(Canvas& canvas, Colour wood, int plankWidth, int seed) {
    for (int x = 0; x < kTextureSize; ++x) {
        // Plank index of this column: with plankWidth 21, columns 0..20 are plank 0 and columns
        // 126..127 form a narrow plank 6.
        const int plank = x / plankWidth;
        const Colour base = Mix(wood, {0, 0, 0}, 0.2f * Noise(plank, 0, seed));
        for (int y = 0; y < kTextureSize; ++y) {
            const float grain = 0.12f * std::sin(y * 0.35f + plank * 2.0f + 3 * Noise(x, y / 8, seed));
            // Columns where x is a multiple of plankWidth get 0.5 more darkening, which draws the
            // seam; the grain depends on the plank, so neighbouring planks do not line up.
            canvas.Blend(x, y, Mix(base, {0, 0, 0}, 0.1f + grain + (x % plankWidth == 0 ? 0.5f : 0.0f)));
        }
    }
}

Canvas PaintSurface(Surface surface) {
    // Mid grey start; Speckle, Planks and Books draw onto it instead of filling first, and the
    // 1-pixel gaps between book spines stay this grey.
    Canvas canvas(kTextureSize, kTextureSize, {128, 128, 128});
    switch (surface) {
        case Surface::Flagstones: Courses(canvas, {150, 146, 136}, {70, 66, 60}, 64, 42, 1); break;
        case Surface::Stone: Courses(canvas, {128, 124, 116}, {84, 80, 74}, 48, 24, 2); break;
        case Surface::Brick: Courses(canvas, {150, 74, 54}, {190, 180, 164}, 32, 16, 3); break;
        case Surface::Plaster: Speckle(canvas, {214, 200, 172}, 0.08f, 4); break;
        case Surface::Planks: Planks(canvas, {150, 104, 64}, 21, 5); break;
        case Surface::Wood: Planks(canvas, {104, 66, 40}, 32, 6); break;
        case Surface::Iron: Speckle(canvas, {52, 56, 62}, 0.3f, 7); break;
        case Surface::Soil: Speckle(canvas, {86, 62, 42}, 0.45f, 8); break;
        case Surface::Leaves:
            canvas.FillRect(0, 0, kTextureSize, kTextureSize, {40, 78, 36});
            for (int i = 0; i < 90; ++i) {
                // 90 leaves with noise-chosen centres and radii from 4 to 10; each property reads
                // its own noise row (1 to 4), so position, size and colour vary independently.
                canvas.Disc(kTextureSize * Noise(i, 1, 9), kTextureSize * Noise(i, 2, 9), 4 + 6 * Noise(i, 3, 9),
                            Mix({62, 120, 52}, {24, 52, 26}, Noise(i, 4, 9)));
            }
            break;
        case Surface::Gilt: Speckle(canvas, {206, 168, 72}, 0.35f, 10); break;
        case Surface::Glass: canvas.VerticalGradient({120, 136, 150}, {58, 66, 80}); break;
        case Surface::Rug:
            canvas.FillRect(0, 0, kTextureSize, kTextureSize, {120, 36, 40});
            canvas.Frame(8, 8, kTextureSize - 16, kTextureSize - 16, 6, {200, 170, 90});
            break;
        case Surface::Books:
            // Spines 7 pixels wide every 8 pixels leave a 1-pixel gap; the 4-pixel shelf bars
            // every 32 pixels are drawn over them afterwards.
            for (int x = 0; x < kTextureSize; x += 8) {
                canvas.FillRect(x, 0, 7, kTextureSize, Mix({120, 40, 36}, {36, 60, 110}, Noise(x, 0, 11)));
            }
            for (int y = 0; y < kTextureSize; y += 32) canvas.FillRect(0, y, kTextureSize, 4, {80, 52, 30});
            break;
    }
    return canvas;
}

// The six faces of a piece, each two triangles, texture repeating every kTile units.
void AddBox(const SetPiece& piece, std::vector<SetVertex>& out) {
    // Half extents in x and z but the full height in y: the base sits at local y=0 and the top at
    // size.y, so a piece stands on piece.base instead of being centred on it.
    const math::Vec3 h{piece.size.x / 2, piece.size.y, piece.size.z / 2};
    // The turn and the move to piece.base are combined once, then applied to every corner and
    // normal.
    const math::Matrix place = math::RotationY(piece.turn) * math::Translation(piece.base);
    struct Face {
        math::Vec3 normal, origin, across, up;
        float width, height;
    };
    // Per face: the outward normal, the corner where a=b=0, the unit directions that a and b run
    // along, and the face's extent along each.
    const Face faces[] = {
        {{0, 0, -1}, {-h.x, 0, -h.z}, {1, 0, 0}, {0, 1, 0}, piece.size.x, piece.size.y},
        {{0, 0, 1}, {h.x, 0, h.z}, {-1, 0, 0}, {0, 1, 0}, piece.size.x, piece.size.y},
        {{-1, 0, 0}, {-h.x, 0, h.z}, {0, 0, -1}, {0, 1, 0}, piece.size.z, piece.size.y},
        {{1, 0, 0}, {h.x, 0, -h.z}, {0, 0, 1}, {0, 1, 0}, piece.size.z, piece.size.y},
        {{0, 1, 0}, {-h.x, h.y, -h.z}, {1, 0, 0}, {0, 0, 1}, piece.size.x, piece.size.z},
        {{0, -1, 0}, {-h.x, 0, h.z}, {1, 0, 0}, {0, 0, -1}, piece.size.x, piece.size.z},
    };
    for (const Face& f : faces) {
        const auto corner = [&](float a, float b) {
            // On a 240-wide wall, corner(1, b) lies 240 units along across and gets u = 240/120 =
            // 2, so the texture repeats twice; v uses 1-b, so v is 0 at the face's top edge.
            const math::Vec3 local = f.origin + f.across * (a * f.width) + f.up * (b * f.height);
            return SetVertex{math::TransformCoord(local, place), math::TransformNormal(f.normal, place),
                             a * f.width / kTile, (1 - b) * f.height / kTile};
        };
        const SetVertex quad[4] = {corner(0, 0), corner(0, 1), corner(1, 1), corner(1, 0)};
        // The triangles 0-1-2 and 0-2-3 share the 0-2 diagonal; culling is off in
        // SetDrawingStates, so their winding does not decide what is seen.
        for (int index : {0, 1, 2, 0, 2, 3}) out.push_back(quad[index]);
    }
}

// Wraps the canvas's RGBA bytes as a single image level, the form CreateTextureFromImage is given
// in Paint.
image::Image ImageOf(const Canvas& canvas) {
    image::Image picture;
    picture.width = canvas.width();
    picture.height = canvas.height();
    picture.levels.push_back({canvas.width(), canvas.height(), canvas.rgba()});
    return picture;
}

// States for lit, textured, opaque, depth-tested boxes: the texture is multiplied by the diffuse
// lighting, the material is white so only the lights tint it, and only stage 0 is used.
void SetDrawingStates(gfx::Device& device, const SceneSet& set) {
    using gfx::RenderState;
    device.SetRenderState(RenderState::Lighting, 1u);
    device.SetRenderState(RenderState::ColorVertex, 0u);
    device.SetRenderState(RenderState::NormalizeNormals, 1u);
    // The default ambient of 0.35 gives grey level 89 once 89.25 is truncated.
    const uint32_t ambient = static_cast<uint32_t>(set.ambient * 255);
    device.SetRenderState(RenderState::Ambient, gfx::ColorXrgb(ambient, ambient, ambient));
    device.SetRenderState(RenderState::ZEnable, gfx::ZBufferType::True);
    device.SetRenderState(RenderState::ZWriteEnable, 1u);
    device.SetRenderState(RenderState::CullMode, gfx::Cull::None);
    device.SetRenderState(RenderState::AlphaBlendEnable, 0u);
    gfx::Material material;
    material.diffuse = material.ambient = {1, 1, 1, 1};
    device.SetMaterial(material);
    device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetTextureStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetTextureStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg1);
    device.SetTextureStageState(1, gfx::StageState::ColorOp, gfx::TextureOp::Disable);
    for (auto state : {gfx::SamplerState::MinFilter, gfx::SamplerState::MagFilter, gfx::SamplerState::MipFilter}) {
        device.SetSamplerState(0, state, gfx::TextureFilter::Linear);
    }
    for (uint32_t i = 0; i < set.lights.size(); ++i) {
        device.SetLight(i, set.lights[i].light);
        device.LightEnable(i, true);
    }
    // Lights from the set's count up to kMaxActiveLights are switched off explicitly, so only the
    // set's own lights shine on the pieces.
    for (uint32_t i = static_cast<uint32_t>(set.lights.size()); i < gfx::kMaxActiveLights; ++i) device.LightEnable(i, false);
}

}  // namespace

// One texture per surface, made on this painter's device the first time a piece uses it and reused
// by every later paint.
struct SetPainter::Textures {
    std::map<Surface, std::unique_ptr<gfx::Texture>> bySurface;
};

SetPainter::SetPainter() : textures_(std::make_unique<Textures>()) {}

// Textures are released before the device that created them.
SetPainter::~SetPainter() {
    textures_.reset();
    device_.reset();
}

Canvas SetPainter::PaintBackground(const SceneSet& set, render::Camera3D camera) { return Paint(set, camera, false); }

Canvas SetPainter::PaintForeground(const SceneSet& set, render::Camera3D camera) { return Paint(set, camera, true); }

// PaintBackground and PaintForeground take the camera by value, so whatever Apply does to it stays
// in their copy.
Canvas SetPainter::Paint(const SceneSet& set, render::Camera3D& camera, bool foregroundOnly) {
    if (!device_) {
        device_ = gfx::CreateHeadlessGlDevice();
        // The device is made once and kept; if creation fails, device_ stays empty and the next
        // Paint tries again.
        if (!device_) throw std::runtime_error("no OpenGL device to paint the scene backgrounds with");
    }
    gfx::Device& device = *device_;
    // The lock is held through drawing and readback, so nothing else locking the same device mutex
    // can draw between BeginScene and ReadBackBuffer.
    std::lock_guard lock(device.Mutex());
    device.ResetState();
    device.BeginScene();
    const gfx::Color clear = foregroundOnly ? kKey : gfx::ColorXrgb(set.sky.r, set.sky.g, set.sky.b);
    device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer, clear, 1.0f, 0);
    camera.Apply(device);
    // AddBox already puts every vertex in world space, so the world transform stays identity.
    device.SetTransform(gfx::TransformState::World, math::Identity());
    SetDrawingStates(device, set);
    device.SetFVF(kSetVertexFvf);
    for (const SetPiece& piece : set.pieces) {
        if (foregroundOnly && !piece.foreground) continue;
        // operator[] inserts an empty slot the first time a surface is seen; the texture is
        // painted and uploaded only while that slot is empty.
        auto& texture = textures_->bySurface[piece.surface];
        if (!texture) texture = device.CreateTextureFromImage(ImageOf(PaintSurface(piece.surface)));
        device.SetTexture(0, texture.get());
        std::vector<SetVertex> vertices;
        AddBox(piece, vertices);
        // Triangle count: the 36 vertices of a box give 12 triangles.
        device.DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, static_cast<uint32_t>(vertices.size() / 3),
                               vertices.data(), sizeof(SetVertex));
    }
    device.EndScene();
    const auto frame = device.ReadBackBuffer();
    if (!frame) throw std::runtime_error("cannot read the painted scene back");
    Canvas canvas(kWidth, kHeight);
    const auto& pixels = frame->levels[0].data;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Four bytes per pixel in rows of kWidth, read as red, green, blue: pixel (3, 2)
            // starts at byte (2*1024+3)*4 = 8204.
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Only the foreground pass keys the colour out; in the background pass a magenta pixel
            // stays opaque.
            const bool keyed = foregroundOnly && p[0] == 255 && p[1] == 0 && p[2] == 255;
            canvas.FillRect(x, y, 1, 1, keyed ? Colour{0, 0, 0, 0} : Colour{p[0], p[1], p[2], 255});
        }
    }
    return canvas;
}

// camera arrives as a copy, so forcing kAspect here leaves the caller's camera unchanged.
math::Vec2 ScreenPoint(render::Camera3D camera, const math::Vec3& point) {
    camera.aspect = render::Camera3D::kAspect;
    const math::Matrix view = math::LookAtLH(camera.eye, camera.lookAt, camera.up);
    const math::Matrix projection = math::PerspectiveFovLH(camera.fov, camera.aspect, camera.nearPlane, camera.farPlane);
    // The viewport covers the whole 1024 by 768 picture with depth 0..1 and an identity world, so
    // x and y come out in picture pixels with y growing downward.
    const math::Vec3 screen = math::Project(point, {0, 0, kWidth, kHeight, 0, 1}, projection, view, math::Identity());
    return {screen.x, screen.y};
}

}  // namespace demo

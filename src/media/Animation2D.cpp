// Playing and drawing one animation, and the quads its frames are drawn with.
#include "media/Animation2D.h"

#include <mutex>
#include <utility>

#include "app/state/GameState.h"
#include "media/ImageCache.h"
#include "platform/gfx/Device.h"
#include "platform/math/Geometry.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "render/Camera.h"

std::atomic<bool> g_Drawing2D{false};

namespace {

constexpr gfx::Color kOpaqueWhite = 0xFFFFFFFF;
constexpr float kScreenDepth = 1.0f;

// A reset clears the flag, so a scope left open cannot keep depth testing off after a reset.
const ResetRegistration kDrawing2DReset([] { g_Drawing2D = false; });

struct Evaluators {
    ExpressionEvaluator clue;
    ExpressionEvaluator item;
};

// The static inside the function is built on first use, so the evaluators exist whenever a setter
// or check first runs.
Evaluators& InstalledEvaluators() {
    static Evaluators evaluators;
    return evaluators;
}

// An empty expression holds. So does any expression while no evaluator is installed.
bool Holds(const ExpressionEvaluator& evaluator, const std::string& expression) {
    return expression.empty() || !evaluator || evaluator(expression);
}

// Asks whether `frame` has been waited for long enough since the last change; when it has,
// the change happens now.
bool FrameDue(const AnimFrame& frame, Animation2D& animation) {
    const uint32_t now = platform::TimeMs();
    // The time since the last switch is compared with the frame's duration in milliseconds. With
    // duration 100 and lastSwitch 1000, now 1099 gives 99, which is not due, and now 1100 is due.
    if (frame.duration > static_cast<float>(now - animation.lastSwitch)) return false;
    // Being due restarts the timing, so each frame is timed from the moment of the last switch.
    animation.lastSwitch = now;
    return true;
}

bool IsValid(const AnimFrame* frame) { return frame != nullptr && frame->valid != 0; }

// Moves to the next frame when it is due. False when there is no next frame.
bool AdvanceIfDue(Animation2D& animation) {
    // The duration of the next frame, not the current one, decides when the move happens.
    const AnimFrame* next = FrameAt(animation, animation.current + 1);
    if (!IsValid(next)) return false;
    if (FrameDue(*next, animation)) ++animation.current;
    return true;
}

// The four corners with the texture coordinates every placement shares.
LayerQuad TexturedQuad(const AnimFrame& frame, const std::array<math::Vec3, 4>& corners) {
    // The corners go top-left, top-right, bottom-right, bottom-left, the same order every caller
    // uses for `corners`.
    const std::array<std::pair<float, float>, 4> uv = {
        {{frame.uLeft, frame.vTop}, {frame.uRight, frame.vTop}, {frame.uRight, frame.vBottom},
         {frame.uLeft, frame.vBottom}}};
    LayerQuad quad;
    for (size_t i = 0; i < quad.size(); ++i) {
        quad[i] = {corners[i].x, corners[i].y, corners[i].z, kOpaqueWhite, uv[i].first, uv[i].second};
    }
    return quad;
}

LayerQuad QuadFromKeptCorners(const AnimFrame& frame) {
    std::array<math::Vec3, 4> corners;
    for (size_t i = 0; i < corners.size(); ++i) {
        // screenRect holds three floats per corner, x y z, twelve in all, written by KeepCorners
        // below.
        corners[i] = {frame.screenRect[i * 3], frame.screenRect[i * 3 + 1], frame.screenRect[i * 3 + 2]};
    }
    return TexturedQuad(frame, corners);
}

void KeepCorners(AnimFrame& frame, const LayerQuad& quad) {
    for (size_t i = 0; i < quad.size(); ++i) {
        frame.screenRect[i * 3] = quad[i].x;
        frame.screenRect[i * 3 + 1] = quad[i].y;
        frame.screenRect[i * 3 + 2] = quad[i].z;
    }
}

float ScreenWidth() {
    // Without a device, the 2D camera's fixed size stands in for the back buffer.
    return g_pDevice != nullptr ? static_cast<float>(g_pDevice->BackBufferWidth()) : render::Camera2D::kWidth;
}

float ScreenHeight() {
    return g_pDevice != nullptr ? static_cast<float>(g_pDevice->BackBufferHeight()) : render::Camera2D::kHeight;
}

// A negative imageIndex means the frame has no picture.
bool HasPicture(const AnimFrame& frame) { return frame.valid != 0 && frame.imageIndex >= 0; }

void SetQuad(AnimFrame& frame, const LayerQuad& quad) {
    auto lock = LockCaches();
    // The old buffer is dropped first. Without a device the frame is left with no quad.
    frame.quad.reset();
    if (g_pDevice != nullptr) frame.quad = CreateLayerQuadBuffer(*g_pDevice, quad);
}

void SetAnimationStates(gfx::Device& device) {
    using gfx::RenderState;
    using gfx::StageState;
    using gfx::TextureOp;
    namespace Arg = gfx::TextureArg;
    SetLayerDrawingStates(device);
    // Screen layers ignore depth: while g_Drawing2D is set, the depth test and depth writes are
    // off.
    const uint32_t depth = g_Drawing2D ? 0u : 1u;
    device.SetRenderState(RenderState::ZEnable, depth);
    device.SetRenderState(RenderState::ZWriteEnable, depth);
    device.SetRenderState(RenderState::AlphaTestEnable, 0u);
    device.SetRenderState(RenderState::BlendOp, gfx::BlendOp::Add);
    for (const StageState op : {StageState::ColorOp, StageState::AlphaOp}) {
        // Stage 0 multiplies the texture by the vertex colour, which TexturedQuad sets to opaque
        // white, so the texture shows as it is. Stage 1 is off and its texture is unbound below.
        device.SetTextureStageState(0, op, TextureOp::Modulate);
        device.SetTextureStageState(1, op, TextureOp::Disable);
    }
    for (const StageState arg1 : {StageState::ColorArg1, StageState::AlphaArg1}) {
        device.SetTextureStageState(0, arg1, Arg::Texture);
    }
    for (const StageState arg2 : {StageState::ColorArg2, StageState::AlphaArg2}) {
        device.SetTextureStageState(0, arg2, Arg::Diffuse);
    }
    device.SetTexture(1, nullptr);
}

}  // namespace

// ---- Conditions ----------------------------------------------------------------------------------

ExpressionEvaluator SetClueConditionEvaluator(ExpressionEvaluator evaluator) {
    // std::exchange installs the new evaluator and hands back the one it replaces.
    return std::exchange(InstalledEvaluators().clue, std::move(evaluator));
}

ExpressionEvaluator SetItemConditionEvaluator(ExpressionEvaluator evaluator) {
    return std::exchange(InstalledEvaluators().item, std::move(evaluator));
}

bool AnimationConditionsHold(const Animation2D& animation) {
    return Holds(InstalledEvaluators().clue, animation.clueCondition) &&
           Holds(InstalledEvaluators().item, animation.itemCondition);
}

// ---- Playing -----------------------------------------------------------------------------------

const AnimFrame* FrameAt(const Animation2D& animation, int index) {
    if (index < 0 || static_cast<size_t>(index) >= animation.frames.size()) return nullptr;
    return &animation.frames[static_cast<size_t>(index)];
}

const AnimFrame* UpdateAnimation(Animation2D& animation) {
    if (!AnimationConditionsHold(animation)) return nullptr;
    // A stopped animation is not advanced: it shows its current frame only when that frame is
    // valid and the animation is visible.
    if (animation.playing == 0) {
        const AnimFrame* frame = FrameAt(animation, animation.current);
        return IsValid(frame) && animation.visible != 0 ? frame : nullptr;
    }
    switch (animation.playMode) {
        case Animation2D::kPlayOnce:
            // Play once stops on the last frame and keeps showing it.
            if (!AdvanceIfDue(animation)) animation.playing = 0;
            break;
        case Animation2D::kPlayOnceThenHide:
            // After the last frame, the first frame's duration is waited before hiding. Example:
            // two frames of 100 ms started at 0. At 100 it moves to frame 1. At 200 there is no
            // next frame, 100 ms have passed since the switch, so the animation hides and rewinds.
            if (!AdvanceIfDue(animation) && IsValid(FrameAt(animation, 0)) && FrameDue(animation.frames[0], animation)) {
                animation.visible = 0;
                animation.current = 0;
                animation.playing = 0;
                return nullptr;
            }
            break;
        case Animation2D::kLoop:
            // Looping waits the first frame's duration after the last frame and then goes back to
            // frame 0.
            if (!AdvanceIfDue(animation) && IsValid(FrameAt(animation, 0)) &&
                FrameDue(animation.frames[0], animation)) {
                animation.current = 0;
            }
            break;
        default: break;
    }
    // While it is playing, `visible` is not checked: the current frame is returned whenever it is
    // valid.
    const AnimFrame* frame = FrameAt(animation, animation.current);
    return IsValid(frame) ? frame : nullptr;
}

void DrawAnimationFrame(gfx::Device& device, const Animation2D& animation, const AnimFrame& frame) {
    // The loading screen's thread draws while the main thread adds pictures: the cache is read
    // under the device lock, as it is changed.
    std::lock_guard lock(device.Mutex());
    gfx::Texture* texture = ImageTexture(frame.imageIndex);
    // This check comes after the lock, so the texture lookup is made under the device lock even
    // when nothing is drawn.
    if (!frame.quad || texture == nullptr) return;
    SetAnimationStates(device);
    // The animation's offset is applied as a world translation, so moving an animation needs no
    // new quads.
    device.SetTransform(gfx::TransformState::World, math::Translation(animation.offsetX, animation.offsetY, 0));
    device.SetTexture(0, texture);
    DrawLayerQuad(device, *frame.quad);
}

void UpdateAndDrawAnimation(Animation2D& animation, gfx::Device& device) {
    if (const AnimFrame* frame = UpdateAnimation(animation)) DrawAnimationFrame(device, animation, *frame);
}

void StartAnimation(Animation2D& animation) {
    animation.visible = 1;
    animation.playing = 1;
    // Timing starts now, so the first frame lasts its full duration.
    animation.lastSwitch = platform::TimeMs();
    animation.current = 0;
}

void StartAllAnimations(AnimationSet& set) {
    for (Animation2D& animation : set.animations) StartAnimation(animation);
}

void RewindAllAnimations(AnimationSet& set) {
    const uint32_t now = platform::TimeMs();
    for (Animation2D& animation : set.animations) {
        animation.current = 0;
        animation.lastSwitch = now;
    }
}

Animation2D* PlayOnlyAnimation(AnimationSet& set, int index) {
    // Everything is stopped and hidden first, so an index outside the set leaves the whole set
    // stopped.
    for (Animation2D& animation : set.animations) animation.playing = animation.visible = 0;
    if (index < 0 || index >= set.count()) return nullptr;
    Animation2D& chosen = set.animations[static_cast<size_t>(index)];
    // `current` and `lastSwitch` are left as they are, so the chosen animation carries on from
    // where it was.
    chosen.playing = chosen.visible = 1;
    return &chosen;
}

void ResizeAnimation(Animation2D& animation, int width, int height) {
    animation.width = width;
    animation.height = height;
    for (AnimFrame& frame : animation.frames) {
        frame.width = width;
        frame.height = height;
        // Every frame is marked screen-placed, so the rebuild below uses the screen rule even for
        // frames that had scene placement.
        frame.screenPlaced = 1;
    }
    RebuildQuads(animation);
}

// ---- Quads ------------------------------------------------------------------------------------------

LayerQuad ScreenQuad(const AnimFrame& frame, float screenWidth, float screenHeight) {
    // The 2D camera's origin is the screen centre, with y up. Example on 800x600 with x 100, y -50
    // and size 200x100: left -300, right -100, top 250, bottom 150.
    const float left = frame.x - screenWidth / 2;
    const float right = left + static_cast<float>(frame.width);
    const float top = screenHeight / 2 + frame.y;
    const float bottom = top - static_cast<float>(frame.height);
    return TexturedQuad(frame, {{{left, top, kScreenDepth},
                                 {right, top, kScreenDepth},
                                 {right, bottom, kScreenDepth},
                                 {left, bottom, kScreenDepth}}});
}

std::optional<LayerQuad> SceneQuad(const AnimFrame& frame, const AnimationView& view, float screenWidth,
                                   float screenHeight) {
    const math::Vec3 toAnchor = frame.anchor - view.eye;
    // depth is the distance to the anchor along the look direction, length times cosine. Written
    // as `!(depth > 0)`, the check also turns away a NaN.
    const float depth = math::Length(toAnchor) * math::Dot(view.lookDirection, math::Normalize(toAnchor));
    if (!(depth > 0)) return std::nullopt;
    // The plane lies at the anchor's depth and is square to the view direction, so every corner
    // lands at that one depth.
    const math::Plane plane = math::PlaneFromPointNormal(view.eye + view.lookDirection * depth, view.lookDirection);
    const math::Viewport viewport{0, 0, static_cast<uint32_t>(screenWidth), static_cast<uint32_t>(screenHeight), 0, 1};
    // Pixel rows run down, so frame.y is negated. This covers the same pixels as ScreenQuad, whose
    // top h/2 + y lies at pixel row -y.
    const float left = frame.x, top = -frame.y;
    const float right = left + static_cast<float>(frame.width), bottom = top + static_cast<float>(frame.height);
    const std::array<math::Vec2, 4> pixels = {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    std::array<math::Vec3, 4> corners;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const std::optional<math::Ray> ray =
            math::PickRay(pixels[i].x, pixels[i].y, viewport, view.projection, view.view);
        if (!ray) return std::nullopt;
        // The ray is given to the plane test as the line through its origin and one step along its
        // direction.
        const std::optional<math::Vec3> hit = math::PlaneIntersectLine(plane, ray->origin, ray->origin + ray->direction);
        if (!hit) return std::nullopt;
        corners[i] = *hit;
    }
    return TexturedQuad(frame, corners);
}

void RebuildQuads(Animation2D& animation) {
    for (AnimFrame& frame : animation.frames) {
        if (!HasPicture(frame)) continue;
        // Screen-placed frames are rebuilt for the current back buffer size. Scene-placed frames
        // reuse the world corners KeepCorners stored, with no view needed.
        SetQuad(frame, frame.screenPlaced != 0 ? ScreenQuad(frame, ScreenWidth(), ScreenHeight())
                                               : QuadFromKeptCorners(frame));
    }
}

void ReleaseQuads(Animation2D& animation) {
    // Caches are locked so the quads are not released while they are being read.
    auto lock = LockCaches();
    for (AnimFrame& frame : animation.frames) frame.quad.reset();
}

void PlaceFrame(AnimFrame& frame, const std::optional<AnimationView>& view) {
    // The old quad is dropped first, so a frame that cannot be placed ends up with no quad.
    frame.quad.reset();
    if (!HasPicture(frame)) return;
    if (!view) {
        frame.screenPlaced = 1;
        SetQuad(frame, ScreenQuad(frame, ScreenWidth(), ScreenHeight()));
        return;
    }
    frame.screenPlaced = 0;
    const std::optional<LayerQuad> quad = SceneQuad(frame, *view, ScreenWidth(), ScreenHeight());
    if (!quad) {
        platform::LogWarning("Animation2D: the frame \"" + frame.caption +
                             "\" has its anchor on or behind the camera's eye and is not placed");
        return;
    }
    // The world corners are stored so RebuildQuads can make this quad again after the device comes
    // back, without the view.
    KeepCorners(frame, *quad);
    SetQuad(frame, *quad);
}

AnimationView MakeAnimationView(const render::Camera3D& camera) {
    AnimationView view;
    view.eye = camera.eye;
    // The direction is normalised, which AnimationView expects of lookDirection and SceneQuad's
    // depth depends on.
    view.lookDirection = math::Normalize(camera.lookAt - camera.eye);
    view.view = math::LookAtLH(camera.eye, camera.lookAt, camera.up);
    view.projection =
        math::PerspectiveFovLH(camera.fov, render::Camera3D::kAspect, camera.nearPlane, camera.farPlane);
    return view;
}

/*
 * Builds the black full-screen quad and runs the game's one fade over it. FadeOut and FadeIn only
 * set mode_, total_ and current_ under mutex_. Each frame, UpdateAndDrawFade holds the device lock
 * and calls Advance, which moves current_ toward total_ or toward 0 and derives alpha_. It then
 * makes the quad if it is missing, rewrites the vertex colours when the alpha has changed, and
 * draws with the device state saved and restored. FadeState turns the same fields into the 0 to 5
 * codes that callers and the "fade" replay condition poll. Wherever both locks are held, the
 * device lock is taken first.
 */
#include "media/Fade.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"
#include "platform/window/ReplayConditions.h"
#include "render/Camera.h"

namespace {

// Fade units: 1 ms is 100 units, so FadeOut(500) gives total_ 50000, and a 0.016 s frame advances
// it by 1600.
constexpr double kUnitsPerSecond = 100000.0;
constexpr int64_t kUnitsPerMillisecond = 100;

// Frame times never run backwards, whatever a clock says.
int64_t UnitsOf(double seconds) { return std::max<int64_t>(std::llround(seconds * kUnitsPerSecond), 0); }

// The quad covering the 2D camera's whole view, black with no alpha yet.
LayerQuad ScreenQuad(float width, float height) {
    // The quad is centred on the origin and spans the whole back buffer. Its vertices run
    // top-left, top-right, bottom-right, bottom-left, with texture coordinates 0 to 1, in the
    // order the triangle fan in DrawLayerQuad needs.
    const float halfW = width / 2, halfH = height / 2;
    return {{{-halfW, halfH, 0, 0, 0, 0},
             {halfW, halfH, 0, 0, 1, 0},
             {halfW, -halfH, 0, 0, 1, 1},
             {-halfW, -halfH, 0, 0, 0, 1}}};
}

}  // namespace

// ---- Layer quads ---------------------------------------------------------------------------

std::unique_ptr<gfx::VertexBuffer> CreateLayerQuadBuffer(gfx::Device& device, const LayerQuad& quad) {
    std::unique_ptr<gfx::VertexBuffer> buffer = device.CreateVertexBuffer(sizeof(LayerQuad));
    // A buffer that was made but could not be filled is dropped, so callers only ever get null or
    // a complete quad.
    if (buffer && !buffer->Write(0, std::span(reinterpret_cast<const uint8_t*>(quad.data()), sizeof(LayerQuad)))) {
        buffer.reset();
    }
    return buffer;
}

void SetLayerDrawingStates(gfx::Device& device) {
    using gfx::RenderState;
    device.SetRenderState(RenderState::Lighting, 0u);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1u);
    device.SetRenderState(RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    device.SetRenderState(RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    device.SetRenderState(RenderState::ZEnable, gfx::ZBufferType::False);
    device.SetRenderState(RenderState::ZWriteEnable, 0u);
}

bool DrawLayerQuad(gfx::Device& device, gfx::VertexBuffer& quad) {
    // The && chain stops at the first call that fails, and nothing is drawn after it.
    return device.SetFVF(kLayerVertexFvf) && device.SetStreamSource(0, &quad, 0, sizeof(LayerVertex)) &&
           device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
}

// ---- The fade --------------------------------------------------------------------------------

CFade::CFade() = default;

CFade::~CFade() = default;

bool CFade::Create(gfx::Device& device) {
    std::lock_guard deviceLock(device.Mutex());
    std::unique_ptr<gfx::VertexBuffer> quad = CreateLayerQuadBuffer(
        device, ScreenQuad(static_cast<float>(device.BackBufferWidth()), static_cast<float>(device.BackBufferHeight())));
    if (!quad) {
        platform::LogError("CFade: the fade layer's vertex buffer could not be made");
        return false;
    }
    std::unique_ptr<gfx::VertexBuffer> previous;  // released after the fade's lock, see Release
    {
        std::lock_guard lock(mutex_);
        previous = std::exchange(quad_, std::move(quad));
        // The new quad's vertices all have colour 0, so any nonzero alpha_ must be written again
        // by the next WriteAlpha.
        writtenAlpha_ = 0;
    }
    return true;
}

void CFade::Release() {
    std::unique_ptr<gfx::VertexBuffer> released;
    {
        std::lock_guard lock(mutex_);
        released = std::move(quad_);
    }
    // Destroyed outside the fade's lock: the buffer takes the device lock, and a drawing
    // thread holds that one while it waits for ours.
}

void CFade::FadeOut(int milliseconds) {
    std::lock_guard lock(mutex_);
    active_ = running_ = true;
    mode_ = kFadingOut;
    total_ = int64_t{milliseconds} * kUnitsPerMillisecond;
    current_ = 0;
}

void CFade::FadeIn(int milliseconds) {
    std::lock_guard lock(mutex_);
    active_ = running_ = true;
    mode_ = kFadingIn;
    total_ = int64_t{milliseconds} * kUnitsPerMillisecond;
    // A fade-in starts at current_ == total_, which is full black.
    current_ = total_;
}

// Fade-out trace with total_ 50000 and a step of 1600: current_ climbs to total_, the mode turns
// to kHoldingBlack, and current_ is then pinned there. running_ stays true, so the black quad
// keeps being drawn. Fade-in trace: the step is subtracted until current_ is 0, and the call after
// that finishes the fade. That call returns true once more with alpha 0; later calls return false.
// FadeIn(0) finishes on its first call.
bool CFade::Advance(double elapsedSeconds) {
    std::lock_guard lock(mutex_);
    if (!running_) return false;
    const int64_t step = UnitsOf(elapsedSeconds);
    if (mode_ == kFadingOut) {
        if (current_ < total_) current_ = std::min(current_ + step, total_);
        if (current_ >= total_) mode_ = kHoldingBlack;
    } else if (mode_ == kFadingIn) {
        if (current_ < 1) {
            mode_ = kFinished;
            running_ = false;
            current_ = 0;
        } else if (current_ == total_) {
            // The frame a fade-in starts on still shows full black.
            current_ -= 1;
        } else {
            current_ = std::max<int64_t>(current_ - step, 0);
        }
    }
    if (mode_ == kHoldingBlack) {
        // Keeps the divisor nonzero. FadeOut(0) reaches this point at once with total_ 0, and
        // becomes 1/1, which gives alpha 255.
        total_ = std::max<int64_t>(total_, 1);
        current_ = total_;
    }
    // Example: current_ 25000 of total_ 50000 gives 150, and 42500 (85 %) gives 300, capped at
    // 255.
    alpha_ = total_ > 0 ? static_cast<uint32_t>(std::min<int64_t>(current_ * 300 / total_, 255)) : 0;
    return true;
}

void CFade::UpdateAndDrawFade(gfx::Device& device, double elapsedSeconds) {
    // Device lock before the fade's, as every drawing thread takes them.
    std::lock_guard deviceLock(device.Mutex());
    // Advance takes mutex_ itself, so it runs before the fade's lock is held here. std::mutex
    // cannot be locked twice by one thread.
    if (!Advance(elapsedSeconds)) return;
    bool made;
    {
        std::lock_guard lock(mutex_);
        made = quad_ != nullptr;
    }
    // mutex_ is free at this point, because Create takes it.
    if (!made && !Create(device)) return;
    std::lock_guard lock(mutex_);
    // Checked again under the lock, since Release may have run after Create.
    if (!quad_) return;
    WriteAlpha(*quad_);

    // Saving the state keeps the camera, blending and texture-stage settings from carrying over
    // into later drawing.
    const gfx::DeviceState saved = device.CaptureState();
    render::g_Camera2D.Apply(device);
    SetLayerDrawingStates(device);
    // With both texture stages disabled, the vertex colour alone is drawn: black, with alpha_ as
    // its alpha.
    device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Disable);
    device.SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Disable);
    DrawLayerQuad(device, *quad_);
    device.RestoreState(saved);
}

void CFade::WriteAlpha(gfx::VertexBuffer& quad) {
    // Called with mutex_ held. It writes only when the alpha has changed, and then only the colour
    // field of each of the four vertices.
    if (alpha_ == writtenAlpha_) return;
    const gfx::Color colour = gfx::ColorArgb(alpha_, 0, 0, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        quad.Write(i * sizeof(LayerVertex) + offsetof(LayerVertex, colour),
                   std::span(reinterpret_cast<const uint8_t*>(&colour), sizeof(colour)));
    }
    writtenAlpha_ = alpha_;
}

int CFade::FadeState() const {
    std::lock_guard lock(mutex_);
    if (!active_) return 0;
    // Tested before kFadingOut so that a fade-out that has reached total_ reports 4, not 5.
    if (current_ == total_ && (mode_ == kFadingOut || mode_ == kHoldingBlack)) return 4;
    if (mode_ == kFadingOut) return 5;
    if (mode_ == kFinished && current_ == 0) return 2;
    if (mode_ == kFadingIn) return 3;
    return 1;
}

bool CFade::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void CFade::SetRunning(bool running) {
    std::lock_guard lock(mutex_);
    running_ = running;
}

bool CFade::Active() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void CFade::SetActive(bool active) {
    std::lock_guard lock(mutex_);
    active_ = active;
}

int CFade::GetMode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void CFade::SetMode(int mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

int64_t CFade::Total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

int64_t CFade::Current() const {
    std::lock_guard lock(mutex_);
    return current_;
}

uint32_t CFade::Alpha() const {
    std::lock_guard lock(mutex_);
    return alpha_;
}

// ---- The game's fade -----------------------------------------------------------------------

namespace {

// Function-local statics are created on first call, and C++ makes that initialisation thread-safe.
std::mutex& FadeOwnerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<CFade>& FadeOwner() {
    static std::unique_ptr<CFade> fade;
    return fade;
}

}  // namespace

CFade& GetFade() {
    std::lock_guard lock(FadeOwnerMutex());
    std::unique_ptr<CFade>& fade = FadeOwner();
    // The reference returned outlives the lock. After ResetFade destroys the fade, a reference
    // obtained earlier must not be used.
    if (!fade) fade = std::make_unique<CFade>();
    return *fade;
}

void ResetFade() {
    std::lock_guard lock(FadeOwnerMutex());
    FadeOwner().reset();
}

void RegisterFadeReplayCondition(window::ConditionRegistry& registry) {
    registry.Register("fade", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        // Exactly one argument, made of a single digit from '0' to '5'. For example, "fade 4"
        // holds once black is reached.
        if (arguments.size() != 1 || arguments[0].size() != 1 || arguments[0][0] < '0' || arguments[0][0] > '5') {
            return {{}, "fade takes one state, 0 to 5"};
        }
        const int state = arguments[0][0] - '0';
        // GetFade is called on each check, so after ResetFade the condition follows the new fade,
        // creating it if needed.
        return {[state] { return GetFade().FadeState() == state; }, {}};
    });
}

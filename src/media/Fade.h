#pragma once
// The fade layer: the whole screen darkened to black and back by a black quad drawn over
// everything, last in the frame. There is one fade for the game (GetFade); events, scripts
// and the stage machine start fades, the frame render advances and draws it with the frame
// time, and callers poll FadeState to know when black is reached or the fade-in is over.
//
// Times are whole hundredths of a millisecond ("fade units": 100000 to a second). The
// alpha is current / total × 300, capped at 255, so a fade-out is fully black at 85 % of
// its length and a fade-in stays black for its first 15 %.
//
// Also here: the four-vertex quads that the full-screen layers (this fade and the picture
// sequences) are drawn with, in the 2D camera's space.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gfx/Types.h"

namespace gfx {
class Device;
class VertexBuffer;
}  // namespace gfx
namespace window {
class ConditionRegistry;
}

// ---- Layer quads ---------------------------------------------------------------------------

// Position, diffuse colour and one texture-coordinate pair.
struct LayerVertex {
    float x = 0, y = 0, z = 0;
    gfx::Color colour = 0;
    float u = 0, v = 0;
};
inline constexpr uint32_t kLayerVertexFvf = gfx::Fvf::Xyz | gfx::Fvf::Diffuse | gfx::Fvf::Tex1;
using LayerQuad = std::array<LayerVertex, 4>;

// A managed vertex buffer holding the quad; null when the device refuses (logged).
std::unique_ptr<gfx::VertexBuffer> CreateLayerQuadBuffer(gfx::Device& device, const LayerQuad& quad);
// Lighting off, source-alpha blending, depth test and depth writes off: the states every
// full-screen layer is drawn with.
void SetLayerDrawingStates(gfx::Device& device);
// The quad as a fan of two triangles (world transform and textures are the caller's).
bool DrawLayerQuad(gfx::Device& device, gfx::VertexBuffer& quad);

// ---- The fade --------------------------------------------------------------------------------

// FadeState values that callers wait for.
inline constexpr int kFadeOutFinished = 4;  // black is reached
inline constexpr int kFadeInFinished = 2;   // the picture is back

class CFade {
public:
    enum Mode : int { kHoldingBlack = 0, kFadingOut = 1, kFadingIn = 2, kFinished = 3 };

    CFade();
    virtual ~CFade();
    CFade(const CFade&) = delete;
    CFade& operator=(const CFade&) = delete;

    // Device resources: the quad covering the back buffer (alpha 0 until drawn). The frame
    // render also makes it on first draw when the device-created callback has not.
    bool Create(gfx::Device& device);
    void Release();

    // Darkens the screen to black over `milliseconds`.
    void FadeOut(int milliseconds);
    // Brings the picture back from black over `milliseconds`.
    void FadeIn(int milliseconds);
    // One frame: advances by `elapsedSeconds` and draws the quad over the frame. Does nothing
    // while no fade runs.
    void UpdateAndDrawFade(gfx::Device& device, double elapsedSeconds);
    // The advancing step alone (UpdateAndDrawFade runs it); false while no fade runs.
    bool Advance(double elapsedSeconds);

    // 0 when switched off; 4 once black is reached; 5 while fading out; 2 once a fade-in has
    // ended; 3 while fading in; 1 otherwise.
    int FadeState() const;

    bool Running() const;
    void SetRunning(bool running);
    // Set by every fade start and kept after it ends; a caller that wants the fade switched
    // off clears it (FadeState is then 0).
    bool Active() const;
    void SetActive(bool active);
    int GetMode() const;
    void SetMode(int mode);
    int64_t Total() const;
    int64_t Current() const;
    uint32_t Alpha() const;

private:
    void WriteAlpha(gfx::VertexBuffer& quad);

    mutable std::mutex mutex_;  // the loading thread draws while the main thread starts fades
    std::unique_ptr<gfx::VertexBuffer> quad_;
    int64_t total_ = 0;
    int64_t current_ = 0;
    int mode_ = kHoldingBlack;
    bool running_ = false;
    bool active_ = false;
    uint32_t alpha_ = 0;
    uint32_t writtenAlpha_ = 0;
};

// The game's one fade, made on first use.
CFade& GetFade();
// Drops the game's fade (its device resources with it), so the next GetFade makes a new one.
void ResetFade();

// The replay condition `fade STATE`: holds while FadeState() is STATE (0 to 5).
void RegisterFadeReplayCondition(window::ConditionRegistry& registry);

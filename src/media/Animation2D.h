#pragma once
// 2D animations at run time: the animation-set cache, loading a file's pictures into the
// image cache, the quads frames are drawn with, and playing and drawing one animation a frame.
//
// A set is placed in one of two ways, fixed when it is loaded:
// - screen placement: frame rectangles are screen pixels, drawn through the 2D camera over the
//   scene (HUD, loading screen, menus, mini-games, scene backgrounds and foregrounds);
// - scene placement (the set has a `view`): each frame becomes a quad in the 3D world that
//   covers exactly the same pixels through the view's camera but lies at the depth of the
//   frame's anchor, so nearer 3D objects hide it. It is drawn through that 3D camera.
//
// Sets are shared by name through g_AnimationSets; the first kPermanentAnimationSets survive
// every trim. Timing reads the game clock (platform::TimeMs), so replays repeat exactly.
//
// Conditions: an animation's clue and item expressions are evaluated by the game logic,
// which installs its evaluators here. Without an evaluator a condition holds.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/AnimationFile.h"
#include "media/Fade.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace gfx {
class Device;
}
namespace render {
class Camera3D;
}

// What a scene-placed set keeps of its view's camera.
struct AnimationView {
    math::Vec3 eye;
    math::Vec3 lookDirection{0, 0, 1};  // unit length
    math::Matrix view = math::Identity();
    math::Matrix projection = math::Identity();
};
// The camera's description as drawing through it sees it (4:3 projection, as Camera3D::Apply).
AnimationView MakeAnimationView(const render::Camera3D& camera);

struct AnimationSet {
    std::vector<Animation2D> animations;
    std::string name;  // the name it was asked for: the cache key
    std::optional<AnimationView> view;  // set: scene placement; empty: screen placement
    // Survives every trim, wherever it stands in the cache (sets that live as long as the program).
    bool permanent = false;

    int count() const { return static_cast<int>(animations.size()); }
};

inline constexpr size_t kPermanentAnimationSets = 2;

// Owned here; sets never move, so pointers handed out stay good until TrimCaches or shutdown
// takes the set.
extern std::vector<std::unique_ptr<AnimationSet>> g_AnimationSets;

// Set by callers around screen layers (a scene's background and foreground, the animated
// button): depth test and depth writes are off while it is set and on otherwise.
extern std::atomic<bool> g_Drawing2D;
// Sets g_Drawing2D for its lifetime.
class ScreenLayerScope {
public:
    ScreenLayerScope() { g_Drawing2D = true; }
    ~ScreenLayerScope() { g_Drawing2D = false; }
    ScreenLayerScope(const ScreenLayerScope&) = delete;
    ScreenLayerScope& operator=(const ScreenLayerScope&) = delete;
};

// ---- The set cache ----------------------------------------------------------------------------

// The set of "2DOBJ\<name>" under the data folder, screen placement. Null for "Click Here"
// (the game data's "no pictures") and for an empty name. A name asked for before (any letter
// case, first 259 characters) gives the same set; otherwise the file is loaded once and the
// set kept, even when the file cannot be read (it then has no animations, and the problem is
// shown once as a message naming the file).
AnimationSet* GetAnimationSet(std::string_view name);
// The same, kept by every trim: for holders that live as long as the program (the animated
// buttons of the HUD and the menus, the loading screen), whose pointers must never dangle
// whatever was loaded before them.
AnimationSet* GetPermanentAnimationSet(std::string_view name);
// The same with scene placement through `camera`, copied into the set before loading.
AnimationSet* GetAnimationSetInView(std::string_view name, const render::Camera3D& camera);

// Keeps the first kPermanentAnimationSets sets, the sets marked permanent and the permanent
// pictures, and releases the rest (a new act, back to the menus). Pictures that a kept set
// shows are kept too, whatever their place in the cache.
void TrimCaches();
// Shutdown.
void ReleaseAllAnimationSets();

// ---- Loading a file into a set (also for sets owned elsewhere: mini-games) --------------------

struct AnimationLoadReport {
    bool opened = false;  // the file could be read at all
    std::string error;  // the file is damaged: what is wrong (the animations before it are kept)
    std::vector<std::string> missingPictures;  // pictures that could not be found or read
    bool ok() const { return opened && error.empty() && missingPictures.empty(); }
    // One message naming the file and every problem; empty when ok.
    std::string Describe(const std::filesystem::path& file) const;
};
// Reads the file into `set` (replacing its animations), placing quads by the set's `view`.
// Pictures go into the image cache; frames whose picture is missing get no quad and show
// nothing. Problems are logged; callers decide what to show.
AnimationLoadReport LoadAnimationFile(AnimationSet& set, const std::filesystem::path& file);

// ---- Playing -----------------------------------------------------------------------------------

// One frame of an animation: advances it by the game clock and draws its current frame
// (through the camera the caller applied).
void UpdateAndDrawAnimation(Animation2D& animation, gfx::Device& device);
// The advancing step alone: the frame to draw this time, or null (conditions do not hold,
// hidden, stopped without a visible frame, or the frame is not valid).
const AnimFrame* UpdateAnimation(Animation2D& animation);
// Draws one frame of the animation with the animation states, moved by its offset. Frames
// without a quad or a texture draw nothing.
void DrawAnimationFrame(gfx::Device& device, const Animation2D& animation, const AnimFrame& frame);

// Shows it from its first frame and plays it.
void StartAnimation(Animation2D& animation);
void StartAllAnimations(AnimationSet& set);
// Back to the first frame, timed from now; playing and visibility stay.
void RewindAllAnimations(AnimationSet& set);
// Stops and hides every animation of the set but `index`, which is shown and played from
// where it is. Returns it; null for an index outside the set (everything is stopped then).
Animation2D* PlayOnlyAnimation(AnimationSet& set, int index);
// Sets the size of the animation and of every frame, and rebuilds the quads by the screen rule.
void ResizeAnimation(Animation2D& animation, int width, int height);

// The frame at `index`, or null when there is none.
const AnimFrame* FrameAt(const Animation2D& animation, int index);

// ---- Conditions ----------------------------------------------------------------------------------

using ExpressionEvaluator = std::function<bool(const std::string& expression)>;
// Install the evaluators of flag (clue) and item expressions; each returns the previous one.
ExpressionEvaluator SetClueConditionEvaluator(ExpressionEvaluator evaluator);
ExpressionEvaluator SetItemConditionEvaluator(ExpressionEvaluator evaluator);
// Whether the animation's conditions hold now (empty conditions always do).
bool AnimationConditionsHold(const Animation2D& animation);

// ---- Quads and the device -----------------------------------------------------------------------

// Screen rule: the rectangle in the 2D camera's space (origin at the screen centre, y up), at
// depth 1, for a back buffer of `screenWidth` by `screenHeight`.
LayerQuad ScreenQuad(const AnimFrame& frame, float screenWidth, float screenHeight);
// Scene rule: the quad in the world that covers the frame's pixels through `view`, in the
// plane through the anchor's depth. Null when the anchor lies on the eye's plane or a corner's
// ray misses that plane.
std::optional<LayerQuad> SceneQuad(const AnimFrame& frame, const AnimationView& view, float screenWidth,
                                   float screenHeight);

// Builds a frame's quad on g_pDevice by a set's placement (screen rule without a view) and
// notes the placement in the frame; a frame without a picture gets none.
void PlaceFrame(AnimFrame& frame, const std::optional<AnimationView>& view);
// Builds every frame's quad again on g_pDevice (screen rule for screen-placed frames, else
// from the kept world corners); frames without a picture get none.
void RebuildQuads(Animation2D& animation);
void ReleaseQuads(Animation2D& animation);

// The device callbacks: destroyed releases every quad of the cached sets and every picture's
// texture; created makes them again. Sets owned elsewhere call ReleaseQuads / RebuildQuads.
void OnAnimationDeviceDestroyed();
void OnAnimationDeviceCreated();

// ---- Auto-started files ---------------------------------------------------------------------------

// The list of content files whose animations start as soon as they are loaded: a set whose
// name contains one of these fragments (either kind of slash) starts all its animations. It is
// read from "2DOBJ\AutoStart.txt" of the data folder (UTF-16LE, one fragment a line; blank
// lines and lines starting with "#" are skipped).
inline constexpr const char* kAutoStartListFile = "2DOBJ\\AutoStart.txt";
std::vector<std::string> ParseAutoStartList(std::span<const uint8_t> bytes);

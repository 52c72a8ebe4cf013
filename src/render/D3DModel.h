#pragma once
// D3DMODEL: the drawable, animated instance of one model folder. It owns the folder's records
// and everything the device draws them from (a buffer per vertex attribute, index buffers,
// declarations, device materials, references into the texture cache), and each frame it
// advances its animation clocks, evaluates its motion (blending a change of motion over five
// frames), morph and material animation, lays transient part motions (a talking mouth) over
// the pose, moves its character by the planted foot while walking, skins its meshes in
// software and draws them: opaque nodes first, then nodes named with "ALPHA", sorted.
//
// Lifecycle: SetPath -> Load -> Create -> per frame UpdateAndDraw (or Draw) -> Release. Across
// a device loss the owner calls OnDeviceDestroyed and OnDeviceCreated.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Types.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "render/MeshBuffers.h"
#include "render/ModelData.h"
#include "render/Skinning.h"
#include "render/TextureCache.h"

namespace gfx {
class Device;
}

namespace render {

// A transient motion laid over the pose: the named motion's first keys are approached over
// `remaining` seconds.
struct PartMotion {
    float remaining = 0;  // seconds
    float second = 0;     // carried for the owner
    std::string name;     // up to 100 bytes
};

// A light that casts a planar shadow of the model this frame.
struct ShadowInfo {
    math::Matrix shadow = math::Identity();  // projects the model's world onto the receiving plane
    gfx::Light light;
    uint8_t darkness = 0;  // the shadow's alpha
};

// D3DMODEL::displayFlags.
inline constexpr uint32_t kDisplayDrawn = 1u << 0;
inline constexpr uint32_t kDisplayMotionFrozen = 1u << 1;
inline constexpr uint32_t kDisplayMorphsOff = 1u << 2;
inline constexpr uint32_t kDisplayMaterialAnimationsOff = 1u << 3;
inline constexpr uint32_t kDisplayTexturesOff = 1u << 4;
inline constexpr uint32_t kDisplayVertexColorsOff = 1u << 5;
inline constexpr uint32_t kDisplaySkeleton = 1u << 6;

// Which toe stands on the ground at a frame of the walk, as the walk was made: the left toe up
// to half the motion and the right one after it, the other way round, or the right toe for a
// range of frames and the left one otherwise.
enum class FootPattern { LeftThenRight, RightThenLeft, RightInRange };
struct FootPlanting {
    FootPattern pattern = FootPattern::LeftThenRight;
    int firstRightFrame = 0;  // RightInRange only
    int lastRightFrame = 0;
};

// The character a model shows, as the model's foot tracking sees it.
class FootStepListener {
public:
    virtual ~FootStepListener() = default;
    // True when a walking motion has just started (the first measurement would span the change
    // of motion); the character clears its flag when asked.
    virtual bool TakeSkipFootStep() = 0;
    // The planted foot travelled `distance` world units this frame while "Walk" plays.
    virtual void AdvanceAlongPath(float distance) = 0;
};

class D3DMODEL {
public:
    D3DMODEL();
    ~D3DMODEL();
    D3DMODEL(const D3DMODEL&) = delete;
    D3DMODEL& operator=(const D3DMODEL&) = delete;

    // ---- Settable fields -------------------------------------------------------------
    math::Vec3 scale{1, 1, 1};  // 100 (times the folder's factor) once created
    math::Vec3 position{};
    math::Quat rotation{};
    bool paused = false;        // no animation clock advances
    bool footTracking = false;  // the walking character is moved by the planted foot
    bool shown = true;
    uint32_t displayFlags = 0;  // kDisplay*; nothing is drawn until kDisplayDrawn is set
    std::string characterName;
    // Rules of the role the model shows, set by whoever knows the role (the characters' data):
    bool twoSidedStencil = false;        // single-pass materials draw in two-sided stencil mode
    bool transparentCullingOff = false;  // "ALPHA" nodes draw without culling
    FootPlanting footPlanting;
    FootStepListener* footListener = nullptr;  // not owned

    // ---- Loading and the device ------------------------------------------------------
    // The model file's path relative to the data folder ("Role\Rowan\Rowan.xmf"): the folder is
    // everything up to and including the last backslash (or slash).
    void SetPath(std::string_view relativePath);
    const std::string& Folder() const { return folder_; }
    const std::string& FileName() const { return fileName_; }
    // Reads every file of the model (g_DataDir + folder + file name). False when the model
    // cannot be read (the reason is logged with the file's name); the model must then be
    // loaded again before it is created.
    bool Load();
    // Makes the loaded model drawable: texture references, device materials, the one-time
    // mirror of right-handed data, mesh buffers, skeleton buffers, the clocks and the scale,
    // and the default motion. Meshes the device cannot draw are logged and left out.
    bool Create(gfx::Device& device);
    // Gives every texture reference back, releases every device object and frees the model.
    void Release();
    bool IsCreated() const { return created_; }
    void OnDeviceDestroyed();
    void OnDeviceCreated(gfx::Device& device);

    // ---- Each frame --------------------------------------------------------------------
    // Update, then (when kDisplayDrawn is set and the model is shown) draw with transparent
    // nodes last and sorted, planar shadows for the lights added this frame when
    // `planarShadows` is set, and the debug skeleton when asked for. The shadow lights are
    // used up. Distances are measured from the eye of the device's view transform.
    void UpdateAndDraw(gfx::Device& device, float seconds, bool planarShadows);
    // One frame of animation without drawing: clocks, pose, foot tracking, part motions.
    void Update(float seconds);
    // Draws the current pose (when drawn and shown), every visible node in node order, without
    // shadows: a reflection, say.
    void Draw(gfx::Device& device);

    // ---- Motions -----------------------------------------------------------------------
    // Queues the named motion (the model's frame rate becomes the motion's) with the loop flag;
    // with `switchNow` it becomes current at once, blended from the pose shown when `blend` is
    // set. False, with nothing changed, when no motion has that name.
    bool SetMotion(std::string_view name, bool loop, bool switchNow, bool blend);
    void SetDefaultMotion(std::string name) { defaultMotion_ = std::move(name); }
    const std::string& DefaultMotion() const { return defaultMotion_; }
    // The default motion, current and queued, looping.
    void PlayDefaultMotion();
    // The frame rate of every motion with that name.
    void SetMotionRate(std::string_view name, float framesPerSecond);
    // The motion now playing runs `factor` times its own rate until the next motion is set.
    void ScaleCurrentRate(float factor) { model_.frameRate *= factor; }
    void AddPartMotion(std::string name, float seconds);

    // ---- Nodes and shadows -------------------------------------------------------------
    bool SetNodeVisible(std::string_view name, bool visible);
    // The node's world matrix (relative to the model), or all zeros when no node has the name.
    math::Matrix GetNodeMatrix(std::string_view name) const;
    // Point lights (kind 1) are added only when their range reaches the model's position.
    void AddShadowLight(const ShadowInfo& shadow);

    // ---- Read access ---------------------------------------------------------------------
    const ModelData& Data() const { return model_; }
    ModelData& Data() { return model_; }
    int CurrentMotion() const { return motion_; }
    int QueuedMotion() const { return queued_; }
    int MotionFrame() const { return motionFrame_; }
    bool Looping() const { return loop_; }
    // The name of the current motion; empty when there is none.
    std::string_view CurrentMotionName() const;
    const math::Vec3& FootDisplacement() const { return footDisplacement_; }
    const std::vector<PartMotion>& PartMotions() const { return partMotions_; }
    const std::vector<ShadowInfo>& Shadows() const { return shadows_; }
    const std::vector<TextureRef*>& TextureRefs() const { return textureRefs_; }
    // Slot 0 of the palette: scale x rotation x translation of the model.
    const math::Matrix& WorldMatrix() const { return palette_[0]; }
    const MeshBuffers* BuffersOfMesh(size_t mesh) const;

private:
    struct MeshState {
        MeshLayout layout;
        MeshBuffers buffers;
        SkinWeights skin;
        math::Vec3 boundsMin, boundsMax;  // of the positions as loaded
        uint64_t preparedFor = ~0ull;     // the pose generation the buffers show
    };
    enum class Toe { Left, Right };

    void ResetClocks();
    const ModelMotion* Motion(int id) const;
    const ModelMotion* FindMotion(std::string_view name) const;
    int FindNode(std::string_view name) const;
    bool CreateDeviceObjects(gfx::Device& device);
    void ReleaseDeviceObjects();

    // Animation (D3DModelAnimation.cpp).
    int AdvanceClocks(float seconds);
    void EvaluatePose(float seconds, int motionAtClockStart);
    void SampleMorph();
    void SampleMaterialAnimation();
    bool UpdateMotionPose();
    void SampleMotion(const ModelMotion& motion, int frame);
    void BlendToward(const ModelMotion* current, const ModelMotion& target, float weight);
    bool ApplyPartMotions(float seconds);
    Toe PlantedToe() const;
    math::Vec3 ToePosition(Toe toe) const;

    // Drawing (D3DModelDraw.cpp).
    void DrawNodes(gfx::Device& device, bool sorted, bool planarShadows);
    bool IsDrawnNode(size_t node) const;
    void PrepareMesh(size_t mesh);
    void DrawNode(gfx::Device& device, size_t node, bool planarShadows, std::optional<gfx::Cull> cullOverride);
    void DrawRuns(gfx::Device& device, const ModelMesh& mesh, const MeshState& state, std::optional<gfx::Cull> cullOverride);
    void DrawShadows(gfx::Device& device, const ModelMesh& mesh, const MeshState& state, const math::Matrix& world);
    void DrawSkeleton(gfx::Device& device);
    float CameraPlaneDistance(size_t node, const math::Vec3& eye, const math::Vec3& direction) const;
    math::Matrix NodeDrawMatrix(size_t node) const;

    std::vector<TextureRef*> textureRefs_;  // not owned: the texture cache's
    ModelData model_;
    std::vector<gfx::Material> deviceMaterials_;
    std::vector<MeshState> meshes_;
    Palette palette_;
    Palette inversePalette_;
    std::unique_ptr<gfx::VertexBuffer> skeletonPoints_;
    std::unique_ptr<gfx::VertexBuffer> skeletonLines_;
    float skeletonPointSize_ = 6.0f;
    std::vector<NodePose> bindPoses_;

    float frameCarry_ = 0;
    int motion_ = 1;
    int motionFrame_ = 0;
    int morph_ = 1;
    int morphFrame_ = 0;
    int materialAnimation_ = 1;
    int materialAnimationFrame_ = 0;
    int queued_ = 1;
    std::string defaultMotion_ = "Default";
    bool loop_ = true;
    std::string folder_;
    std::string fileName_;
    std::vector<ShadowInfo> shadows_;
    std::vector<PartMotion> partMotions_;
    math::Vec3 footDisplacement_{};
    int leftToe_ = -1;
    int rightToe_ = -1;
    uint64_t poseGeneration_ = 0;  // counts changes of node poses and morphed arrays
    bool loaded_ = false;
    bool created_ = false;
};

}  // namespace render

// The animation half of D3DMODEL: clocks, the motion with its five-frame blend, morphs,
// material animations, part motions and the measuring of the planted foot.
#include <algorithm>
#include <cmath>

#include "platform/sys/Message.h"
#include "render/ById.h"
#include "render/D3DModel.h"
#include "render/Pose.h"
#include "render/Sampling.h"

namespace render {

namespace {

// A change of motion is spread over five updates: each moves the pose a fifth of the way
// from where the blend began, so the weights toward the target are 0.2, 0.25, 0.333, 0.5, 1.
constexpr float kBlendStep = 0.2f;
// Five steps of 0.2 add up to 1 only within rounding.
constexpr float kBlendDone = 0.9999f;
constexpr float kMostFramesAtOnce = 1.0e6f;

template <class Value>
void BlendTowardFirstKey(const Channel<Value>& channel, Value& value, float weight) {
    if (!channel.keys.empty()) value = BlendKeys(value, channel.keys.front().value, weight);
}

// A part motion's channel: a step channel jumps to its first key, a linear one moves toward
// it by the weight, a Bezier one is left alone.
template <class Value>
void ApplyFirstKey(const Channel<Value>& channel, Value& value, float weight) {
    if (channel.keys.empty()) return;
    switch (channel.interpolation) {
        case Interpolation::Step: value = channel.keys.front().value; break;
        case Interpolation::Linear: value = BlendKeys(value, channel.keys.front().value, weight); break;
        case Interpolation::Bezier: break;
    }
}

const MotionTrack* TrackOfNode(const ModelMotion* motion, int node) {
    if (!motion) return nullptr;
    for (const MotionTrack& track : motion->tracks) {
        if (track.node == node) return &track;
    }
    return nullptr;
}

// A morph key replaces the mesh's array only when it is made for as many vertices (of
// `perVertex` elements each: the dimension of texture coordinates).
template <class Element>
void SampleMorphChannel(const MorphChannel<Element>& morph, int frame, std::vector<Element>& target,
                        size_t perVertex = 1) {
    if (morph.channel.keys.empty() || static_cast<size_t>(morph.vertexCount) * perVertex != target.size()) return;
    std::vector<Element> sampled = target;
    SampleChannel(morph.channel, static_cast<uint32_t>(frame), sampled);
    if (sampled.size() == target.size()) target = std::move(sampled);
}

// frame += steps (unless paused), then wrapped into 0 ... duration. Reports whether the frame
// reached the end before wrapping.
bool AdvanceFrame(int& frame, int steps, int duration, bool paused, bool wrap) {
    if (!paused) frame += steps;
    const bool reachedEnd = frame >= duration;
    if (wrap) {
        frame %= duration + 1;
    } else {
        // A motion that does not loop holds its last frame, even when a long frame jumped past it.
        frame = std::min(frame, duration);
    }
    return reachedEnd;
}

}  // namespace

void D3DMODEL::Update(float seconds) {
    if (!created_) return;
    if (!(seconds > 0.0f)) seconds = 0.0f;  // also a frame time that is not a number
    const int motionAtClockStart = AdvanceClocks(seconds);
    EvaluatePose(seconds, motionAtClockStart);
}

int D3DMODEL::AdvanceClocks(float seconds) {
    // A rate a damaged file gives (negative, or not a number) keeps the clocks still rather
    // than running them backwards; a long pause moves them a bounded number of frames.
    const float rate = model_.frameRate > 0.0f && std::isfinite(model_.frameRate) ? model_.frameRate : 0.0f;
    const float carry = std::min(rate * seconds + frameCarry_, kMostFramesAtOnce);
    const int steps = static_cast<int>(carry);
    frameCarry_ = carry - static_cast<float>(steps);

    const int motionAtClockStart = motion_;
    if (const ModelMotion* motion = Motion(motion_)) {
        const int duration = std::max(motion->duration, 0);
        bool reachedEnd = motionFrame_ >= duration;
        if (!(displayFlags & kDisplayMotionFrozen)) {
            reachedEnd = AdvanceFrame(motionFrame_, steps, duration, paused, loop_);
        }
        // The queued motion starts once the current one has played to its end, even when a
        // long frame stepped past the last frame.
        if (queued_ != motion_ && reachedEnd && Motion(queued_)) motion_ = queued_;
    }
    const ModelMorph* morph = ById(model_.morphs, morph_);
    if (morph && !(displayFlags & kDisplayMorphsOff)) {
        AdvanceFrame(morphFrame_, steps, std::max(morph->duration, 0), paused, true);
    }
    const MaterialAnimation* animation = ById(model_.materialAnimations, materialAnimation_);
    if (animation && !(displayFlags & kDisplayMaterialAnimationsOff)) {
        AdvanceFrame(materialAnimationFrame_, steps, std::max(animation->duration, 0), paused, true);
    }
    return motionAtClockStart;
}

void D3DMODEL::EvaluatePose(float seconds, int motionAtClockStart) {
    PoseState& pose = model_.pose;
    const bool measureFeet = footTracking && leftToe_ >= 0 && rightToe_ >= 0;
    const bool skipStep = measureFeet && footListener && footListener->TakeSkipFootStep();
    const bool measure = measureFeet && !skipStep;
    const math::Vec3 leftBefore = measure ? ToePosition(Toe::Left) : math::Vec3{};
    const math::Vec3 rightBefore = measure ? ToePosition(Toe::Right) : math::Vec3{};

    if (!(displayFlags & kDisplayMorphsOff)) SampleMorph();
    if (!(displayFlags & kDisplayMaterialAnimationsOff)) SampleMaterialAnimation();
    if (UpdateMotionPose()) {
        UpdateWorldMatrices(model_.nodes, pose);
        ++poseGeneration_;
    }

    if (measure) {
        const Toe toe = PlantedToe();
        footDisplacement_ = ToePosition(toe) - (toe == Toe::Left ? leftBefore : rightBefore);
        const float distance = std::fabs(footDisplacement_.z) * scale.x;
        if (footListener && CurrentMotionName() == "Walk") footListener->AdvanceAlongPath(distance);
    }
    palette_[0] = math::ScaleRotateTranslate(scale, rotation, position);

    if (!loop_) {
        const ModelMotion* ended = Motion(motionAtClockStart);
        if (ended && motionFrame_ >= ended->duration) PlayDefaultMotion();
    }
    if (ApplyPartMotions(seconds)) {
        UpdateWorldMatrices(model_.nodes, pose);
        ++poseGeneration_;
    }
}

void D3DMODEL::SampleMorph() {
    const ModelMorph* morph = ById(model_.morphs, morph_);
    PoseState& pose = model_.pose;
    if (!morph || (pose.morph == morph_ && pose.morphFrame == morphFrame_)) return;
    for (const MorphTrack& track : morph->tracks) {
        ModelMesh* found = ById(model_.meshes, track.mesh);
        if (!found) continue;
        ModelMesh& mesh = *found;
        SampleMorphChannel(track.positions, morphFrame_, mesh.positions);
        SampleMorphChannel(track.normals, morphFrame_, mesh.normals);
        SampleMorphChannel(track.colors, morphFrame_, mesh.colors);
        for (const MorphTexCoordChannel& texCoords : track.texCoords) {
            if (texCoords.set >= 0 && texCoords.set < TexCoordSetCount(mesh) &&
                texCoords.dimension == TexCoordDimension(mesh, texCoords.set)) {
                SampleMorphChannel(texCoords.data, morphFrame_, mesh.texCoords[texCoords.set],
                                   static_cast<size_t>(texCoords.dimension));
            }
        }
    }
    pose.morph = morph_;
    pose.morphFrame = morphFrame_;
    ++poseGeneration_;
}

void D3DMODEL::SampleMaterialAnimation() {
    const MaterialAnimation* animation = ById(model_.materialAnimations, materialAnimation_);
    PoseState& pose = model_.pose;
    if (!animation ||
        (pose.materialAnimation == materialAnimation_ && pose.materialAnimationFrame == materialAnimationFrame_)) {
        return;
    }
    const auto frame = static_cast<uint32_t>(materialAnimationFrame_);
    for (const MaterialTrack& track : animation->tracks) {
        ModelMaterial* found = ById(model_.materials, track.material);
        if (!found) continue;
        ModelMaterial& material = *found;
        SampleChannel(track.ambient, frame, material.ambient);
        SampleChannel(track.diffuse, frame, material.diffuse);
        SampleChannel(track.specular, frame, material.specular);
        SampleChannel(track.emissive, frame, material.emissive);
        SampleChannel(track.shininess, frame, material.shininess);
        for (const TextureTrack& textures : track.textures) {
            if (MaterialTexture* layer = ById(material.layers, textures.order)) {
                SampleTextureTrack(textures, frame, layer->texture);
            }
        }
        if (gfx::Material* shown = ById(deviceMaterials_, track.material)) {
            *shown = {material.diffuse, material.ambient, material.specular, material.emissive, material.shininess};
        }
    }
    pose.materialAnimation = materialAnimation_;
    pose.materialAnimationFrame = materialAnimationFrame_;
}

bool D3DMODEL::UpdateMotionPose() {
    const ModelMotion* target = Motion(motion_);
    if (!target) return false;
    PoseState& pose = model_.pose;
    if (motion_ != pose.motion || model_.blendRestart) {
        const ModelMotion* shown = Motion(pose.motion);
        if (model_.blendEnabled && model_.blendProgress < kBlendDone) {
            BlendToward(shown, *target, std::min(1.0f, kBlendStep / (1.0f - model_.blendProgress)));
            model_.blendProgress += kBlendStep;
        } else {
            BlendToward(shown, *target, 1.0f);
            pose.motion = motion_;
            model_.blendProgress = 0;
            model_.blendRestart = false;
            model_.blendEnabled = true;
        }
        // The target waits at its first frame until the blend is done.
        motionFrame_ = 0;
        pose.motionFrame = 0;
        return true;
    }
    if (motionFrame_ == pose.motionFrame) return false;
    SampleMotion(*target, motionFrame_);
    pose.motionFrame = motionFrame_;
    return true;
}

void D3DMODEL::SampleMotion(const ModelMotion& motion, int frame) {
    // Keys past the motion's last frame are never shown.
    const auto at = static_cast<uint32_t>(std::clamp(frame, 0, std::max(motion.duration, 0)));
    for (const MotionTrack& track : motion.tracks) {
        NodePose* node = ById(model_.pose.nodes, track.node);
        if (!node) continue;
        SampleChannel(track.scale, at, node->scale);
        SampleChannel(track.rotation, at, node->rotation);
        SampleChannel(track.translation, at, node->translation);
    }
}

void D3DMODEL::BlendToward(const ModelMotion* shown, const ModelMotion& target, float weight) {
    PoseState& pose = model_.pose;
    auto towardFirstKeys = [weight](const MotionTrack& track, NodePose& node) {
        BlendTowardFirstKey(track.scale, node.scale, weight);
        BlendTowardFirstKey(track.rotation, node.rotation, weight);
        BlendTowardFirstKey(track.translation, node.translation, weight);
    };
    if (shown) {
        for (const MotionTrack& track : shown->tracks) {
            NodePose* node = ById(pose.nodes, track.node);
            const NodePose* bind = ById(bindPoses_, track.node);
            if (!node || !bind) continue;
            if (const MotionTrack* next = TrackOfNode(&target, track.node)) {
                towardFirstKeys(*next, *node);
                continue;
            }
            // A node the target leaves alone goes back to its bind pose.
            if (!track.scale.keys.empty()) node->scale = BlendKeys(node->scale, bind->scale, weight);
            if (!track.rotation.keys.empty()) node->rotation = BlendKeys(node->rotation, bind->rotation, weight);
            if (!track.translation.keys.empty()) node->translation = BlendKeys(node->translation, bind->translation, weight);
        }
    }
    for (const MotionTrack& track : target.tracks) {
        if (TrackOfNode(shown, track.node)) continue;
        if (NodePose* node = ById(pose.nodes, track.node)) towardFirstKeys(track, *node);
    }
}

bool D3DMODEL::ApplyPartMotions(float seconds) {
    if (partMotions_.empty()) return false;
    bool applied = false;
    std::vector<bool> finished(partMotions_.size(), false);
    for (size_t i = 0; i < partMotions_.size(); ++i) {
        PartMotion& part = partMotions_[i];
        const float weight = part.remaining <= 0.0f ? 1.0f : std::min(1.0f, seconds / part.remaining);
        part.remaining -= seconds;
        const ModelMotion* motion = FindMotion(part.name);
        if (!motion) {
            // Said once: the entry goes at once instead of repeating the message every frame.
            platform::ShowMessage(part.name + " SpecialMotionName Err");
            finished[i] = true;
            continue;
        }
        for (const MotionTrack& track : motion->tracks) {
            NodePose* node = ById(model_.pose.nodes, track.node);
            if (!node) continue;
            ApplyFirstKey(track.scale, node->scale, weight);
            ApplyFirstKey(track.rotation, node->rotation, weight);
            ApplyFirstKey(track.translation, node->translation, weight);
        }
        applied = true;
        finished[i] = weight >= 1.0f;
    }
    size_t kept = 0;
    for (size_t i = 0; i < partMotions_.size(); ++i) {
        if (finished[i]) continue;
        if (kept != i) partMotions_[kept] = std::move(partMotions_[i]);
        ++kept;
    }
    partMotions_.resize(kept);
    return applied;
}

D3DMODEL::Toe D3DMODEL::PlantedToe() const {
    const ModelMotion* motion = Motion(motion_);
    const int half = (motion ? motion->duration : 0) / 2;
    switch (footPlanting.pattern) {
        case FootPattern::RightThenLeft: return motionFrame_ > half ? Toe::Left : Toe::Right;
        case FootPattern::LeftThenRight: return motionFrame_ > half ? Toe::Right : Toe::Left;
        case FootPattern::RightInRange:
            return motionFrame_ >= footPlanting.firstRightFrame && motionFrame_ <= footPlanting.lastRightFrame ? Toe::Right
                                                                                                               : Toe::Left;
    }
    return Toe::Left;
}

math::Vec3 D3DMODEL::ToePosition(Toe toe) const {
    const math::Matrix& world = model_.pose.nodes[toe == Toe::Left ? leftToe_ : rightToe_].world;
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

}  // namespace render

// The drawing half of D3DMODEL: skinning and morph refreshes, opaque nodes in node order,
// then the "ALPHA" nodes sorted, planar shadows and the debug skeleton.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>

#include "platform/gfx/Device.h"
#include "platform/sys/FrameProfile.h"
#include "render/ById.h"
#include "render/D3DModel.h"
#include "render/MaterialSetup.h"

namespace render {

namespace {

using RS = gfx::RenderState;
using SS = gfx::StageState;

// Stages whose textures are unbound after a model is drawn.
constexpr uint32_t kStagesToUnbind = 7;

// States changed for a while and put back as they were when the object goes.
class TemporaryStates {
public:
    // Holds the device by reference, so the object must not outlive it; only values changed
    // through Set and SetStage are recorded and restored.
    explicit TemporaryStates(gfx::Device& device) : device_(device) {}
    // Restores newest first, so a state set twice ends at the value saved by the first Set. Stage
    // states are put back before render states.
    ~TemporaryStates() {
        for (auto it = stages_.rbegin(); it != stages_.rend(); ++it) {
            device_.SetTextureStageState(std::get<0>(*it), std::get<1>(*it), std::get<2>(*it));
        }
        for (auto it = renders_.rbegin(); it != renders_.rend(); ++it) device_.SetRenderState(it->first, it->second);
    }
    // Copies are forbidden so that one destructor alone restores the saved values.
    TemporaryStates(const TemporaryStates&) = delete;
    TemporaryStates& operator=(const TemporaryStates&) = delete;

    template <class Value>
    void Set(RS state, Value value) {
        // Saves the value the device holds now, before changing it; the saved value is kept as
        // uint32_t whatever Value is.
        renders_.emplace_back(state, device_.GetRenderState(state));
        device_.SetRenderState(state, value);
    }
    template <class Value>
    void SetStage(uint32_t stage, SS state, Value value) {
        // Same as Set for a texture stage: the old value is read before the new one is written.
        stages_.emplace_back(stage, state, device_.GetTextureStageState(stage, state));
        device_.SetTextureStageState(stage, state, value);
    }

private:
    gfx::Device& device_;
    // Saved values in the order they were set, so the destructor can walk them backwards.
    std::vector<std::pair<RS, uint32_t>> renders_;
    std::vector<std::tuple<uint32_t, SS, uint32_t>> stages_;
};

// How a node name asks to be drawn: "ALPHA" somewhere in it and something after its first
// underscore defers it; a part after the underscore that starts with a digit numbers it.
struct Transparency {
    // Drawn after every opaque node instead of in node order.
    bool deferred = false;
    // Sorted by number instead of by distance to the camera.
    bool numbered = false;
    // Leading digits after the first underscore, as atoi reads them.
    int number = 0;
};

// Examples: "ALPHA_3x" gives {deferred, numbered, 3}; "BODY_ALPHA" gives deferred only, since 'A'
// follows the first underscore; "ALPHA" and "ALPHA_" are not deferred at all. Only the first
// underscore counts.
Transparency TransparencyOf(const std::string& name) {
    if (name.find("ALPHA") == std::string::npos) return {};
    const size_t underscore = name.find('_');
    // A name with no character after the underscore is treated as opaque.
    if (underscore == std::string::npos || underscore + 1 >= name.size()) return {};
    const char first = name[underscore + 1];
    if (!std::isdigit(static_cast<unsigned char>(first))) return {true, false, 0};
    // atoi stops at the first non-digit, so "ALPHA_12b" is numbered 12.
    return {true, true, std::atoi(name.c_str() + underscore + 1)};
}

// The fourth row holds the translation in this matrix layout, as ToePosition also reads it.
math::Vec3 Translation(const math::Matrix& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

// Farthest (or highest number) first; nodes with equal keys keep their order.
void SortDescending(std::vector<std::pair<float, size_t>>& nodes) {
    // Stable, so nodes with equal keys stay in node order; with the > comparison, the farthest or
    // highest-numbered node comes first.
    std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

}  // namespace

// shadows_ is cleared after every call, so shadows must be added again before each frame. Only
// this path can draw shadows, because Draw passes false.
void D3DMODEL::UpdateAndDraw(gfx::Device& device, float seconds, bool planarShadows) {
    Update(seconds);
    if (created_ && (displayFlags & kDisplayDrawn) && shown) DrawNodes(device, true, planarShadows);
    shadows_.clear();
}

void D3DMODEL::Draw(gfx::Device& device) {
    // The unsorted path: every drawn node goes out in node order, with no deferral, no shadows and
    // no skeleton.
    if (created_ && (displayFlags & kDisplayDrawn) && shown) DrawNodes(device, false, false);
}

// Checks the mesh index against meshes_ and that the buffers are complete before any caller
// indexes meshes_ with this node.
bool D3DMODEL::IsDrawnNode(size_t node) const {
    const ModelNode& record = model_.nodes[node];
    return record.visible && record.object == NodeObject::Mesh && record.index >= 0 &&
           static_cast<size_t>(record.index) < meshes_.size() && meshes_[record.index].buffers.Complete();
}

void D3DMODEL::DrawNodes(gfx::Device& device, bool sorted, bool planarShadows) {
    // Without sorting, or when the view matrix cannot be inverted, distances are measured from the
    // origin along +z.
    math::Vec3 eye{}, direction{0, 0, 1};
    if (sorted) {
        // The inverse of the view matrix maps the camera into the world: its translation row is
        // the eye and its third row the viewing axis.
        if (const std::optional<math::Matrix> camera = math::Inverse(device.GetTransform(gfx::TransformState::View))) {
            eye = Translation(*camera);
            direction = math::Normalize(math::Vec3{camera->m[2][0], camera->m[2][1], camera->m[2][2]});
        }
    }
    std::vector<std::pair<float, size_t>> byDistance, byNumber;
    for (size_t node = 0; node < model_.nodes.size(); ++node) {
        if (!IsDrawnNode(node)) continue;
        // Every drawn node is prepared here, the deferred ones included, before any of them is
        // drawn.
        PrepareMesh(static_cast<size_t>(model_.nodes[node].index));
        if (sorted) {
            const Transparency transparency = TransparencyOf(model_.nodes[node].name);
            // A number outranks distance: a numbered name never goes into the distance list.
            if (transparency.numbered) {
                byNumber.emplace_back(static_cast<float>(transparency.number), node);
                continue;
            }
            if (transparency.deferred) {
                byDistance.emplace_back(CameraPlaneDistance(node, eye, direction), node);
                continue;
            }
        }
        // Opaque nodes are drawn at once; in the unsorted path every drawn node reaches this call.
        DrawNode(device, node, planarShadows, std::nullopt);
    }
    // Both lists are drawn after all opaque nodes: first the distance list, farthest first, then
    // the numbered list, highest number first.
    SortDescending(byDistance);
    SortDescending(byNumber);
    // With transparentCullingOff, deferred nodes are drawn with no culling; otherwise each run
    // keeps the culling its material sets up.
    const std::optional<gfx::Cull> cull =
        transparentCullingOff ? std::optional<gfx::Cull>(gfx::Cull::None) : std::nullopt;
    for (const auto* list : {&byDistance, &byNumber}) {
        for (const auto& [key, node] : *list) {
            // Both sides of a see-through part: the far faces first.
            if (model_.nodes[node].name.find("ALPHABOTH") != std::string::npos) {
                DrawNode(device, node, false, gfx::Cull::Cw);
            }
            DrawNode(device, node, planarShadows, cull);
            // Puts depth writes and counter-clockwise culling back after each deferred node, so an
            // override or the clockwise pass does not carry into the next node.
            device.SetRenderState(RS::ZWriteEnable, 1u);
            device.SetRenderState(RS::CullMode, gfx::Cull::Ccw);
        }
    }
    if (sorted && (displayFlags & kDisplaySkeleton)) DrawSkeleton(device);
    // Unbinds stages 0 to 6 so no texture stays bound after the model is drawn.
    for (uint32_t stage = 0; stage < kStagesToUnbind; ++stage) device.SetTexture(stage, nullptr);
}

// Signed distance along the viewing axis to the nearest corner of the mesh's bounding box, placed
// by the draw matrix; a negative result lies behind the eye. Bits 1, 2 and 4 of corner pick the
// maximum in x, y and z: corner 5 is (max x, min y, max z).
float D3DMODEL::CameraPlaneDistance(size_t node, const math::Vec3& eye, const math::Vec3& direction) const {
    const MeshState& state = meshes_[model_.nodes[node].index];
    const math::Matrix world = NodeDrawMatrix(node);
    float nearest = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const math::Vec3 point{(corner & 1) ? state.boundsMax.x : state.boundsMin.x,
                               (corner & 2) ? state.boundsMax.y : state.boundsMin.y,
                               (corner & 4) ? state.boundsMax.z : state.boundsMin.z};
        const float distance = math::Dot(math::TransformCoord(point, world) - eye, direction);
        nearest = corner == 0 ? distance : std::min(nearest, distance);
    }
    return nearest;
}

// The node's world matrix followed by the model's scale, rotation and position in palette_[0].
math::Matrix D3DMODEL::NodeDrawMatrix(size_t node) const {
    const MeshState& state = meshes_[model_.nodes[node].index];
    // A skinned mesh is already in the model's space: the bones carry the node transforms.
    if (state.layout.skinned) return palette_[0];
    return model_.pose.nodes[node].world * palette_[0];
}

// Rewrites a mesh's buffers at most once per poseGeneration_, so a mesh shared by several nodes is
// written only once per pose change.
void D3DMODEL::PrepareMesh(size_t meshIndex) {
    MeshState& state = meshes_[meshIndex];
    if (state.preparedFor == poseGeneration_) return;
    const ModelMesh& mesh = model_.meshes[meshIndex];
    MeshBuffers& buffers = state.buffers;
    const ModelMorph* morph = ById(model_.morphs, morph_);
    if (morph && !(displayFlags & kDisplayMorphsOff)) {
        for (const MorphTrack& track : morph->tracks) {
            // Morph tracks name meshes from one: the track for mesh 3 matches meshIndex 2.
            if (static_cast<size_t>(track.mesh) != meshIndex + 1) continue;
            // Skinned meshes skip this, because the skinning below rewrites positions and normals
            // from the morphed mesh.positions anyway.
            if (!state.layout.skinned && !track.positions.channel.keys.empty()) {
                WritePositions(*buffers.positions, mesh.positions);
            }
            if (!state.layout.skinned && buffers.normals && !track.normals.channel.keys.empty()) {
                WritePositions(*buffers.normals, mesh.normals);
            }
            if (buffers.colors && !track.colors.channel.keys.empty()) WriteColors(*buffers.colors, mesh.colors);
            for (const MorphTexCoordChannel& texCoords : track.texCoords) {
                if (texCoords.set >= 0 && texCoords.set < kTexCoordSets && buffers.texCoords[texCoords.set] &&
                    !texCoords.data.channel.keys.empty()) {
                    WriteFloats(*buffers.texCoords[texCoords.set], mesh.texCoords[texCoords.set]);
                }
            }
        }
    }
    if (state.layout.skinned) {
        platform::ScopedProfile skinning(platform::ProfileSection::Skinning);
        UpdateBonePalette(mesh, model_.pose, palette_, inversePalette_);
        // Discard hands over a fresh buffer whose old contents need not be kept. If the positions
        // lock fails, nothing is skinned, but locked normals are still unlocked.
        auto* positions = reinterpret_cast<math::Vec3*>(buffers.positions->Lock(0, 0, gfx::LockFlags::Discard));
        auto* normals = buffers.normals ? reinterpret_cast<math::Vec3*>(buffers.normals->Lock(0, 0, gfx::LockFlags::Discard))
                                        : nullptr;
        if (positions) {
            SkinVertices(state.skin, palette_, inversePalette_, mesh.positions, normals ? std::span(mesh.normals)
                                                                                         : std::span<const math::Vec3>(),
                         positions, normals);
            buffers.positions->Unlock();
        }
        if (normals) buffers.normals->Unlock();
    }
    // Marked as prepared even when the lock failed, so no retry happens before the next pose
    // change.
    state.preparedFor = poseGeneration_;
}

void D3DMODEL::DrawNode(gfx::Device& device, size_t node, bool planarShadows, std::optional<gfx::Cull> cullOverride) {
    const ModelMesh& mesh = model_.meshes[model_.nodes[node].index];
    const MeshState& state = meshes_[model_.nodes[node].index];
    const math::Matrix world = NodeDrawMatrix(node);
    device.SetTransform(gfx::TransformState::World, world);
    // Skinning is done here, never by the device.
    device.SetRenderState(RS::VertexBlend, 0u);
    device.SetRenderState(RS::IndexedVertexBlendEnable, 0u);
    BindMeshBuffers(device, state.buffers);
    DrawRuns(device, mesh, state, cullOverride);
    // Runs may have turned depth writes off; they are turned back on before shadows or the next
    // node.
    device.SetRenderState(RS::ZWriteEnable, 1u);
    // Shadows use the same world matrix as the mesh, with each shadow's projection appended.
    if (planarShadows && !shadows_.empty()) DrawShadows(device, mesh, state, world);
}

// A point list is drawn as one batch with the material's pass 0, clamped to the vertex count.
// Other meshes draw each material run once per pass.
void D3DMODEL::DrawRuns(gfx::Device& device, const ModelMesh& mesh, const MeshState& state,
                        std::optional<gfx::Cull> cullOverride) {
    MaterialContext context;
    context.textures = textureRefs_;
    context.meshHasColors = state.layout.colors;
    context.texturesOff = displayFlags & kDisplayTexturesOff;
    context.vertexColorsOff = displayFlags & kDisplayVertexColorsOff;
    const auto vertexCount = static_cast<uint32_t>(state.layout.vertexCount);
    if (mesh.type == PrimitiveType::PointList) {
        SetupMaterial(device, context, 0);
        const auto points = std::min(static_cast<uint32_t>(mesh.primitiveCount[0]), vertexCount);
        device.DrawPrimitive(gfx::PrimitiveType::PointList, 0, points);
        return;
    }
    const gfx::PrimitiveType type = DevicePrimitiveType(mesh.type);
    for (const MaterialRun& run : state.buffers.runs) {
        // All three lookups use the run's material id, and any of them may be null.
        context.material = ById(model_.materials, run.material);
        context.shader = ById(model_.shaders, run.material);
        context.deviceMaterial = ById(deviceMaterials_, run.material);
        const int passes = MaterialPassCount(context.material, context.shader);
        for (int pass = 0; pass < passes; ++pass) {
            SetupMaterial(device, context, pass);
            // The two-sided stencil setting applies only to single-pass materials.
            if (passes == 1) device.SetRenderState(RS::TwoSidedStencilMode, twoSidedStencil ? 1u : 0u);
            // Set after SetupMaterial so the override beats the culling the material chose.
            if (cullOverride) device.SetRenderState(RS::CullMode, *cullOverride);
            device.DrawIndexedPrimitive(type, 0, 0, vertexCount, run.startIndex, run.primitiveCount);
        }
    }
}

void D3DMODEL::DrawShadows(gfx::Device& device, const ModelMesh& mesh, const MeshState& state,
                           const math::Matrix& world) {
    // A pixel is darkened only where the stencil equals 1; the pass then raises it to 2, so
    // overlapping shadow triangles darken it once. Pixels whose stencil is not 1 get no shadow.
    TemporaryStates states(device);
    // Each pixel is darkened once: only where the stencil still holds 1, which the first
    // darkening bumps.
    states.Set(RS::StencilEnable, 1u);
    states.Set(RS::StencilFunc, gfx::Cmp::Equal);
    states.Set(RS::StencilRef, 1u);
    states.Set(RS::StencilMask, 0xFFFFFFFFu);
    states.Set(RS::StencilWriteMask, 0xFFFFFFFFu);
    states.Set(RS::StencilPass, gfx::StencilOp::Incr);
    states.Set(RS::StencilFail, gfx::StencilOp::Keep);
    states.Set(RS::StencilZFail, gfx::StencilOp::Keep);
    states.Set(RS::AlphaBlendEnable, 1u);
    states.Set(RS::BlendOp, gfx::BlendOp::Add);
    states.Set(RS::SrcBlend, gfx::Blend::SrcAlpha);
    states.Set(RS::DestBlend, gfx::Blend::InvSrcAlpha);
    states.Set(RS::Lighting, 0u);
    states.Set(RS::ZEnable, gfx::ZBufferType::True);
    states.Set(RS::ZWriteEnable, 0u);
    // Stage 0 outputs the texture factor for both colour and alpha, so textures are ignored. Each
    // shadow sets the factor below to black, with darkness as its alpha.
    states.Set(RS::TextureFactor, 0u);
    states.SetStage(0, SS::ColorOp, gfx::TextureOp::SelectArg1);
    states.SetStage(0, SS::ColorArg1, gfx::TextureArg::TFactor);
    states.SetStage(0, SS::AlphaOp, gfx::TextureOp::SelectArg1);
    states.SetStage(0, SS::AlphaArg1, gfx::TextureArg::TFactor);
    states.SetStage(1, SS::ColorOp, gfx::TextureOp::Disable);
    const gfx::PrimitiveType type = DevicePrimitiveType(mesh.type);
    const auto vertexCount = static_cast<uint32_t>(state.layout.vertexCount);
    for (const ShadowInfo& shadow : shadows_) {
        device.SetRenderState(RS::TextureFactor, gfx::ColorArgb(shadow.darkness, 0, 0, 0));
        // The shadow matrix is applied after the node's world matrix, flattening the placed mesh.
        device.SetTransform(gfx::TransformState::World, world * shadow.shadow);
        if (mesh.type == PrimitiveType::PointList) {
            device.DrawPrimitive(type, 0, std::min(static_cast<uint32_t>(mesh.primitiveCount[0]), vertexCount));
            continue;
        }
        for (const MaterialRun& run : state.buffers.runs) {
            device.DrawIndexedPrimitive(type, 0, 0, vertexCount, run.startIndex, run.primitiveCount);
        }
    }
    // The destructor restores render and stage states but not transforms, so the world matrix is
    // put back here.
    device.SetTransform(gfx::TransformState::World, world);
}

// Draws one point per node and one line from each node to its parent, both taken from the pose's
// world matrices.
void D3DMODEL::DrawSkeleton(gfx::Device& device) {
    if (!skeletonPoints_ || !skeletonLines_) return;
    std::vector<math::Vec3> points, lines;
    for (size_t i = 0; i < model_.nodes.size() && i < model_.pose.nodes.size(); ++i) {
        const math::Vec3 at = Translation(model_.pose.nodes[i].world);
        points.push_back(at);
        const int parent = model_.nodes[i].parent;
        // Parents are numbered from one, and 0 means none: parent 3 reads pose.nodes[2].
        if (parent >= 1 && static_cast<size_t>(parent) <= model_.pose.nodes.size()) {
            lines.push_back(Translation(model_.pose.nodes[parent - 1].world));
            lines.push_back(at);
        }
    }
    WritePositions(*skeletonPoints_, points);
    WritePositions(*skeletonLines_, lines);

    TemporaryStates states(device);
    // With depth testing off, the skeleton shows through the mesh.
    states.Set(RS::ZEnable, gfx::ZBufferType::False);
    states.Set(RS::ZWriteEnable, 0u);
    states.Set(RS::Lighting, 0u);
    states.Set(RS::FogEnable, 0u);
    states.Set(RS::AlphaTestEnable, 0u);
    states.Set(RS::AlphaBlendEnable, 0u);
    states.Set(RS::ShadeMode, gfx::ShadeMode::Flat);
    states.Set(RS::CullMode, gfx::Cull::None);
    // The point size is passed as the bit pattern of the float.
    states.Set(RS::PointSize, gfx::FloatBits(skeletonPointSize_));
    states.SetStage(0, SS::ColorOp, gfx::TextureOp::Disable);
    // World matrices are already in model space, so only the model's own transform is applied.
    device.SetTransform(gfx::TransformState::World, palette_[0]);
    device.SetFVF(gfx::Fvf::Xyz);
    device.SetStreamSource(0, skeletonPoints_.get(), 0, sizeof(math::Vec3));
    device.DrawPrimitive(gfx::PrimitiveType::PointList, 0, static_cast<uint32_t>(points.size()));
    if (!lines.empty()) {
        device.SetStreamSource(0, skeletonLines_.get(), 0, sizeof(math::Vec3));
        // The vertices come in pairs, so the segment count is half the vertex count.
        device.DrawPrimitive(gfx::PrimitiveType::LineList, 0, static_cast<uint32_t>(lines.size() / 2));
    }
}

}  // namespace render

/*
 * Loads, creates and tears down the drawable instance of one model folder, and answers lookups of
 * its motions and nodes. Load reads the records, and Create turns them into texture references,
 * device materials, bind poses, mesh layouts and device buffers, then resets the clocks and starts
 * the default motion. CreateDeviceObjects and ReleaseDeviceObjects touch only the device buffers,
 * so a device loss can rebuild them from the mesh state that stays behind. Motion ids are 1-based
 * through ById, while node and mesh indices are 0-based.
 */
#include "render/D3DModel.h"

#include <algorithm>
#include <mutex>

#include "app/state/GameState.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Log.h"
#include "render/ById.h"
#include "render/Handedness.h"
#include "render/ModelLoader.h"
#include "render/ModelScale.h"
#include "render/Pose.h"

namespace render {

namespace {

// A model is drawn this many times the size its files give, before its folder's factor.
constexpr float kModelScale = 100.0f;
// The byte limit AddPartMotion cuts part motion names to.
constexpr size_t kPartMotionNameBytes = 100;

std::pair<math::Vec3, math::Vec3> BoundsOf(const std::vector<math::Vec3>& points) {
    // With no points, both corners of the bounds are default-constructed vectors.
    if (points.empty()) return {};
    math::Vec3 low = points.front(), high = points.front();
    for (const math::Vec3& point : points) {
        low = math::Minimize(low, point);
        high = math::Maximize(high, point);
    }
    return {low, high};
}

bool MorphAnimatesMesh(const ModelData& model, int meshId) {
    for (const ModelMorph& morph : model.morphs) {
        for (const MorphTrack& track : morph.tracks) {
            // Track mesh ids are 1-based, matching the i + 1 that CreateDeviceObjects passes in.
            if (track.mesh == meshId) return true;
        }
    }
    return false;
}

}  // namespace

D3DMODEL::D3DMODEL() {
    palette_.fill(math::Identity());
    inversePalette_.fill(math::Identity());
}

D3DMODEL::~D3DMODEL() { Release(); }

void D3DMODEL::SetPath(std::string_view relativePath) {
    // For example, "Role\Rowan\Rowan.xmf" gives the folder "Role\Rowan\" and the file "Rowan.xmf".
    // A path with no separator gives an empty folder.
    const size_t split = relativePath.find_last_of("\\/");
    const size_t folderEnd = split == std::string_view::npos ? 0 : split + 1;
    folder_ = std::string(relativePath.substr(0, folderEnd));
    fileName_ = std::string(relativePath.substr(folderEnd));
}

bool D3DMODEL::Load() {
    // Release first, so a failed load leaves nothing from an earlier model behind.
    Release();
    const std::optional<std::filesystem::path> file = DataPath(folder_ + fileName_);
    if (!file) return false;
    loaded_ = LoadModel(model_, *file) == ModelResult::Ok;
    // On failure the records are reset, so no partly read data lingers.
    if (!loaded_) model_ = ModelData{};
    return loaded_;
}

bool D3DMODEL::Create(gfx::Device& device) {
    // Create is idempotent: a second call returns true without redoing anything, and an unloaded
    // model returns false.
    if (!loaded_ || created_) return created_;
    for (const std::string& path : model_.textures) {
        // References are pushed in the order of model_.textures, so a material's texture index is
        // also an index into textureRefs_.
        textureRefs_.push_back(TakeTexture(DataFileName(folder_ + path), device));
    }
    for (const ModelMaterial& material : model_.materials) {
        deviceMaterials_.push_back({material.diffuse, material.ambient, material.specular, material.emissive,
                                    material.shininess});
    }
    // The handedness conversion runs before the bind poses, mesh layouts and bounds are derived,
    // so all of them see left-handed data. The created_ guard keeps it from running twice on the
    // same records.
    ConvertToLeftHanded(model_);
    for (const ModelNode& node : model_.nodes) bindPoses_.push_back(DecomposeBindMatrix(node.bind));

    const std::string source = folder_ + fileName_;
    meshes_.resize(model_.meshes.size());
    for (size_t i = 0; i < model_.meshes.size(); ++i) {
        const ModelMesh& mesh = model_.meshes[i];
        MeshState& state = meshes_[i];
        state.layout = InspectMesh(mesh);
        if (state.layout.skinned) {
            std::string problem;
            state.skin = CollectSkinWeights(mesh, state.layout.vertexCount, problem);
            if (!problem.empty()) state.layout.problems.push_back(problem);
        }
        for (const std::string& problem : state.layout.problems) {
            // Meshes are numbered from 1 in the log, although i counts from 0.
            platform::LogWarning(platform::Format("%s: mesh %zu (%s): %s%s", source.c_str(), i + 1, mesh.name.c_str(),
                                                  problem.c_str(), state.layout.drawable ? "" : "; it is not drawn"));
        }
        std::tie(state.boundsMin, state.boundsMax) = BoundsOf(mesh.positions);
    }
    // Its result is not checked here; a mesh whose buffers come out incomplete stays in meshes_.
    CreateDeviceObjects(device);
    // Each toe is -1 when the skeleton has no node of that name.
    leftToe_ = FindNode("Bip01_L_Toe0");
    rightToe_ = FindNode("Bip01_R_Toe0");

    ResetClocks();
    scale = math::Vec3{kModelScale, kModelScale, kModelScale} * ModelFolderScale(folder_);
    position = {};
    PlayDefaultMotion();
    // The pose shows the default motion from the first update on, without a blend into it.
    model_.pose.motion = motion_;
    model_.pose.motionFrame = -1;
    // The world matrix is built once here from the new scale and position, so WorldMatrix is valid
    // right after Create.
    palette_[0] = math::ScaleRotateTranslate(scale, rotation, position);
    created_ = true;
    return true;
}

void D3DMODEL::ResetClocks() {
    frameCarry_ = 0;
    // Id 1 is the first record of each list, following ById.
    motion_ = queued_ = 1;
    motionFrame_ = 0;
    morph_ = 1;
    morphFrame_ = 0;
    materialAnimation_ = 1;
    materialAnimationFrame_ = 0;
    loop_ = true;
    // What the pose shows is sampled afresh at the first update.
    model_.pose.morphFrame = -1;
    model_.pose.materialAnimationFrame = -1;
}

bool D3DMODEL::CreateDeviceObjects(gfx::Device& device) {
    // The device's mutex is held across the whole rebuild.
    std::lock_guard lock(device.Mutex());
    bool complete = true;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        MeshState& state = meshes_[i];
        if (!state.layout.drawable) continue;
        // Vertex buffers are made dynamic only for meshes whose vertices change each frame:
        // skinned ones, or ones some morph track animates.
        const bool dynamic = state.layout.skinned || MorphAnimatesMesh(model_, static_cast<int>(i) + 1);
        state.buffers = CreateMeshBuffers(device, model_.meshes[i], state.layout, dynamic);
        // New buffers hold nothing posed yet, so the marker returns to its starting value, the
        // same one a new MeshState has.
        state.preparedFor = ~0ull;
        complete = complete && state.buffers.Complete();
    }
    if (!model_.nodes.empty()) {
        // One Vec3 per node for the points, and twice that for the lines (two endpoints per node).
        // For example, 20 nodes give 20 × sizeof(Vec3) bytes, and the lines get 40 × sizeof(Vec3).
        const auto points = static_cast<uint32_t>(model_.nodes.size() * sizeof(math::Vec3));
        skeletonPoints_ = device.CreateVertexBuffer(points, gfx::BufferUsage::Dynamic);
        skeletonLines_ = device.CreateVertexBuffer(2 * points, gfx::BufferUsage::Dynamic);
        complete = complete && skeletonPoints_ && skeletonLines_;
    }
    return complete;
}

void D3DMODEL::ReleaseDeviceObjects() {
    // Only the buffers go: layouts, skin weights and bounds stay, so OnDeviceCreated can rebuild
    // from them.
    for (MeshState& state : meshes_) state.buffers = MeshBuffers{};
    skeletonPoints_.reset();
    skeletonLines_.reset();
}

void D3DMODEL::Release() {
    // Textures go back to the cache before the records that named them are freed.
    for (TextureRef* reference : textureRefs_) GiveBackTexture(reference);
    textureRefs_.clear();
    ReleaseDeviceObjects();
    meshes_.clear();
    deviceMaterials_.clear();
    bindPoses_.clear();
    model_ = ModelData{};
    shadows_.clear();
    partMotions_.clear();
    leftToe_ = rightToe_ = -1;
    loaded_ = created_ = false;
}

void D3DMODEL::OnDeviceDestroyed() {
    platform::LogDebug("destroy d3dmodel buffer\n");
    ReleaseDeviceObjects();
}

void D3DMODEL::OnDeviceCreated(gfx::Device& device) {
    // A model that was never created has nothing to rebuild.
    if (created_) CreateDeviceObjects(device);
}

// Takes a 0-based mesh index and returns null past the end.
const MeshBuffers* D3DMODEL::BuffersOfMesh(size_t mesh) const {
    return mesh < meshes_.size() ? &meshes_[mesh].buffers : nullptr;
}

const ModelMotion* D3DMODEL::Motion(int id) const { return ById(model_.motions, id); }

const ModelMotion* D3DMODEL::FindMotion(std::string_view name) const {
    for (const ModelMotion& motion : model_.motions) {
        // The first motion with the name wins when names repeat.
        if (motion.name == name) return &motion;
    }
    return nullptr;
}

int D3DMODEL::FindNode(std::string_view name) const {
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
        if (model_.nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string_view D3DMODEL::CurrentMotionName() const {
    const ModelMotion* motion = Motion(motion_);
    return motion ? std::string_view(motion->name) : std::string_view();
}

bool D3DMODEL::SetMotion(std::string_view name, bool loop, bool switchNow, bool blend) {
    const ModelMotion* motion = FindMotion(name);
    if (!motion) {
        platform::LogWarning("the model " + folder_ + fileName_ + " has no motion \"" + std::string(name) + "\"");
        return false;
    }
    // The id comes from the motion's offset in the list plus one, inverting ById.
    const int id = static_cast<int>(motion - model_.motions.data()) + 1;
    // The rate changes even when the motion is only queued.
    model_.frameRate = motion->frameRate;
    queued_ = id;
    loop_ = loop;
    // Switching to the motion already current restarts nothing.
    if (switchNow && id != motion_) {
        motion_ = id;
        model_.blendRestart = true;
        model_.blendEnabled = blend;
    }
    return true;
}

void D3DMODEL::PlayDefaultMotion() {
    const ModelMotion* motion = FindMotion(defaultMotion_);
    // Without a motion of the default name, the clocks and rate stay as they were.
    if (!motion) return;
    motion_ = queued_ = static_cast<int>(motion - model_.motions.data()) + 1;
    loop_ = true;
    // The default motion plays at its own rate, whatever the motion that ended used.
    model_.frameRate = motion->frameRate;
}

void D3DMODEL::SetMotionRate(std::string_view name, float framesPerSecond) {
    for (ModelMotion& motion : model_.motions) {
        // Every motion sharing the name is changed; no match changes nothing.
        if (motion.name == name) motion.frameRate = framesPerSecond;
    }
}

void D3DMODEL::AddPartMotion(std::string name, float seconds) {
    // A name over 100 bytes is cut to its first 100.
    if (name.size() > kPartMotionNameBytes) name.resize(kPartMotionNameBytes);
    partMotions_.push_back({seconds, 0.0f, std::move(name)});
}

bool D3DMODEL::SetNodeVisible(std::string_view name, bool visible) {
    const int node = FindNode(name);
    if (node < 0) return false;
    model_.nodes[node].visible = visible;
    return true;
}

math::Matrix D3DMODEL::GetNodeMatrix(std::string_view name) const {
    const int node = FindNode(name);
    // All zeros also come back when the pose has no entry for the node yet.
    if (node < 0 || static_cast<size_t>(node) >= model_.pose.nodes.size()) return math::Matrix{};
    return model_.pose.nodes[node].world;
}

void D3DMODEL::AddShadowLight(const ShadowInfo& shadow) {
    // Only point lights are range-checked, against the model's position. Other lights are always
    // added, and a repeated light is added again.
    if (shadow.light.type == gfx::LightType::Point &&
        shadow.light.range < math::Length(shadow.light.position - position)) {
        return;
    }
    shadows_.push_back(shadow);
}

}  // namespace render

/*
 * Builds small models in code and turns them into loaded, drawable models for the render tests.
 * The free helpers fill in pieces of ModelData. Complete then adds the ids, default shaders,
 * linked hierarchy and reset poses. ModelFixture::Make writes the completed model into a scratch
 * folder that serves as g_DataDir while the fixture lives, then loads and creates it on the null
 * device. The fixture keeps one scene open for its whole life, and TakeDraws collects the draws
 * from the device's recording backend.
 */
#include "ModelTestKit.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/state/GameState.h"
#include "platform/sys/Files.h"
#include "render/ModelWriters.h"
#include "render/Pose.h"
#include "render/TextureCache.h"

namespace render::testkit {

math::Matrix Placed(float x, float y, float z) { return math::Translation(x, y, z); }

ModelNode MeshNode(int id, std::string name, int parent, int mesh, const math::Matrix& bind) {
    // Starts from a bone node so id, name, parent and bind are set in one place, then makes it a
    // visible mesh node whose index is the mesh argument.
    ModelNode node = BoneNode(id, std::move(name), parent, bind);
    node.object = NodeObject::Mesh;
    node.index = mesh;
    node.visible = true;
    return node;
}

ModelNode BoneNode(int id, std::string name, int parent, const math::Matrix& bind) {
    ModelNode node;
    node.id = id;
    node.name = std::move(name);
    node.parent = parent;
    node.object = NodeObject::Bone;
    node.bind = bind;
    return node;
}

ModelMesh Quad(std::string name, int material, float z) {
    ModelMesh mesh;
    mesh.name = std::move(name);
    mesh.type = PrimitiveType::TriangleList;
    mesh.vertexFormat = kVertexPositions | kVertexNormals;
    mesh.positions = {{-1, -1, z}, {-1, 1, z}, {1, 1, z}, {1, -1, z}};
    mesh.normals.assign(4, {0, 0, -1});
    AddTexCoordSet(mesh, 0, 2);
    // Eight floats: one u,v pair per corner, in the same order as the four positions.
    mesh.texCoords[0] = {0, 1, 0, 0, 1, 0, 1, 1};
    mesh.groupCount = 1;
    mesh.primitiveCount[0] = 2;
    // Triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2 and together cover
    // the square.
    mesh.positionIndices[0] = {0, 1, 2, 0, 2, 3};
    // One material entry for each of the group's two primitives; with material 0 the entries stay
    // as a default ModelMesh holds them.
    if (material > 0) mesh.materials[0] = {material, material};
    return mesh;
}

ModelMaterial Material(int id, std::string name, ColorValue diffuse) {
    ModelMaterial material;
    material.id = id;
    material.name = std::move(name);
    material.ambient = diffuse;
    material.diffuse = diffuse;
    return material;
}

MotionTrack TranslationTrack(int node, std::vector<Keyframe<math::Vec3>> keys, Interpolation interpolation) {
    MotionTrack track;
    track.node = node;
    track.translation = {interpolation, std::move(keys)};
    return track;
}

ModelMotion Motion(std::string name, int duration, std::vector<MotionTrack> tracks) {
    ModelMotion motion;
    motion.name = std::move(name);
    motion.duration = duration;
    motion.tracks = std::move(tracks);
    return motion;
}

void Complete(ModelData& model) {
    if (model.name.empty()) model.name = "Test";
    LinkHierarchy(model.nodes);
    // Ids run from 1 in vector order, so the third mesh gets id 3; motions are numbered the same
    // way.
    for (size_t i = 0; i < model.meshes.size(); ++i) model.meshes[i].id = static_cast<int>(i) + 1;
    for (size_t i = 0; i < model.motions.size(); ++i) model.motions[i].id = static_cast<int>(i) + 1;
    // Only materials past the end of the shader list get a default, which keeps shaders
    // index-aligned with materials: 3 materials and 1 shader give defaults for materials 1 and 2,
    // and the existing shader is kept.
    for (size_t i = model.shaders.size(); i < model.materials.size(); ++i) {
        model.shaders.push_back(DefaultShader(model.materials[i]));
    }
    ResetNodePoses(model.nodes, model.pose);
}

// previousDataDir_ is initialised from g_DataDir before the body replaces it, and the destructor
// sets it back.
ModelFixture::ModelFixture() : previousDataDir_(g_DataDir), device_(gfx::CreateNullDevice()) {
    g_DataDir = folder_.path();
    // Everything the tests draw belongs to one long frame.
    device_->BeginScene();
}

ModelFixture::~ModelFixture() {
    // The texture cache is emptied first, so no texture loaded from this scratch folder stays
    // cached after the fixture ends.
    ClearTextureCache();
    g_DataDir = previousDataDir_;
}

// The model is taken by value, so Complete changes this copy and not the caller's data.
std::unique_ptr<D3DMODEL> ModelFixture::Make(ModelData model, std::string_view path) {
    Complete(model);
    std::string slashed(path);
    // Only the file-system write uses forward slashes; SetPath below gets the path as given,
    // backslashes included.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (!WriteModel(model, folder_.path() / slashed)) {
        ADD_FAILURE() << "cannot write the model " << path;
        return nullptr;
    }
    // Drops any directory listings cached before this write, so the load below sees the folder as
    // it now is.
    platform::ForgetAllDirectoryListings();
    auto made = std::make_unique<D3DMODEL>();
    made->SetPath(path);
    // Create runs only if Load succeeded. Either failure adds a non-fatal test failure and returns
    // null, so callers must check the pointer.
    if (!made->Load() || !made->Create(*device_)) {
        ADD_FAILURE() << "cannot load or create the model " << path;
        return nullptr;
    }
    made->displayFlags = kDisplayDrawn;
    return made;
}

void ModelFixture::WriteFile(std::string_view name, const std::string& bytes) const {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    folder_.Write(slashed, bytes);
}

// Only draw calls are returned, but ForgetCalls drops every recorded call, so state calls made
// between two TakeDraws are lost as well.
std::vector<gfx::RecordedCall> ModelFixture::TakeDraws() {
    std::vector<gfx::RecordedCall> draws;
    for (const gfx::RecordedCall& call : backend().Calls()) {
        if (call.kind == gfx::CallKind::Draw) draws.push_back(call);
    }
    backend().ForgetCalls();
    return draws;
}

}  // namespace render::testkit

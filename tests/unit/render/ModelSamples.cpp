/*
 * Builds in code a model that fills every section of ModelData for the render tests, plus a
 * temporary folder helper and a CR LF converter. Small helpers build a translation matrix, a node
 * and a material, and one function per section fills the skeleton, materials and shaders, three
 * meshes, a motion, a morph and a material animation. CompleteModel assembles these, numbers
 * meshes and animations from 1 in list order, and finally resets node poses from the finished
 * nodes. Texture names go into model.textures through AddTexture, and Blink is given that same
 * list. ScratchFolder names each folder by process id and a counter and deletes it when destroyed.
 */
#include "ModelSamples.h"

#include <unistd.h>

#include <fstream>

#include "platform/sys/Files.h"
#include "render/ModelReaders.h"
#include "render/Pose.h"

namespace render::samples {

namespace {

// The translation sits in the fourth row, m[3][0..2], on top of an identity matrix.
math::Matrix Placed(float x, float y, float z) {
    math::Matrix m = math::Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

ModelNode Node(int id, std::string name, int parent, NodeObject object, int index, math::Matrix bind) {
    ModelNode node;
    node.id = id;
    node.name = std::move(name);
    node.parent = parent;
    node.object = object;
    node.index = index;
    // Only mesh nodes start visible; bone nodes start hidden.
    node.visible = object == NodeObject::Mesh;
    node.bind = bind;
    return node;
}

std::vector<ModelNode> Skeleton() {
    // The spine's bind matrix is a product of a turn about Y and an offset, unlike the other
    // nodes, which use a plain placement, identity or scaling.
    math::Matrix turned = math::RotationY(0.5f) * Placed(0.0f, 1.5f, 0.25f);
    // Parent 0 marks a root (Bip01 and Sparks); the mesh nodes use indices 0, 1 and 2, matching
    // the three meshes CompleteModel builds, and "Körper" carries a non-ASCII name.
    std::vector<ModelNode> nodes = {
        Node(1, "Bip01", 0, NodeObject::Bone, 0, Placed(0.0f, 1.0f, 0.0f)),
        Node(2, "Bip01_Spine", 1, NodeObject::Bone, 0, turned),
        Node(3, "Körper", 1, NodeObject::Mesh, 0, math::Identity()),
        Node(4, "Head", 2, NodeObject::Mesh, 1, Placed(0.0f, 0.3f, 0.0f)),
        Node(5, "Sparks", 0, NodeObject::Mesh, 2, math::Scaling(2.0f, 2.0f, 2.0f)),
    };
    LinkHierarchy(nodes);
    return nodes;
}

ModelMaterial Material(int id, std::string name, ColorValue diffuse) {
    ModelMaterial material;
    material.id = id;
    material.name = std::move(name);
    material.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    material.diffuse = diffuse;
    material.specular = {0.5f, 0.5f, 0.5f, 1.0f};
    material.emissive = {0.0f, 0.0f, 0.1f, 0.0f};
    material.shininess = 12.5f;
    return material;
}

void AddMaterials(ModelData& model) {
    ModelMaterial skin = Material(1, "Skin", {0.9f, 0.7f, 0.6f, 1.0f});
    // Layers refer to textures by the value AddTexture returns for model.textures, so the
    // materials and Blink work on one shared list.
    skin.layers.push_back({AddTexture(model.textures, "Tex\\body.tga"), AddressMode::Wrap, AddressMode::Clamp, 0});
    skin.layers.push_back(
        {AddTexture(model.textures, "Tex\\face.TGA"), AddressMode::Mirror, AddressMode::Border, gfx::TexCoordGen::SphereMap});
    ModelMaterial cloth = Material(2, "Cloth", {0.1f, 0.2f, 0.8f, 0.75f});
    cloth.flat = true;
    cloth.layers.push_back({AddTexture(model.textures, "Tex\\body.tga"), AddressMode::MirrorOnce, AddressMode::Wrap, 1});
    cloth.vertexShader = 2;
    cloth.pixelShader = 3;
    // Skin and cloth carry ids 1 and 2, the ids the mesh groups and the material animation use.
    model.materials = {skin, cloth};

    // Each shader starts from its material's default and then changes flags, a texture stage and
    // blend stages, so non-default values are present.
    ModelShader skinShader = DefaultShader(skin);
    skinShader.name = "SkinShader";
    skinShader.flags = kShaderMultipass | kShaderFog | kShaderSpecular;
    skinShader.textureStages[1] = {StageType::Environment, StageOp::Add, StageOp::Texture};
    skinShader.blendStages[0] = {BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, 0.5f, true, 128};
    skinShader.blendStages[3] = {BlendFactor::Constant, BlendFactor::InvConstant, BlendOp::Max, 1.0f, false, 0};
    ModelShader clothShader = DefaultShader(cloth);
    clothShader.flags = kShaderCullingOff | kShaderLightingOff | kShaderDepthTestOff | kShaderDepthWriteOff;
    model.shaders = {skinShader, clothShader};
}

ModelMesh SkinnedBody() {
    ModelMesh mesh;
    mesh.name = "Body";
    mesh.type = PrimitiveType::TriangleList;
    // Attribute arrays are separate and of different sizes (4 positions, 2 normals, 2 colors);
    // each group lists one index per corner into each array.
    mesh.vertexFormat = kVertexPositions | kVertexNormals | kVertexColors;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0.5f}, {1, 1, -0.25f}};
    mesh.normals = {{0, 0, -1}, {0, 0.6f, -0.8f}};
    mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 0.5f}};
    // Weights and bone indices come in pairs per vertex: weights {1, 0} and {0.25, 0.75}, bones
    // {1, 2} and {2, 1}, and the weight and bone index lists pick a pair for each corner.
    SetWeightsPerVertex(mesh, 2);
    mesh.weights = {1.0f, 0.0f, 0.25f, 0.75f};
    SetBoneIndicesPerVertex(mesh, 2);
    mesh.boneIndices = {1, 2, 2, 1};
    // Set 0 has 2 components (4 coordinates, 8 floats); set 1 has 3 components and a single
    // coordinate that every corner of group 0 uses.
    AddTexCoordSet(mesh, 0, 2);
    mesh.texCoords[0] = {0, 0, 1, 0, 0, 1, 1, 1};
    AddTexCoordSet(mesh, 1, 3);
    mesh.texCoords[1] = {0.5f, 0.5f, 0.5f};
    // Group 0 is two triangles (6 corners) with every index list filled; group 1 is one triangle
    // with only position indices.
    mesh.groupCount = 2;
    mesh.primitiveCount[0] = 2;
    mesh.positionIndices[0] = {0, 1, 2, 2, 1, 3};
    mesh.weightIndices[0] = {0, 1, 1, 1, 1, 0};
    mesh.boneIndexIndices[0] = {0, 1, 1, 1, 1, 0};
    mesh.normalIndices[0] = {0, 0, 0, 1, 1, 1};
    mesh.colorIndices[0] = {0, 1, 0, 1, 0, 1};
    mesh.texCoordIndices[0][0] = {0, 1, 2, 2, 1, 3};
    mesh.texCoordIndices[1][0] = {0, 0, 0, 0, 0, 0};
    // One material id per primitive: two for group 0's triangles, one for group 1.
    mesh.materials[0] = {1, 2};
    mesh.primitiveCount[1] = 1;
    mesh.positionIndices[1] = {3, 2, 0};
    mesh.materials[1] = {2};
    // Bone offsets pair node ids with matrices; node 1's is the inverse of its placement at (0, 1,
    // 0), and `value()` unwraps the result of Inverse.
    mesh.boneOffsets = {{1, math::Inverse(Placed(0, 1, 0)).value()}, {2, math::RotationX(0.25f)}};
    return mesh;
}

ModelMesh Strip() {
    ModelMesh mesh;
    mesh.name = "Head strip";
    mesh.type = PrimitiveType::TriangleStrip;
    mesh.vertexFormat = kVertexPositions;
    mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh.groupCount = 1;
    mesh.primitiveCount[0] = 2;
    // Four strip indices give the two triangles of primitiveCount.
    mesh.positionIndices[0] = {0, 1, 2, 3};
    mesh.materials[0] = {1, 1};
    return mesh;
}

ModelMesh Points() {
    ModelMesh mesh;
    mesh.name = "Sparks";
    mesh.type = PrimitiveType::PointList;
    mesh.vertexFormat = kVertexPositions | kVertexPointSizes;
    mesh.positions = {{0, 0, 0}, {0, 2, 0}, {0, 4, 1e-5f}};
    mesh.pointSizes = {1.0f, 2.5f, 4.0f};
    // Three points, one per position, with no index list.
    mesh.primitiveCount[0] = 3;
    return mesh;
}

ModelMotion Walk(float frameRate) {
    ModelMotion motion;
    motion.name = "Walk";
    motion.duration = 20;
    motion.frameRate = frameRate;
    MotionTrack& root = motion.tracks.emplace_back();
    root.node = 1;
    // Each channel is an interpolation mode plus (time, value) keys; rotations are quaternions
    // with w last, so {0, 0.7071068, 0, 0.7071068} is a quarter turn about Y.
    root.scale = {Interpolation::Linear, {{0, {1, 1, 1}}, {20, {1, 1.5f, 1}}}};
    root.rotation = {Interpolation::Linear, {{0, {0, 0, 0, 1}}, {10, {0, 0.7071068f, 0, 0.7071068f}}}};
    root.translation = {Interpolation::Bezier, {{0, {0, 0, 0}}, {20, {0, 0, 2}}}};
    MotionTrack& spine = motion.tracks.emplace_back();
    spine.node = 2;
    // The spine has a single step key at time 5 and no scale or translation keys.
    spine.rotation = {Interpolation::Step, {{5, {0.1f, 0, 0, 0.9949874f}}}};
    return motion;
}

ModelMorph Smile() {
    ModelMorph morph;
    morph.name = "Smile";
    morph.duration = 10;
    MorphTrack& track = morph.tracks.emplace_back();
    track.mesh = 1;
    // A morph key holds vertexCount values: here 2 positions, 1 color, and 2 texture coordinates
    // of dimension 2, which is 4 floats.
    track.positions.vertexCount = 2;
    track.positions.channel = {Interpolation::Linear,
                               {{0, {{0, 0, 0}, {1, 0, 0}}}, {10, {{0, 0.5f, 0}, {1, 0.5f, -1}}}}};
    track.colors.vertexCount = 1;
    track.colors.channel = {Interpolation::Step, {{0, {{1, 1, 1, 1}}}}};
    MorphTexCoordChannel& uv = track.texCoords.emplace_back();
    uv.set = 0;
    uv.dimension = 2;
    uv.data.vertexCount = 2;
    uv.data.channel = {Interpolation::Linear, {{0, {0, 0, 1, 1}}, {10, {0.5f, 0.5f, 1, 1}}}};
    return morph;
}

MaterialAnimation Blink(std::vector<std::string>& textures) {
    MaterialAnimation animation;
    animation.name = "Blink";
    animation.duration = 20;
    MaterialTrack& track = animation.tracks.emplace_back();
    track.material = 1;
    track.diffuse = {Interpolation::Linear, {{0, {1, 1, 1, 1}}, {10, {0.5f, 0.25f, 0, 1}}}};
    track.shininess = {Interpolation::Step, {{0, 5.0f}, {15, 50.0f}}};
    TextureTrack& eyes = track.textures.emplace_back();
    eyes.order = 1;
    // The texture track switches textures at times 0 and 10; both names go into the model's
    // texture list through the vector passed in.
    eyes.keys = {{0, AddTexture(textures, "Tex\\body.tga")}, {10, AddTexture(textures, "eye_closed.tga")}};
    return animation;
}

}  // namespace

ModelData CompleteModel() {
    ModelData model;
    model.name = "Warden";
    model.frameRate = 30.0f;
    model.editor = ModelEditor::Max;
    model.nodes = Skeleton();
    AddMaterials(model);
    model.meshes = {SkinnedBody(), Strip(), Points()};
    // Mesh ids count from 1 in list order.
    for (size_t i = 0; i < model.meshes.size(); ++i) model.meshes[i].id = static_cast<int>(i) + 1;
    model.motions = {Walk(model.frameRate)};
    model.motions[0].id = 1;
    model.morphs = {Smile()};
    model.morphs[0].id = 1;
    model.materialAnimations = {Blink(model.textures)};
    model.materialAnimations[0].id = 1;
    // Runs last, after the nodes are final, so the poses match their bind matrices.
    ResetNodePoses(model.nodes, model.pose);
    return model;
}

ScratchFolder::ScratchFolder() {
    // The counter gives each folder made in one process its own name.
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("quillmoor_render_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears anything already at that path before creating it, so every folder starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path ScratchFolder::Write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = path_ / name;
    // Creating the parent lets `name` include subfolders.
    std::filesystem::create_directories(file.parent_path());
    // Binary mode writes the bytes with no line-end conversion.
    std::ofstream(file, std::ios::binary) << text;
    // A listing read in the same clock tick would not notice the new file.
    platform::ForgetAllDirectoryListings();
    return file;
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Every '\n' gets a '\r' before it, even one already preceded by '\r': "a\r\n" becomes
        // "a\r\r\n".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace render::samples

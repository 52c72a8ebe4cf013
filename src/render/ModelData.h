#pragma once
// The in-memory records of a model folder: what the readers fill and the writers write.
// Plain data with owning containers; a default-constructed ModelData is a freshly created
// model (version 1.0, blending on, every animation at its first id and frame).
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/Types.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace render {

inline constexpr int kFaceGroups = 9;
inline constexpr int kTexCoordSets = 8;
inline constexpr int kStages = 8;  // texture stages and blend stages of a material

// Red, green, blue and alpha, 0 to 1: the device's own colour record.
using ColorValue = gfx::ColorValue;

// --- Animation channels ------------------------------------------------------------------

enum class Interpolation : int { Step = 0, Linear = 1, Bezier = 2 };

template <class Value>
struct Keyframe {
    uint32_t frame = 0;
    Value value{};
    bool operator==(const Keyframe&) const = default;
};

// Keys in ascending frame order.
template <class Value>
struct Channel {
    Interpolation interpolation = Interpolation::Step;
    std::vector<Keyframe<Value>> keys;
    bool operator==(const Channel&) const = default;
};

// --- Nodes -------------------------------------------------------------------------------

enum class NodeObject : int { None = 0, Mesh = 1, Bone = 2 };

struct ModelNode {
    int id = 0;  // 1-based; the node sits at index id - 1
    std::string name;
    int parent = 0;       // 0 for a root
    int firstChild = 0;   // 0 when the node has no children
    int nextSibling = 0;  // the next child of the same parent, 0 at the end
    NodeObject object = NodeObject::None;
    int index = 0;  // the index of its object: for a mesh node, the mesh it shows
    bool visible = false;
    math::Matrix bind;  // relative to the parent
    bool operator==(const ModelNode&) const = default;
};

// The animated state of one node.
struct NodePose {
    bool done = false;  // whose meaning flips with every world-matrix update
    math::Vec3 scale;
    math::Quat rotation;
    math::Vec3 translation;
    math::Matrix world;
    bool operator==(const NodePose&) const = default;
};

struct PoseState {
    std::vector<NodePose> nodes;  // one per node
    bool doneMark = false;        // the value of NodePose::done that meant "updated" last time
    int motion = 1;               // ids are 1-based
    int motionFrame = 0;
    int morph = 1;
    int morphFrame = 0;
    int materialAnimation = 1;
    int materialAnimationFrame = 0;
    bool operator==(const PoseState&) const = default;
};

// --- Materials and shaders ---------------------------------------------------------------

enum class AddressMode : int { Wrap = 0, Mirror = 1, Clamp = 2, Border = 3, MirrorOnce = 4 };

struct MaterialTexture {
    int texture = 0;  // 0-based index into the model's texture list
    AddressMode addressU = AddressMode::Wrap;
    AddressMode addressV = AddressMode::Wrap;
    uint32_t coordinateSource = 0;  // a coordinate set, or a gfx::TexCoordGen source
    bool operator==(const MaterialTexture&) const = default;
};

struct ModelMaterial {
    int id = 0;  // 1-based and in file order: meshes address material id - 1
    std::string name;
    bool flat = false;
    ColorValue ambient, diffuse, specular, emissive;
    float shininess = 0;
    std::vector<MaterialTexture> layers;  // layer n is texture stage n
    int vertexShader = 0;
    int pixelShader = 0;
    bool operator==(const ModelMaterial&) const = default;
};

enum class StageType : int { Normal = 0, Shadow = 1, Screen = 2, Environment = 3 };
enum class StageOp : int { Disable = 0, Texture, Current, Modulate, Modulate2x, Add, Sub, Bump, Dot3 };
enum class BlendOp : int { None = 0, Add, Sub, RevSub, Min, Max };
// 1 to 10 are the graphics interface's own blend-factor numbers.
enum class BlendFactor : int {
    Cleared = 0,
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    Constant,
    InvConstant,
};

inline constexpr uint32_t kShaderMultipass = 1;
inline constexpr uint32_t kShaderCullingOff = 2;
inline constexpr uint32_t kShaderLightingOff = 4;
inline constexpr uint32_t kShaderSpecular = 8;
inline constexpr uint32_t kShaderDepthTestOff = 16;
inline constexpr uint32_t kShaderDepthWriteOff = 32;
inline constexpr uint32_t kShaderFog = 64;

struct TextureStage {
    StageType type = StageType::Normal;
    StageOp color = StageOp::Disable;
    StageOp alpha = StageOp::Disable;
    bool operator==(const TextureStage&) const = default;
};

struct BlendStage {
    BlendFactor source = BlendFactor::Cleared;
    BlendFactor destination = BlendFactor::Cleared;
    BlendOp op = BlendOp::None;
    float constant = 0;  // 0 to 1
    bool alphaTest = false;
    int reference = 0;  // 0 to 255
    bool operator==(const BlendStage&) const = default;
};

// One per material, at the material's index.
struct ModelShader {
    uint32_t flags = 0;
    std::string name;
    std::array<TextureStage, kStages> textureStages{};
    std::array<BlendStage, kStages> blendStages{};
    bool operator==(const ModelShader&) const = default;
};

// --- Meshes ------------------------------------------------------------------------------

// The graphics interface's primitive types minus one.
enum class PrimitiveType : int { PointList = 0, LineList, LineStrip, TriangleList, TriangleStrip, TriangleFan };

// Vertex format bits.
inline constexpr uint32_t kVertexPositions = 1u << 0;
inline constexpr uint32_t kVertexWeightsShift = 1;  // 3 bits: weights per vertex
inline constexpr uint32_t kVertexBoneIndicesShift = 4;  // 3 bits: bone indices per vertex
inline constexpr uint32_t kVertexNormals = 1u << 7;
inline constexpr uint32_t kVertexPointSizes = 1u << 8;
inline constexpr uint32_t kVertexColors = 1u << 9;
inline constexpr uint32_t kVertexIndexedByPosition = 1u << 10;
inline constexpr uint32_t kVertexTexCoordSetsShift = 12;  // 4 bits: number of sets
inline constexpr uint32_t kVertexTexCoordSizeShift = 16;  // 2 bits per set: dimension - 1

struct BoneOffset {
    int node = 0;
    math::Matrix matrix;  // the bone's inverse bind matrix
    bool operator==(const BoneOffset&) const = default;
};

using IndexGroups = std::array<std::vector<int>, kFaceGroups>;

struct ModelMesh {
    int id = 0;  // 1-based, set by the loader
    std::string name;
    PrimitiveType type = PrimitiveType::PointList;
    std::array<int, kFaceGroups> primitiveCount{};
    uint32_t vertexFormat = 0;
    int groupCount = 0;
    std::vector<math::Vec3> positions;
    IndexGroups positionIndices;
    std::vector<float> weights;  // weights-per-vertex values per tuple
    IndexGroups weightIndices;
    std::vector<int> boneIndices;  // indices-per-vertex node ids per tuple
    IndexGroups boneIndexIndices;
    std::vector<math::Vec3> normals;
    IndexGroups normalIndices;
    std::vector<float> pointSizes;
    std::vector<ColorValue> colors;
    IndexGroups colorIndices;
    std::array<std::vector<float>, kTexCoordSets> texCoords;  // dimension values per entry
    std::array<IndexGroups, kTexCoordSets> texCoordIndices;
    IndexGroups materials;  // the material id of each primitive
    std::vector<BoneOffset> boneOffsets;
    bool operator==(const ModelMesh&) const = default;
};

// The counts packed into the vertex format.
int WeightsPerVertex(const ModelMesh& mesh);
int BoneIndicesPerVertex(const ModelMesh& mesh);
int TexCoordSetCount(const ModelMesh& mesh);
int TexCoordDimension(const ModelMesh& mesh, int set);
void SetWeightsPerVertex(ModelMesh& mesh, int weights);         // 0 to 7
void SetBoneIndicesPerVertex(ModelMesh& mesh, int indices);     // 0 to 7
// One more coordinate set, `set` (0 to 7) with `dimension` (1 to 4) values per entry.
void AddTexCoordSet(ModelMesh& mesh, int set, int dimension);
// How many indices `primitives` primitives of a type take: one per primitive vertex, none
// for a point list or for no primitives.
int IndexCount(PrimitiveType type, int primitives);

// --- Animations --------------------------------------------------------------------------

struct MotionTrack {
    int node = 0;
    Channel<math::Vec3> scale;
    Channel<math::Quat> rotation;
    Channel<math::Vec3> translation;
    bool operator==(const MotionTrack&) const = default;
};

struct ModelMotion {
    int id = 0;
    std::string name;
    int duration = 0;  // frames
    std::vector<MotionTrack> tracks;
    float frameRate = 0;  // the model's rate when read; changeable per motion
    bool operator==(const ModelMotion&) const = default;
};

// Each key holds vertexCount elements, one per vertex, so a key samples straight into the
// mesh array it animates.
template <class Element>
struct MorphChannel {
    int vertexCount = 0;
    Channel<std::vector<Element>> channel;
    bool operator==(const MorphChannel&) const = default;
};

// Texture coordinates keep the mesh's layout: dimension values per vertex.
struct MorphTexCoordChannel {
    int set = 0;
    int dimension = 0;
    MorphChannel<float> data;
    bool operator==(const MorphTexCoordChannel&) const = default;
};

struct MorphTrack {
    int mesh = 0;
    MorphChannel<math::Vec3> positions;
    MorphChannel<math::Vec3> normals;
    MorphChannel<ColorValue> colors;
    std::vector<MorphTexCoordChannel> texCoords;
    bool operator==(const MorphTrack&) const = default;
};

struct ModelMorph {
    int id = 0;
    std::string name;
    int duration = 0;
    std::vector<MorphTrack> tracks;
    bool operator==(const ModelMorph&) const = default;
};

// Texture keys never interpolate.
struct TextureTrack {
    int order = 0;  // the 1-based layer the track drives
    std::vector<Keyframe<int>> keys;  // index into the model's texture list
    bool operator==(const TextureTrack&) const = default;
};

struct MaterialTrack {
    int material = 0;
    Channel<ColorValue> ambient, diffuse, specular, emissive;
    Channel<float> shininess;
    std::vector<TextureTrack> textures;
    bool operator==(const MaterialTrack&) const = default;
};

struct MaterialAnimation {
    int id = 0;
    std::string name;
    int duration = 0;
    std::vector<MaterialTrack> tracks;
    bool operator==(const MaterialAnimation&) const = default;
};

// --- The model ---------------------------------------------------------------------------

enum class ModelEditor : int { Other = 0, Max = 1, SoftImage = 2, Maya = 3 };

struct ModelData {
    bool blendEnabled = true;  // a change of motion is blended
    bool blendRestart = false;  // the next motion update starts a new blend even for the same motion
    float blendProgress = 0;
    std::string name;
    float version = 1.0f;
    float frameRate = 0;
    bool rightHanded = false;  // cleared once the data has been converted
    ModelEditor editor = ModelEditor::Other;
    std::vector<std::string> textures;  // every texture path, each once, in order of first use
    std::vector<ModelNode> nodes;
    std::vector<ModelMaterial> materials;
    std::vector<ModelShader> shaders;  // one per material
    std::vector<ModelMesh> meshes;
    std::vector<ModelMotion> motions;
    std::vector<ModelMorph> morphs;
    std::vector<MaterialAnimation> materialAnimations;
    std::filesystem::path folder;
    PoseState pose;
    bool operator==(const ModelData&) const = default;
};

// Building a model in code: the index of `path` in the texture list, added when new.
int AddTexture(std::vector<std::string>& textures, const std::string& path);
// The shader a material has when "Shader.mat" says nothing about it.
ModelShader DefaultShader(const ModelMaterial& material);
// Fills every node's first child and next sibling from the parent ids, children in node order.
void LinkHierarchy(std::vector<ModelNode>& nodes);

}  // namespace render

/*
 * Reads and writes the counts packed into ModelMesh::vertexFormat. It also provides small helpers
 * for building a model: index counts per primitive type, a texture list without duplicates, a
 * default shader, and the parent-child links of the node tree. Each packed field is read with a
 * shift and a mask and written through SetField, which touches only that field's bits.
 */
#include "render/ModelData.h"

#include <algorithm>

namespace render {

namespace {

constexpr uint32_t kThreeBits = 7;
constexpr uint32_t kFourBits = 15;
constexpr uint32_t kTwoBits = 3;

// Each set's dimension takes 2 bits from bit 16 up, so set 3 sits at bits 22 and 23.
uint32_t SizeShift(int set) { return kVertexTexCoordSizeShift + 2 * static_cast<uint32_t>(set); }

void SetField(uint32_t& format, uint32_t shift, uint32_t mask, int value) {
    // Clears the field, then ORs in the value masked to the field's width, so a value too wide
    // loses its high bits and leaves the neighbouring fields alone. Example: 9 in a 3-bit field
    // stores 1.
    format = (format & ~(mask << shift)) | ((static_cast<uint32_t>(value) & mask) << shift);
}

}  // namespace

int WeightsPerVertex(const ModelMesh& mesh) {
    return static_cast<int>((mesh.vertexFormat >> kVertexWeightsShift) & kThreeBits);
}

int BoneIndicesPerVertex(const ModelMesh& mesh) {
    return static_cast<int>((mesh.vertexFormat >> kVertexBoneIndicesShift) & kThreeBits);
}

int TexCoordSetCount(const ModelMesh& mesh) {
    return static_cast<int>((mesh.vertexFormat >> kVertexTexCoordSetsShift) & kFourBits);
}

int TexCoordDimension(const ModelMesh& mesh, int set) {
    // Stored as dimension minus one, so the 2 bits give 1 to 4.
    return static_cast<int>((mesh.vertexFormat >> SizeShift(set)) & kTwoBits) + 1;
}

void SetWeightsPerVertex(ModelMesh& mesh, int weights) {
    SetField(mesh.vertexFormat, kVertexWeightsShift, kThreeBits, weights);
}

void SetBoneIndicesPerVertex(ModelMesh& mesh, int indices) {
    SetField(mesh.vertexFormat, kVertexBoneIndicesShift, kThreeBits, indices);
}

void AddTexCoordSet(ModelMesh& mesh, int set, int dimension) {
    // The set count grows by one on every call, whatever `set` is.
    SetField(mesh.vertexFormat, kVertexTexCoordSetsShift, kFourBits, TexCoordSetCount(mesh) + 1);
    SetField(mesh.vertexFormat, SizeShift(set), kTwoBits, dimension - 1);
}

int IndexCount(PrimitiveType type, int primitives) {
    if (primitives <= 0) return 0;
    switch (type) {
        case PrimitiveType::PointList: return 0;
        case PrimitiveType::LineList: return 2 * primitives;
        // Consecutive lines share a vertex: 3 lines take 4 indices.
        case PrimitiveType::LineStrip: return primitives + 1;
        case PrimitiveType::TriangleList: return 3 * primitives;
        case PrimitiveType::TriangleStrip:
        // Each primitive after the first reuses two vertices: 5 triangles take 7 indices.
        case PrimitiveType::TriangleFan: return primitives + 2;
    }
    return 0;
}

int AddTexture(std::vector<std::string>& textures, const std::string& path) {
    // A path already listed keeps its first index and is not added again.
    const auto found = std::find(textures.begin(), textures.end(), path);
    if (found != textures.end()) return static_cast<int>(found - textures.begin());
    textures.push_back(path);
    return static_cast<int>(textures.size()) - 1;
}

ModelShader DefaultShader(const ModelMaterial& material) {
    ModelShader shader;
    shader.name = material.name;
    // Layers past kStages get no texture stage.
    const size_t layers = std::min(material.layers.size(), static_cast<size_t>(kStages));
    for (size_t i = 0; i < layers; ++i) {
        shader.textureStages[i] = {StageType::Normal, StageOp::Modulate, StageOp::Modulate};
    }
    // Blend stage 0 always, and one more for each layer (a multipass material blends each pass).
    for (size_t i = 0; i <= layers && i < kStages; ++i) {
        shader.blendStages[i] = {BlendFactor::One, BlendFactor::Zero, BlendOp::None, 0.0f, false, 0};
    }
    return shader;
}

void LinkHierarchy(std::vector<ModelNode>& nodes) {
    const int count = static_cast<int>(nodes.size());
    // lastChild[p] holds the id of the last child linked so far under the node at index p, and 0
    // before the first.
    std::vector<int> lastChild(nodes.size(), 0);
    // Links are cleared first, so links from an earlier call do not survive.
    for (ModelNode& node : nodes) node.firstChild = node.nextSibling = 0;
    for (int i = 0; i < count; ++i) {
        const int parent = nodes[i].parent;
        // Parents outside 1 to count, and nodes naming themselves as parent, are skipped and
        // appear in no child list.
        if (parent < 1 || parent > count || parent == i + 1) continue;
        // The id linked is the node's position plus one, not its id field.
        const int id = i + 1;
        int& last = lastChild[parent - 1];
        if (last == 0) {
            nodes[parent - 1].firstChild = id;
        } else {
            nodes[last - 1].nextSibling = id;
        }
        last = id;
    }
}

}  // namespace render

/*
 * Skins vertices in software in three steps. CollectSkinWeights turns a mesh's per-vertex bone
 * indices and weights into compact offset lists once. UpdateBonePalette fills palette slots from
 * node world matrices, so it must run after the pose's world matrices are current. SkinVertices
 * then gathers only the palette slots the mesh uses and sums each vertex's weighted matrix
 * elements to move its position and normal.
 */
#include "render/Skinning.h"

#include "platform/sys/Log.h"

namespace render {

namespace {

// The matrix elements one bone adds to a vertex: rows 0 to 3 of columns 0 to 2 of the skin
// matrix (positions), then columns 0 to 2 of rows 0 to 2 of the inverse (normals, which use
// its transpose). Padded so that adding a bone is six four-wide steps.
constexpr int kNormalBase = 12;
// 12 position elements plus 9 normal elements make 21; the last three of the 24 stay zero as
// padding.
constexpr int kBoneElements = 24;

// Aligned to 16 bytes so each group of four floats starts on a 16-byte boundary.
struct alignas(16) BoneElements {
    float value[kBoneElements];
};

// Position elements go to value[row * 3 + column], so the translation row lands at 9 to 11. Normal
// elements go to 12 + column * 3 + row, which puts inverse row 0 at 12 to 14.
BoneElements ElementsOf(const math::Matrix& skin, const math::Matrix& inverse) {
    BoneElements bone{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) bone.value[row * 3 + column] = skin.m[row][column];
    }
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) bone.value[kNormalBase + column * 3 + row] = inverse.m[column][row];
    }
    return bone;
}

}  // namespace

SkinWeights CollectSkinWeights(const ModelMesh& mesh, int vertexCount, std::string& problem) {
    problem.clear();
    SkinWeights skin;
    const size_t perVertex = static_cast<size_t>(BoneIndicesPerVertex(mesh));
    const size_t n = static_cast<size_t>(vertexCount);
    // An empty result has no `first` entries, so SkinVertices treats it as Empty and writes
    // nothing.
    if (perVertex == 0 || mesh.boneIndices.size() < n * perVertex || mesh.weights.size() < n * perVertex) return skin;

    // Maps a palette slot to its index in `slots`, in first-seen order: slots seen as 7, then 3,
    // give compact[7] = 0, compact[3] = 1 and slots = {7, 3}.
    std::array<int, kPaletteSize> compact;
    compact.fill(-1);
    int outside = 0;
    skin.first.reserve(n + 1);
    for (size_t v = 0; v < n; ++v) {
        // Start offset of vertex v; the push after the loop closes the last vertex. For example,
        // two influences then one give first = {0, 2, 3}.
        skin.first.push_back(static_cast<uint32_t>(skin.bone.size()));
        for (size_t j = 0; j < perVertex; ++j) {
            const float weight = mesh.weights[v * perVertex + j];
            // Written as a negation so that NaN weights are skipped along with those at or below
            // 0.0001.
            if (!(weight > kMinBoneWeight)) continue;
            const int slot = mesh.boneIndices[v * perVertex + j];
            if (slot < 0 || slot >= kPaletteSize) {
                ++outside;
                continue;
            }
            if (compact[slot] < 0) {
                compact[slot] = static_cast<int>(skin.slots.size());
                skin.slots.push_back(static_cast<uint8_t>(slot));
            }
            skin.bone.push_back(static_cast<uint8_t>(compact[slot]));
            skin.weight.push_back(weight);
        }
    }
    skin.first.push_back(static_cast<uint32_t>(skin.bone.size()));
    if (outside > 0) problem = platform::Format("%d weights name bones outside 0 ... 255 and are left out", outside);
    return skin;
}

void UpdateBonePalette(const ModelMesh& mesh, const PoseState& pose, Palette& palette, Palette& inversePalette) {
    for (const BoneOffset& offset : mesh.boneOffsets) {
        // offset.node is a 1-based node id and is also the palette slot. Slot 0, ids of 256 or
        // more, and ids past the last node are skipped, so their slots keep earlier contents.
        if (offset.node < 1 || offset.node >= kPaletteSize || static_cast<size_t>(offset.node) > pose.nodes.size()) {
            continue;
        }
        // Row-vector order: the offset matrix applies first, then the node's world matrix.
        const math::Matrix skin = offset.matrix * pose.nodes[offset.node - 1].world;
        palette[offset.node] = skin;
        inversePalette[offset.node] = math::Inverse(skin).value_or(math::Identity());
    }
}

void SkinVertices(const SkinWeights& weights, const Palette& palette, const Palette& inversePalette,
                  std::span<const math::Vec3> positions, std::span<const math::Vec3> normals,
                  math::Vec3* outPositions, math::Vec3* outNormals) {
    if (weights.Empty()) return;
    std::vector<BoneElements> bones;
    bones.reserve(weights.slots.size());
    // Rebuilt on every call from the current palette, indexed by the compact bone numbers stored
    // in weights.bone.
    for (uint8_t slot : weights.slots) bones.push_back(ElementsOf(palette[slot], inversePalette[slot]));
    const bool skinNormals = outNormals != nullptr && !normals.empty();

    // `first` has one more entry than there are vertices.
    const size_t vertexCount = weights.first.size() - 1;
    const uint32_t* first = weights.first.data();
    const uint8_t* bone = weights.bone.data();
    const float* weight = weights.weight.data();
    for (size_t v = 0; v < vertexCount; ++v) {
        BoneElements sum{};
        for (uint32_t i = first[v]; i < first[v + 1]; ++i) {
            const float* b = bones[bone[i]].value;
            const float w = weight[i];
            // A vertex with no kept influences sums to all zeros, so its position becomes the
            // origin and its normal zero.
            for (int e = 0; e < kBoneElements; ++e) sum.value[e] = sum.value[e] + b[e] * w;
        }
        const float* s = sum.value;
        const math::Vec3 p = positions[v];
        // The position as a row vector times the summed 4x3 block, with s[9] to s[11] adding the
        // translation.
        outPositions[v] = {p.x * s[0] + p.y * s[3] + p.z * s[6] + s[9], p.x * s[1] + p.y * s[4] + p.z * s[7] + s[10],
                           p.x * s[2] + p.y * s[5] + p.z * s[8] + s[11]};
        if (skinNormals) {
            // Each output component is the normal dotted with one row of the summed inverse, which
            // is the transpose the normals need.
            const float* t = s + kNormalBase;
            const math::Vec3 q = normals[v];
            outNormals[v] = {q.x * t[0] + q.y * t[1] + q.z * t[2], q.x * t[3] + q.y * t[4] + q.z * t[5],
                             q.x * t[6] + q.y * t[7] + q.z * t[8]};
        }
    }
}

}  // namespace render

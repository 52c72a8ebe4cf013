#pragma once
// Software skinning. Each vertex moves by its skin matrix, the sum of weight times palette
// matrix over its bones whose weight exceeds 0.0001; its normal moves by the transposed sum
// of the bones' inverse matrices. The fast loop here gives exactly what computing those
// matrix sums one vertex at a time gives (same operations in the same order): it only skips
// the matrix elements a position or a normal never reads, and it sorts out the weights once.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Matrix.h"
#include "render/ModelData.h"

namespace render {

inline constexpr int kPaletteSize = 256;
inline constexpr float kMinBoneWeight = 0.0001f;
using Palette = std::array<math::Matrix, kPaletteSize>;

// The influences of every vertex, sorted out once: for vertex v, entries first[v] up to
// first[v + 1] of `bone` (an index into `slots`) and `weight`, in the mesh's order.
struct SkinWeights {
    std::vector<uint32_t> first;
    std::vector<uint8_t> bone;
    std::vector<float> weight;
    std::vector<uint8_t> slots;  // the palette slots (node ids) the mesh uses
    bool Empty() const { return first.empty(); }
};

// Weights and bone indices are both read with the stride of bone indices per vertex. Bone
// ids outside the palette are left out; `problem` then says so (empty otherwise).
SkinWeights CollectSkinWeights(const ModelMesh& mesh, int vertexCount, std::string& problem);

// Slot n of each bone the mesh names an offset for: the bone's inverse bind matrix times
// node n's world matrix, and that matrix's inverse (identity when it has none).
void UpdateBonePalette(const ModelMesh& mesh, const PoseState& pose, Palette& palette, Palette& inversePalette);

// Skins every vertex of the weights into `outPositions` (and, when both are given, normals
// into `outNormals`). The spans hold at least the weights' vertex count.
void SkinVertices(const SkinWeights& weights, const Palette& palette, const Palette& inversePalette,
                  std::span<const math::Vec3> positions, std::span<const math::Vec3> normals,
                  math::Vec3* outPositions, math::Vec3* outNormals);

}  // namespace render

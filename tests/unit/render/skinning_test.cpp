// Software skinning against the straightforward loop: sum the weighted palette matrices of a
// vertex, transform its position by the sum and its normal by the transposed sum of inverses.
#include <gtest/gtest.h>

#include <random>

#include "render/Skinning.h"

namespace render {
namespace {

// Per-vertex output of the reference loop.
struct Skinned {
    std::vector<math::Vec3> positions;
    std::vector<math::Vec3> normals;
};

Skinned ReferenceSkinning(const ModelMesh& mesh, const Palette& palette, const Palette& inversePalette) {
    // Weights and bone indices are both read with the bone-index stride k, so vertex v uses
    // entries v*k to v*k+k-1.
    const size_t k = static_cast<size_t>(BoneIndicesPerVertex(mesh));
    Skinned out;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        math::Matrix skin{}, inverse{};
        for (size_t j = 0; j < k; ++j) {
            const float weight = mesh.weights[v * k + j];
            // Weights of 0.0001 or less are skipped; RandomRig plants 0.00005 weights to reach
            // this branch.
            if (weight <= 0.0001f) continue;
            const int bone = mesh.boneIndices[v * k + j];
            skin += palette[bone] * weight;
            inverse += inversePalette[bone] * weight;
        }
        const math::Vec4 p = math::Transform(mesh.positions[v], skin);
        out.positions.push_back({p.x, p.y, p.z});
        // The normal goes through the transpose of the weighted sum of inverse matrices, not
        // through the skin matrix.
        out.normals.push_back(math::TransformNormal(mesh.normals[v], math::Transpose(inverse)));
    }
    return out;
}

// Vertices with up to four bones each, some weights too small to count, over a palette of
// turned, scaled and moved bones.
struct Rig {
    ModelMesh mesh;
    Palette palette;
    Palette inversePalette;
};

Rig RandomRig(int vertices, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Rig rig;
    // Bone 0 stays the identity; bones 1 to 39 get a scaled, turned and moved matrix and its
    // inverse.
    rig.palette.fill(math::Identity());
    rig.inversePalette.fill(math::Identity());
    for (int bone = 1; bone < 40; ++bone) {
        rig.palette[bone] = math::Scaling(1 + 0.1f * unit(random), 1, 1) *
                            math::RotationAxis({unit(random), unit(random), 1}, unit(random) * 3) *
                            math::Translation(unit(random) * 50, unit(random) * 50, unit(random) * 50);
        rig.inversePalette[bone] = *math::Inverse(rig.palette[bone]);
    }
    ModelMesh& mesh = rig.mesh;
    SetBoneIndicesPerVertex(mesh, 4);
    SetWeightsPerVertex(mesh, 4);
    for (int v = 0; v < vertices; ++v) {
        mesh.positions.push_back({unit(random) * 100, unit(random) * 100, unit(random) * 100});
        mesh.normals.push_back(math::Normalize(math::Vec3{unit(random), unit(random), unit(random)}));
        // Vertex v uses 1 to 4 bones in turn; weight j+1 over used*(used+1)/2 makes them sum to 1,
        // so with 3 bones they are 1/6, 2/6 and 3/6. On every third vertex the unused slots hold
        // 0.00005, under the skip threshold.
        const int used = 1 + v % 4;
        const float total = static_cast<float>(used * (used + 1)) / 2.0f;
        for (int j = 0; j < 4; ++j) {
            const float unused = v % 3 == 0 ? 0.00005f : 0.0f;
            mesh.weights.push_back(j < used ? static_cast<float>(j + 1) / total : unused);
            // Each slot, used or not, names a bone from 1 to 39.
            mesh.boneIndices.push_back(1 + static_cast<int>(random() % 39));
        }
    }
    return rig;
}

TEST(Skinning, FastLoopGivesExactlyTheStraightforwardResult) {
    const Rig rig = RandomRig(3000, 7);
    std::string problem;
    const SkinWeights weights = CollectSkinWeights(rig.mesh, static_cast<int>(rig.mesh.positions.size()), problem);
    EXPECT_TRUE(problem.empty());
    std::vector<math::Vec3> positions(rig.mesh.positions.size()), normals(rig.mesh.normals.size());
    SkinVertices(weights, rig.palette, rig.inversePalette, rig.mesh.positions, rig.mesh.normals, positions.data(),
                 normals.data());
    const Skinned expected = ReferenceSkinning(rig.mesh, rig.palette, rig.inversePalette);
    for (size_t v = 0; v < positions.size(); ++v) {
        // Exact equality needs the fast loop to add the same terms in the same order as the
        // reference.
        ASSERT_EQ(positions[v], expected.positions[v]) << "vertex " << v;
        ASSERT_EQ(normals[v], expected.normals[v]) << "vertex " << v;
    }
}

TEST(Skinning, WeightsAreReadWithTheStrideOfBoneIndicesAndBadBonesLeftOut) {
    ModelMesh mesh;
    SetBoneIndicesPerVertex(mesh, 2);
    SetWeightsPerVertex(mesh, 2);
    mesh.positions = {{1, 0, 0}, {2, 0, 0}};
    // With stride 2, vertex 0 has 0.5 on bone 3 and 0.5 on bone 300; vertex 1 has 0.00001 on bone
    // 5 and 1.0 on bone 3.
    mesh.weights = {0.5f, 0.5f, 0.00001f, 1.0f};
    mesh.boneIndices = {3, 300, 5, 3};
    std::string problem;
    const SkinWeights weights = CollectSkinWeights(mesh, 2, problem);
    // Only the bone-300 weight is reported, while the tiny weight is dropped silently. first holds
    // each vertex's start in the kept weights, 0 and 1, then the end, 2; both kept weights, 0.5
    // and 1.0, are on bone 3.
    EXPECT_EQ(problem, "1 weights name bones outside 0 ... 255 and are left out");
    EXPECT_EQ(weights.first, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(weights.slots, (std::vector<uint8_t>{3}));
    EXPECT_EQ(weights.weight, (std::vector<float>{0.5f, 1.0f}));
}

TEST(Skinning, PaletteSlotsHoldInverseBindTimesWorldAndTheirInverse) {
    ModelMesh mesh;
    // The offset for bone id 2 pairs with pose.nodes[1], so bone ids are 1-based node ids.
    mesh.boneOffsets = {{2, math::Translation(0, -10, 0)}, {9, math::Identity()}};  // 9: no such node
    PoseState pose;
    pose.nodes.resize(2);
    pose.nodes[1].world = math::RotationY(0.5f) * math::Translation(0, 10, 0);
    Palette palette, inverse;
    palette.fill(math::Identity());
    inverse.fill(math::Identity());
    UpdateBonePalette(mesh, pose, palette, inverse);
    // A slot holds the offset times the node's world matrix, and the inverse slot its inverse; id
    // 9 has no node and leaves slot 9 at the identity it was filled with.
    const math::Matrix expected = math::Translation(0, -10, 0) * pose.nodes[1].world;
    EXPECT_EQ(palette[2], expected);
    EXPECT_EQ(inverse[2], *math::Inverse(expected));
    EXPECT_EQ(palette[9], math::Identity());
}

}  // namespace
}  // namespace render

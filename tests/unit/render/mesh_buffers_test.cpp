// What a mesh becomes on the device: material runs, the attributes that can be drawn, colours.
#include <gtest/gtest.h>

#include "render/MeshBuffers.h"

namespace render {
namespace {

// Builds a positions-only mesh whose group 0 has one primitive per material id given.
ModelMesh MeshOf(PrimitiveType type, std::vector<int> materials) {
    ModelMesh mesh;
    mesh.type = type;
    mesh.vertexFormat = kVertexPositions;
    mesh.primitiveCount[0] = static_cast<int>(materials.size());
    mesh.materials[0] = std::move(materials);
    return mesh;
}

TEST(MeshBuffers, MaterialRunsStartWhereTheirFirstPrimitiveStarts) {
    struct Case {
        PrimitiveType type;
        std::vector<int> materials;
        std::vector<MaterialRun> runs;
    };
    // A run is {id, first index, primitive count}. A triangle list starts primitive p at index 3p,
    // so the run beginning at primitive 2 starts at 6 and the one at primitive 5 starts at 15. A
    // line list starts at 2p and a line strip at p.
    const Case cases[] = {
        {PrimitiveType::TriangleList, {1, 1, 2, 2, 2, 1}, {{1, 0, 2}, {2, 6, 3}, {1, 15, 1}}},
        {PrimitiveType::LineList, {3, 4}, {{3, 0, 1}, {4, 2, 1}}},
        {PrimitiveType::LineStrip, {1, 2, 2}, {{1, 0, 1}, {2, 1, 2}}},
        // Triangle p of a strip starts at index p.
        {PrimitiveType::TriangleStrip, {1, 1, 5}, {{1, 0, 2}, {5, 2, 1}}},
        {PrimitiveType::TriangleList, {}, {{0, 0, 2}}},
        {PrimitiveType::PointList, {}, {}},
    };
    for (const Case& c : cases) {
        ModelMesh mesh = MeshOf(c.type, c.materials);
        // With no ids the primitive count is set by hand. A triangle list then gives one run of id
        // 0, and a point list gives no runs.
        if (c.materials.empty()) mesh.primitiveCount[0] = c.type == PrimitiveType::PointList ? 3 : 2;
        EXPECT_EQ(MaterialRuns(mesh), c.runs) << static_cast<int>(c.type);
    }
    // Ids that do not cover every primitive: one run of the first id.
    ModelMesh partial = MeshOf(PrimitiveType::TriangleList, {4, 5});
    partial.primitiveCount[0] = 3;
    // Two ids for three triangles do not cover the mesh, so the first id takes all three.
    EXPECT_EQ(MaterialRuns(partial), (std::vector<MaterialRun>{{4, 0, 3}}));
}

TEST(MeshBuffers, ShortAttributesAreLeftOutAndBadIndicesStopTheMesh) {
    ModelMesh mesh = MeshOf(PrimitiveType::TriangleList, {1});
    mesh.vertexFormat |= kVertexNormals | kVertexColors;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.normals = {{0, 0, -1}};
    mesh.colors.assign(3, {1, 1, 1, 1});
    AddTexCoordSet(mesh, 0, 2);
    mesh.texCoords[0] = {0, 0, 1, 0, 0, 1};
    AddTexCoordSet(mesh, 1, 3);
    mesh.texCoords[1] = {0, 0, 0};
    mesh.positionIndices[0] = {0, 1, 2};
    // There is one normal for three positions, and set 1 holds only three values at dimension 3,
    // so both are left out with a message. The colours match and stay, and one texture coordinate
    // set remains.
    MeshLayout layout = InspectMesh(mesh);
    EXPECT_TRUE(layout.drawable);
    EXPECT_FALSE(layout.normals);
    EXPECT_TRUE(layout.colors);
    EXPECT_EQ(layout.texCoordSets, 1);
    EXPECT_EQ(layout.problems, (std::vector<std::string>{"1 normals for 3 positions: left out",
                                                          "3 texture coordinates for 3 positions: left out"}));

    // An index past the last position makes the mesh undrawable. Two indices, short of a whole
    // triangle, do as well.
    mesh.positionIndices[0] = {0, 1, 3};
    layout = InspectMesh(mesh);
    EXPECT_FALSE(layout.drawable);
    EXPECT_EQ(layout.problems, std::vector<std::string>{"position index 3 is outside its 3 positions"});
    mesh.positionIndices[0] = {0, 1};
    EXPECT_FALSE(InspectMesh(mesh).drawable);
}

TEST(MeshBuffers, ColoursAreCutTowardsZeroAndClamped) {
    // ColorArgb takes alpha first. 0.25 × 255 = 63.75 gives 63, 0.5 gives 127 and 0.999 gives 254,
    // each cut towards zero. In the second check, 2 and 1.5 clamp to 255 and -1 clamps to 0.
    EXPECT_EQ(DeviceColor({1, 0.5f, 0.999f, 0.25f}), gfx::ColorArgb(63, 255, 127, 254));
    EXPECT_EQ(DeviceColor({2, -1, 0, 1.5f}), gfx::ColorArgb(255, 255, 0, 0));
}

}  // namespace
}  // namespace render

/*
 * Feeds ReadMesh hand-written mesh texts built by MeshText and checks the ModelMesh it fills. The
 * tests cover type words, every vertex array with the packed vertex format, per-group face index
 * lists, bone offset matrices, and the messages and Malformed result for damaged elements. Numbers
 * builds comma-separated runs of integers for the index and value lists. Failure tests capture the
 * log and look for each message prefixed by the file name given to ReadMesh.
 */
#include <gtest/gtest.h>

#include "platform/sys/Log.h"
#include "render/ModelReaders.h"

namespace render {

namespace {

// Every body becomes the contents of one Mesh element named Body, carrying the given type word.
std::string MeshText(const std::string& type, const std::string& body) {
    return "<Mesh name=\"Body\" type=\"" + type + "\">\n" + body + "</Mesh>\n";
}

// Uses EXPECT rather than ASSERT, so a failed read still returns the mesh and the caller's checks
// still run.
ModelMesh ReadOk(const std::string& text) {
    ModelMesh mesh;
    EXPECT_EQ(ReadMesh(text, "Mesh001.msh", mesh), ModelResult::Ok) << text;
    return mesh;
}

// Numbers(3, 5) gives "5,6,7", and a count of 0 gives an empty string.
std::string Numbers(int count, int start = 0) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(start + i);
    return text;
}

}  // namespace

TEST(MeshReader, TypeWordsAndMisspellings) {
    // Upper-case words map directly, and the misspelled TRIANGELIST reads as a triangle list.
    // Lower-case trianglefan also yields a triangle list, as a missing type attribute does.
    const std::pair<std::string, PrimitiveType> types[] = {
        {"POINTLIST", PrimitiveType::PointList},       {"LINELIST", PrimitiveType::LineList},
        {"LINESTRIP", PrimitiveType::LineStrip},       {"TRIANGLELIST", PrimitiveType::TriangleList},
        {"TRIANGLESTRIP", PrimitiveType::TriangleStrip}, {"TRIANGLEFAN", PrimitiveType::TriangleFan},
        {"TRIANGELIST", PrimitiveType::TriangleList},  {"trianglefan", PrimitiveType::TriangleList},
    };
    for (const auto& [word, type] : types) EXPECT_EQ(ReadOk(MeshText(word, "")).type, type) << word;
    EXPECT_EQ(ReadOk("<Mesh name=\"NoType\">\n</Mesh>").type, PrimitiveType::TriangleList);
    EXPECT_EQ(ReadOk(MeshText("TRIANGLELIST", "")).name, "Body");
}

TEST(MeshReader, ReadsEveryVertexArrayAndSetsTheFormat) {
    // Each array reads count rows of its own width: BoneWeight rows hold weight values, BoneIndex
    // rows hold index values, and TexCoord rows hold dimension values. The Unknown element does
    // not fail the read.
    const ModelMesh mesh = ReadOk(MeshText("TRIANGLELIST",
                                           "<Position count=\"2\">\n0,1,2\n3,4,5\n</Position>\n"
                                           "<BoneWeight weight=\"2\" count=\"2\">\n1,0\n0.5,0.5\n</BoneWeight>\n"
                                           "<BoneIndex index=\"3\" count=\"1\">\n4,5,6\n</BoneIndex>\n"
                                           "<Normal count=\"1\">\n0,0,-1\n</Normal>\n"
                                           "<Color count=\"1\">\n1,0.5,0,1\n</Color>\n"
                                           "<TexCoord set=\"0\" dimension=\"2\" count=\"2\">\n0,0\n1,1\n</TexCoord>\n"
                                           "<TexCoord set=\"1\" dimension=\"3\" count=\"1\">\n0,1,2\n</TexCoord>\n"
                                           "<Unknown>7 8 9</Unknown>\n"));
    EXPECT_EQ(mesh.positions, (std::vector<math::Vec3>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(mesh.weights, (std::vector<float>{1, 0, 0.5f, 0.5f}));
    EXPECT_EQ(mesh.boneIndices, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(mesh.normals, (std::vector<math::Vec3>{{0, 0, -1}}));
    EXPECT_EQ(mesh.colors, (std::vector<ColorValue>{{1, 0.5f, 0, 1}}));
    EXPECT_EQ(mesh.texCoords[0], (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(mesh.texCoords[1], (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(WeightsPerVertex(mesh), 2);
    EXPECT_EQ(BoneIndicesPerVertex(mesh), 3);
    EXPECT_EQ(TexCoordSetCount(mesh), 2);
    EXPECT_EQ(TexCoordDimension(mesh, 0), 2);
    EXPECT_EQ(TexCoordDimension(mesh, 1), 3);
    // The expected format packs the weights per vertex (2) from bit 1, the bone indices per vertex
    // (3) from bit 4 and the set count (2) from bit 12. From bit 16, in two bits per set, it holds
    // one less than each dimension: 2 gives 1 and 3 gives 2.
    EXPECT_EQ(mesh.vertexFormat, kVertexPositions | (2u << 1) | (3u << 4) | kVertexNormals | kVertexColors |
                                     (2u << 12) | (1u << 16) | (2u << 18));

    // For a point list, the PointSize count also becomes the group 0 primitive count, and point
    // sizes are the only format flag set.
    const ModelMesh points = ReadOk(MeshText("POINTLIST", "<PointSize count=\"3\">\n1\n2\n3.5\n</PointSize>\n"));
    EXPECT_EQ(points.pointSizes, (std::vector<float>{1, 2, 3.5f}));
    EXPECT_EQ(points.primitiveCount[0], 3);
    EXPECT_EQ(points.vertexFormat, kVertexPointSizes);
}

TEST(MeshReader, FaceListsHoldOneIndexPerPrimitiveVertex) {
    const std::string lists = "<Position>" + Numbers(12) + "</Position>\n<Normal>" + Numbers(12, 100) +
                              "</Normal>\n<TexCoord set=\"1\">" + Numbers(12, 50) + "</TexCoord>\n<Material>" +
                              Numbers(4, 1) + "</Material>\n";
    // The Face's group picks the slot: group 2 fills index 2 of each list and leaves group 0
    // empty. groupCount is 1 for the single Face.
    const ModelMesh mesh = ReadOk(MeshText("TRIANGLELIST", "<Face count=\"4\" group=\"2\">\n" + lists + "</Face>\n"));
    EXPECT_EQ(mesh.groupCount, 1);
    EXPECT_EQ(mesh.primitiveCount[2], 4);
    EXPECT_EQ(mesh.positionIndices[2].size(), 12u);
    // Normal indices numbered from 100 end at 111 after 12 values.
    EXPECT_EQ(mesh.normalIndices[2].back(), 111);
    EXPECT_EQ(mesh.texCoordIndices[1][2].front(), 50);
    EXPECT_EQ(mesh.materials[2], (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(mesh.positionIndices[0].empty());

    // n primitives of each type take 2n, n + 1, 3n or n + 2 indices; a point list none.
    const std::pair<std::string, size_t> types[] = {
        {"LINELIST", 8}, {"LINESTRIP", 5}, {"TRIANGLELIST", 12}, {"TRIANGLESTRIP", 6}, {"TRIANGLEFAN", 6},
        {"POINTLIST", 0}};
    // Each type is given 12 positions but keeps only as many as its 4 primitives need, from 8 for
    // a line list down to none for a point list. A point list also drops its material ids.
    for (const auto& [type, indices] : types) {
        const ModelMesh typed = ReadOk(MeshText(type, "<Face count=\"4\" group=\"0\">\n<Position>" + Numbers(12) +
                                                          "</Position>\n<Material>1,1,1,1</Material>\n</Face>\n"));
        EXPECT_EQ(typed.positionIndices[0].size(), indices) << type;
        EXPECT_EQ(typed.materials[0].size(), type == "POINTLIST" ? 0u : 4u) << type;
        EXPECT_EQ(typed.primitiveCount[0], 4) << type;
    }
}

TEST(MeshReader, ReadsBoneOffsets) {
    // Each Node carries a node id and 16 values read row by row into matrix.m, so the fourth row's
    // second value lands in m[3][1].
    const ModelMesh mesh = ReadOk(MeshText("TRIANGLELIST",
                                           "<BoneOffset count=\"2\">\n"
                                           "<Node id=\"3\">\n1,0,0,0\n0,1,0,0\n0,0,1,0\n0,-1,0,1\n</Node>\n"
                                           "<Node id=\"7\">\n2,0,0,0\n0,2,0,0\n0,0,2,0\n0,0,0,1\n</Node>\n"
                                           "</BoneOffset>\n"));
    ASSERT_EQ(mesh.boneOffsets.size(), 2u);
    EXPECT_EQ(mesh.boneOffsets[0].node, 3);
    EXPECT_EQ(mesh.boneOffsets[0].matrix.m[3][1], -1.0f);
    EXPECT_EQ(mesh.boneOffsets[1].node, 7);
    EXPECT_EQ(mesh.boneOffsets[1].matrix.m[2][2], 2.0f);
}

TEST(MeshReader, MissingClosingElementsGiveTheirMessages) {
    // Each body breaks one element: too many or too few values for its count, a wrong or missing
    // closing tag, a Node with 17 values, or a BoneOffset with an extra Node.
    const std::pair<std::string, std::string> cases[] = {
        {"<Position count=\"2\">0,1,2,3,4,5,6</Position>", "Load Position Error !!"},
        {"<BoneWeight weight=\"1\" count=\"1\">1</Bone>", "Load BoneWeight Error !!"},
        {"<BoneIndex index=\"1\" count=\"2\">1</BoneIndex>", "Load BoneIndex Error !!"},
        {"<Normal count=\"1\">0,0,1", "Load Normal Error !!"},
        {"<PointSize count=\"1\">1 2</PointSize>", "Load PointSize Error !!"},
        {"<Color count=\"1\">1,1,1</Color>", "Load Color Error !!"},
        {"<TexCoord set=\"0\" dimension=\"2\" count=\"1\">0,0,0</TexCoord>", "Load TexCoord Error !!"},
        {"<BoneOffset count=\"1\"><Node id=\"1\">" + Numbers(17) + "</Node></BoneOffset>", "Load Node Error !!"},
        {"<BoneOffset count=\"1\"><Node id=\"1\">" + Numbers(16) + "</Node><Node></BoneOffset>",
         "Load BoneOffset Error !!"},
    };
    for (const auto& [body, message] : cases) {
        platform::LogCapture log;
        ModelMesh mesh;
        // The file name passed in becomes the prefix of the logged message.
        EXPECT_EQ(ReadMesh(MeshText("TRIANGLELIST", body), "Mesh002.msh", mesh), ModelResult::Malformed) << body;
        EXPECT_TRUE(log.Contains("Mesh002.msh: " + message)) << body;
    }
}

TEST(MeshReader, DamagedCountsAndNumbersAreRefused) {
    // Negative or oversized counts are refused with the count quoted in the message. So are
    // per-vertex numbers, sets, dimensions and groups outside the ranges the messages state.
    const std::pair<std::string, std::string> cases[] = {
        {"<Position count=\"2000000000\">0,0,0</Position>", "Load Position Error !! (a count of 2000000000"},
        {"<Normal count=\"-1\"></Normal>", "Load Normal Error !! (a count of -1"},
        {"<BoneWeight weight=\"8\" count=\"1\">1</BoneWeight>", "the number per vertex 8 is outside 0 to 7"},
        {"<TexCoord set=\"8\" dimension=\"2\" count=\"0\"></TexCoord>", "set 8 is outside 0 to 7"},
        {"<TexCoord set=\"0\" dimension=\"5\" count=\"0\"></TexCoord>", "dimension 5 is outside 1 to 4"},
        {"<Face count=\"1\" group=\"9\"></Face>", "Load Face Error !! (group 9 is outside 0 to 8)"},
        {"<Face count=\"-2\" group=\"0\"></Face>", "Load Face Error !! (a count of -2"},
        {"<Face count=\"900000000\" group=\"0\"><Position>1,2,3</Position></Face>", "a count of 900000000"},
        {"<BoneOffset count=\"99999\"></BoneOffset>", "Load BoneOffset Error !! (a count of 99999"},
    };
    for (const auto& [body, message] : cases) {
        platform::LogCapture log;
        ModelMesh mesh;
        EXPECT_EQ(ReadMesh(MeshText("TRIANGLELIST", body), "Mesh001.msh", mesh), ModelResult::Malformed) << body;
        EXPECT_TRUE(log.Contains(message)) << body;
    }
    std::string nineSets;
    // All nine sets claim set 0. The ninth goes past kTexCoordSets and is refused, while the mesh
    // keeps the sets already read.
    for (int i = 0; i < 9; ++i) nineSets += "<TexCoord set=\"0\" dimension=\"1\" count=\"0\"></TexCoord>\n";
    ModelMesh mesh;
    EXPECT_EQ(ReadMesh(MeshText("TRIANGLELIST", nineSets), "m", mesh), ModelResult::Malformed);
    EXPECT_EQ(TexCoordSetCount(mesh), kTexCoordSets);

    // The capture is shared by both calls below, so both messages are checked together after them.
    platform::LogCapture log;
    // The element check is a substring search, so "<Meshes>" still loads.
    EXPECT_EQ(ReadMesh("<Meshes>", "Mesh003.msh", mesh), ModelResult::Ok);  // "<Mesh" is there
    EXPECT_EQ(ReadMesh("<Model>", "Mesh003.msh", mesh), ModelResult::Malformed);
    EXPECT_TRUE(log.Contains("Mesh003.msh: no <Mesh element"));
    EXPECT_TRUE(log.Contains("Mesh003.msh: the file ends before </Mesh>"));
}

}  // namespace render

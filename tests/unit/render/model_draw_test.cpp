// The runtime model on the recording device: the order nodes are drawn in, index sizes, the
// transforms of rigid and skinned meshes, planar shadows, the debug skeleton and device loss.
#include <gtest/gtest.h>

#include <cstring>

#include "ModelTestKit.h"
#include "platform/image/Image.h"
#include "platform/math/Matrix.h"
#include "platform/sys/Log.h"

namespace render {
namespace {

using gfx::RenderState;
using testkit::ModelFixture;

// The node a draw belongs to, told by the diffuse red of its material (material i has red i / 10).
int MaterialOf(const gfx::RecordedCall& draw) { return static_cast<int>(draw.state->material.diffuse.r * 10.0f + 0.5f); }

std::vector<int> MaterialsDrawn(const std::vector<gfx::RecordedCall>& draws) {
    std::vector<int> materials;
    for (const gfx::RecordedCall& draw : draws) materials.push_back(MaterialOf(draw));
    return materials;
}

// One quad per entry of `names`, node i + 1 showing mesh i with material i + 1, each placed at
// the depth given.
ModelData Quads(const std::vector<std::pair<std::string, float>>& names) {
    ModelData model;
    model.frameRate = 30;
    // Entry i becomes node i + 1 with parent 0, mesh i and material i + 1; the third entry, for
    // example, is node 3 showing mesh 2 with red 0.3, which MaterialsDrawn reads back as 3.
    for (size_t i = 0; i < names.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        model.nodes.push_back(testkit::MeshNode(id, names[i].first, 0, static_cast<int>(i),
                                                testkit::Placed(0, 0, names[i].second)));
        model.meshes.push_back(testkit::Quad(names[i].first, id));
        model.materials.push_back(testkit::Material(id, "M" + std::to_string(id), {id / 10.0f, 0, 0, 1}));
    }
    return model;
}

// Puts the eye at z = -100 looking at the origin, so a node at z 30 is 130 away and one at z 0 is
// 100 away; the ordering below needs this to make "ALPHA_Far" the farthest.
void LookAlongZ(gfx::Device& device) {
    device.SetTransform(gfx::TransformState::View, math::LookAtLH({0, 0, -100}, {0, 0, 0}, {0, 1, 0}));
}

TEST(ModelDraw, TransparentNodesComeLastFarthestThenHighestNumberFirst) {
    ModelFixture fixture;
    // Node order on purpose unlike the draw order: materials 1 to 6.
    auto model = fixture.Make(Quads({{"ALPHA_2", 0}, {"Glass_ALPHA_Near", 0}, {"Body", 5}, {"ALPHA_5", 0},
                                     {"ALPHA_Far", 30}, {"ALPHA", 0}}));
    ASSERT_NE(model, nullptr);
    LookAlongZ(fixture.device());
    // Emptying what was recorded so far leaves the next TakeDraws with only this frame's draws;
    // the same step comes before every compared draw below.
    fixture.TakeDraws();
    // Zero seconds leaves every clock at its first frame.
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    // Opaque: "Body" and "ALPHA" (nothing after an underscore). Then by distance: "ALPHA_Far"
    // (z 30) before "Glass_ALPHA_Near" (its part after the first underscore is "ALPHA_Near").
    // Then numbered: 5 before 2.
    EXPECT_EQ(MaterialsDrawn(fixture.TakeDraws()), (std::vector<int>{3, 6, 5, 2, 4, 1}));

    // Without the ordering, node order.
    model->Draw(fixture.device());
    EXPECT_EQ(MaterialsDrawn(fixture.TakeDraws()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(ModelDraw, DrawBothSidesAndRoleCullingRules) {
    ModelFixture fixture;
    auto model = fixture.Make(Quads({{"Leaves_ALPHABOTH", 0}, {"Glass_Pane", 0}, {"ALPHA_Pane", 0}}));
    ASSERT_NE(model, nullptr);
    fixture.TakeDraws();
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    const auto draws = fixture.TakeDraws();
    // Four draws for three quads: the node whose name ends in ALPHABOTH is drawn twice, first with
    // clockwise then with counter-clockwise culling, and "Glass_Pane", with no ALPHA after its
    // first underscore, counts as opaque and comes first.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(MaterialsDrawn(draws), (std::vector<int>{2, 1, 1, 3}));
    EXPECT_EQ(draws[1].state->Get(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::Cw));
    EXPECT_EQ(draws[2].state->Get(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::Ccw));
    // Two-sided stencil stays off until twoSidedStencil is set.
    EXPECT_EQ(draws[0].state->Get(RenderState::TwoSidedStencilMode), 0u);

    // With these two flags set, the transparent draws lose culling, while the opaque pane keeps
    // counter-clockwise culling and gains two-sided stencil mode 1.
    model->transparentCullingOff = true;
    model->twoSidedStencil = true;
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    const auto roleDraws = fixture.TakeDraws();
    ASSERT_EQ(roleDraws.size(), 4u);
    EXPECT_EQ(roleDraws[2].state->Get(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::None));
    EXPECT_EQ(roleDraws[3].state->Get(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::None));
    EXPECT_EQ(roleDraws[0].state->Get(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::Ccw));
    EXPECT_EQ(roleDraws[0].state->Get(RenderState::TwoSidedStencilMode), 1u);
    // After the model, depth writing is on and culling counter-clockwise again.
    EXPECT_EQ(fixture.device().GetRenderState(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::Ccw));
}

// A triangle list of `indices` indices over as many vertices as the largest index needs.
ModelMesh Triangles(int indices, int largestIndex) {
    ModelMesh mesh;
    mesh.name = "Big";
    mesh.type = PrimitiveType::TriangleList;
    mesh.vertexFormat = kVertexPositions;
    // One vertex per index value from 0 to largestIndex, so every index names a vertex; the x
    // values i % 7 only make the positions differ.
    mesh.positions.resize(static_cast<size_t>(largestIndex) + 1);
    for (size_t i = 0; i < mesh.positions.size(); ++i) mesh.positions[i] = {static_cast<float>(i % 7), 0, 0};
    mesh.groupCount = 1;
    // Every three indices make one triangle: 65535 indices give 21845, 70002 give 23334.
    mesh.primitiveCount[0] = indices / 3;
    // Indices cycle through 0 ... largestIndex and the last is then forced to largestIndex, so
    // that value is present even when the count is too small to reach it: 3 indices with
    // largestIndex 70000 give 0, 1, 70000.
    for (int i = 0; i < indices; ++i) mesh.positionIndices[0].push_back(i % (largestIndex + 1));
    mesh.positionIndices[0].back() = largestIndex;
    return mesh;
}

TEST(ModelDraw, IndexBufferIs32BitWhenSixteenBitsCannotHoldIt) {
    struct Case {
        int indices;
        int largestIndex;
        gfx::IndexFormat format;
    };
    // The first case sits just inside 16 bits on both counts: 65535 indices whose largest is
    // 65534. The second keeps that largest index but has 70002 indices.
    const Case cases[] = {
        {65535, 65534, gfx::IndexFormat::Index16},
        {70002, 65534, gfx::IndexFormat::Index32},
        // Few indices, but naming a vertex past 65535: cutting it to 16 bits would scramble the mesh.
        {3, 70000, gfx::IndexFormat::Index32},
    };
    for (const Case& c : cases) {
        ModelFixture fixture;
        ModelData model;
        model.nodes = {testkit::MeshNode(1, "Big", 0, 0)};
        model.meshes = {Triangles(c.indices, c.largestIndex)};
        auto made = fixture.Make(model);
        ASSERT_NE(made, nullptr);
        // Buffers are looked up by mesh index; mesh 0 is the only one here.
        const MeshBuffers* buffers = made->BuffersOfMesh(0);
        ASSERT_TRUE(buffers && buffers->indices);
        EXPECT_EQ(buffers->indices->GetFormat(), c.format) << c.indices;
        // Size in bytes is the count times the index width, e.g. 65535 16-bit indices take 131070
        // bytes, so no index was cut off or added.
        EXPECT_EQ(buffers->indices->Size(), static_cast<uint32_t>(c.indices) * buffers->indices->IndexSize());
        fixture.TakeDraws();
        made->UpdateAndDraw(fixture.device(), 0.0f, false);
        const auto draws = fixture.TakeDraws();
        ASSERT_EQ(draws.size(), 1u);
        // The whole buffer goes out in a single draw: 70002 indices give one call of 23334
        // triangles.
        EXPECT_EQ(draws[0].primitiveCount, static_cast<uint32_t>(c.indices / 3));
    }
}

// Two bones 10 apart along y; a skinned quad on bone 2 and a rigid quad as a child of bone 2.
ModelData Puppet() {
    ModelData model;
    model.frameRate = 10;
    // Bone 2 sits 10 above bone 1; "Hat" hangs from bone 2 two units higher and shows mesh 1,
    // while "Skin" has parent 0 and shows mesh 0.
    model.nodes = {testkit::BoneNode(1, "Bip01", 0), testkit::BoneNode(2, "Bip01_Head", 1, testkit::Placed(0, 10, 0)),
                   testkit::MeshNode(3, "Skin", 0, 0), testkit::MeshNode(4, "Hat", 2, 1, testkit::Placed(0, 2, 0))};
    ModelMesh skin = testkit::Quad("Skin", 1);
    skin.positions = {{-1, 9, 0}, {-1, 11, 0}, {1, 11, 0}, {1, 9, 0}};
    SetWeightsPerVertex(skin, 2);
    SetBoneIndicesPerVertex(skin, 2);
    // Two weights and two bone numbers per vertex: vertices 0, 1 and 3 follow bone 2 alone, vertex
    // 2 splits half to bone 2 and half to bone 1.
    skin.weights = {1, 0, 1, 0, 0.5f, 0.5f, 1, 0};
    skin.boneIndices = {2, 1, 2, 1, 2, 1, 2, 1};
    // Bone 2's offset of -10 along y cancels its placement at y 10, so at the first frame the skin
    // lies where its positions say.
    skin.boneOffsets = {{1, math::Identity()}, {2, testkit::Placed(0, -10, 0)}};
    model.meshes = {skin, testkit::Quad("Hat", 2)};
    model.materials = {testkit::Material(1, "Skin", {0.1f, 0, 0, 1}), testkit::Material(2, "Hat", {0.2f, 0, 0, 1})};
    // The head bone moves from x 0 to x 5 over 10 frames, 0.5 a frame: 0.2 s of a 10 fps clock is
    // frame 2 and x 1.
    model.motions = {testkit::Motion("Default", 10, {testkit::TranslationTrack(2, {{0, {0, 10, 0}}, {10, {5, 10, 0}}})})};
    return model;
}

math::Vec3 VertexOf(const gfx::Buffer& buffer, size_t vertex) {
    math::Vec3 v;
    // Reads the vertex-th Vec3 from the buffer bytes, taking positions as packed with no gap;
    // memcpy avoids casting the byte pointer to a Vec3 pointer.
    std::memcpy(&v, buffer.Contents().data() + vertex * sizeof(math::Vec3), sizeof v);
    return v;
}

TEST(ModelDraw, SkinnedMeshesMoveWithTheirBonesAndRigidOnesWithTheirNode) {
    ModelFixture fixture;
    auto model = fixture.Make(Puppet());
    ASSERT_NE(model, nullptr);
    // Moving the model 100 along x changes only its world matrix; the Hat node matrix below still
    // has x 1.
    model->position = {100, 0, 0};
    fixture.TakeDraws();
    model->UpdateAndDraw(fixture.device(), 0.2f, false);  // frame 2: the head bone at x = 1
    const auto draws = fixture.TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    const math::Matrix modelWorld = model->WorldMatrix();
    // The skin is drawn with the model's world matrix alone because the bone movement is already
    // in its vertex buffer; the rigid hat gets its node matrix times the model's.
    EXPECT_EQ(draws[0].state->world, modelWorld);
    EXPECT_EQ(draws[1].state->world, model->GetNodeMatrix("Hat") * modelWorld);
    EXPECT_FLOAT_EQ(model->GetNodeMatrix("Hat").m[3][0], 1.0f);

    // This buffer holds the skinned vertices, not the positions listed in the mesh: vertex 0 at
    // (-1, 9, 0) follows bone 2 fully and moves by 1, vertex 2 at (1, 11, 0) moves by half of it.
    const gfx::VertexBuffer& positions = *model->BuffersOfMesh(0)->positions;
    EXPECT_EQ(VertexOf(positions, 0), (math::Vec3{0, 9, 0}));    // all on the head: moved by 1
    EXPECT_EQ(VertexOf(positions, 2), (math::Vec3{1.5f, 11, 0}));  // half and half: moved by 0.5
}

TEST(ModelDraw, PlanarShadowsDarkenThroughTheStencilAndPutTheStatesBack) {
    ModelFixture fixture;
    auto model = fixture.Make(Quads({{"Body", 0}}));
    ASSERT_NE(model, nullptr);
    ShadowInfo shadow;
    // Scaling y by 0 flattens the body onto y = 0 for its shadow; darkness 96 becomes the alpha of
    // the texture factor checked below.
    shadow.shadow = math::Scaling(1, 0, 1);
    shadow.darkness = 96;
    shadow.light.type = gfx::LightType::Directional;
    model->AddShadowLight(shadow);
    ShadowInfo faraway = shadow;
    faraway.light.type = gfx::LightType::Point;
    // This point light is 1000 from the origin along x with a range of 100, so AddShadowLight
    // keeps only the directional light.
    faraway.light.position = {1000, 0, 0};
    faraway.light.range = 100;
    model->AddShadowLight(faraway);  // out of its range
    ASSERT_EQ(model->Shadows().size(), 1u);

    const uint32_t blendBefore = fixture.device().GetRenderState(RenderState::AlphaBlendEnable);
    fixture.TakeDraws();
    model->UpdateAndDraw(fixture.device(), 0.0f, true);
    const auto draws = fixture.TakeDraws();
    ASSERT_EQ(draws.size(), 2u);
    // The second draw is the shadow, its world the body's world times the shadow matrix.
    const gfx::DeviceState& dark = *draws[1].state;
    EXPECT_EQ(dark.world, draws[0].state->world * shadow.shadow);
    EXPECT_EQ(dark.Get(RenderState::StencilEnable), 1u);
    EXPECT_EQ(dark.Get(RenderState::StencilFunc), static_cast<uint32_t>(gfx::Cmp::Equal));
    EXPECT_EQ(dark.Get(RenderState::StencilRef), 1u);
    EXPECT_EQ(dark.Get(RenderState::StencilPass), static_cast<uint32_t>(gfx::StencilOp::Incr));
    EXPECT_EQ(dark.Get(RenderState::TextureFactor), gfx::ColorArgb(96, 0, 0, 0));
    EXPECT_EQ(dark.Get(0, gfx::StageState::ColorArg1), gfx::TextureArg::TFactor);
    EXPECT_EQ(dark.Get(RenderState::AlphaBlendEnable), 1u);
    EXPECT_EQ(dark.Get(RenderState::SrcBlend), static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    EXPECT_EQ(dark.Get(RenderState::Lighting), 0u);
    EXPECT_EQ(dark.Get(RenderState::ZWriteEnable), 0u);
    // Once the shadow is drawn, stencil is off again, blending is back to its earlier value and
    // the world transform is left at the body's.
    EXPECT_EQ(fixture.device().GetRenderState(RenderState::StencilEnable), 0u);
    EXPECT_EQ(fixture.device().GetRenderState(RenderState::AlphaBlendEnable), blendBefore);
    EXPECT_EQ(fixture.device().GetTransform(gfx::TransformState::World), draws[0].state->world);
    // The lights were this frame's.
    EXPECT_TRUE(model->Shadows().empty());
    // With the lights cleared, this frame draws the body alone; a light has to be added each frame
    // for its shadow to appear.
    model->UpdateAndDraw(fixture.device(), 0.0f, true);
    EXPECT_EQ(fixture.TakeDraws().size(), 1u);
}

TEST(ModelDraw, DebugSkeletonShowsEveryNodeAndBone) {
    ModelFixture fixture;
    auto model = fixture.Make(Puppet());
    ASSERT_NE(model, nullptr);
    model->displayFlags |= kDisplaySkeleton;
    fixture.TakeDraws();
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    const auto draws = fixture.TakeDraws();
    // Two mesh draws, then the skeleton: one point for each of the four nodes and one line for
    // each node with a parent.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[2].type, gfx::PrimitiveType::PointList);
    EXPECT_EQ(draws[2].primitiveCount, 4u);
    EXPECT_EQ(draws[3].type, gfx::PrimitiveType::LineList);
    EXPECT_EQ(draws[3].primitiveCount, 2u);  // Head and Hat have parents
    // Depth testing is off for the skeleton lines, so they show through the meshes.
    EXPECT_EQ(draws[3].state->Get(RenderState::ZEnable), 0u);
    EXPECT_EQ(draws[3].state->GetFloat(RenderState::PointSize), 6.0f);
}

TEST(ModelDraw, HiddenNodesAndModelsAreNotDrawn) {
    ModelFixture fixture;
    auto model = fixture.Make(Quads({{"A", 0}, {"B", 0}}));
    ASSERT_NE(model, nullptr);
    fixture.TakeDraws();
    // Only node "A" is hidden, so of materials 1 and 2 only 2 is drawn.
    ASSERT_TRUE(model->SetNodeVisible("A", false));
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    EXPECT_EQ(MaterialsDrawn(fixture.TakeDraws()), std::vector<int>{2});
    model->shown = false;
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    model->shown = true;
    // Neither a hidden model nor one with every display flag cleared draws anything; both calls
    // land in the one empty TakeDraws below.
    model->displayFlags = 0;
    model->UpdateAndDraw(fixture.device(), 0.0f, false);
    EXPECT_TRUE(fixture.TakeDraws().empty());
}

TEST(ModelDraw, DeviceLossReleasesEveryBufferAndRecreationDrawsTheSame) {
    ModelFixture fixture;
    auto model = fixture.Make(Puppet());
    ASSERT_NE(model, nullptr);
    fixture.TakeDraws();
    // 0.3 s at 10 fps is frame 3, with the head bone at x 1.5.
    model->UpdateAndDraw(fixture.device(), 0.3f, false);
    const auto before = fixture.TakeDraws();

    platform::LogCapture log;
    model->OnDeviceDestroyed();
    // Destroying releases every vertex buffer, index buffer and declaration the model made on the
    // device, and logs it.
    EXPECT_TRUE(log.Contains("destroy d3dmodel buffer"));
    EXPECT_EQ(fixture.device().LiveResources().vertexBuffers, 0u);
    EXPECT_EQ(fixture.device().LiveResources().indexBuffers, 0u);
    EXPECT_EQ(fixture.device().LiveResources().declarations, 0u);

    model->OnDeviceCreated(fixture.device());
    // Draw without an Update must still show the frame-3 pose, so recreation rebuilds the buffers
    // from the current pose.
    model->Draw(fixture.device());
    const auto after = fixture.TakeDraws();
    ASSERT_EQ(after.size(), before.size());
    // Vertex 2 starts at x 1 and gets half of the bone's 1.5, giving 1.75: the rebuilt buffer
    // holds the current pose, not the rest positions.
    EXPECT_EQ(VertexOf(*model->BuffersOfMesh(0)->positions, 2), (math::Vec3{1.75f, 11, 0}));  // re-skinned
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].state->world, before[i].state->world);
}

std::string TinyPicture() {
    // A 4 × 4 picture of RGBA bytes, all 128, encoded as TGA and returned as a string because
    // WriteFile takes its contents that way.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 128);
    const image::Bytes bytes = image::EncodeTga(rgba, 4, 4, false);
    return std::string(bytes.begin(), bytes.end());
}

// A quad whose morph lifts it 10 units over 10 frames and whose material animation reddens
// it and changes its picture at frame 5.
ModelData Animated() {
    ModelData model = Quads({{"Sign", 0}});
    model.frameRate = 10;
    model.materials[0].diffuse = {0.2f, 0, 0, 1};
    // The layer starts on a.tga; the texture track below pairs frames with texture numbers and
    // switches the picture at frame 5.
    model.materials[0].layers.push_back({AddTexture(model.textures, "a.tga"), AddressMode::Wrap, AddressMode::Wrap, 0});
    ModelMorph& lift = model.morphs.emplace_back();
    lift.id = 1;
    lift.name = "Lift";
    // Both animations last 10 frames, so at frame 5 every linear value is halfway.
    lift.duration = 10;
    MorphTrack& track = lift.tracks.emplace_back();
    track.mesh = 1;
    track.positions.vertexCount = 4;
    std::vector<math::Vec3> raised = model.meshes[0].positions;
    // Each vertex is raised 10 along y, so the morph's last key is the quad lifted by 10.
    for (math::Vec3& p : raised) p.y += 10;
    track.positions.channel = {Interpolation::Linear, {{0, model.meshes[0].positions}, {10, raised}}};
    MaterialAnimation& redden = model.materialAnimations.emplace_back();
    redden.id = 1;
    redden.name = "Redden";
    redden.duration = 10;
    MaterialTrack& colour = redden.tracks.emplace_back();
    colour.material = 1;
    colour.diffuse = {Interpolation::Linear, {{0, {0.2f, 0, 0, 1}}, {10, {0.6f, 0, 0, 1}}}};
    TextureTrack& pictures = colour.textures.emplace_back();
    pictures.order = 1;
    pictures.keys = {{0, 0}, {5, AddTexture(model.textures, "b.tga")}};
    return model;
}

TEST(ModelDraw, MorphsAndMaterialAnimationsPlayUntilSwitchedOff) {
    ModelFixture fixture;
    // Both pictures go into Role\Test, the folder of the model the fixture makes by default, as
    // the logged path in the last test shows.
    fixture.WriteFile("Role\\Test\\a.tga", TinyPicture());
    fixture.WriteFile("Role\\Test\\b.tga", TinyPicture());
    auto model = fixture.Make(Animated());
    ASSERT_NE(model, nullptr);
    fixture.TakeDraws();
    // 0.5 s at 10 fps reaches frame 5, the middle of both animations and the frame of the second
    // picture key.
    model->UpdateAndDraw(fixture.device(), 0.5f, false);  // frame 5
    auto draws = fixture.TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Vertex 0 starts at y -1 and is lifted halfway, by 5, to 4; the red is 0.2 + (0.6 - 0.2) / 2
    // = 0.4.
    EXPECT_EQ(VertexOf(*model->BuffersOfMesh(0)->positions, 0), (math::Vec3{-1, 4, 0}));
    EXPECT_FLOAT_EQ(draws[0].state->material.diffuse.r, 0.4f);
    ASSERT_NE(model->TextureRefs().at(1)->texture, nullptr);
    EXPECT_EQ(draws[0].state->textures[0], model->TextureRefs().at(1)->texture.get());

    // Switching both off holds the frame-5 values through another 0.3 s instead of going back to
    // the first frame.
    model->displayFlags |= kDisplayMorphsOff | kDisplayMaterialAnimationsOff;
    model->UpdateAndDraw(fixture.device(), 0.3f, false);
    draws = fixture.TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(VertexOf(*model->BuffersOfMesh(0)->positions, 0), (math::Vec3{-1, 4, 0}));
    EXPECT_FLOAT_EQ(draws[0].state->material.diffuse.r, 0.4f);
}

TEST(ModelDraw, BrokenMeshIsLeftOutWithItsReason) {
    ModelFixture fixture;
    ModelData model = Quads({{"Good", 0}, {"Bad", 0}});
    // Index 9 lies outside the quad's four positions, which leaves the whole mesh out; the normals
    // cut to 2 only drop the normals of the good mesh.
    model.meshes[1].positionIndices[0][4] = 9;  // only 4 positions
    model.meshes[0].normals.resize(2);          // too few: drawn without normals
    platform::LogCapture log;
    auto made = fixture.Make(model);
    ASSERT_NE(made, nullptr);
    // The log names the model's path, then the mesh counted from 1 with its name.
    EXPECT_TRUE(log.Contains("Role\\Test\\Test.xmf: mesh 2 (Bad): position index 9 is outside its 4 positions; it is not drawn"));
    EXPECT_TRUE(log.Contains("mesh 1 (Good): 2 normals for 4 positions: left out"));
    fixture.TakeDraws();
    made->UpdateAndDraw(fixture.device(), 0.0f, false);
    const auto draws = fixture.TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    // The good quad is drawn once, its vertex elements lacking the dropped normals.
    EXPECT_EQ(draws[0].elements.size(), 2u);  // positions and coordinates
}

}  // namespace
}  // namespace render

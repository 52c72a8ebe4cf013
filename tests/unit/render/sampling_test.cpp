/*
 * Tests for sampling keyed animation channels, blending quaternions, taking bind matrices apart
 * into node poses, building world matrices down the parent chain, and mirroring a right-handed
 * model into a left-handed one. SampleChannel and SampleTextureTrack write into a value the caller
 * supplies, so outputs start at kUntouched to show when a sample writes nothing. The pose and
 * handedness tests share one flow: ResetNodePoses fills a PoseState from each node's bind matrix,
 * and later steps rebuild or mirror what it holds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/Handedness.h"
#include "render/Pose.h"
#include "render/Sampling.h"

namespace render {

namespace {

constexpr float kTolerance = 1e-5f;

void ExpectNear(const math::Quat& actual, const math::Quat& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
    EXPECT_NEAR(actual.w, expected.w, kTolerance);
}

void ExpectNear(const math::Matrix& actual, const math::Matrix& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], kTolerance) << r << "," << c;
    }
}

// All nines, not a unit quaternion, so any written sample differs from it.
const math::Quat kUntouched{9, 9, 9, 9};
const math::Quat kQuarterTurn{0, std::sqrt(0.5f), 0, std::sqrt(0.5f)};  // 90 degrees about y

Channel<math::Quat> Rotation(Interpolation interpolation) {
    // Identity at frame 0 and a quarter turn about y at frame 10.
    return {interpolation, {{0, {0, 0, 0, 1}}, {10, kQuarterTurn}}};
}

math::Quat SampleRotation(Interpolation interpolation, uint32_t frame) {
    math::Quat value = kUntouched;
    SampleChannel(Rotation(interpolation), frame, value);
    return value;
}

}  // namespace

TEST(Sampling, RotationBeforeBetweenAndAfterKeysForEachInterpolation) {
    // At frame 5, halfway to 90 degrees: a 45 degree turn has half-angle pi/8, about 0.3927
    // radians.
    const math::Quat halfway{0, std::sin(0.3926991f), 0, std::cos(0.3926991f)};  // 45 degrees
    struct Case {
        Interpolation interpolation;
        uint32_t frame;
        math::Quat expected;
    };
    // Between keys Linear gives the spherical midpoint, Step keeps the earlier key and Bezier
    // writes nothing; on a key or past the last one each kind gives that key.
    const Case cases[] = {
        {Interpolation::Linear, 5, halfway},          {Interpolation::Step, 5, {0, 0, 0, 1}},
        {Interpolation::Bezier, 5, kUntouched},       {Interpolation::Linear, 10, kQuarterTurn},
        {Interpolation::Step, 10, kQuarterTurn},      {Interpolation::Bezier, 10, kQuarterTurn},
        {Interpolation::Linear, 0, {0, 0, 0, 1}},     {Interpolation::Bezier, 0, {0, 0, 0, 1}},
        {Interpolation::Linear, 25, kQuarterTurn},    {Interpolation::Bezier, 99, kQuarterTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "interpolation " << static_cast<int>(c.interpolation) << " frame " << c.frame);
        ExpectNear(SampleRotation(c.interpolation, c.frame), c.expected);
    }
    // Before the first key: the first key, whatever the interpolation.
    math::Quat early = kUntouched;
    // Frame 1 lies before the first key at frame 4.
    SampleChannel(Channel<math::Quat>{Interpolation::Bezier, {{4, kQuarterTurn}, {8, {0, 0, 0, 1}}}}, 1, early);
    ExpectNear(early, kQuarterTurn);
    // No keys: nothing changes.
    math::Quat none = kUntouched;
    SampleChannel(Channel<math::Quat>{}, 3, none);
    EXPECT_EQ(none, kUntouched);
}

TEST(Sampling, LinearChannelsBlendEveryValueKind) {
    math::Vec3 position;
    // Frame 15 is halfway from 10 to 20, so each component is half of (4, -8, 2).
    SampleChannel(Channel<math::Vec3>{Interpolation::Linear, {{10, {0, 0, 0}}, {20, {4, -8, 2}}}}, 15, position);
    EXPECT_EQ(position, (math::Vec3{2, -4, 1}));
    ColorValue color;
    // Frame 1 of 0 to 4 is a quarter of the way: 1 moving to 0 gives 0.75, while blue, 1 to 1,
    // stays 1.
    SampleChannel(Channel<ColorValue>{Interpolation::Linear, {{0, {1, 1, 1, 1}}, {4, {0, 0, 1, 0}}}}, 1, color);
    EXPECT_EQ(color, (ColorValue{0.75f, 0.75f, 1, 0.75f}));
    float shininess = 0;
    // Step holds 10 at frame 3, just before the key at frame 4.
    SampleChannel(Channel<float>{Interpolation::Step, {{0, 10.0f}, {4, 50.0f}}}, 3, shininess);
    EXPECT_EQ(shininess, 10.0f);
    std::vector<math::Vec3> vertices;
    // Vertex lists blend element by element: at frame 1, halfway, (0,0,0) to (2,0,0) gives
    // (1,0,0).
    SampleChannel(Channel<std::vector<math::Vec3>>{Interpolation::Linear,
                                                   {{0, {{0, 0, 0}, {2, 2, 2}}}, {2, {{2, 0, 0}, {4, 4, 4}}}}},
                  1, vertices);
    EXPECT_EQ(vertices, (std::vector<math::Vec3>{{1, 0, 0}, {3, 3, 3}}));
}

TEST(Sampling, TextureTracksHoldEachKeyUntilTheNext) {
    // Keys at frames 0 and 20 give textures 3 and 7; the value switches on frame 20 itself.
    const TextureTrack track{1, {{0, 3}, {20, 7}}};
    for (uint32_t frame : {0u, 1u, 19u}) {
        int texture = -1;
        SampleTextureTrack(track, frame, texture);
        EXPECT_EQ(texture, 3) << frame;
    }
    for (uint32_t frame : {20u, 40u}) {
        int texture = -1;
        SampleTextureTrack(track, frame, texture);
        EXPECT_EQ(texture, 7) << frame;
    }
}

TEST(Sampling, SphericalBlendFollowsTheShortArcWithoutRenormalising) {
    const math::Quat identity{0, 0, 0, 1};
    // The target in the other hemisphere: its weight changes sign, so the blend stays short.
    const math::Quat flipped = -kQuarterTurn;
    // Identity blended fully toward the negated quarter turn gives the positive quarter turn, the
    // same rotation reached by the short way.
    ExpectNear(SphericalBlend(identity, flipped, 1.0f), kQuarterTurn);
    // Nearly equal rotations blend linearly and are not renormalised.
    const math::Quat a{0, 0, 0, 1};
    const math::Quat b{0.00001f, 0, 0, 1};
    const math::Quat blended = SphericalBlend(a, b, 0.5f);
    // Halfway from x 0 to 0.00001 gives exactly 0.000005 with w 1, the plain linear average.
    EXPECT_FLOAT_EQ(blended.x, 0.000005f);
    EXPECT_FLOAT_EQ(blended.w, 1.0f);
}

TEST(Pose, DecomposesBindMatricesAndBuildsWorldMatrices) {
    const math::Quat turn = math::QuatFromAxisAngle({0, 1, 0}, 0.8f);
    const math::Matrix bind = math::ScaleRotateTranslate({2, 3, 4}, turn, {1, 2, 3});
    // A matrix built from scale (2,3,4), a 0.8 radian turn about y and translation (1,2,3) is
    // taken apart again.
    const NodePose pose = DecomposeBindMatrix(bind);
    EXPECT_NEAR(pose.scale.x, 2, kTolerance);
    EXPECT_NEAR(pose.scale.z, 4, kTolerance);
    ExpectNear(pose.rotation, turn);
    EXPECT_EQ(pose.translation, (math::Vec3{1, 2, 3}));
    // Half a turn: w is zero and the largest diagonal element gives the rotation.
    const NodePose halfTurn = DecomposeBindMatrix(math::RotationX(3.14159265f));
    EXPECT_NEAR(std::fabs(halfTurn.rotation.x), 1.0f, kTolerance);
    EXPECT_NEAR(halfTurn.rotation.w, 0.0f, kTolerance);

    // A child listed before its parent, a parent that does not exist, and a loop.
    std::vector<ModelNode> nodes(5);
    const math::Matrix up = math::Translation(0, 1, 0);
    for (int i = 0; i < 5; ++i) {
        nodes[i].id = i + 1;
        nodes[i].bind = up;
    }
    // Ids are 1 to 5 and each bind rises one unit. Node 1's parent, node 2, comes after it; node 3
    // names a missing parent 42; nodes 4 and 5 name each other.
    nodes[0].parent = 2;
    nodes[2].parent = 42;
    nodes[3].parent = 5;
    nodes[4].parent = 4;
    PoseState state;
    ResetNodePoses(nodes, state);
    // Roots and the node with a missing parent sit one unit up; a child of a root sits two units
    // up.
    ExpectNear(state.nodes[1].world, up);
    ExpectNear(state.nodes[0].world, math::Translation(0, 2, 0));
    ExpectNear(state.nodes[2].world, up);
    ExpectNear(state.nodes[3].world, up);  // the loop is broken at its first node
    ExpectNear(state.nodes[4].world, math::Translation(0, 2, 0));

    // The done marker flips at every update, and every node follows it.
    const bool mark = state.doneMark;
    // Node 2's pose moves to (5, 0, 0) in place of its one-unit rise, so its child, node 1, ends
    // at (5, 1, 0): its own rise on top of its parent's new position.
    state.nodes[1].translation = {5, 0, 0};
    UpdateWorldMatrices(nodes, state);
    EXPECT_NE(state.doneMark, mark);
    for (const NodePose& node : state.nodes) EXPECT_EQ(node.done, state.doneMark);
    ExpectNear(state.nodes[0].world, math::Translation(5, 1, 0));
}

TEST(Handedness, MirrorsARightHandedModelOnce) {
    ModelData model;
    model.rightHanded = true;
    ModelNode& node = model.nodes.emplace_back();
    node.id = 1;
    node.bind = math::ScaleRotateTranslate({1, 1, 1}, math::QuatFromAxisAngle({1, 1, 0}, 0.6f), {1, 2, 3});
    ResetNodePoses(model.nodes, model.pose);
    const NodePose before = model.pose.nodes[0];
    const math::Matrix bind = node.bind;

    ModelMesh& mesh = model.meshes.emplace_back();
    mesh.type = PrimitiveType::TriangleList;
    // Only positions and normals are in the format.
    mesh.vertexFormat = kVertexPositions | kVertexNormals;
    mesh.positions = {{1, 2, 3}};
    mesh.normals = {{0, 0, 1}};
    // Six indices make two triangles.
    mesh.positionIndices[0] = {0, 1, 2, 3, 4, 5};
    mesh.normalIndices[1] = {0, 1, 2};
    mesh.colorIndices[0] = {0, 1, 2};  // no colours in the format: left alone
    mesh.materials[0] = {1, 2};
    mesh.boneOffsets.push_back({1, bind});
    ModelMesh strip = mesh;
    strip.type = PrimitiveType::TriangleStrip;
    model.meshes.push_back(strip);

    MotionTrack& track = model.motions.emplace_back().tracks.emplace_back();
    track.scale.keys = {{0, {1, 2, 3}}};
    track.rotation.keys = {{0, {0.1f, 0.2f, 0.3f, 0.9f}}};
    track.translation.keys = {{0, {1, 2, 3}}};
    MorphTrack& morph = model.morphs.emplace_back().tracks.emplace_back();
    morph.positions.channel.keys = {{0, {{1, 2, 3}}}};
    morph.normals.channel.keys = {{0, {{0, 1, 1}}}};

    // Mirroring negates z: positions, normals and translations flip their z sign, rotation keys
    // negate x and y and keep z and w, and scale keys stay. Each triangle of a list swaps its
    // second and third index to keep its winding, so 0,1,2,3,4,5 becomes 0,2,1,3,5,4.
    ConvertToLeftHanded(model);
    EXPECT_FALSE(model.rightHanded);
    EXPECT_EQ(model.meshes[0].positions[0], (math::Vec3{1, 2, -3}));
    EXPECT_EQ(model.meshes[0].normals[0], (math::Vec3{0, 0, -1}));
    EXPECT_EQ(model.meshes[0].positionIndices[0], (std::vector<int>{0, 2, 1, 3, 5, 4}));
    EXPECT_EQ(model.meshes[0].normalIndices[1], (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(model.meshes[0].colorIndices[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(model.meshes[0].materials[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(model.meshes[1].positionIndices[0], (std::vector<int>{0, 1, 2, 3, 4, 5}));  // strips keep their order
    EXPECT_EQ(model.motions[0].tracks[0].scale.keys[0].value, (math::Vec3{1, 2, 3}));
    EXPECT_EQ(model.motions[0].tracks[0].rotation.keys[0].value, (math::Quat{-0.1f, -0.2f, 0.3f, 0.9f}));
    EXPECT_EQ(model.motions[0].tracks[0].translation.keys[0].value, (math::Vec3{1, 2, -3}));
    EXPECT_EQ(model.morphs[0].tracks[0].positions.channel.keys[0].value[0], (math::Vec3{1, 2, -3}));
    EXPECT_EQ(model.morphs[0].tracks[0].normals.channel.keys[0].value[0], (math::Vec3{0, 1, -1}));

    // The mirror is S * m * S with S = diag(1, 1, -1, 1), applied to bind, world and bone offset.
    const math::Matrix s = math::Scaling(1, 1, -1);
    ExpectNear(model.nodes[0].bind, s * bind * s);
    ExpectNear(model.meshes[0].boneOffsets[0].matrix, s * bind * s);
    ExpectNear(model.pose.nodes[0].world, s * before.world * s);
    const NodePose& after = model.pose.nodes[0];
    EXPECT_EQ(after.rotation, (math::Quat{-before.rotation.x, -before.rotation.y, before.rotation.z, before.rotation.w}));
    EXPECT_EQ(after.translation, (math::Vec3{1, 2, -3}));
    // The mirrored pose still rebuilds the mirrored bind matrix.
    ExpectNear(math::ScaleRotateTranslate(after.scale, after.rotation, after.translation), model.nodes[0].bind);

    const ModelData converted = model;
    ConvertToLeftHanded(model);  // a left-handed model is left alone
    EXPECT_EQ(model, converted);
}

}  // namespace render

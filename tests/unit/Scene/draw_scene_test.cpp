/*
 * Tests DrawScene by recording every device call in the fixture's backend and reading the recorded
 * render states. DrawnScene writes a 16x16 low-shadow TGA, starts the game the fixture provides,
 * sets g_ShadowMode and creates the shadow textures; Draw forgets older calls, brackets DrawScene
 * in BeginScene/EndScene and keeps only the draw calls. The tests sort those draws by projection,
 * depth test, stencil and clip planes to check the layer order, blob shadows, stencil shadows,
 * mirror reflections and a missing world. SegmentsThroughBoxes checks SegmentHitsBox on a turned
 * box.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/DrawScene.h"
#include "Scene/SceneRules.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "platform/image/Image.h"
#include "platform/math/Geometry.h"
#include "render/Camera.h"

namespace {

using gfx::RecordedCall;
using gfx::RenderState;

struct DrawnScene {
    scenetest::SceneFixture fixture;

    // The tests show 1 giving blob shadows and 2 giving stencil shadows; 0 gives neither.
    explicit DrawnScene(int shadowMode) {
        // 16 * 16 * 4 = 1024 bytes, all 120; the 16-pixel width is what BlobPositions later uses
        // to spot a blob draw.
        const std::vector<uint8_t> blob(16 * 16 * 4, 120);
        fixture.WriteBytes("UI\\LowShadow.tga", image::EncodeTga(blob, 16, 16, false));
        fixture.StartGame();
        g_ShadowMode = shadowMode;
        g_pShadowTextures = std::make_unique<ShadowTextures>();
        g_pShadowTextures->Create(fixture.device());
    }
    std::vector<RecordedCall> Draw() {
        // Only this frame's calls are kept, so repeated draws in one test never mix.
        fixture.backend().ForgetCalls();
        fixture.device().BeginScene();
        DrawScene(*g_pWorld);
        fixture.device().EndScene();
        std::vector<RecordedCall> draws;
        for (const RecordedCall& call : fixture.backend().Calls()) {
            if (call.kind == gfx::CallKind::Draw) draws.push_back(call);
        }
        return draws;
    }
    // Blobs are drawn through the view's camera with depth testing off.
    std::vector<math::Vec3> BlobPositions() {
        std::vector<math::Vec3> positions;
        for (const RecordedCall& call : Draw()) {
            const gfx::DeviceState& state = *call.state;
            // A blob draw is one made with the view camera's projection and a 16-wide texture in
            // stage 0; its position is the translation row m[3] of the world matrix.
            if (state.projection == g_pWorld->currentCamera->camera.projection && state.textures[0] &&
                state.textures[0]->Width() == 16) {
                EXPECT_FALSE(state.Enabled(RenderState::ZEnable));
                positions.push_back({state.world.m[3][0], state.world.m[3][1], state.world.m[3][2]});
            }
        }
        return positions;
    }
};

enum class Layer { Background, Scene3D, Placed, Foreground };

// Which layer a draw belongs to, from the camera and the depth test it was drawn with.
Layer LayerOf(const RecordedCall& call, const math::Matrix& sceneProjection, bool foregroundStarted) {
    const gfx::DeviceState& state = *call.state;
    // A 2D camera draw counts as background until the first non-background draw, and as foreground
    // after it.
    if (state.projection == render::Camera2D::Projection()) return foregroundStarted ? Layer::Foreground : Layer::Background;
    EXPECT_EQ(state.projection, sceneProjection);
    // Every other draw must use the scene camera; those with a vertex format and depth testing are
    // placed pictures, the rest the 3D scene.
    return state.fvf != 0 && state.Enabled(RenderState::ZEnable) ? Layer::Placed : Layer::Scene3D;
}

TEST(DrawScene, LayersComeInOrder) {
    DrawnScene scene(0);
    const std::vector<RecordedCall> draws = scene.Draw();
    ASSERT_FALSE(draws.empty());
    const math::Matrix projection = g_pWorld->currentCamera->camera.projection;
    std::vector<Layer> layers;
    // Runs of equal layers collapse into one entry, so the expected list also proves each layer is
    // drawn as one unbroken run.
    bool pastScene = false;
    for (const RecordedCall& call : draws) {
        const Layer layer = LayerOf(call, projection, pastScene);
        if (layer != Layer::Background) pastScene = true;
        if (layers.empty() || layers.back() != layer) layers.push_back(layer);
    }
    EXPECT_EQ(layers, (std::vector<Layer>{Layer::Background, Layer::Scene3D, Layer::Placed, Layer::Foreground}));
    // The depth buffer is cleared first; the colour is what the frame began with.
    const auto clears = scene.fixture.backend().CallsOf(gfx::CallKind::Clear);
    ASSERT_FALSE(clears.empty());
    // Only the depth flag is set in the first clear.
    EXPECT_EQ(clears[0]->clearFlags, gfx::ClearFlags::ZBuffer);
    // The view's lights are on.
    EXPECT_EQ(draws.back().state->ActiveLights().size(), 2u);
}

TEST(DrawScene, BlobShadowsFallUnderVisibleCharactersOnly) {
    DrawnScene scene(1);
    // The guard stands behind the hedge (a wall) as the camera sees him: no blob.
    EXPECT_EQ(scene.BlobPositions(), (std::vector<math::Vec3>{{-50, 0, -100}, {50, 0, -100}}));

    g_SceneRules.noBlobShadow = {"Tobin"};
    // Naming Tobin removes the second blob, so it was his.
    EXPECT_EQ(scene.BlobPositions(), (std::vector<math::Vec3>{{-50, 0, -100}}));
    g_SceneRules.noBlobShadow.clear();

    // Moved out from behind the hedge so the camera sees him.
    FindCharacter("NPC_Guard")->SetPosition({200, 0, 0});
    ChangeCamera(*g_pWorld, "YardNear");  // a view that forbids the brothers' shadows
    EXPECT_EQ(scene.BlobPositions(), (std::vector<math::Vec3>{{200, 0, 0}}));

    FindCharacter("NPC_Guard")->sceneName = "Porch";  // not in this scene
    // A character whose scene is not the world's casts no blob even when in view.
    EXPECT_TRUE(scene.BlobPositions().empty());
    g_ShadowMode = 0;
    ChangeCamera(*g_pWorld, "YardWide");
    // With the shadow mode at 0, no blob is drawn in any view.
    EXPECT_TRUE(scene.BlobPositions().empty());
}

TEST(DrawScene, StencilShadowsComeFromTheShadowLights) {
    DrawnScene scene(2);
    const std::vector<RecordedCall> draws = scene.Draw();
    // Each visible character is drawn once and once more for the one light that casts shadows.
    int shadowDraws = 0;
    for (const RecordedCall& call : draws) {
        // A shadow draw is recognised by stencil testing with the Equal comparison.
        if (call.state->Enabled(RenderState::StencilEnable) && call.state->Get(RenderState::StencilFunc) ==
                                                                 static_cast<uint32_t>(gfx::Cmp::Equal)) {
            ++shadowDraws;
        }
    }
    // Three such draws in all, counted across every visible character.
    EXPECT_EQ(shadowDraws, 3);
}

TEST(DrawScene, AMirrorReflectsItsRolesInItsViewOnly) {
    DrawnScene scene(0);
    // Scene "Yard", view "YardWide", roles Rowan and the guard, and a 200-by-200 quad standing in
    // the plane z = 400.
    MirrorRule mirror{"Yard", "YardWide", {"Rowan", "NPC_Guard"},
                      {{{-100, 0, 400}, {-100, 200, 400}, {100, 200, 400}, {100, 0, 400}}}};
    g_SceneRules.mirrors = {mirror};
    scene.Draw();  // the view's camera is applied
    const math::Matrix view = g_pWorld->currentCamera->camera.view;
    // The reflection through the plane of the first three corners, applied before the view's
    // camera.
    const math::Matrix reflected = math::Reflect(math::PlaneFromPoints(mirror.corners[0], mirror.corners[1], mirror.corners[2])) * view;
    auto reflections = [&scene, &reflected] {
        int count = 0;
        for (const RecordedCall& call : scene.Draw()) {
            // 0xF enables four clip planes, used only for the reflected draws.
            if (call.state->Get(RenderState::ClipPlaneEnable) == 0xF) {
                EXPECT_EQ(call.state->view, reflected);
                EXPECT_EQ(call.state->Get(RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::Cw));
                ++count;
            }
        }
        return count;
    };
    // One reflected draw for each of the mirror's two roles.
    EXPECT_EQ(reflections(), 2);
    // The clip planes are switched off again after the frame.
    EXPECT_EQ(scene.fixture.device().GetRenderState(RenderState::ClipPlaneEnable), 0u);
    ChangeCamera(*g_pWorld, "YardNear");
    // The mirror belongs to YardWide only, so YardNear reflects nothing.
    EXPECT_EQ(reflections(), 0);
}

TEST(DrawScene, AWorldThatDoesNotExistDrawsNothing) {
    DrawnScene scene(1);
    // The world still holds its views and characters, yet nothing is drawn.
    g_pWorld->exists = false;
    EXPECT_TRUE(scene.Draw().empty());
    EXPECT_EQ(scene.fixture.Messages(), std::vector<std::string>{"Scene does not Exist"});
}

TEST(DrawScene, SegmentsThroughBoxes) {
    AreaRectangle wall;
    // A quarter turn about y, then a move to z 100.
    wall.worldMatrix = math::RotationY(std::numbers::pi_v<float> / 2) * math::Translation(0, 0, 100);
    // The cases below bear out size as full extents centred in x and z and rising from the base in
    // y: the box spans x -5..5, y 0..100 and z 80..120.
    wall.size = {40, 100, 10};  // turned: 10 wide in x, 40 deep in z
    struct Case {
        math::Vec3 from, to;
        bool hits;
    } cases[] = {
        {{0, 50, 0}, {0, 50, 200}, true},
        {{0, 150, 0}, {0, 150, 200}, false},  // over the top
        {{0, -10, 0}, {0, -10, 200}, false},  // the box stands on its base
        {{10, 50, 0}, {10, 50, 200}, false},  // beside it
        {{0, 50, 0}, {0, 50, 70}, false},     // stops short
        {{0, 50, 110}, {0, 50, 200}, true},   // starts inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentHitsBox(c.from, c.to, wall), c.hits) << c.from.x << "," << c.from.y << "," << c.from.z;
    }
}

}  // namespace

// Playing and drawing animations: the three play modes by the game clock, conditions through
// the logic's evaluators, PlayOnlyAnimation, ResizeAnimation, the states and geometry of a
// screen-placed frame, and scene-placed quads that cover the frame's pixels at the anchor's depth.
#include <gtest/gtest.h>

#include <set>

#include "AnimationTesting.h"
#include "platform/math/Geometry.h"

namespace {

using namespace anim_test;

// Three frames that each stay a different time: 300, 100 and 200 ms.
Animation2D ThreeFrames(int playMode) {
    Animation2D animation = AnimationOf({"a.tga", "b.tga", "c.tga"}, playMode);
    // The durations differ so each switch in the play-mode table lands on a distinct time: the
    // move to frame 1 waits 100 ms, the move to frame 2 a further 200, and a loop back to frame 0
    // a further 300.
    animation.frames[0].duration = 300;
    animation.frames[1].duration = 100;
    animation.frames[2].duration = 200;
    return animation;
}

// Fixture over AnimationTest that reads the frame UpdateAnimation returns, moves the clock to
// absolute test times, and writes an animation file with its pictures before loading it.
class AnimationPlayTest : public AnimationTest {
protected:
    // The frame UpdateAnimation gives, as an index (-1: none).
    int Shown(Animation2D& animation) {
        // UpdateAnimation is called once per check, so each call may also move the animation on.
        // The pointer difference gives an index only because the returned frame lies in the
        // animation's own frames vector.
        const AnimFrame* frame = UpdateAnimation(animation);
        return frame == nullptr ? -1 : static_cast<int>(frame - animation.frames.data());
    }
    // The millisecond clock relative to the start of the test.
    void At(uint32_t ms) {
        // Times given to At are absolute and must rise. An earlier time fails the assertion and
        // returns without moving the clock.
        ASSERT_GE(ms, elapsed_);
        AdvanceMs(ms - elapsed_);
        elapsed_ = ms;
    }
    // Writes a 4 by 4 picture under 2DOBJ for each frame that names an image, so loading finds
    // every picture. Frames with an empty image name, such as the closing one, are skipped.
    AnimationSet* LoadOne(const std::string& name, Animation2D animation,
                          const render::Camera3D* camera = nullptr) {
        for (const AnimFrame& frame : animation.frames) {
            if (!frame.image.empty()) Write("2DOBJ/" + frame.image, TgaPicture(4, 4));
        }
        WriteAni(name, FileOf({std::move(animation)}));
        // With a camera the set goes through GetAnimationSetInView, which lets anchored frames be
        // placed in the scene. Without a camera the plain loader is used.
        return camera ? GetAnimationSetInView(name, *camera) : GetAnimationSet(name);
    }

private:
    // Milliseconds already passed to At in this test. At advances the clock only by the
    // difference.
    uint32_t elapsed_ = 0;
};

TEST_F(AnimationPlayTest, PlayModesStepByTheDurationOfTheFrameThatComesNext) {
    struct Step {
        uint32_t at;
        int shown;
        uint8_t playing;
        uint8_t visible;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Step> steps;
    };
    // Each step is an absolute time from the start, the frame index expected from UpdateAnimation
    // (-1 for none), and the expected playing and visible flags. Play once: frame 1 at 100, frame
    // 2 at 300, and at 301 it stops but stays on frame 2. Play once then hide: frame 2 stays until
    // 300 + 300 = 600, which is frame 0's time, then nothing is shown. Loop: 600 returns to frame
    // 0 and 700 reaches frame 1 again.
    const std::vector<Case> cases = {
        {"play once and stop on the last frame",
         Animation2D::kPlayOnce,
         {{0, 0, 1, 1}, {99, 0, 1, 1}, {100, 1, 1, 1}, {299, 1, 1, 1}, {300, 2, 1, 1}, {301, 2, 0, 1},
          {5000, 2, 0, 1}}},
        {"play once, show the last frame for frame 0's time, then hide",
         Animation2D::kPlayOnceThenHide,
         {{0, 0, 1, 1}, {100, 1, 1, 1}, {300, 2, 1, 1}, {599, 2, 1, 1}, {600, -1, 0, 0}, {5000, -1, 0, 0}}},
        {"loop", Animation2D::kLoop,
         {{0, 0, 1, 1}, {100, 1, 1, 1}, {300, 2, 1, 1}, {599, 2, 1, 1}, {600, 0, 1, 1}, {699, 0, 1, 1},
          {700, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Animation2D animation = ThreeFrames(c.mode);
        // Start is read before StartAnimation so every step is measured from the moment the
        // animation started.
        const uint32_t start = platform::TimeMs();
        StartAnimation(animation);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(platform::Format("at %u ms", step.at));
            // The difference is unsigned, so the steps of a case must be in rising order. The
            // clock is not reset between cases, which is why each case keeps its own start.
            AdvanceMs(start + step.at - platform::TimeMs());
            EXPECT_EQ(Shown(animation), step.shown);
            EXPECT_EQ(animation.playing, step.playing);
            EXPECT_EQ(animation.visible, step.visible);
        }
    }
}

TEST_F(AnimationPlayTest, ALoopOfOneFrameStaysOnIt) {
    // A one-frame loop always has frame 0 as its next frame. Each check, before or after any
    // number of its cycles, sees frame 0, and playing stays 1.
    Animation2D animation = AnimationOf({"only.tga"}, Animation2D::kLoop, 50);
    StartAnimation(animation);
    for (uint32_t t : {0u, 50u, 51u, 1000u, 1049u, 1100u}) {
        At(t);
        EXPECT_EQ(Shown(animation), 0);
        EXPECT_EQ(animation.playing, 1);
    }
}

TEST_F(AnimationPlayTest, AStoppedAnimationShowsItsCurrentFrameOnlyWhileVisible) {
    // This animation is never started, so it is stopped and only current and visible decide what
    // is shown.
    Animation2D animation = ThreeFrames(Animation2D::kLoop);
    animation.current = 1;
    EXPECT_EQ(Shown(animation), 1);
    At(10000);
    EXPECT_EQ(Shown(animation), 1) << "it does not move while stopped";
    animation.visible = 0;
    EXPECT_EQ(Shown(animation), -1);
    animation.visible = 1;
    // Start frames beyond the frames (a damaged file) show nothing and break nothing.
    for (int current : {3, 99, -1}) {
        animation.current = current;
        EXPECT_EQ(Shown(animation), -1) << current;
    }
    // Once playing, the same out-of-range current is wrapped back to frame 0 instead.
    animation.playing = 1;
    animation.current = 99;
    EXPECT_EQ(Shown(animation), 0) << "a loop past its end starts again";
}

TEST_F(AnimationPlayTest, ConditionsAreAskedOfTheInstalledEvaluatorsAndHoldWithoutThem) {
    Animation2D animation = ThreeFrames(Animation2D::kLoop);
    animation.clueCondition = "H_Gate&N_Key";
    animation.itemCondition = "I_Lamp";
    StartAnimation(animation);
    EXPECT_EQ(Shown(animation), 0) << "no evaluator installed: the conditions hold";

    std::set<std::string> holding;
    std::vector<std::string> asked;
    // One lambda serves as both evaluators. It records every expression it is asked and holds only
    // those in the holding set.
    auto evaluator = [&](const std::string& expression) {
        asked.push_back(expression);
        return holding.count(expression) > 0;
    };
    // The previous evaluators are kept so they can be restored at the end, and later tests see the
    // same setup.
    const ExpressionEvaluator previousClue = SetClueConditionEvaluator(evaluator);
    const ExpressionEvaluator previousItem = SetItemConditionEvaluator(evaluator);
    // At 500 ms the loop would have moved past frames 1 and 2. With the clue condition failing,
    // nothing is shown and current stays 0.
    At(500);
    EXPECT_EQ(Shown(animation), -1);
    EXPECT_EQ(asked, std::vector<std::string>{"H_Gate&N_Key"}) << "the item expression waits for the clue's";
    EXPECT_EQ(animation.current, 0) << "while a condition fails the animation does not move";
    holding = {"H_Gate&N_Key"};
    EXPECT_EQ(Shown(animation), -1) << "the item expression must hold too";
    // With both expressions holding, frame 1 is shown: one step on from where the animation was
    // held, not the frame 2 that 500 ms of play would reach.
    holding = {"H_Gate&N_Key", "I_Lamp"};
    EXPECT_EQ(Shown(animation), 1);
    animation.clueCondition.clear();
    animation.itemCondition.clear();
    holding.clear();
    asked.clear();
    // With both conditions cleared, at 700 ms the animation moves on to frame 2 and neither
    // evaluator is called.
    At(700);
    EXPECT_EQ(Shown(animation), 2);
    EXPECT_TRUE(asked.empty()) << "empty conditions are not asked about";
    SetClueConditionEvaluator(previousClue);
    SetItemConditionEvaluator(previousItem);
}

TEST_F(AnimationPlayTest, PlayOnlyAnimationLeavesOneShownAndPlaying) {
    AnimationSet set;
    // Four looping animations, all started, so PlayOnlyAnimation has others to stop and hide.
    for (int i = 0; i < 4; ++i) set.animations.push_back(ThreeFrames(Animation2D::kLoop));
    StartAllAnimations(set);
    set.animations[2].current = 1;
    Animation2D* chosen = PlayOnlyAnimation(set, 2);
    ASSERT_EQ(chosen, &set.animations[2]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set.animations[i].playing, i == 2 ? 1 : 0) << i;
        EXPECT_EQ(set.animations[i].visible, i == 2 ? 1 : 0) << i;
    }
    EXPECT_EQ(chosen->current, 1) << "it goes on from where it was";
    // An index outside 0..3 returns null. After that call every animation, including the one
    // chosen before, is stopped and hidden.
    for (int outside : {4, -1}) {
        EXPECT_EQ(PlayOnlyAnimation(set, outside), nullptr);
        for (const Animation2D& animation : set.animations) EXPECT_EQ(animation.playing + animation.visible, 0);
    }
}

TEST_F(AnimationPlayTest, StartAndRewindPutEveryAnimationBackToItsFirstFrameFromNow) {
    AnimationSet set;
    for (int i = 0; i < 2; ++i) set.animations.push_back(ThreeFrames(Animation2D::kPlayOnce));
    // Animation 0 is moved off its first frame and animation 1 is hidden, so the rewind and the
    // start each have something to reset.
    set.animations[0].current = 2;
    set.animations[1].visible = 0;
    At(1234);
    // Rewinding sets current to 0 and lastSwitch to the present clock, but leaves playing and
    // visible as they were.
    RewindAllAnimations(set);
    EXPECT_EQ(set.animations[0].current, 0);
    EXPECT_EQ(set.animations[0].lastSwitch, platform::TimeMs());
    EXPECT_EQ(set.animations[0].playing, 0) << "rewinding does not start";
    EXPECT_EQ(set.animations[1].visible, 0);
    // Starting resets current and lastSwitch the same way, and also sets playing and visible on
    // every animation.
    StartAllAnimations(set);
    for (const Animation2D& animation : set.animations) {
        EXPECT_EQ(animation.current, 0);
        EXPECT_EQ(animation.playing, 1);
        EXPECT_EQ(animation.visible, 1);
        EXPECT_EQ(animation.lastSwitch, platform::TimeMs());
    }
}

// The pixel rectangle a drawn quad covers through the transforms its draw call saw.
std::array<math::Vec3, 4> ProjectedCorners(const gfx::RecordedCall& draw, const gfx::VertexBuffer& buffer) {
    // The viewport is the 1024 by 768 screen with depth 0 to 1. Each corner goes through the
    // projection, view and world matrices recorded with the draw.
    const LayerQuad quad = media_test::QuadIn(buffer);
    const math::Viewport viewport{0, 0, 1024, 768, 0, 1};
    std::array<math::Vec3, 4> pixels;
    for (size_t i = 0; i < quad.size(); ++i) {
        pixels[i] = math::Project({quad[i].x, quad[i].y, quad[i].z}, viewport, draw.state->projection,
                                  draw.state->view, draw.state->world);
    }
    return pixels;
}

TEST_F(AnimationPlayTest, AScreenFrameIsDrawnOverItsPixelsWithTheAnimationStates) {
    // The frame sits at pixel x 100 and y -50 with size 64 by 32. uLeft and vBottom are changed so
    // the texture coordinates can be told apart from their defaults.
    Animation2D source = AnimationOf({"a.tga"}, Animation2D::kPlayOnce, 100, 100, -50, 64, 32);
    source.frames[0].uLeft = 0.25f;
    source.frames[0].vBottom = 0.5f;
    AnimationSet* set = LoadOne("Screen.ani", std::move(source));
    Animation2D& animation = set->animations[0];
    animation.offsetX = 10;
    animation.offsetY = -20;  // ten pixels right, twenty down
    const AnimFrame& frame = animation.frames[0];
    ASSERT_NE(frame.quad, nullptr);
    EXPECT_EQ(frame.screenPlaced, 1);
    // The frame is drawn once inside a ScreenLayerScope and once outside. Only depth testing and
    // depth writing are expected to differ between the two.
    for (const bool screenLayer : {true, false}) {
        SCOPED_TRACE(screenLayer ? "screen layer" : "in the scene");
        // Calls are forgotten first so Draws() holds only this pass's single draw.
        Backend().ForgetCalls();
        render::g_Camera2D.Apply(Device());
        {
            std::optional<ScreenLayerScope> scope;
            // The optional creates the scope only on the screen-layer pass, and the inner braces
            // end it before the checks.
            if (screenLayer) scope.emplace();
            Draw(animation);
        }
        // After Draw returns, g_Drawing2D is expected to be false again on both passes.
        EXPECT_FALSE(g_Drawing2D);
        ASSERT_EQ(Draws().size(), 1u);
        const gfx::RecordedCall& draw = *Draws()[0];
        // A fan of two triangles covers the four-corner quad.
        EXPECT_EQ(draw.type, gfx::PrimitiveType::TriangleFan);
        EXPECT_EQ(draw.primitiveCount, 2u);
        const gfx::DeviceState& state = *draw.state;
        using gfx::RenderState;
        using gfx::StageState;
        // Lighting and alpha testing are off, and blending is standard source-alpha over the
        // destination.
        EXPECT_EQ(state.Get(RenderState::Lighting), 0u);
        EXPECT_EQ(state.Get(RenderState::AlphaTestEnable), 0u);
        EXPECT_EQ(state.Get(RenderState::AlphaBlendEnable), 1u);
        EXPECT_EQ(state.Get(RenderState::BlendOp), uint32_t(gfx::BlendOp::Add));
        EXPECT_EQ(state.Get(RenderState::SrcBlend), uint32_t(gfx::Blend::SrcAlpha));
        EXPECT_EQ(state.Get(RenderState::DestBlend), uint32_t(gfx::Blend::InvSrcAlpha));
        EXPECT_EQ(state.Get(RenderState::ZEnable), screenLayer ? 0u : 1u);
        EXPECT_EQ(state.Get(RenderState::ZWriteEnable), screenLayer ? 0u : 1u);
        // Stage 0 multiplies texture by vertex colour for both colour and alpha. Stage 1 is
        // disabled so nothing else mixes in.
        for (const StageState op : {StageState::ColorOp, StageState::AlphaOp}) {
            EXPECT_EQ(state.Get(0, op), uint32_t(gfx::TextureOp::Modulate));
            EXPECT_EQ(state.Get(1, op), uint32_t(gfx::TextureOp::Disable));
        }
        EXPECT_EQ(state.Get(0, StageState::ColorArg1), gfx::TextureArg::Texture);
        EXPECT_EQ(state.Get(0, StageState::ColorArg2), gfx::TextureArg::Diffuse);
        EXPECT_EQ(state.Get(0, StageState::AlphaArg1), gfx::TextureArg::Texture);
        EXPECT_EQ(state.Get(0, StageState::AlphaArg2), gfx::TextureArg::Diffuse);
        EXPECT_EQ(state.textures[0], ImageTexture(frame.imageIndex));
        EXPECT_EQ(state.textures[1], nullptr);
        // The offsets reach the draw as a world translation of (10, -20, 0) rather than being
        // built into the quad.
        EXPECT_EQ(state.world, math::Translation(10, -20, 0));
        EXPECT_EQ(state.streams[0].buffer, frame.quad.get());
        // 24 bytes per vertex is the size of three position floats, a 32-bit colour and two
        // texture floats.
        EXPECT_EQ(state.streams[0].stride, 24u);
        const std::array<math::Vec3, 4> pixels = ProjectedCorners(draw, *frame.quad);
        // x is 100 + 10 = 110 on the left and 110 + 64 = 174 on the right. y is 50 + 20 = 70 at
        // the top, since -50 and the -20 offset both count downwards, and 70 + 32 = 102 at the
        // bottom.
        const std::array<math::Vec2, 4> expected = {{{110, 70}, {174, 70}, {174, 102}, {110, 102}}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(pixels[i].x, expected[i].x, 1e-3) << i;
            EXPECT_NEAR(pixels[i].y, expected[i].y, 1e-3) << i;
        }
        const LayerQuad quad = media_test::QuadIn(*frame.quad);
        // Corner 0 is the top left, white at z 1. Corner 2 is the bottom right, taking vBottom 0.5
        // and a right u of 1.
        EXPECT_EQ(quad[0].colour, 0xFFFFFFFFu);
        EXPECT_EQ(quad[0].z, 1.0f);
        EXPECT_EQ(quad[0].u, 0.25f);
        EXPECT_EQ(quad[0].v, 0.0f);
        EXPECT_EQ(quad[2].u, 1.0f);
        EXPECT_EQ(quad[2].v, 0.5f);
    }
}

TEST_F(AnimationPlayTest, ResizingSetsEveryFrameAndRebuildsItsQuadOnTheScreen) {
    render::Camera3D camera;
    // Two pictured frames plus the closing frame. Each pictured frame is anchored at z 50 and
    // loaded through the camera, so it starts scene-placed.
    Animation2D source = AnimationOf({"a.tga", "b.tga"}, Animation2D::kLoop, 100, 30, -40, 64, 32);
    for (AnimFrame& frame : source.frames) frame.anchor = {0, 0, 50};
    AnimationSet* set = LoadOne("Resized.ani", std::move(source), &camera);
    Animation2D& animation = set->animations[0];
    ASSERT_EQ(animation.frames[0].screenPlaced, 0);
    // ResizeAnimation writes the new size into the animation and into every pictured frame,
    // switches those frames to screen placement, and gives each one a new quad.
    ResizeAnimation(animation, 53, 20);
    EXPECT_EQ(animation.width, 53);
    EXPECT_EQ(animation.height, 20);
    for (size_t f = 0; f < 2; ++f) {
        const AnimFrame& frame = animation.frames[f];
        EXPECT_EQ(frame.width, 53);
        EXPECT_EQ(frame.height, 20);
        EXPECT_EQ(frame.screenPlaced, 1);
        ASSERT_NE(frame.quad, nullptr);
        const LayerQuad quad = media_test::QuadIn(*frame.quad);
        const LayerQuad expected = ScreenQuad(frame, 1024, 768);
        // The screen quad is centred on the screen, so x 30 becomes 30 - 512, where 512 is half of
        // 1024.
        EXPECT_EQ(quad[0].x, 30 - 512.0f);
        EXPECT_EQ(quad[2].x, expected[2].x);
        // The bottom edge is half of 768, less the 40 pixels down from y -40 and the new height
        // 20: 384 - 40 - 20 = 324.
        EXPECT_EQ(quad[2].y, 384 - 40 - 20.0f);
    }
    EXPECT_EQ(animation.frames[2].quad, nullptr) << "the terminator has no quad";
}

// One camera and one frame: the eye and look-at point, the frame's anchor in the scene, and its
// pixel position and size.
struct SceneCase {
    const char* name;
    math::Vec3 eye;
    math::Vec3 lookAt;
    math::Vec3 anchor;
    float x, y;
    int width, height;
};

TEST_F(AnimationPlayTest, ASceneQuadCoversTheFramesPixelsAtTheAnchorsDepth) {
    // The cases are a full-screen frame on the view axis, an oblique view with the anchor off
    // axis, a camera looking sideways at a near anchor, and a frame that extends past the left
    // edge.
    const SceneCase cases[] = {
        {"straight ahead", {0, 0, -200}, {0, 0, 0}, {0, 0, 100}, 0, 0, 1024, 768},
        {"from above, anchor off the axis", {10, 150, -400}, {0, 50, 0}, {30, 40, 100}, 200, -120, 100, 60},
        {"looking along x, anchor near", {-300, 80, 20}, {0, 60, 40}, {-250, 0, 300}, 700, -500, 40, 200},
        {"frame partly off the screen", {0, 120, -350}, {0, 100, 0}, {-80, 0, -10}, -50, 20, 300, 100},
    };
    const math::Viewport viewport{0, 0, 1024, 768, 0, 1};
    for (const SceneCase& c : cases) {
        SCOPED_TRACE(c.name);
        render::Camera3D camera;
        camera.eye = c.eye;
        camera.lookAt = c.lookAt;
        // MakeAnimationView supplies the projection and view matrices the corners are checked
        // against.
        const AnimationView view = MakeAnimationView(camera);
        AnimFrame frame = MakeFrame("a.tga", c.x, c.y, c.width, c.height, 100);
        frame.anchor = c.anchor;
        // All these anchors lie in front of the eye, so SceneQuad must return a quad.
        const std::optional<LayerQuad> quad = SceneQuad(frame, view, 1024, 768);
        ASSERT_TRUE(quad);
        // The anchor's projected depth is the depth every corner must share.
        const float anchorDepth = math::Project(c.anchor, viewport, view.projection, view.view, math::Identity()).z;
        // The frame's y counts upward, so its pixel rows run from -y at the top to height - y at
        // the bottom. For the second case that is rows 120 to 180, with x from 200 to 300.
        const std::array<math::Vec2, 4> expected = {{{c.x, -c.y},
                                                     {c.x + c.width, -c.y},
                                                     {c.x + c.width, c.height - c.y},
                                                     {c.x, c.height - c.y}}};
        for (size_t i = 0; i < 4; ++i) {
            const math::Vec3 corner{(*quad)[i].x, (*quad)[i].y, (*quad)[i].z};
            const math::Vec3 pixel = math::Project(corner, viewport, view.projection, view.view, math::Identity());
            EXPECT_NEAR(pixel.x, expected[i].x, 0.02) << i;
            EXPECT_NEAR(pixel.y, expected[i].y, 0.02) << i;
            EXPECT_NEAR(pixel.z, anchorDepth, 1e-5) << i;
        }
        // The texture lies on it as on a screen quad.
        const LayerQuad flat = ScreenQuad(frame, 1024, 768);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ((*quad)[i].u, flat[i].u);
            EXPECT_EQ((*quad)[i].v, flat[i].v);
            EXPECT_EQ((*quad)[i].colour, 0xFFFFFFFFu);
        }
    }
}

TEST_F(AnimationPlayTest, AnAnchorOnOrBehindTheEyeGivesNoQuad) {
    render::Camera3D camera;  // at (0, 0, -200) looking along +z
    const AnimationView view = MakeAnimationView(camera);
    // The first anchor is the eye itself, the second is behind it, and the third is beside it in
    // the eye's plane. None of them gives a quad.
    for (const math::Vec3 anchor : {math::Vec3{0, 0, -200}, math::Vec3{0, 0, -500}, math::Vec3{100, 0, -200}}) {
        AnimFrame frame = MakeFrame("a.tga", 0, 0, 10, 10, 100);
        frame.anchor = anchor;
        EXPECT_FALSE(SceneQuad(frame, view, 1024, 768)) << anchor.z;
    }
    // Loading a frame anchored behind the eye leaves its quad null and writes a log line
    // containing "is not placed".
    platform::LogCapture log;
    Animation2D source = AnimationOf({"a.tga"});
    source.frames[0].anchor = {0, 0, -900};
    AnimationSet* set = LoadOne("Behind.ani", std::move(source), &camera);
    EXPECT_EQ(set->animations[0].frames[0].quad, nullptr);
    EXPECT_TRUE(log.Contains("is not placed"));
}

TEST_F(AnimationPlayTest, ASceneSetKeepsItsViewAndItsQuadsCornersAndIsDrawnWithDepth) {
    render::Camera3D camera;
    camera.eye = {20, 90, -260};
    camera.lookAt = {0, 40, 0};
    camera.aspect = 2.0f;  // whatever the world file says, the pictures are 4:3
    Animation2D source = AnimationOf({"a.tga"}, Animation2D::kPlayOnce, 100, 400, -300, 80, 40);
    source.frames[0].anchor = {10, 20, 30};
    AnimationSet* set = LoadOne("InScene.ani", std::move(source), &camera);
    // A set loaded through a camera keeps a view with that camera's eye.
    ASSERT_TRUE(set->view);
    EXPECT_EQ(set->view->eye, camera.eye);
    // The projection uses an aspect of 1.3333334, which is 4:3, and not the camera's 2.0.
    EXPECT_EQ(set->view->projection, math::PerspectiveFovLH(camera.fov, 1.3333334f, camera.nearPlane, camera.farPlane));
    AnimFrame& frame = set->animations[0].frames[0];
    EXPECT_EQ(frame.screenPlaced, 0);
    ASSERT_NE(frame.quad, nullptr);
    const LayerQuad quad = media_test::QuadIn(*frame.quad);
    // screenRect keeps the corners as x, y, z triples, so corner 2 is at indices 6 to 8.
    EXPECT_EQ(quad[2].x, frame.screenRect[6]);
    EXPECT_EQ(quad[2].y, frame.screenRect[7]);
    EXPECT_EQ(quad[2].z, frame.screenRect[8]);
    // After a device loss the quad comes back from the kept corners, exactly.
    ReleaseQuads(set->animations[0]);
    EXPECT_EQ(frame.quad, nullptr);
    RebuildQuads(set->animations[0]);
    ASSERT_NE(frame.quad, nullptr);
    const LayerQuad rebuilt = media_test::QuadIn(*frame.quad);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rebuilt[i].x, quad[i].x);
        EXPECT_EQ(rebuilt[i].y, quad[i].y);
        EXPECT_EQ(rebuilt[i].z, quad[i].z);
    }
    // Applying the camera gives the draw the view and projection the quad was built for, so its
    // corners land on the frame's pixels.
    camera.Apply(Device());
    Draw(set->animations[0]);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0]->state->Get(gfx::RenderState::ZEnable), 1u) << "hidden behind nearer objects";
    const std::array<math::Vec3, 4> pixels = ProjectedCorners(*Draws()[0], *frame.quad);
    // The frame at x 400, y -300, 80 by 40, covers pixels 400 to 480 across and 300 to 340 down.
    EXPECT_NEAR(pixels[0].x, 400, 0.02);
    EXPECT_NEAR(pixels[0].y, 300, 0.02);
    EXPECT_NEAR(pixels[2].x, 480, 0.02);
    EXPECT_NEAR(pixels[2].y, 340, 0.02);
}

}  // namespace

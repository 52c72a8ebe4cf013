// The runtime model's clocks and poses: motion changes with their five-frame blend, the queue,
// the default motion, sampling limits, part motions, foot tracking and the folder scale.
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestKit.h"
#include "platform/sys/Message.h"

namespace render {
namespace {

using testkit::ModelFixture;
using testkit::TranslationTrack;

constexpr float kRate = 10.0f;           // frames per second of the test models
constexpr float kFrame = 1.0f / kRate;   // one update of this many seconds moves one frame

// One bone with three motions: "Default" holds it at x = 0, "Walk" runs from x = 10 at its
// first frame to x = 20 at frame 10, "Wave" (4 frames) from x = 100 to x = 104; "Long" keeps
// keys past its duration of 5.
ModelData Mover() {
    ModelData model;
    model.frameRate = kRate;
    model.nodes = {testkit::BoneNode(1, "Bip01", 0)};
    model.motions = {
        testkit::Motion("Default", 10, {TranslationTrack(1, {{0, {0, 0, 0}}, {10, {0, 0, 0}}})}),
        testkit::Motion("Walk", 10, {TranslationTrack(1, {{0, {10, 0, 0}}, {10, {20, 0, 0}}})}),
        testkit::Motion("Wave", 4, {TranslationTrack(1, {{0, {100, 0, 0}}, {4, {104, 0, 0}}})}),
        testkit::Motion("Long", 5, {TranslationTrack(1, {{0, {0, 0, 0}}, {10, {100, 0, 0}}})}),
    };
    return model;
}

float X(const D3DMODEL& model) { return model.Data().pose.nodes[0].translation.x; }

class ModelAnimation : public testing::Test {
protected:
    void SetUp() override {
        model_ = fixture_.Make(Mover());
        ASSERT_NE(model_, nullptr);
    }
    void Frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i) model_->Update(seconds);
    }
    int IdOf(const std::string& name) const {
        const auto& motions = model_->Data().motions;
        for (size_t i = 0; i < motions.size(); ++i) {
            if (motions[i].name == name) return static_cast<int>(i) + 1;
        }
        return 0;
    }

    ModelFixture fixture_;
    std::unique_ptr<D3DMODEL> model_;
};

TEST_F(ModelAnimation, StartsWithTheDefaultMotionLoopingAtItsRate) {
    EXPECT_EQ(model_->CurrentMotionName(), "Default");
    EXPECT_EQ(model_->QueuedMotion(), IdOf("Default"));
    EXPECT_TRUE(model_->Looping());
    EXPECT_EQ(model_->scale, (math::Vec3{100, 100, 100}));
    Frames(12);
    EXPECT_EQ(model_->MotionFrame(), 1);  // 12 frames of a motion of 11 (0 ... 10)
}

TEST_F(ModelAnimation, BlendedChangeTakesFiveFramesAndStartsTheTargetAtFrameZeroOnTheSixth) {
    Frames(3);
    ASSERT_TRUE(model_->SetMotion("Walk", true, true, true));
    // The weights 0.2, 0.25, 0.333, 0.5 and 1 move the pose a fifth of the way each time.
    const float expected[] = {2, 4, 6, 8, 10};
    for (int update = 0; update < 5; ++update) {
        model_->Update(kFrame);
        EXPECT_NEAR(X(*model_), expected[update], 1e-4f) << "update " << update + 1;
        EXPECT_EQ(model_->MotionFrame(), 0) << "update " << update + 1;
        EXPECT_EQ(model_->Data().pose.motion, IdOf("Default")) << "still blending at update " << update + 1;
    }
    model_->Update(kFrame);
    EXPECT_EQ(model_->Data().pose.motion, IdOf("Walk"));
    EXPECT_EQ(model_->MotionFrame(), 0);
    EXPECT_FLOAT_EQ(X(*model_), 10);
    model_->Update(kFrame);
    EXPECT_EQ(model_->MotionFrame(), 1);
    EXPECT_FLOAT_EQ(X(*model_), 11);
}

TEST_F(ModelAnimation, ChangeWithoutBlendShowsTheTargetAtOnce) {
    ASSERT_TRUE(model_->SetMotion("Walk", true, true, false));
    model_->Update(kFrame);
    EXPECT_EQ(model_->Data().pose.motion, IdOf("Walk"));
    EXPECT_FLOAT_EQ(X(*model_), 10);
    EXPECT_TRUE(model_->Data().blendEnabled);  // the next change blends again
}

TEST_F(ModelAnimation, UnknownMotionChangesNothing) {
    EXPECT_FALSE(model_->SetMotion("Fly", true, true, true));
    EXPECT_EQ(model_->CurrentMotionName(), "Default");
    EXPECT_EQ(model_->QueuedMotion(), IdOf("Default"));
}

TEST_F(ModelAnimation, QueuedMotionStartsWhenTheCurrentOneReachesItsEnd) {
    struct Case {
        float seconds;  // per update
        int updatesBeforeEnd;
    };
    // One frame per update reaches frame 10 after ten updates; three frames per update pass it
    // on the fourth (9 -> 12), which must start the queued motion all the same.
    for (const Case& c : {Case{kFrame, 10}, Case{3 * kFrame + 0.001f, 4}}) {
        ModelFixture fixture;
        auto model = fixture.Make(Mover());
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->SetMotion("Wave", true, false, true));
        EXPECT_EQ(model->CurrentMotionName(), "Default");
        for (int i = 1; i < c.updatesBeforeEnd; ++i) {
            model->Update(c.seconds);
            EXPECT_EQ(model->CurrentMotionName(), "Default") << c.seconds << " update " << i;
        }
        model->Update(c.seconds);
        EXPECT_EQ(model->CurrentMotionName(), "Wave") << c.seconds;
    }
}

TEST_F(ModelAnimation, MotionThatDoesNotLoopReturnsToTheDefault) {
    ASSERT_TRUE(model_->SetMotion("Wave", false, true, false));
    model_->Update(kFrame);  // Wave shown at frame 0
    EXPECT_FLOAT_EQ(X(*model_), 100);
    Frames(3);
    EXPECT_EQ(model_->CurrentMotionName(), "Wave");
    EXPECT_FLOAT_EQ(X(*model_), 103);
    model_->Update(kFrame);  // frame 4, the last: the default takes over
    EXPECT_FLOAT_EQ(X(*model_), 104);
    EXPECT_EQ(model_->CurrentMotionName(), "Default");
    EXPECT_TRUE(model_->Looping());
    Frames(5);
    EXPECT_NEAR(X(*model_), 0, 1e-3f);  // blended back
}

TEST_F(ModelAnimation, FramesPastTheDurationShowTheLastFrame) {
    ASSERT_TRUE(model_->SetMotion("Long", false, true, false));
    model_->Update(kFrame);
    // Keys run to frame 10 but the motion ends at 5: a long frame lands on 5, not on 8.
    model_->Update(8 * kFrame + 0.001f);
    EXPECT_FLOAT_EQ(X(*model_), 50);
}

TEST_F(ModelAnimation, PausedAndFrozenClocksHold) {
    model_->paused = true;
    Frames(4);
    EXPECT_EQ(model_->MotionFrame(), 0);
    model_->paused = false;
    model_->displayFlags |= kDisplayMotionFrozen;
    Frames(4);
    EXPECT_EQ(model_->MotionFrame(), 0);
    model_->displayFlags &= ~kDisplayMotionFrozen;
    Frames(4);
    EXPECT_EQ(model_->MotionFrame(), 4);
}

TEST(ModelClock, DamagedFrameRateOrFrameTimeKeepsTheClockStill) {
    ModelFixture fixture;
    ModelData data = Mover();
    data.frameRate = -kRate;
    auto model = fixture.Make(data);
    ASSERT_NE(model, nullptr);
    for (const float seconds : {kFrame, -1.0f, std::nanf("")}) model->Update(seconds);
    EXPECT_EQ(model->MotionFrame(), 0);
}

TEST_F(ModelAnimation, MotionRateChangesTheClockFromTheNextChange) {
    model_->SetMotionRate("Walk", 2 * kRate);
    ASSERT_TRUE(model_->SetMotion("Walk", true, true, false));
    Frames(2);  // the change, then two frames at the doubled rate
    EXPECT_EQ(model_->MotionFrame(), 2);
}

TEST_F(ModelAnimation, NodeMatrixOfAnUnknownNameIsZeros) {
    Frames(1);
    EXPECT_EQ(model_->GetNodeMatrix("Nobody"), math::Matrix{});
    EXPECT_EQ(model_->GetNodeMatrix("Bip01"), model_->Data().pose.nodes[0].world);
    EXPECT_TRUE(model_->SetNodeVisible("Bip01", true));
    EXPECT_FALSE(model_->SetNodeVisible("Nobody", true));
}

// --- Part motions ---------------------------------------------------------------------------

ModelData Talker() {
    ModelData model = Mover();
    model.nodes.push_back(testkit::BoneNode(2, "Bip01_Jaw", 1));
    model.motions.push_back(testkit::Motion("Tester_Lip3", 0, {TranslationTrack(2, {{0, {0, -8, 0}}})}));
    model.motions.push_back(
        testkit::Motion("Tester_Lip9", 0, {TranslationTrack(2, {{0, {0, -1, 0}}}, Interpolation::Step)}));
    return model;
}

TEST(ModelPartMotions, LinearKeysAreApproachedOverTheDurationThenTheEntryGoes) {
    ModelFixture fixture;
    auto model = fixture.Make(Talker());
    ASSERT_NE(model, nullptr);
    model->AddPartMotion("Tester_Lip3", 1.0f);
    // Weights 1/4, 1/3, 1/2, 1: a straight path to the mouth shape.
    const float expected[] = {-2, -4, -6, -8};
    for (int update = 0; update < 4; ++update) {
        model->Update(0.25f);
        EXPECT_NEAR(model->GetNodeMatrix("Bip01_Jaw").m[3][1], expected[update], 1e-4f) << update;
    }
    EXPECT_TRUE(model->PartMotions().empty());
}

TEST(ModelPartMotions, StepKeysAreTakenAtOnce) {
    ModelFixture fixture;
    auto model = fixture.Make(Talker());
    ASSERT_NE(model, nullptr);
    model->AddPartMotion("Tester_Lip9", 10 * kFrame);
    model->Update(kFrame);
    EXPECT_FLOAT_EQ(model->GetNodeMatrix("Bip01_Jaw").m[3][1], -1);
    EXPECT_EQ(model->PartMotions().size(), 1u);
}

TEST(ModelPartMotions, UnknownNameIsReportedOnceAndChangesNothing) {
    ModelFixture fixture;
    auto model = fixture.Make(Talker());
    ASSERT_NE(model, nullptr);
    platform::MessageCapture messages;
    model->AddPartMotion("Tester_Lip42", 10 * kFrame);
    for (int i = 0; i < 5; ++i) model->Update(kFrame);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Tester_Lip42 SpecialMotionName Err"});
    EXPECT_FLOAT_EQ(model->GetNodeMatrix("Bip01_Jaw").m[3][1], 0);
    EXPECT_TRUE(model->PartMotions().empty());
}

// --- Foot tracking --------------------------------------------------------------------------

// A walk of 8 frames in which the left toe moves +1 along z per frame and the right toe +2.
ModelData Walker() {
    ModelData model;
    model.frameRate = kRate;
    model.nodes = {testkit::BoneNode(1, "Bip01", 0), testkit::BoneNode(2, "Bip01_L_Toe0", 1),
                   testkit::BoneNode(3, "Bip01_R_Toe0", 1)};
    model.motions = {
        testkit::Motion("Default", 8, {}),
        testkit::Motion("Walk", 8,
                        {TranslationTrack(2, {{0, {0, 0, 0}}, {8, {0, 0, 8}}}), TranslationTrack(3, {{0, {0, 0, 0}}, {8, {0, 0, 16}}})}),
    };
    return model;
}

class Steps final : public FootStepListener {
public:
    bool TakeSkipFootStep() override { return std::exchange(skip, false); }
    void AdvanceAlongPath(float distance) override { distances.push_back(distance); }
    bool skip = false;
    std::vector<float> distances;
};

TEST(ModelFootTracking, PlantedToeMovesTheCharacterByItsTravel) {
    struct Case {
        FootPlanting planting;
        std::vector<float> expected;  // distance per update, frames 1 to 6
    };
    // Duration 8: "half" is frame 4. The right toe travels 200 units a frame, the left 100.
    const Case cases[] = {
        {{FootPattern::RightThenLeft}, {200, 200, 200, 200, 100, 100}},
        {{FootPattern::LeftThenRight}, {100, 100, 100, 100, 200, 200}},
        {{FootPattern::RightInRange, 2, 3}, {100, 200, 200, 100, 100, 100}},
    };
    for (const Case& c : cases) {
        ModelFixture fixture;
        auto model = fixture.Make(Walker());
        ASSERT_NE(model, nullptr);
        Steps steps;
        model->footListener = &steps;
        model->footPlanting = c.planting;
        ASSERT_TRUE(model->SetMotion("Walk", true, true, false));
        model->Update(kFrame);  // the change to Walk, at frame 0
        model->footTracking = true;
        for (size_t i = 0; i < c.expected.size(); ++i) model->Update(kFrame);
        ASSERT_EQ(steps.distances.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(steps.distances[i], c.expected[i], 1e-3f) << static_cast<int>(c.planting.pattern) << " " << i;
        }
    }
}

TEST(ModelFootTracking, SkippedStepIsNotMeasuredAndOtherMotionsMoveNoOne) {
    ModelFixture fixture;
    auto model = fixture.Make(Walker());
    ASSERT_NE(model, nullptr);
    Steps steps;
    model->footListener = &steps;
    model->footTracking = true;
    ASSERT_TRUE(model->SetMotion("Walk", true, true, false));
    steps.skip = true;
    model->Update(kFrame);
    EXPECT_TRUE(steps.distances.empty());
    EXPECT_FALSE(steps.skip);
    model->Update(kFrame);
    EXPECT_EQ(steps.distances.size(), 1u);

    model->SetMotion("Default", true, true, false);
    model->Update(kFrame);
    model->Update(kFrame);
    EXPECT_EQ(steps.distances.size(), 1u);
}

// --- Scale ----------------------------------------------------------------------------------

TEST(ModelScale, ListedFolderMultipliesTheScaleWhateverItsLetterCase) {
    ModelFixture fixture;
    fixture.WriteFile("ModelScale.txt", "# units\nrole\\TINY\\ 0.01\nRole\\Clock 1/90\n");
    auto tiny = fixture.Make(Mover(), "Role\\Tiny\\Tiny.xmf");
    auto clock = fixture.Make(Mover(), "Role\\Clock\\Clock.xmf");
    auto plain = fixture.Make(Mover(), "Role\\Plain\\Plain.xmf");
    ASSERT_TRUE(tiny && clock && plain);
    EXPECT_FLOAT_EQ(tiny->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(clock->scale.y, 100.0f / 90.0f);
    EXPECT_FLOAT_EQ(plain->scale.z, 100.0f);
}

}  // namespace
}  // namespace render

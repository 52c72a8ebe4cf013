// A brother's clothes (another model file put on by an event, a script or a saved game) and a
// script's motion played at a chosen speed, on characters with real models.
#include <gtest/gtest.h>

#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "WalkFixture.h"
#include "logic/ScriptCommands.h"
#include "render/D3DModel.h"
#include "platform/sys/Files.h"
#include "render/ModelWriters.h"

namespace {

constexpr const char* kCoat = "Role\\RowanCoat\\RowanCoat.xmf";

class ClothesTest : public ::testing::Test {
protected:
    ClothesTest() {
        rowan_ = &walk_.Add("Rowan", {100, 0, 100});
        EXPECT_TRUE(render::WriteModel(scenetest::StandingBox("RowanCoat", 150),
                                       walk_.root() / "Role" / "RowanCoat" / "RowanCoat.xmf"));
        platform::ForgetAllDirectoryListings();
        SetWalkRate(*rowan_, 42);
    }
    std::string Wears() const { return rowan_->model->Folder() + rowan_->model->FileName(); }
    float WalkRate() const {
        for (const render::ModelMotion& motion : rowan_->model->Data().motions) {
            if (motion.name == "Walk") return motion.frameRate;
        }
        return 0;
    }

    walktest::WalkFixture walk_;
    Character* rowan_ = nullptr;
};

TEST_F(ClothesTest, ANewModelKeepsTheActsWalkingPaceAndAMissingOneKeepsTheOldClothes) {
    rowan_->SetRotation(math::QuatFromAxisAngle({0, 1, 0}, 1.0f));
    ASSERT_TRUE(ChangeCharacterModel(*rowan_, kCoat));
    EXPECT_EQ(Wears(), kCoat);
    EXPECT_TRUE(rowan_->model->IsCreated());
    EXPECT_FLOAT_EQ(WalkRate(), 42);
    // He changes where he stands, facing the way he faced.
    EXPECT_EQ(rowan_->Position(), (math::Vec3{100, 0, 100}));
    EXPECT_EQ(rowan_->Rotation(), math::QuatFromAxisAngle({0, 1, 0}, 1.0f));

    EXPECT_FALSE(ChangeCharacterModel(*rowan_, "Role\\Nobody\\Nobody.xmf"));
    ASSERT_FALSE(walk_.Messages().empty());
    EXPECT_EQ(walk_.Messages().back(), "Failed to Load XMF Role\\Nobody\\Nobody.xmf");
    EXPECT_EQ(Wears(), kCoat);
    EXPECT_TRUE(rowan_->model->IsCreated());
    EXPECT_FLOAT_EQ(WalkRate(), 42);
}

TEST_F(ClothesTest, ASavedGamePutsTheSavedClothesBackOnlyWhenItRestoresTheBrothers) {
    ASSERT_TRUE(ChangeCharacterModel(*rowan_, kCoat));
    UpdatePersonList();
    ASSERT_NE(FindPerson("Rowan"), nullptr);
    EXPECT_EQ(FindPerson("Rowan")->modelFile, kCoat);

    ASSERT_TRUE(ChangeCharacterModel(*rowan_, "Role\\Rowan\\Rowan.xmf"));
    ApplyPersonList(false);
    EXPECT_EQ(Wears(), "Role\\Rowan\\Rowan.xmf");
    ApplyPersonList(true);
    EXPECT_EQ(Wears(), kCoat);
    EXPECT_FLOAT_EQ(WalkRate(), 42);
}

// Frames until the motion a PlayMotionEx step started is over (the role stands in his default
// motion again), and the rate it ran at.
struct MotionRun {
    int frames = 0;
    float rate = 0;
};
MotionRun PlayMotionEx(walktest::WalkFixture& walk, Character& character, const std::string& speed) {
    logic::TimeEntity step;
    step.name = "Wave";
    step.command = "PlayMotionEx";
    step.arg1 = character.model->characterName;
    step.arg2 = speed;
    step.arg3 = "Walk";
    logic::StartCommand(step);
    MotionRun run;
    run.rate = character.model->Data().frameRate;
    while (run.frames < 200 && logic::CheckCommand(step) == logic::CommandProgress::Running) {
        walk.Frame();
        ++run.frames;
    }
    return run;
}

TEST(ScriptMotion, PlayMotionExRunsTheMotionAtItsSpeedAndASpeedThatWouldStallItIsIgnored) {
    walktest::WalkFixture walk;
    Character& rowan = walk.Add("Rowan", {100, 0, 100});
    walk.Frame();  // the new character settles into his default motion
    const MotionRun plain = PlayMotionEx(walk, rowan, "1");
    ASSERT_LT(plain.frames, 200);
    struct Case {
        const char* speed;
        float factor;
    } cases[] = {{"2", 2}, {"0.5", 0.5f}, {"0", 1}, {"-3", 1}, {"quick", 1}};
    for (const Case& c : cases) {
        const MotionRun run = PlayMotionEx(walk, rowan, c.speed);
        EXPECT_FLOAT_EQ(run.rate, plain.rate * c.factor) << c.speed;
        // The walk's ten frames (at 30 a second, one a game frame) take 10 / factor game frames;
        // the return to the default motion around them takes as long as ever.
        EXPECT_NEAR(run.frames, plain.frames - 10 + 10 / c.factor, 1.5) << c.speed;
    }
}

}  // namespace

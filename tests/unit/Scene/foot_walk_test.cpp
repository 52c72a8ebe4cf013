// A brother of the demo walking by his feet: every frame he moves exactly as far as his planted
// toe travelled (never more than is left to the next point), so he never slides; he stands
// still while he turns in place, and he arrives.
#include <gtest/gtest.h>

#include <cmath>

#include "Scene/Character.h"
#include "WalkFixture.h"
#include "platform/sys/Clock.h"
#include "render/D3DModel.h"

namespace {

using walktest::FlatDistance;
using walktest::WalkFixture;

TEST(FootWalking, TheCharacterMovesAsFarAsThePlantedToe) {
    struct Case {
        const char* role;
        render::FootPattern pattern;
        math::Vec3 target;  // from (320, 0, 320), facing -z
    };
    const Case cases[] = {
        {"Rowan", render::FootPattern::RightThenLeft, {320, 0, 120}},
        {"Tobin", render::FootPattern::RightThenLeft, {140, 0, 500}},
        {"NPC_Warden", render::FootPattern::LeftThenRight, {500, 0, 300}},
    };
    for (const Case& c : cases) {
        WalkFixture fixture;
        Character& walker = fixture.AddDemoCharacter(c.role, {320, 0, 320});
        walker.model->footPlanting.pattern = c.pattern;
        ASSERT_TRUE(WalkTo(walker, c.target, true)) << c.role;
        const math::Vec3 end = walker.path.back();
        float walked = 0;
        int measuredFrames = 0;
        int frame = 0;
        for (; frame < 600 && walker.walking; ++frame) {
            const float seconds = static_cast<float>(platform::GameClock().BeginFrame());
            UpdateCharacters();
            const bool skipped = walker.skipFootStep;
            const float left = walker.remainingDistance;
            const bool tracking = walker.model->footTracking;
            const math::Vec3 before = walker.Position();
            walker.model->Update(seconds);
            const float moved = math::Length(walker.Position() - before);
            walked += moved;
            if (!tracking || skipped) {
                EXPECT_EQ(moved, 0.0f) << c.role << " frame " << frame << (skipped ? ": the skipped step" : ": turning");
                continue;
            }
            const float toe = std::fabs(walker.model->FootDisplacement().z) * walker.model->scale.x;
            EXPECT_NEAR(moved, std::min(toe, left), 1e-3f) << c.role << " frame " << frame;
            if (toe > 0) ++measuredFrames;
        }
        EXPECT_FALSE(walker.walking) << c.role << " has not arrived";
        EXPECT_LT(math::Length(walker.Position() - end), 0.1f) << c.role;
        EXPECT_GT(measuredFrames, 20) << c.role;
        // The walk's length is what the feet carried him, not more: no step was made up.
        EXPECT_LT(walked, FlatDistance({320, 0, 320}, end) * 1.3f) << c.role;
        const float pace = walked / (static_cast<float>(frame) * walktest::kFrame);
        EXPECT_GT(pace, 40.0f) << c.role;
        EXPECT_LT(pace, 250.0f) << c.role;
    }
}

}  // namespace

#pragma once
// A scene "Field" whose current grid covers a character map (see PathTesting.h), with
// characters standing on it whose models are real (created on the null device) so that motions,
// foot tracking and "last drawn" positions behave as in the game. Frames run as the game runs
// them: the clock's frame, the characters' update, then each model's animation.
#include <memory>
#include <string>
#include <vector>

#include "PathTesting.h"
#include "Scene/Character.h"
#include "SceneFixture.h"
#include "platform/math/Vector.h"
#include "platform/sys/Clock.h"

namespace walktest {

inline constexpr float kFrame = 1.0f / 30.0f;

class WalkFixture : public scenetest::SceneFixture {
public:
    // One ground box over x and z from 0 to 640.
    WalkFixture();
    explicit WalkFixture(const std::vector<std::string>& map);

    // A character of the set in scene "Field" at `at`, facing -z, with a standing box as its
    // model (motions "Default" and "Walk"); speed-driven unless told otherwise.
    Character& Add(const std::string& role, const math::Vec3& at, bool footDriven = false);
    // A character with one of the demo's models (real feet, a real walk).
    Character& AddDemoCharacter(const std::string& role, const math::Vec3& at);

    // One game frame of the manual clock's step.
    void Frame();
    void Frames(int count);
    // Frames until `done` holds (true) or `most` frames have run (false).
    template <class Done>
    bool FramesUntil(Done done, int most) {
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    platform::ManualClock& clock() { return clock_.clock(); }

private:
    void Enter(std::vector<std::unique_ptr<AreaRectangle>> grounds);
    Character& Place(std::unique_ptr<D3DMODEL> model, const math::Vec3& at);

    platform::ScopedManualClock clock_{kFrame};
    bool demoWritten_ = false;
};

// Distance in the ground plane.
float FlatDistance(const math::Vec3& a, const math::Vec3& b);

}  // namespace walktest

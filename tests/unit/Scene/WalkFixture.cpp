/*
 * Sets up scene "Field" for walking tests. It makes a new world, appends to g_ActPaths the paths
 * built from the ground boxes, creates an empty role set and starts the manual clock. Place puts
 * each new character at its spot, facing the identity rotation, and then runs scene setup again
 * with the grounds of the first g_ActPaths entry. Frame asks the clock for the frame's seconds,
 * updates the characters and then animates each model by those seconds.
 */
#include "WalkFixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Scene/WalkingArea.h"
#include "Scene/World.h"
#include "models/Models.h"
#include "platform/sys/Files.h"
#include "render/D3DModel.h"
#include "render/ModelWriters.h"

namespace walktest {

WalkFixture::WalkFixture() {
    std::vector<std::unique_ptr<AreaRectangle>> grounds;
    // A single ground box named Ground_1, 640 by 640, at height 0.
    grounds.push_back(pathtest::Ground(0, 0, 640, 640));
    Enter(std::move(grounds));
}

// One ground box per run of '.' in the map, each cell 16 units on a side.
WalkFixture::WalkFixture(const std::vector<std::string>& map) { Enter(pathtest::MapGrounds(map)); }

void WalkFixture::Enter(std::vector<std::unique_ptr<AreaRectangle>> grounds) {
    g_pWorld = std::make_unique<World>();
    g_pWorld->name = "Field";
    g_pWorld->worldFileName = "Field.xwf";
    g_ActPaths.push_back(BuildScenePaths("Field.xwf", std::move(grounds), false, ""));
    g_pRoles = std::make_unique<RoleSet>();
    platform::GameClock().BeginFrame();  // the clock's first frame only starts it
}

Character& WalkFixture::Place(std::unique_ptr<D3DMODEL> model, const math::Vec3& at) {
    Character& character = *CreateCharacter(std::move(model));
    character.sceneName = "Field";
    character.SetPosition(at);
    character.SetRotation(math::QuatIdentity());
    // Runs again for every character placed, so that each one added so far is set up on the
    // grounds.
    SetupCharactersForScene(g_ActPaths.front().grounds);
    character.model->Update(0);  // as drawn where it stands
    return character;
}

Character& WalkFixture::Add(const std::string& role, const math::Vec3& at, bool footDriven) {
    const std::filesystem::path file = root() / "Role" / role / (role + ".xmf");
    // Each role gets a standing box 100 tall, written into the fixture's folder before loading.
    EXPECT_TRUE(render::WriteModel(scenetest::StandingBox(role, 100), file));
    // Drops cached listings so the load below finds the model file just written.
    platform::ForgetAllDirectoryListings();
    auto model = std::make_unique<D3DMODEL>();
    model->SetPath("Role\\" + role + "\\" + role + ".xmf");
    EXPECT_TRUE(model->Load() && model->Create(device()));
    model->characterName = role;
    model->displayFlags = render::kDisplayDrawn;
    Character& character = Place(std::move(model), at);
    // Set after Place, so the setup done inside Place runs with the default, speed-driven value.
    character.footDriven = footDriven;
    return character;
}

Character& WalkFixture::AddDemoCharacter(const std::string& role, const math::Vec3& at) {
    // The demo's model content is written only once per fixture, however many demo characters are
    // added.
    if (!demoWritten_) {
        demo::DemoOutput out(root());
        demo::WriteModelContent(out);
        platform::ForgetAllDirectoryListings();
        demoWritten_ = true;
    }
    auto model = std::make_unique<D3DMODEL>();
    model->SetPath(demo::RoleModelName(role));
    EXPECT_TRUE(model->Load() && model->Create(device()));
    model->characterName = role;
    model->displayFlags = render::kDisplayDrawn;
    return Place(std::move(model), at);
}

void WalkFixture::Frame() {
    const float seconds = static_cast<float>(platform::GameClock().BeginFrame());
    UpdateCharacters();
    for (const auto& character : g_pRoles->characters) character->model->Update(seconds);
}

void WalkFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// Uses only x and z: from (0, 5, 0) to (3, 99, 4) the distance is 5.
float FlatDistance(const math::Vec3& a, const math::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace walktest

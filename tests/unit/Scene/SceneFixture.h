#pragma once
// A small game written into a scratch data folder for the scene tests, with a recording device
// as g_pDevice. Act "First" holds the scenes "Yard" and "Porch", act "Second" the scene "Loft".
// Yard has the views "YardWide" and "YardNear", a ground, a wall and an event board, the
// start points "Gate.L"/"Gate.F" and "Path.L"/"Path.F" and the NPC "NPC_Guard"; the other
// scenes have one view each.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameDataFile.h"
#include "Scene/WorldFile.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/sys/Message.h"
#include "render/ModelData.h"

namespace scenetest {

// A box of `height` standing on y = 0 with motions "Default" and "Walk".
render::ModelData StandingBox(const std::string& name, float height);

class SceneFixture {
public:
    SceneFixture();
    ~SceneFixture();
    SceneFixture(const SceneFixture&) = delete;
    SceneFixture& operator=(const SceneFixture&) = delete;

    const std::filesystem::path& root() const { return root_; }
    gfx::Device& device() { return *device_; }
    gfx::NullBackend& backend() { return *gfx::NullBackendOf(*device_); }

    // Files of the data folder (name as the game writes it: backslashes allowed).
    void WriteText(std::string_view name, std::string_view text) const;
    void WriteBytes(std::string_view name, const std::vector<uint8_t>& bytes) const;
    void Remove(std::string_view name) const;

    // The whole small game above, and "init.txt" pointing at Yard, YardWide, Gate.
    void WriteGame();
    // WriteGame, the guard's person record (he is in Yard), then a game load.
    void StartGame();
    // The world plan of each scene, as WriteGame writes them.
    static scene::WorldFilePlan YardWorld();
    static scene::GameDataPlan YardGameData();

    // Messages shown while the fixture lives.
    const std::vector<std::string>& Messages() const { return messages_.Texts(); }

private:
    std::filesystem::path PathOf(std::string_view name) const;

    std::filesystem::path root_;
    std::filesystem::path previousDataDir_;
    std::unique_ptr<gfx::Device> device_;
    gfx::Device* previousDevice_;
    platform::MessageCapture messages_;
};

}  // namespace scenetest

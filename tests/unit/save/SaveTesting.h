/*
 * Gives each save test its own game. The constructor makes a unique temporary folder, resets the
 * game state, points g_DataDir and g_SaveDir into that folder while keeping the old paths, creates
 * the save folder and installs a fresh RoleSet. The destructor resets the game and audio state,
 * drops the role set, puts the old paths back and deletes the folder. Copying is deleted so that
 * only one object restores the globals.
 */
#pragma once
// A game with its data and save folders in a fresh temporary folder, the brothers and an NPC
// in the character set, and what a test needs to look at the saved state.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "platform/sys/Text.h"
#include "render/D3DModel.h"

namespace savetest {

class GameFolders {
public:
    GameFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm_save_XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX of the buffer in place, which is why the pattern is
        // held in a modifiable std::string.
        root_ = mkdtemp(pattern.data());
        ResetGameState();
        previousData_ = std::exchange(g_DataDir, root_ / "data");
        previousSave_ = std::exchange(g_SaveDir, root_ / "data" / "SaveData");
        std::filesystem::create_directories(g_SaveDir);
        g_pRoles = std::make_unique<RoleSet>();
    }
    ~GameFolders() {
        ResetGameState();
        ResetAudioState();
        g_pRoles.reset();
        g_DataDir = previousData_;
        g_SaveDir = previousSave_;
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root_, ignored);
    }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    static void WriteFile(const std::filesystem::path& path, const platform::Bytes& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        WriteFile(path, platform::Bytes(text.begin(), text.end()));
    }

    // Hands CreateCharacter a new model carrying the role name; the model path is set only when
    // one is given.
    static Character& AddCharacter(const std::string& role, const std::string& modelFile = {}) {
        auto model = std::make_unique<D3DMODEL>();
        model->characterName = role;
        if (!modelFile.empty()) model->SetPath(modelFile);
        return *CreateCharacter(std::move(model));
    }

private:
    std::filesystem::path root_;
    std::filesystem::path previousData_;
    std::filesystem::path previousSave_;
};

}  // namespace savetest

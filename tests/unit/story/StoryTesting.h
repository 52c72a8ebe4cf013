/*
 * Builds the story data and scaffolding that the story tests share. SmallStory returns fresh
 * tables by value on each call, so a test can change its copy freely. RecordedServices is the only
 * helper with shared state: it swaps the global g_StoryServices for recording lambdas and puts the
 * old value back when it is destroyed. HeldNames reads a GameUI's inventory cells. TempDataDir
 * gives each instance its own folder that its writers fill with raw bytes, UTF-16 or plain text.
 */
#pragma once
// A small story for the inventory and clue tests: items, clues, combinations and item rules
// made in code, and the services of the systems above the story replaced by recorders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/sys/Text.h"
#include "story/GameUI.h"

namespace storytest {

inline story::StoryTables SmallStory() {
    story::StoryTables tables;
    tables.items = {
        {"Key", "A brass key.", "", "Key.tga"},     {"Lamp", "An old lamp.", "", "Lamp.tga"},
        {"Oil_Can", "Lamp oil.", "", "OilCan.tga"}, {"Lit_Lamp", "The lamp burns.", "", "LitLamp.tga"},
        {"Envelope", "Sealed.", "", "Envelope.tga"}, {"Letter", "A letter.", "", "Letter.tga"},
        {"Photo", "A photograph.", "", "Photo.tga"}, {"Parcel", "A parcel.", "", "Parcel.tga"},
        {"Compass", "A compass.", "", "Compass.tga"}, {"Box", "A puzzle box.", "", "Box.tga"},
    };
    // Coin1 to Coin24 have no description and a picture named after themselves, such as Coin7.tga,
    // which brings the table to 34 items.
    for (int i = 1; i <= 24; ++i) {
        const std::string name = "Coin" + std::to_string(i);
        tables.items.push_back({name, "", "", name + ".tga"});
    }
    tables.clues = {{"GateOpen", "The gate is open.", "act 1"}, {"MetWarden", "We met the warden.", ""}};
    // The "y" as the second name marks Envelope as used on its own; it gives Letter and Photo.
    tables.combinations = {{"Lamp", "Oil_Can", "Lit_Lamp", "NULL"}, {"Envelope", "y", "Letter", "Photo"}};
    tables.itemRules.popupLeadText = "You found:";
    tables.itemRules.puzzleBoxes = {"Box"};
    tables.itemRules.packages = {{"Parcel", "Compass"}};
    tables.itemRules.evidence = {"Letter"};
    tables.itemRules.shownNames = {{"Oil_Can", "Some_Oil"}};
    return tables;
}

// Records what the story asks of the conversation system, the puzzles and the HUD.
class RecordedServices {
public:
    // The old services are copied before any member is overwritten, so the destructor can put back
    // exactly what was there.
    RecordedServices() : previous_(g_StoryServices) {
        g_StoryServices.sayLine = [this](const std::string& lines) { said.push_back(lines); };
        g_StoryServices.playLineVoice = [this](const std::string& line, const std::string& speaker) {
            voiced.push_back(line + " by " + speaker);
        };
        g_StoryServices.startPuzzleBox = [this](const std::string& item) { puzzles.push_back(item); };
        // With overlaySlot left at -1, no slot reports an overlay.
        g_StoryServices.slotOverlayShown = [this](int slot) { return slot == overlaySlot; };
        g_StoryServices.inventoryChanged = [this](GameUI&) { ++inventoryShown; };
    }
    // The lambdas capture this, so the old services must be restored before the object goes;
    // otherwise later calls would reach a destroyed recorder.
    ~RecordedServices() { g_StoryServices = previous_; }
    // Copying is deleted because a copy would keep lambdas that point at the original, and both
    // destructors would restore services.
    RecordedServices(const RecordedServices&) = delete;
    RecordedServices& operator=(const RecordedServices&) = delete;

    std::vector<std::string> said;
    std::vector<std::string> voiced;
    std::vector<std::string> puzzles;
    int overlaySlot = -1;
    int inventoryShown = 0;

private:
    StoryServices previous_;
};

// The names of the held items, in inventory order, without the empty slots.
inline std::vector<std::string> HeldNames(const GameUI& ui) {
    std::vector<std::string> names;
    for (const auto& row : ui.InventoryCells) {
        // Blank cells are skipped, so an index into the result is not a slot index.
        if (!row.IsBlank()) names.push_back(row.name);
    }
    return names;
}

// A data folder of its own for one test, removed afterwards.
class TempDataDir {
public:
    TempDataDir() {
        // The process id and this per-process counter keep folder names apart, both across test
        // processes that run at once and across several folders in one process.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("quillmoor_story_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Clears any folder left under the same name by an earlier run before creating it fresh.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDataDir() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

    void WriteBytes(const std::string& relative, const platform::Bytes& bytes) const {
        // Creating the parent folders first lets relative include subfolders, such as "a/b.txt".
        std::filesystem::create_directories((path_ / relative).parent_path());
        // Binary mode writes the bytes unchanged, so line breaks such as CR LF reach the parser
        // exactly as given.
        std::ofstream(path_ / relative, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void WriteUtf16(const std::string& relative, const std::string& text) const {
        // The true asks for a byte-order mark ahead of the UTF-16LE text.
        WriteBytes(relative, platform::Utf8ToUtf16Le(text, true));
    }
    void WriteText(const std::string& relative, const std::string& text) const {
        WriteBytes(relative, platform::Bytes(text.begin(), text.end()));
    }

private:
    std::filesystem::path path_;
};

}  // namespace storytest

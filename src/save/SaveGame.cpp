// The saved game against the running game: collecting the records, putting them back, and the
// slot's file.
#include <algorithm>
#include <utility>

#include "Scene/Character.h"
#include "app/state/GameState.h"
#include "logic/PartVisibility.h"
#include "logic/Timer.h"
#include "media/AudioPlay.h"
#include "media/Music.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "save/SaveFile.h"
#include "save/SaveSlots.h"
#include "save/SlotPicture.h"
#include "story/Dialogue.h"
#include "story/GameUI.h"

// Reset to 0 with the other saved-game state when the game state is reset.
int g_LoadSlot = 0;

namespace {

// The rules read from the data file, held until the reset forgets them.
std::optional<SaveStoryRules> g_SaveStoryRules;
// Set by ApplySaveRecords and consumed once by ResumeRestoredMusic.
std::optional<std::string> g_MusicToRestore;

const ResetRegistration kSaveGameReset([] {
    g_LoadSlot = 0;
    g_SaveStoryRules.reset();
    g_MusicToRestore.reset();
});

constexpr const char* kNoMusic = "NULL";

// "3" when the brothers walk together, else who leads alone; "" when nobody does.
std::string SteeringMode() {
    // Any character marked as following means both brothers walk together, whoever leads.
    if (!g_pRoles) return {};
    for (const auto& character : g_pRoles->characters) {
        if (character->follower) return "3";
    }
    const Character* leader = GetLeader();
    if (!leader) return {};
    if (leader->Name() == kFirstBrother) return "1";
    if (leader->Name() == kSecondBrother) return "2";
    return {};
}

std::string PlayingMusic() {
    if (!g_pAudio0 || !g_pAudio0->IsPlaying()) return kNoMusic;
    // The name the game set takes precedence over the file the channel reports. An empty result,
    // or a channel that is not playing, is saved as "NULL".
    const std::string& name = g_CurrentMusic.empty() ? g_pAudio0->CurrentFile() : g_CurrentMusic;
    return name.empty() ? kNoMusic : name;
}

// The inventory as the player owns it: an item carried in the hand belongs to the slot it was
// picked from, so a save made while carrying it keeps it.
std::vector<story::ItemRow> OwnedItems(const GameUI& ui) {
    std::vector<story::ItemRow> items = ui.InventoryCells;
    if (!ui.HandHoldsItem()) return items;
    // A negative source slot is treated as slot 0.
    const size_t slot = static_cast<size_t>(std::max(ui.HandSourceSlot, 0));
    // For example, an item taken from slot 2 returns there when slot 2 is still blank. If slot 2
    // is filled or past the end, the item is appended instead.
    if (slot < items.size() && items[slot].IsBlank()) {
        items[slot] = ui.HandItem;
    } else {
        items.push_back(ui.HandItem);
    }
    return items;
}

void StopMusic() {
    if (g_pAudio0) g_pAudio0->Stop();
    g_CurrentMusic.clear();
}

std::string SlotFileLabel(int slot) {
    const auto path = SaveFilePath(slot);
    // Without a slot path, the message names the bare file name.
    return path ? path->string() : SaveFileName(slot);
}

// The slot's records, or the message that says why there are none.
std::optional<SaveRecords> ReadSlot(int slot) {
    const auto path = SaveFilePath(slot);
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    if (!bytes) {
        platform::ShowMessage(platform::Format("The saved game %s cannot be loaded: the file cannot be opened.",
                                               SlotFileLabel(slot).c_str()));
        return std::nullopt;
    }
    SaveParseResult parsed = ParseSaveFile(*bytes);
    if (!parsed.Ok()) {
        platform::ShowMessage(
            platform::Format("The saved game %s cannot be loaded: %s.", path->string().c_str(), parsed.error.c_str()));
        return std::nullopt;
    }
    return std::move(parsed.records);
}

}  // namespace

const SaveStoryRules& GetSaveStoryRules() {
    if (!g_SaveStoryRules) g_SaveStoryRules = LoadSaveStoryRules();
    return *g_SaveStoryRules;
}

void SetMusicToRestore(const std::string& fileName) { g_MusicToRestore = fileName; }

void ResumeRestoredMusic() {
    // Clearing the value while taking it means the music starts at most once for each restore.
    const std::optional<std::string> music = std::exchange(g_MusicToRestore, std::nullopt);
    if (!music || music->empty()) return;
    SwitchMusic(*music);
}

SaveRecords GatherSaveRecords() {
    const GameUI& ui = GetGameUI();
    SaveRecords records;
    records.persons = g_PersonList;
    records.clues = ui.ClueCells;
    // The hand's item is folded back into the inventory here, so ApplySaveRecords can empty the
    // hand.
    records.items = OwnedItems(ui);
    records.diary = ui.Diary;
    records.mode = SteeringMode();
    records.progress = g_TutorialState;
    records.heardLines = g_HeardLines;
    records.music = PlayingMusic();
    for (const logic::PartVisibility& part : logic::g_PartVisibility) {
        records.nodeVisibility.push_back({part.role, part.part, part.group, part.visible});
    }
    // A timer is kept with the whole delay it was started with: loading starts it again.
    for (const logic::PendingTimer& timer : logic::PendingTimers()) {
        records.timers.push_back({timer.name, static_cast<int>(timer.delay)});
    }
    return records;
}

void ApplySaveRecords(const SaveRecords& records) {
    GameUI& ui = GetGameUI();
    g_PersonList = records.persons;
    ui.ClueCells = records.clues;
    ui.HandItem = story::BlankItem();
    ui.InventoryCells = records.items;
    ui.FirstShownItem = 0;
    ui.Diary = records.diary;
    g_BrotherMode = records.mode;
    g_TutorialState = records.progress;
    g_HeardLines = records.heardLines;
    ApplyPreHeardLines();
    SetMusicToRestore(records.music == kNoMusic ? std::string() : records.music);
    logic::g_PartVisibility.clear();
    for (const NodeVisibilityRecord& part : records.nodeVisibility) {
        logic::g_PartVisibility.push_back({part[0], part[1], part[2], part[3]});
    }
    logic::ClearTimers();
    for (const SavedTimer& timer : records.timers) {
        // A negative delay starts as 0.
        logic::RestoreTimer(timer.name, static_cast<uint32_t>(std::max(timer.delayMs, 0)));
    }
    // A parsed file always has a leader, so the scene change is always set there. Other callers'
    // records may have none, and then no scene change is set.
    if (const PersonInfo* leader = FirstLeader(records.persons)) {
        g_NextScene = leader->scene;
        g_NextCamera = leader->camera;
        g_NextStartPoint.clear();
        g_bRestoreFromSave = true;
    }
    // Called after the inventory and the hand have been replaced, so the shown cells match the
    // loaded items.
    ui.RefreshInventory();
}

bool WriteSaveFile(int slot) {
    const auto path = SaveFilePath(slot);
    if (!path) {
        platform::ShowMessage(
            platform::Format("The game cannot be saved in slot %d: there is no such slot.", slot + 1));
        return false;
    }
    const platform::Bytes bytes = EncodeSaveFile(GatherSaveRecords(), GetSaveStoryRules());
    std::error_code error;
    // A failure to create the folder is not reported here. The write that follows then fails and
    // shows its own message.
    std::filesystem::create_directories(path->parent_path(), error);
    if (!platform::WriteFileAtomically(*path, bytes)) {
        platform::ShowMessage(platform::Format(
            "The game cannot be saved to %s: the file cannot be written (the previous save in this slot is kept).",
            path->string().c_str()));
        return false;
    }
    // The slot's picture is requested only after a successful write.
    RequestSlotPicture(slot);
    return true;
}

bool ReadSaveFile(int slot) {
    // The clearing happens before the read. If the file cannot be loaded, the music stays stopped
    // and the person list and heard lines stay empty.
    StopMusic();
    g_PersonList.clear();
    g_HeardLines.clear();
    const std::optional<SaveRecords> records = ReadSlot(slot);
    if (!records) return false;
    ApplySaveRecords(*records);
    return true;
}

bool CheckSaveFile(int slot) { return ReadSlot(slot).has_value(); }

bool PrepareGameLoad() {
    if (!g_bLoadSave) {
        if (g_bNewGame) LoadStartPersons();
        return true;
    }
    if (ReadSaveFile(g_LoadSlot)) return true;
    // Clearing the flag and returning to the title happen after ReadSlot has already shown its
    // message.
    g_bLoadSave = false;
    g_TitleMenuState = 0;
    g_GameStage = Game_Title;
    return false;
}

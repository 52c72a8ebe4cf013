/*
 * Owns the game's one GameUI behind a function-local pointer. GetGameUI builds it on first use,
 * loading the story tables, journal, dialogue rules, HUD content and pictures, and then connects
 * it. The reset registration drops it, so the next call builds a fresh one. The file also
 * implements the clue and held-state operations.
 */
#include "story/GameUI.h"

#include <memory>

#include "app/state/GameState.h"
#include "logic/FlagExpression.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

StoryServices g_StoryServices;

namespace {

std::unique_ptr<GameUI>& GameUIOwner() {
    static std::unique_ptr<GameUI> owner;
    return owner;
}

const ResetRegistration kGameUIReset([] { GameUIOwner().reset(); });

}  // namespace

GameUI::GameUI() : GameUI(story::LoadStoryTables(), story::LoadJournalData()) {
    conversation.rules = story::LoadDialogueRules();
    hud.content = story::LoadHudContent();
    hud.LoadPictures();
}

GameUI::GameUI(story::StoryTables tables, story::JournalData journal)
    : CaseNotes(std::move(journal.caseNotes)), Quests(std::move(journal.quests)), tables_(std::move(tables)) {}

GameUI& GetGameUI() {
    std::unique_ptr<GameUI>& owner = GameUIOwner();
    // The pointer is set before ConnectGameUI runs, so a GetGameUI call made while connecting
    // returns this object instead of building another.
    if (!owner) {
        owner = std::make_unique<GameUI>();
        ConnectGameUI(*owner);
    }
    return *owner;
}

GameUI* FindGameUI() { return GameUIOwner().get(); }

void GameUI::GrantClues(std::string_view list) {
    for (const std::string& token : platform::Split(list, ';')) {
        const logic::PrefixedName entry = logic::SplitPrefixedName(token);
        // A clue already held is skipped, so granting it twice keeps one row; tokens whose action
        // is neither G nor L are ignored.
        if (entry.action == 'G' && !HasClue(entry.name)) {
            if (const story::ClueRow* row = story::FindByName(tables_.clues, entry.name)) {
                ClueCells.push_back(*row);
            } else {
                platform::LogWarning(platform::Format("GrantClues: the clue table has no clue \"%.*s\"",
                                                      int(entry.name.size()), entry.name.data()));
            }
        } else if (entry.action == 'L') {
            // Removes every held row of that name; a clue that is not held changes nothing.
            std::erase_if(ClueCells, [&entry](const story::ClueRow& clue) { return clue.name == entry.name; });
        }
    }
}

bool GameUI::HasClue(std::string_view name) const { return story::FindByName(ClueCells, name) != nullptr; }

void GameUI::ClearHeldState() {
    InventoryCells.clear();
    ClueCells.clear();
    Diary.clear();
    EmptyHand();
    HandSourceSlot = FirstShownItem = LastClickedItem = 0;
    LastCombineResult.clear();
    lastInventoryClick_.reset();
    PopupVisible = false;
    RefreshInventory();
}

void GameUI::UpdatePopup(uint32_t nowMs) {
    // Unsigned subtraction stays right across a clock wrap: with the popup shown at 1000, the gap
    // at 5000 is 4000 and the popup hides.
    if (PopupVisible && nowMs - PopupShownAt >= kPopupShowMs) PopupVisible = false;
}

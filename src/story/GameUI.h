#pragma once
// The in-game interface object: one for the whole game, made the first time anything asks for
// it. It holds the story's data side: the items and clues the player holds, the item in the
// hand, the combination list, the journal and the gained-item popup's state, with the
// operations events, scripts, conversations and puzzles call; the HUD's six dialogs (Hud); and
// the dialogue table with the conversation's state (Conversation).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "story/Conversation.h"
#include "story/Hud.h"
#include "story/Journal.h"
#include "story/StoryTables.h"

class GameUI;

// What the story asks of the systems above it. Each is installed by its owner at start-up;
// until then the call does nothing (and a slot has no overlay).
struct StoryServices {
    // Says one of the ";"-separated lines as a conversation (the conversation system's SayLine).
    std::function<void(const std::string& lineIds)> sayLine;
    // Plays a line's recording for a speaker (the conversation system's PlayLineVoice).
    std::function<void(const std::string& lineId, const std::string& speaker)> playLineVoice;
    // Opens the puzzle-box screen for the item in the hand.
    std::function<void(const std::string& item)> startPuzzleBox;
    // Whether grid slot 0..15 shows its "cannot be used" overlay; such a slot is never used.
    std::function<bool(int slot)> slotOverlayShown;
    // The inventory changed: the HUD takes the first shown slot from its scroll bar and redraws.
    std::function<void(GameUI& ui)> inventoryChanged;
    // Opens the in-game menu (the HUD's menu button, a right click in play).
    std::function<void()> openGameMenu;
};
extern StoryServices g_StoryServices;

class GameUI {
public:
    static constexpr int kGridSlots = 16;
    static constexpr int kGridColumns = 4;
    // Two inventory clicks this close (milliseconds) make a double click.
    static constexpr uint32_t kDoubleClickMs = 400;
    // How long the gained-item popup stays up.
    static constexpr uint32_t kPopupShowMs = 4000;

    // Loads the item, clue and journal data from the data folder.
    GameUI();
    // Takes the tables as given and reads no files (tests and tools).
    explicit GameUI(story::StoryTables tables, story::JournalData journal = {});

    // ---- Items -------------------------------------------------------------------------------

    // A ";"-list of names, each "G_" (gain) or "L_" (lose) and a name; a name ending in
    // "_special" loses the suffix and is gained without the reaction. A gained item must be in
    // the item table and not held yet; with `announce` the player hears and sees it.
    void GrantItems(std::string_view list, bool announce = true, bool combined = false);
    // In the hand or in the inventory.
    bool HasItem(std::string_view name) const;
    // A click on grid slot 0..15: pick up, put down, combine, or (double click) use by itself.
    void ClickInventorySlot(int slot);
    // Packs the held items to the front, pads the grid with empty slots (16 at least, then whole
    // rows of 4) and tells the HUD.
    void RefreshInventory();
    // The reaction to a gained item: a line of the brother and the popup with its picture.
    void AnnounceItem(const std::string& name, bool combined);
    // The combination of two items in either order; its result becomes LastCombineResult.
    bool LookUpPair(std::string_view a, std::string_view b);
    // The item in the hand goes back to the slot it came from.
    void ReturnHandItem();
    bool HandHoldsItem() const { return !HandItem.IsBlank(); }
    // The row shown in grid slot 0..15 (empty slots past the end of the inventory).
    story::ItemRow SlotItem(int slot) const;
    // The picture of an item as a data name ("UI\ItemTexture\..."); the empty slot has its
    // own. An item the game does not know shows the message "can not fide item".
    std::optional<std::string> ItemPicture(std::string_view item) const;

    // ---- Clues -------------------------------------------------------------------------------

    // A ";"-list of "G_" and "L_" names; a gained clue must be in the clue table.
    void GrantClues(std::string_view list);
    bool HasClue(std::string_view name) const;

    // A new game: no items, no clues, an empty hand and an empty journal list.
    void ClearHeldState();
    // Hides the gained-item popup once it has been up for kPopupShowMs.
    void UpdatePopup(uint32_t nowMs);

    const story::StoryTables& Tables() const { return tables_; }

    // ---- Held state (saved games store these) ----------------------------------------------

    // Copies of table rows; saved games write each row's cells as name, statement, remark, path.
    // Empty slots are "itemBlank" rows.
    std::vector<story::ItemRow> InventoryCells;
    std::vector<story::ClueRow> ClueCells;
    story::ItemRow HandItem = story::BlankItem();
    int HandSourceSlot = 0;
    int FirstShownItem = 0;  // inventory index shown in grid slot 0, a multiple of 4
    int LastClickedItem = 0;
    std::string LastCombineResult;
    std::vector<std::string> CaseNotes;
    std::vector<story::Quest> Quests;
    std::vector<std::string> Diary;  // the journal list: entries of two strings

    // The gained-item popup.
    bool PopupVisible = false;
    uint32_t PopupShownAt = 0;
    std::string PopupText;
    std::string PopupPicture;

    // The HUD's dialogs and the conversation drawn on them (after the data they show).
    Hud hud{*this};
    Conversation conversation{*this, hud};

private:
    bool SlotIsEmpty(int index) const;
    void PickUp(int index);
    void PutDown(int index);
    void PutHandBack();
    void EmptyHand();
    bool UseHandItemByItself();
    void CombineHandWith(int index);
    void GainItem(const std::string& name, bool announce, bool combined);
    void LoseItem(std::string_view name);

    story::StoryTables tables_;
    std::optional<uint32_t> lastInventoryClick_;
};

// The game's one GameUI, made (and its data loaded) on first use.
GameUI& GetGameUI();
// The game's GameUI if it has been made; null before. For the loading screen's thread, which
// must never make it.
GameUI* FindGameUI();
// Connects the game's GameUI to the game: the story's services, the device the HUD draws on.
void ConnectGameUI(GameUI& ui);

// Replay conditions "clue NAME", "noclue NAME", "item NAME" and "noitem NAME", and the
// conversation's "talking" and "line ID".
void RegisterStoryReplayConditions();

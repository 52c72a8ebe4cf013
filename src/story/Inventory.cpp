// The inventory side of GameUI: granting and losing items, the hand, the grid's clicks and
// combinations, and the reaction to a gained item.
#include <algorithm>

#include "Scene/Character.h"
#include "logic/FlagExpression.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "story/GameUI.h"
#include "story/TimeRandom.h"

namespace {

constexpr std::string_view kSilentSuffix = "_special";
constexpr const char* kTakeLine = "hgtake%daa";
constexpr const char* kCombineSuccessLine = "hginventorysuccess%daa";
constexpr const char* kCombineFailLine = "hginventoryfail%daa";

// The popup shows names with spaces where the tables have underscores.
std::string ShownName(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

}  // namespace

void GameUI::GrantItems(std::string_view list, bool announce, bool combined) {
    for (const std::string& token : platform::Split(list, ';')) {
        const logic::PrefixedName entry = logic::SplitPrefixedName(token);
        std::string_view name = entry.name;
        const bool silent = name.ends_with(kSilentSuffix);
        if (silent) name.remove_suffix(kSilentSuffix.size());
        if (entry.action == 'G') {
            GainItem(std::string(name), announce && !silent, combined);
        } else if (entry.action == 'L') {
            LoseItem(name);
        }
    }
}

void GameUI::GainItem(const std::string& name, bool announce, bool combined) {
    if (HasItem(name)) return;
    const story::ItemRow* row = story::FindByName(tables_.items, name);
    if (!row) {
        platform::LogWarning(platform::Format("GrantItems: the item table has no item \"%s\"", name.c_str()));
        return;
    }
    InventoryCells.push_back(*row);
    RefreshInventory();
    if (announce) AnnounceItem(name, combined);
}

void GameUI::LoseItem(std::string_view name) {
    for (story::ItemRow& row : InventoryCells) {
        if (row.name == name) row = story::BlankItem();
    }
    // An item that is lost while it is in the hand (the tool a puzzle uses up, a package that
    // is opened) is gone too: otherwise the player would still hold it.
    if (HandItem.name == name) EmptyHand();
    RefreshInventory();
}

bool GameUI::HasItem(std::string_view name) const {
    return HandItem.name == name || story::FindByName(InventoryCells, name) != nullptr;
}

void GameUI::RefreshInventory() {
    std::erase_if(InventoryCells, [](const story::ItemRow& row) { return row.IsBlank(); });
    const int held = static_cast<int>(InventoryCells.size());
    int slots = held < kGridSlots ? kGridSlots : (held + kGridColumns - 1) / kGridColumns * kGridColumns;
    // While an item is carried, the row that was clicked stays on the grid, so the slot it came
    // from can take it back.
    if (HandHoldsItem()) slots = std::max(slots, (LastClickedItem / kGridColumns + 1) * kGridColumns);
    InventoryCells.resize(static_cast<size_t>(slots), story::BlankItem());
    if (g_StoryServices.inventoryChanged) g_StoryServices.inventoryChanged(*this);
}

story::ItemRow GameUI::SlotItem(int slot) const {
    const int index = FirstShownItem + slot;
    if (slot < 0 || slot >= kGridSlots || index < 0 || index >= static_cast<int>(InventoryCells.size())) return story::BlankItem();
    return InventoryCells[static_cast<size_t>(index)];
}

bool GameUI::SlotIsEmpty(int index) const {
    return index < 0 || index >= static_cast<int>(InventoryCells.size()) || InventoryCells[static_cast<size_t>(index)].IsBlank();
}

void GameUI::ClickInventorySlot(int slot) {
    if (slot < 0 || slot >= kGridSlots) return;
    LastClickedItem = FirstShownItem + slot;
    const uint32_t now = platform::TimeMs();
    const bool quick = lastInventoryClick_ && now - *lastInventoryClick_ <= kDoubleClickMs;
    const bool overlay = g_StoryServices.slotOverlayShown && g_StoryServices.slotOverlayShown(slot);
    // The grid packs as soon as an item is picked up, so the second click of a double click
    // lands either on an empty slot or on the item that moved into the picked one's place.
    const bool doubleClick = quick && !overlay && HandHoldsItem() &&
                             (SlotIsEmpty(LastClickedItem) || LastClickedItem == HandSourceSlot);
    if (!doubleClick || !UseHandItemByItself()) {
        lastInventoryClick_ = now;
        if (!HandHoldsItem()) {
            PickUp(LastClickedItem);
        } else if (SlotIsEmpty(LastClickedItem)) {
            PutDown(LastClickedItem);
        } else if (doubleClick) {
            PutHandBack();
        } else {
            CombineHandWith(LastClickedItem);
        }
    }
    RefreshInventory();
}

void GameUI::PickUp(int index) {
    if (index < 0 || index >= static_cast<int>(InventoryCells.size())) return;
    HandItem = std::exchange(InventoryCells[static_cast<size_t>(index)], story::BlankItem());
    HandSourceSlot = index;
}

void GameUI::PutDown(int index) {
    if (index < 0) return;
    if (index >= static_cast<int>(InventoryCells.size())) InventoryCells.resize(static_cast<size_t>(index) + 1, story::BlankItem());
    InventoryCells[static_cast<size_t>(index)] = HandItem;
    EmptyHand();
}

// The items after the hand's slot moved up when it was picked up: the hand item goes in
// before them, so nothing is written over.
void GameUI::PutHandBack() {
    if (!HandHoldsItem()) return;
    const size_t index = static_cast<size_t>(std::clamp(HandSourceSlot, 0, static_cast<int>(InventoryCells.size())));
    if (index < InventoryCells.size() && InventoryCells[index].IsBlank()) {
        InventoryCells[index] = HandItem;
    } else {
        InventoryCells.insert(InventoryCells.begin() + static_cast<std::ptrdiff_t>(index), HandItem);
    }
    EmptyHand();
}

void GameUI::ReturnHandItem() {
    PutHandBack();
    RefreshInventory();
}

void GameUI::EmptyHand() { HandItem = story::BlankItem(); }

bool GameUI::UseHandItemByItself() {
    const std::string item = HandItem.name;
    if (tables_.itemRules.IsPuzzleBox(item)) {
        if (g_StoryServices.startPuzzleBox) g_StoryServices.startPuzzleBox(item);
        return true;
    }
    if (const auto package = tables_.itemRules.packages.find(item); package != tables_.itemRules.packages.end()) {
        GrantItems("L_" + item + ";G_" + package->second);
        return true;
    }
    if (const story::CombineEntry* entry = story::FindSelfUse(tables_.combinations, item)) {
        GrantItems("G_" + entry->result + ";G_" + entry->secondResult, true, true);
        EmptyHand();
        return true;
    }
    return false;
}

bool GameUI::LookUpPair(std::string_view a, std::string_view b) {
    const story::CombineEntry* entry = story::FindPair(tables_.combinations, a, b);
    if (!entry) return false;
    LastCombineResult = entry->result;
    return true;
}

void GameUI::CombineHandWith(int index) {
    if (LookUpPair(HandItem.name, InventoryCells[static_cast<size_t>(index)].name)) {
        GrantItems("L_" + HandItem.name, true, true);
        GrantItems("G_" + LastCombineResult, true, true);
        EmptyHand();
        return;
    }
    PutHandBack();
    if (g_StoryServices.sayLine) g_StoryServices.sayLine(platform::Format(kCombineFailLine, story::RandomFromTime() % 2 + 1));
}

void GameUI::AnnounceItem(const std::string& name, bool combined) {
    const int r = story::RandomFromTime();
    const std::string line = combined ? platform::Format(kCombineSuccessLine, r % 2 + 1) : platform::Format(kTakeLine, r % 4 + 1);

    const auto shownAs = tables_.itemRules.shownNames.find(name);
    const std::string shown = ShownName(shownAs == tables_.itemRules.shownNames.end() ? name : shownAs->second);
    PopupText = tables_.itemRules.popupLeadText + "\n\"" + shown + " \"";
    PopupPicture = ItemPicture(name).value_or("");
    PopupShownAt = platform::TimeMs();
    PopupVisible = true;

    if (!tables_.itemRules.IsEvidence(name) && g_StoryServices.playLineVoice) g_StoryServices.playLineVoice(line, kSecondBrother);
}

std::optional<std::string> GameUI::ItemPicture(std::string_view item) const {
    const std::string folder(story::kItemPictureFolder);
    if (item == story::kBlankItemName) return folder + std::string(story::kBlankItemPicture);
    const story::ItemRow* row = HandItem.name == item ? &HandItem : story::FindByName(InventoryCells, item);
    if (!row) row = story::FindByName(tables_.items, item);
    if (!row) {
        platform::ShowMessage(platform::Format("can not fide item %.*s", int(item.size()), item.data()));
        return std::nullopt;
    }
    return folder + row->path;
}

/*
 * Registers replay conditions that test the player's clues and items. Each of the four names gets
 * a factory from HeldCondition, which checks the arguments once when a condition is bound and
 * queries GetGameUI on every evaluation. The dialogue conditions are registered after these four.
 */
#include "platform/window/ReplayConditions.h"
#include "story/GameUI.h"
#include "story/HudShell.h"

namespace {

using HeldTest = bool (GameUI::*)(std::string_view) const;

// A condition on one name: whether the player holds it (`wanted` true) or not.
window::ConditionFactory HeldCondition(const char* condition, HeldTest test, bool wanted) {
    return [condition, test, wanted](const std::vector<std::string>& arguments) -> window::BoundCondition {
        // Anything other than exactly one argument gives no test and an error text naming the
        // condition.
        if (arguments.size() != 1) return {{}, std::string(condition) + " takes one name, as the tables write it"};
        return {[test, wanted, name = arguments[0]] { return (GetGameUI().*test)(name) == wanted; }, {}};
    };
}

}  // namespace

void RegisterStoryReplayConditions() {
    window::ConditionRegistry& registry = window::ReplayConditions();
    registry.Register("clue", HeldCondition("clue", &GameUI::HasClue, true));
    registry.Register("noclue", HeldCondition("noclue", &GameUI::HasClue, false));
    registry.Register("item", HeldCondition("item", &GameUI::HasItem, true));
    registry.Register("noitem", HeldCondition("noitem", &GameUI::HasItem, false));
    RegisterDialogueReplayConditions();
}

#pragma once
// The conditions that guard events: a flag expression over the clues the player owns, an item
// expression over the inventory and the hand, or a test of which brother leads. Conditions of
// any other kind always hold, so an event's result keys, stored beside its conditions, never
// block it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class GameUI;

struct CCondition {
    std::string kind;   // "ClueCondition", "ItemCondition", "UserCondition" or anything else
    std::string value;  // the expression, or the brother value of a "UserCondition"

    bool Holds(const GameUI& ui) const;
};

// The AND of all conditions; every one is evaluated, none is skipped.
bool CheckConditions(const std::vector<CCondition>& conditions, const GameUI& ui);

bool EvaluateClueExpression(const GameUI& ui, std::string_view expression);
// Items count as held in the inventory and in the hand.
bool EvaluateItemExpression(const GameUI& ui, std::string_view expression);

// Makes the 2D animations' clue and item conditions use these evaluators against the game's
// GameUI (called once at start-up).
void InstallAnimationConditionEvaluators();

// Who leads and who follows, as "UserCondition" needs it. The character system installs the
// source; until then the brothers stand as a new game starts them: Rowan leads, Tobin follows.
struct BrotherFlags {
    bool leading = false;
    bool following = false;
};
struct BrothersState {
    BrotherFlags rowan;
    BrotherFlags tobin;
};
using BrothersStateSource = std::function<BrothersState()>;
// Installs the source and returns the previous one (empty: the new-game default).
BrothersStateSource SetBrothersStateSource(BrothersStateSource source);
BrothersState CurrentBrothersState();

// "Rowan": Rowan leads and Tobin does not follow (Rowan alone); "Tobin": Tobin leads; "All":
// Rowan leads and Tobin follows. Any other value holds.
bool UserConditionHolds(std::string_view value, const BrothersState& brothers);

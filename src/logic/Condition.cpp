/*
 * Evaluates event conditions. Clue and item kinds go to the flag-expression evaluator with a name
 * test against GameUI. The user kind goes to a test of the brothers' state, taken from an
 * installed source or from the new-game default. The same evaluators are handed to the 2D
 * animations, and the source is a function-local static, so it exists before any caller installs
 * one.
 */
#include "logic/Condition.h"

#include "logic/FlagExpression.h"
#include "media/Animation2D.h"
#include "story/GameUI.h"

namespace {

BrothersStateSource& InstalledBrothersSource() {
    static BrothersStateSource source;
    return source;
}

}  // namespace

bool CCondition::Holds(const GameUI& ui) const {
    if (kind == "ClueCondition") return EvaluateClueExpression(ui, value);
    if (kind == "ItemCondition") return EvaluateItemExpression(ui, value);
    if (kind == "UserCondition") return UserConditionHolds(value, CurrentBrothersState());
    return true;
}

bool CheckConditions(const std::vector<CCondition>& conditions, const GameUI& ui) {
    bool all = true;
    // Holds stands to the left of the &&, so it runs for every condition even after one has
    // failed.
    for (const CCondition& condition : conditions) all = condition.Holds(ui) && all;
    return all;
}

bool EvaluateClueExpression(const GameUI& ui, std::string_view expression) {
    return logic::EvaluateFlagExpression(expression, [&ui](std::string_view name) { return ui.HasClue(name); });
}

bool EvaluateItemExpression(const GameUI& ui, std::string_view expression) {
    return logic::EvaluateFlagExpression(expression, [&ui](std::string_view name) { return ui.HasItem(name); });
}

void InstallAnimationConditionEvaluators() {
    // GetGameUI is called each time a condition is evaluated, not once when the evaluators are
    // installed.
    SetClueConditionEvaluator([](const std::string& expression) { return EvaluateClueExpression(GetGameUI(), expression); });
    SetItemConditionEvaluator([](const std::string& expression) { return EvaluateItemExpression(GetGameUI(), expression); });
}

BrothersStateSource SetBrothersStateSource(BrothersStateSource source) {
    // The old source is moved out before the new one is stored, so the caller gets it back intact.
    BrothersStateSource previous = std::move(InstalledBrothersSource());
    InstalledBrothersSource() = std::move(source);
    return previous;
}

BrothersState CurrentBrothersState() {
    if (const BrothersStateSource& source = InstalledBrothersSource()) return source();
    BrothersState newGame;
    newGame.rowan.leading = true;
    newGame.tobin.following = true;
    return newGame;
}

bool UserConditionHolds(std::string_view value, const BrothersState& brothers) {
    if (value == "Rowan") return brothers.rowan.leading && !brothers.tobin.following;
    if (value == "Tobin") return brothers.tobin.leading;
    if (value == "All") return brothers.rowan.leading && brothers.tobin.following;
    return true;
}

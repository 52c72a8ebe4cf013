/*
 * Reads the follow-up table from the data folder on first use and keeps it until a game state
 * reset; SetGameFollowUps can replace it. Parsing drops rows whose kind is unknown or whose cells
 * are too few for that kind, so the functions that act on the rules index their values without
 * checks. Those functions serve four moments: a new game's opening script, the end of a script,
 * entering a scene and a timer falling due.
 */
#include "logic/FollowUps.h"

#include <charconv>
#include <utility>

#include "Scene/Character.h"
#include "Scene/GameEvent.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "logic/Condition.h"
#include "logic/Script.h"
#include "logic/Timer.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "story/GameUI.h"
#include "story/PlainTable.h"

namespace logic {

namespace {

std::optional<std::vector<FollowUp>> g_FollowUps;

const ResetRegistration kFollowUpReset([] { g_FollowUps.reset(); });

// Cells each kind needs after its name (the script kind by its action).
size_t CellsNeeded(const std::string& kind, const std::vector<std::string>& values) {
    if (kind == "newgame") return 1;
    if (kind == "scene" || kind == "role") return 2;
    if (kind == "timer") return 6;
    if (kind == "script" && !values.empty() && values[0] == "hint") return 2;
    if (kind == "script" && !values.empty() && values[0] == "timer") return 3;
    return 0;
}

int ToInt(const std::string& text) {
    int value = 0;
    // Text that from_chars does not read, such as a leading space or "+", leaves 0; "12s" gives
    // 12.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string WithoutGd(const std::string& name) {
    return name.size() > 3 && name.ends_with(".gd") ? name.substr(0, name.size() - 3) : name;
}

}  // namespace

std::vector<FollowUp> ParseFollowUps(const story::PlainTable& table, std::vector<std::string>& problems) {
    std::vector<FollowUp> rules;
    // Row 0 is the header. Reported row numbers are one-based, so table row 5 is reported as "row
    // 6".
    for (size_t row = 1; row < table.RowCount(); ++row) {
        FollowUp rule{std::string(table.Cell(row, 0)), std::string(table.Cell(row, 1)), {}};
        if (rule.kind.empty()) continue;
        for (size_t column = 2; column < table.Width(); ++column) rule.values.emplace_back(table.Cell(row, column));
        while (!rule.values.empty() && rule.values.back().empty()) rule.values.pop_back();
        const size_t needed = CellsNeeded(rule.kind, rule.values);
        if (needed == 0 || rule.values.size() < needed) {
            problems.push_back("row " + std::to_string(row + 1) + " (" + rule.kind + "," + rule.name +
                               ") is not a follow-up this game knows");
            continue;
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

const std::vector<FollowUp>& GameFollowUps() {
    if (!g_FollowUps) {
        // Emplaced before reading, so a missing or unreadable file leaves an empty list that is
        // not read again until a reset.
        g_FollowUps.emplace();
        if (const auto path = DataPath(kFollowUpFile)) {
            if (const auto table = story::ReadPlainTable(*path, {})) {
                std::vector<std::string> problems;
                *g_FollowUps = ParseFollowUps(*table, problems);
                story::LogTableProblems(*path, problems);
            }
        }
    }
    return *g_FollowUps;
}

void SetGameFollowUps(std::vector<FollowUp> rules) { g_FollowUps = std::move(rules); }

std::optional<OpeningScript> FindOpeningScript() {
    for (const FollowUp& rule : GameFollowUps()) {
        if (rule.kind == "newgame") return OpeningScript{rule.name, rule.values[0]};
    }
    return std::nullopt;
}

void StartOpeningScript() {
    const std::optional<OpeningScript> opening = FindOpeningScript();
    if (!opening) {
        platform::LogWarning(std::string(kFollowUpFile) + " names no opening script (a \"newgame\" row); play starts at once");
        return;
    }
    if (!LoadScript(opening->script)) return;
    if (!ActivateStep(opening->step, 0, true)) {
        platform::ShowMessage("TimeEntity is empty");
        return;
    }
    // Reached only when the script loaded and its step started; on either failure the stage stays
    // as it was.
    g_GameStage = Game_Script;
}

void FirePendingSceneEvent() {
    // The name is cleared before the event fires, so an event that sets a new pending name keeps
    // it for the next scene.
    const std::string pending = std::exchange(g_PendingEventName, {});
    if (!pending.empty()) FireEventByName(pending);
    if (g_pWorld) RunSceneEntryRules(g_pWorld->name);
}

void RunScriptEndFollowUps(const std::string& script) {
    for (const FollowUp& rule : GameFollowUps()) {
        if (rule.kind != "script" || rule.name != script) continue;
        // A hint shows only while g_TutorialState is 0, and showing it moves the state to 1, so
        // one script end shows at most one hint. Every matching row runs, not just the first.
        if (rule.values[0] == "hint" && g_TutorialState == 0) {
            g_TutorialState = 1;
            GetGameUI().hud.ShowHintBox(ToInt(rule.values[1]));
        } else if (rule.values[0] == "timer") {
            StartTimer(rule.values[1], static_cast<uint32_t>(ToInt(rule.values[2])));
        }
    }
}

void RunSceneEntryRules(const std::string& scene) {
    for (const FollowUp& rule : GameFollowUps()) {
        if (rule.kind != "scene" || WithoutGd(rule.name) != WithoutGd(scene)) continue;
        if (EvaluateClueExpression(GetGameUI(), rule.values[0])) FireEventByName(rule.values[1]);
    }
}

void RunStoryStep(const std::string& timerName) {
    for (const FollowUp& rule : GameFollowUps()) {
        if (rule.kind != "timer" || rule.name != timerName) continue;
        const std::vector<std::string>& v = rule.values;
        GameUI& ui = GetGameUI();
        const Character* rowan = FindCharacter(kFirstBrother);
        // v[0] is the scene the first brother must stand in and v[1] the clue that must be owned.
        // v[2] to v[4] are the new scene, camera and start point, and v[5] is the event fired once
        // that scene has loaded.
        if (rowan && WithoutGd(rowan->sceneName) == WithoutGd(v[0]) && ui.HasClue(v[1])) {
            RequestSceneChange(v[2], v[3], v[4]);
            g_PendingEventName = v[5];
            if (v.size() > 6 && !v[6].empty()) ui.GrantItems("L_" + v[6], true);
        }
        // The clue is taken away whether or not the scene changed, and only the first matching row
        // runs.
        ui.GrantClues("L_" + v[1]);
        return;
    }
    platform::LogWarning("the timer " + timerName + " is due but " + kFollowUpFile + " has no story step for it");
}

}  // namespace logic

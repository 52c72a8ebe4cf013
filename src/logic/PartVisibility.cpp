/*
 * Keeps the scripts' SetObj settings in g_PartVisibility and pushes them onto character models.
 * SetPartVisibility drops any earlier record for the same role and part, appends the new one and
 * applies it at once; ApplyPartVisibility replays the whole list in order once models exist again.
 * Apply reports false for a role without a model, and a game reset empties the list.
 */
#include "logic/PartVisibility.h"

#include <algorithm>
#include <charconv>

#include "Scene/Character.h"
#include "app/state/GameState.h"
#include "platform/sys/Log.h"

namespace logic {

std::vector<PartVisibility> g_PartVisibility;

namespace {

// A game reset empties the list, so settings from an earlier game never reach a new one.
const ResetRegistration kPartVisibilityReset([] { g_PartVisibility.clear(); });

// False when the role has no model yet.
bool Apply(const PartVisibility& record) {
    Character* character = FindCharacter(record.role);
    if (!character || !character->model) return false;
    // A missing node is only logged; the record stays in the list and counts as applied.
    if (!character->model->SetNodeVisible(record.part, ShowsPart(record))) {
        platform::LogWarning("SetObj: the model of " + record.role + " has no part \"" + record.part + "\"");
    }
    return true;
}

}  // namespace

bool ShowsPart(const PartVisibility& record) {
    int flag = 0;
    const std::string& text = record.visible;
    // Leading digits are read and the rest is ignored; text that does not start with a digit
    // leaves the flag at 0, so "1" and "12x" show the part and "", "0" and "x" hide it.
    std::from_chars(text.data(), text.data() + text.size(), flag);
    return flag != 0;
}

void SetPartVisibility(const PartVisibility& record) {
    // Removing the old record and appending the new one moves the setting to the end, so a replay
    // applies it last.
    std::erase_if(g_PartVisibility, [&record](const PartVisibility& old) {
        return old.role == record.role && old.part == record.part;
    });
    g_PartVisibility.push_back(record);
    Apply(record);
}

void ApplyPartVisibility() {
    for (const PartVisibility& record : g_PartVisibility) Apply(record);
}

}  // namespace logic

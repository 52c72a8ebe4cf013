/*
 * Registers the replay condition "slot", which takes a player-counted slot number and the word
 * "exists" and binds a check of whether that slot's save file is there.
 */
#include <charconv>

#include "platform/window/ReplayConditions.h"
#include "save/SaveSlots.h"

void RegisterSaveReplayConditions() {
    window::ReplayConditions().Register(
        "slot", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
            int shown = 0;
            const bool number =
                arguments.size() == 2 &&
                std::from_chars(arguments[0].data(), arguments[0].data() + arguments[0].size(), shown).ptr ==
                    arguments[0].data() + arguments[0].size();
            if (!number || arguments[1] != "exists" || shown < 1 || shown > kSlotCount) {
                return {{}, "slot takes a slot number from 1 to 99 and \"exists\""};
            }
            // The player counts from 1, so "slot 1 exists" tests slot 0, and the file is looked up
            // each time the bound check runs.
            return {[slot = shown - 1] { return SaveSlotExists(slot); }, {}};
        });
}

/*
 * Reads the rule table row by row into DialogueRules, sorting each row by its rule word. A later
 * row with the same id overwrites an earlier variant, npc or speaker entry, while heard ids simply
 * accumulate.
 */
#include "story/DialogueRules.h"

#include "platform/sys/Log.h"
#include "story/StoryTables.h"
#include "story/TableRows.h"

namespace story {

std::string DialogueRules::SpeakerToNpcId(std::string_view speaker) const {
    // The map's std::less<> lets the view be looked up without building a string.
    const auto found = speakerToNpc.find(speaker);
    return found == speakerToNpc.end() ? std::string(speaker) : found->second;
}

DialogueRules ParseDialogueRules(const PlainTable& table, std::vector<std::string>& problems) {
    DialogueRules rules;
    size_t line = 1;
    for (auto& [rule, id, value] : NamedColumnRows<3>(table, {"rule", "id", "value"}, problems)) {
        ++line;
        if (rule == "heard") {
            rules.preHeard.push_back(id);
        } else if (rule == "variant") {
            rules.variantBase[id] = value;
        } else if (rule == "npc") {
            if (value != "0" && value != "1") {
                problems.push_back(platform::Format("line %zu: the npc %s is neither 0 nor 1 but \"%s\"; left out", line,
                                                    id.c_str(), value.c_str()));
                continue;
            }
            rules.npcIsMale[id] = value == "1";
        } else if (rule == "speaker") {
            rules.speakerToNpc[id] = value;
        } else if (!rule.empty()) {
            problems.push_back(platform::Format("line %zu has the unknown rule \"%s\"", line, rule.c_str()));
        }
    }
    return rules;
}

DialogueRules LoadDialogueRules() { return ParseDataTable(kDialogueRulesFile, TableOptions{}, ParseDialogueRules); }

}  // namespace story

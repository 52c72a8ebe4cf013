#pragma once
// What conversations need to know about the story's people and lines beyond the dialogue
// files ("DialogFile\DialogueRules.csv", header "rule", "id", "value"):
// - "heard" id: a line that counts as heard from the start (set after every file load and
//   after a saved game is restored), so it never keeps a topic open;
// - "variant" id, base: hearing the variant line also marks its base line heard;
// - "npc" role, 0 or 1: whether the NPC is male (picks the brother's "nothing to ask" line);
// - "speaker" name, role: the NPC role of a speaker's display name (a name that is not
//   listed stands for itself).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "story/PlainTable.h"

namespace story {

inline constexpr std::string_view kDialogueRulesFile = "DialogFile\\DialogueRules.csv";

struct DialogueRules {
    std::vector<std::string> preHeard;
    std::map<std::string, std::string, std::less<>> variantBase;
    std::map<std::string, bool, std::less<>> npcIsMale;
    std::map<std::string, std::string, std::less<>> speakerToNpc;

    // The role of a speaker's display name; the name itself when it is not listed.
    std::string SpeakerToNpcId(std::string_view speaker) const;
};

DialogueRules ParseDialogueRules(const PlainTable& table, std::vector<std::string>& problems);
// Reads the rules from the data folder; a missing file gives none (logged).
DialogueRules LoadDialogueRules();

}  // namespace story

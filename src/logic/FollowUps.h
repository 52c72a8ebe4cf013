#pragma once
// The story's fixed follow-ups, held as data ("GameLoader\FollowUps.csv", UTF-16LE, a row per
// rule, the first cell its kind):
//   newgame,SCRIPT,STEP                       a new game starts SCRIPT at its step STEP
//   script,SCRIPT,hint,BOX                    when SCRIPT ends and no hint was shown yet
//                                             (hint state 0), hint box BOX shows (state 1)
//   script,SCRIPT,timer,NAME,MS               when SCRIPT ends, timer NAME starts with MS
//   scene,SCENE,EXPRESSION,EVENT              entering SCENE while EXPRESSION holds fires EVENT
//   timer,NAME,SCENE,CLUE,NEXTSCENE,CAMERA,STARTPOINT,EVENT,ITEM
//                                             timer NAME's story step: when Rowan is in SCENE
//                                             and CLUE is held, change to NEXTSCENE (CAMERA,
//                                             STARTPOINT) firing EVENT there and lose ITEM;
//                                             CLUE is lost in every case
//   role,NAME,ROWANMODEL,TOBINMODEL           the script command ChangeRole NAME: the brothers'
//                                             models
// Row 0 is a header and is skipped.
#include <optional>
#include <string>
#include <vector>

namespace story {
class PlainTable;
}

namespace logic {

inline constexpr const char* kFollowUpFile = "GameLoader\\FollowUps.csv";

struct FollowUp {
    std::string kind;
    std::string name;
    std::vector<std::string> values;  // the cells after the name
};

// Rows whose kind is unknown or whose cells are too few are reported in `problems` and left out.
std::vector<FollowUp> ParseFollowUps(const story::PlainTable& table, std::vector<std::string>& problems);
// The game's table, read on first use (missing file: no follow-ups).
const std::vector<FollowUp>& GameFollowUps();
// Replaces the game's table (tests and tools).
void SetGameFollowUps(std::vector<FollowUp> rules);

struct OpeningScript {
    std::string script;
    std::string step;
};
std::optional<OpeningScript> FindOpeningScript();

// A new game's opening: the script of the "newgame" row from its step, in the script stage.
void StartOpeningScript();
// After a scene change: the pending event (g_PendingEventName, then emptied) and the scene's
// entry rules.
void FirePendingSceneEvent();

void RunScriptEndFollowUps(const std::string& script);
void RunSceneEntryRules(const std::string& scene);
void RunStoryStep(const std::string& timerName);

}  // namespace logic

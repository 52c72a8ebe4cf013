#pragma once
// The commands of script steps: what each does when its step starts, and when the step is over.
#include "logic/Script.h"

namespace logic {

enum class CommandProgress { Running, Complete, SceneLoadFailed };

// The start action of the step's command (none for a command without one).
void StartCommand(TimeEntity& step);
// Called once a frame for a started step: whether its command is over. A command this game
// does not know is reported (script and step named) and is over at once, so the script ends.
CommandProgress CheckCommand(TimeEntity& step);
// Drops the sounds scripts started (a new game).
void ResetScriptCommands();

}  // namespace logic

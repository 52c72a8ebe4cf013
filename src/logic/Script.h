#pragma once
// In-game scripts: cut-scenes written as a table of steps ("InGame\<name>.csv"). Each step
// (a TimeEntity) runs one command and names the steps that start, after a delay, when it
// starts and when it ends. The script's own points and people come from its script world
// ("XWF\<name>.xwf"). The script stage calls RunScriptFrame once a frame until no step is
// active any more.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace story {
class PlainTable;
}

namespace logic {

struct TimeEntity {
    double startDelay = 0;  // seconds after this step starts, for the steps of startList
    double endDelay = 0;    // seconds after it ends, for the steps of endList
    double startAt = 0;     // game clock (seconds) when the step starts
    std::string name;
    std::string command;
    std::vector<std::string> startList;
    std::vector<std::string> endList;
    bool started = false;
    std::string arg1, arg2, arg3, arg4;
    int state = 0;  // progress of multi-frame commands
    std::string arg5, arg6, arg7, arg8, arg9;
    // How many frames the step has been checked for completion ("next frame" commands end on
    // the first check).
    int checks = 0;
};

// A named point of the script world: "POS_<name>_..." start-point entities.
struct ScriptPoint {
    std::string name;
    math::Vec3 position;
    math::Quat rotation = math::QuatIdentity();
    float angle = 0;  // the point's turn about the vertical axis, radians
};

// The rows of a step table (the plain table's rows, row 0 included) to steps; rows whose
// counts or delays do not read are reported in `problems` and skipped.
std::vector<TimeEntity> ParseScriptTable(const story::PlainTable& table, std::vector<std::string>& problems);

struct InGameScript {
    std::string name;
    std::vector<TimeEntity> master;
    std::vector<TimeEntity> active;
    std::vector<ScriptPoint> points;
    // The script world's people: models other than the brothers, placed where it says.
    std::vector<std::string> people;
};
extern InGameScript g_Script;

// Reads "InGame\<name>.csv" and the script world "XWF\<name>.xwf". False when either cannot
// be read (logged with the file).
bool LoadScript(const std::string& name);
// Reads the script world's points ("XWF\<name>", ".xwf" added when missing); false when it
// cannot be read.
bool ReadScriptWorld(const std::string& name);
// Appends a copy of the first master step named `name` (or, with `contains`, whose name
// contains it) to the active list, starting at `startAt` (game clock seconds). False when no
// step matches.
bool ActivateStep(const std::string& name, double startAt, bool contains = false);
// One frame: 1 when no step is active (the script is over), 2 when a scene reload failed,
// else 0.
int RunScriptFrame();
// The script point of that name, or nothing.
const ScriptPoint* FindScriptPoint(const std::string& name);

// The file names (compared without regard to case) that "PlayAudio" plays at the music
// volume: "GameLoader\MusicVolumeSounds.txt", one a line (UTF-16LE). Read on first use.
bool PlaysAtMusicVolume(const std::string& fileName);

}  // namespace logic

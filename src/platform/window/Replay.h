#pragma once
// Replay files: one command a line, `#` starts a comment, coordinates in the 1024x768 game
// space. The whole file is read before the first frame, so a mistake anywhere in it (an
// unknown command, key or condition, a bad number) stops the run before it starts, naming the
// file and the line.
//
//   frames N | ms N                        wait N idle passes / N milliseconds of game time
//   move X Y | click X Y | dclick X Y | rclick X Y | wheel N
//   key NAME | keydown NAME | keyup NAME   (names: see KeyForName)
//   text "STRING"                          typed characters (\" and \\ escape)
//   screenshot NAME                        NAME.png of the next drawn frame
//   expect CONDITION                       fail now unless it holds
//   until CONDITION within N               wait until it holds, at most N idle passes
//   device lost [N]                        the device is lost for N render steps (1 if not given)
//   device recreate                        the device is destroyed and created again
//   quit
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Keys.h"
#include "platform/window/ReplayConditions.h"

namespace window {

enum class ReplayOp {
    Frames,
    Milliseconds,
    Move,
    Click,
    DoubleClick,
    RightClick,
    Wheel,
    Key,
    KeyDown,
    KeyUp,
    Text,
    Screenshot,
    Expect,
    Until,
    DeviceLost,
    DeviceRecreate,
    Quit,
};

struct ReplayCommand {
    ReplayOp op = ReplayOp::Quit;
    int line = 0;
    std::string source;  // the command as written, for failure messages
    long number = 0;     // frames, milliseconds, wheel notches, until's budget, lost steps
    int x = 0;
    int y = 0;
    NamedKey key{};
    std::string text;  // text to type, screenshot name
    ConditionTest condition;
};

struct Replay {
    std::string fileName;
    std::vector<ReplayCommand> commands;
};

struct ReplayParse {
    std::optional<Replay> replay;
    std::string error;  // "<file>:<line>: <what is wrong>" when there is no replay
};

ReplayParse ParseReplay(std::string_view text, const std::string& fileName,
                        const ConditionRegistry& conditions = ReplayConditions());
ReplayParse LoadReplay(const std::filesystem::path& path, const ConditionRegistry& conditions = ReplayConditions());

}  // namespace window

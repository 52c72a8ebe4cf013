// The script's step table, its script world, and the frame loop of the interpreter.
#include "logic/Script.h"

#include <charconv>
#include <cstdlib>

#include "Scene/World.h"
#include "Scene/WorldFile.h"
#include "app/state/GameState.h"
#include "logic/ScriptCommands.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "story/GameUI.h"
#include "story/PlainTable.h"

namespace logic {

// The running script: its name, every step of the table (master), the copies being run (active)
// and the script world's points; the reset below empties it all.
InGameScript g_Script;

namespace {

// The commands' own state (playing sounds and the music-volume list) is cleared together with the
// script.
const ResetRegistration kScriptReset([] {
    g_Script = {};
    ResetScriptCommands();
});

// The fixed argument columns of a command, in column order.
std::vector<std::string TimeEntity::*> ArgumentColumns(const std::string& command) {
    using T = TimeEntity;
    // Cell 2 fills the first listed member, cell 3 the next, and so on. For Move the cells are
    // role, run flag, point, because arg3 is listed second. Any other command, unknown ones
    // included, takes one cell into arg2, and its lists start at cell 3.
    if (command == "Move" || command == "PlayMotionEx" || command == "MoveSpeed" || command == "ChangeScene" ||
        command == "ChangeSceneF" || command == "ChangePos") {
        return {&T::arg1, &T::arg3, &T::arg2};
    }
    if (command == "PlayMotion" || command == "SetPos" || command == "ChangeItem" || command == "ChangeMotion" ||
        command == "FadeBGMusic") {
        return {&T::arg1, &T::arg2};
    }
    if (command == "SetObj") return {&T::arg2, &T::arg3, &T::arg4, &T::arg1};
    if (command == "ChangePosEx") {
        // The cells run role, x, y, z, four rotation values, scene; StartChangePosEx reads them
        // back in that order.
        return {&T::arg2, &T::arg3, &T::arg1, &T::arg4, &T::arg6, &T::arg7, &T::arg8, &T::arg9, &T::arg5};
    }
    if (command == "Dialogue") return {&T::arg2, &T::arg3, &T::arg1};
    return {&T::arg2};
}

std::optional<double> ReadDelay(std::string_view cell) {
    // The whole trimmed cell must be a number: "1.5" reads, while "1.5s" and a blank cell do not.
    const std::string text(platform::TrimSpaces(cell));
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<size_t> ReadCount(std::string_view cell) {
    const std::string_view text = platform::TrimSpaces(cell);
    size_t value = 0;
    // Only a plain non-negative whole number reads; "-1" or "2x" fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads "delay, count, names..." from `column`; false when the delay or the count does not read.
bool ReadStartList(const story::PlainTable& table, size_t row, size_t& column, double& delay,
                   std::vector<std::string>& names) {
    const auto readDelay = ReadDelay(table.Cell(row, column));
    const auto count = ReadCount(table.Cell(row, column + 1));
    // Example: at column 5, the cells "0.5", "2", "Walk", "Talk" give delay 0.5, names Walk and
    // Talk, and column 9. A count reaching past the table's width fails the row instead of reading
    // empty names.
    if (!readDelay || !count || column + 2 + *count > table.Width()) return false;
    delay = *readDelay;
    for (size_t i = 0; i < *count; ++i) names.emplace_back(table.Cell(row, column + 2 + i));
    column += 2 + *count;
    return true;
}

}  // namespace

bool ReadScriptWorld(const std::string& name) {
    // ".xwf" is looked for anywhere in the name, not only at its end.
    const std::string fileName = name.find(".xwf") == std::string::npos ? name + ".xwf" : name;
    World world;
    if (!ReadWorldFile(fileName, world)) {
        platform::LogError("the script world XWF\\" + fileName + " cannot be read");
        return false;
    }
    // The points are replaced only after a successful read, so a failed read keeps the previous
    // script's points.
    g_Script.points.clear();
    for (const SpecPosInfo& position : world.positions) {
        ScriptPoint point;
        point.name = position.name;
        // The position is the matrix's translation row; the rotation stays the identity when the
        // matrix does not decompose, and angle is left at 0.
        point.position = {position.matrix.m[3][0], position.matrix.m[3][1], position.matrix.m[3][2]};
        if (const auto parts = math::Decompose(position.matrix)) point.rotation = parts->rotation;
        g_Script.points.push_back(point);
    }
    return true;
}

namespace {

// The first match in table order wins, so with `contains` an earlier step whose name merely
// includes the text is chosen over a later exact match.
const TimeEntity* FindMasterStep(const std::string& name, bool contains) {
    for (const TimeEntity& step : g_Script.master) {
        if (contains ? step.name.find(name) != std::string::npos : step.name == name) return &step;
    }
    return nullptr;
}

void ActivateAll(const std::vector<std::string>& names, double startAt) {
    for (const std::string& name : names) ActivateStep(name, startAt);
}

}  // namespace

std::vector<TimeEntity> ParseScriptTable(const story::PlainTable& table, std::vector<std::string>& problems) {
    std::vector<TimeEntity> steps;
    for (size_t row = 0; row < table.RowCount(); ++row) {
        TimeEntity step;
        step.name = table.Cell(row, 0);
        step.command = table.Cell(row, 1);
        // Only a row with both cells blank is skipped silently; a row with just a name or just a
        // command is parsed as a step.
        if (step.name.empty() && step.command.empty()) continue;
        size_t column = 2;
        for (std::string TimeEntity::*argument : ArgumentColumns(step.command)) step.*argument = table.Cell(row, column++);
        if (!ReadStartList(table, row, column, step.startDelay, step.startList) ||
            !ReadStartList(table, row, column, step.endDelay, step.endList)) {
            // Rows are reported one-based: table row 0 is reported as row 1.
            problems.push_back("row " + std::to_string(row + 1) + " (step " + step.name +
                               "): its delays and step counts do not read");
            continue;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

bool LoadScript(const std::string& name) {
    // The old steps are dropped and the name set before the read, so a failed read leaves no steps
    // under the new name; the active list is not touched.
    g_Script.master.clear();
    g_Script.name = name;
    const std::string tableName = "InGame\\" + name + ".csv";
    const auto path = DataPath(tableName);
    const auto table = path ? story::ReadPlainTable(*path, {}) : std::nullopt;
    if (!table) {
        platform::LogError("the script table " + tableName + " cannot be read");
        return false;
    }
    std::vector<std::string> problems;
    g_Script.master = ParseScriptTable(*table, problems);
    story::LogTableProblems(*path, problems);
    // The steps stay loaded even when the script world then fails and false is returned.
    return ReadScriptWorld(name);
}

bool ActivateStep(const std::string& name, double startAt, bool contains) {
    const TimeEntity* step = FindMasterStep(name, contains);
    if (!step) return false;
    // The master step is left as it is, so the same step can be active several times, each copy
    // with its own started flag, state and check count.
    TimeEntity copy = *step;
    copy.startAt = startAt;
    g_Script.active.push_back(std::move(copy));
    return true;
}

const ScriptPoint* FindScriptPoint(const std::string& name) {
    for (const ScriptPoint& point : g_Script.points) {
        if (point.name == name) return &point;
    }
    return nullptr;
}

int RunScriptFrame() {
    Hud& hud = GetGameUI().hud;
    // The message text and the inventory are hidden on every frame, including the frame that
    // reports the script over.
    hud.ShowMessageText({});
    hud.ShowInventory(false);
    const double now = platform::GameClock().Seconds();
    if (g_Script.active.empty()) return 1;
    for (size_t i = 0; i < g_Script.active.size();) {
        TimeEntity& step = g_Script.active[i];
        // Only one step starts per frame: the break below ends the frame after the first start,
        // and later due steps wait for the next frame.
        if (!step.started && step.startAt <= now) {
            step.started = true;
            // Copied because ActivateAll appends to the active list, which can reallocate and
            // leave `step` dangling.
            const std::vector<std::string> startList = step.startList;
            const double startAt = now + step.startDelay;
            // Starting can activate steps (the list grows): the command runs on a copy's index.
            ActivateAll(startList, startAt);
            StartCommand(g_Script.active[i]);
            break;
        }
        if (!step.started) {
            ++i;
            continue;
        }
        // A step is first checked on the frame after it started.
        const CommandProgress progress = CheckCommand(step);
        // A failed scene reload ends the frame at once; the remaining steps are not checked.
        if (progress == CommandProgress::SceneLoadFailed) return 2;
        if (progress == CommandProgress::Running) {
            ++i;
            continue;
        }
        const std::vector<std::string> endList = step.endList;
        const double endAt = now + step.endDelay;
        // Erasing moves the next step into slot i, so i is not advanced. The end list and delay
        // were copied first because erasing destroys the step; for example, delay 2 at clock 10
        // starts those steps at 12.
        g_Script.active.erase(g_Script.active.begin() + static_cast<std::ptrdiff_t>(i));
        ActivateAll(endList, endAt);
    }
    return 0;
}

}  // namespace logic

/*
 * Turns the argument list into Options in one pass: each flag is matched in turn, some take the
 * next argument as their value, and "--start" values go to ParseStart. The first bad argument
 * stops the pass and returns a ParseResult with the message and no options. A flag given twice
 * keeps its last value; only opposite window modes are refused.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "platform/sys/Text.h"

namespace app {

namespace {

// Succeeds only when the whole text is one number: "12x" stops before the end and fails, an empty
// text fails, and a value too large for Number fails through the error code.
template <typename Number>
bool ParseNumber(const std::string& text, Number& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// strtod must use up the whole text, so "0.5s" fails. Leading spaces are still skipped by strtod,
// so " 0.5" passes.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// For example, "scene:Hall,Cam1,POS_Door" drops its six-letter prefix and splits into three parts.
// Only the scene part must be non-empty, so the camera or start point may be blank. "load:07"
// gives slot 7.
std::optional<StartRequest> ParseStart(const std::string& value, std::string& error) {
    StartRequest start;
    if (value == "title") {
        start.kind = StartKind::Title;
    } else if (value == "new-game") {
        start.kind = StartKind::NewGame;
    } else if (platform::StartsWith(value, "scene:")) {
        const auto parts = platform::Split(value.substr(6), ',');
        if (parts.size() != 3 || parts[0].empty()) {
            error = "--start scene: needs SCENE,CAMERA,STARTPOINT";
            return std::nullopt;
        }
        start.kind = StartKind::Scene;
        start.scene = parts[0];
        start.camera = parts[1];
        start.startPoint = parts[2];
    } else if (platform::StartsWith(value, "load:")) {
        start.kind = StartKind::Load;
        if (!ParseNumber(value.substr(5), start.slot) || start.slot < 1 || start.slot > 99) {
            error = "--start load: needs a slot number from 1 to 99";
            return std::nullopt;
        }
    } else {
        error = "--start takes title, new-game, scene:SCENE,CAMERA,STARTPOINT or load:SLOT, not \"" + value + "\"";
        return std::nullopt;
    }
    return start;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    ParseResult result;
    // Returns a copy of result with the message set and options still empty.
    auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Advancing i here makes the loop skip the consumed value. A following flag is taken as
        // the value too: "--data --windowed" sets dataDir to "--windowed".
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) return false;
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "--windowed" || argument == "--fullscreen") {
            const WindowMode mode = argument == "--windowed" ? WindowMode::Windowed : WindowMode::Fullscreen;
            // Repeating the same mode is accepted; only a switch to the other mode fails.
            if (options.windowMode != WindowMode::Default && options.windowMode != mode) {
                return fail("--windowed and --fullscreen exclude each other");
            }
            options.windowMode = mode;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--data" || argument == "--save-dir" || argument == "--replay" ||
                   argument == "--screenshot-dir" || argument == "--log") {
            if (!value(text) || text.empty()) return fail(argument + " needs a value");
            if (argument == "--data") options.dataDir = text;
            if (argument == "--save-dir") options.saveDir = text;
            if (argument == "--replay") options.replayFile = text;
            if (argument == "--screenshot-dir") options.screenshotDir = text;
            if (argument == "--log") options.logFile = text;
        } else if (argument == "--start") {
            if (!value(text)) return fail("--start needs a value");
            // ParseStart writes its message straight into result.error, so returning result
            // carries it.
            auto start = ParseStart(text, result.error);
            if (!start) return result;
            options.start = *start;
        } else if (argument == "--fixed-dt") {
            double seconds = 0;
            // The negated form also rejects "nan", which strtod accepts and which compares false
            // to everything.
            if (!value(text) || !ParseSeconds(text, seconds) || !(seconds > 0 && seconds <= 1)) {
                return fail("--fixed-dt needs a number of seconds above 0 and at most 1");
            }
            options.fixedDt = seconds;
        } else if (argument == "--exit-after-frames" || argument == "--bench") {
            long frames = 0;
            if (!value(text) || !ParseNumber(text, frames) || frames <= 0) {
                return fail(argument + " needs a positive number of frames");
            }
            (argument == "--bench" ? options.benchFrames : options.exitAfterFrames) = frames;
        } else {
            return fail("unknown argument \"" + argument + "\"");
        }
    }
    // Options are stored only after every argument has passed.
    result.options = options;
    return result;
}

std::string UsageText() {
    return "usage: quillmoor [--data DIR] [--save-dir DIR] [--windowed | --fullscreen] [--headless]\n"
           "                 [--start title|new-game|scene:SCENE,CAMERA,STARTPOINT|load:SLOT]\n"
           "                 [--replay FILE] [--fixed-dt SECONDS] [--screenshot-dir DIR] [--exit-after-frames N]\n"
           "                 [--bench FRAMES] [--log FILE] [--version] [--help]\n";
}

}  // namespace app

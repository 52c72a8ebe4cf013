/*
 * Turns replay text into a list of ReplayCommand values, or into one error naming the first bad
 * line. ParseReplay drops a UTF-8 byte order mark, splits the text on newlines and passes each
 * line to Tokenize. ParseCommand then finds the first word in kCommands and checks the remaining
 * words according to that entry's Arguments kind. Helpers report a problem by throwing LineError,
 * which ParseReplay catches and turns into "file:line: message" with no replay. Conditions are
 * bound against the given registry while parsing, so a name the registry lacks fails here;
 * LoadReplay reads a file and feeds its bytes to ParseReplay.
 */
#include "platform/window/Replay.h"

#include <charconv>
#include <limits>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "platform/window/Letterbox.h"

namespace window {

namespace {

// A parse failure of one line; the caller adds the file and line.
struct LineError {
    // Only the message; ParseReplay prefixes the file name and line number.
    std::string what;
};

// Splits a line into words; a word in double quotes keeps its spaces (\" and \\ escape), and
// `#` outside quotes starts a comment.
std::vector<std::string> Tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string token;
            ++i;
            while (i < line.size() && line[i] != '"') {
                // A backslash is dropped only before a quote or another backslash; before any
                // other character it stays, so "a\nb" keeps the backslash and the n.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) ++i;
                token += line[i++];
            }
            // Running off the end of the line means the opening quote was never closed.
            if (i >= line.size()) throw LineError{"the quoted text has no closing quote"};
            ++i;
            tokens.push_back(std::move(token));
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') ++i;
            tokens.emplace_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

long ParseNumber(const std::string& token, long low, long high, const char* what) {
    long value = 0;
    // from_chars accepts a leading minus but no plus sign or spaces; the end check rejects
    // trailing text such as "12px".
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) {
        throw LineError{platform::Format("%s must be a whole number, not '%s'", what, token.c_str())};
    }
    // Both bounds are inclusive.
    if (value < low || value > high) {
        throw LineError{platform::Format("%s %ld is outside %ld..%ld", what, value, low, high)};
    }
    return value;
}

void ExpectArgumentCount(const std::vector<std::string>& tokens, size_t count, const char* usage) {
    // `count` excludes the command word itself: "move 10" has 2 tokens but Point needs 3, so it
    // fails with the usage text.
    if (tokens.size() != count + 1) throw LineError{platform::Format("usage: %s", usage)};
}

// A screenshot name becomes a file name in the screenshot directory, so it may not point
// anywhere else.
void CheckScreenshotName(const std::string& name) {
    // At most 200 bytes and no leading dot, which rejects ".." and "."; slashes, backslashes and
    // control bytes below 0x20 are refused, while bytes from 0x80 up pass.
    bool plain = !name.empty() && name.size() <= 200 && name[0] != '.';
    for (char c : name) plain = plain && c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
    if (!plain) throw LineError{"the screenshot name '" + name + "' must be a plain file name"};
}

ConditionTest BindCondition(const std::vector<std::string>& words, const ConditionRegistry& conditions) {
    if (words.empty()) throw LineError{"a condition is missing"};
    const ConditionFactory* factory = conditions.Find(words[0]);
    if (!factory) throw LineError{"unknown condition '" + words[0] + "'"};
    // The factory gets only the words after the condition's name.
    BoundCondition bound = (*factory)(std::vector<std::string>(words.begin() + 1, words.end()));
    // A factory signals bad arguments by returning an empty test; an empty error string falls back
    // to "bad arguments".
    if (!bound.test) throw LineError{words[0] + ": " + (bound.error.empty() ? "bad arguments" : bound.error)};
    return bound.test;
}

// How the words after the command word are counted and checked.
enum class Arguments { None, Count, Point, Notches, KeyName, QuotedText, ScreenshotName, Condition, Until, Device };

struct CommandSyntax {
    std::string_view name;
    ReplayOp op;
    Arguments arguments;
    const char* usage;
};

// The "device" entry parses to DeviceLost; ParseCommand switches it to DeviceRecreate when the
// argument is "recreate".
constexpr CommandSyntax kCommands[] = {
    {"frames", ReplayOp::Frames, Arguments::Count, "frames N"},
    {"ms", ReplayOp::Milliseconds, Arguments::Count, "ms N"},
    {"move", ReplayOp::Move, Arguments::Point, "move X Y"},
    {"click", ReplayOp::Click, Arguments::Point, "click X Y"},
    {"dclick", ReplayOp::DoubleClick, Arguments::Point, "dclick X Y"},
    {"rclick", ReplayOp::RightClick, Arguments::Point, "rclick X Y"},
    {"wheel", ReplayOp::Wheel, Arguments::Notches, "wheel N"},
    {"key", ReplayOp::Key, Arguments::KeyName, "key NAME"},
    {"keydown", ReplayOp::KeyDown, Arguments::KeyName, "keydown NAME"},
    {"keyup", ReplayOp::KeyUp, Arguments::KeyName, "keyup NAME"},
    {"text", ReplayOp::Text, Arguments::QuotedText, "text \"STRING\""},
    {"screenshot", ReplayOp::Screenshot, Arguments::ScreenshotName, "screenshot NAME"},
    {"expect", ReplayOp::Expect, Arguments::Condition, "expect CONDITION"},
    {"until", ReplayOp::Until, Arguments::Until, "until CONDITION within N"},
    {"device", ReplayOp::DeviceLost, Arguments::Device, "device lost [STEPS] | device recreate"},
    {"quit", ReplayOp::Quit, Arguments::None, "quit"},
};

ReplayCommand ParseCommand(const std::vector<std::string>& tokens, const ConditionRegistry& conditions) {
    const CommandSyntax* syntax = nullptr;
    for (const CommandSyntax& candidate : kCommands) {
        // No break, so a later entry with the same name would win; the names in kCommands are
        // distinct.
        if (candidate.name == tokens[0]) syntax = &candidate;
    }
    if (!syntax) throw LineError{"unknown command '" + tokens[0] + "'"};
    ReplayCommand command;
    command.op = syntax->op;
    // Wait counts are capped at the int maximum.
    constexpr long kMaxWait = std::numeric_limits<int>::max();
    switch (syntax->arguments) {
        case Arguments::None: ExpectArgumentCount(tokens, 0, syntax->usage); break;
        case Arguments::Count:
            ExpectArgumentCount(tokens, 1, syntax->usage);
            command.number = ParseNumber(tokens[1], 0, kMaxWait, "N");
            break;
        case Arguments::Point:
            ExpectArgumentCount(tokens, 2, syntax->usage);
            // Coordinates are game pixels and must lie inside the game area, 0..kGameWidth-1 and
            // 0..kGameHeight-1.
            command.x = static_cast<int>(ParseNumber(tokens[1], 0, kGameWidth - 1, "X"));
            command.y = static_cast<int>(ParseNumber(tokens[2], 0, kGameHeight - 1, "Y"));
            break;
        case Arguments::Notches:
            ExpectArgumentCount(tokens, 1, syntax->usage);
            // Negative notches are allowed; the sign is passed through to the wheel event.
            command.number = ParseNumber(tokens[1], -100, 100, "N");
            break;
        case Arguments::KeyName: {
            ExpectArgumentCount(tokens, 1, syntax->usage);
            const std::optional<NamedKey> key = KeyForName(tokens[1]);
            if (!key) throw LineError{"unknown key '" + tokens[1] + "'"};
            command.key = *key;
            break;
        }
        case Arguments::QuotedText:
            ExpectArgumentCount(tokens, 1, syntax->usage);
            // Any single token is accepted, quoted or not; quotes are needed only to keep spaces.
            // An empty "" gives empty text, which injects nothing.
            command.text = tokens[1];
            break;
        case Arguments::ScreenshotName:
            ExpectArgumentCount(tokens, 1, syntax->usage);
            CheckScreenshotName(tokens[1]);
            command.text = tokens[1];
            break;
        case Arguments::Condition:
            // The number of condition words is left to the factory; `expect` with no words fails
            // in BindCondition.
            command.condition = BindCondition(std::vector<std::string>(tokens.begin() + 1, tokens.end()), conditions);
            break;
        case Arguments::Until:
            // "until message done within 30" has 5 tokens with "within" second to last, so the
            // condition is "message done" and N is 30; at least 4 tokens guarantee one condition
            // word.
            if (tokens.size() < 4 || tokens[tokens.size() - 2] != "within") throw LineError{std::string("usage: ") + syntax->usage};
            command.number = ParseNumber(tokens.back(), 0, kMaxWait, "N");
            command.condition =
                BindCondition(std::vector<std::string>(tokens.begin() + 1, tokens.end() - 2), conditions);
            break;
        case Arguments::Device:
            if (tokens.size() == 2 && tokens[1] == "recreate") {
                command.op = ReplayOp::DeviceRecreate;
            } else if ((tokens.size() == 2 || tokens.size() == 3) && tokens[1] == "lost") {
                // STEPS must be 1..100000; a bare "device lost" means 1 step.
                command.number = tokens.size() == 3 ? ParseNumber(tokens[2], 1, 100000, "STEPS") : 1;
            } else {
                throw LineError{std::string("usage: ") + syntax->usage};
            }
            break;
    }
    return command;
}

}  // namespace

ReplayParse ParseReplay(std::string_view text, const std::string& fileName, const ConditionRegistry& conditions) {
    // Drops a UTF-8 byte order mark so the first command word does not carry it.
    if (platform::StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    Replay replay{fileName, {}};
    int lineNumber = 0;
    // Lines count from 1; a trailing '\r' from CRLF files is skipped as whitespace by Tokenize.
    for (const std::string& line : platform::Split(text, '\n')) {
        ++lineNumber;
        try {
            const std::vector<std::string> tokens = Tokenize(line);
            // Blank and comment-only lines are skipped but still counted, so later line numbers
            // match the file.
            if (tokens.empty()) continue;
            ReplayCommand command = ParseCommand(tokens, conditions);
            command.line = lineNumber;
            // The trimmed source line is kept for runtime failure messages.
            command.source = std::string(platform::TrimSpaces(line));
            replay.commands.push_back(std::move(command));
        } catch (const LineError& error) {
            // The first bad line aborts the whole parse; commands already read are discarded.
            return {std::nullopt, platform::Format("%s:%d: %s", fileName.c_str(), lineNumber, error.what.c_str())};
        }
    }
    return {std::move(replay), ""};
}

ReplayParse LoadReplay(const std::filesystem::path& path, const ConditionRegistry& conditions) {
    const std::optional<platform::Bytes> bytes = platform::ReadFileBytes(path);
    if (!bytes) return {std::nullopt, "cannot read the replay file " + path.string()};
    return ParseReplay(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), path.string(),
                       conditions);
}

}  // namespace window

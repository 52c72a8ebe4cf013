/*
 * Parses game-data text into scene-info, scene-id and camera entries in file order, and writes a
 * plan back out as bytes. ParseGameDataFile draws lines from one scene::CountedLines source and
 * hands each camera block to ReadCameraBlock. That function passes each section marker to
 * ReadSection, which calls ReadPolygon for click areas, so all three consume lines from the same
 * stream. Each stops at a line holding "<\Camera>", and a false return travels outward so that the
 * outer loops stop as well. The writer, in namespace scene, emits the same markers with CR LF line
 * ends and converts the assembled text to UTF-16LE.
 */
#include "Scene/GameDataFile.h"

#include "Scene/TextScan.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace {

// Each first set serves twice: it skips leading delimiters, as in "\t{" before a name, and it ends
// the first value.
constexpr std::string_view kClickAreaFirst = "\t {,}";
constexpr std::string_view kClickAreaLater = "{,";
constexpr std::string_view kBoardEventFirst = "\t{,}";
constexpr std::string_view kBoardEventLater = "{,";
constexpr std::string_view kAttributeFirst = "\t{,}";
constexpr std::string_view kAttributeLater = "{,}";

// The marker may appear anywhere in the line, so a value that contains a marker text also matches.
bool Holds(const std::string& line, std::string_view marker) { return line.find(marker) != std::string::npos; }

using GameDataLines = scene::CountedLines;

enum class Section { None, ClickArea, BoardEvent, Attribute };

// The checks run in this order, so a line holding more than one marker starts the first one
// listed.
Section SectionStartedBy(const std::string& line) {
    if (Holds(line, "<ClickArea")) return Section::ClickArea;
    if (Holds(line, "<BoardEvent")) return Section::BoardEvent;
    if (Holds(line, "<Attribute")) return Section::Attribute;
    return Section::None;
}

// Polygon lines up to the one holding "}"; false when the block ends first.
bool ReadPolygon(GameDataLines& lines, std::vector<math::Vec2>& points) {
    std::string line;
    while (lines.Next(line)) {
        // Any line containing "}" closes the polygon, including a line that also holds
        // coordinates.
        if (Holds(line, "}")) return true;
        // A false return tells ReadSection that the camera block closed in the middle of a record.
        if (Holds(line, "<\\Camera>")) return false;
        scene::TextCursor cursor(line);
        float xy[2] = {0, 0};
        // Only a line that yields two floats becomes a point; a line with fewer is logged and
        // dropped, so the polygon can end up with fewer points than the file lists.
        if (cursor.ReadFloatList(xy, 2) == 2) {
            points.push_back({xy[0], xy[1]});
        } else {
            lines.Warn("\"" + line + "\" is not a polygon point \"x,y,\"; it is skipped");
        }
    }
    // Running out of input counts as a normal end; the caller's next read then fails, and its loop
    // stops too.
    return true;
}

// One section's records, up to "<End>"; false when the camera block (or the file) ends first.
bool ReadSection(GameDataLines& lines, Section section, GameDataCamera& camera) {
    std::string line;
    while (lines.Next(line)) {
        // Reaching "<End>" closes only this section; ReadCameraBlock then looks for the next
        // section marker.
        if (Holds(line, "<End>")) return true;
        if (Holds(line, "<\\Camera>")) return false;
        // Lines between records that lack "{" are ignored.
        if (!Holds(line, "{")) continue;
        // Attribute values sit on the "{" line itself, while the other two kinds keep theirs on
        // the following line.
        if (section == Section::Attribute) {
            const auto values = CutRecordValues(line, kAttributeFirst, kAttributeLater, kAttributeColumns);
            AttributeRecord& attribute = camera.attributes.emplace_back();
            // CutRecordValues returns at most kAttributeColumns values, so the copy fits the fixed
            // array; if fewer are found, the remaining entries stay empty.
            std::copy(values.begin(), values.end(), attribute.begin());
            continue;
        }
        std::string record;
        // A "{" on the last line of input ends the section without adding a record.
        if (!lines.Next(record)) return true;
        if (section == Section::BoardEvent) {
            camera.boardEvents.push_back(
                CutRecordValues(record, kBoardEventFirst, kBoardEventLater, kBoardEventColumns.count));
            continue;
        }
        ClickAreaRecord& area = camera.clickAreas.emplace_back();
        area.values = CutRecordValues(record, kClickAreaFirst, kClickAreaLater, kClickAreaColumns.count);
        // The area is already added when its polygon runs into "<\Camera>"; the false return then
        // ends the camera block.
        if (!ReadPolygon(lines, area.points)) return false;
    }
    return true;
}

// Lines holding "<Object2D" are passed over before any section check. A false return from
// ReadSection means "<\Camera>" has already been consumed, so the block ends here.
void ReadCameraBlock(GameDataLines& lines, GameDataCamera& camera) {
    std::string line;
    while (lines.Next(line)) {
        if (Holds(line, "<\\Camera>")) return;
        if (Holds(line, "<Object2D")) continue;
        const Section section = SectionStartedBy(line);
        if (section != Section::None && !ReadSection(lines, section, camera)) return;
    }
}

std::string CameraNameOf(const std::string& line) {
    std::string_view name = line;
    // The caller calls this only for lines holding "<Camera_", so find does not return npos here.
    name.remove_prefix(line.find("<Camera_") + std::string_view("<Camera_").size());
    // For example, "<Camera_ GateCam1 >" gives "GateCam1".
    name = platform::TrimSpaces(name);
    // Camera names never hold blanks, so none before the bracket belongs to the name.
    return std::string(platform::TrimSpaces(name.substr(0, name.find('>'))));
}

}  // namespace

// Worked example: "\t{Door,talk,x}" with the click-area sets and 3 columns gives "Door", "talk"
// and "x}", because "}" ends only the first value. With the attribute later set, which includes
// "}", the last value would be "x".
std::vector<std::string> CutRecordValues(std::string_view line, std::string_view firstSet, std::string_view laterSet,
                                         size_t columns) {
    std::vector<std::string> values;
    // A line made only of first-set characters, or a request for zero columns, yields no values.
    const size_t start = line.find_first_not_of(firstSet);
    if (start == std::string_view::npos || columns == 0) return values;
    // Clamping to the line size turns npos into "up to the end", so the substring lengths stay
    // valid.
    const size_t firstEnd = std::min(line.find_first_of(firstSet, start), line.size());
    values.emplace_back(line.substr(start, firstEnd - start));
    // A line with nothing after its first value gives a single value.
    if (firstEnd == line.size()) return values;
    size_t pos = firstEnd + 1;
    // Values beyond `columns` are left unread; an empty value between two commas still counts as a
    // value.
    while (values.size() < columns) {
        const size_t end = std::min(line.find_first_of(laterSet, pos), line.size());
        values.emplace_back(line.substr(pos, end - pos));
        if (end == line.size()) break;
        pos = end + 1;
    }
    return values;
}

GameDataFile ParseGameDataFile(std::span<const uint8_t> bytes, const std::string& fileName) {
    GameDataFile file;
    GameDataLines lines(bytes, "game-data file " + fileName);
    std::string line;
    while (lines.Next(line)) {
        GameDataEntry entry;
        // Each recognized line becomes one entry; the checks run in this order, so a line matching
        // several markers is taken as the first.
        if (Holds(line, "<SceneInfo")) {
            const auto tokens = scene::Tokenize(line, " ");
            entry.kind = GameDataEntry::Kind::SceneInfo;
            if (tokens.size() > 1) entry.worldFile = tokens[1];
        } else if (Holds(line, "<SceneID>=")) {
            entry.kind = GameDataEntry::Kind::SceneId;
            // The offset 10 is the length of "<SceneID>=", so the number is read from the text
            // that follows it.
            entry.sceneId = scene::LeadingInt(line.substr(line.find("<SceneID>=") + 10));
        } else if (Holds(line, "<Camera_")) {
            entry.kind = GameDataEntry::Kind::Camera;
            entry.camera.name = CameraNameOf(line);
            // The block reads from the same line source, so the outer loop resumes after
            // "<\Camera>".
            ReadCameraBlock(lines, entry.camera);
        } else {
            // Any other line outside a camera block adds no entry.
            continue;
        }
        file.entries.push_back(std::move(entry));
    }
    return file;
}

// ---- Writing -----------------------------------------------------------------------------------

namespace scene {

namespace {

// Values are joined with commas and no quoting: {"a","","b"} becomes "a,,b". A value that contains
// "," would therefore read back as two values.
std::string JoinValues(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + values[i];
    return text;
}

void WriteView(const GameDataView& view, std::string& text) {
    text += "<Camera_" + view.camera + ">\r\n";
    if (!view.clickAreas.empty()) {
        text += "<ClickArea>\r\n";
        for (const GameDataClickArea& area : view.clickAreas) {
            // The values go on the line after "{", which is where ReadSection reads a click area's
            // record.
            text += "{\r\n" + JoinValues(EventRecordValues(area.event, kClickAreaColumns)) + "\r\n";
            // Each point is written as "x,y," followed by a line end, the form that ReadPolygon
            // reads with ReadFloatList.
            for (const math::Vec2& p : area.points) text += FloatText(p.x) + "," + FloatText(p.y) + ",\r\n";
            text += "}\r\n";
        }
        text += "<End>\r\n";
    }
    if (!view.boardEvents.empty()) {
        text += "<BoardEvent>\r\n";
        for (const GameDataBoardEvent& board : view.boardEvents) {
            text += "{\r\n" + JoinValues(EventRecordValues(board.event, kBoardEventColumns)) + "\r\n}\r\n";
        }
        text += "<End>\r\n";
    }
    // Sections with no records are left out entirely; a view can carry at most one attribute
    // record.
    if (view.attribute) {
        const AttributeRecord& a = *view.attribute;
        // The attribute's closing "}" stays on the same line as its values; the attribute later
        // set ends the last value at that "}".
        text += "<Attribute>\r\n{" + JoinValues(std::vector<std::string>(a.begin(), a.end())) + "}\r\n<End>\r\n";
    }
    text += "<\\Camera>\r\n";
}

}  // namespace

std::vector<uint8_t> WriteGameDataFile(const GameDataPlan& plan) {
    std::string text = "<SceneInfo " + plan.worldFile + " >\r\n";
    // The scene-id line is written only when the plan sets one.
    if (plan.sceneId) text += "<SceneID>= " + std::to_string(*plan.sceneId) + "\r\n";
    for (const GameDataView& view : plan.views) WriteView(view, text);
    // The whole file is built as UTF-8 text and converted to UTF-16LE only at the end.
    return platform::Utf8ToUtf16Le(text, true);
}

}  // namespace scene

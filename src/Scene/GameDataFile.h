#pragma once
// Game-data files (".gd" in the data folder "GameLoader"): UTF-16LE text that names a scene's
// world file and gives each camera view its click areas, event boards and pictures. Lines are
// looked at for markers by plain substring search:
//
//   <SceneInfo Gate.xwf>               the world file (second blank-separated token)
//   <SceneID>= 3                       the scene's number
//   <Camera_GateCam1>                  a camera block, up to a line holding "<\Camera>", with
//     <ClickArea> ... <End>            sections of records; a record starts at a line holding
//     <BoardEvent> ... <End>           "{". Click areas and event boards have their values on
//     <Attribute> ... <End>            the line after it (click areas then list their polygon,
//   <\Camera>                          "x,y," a line, up to a line holding "}"); attributes on
//                                      the "{" line itself.
//
// A record's first value ends at a tab, "{", "," or "}" (click areas: also a blank); later
// values are cut only at "{" and "," (attributes: also "}"), so blanks inside them stay.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Scene/EventRecord.h"

inline constexpr int kAttributeColumns = 7;

// An attribute record: the view's attribute name, its background, foreground and
// camera-bound animation files ("Click Here" or empty: none), its light file, an unused
// value, and "Yes" when the view forbids walking and the brothers' blob shadows.
using AttributeRecord = std::array<std::string, kAttributeColumns>;

struct ClickAreaRecord {
    std::vector<std::string> values;  // kClickAreaColumns.count at most
    std::vector<math::Vec2> points;
};

struct GameDataCamera {
    std::string name;
    std::vector<ClickAreaRecord> clickAreas;
    std::vector<std::vector<std::string>> boardEvents;  // values, kBoardEventColumns.count at most
    std::vector<AttributeRecord> attributes;
};

// What the file holds, in file order.
struct GameDataEntry {
    enum class Kind { SceneInfo, SceneId, Camera };
    Kind kind = Kind::SceneInfo;
    std::string worldFile;  // SceneInfo
    int sceneId = 0;        // SceneId
    GameDataCamera camera;  // Camera
};

struct GameDataFile {
    std::vector<GameDataEntry> entries;
};

// The file's bytes to records. Polygon lines that do not start with "x,y" are skipped (logged, naming
// `fileName` and the line).
GameDataFile ParseGameDataFile(std::span<const uint8_t> bytes, const std::string& fileName);

// A record line cut into values as the reader cuts it.
std::vector<std::string> CutRecordValues(std::string_view line, std::string_view firstSet, std::string_view laterSet,
                                         size_t columns);

// ---- Writing -----------------------------------------------------------------------------------

namespace scene {

struct GameDataClickArea {
    EventRecord event;
    std::vector<math::Vec2> points;
};

struct GameDataBoardEvent {
    EventRecord event;
};

struct GameDataView {
    std::string camera;
    std::vector<GameDataClickArea> clickAreas;
    std::vector<GameDataBoardEvent> boardEvents;
    std::optional<AttributeRecord> attribute;
};

struct GameDataPlan {
    std::string worldFile;
    std::optional<int> sceneId;
    std::vector<GameDataView> views;
};

// The file's bytes (UTF-16LE with a byte-order mark, CR LF line ends).
std::vector<uint8_t> WriteGameDataFile(const GameDataPlan& plan);

}  // namespace scene

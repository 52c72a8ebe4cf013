#pragma once
// The event records of a game-data file, kept as the file gives them. Click areas and event
// boards of a camera view carry one each; the event model builds its event objects from these
// texts (type, parameter split at "_", once marker, priority, stand point and the ten
// key/value pairs of conditions and results).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

inline constexpr int kEventKeyCount = 10;

// Type codes of the event types; a type string is compared lower-cased.
enum EventTypeCode : int {
    kEventTalk = 0,
    kEventItem = 1,
    kEventClue = 2,
    kEventChangeModel = 3,
    kEventObjectShow = 4,
    kEventWalk = 5,
    kEventTimer = 6,
    kEventUseItem = 7,
    kEventChangeScene = 8,
    kEventChangeCamera = 9,
    kEventShowObject = 10,
    kEventCursorShape = 11,
    kEventInGame = 13,
    kEventNone = 14,
    kEventMiniGame = 15,
    kEventChangeDefMotion = 16,
    kEventTravelMap = 17,
    kEventPlayAudio = 18,
};

// The code of a type string ("ChangeScene" and "changescene" alike); nothing for a string
// that names no type, which makes no event.
std::optional<int> EventTypeOf(std::string_view typeString);

struct EventRecord {
    std::string name;
    std::string param;       // the whole parameter text
    std::string type;        // the type string as written
    int typeCode = kEventNone;
    std::string priority;    // decimal text
    std::string once;        // "once" (any case) makes the event fire once
    std::string standPoint;  // a stand point of the scene, or empty
    std::array<std::string, kEventKeyCount> keys;
    std::array<std::string, kEventKeyCount> values;
    bool operator==(const EventRecord&) const = default;
};

// Column layout of the two record kinds (value index of each field).
struct EventColumns {
    int name, param, type, priority, once, standPoint, firstKey, firstValue, count;
};
inline constexpr EventColumns kClickAreaColumns{0, 4, 5, 6, 7, 8, 9, 19, 29};
inline constexpr EventColumns kBoardEventColumns{0, 1, 2, 3, 4, 5, 6, 16, 26};

// The record's values in the columns of `layout`; missing values are empty. Nothing when the
// type string names no type.
std::optional<EventRecord> MakeEventRecord(const std::vector<std::string>& values, const EventColumns& layout);
// A repeatable event of priority 1 with no conditions and no results (every key "None").
EventRecord PlainEvent(const std::string& name, const std::string& type, const std::string& param);
// The values of a record laid out in `layout`'s columns (the game-data writer's side).
std::vector<std::string> EventRecordValues(const EventRecord& record, const EventColumns& layout);

// A polygon of a camera view in the 1024 by 768 screen space whose event fires when it is hit.
struct CClickableArea {
    std::vector<math::Vec2> points;
    // Hit by the click position; 0 for a cursor-shape event, which the pointer position hits.
    bool usesClickPoint = true;
    std::optional<EventRecord> event;  // none when the type string named no type
    bool hit = false;
};

// The event a camera view links to one event board (a trigger box of the world file).
struct BoardEventEntry {
    std::string name;  // the box's name
    std::optional<EventRecord> event;
};

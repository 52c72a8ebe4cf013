/*
 * Converts between the type strings of event records and their type codes, and between positional
 * value lists and EventRecord structs. MakeEventRecord reads each field from the column that an
 * EventColumns layout gives it, and EventRecordValues writes the same fields back into a vector of
 * layout.count entries. A record is made only when EventTypeOf finds its type string, compared
 * lower-cased, in the name table. PlainEvent builds a record from its arguments alone, with
 * default texts in place of columns.
 */
#include "Scene/EventRecord.h"

#include <utility>

#include "platform/sys/Text.h"

namespace {

// EventTypeOf searches this table in order, comparing each lower-case name with the lower-cased
// input.
constexpr std::pair<std::string_view, int> kEventTypes[] = {
    {"talk", kEventTalk},
    {"item", kEventItem},
    {"clue", kEventClue},
    {"changemodel", kEventChangeModel},
    {"objectshow", kEventObjectShow},
    {"walk", kEventWalk},
    {"timer", kEventTimer},
    {"useitem", kEventUseItem},
    {"changescene", kEventChangeScene},
    {"changecamera", kEventChangeCamera},
    {"showobject", kEventShowObject},
    {"cursorshape", kEventCursorShape},
    {"ingame", kEventInGame},
    {"none", kEventNone},
    {"minigame", kEventMiniGame},
    {"changedefmotion", kEventChangeDefMotion},
    {"travelmap", kEventTravelMap},
    {"playaudio", kEventPlayAudio},
};

// Columns past the end of a short row read as a shared static empty string, so trailing fields
// that are left out become empty instead of reading out of bounds.
const std::string& ValueAt(const std::vector<std::string>& values, int index) {
    static const std::string kEmpty;
    return index < static_cast<int>(values.size()) ? values[index] : kEmpty;
}

}  // namespace

// For example, "ChangeScene" becomes "changescene", which matches kEventChangeScene (8); a string
// that matches no entry gives nullopt.
std::optional<int> EventTypeOf(std::string_view typeString) {
    const std::string lower = platform::AsciiLower(typeString);
    for (const auto& [name, code] : kEventTypes) {
        if (lower == name) return code;
    }
    return std::nullopt;
}

std::optional<EventRecord> MakeEventRecord(const std::vector<std::string>& values, const EventColumns& layout) {
    // The type string is stored as written, with its case kept; only the lookup is lower-cased.
    const std::string& type = ValueAt(values, layout.type);
    const auto code = EventTypeOf(type);
    // A row whose type is unknown produces no record at all, so its caller keeps an empty
    // optional.
    if (!code) return std::nullopt;
    EventRecord record;
    record.name = ValueAt(values, layout.name);
    record.param = ValueAt(values, layout.param);
    record.type = type;
    record.typeCode = *code;
    record.priority = ValueAt(values, layout.priority);
    record.once = ValueAt(values, layout.once);
    record.standPoint = ValueAt(values, layout.standPoint);
    // Keys and values are two runs of kEventKeyCount columns. For click areas, keys fill columns 9
    // to 18 and values fill 19 to 28.
    for (int i = 0; i < kEventKeyCount; ++i) {
        record.keys[i] = ValueAt(values, layout.firstKey + i);
        record.values[i] = ValueAt(values, layout.firstValue + i);
    }
    return record;
}

// Unlike MakeEventRecord, an unknown type is not rejected here: it falls back to kEventNone.
// standPoint stays empty.
EventRecord PlainEvent(const std::string& name, const std::string& type, const std::string& param) {
    EventRecord event;
    event.name = name;
    event.type = type;
    event.typeCode = EventTypeOf(type).value_or(kEventNone);
    event.param = param;
    event.priority = "1";
    event.once = "no";
    event.keys.fill("None");
    event.values.fill("None");
    return event;
}

// Each index in the layout must be below layout.count. Columns that no field names stay empty;
// with kClickAreaColumns, for example, columns 1 to 3 are written as empty strings.
std::vector<std::string> EventRecordValues(const EventRecord& record, const EventColumns& layout) {
    std::vector<std::string> values(layout.count);
    values[layout.name] = record.name;
    values[layout.param] = record.param;
    values[layout.type] = record.type;
    values[layout.priority] = record.priority;
    values[layout.once] = record.once;
    values[layout.standPoint] = record.standPoint;
    for (int i = 0; i < kEventKeyCount; ++i) {
        values[layout.firstKey + i] = record.keys[i];
        values[layout.firstValue + i] = record.values[i];
    }
    return values;
}

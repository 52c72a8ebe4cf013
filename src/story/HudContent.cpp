/*
 * Turns the four HUD tables into vectors of rows. Each parser asks NamedColumnRows for its named
 * columns, which adds any trouble to the shared problems list, and then moves the cells into the
 * row structs. LoadHudContent runs each parser through ParseDataTable on its own file. Contacts
 * derives the phone's contact list from the loaded phone rows.
 */
#include "story/HudContent.h"

#include <algorithm>

#include "Scene/TextScan.h"
#include "platform/sys/Log.h"
#include "story/HudIds.h"
#include "story/StoryTables.h"
#include "story/TableRows.h"

namespace story {

std::vector<std::string> HudContent::Contacts() const {
    std::vector<std::string> names;
    // Keeps first-seen order by searching the names gathered so far, so phone rows for A, B, A
    // give A, B.
    for (const PhoneRow& row : phone) {
        if (std::find(names.begin(), names.end(), row.contact) == names.end()) names.push_back(row.contact);
    }
    return names;
}

std::vector<PlaceRow> ParsePlaces(const PlainTable& table, std::vector<std::string>& problems) {
    std::vector<PlaceRow> places;
    for (auto& r : NamedColumnRows<4>(table, {"scene", "place", "music", "condition"}, problems)) {
        places.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
    }
    return places;
}

std::vector<TimeRow> ParseTimes(const PlainTable& table, std::vector<std::string>& problems) {
    std::vector<TimeRow> times;
    for (auto& r : NamedColumnRows<2>(table, {"condition", "text"}, problems)) times.push_back({std::move(r[0]), std::move(r[1])});
    return times;
}

std::vector<TravelPlace> ParseTravelPlaces(const PlainTable& table, std::vector<std::string>& problems) {
    std::vector<TravelPlace> places;
    size_t line = 1;
    for (auto& r : NamedColumnRows<8>(table, {"button", "place", "condition", "scene", "camera", "startpoint", "x", "y"},
                                      problems)) {
        ++line;
        // A button cell such as "116" or "abc" fails this range check, and its row is dropped with
        // a problem.
        const int button = scene::LeadingInt(r[0]);
        if (button < hud::kFirstPlaceButton || button >= hud::kFirstPlaceButton + hud::kPlaceCount) {
            problems.push_back(platform::Format("line %zu names the button \"%s\", which is not one of 101 to 115; left out",
                                                line, r[0].c_str()));
            continue;
        }
        places.push_back({button, std::move(r[1]), std::move(r[2]), std::move(r[3]), std::move(r[4]), std::move(r[5]),
                          scene::LeadingInt(r[6]), scene::LeadingInt(r[7])});
    }
    return places;
}

std::vector<PhoneRow> ParsePhone(const PlainTable& table, std::vector<std::string>& problems) {
    std::vector<PhoneRow> rows;
    for (auto& r : NamedColumnRows<4>(table, {"contact", "condition", "line", "clues"}, problems)) {
        rows.push_back({std::move(r[0]), std::move(r[1]), std::move(r[2]), std::move(r[3])});
    }
    return rows;
}

HudContent LoadHudContent() {
    HudContent content;
    // The tables load independently, so a missing places file leaves only places empty.
    content.places = ParseDataTable(kPlacesFile, TableOptions{}, ParsePlaces);
    content.times = ParseDataTable(kTimeOfDayFile, TableOptions{}, ParseTimes);
    content.travel = ParseDataTable(kTravelMapFile, TableOptions{}, ParseTravelPlaces);
    content.phone = ParseDataTable(kPhoneFile, TableOptions{}, ParsePhone);
    return content;
}

}  // namespace story

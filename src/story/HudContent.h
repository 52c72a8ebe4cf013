#pragma once
// The HUD's content tables, all UTF-16 tables of the data folder with a header row:
// - "UI\Places.csv" (scene, place, music, condition): the place name and the background music
//   of a scene (its game-data name without ".gd"); a scene may have several rows, the first
//   whose flag expression holds (empty: always) wins;
// - "UI\TimeOfDay.csv" (condition, text): the time shown, the first row that holds;
// - "UI\TravelMap.csv" (button, place, condition, scene, camera, startpoint, x, y): the places
//   of the travel map, on buttons 101 to 115 at (x, y) of the map, available while the
//   condition holds;
// - "UI\Phone.csv" (contact, condition, line, clues): the phone's contacts in order; for each,
//   the calls tried in order (the first whose condition holds and whose line exists is
//   answered), and rows without a line whose clues are granted when the contact is dialled.
#include <string>
#include <string_view>
#include <vector>

#include "story/PlainTable.h"

namespace story {

struct PlaceRow {
    std::string scene;
    std::string place;
    std::string music;
    std::string condition;
};

struct TimeRow {
    std::string condition;
    std::string text;
};

struct TravelPlace {
    int button = 0;
    std::string place;
    std::string condition;
    std::string scene;
    std::string camera;
    std::string startPoint;
    int x = 0;
    int y = 0;
};

struct PhoneRow {
    std::string contact;
    std::string condition;
    std::string line;
    std::string clues;
};

struct HudContent {
    std::vector<PlaceRow> places;
    std::vector<TimeRow> times;
    std::vector<TravelPlace> travel;
    std::vector<PhoneRow> phone;

    // The contacts' names in table order, each once.
    std::vector<std::string> Contacts() const;
};

inline constexpr std::string_view kPlacesFile = "UI\\Places.csv";
inline constexpr std::string_view kTimeOfDayFile = "UI\\TimeOfDay.csv";
inline constexpr std::string_view kTravelMapFile = "UI\\TravelMap.csv";
inline constexpr std::string_view kPhoneFile = "UI\\Phone.csv";

std::vector<PlaceRow> ParsePlaces(const PlainTable& table, std::vector<std::string>& problems);
std::vector<TimeRow> ParseTimes(const PlainTable& table, std::vector<std::string>& problems);
// A row whose button is not 101..115 is left out (a problem).
std::vector<TravelPlace> ParseTravelPlaces(const PlainTable& table, std::vector<std::string>& problems);
std::vector<PhoneRow> ParsePhone(const PlainTable& table, std::vector<std::string>& problems);

// Reads the four tables from the data folder; a missing table is empty (logged).
HudContent LoadHudContent();

}  // namespace story

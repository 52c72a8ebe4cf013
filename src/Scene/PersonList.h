#pragma once
// The person list: one record per story character whose state outlives a scene (where it
// stands, which scene and view it is in, its idle motion). New games fill it from the start
// list, saved games from the save file; the world reader asks it which scene an NPC is in, a
// new character takes its scene from it, and scripts that move an NPC write the move into it.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

struct PersonInfo {
    math::Vec3 position;
    math::Quat orientation = math::QuatIdentity();
    std::string name;
    std::string scene;  // the game-data name of the scene the person is in
    std::string camera = "NULL";
    bool following = false;
    bool leading = false;
    std::string defaultMotion = "Default";
    std::string modelFile;  // the brothers' current model: folder and file name
    bool operator==(const PersonInfo&) const = default;
};

extern std::vector<PersonInfo> g_PersonList;

// The last record of that name; null when there is none.
PersonInfo* FindPerson(const std::string& name);

// ---- A new game ----
// "start.txt" in the data folder's "data" folder: 8-bit text whose tokens are separated by any
// of , = < > tab, line feed and the double quote; records of nine tokens (name, scene, x, y, z,
// rotation x, y, z, w) until a token "end".
inline constexpr const char* kStartPersonsFile = "data\\start.txt";
struct StartPersonsParse {
    std::vector<PersonInfo> persons;
    std::string error;  // empty when the list was read whole
};
StartPersonsParse ParseStartPersons(std::string_view text);
// Fills the person list for a new game from the data's start list, replacing what it held. A
// missing or damaged list is shown with the file's name and leaves the list empty (false).
bool LoadStartPersons();

// ---- Keeping it in step with the characters ----
// Copies the brothers' place, scene, view, flags, idle motion and model into their records;
// when the list holds neither brother, appends a record for each brother that exists.
void UpdatePersonList();
// Puts every record (without `includeBrothers` all but the brothers') onto the character of
// that name, and shows or hides the model parts the scripts recorded.
void ApplyPersonList(bool includeBrothers);

#pragma once
// The person list: one record per story character whose state outlives a scene (where it
// stands, which scene and view it is in, its idle motion). New games fill it from the start
// list, saved games from the save file; the world reader asks it which scene an NPC is in, and
// a new character takes its scene from it.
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
    std::string modelFile;  // the brothers' current model
};

extern std::vector<PersonInfo> g_PersonList;

// The last record of that name; null when there is none.
PersonInfo* FindPerson(const std::string& name);

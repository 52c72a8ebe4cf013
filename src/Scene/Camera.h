#pragma once
// Making a camera view of the current scene current: its click areas, event boards, lights
// and pictures become the world's, and the characters the player steers are seen in it.
#include <string>

struct World;

// Makes the view named `viewName` current (the last of that name, when names repeat). A
// name the world lacks shows "<name> not Find,check eventeditor" and leaves the view as it
// was. Changing to the current view again rewinds its pictures and clears its click marks.
void ChangeCamera(World& world, const std::string& viewName);

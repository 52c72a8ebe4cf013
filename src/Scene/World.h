#pragma once
// The loaded scene: what its world file gives (cameras, ground, wall and trigger boxes, stand
// points and start points, the characters present and the plain model slots) and what its
// game-data file and the current camera view add. One instance is current, g_pWorld.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Scene/CameraScene.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

struct Character;
struct SceneEvents;

// An oriented box of the world file: a ground (walkable), a wall (blocks, and hides shadows)
// or an event board (a trigger zone).
struct AreaRectangle {
    math::Vec3 centre;
    math::Vec3 axisY{0, 1, 0};
    math::Vec3 axisX{1, 0, 0};
    math::Vec3 axisZ{0, 0, 1};
    math::Vec3 size;  // extent along the box's own x, y and z; the base lies at its y = 0
    math::Matrix worldMatrix{};
    math::Vec3 angles;  // about x, y and z, radians
    // Roles the box applies to ("All" for everyone), and roles it never applies to.
    std::vector<std::string> tags{"All"};
    std::vector<std::string> excludedRoles;
    // Event boards: the event the current view links to this box, and whether it has one.
    const EventRecord* boardEvent = nullptr;
    bool active = false;
    std::string name;
};

// A named position: a stand point ("POS_" entities) or a start point ("SP_" entities).
struct SpecPosInfo {
    std::string name;
    math::Matrix matrix{};
    bool operator==(const SpecPosInfo&) const = default;
};

// A MODEL entity that is neither a character nor a start point: a named slot that nothing
// fills yet (the "changemodel" event may load into it).
struct ModelSlot {
    std::string name;
};

struct World {
    std::vector<ModelSlot> models;
    std::vector<Character*> npcs;      // owned by the character set
    std::vector<Character*> brothers;  // owned by the character set
    std::vector<std::unique_ptr<CameraScene>> cameras;
    std::vector<std::unique_ptr<AreaRectangle>> grounds;
    std::vector<std::unique_ptr<AreaRectangle>> eventBoards;
    std::vector<std::unique_ptr<AreaRectangle>> walls;
    std::vector<CClickableArea*> clickAreas;  // the current view's
    std::vector<CLightPro> lights;            // a copy of the current view's
    std::vector<SpecPosInfo> positions;
    std::vector<SpecPosInfo> startPoints;
    AnimationSet* cameraAnis = nullptr;
    AnimationSet* backgroundAnis = nullptr;
    AnimationSet* foregroundAnis = nullptr;
    CameraScene* currentCamera = nullptr;
    int sceneId = 255;
    std::string name;           // the scene name without extension
    std::string worldFileName;  // from the game-data file
    bool exists = true;
    bool loaded = false;
    std::unique_ptr<World> nestedWorld;  // the world of an in-game script
    std::string cameraName;
    std::string startPointName;
    // The stage scene has two path graphs; its current view picks one (0 first, 1 second).
    int pathGraph = 0;
    // The event objects of the views' records, made by the event model on first use.
    std::shared_ptr<SceneEvents> events;

    CameraScene* FindCamera(const std::string& viewName);
};

// The current scene; null before the first load, while a scene changes, and after a failed load.
extern std::unique_ptr<World> g_pWorld;

// Deletes a world (and its nested world) while holding the render lock, so a frame being
// drawn on another thread never sees it half gone. Leaves `world` null. Deleting g_pWorld
// also takes its grounds from the characters.
void DeleteWorld(std::unique_ptr<World>& world);

// The 3D camera of the current scene's current view; null when there is none.
render::Camera3D* CurrentCamera3D();

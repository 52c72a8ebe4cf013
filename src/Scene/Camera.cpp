/*
 * Makes a named camera view of the world current and rewires the world to it. ChangeCamera looks
 * the view up, records its name, sets the stage path graph when the world is the stage scene, and
 * then links the event boards, takes the view's click areas, resets its events, sets it current
 * and takes its pictures and lights. Finally it clears the cursor's remembered positions and
 * records the view on every controlled character.
 */
#include "Scene/Camera.h"

#include <algorithm>

#include "Scene/Character.h"
#include "Scene/GameEvent.h"
#include "Scene/SceneRules.h"
#include "Scene/World.h"
#include "media/Animation2D.h"
#include "media/MouseCursor.h"
#include "platform/sys/Message.h"

namespace {

bool InStageCameraList(const std::string& viewName) {
    return std::ranges::find(g_SceneRules.stageCameras, viewName) != g_SceneRules.stageCameras.end();
}

const BoardEventEntry* FindBoardEntry(const CameraScene& view, const std::string& boxName) {
    for (const BoardEventEntry& entry : view.boardEvents) {
        if (entry.name == boxName) return &entry;
    }
    return nullptr;
}

void LinkEventBoards(World& world, const CameraScene& view) {
    for (const auto& box : world.eventBoards) {
        const BoardEventEntry* entry = FindBoardEntry(view, box->name);
        // A listed board with no event stays active but has a null boardEvent; a board the view
        // does not list is deactivated.
        box->boardEvent = entry && entry->event ? &*entry->event : nullptr;
        box->active = entry != nullptr;
    }
}

void TakeClickAreas(World& world, CameraScene& view) {
    // The world lists raw pointers to areas the view still owns, and each area's hit mark is
    // cleared every time the view is taken.
    world.clickAreas.clear();
    for (const auto& area : view.clickAreas) {
        area->hit = false;
        world.clickAreas.push_back(area.get());
    }
}

void TakePictures(World& world, CameraScene& view) {
    world.backgroundAnis = view.backgroundAnis;
    world.foregroundAnis = view.foregroundAnis;
    world.cameraAnis = view.cameraAnis;
    for (AnimationSet* set : {world.backgroundAnis, world.foregroundAnis, world.cameraAnis}) {
        if (set) RewindAllAnimations(*set);
    }
    // Only the view named "LoadingCamera" starts its camera animations; every other view's sets
    // are left rewound and stopped.
    if (world.cameraAnis && view.name == "LoadingCamera") StartAllAnimations(*world.cameraAnis);
}

}  // namespace

void ChangeCamera(World& world, const std::string& viewName) {
    CameraScene* view = world.FindCamera(viewName);
    if (!view) {
        platform::ShowMessage(viewName + " not Find,check eventeditor");
        return;
    }
    world.cameraName = viewName;
    // The stage scene uses path graph 1 in a listed stage camera and 0 elsewhere; with no stage
    // scene named, the graph is left alone.
    if (!g_SceneRules.stageScene.empty() && world.worldFileName == g_SceneRules.stageScene) {
        world.pathGraph = InStageCameraList(viewName) ? 1 : 0;
    }
    LinkEventBoards(world, *view);
    TakeClickAreas(world, *view);
    ResetViewEvents(world, *view);
    world.currentCamera = view;
    TakePictures(world, *view);
    world.lights = view->lights;
    if (g_pCursor) g_pCursor->pointer.ForgetPositions();
    if (g_pRoles) {
        for (const auto& character : g_pRoles->characters) {
            if (character->controlled) character->viewName = viewName;
        }
    }
}

/*
 * Owns the current scene, g_pWorld, and deletes worlds under the render device's lock. The reset
 * registration drops g_pWorld when it runs.
 */
#include "Scene/World.h"

#include "Scene/Character.h"
#include "app/state/GameState.h"
#include "platform/gfx/Device.h"

std::unique_ptr<World> g_pWorld;

namespace {
const ResetRegistration kWorldReset([] { g_pWorld.reset(); });
}

CameraScene* World::FindCamera(const std::string& viewName) {
    CameraScene* found = nullptr;
    for (const auto& view : cameras) {
        // The scan does not stop at a match, so with duplicate view names the last one wins. The
        // result is null when no view matches.
        if (view->name == viewName) found = view.get();
    }
    return found;
}

void DeleteWorld(std::unique_ptr<World>& world) {
    if (!world) return;
    // The characters walk on the current world's grounds; they get the next world's.
    if (&world == &g_pWorld && g_pRoles) {
        for (const auto& character : g_pRoles->characters) character->usableGrounds.clear();
    }
    if (g_pDevice) {
        std::lock_guard lock(g_pDevice->Mutex());
        world.reset();
    } else {
        world.reset();
    }
}

render::Camera3D* CurrentCamera3D() {
    return g_pWorld && g_pWorld->currentCamera ? &g_pWorld->currentCamera->camera : nullptr;
}

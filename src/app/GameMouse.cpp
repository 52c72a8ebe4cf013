// The in-game mouse handler: turns the mouse into pointer state, clicks into walks and hits.
// The framework calls it only while it is installed (play) and the game is not paused.
#include <optional>

#include "Scene/Character.h"
#include "Scene/GameEvent.h"
#include "Scene/GroundPick.h"
#include "Scene/World.h"
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/MouseCursor.h"
#include "story/HudShell.h"

namespace app {

namespace {

// Whether an area that fires on a click lies under the point. An area that only shapes the
// cursor (it may cover the whole view) never takes a click away from the ground.
bool ClickableAreaUnder(int x, int y) {
    if (!g_pWorld) return false;
    const math::Vec2 point{static_cast<float>(x), static_cast<float>(y)};
    for (const CClickableArea* area : g_pWorld->clickAreas) {
        if (area->usesClickPoint && PolygonContains(area->points, point)) return true;
    }
    return false;
}

// A click that hit no area: the first walking area the point picks a ground point on sends
// the leader there.
void ClickOnGround(PointerState& pointer, int x, int y) {
    if (!g_pWorld) return;
    for (const auto& ground : g_pWorld->grounds) {
        const std::optional<math::Vec3> point = PickGroundPoint(static_cast<float>(x), static_cast<float>(y), *ground);
        if (!point) continue;
        g_WalkTarget = *point;
        WalkControlledTo(*point);
        pointer.clickPosition = {x, y};
        return;
    }
}

}  // namespace

void OnGameMouse(bool leftDown, bool rightDown, bool, bool, bool, int, int x, int y) {
    if (!g_pCursor) return;
    PointerState& pointer = g_pCursor->pointer;
    const MouseClicks clicks{leftDown && !pointer.leftDown, rightDown && !pointer.rightDown};
    pointer.UpdateButtons(leftDown, rightDown, x, y);
    // Remembered first: the item in the hand follows the pointer over the HUD as well.
    pointer.position = {x, y};
    if (HudTakesMouse(pointer, clicks, x, y)) return;
    if (clicks.left) {
        ClickOnAreas(pointer);
        if (!ClickableAreaUnder(x, y)) ClickOnGround(pointer, x, y);
    }
    UpdateAreaMarks(pointer);
}

}  // namespace app

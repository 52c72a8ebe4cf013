// The in-game mouse handler: turns the mouse into pointer state, clicks into walks and hits.
// The framework calls it only while it is installed (play) and the game is not paused.
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/MouseCursor.h"

namespace app {

void OnGameMouse(bool leftDown, bool rightDown, bool, bool, bool, int, int x, int y) {
    if (!g_pCursor) return;
    PointerState& pointer = g_pCursor->pointer;
    pointer.UpdateButtons(leftDown, rightDown, x, y);
    pointer.position = {x, y};
}

}  // namespace app

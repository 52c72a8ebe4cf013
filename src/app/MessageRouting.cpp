// Window messages: the game's own rules for Escape and closing, then the active screen.
#include "Scene/SceneLoading.h"
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/Movie.h"
#include "media/Music.h"
#include "platform/sys/Log.h"

namespace app {

namespace {

constexpr const char* kTitleMusic = "Title.wav";

// Escape, in this order of precedence: a playing movie ends and the title follows.
void HandleEscape() {
    if (g_pMovie) {
        g_pMovie.reset();
        g_GameStage = Game_Title;
        SwitchMusic(kTitleMusic);
    }
}

bool IsEscapeDown(const window::Message& message) {
    return message.id == window::WM_KEYDOWN && message.wParam == window::VK_ESCAPE;
}

}  // namespace

intptr_t OnMessage(const window::Message& message, bool&) {
    if (IsEscapeDown(message)) HandleEscape();
    if (message.id == window::WM_KEYDOWN) HandleSceneDebugKey(static_cast<int>(message.wParam));
    return 0;
}

}  // namespace app

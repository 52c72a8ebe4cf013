// Window messages: the game's own rules for Escape and closing, then the active screen.
#include "Scene/SceneLoading.h"
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/Credits.h"
#include "media/IntroComic.h"
#include "media/Movie.h"
#include "media/Music.h"
#include "platform/sys/Log.h"
#include "story/HudShell.h"
#include "ui/Menu.h"

namespace app {

namespace {

// Escape, in this order of precedence: a playing movie ends and the title follows; then the
// first of the story's comic, the new-game comic, the credits and the menus that is there.
void HandleEscape() {
    if (g_pMovie) {
        g_pMovie.reset();
        g_GameStage = Game_Title;
        SwitchMusic(kTitleMusic);
    }
    if (g_AbortStoryComic && g_AbortStoryComic()) {
        SwitchMusic(kTitleMusic);
    } else if (g_pIntroComic) {
        g_pIntroComic->JumpToEnd();
    } else if (g_pCredits) {
        LeaveCredits();
    } else if (g_GameStage != Game_Script) {
        MenuEscape();
    }
}

bool IsEscapeDown(const window::Message& message) {
    return message.id == window::WM_KEYDOWN && message.wParam == window::VK_ESCAPE;
}

}  // namespace

intptr_t OnMessage(const window::Message& message, bool&) {
    if (IsEscapeDown(message)) HandleEscape();
    MenuMsgProc(message);
    if (message.id == window::WM_KEYDOWN) HandleSceneDebugKey(static_cast<int>(message.wParam));
    return HudMsgProc(message) ? 1 : 0;
}

}  // namespace app

// What the menus ask of the shell: a fresh game's data, the end of a game, the end of the
// program, and the HUD's answers; installed when the title stage builds the menu object.
#include "app/MenuWiring.h"

#include <mutex>

#include "Scene/ActList.h"
#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "media/Movie.h"
#include "platform/gfx/Device.h"
#include "platform/window/Framework.h"
#include "render/TextureCache.h"
#include "story/Dialogue.h"
#include "story/GameUI.h"
#include "story/HudShell.h"
#include "ui/Menu.h"

namespace app {

namespace {

// A new game starts from nothing: no line heard, nothing held, no person placed (the game
// load fills the person list from the start list).
void ResetGameDataForNewGame() {
    g_HeardLines.clear();
    GetGameUI().ClearHeldState();
    g_PersonList.clear();
}

}  // namespace

void EndGame() {
    if (g_pDevice) {
        // The world goes under the render lock, as in a scene change.
        std::lock_guard lock(g_pDevice->Mutex());
        g_pWorld.reset();
    }
    g_pWorld.reset();
    g_pRoles.reset();
    g_pMovie.reset();
    render::ClearTextureCache();
    g_pCurrentAct = nullptr;
}

void InstallMenuServices() {
    g_MenuServices.resetGameData = ResetGameDataForNewGame;
    g_MenuServices.endGame = EndGame;
    g_MenuServices.quitProgram = [] {
        if (g_pFramework) g_pFramework->RequestQuit();
    };
    g_MenuServices.conversationShowing = HudConversationShowing;
    g_MenuServices.closeHudPanel = HudCloseTopPanel;
    g_MenuServices.hudPointer = HudPointer;
    g_StoryServices.openGameMenu = [] {
        if (g_pTitleMenu && g_InGameMenuState == menu::kStatePlaying) g_pTitleMenu->OpenInGameMenu();
    };
}

}  // namespace app

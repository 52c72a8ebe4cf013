// The two frame renders: the game's frame, which draws exactly one of the full-screen things
// (logo, movie) or the normal screen, then the fade over everything; and the loading screen's.
#include <mutex>

#include "Scene/DrawScene.h"
#include "Scene/World.h"
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/Credits.h"
#include "media/IntroComic.h"
#include "media/Fade.h"
#include "media/Movie.h"
#include "media/Music.h"
#include "media/PictureSequence.h"
#include "render/Camera.h"
#include "save/SlotPicture.h"
#include "story/HudShell.h"
#include "ui/Menu.h"

namespace app {

namespace {

constexpr uint32_t kClearTargetAndDepth = gfx::ClearFlags::Target | gfx::ClearFlags::ZBuffer;

void DrawMovieFrame() {
    if (g_pMovie->DrawMovie()) return;
    g_pMovie.reset();
    g_GameStage = Game_Title;
}

void DrawFrameContent(gfx::Device& device, float elapsedSeconds) {
    if (g_pLogoPicture) {
        render::g_Camera2D.Apply(device);
        g_pLogoPicture->DrawLayers(device);
    } else if (g_pIntroComic) {
        StepAndDrawIntroComic(device);
    } else if (g_pCredits) {
        StepAndDrawCredits(device);
    } else if (g_pMovie) {
        DrawMovieFrame();
    } else {
        if (g_pWorld) {
            DrawScene(*g_pWorld);
            DrawHud(elapsedSeconds);
        }
        RenderMenu(elapsedSeconds);
    }
}

constexpr int kLoadingChapterPictures = 4;
constexpr int kLoadingOverlay = 4;

// The chapter picture of the load (a kind outside 0..3 shows none) and the common overlay.
void DrawLoadingPictures(gfx::Device& device) {
    if (!g_pLoadingAnis) return;
    ScreenLayerScope screenLayer;
    const int kind = g_LoadingScreenKind;
    std::vector<Animation2D>& animations = g_pLoadingAnis->animations;
    if (kind >= 0 && kind < kLoadingChapterPictures && kind < static_cast<int>(animations.size())) {
        UpdateAndDrawAnimation(animations[kind], device);
    }
    if (kLoadingOverlay < static_cast<int>(animations.size())) UpdateAndDrawAnimation(animations[kLoadingOverlay], device);
}

}  // namespace

void OnFrameRender(gfx::Device& device, double, float elapsedSeconds) {
    std::lock_guard renderLock(device.Mutex());
    if (MusicRampActive()) UpdateMusicRamp();
    if (!device.BeginScene()) return;
    device.Clear(kClearTargetAndDepth, 0x00000000, 1.0f, 0);
    DrawFrameContent(device, elapsedSeconds);
    GetFade().UpdateAndDrawFade(device, elapsedSeconds);
    device.EndScene();
    // The first frame after a save, drawn without the menu, becomes the slot's picture.
    if (const std::optional<int> slot = TakeSlotPictureRequest()) WriteSlotPicture(*slot, device.ReadBackBuffer());
}

void OnLoadingFrameRender(gfx::Device& device, double, float elapsedSeconds) {
    std::lock_guard renderLock(device.Mutex());
    if (!device.BeginScene()) return;
    device.Clear(kClearTargetAndDepth, 0x00646464, 1.0f, 0);
    render::g_Camera2D.Apply(device);
    DrawLoadingPictures(device);
    DrawLoadingStatus(elapsedSeconds);
    GetFade().UpdateAndDrawFade(device, elapsedSeconds);
    device.EndScene();
}

}  // namespace app

// Device resources of the game's objects, made and released around device loss, and the
// release of everything at the end. Game state is never lost with the device.
#include "Scene/DrawScene.h"
#include "app/Callbacks.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/Credits.h"
#include "media/IntroComic.h"
#include "media/AudioPlay.h"
#include "media/ImageCache.h"
#include "media/Fade.h"
#include "media/Movie.h"
#include "media/MouseCursor.h"
#include "media/Music.h"
#include "media/PictureSequence.h"
#include "ui/Menu.h"

namespace app {

bool OnDeviceCreated(gfx::Device& device) {
    OnAnimationDeviceCreated();
    if (g_pLogoPicture) g_pLogoPicture->OnDeviceCreated(device);
    if (g_pIntroComic) g_pIntroComic->OnDeviceCreated(device);
    if (g_pCredits) g_pCredits->OnDeviceCreated(device);
    if (g_pTitleMenu) g_pTitleMenu->OnDeviceCreated(device);
    ApplyChannelVolumes();
    GetFade().Create(device);
    OnSceneDeviceCreated(device);
    return true;
}

bool OnDeviceReset(gfx::Device&) {
    if (g_pTitleMenu) g_pTitleMenu->OnDeviceReset();
    return true;
}

void OnDeviceLost() {
    // A lost device ends a playing movie.
    g_pMovie.reset();
    if (g_pTitleMenu) g_pTitleMenu->OnDeviceLost();
}

void OnDeviceDestroyed() {
    OnAnimationDeviceDestroyed();
    if (g_pLogoPicture) g_pLogoPicture->OnDeviceDestroyed();
    if (g_pIntroComic) g_pIntroComic->OnDeviceDestroyed();
    if (g_pCredits) g_pCredits->OnDeviceDestroyed();
    if (g_pTitleMenu) g_pTitleMenu->OnDeviceDestroyed();
    GetFade().Release();
    OnSceneDeviceDestroyed();
}

void ReleaseGameObjects() {
    JoinLoadingThread();
    g_pCursor.reset();
    ReleaseSceneObjects();
    g_pMovie.reset();
    g_pTitleMenu.reset();
    for (auto* channel : {&g_pAudio0, &g_pAudio1, &g_pAudio2, &g_pAudio3}) channel->reset();
    g_pIntroComic.reset();
    g_pCredits.reset();
    g_pLogoPicture.reset();
    g_pLoadingAnis = nullptr;
    ReleaseAllAnimationSets();
    ReleaseImageCache();
}

}  // namespace app

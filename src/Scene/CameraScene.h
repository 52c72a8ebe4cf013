#pragma once
// A camera view of a scene: its 3D camera (from the world file), and what the game-data file
// adds to it: click areas, the events it links to event boards, lights, the attribute name,
// the walking ban and the three 2D animation sets (background, foreground, and the set drawn
// through the 3D camera at its anchors' depth).
#include <memory>
#include <string>
#include <vector>

#include "Scene/EventRecord.h"
#include "Scene/Light.h"
#include "render/Camera.h"

struct AnimationSet;

struct CameraScene {
    // Set by the game-data file: no blob shadow under the brothers and no walking in this view.
    bool viewFlag = false;
    std::string name;
    render::Camera3D camera;
    // Owned here; the world lists the current view's areas.
    std::vector<std::unique_ptr<CClickableArea>> clickAreas;
    std::vector<CLightPro> lights;
    std::string attributeName;
    std::vector<BoardEventEntry> boardEvents;
    // Shared through the animation-set cache; null when the view has none.
    AnimationSet* cameraAnis = nullptr;
    AnimationSet* backgroundAnis = nullptr;
    AnimationSet* foregroundAnis = nullptr;
};

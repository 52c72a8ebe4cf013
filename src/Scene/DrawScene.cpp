/*
 * Draws one frame of the current world under the device lock. It clears depth, draws the
 * background animation set through the 2D camera and, when the world has a current camera, the 3D
 * layer: lights, character shadows chosen by g_ShadowMode, characters far to near, and mirror
 * reflections. The animations placed in the 3D scene follow, then the foreground set.
 * ShadowTextures holds the blob texture and quad, which the device hooks release and make again.
 * SegmentHitsBox decides which characters a wall hides from the eye, and those lose their shadow.
 */
#include "Scene/DrawScene.h"

#include <algorithm>
#include <cmath>

#include "Scene/Character.h"
#include "Scene/SceneRules.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/Fade.h"
#include "platform/gfx/Device.h"
#include "platform/image/Image.h"
#include "platform/math/Geometry.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "render/Camera.h"
#include "render/D3DModel.h"

// Starts at 2, stencil shadows. The reset registration below puts it back to 2.
int g_ShadowMode = 2;
std::unique_ptr<ShadowTextures> g_pShadowTextures;

namespace {

// When the registration's callback runs, it restores stencil shadows and drops the blob holder,
// giving the same globals as at program start.
const ResetRegistration kDrawReset([] {
    g_ShadowMode = 2;
    g_pShadowTextures.reset();
});

// Half the blob quad's edge: the quad spans -50 to 50 on x and z, 100 by 100 units.
constexpr float kBlobHalfSize = 50.0f;
constexpr uint32_t kShadowStencil = 1;
constexpr gfx::Color kOpaqueWhite = 0xFFFFFFFF;
constexpr const char* kBlobPicture = "UI\\LowShadow.tga";

// ---- Layers --------------------------------------------------------------------------------------

void DrawAnimationSet(gfx::Device& device, AnimationSet* set) {
    // A missing set draws nothing.
    if (!set) return;
    for (Animation2D& animation : set->animations) UpdateAndDrawAnimation(animation, device);
}

void DrawScreenLayer(gfx::Device& device, AnimationSet* set) {
    if (!set) return;
    render::g_Camera2D.Apply(device);
    // The flag is true only around this set. The 3D-placed animations, drawn through
    // DrawAnimationSet directly, run with it false.
    g_Drawing2D = true;
    DrawAnimationSet(device, set);
    g_Drawing2D = false;
}

// ---- Characters ---------------------------------------------------------------------------------

bool InScene(const Character& character, const World& world) {
    // This is a substring match, so sceneName "Hall" counts for a world named "Hall2". An empty
    // sceneName is found in any world name.
    return world.name.find(character.sceneName) != std::string::npos;
}

// The world's characters, farthest from the eye first.
std::vector<Character*> CharactersBackToFront(const World& world, const math::Vec3& eye) {
    std::vector<Character*> characters;
    for (const auto* list : {&world.npcs, &world.brothers}) {
        for (Character* character : *list) {
            // A character listed in both npcs and brothers is kept once, at its first place.
            if (std::ranges::find(characters, character) == characters.end()) characters.push_back(character);
        }
    }
    // Squared length keeps the distance order without a square root. The stable sort leaves
    // equally distant characters in npc-then-brother order.
    std::ranges::stable_sort(characters, [&eye](const Character* a, const Character* b) {
        return math::LengthSq(a->Position() - eye) > math::LengthSq(b->Position() - eye);
    });
    return characters;
}

void MarkShadows(const World& world, const std::vector<Character*>& characters, const math::Vec3& eye) {
    // Each character starts out casting a shadow. It loses it if it is a brother while the
    // camera's viewFlag is set, if it is not in the scene, or if any wall box cuts the segment
    // from the eye to it.
    for (Character* character : characters) {
        character->castsShadow = true;
        if (world.currentCamera->viewFlag && IsBrother(character->Name())) character->castsShadow = false;
        if (!InScene(*character, world)) character->castsShadow = false;
        const bool hidden = std::ranges::any_of(
            world.walls, [&](const auto& wall) { return SegmentHitsBox(eye, character->Position(), *wall); });
        if (hidden) character->castsShadow = false;
    }
}

bool CastsNoBlob(const Character& character) {
    // Only characters whose name is listed in the rules' noBlobShadow get no blob.
    return std::ranges::find(g_SceneRules.noBlobShadow, character.Name()) != g_SceneRules.noBlobShadow.end();
}

void SetLights(gfx::Device& device, const World& world) {
    for (const CLightPro& light : world.lights) {
        device.SetLight(light.index, light.light);
        device.LightEnable(light.index, light.enabled);
    }
}

// ---- Mirrors ------------------------------------------------------------------------------------

// The plane through the eye and one edge of the mirror, turned so that the mirror lies on its
// kept side.
math::Plane EdgePlane(const math::Vec3& eye, const math::Vec3& a, const math::Vec3& b, const math::Vec3& inside) {
    math::Plane plane = math::PlaneFromPoints(eye, a, b);
    // The centre must give a non-negative PlaneDotCoord. Negating all four coefficients keeps the
    // same plane but swaps which side counts as positive.
    if (math::PlaneDotCoord(plane, inside) < 0) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
    return plane;
}

// The reflected characters are drawn with the reflection in the view transform: world ×
// reflection × view is the same picture, and each model keeps its own world matrix. The
// device tests clip planes on (unreflected) world positions, so the four planes through the
// eye and the mirror's edges are taken back through the reflection.
void DrawMirror(gfx::Device& device, const World& world, const MirrorRule& mirror, const math::Vec3& eye) {
    const auto& c = mirror.corners;
    // Only corners 0 to 2 define the mirror plane. Corner 3 is used only for the centre and the
    // last edges.
    const math::Matrix reflection = math::Reflect(math::PlaneFromPoints(c[0], c[1], c[2]));
    // The average of the four corners lies inside the mirror, so each edge plane is turned toward
    // it.
    const math::Vec3 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    for (uint32_t i = 0; i < 4; ++i) {
        // The index i + 1 wraps at 4, so the edges are 0-1, 1-2, 2-3 and 3-0.
        const math::Plane edge = EdgePlane(eye, c[i], c[(i + 1) % 4], centre);
        // A plane moves by the inverse transpose of the point transform. The reflection is its own
        // inverse, so its transpose serves.
        const math::Plane pulled = math::PlaneTransform(edge, math::Transpose(reflection));
        device.SetClipPlane(i, {pulled.a, pulled.b, pulled.c, pulled.d});
    }
    // One bit per plane: 0xF enables clip planes 0 to 3.
    device.SetRenderState(gfx::RenderState::ClipPlaneEnable, 0xFu);
    // A reflection turns every triangle's winding around.
    device.SetRenderState(gfx::RenderState::CullMode, gfx::Cull::Cw);
    const math::Matrix view = device.GetTransform(gfx::TransformState::View);
    device.SetTransform(gfx::TransformState::View, reflection * view);
    for (const std::string& role : mirror.roles) {
        Character* character = FindCharacter(role);
        // A role with no character, or one outside the scene, is skipped.
        if (character && InScene(*character, world)) DrawCharacterPose(*character, device);
    }
    // The view matrix, the clip planes and the cull mode are put back. Cull is set to Ccw, not to
    // whatever was set before the mirror.
    device.SetTransform(gfx::TransformState::View, view);
    device.SetRenderState(gfx::RenderState::ClipPlaneEnable, 0u);
    device.SetRenderState(gfx::RenderState::CullMode, gfx::Cull::Ccw);
}

void DrawMirrors(gfx::Device& device, const World& world, const math::Vec3& eye) {
    for (const MirrorRule& mirror : g_SceneRules.mirrors) {
        // Unlike InScene, the mirror's scene must equal the world name exactly, and its view must
        // equal the camera name.
        if (mirror.scene == world.name && mirror.view == world.cameraName) DrawMirror(device, world, mirror, eye);
    }
}

void Draw3DLayer(gfx::Device& device, World& world) {
    render::Camera3D& camera = world.currentCamera->camera;
    camera.Apply(device);
    const std::vector<Character*> characters = CharactersBackToFront(world, camera.eye);
    MarkShadows(world, characters, camera.eye);
    // The stencil is cleared again before each character, so every character's shadow preparation
    // starts from a buffer full of 1s.
    if (g_ShadowMode == 2) {
        for (Character* character : characters) {
            // Planar shadows darken where the stencil holds 1, once a pixel.
            device.Clear(gfx::ClearFlags::Stencil, 0, 1.0f, kShadowStencil);
            PrepareStencilShadow(*character, world);
        }
    }
    SetLights(device, world);
    // Blobs draw only when the holder exists and both its texture and quad were made. Otherwise
    // mode 1 draws no shadow at all.
    if (g_ShadowMode == 1 && g_pShadowTextures && g_pShadowTextures->Ready()) {
        // The blobs' states (no depth test, blending) must not reach the characters.
        const gfx::DeviceState saved = device.CaptureState();
        for (Character* character : characters) {
            if (character->castsShadow && !CastsNoBlob(*character)) g_pShadowTextures->DrawBlob(device, character->Position());
        }
        device.RestoreState(saved);
    }
    // Characters are drawn far to near so blending shows what lies behind. A character hidden by a
    // wall is still drawn; only its shadow is dropped.
    for (Character* character : characters) {
        if (InScene(*character, world)) DrawCharacter(*character, device);
    }
    // Stage 0 is set before the mirror pass, so reflections do not draw with whatever stage ops
    // the last character left.
    device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg1);
    DrawMirrors(device, world, camera.eye);
}

}  // namespace

// ---- The blob shadow -----------------------------------------------------------------------------

void ShadowTextures::Create(gfx::Device& device) {
    // This is the same lock DrawScene holds for a frame, so the quad and texture are not rebuilt
    // mid-frame.
    std::lock_guard lock(device.Mutex());
    // The corners are flat at y = 0 and opaque white, with texture coordinates running 0 to 1
    // across the quad.
    const LayerQuad quad{{{-kBlobHalfSize, 0, -kBlobHalfSize, kOpaqueWhite, 0, 0},
                          {kBlobHalfSize, 0, -kBlobHalfSize, kOpaqueWhite, 1, 0},
                          {kBlobHalfSize, 0, kBlobHalfSize, kOpaqueWhite, 1, 1},
                          {-kBlobHalfSize, 0, kBlobHalfSize, kOpaqueWhite, 0, 1}}};
    quad_ = CreateLayerQuadBuffer(device, quad);
    // The old texture is dropped first, so a failed load leaves texture_ empty and Ready false.
    texture_.reset();
    const auto path = DataPath(kBlobPicture);
    // A missing data path gives an empty result. That means no value and no error text, so only
    // the message appears.
    const image::DecodeResult decoded = path ? image::DecodeFile(*path) : image::DecodeResult{};
    if (decoded.value) texture_ = device.CreateTextureFromImage(*decoded.value);
    if (!texture_) {
        if (!decoded.error.empty()) platform::LogWarning(decoded.error);
        platform::ShowMessage("can not create shadow texture");
    }
}

void ShadowTextures::Release() {
    // After this, Ready is false until Create runs again.
    texture_.reset();
    quad_.reset();
}

void ShadowTextures::DrawBlob(gfx::Device& device, const math::Vec3& position) const {
    SetLayerDrawingStates(device);
    // Colour and alpha are both modulated with the white vertex colour, so the texture's own alpha
    // shapes the blob. Stage 1 is unbound so no second texture mixes in.
    device.SetTextureStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    device.SetTextureStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::Modulate);
    device.SetTexture(1, nullptr);
    // The quad lies at local y = 0, so the translation puts it at the character's own height.
    device.SetTransform(gfx::TransformState::World, math::Translation(position));
    device.SetTexture(0, texture_.get());
    // The quad must exist; the caller checks Ready first.
    DrawLayerQuad(device, *quad_);
}

// ---- The device ---------------------------------------------------------------------------------

void OnSceneDeviceDestroyed() {
    // Without a holder there is nothing to release. The character models are released either way.
    if (g_pShadowTextures) g_pShadowTextures->Release();
    ForEachCharacterModel([](D3DMODEL& model) { model.OnDeviceDestroyed(); });
}

void OnSceneDeviceCreated(gfx::Device& device) {
    if (g_pShadowTextures) g_pShadowTextures->Create(device);
    ForEachCharacterModel([&device](D3DMODEL& model) { model.OnDeviceCreated(device); });
}

void ReleaseSceneObjects() {
    // Nothing draws any more: the world goes without the render lock, whose device may be gone.
    g_pWorld.reset();
    g_pRoles.reset();
    g_pShadowTextures.reset();
}

// ---- The scene ----------------------------------------------------------------------------------

void DrawScene(World& world) {
    // Each call shows the message while the world does not exist.
    if (!world.exists) {
        platform::ShowMessage("Scene does not Exist");
        return;
    }
    // Without a device the frame draws nothing.
    if (!g_pDevice) return;
    gfx::Device& device = *g_pDevice;
    std::lock_guard lock(device.Mutex());
    // Only depth is cleared here; stencil is cleared per character in the 3D layer.
    device.Clear(gfx::ClearFlags::ZBuffer, 0, 1.0f, 0);
    DrawScreenLayer(device, world.backgroundAnis);
    // Without a current camera, only the two 2D layers are drawn.
    if (world.currentCamera) {
        Draw3DLayer(device, world);
        if (world.cameraAnis) {
            // The camera is applied again so the camera animations use its transforms, not
            // whatever the 3D layer left set.
            world.currentCamera->camera.Apply(device);
            DrawAnimationSet(device, world.cameraAnis);
        }
    }
    DrawScreenLayer(device, world.foregroundAnis);
}

// The segment is taken into the box's local space. There the box spans x and z centred on 0 and y
// from 0 to size.y, and t runs from 0 at `from` to 1 at `to`.
bool SegmentHitsBox(const math::Vec3& from, const math::Vec3& to, const AreaRectangle& box) {
    const auto inverse = math::Inverse(box.worldMatrix);
    // A matrix with no inverse counts as no hit.
    if (!inverse) return false;
    const math::Vec3 a = math::TransformCoord(from, *inverse);
    const math::Vec3 b = math::TransformCoord(to, *inverse);
    const math::Vec3 low{-box.size.x / 2, 0, -box.size.z / 2};
    const math::Vec3 high{box.size.x / 2, box.size.y, box.size.z / 2};
    float enter = 0, leave = 1;
    const float starts[3] = {a.x, a.y, a.z};
    const float moves[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float lows[3] = {low.x, low.y, low.z};
    const float highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to a slab hits only if it starts inside that slab on this axis.
        if (std::fabs(moves[axis]) < 1e-9f) {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) return false;
            continue;
        }
        // For example, x moving from -10 to 10 against a half size of 2 gives t0 = 0.4 and t1 =
        // 0.6.
        float t0 = (lows[axis] - starts[axis]) / moves[axis];
        float t1 = (highs[axis] - starts[axis]) / moves[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        // Each axis narrows [enter, leave]. An empty interval means the segment misses the box.
        if (enter > leave) return false;
    }
    // A segment that touches the box, or starts or ends inside it, counts as a hit.
    return true;
}

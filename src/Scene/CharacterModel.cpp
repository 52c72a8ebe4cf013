// The character's model: who the character is, where it stands and how it is drawn.
#include <cmath>

#include "Scene/Character.h"
#include "Scene/DrawScene.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "platform/gfx/Device.h"
#include "platform/math/Geometry.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "render/D3DModel.h"

namespace {

constexpr std::string_view kWalkMotion = "Walk";

// Lights that cast character shadows darken the ground plane under the character.
std::optional<render::ShadowInfo> ShadowOf(const CLightPro& light, const math::Vec3& feet) {
    if (!light.enabled || light.value == 0) return std::nullopt;
    const gfx::Light& l = light.light;
    const math::Vec4 source = l.type == gfx::LightType::Directional
                                  ? math::Vec4{-l.direction.x, -l.direction.y, -l.direction.z, 0}
                                  : math::Vec4{l.position.x, l.position.y, l.position.z, 1};
    const math::Plane ground = math::PlaneFromPointNormal({0, feet.y + 0.5f, 0}, {0, 1, 0});
    render::ShadowInfo shadow;
    shadow.shadow = math::Shadow(source, ground);
    shadow.light = l;
    shadow.darkness = static_cast<uint8_t>(std::clamp(light.factor255, 0, 255));
    return shadow;
}

std::optional<float> WalkRateOf(const D3DMODEL& model) {
    for (const render::ModelMotion& motion : model.Data().motions) {
        if (motion.name == kWalkMotion) return motion.frameRate;
    }
    return std::nullopt;
}

// Null when the model now shows `file`, else the message (with a %s for the file) saying why not.
const char* ReplaceModel(D3DMODEL& model, const std::string& file) {
    model.Release();
    model.SetPath(file);
    if (!model.Load()) return "Failed to Load XMF %s";
    if (!g_pDevice || !model.Create(*g_pDevice)) return "Fail to Init Model";
    return nullptr;
}

}  // namespace

Character::Character(std::unique_ptr<D3DMODEL> model_) : model(std::move(model_)) {
    if (model) model->footListener = this;
}

Character::~Character() {
    if (model) model->Release();
}

const std::string& Character::Name() const { return model->characterName; }
math::Vec3 Character::Position() const { return model->position; }
math::Quat Character::Rotation() const { return model->rotation; }
void Character::SetPosition(const math::Vec3& position) { model->position = position; }
void Character::SetRotation(const math::Quat& rotation) { model->rotation = rotation; }

void SetWalkRate(Character& character, float framesPerSecond) { character.model->SetMotionRate(kWalkMotion, framesPerSecond); }

void PrepareStencilShadow(Character& character, const World& world) {
    for (const CLightPro& light : world.lights) {
        if (auto shadow = ShadowOf(light, character.Position())) character.model->AddShadowLight(*shadow);
    }
}

void DrawCharacter(Character& character, gfx::Device& device) {
    character.model->UpdateAndDraw(device, static_cast<float>(platform::GameClock().FrameSeconds()), g_ShadowMode == 2);
}

void ForEachCharacterModel(const std::function<void(D3DMODEL&)>& action) {
    if (!g_pRoles) return;
    for (const auto& character : g_pRoles->characters) {
        if (character->model) action(*character->model);
    }
}

void DrawCharacterPose(Character& character, gfx::Device& device) { character.model->Draw(device); }

bool ChangeCharacterModel(Character& character, const std::string& file) {
    if (!character.model) return false;
    D3DMODEL& model = *character.model;
    // The act sets the pace of the walk on the model's motion; the new clothes keep that pace.
    const std::optional<float> walkRate = WalkRateOf(model);
    const std::string previous = model.Folder() + model.FileName();
    // A model is made standing at the origin; the character stays where he is.
    const math::Vec3 position = character.Position();
    const math::Quat rotation = character.Rotation();
    const char* failure = ReplaceModel(model, file);
    character.SetPosition(position);
    character.SetRotation(rotation);
    if (failure) {
        platform::ShowMessage(platform::Format(failure, file.c_str()));
        // The character keeps what he wore rather than vanish; when even that cannot be read
        // again there is no pace to keep.
        if (ReplaceModel(model, previous)) return false;
    }
    if (walkRate) SetWalkRate(character, *walkRate);
    return !failure;
}

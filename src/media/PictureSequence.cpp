/*
 * PictureSequence keeps, for each of three layers, a vertex-buffer quad, a texture and a
 * translation. Each layer's quad parameters and picture name also go into one function-static
 * record shared by every instance, so OnDeviceCreated can rebuild them after the device returns.
 * While device_ is null nothing is built, but the parameters are still recorded. Every change to
 * device resources happens under the device mutex, and DrawLayers saves and restores the device
 * state around its drawing.
 */
#include "media/PictureSequence.h"

#include <mutex>
#include <utility>

#include "media/AudioPlay.h"
#include "platform/gfx/Device.h"
#include "platform/image/Image.h"
#include "platform/sys/Log.h"
#include "render/Camera.h"

std::unique_ptr<PictureSequence> g_pLogoPicture;

namespace {

// Top-left corner of the 2D camera's space with y up: (-512, 384) for a 1024x768 camera.
constexpr float kLeft = -render::Camera2D::kWidth / 2;
constexpr float kTop = render::Camera2D::kHeight / 2;
constexpr float kLayerDepth = 1.0f;

struct RememberedLayers {
    std::array<LayerQuadParameters, PictureSequence::kLayers> quads;
    std::array<std::string, PictureSequence::kLayers> pictures;
};

// A function static: one record per process, shared by every PictureSequence and built on first
// use.
RememberedLayers& Remembered() {
    static RememberedLayers remembered;
    return remembered;
}

}  // namespace

// Quads grow right and down from the top-left corner. A 1024x768 quad spans x -512..512 and y
// 384..-384, the whole screen; a smaller one keeps that corner.
LayerQuad MakeLayerQuad(gfx::Color colour, int width, int height, const TextureRect& rect) {
    const auto right = kLeft + static_cast<float>(width);
    const auto bottom = kTop - static_cast<float>(height);
    return {{{kLeft, kTop, kLayerDepth, colour, rect.uLeft, rect.vTop},
             {right, kTop, kLayerDepth, colour, rect.uRight, rect.vTop},
             {right, bottom, kLayerDepth, colour, rect.uRight, rect.vBottom},
             {kLeft, bottom, kLayerDepth, colour, rect.uLeft, rect.vBottom}}};
}

PictureSequence::PictureSequence(gfx::Device* device) : device_(device) {}

PictureSequence::~PictureSequence() { OnDeviceDestroyed(); }

// Names are remembered even when empty or missing, so OnDeviceCreated will try them again.
void PictureSequence::SetLayerPictures(const std::string& file0, const std::string& file1, const std::string& file2) {
    const std::array<const std::string*, kLayers> files = {&file0, &file1, &file2};
    for (int layer = 0; layer < kLayers; ++layer) {
        Remembered().pictures[layer] = *files[layer];
        LoadPicture(layer, *files[layer]);
    }
}

// An empty name, no device or a missing file returns before the texture is touched, so the layer
// keeps its old picture. A decode failure still drops the old texture, leaving the layer without
// one.
void PictureSequence::LoadPicture(int layer, const std::string& file) {
    if (file.empty() || !device_) return;
    const std::optional<std::filesystem::path> path = ResolveMediaPath(file);
    std::error_code error;
    if (!path || !std::filesystem::is_regular_file(*path, error)) {
        platform::LogWarning("PictureSequence: the picture " + file + " does not exist");
        return;
    }
    const image::DecodeResult picture = image::DecodeFile(*path, {.keepCompressed = true});
    if (!picture) platform::LogWarning("PictureSequence: " + picture.error);
    std::lock_guard lock(device_->Mutex());
    textures_[layer].reset();
    if (picture) textures_[layer] = device_->CreateTextureFromImage(*picture.value);
}

void PictureSequence::SetLayer0Quad(int width, int height, gfx::Color colour, const TextureRect& rect) {
    pageWidth_ = width;
    pageHeight_ = height;
    SetLayerQuad(0, width, height, colour, rect);
}

// Layers 1 and 2 share the roll size; whichever was set last wins.
void PictureSequence::SetLayer1Quad(int width, int height, gfx::Color colour, const TextureRect& rect) {
    rollWidth_ = width;
    rollHeight_ = height;
    SetLayerQuad(1, width, height, colour, rect);
}

void PictureSequence::SetLayer2Quad(int width, int height, gfx::Color colour, const TextureRect& rect) {
    rollWidth_ = width;
    rollHeight_ = height;
    SetLayerQuad(2, width, height, colour, rect);
}

void PictureSequence::SetLayerQuad(int layer, int width, int height, gfx::Color colour, const TextureRect& rect) {
    Remembered().quads[layer] = {width, height, colour, rect, true};
    BuildQuad(layer);
}

// Layer 0 is built even without a texture. The old buffer is released before the new one is made.
void PictureSequence::BuildQuad(int layer) {
    const LayerQuadParameters& parameters = Remembered().quads[layer];
    // The caption rolls have no use for a quad until they have a picture to show.
    if (!device_ || !parameters.set || (layer > 0 && !textures_[layer])) return;
    std::lock_guard lock(device_->Mutex());
    quads_[layer].reset();
    quads_[layer] = CreateLayerQuadBuffer(
        *device_, MakeLayerQuad(parameters.colour, parameters.width, parameters.height, parameters.rect));
}

// at() throws on a bad layer before anything changes. A quad exists only while device_ is set, so
// the lock below has a device.
void PictureSequence::ClearLayerQuad(int layer) {
    Remembered().quads.at(layer) = {};
    if (!quads_[layer]) return;
    std::lock_guard lock(device_->Mutex());
    quads_[layer].reset();
}

// Positions are kept per instance and are not part of the remembered record.
void PictureSequence::SetLayerPosition(int layer, float x, float y) { positions_.at(layer) = {x, y}; }

// Stage 0 modulates both colour and alpha of the texture by the quad's diffuse colour. Stages 1
// and 2 are unbound so their textures cannot leak in. Each layer gets its own world translation.
void PictureSequence::DrawLayers(gfx::Device& device) {
    std::lock_guard lock(device.Mutex());
    const gfx::DeviceState saved = device.CaptureState();
    render::g_Camera2D.Apply(device);
    SetLayerDrawingStates(device);
    using gfx::StageState;
    using gfx::TextureOp;
    namespace Arg = gfx::TextureArg;
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::ColorArg1, Arg::Texture);
    device.SetTextureStageState(0, StageState::ColorArg2, Arg::Diffuse);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, Arg::Texture);
    device.SetTextureStageState(0, StageState::AlphaArg2, Arg::Diffuse);
    device.SetTexture(1, nullptr);
    device.SetTexture(2, nullptr);
    for (int layer = 0; layer < kLayers; ++layer) {
        if (!quads_[layer]) continue;
        device.SetTransform(gfx::TransformState::World,
                            math::Translation(positions_[layer].x, positions_[layer].y, 0));
        device.SetTexture(0, textures_[layer].get());
        DrawLayerQuad(device, *quads_[layer]);
    }
    device.RestoreState(saved);
}

void PictureSequence::OnDeviceCreated(gfx::Device& device) {
    device_ = &device;
    // Pictures are loaded before quads because BuildQuad skips roll layers that have no texture
    // yet.
    for (int layer = 0; layer < kLayers; ++layer) LoadPicture(layer, Remembered().pictures[layer]);
    for (int layer = 0; layer < kLayers; ++layer) BuildQuad(layer);
}

void PictureSequence::OnDeviceDestroyed() {
    // The guard lets the destructor run after an explicit OnDeviceDestroyed.
    if (!device_) return;
    std::lock_guard lock(device_->Mutex());
    for (auto& quad : quads_) quad.reset();
    for (auto& texture : textures_) texture.reset();
    device_ = nullptr;
}

std::unique_ptr<PictureSequence> CreateLogoPicture(gfx::Device* device, const std::filesystem::path& dataDirectory) {
    auto logo = std::make_unique<PictureSequence>(device);
    // This overwrites the process-wide remembered names and layer 0's parameters.
    logo->SetLayerPictures((dataDirectory / "UI\\logo.tga").string(), "", "");
    // The white colour and the default full rect show the whole picture in its own colours under
    // modulation.
    logo->SetLayer0Quad(1024, 768, gfx::ColorXrgb(255, 255, 255), TextureRect{});
    return logo;
}

const LayerQuadParameters& RememberedLayerQuad(int layer) { return Remembered().quads.at(layer); }

const std::string& RememberedLayerPicture(int layer) { return Remembered().pictures.at(layer); }

// Clears only the remembered record; an instance's built quads and textures stay.
void ResetPictureSequenceState() { Remembered() = {}; }

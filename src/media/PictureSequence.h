#pragma once
// Full-screen picture sequences (the logo before the logo movie; the credits and the new-game
// comic build on it): up to three picture layers, each a textured quad hanging from the
// screen's top-left corner in the 2D camera's space and moved by its own translation, drawn
// over the black frame in the order 0, 1, 2.
//
// The layers' quad parameters and picture names are remembered process-wide, so that after
// the device is re-created the quads and textures can be made again as they were. The step
// machines of the credits and the comic keep their own state beside the layers and call
// SetLayerPictures, SetLayerNQuad and DrawLayers as they go.
//
// Picture names are full paths built on the data directory (backslashes and any letter case
// allowed). A name that names no file leaves its layer as it was; a layer without a picture
// is drawn in its quad's colour alone.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "media/Fade.h"
#include "platform/gfx/Types.h"

namespace gfx {
class Device;
class Texture;
class VertexBuffer;
}  // namespace gfx

// The part of a picture a quad shows, in texture coordinates.
struct TextureRect {
    float uLeft = 0, uRight = 1, vTop = 0, vBottom = 1;
    bool operator==(const TextureRect&) const = default;
};

// The four corners of a w x h quad hanging from the top-left corner of the 1024x768 screen:
// top-left, top-right, bottom-right, bottom-left, at z = 1.
LayerQuad MakeLayerQuad(gfx::Color colour, int width, int height, const TextureRect& rect);

// What the quad of one layer was last built from.
struct LayerQuadParameters {
    int width = 0;
    int height = 0;
    gfx::Color colour = 0;
    TextureRect rect;
    bool set = false;  // a quad was asked for since the last reset
};

class PictureSequence {
public:
    static constexpr int kLayers = 3;

    // Binds the sequence to the device its quads and textures are made on (none until the
    // device exists: the parameters are still remembered and made in OnDeviceCreated).
    explicit PictureSequence(gfx::Device* device);
    ~PictureSequence();
    PictureSequence(const PictureSequence&) = delete;
    PictureSequence& operator=(const PictureSequence&) = delete;

    // Loads each named layer picture that exists; remembers the three names.
    void SetLayerPictures(const std::string& file0, const std::string& file1, const std::string& file2);
    // Rebuilds a layer's quad and remembers its parameters. Layer 0's size is the page size;
    // layers 1 and 2 share the roll size and are rebuilt only when they have a picture.
    void SetLayer0Quad(int width, int height, gfx::Color colour, const TextureRect& rect);
    void SetLayer1Quad(int width, int height, gfx::Color colour, const TextureRect& rect);
    void SetLayer2Quad(int width, int height, gfx::Color colour, const TextureRect& rect);
    // Takes a layer's quad away (the layer is not drawn) and forgets its parameters, so the
    // device's return does not bring it back.
    void ClearLayerQuad(int layer);
    // Moves a layer (pixels, x right, y up).
    void SetLayerPosition(int layer, float x, float y);

    // Draws every layer that has a quad through the 2D camera, with its picture (modulated by
    // the quad's colour) and source-alpha blending. The device is left as it was found.
    void DrawLayers(gfx::Device& device);

    // Device re-creation: OnDeviceCreated makes the quads and pictures again from the
    // remembered parameters; OnDeviceDestroyed releases them all.
    void OnDeviceCreated(gfx::Device& device);
    void OnDeviceDestroyed();

    bool HasQuad(int layer) const { return quads_.at(layer) != nullptr; }
    bool HasPicture(int layer) const { return textures_.at(layer) != nullptr; }
    float LayerX(int layer) const { return positions_.at(layer).x; }
    float LayerY(int layer) const { return positions_.at(layer).y; }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }
    int RollWidth() const { return rollWidth_; }
    int RollHeight() const { return rollHeight_; }

private:
    struct Position {
        float x = 0, y = 0;
    };
    void SetLayerQuad(int layer, int width, int height, gfx::Color colour, const TextureRect& rect);
    void BuildQuad(int layer);
    void LoadPicture(int layer, const std::string& file);

    gfx::Device* device_;
    std::array<Position, kLayers> positions_{};
    int pageHeight_ = 0;
    int pageWidth_ = 0;
    int rollWidth_ = 0;
    int rollHeight_ = 0;
    std::array<std::unique_ptr<gfx::VertexBuffer>, kLayers> quads_;
    std::array<std::unique_ptr<gfx::Texture>, kLayers> textures_;
};

// The logo shown before the logo movie: "UI\logo.tga" of the data directory as layer 0,
// 1024 by 768 at the top-left corner, in its own colours.
std::unique_ptr<PictureSequence> CreateLogoPicture(gfx::Device* device, const std::filesystem::path& dataDirectory);

// The process-wide memory of the layers: quad parameters and picture names.
const LayerQuadParameters& RememberedLayerQuad(int layer);
const std::string& RememberedLayerPicture(int layer);
// Forgets both (tests, and a fresh start).
void ResetPictureSequenceState();

// The logo picture of the intro; the frame shows it while it is set.
extern std::unique_ptr<PictureSequence> g_pLogoPicture;

#pragma once
// 2D animation files (".ani"): one or more animations, each a sequence of textured
// rectangles shown for a number of milliseconds. The file is UTF-16LE text with a byte-order
// mark, one value a line; a line ends at LF, and a CR just before or just after the LF belongs
// to the line end. Two layouts share the animation blocks:
//
// - file-reference layout (first line "NewAnimationData:"): each frame names a picture file in
//   the animation file's folder;
// - embedded-image layout (any other first line): after the animations comes a list of
//   pictures whose bytes are stored inside the animation file itself.
//
// This file holds the records and the plain reader and writer (bytes to records and back).
// Loading pictures, placing quads and playing are in Animation2D.h.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Resources.h"
#include "platform/math/Vector.h"
#include "platform/sys/Text.h"

// The quad a frame is drawn with. It belongs to that one frame on the device: a copy of the
// frame (content built by a tool, say) starts without one until it is placed.
class FrameQuad : public std::unique_ptr<gfx::VertexBuffer> {
public:
    FrameQuad() = default;
    FrameQuad(FrameQuad&&) = default;
    FrameQuad& operator=(FrameQuad&&) = default;
    FrameQuad(const FrameQuad&) : FrameQuad() {}
    FrameQuad& operator=(const FrameQuad&) {
        reset();
        return *this;
    }
    FrameQuad& operator=(std::unique_ptr<gfx::VertexBuffer> buffer) {
        std::unique_ptr<gfx::VertexBuffer>::operator=(std::move(buffer));
        return *this;
    }
};

// One rectangle of an animation.
struct AnimFrame {
    // Texts are kept as the file had them, except that the caption is cut to 259 characters
    // (the tool's fixed buffer).
    static constexpr size_t kMaxCaptionLength = 259;

    std::string caption;  // the frame's name
    std::string extra;  // a text of the tool's, not used by the engine
    std::string image;  // the picture's name: the key into the image cache
    float duration = 0;  // milliseconds before the next frame may show
    int width = 0;
    int height = 0;
    float x = 0;  // left edge in pixels
    float y = 0;  // top edge in pixels, negated: 0 is the top of the screen, -100 is 100 pixels down
    uint8_t valid = 0;  // 1 for every frame read; the terminator after the last frame keeps 0
    math::Vec3 anchor;  // scene placement: the world point whose depth the frame takes
    // The picture's index in the image cache once loaded (-1: not found); the reader keeps
    // the value the tool wrote.
    int imageIndex = -1;
    float uRight = 0, vBottom = 0, uLeft = 0, vTop = 0;
    // Device objects and what they were built from (see Animation2D.h).
    FrameQuad quad;
    uint8_t screenPlaced = 1;
    // Scene placement: the quad's four corners in the world (x, y, z each), kept so that the
    // quad can be built again after a device loss without the camera.
    std::array<float, 12> screenRect{};
};

// One animation: its frames and how it plays.
struct Animation2D {
    enum PlayMode : int { kPlayOnce = 0, kLoop = 1, kPlayOnceThenHide = 2 };

    std::string clueCondition;  // flag expression; when set the animation shows only while it holds
    int current = 0;  // index of the frame shown
    int frameCount = 0;
    float param0 = 200.0f;  // stored, not used
    int width = 400;
    int height = 300;
    float offsetX = 0;  // added to every frame when drawn (pixels, x right, y up)
    float offsetY = 0;
    uint8_t enabled = 1;
    uint8_t flag37 = 1;  // stored, not used
    uint8_t flag38 = 0;  // stored, not used
    uint8_t playing = 0;
    uint8_t flag40 = 0;  // stored, not used
    uint32_t lastSwitch = 0;  // game time (ms) of the last frame change
    uint8_t visible = 1;  // a stopped animation draws its current frame only while set
    uint8_t visibleCopy = 0;  // file-reference layout: the visibility line again
    std::string label;  // the animation's name
    std::string itemCondition;  // item expression; when set it must hold too
    float param3 = 0;  // stored, not used
    float param4 = 0;  // stored, not used
    // frameCount frames and then the terminator, whose `valid` stays 0.
    std::vector<AnimFrame> frames;
    int playMode = kPlayOnce;
    float anchorX = 0, anchorY = 0, anchorZ = 0;  // carried; frames have their own anchors
};

enum class AnimationFileLayout { FileReference, EmbeddedImages };

// A picture stored inside an embedded-image file.
struct EmbeddedImage {
    std::string key;
    int width = 0;
    int height = 0;
    platform::Bytes data;  // the picture file's bytes
    // Where `data` starts in the animation file (set by the reader; the writer ignores it).
    uint64_t offset = 0;
};

struct AnimationFileContents {
    AnimationFileLayout layout = AnimationFileLayout::FileReference;
    std::vector<Animation2D> animations;
    std::vector<EmbeddedImage> images;  // embedded-image layout only
};

struct AnimationFileResult {
    // Every animation read completely, even when the file is damaged further on.
    AnimationFileContents contents;
    // Empty when the whole file was read; otherwise what is wrong, without the file's name
    // ("the file ends inside frame 2 of animation 1").
    std::string error;
    bool ok() const { return error.empty(); }
};

// The first line of the file-reference layout.
inline constexpr const char* kFileReferenceHeader = "NewAnimationData:";
// The line that ends the picture list of the embedded-image layout.
inline constexpr const char* kEmbeddedListEnd = "<FILEEND>";

AnimationFileResult ReadAnimationFile(std::span<const uint8_t> bytes);

// The file as the animation tool writes it: CR LF line ends, reals with enough digits to read
// back the same floats. Frames are written from `frames` (the terminator is not written;
// `frameCount` is the number of frames before it). The embedded layout writes `images` in
// order with their bytes.
platform::Bytes WriteAnimationFile(const AnimationFileContents& contents);

// A frame as the reader makes it: valid, no picture yet.
AnimFrame MakeFrame(const std::string& image, float x, float y, int width, int height, float duration);
// Appends the terminator after the frames and sets frameCount to the frames before it.
void FinishFrames(Animation2D& animation);

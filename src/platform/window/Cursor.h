#pragma once
// The pointer's look: the system arrow, a colour image with a hot spot, or an animation of
// such images whose frames the game's own clock selects (Tick with the game time), so an
// animated pointer is in step with everything else in a replay. Without a display that can
// show cursors (headless runs) the state is still kept and can be asked.
#include <SDL2/SDL_mouse.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace window {

struct CursorFrame {
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    uint32_t durationMs = 0;  // how long the frame shows in an animation
};

enum class CursorKind { Arrow, Image, Animation };

class Cursor {
public:
    Cursor();
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // One image; false when its size does not match its pixels (the pointer is left as it was).
    bool SetImage(const CursorFrame& image);
    // Frames shown in turn, each for its duration, starting at the next Tick; false when a
    // frame is malformed or all durations are 0.
    bool SetAnimation(const std::vector<CursorFrame>& frames);
    void SetArrow();
    void Show(bool visible);
    // Selects the animation frame for the game time `nowMs` (the first Tick starts it).
    void Tick(uint32_t nowMs);

    CursorKind Kind() const { return kind_; }
    bool Visible() const { return visible_; }
    // The animation frame showing (0 for a single image).
    size_t CurrentFrame() const { return current_; }

private:
    struct SdlCursorDeleter {
        void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
    };
    using SdlCursor = std::unique_ptr<SDL_Cursor, SdlCursorDeleter>;

    SdlCursor MakeSdlCursor(const CursorFrame& frame);
    void Select(size_t index);

    CursorKind kind_ = CursorKind::Arrow;
    bool visible_ = true;
    std::vector<SdlCursor> cursors_;  // entries stay null where the display has no cursors
    std::vector<uint32_t> durations_;
    uint32_t cycleMs_ = 0;
    bool started_ = false;
    uint32_t startMs_ = 0;
    size_t current_ = 0;
    bool reportedUnsupported_ = false;
};

}  // namespace window

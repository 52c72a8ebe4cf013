/*
 * Keeps the pointer's state and mirrors it into SDL cursors while SDL's video part runs.
 * SetAnimation checks every frame before it changes anything. It then makes one SDL cursor per
 * frame, null where none can be made, and leaves the animation unstarted. The next Tick records
 * the start time, maps the game time onto the frame durations, and Select hands the chosen cursor
 * to SDL.
 */
#include "platform/window/Cursor.h"

#include <SDL2/SDL.h>

#include "platform/sys/Log.h"

namespace window {

namespace {

// Each side must be 1 to 256 pixels, and the RGBA bytes must be exactly width * height * 4.
bool WellFormed(const CursorFrame& frame) {
    return frame.width > 0 && frame.height > 0 && frame.width <= 256 && frame.height <= 256 &&
           frame.rgba.size() == static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4;
}

// SDL's pointer exists only while its video part runs; before and after, only the state is kept.
bool VideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

Cursor::Cursor() = default;

Cursor::~Cursor() {
    // SDL must not be left pointing at a cursor freed below.
    if (!cursors_.empty() && VideoRunning()) SDL_SetCursor(SDL_GetDefaultCursor());
}

Cursor::SdlCursor Cursor::MakeSdlCursor(const CursorFrame& frame) {
    if (!VideoRunning()) return nullptr;
    // The surface only borrows the frame's pixels and is freed as soon as the cursor has been
    // tried.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(frame.rgba.data()), frame.width,
                                                              frame.height, 32, frame.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* cursor = surface ? SDL_CreateColorCursor(surface, frame.hotX, frame.hotY) : nullptr;
    if (surface) SDL_FreeSurface(surface);
    // Only the first failure on this Cursor is logged.
    if (!cursor && !reportedUnsupported_) {
        // Offscreen displays have no pointer; the state is kept all the same.
        platform::LogDebug(std::string("the display shows no cursor image: ") + SDL_GetError());
        reportedUnsupported_ = true;
    }
    return SdlCursor(cursor);
}

bool Cursor::SetImage(const CursorFrame& image) { return SetAnimation({image}); }

bool Cursor::SetAnimation(const std::vector<CursorFrame>& frames) {
    // Nothing is changed until every frame has passed the checks, so a refused call leaves the
    // pointer as it was.
    if (frames.empty()) return false;
    uint32_t cycle = 0;
    for (const CursorFrame& frame : frames) {
        if (!WellFormed(frame)) return false;
        cycle += frame.durationMs;
    }
    // Tick takes the time modulo the cycle, so several frames need durations that add up to more
    // than 0; a single image may have 0.
    if (frames.size() > 1 && cycle == 0) return false;
    std::vector<SdlCursor> made;
    std::vector<uint32_t> durations;
    for (const CursorFrame& frame : frames) {
        made.push_back(MakeSdlCursor(frame));
        durations.push_back(frame.durationMs);
    }
    kind_ = frames.size() == 1 ? CursorKind::Image : CursorKind::Animation;
    durations_ = std::move(durations);
    cycleMs_ = cycle;
    started_ = false;
    current_ = 0;
    // The previous cursors are freed only after SDL has been given the new one.
    if (made[0]) SDL_SetCursor(made[0].get());
    cursors_ = std::move(made);
    return true;
}

void Cursor::SetArrow() {
    if (VideoRunning()) SDL_SetCursor(SDL_GetDefaultCursor());
    cursors_.clear();
    durations_.clear();
    kind_ = CursorKind::Arrow;
    current_ = 0;
}

void Cursor::Show(bool visible) {
    visible_ = visible;
    if (VideoRunning()) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Cursor::Tick(uint32_t nowMs) {
    if (kind_ != CursorKind::Animation) return;
    if (!started_) {
        started_ = true;
        startMs_ = nowMs;
    }
    // With durations 100, 200, 100 (cycle 400), a start at 1000 and now 1750: 750 % 400 = 350,
    // minus 100 leaves 250, minus 200 leaves 50, which is under 100, so frame 2 shows.
    uint32_t into = (nowMs - startMs_) % cycleMs_;
    size_t index = 0;
    while (into >= durations_[index]) {
        into -= durations_[index];
        ++index;
    }
    if (index != current_) Select(index);
}

void Cursor::Select(size_t index) {
    current_ = index;
    // current_ follows the game time even where no cursor could be made, so CurrentFrame stays
    // meaningful in headless runs.
    if (index < cursors_.size() && cursors_[index]) SDL_SetCursor(cursors_[index].get());
}

}  // namespace window

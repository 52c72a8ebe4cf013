#include "media/MouseCursor.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "media/AudioPlay.h"
#include "media/CursorFile.h"
#include "platform/image/Image.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"

std::unique_ptr<CWinMouseCursor> g_pCursor;

namespace {

// The cursor files the game selects by number.
constexpr const char* kCursorFiles[] = {".\\res\\horse.ani"};

// One button's part of a mouse message: a press of the button while it was up is a click,
// or a double click when it comes within `windowMs` of the click before (it is then not a
// click, and a third quick press starts a new click). True for a click.
bool PressButton(bool down, bool wasDown, std::optional<uint32_t>& lastPressMs, uint32_t now, uint32_t windowMs,
                 bool& click, bool& doubleClick) {
    if (!down || wasDown) return false;
    if (lastPressMs && now - *lastPressMs < windowMs) {
        doubleClick = true;
        lastPressMs.reset();
        return false;
    }
    click = true;
    lastPressMs = now;
    return true;
}

}  // namespace

// ---- Pointer state ---------------------------------------------------------------------------

void PointerState::UpdateButtons(bool leftButtonDown, bool rightButtonDown, int x, int y) {
    const uint32_t now = platform::TimeMs();
    if (PressButton(leftButtonDown, leftDown, lastLeftPressMs, now, kLeftDoubleClickMs, leftClick, leftDoubleClick)) {
        clickPosition = {x, y};
    }
    PressButton(rightButtonDown, rightDown, lastRightPressMs, now, kRightDoubleClickMs, rightClick, rightDoubleClick);
    leftDown = leftButtonDown;
    rightDown = rightButtonDown;
}

void PointerState::ClearClickMarks() {
    leftClick = rightClick = rightDoubleClick = leftDoubleClick = fifthMark = false;
}

void PointerState::ForgetPositions() {
    clickPosition = {};
    position = {};
}

// ---- Cursors ---------------------------------------------------------------------------------

CWinMouseCursor::CWinMouseCursor(window::Cursor& screen, std::filesystem::path programDirectory)
    : screen_(screen), programDirectory_(std::move(programDirectory)) {}

bool CWinMouseCursor::SetByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kCursorFiles))) {
        platform::LogWarning(platform::Format("cursor: there is no cursor number %d", index));
        return false;
    }
    return SetFromFile(kCursorFiles[index]);
}

std::optional<std::filesystem::path> CWinMouseCursor::Resolve(const std::string& name) const {
    // Callers give either a program-relative name or a full path built on the data directory.
    if (!name.empty() && name[0] == '/') return ResolveMediaPath(name);
    return platform::ResolvePath(programDirectory_, name);
}

bool CWinMouseCursor::SetFromFile(const std::string& name) {
    const std::optional<std::filesystem::path> path = Resolve(name);
    const std::optional<platform::Bytes> bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    if (!bytes) return Fail(name + ": the file cannot be read");

    // A file that is recognisably a cursor file is never handed to the picture readers, which
    // could take a damaged one for a headerless TGA.
    if (LooksLikeCursorFile(*bytes)) {
        CursorFileResult cursor = DecodeCursorFile(*bytes, name);
        if (!cursor) return Fail(cursor.error);
        Loaded(Mode::WindowsCursor, std::move(cursor.frames));
        ShowLoaded();
        screen_.Show(visible_);
        return true;
    }
    const image::DecodeResult picture = image::Decode(*bytes, name);
    if (!picture) return Fail(picture.error);
    int sideX = picture.value->width, sideY = picture.value->height;
    SnapSize(sideX, sideY);
    Loaded(Mode::DeviceCursor, {MakeDeviceCursorImage(picture.value->levels[0].data, picture.value->width,
                                                      picture.value->height, sideX, sideY)});
    return true;
}

bool CWinMouseCursor::Fail(const std::string& reason) {
    platform::LogWarning("cursor: " + reason);
    Loaded(Mode::WindowsCursor, {});
    loadFailed_ = true;
    return false;
}

void CWinMouseCursor::Loaded(Mode mode, std::vector<window::CursorFrame> frames) {
    mode_ = mode;
    frames_ = std::move(frames);
    loadFailed_ = false;
    shown_ = false;
}

void CWinMouseCursor::SetArrow() {
    Loaded(Mode::WindowsCursor, {});
    ShowLoaded();
    screen_.Show(visible_);
}

void CWinMouseCursor::Apply() {
    ShowLoaded();
    screen_.Show(visible_);
    screen_.Tick(platform::TimeMs());
}

void CWinMouseCursor::ShowLoaded() {
    if (shown_) return;
    shown_ = true;
    if (frames_.empty() || !screen_.SetAnimation(frames_)) screen_.SetArrow();
}

void CWinMouseCursor::SnapSize(int& width, int& height) const {
    width = width <= 16 ? 16 : 32;
    height = height <= 16 ? 16 : 32;
}

window::CursorFrame MakeDeviceCursorImage(const std::vector<uint8_t>& rgba, int width, int height, int sideX, int sideY) {
    window::CursorFrame frame;
    frame.width = sideX;
    frame.height = sideY;
    frame.hotX = std::min(CWinMouseCursor::kDeviceHotSpot, sideX - 1);
    frame.hotY = std::min(CWinMouseCursor::kDeviceHotSpot, sideY - 1);
    frame.rgba.assign(static_cast<size_t>(sideX) * sideY * 4, 0);
    // Where the picture is smaller it keeps its own pixels; where larger it is point-sampled.
    const auto source = [](int at, int size, int side) { return size <= side ? at : at * size / side; };
    for (int y = 0; y < std::min(height, sideY); ++y) {
        const int sy = source(y, height, sideY);
        for (int x = 0; x < std::min(width, sideX); ++x) {
            const int sx = source(x, width, sideX);
            const uint8_t* in = &rgba[(static_cast<size_t>(sy) * width + sx) * 4];
            uint8_t* out = &frame.rgba[(static_cast<size_t>(y) * sideX + x) * 4];
            const bool opaqueBlack = in[0] == 0 && in[1] == 0 && in[2] == 0 && in[3] == 255;
            if (!opaqueBlack) std::copy(in, in + 4, out);
        }
    }
    return frame;
}

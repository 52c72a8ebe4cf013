#pragma once
// The pointer's shape and the in-game pointer state.
//
// CWinMouseCursor shows a cursor file (static or animated Windows cursor, read by our own
// reader) as a colour pointer, or, when the file is an ordinary picture, a "device cursor"
// made from it: snapped to 16 or 32 pixels a side, opaque black made transparent, pointing
// with pixel (15, 15). A file neither can read leaves the cursor failed, and the next Apply
// shows the arrow. Relative names are found under the program directory (the data
// directory's parent), letter case and backslashes as on Windows.
//
// It also holds the pointer state the in-game mouse handler keeps: positions, button states
// with the times of their last presses, and five marks that last one play frame.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/Cursor.h"

// ---- Pointer state ---------------------------------------------------------------------------

struct PointerPosition {
    int x = -1;
    int y = -1;
    bool Known() const { return x != -1 || y != -1; }
    bool operator==(const PointerPosition&) const = default;
};

struct PointerState {
    // Two presses of a button this close together (ms) are a double click.
    static constexpr uint32_t kLeftDoubleClickMs = 200;
    static constexpr uint32_t kRightDoubleClickMs = 10;

    // The button states of one mouse message at (x, y) in the 1024x768 space. A press of a
    // button that was up is a click, or a double click when it follows the previous click
    // within the button's window (and is then not a click); a left click remembers where.
    void UpdateButtons(bool leftButtonDown, bool rightButtonDown, int x, int y);
    // The play step's end: every mark lasts one frame.
    void ClearClickMarks();
    // A camera change: neither the click nor the hover position means anything any more.
    void ForgetPositions();

    PointerPosition position;       // where the pointer was at the last mouse message
    PointerPosition clickPosition;  // the remembered click (-1: none)
    bool leftDown = false;
    bool rightDown = false;
    std::optional<uint32_t> lastLeftPressMs;   // the press that can start a double click
    std::optional<uint32_t> lastRightPressMs;

    // One-frame marks.
    bool leftClick = false;
    bool rightClick = false;
    bool rightDoubleClick = false;
    bool leftDoubleClick = false;
    bool fifthMark = false;
};

// ---- Cursors ---------------------------------------------------------------------------------

class CMouseCursor {
public:
    virtual ~CMouseCursor() = default;

    // Loads the n-th entry of the cursor file table.
    virtual bool SetByIndex(int) { return false; }
    virtual bool SetFromFile(const std::string&) { return false; }
    virtual void SetArrow() {}
    // Called every frame: puts the loaded shape on the screen.
    virtual void Apply() {}
    virtual void SetHidden(bool hidden) { visible_ = !hidden; }

    bool Visible() const { return visible_; }

protected:
    bool visible_ = true;
};

class CWinMouseCursor : public CMouseCursor {
public:
    enum class Mode { WindowsCursor, DeviceCursor };
    static constexpr int kDeviceHotSpot = 15;

    // `screen` is the window's pointer; names are looked up under `programDirectory`.
    CWinMouseCursor(window::Cursor& screen, std::filesystem::path programDirectory);

    bool SetByIndex(int index) override;
    bool SetFromFile(const std::string& name) override;
    void SetArrow() override;
    void Apply() override;
    // Each side becomes 16 when it is at most 16, else 32.
    virtual void SnapSize(int& width, int& height) const;

    Mode GetMode() const { return mode_; }
    bool LoadFailed() const { return loadFailed_; }
    // The shape loaded last: the cursor file's frames, or the one device-cursor image.
    const std::vector<window::CursorFrame>& Frames() const { return frames_; }

    PointerState pointer;

private:
    std::optional<std::filesystem::path> Resolve(const std::string& name) const;
    bool Fail(const std::string& reason);
    void Loaded(Mode mode, std::vector<window::CursorFrame> frames);
    // Hands the loaded shape to the window unless it already shows it.
    void ShowLoaded();

    window::Cursor& screen_;
    std::filesystem::path programDirectory_;
    Mode mode_ = Mode::WindowsCursor;
    bool loadFailed_ = false;
    bool shown_ = false;  // the window shows frames_ (or the arrow when there are none)
    std::vector<window::CursorFrame> frames_;
};

// The device cursor made from a picture (`rgba`, width x height): the picture at the top-left
// of a `sideX` by `sideY` image (point-sampled down along a side where it is larger), opaque
// black made transparent, hot spot (15, 15).
window::CursorFrame MakeDeviceCursorImage(const std::vector<uint8_t>& rgba, int width, int height, int sideX, int sideY);

// The in-game cursor; made by the game load, null before it.
extern std::unique_ptr<CWinMouseCursor> g_pCursor;

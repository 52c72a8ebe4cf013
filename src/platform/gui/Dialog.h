#pragma once
// A dialog: a rectangle of controls at a place on the screen, with its own numbered textures
// and fonts, default elements per control type, and one callback that hears every control's
// events. The game offers it window messages (MsgProc says whether one was used) and draws
// it once a frame (Render).
//
// Input follows the kit the game was written against:
// - Controls are drawn in the order they were added; the mouse finds the last-added visible,
//   enabled control under it, so what is drawn on top takes the click. Statics let the mouse
//   through.
// - One control in the whole program has the keyboard focus and gets every message of its
//   dialog first. A control that holds the mouse capture (a pressed button, a dragged slider or
//   thumb) gets its dialog's mouse messages before anything else, even outside its box, so a
//   press always ends with its release.
// - A button clicks when pressed and released inside; released outside, nothing happens.
//   Mouse-over starts and ends as the mouse moves over and off controls.
// - Hidden or disabled controls take no input. A hidden dialog takes none either.
// - A key-down of a control's hot key acts on it (not while an edit box has the focus). With
//   keyboard input enabled, Tab and the arrows move the focus between this dialog's controls.
//
// The callback may delete the dialog (and the object owning it): nothing of the dialog is
// touched after an event has been sent. Main thread only, except that a static's text may be
// set while another thread draws.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Sprite.h"
#include "platform/gfx/Types.h"
#include "platform/gui/Control.h"
#include "platform/gui/DialogResources.h"
#include "platform/gui/Element.h"
#include "platform/gui/Events.h"
#include "platform/window/Messages.h"

namespace gfx {
class Device;
class Texture;
}  // namespace gfx

namespace gui {

class Button;
class CheckBox;
class EditBox;
class ListBox;
class RadioButton;
class ScrollBar;
class Slider;
class Static;

using EventCallback = std::function<void(uint32_t event, int controlId, Control* control, void* userContext)>;

class Dialog {
public:
    static constexpr int kDefaultCaptionHeight = 18;

    // Without a device the dialog works (input, events) but draws nothing until
    // OnDeviceCreated. Font 0 is "Arial" at 14 pixels, as the kit's default.
    explicit Dialog(gfx::Device* device = nullptr);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // ---- The device ----
    // Textures, fonts and their glyph pages are device objects: lost and destroyed release
    // them, reset and created make them again from the files, bytes and descriptions kept.
    void OnDeviceCreated(gfx::Device& device);
    bool OnDeviceReset();
    void OnDeviceLost();
    void OnDeviceDestroyed();
    gfx::Device* GetDevice() const { return resources_.Device(); }

    // ---- Place and look ----
    void SetLocation(int x, int y);
    int X() const { return x_; }
    int Y() const { return y_; }
    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool GetVisible() const { return visible_; }
    // A bar above the dialog's rectangle; the controls sit below it.
    void EnableCaption(bool enable) { caption_ = enable; }
    bool HasCaption() const { return caption_; }
    void SetCaptionText(std::string_view text) { captionText_ = text; }
    void SetCaptionHeight(int height) { captionHeight_ = height; }
    int GetCaptionHeight() const { return captionHeight_; }
    Element& CaptionElement() { return captionElement_; }
    // Filled behind the controls when it is not fully transparent.
    void SetBackgroundColor(gfx::Color color) { backgroundColor_ = color; }
    // Where (0, 0) of the controls lies on the screen.
    Point Origin() const { return Point{x_, y_ + (caption_ ? captionHeight_ : 0)}; }

    // ---- Input switches ----
    void EnableKeyboardInput(bool enable) { keyboardInput_ = enable; }
    bool IsKeyboardInputEnabled() const { return keyboardInput_; }
    // Off: mouse messages pass by untouched.
    void EnableMouseInput(bool enable) { mouseInput_ = enable; }
    // Off (the default), the callback hears only what the user did, not what the program set.
    void EnableNonUserEvents(bool enable) { nonUserEvents_ = enable; }

    // ---- Textures and fonts ----
    // The file is read as given (callers resolve game names with platform::ResolvePath). A
    // picture that cannot be read is logged with its file name and left empty: elements
    // using it draw nothing. Returns whether the texture exists now.
    bool SetTexture(int index, const std::filesystem::path& file);
    bool SetTextureFromMemory(int index, platform::Bytes bytes, const std::string& name);
    void RemoveTexture(int index) { resources_.RemoveTexture(index); }
    gfx::Texture* GetTexture(int index) const { return resources_.Texture(index); }
    // `height` and `weight` as the text module takes them (FontDesc).
    void SetFont(int index, std::string_view faceName, int height, uint32_t weight);
    text::Font* GetFont(int index) const { return resources_.Font(index); }
    // The pixel height of one line in that font; before the font exists, its asked-for
    // height (16 for a font that was never set).
    int FontLineHeight(int index) const;

    // ---- Elements ----
    // Controls added afterwards take these as their elements.
    void SetDefaultElement(ControlType type, size_t index, const Element& element);
    const Element* GetDefaultElement(ControlType type, size_t index) const;

    // ---- Controls ----
    Static* AddStatic(int id, std::string_view text, int x, int y, int width, int height, bool isDefault = false);
    Button* AddButton(int id, std::string_view text, int x, int y, int width, int height, uint32_t hotkey = 0,
                      bool isDefault = false);
    CheckBox* AddCheckBox(int id, std::string_view text, int x, int y, int width, int height, bool checked = false,
                          uint32_t hotkey = 0, bool isDefault = false);
    RadioButton* AddRadioButton(int id, int buttonGroup, std::string_view text, int x, int y, int width, int height,
                                bool checked = false, uint32_t hotkey = 0, bool isDefault = false);
    Slider* AddSlider(int id, int x, int y, int width, int height, int minimum = 0, int maximum = 100, int value = 50,
                      bool isDefault = false);
    EditBox* AddEditBox(int id, std::string_view text, int x, int y, int width, int height, bool isDefault = false);
    ListBox* AddListBox(int id, int x, int y, int width, int height);
    ScrollBar* AddScrollBar(int id, int x, int y, int width, int height, int trackStart = 0, int trackEnd = 1,
                            int position = 0, int pageSize = 1);
    // Takes a control made elsewhere (the game's own control classes): gives it the default
    // elements of its type and puts it last. Returns it.
    Control* AddControl(std::unique_ptr<Control> control);
    // Gives a control this dialog and its type's default elements without adding it to the
    // list: for controls that live inside another (a list box's scroll bar).
    void InitControl(Control& control);
    void RemoveControl(int id);
    void RemoveAllControls();

    // The first control with that id (and type).
    Control* GetControl(int id) const;
    Control* GetControl(int id, ControlType type) const;
    Static* GetStatic(int id) const;
    Button* GetButton(int id) const;
    CheckBox* GetCheckBox(int id) const;
    RadioButton* GetRadioButton(int id) const;
    Slider* GetSlider(int id) const;
    EditBox* GetEditBox(int id) const;
    ListBox* GetListBox(int id) const;
    ScrollBar* GetScrollBar(int id) const;
    // The topmost visible, enabled control containing the point (dialog space).
    Control* GetControlAtPoint(Point point) const;
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    bool GetControlEnabled(int id) const;
    void SetControlEnabled(int id, bool enabled);
    // Unchecks every radio button of the group.
    void ClearRadioButtonGroup(int buttonGroup);

    // ---- Events, focus and capture ----
    void SetCallback(EventCallback callback, void* userContext = nullptr);
    void SendEvent(uint32_t event, bool triggeredByUser, Control* control);
    // Moves the focus to the control if it can have it.
    void RequestFocus(Control* control);
    // Takes the focus from whichever control has it and ends any mouse capture.
    void ClearFocus();
    void FocusDefaultControl();
    void SetCapture(Control* control);
    void ReleaseCapture();
    static Control* GetFocusedControl();
    static Control* GetCapturedControl();
    // Forgets mouse-over and focus; every control fades in again.
    void Refresh();

    // ---- Messages and drawing ----
    bool MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool MsgProc(const window::Message& message) { return MsgProc(message.id, message.wParam, message.lParam); }
    // Draws the dialog (inside the device's BeginScene/EndScene). Elements blend toward their
    // states by the elapsed time; without a usable device the controls still do that (and
    // held scroll arrows repeat), only nothing is drawn.
    bool Render(float elapsedSeconds);
    // Draws one control alone, without the dialog's background, caption or other controls (a
    // status line over a screen the dialog does not own). A hidden control draws nothing.
    bool RenderControl(int id, float elapsedSeconds);

    // For controls, in dialog space; they draw only inside Render.
    void DrawSprite(const Element& element, const gfx::Rect& rect);
    void DrawRect(const gfx::Rect& rect, gfx::Color color);
    void DrawText(std::string_view text, const Element& element, const gfx::Rect& rect, bool shadow = false);
    // The sprite a control's own drawing goes through during Render; flush it before drawing
    // any other way. Null outside Render.
    gfx::Sprite* ActiveSprite() const;

private:
    // Runs `draw` between the sprite's Begin and End, or alone without a usable device.
    bool RenderWithSprite(const std::function<void()>& draw);
    friend class Control;

    template <class T>
    T* Add(std::unique_ptr<T> control, int id, int x, int y, int width, int height, bool isDefault);
    template <class T>
    T* Find(int id, ControlType type) const;
    void InitDefaultElements();
    // The kit's focus (capture) when it belongs to this dialog and the control takes input.
    Control* OwnFocus() const;
    Control* OwnCapture() const;
    // Ends a capture held by one of this dialog's controls whose press is over.
    void EndStaleCapture(uint32_t message);
    bool HandleKey(uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool HandleMouseMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    bool CycleFocus(bool forward);
    void MouseMovedTo(Point point);
    gfx::RectF ScreenRect(const gfx::Rect& rect) const;
    // A control is going away: the kit forgets it.
    static void ForgetControl(Control* control);

    DialogResources resources_;
    std::unique_ptr<gfx::Sprite> sprite_;
    int x_ = 0;
    int y_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool caption_ = false;
    int captionHeight_ = kDefaultCaptionHeight;
    std::string captionText_;
    Element captionElement_;
    gfx::Color backgroundColor_ = 0;
    bool keyboardInput_ = false;
    bool mouseInput_ = true;
    bool nonUserEvents_ = false;
    EventCallback callback_;
    void* userContext_ = nullptr;
    std::vector<std::unique_ptr<Control>> controls_;
    Control* mouseOver_ = nullptr;
    std::map<std::pair<ControlType, size_t>, Element> defaultElements_;
    std::set<int> reportedTextures_;
};

}  // namespace gui

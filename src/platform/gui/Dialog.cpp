/*
 * Implements the dialog: it owns its controls in a vector in the order they were added and passes
 * window messages and drawing through them. A message first goes through EndStaleCapture, then to
 * the focused control, then to key handling (hot keys, focus cycling) or mouse handling (capture,
 * focus, then the control under the point). Focus and capture live in one process-wide KitState
 * shared by every dialog, so each dialog checks a control's GetDialog() before acting on it
 * (OwnFocus, OwnCapture). Drawing runs inside RenderWithSprite, and the Draw helpers shift
 * dialog-space rectangles by Origin(). Device objects are kept by DialogResources through the
 * attach, reset, lose and detach calls.
 */
#include "platform/gui/Dialog.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/Device.h"
#include "platform/gfx/Sprite.h"
#include "platform/gui/Button.h"
#include "platform/gui/EditBox.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Static.h"
#include "platform/sys/Log.h"

namespace gui {

namespace {

// The keyboard focus and the mouse capture belong to the whole program, not to one dialog.
struct KitState {
    // At most one control in the program; it may belong to any dialog, so readers compare its
    // GetDialog() with their own.
    Control* focus = nullptr;
    // Set by SetCapture and cleared by ReleaseCapture, ClearFocus, Refresh, ForgetControl and
    // EndStaleCapture.
    Control* capture = nullptr;
};

// A function-local static, built on the first call and shared by every Dialog.
KitState& Kit() {
    static KitState state;
    return state;
}

// FontLineHeight's answer when the font has no usable metrics and was never set, or was set with
// height 0.
constexpr int kDefaultFontHeight = 16;

}  // namespace

Dialog::Dialog(gfx::Device* device) {
    // Font 0 is the font index that WithFont gives every default element.
    SetFont(0, "Arial", 14, text::FW_NORMAL);
    InitDefaultElements();
    // With a null device, resources stay unattached and nothing draws until OnDeviceCreated is
    // called.
    if (device != nullptr) OnDeviceCreated(*device);
}

Dialog::~Dialog() {
    // Controls are destroyed first (mouseOver_ is cleared with them), and only then are the
    // resources detached.
    RemoveAllControls();
    resources_.Detach();
}

// ---- The device ----

void Dialog::OnDeviceCreated(gfx::Device& device) {
    resources_.Attach(device);
    // A new sprite for each device creation; OnDeviceDestroyed drops it before detaching the
    // resources.
    sprite_ = std::make_unique<gfx::Sprite>(device);
}

bool Dialog::OnDeviceReset() { return resources_.Reset(); }

void Dialog::OnDeviceLost() { resources_.Lose(); }

void Dialog::OnDeviceDestroyed() {
    sprite_.reset();
    resources_.Detach();
}

// ---- Place, textures and fonts ----

void Dialog::SetLocation(int x, int y) {
    // Only stored; Origin() reads these on every mouse message and draw, so a move shows from the
    // next one.
    x_ = x;
    y_ = y;
}

void Dialog::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

bool Dialog::SetTexture(int index, const std::filesystem::path& file) {
    // Forgetting the index lets DrawSprite warn again if the new texture for it turns out to be
    // missing.
    reportedTextures_.erase(index);
    resources_.SetTextureFile(index, file);
    return GetTexture(index) != nullptr;
}

bool Dialog::SetTextureFromMemory(int index, platform::Bytes bytes, const std::string& name) {
    reportedTextures_.erase(index);
    resources_.SetTextureMemory(index, std::move(bytes), name);
    return GetTexture(index) != nullptr;
}

void Dialog::SetFont(int index, std::string_view faceName, int height, uint32_t weight) {
    resources_.SetFont(index, text::FontDesc{std::string(faceName), height, 0, weight, false});
}

// Worked cases: a loaded face whose metrics report 17 gives 17; no face yet and a description with
// height -14 gives 14; a font never set gives 16.
int Dialog::FontLineHeight(int index) const {
    if (const text::Font* font = resources_.Font(index); font != nullptr && font->HasFace()) {
        if (const int height = font->Metrics().height; height > 0) return height;
    }
    const text::FontDesc* desc = resources_.FontDesc(index);
    // std::abs accepts a negative asked-for height, which is returned as its size.
    return desc != nullptr && desc->height != 0 ? std::abs(desc->height) : kDefaultFontHeight;
}

// ---- Elements ----

void Dialog::SetDefaultElement(ControlType type, size_t index, const Element& element) {
    // operator[] replaces any element already kept for the same type and index; controls added
    // earlier are not revisited.
    defaultElements_[{type, index}] = element;
}

const Element* Dialog::GetDefaultElement(ControlType type, size_t index) const {
    const auto found = defaultElements_.find({type, index});
    // Points into the map; std::map keeps it valid while other keys are inserted.
    return found != defaultElements_.end() ? &found->second : nullptr;
}

// ---- Controls ----

void Dialog::InitControl(Control& control) {
    // The dialog is set before the elements and OnInit, so both can already reach it.
    control.dialog_ = this;
    // The map is ordered by (type, index), so a control receives its type's elements in rising
    // index order.
    for (const auto& [key, element] : defaultElements_) {
        if (key.first == control.GetType()) control.SetElement(key.second, element);
    }
    control.OnInit();
}

Control* Dialog::AddControl(std::unique_ptr<Control> control) {
    // The control is initialised before it joins the list, so OnInit runs while no lookup can find
    // it yet.
    InitControl(*control);
    controls_.push_back(std::move(control));
    return controls_.back().get();
}

template <class T>
T* Dialog::Add(std::unique_ptr<T> control, int id, int x, int y, int width, int height, bool isDefault) {
    // Taken before the move, because the unique_ptr is empty afterwards.
    T* added = control.get();
    AddControl(std::move(control));
    // The id, place, size and default flag are set after AddControl, so OnInit sees the control's
    // own initial values for them.
    added->SetID(id);
    added->SetLocation(x, y);
    added->SetSize(width, height);
    added->SetDefault(isDefault);
    return added;
}

Static* Dialog::AddStatic(int id, std::string_view text, int x, int y, int width, int height, bool isDefault) {
    Static* control = Add(std::make_unique<Static>(), id, x, y, width, height, isDefault);
    control->SetText(text);
    return control;
}

Button* Dialog::AddButton(int id, std::string_view text, int x, int y, int width, int height, uint32_t hotkey,
                          bool isDefault) {
    Button* control = Add(std::make_unique<Button>(), id, x, y, width, height, isDefault);
    control->SetText(text);
    control->SetHotkey(hotkey);
    return control;
}

CheckBox* Dialog::AddCheckBox(int id, std::string_view text, int x, int y, int width, int height, bool checked,
                              uint32_t hotkey, bool isDefault) {
    CheckBox* control = Add(std::make_unique<CheckBox>(), id, x, y, width, height, isDefault);
    control->SetText(text);
    control->SetHotkey(hotkey);
    control->SetChecked(checked);
    return control;
}

RadioButton* Dialog::AddRadioButton(int id, int buttonGroup, std::string_view text, int x, int y, int width,
                                    int height, bool checked, uint32_t hotkey, bool isDefault) {
    RadioButton* control = Add(std::make_unique<RadioButton>(), id, x, y, width, height, isDefault);
    control->SetText(text);
    control->SetHotkey(hotkey);
    // The group is set before SetChecked, so checking acts within the given group rather than the
    // control's initial one.
    control->SetButtonGroup(buttonGroup);
    control->SetChecked(checked);
    return control;
}

Slider* Dialog::AddSlider(int id, int x, int y, int width, int height, int minimum, int maximum, int value,
                          bool isDefault) {
    Slider* control = Add(std::make_unique<Slider>(), id, x, y, width, height, isDefault);
    // The range is set before the value, so SetValue works against the given range rather than the
    // slider's initial one.
    control->SetRange(minimum, maximum);
    control->SetValue(value);
    return control;
}

EditBox* Dialog::AddEditBox(int id, std::string_view text, int x, int y, int width, int height, bool isDefault) {
    EditBox* control = Add(std::make_unique<EditBox>(), id, x, y, width, height, isDefault);
    control->SetText(text);
    return control;
}

ListBox* Dialog::AddListBox(int id, int x, int y, int width, int height) {
    return Add(std::make_unique<ListBox>(), id, x, y, width, height, false);
}

ScrollBar* Dialog::AddScrollBar(int id, int x, int y, int width, int height, int trackStart, int trackEnd,
                                int position, int pageSize) {
    ScrollBar* control = Add(std::make_unique<ScrollBar>(), id, x, y, width, height, false);
    // Scroll bars added this way send events; ones set up only through InitControl do not get this
    // call here.
    control->SetSendsEvents(true);
    control->SetTrackRange(trackStart, trackEnd);
    // Range and page size come before the position, so SetTrackPos is judged against the final
    // values.
    control->SetPageSize(pageSize);
    control->SetTrackPos(position);
    return control;
}

void Dialog::RemoveControl(int id) {
    // Only the first control with that id is removed; later ones with the same id stay.
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [id](const std::unique_ptr<Control>& control) { return control->GetID() == id; });
    if (found == controls_.end()) return;
    // Dropped before erase destroys the control, so mouseOver_ never points at a freed control.
    if (mouseOver_ == found->get()) mouseOver_ = nullptr;
    controls_.erase(found);
}

void Dialog::RemoveAllControls() {
    // Cleared before the controls are destroyed, as in RemoveControl.
    mouseOver_ = nullptr;
    controls_.clear();
}

// Linear search in add order, so the earliest-added match wins.
Control* Dialog::GetControl(int id) const {
    for (const auto& control : controls_) {
        if (control->GetID() == id) return control.get();
    }
    return nullptr;
}

Control* Dialog::GetControl(int id, ControlType type) const {
    for (const auto& control : controls_) {
        if (control->GetID() == id && control->GetType() == type) return control.get();
    }
    return nullptr;
}

template <class T>
T* Dialog::Find(int id, ControlType type) const {
    // The cast matches the object, since GetControl(id, type) returns only controls of that type.
    return static_cast<T*>(GetControl(id, type));
}

Static* Dialog::GetStatic(int id) const { return Find<Static>(id, ControlType::Static); }
Button* Dialog::GetButton(int id) const { return Find<Button>(id, ControlType::Button); }
CheckBox* Dialog::GetCheckBox(int id) const { return Find<CheckBox>(id, ControlType::CheckBox); }
RadioButton* Dialog::GetRadioButton(int id) const { return Find<RadioButton>(id, ControlType::RadioButton); }
Slider* Dialog::GetSlider(int id) const { return Find<Slider>(id, ControlType::Slider); }
EditBox* Dialog::GetEditBox(int id) const { return Find<EditBox>(id, ControlType::EditBox); }
ListBox* Dialog::GetListBox(int id) const { return Find<ListBox>(id, ControlType::ListBox); }
ScrollBar* Dialog::GetScrollBar(int id) const { return Find<ScrollBar>(id, ControlType::ScrollBar); }

Control* Dialog::GetControlAtPoint(Point point) const {
    // Reverse order: the last-added control is drawn last, on top, so it is tested first.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* control = it->get();
        if (control->TakesInput() && control->ContainsPoint(point)) return control;
    }
    return nullptr;
}

bool Dialog::GetControlEnabled(int id) const {
    const Control* control = GetControl(id);
    // An unknown id reads as disabled.
    return control != nullptr && control->GetEnabled();
}

void Dialog::SetControlEnabled(int id, bool enabled) {
    // An unknown id is ignored.
    if (Control* control = GetControl(id)) control->SetEnabled(enabled);
}

void Dialog::ClearRadioButtonGroup(int buttonGroup) {
    for (const auto& control : controls_) {
        if (control->GetType() != ControlType::RadioButton) continue;
        // The cast matches the object, since the type was checked on the line before.
        auto* radio = static_cast<RadioButton*>(control.get());
        if (radio->GetButtonGroup() == buttonGroup) radio->SetChecked(false);
    }
}

// ---- Events, focus and capture ----

void Dialog::SetCallback(EventCallback callback, void* userContext) {
    callback_ = std::move(callback);
    userContext_ = userContext;
}

void Dialog::SendEvent(uint32_t event, bool triggeredByUser, Control* control) {
    // Without a callback or a control, the event is dropped.
    if (!callback_ || control == nullptr) return;
    // Program-made changes reach the callback only after EnableNonUserEvents(true).
    if (!triggeredByUser && !nonUserEvents_) return;
    // A copy: the callback may delete this dialog, and its own function object with it.
    const EventCallback callback = callback_;
    // This is the last statement; nothing of the dialog is touched after the callback returns.
    callback(event, control->GetID(), control, userContext_);
}

void Dialog::RequestFocus(Control* control) {
    KitState& kit = Kit();
    // Returns early for null, for the control that already has the focus (so OnFocusIn is not
    // repeated) and for one that cannot take it.
    if (control == nullptr || kit.focus == control || !control->CanHaveFocus()) return;
    // The old control's OnFocusOut runs while kit.focus still names it; the new one is recorded
    // only after its OnFocusIn.
    if (kit.focus != nullptr) kit.focus->OnFocusOut();
    control->OnFocusIn();
    kit.focus = control;
}

void Dialog::ClearFocus() {
    KitState& kit = Kit();
    if (kit.focus != nullptr) {
        // The focus is cleared before OnFocusOut, so during that call no control is reported as
        // focused.
        Control* previous = kit.focus;
        kit.focus = nullptr;
        previous->OnFocusOut();
    }
    // Capture ends even when there was no focus.
    ReleaseCapture();
}

// The first default control in add order takes the focus without a CanHaveFocus check; with none,
// the current focus stays.
void Dialog::FocusDefaultControl() {
    for (const auto& control : controls_) {
        if (!control->IsDefault()) continue;
        ClearFocus();
        Kit().focus = control.get();
        control->OnFocusIn();
        return;
    }
}

// No owner check here; OwnCapture filters by dialog when mouse messages arrive.
void Dialog::SetCapture(Control* control) { Kit().capture = control; }

void Dialog::ReleaseCapture() { Kit().capture = nullptr; }

Control* Dialog::GetFocusedControl() { return Kit().focus; }

Control* Dialog::GetCapturedControl() { return Kit().capture; }

void Dialog::ForgetControl(Control* control) {
    KitState& kit = Kit();
    if (kit.focus == control) kit.focus = nullptr;
    if (kit.capture == control) kit.capture = nullptr;
}

// The kit's focus gets OnFocusOut even if it belongs to another dialog, and both focus and capture
// are cleared for the whole program.
void Dialog::Refresh() {
    KitState& kit = Kit();
    if (kit.focus != nullptr) kit.focus->OnFocusOut();
    if (mouseOver_ != nullptr) mouseOver_->OnMouseLeave();
    kit.focus = nullptr;
    kit.capture = nullptr;
    mouseOver_ = nullptr;
    for (const auto& control : controls_) control->Refresh();
    // The focus returns to the default control only when keyboard input is on.
    if (keyboardInput_) FocusDefaultControl();
}

Control* Dialog::OwnFocus() const {
    Control* focus = Kit().focus;
    // A focus in another dialog, or on a hidden or disabled control, counts as none for this
    // dialog.
    return focus != nullptr && focus->GetDialog() == this && focus->TakesInput() ? focus : nullptr;
}

Control* Dialog::OwnCapture() const {
    Control* capture = Kit().capture;
    return capture != nullptr && capture->GetDialog() == this && capture->TakesInput() ? capture : nullptr;
}

// ---- Messages ----

void Dialog::EndStaleCapture(uint32_t message) {
    const Control* capture = Kit().capture;
    // Only captures held by this dialog's controls are ended here; other messages leave the
    // capture in place.
    if (capture == nullptr || capture->GetDialog() != this) return;
    // A new press means the button that pressed this dialog's control is no longer held.
    const bool press = message == window::WM_LBUTTONDOWN || message == window::WM_LBUTTONDBLCLK;
    // A release this dialog cannot pass on ends its control's press as well.
    const bool unseenRelease =
        message == window::WM_LBUTTONUP && (!visible_ || !mouseInput_ || !capture->TakesInput());
    if (press || unseenRelease) ReleaseCapture();
}

bool Dialog::MsgProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Runs before the visibility test, so a hidden dialog still ends its own control's press.
    EndStaleCapture(message);
    if (!visible_) return false;
    // The focused control sees every message first, keys and mouse alike; if it takes it, nothing
    // else does.
    if (Control* focus = OwnFocus(); focus != nullptr && focus->MsgProc(message, wParam, lParam)) return true;
    switch (message) {
        case window::WM_SIZE:
            // The window changed under the mouse: whatever it was over, it has left.
            MouseMovedTo(Point{-1, -1});
            // Returns false, so the window's other handlers still see the resize.
            return false;
        case window::WM_ACTIVATEAPP:
            if (Control* focus = OwnFocus()) {
                // A nonzero wParam of WM_ACTIVATEAPP means the application is being activated.
                if (wParam != 0) {
                    focus->OnFocusIn();
                } else {
                    focus->OnFocusOut();
                }
            }
            return false;
        case window::WM_KEYDOWN:
        case window::WM_SYSKEYDOWN:
        case window::WM_KEYUP:
        case window::WM_SYSKEYUP: return HandleKey(message, wParam, lParam);
        default: return window::IsMouseMessage(message) && HandleMouseMessage(message, wParam, lParam);
    }
}

bool Dialog::HandleKey(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Control* focus = OwnFocus();
    if (focus != nullptr && focus->HandleKeyboard(message, wParam, lParam)) return true;
    // Hot keys and navigation act only on WM_KEYDOWN; system keys and key-ups end here unused.
    if (message != window::WM_KEYDOWN) return false;
    // Keys typed into an edit box are text, not hot keys (while the box can be typed into).
    const Control* anyFocus = Kit().focus;
    // Uses the kit's focus in any dialog, so an edit box focused in another visible dialog also
    // blocks this dialog's hot keys.
    const bool typing = anyFocus != nullptr && anyFocus->GetType() == ControlType::EditBox &&
                        anyFocus->TakesInput() && anyFocus->GetDialog()->GetVisible();
    if (!typing) {
        for (const auto& control : controls_) {
            // A hot key of 0 means none; the first enabled, visible match in add order is the one
            // acted on.
            if (control->GetHotkey() != 0 && control->GetHotkey() == wParam && control->TakesInput()) {
                control->OnHotkey();
                return true;
            }
        }
    }
    if (!keyboardInput_) return false;
    switch (wParam) {
        case window::VK_RIGHT:
        // Arrows move the focus only while this dialog already holds it; Tab also works with no
        // focus here.
        case window::VK_DOWN: return focus != nullptr && CycleFocus(true);
        case window::VK_LEFT:
        case window::VK_UP: return focus != nullptr && CycleFocus(false);
        // Shift is read from SDL's modifier state when the key is handled; Shift+Tab moves
        // backward.
        case window::VK_TAB: return CycleFocus((SDL_GetModState() & KMOD_SHIFT) == 0);
        default: return false;
    }
}

bool Dialog::CycleFocus(bool forward) {
    const auto count = static_cast<int>(controls_.size());
    if (count == 0) return false;
    const Control* focus = OwnFocus();
    // With no focus here, start sits just outside the list: forward step 1 gives index 0, backward
    // gives count - 1.
    int start = forward ? -1 : count;
    for (int i = 0; i < count; ++i) {
        if (controls_[static_cast<size_t>(i)].get() == focus) start = i;
    }
    // Steps run up to count, so the focused control itself is tried last; reaching it returns true
    // without a change.
    for (int step = 1; step <= count; ++step) {
        // The double modulo wraps negatives: count 4, start 0, backward step 1 gives ((0 - 1) % 4
        // + 4) % 4 = 3.
        const int index = ((start + (forward ? step : -step)) % count + count) % count;
        Control* candidate = controls_[static_cast<size_t>(index)].get();
        if (candidate->CanHaveFocus()) {
            RequestFocus(candidate);
            return true;
        }
    }
    return false;
}

bool Dialog::HandleMouseMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!mouseInput_) return false;
    const Point origin = Origin();
    // Window coordinates become dialog space by subtracting Origin(), which includes the caption
    // height.
    const Point point{window::GET_X_LPARAM(lParam) - origin.x, window::GET_Y_LPARAM(lParam) - origin.y};

    Control* capture = OwnCapture();
    // Capture, then focus, then the control under the point; each is skipped if it was already
    // offered the message, so no control gets it twice.
    if (capture != nullptr && capture->HandleMouse(message, point, wParam, lParam)) return true;
    Control* focus = OwnFocus();
    if (focus != nullptr && focus != capture && focus->HandleMouse(message, point, wParam, lParam)) return true;

    Control* hit = GetControlAtPoint(point);
    if (hit != nullptr) {
        if (hit != capture && hit != focus && hit->HandleMouse(message, point, wParam, lParam)) return true;
    } else if (message == window::WM_LBUTTONDOWN && focus != nullptr) {
        // A click on nothing of this dialog takes the focus away.
        Kit().focus = nullptr;
        focus->OnFocusOut();
    }
    // Mouse-over changes only on moves that no control took above.
    if (message == window::WM_MOUSEMOVE) MouseMovedTo(point);
    return false;
}

void Dialog::MouseMovedTo(Point point) {
    Control* control = GetControlAtPoint(point);
    if (control == mouseOver_) return;
    // The old control leaves before the new one enters; a point on no control just ends the
    // mouse-over.
    if (mouseOver_ != nullptr) mouseOver_->OnMouseLeave();
    mouseOver_ = control;
    if (control != nullptr) control->OnMouseEnter();
}

// ---- Drawing ----

gfx::RectF Dialog::ScreenRect(const gfx::Rect& rect) const {
    const Point origin = Origin();
    // Dialog-space integer edges shifted by the origin become screen-space floats for the sprite.
    return gfx::RectF{static_cast<float>(rect.left + origin.x), static_cast<float>(rect.top + origin.y),
                      static_cast<float>(rect.right + origin.x), static_cast<float>(rect.bottom + origin.y)};
}

// Null when there is no sprite or it is not between Begin and End, which keeps controls from
// drawing outside Render.
gfx::Sprite* Dialog::ActiveSprite() const { return sprite_ && sprite_->Active() ? sprite_.get() : nullptr; }

bool Dialog::Render(float elapsedSeconds) {
    // A hidden dialog counts as drawn successfully.
    if (!visible_) return true;
    return RenderWithSprite([this, elapsedSeconds] {
        if (gfx::ColorAlpha(backgroundColor_) != 0) DrawRect(gfx::Rect{0, 0, width_, height_}, backgroundColor_);
        if (caption_) {
            captionElement_.textureColor.Blend(ControlState::Normal, elapsedSeconds);
            captionElement_.fontColor.Blend(ControlState::Normal, elapsedSeconds);
            // The caption lies above the controls' origin.
            gfx::Rect bar{0, -captionHeight_, width_, 0};
            DrawSprite(captionElement_, bar);
            // The caption text starts 5 pixels in from the bar's left edge.
            bar.left += 5;
            DrawText(captionText_, captionElement_, bar, true);
        }
        // Add order is drawing order, so later controls cover earlier ones.
        for (const auto& control : controls_) control->Render(elapsedSeconds);
    });
}

bool Dialog::RenderControl(int id, float elapsedSeconds) {
    Control* control = GetControl(id);
    // An unknown id or a hidden dialog counts as success and draws nothing.
    if (!visible_ || control == nullptr) return true;
    return RenderWithSprite([control, elapsedSeconds] { control->Render(elapsedSeconds); });
}

bool Dialog::RenderWithSprite(const std::function<void()>& draw) {
    // Without a usable device the controls still move on (colours blend, held arrows repeat);
    // only the drawing is left out.
    const bool drawing = resources_.Usable() && sprite_ != nullptr;
    // If Begin fails, draw is skipped entirely and the failure is returned.
    if (drawing && !sprite_->Begin()) return false;
    draw();
    // With nothing drawn, the result is true; otherwise it is End's result.
    return !drawing || sprite_->End();
}

void Dialog::DrawSprite(const Element& element, const gfx::Rect& rect) {
    gfx::Sprite* sprite = ActiveSprite();
    const gfx::Color color = element.textureColor.Current();
    // Nothing is drawn outside Render or for a fully transparent colour.
    if (sprite == nullptr || gfx::ColorAlpha(color) == 0) return;
    // Elements without a texture, such as the default ones, draw as a plain filled rectangle.
    if (element.texture == kNoTexture) {
        sprite->DrawSolidRect(ScreenRect(rect), color);
        return;
    }
    gfx::Texture* texture = resources_.Texture(element.texture);
    if (texture == nullptr) {
        // A texture that failed to load was reported when it was loaded.
        if (!resources_.HasTexture(element.texture) && reportedTextures_.insert(element.texture).second) {
            platform::LogWarning(platform::Format("gui: an element uses texture %d, which the dialog does not have",
                                                  element.texture));
        }
        return;
    }
    const gfx::Rect& area = element.textureRect;
    // A textureRect with no width or height stands for the whole texture.
    const bool whole = area.Width() <= 0 || area.Height() <= 0;
    sprite->DrawStretched(texture, whole ? nullptr : &area, ScreenRect(rect), color);
}

void Dialog::DrawRect(const gfx::Rect& rect, gfx::Color color) {
    if (gfx::Sprite* sprite = ActiveSprite(); sprite != nullptr && gfx::ColorAlpha(color) != 0)
        sprite->DrawSolidRect(ScreenRect(rect), color);
}

void Dialog::DrawText(std::string_view text, const Element& element, const gfx::Rect& rect, bool shadow) {
    gfx::Sprite* sprite = ActiveSprite();
    const gfx::Color color = element.fontColor.Current();
    text::Font* font = resources_.Font(element.font);
    // Empty text, a missing font, a transparent colour or a call outside Render draws nothing.
    if (sprite == nullptr || font == nullptr || text.empty() || gfx::ColorAlpha(color) == 0) return;
    const Point origin = Origin();
    // The font takes an integer rectangle, so the origin is added here rather than through
    // ScreenRect.
    gfx::Rect target{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
    if (shadow) {
        font->DrawTextWithShadow(sprite, text, &target, element.textFormat, color);
    } else {
        font->DrawText(sprite, text, &target, element.textFormat, color);
    }
}

}  // namespace gui

/*
 * Logs each shown text as a warning and appends it to a history under a mutex, then hands it to
 * the installed presenter if there is one. SetMessagePresenter swaps presenters and returns the
 * old one. MessageCapture uses this to put a collecting presenter in front and restore the
 * previous one when it is destroyed.
 */
#include "platform/sys/Message.h"

#include <mutex>

#include "platform/sys/Log.h"

namespace platform {

namespace {

struct MessageState {
    std::mutex mutex;
    MessagePresenter presenter;
    std::vector<std::string> shown;
};

MessageState& State() {
    static MessageState state;
    return state;
}

}  // namespace

void ShowMessage(const std::string& text) {
    LogWarning("message: " + text);
    // A copy, so a SetMessagePresenter from another thread cannot destroy the function while it
    // runs.
    MessagePresenter presenter;
    {
        MessageState& state = State();
        std::lock_guard lock(state.mutex);
        state.shown.push_back(text);
        presenter = state.presenter;
    }
    // Presenting may block (a real box waits for OK), so no lock is held while it does.
    if (presenter) presenter(text);
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
    MessageState& state = State();
    std::lock_guard lock(state.mutex);
    std::swap(state.presenter, presenter);
    return presenter;
}

std::vector<std::string> ShownMessages() {
    MessageState& state = State();
    std::lock_guard lock(state.mutex);
    return state.shown;
}

void ClearShownMessages() {
    MessageState& state = State();
    std::lock_guard lock(state.mutex);
    state.shown.clear();
}

MessageCapture::MessageCapture() {
    // The lambda holds `this`, so the capture must outlive every ShowMessage that can reach it.
    // Nested captures must be destroyed in reverse order of creation, so that each one restores
    // the presenter it replaced.
    previous_ = SetMessagePresenter([this](const std::string& text) { texts_.push_back(text); });
}

MessageCapture::~MessageCapture() { SetMessagePresenter(std::move(previous_)); }

}  // namespace platform

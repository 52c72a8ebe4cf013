#pragma once
// The game's message boxes: a fixed text, often followed by the offending name, one OK
// button, no caption. The game always goes on after one. The window layer installs a
// presenter that shows a real box; without one (headless runs) the text is logged. Every
// shown text is remembered so replays and tests can ask what was shown.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using MessagePresenter = std::function<void(const std::string& text)>;

void ShowMessage(const std::string& text);

// Installs the presenter and returns the previous one (empty means "log only").
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Every text shown since the start (or since the last ClearShownMessages).
std::vector<std::string> ShownMessages();
void ClearShownMessages();

// Catches the texts shown while it lives, without showing them (tests).
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;
    const std::vector<std::string>& Texts() const { return texts_; }

private:
    std::vector<std::string> texts_;
    MessagePresenter previous_;
};

}  // namespace platform

#pragma once
// Plays a parsed replay, one share per idle pass of the main loop. Input becomes SDL events
// aimed at the window pixels that show the requested game pixel, so the letterbox mapping and
// the message translation run exactly as for a player.
//
// Timing, per idle pass (the runner runs first, then the pass pumps the events it made, runs
// the game step and renders one frame):
// - commands run in order until one of them ends the pass: an input command (all of its
//   events arrive in this pass), `screenshot` (the frame rendered in this pass is saved),
//   `device ...` (takes effect in this pass's render step), or a wait that has not run out;
// - `expect` is checked at once and does not end the pass;
// - `frames N` lets N passes go by without commands; `ms N` waits until N milliseconds of game
//   time have passed since it was reached; `until C within N` checks C at the start of each
//   pass and fails when it still does not hold after N passes;
// - `quit`, or the end of the file, ends the replay.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <string>

#include "platform/window/Letterbox.h"
#include "platform/window/Replay.h"

namespace window {

// What the runner needs of the program that plays it.
class ReplayHost {
public:
    virtual ~ReplayHost() = default;
    // Queues an event as if the system had delivered it (the host fills in the window id).
    virtual void InjectEvent(SDL_Event event) = 0;
    virtual WindowPoint GameToWindow(int gameX, int gameY) const = 0;
    // Saves the next drawn frame as NAME.png; `where` names the replay line for errors.
    virtual void RequestScreenshot(const std::string& name, const std::string& where) = 0;
    virtual void LoseDevice(int renderSteps) = 0;
    virtual void RecreateDevice() = 0;
};

enum class ReplayStatus { Running, Quit, Ended, Failed };

class ReplayRunner {
public:
    explicit ReplayRunner(Replay replay);

    ReplayStatus Step(ReplayHost& host);
    ReplayStatus Status() const { return status_; }
    // Why the replay failed: "<file>:<line>: ...".
    const std::string& Failure() const { return failure_; }

private:
    // True when the command is done and the next one may run in this pass.
    bool Wait(const ReplayCommand& command);
    void Inject(const ReplayCommand& command, ReplayHost& host);
    void InjectPointer(ReplayHost& host, int gameX, int gameY, uint8_t button, int presses);
    void InjectKey(ReplayHost& host, const NamedKey& key, bool down);
    void InjectText(ReplayHost& host, const std::string& text);
    void Fail(const ReplayCommand& command, const std::string& what);
    std::string Where(const ReplayCommand& command) const;

    Replay replay_;
    size_t next_ = 0;
    bool waiting_ = false;
    long remaining_ = 0;
    uint32_t waitStartMs_ = 0;
    uint16_t modifiers_ = 0;  // modifier keys held down by keydown commands
    ReplayStatus status_ = ReplayStatus::Running;
    std::string failure_;
};

}  // namespace window

#pragma once
// Events: what happens when the player clicks a click area, walks into an event board, or a
// timer runs out. Each event is an object built from one event record of the scene's
// game-data file; the scene's events live as long as its world (World::events). Every frame
// the play stage selects the hit areas' and the boards' events whose conditions hold, keeps
// those of the highest priority, walks the leader to a stand point when one is named, and
// fires them: a sound before or while firing, the type's action, then the results (clues,
// items, a sound after, a follow-up event by name).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scene/EventRecord.h"
#include "logic/Condition.h"
#include "platform/math/Vector.h"

struct World;
struct CameraScene;

// When an event's sound plays.
enum EventAudioMode : int { kAudioWhenEvent = 0, kAudioBeforeEvent = 1, kAudioAfterEvent = 2 };

class CBaseEvent {
public:
    virtual ~CBaseEvent() = default;
    // Every condition holds.
    virtual bool CheckConditions() const;
    // Fires the event; called again every frame while it waits (a sound, a walk, a fade).
    virtual void Execute();
    // The area is no longer hit: clears `running`, `walkingToStand` and `skipWalk`, and `done`
    // of a repeatable event.
    virtual void Reset();

    bool done = false;
    bool running = false;
    bool repeatable = true;
    int priority = 0;
    std::vector<CCondition> conditions;
    std::string name;
    std::string getItem;
    std::string getClue;
    std::string nextEvent;
    std::string showText;
    std::string audioFile;
    int audioMode = kAudioWhenEvent;
    bool audioStarted = false;
    int typeCode = kEventNone;
    std::string param;
    std::string standPoint;
    bool walkingToStand = false;
    bool skipWalk = false;

protected:
    // The common firing sequence around Action: the before-sound (false: wait), the sound
    // played while firing, the action, the click used up, then FinishEvent.
    void FireNormally();
    virtual void Action() {}
    // "wait" (false) while the before-sound has not ended; "go" otherwise.
    bool PlayAudioBefore();
    void PlayAudioWhen();
    void FinishEvent();
};

class CTalkEvent final : public CBaseEvent {
public:
    void Execute() override;
    std::string talkTarget;
};
class CItemEvent final : public CBaseEvent {
    void Action() override;
};
class CClueEvent final : public CBaseEvent {
    void Action() override;
};
class CChangeModel final : public CBaseEvent {
    void Action() override;
};
class CObjectShow final : public CBaseEvent {
    void Action() override;
};
class CWalkEvent final : public CBaseEvent {
public:
    void Execute() override;
    std::string walker;  // empty: the leading character
    std::vector<math::Vec3> path;
    bool pathBuilt = false;
};
class CTimeEvent final : public CBaseEvent {
    void Action() override;
};
class CUseItemEvent final : public CBaseEvent {
public:
    bool CheckConditions() const override;

private:
    void Action() override;
};
class CSceneChangeEvent final : public CBaseEvent {
public:
    void Execute() override;
    std::string cameraName;
    std::string startPoint;
};
class CCameraChangeEvent final : public CBaseEvent {
public:
    void Execute() override;
    std::string startPoint;
    std::string transition;  // "fade", "walk" or empty (at once)
    std::string followerMotion;

private:
    bool TransitionOver();
    void ArriveInView();
    bool fadeStarted_ = false;
    bool walkStarted_ = false;
};
// Does nothing at all when fired ("showobject" and "none").
class CInertEvent final : public CBaseEvent {
public:
    void Execute() override {}
};
class CCursorEvent final : public CBaseEvent {
    void Action() override;
};
class CInGameEvent final : public CBaseEvent {
public:
    void Execute() override;
    void Reset() override;
    std::string scriptName;
    std::string timeEntity;
    std::string brother;
    bool started = false;
};
class CMiniGameEvent final : public CBaseEvent {
    void Action() override;
};
class CChangeDefMotionEvent final : public CBaseEvent {
    void Action() override;
};
class CTravelMapEvent final : public CBaseEvent {
public:
    void Execute() override;

private:
    bool enabled_ = false;
};
class CAudioEvent final : public CBaseEvent {
    void Action() override;
};

// ---- Building events ----------------------------------------------------------------------------

// The class of the type string (compared lower-cased) with its type code, name and parameter
// fields; null when the string names no type.
std::unique_ptr<CBaseEvent> CreateEvent(const std::string& type, const std::string& param, const std::string& name);
// "once" (any case) makes the event fire once; the priority is decimal text (else 0).
void SetOnce(CBaseEvent& event, const std::string& once, const std::string& priority);
// Every key but "None" becomes a condition of that kind and value.
void AddConditions(CBaseEvent& event, const std::vector<std::string>& keys, const std::vector<std::string>& values);
// The result keys: "GetClue", "GetItem", "NextEvent", "ShowText" and the three sound keys.
void AddResults(CBaseEvent& event, const std::vector<std::string>& keys, const std::vector<std::string>& values);
void SetStandPoint(CBaseEvent& event, const std::string& standPoint);
// The whole build of a loader record, in the loader's order.
std::unique_ptr<CBaseEvent> BuildEvent(const EventRecord& record);

// ---- The scene's events --------------------------------------------------------------------------

// The event objects of a world's records (click areas and event boards of every view), made
// the first time they are asked for and deleted with the world.
struct SceneEvents {
    std::map<const EventRecord*, std::unique_ptr<CBaseEvent>> byRecord;
};
// The event of a record of `world`; null for a null record or one that made no event.
CBaseEvent* EventOf(World& world, const EventRecord* record);
CBaseEvent* EventOf(World& world, const CClickableArea& area);
// Resets the events of a view's click areas (the view has just become current).
void ResetViewEvents(World& world, const CameraScene& view);

// Calls Execute on every click area's event of the current scene with this name whose
// conditions hold, in area order.
void FireEventByName(const std::string& name);
// The target of the current scene's "timer" event of that name (a timer read from a saved game
// kept only its name); empty when there is none.
std::string TimerTargetInScene(const std::string& timerName);
// Fires the candidates of the highest priority (see DispatchEvents in the README).
void DispatchEvents(std::vector<CBaseEvent*>& pending);
// The walk-to-stand-point rule: true when the event may fire now.
bool ReadyToFire(CBaseEvent& event);
// The per-frame selection over g_pWorld's click areas and event boards, then DispatchEvents.
// True when some event was a candidate.
bool SelectAndDispatchEvents();
// Both recorded click points forgotten, so one click fires once.
void ClearPendingClick();

// The highest-priority active event among the click areas the point lies in, or null (the
// hover label). Areas whose event is hidden (type "none") do not count.
const CBaseEvent* HoverEvent(World& world, math::Vec2 point);
// Whether the point lies inside the polygon (even-odd rule).
bool PolygonContains(const std::vector<math::Vec2>& polygon, math::Vec2 point);

// ---- Services and game-wide state ----------------------------------------------------------------

// The sound channel events play on: the first load of a file plays it, `playing` asks whether
// it still plays. Installed with the real channel; tests replace it.
struct EventSound {
    std::function<bool(const std::string& dataName)> play;
    std::function<bool()> playing;
    // The file last loaded (for "playaudio": the same file is not restarted while it plays).
    std::string lastFile;
};
EventSound& GetEventSound();

// Set while a script started by an event whose name contains "special" runs.
extern bool g_bSpecialScript;
// Mini-games are started by name here once their system exists; until then the event says so.
extern std::function<bool(const std::string& name)> g_StartMiniGame;
// The name of the mini-game running now; empty when none runs.
extern std::function<std::string()> g_RunningMiniGame;

// ---- The in-game mouse handler's click-area steps ---------------------------------------------------

struct PointerState;
// A left click in the world: every click area of the current view holding the pointer takes
// the point as the click position. True when one did (the ground is then not tested).
bool ClickOnAreas(PointerState& pointer);
// The hover label (the highest-priority active area under the pointer names it) and the hit
// marks the next play step's selection reads.
void UpdateAreaMarks(PointerState& pointer);

namespace window {
class ConditionRegistry;
}
// The replay condition `minigame NAME`: holds while the mini-game of that name runs.
void RegisterEventReplayConditions(window::ConditionRegistry& registry);

// Building events from records, the common firing sequence, and the per-frame selection.
#include "Scene/GameEvent.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Scene/Character.h"
#include "Scene/GroundQuad.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "media/MouseCursor.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"
#include "platform/window/ReplayConditions.h"
#include "story/GameUI.h"

// Cleared again, together with the last event-sound file name, by the kEventReset callback.
bool g_bSpecialScript = false;
std::function<bool(const std::string& name)> g_StartMiniGame;
// The "minigame" replay condition compares this hook's result with its argument; an empty hook
// makes the condition false.
std::function<std::string()> g_RunningMiniGame;

namespace {

const ResetRegistration kEventReset([] {
    g_bSpecialScript = false;
    GetEventSound().lastFile.clear();
});

// The leader counts as arrived at a stand point when its 3D distance from the point is 30 units or
// less.
constexpr float kArrivalDistance = 30.0f;
// Stand points farther than this on the ground plane (x and z) are walked to; closer ones only
// turn the leader to face the point's orientation.
constexpr float kWalkDistance = 3.0f;

int ParsePriority(const std::string& text) {
    int value = 0;
    const char* begin = text.data();
    // std::from_chars rejects a leading "+", so it is skipped here; "+3" parses as 3.
    if (!text.empty() && text[0] == '+') ++begin;
    // On failure from_chars leaves value untouched, so empty or non-numeric text gives priority 0.
    std::from_chars(begin, text.data() + text.size(), value);
    return value;
}

// Token `index` of the parameter cut at "_"; empty when there are fewer.
std::string Token(const std::vector<std::string>& tokens, size_t index) {
    return index < tokens.size() ? tokens[index] : std::string();
}

std::unique_ptr<CBaseEvent> MakeEventOfCode(int code) {
    switch (code) {
        case kEventTalk: return std::make_unique<CTalkEvent>();
        case kEventItem: return std::make_unique<CItemEvent>();
        case kEventClue: return std::make_unique<CClueEvent>();
        case kEventChangeModel: return std::make_unique<CChangeModel>();
        case kEventObjectShow: return std::make_unique<CObjectShow>();
        case kEventWalk: return std::make_unique<CWalkEvent>();
        case kEventTimer: return std::make_unique<CTimeEvent>();
        case kEventUseItem: return std::make_unique<CUseItemEvent>();
        case kEventChangeScene: return std::make_unique<CSceneChangeEvent>();
        case kEventChangeCamera: return std::make_unique<CCameraChangeEvent>();
        case kEventCursorShape: return std::make_unique<CCursorEvent>();
        case kEventInGame: return std::make_unique<CInGameEvent>();
        case kEventMiniGame: return std::make_unique<CMiniGameEvent>();
        case kEventChangeDefMotion: return std::make_unique<CChangeDefMotionEvent>();
        case kEventTravelMap: return std::make_unique<CTravelMapEvent>();
        case kEventPlayAudio: return std::make_unique<CAudioEvent>();
        // Any code without its own class, including 10 and 14, becomes an inert event.
        default: return std::make_unique<CInertEvent>();  // "showobject", "none"
    }
}

void SplitParameter(CBaseEvent& event, const std::string& param) {
    const std::vector<std::string> tokens = platform::Split(param, '_');
    // The casts are tried in the order written, and only the first match splits the parameter.
    if (auto* talk = dynamic_cast<CTalkEvent*>(&event)) {
        const size_t cut = param.find('_');
        talk->param = param.substr(0, cut);
        // A talk parameter is cut at its first "_" only: "Guard_Hello_There" gives param "Guard"
        // and target "Hello_There".
        talk->talkTarget = cut == std::string::npos ? std::string() : param.substr(cut + 1);
    } else if (auto* scene = dynamic_cast<CSceneChangeEvent*>(&event)) {
        scene->param = Token(tokens, 0);
        scene->cameraName = Token(tokens, 1);
        scene->startPoint = Token(tokens, 2);
    } else if (auto* camera = dynamic_cast<CCameraChangeEvent*>(&event)) {
        camera->param = Token(tokens, 0);
        camera->startPoint = Token(tokens, 1);
        const std::string third = platform::AsciiLower(Token(tokens, 2));
        // A third token of "fade" or "walk", compared lower-cased, is the transition. Otherwise it
        // names the follower's motion and the fourth token is the transition: "Cam2_Door_Run_Fade"
        // gives motion "Run" and transition "fade".
        if (third == "fade" || third == "walk") {
            camera->transition = third;
        } else {
            camera->followerMotion = Token(tokens, 2);
            camera->transition = platform::AsciiLower(Token(tokens, 3));
        }
    } else if (auto* script = dynamic_cast<CInGameEvent*>(&event)) {
        // An in-game event keeps the whole parameter text and also stores its first three tokens.
        script->param = param;
        script->scriptName = Token(tokens, 0);
        script->timeEntity = Token(tokens, 1);
        script->brother = Token(tokens, 2);
    } else {
        // Other types keep the parameter text unsplit.
        event.param = param;
    }
}

// The translation is read from the matrix's fourth row.
math::Vec3 PointOf(const math::Matrix& matrix) { return {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]}; }

const SpecPosInfo* FindStandPoint(const World& world, const std::string& name) {
    const SpecPosInfo* found = nullptr;
    for (const SpecPosInfo& position : world.positions) {
        // The search does not stop at the first match, so when names repeat, the last position
        // found wins.
        if (position.name == name) found = &position;
    }
    return found;
}

bool IsViewOrSceneChange(const CBaseEvent& event) {
    return event.typeCode == kEventChangeScene || event.typeCode == kEventChangeCamera;
}

// The per-world event store is created on first use.
SceneEvents& EventsOfWorld(World& world) {
    if (!world.events) world.events = std::make_shared<SceneEvents>();
    return *world.events;
}

PointerPosition AreaPoint(const CClickableArea& area) {
    if (!g_pCursor) return {};
    // Click areas test the last click position, while cursor-shape areas test the live pointer;
    // without a cursor, a default position is returned.
    return area.usesClickPoint ? g_pCursor->pointer.clickPosition : g_pCursor->pointer.position;
}

// An event that is already running skips the stand-point check.
bool ReadyOrRunning(CBaseEvent& event) { return event.running || ReadyToFire(event); }

}  // namespace

// ---- Building ----------------------------------------------------------------------------------

std::unique_ptr<CBaseEvent> CreateEvent(const std::string& type, const std::string& param, const std::string& name) {
    const std::optional<int> code = EventTypeOf(type);
    // Unknown types produce no event; EventOf stores that null result as well.
    if (!code) return nullptr;
    std::unique_ptr<CBaseEvent> event = MakeEventOfCode(*code);
    event->typeCode = *code;
    event->name = name;
    SplitParameter(*event, param);
    return event;
}

void SetOnce(CBaseEvent& event, const std::string& once, const std::string& priority) {
    // Only "once", in any letter case, makes an event fire a single time; any other text,
    // including empty text, leaves it repeatable.
    event.repeatable = platform::AsciiLower(once) != "once";
    event.priority = ParsePriority(priority);
}

// Every key other than "None" is added as a condition, result keys included, paired with the value
// at the same index, or an empty value if none exists. ::CheckConditions decides which of these it
// tests.
void AddConditions(CBaseEvent& event, const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "None") continue;
        event.conditions.push_back({keys[i], i < values.size() ? values[i] : std::string()});
    }
}

// A later key of the same kind overwrites an earlier one. The three audio keys share one file and
// mode, so the last audio key listed decides both.
void AddResults(CBaseEvent& event, const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string value = i < values.size() ? values[i] : std::string();
        const std::string& key = keys[i];
        if (key == "GetClue") {
            event.getClue = value;
        } else if (key == "GetItem") {
            event.getItem = value;
        } else if (key == "NextEvent") {
            event.nextEvent = value;
        } else if (key == "ShowText") {
            event.showText = value;
        } else if (key == "AudioBeforEvent" || key == "AudioAfterEvent" || key == "AudioWhenEvent") {
            event.audioFile = value;
            event.audioMode = key == "AudioBeforEvent" ? kAudioBeforeEvent
                              : key == "AudioAfterEvent" ? kAudioAfterEvent
                                                         : kAudioWhenEvent;
        }
    }
}

void SetStandPoint(CBaseEvent& event, const std::string& standPoint) { event.standPoint = standPoint; }

// The parameter is split by CreateEvent, and then the once flag, conditions, results and stand
// point are applied from the same record.
std::unique_ptr<CBaseEvent> BuildEvent(const EventRecord& record) {
    std::unique_ptr<CBaseEvent> event = CreateEvent(record.type, record.param, record.name);
    if (!event) return nullptr;
    const std::vector<std::string> keys(record.keys.begin(), record.keys.end());
    const std::vector<std::string> values(record.values.begin(), record.values.end());
    SetOnce(*event, record.once, record.priority);
    AddConditions(*event, keys, values);
    AddResults(*event, keys, values);
    SetStandPoint(*event, record.standPoint);
    return event;
}

// ---- The base event -------------------------------------------------------------------------------

bool CBaseEvent::CheckConditions() const { return ::CheckConditions(conditions, GetGameUI()); }

void CBaseEvent::Execute() { FireNormally(); }

// done is cleared only for repeatable events, so an event that fires once stays done after its
// area is released. audioStarted is cleared only by FinishEvent.
void CBaseEvent::Reset() {
    running = false;
    walkingToStand = false;
    skipWalk = false;
    if (repeatable) done = false;
}

void CBaseEvent::FireNormally() {
    // While the before-sound has just started or is still playing, nothing else happens. The event
    // stays pending on later frames, because its area remains hit and audioStarted is set.
    if (!PlayAudioBefore()) return;
    PlayAudioWhen();
    Action();
    // The click is cleared before results are granted and the next event fires, so the same click
    // cannot hit the area again.
    ClearPendingClick();
    FinishEvent();
}

namespace {
// "door" becomes "Sound\door.wav"; a name that already contains ".wav" only receives the prefix.
std::string SoundDataName(const std::string& file) {
    return "Sound\\" + (file.find(".wav") == std::string::npos ? file + ".wav" : file);
}
}  // namespace

// The first call starts the sound and reports "not yet". Later calls report true once playing()
// returns false, or immediately if no playing hook is set.
bool CBaseEvent::PlayAudioBefore() {
    if (audioFile.empty() || audioMode != kAudioBeforeEvent) return true;
    EventSound& sound = GetEventSound();
    if (!audioStarted) {
        if (sound.play) sound.play(SoundDataName(audioFile));
        audioStarted = true;
        return false;
    }
    return !(sound.playing && sound.playing());
}

void CBaseEvent::PlayAudioWhen() {
    EventSound& sound = GetEventSound();
    if (!audioFile.empty() && audioMode == kAudioWhenEvent && sound.play) sound.play(SoundDataName(audioFile));
}

void CBaseEvent::FinishEvent() {
    GameUI& ui = GetGameUI();
    if (!getClue.empty()) ui.GrantClues(getClue);
    if (!getItem.empty()) {
        // Items are separated by ";" and empty entries are skipped: "Key;;Map" grants Key and Map.
        for (const std::string& entry : platform::Split(getItem, ';')) {
            if (!entry.empty()) ui.GrantItems(entry, true);
        }
    }
    EventSound& sound = GetEventSound();
    if (audioMode == kAudioAfterEvent && !audioFile.empty() && sound.play) sound.play(SoundDataName(audioFile));
    audioStarted = false;
    // The follow-up event is fired by name, from inside this event's firing.
    if (!nextEvent.empty()) FireEventByName(nextEvent);
}

// ---- The scene's events ----------------------------------------------------------------------------

CBaseEvent* EventOf(World& world, const EventRecord* record) {
    // Events are cached by the record's address, so each record must stay at the same address for
    // as long as the world's event store lives.
    if (!record) return nullptr;
    auto& byRecord = EventsOfWorld(world).byRecord;
    auto found = byRecord.find(record);
    // The event is built on the first lookup; a failed build is cached as null and is not retried.
    if (found == byRecord.end()) found = byRecord.emplace(record, BuildEvent(*record)).first;
    return found->second.get();
}

CBaseEvent* EventOf(World& world, const CClickableArea& area) {
    return area.event ? EventOf(world, &*area.event) : nullptr;
}

// Only events that already exist or can be built are reset; areas whose record failed to parse are
// passed over.
void ResetViewEvents(World& world, const CameraScene& view) {
    for (const auto& area : view.clickAreas) {
        if (CBaseEvent* event = EventOf(world, *area)) event->Reset();
    }
}

// Only click-area events are searched, and every matching area whose conditions hold fires, not
// just the first.
void FireEventByName(const std::string& name) {
    if (!g_pWorld || name.empty()) return;
    World& world = *g_pWorld;
    // Firing can change the view (and with it the list): walk a copy.
    const std::vector<CClickableArea*> areas = world.clickAreas;
    // The copy guards the loop, and the check after each call stops it once firing has replaced
    // the world.
    for (CClickableArea* area : areas) {
        CBaseEvent* event = EventOf(world, *area);
        if (event && event->name == name && event->CheckConditions()) event->Execute();
        if (g_pWorld.get() != &world) return;
    }
}

bool ReadyToFire(CBaseEvent& event) {
    // With no world, no stand point by that name, or no leader, an event is ready at once.
    if (!g_pWorld) return true;
    const SpecPosInfo* stand = FindStandPoint(*g_pWorld, event.standPoint);
    Character* leader = GetLeader();
    if (!stand || !leader) return true;
    const math::Vec3 target = PointOf(stand->matrix);
    if (event.walkingToStand) {
        // While the leader walks toward the stand point, a left double-click skips the walk for
        // view and scene changes. The leader stops and the event fires at once.
        if (IsViewOrSceneChange(event) && g_pCursor && g_pCursor->pointer.leftDoubleClick) {
            event.skipWalk = true;
            Stop(*leader);
            return true;
        }
        // The leader must have stopped walking and used up its path. Arriving then also requires
        // being within kArrivalDistance; a leader that stops farther away keeps the event waiting.
        if (leader->walking || !leader->path.empty()) return false;
        return math::Length(leader->Position() - target) <= kArrivalDistance;
    }
    const math::Vec3 offset = target - leader->Position();
    // On the first call, the leader either starts walking or is set to turn to the stand point's
    // rotation, when Decompose succeeds. Either way, the event waits one frame at least.
    if (std::hypot(offset.x, offset.z) > kWalkDistance) {
        WalkTo(*leader, target, true);
    } else if (const auto parts = math::Decompose(stand->matrix)) {
        leader->finalFacing = parts->rotation;
        leader->turnPending = true;
    }
    event.walkingToStand = true;
    return false;
}

void DispatchEvents(std::vector<CBaseEvent*>& pending) {
    // Only events of the highest priority remain. For example, priorities 1, 3 and 3 leave both
    // priority-3 events, and each one that is ready executes in list order.
    int highest = -1;
    for (const CBaseEvent* event : pending) highest = std::max(highest, event->priority);
    std::erase_if(pending, [highest](const CBaseEvent* event) { return event->priority < highest; });
    for (CBaseEvent* event : pending) {
        if (!ReadyOrRunning(*event)) continue;
        event->Execute();
        // A view or scene change ends the dispatch, because the remaining events belong to the old
        // view.
        if (IsViewOrSceneChange(*event)) return;
    }
}

bool SelectAndDispatchEvents() {
    if (!g_pWorld) return false;
    World& world = *g_pWorld;
    std::vector<CBaseEvent*> pending;
    for (CClickableArea* area : world.clickAreas) {
        const PointerPosition point = AreaPoint(*area);
        // An x of -1 marks an unknown position, and it clears the area's hit mark.
        if (point.x == -1) area->hit = false;
        CBaseEvent* event = EventOf(world, *area);
        if (!event) continue;
        // An event waiting for its before-sound keeps its turn without asking its conditions again.
        if (area->hit && !event->done && (event->audioStarted || event->CheckConditions())) {
            // An area that is hit but already done is neither queued nor reset, so a one-time
            // event stays done.
            pending.push_back(event);
        } else if (!area->hit) {
            // Releasing an area resets its event's walk and running state, so the next hit starts
            // again from the stand-point check.
            event->Reset();
        }
    }
    // Event boards are queued only while their box is active, and they do not use the pending
    // before-sound shortcut.
    for (const auto& box : world.eventBoards) {
        CBaseEvent* event = box->active ? EventOf(world, box->boardEvent) : nullptr;
        if (event && !event->done && event->CheckConditions()) pending.push_back(event);
    }
    // The result is true when anything was pending, even if every event was still waiting for its
    // stand point.
    const bool any = !pending.empty();
    DispatchEvents(pending);
    return any;
}

void ClearPendingClick() {
    if (g_pCursor) g_pCursor->pointer.clickPosition = {};
}

// Even-odd test: a ray from the point toward +x flips the inside flag at each edge it crosses. The
// y-side test short-circuits, so edges of equal y never reach the division. An empty polygon never
// enters the loop and gives false.
bool PolygonContains(const std::vector<math::Vec2>& polygon, math::Vec2 point) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const math::Vec2& a = polygon[i];
        const math::Vec2& b = polygon[j];
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

const CBaseEvent* HoverEvent(World& world, math::Vec2 point) {
    const CBaseEvent* best = nullptr;
    for (const CClickableArea* area : world.clickAreas) {
        const CBaseEvent* event = EventOf(world, *area);
        // Areas of type none, events that are done, and areas the point lies outside of never
        // offer a hover label.
        if (!event || event->typeCode == kEventNone || event->done || !PolygonContains(area->points, point)) continue;
        if (!event->CheckConditions()) continue;
        // The comparison is strict, so between equal priorities the earlier area in the list wins.
        if (!best || event->priority > best->priority) best = event;
    }
    return best;
}

// ---- The mouse handler's steps ---------------------------------------------------------------------

namespace {
math::Vec2 AsPoint(const PointerPosition& position) {
    return {static_cast<float>(position.x), static_cast<float>(position.y)};
}
}  // namespace

bool ClickOnAreas(PointerState& pointer) {
    if (!g_pWorld) return false;
    bool hit = false;
    for (const CClickableArea* area : g_pWorld->clickAreas) {
        if (!PolygonContains(area->points, AsPoint(pointer.position))) continue;
        // A click inside any area stores the pointer position as the click position that the area
        // checks read later.
        pointer.clickPosition = pointer.position;
        hit = true;
    }
    return hit;
}

void UpdateAreaMarks(PointerState& pointer) {
    if (!g_pWorld) return;
    World& world = *g_pWorld;
    // The hover label is cleared when the pointer position is unknown or no event qualifies.
    const CBaseEvent* hover = pointer.position.Known() ? HoverEvent(world, AsPoint(pointer.position)) : nullptr;
    GetGameUI().hud.SetHoverLabel(hover ? hover->showText : std::string());
    for (CClickableArea* area : world.clickAreas) {
        const PointerPosition& point = area->usesClickPoint ? pointer.clickPosition : pointer.position;
        const bool inside = point.Known() && PolygonContains(area->points, AsPoint(point));
        // A click on an area ends whatever the steered characters were doing.
        if (area->usesClickPoint && inside && !area->hit) StopControlled();
        // An area's hit mark follows the click position or the live pointer each call.
        // StopControlled runs only on the change from not hit to hit.
        area->hit = inside;
    }
}

void RegisterEventReplayConditions(window::ConditionRegistry& registry) {
    registry.Register("minigame", [](const std::vector<std::string>& arguments) -> window::BoundCondition {
        // The condition accepts exactly one argument; any other count returns an error text in
        // place of a check.
        if (arguments.size() != 1) return {{}, "minigame takes one mini-game name"};
        return {[name = arguments[0]] { return g_RunningMiniGame && g_RunningMiniGame() == name; }, {}};
    });
}

// What each event type does when it fires.
#include <charconv>
#include <cstdlib>

#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/GameEvent.h"
#include "Scene/GroundPick.h"
#include "Scene/GroundQuad.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "logic/Script.h"
#include "logic/Timer.h"
#include "media/Animation2D.h"
#include "media/AudioPlay.h"
#include "media/Fade.h"
#include "platform/gfx/Device.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "story/Dialogue.h"
#include "story/GameUI.h"
#include "ui/AniButton.h"

namespace {

// Both halves of a fade change of view take 500 ms.
constexpr int kViewFadeOutMs = 500;
constexpr int kViewFadeInMs = 500;
constexpr const char* kStartPointMessage = "Check SP_NAME with .F or .L,,.L represent Leader, .F represent follower";

// The event a "timer" parameter ("delay;target") names; empty without the ";".
std::string TargetOf(const std::string& timerParam) {
    // For example, "5000;Next" gives "Next".
    const size_t cut = timerParam.find(';');
    return cut == std::string::npos ? std::string() : timerParam.substr(cut + 1);
}

uint32_t ParseUnsigned(std::string_view text) {
    uint32_t value = 0;
    // Leading digits are read, so "12abc" gives 12. Text with no leading digit, a sign, a leading
    // space or a value out of range leaves 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// ".wav" anywhere in the name counts, and the test is case-sensitive. "door" becomes "door.wav".
std::string WithWav(const std::string& file) { return file.find(".wav") == std::string::npos ? file + ".wav" : file; }

// Points "x,y;x,y;..." (both characters separate) projected onto the first ground holding them.
std::vector<math::Vec3> ScreenPointsToGround(const std::string& text) {
    std::vector<float> numbers;
    std::string current;
    // The added ';' flushes the last number. Blank pieces are skipped, so "10,20;;30,40" gives
    // four numbers.
    for (char c : text + ";") {
        if (c == ',' || c == ';') {
            if (!platform::TrimSpaces(current).empty()) numbers.push_back(std::strtof(current.c_str(), nullptr));
            current.clear();
        } else {
            current += c;
        }
    }
    std::vector<math::Vec3> path;
    // Numbers are read in x,y pairs, and an odd last number is dropped.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
        // A pair becomes the first ground hit whose point lies inside that ground's area. A pair
        // hitting no ground is dropped, so the path can end up shorter or empty. g_pWorld must be
        // set.
        for (const auto& ground : g_pWorld->grounds) {
            const auto point = PickGroundPoint(numbers[i], numbers[i + 1], *ground);
            if (point && ContainsPoint(MakeCubic(*ground), point->x, point->z)) {
                path.push_back(*point);
                break;
            }
        }
    }
    return path;
}

// The start point of the current scene whose name, without its last two characters, is
// `name` and whose suffix is `suffix` (".L" or ".F").
const SpecPosInfo* FindViewStartPoint(const std::string& name, std::string_view suffix) {
    for (const SpecPosInfo& point : g_pWorld->startPoints) {
        // Names shorter than two characters are skipped. "Door.L" has stem "Door" and suffix ".L".
        if (point.name.size() < 2) continue;
        const std::string stem = point.name.substr(0, point.name.size() - 2);
        if (stem == name && std::string_view(point.name).substr(point.name.size() - 2) == suffix) return &point;
    }
    return nullptr;
}

void ReportUnmarkedStartPoints(const std::string& name) {
    for (const SpecPosInfo& point : g_pWorld->startPoints) {
        if (point.name.size() < 2 || point.name.substr(0, point.name.size() - 2) != name) continue;
        const std::string suffix = point.name.substr(point.name.size() - 2);
        // The message shows once for each point with this stem whose suffix is neither ".L" nor
        // ".F".
        if (suffix != ".L" && suffix != ".F") platform::ShowMessage(kStartPointMessage);
    }
}

void ReloadModel(const std::string& role, const std::string& file) {
    Character* character = FindCharacter(role);
    // The change needs a character that already has a model. Otherwise it only warns.
    if (!character || !character->model) {
        platform::LogWarning("changemodel: no character \"" + role + "\" to load " + file + " into");
        return;
    }
    ChangeCharacterModel(*character, file);
}

std::unique_ptr<CAudioPlay>& EventChannel() {
    // The channel is made on first use. The reset registration below destroys it, and the next
    // sound makes it again.
    static std::unique_ptr<CAudioPlay> channel;
    return channel;
}

const ResetRegistration kEventChannelReset([] { EventChannel().reset(); });

}  // namespace

EventSound& GetEventSound() {
    static EventSound sound{
        [](const std::string& dataName) {
            std::unique_ptr<CAudioPlay>& channel = EventChannel();
            // The channel is created and initialized once, not on every sound.
            if (!channel) {
                channel = std::make_unique<CAudioPlay>();
                channel->Initialize();
            }
            const auto path = DataPath(dataName);
            // The player returns false when the data path is missing or the load fails. The volume
            // is read from g_SoundVolume on each play.
            if (!path || !channel->Load(path->string())) return false;
            channel->SetVolume(g_SoundVolume);
            return channel->Play();
        },
        [] { return EventChannel() && EventChannel()->IsPlaying(); },
        {}};
    return sound;
}

// ---- Talk ------------------------------------------------------------------------------------------

void CTalkEvent::Execute() {
    // When PlayAudioBefore returns false, nothing runs and the pending click is kept.
    if (!PlayAudioBefore()) return;
    PlayAudioWhen();
    // The leader stops and plays its default motion before the conversation starts.
    if (Character* leader = GetLeader()) {
        Stop(*leader);
        PlayMotion(*leader, leader->defaultMotion, true, true, true);
    }
    StartConversation({param, talkTarget, getClue, getItem, nextEvent}, done);
    // A repeatable talk is never marked done here.
    if (!repeatable) done = true;
    audioStarted = false;
    ClearPendingClick();
}

// ---- Items, clues, models --------------------------------------------------------------------------

void CItemEvent::Action() {
    for (const std::string& entry : platform::Split(param, ';')) {
        // Empty entries between separators are skipped.
        if (!entry.empty()) GetGameUI().GrantItems(entry, true);
    }
}

void CClueEvent::Action() { GetGameUI().GrantClues(param); }

void CChangeModel::Action() {
    const std::vector<std::string> tokens = platform::Split(param, ';');
    // Fewer than two tokens only warns. Tokens after the second are ignored.
    if (tokens.size() < 2) {
        platform::LogWarning("changemodel event " + name + ": the parameter \"" + param + "\" is not model;file");
        return;
    }
    ReloadModel(tokens[0], tokens[1]);
}

void CObjectShow::Action() {
    const std::vector<std::string> tokens = platform::Split(param, ';');
    // At least four tokens are needed: the role, the node, an unread third token, and the
    // visibility. Visibility is "true" in any letter case; anything else hides the node.
    Character* character = tokens.size() >= 4 ? FindCharacter(tokens[0]) : nullptr;
    if (!character || !character->model) {
        platform::LogWarning("objectshow event " + name + ": no model for \"" + param + "\"");
        return;
    }
    character->model->SetNodeVisible(tokens[1], platform::AsciiLower(tokens[3]) == "true");
}

// ---- Walking ---------------------------------------------------------------------------------------

void CWalkEvent::Execute() {
    if (!PlayAudioBefore()) return;
    PlayAudioWhen();
    // The path is built on the first run that has a world and is kept after that. Without a world
    // the build is retried next time.
    if (!pathBuilt && g_pWorld) {
        path = ScreenPointsToGround(param);
        pathBuilt = true;
    }
    // An empty walker means the leader walks.
    Character* character = walker.empty() ? GetLeader() : FindCharacter(walker);
    // An empty path, for example one where every point missed the ground, starts no walk.
    if (character && !path.empty()) WalkWaypoints(*character, path);
    audioStarted = false;
    ClearPendingClick();
}

// ---- Timers, items in the hand -----------------------------------------------------------------------

void CTimeEvent::Action() { logic::StartTimer(name, ParseUnsigned(param.substr(0, param.find(';'))), TargetOf(param)); }

// The first timer event of that name among the clickable areas gives the target. No world or no
// match gives an empty string.
std::string TimerTargetInScene(const std::string& timerName) {
    if (!g_pWorld) return {};
    for (CClickableArea* area : g_pWorld->clickAreas) {
        const CBaseEvent* event = EventOf(*g_pWorld, *area);
        if (event && event->typeCode == kEventTimer && event->name == timerName) return TargetOf(event->param);
    }
    return {};
}

bool CUseItemEvent::CheckConditions() const {
    if (!CBaseEvent::CheckConditions()) return false;
    const GameUI& ui = GetGameUI();
    if (!ui.HandHoldsItem()) return false;
    // The parameter lists the acceptable items, separated by ';'. Holding any one of them is
    // enough.
    for (const std::string& item : platform::Split(param, ';')) {
        if (item == ui.HandItem.name) return true;
    }
    return false;
}

void CUseItemEvent::Action() {
    GameUI& ui = GetGameUI();
    ui.ReturnHandItem();
    ui.RefreshInventory();
}

// ---- Scene and view changes ----------------------------------------------------------------------------

void CSceneChangeEvent::Execute() {
    if (!PlayAudioBefore()) return;
    PlayAudioWhen();
    // The change is only requested here. The next event is left pending in g_PendingEventName.
    RequestSceneChange(param, cameraName, startPoint);
    GameUI& ui = GetGameUI();
    if (!getClue.empty()) ui.GrantClues(getClue);
    if (!getItem.empty()) ui.GrantItems(getItem, true);
    g_PendingEventName = nextEvent;
    audioStarted = false;
    ClearPendingClick();
}

void CCameraChangeEvent::Execute() {
    // Audio and the transition flags are set up only on the first call. Later calls keep polling
    // the transition until it is over.
    if (!running) {
        if (!PlayAudioBefore()) return;
        PlayAudioWhen();
        running = true;
        fadeStarted_ = false;
        walkStarted_ = false;
    }
    if (!TransitionOver()) return;
    ArriveInView();
    ClearPendingClick();
    FinishEvent();
    if (repeatable) {
        done = true;
    } else {
        running = false;
    }
}

bool CCameraChangeEvent::TransitionOver() {
    // The first call starts the fade-out and returns false. Later calls return true once the
    // fade-out has finished.
    if (transition == "fade") {
        if (!fadeStarted_) {
            GetFade().FadeOut(kViewFadeOutMs);
            fadeStarted_ = true;
            return false;
        }
        return GetFade().FadeState() == kFadeOutFinished;
    }
    // A double click that cut the walk to the stand point short cuts this walk too.
    if (transition == "walk" && !skipWalk) {
        Character* leader = GetLeader();
        if (!walkStarted_) {
            walkStarted_ = true;
            const SpecPosInfo* point = g_pWorld ? FindViewStartPoint(startPoint, ".L") : nullptr;
            if (!point) {
                platform::ShowMessage("Start Pos In Next Camera not find");
                // A missing start point still changes the view, just without the walk.
                return true;
            }
            // The point's translation row gives the walking target.
            if (leader) WalkTo(*leader, {point->matrix.m[3][0], point->matrix.m[3][1], point->matrix.m[3][2]}, true);
            return false;
        }
        // The walk is over when the leader has stopped with no path left, or when there is no
        // leader.
        return !leader || (!leader->walking && leader->path.empty());
    }
    // Any other transition, or a skipped walk, changes the view at once.
    return true;
}

void CCameraChangeEvent::ArriveInView() {
    if (!g_pWorld) return;
    ChangeCamera(*g_pWorld, param);
    ReportUnmarkedStartPoints(startPoint);
    Character* leader = GetLeader();
    Character* follower = GetFollower();
    // The leader goes to the ".L" point and the follower to the ".F" point, each only when that
    // point exists.
    if (const SpecPosInfo* point = FindViewStartPoint(startPoint, ".L"); point && leader) PlaceAt(*leader, point->matrix);
    if (follower) {
        if (const SpecPosInfo* point = FindViewStartPoint(startPoint, ".F")) PlaceAt(*follower, point->matrix);
        if (!followerMotion.empty()) PlayMotion(*follower, followerMotion, false, true, true);
    }
    // The fade-in starts only after the camera change and the placements.
    if (transition == "fade") GetFade().FadeIn(kViewFadeInMs);
}

// ---- Cursor, scripts, mini-games, motions, travel map, sounds --------------------------------------------

void CCursorEvent::Action() {
    const uint32_t shape = ParseUnsigned(param);
    int animation = -1;
    // Shapes 1 and 3 to 7 keep their own index, and 10 maps to 8. Any other shape changes nothing.
    if (shape == 1 || (shape >= 3 && shape <= 7)) animation = static_cast<int>(shape);
    if (shape == 10) animation = 8;
    CDXUTAniButton* pointer = GetGameUI().hud.Pointer();
    if (animation >= 0 && pointer && pointer->Animation) PlayOnlyAnimation(*pointer->Animation, animation);
}

void CInGameEvent::Execute() {
    if (!brother.empty()) {
        const Character* leader = GetLeader();
        // A brother restriction means only that leader can run the event. For anyone else the
        // click is cleared and nothing happens.
        if (!leader || leader->Name() != brother) {
            ClearPendingClick();
            return;
        }
    }
    if (!PlayAudioBefore()) return;
    PlayAudioWhen();
    // The flag is set before the start check and is not cleared here.
    if (name.find("special") != std::string::npos) g_bSpecialScript = true;
    // While the hud is busy no script starts and started stays false, so a later run tries again.
    if (!started && !GetGameUI().hud.Busy()) {
        g_GameStage = Game_Script;
        // The stage switches to Game_Script even when loading fails. The message appears only when
        // the script loaded but its first step did not activate.
        if (logic::LoadScript(scriptName) && !logic::ActivateStep(timeEntity, 0, true)) {
            platform::ShowMessage("TimeEntity is empty");
        }
        started = true;
    }
    ClearPendingClick();
    FinishEvent();
}

void CInGameEvent::Reset() {
    CBaseEvent::Reset();
    // Clearing started lets the script start again on the next run.
    started = false;
}

void CMiniGameEvent::Action() {
    if (!g_StartMiniGame) {
        platform::LogWarning("minigame event " + name + ": the mini-game system is missing; \"" + param +
                             "\" cannot start");
        return;
    }
    g_StartMiniGame(param);
}

void CChangeDefMotionEvent::Action() {
    std::vector<std::string> items;
    for (const std::string& piece : platform::Split(param, ';')) {
        // "A-walk;B-run" flattens to A, walk, B, run and is read in pairs. An extra dash shifts
        // the pairing: "A-walk-x;B-run" pairs (A,walk) and (x,B).
        for (std::string& item : platform::Split(piece, '-')) items.push_back(std::move(item));
    }
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        Character* character = FindCharacter(items[i]);
        if (!character) {
            platform::LogWarning("changedefmotion event " + name + ": no character \"" + items[i] + "\"");
            continue;
        }
        // The motion is stored even without a model. It plays at once only when the character is
        // not moving.
        character->defaultMotion = items[i + 1];
        if (!character->model) continue;
        character->model->SetDefaultMotion(items[i + 1]);
        if (!IsMoving(*character)) character->model->PlayDefaultMotion();
    }
}

void CTravelMapEvent::Execute() {
    // The travel map is enabled once; later runs only clear the click.
    if (!enabled_) {
        enabled_ = true;
        GetGameUI().hud.EnableTravelMap();
    }
    ClearPendingClick();
}

void CAudioEvent::Action() {
    EventSound& sound = GetEventSound();
    const std::string dataName = "Sound\\" + WithWav(param);
    // A different file always plays. The same file plays again only when nothing is playing.
    // lastFile is updated even if the play fails.
    if ((dataName != sound.lastFile || !(sound.playing && sound.playing())) && sound.play) {
        sound.lastFile = dataName;
        sound.play(dataName);
    }
}

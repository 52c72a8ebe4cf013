/*
 * Carries out the commands of in-game script steps. RunScriptFrame calls StartCommand once when a
 * step starts and CheckCommand on each later frame until it returns Complete or SceneLoadFailed;
 * the step's `state` carries progress between checks (a fade phase, a dialogue phase, or a sound's
 * id). Commands in NextFrameCommands do all their work at the start and are Complete on their
 * first check, while scene and camera changes, dialogue, audio, movies, moves, motions, animations
 * and fades are polled against what they started. Playing sounds and the music-volume list are
 * file-level state that ResetScriptCommands empties.
 */
#include "logic/ScriptCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "Scene/Camera.h"
#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "Scene/WorldFile.h"
#include "app/state/GameState.h"
#include "logic/FollowUps.h"
#include "logic/PartVisibility.h"
#include "media/Animation2D.h"
#include "media/AudioPlay.h"
#include "media/Fade.h"
#include "media/Movie.h"
#include "media/Music.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "platform/window/Framework.h"
#include "story/Dialogue.h"
#include "story/GameUI.h"
#include "story/PlainTable.h"

namespace logic {

namespace {

// Passed straight to FadeOut and FadeIn as milliseconds.
constexpr int kSceneFadeOutMs = 500;
// In fade units, converted the way FadeUnitsToMs does it: 300 / 100 gives a 3 ms fade in after
// ChangeSceneF.
constexpr int kSceneFadeInUnits = 300;
constexpr const char* kMusicVolumeSoundsFile = "GameLoader\\MusicVolumeSounds.txt";

// The sounds "PlayAudio" steps play, by the step's `state`.
std::map<int, std::unique_ptr<CAudioPlay>> g_ScriptSounds;
// Ids start at 1, so a step whose sound failed to load keeps state 0, which is never a key, and
// CheckPlayAudio ends it at once.
int g_NextSoundId = 1;
// Stays empty until the first PlaysAtMusicVolume call; resetting it makes the next call read the
// file again.
std::optional<std::vector<std::string>> g_MusicVolumeSounds;

// Text that does not read gives 0.
float ToFloat(const std::string& text) { return std::strtof(text.c_str(), nullptr); }
// Leading digits are read, so "12abc" gives 12; text that does not read gives 0.
int ToInt(const std::string& text) {
    int value = 0;
    const std::string_view trimmed = platform::TrimSpaces(text);
    std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return value;
}

// Fade lengths in scripts are fade units (hundredths of a millisecond).
int FadeUnitsToMs(const std::string& units) { return std::max(1, ToInt(units) / 100); }

// The message is followed by the role's name; the caller still has to check for null.
Character* RoleOrMessage(const std::string& name, const std::string& message) {
    Character* character = FindCharacter(name);
    if (!character) platform::ShowMessage(message + name);
    return character;
}

// A person record follows what scripts do to characters other than the brothers.
PersonInfo* NpcRecord(const std::string& role) { return IsBrother(role) ? nullptr : FindPerson(role); }

// A motion step ends once the model is back on its default motion. A missing role or a character
// without a model also counts as done, so the step cannot wait forever.
bool MotionIsDefaultAgain(const std::string& role) {
    const Character* character = FindCharacter(role);
    if (!character) {
        platform::ShowMessage("error in PlayMotion/Ex:can not find " + role);
        return true;
    }
    return !character->model || character->model->CurrentMotionName() == character->model->DefaultMotion();
}

// `second` picks the foreground set, else the background set. A negative or too large index gives
// null, and the animation steps then start nothing and end on their first check.
Animation2D* SceneAnimation(bool second, const std::string& index) {
    if (!g_pWorld) return nullptr;
    AnimationSet* set = second ? g_pWorld->foregroundAnis : g_pWorld->backgroundAnis;
    const int at = ToInt(index);
    if (!set || at < 0 || at >= set->count()) return nullptr;
    return &set->animations[static_cast<size_t>(at)];
}

// ---- Starting ----------------------------------------------------------------------------------

void StartMove(const TimeEntity& step) {
    // Both lookups happen before the return, so a missing point and a missing role each get their
    // own message.
    const ScriptPoint* point = FindScriptPoint(step.arg2);
    if (!point) platform::ShowMessage("can not find the point:" + step.arg2);
    Character* character = RoleOrMessage(step.arg1, "error in Move : can not find the role");
    if (!character || !point) return;
    // The run flag cell: any non-zero number makes the character run.
    character->running = ToInt(step.arg3) != 0;
    WalkTo(*character, point->position, true);
    // The facing is set after the walk begins; turnPending keeps the Move step running until the
    // final turn is done.
    character->finalFacing = point->rotation;
    character->turnPending = true;
    if (!IsBrother(step.arg1)) {
        PersonInfo* person = NpcRecord(step.arg1);
        if (!person) {
            platform::ShowMessage("npc can not find:" + step.arg1);
        } else {
            // The person record takes the destination at once, while the character is still
            // walking there.
            person->position = point->position;
        }
    }
}

// A factor that would stop the motion (or run it backwards) would keep the step from ever
// ending: it plays at its own rate instead.
float SpeedFactor(const TimeEntity& step) {
    // ToFloat gives 0 for text that does not read, so "abc", "0" or "-2" all fall back to the
    // factor 1.
    const float factor = ToFloat(step.arg2);
    if (std::isfinite(factor) && factor > 0.0f) return factor;
    platform::LogWarning("PlayMotionEx " + step.name + ": the speed \"" + step.arg2 +
                         "\" is not a positive number; the motion plays at its own rate");
    return 1.0f;
}

void StartPlayMotion(const TimeEntity& step, bool withSpeed) {
    // PlayMotionEx cells are role, motion, speed, which ArgumentColumns stores in arg1, arg3 and
    // arg2.
    const std::string& motion = withSpeed ? step.arg3 : step.arg2;
    Character* character = RoleOrMessage(
        step.arg1, withSpeed ? "error in PlayMotionEx : can not find the role" : "error in PlayMotion : can not find the role");
    if (!character) return;
    PlayMotion(*character, motion, false, true, true);
    // The rate is scaled after PlayMotion so that it applies to the motion just started.
    if (withSpeed && character->model) character->model->ScaleCurrentRate(SpeedFactor(step));
}

void StartChangePosEx(const TimeEntity& step) {
    Character* character = RoleOrMessage(step.arg2, "error in ChangePosEx: can not find the role");
    if (!character) return;
    // The y cell sits in arg1 because of the column order role, x, y, z.
    const math::Vec3 position{ToFloat(step.arg3), ToFloat(step.arg1), ToFloat(step.arg4)};
    const math::Quat rotation{ToFloat(step.arg6), ToFloat(step.arg7), ToFloat(step.arg8), ToFloat(step.arg9)};
    // Stopping first keeps a walk in progress from carrying the character away from the new spot.
    Stop(*character);
    character->SetPosition(position);
    character->SetRotation(rotation);
    character->sceneName = step.arg5;
    // The brothers have no person record and get no message; any other role without a record does.
    if (PersonInfo* person = NpcRecord(step.arg2)) {
        person->position = position;
        person->orientation = rotation;
        person->scene = step.arg5;
    } else if (!IsBrother(step.arg2)) {
        platform::ShowMessage("can not find " + step.arg2);
    }
}

void StartSetPos(const TimeEntity& step) {
    const ScriptPoint* point = FindScriptPoint(step.arg2);
    Character* character = FindCharacter(step.arg1);
    // A missing point ends the command with a message; a missing role ends it silently.
    if (!point) {
        platform::ShowMessage("error in SetPos :can not find the point " + step.arg2);
        return;
    }
    if (!character) return;
    Stop(*character);
    character->SetPosition(point->position);
    character->SetRotation(point->rotation);
    // Without a world loaded, the character's scene and view names stay as they were.
    if (g_pWorld) {
        character->sceneName = g_pWorld->name;
        character->viewName = g_pWorld->cameraName;
    }
}

void StartDialogue(TimeEntity& step) {
    // Resetting the state makes CheckDialogue begin at its stopping phase.
    step.state = 0;
    // With "NULL" on either side nobody turns: the line is said now, and the step only waits for
    // the conversation to end.
    if (step.arg1 == "NULL" || step.arg3 == "NULL") SayLine(step.arg2);
}

void StartChangeRole(const TimeEntity& step) {
    // The first "role" row whose name matches the command's name is used.
    for (const FollowUp& rule : GameFollowUps()) {
        if (rule.kind != "role" || rule.name != step.arg2) continue;
        const char* brothers[] = {kFirstBrother, kSecondBrother};
        // The first value is the first brother's model and the second the second brother's; a row
        // with one value changes only the first brother.
        for (size_t i = 0; i < 2 && i < rule.values.size(); ++i) {
            if (Character* character = FindCharacter(brothers[i])) ChangeCharacterModel(*character, rule.values[i]);
        }
        return;
    }
    // Reached only when no "role" row has that name.
    platform::ShowMessage("ChangeRole name failed");
}

void StartPlayAudio(TimeEntity& step) {
    auto sound = std::make_unique<CAudioPlay>();
    sound->Initialize();
    const auto path = DataPath("Sound\\SoundEffect\\" + step.arg2);
    // On failure the step's state stays 0, so its first check ends it.
    if (!path || !sound->Load(path->string())) {
        platform::ShowMessage("error in PlayAudio");
        return;
    }
    sound->SetVolume(PlaysAtMusicVolume(step.arg2) ? MusicChannelVolume() : g_SoundVolume);
    sound->Play();
    // The id ties the step to its sound; the map owns the sound until CheckPlayAudio sees it stop.
    step.state = g_NextSoundId++;
    g_ScriptSounds[step.state] = std::move(sound);
}

void StartChangeItem(const TimeEntity& step) {
    GameUI& ui = GetGameUI();
    const story::ItemRow* replacement = story::FindByName(ui.Tables().items, step.arg2);
    // Only the first held cell with that name is replaced.
    auto held = std::ranges::find_if(ui.InventoryCells, [&](const story::ItemRow& row) { return row.name == step.arg1; });
    // When the held item or its replacement is not found, a warning is logged and the inventory
    // stays as it is.
    if (!replacement || held == ui.InventoryCells.end()) {
        platform::LogWarning("ChangeItem: " + step.arg1 + " is not held or " + step.arg2 + " is no item");
        return;
    }
    *held = *replacement;
    ui.RefreshInventory();
}

void StartChangeMotion(const TimeEntity& step) {
    Character* character = RoleOrMessage(step.arg1, "error in ChangeMotion : can not find the role");
    if (!character) return;
    // The default motion is set on the character, on its model (and played at once), and on an
    // NPC's person record.
    character->defaultMotion = step.arg2;
    if (character->model) {
        character->model->SetDefaultMotion(step.arg2);
        character->model->PlayDefaultMotion();
    }
    if (PersonInfo* person = NpcRecord(step.arg1)) person->defaultMotion = step.arg2;
}

void StartChangeCtrl(const TimeEntity& step) {
    // "All" joins the brothers and a brother's name separates that brother; any other value does
    // nothing.
    if (step.arg2 == "All") {
        JoinTeam(kFirstBrother, kSecondBrother, false);
    } else if (step.arg2 == kFirstBrother || step.arg2 == kSecondBrother) {
        Separate(step.arg2, false);
    }
}

void StartPlayMovie(const TimeEntity& step) {
    if (!g_pFramework || !g_pDevice) {
        platform::LogWarning("PlayMovie " + step.arg2 + ": there is no window to play it in");
        return;
    }
    // CheckCommand ends a PlayMovie step once g_pMovie is null.
    g_pMovie = OpenMovie({*g_pDevice, g_pFramework->PresentMutex(), g_DataDir, {}}, step.arg2);
}

// ---- Scene changes -----------------------------------------------------------------------------

// The scene of the step loaded in place of the current one, at its camera; the characters keep
// their scene and view names. False when the script world or the scene fails.
bool ReloadSceneForScript(const TimeEntity& step) {
    // The script world is read first, so if it fails the current world is left untouched.
    if (!ReadScriptWorld(step.arg3)) return false;
    // The old world is deleted before the new scene is loaded.
    DeleteWorld(g_pWorld);
    auto world = std::make_unique<World>();
    if (!LoadScene(*world, step.arg1)) {
        DeleteWorld(world);
        return false;
    }
    // The camera is chosen on the new world before it becomes the global one.
    ChangeCamera(*world, step.arg2);
    g_pWorld = std::move(world);
    // The characters are placed on the new world's grounds, then the recorded SetObj settings are
    // applied again to their models.
    SetupCharactersForScene(g_pWorld->grounds);
    ApplyPartVisibility();
    return true;
}

// Trace for ChangeScene: the first check moves to state 1, and the second reloads and completes.
// For ChangeSceneF the first check starts a 500 ms fade out, later checks wait for it and then
// reload and fade in, and state 2 waits for the fade in to finish.
CommandProgress CheckChangeScene(TimeEntity& step, bool withFades) {
    CFade& fade = GetFade();
    switch (step.state) {
        case 0:
            if (withFades) fade.FadeOut(kSceneFadeOutMs);
            step.state = 1;
            return CommandProgress::Running;
        case 1:
            if (withFades && fade.FadeState() != kFadeOutFinished) return CommandProgress::Running;
            // Without fades, the chapter banner is chosen before the reload and the step completes
            // in the same check.
            if (!withFades) ChooseChapterBanner();
            if (!ReloadSceneForScript(step)) return CommandProgress::SceneLoadFailed;
            if (!withFades) return CommandProgress::Complete;
            fade.FadeIn(std::max(1, kSceneFadeInUnits / 100));
            step.state = 2;
            return CommandProgress::Running;
        default: return fade.FadeState() == kFadeInFinished ? CommandProgress::Complete : CommandProgress::Running;
    }
}

// The screen fades out for 500 ms, the camera changes while it is dark, and it fades back in for
// 500 ms.
CommandProgress CheckChangeCameraF(TimeEntity& step) {
    CFade& fade = GetFade();
    switch (step.state) {
        case 0:
            fade.FadeOut(kSceneFadeOutMs);
            step.state = 1;
            return CommandProgress::Running;
        case 1:
            if (fade.FadeState() != kFadeOutFinished) return CommandProgress::Running;
            if (g_pWorld) ChangeCamera(*g_pWorld, step.arg2);
            fade.FadeIn(kSceneFadeOutMs);
            step.state = 2;
            return CommandProgress::Running;
        default: return fade.FadeState() == kFadeInFinished ? CommandProgress::Complete : CommandProgress::Running;
    }
}

CommandProgress CheckDialogue(TimeEntity& step) {
    if (step.arg1 == "NULL" || step.arg3 == "NULL") {
        return IsConversationRunning() ? CommandProgress::Running : CommandProgress::Complete;
    }
    Character* first = FindCharacter(step.arg1);
    Character* second = FindCharacter(step.arg3);
    switch (step.state) {
        case 0:
            if (first) Stop(*first);
            step.state = 1;
            return CommandProgress::Running;
        case 1: {
            bool facing = true;
            // If either role is missing, `facing` stays true and the line is said on the next
            // check.
            if (first && second) {
                // Each TurnTowards call comes first in its expression, so both characters turn on
                // every frame, even after one of them already faces the other.
                facing = TurnTowards(*first, second->Position() - first->Position());
                facing = TurnTowards(*second, first->Position() - second->Position()) && facing;
            }
            if (facing) step.state = 2;
            return CommandProgress::Running;
        }
        case 2:
            SayLine(step.arg2);
            step.state = 3;
            return CommandProgress::Running;
        default: return IsConversationRunning() ? CommandProgress::Running : CommandProgress::Complete;
    }
}

CommandProgress CheckPlayAudio(const TimeEntity& step) {
    auto found = g_ScriptSounds.find(step.state);
    // No sound under this id means it never loaded, so the step ends.
    if (found == g_ScriptSounds.end()) return CommandProgress::Complete;
    if (found->second->IsPlaying()) return CommandProgress::Running;
    // Erasing destroys the finished sound.
    g_ScriptSounds.erase(found);
    return CommandProgress::Complete;
}

CommandProgress Done(bool complete) { return complete ? CommandProgress::Complete : CommandProgress::Running; }

// Commands that start something and are over on the next frame.
const std::map<std::string, void (*)(TimeEntity&), std::less<>>& NextFrameCommands() {
    static const std::map<std::string, void (*)(TimeEntity&), std::less<>> commands{
        {"ChangeCamera", [](TimeEntity& s) { if (g_pWorld) ChangeCamera(*g_pWorld, s.arg2); }},
        {"ChangePosEx", [](TimeEntity& s) { StartChangePosEx(s); }},
        {"SetPos", [](TimeEntity& s) { StartSetPos(s); }},
        {"ChangeRole", [](TimeEntity& s) { StartChangeRole(s); }},
        {"SetObj",
         [](TimeEntity& s) {
             // The record is kept even when the role is missing now; ApplyPartVisibility applies
             // it once that character exists.
             if (!FindCharacter(s.arg2)) platform::ShowMessage("error in SetObj,can not find role");
             // SetObj cells are role, part, group, flag (arg2, arg3, arg4, arg1), giving a record
             // in field order.
             SetPartVisibility({s.arg2, s.arg3, s.arg4, s.arg1});
         }},
        {"Item", [](TimeEntity& s) { GetGameUI().GrantItems(s.arg2, true); }},
        {"Clue", [](TimeEntity& s) { GetGameUI().GrantClues(s.arg2); }},
        {"ChangeCtrl", [](TimeEntity& s) { StartChangeCtrl(s); }},
        {"ChangePos",
         [](TimeEntity& s) {
             Character* character = RoleOrMessage(s.arg1, "error in ChangePos : can not find the role");
             if (character) {
                 // ChangePos cells are role, scene, camera (arg1, arg3, arg2); only the names
                 // change and nobody moves.
                 character->sceneName = s.arg3;
                 character->viewName = s.arg2;
             }
             if (PersonInfo* person = NpcRecord(s.arg1)) {
                 person->scene = s.arg3;
                 person->camera = s.arg2;
             }
         }},
        {"FadeBGMusic", [](TimeEntity& s) { StartMusicRamp(ToFloat(s.arg1), ToFloat(s.arg2)); }},
        {"MoveSpeed",
         [](TimeEntity& s) {
             Character* character = RoleOrMessage(s.arg1, "error in MoveSpeed : can not find the role");
             if (!character) return;
             // MoveSpeed cells are role, flag, speed. The run speed is always set, and the walk
             // rate only when the flag is 0.
             character->runSpeed = ToFloat(s.arg2);
             if (ToInt(s.arg3) == 0) SetWalkRate(*character, ToFloat(s.arg2));
         }},
        {"SetFade", [](TimeEntity& s) { GetFade().FadeOut(FadeUnitsToMs(s.arg2)); }},
        {"ChangeItem", [](TimeEntity& s) { StartChangeItem(s); }},
        {"ChangeMotion", [](TimeEntity& s) { StartChangeMotion(s); }},
        {"PlayBGMusic",
         [](TimeEntity& s) {
             // SwitchMusic's failure is shown as a message and the step still ends on its next
             // check.
             if (!SwitchMusic(s.arg2)) platform::ShowMessage("error in PlayBGMusic:Media file " + s.arg2 + " not find");
         }},
        {"StopBGMusic", [](TimeEntity&) { if (g_pAudio0) g_pAudio0->Stop(); }},
    };
    return commands;
}

}  // namespace

void StartCommand(TimeEntity& step) {
    const std::string& c = step.command;
    // This table is checked first, so a name in it never reaches the chain below.
    if (auto found = NextFrameCommands().find(c); found != NextFrameCommands().end()) {
        found->second(step);
    } else if (c == "Move") {
        StartMove(step);
    } else if (c == "PlayMotion" || c == "PlayMotionEx") {
        StartPlayMotion(step, c == "PlayMotionEx");
    } else if (c == "Dialogue") {
        StartDialogue(step);
    } else if (c == "PlayMovie") {
        StartPlayMovie(step);
    } else if (c == "PlayAudio") {
        StartPlayAudio(step);
    } else if (c == "PlayAnimation" || c == "PlayAnimationEx") {
        if (Animation2D* animation = SceneAnimation(c == "PlayAnimationEx", step.arg2)) StartAnimation(*animation);
    } else if (c == "FadeIn") {
        GetFade().FadeIn(FadeUnitsToMs(step.arg2));
    } else if (c == "FadeOut") {
        // Any other command starts nothing; CheckCommand reports it and ends it.
        GetFade().FadeOut(FadeUnitsToMs(step.arg2));
    }
}

CommandProgress CheckCommand(TimeEntity& step) {
    const std::string& c = step.command;
    // The count lets an unknown command be logged only on its first check.
    ++step.checks;
    if (NextFrameCommands().contains(c)) return CommandProgress::Complete;
    if (c == "ChangeSceneF" || c == "ChangeScene") return CheckChangeScene(step, c == "ChangeSceneF");
    if (c == "ChangeCameraF") return CheckChangeCameraF(step);
    if (c == "PlayMovie") return Done(!g_pMovie);
    if (c == "PlayAudio") return CheckPlayAudio(step);
    if (c == "Move") {
        const Character* character = FindCharacter(step.arg1);
        // A Move ends when the character is gone, or has stopped with an empty path and no turn
        // pending.
        return Done(!character || (!IsMoving(*character) && character->path.empty() && !character->turnPending));
    }
    if (c == "PlayMotion" || c == "PlayMotionEx") return Done(MotionIsDefaultAgain(step.arg1));
    if (c == "Dialogue") return CheckDialogue(step);
    if (c == "PlayAnimation" || c == "PlayAnimationEx") {
        const Animation2D* animation = SceneAnimation(c == "PlayAnimationEx", step.arg2);
        return Done(!animation || !animation->playing);
    }
    if (c == "FadeIn") return Done(GetFade().FadeState() == kFadeInFinished);
    if (c == "FadeOut") return Done(GetFade().FadeState() == kFadeOutFinished);
    if (step.checks == 1) {
        platform::LogError("script " + g_Script.name + ", step " + step.name + ": the command \"" + c +
                           "\" is unknown; the step ends");
    }
    return CommandProgress::Complete;
}

void ResetScriptCommands() {
    // Clearing the map destroys the sounds of any steps still playing.
    g_ScriptSounds.clear();
    g_MusicVolumeSounds.reset();
}

bool PlaysAtMusicVolume(const std::string& fileName) {
    if (!g_MusicVolumeSounds) {
        // The list is created before the read, so a missing or unreadable file gives an empty list
        // that is not read again until a reset.
        g_MusicVolumeSounds.emplace();
        if (const auto path = DataPath(kMusicVolumeSoundsFile)) {
            if (const auto table = story::ReadPlainTable(*path, {})) {
                for (size_t row = 0; row < table->RowCount(); ++row) {
                    // Rows with a blank first cell are skipped.
                    if (!table->Cell(row, 0).empty()) g_MusicVolumeSounds->emplace_back(table->Cell(row, 0));
                }
            }
        }
    }
    // The whole file name is compared, without regard to case.
    return std::ranges::any_of(*g_MusicVolumeSounds,
                               [&](const std::string& name) { return platform::EqualsIgnoreCase(name, fileName); });
}

}  // namespace logic

/*
 * Owns the global character set and who in it leads and follows. CreateCharacter makes the set on
 * first use, and a registered reset destroys it. The lookups return the first match in set order
 * and null when there is no set. The control calls change the controlled and follower flags and
 * the team flag; TakeControl and the same-view JoinTeam also move the game to the leader's scene
 * or view. On entering a scene, SetupCharactersForScene gives each character its grounds, and the
 * two placing calls match start point names to brothers by their ".L" and ".F" suffixes.
 */
#include "Scene/Character.h"

#include <algorithm>

#include "Scene/Camera.h"
#include "Scene/PersonList.h"
#include "Scene/SceneLoading.h"
#include "Scene/Team.h"
#include "Scene/World.h"
#include "app/state/GameState.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "render/D3DModel.h"

std::unique_ptr<RoleSet> g_pRoles;

namespace {

// Destroying the set destroys every Character, and each one's destructor releases its model.
const ResetRegistration kRolesReset([] { g_pRoles.reset(); });

constexpr const char* kStartPointNameMessage =
    "Check SP_NAME with .F or .L,,.L represent Leader, .F represent follower";

bool Holds(const std::string& text, std::string_view piece) { return text.find(piece) != std::string::npos; }

template <class Test>
Character* FindFirst(Test test) {
    if (!g_pRoles) return nullptr;
    for (const auto& character : g_pRoles->characters) {
        if (test(*character)) return character.get();
    }
    return nullptr;
}

void ForEachCharacter(const auto& action) {
    if (!g_pRoles) return;
    for (const auto& character : g_pRoles->characters) action(*character);
}

bool TeamMode() { return g_pRoles && g_pRoles->team; }

}  // namespace

bool IsBrother(std::string_view name) { return name == kFirstBrother || name == kSecondBrother; }

Character* CreateCharacter(std::unique_ptr<D3DMODEL> model) {
    if (!g_pRoles) g_pRoles = std::make_unique<RoleSet>();
    auto character = std::make_unique<Character>(std::move(model));
    // Without a person record, sceneName keeps its "NULL" default.
    if (const PersonInfo* person = FindPerson(character->Name())) character->sceneName = person->scene;
    return g_pRoles->characters.emplace_back(std::move(character)).get();
}

Character* FindCharacter(std::string_view name) {
    return FindFirst([name](const Character& c) { return c.Name() == name; });
}

Character* GetLeader() {
    return FindFirst([](const Character& c) { return c.controlled; });
}

Character* GetFollower() {
    return FindFirst([](const Character& c) { return c.follower; });
}

const char* GetOtherBrother() {
    const Character* first = FindCharacter(kFirstBrother);
    // Returns "Rowan" whenever Rowan is missing or not leading; for example, with Tobin leading
    // the answer is "Rowan".
    return first && first->controlled ? kSecondBrother : kFirstBrother;
}

void DeleteActCharacters() {
    if (!g_pRoles) return;
    auto& characters = g_pRoles->characters;
    // Nobody may keep following someone who is about to go.
    for (const auto& character : characters) {
        // Links to departing characters are cleared before the erase, so no follower is left
        // holding a pointer to a destroyed Character.
        if (character->followTarget && !IsBrother(character->followTarget->Name())) character->followTarget = nullptr;
    }
    std::erase_if(characters, [](const std::unique_ptr<Character>& c) { return !IsBrother(c->Name()); });
}

void Stop(Character& character) {
    character.path.clear();
    character.followStartDistance = 0;
    character.turnPending = false;
    character.walking = false;
    // The model may still be measuring a step this frame; nothing is left for it to walk.
    character.remainingDistance = 0;
}

void StopControlled() {
    ForEachCharacter([](Character& c) {
        if (c.controlled) Stop(c);
    });
}

// ---- Control ----------------------------------------------------------------------------------

void SetControlled(std::string_view name) {
    // Every character whose name matches becomes controlled and all others lose control, so an
    // unknown name leaves nobody controlled; only the newly controlled lose the follower flag.
    ForEachCharacter([name](Character& c) {
        c.controlled = c.Name() == name;
        if (c.controlled) c.follower = false;
    });
}

void TakeControl(std::string_view name) {
    SetControlled(name);
    Character* character = FindCharacter(name);
    // Control has already changed even when the character or world is missing; only the move of
    // the game is skipped.
    if (!character || !g_pWorld) return;
    // "NULL" means no recorded place. A different scene takes precedence over a different view,
    // and that scene change is requested with no start point.
    if (character->sceneName != "NULL" && character->sceneName != g_pWorld->name) {
        RequestSceneChange(character->sceneName, character->viewName, "");
        g_bRestoreFromSave = false;
    } else if (character->viewName != "NULL" && character->viewName != g_pWorld->cameraName) {
        ChangeCamera(*g_pWorld, character->viewName);
    }
}

void SetFollower(std::string_view followerName, std::string_view leaderName) {
    Character* follower = FindCharacter(followerName);
    if (!follower) return;
    follower->controlled = false;
    follower->follower = true;
    // followTarget becomes null when the leader's name is unknown, while the follower flag is
    // still set.
    follower->followTarget = FindCharacter(leaderName);
}

void SetIdle(std::string_view name) {
    // The chained assignment clears both flags.
    if (Character* character = FindCharacter(name)) character->controlled = character->follower = false;
}

int JoinTeam(std::string_view leader, std::string_view follower, bool sameViewOnly) {
    if (sameViewOnly) {
        const Character* a = FindCharacter(leader);
        const Character* b = FindCharacter(follower);
        // Both must exist and share the same scene and view, or nothing changes and 0 is returned.
        if (!a || !b || a->sceneName != b->sceneName || a->viewName != b->viewName) return 0;
        // Only this branch moves the game to the leader's scene or view; the other branch only
        // switches control.
        TakeControl(leader);
    } else {
        SetControlled(leader);
    }
    SetFollower(follower, leader);
    if (g_pRoles) g_pRoles->team = true;
    return 1;
}

void Separate(std::string_view name, bool followBrothersScene) {
    if (g_pRoles) g_pRoles->team = false;
    if (followBrothersScene) {
        TakeControl(name);
    } else {
        SetControlled(name);
    }
    // The other brother is idled; for a name that is not "Rowan", including Tobin or an NPC, Rowan
    // is the one idled.
    SetIdle(name == kFirstBrother ? kSecondBrother : kFirstBrother);
}

// ---- Entering a scene -------------------------------------------------------------------------

namespace {

bool AreaApplies(const AreaRectangle& box, const std::string& role) {
    // Exclusion wins over every tag, and a tag of "All" admits any role that is not excluded.
    if (std::ranges::find(box.excludedRoles, role) != box.excludedRoles.end()) return false;
    return std::ranges::any_of(box.tags, [&role](const std::string& tag) { return tag == role || tag == "All"; });
}

}  // namespace

void SetupCharactersForScene(const std::vector<std::unique_ptr<AreaRectangle>>& grounds) {
    // Lists are cleared first so grounds from an earlier scene never accumulate.
    ForEachCharacter([](Character& c) { c.usableGrounds.clear(); });
    for (const auto& box : grounds) {
        ForEachCharacter([&box](Character& c) {
            if (AreaApplies(*box, c.Name())) c.usableGrounds.push_back(box.get());
        });
    }
}

void PlaceAt(Character& character, const math::Matrix& matrix) {
    // When the matrix cannot be decomposed, only its translation row is used and the rotation is
    // kept.
    if (const auto parts = math::Decompose(matrix)) {
        character.SetRotation(parts->rotation);
        character.SetPosition(parts->translation);
    } else {
        character.SetPosition({matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]});
    }
}

void PlaceAtStartPoint(const World& world, const std::string& startPoint) {
    if (startPoint.empty()) return;
    for (const SpecPosInfo& point : world.startPoints) {
        const size_t length = platform::CodepointCount(point.name);
        // Counting in codepoints cuts non-ASCII names correctly: "Door.L" becomes "Door" and
        // matches a startPoint of "Door". Names shorter than two codepoints are skipped.
        if (length < 2 || platform::FirstCodepoints(point.name, length - 2) != startPoint) continue;
        Character* placed = nullptr;
        // In team mode a matching point without ".F" or ".L" shows the naming message and places
        // nobody.
        if (TeamMode()) {
            if (Holds(point.name, ".F")) {
                placed = FindCharacter(kSecondBrother);
            } else if (Holds(point.name, ".L")) {
                placed = FindCharacter(kFirstBrother);
            } else {
                platform::ShowMessage(kStartPointNameMessage);
                continue;
            }
        } else if (Character* leader = GetLeader()) {
            const bool leaderIsFirst = leader->Name() == kFirstBrother;
            // In single mode only the leader is placed. For example, with Tobin leading, "Door.F"
            // places him and "Door.L" is passed over.
            if ((Holds(point.name, ".L") && leaderIsFirst) || (Holds(point.name, ".F") && !leaderIsFirst)) placed = leader;
        }
        if (!placed) continue;
        PlaceAt(*placed, point.matrix);
        // Stopping after placing keeps an old path from carrying him away from the start point.
        Stop(*placed);
    }
    // This runs once after all points, even when no point matched.
    SeparateBrothersIfClose();
}

void PlaceAtLoadStartPoints(const World& world, const std::string& startPoint) {
    Character* leader = GetLeader();
    Character* follower = GetFollower();
    for (const SpecPosInfo& point : world.startPoints) {
        // A containment test, so a startPoint of "Door" also matches "Door2.L".
        if (!Holds(point.name, startPoint)) continue;
        Character* placed = nullptr;
        // The suffix is checked before the mode, so a point without a suffix is reported in both
        // modes.
        if (!Holds(point.name, ".F") && !Holds(point.name, ".L")) {
            platform::ShowMessage(kStartPointNameMessage);
            continue;
        }
        if (TeamMode()) {
            placed = Holds(point.name, ".F") ? follower : leader;
        } else if (Holds(point.name, ".F")) {
            // In single mode ".L" points are passed over and the leader goes to ".F"; unlike
            // PlaceAtStartPoint, nobody is stopped here.
            placed = leader;
        }
        if (placed) PlaceAt(*placed, point.matrix);
    }
}

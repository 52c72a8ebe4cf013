// The team's walking rules. The leader never walks through anyone: an NPC ahead of him stops
// them both, the idle brother ahead steps aside while the leader waits, and the follower makes
// way around whoever he walks into. The follower keeps a loose distance and pauses now and then.
#include "Scene/Team.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>

#include "Scene/Character.h"
#include "Scene/RoutePlanner.h"
#include "Scene/WalkingArea.h"
#include "app/state/GameState.h"
#include "platform/math/Matrix.h"
#include "platform/sys/Log.h"

namespace {

// Others closer than this are handled as in the way. From kClearDistance on, their stepAside is
// cleared, and in between nothing changes, so a character making way keeps its flag while still
// near.
constexpr float kMakeWayDistance = 70.0f;
constexpr float kClearDistance = 87.5f;
constexpr float kShortestLookAhead = 3.0f;
// FindWayOut steps the other this far minus the distance between them: 119 - 50 = 69 units when
// they stand 50 apart.
constexpr float kStepAsideReach = 119.0f;
// StepAsideOnRing steps kNearRing for turns up to 4 pi/8 and kFarRing for wider ones;
// StepAsideAround always steps kFarRing.
constexpr float kNearRing = 52.5f;
constexpr float kFarRing = 87.5f;
constexpr int kRingSteps = 8;
constexpr float kRingAngle = std::numbers::pi_v<float> / 8;
// Compared with DotXZ(offset, dir), the other's distance ahead along the heading in world units,
// since offset is not normalised.
constexpr float kStraightAhead = 0.8f;

constexpr float kFollowDistance = 150.0f;
// From farther than kFarBehind the follower walks even while pausing, and a walk begun from there
// ends with a pause once he is within kCaughtUp.
constexpr float kFarBehind = 300.0f;
constexpr float kCaughtUp = 100.0f;
constexpr float kLeaderUnderWay = 0.5f;
constexpr float kPauseAfterWalk = 1.0f;

constexpr float kPushRadius = 40.0f;
constexpr float kPushDistance = 50.0f;

// The direction of the last accepted step aside: the idle brother never steps back the way
// he came.
struct StepAsideMemory {
    math::Vec3 moveDir;
    bool moveDirInUse = false;
};
// Shared by every StepAside call; it is cleared by ResetStepAsideMemory, which also runs through
// the reset registration below.
StepAsideMemory g_StepAsideMemory;
std::function<void()> g_BothStoppedListener;

const ResetRegistration kStepAsideReset([] { ResetStepAsideMemory(); });

float DotXZ(const math::Vec3& a, const math::Vec3& b) { return a.x * b.x + a.z * b.z; }

math::Vec3 FlatUnit(const math::Vec3& v) { return math::Normalize(math::Vec3{v.x, 0, v.z}); }

math::Vec3 TurnedAboutUp(const math::Vec3& v, float angle) { return math::TransformNormal(v, math::RotationY(angle)); }

// 3, 4 or 5 seconds.
float FollowPause() { return static_cast<float>(3 + std::rand() % 3); }

// Where the character is heading: its next path point when that is not right at its feet,
// else where it faces.
math::Vec3 HeadingOf(const Character& character) {
    if (!character.path.empty()) {
        const math::Vec3 toNext = character.path.front() - character.Position();
        if (math::Length(toNext) >= kShortestLookAhead) return math::Normalize(toNext);
    }
    return Facing(character);
}

// The character's step of this frame does not happen: back to where it was drawn, and nothing
// left for the walk motion's feet to carry it.
void HoldBack(Character& character) {
    character.SetPosition(LastDrawnPosition(character));
    character.remainingDistance = 0;
}

void HoldBackAndStop(Character& character) {
    HoldBack(character);
    Stop(character);
}

// A zero direction is refused before any path search. A failed try still changes the character,
// because StepAsideTo has already set walking, stepAside and turnPending and handed its path to
// FindPath.
bool TryStepAside(Character& character, const math::Vec3& direction, float length) {
    if (math::LengthSq(direction) == 0.0f) return false;
    return StepAsideTo(character, character.Position() + direction * length);
}

// The first direction of a ring around `base` that `accept` (direction, i) takes: turned by
// +i pi/8, then -i pi/8, for i = 0 to 7.
template <class Accept>
std::optional<math::Vec3> FirstOnRing(const math::Vec3& base, Accept accept) {
    // Tries at most 15 directions: straight, then ±pi/8 up to ±7 pi/8, stopping at the first
    // accepted one; straight back (pi) is never tried.
    for (int i = 0; i < kRingSteps; ++i) {
        for (const float sign : {1.0f, -1.0f}) {
            const math::Vec3 direction = TurnedAboutUp(base, sign * static_cast<float>(i) * kRingAngle);
            if (accept(direction, i)) return direction;
            if (i == 0) break;  // no turn either way: one try
        }
    }
    return std::nullopt;
}

// The ring around the other's facing, nearest turns first; the chosen direction or nothing.
std::optional<math::Vec3> StepAsideOnRing(Character& other) {
    const auto chosen = FirstOnRing(Facing(other), [&other](const math::Vec3& direction, int i) {
        return TryStepAside(other, direction, i < 5 ? kNearRing : kFarRing);
    });
    if (chosen) platform::LogDebug("Use MoveDir!");
    return chosen;
}

// The other character (a brother) tries the ways out of the mover's line; the chosen one.
std::optional<math::Vec3> FindWayOut(Character& other, const math::Vec3& dir, const math::Vec3& offset,
                                     const math::Vec3& along) {
    // p is normal to the heading and the offset, or up when the other stands on the heading's
    // line. Since (a × b) × a is b's part across a, side2 points from the mover's line toward the
    // other's side, away points from along to the other, and side is the heading's part across w,
    // all flattened to the ground.
    math::Vec3 p = math::Cross(dir, offset);
    if (math::Length(p) < 0.001f) p = {0, 1, 0};
    const math::Vec3 w = other.Position() - along;
    math::Vec3 wd = math::Cross(w, dir);
    if (math::Length(wd) < 0.001f) wd = {0, 1, 0};
    const math::Vec3 side2 = FlatUnit(math::Cross(p, dir));
    const math::Vec3 away = FlatUnit(w);
    const math::Vec3 side = FlatUnit(math::Cross(wd, w));

    // k is the reach left after the distance e; kt truncates e first, so e = 50.7 gives k = 68.3
    // and kt = 69.
    const float e = math::Length(offset);
    const float k = kStepAsideReach - e;
    const float kt = kStepAsideReach - std::trunc(e);
    struct Try {
        math::Vec3 direction;
        float length;
    };
    // Order of tries: when straight ahead, across w and then away; otherwise away and then across.
    // side2 is second either way, then forward along dir, and last the ring.
    const bool straightAhead = DotXZ(offset, dir) > kStraightAhead;
    const Try tries[] = {
        straightAhead ? Try{side, kt} : Try{away, k},
        {side2, k},
        straightAhead ? Try{away, k} : Try{side, kt},
        {dir, k},
    };
    for (const Try& attempt : tries) {
        if (TryStepAside(other, attempt.direction, attempt.length)) return attempt.direction;
    }
    return StepAsideOnRing(other);
}

// For each other character in the leader's scene: at 87.5 or more, or while the leader stands, its
// stepAside is cleared; from 70 on, nothing happens; closer, StepAside decides. kBothStop tells
// the listener and undoes both steps; kOtherMakesWay holds only the leader back this frame.
void LeaderCollisions(Character& leader) {
    for (const auto& owned : g_pRoles->characters) {
        Character& other = *owned;
        if (other.Name() == leader.Name() || other.sceneName != leader.sceneName) continue;
        const float distance = math::Length(other.Position() - leader.Position());
        if (distance >= kClearDistance || !IsMoving(leader)) {
            other.stepAside = 0;
            continue;
        }
        if (distance >= kMakeWayDistance) continue;
        switch (StepAside(leader, other)) {
            case kBothStop:
                if (g_BothStoppedListener) g_BothStoppedListener();
                HoldBackAndStop(leader);
                HoldBackAndStop(other);
                break;
            case kOtherMakesWay: HoldBack(leader); break;
            default: break;
        }
    }
}

void StopWithIdleMotion(Character& character) {
    HoldBackAndStop(character);
    PlayMotion(character, character.defaultMotion, true, true, true);
}

// The follower makes way himself inside StepAsideAround, so only a both-stop needs handling here,
// and that also ends the summons. The other brother is skipped unless this one was summoned.
void FollowerCollisions(Character& brother) {
    for (const auto& owned : g_pRoles->characters) {
        Character& other = *owned;
        if (&other == &brother) continue;
        if (IsBrother(other.Name()) && !brother.summoned) continue;
        if (other.sceneName != brother.sceneName) continue;
        const float distance = math::Length(other.Position() - brother.Position());
        if (distance >= kClearDistance || !IsMoving(brother)) {
            other.stepAside = 0;
            continue;
        }
        if (distance >= kMakeWayDistance) continue;
        if (StepAsideAround(brother, other) == kBothStop) {
            StopWithIdleMotion(brother);
            StopWithIdleMotion(other);
            brother.summoned = false;
        }
    }
}

}  // namespace

void ResetStepAsideMemory() { g_StepAsideMemory = {}; }

std::function<void()> SetBothStoppedListener(std::function<void()> listener) {
    return std::exchange(g_BothStoppedListener, std::move(listener));
}

// The leader's summoned flag is cleared on every pass; the other brother's stays until his path is
// empty. The leader's collisions run before the follower's.
void TeamPass() {
    if (!g_pRoles) return;
    if (Character* leader = GetLeader()) {
        leader->summoned = false;
        LeaderCollisions(*leader);
    }
    Character* brother = FindCharacter(GetOtherBrother());
    if (!brother) return;
    if (brother->path.empty()) brother->summoned = false;
    FollowerCollisions(*brother);
}

// Checked in order each frame. A walk begun beyond 300 ends with a 3-5 s pause within 100. A walk
// lasting longer than 5, 6 or 7 s, drawn anew each frame, ends with a 1 s pause. Then, beyond 150,
// he sets off if rested and the leader has moved over 0.5 s, or at once beyond 300. Within 150, a
// moving follower stops and pauses. A stop above can be followed by a new walk in the same frame
// when the leader is beyond 300.
void FollowStep(Character& follower) {
    if (g_GameStage == Game_Script || !follower.followTarget) return;
    const Character& leader = *follower.followTarget;
    const float distance = math::Length(leader.Position() - follower.Position());
    if (follower.followStartDistance > kFarBehind && distance < kCaughtUp) {
        Stop(follower);
        follower.pauseTimer = FollowPause();
    }
    if (follower.movingTime > static_cast<float>(5 + std::rand() % 3)) {
        Stop(follower);
        follower.pauseTimer = kPauseAfterWalk;
    }
    if (distance > kFollowDistance) {
        if ((follower.pauseTimer <= 0 && leader.movingTime > kLeaderUnderWay) || distance > kFarBehind) {
            WalkTo(follower, leader.Position(), true);
            follower.followStartDistance = distance;
            follower.footDriven = true;
            follower.running = false;
        }
    } else if (IsMoving(follower)) {
        Stop(follower);
        follower.pauseTimer = FollowPause();
    }
}

bool StepAsideTo(Character& character, const math::Vec3& point) {
    // destination is kept only when FindPath found a path. stepAside is 1 while making way, and
    // StepAside treats any non-zero value as the other already moving aside.
    character.walking = FindPath(character.Position(), point, character.path, true, true, character.Name());
    character.turnPending = false;
    character.stepAside = character.walking ? 1 : 0;
    if (character.walking) character.destination = point;
    return character.walking;
}

// A non-brother, or anyone while the mover is summoned, stops both only when ahead. For a brother:
// behind gives no conflict, no crossing stops both, and one already stepping aside needs nothing
// new. Otherwise a way out counts only if it is not against the last one (dot ≥ 0); else the
// memory and his stepAside are cleared and both stop.
int StepAside(Character& mover, Character& other) {
    const math::Vec3 dir = HeadingOf(mover);
    const math::Vec3 offset = other.Position() - mover.Position();
    const float ahead = DotXZ(offset, dir);
    // Someone behind the mover is not in his way; without this a leader who stops close to a
    // standing NPC could never walk away from it.
    if (!IsBrother(other.Name()) || mover.summoned) return ahead > 0 ? kBothStop : kNoConflict;
    if (ahead < 0) return kNoConflict;
    const auto crossing =
        PerpendicularIntersectPoint(mover.Position(), mover.Position() + dir, other.Position(), kMakeWayDistance);
    if (!crossing) return kBothStop;
    if (other.stepAside != 0) return kOtherMakesWay;

    const std::optional<math::Vec3> chosen = FindWayOut(other, dir, offset, crossing->ahead);
    StepAsideMemory& memory = g_StepAsideMemory;
    if (chosen && (!memory.moveDirInUse || math::Dot(*chosen, memory.moveDir) >= 0)) {
        memory.moveDir = *chosen;
        memory.moveDirInUse = true;
        return kOtherMakesWay;
    }
    other.stepAside = 0;
    memory.moveDirInUse = false;
    return kBothStop;
}

// w runs flat from the leader to the other. Of its two right-angle turns, the one not along the
// leader's heading is the ring's base, and every try moves the walker 87.5 units. A found way
// returns kNoConflict because he already walks it. Without a leader, the walker's own position and
// heading are used.
int StepAsideAround(Character& walker, Character& other) {
    if (DotXZ(other.Position() - walker.Position(), HeadingOf(walker)) < 0) return kNoConflict;
    const Character* leader = GetLeader();
    const math::Vec3 leaderPosition = leader ? leader->Position() : walker.Position();
    const math::Vec3 leaderDir = leader ? HeadingOf(*leader) : HeadingOf(walker);
    const math::Vec3 w = FlatUnit(other.Position() - leaderPosition);
    const float quarter = std::numbers::pi_v<float> / 2;
    math::Vec3 s = TurnedAboutUp(w, quarter);
    if (math::Dot(s, leaderDir) > 0) s = TurnedAboutUp(w, -quarter);
    const auto chosen = FirstOnRing(s, [&walker](const math::Vec3& direction, int) {
        return TryStepAside(walker, direction, kFarRing);
    });
    if (!chosen) return kBothStop;
    platform::LogDebug("Another MoveDir!");
    return kNoConflict;
}

// Both brothers must exist, share a scene and stand under 70 apart. The leader is the mover and
// the result is not used; leader != other keeps a character from being paired with itself.
void SeparateBrothersIfClose() {
    const Character* rowan = FindCharacter(kFirstBrother);
    const Character* tobin = FindCharacter(kSecondBrother);
    if (!rowan || !tobin || rowan->sceneName != tobin->sceneName) return;
    if (math::Length(rowan->Position() - tobin->Position()) >= kMakeWayDistance) return;
    Character* leader = GetLeader();
    Character* other = FindCharacter(GetOtherBrother());
    if (leader && other && leader != other) StepAside(*leader, *other);
}

// Only x changes. With the leader at x 100, a character at 110 moves to 160 and one at 100 moves
// to 50, since equal x pushes toward negative x.
void PushAwayFromLeader() {
    const Character* leader = GetLeader();
    if (!leader || !g_pRoles) return;
    for (const auto& character : g_pRoles->characters) {
        if (character.get() == leader) continue;
        const math::Vec3 position = character->Position();
        if (math::Length(position - leader->Position()) >= kPushRadius) continue;
        const float push = leader->Position().x < position.x ? kPushDistance : -kPushDistance;
        character->SetPosition({position.x + push, position.y, position.z});
    }
}

// Returns 0 when either one is not found. Mode 2 summons the character to walk to the other and
// gives 4 if WalkTo fails, with summoned left set. Mode 1 copies the other's spot and rotation,
// then pushes everyone near the leader away. Otherwise the result is 1.
int BringCharacter(std::string_view name, std::string_view otherName, int mode) {
    Character* character = FindCharacter(name);
    const Character* other = FindCharacter(otherName);
    if (!character || !other) return 0;
    if (mode == 2) {
        character->summoned = true;
        if (!WalkTo(*character, other->Position(), false)) return 4;
    } else if (mode == 1) {
        character->SetPosition(other->Position());
        character->SetRotation(other->Rotation());
        PushAwayFromLeader();
    }
    return 1;
}

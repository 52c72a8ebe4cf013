// A character's frame: turning toward the next path point, then stepping to it, either by the
// planted foot of the walk motion (the model reports the foot's travel) or at the run speed;
// the motion that goes with each movement state; walks and turns asked for by the player,
// the follow logic, events and scripts.
#include <algorithm>
#include <cmath>
#include <utility>

#include "Scene/Character.h"
#include "Scene/GroundQuad.h"
#include "Scene/PersonList.h"
#include "Scene/RoutePlanner.h"
#include "Scene/Team.h"
#include "Scene/WalkingArea.h"
#include "Scene/World.h"
#include "logic/Condition.h"
#include "media/AudioPlay.h"
#include "platform/math/Matrix.h"
#include "platform/sys/Clock.h"

namespace {

constexpr math::Vec3 kForward{0, 0, -1};
constexpr math::Vec3 kUp{0, 1, 0};
// A path point closer than this is counted as reached.
constexpr float kArrivalDistance = 0.1f;
// A walk shorter than this many units is refused by WalkTo.
constexpr float kShortestWalk = 3.0f;
// A brother already under way keeps walking while he turns toward a point this far ahead.
constexpr float kTurnWhileWalkingDistance = 30.0f;
// Units a second that a brother keeps moving along his facing while he turns.
constexpr float kTurnWhileWalkingSpeed = 50.0f;
// About 5.2 degrees each frame, whatever the frame time.
constexpr float kTurnInPlaceStep = 0.09f;  // radians a frame
// A cosine: facings within about 16 degrees of the wanted direction count as reached.
constexpr float kFacingReached = 0.96f;
constexpr size_t kMostLipMotionBytes = 100;

math::Vec3 Horizontal(const math::Vec3& v) { return {v.x, 0, v.z}; }

float Clamp1(float value) { return std::clamp(value, -1.0f, 1.0f); }

// Clamping keeps rounding just past ±1 from turning acos into NaN.
float AngleBetween(const math::Vec3& a, const math::Vec3& b) { return std::acos(Clamp1(math::Dot(a, b))); }

// Written as a negation so that a NaN angle counts as not further and finishes the turn at once.
bool NotFurtherThan(float a, float b) { return !(a > b); }

// The arrival rule: reached points are dropped; true when the path has run out.
bool DropReachedPoints(Character& character) {
    auto& path = character.path;
    // Several close points can be dropped in one frame.
    while (!path.empty() && math::Length(path.front() - character.Position()) < kArrivalDistance) {
        path.erase(path.begin());
    }
    return path.empty();
}

int PathEnded(Character& character) {
    character.walking = false;
    character.model->footTracking = false;
    character.remainingDistance = 0;
    // Foot tracking stops together with the walk; a pending final facing turns the state into
    // turning instead of idle.
    return character.turnPending ? kMoveTurning : kMoveIdle;
}

bool OnUsableGround(const Character& character) {
    const math::Vec3 position = character.Position();
    return std::ranges::any_of(character.usableGrounds, [&position](const AreaRectangle* box) {
        // Only x and z are tested, so height never keeps a character off a ground.
        return ContainsPoint(MakeCubic(*box), position.x, position.z);
    });
}

// The orientation that faces the next path point; the current one when the point lies
// straight above or below.
math::Quat RotationToward(const Character& character, const math::Vec3& point) {
    const math::Vec3 flat = Horizontal(point - character.Position());
    // A point straight above or below has no horizontal direction, so the current rotation is
    // kept.
    if (math::Length(flat) < 1e-4f) return character.Rotation();
    return FacingRotation(flat);
}

int StepAsideStep(Character& character, float seconds) {
    // An empty path ends the step-aside itself.
    if (character.path.empty()) {
        character.stepAside = 0;
        character.model->footTracking = false;
        return kMoveIdle;
    }
    if (DropReachedPoints(character)) return PathEnded(character);
    const math::Vec3 next = character.path.front();
    // Unlike PathStep, this turns and steps in the same frame, whether or not the turn has
    // finished.
    TurnStep(character, RotationToward(character, next), seconds);
    AdvanceStep(character, math::Normalize(next - character.Position()), seconds);
    if (OnUsableGround(character)) return kMoveWalking;
    // A step that left every usable ground is undone to the last drawn position. stepAside stays
    // set until the next frame finds the path empty.
    character.SetPosition(LastDrawnPosition(character));
    Stop(character);
    character.model->footTracking = false;
    return kMoveIdle;
}

int PathStep(Character& character, float seconds) {
    if (DropReachedPoints(character)) return PathEnded(character);
    const math::Vec3 next = character.path.front();
    // The character only steps once the turn is finished; while turning, foot tracking is off and
    // the state is turning.
    if (TurnStep(character, RotationToward(character, next), seconds)) {
        AdvanceStep(character, math::Normalize(next - character.Position()), seconds);
        return character.running ? kMoveRunning : kMoveWalking;
    }
    character.model->footTracking = false;
    return kMoveTurning;
}

int FinalTurnStep(Character& character, float seconds) {
    character.model->footTracking = false;
    // Without a pending turn this is the idle state; with one, the pending flag is cleared once
    // finalFacing is reached.
    if (!character.turnPending) return kMoveIdle;
    if (!TurnStep(character, character.finalFacing, seconds)) return kMoveTurning;
    character.turnPending = false;
    return kMoveIdle;
}

void ResolveInitialMotion(Character& character) {
    character.currentMotion = character.defaultMotion;
    // The person record's default motion wins over the character's own defaultMotion.
    if (const PersonInfo* person = FindPerson(character.Name())) character.currentMotion = person->defaultMotion;
    // motionState is no longer "Init" afterwards, so this runs once per character.
    character.motionState = character.currentMotion;
    character.model->SetMotion(character.motionState, true, true, true);
}

void PlayMotionOfState(Character& character, int state) {
    switch (state) {
        case kMoveIdle: PlayMotion(character, character.defaultMotion, true, true, true); break;
        case kMoveRunning: PlayMotion(character, "Run_1", true, true, true); break;
        default:
            // Turning also plays "Walk". The flag makes TakeSkipFootStep drop the first foot
            // measurement of the new walk.
            character.skipFootStep = true;
            PlayMotion(character, "Walk", true, true, true);
            break;
    }
}

std::string LipMotionName(std::string_view motion) {
    std::string name(motion);
    // Each "_lip" becomes "_Lip" by replacing the letter after the underscore, and the search
    // resumes after each match: "A_lip_lip" becomes "A_Lip_Lip".
    for (size_t at = name.find("_lip"); at != std::string::npos; at = name.find("_lip", at + 4)) name[at + 1] = 'L';
    if (name.size() <= kMostLipMotionBytes) return name;
    // Cut at a character boundary so a long name never ends in half a UTF-8 sequence.
    size_t cut = kMostLipMotionBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

BrotherFlags FlagsOf(const char* name) {
    const Character* brother = FindCharacter(name);
    // A missing brother reports both flags as false.
    if (!brother) return {};
    return {brother->controlled, brother->follower};
}

}  // namespace

// ---- The record's foot listener ------------------------------------------------------------

bool Character::TakeSkipFootStep() { return std::exchange(skipFootStep, false); }

void Character::AdvanceAlongPath(float distance) {
    // The step never passes the point. With distance 4 and 2.5 remaining, the character moves 2.5
    // and later reports do nothing. The negated test also rejects zero, negative and NaN values.
    const float step = std::min(distance, remainingDistance);
    if (!(step > 0)) return;
    SetPosition(Position() + stepDirection * step);
    remainingDistance -= step;
}

// ---- Queries ---------------------------------------------------------------------------------

bool IsMoving(const Character& character) {
    // Turning counts as moving only once it has lasted more than a tenth of a second of continuous
    // moving, so a brief turn in place stays still.
    return character.moveState == kMoveWalking || character.moveState == kMoveRunning ||
           (character.moveState == kMoveTurning && character.movingTime > 0.1f);
}

math::Vec3 Facing(const Character& character) {
    return math::Normalize(Horizontal(math::TransformNormal(kForward, math::MatrixFromQuat(character.Rotation()))));
}

math::Quat FacingRotation(const math::Vec3& direction) {
    const math::Vec3 flat = math::Normalize(Horizontal(direction));
    const float angle = AngleBetween(kForward, flat);
    math::Vec3 axis = math::Cross(kForward, flat);
    // Facing straight ahead or straight back leaves no cross product, so the up axis is used:
    // direction (0, 0, 1) gives a half turn about y.
    axis = math::Length(axis) < 0.001f ? kUp : math::Normalize(axis);
    return math::QuatFromAxisAngle(axis, angle);
}

math::Vec3 LastDrawnPosition(const Character& character) {
    // Before the model is created there is no drawn matrix, so the current position stands in.
    if (!character.model->IsCreated()) return character.Position();
    const math::Matrix& world = character.model->WorldMatrix();
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

// ---- The frame -------------------------------------------------------------------------------

void UpdateCharacters() { UpdateCharacters(static_cast<float>(platform::GameClock().FrameSeconds())); }

void UpdateCharacters(float seconds) {
    if (!g_pRoles) return;
    for (const auto& character : g_pRoles->characters) UpdateCharacter(*character, seconds);
    // Team collisions are handled only after every character has taken its frame.
    TeamPass();
}

void UpdateCharacter(Character& character, float seconds) {
    // A model swapped in by an event reports its feet to its character too.
    character.model->footListener = &character;
    // A character still in "Init" gets its idle motion on its first update.
    if (character.motionState == "Init") ResolveInitialMotion(character);
    // The timer only counts down here and may go below zero.
    if (character.pauseTimer > 0) character.pauseTimer -= seconds;
    const int state = MoveStep(character, seconds);
    character.moveState = state;
    const bool changed = state != character.previousState;
    // Keeps the state the character held before the latest change; TurnStep reads it to let a
    // brother who was moving keep walking while he turns.
    if (changed) character.stateBeforeChange = character.previousState;
    // Uses the new moveState, so any frame that is not moving resets the time to 0.
    character.movingTime = IsMoving(character) ? character.movingTime + seconds : 0;
    if (changed) PlayMotionOfState(character, state);
    character.previousState = state;
    // A character who is stepping aside does not follow.
    if (character.follower && character.stepAside == 0) FollowStep(character);
}

int MoveStep(Character& character, float seconds) {
    // Stepping aside comes first, then the path, then any pending final turn.
    if (character.stepAside != 0) return StepAsideStep(character, seconds);
    if (!character.path.empty()) return PathStep(character, seconds);
    return FinalTurnStep(character, seconds);
}

bool TurnStep(Character& character, const math::Quat& target, float seconds) {
    const math::Vec3 facing = Facing(character);
    const math::Vec3 targetFacing =
        math::Normalize(Horizontal(math::TransformNormal(kForward, math::MatrixFromQuat(target))));
    const float angle = AngleBetween(facing, targetFacing);
    const float step = character.turnRate * seconds;
    // t is the fraction of the turn done this frame. For example, at 2π radians a second and 1/60
    // s the step is about 0.105; an angle of 0.5 gives t ≈ 0.21.
    const float t = NotFurtherThan(angle, step) ? 1.0f : step / angle;
    if (t < 1.0f && IsBrother(character.Name()) && character.stateBeforeChange != kMoveIdle &&
        !character.path.empty() &&
        math::Length(character.path.front() - character.Position()) > kTurnWhileWalkingDistance) {
        // At 1/60 s this moves him about 0.83 units along his current facing.
        character.SetPosition(character.Position() + facing * (kTurnWhileWalkingSpeed * seconds));
    }
    character.SetRotation(math::QuatSlerp(character.Rotation(), target, t));
    return t >= 1.0f;
}

void AdvanceStep(Character& character, const math::Vec3& direction, float seconds) {
    if (character.path.empty()) return;
    const float distance = math::Length(character.path.front() - character.Position());
    if (character.footDriven) {
        // With foot driving nothing moves here: the model reports the foot's travel through
        // AdvanceAlongPath, which is capped at remainingDistance.
        character.model->footTracking = true;
        character.remainingDistance = distance;
        character.stepDirection = direction;
        return;
    }
    // Along the direction to the point rather than the bare facing: once turned they agree
    // across the ground, and the point's height is followed, so a run up a slope arrives.
    const float step = std::min(character.runSpeed * seconds, distance);
    character.SetPosition(character.Position() + direction * step);
}

// ---- Requests --------------------------------------------------------------------------------

bool WalkTo(Character& character, const math::Vec3& point, bool retry) {
    // A view that forbids walking leaves the character's path and flags untouched.
    if (g_pWorld && g_pWorld->currentCamera && g_pWorld->currentCamera->viewFlag) return false;
    if (math::Length(point - character.Position()) < kShortestWalk) {
        // A point that is too close clears the walk and the pending turn but leaves the path as it
        // was.
        character.walking = false;
        character.turnPending = false;
        return false;
    }
    character.walking = FindPath(character.Position(), point, character.path, false, retry, character.Name());
    character.turnPending = false;
    // Clearing stepAside lets MoveStep take the path branch.
    character.stepAside = 0;
    if (character.walking) character.destination = point;
    return character.walking;
}

void WalkControlledTo(const math::Vec3& point) {
    if (!g_pRoles) return;
    for (const auto& character : g_pRoles->characters) {
        // Every controlled character is sent to the same point, with retry on.
        if (character->controlled) WalkTo(*character, point, true);
    }
}

bool WalkWaypoints(Character& character, const std::vector<math::Vec3>& waypoints) {
    character.path.clear();
    math::Vec3 from = character.Position();
    bool firstLeg = true;
    for (const math::Vec3& waypoint : waypoints) {
        // Each leg starts at the previous waypoint rather than where the planned leg ended, and an
        // empty later leg adds nothing.
        std::vector<math::Vec3> leg = PlanRoute(character.usableGrounds, from, waypoint);
        // Only the first leg decides walking: with a first leg but no second, walking is true.
        if (firstLeg) character.walking = !leg.empty();
        firstLeg = false;
        character.path.insert(character.path.end(), leg.begin(), leg.end());
        from = waypoint;
    }
    // With no waypoints, walking is false, so back() is never reached on an empty list.
    if (waypoints.empty()) character.walking = false;
    if (character.walking) character.destination = waypoints.back();
    return character.walking;
}

bool TurnTowards(Character& character, const math::Vec3& direction) {
    const math::Vec3 facing = Facing(character);
    const math::Vec3 wanted = math::Normalize(Horizontal(direction));
    // The dot product is clamped to 1 so acos stays defined.
    const float g = std::min(math::Dot(facing, wanted), 1.0f);
    // The sign of the cross product's y picks the shorter turning side.
    const float side = math::Cross(facing, wanted).y < 0 ? -1.0f : 1.0f;
    const bool done = !(g < kFacingReached);
    // Within the threshold the remaining angle is closed at once (g = 0.98 turns about 0.2
    // radians); otherwise the fixed step is taken.
    const float turn = done ? std::acos(std::max(g, -1.0f)) : kTurnInPlaceStep;
    // The rotation is normalized after composing so repeated steps do not drift from unit length.
    character.SetRotation(math::QuatNormalize(character.Rotation() * math::QuatFromAxisAngle(kUp, side * turn)));
    PlayMotion(character, done ? std::string_view(character.defaultMotion) : std::string_view("Walk"), true, true, true);
    return done;
}

void PlayMotion(Character& character, std::string_view motion, bool loop, bool switchNow, bool blend) {
    // currentMotion records the requested name even if the model lacks that motion.
    character.currentMotion = std::string(motion);
    character.model->SetMotion(motion, loop, switchNow, blend);
}

void PlayLipMotion(Character& character, std::string_view motion, float seconds) {
    character.model->AddPartMotion(LipMotionName(motion), seconds);
}

void InstallCharacterHooks() {
    SetLipMotionPlayer([](const std::string& speaker, const std::string& motion, double seconds) {
        // Speakers who are not in the character set are ignored.
        if (Character* character = FindCharacter(speaker)) PlayLipMotion(*character, motion, static_cast<float>(seconds));
    });
    SetBrothersStateSource([] { return BrothersState{FlagsOf(kFirstBrother), FlagsOf(kSecondBrother)}; });
}

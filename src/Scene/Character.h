#pragma once
// Everyone who walks in a scene: the two brothers ("Rowan" and "Tobin") and the NPCs that an
// act's world files create. All characters of the current act live in the character set
// g_pRoles; one of them leads (the player moves him), the other brother follows him in team
// mode. This file holds the record, the set, who leads and follows, and the placing of
// characters when a scene is entered; walking, turning and making way build on the record.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"
#include "render/D3DModel.h"

namespace gfx {
class Device;
}
using render::D3DMODEL;
struct AreaRectangle;
struct World;

// Idle, walking, running, turning.
enum MoveState : int { kMoveIdle = 0, kMoveWalking = 1, kMoveRunning = 2, kMoveTurning = 3 };

// The character is its model's foot listener: while "Walk" plays, the planted foot moves it.
struct Character final : render::FootStepListener {
    explicit Character(std::unique_ptr<D3DMODEL> model);
    ~Character();
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // The role name: the model's name.
    const std::string& Name() const;
    math::Vec3 Position() const;
    math::Quat Rotation() const;
    void SetPosition(const math::Vec3& position);
    void SetRotation(const math::Quat& rotation);

    // Foot tracking: the first measurement after a walk starts is skipped; the planted foot's
    // travel moves the character toward its next path point, never past it.
    bool TakeSkipFootStep() override;
    void AdvanceAlongPath(float distance) override;

    std::unique_ptr<D3DMODEL> model;
    std::vector<AreaRectangle*> usableGrounds;  // the current scene's grounds this character may walk on
    std::vector<math::Vec3> path;               // the first point is the next one to reach
    std::string motionState = "Init";           // "Init": the idle motion is chosen at the next update
    std::string currentMotion = "Init";
    math::Quat finalFacing = math::QuatIdentity();
    math::Vec3 destination;
    bool turnPending = false;
    bool summoned = false;
    float runSpeed = 150.0f;  // units a second of speed-driven steps
    bool walking = false;
    float turnRate = 6.2831855f;  // radians a second
    bool running = false;
    int moveState = kMoveIdle;
    int previousState = kMoveIdle;
    int stateBeforeChange = kMoveIdle;
    bool controlled = false;  // the leader, moved by the player
    bool follower = false;
    bool footDriven = true;  // the walk animation's feet move the character
    bool skipFootStep = false;
    float pauseTimer = 0;  // seconds
    float movingTime = 0;  // seconds
    float followStartDistance = 0;
    Character* followTarget = nullptr;
    std::string sceneName = "NULL";
    std::string viewName = "NULL";
    int stepAside = 0;
    std::string defaultMotion = "Default";
    float remainingDistance = 0;
    math::Vec3 stepDirection;
    // Set at the start of every scene drawing; cleared where this character casts no blob shadow.
    bool castsShadow = false;
};

// The character set.
struct RoleSet {
    std::vector<std::unique_ptr<Character>> characters;
    bool team = false;  // the brothers walk together
};
extern std::unique_ptr<RoleSet> g_pRoles;

inline constexpr const char* kFirstBrother = "Rowan";
inline constexpr const char* kSecondBrother = "Tobin";
bool IsBrother(std::string_view name);

// A new character for the model, appended to the set; its scene comes from its person record.
Character* CreateCharacter(std::unique_ptr<D3DMODEL> model);
// By role name (exact); null when there is none (or no set).
Character* FindCharacter(std::string_view name);
Character* GetLeader();
Character* GetFollower();
// "Rowan", unless Rowan leads; then "Tobin".
const char* GetOtherBrother();
// Deletes every character but the two brothers (a new act brings its own).
void DeleteActCharacters();

// Stops a character where it stands: no path, no pending turn, not walking.
void Stop(Character& character);
// Stop for every controlled character.
void StopControlled();

// ---- Walking ----------------------------------------------------------------------------------

// Moving: walking or running, or turning after having moved for more than a tenth of a second.
bool IsMoving(const Character& character);
// The horizontal direction the character faces: (0, 0, -1) turned by its rotation.
math::Vec3 Facing(const Character& character);
// The rotation about the vertical axis that turns (0, 0, -1) toward the horizontal direction.
math::Quat FacingRotation(const math::Vec3& direction);
// Where the model was when it was last drawn (a step that must not happen is undone to it).
math::Vec3 LastDrawnPosition(const Character& character);

// One frame of every character (in set order), then the team's collisions; the frame time is
// the game clock's.
void UpdateCharacters();
void UpdateCharacters(float seconds);
// One frame of one character: motion state, the motion for a new state, following.
void UpdateCharacter(Character& character, float seconds);
// Follows the path one frame: the new state (kMove*).
int MoveStep(Character& character, float seconds);
// One frame of turning toward `target`; true when the turn is finished.
bool TurnStep(Character& character, const math::Quat& target, float seconds);
// One frame of stepping along the unit direction toward the next path point: by the feet of
// "Walk" (the model moves the character) or at `runSpeed`.
void AdvanceStep(Character& character, const math::Vec3& direction, float seconds);

// Sends the character walking to the point along the current grid's path; false, without
// moving, when the view forbids walking, the point is closer than 3 units or no path exists.
bool WalkTo(Character& character, const math::Vec3& point, bool retry);
// WalkTo (retry on) for every controlled character.
void WalkControlledTo(const math::Vec3& point);
// A scripted walk over the character's grounds through the waypoints in order; true when the
// first leg has a route.
bool WalkWaypoints(Character& character, const std::vector<math::Vec3>& waypoints);
// One frame of turning in place toward the horizontal direction; true once it faces it.
bool TurnTowards(Character& character, const math::Vec3& direction);
void PlayMotion(Character& character, std::string_view motion, bool loop, bool switchNow, bool blend);
// Dresses the character in another model file (a data name such as "Role\RowanCoat\RowanCoat.xmf"): the
// old model is released, the new one read and made drawable. A file that cannot be read shows
// "Failed to Load XMF" with its name, one the device cannot take "Fail to Init Model"; false then.
bool ChangeCharacterModel(Character& character, const std::string& file);
// A mouth motion laid over the pose for `seconds` ("_lip" in the name is read as "_Lip").
void PlayLipMotion(Character& character, std::string_view motion, float seconds);
// Makes the audio layer's lip sync move the speakers' mouths and the flag conditions see who
// leads and who follows (called once at start-up).
void InstallCharacterHooks();

// Every other character within 40 units of the leader moves 50 units along x away from him.
void PushAwayFromLeader();
// Mode 2: `name` walks to `otherName` (4 when no path); mode 1: `name` takes the other's place
// at once and the others make room. 0 when either name is unknown, else 1.
int BringCharacter(std::string_view name, std::string_view otherName, int mode);

// ---- Control ----------------------------------------------------------------------------------

void SetControlled(std::string_view name);
// SetControlled, and the game follows that character: to its scene (a scene change without a
// start point) or to its view.
void TakeControl(std::string_view name);
void SetFollower(std::string_view followerName, std::string_view leaderName);
void SetIdle(std::string_view name);
// The two walk together, `leader` leading. With `sameViewOnly` nothing happens (0) unless both
// stand in the same scene and view. 1 when the team was made.
int JoinTeam(std::string_view leader, std::string_view follower, bool sameViewOnly);
// Single mode with `name` the one steered; the other brother stays where he is.
void Separate(std::string_view name, bool followBrothersScene);

// ---- Entering a scene -------------------------------------------------------------------------

// Gives every character the ground boxes it may walk on.
void SetupCharactersForScene(const std::vector<std::unique_ptr<AreaRectangle>>& grounds);
// A scene change's placing: every start point whose name, without its last two characters
// (".L" or ".F"), is `startPoint`. Team mode: Tobin on ".F", Rowan on ".L"; single mode: the
// leader on ".L" when he is Rowan, on ".F" otherwise.
void PlaceAtStartPoint(const World& world, const std::string& startPoint);
// A game load's placing: every start point whose name contains `startPoint`. Team mode: the
// follower on ".F", else the leader on ".L"; single mode: the leader on ".F" (".L" is passed).
void PlaceAtLoadStartPoints(const World& world, const std::string& startPoint);
// Position and rotation of a start point's matrix (its scale dropped).
void PlaceAt(Character& character, const math::Matrix& matrix);

// ---- The character's model ----------------------------------------------------------------------

// The playback rate of the model's "Walk" motion (frames a second): the walking pace.
void SetWalkRate(Character& character, float framesPerSecond);
// The lights of the world that cast planar shadows give the model its shadows for the next draw.
void PrepareStencilShadow(Character& character, const World& world);
// One frame of the model: animation, then drawing (with the planar shadows prepared when the
// shadow mode asks for them).
void DrawCharacter(Character& character, gfx::Device& device);
// Every character's model, in set order.
void ForEachCharacterModel(const std::function<void(D3DMODEL&)>& action);
// The model's current pose drawn again (a mirror's reflection); nothing advances.
void DrawCharacterPose(Character& character, gfx::Device& device);

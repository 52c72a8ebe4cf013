#pragma once
// The team's walking rules: the follower trailing the leader with pauses, and making way when
// a walking brother runs into another character. The control operations (who leads, who
// follows, team and single mode) are in Character.h.
#include <functional>

#include "platform/math/Vector.h"

struct Character;

// After every character's update each frame: summoned flags, the leader's and the follower's
// collisions with the others.
void TeamPass();
// One frame of the follower trailing its target (nothing while a script runs).
void FollowStep(Character& follower);
// The character walks the exact path to the point to make way; false when there is none.
bool StepAsideTo(Character& character, const math::Vec3& point);

// Results of StepAside and StepAsideAround.
enum StepAsideResult : int {
    kOtherMakesWay = 0,  // the other steps aside, the mover waits
    kNoConflict = 1,
    kBothStop = 2,
};
// The mover (the leader) has walked into `other`.
int StepAside(Character& mover, Character& other);
// The non-leading brother has walked into `other` and makes way himself.
int StepAsideAround(Character& walker, Character& other);
// The brothers, placed closer than 70 units in one scene, part: the other brother makes way.
void SeparateBrothersIfClose();
// Forgets the direction of the last accepted step aside (a new game).
void ResetStepAsideMemory();
// Told when the walking leader and a character in his way both stop, so that the events
// waiting for the leader to arrive are reset. Returns the previous listener.
std::function<void()> SetBothStoppedListener(std::function<void()> listener);

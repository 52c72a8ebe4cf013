#pragma once
// What conversations and the HUD ask of the scene around them: motions and turns of
// characters, camera cuts, scene events, whether a special script runs and whether a click may
// cut a voice short. The defaults call the scene's systems; tests put recorders in their place.
#include <functional>
#include <string>

namespace story {

struct DialogueLinks {
    // Plays a motion on a role (looping or once), at once and blended.
    std::function<void(const std::string& role, const std::string& motion, bool loop)> playMotion;
    // The motion a role plays now; empty when there is no such role.
    std::function<std::string(const std::string& role)> currentMotion;
    // The role's motion of that name has played to its end, or plays no more (or there is no
    // such role).
    std::function<bool(const std::string& role, const std::string& motion)> motionFinished;
    // One step of a role turning in place to face another role; true once it faces it (and
    // when either role is missing).
    std::function<bool(const std::string& role, const std::string& towardsRole)> turnTowards;
    // The role stops walking where it stands.
    std::function<void(const std::string& role)> stopRole;
    // A mouth shape on the speaker over `seconds`.
    std::function<void(const std::string& speaker, const std::string& motion, double seconds)> lipMotion;
    // Fires every event of the current scene with that name whose conditions hold.
    std::function<void(const std::string& event)> fireEvent;
    // Makes a camera of the current scene current.
    std::function<void(const std::string& camera)> cutToCamera;
    // A script whose event name holds "special" runs (its lines show no bottom subtitles).
    std::function<bool()> specialScript;
    // The player's setting that lets a click cut a playing voice short.
    std::function<bool()> clickSkipsVoice;
};

// Installed with the defaults at start-up.
extern DialogueLinks g_DialogueLinks;

}  // namespace story

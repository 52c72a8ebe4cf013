// Who stands about in the scenes besides the brothers: the warden keeps the Gate, beside the
// gate between its east pillar and the planter, off every path the brothers walk (an NPC in the
// way stops them). Each NPC's model goes into its scene's world file, its record into the new
// game's person list, and its talk area over its figure as each view of the scene shows it.
#include <algorithm>
#include <string>
#include <vector>

#include "Content.h"
#include "SceneSet.h"
#include "Scene/EventRecord.h"
#include "Scene/GameDataFile.h"
#include "Scene/WorldFile.h"
#include "models/Models.h"
#include "platform/math/Matrix.h"
#include "platform/sys/Log.h"

namespace demo {

namespace {

struct CastMember {
    const char* role;   // holds "NPC": only such names are placed as persons
    const char* scene;
    float x;
    float z;
    const char* talkEvent;
    const char* firstLine;  // the conversation a click on the figure starts
    const char* shownName;  // the hover label
};

const CastMember kCast[] = {
    {"NPC_Warden", "Gate", 200, 400, "TalkToWarden", "1GTWD01", "Warden"},
};

// The box a standing figure fills, a little wider than the shoulders and taller than the cap.
constexpr float kFigureHalfWidth = 40;
constexpr float kFigureHeight = 190;
// Above the scene's other click areas (they use 1 to 3), so a click on him talks.
constexpr const char* kTalkPriority = "4";

// The screen outline of the figure's box as the camera sees it: the box's eight corners give
// the smallest screen rectangle that holds the whole figure from any side.
std::vector<math::Vec2> FigureOutline(const render::Camera3D& camera, const CastMember& member) {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (float dx : {-kFigureHalfWidth, kFigureHalfWidth}) {
        for (float dz : {-kFigureHalfWidth, kFigureHalfWidth}) {
            for (float y : {0.0f, kFigureHeight}) {
                const math::Vec2 at = ScreenPoint(camera, {member.x + dx, y, member.z + dz});
                left = std::min(left, at.x);
                right = std::max(right, at.x);
                top = std::min(top, at.y);
                bottom = std::max(bottom, at.y);
            }
        }
    }
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

}  // namespace

void AddWalkingCast(const std::string& scene, scene::WorldFilePlan& world) {
    for (const CastMember& member : kCast) {
        if (scene != member.scene) continue;
        world.modelFiles.push_back(RoleModelName(member.role));
        const int modelId = static_cast<int>(world.modelFiles.size()) - 1;
        world.models.push_back({member.role, modelId, math::Translation(member.x, 0, member.z)});
    }
}

void AddCastTalkAreas(const std::string& scene, const render::Camera3D& camera, scene::GameDataView& gd) {
    for (const CastMember& member : kCast) {
        if (scene != member.scene) continue;
        // The part after the first "_" names the partner the brothers turn to.
        EventRecord talk = PlainEvent(member.talkEvent, "talk", std::string(member.firstLine) + "_" + member.role);
        talk.priority = kTalkPriority;
        talk.keys[0] = "ShowText";
        talk.values[0] = member.shownName;
        gd.clickAreas.insert(gd.clickAreas.begin(), {talk, FigureOutline(camera, member)});
    }
}

std::string StartPersonList() {
    std::string text;
    // Facing the court (the model's own front) with the identity rotation.
    for (const CastMember& member : kCast) {
        text += platform::Format("%s,%s,%g,0,%g,0,0,0,1\n", member.role, member.scene, member.x, member.z);
    }
    return text + "end\n";
}

}  // namespace demo

// Act 1's events and the opening cut-scene: the click areas every view adds to the exits and
// boards of its scene, the stand points they walk to, the opening script with its script
// world, the story's fixed follow-ups, and the sounds the events play.
#include <algorithm>
#include <string>
#include <vector>

#include "Content.h"
#include "SceneSet.h"
#include "Synth.h"
#include "Scene/GameDataFile.h"
#include "Scene/WorldFile.h"
#include "story/PlainTable.h"

namespace demo {

namespace {

using math::Vec3;
using Pairs = std::vector<std::pair<std::string, std::string>>;

EventRecord Event(const std::string& name, const std::string& type, const std::string& param, int priority,
                  const Pairs& pairs, const std::string& stand = {}, const std::string& once = {}) {
    EventRecord record = PlainEvent(name, type, param);
    record.priority = std::to_string(priority);
    record.standPoint = stand;
    record.once = once;
    for (size_t i = 0; i < pairs.size(); ++i) {
        record.keys[i] = pairs[i].first;
        record.values[i] = pairs[i].second;
    }
    return record;
}

// A rectangle standing upright at depth z: x from `left` to `right`, y from `bottom` to `top`.
std::vector<Vec3> Upright(float left, float right, float bottom, float top, float z) {
    return {{left, bottom, z}, {right, bottom, z}, {right, top, z}, {left, top, z}};
}

std::vector<math::Vec2> Outline(const render::Camera3D& camera, const std::vector<Vec3>& corners) {
    std::vector<math::Vec2> points;
    for (const Vec3& corner : corners) points.push_back(ScreenPoint(camera, corner));
    return points;
}

const std::vector<math::Vec2> kWholeScreen = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};

constexpr int kPointerHand = 3;
constexpr int kPointerArrow = 1;

// The pointer shows a hand over every way out; the arrow everywhere else (priority 0 never
// stands in the way of an event).
void AddExitPointers(scene::GameDataView& gd) {
    std::vector<scene::GameDataClickArea> pointers;
    for (const scene::GameDataClickArea& area : gd.clickAreas) {
        if (area.event.typeCode == kEventChangeScene || area.event.typeCode == kEventChangeCamera) {
            pointers.push_back({Event("ExitPointer", "cursorshape", std::to_string(kPointerHand), 1, {}), area.points});
        }
    }
    pointers.push_back({Event("Pointer", "cursorshape", std::to_string(kPointerArrow), 0, {}), kWholeScreen});
    gd.clickAreas.insert(gd.clickAreas.end(), pointers.begin(), pointers.end());
}

void AddGateEvents(const std::string& view, const render::Camera3D& camera, scene::GameDataView& gd) {
    const std::vector<Vec3> gate = Upright(-120, 120, 0, 300, 500);
    const std::vector<Vec3> lampPost = Upright(420, 460, 0, 290, 300);
    // Without the key the gate only rattles, and takes the click before the exit can.
    gd.clickAreas.push_back({Event("GateLocked", "playaudio", "Rattle", 5,
                                   {{"ItemCondition", "N_Brass_Key"}, {"ShowText", "Locked gate"}}),
                             Outline(camera, gate)});
    gd.clickAreas.push_back({Event("SearchPlanter", "item", "G_Brass_Key", 2,
                                   {{"ItemCondition", "N_Brass_Key"},
                                    {"ClueCondition", "N_KeyFound"},
                                    {"GetClue", "G_KeyFound"},
                                    {"ShowText", "Planter"},
                                    {"AudioWhenEvent", "Rustle"}},
                                   "Planter"),
                             Outline(camera, Upright(-385, -255, 0, 150, 325))});
    gd.clickAreas.push_back({Event("ReadNotice", "clue", "G_MetWarden", 2,
                                   {{"ClueCondition", "N_MetWarden"}, {"ShowText", "Notice"}, {"AudioBeforEvent", "Bell"}},
                                   {}, "once"),
                             Outline(camera, Upright(255, 385, 0, 150, 325))});
    if (view == "GateCam1") {
        gd.clickAreas.push_back({Event("LookAtLamp", "changecamera", "GateCam2_Gate_fade", 3, {{"ShowText", "Lamp"}}),
                                 Outline(camera, lampPost)});
    } else {
        gd.clickAreas.push_back({Event("BackToCourt", "changecamera", "GateCam1_Gate_walk", 3, {{"ShowText", "Court"}}),
                                 Outline(camera, lampPost)});
    }
}

// The lit hall ends the first act: the travel map offers the Study, and the way there shows
// the second chapter's banner.
constexpr const char* kHallLitEndsTheAct = "G_HallLit;G_ACT1FINISHED;G_Chapter1to2";

void AddHallEvents(const render::Camera3D& camera, scene::GameDataView& gd) {
    const std::vector<Vec3> lampHook = Upright(250, 350, 100, 220, 440);
    gd.clickAreas.push_back({Event("OilCupboard", "item", "G_Oil_Can", 2,
                                   {{"ItemCondition", "N_Oil_Can&N_Lit_Lamp"}, {"ShowText", "Cupboard"}}),
                             Outline(camera, Upright(-600, -440, 0, 110, 260))});
    // The lamp is filled where it hangs, with the oil can in the hand or simply carried.
    gd.clickAreas.push_back({Event("FillLampInHand", "useitem", "Oil_Can", 3,
                                   {{"ItemCondition", "H_Lamp"}, {"GetItem", "L_Lamp;L_Oil_Can;G_Lit_Lamp"},
                                    {"GetClue", kHallLitEndsTheAct}}),
                             Outline(camera, lampHook)});
    gd.clickAreas.push_back({Event("FillLamp", "item", "L_Lamp;L_Oil_Can;G_Lit_Lamp", 2,
                                   {{"ItemCondition", "H_Lamp&H_Oil_Can"}, {"GetClue", kHallLitEndsTheAct}, {"ShowText", "Lamp hook"}}),
                             Outline(camera, lampHook)});
    gd.clickAreas.push_back({Event("Clock", "timer", "3000;Chime", 2,
                                   {{"ClueCondition", "N_ClockChimed"}, {"ShowText", "Clock"}, {"AudioWhenEvent", "Tick"}}),
                             Outline(camera, Upright(-320, -200, 120, 260, 455))});
    gd.clickAreas.push_back({Event("Chime", "playaudio", "Chime", 1, {{"GetClue", "G_ClockChimed"}}), kOffScreen});
    gd.clickAreas.push_back({Event("Rest", "changedefmotion", "Tobin-Cellphone_2;Rowan-Default", 2, {{"ShowText", "Rest"}}),
                             Outline(camera, Upright(-520, -420, 150, 250, 455))});
    // Rowan tries the coat on the stand and hangs it back: a change of clothes a saved game keeps.
    const std::vector<Vec3> coatStand = Upright(440, 520, 0, 205, 380);
    gd.clickAreas.push_back({Event("PutOnCoat", "changemodel", "Rowan;Role\\RowanCoat\\RowanCoat.xmf", 2,
                                   {{"ClueCondition", "N_WearsCoat"}, {"GetClue", "G_WearsCoat"}, {"ShowText", "Coat stand"}},
                                   "CoatStand"),
                             Outline(camera, coatStand)});
    gd.clickAreas.push_back({Event("TakeOffCoat", "changemodel", "Rowan;Role\\Rowan\\Rowan.xmf", 2,
                                   {{"ClueCondition", "H_WearsCoat"}, {"GetClue", "L_WearsCoat"}, {"ShowText", "Coat stand"}},
                                   "CoatStand"),
                             Outline(camera, coatStand)});
    gd.clickAreas.push_back({Event("EnterHall", "clue", "G_HallEntered", 1, {{"ClueCondition", "N_HallEntered"}}), kOffScreen});
}

// Rows padded to one width: the reader takes short rows but says so.
void WriteTable(DemoOutput& out, std::string_view file, std::vector<std::vector<std::string>> rows) {
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    for (auto& row : rows) row.resize(width);
    out.WriteUtf16(file, story::FormatPlainTable(rows));
}

// The opening: a fade from black, the brothers walk in, a look at the gate from the side with
// a bell, Rowan reaches for his phone, back through a fade, and the lamp is handed over.
void WriteOpeningScript(DemoOutput& out) {
    WriteTable(out, "InGame/Opening.csv",
               {{"Begin", "FadeIn", "50000", "0", "2", "WalkRowan", "WalkTobin", "0", "0"},
                {"WalkRowan", "Move", "Rowan", "0", "RowanMark", "0", "0", "0", "1", "Look"},
                {"WalkTobin", "Move", "Tobin", "0", "TobinMark", "0", "0", "0", "0"},
                {"Look", "ChangeCamera", "GateCam2", "0", "0", "0.5", "1", "Bell"},
                {"Bell", "PlayAudio", "Bell.wav", "0", "0", "0", "1", "Phone"},
                {"Phone", "PlayMotion", "Rowan", "Cellphone_1", "0", "0", "0", "1", "Back"},
                {"Back", "ChangeCameraF", "GateCam1", "0", "0", "0", "1", "Gift"},
                {"Gift", "Item", "G_Lamp", "0", "0", "0", "0"}});
    scene::WorldFilePlan world;
    world.cameras.push_back({"GateCam1", scene::ViewCamera({0, 270, -1250}, {0, 110, 0})});
    world.points.push_back({scene::PointKind::StandPoint, "POS_RowanMark_1", math::Translation(-60, 0, -60)});
    world.points.push_back({scene::PointKind::StandPoint, "POS_TobinMark_1", math::Translation(70, 0, -110)});
    out.WriteEightBit("XWF/Opening.xwf", scene::WriteWorldFile(world));
}

void WriteFollowUps(DemoOutput& out) {
    WriteTable(out, "GameLoader/FollowUps.csv",
               {{"kind", "name", "a", "b", "c", "d", "e", "f", "g"},
                {"newgame", "Opening", "Begin"},
                {"script", "Opening", "hint", "2"},
                {"script", "Opening", "timer", "time1", "15000"},
                {"scene", "Hall", "N_HallEntered", "EnterHall"},
                {"timer", "time1", "Gate", "MetWarden", "Hall", "HallCam1", "FromGate", "EnterHall", ""},
                {"role", "Normal", "Role\\Rowan\\Rowan.xmf", "Role\\Tobin\\Tobin.xmf"}});
    WriteTable(out, "GameLoader/MusicVolumeSounds.txt", {{"Fanfare.wav"}});
}

void WriteEventSounds(DemoOutput& out) {
    out.WriteBytes("Sound/Rustle.wav", EncodeWav(Tone(180, 0.3, Voice::Soft, 0.4)));
    out.WriteBytes("Sound/Rattle.wav", EncodeWav(Tone(110, 0.25, Voice::Pluck, 0.5)));
    out.WriteBytes("Sound/Bell.wav", EncodeWav(Tone(MidiFrequency(76), 0.6, Voice::Bell, 0.5)));
    out.WriteBytes("Sound/Tick.wav", EncodeWav(Tone(1400, 0.05, Voice::Pluck, 0.3)));
    out.WriteBytes("Sound/Chime.wav", EncodeWav(Tone(MidiFrequency(69), 1.2, Voice::Bell, 0.6)));
    out.WriteBytes("Sound/SoundEffect/Bell.wav", EncodeWav(Tone(MidiFrequency(81), 0.8, Voice::Bell, 0.5)));
}

}  // namespace

void AddActOneStandPoints(const std::string& scene, scene::WorldFilePlan& world) {
    if (scene == "Gate") world.points.push_back({scene::PointKind::StandPoint, "POS_Planter_1", math::Translation(-320, 0, 250)});
    if (scene == "Hall") world.points.push_back({scene::PointKind::StandPoint, "POS_CoatStand_1", math::Translation(400, 0, 290)});
}

void AddActOneEvents(const std::string& scene, const std::string& view, const render::Camera3D& camera,
                     scene::GameDataView& gd) {
    if (scene == "Gate") AddGateEvents(view, camera, gd);
    // The Hall's things are seen from the door only; the mirror view shows none of them.
    if (scene == "Hall" && view == "HallCam1") AddHallEvents(camera, gd);
    if (scene == "Gate" || scene == "Hall") AddExitPointers(gd);
}

void WriteEventContent(DemoOutput& out) {
    WriteOpeningScript(out);
    WriteFollowUps(out);
    WriteEventSounds(out);
}

}  // namespace demo

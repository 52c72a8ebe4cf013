// The demo's scenes: act 1 "Arrival" with the Gate and the Hall, act 2 "The Study" with the
// Study. For each: the world file, the game-data file, the light file, and each view's
// background painted from the set through its camera (plus an overlay and a lamp flame where a
// view has them); the act list, "init.txt", the scene rules and the blob-shadow picture.
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <numbers>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Content.h"
#include "SceneSet.h"
#include "models/Models.h"
#include "Scene/ActList.h"
#include "Scene/GameDataFile.h"
#include "Scene/SceneRules.h"
#include "Scene/WorldFile.h"
#include "media/AnimationFile.h"
#include "platform/image/Image.h"

namespace demo {

namespace {

using math::Vec3;
using scene::BoxKind;
using scene::PointKind;

// Backgrounds and overlays are encoded at this size, and each of their animation frames covers the
// whole screen.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Passed to the JPEG encoder as the background quality.
constexpr int kBackgroundQuality = 90;
// The flame pictures are this size, and the flame frames are placed by it.
constexpr int kFlameWidth = 28;
constexpr int kFlameHeight = 40;

// One camera view of a scene, used both to paint its pictures and to project its click areas.
struct View {
    std::string name;
    render::Camera3D camera;
    // True when the view also gets an "_fg" overlay painted from the set.
    bool hasOverlay = false;
    std::optional<Vec3> flame;  // a lamp flame drawn at this point of the scene
    // Written into the view's attribute record as "Yes" or "No".
    bool noWalking = false;
};

// A doorway to another scene. The same outline is projected separately through each view's camera.
struct Exit {
    std::string name;
    std::vector<Vec3> outline;  // the clickable outline in the scene
    // "Hall_HallCam1_FromGate" means scene Hall, view HallCam1 and start point FromGate, which
    // Hall declares through AddStart.
    std::string target;         // scene, view and start point, "_"-joined
};

// `set` drives painting and `world` the world file. Each view and exit lives in both.
struct DemoScene {
    std::string name;
    SceneSet set;
    std::vector<View> views;
    scene::WorldFilePlan world;
    std::vector<Exit> exits;
    // Each board gets one clue event in every view's game data.
    std::vector<std::pair<std::string, std::string>> boards;  // event board, clue it gives
};

// The shadow switch is stored in `value` as 1 or 0; directional lights share a factor of 0.45.
LightRecord Directional(const char* name, Vec3 direction, gfx::ColorValue colour, bool castsShadows) {
    LightRecord record;
    record.heading = name;
    record.light.type = gfx::LightType::Directional;
    record.light.diffuse = colour;
    record.light.direction = math::Normalize(direction);
    record.value = castsShadows ? 1 : 0;
    record.factor = 0.45f;
    return record;
}

// A point lamp with fixed attenuation (0.6 constant, 0.0015 linear) and a factor of 0.4. Its
// shadow switch is stored the same way as for Directional.
LightRecord Lamp(const char* name, Vec3 position, gfx::ColorValue colour, float range, bool castsShadows) {
    LightRecord record;
    record.heading = name;
    record.light.type = gfx::LightType::Point;
    record.light.diffuse = colour;
    record.light.position = position;
    record.light.range = range;
    record.light.attenuation0 = 0.6f;
    record.light.attenuation1 = 0.0015f;
    record.value = castsShadows ? 1 : 0;
    record.factor = 0.4f;
    return record;
}

// A placement on the ground plane: y is always 0.
math::Matrix At(float x, float z) { return math::Translation(x, 0, z); }

// The model indices 0 and 1 point into `modelFiles` in this order. Both stand at the origin here
// and are moved by start points.
void AddBrothers(scene::WorldFilePlan& world) {
    world.modelFiles = {RoleModelName("Rowan"), RoleModelName("Tobin")};
    world.models.push_back({"Rowan", 0, At(0, 0)});
    world.models.push_back({"Tobin", 1, At(0, 0)});
}

// Start points "<name>.L" for the leader and "<name>.F" for the follower, both facing the camera.
void AddStart(scene::WorldFilePlan& world, const std::string& name, Vec3 leader, Vec3 follower) {
    // AddStart(w, "Gate", ...) produces "SP_Gate.L" and "SP_Gate.F". init.txt and the exit targets
    // refer to them by the part between "SP_" and the dot.
    world.points.push_back({PointKind::StartPoint, "SP_" + name + ".L", At(leader.x, leader.z)});
    world.points.push_back({PointKind::StartPoint, "SP_" + name + ".F", At(follower.x, follower.z)});
}

// ---- The Gate ------------------------------------------------------------------------------------

DemoScene Gate() {
    DemoScene s;
    s.name = "Gate";
    auto& p = s.set.pieces;
    p.push_back({{0, -10, -300}, {1800, 10, 2400}, Surface::Flagstones});
    p.push_back({{-490, 0, 520}, {740, 380, 40}, Surface::Stone});
    p.push_back({{490, 0, 520}, {740, 380, 40}, Surface::Stone});
    for (float x : {-140.0f, 140.0f}) p.push_back({{x, 0, 510}, {40, 420, 60}, Surface::Stone});
    // The bars run x = -105, -75, ... 105, which gives 8 gate bars.
    for (float x = -105; x <= 105; x += 30) p.push_back({{x, 0, 515}, {7, 300, 7}, Surface::Iron});
    for (float y : {20.0f, 280.0f}) p.push_back({{0, y, 515}, {240, 10, 8}, Surface::Iron});
    for (float x : {-860.0f, 860.0f}) p.push_back({{x, 0, 0}, {40, 300, 1400}, Surface::Brick});
    for (float x : {-320.0f, 320.0f}) {
        p.push_back({{x, 0, 390}, {130, 60, 130}, Surface::Soil});
        p.push_back({{x, 60, 390}, {110, 90, 110}, Surface::Leaves});
    }
    p.push_back({{440, 0, 300}, {12, 260, 12}, Surface::Iron});
    p.push_back({{440, 255, 300}, {36, 8, 36}, Surface::Iron});
    p.push_back({{-150, 0, -900}, {26, 600, 26}, Surface::Stone, 0.3f, true});
    // Only the moon casts shadows; the gate lamp lights the court without one.
    s.set.lights = {Directional("Moon", {0.4f, -1, 0.6f}, {0.75f, 0.78f, 0.95f, 1}, true),
                    Lamp("Lamp", {440, 285, 300}, {1, 0.75f, 0.45f, 1}, 900, false)};
    s.set.sky = {22, 28, 52};

    // Both Gate views draw a flame at the Lamp light's position, so the painted glow and the
    // animated flame coincide.
    View wide{"GateCam1", scene::ViewCamera({0, 270, -1250}, {0, 110, 0}), true, Vec3{440, 285, 300}};
    View side{"GateCam2", scene::ViewCamera({-700, 260, -700}, {100, 100, 250}), false, Vec3{440, 285, 300}};
    s.views = {wide, side};

    scene::WorldFilePlan& w = s.world;
    for (const View& view : s.views) w.cameras.push_back({view.name, view.camera});
    w.boxes.push_back({BoxKind::Ground, "Ground_Court", At(0, -60), {1100, 10, 760}});
    w.boxes.push_back({BoxKind::Ground, "Ground_GatePath", At(0, 390), {200, 10, 120}});
    w.boxes.push_back({BoxKind::Wall, "Wall_Back", At(0, 520), {1800, 380, 40}});
    // The planter walls take their names from the sign of x, west for negative.
    for (float x : {-320.0f, 320.0f}) w.boxes.push_back({BoxKind::Wall, x < 0 ? "Wall_PlanterWest" : "Wall_PlanterEast", At(x, 390), {130, 150, 130}});
    // The board lies between the court and the gate path.
    w.boxes.push_back({BoxKind::EventBoard, "EventBoard_Path", At(0, 200), {220, 100, 160}});
    w.points.push_back({PointKind::StandPoint, "POS_GatePath", At(0, 330)});
    AddStart(w, "Gate", {-60, 0, -250}, {70, 0, -300});
    AddStart(w, "FromHall", {-50, 0, 300}, {70, 0, 250});
    AddBrothers(w);
    // A 240-wide, 300-high rectangle in the gateway plane at z = 500.
    s.exits.push_back({"ToHall", {{-120, 0, 500}, {120, 0, 500}, {120, 300, 500}, {-120, 300, 500}}, "Hall_HallCam1_FromGate"});
    s.boards.push_back({"EventBoard_Path", "G_SawTheGate"});
    return s;
}

// ---- The Hall ------------------------------------------------------------------------------------

constexpr float kMirrorX = 622;
// These corners span y 95 to 285 and z -100 to 100, the same 190 by 200 as the Glass piece in
// Hall. WriteRules uses them as the HallCam2 mirror.
const std::array<Vec3, 4> kMirrorCorners = {{{kMirrorX, 95, -100}, {kMirrorX, 285, -100}, {kMirrorX, 285, 100}, {kMirrorX, 95, 100}}};

DemoScene Hall() {
    DemoScene s;
    s.name = "Hall";
    auto& p = s.set.pieces;
    p.push_back({{0, -10, -300}, {1300, 10, 1600}, Surface::Planks});
    p.push_back({{0, 0, 470}, {1300, 340, 30}, Surface::Plaster});
    for (float x : {-650.0f, 650.0f}) p.push_back({{x, 0, 0}, {30, 340, 1000}, Surface::Plaster});
    p.push_back({{0, 0, 452}, {170, 250, 10}, Surface::Wood});
    p.push_back({{0, 0, 446}, {130, 226, 6}, Surface::Planks});
    p.push_back({{0, 0, -60}, {520, 2, 360}, Surface::Rug});
    p.push_back({{630, 80, 0}, {10, 225, 240}, Surface::Gilt});
    p.push_back({{626, 95, 0}, {6, 190, 200}, Surface::Glass});
    p.push_back({{-520, 0, 300}, {160, 110, 80}, Surface::Wood});
    p.push_back({{-380, 0, -600}, {60, 420, 60}, Surface::Wood, 0, true});
    p.push_back({{480, 0, 380}, {14, 205, 14}, Surface::Wood});  // the coat stand and its coat
    p.push_back({{480, 90, 366}, {70, 100, 24}, Surface::Rug});
    s.set.lights = {Lamp("Ceiling", {0, 320, 0}, {1, 0.9f, 0.75f, 1}, 1400, true),
                    Directional("Window", {-0.5f, -0.6f, 0.6f}, {0.35f, 0.38f, 0.45f, 1}, false)};
    s.set.sky = {30, 24, 20};
    s.set.ambient = 0.3f;

    // Neither Hall view has a flame; only the wide view gets an overlay.
    View wide{"HallCam1", scene::ViewCamera({0, 250, -1000}, {0, 120, 100}), true, std::nullopt};
    View mirror{"HallCam2", scene::ViewCamera({-400, 220, -450}, {600, 150, 0}), false, std::nullopt};
    s.views = {wide, mirror};

    scene::WorldFilePlan& w = s.world;
    for (const View& view : s.views) w.cameras.push_back({view.name, view.camera});
    w.boxes.push_back({BoxKind::Ground, "Ground_Hall", At(0, -20), {1150, 10, 860}});
    w.boxes.push_back({BoxKind::Wall, "Wall_Back", At(0, 470), {1300, 340, 30}});
    for (float x : {-650.0f, 650.0f}) w.boxes.push_back({BoxKind::Wall, x < 0 ? "Wall_West" : "Wall_East", At(x, 0), {30, 340, 1000}});
    // The board shares the rug's centre but covers a smaller 400 by 260 area.
    w.boxes.push_back({BoxKind::EventBoard, "EventBoard_Rug", At(0, -60), {400, 100, 260}});
    w.points.push_back({PointKind::StandPoint, "POS_Door", At(0, 380)});
    AddStart(w, "FromGate", {250, 0, 80}, {340, 0, 0});
    AddBrothers(w);
    // The outline matches the 130 by 226 door panel in the back wall.
    s.exits.push_back({"ToGate", {{-65, 0, 440}, {65, 0, 440}, {65, 226, 440}, {-65, 226, 440}}, "Gate_GateCam1_FromHall"});
    s.boards.push_back({"EventBoard_Rug", "G_StoodOnTheRug"});
    return s;
}

// ---- The Study ----------------------------------------------------------------------------------

DemoScene Study() {
    DemoScene s;
    s.name = "Study";
    auto& p = s.set.pieces;
    p.push_back({{0, -10, -300}, {1100, 10, 1500}, Surface::Planks});
    p.push_back({{0, 0, 420}, {1100, 320, 30}, Surface::Brick});
    for (float x : {-550.0f, 550.0f}) p.push_back({{x, 0, 0}, {30, 320, 900}, Surface::Plaster});
    for (float x : {-300.0f, 0.0f, 300.0f}) p.push_back({{x, 0, 385}, {240, 280, 40}, Surface::Books});
    p.push_back({{250, 0, 60}, {220, 80, 110}, Surface::Wood});
    p.push_back({{0, 0, -40}, {420, 2, 300}, Surface::Rug});
    // The desk lamp stands lower than a head: a planar shadow from it would stretch to the
    // horizon, so the shadows come from the high fill light.
    s.set.lights = {Lamp("DeskLamp", {250, 160, 60}, {1, 0.85f, 0.6f, 1}, 1100, false),
                    Directional("Fill", {0.3f, -0.8f, 0.5f}, {0.5f, 0.5f, 0.56f, 1}, true)};
    s.set.sky = {18, 14, 12};

    // The Study has one view, with no overlay, no flame and walking allowed.
    s.views = {{"StudyCam", scene::ViewCamera({0, 240, -900}, {0, 110, 100}), false, std::nullopt}};
    scene::WorldFilePlan& w = s.world;
    w.cameras.push_back({"StudyCam", s.views[0].camera});
    w.boxes.push_back({BoxKind::Ground, "Ground_Study", At(0, -40), {950, 10, 700}});
    // The wall box copies the desk piece's placement and size, so the desk blocks walking.
    w.boxes.push_back({BoxKind::Wall, "Wall_Desk", At(250, 60), {220, 80, 110}});
    AddStart(w, "Entry", {-120, 0, -200}, {-30, 0, -260});
    AddBrothers(w);
    return s;
}

// ---- Files -----------------------------------------------------------------------------------------

std::vector<math::Vec2> ScreenOutline(const render::Camera3D& camera, const std::vector<Vec3>& outline) {
    std::vector<math::Vec2> points;
    for (const Vec3& corner : outline) points.push_back(ScreenPoint(camera, corner));
    return points;
}

// Each file holds exactly one animation. FinishFrames runs on it before it is serialised under
// "2DOBJ/".
void WriteAnimation(DemoOutput& out, const std::string& name, std::vector<AnimFrame> frames, int playMode) {
    AnimationFileContents contents;
    Animation2D& animation = contents.animations.emplace_back();
    animation.label = name;
    animation.playMode = playMode;
    animation.frames = std::move(frames);
    FinishFrames(animation);
    out.WriteBytes("2DOBJ/" + name, WriteAnimationFile(contents));
}

// The animation's own path uses "/", but the name stored in attributes uses a backslash: Gate,
// GateCam1 and "bg" give "Gate\GateCam1_bg.ani".
std::string AnimationName(const DemoScene& scene, const View& view, const char* kind) {
    return scene.name + "\\" + view.name + "_" + kind + ".ani";
}

// The canvas starts fully transparent. Six discs stack from y = 31.2 down to 11.2, and their
// radius shrinks from 9 to 2.7. The sway is scaled by t, so the base stays centred. For frames 0,
// 1 and 2 the top shifts by about 0, +2.16 and -2.18 pixels.
Canvas PaintFlame(int frame) {
    Canvas canvas(kFlameWidth, kFlameHeight, {255, 200, 80, 0});
    const float sway = 2.5f * std::sin(frame * 2.1f);
    for (int i = 0; i < 6; ++i) {
        const float t = i / 5.0f;
        canvas.Disc(kFlameWidth / 2.0f + sway * t, kFlameHeight * (0.78f - 0.5f * t), 9 * (1 - 0.7f * t),
                    Mix({255, 150, 40, 170}, {255, 246, 200, 230}, t));
    }
    return canvas;
}

// Attribute slots 1 to 3 hold the background, overlay and flame animation names. Slots 2 and 3
// keep "Click Here" when the view has no overlay or no flame.
void WriteViewPictures(DemoOutput& out, SetPainter& painter, const DemoScene& scene, const View& view,
                       AttributeRecord& attribute) {
    const std::string folder = "2DOBJ/" + scene.name + "/";
    const std::string background = view.name + "_bg.jpg";
    const Canvas painted = painter.PaintBackground(scene.set, view.camera);
    out.WriteBytes(folder + background, image::EncodeJpeg(painted.rgba(), kScreenWidth, kScreenHeight, kBackgroundQuality));
    WriteAnimation(out, scene.name + "/" + view.name + "_bg.ani",
                   {MakeFrame(background, 0, 0, kScreenWidth, kScreenHeight, 1000)}, Animation2D::kPlayOnce);
    attribute[1] = AnimationName(scene, view, "bg");
    attribute[2] = "Click Here";
    attribute[3] = "Click Here";
    if (view.hasOverlay) {
        const std::string overlay = view.name + "_fg.png";
        const Canvas front = painter.PaintForeground(scene.set, view.camera);
        out.WriteBytes(folder + overlay, image::EncodePng(front.rgba(), kScreenWidth, kScreenHeight));
        WriteAnimation(out, scene.name + "/" + view.name + "_fg.ani",
                       {MakeFrame(overlay, 0, 0, kScreenWidth, kScreenHeight, 1000)}, Animation2D::kPlayOnce);
        attribute[2] = AnimationName(scene, view, "fg");
    }
    if (view.flame) {
        const math::Vec2 at = ScreenPoint(view.camera, *view.flame);
        std::vector<AnimFrame> frames;
        for (int i = 0; i < 3; ++i) {
            // The frames point at the LampFlame0 to LampFlame2 pictures that WriteFlames writes.
            // They are centred on the projected flame point, with the point 80% of the way down
            // the picture, and the y offset is negated. Each frame lasts 120 and the animation
            // loops.
            AnimFrame frame = MakeFrame("LampFlame" + std::to_string(i) + ".png", at.x - kFlameWidth / 2.0f,
                                        -(at.y - kFlameHeight * 0.8f), kFlameWidth, kFlameHeight, 120);
            frame.anchor = *view.flame;
            frames.push_back(std::move(frame));
        }
        WriteAnimation(out, scene.name + "/" + view.name + "_flame.ani", std::move(frames), Animation2D::kLoop);
        attribute[3] = AnimationName(scene, view, "flame");
    }
}

// `scene` is taken by value because stand points and the walking cast are added to its world
// before the world file is written.
void WriteScene(DemoOutput& out, SetPainter& painter, DemoScene scene) {
    AddActOneStandPoints(scene.name, scene.world);
    AddWalkingCast(scene.name, scene.world);
    out.WriteEightBit("XWF/" + scene.name + ".xwf", scene::WriteWorldFile(scene.world));
    out.WriteBytes("Light/" + scene.name + ".lit", WriteLightFile(scene.set.lights));
    scene::GameDataPlan data;
    data.worldFile = scene.name + ".xwf";
    for (const View& view : scene.views) {
        scene::GameDataView& gd = data.views.emplace_back();
        gd.camera = view.name;
        // The three empty slots are filled by WriteViewPictures. The light file name matches the
        // one written just above.
        AttributeRecord attribute{view.name, "", "", "", scene.name + ".lit", "x", view.noWalking ? "Yes" : "No"};
        WriteViewPictures(out, painter, scene, view, attribute);
        gd.attribute = attribute;
        for (const Exit& exit : scene.exits) {
            // Each view gets its own screen polygon for the same exit, projected through that
            // view's camera.
            gd.clickAreas.push_back({PlainEvent(exit.name, "changescene", exit.target), ScreenOutline(view.camera, exit.outline)});
        }
        // A board has no hit test: it fires while its conditions hold, so it asks for the clue it gives
        // not to be owned yet.
        for (const auto& [board, clue] : scene.boards) {
            EventRecord event = PlainEvent(board, "clue", clue);
            event.keys[0] = "ClueCondition";
            // The clue's two-character prefix is replaced, so "G_SawTheGate" is conditioned on
            // "N_SawTheGate".
            event.values[0] = "N_" + clue.substr(2);
            gd.boardEvents.push_back({event});
        }
        AddActOneEvents(scene.name, view.name, view.camera, gd);
        AddCastTalkAreas(scene.name, view.camera, gd);
    }
    out.WriteBytes("GameLoader/" + scene.name + ".gd", scene::WriteGameDataFile(data));
}

// The flame pictures go only to the Gate folder, the only scene whose views have flames.
void WriteFlames(DemoOutput& out) {
    for (int i = 0; i < 3; ++i) {
        const Canvas flame = PaintFlame(i);
        out.WriteBytes("2DOBJ/Gate/LampFlame" + std::to_string(i) + ".png", image::EncodePng(flame.rgba(), kFlameWidth, kFlameHeight));
    }
}

// A soft dark disc fading out to its rim.
void WriteBlobShadow(DemoOutput& out) {
    constexpr int kSize = 64;
    Canvas blob(kSize, kSize, {0, 0, 0, 0});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // r is the pixel centre's distance from the middle, scaled so the rim is 1. Alpha is
            // 160 * (1 - r²): about 160 at the centre, 120 at r = 0.5 and 0 from the rim outward.
            const float r = std::hypot(x + 0.5f - kSize / 2.0f, y + 0.5f - kSize / 2.0f) / (kSize / 2.0f);
            blob.FillRect(x, y, 1, 1, {0, 0, 0, static_cast<uint8_t>(160 * std::clamp(1 - r * r, 0.0f, 1.0f))});
        }
    }
    out.WriteBytes("UI/LowShadow.tga", image::EncodeTga(blob.rgba(), kSize, kSize, true));
}

void WriteRules(DemoOutput& out) {
    SceneRules rules;
    rules.twoSidedStencil = {"Tobin"};
    rules.alphaCullingOff = {"Rowan"};
    rules.footPlanting.push_back({{"Rowan", "Tobin"}, {render::FootPattern::RightThenLeft, 0, 0}});
    // Both brothers are reflected in the mirror shown by the Hall's HallCam2 view.
    rules.mirrors.push_back({"Hall", "HallCam2", {"Rowan", "Tobin"}, kMirrorCorners});
    out.WriteBytes("GameLoader/SceneRules.txt", WriteSceneRules(rules));
}

}  // namespace

void WriteSceneContent(DemoOutput& out) {
    // One painter is shared by every scene's backgrounds and overlays.
    SetPainter painter;
    // Each scene is built fresh and copied into WriteScene, which changes only its own copy.
    for (const DemoScene& scene : {Gate(), Hall(), Study()}) WriteScene(out, painter, scene);
    WriteFlames(out);
    WriteBlobShadow(out);
    WriteRules(out);
    const std::map<std::string, std::array<int, 4>> speeds = {{"Rowan", {0, 30, 150, 0}}, {"Tobin", {0, 30, 150, 0}}};
    // Act Arrival loads the Gate and Hall worlds; TheStudy loads only the Study. Both acts use the
    // same speeds.
    const std::vector<Act> acts = {{"DialogFile\\Arrival.csv", {"Gate.xwf", "Hall.xwf"}, "Arrival", speeds},
                                   {"DialogFile\\TheStudy.csv", {"Study.xwf"}, "TheStudy", speeds}};
    out.WriteEightBit("scene.txt", WriteActList(acts));
    // A new game starts in scene Gate, view GateCam1, at the "Gate" start points.
    out.WriteUtf16("GameLoader/init.txt", "Gate,GateCam1,Gate\r\n");
}

}  // namespace demo

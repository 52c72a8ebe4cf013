/*
 * Builds a small game in a temporary folder and points g_DataDir and g_pDevice at that folder and
 * at a null device for the fixture's life. The constructor saves both globals, resets game state
 * and makes the folder. The destructor resets state again, releases the animation, image and
 * texture caches, restores both globals and deletes the folder. WriteGame writes the act list,
 * world and game-data files, init.txt, animations, pictures, lights and role models through
 * WriteText and WriteBytes. Each of those writes drops the cached directory listings so later
 * lookups see the new file. StartGame adds to that a guard's person record and one load step.
 */
#include "SceneFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "Scene/ActList.h"
#include "Scene/Light.h"
#include "Scene/PersonList.h"
#include "Scene/SceneLoading.h"
#include "app/state/GameState.h"
#include "media/Animation2D.h"
#include "media/AnimationFile.h"
#include "media/ImageCache.h"
#include "platform/image/Image.h"
#include "platform/sys/Files.h"
#include "platform/sys/Text.h"
#include "render/ModelWriters.h"
#include "render/Pose.h"
#include "render/TextureCache.h"

namespace scenetest {

namespace {

using math::Matrix;
using scene::BoxKind;
using scene::PointKind;

Matrix At(float x, float y, float z) { return math::Translation(x, y, z); }

// A world with one camera looking from (0, 200, -600) toward (0, 50, 0), an 800 by 600 ground, the
// start points "SP_<start>.L" at x = -40 and "SP_<start>.F" at x = 40, and Rowan and Tobin, who
// use model files 0 and 1.
scene::WorldFilePlan BrothersWorld(const std::string& cameraName, const std::string& startPoint) {
    scene::WorldFilePlan plan;
    plan.cameras.push_back({cameraName, scene::ViewCamera({0, 200, -600}, {0, 50, 0})});
    plan.boxes.push_back({BoxKind::Ground, "Ground_Floor", At(0, 0, 0), {800, 10, 600}});
    plan.points.push_back({PointKind::StartPoint, "SP_" + startPoint + ".L", At(-40, 0, 0)});
    plan.points.push_back({PointKind::StartPoint, "SP_" + startPoint + ".F", At(40, 0, 0)});
    plan.modelFiles = {"Role\\Rowan\\Rowan.xmf", "Role\\Tobin\\Tobin.xmf"};
    plan.models.push_back({"Rowan", 0, At(0, 0, 0)});
    plan.models.push_back({"Tobin", 1, At(0, 0, 0)});
    return plan;
}

// A game-data plan whose single view is named by `view` and carries the given attribute record.
scene::GameDataPlan PlainGameData(const std::string& worldFile, const std::string& view,
                                  const AttributeRecord& attribute) {
    scene::GameDataPlan plan;
    plan.worldFile = worldFile;
    plan.views.push_back({view, {}, {}, attribute});
    return plan;
}

// A looping animation labelled with the picture's name. Its two frames are both cut from that one
// picture, and FinishFrames completes them before the file is written.
std::vector<uint8_t> OnePictureAnimation(const std::string& picture) {
    AnimationFileContents contents;
    Animation2D& animation = contents.animations.emplace_back();
    animation.label = picture;
    animation.playMode = Animation2D::kLoop;
    animation.frames.push_back(MakeFrame(picture, 0, 0, 64, 32, 100));
    animation.frames.push_back(MakeFrame(picture, 64, -32, 64, 32, 100));
    FinishFrames(animation);
    return WriteAnimationFile(contents);
}

std::vector<uint8_t> SmallPicture() {
    // 8 by 8 RGBA is 256 bytes, and every byte is 200.
    const std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    return image::EncodePng(rgba, 8, 8);
}

LightRecord ShadowLight() {
    LightRecord record;
    record.heading = "Sun";
    record.light.type = gfx::LightType::Directional;
    record.light.diffuse = {1, 1, 1, 1};
    record.light.direction = {0.3f, -1, 0.2f};
    record.value = 1;
    record.factor = 0.5f;
    return record;
}

LightRecord LampLight() {
    LightRecord record;
    record.heading = "Lamp";
    record.light.type = gfx::LightType::Point;
    record.light.diffuse = {1, 0.8f, 0.6f, 1};
    record.light.position = {100, 150, -50};
    record.light.range = 500;
    record.light.attenuation0 = 1;
    return record;
}

}  // namespace

// A quad 0.4 wide (x from -0.2 to 0.2) and `height` tall in the plane z = 0, with normals toward
// -z. It is drawn as two triangles from six indices. Its two motions get the ids 1 and 2 and last
// 10. Each has one track that keeps node 1 at the origin, so the model never moves by itself.
render::ModelData StandingBox(const std::string& name, float height) {
    using namespace render;
    ModelData model;
    model.name = name;
    model.frameRate = 30;
    ModelNode node;
    node.id = 1;
    node.name = "Body";
    node.object = NodeObject::Mesh;
    node.index = 0;
    node.visible = true;
    node.bind = math::Identity();
    model.nodes.push_back(node);
    ModelMesh mesh;
    mesh.id = 1;
    mesh.name = "Body";
    mesh.type = PrimitiveType::TriangleList;
    mesh.vertexFormat = kVertexPositions | kVertexNormals;
    mesh.positions = {{-0.2f, 0, 0}, {-0.2f, height, 0}, {0.2f, height, 0}, {0.2f, 0, 0}};
    mesh.normals.assign(4, {0, 0, -1});
    mesh.groupCount = 1;
    mesh.primitiveCount[0] = 2;
    mesh.positionIndices[0] = {0, 1, 2, 0, 2, 3};
    model.meshes.push_back(mesh);
    for (const char* motionName : {"Default", "Walk"}) {
        ModelMotion motion;
        motion.id = static_cast<int>(model.motions.size()) + 1;
        motion.name = motionName;
        motion.duration = 10;
        MotionTrack track;
        track.node = 1;
        track.translation = {Interpolation::Linear, {{0, {0, 0, 0}}, {10, {0, 0, 0}}}};
        motion.tracks.push_back(track);
        model.motions.push_back(motion);
    }
    // Links the nodes and then resets their poses, once the node list is complete.
    LinkHierarchy(model.nodes);
    ResetNodePoses(model.nodes, model.pose);
    return model;
}

SceneFixture::SceneFixture()
    : previousDataDir_(g_DataDir), device_(gfx::CreateNullDevice()), previousDevice_(g_pDevice) {
    // The process id together with a counter gives each fixture in a process its own folder: the
    // second fixture in process 4242 uses quillmoor_scene_4242_1.
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("quillmoor_scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Clears anything left under the same name by an earlier run before the folder is made again.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // State is reset before the globals are pointed at the new folder and device.
    ResetGameState();
    g_DataDir = root_;
    g_pDevice = device_.get();
}

SceneFixture::~SceneFixture() {
    // Everything cached while this fixture lived is released before the previous device and data
    // folder come back, so the next fixture starts with empty caches.
    ResetGameState();
    ReleaseAllAnimationSets();
    ReleaseImageCache();
    render::ClearTextureCache();
    g_pDevice = previousDevice_;
    g_DataDir = previousDataDir_;
    // The error_code overload, so a failed removal does not throw from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path SceneFixture::PathOf(std::string_view name) const {
    std::string slashed(name);
    // Game-style names become subfolders: "XWF\\Yard.xwf" maps to root/XWF/Yard.xwf.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return root_ / slashed;
}

void SceneFixture::WriteBytes(std::string_view name, const std::vector<uint8_t>& bytes) const {
    const std::filesystem::path file = PathOf(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // Without this, a listing cached earlier would hide the file just written.
    platform::ForgetAllDirectoryListings();
}

void SceneFixture::WriteText(std::string_view name, std::string_view text) const {
    WriteBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
}

void SceneFixture::Remove(std::string_view name) const {
    // A file that does not exist is not an error here; remove simply returns false.
    std::filesystem::remove(PathOf(name));
    platform::ForgetAllDirectoryListings();
}

// Two cameras, then a ground, a wall in front of the ground's far part and an event board beyond
// it. It also holds a stand point and the four start points. "Lantern" reuses model file 0,
// Rowan's, and the guard stands at (0, 0, 300).
scene::WorldFilePlan SceneFixture::YardWorld() {
    scene::WorldFilePlan plan;
    plan.cameras.push_back({"YardWide", scene::ViewCamera({0, 150, -500}, {0, 50, 0})});
    plan.cameras.push_back({"YardNear", scene::ViewCamera({200, 120, -300}, {0, 60, 0})});
    plan.boxes.push_back({BoxKind::Ground, "Ground_Yard", At(0, 0, 0), {800, 10, 600}});
    plan.boxes.push_back({BoxKind::Wall, "Wall_Hedge", At(0, 0, 120), {300, 200, 20}});
    plan.boxes.push_back({BoxKind::EventBoard, "EventBoard_Path", At(0, 0, 200), {100, 50, 100}});
    plan.points.push_back({PointKind::StandPoint, "POS_Bench_Left", At(-100, 0, 50)});
    plan.points.push_back({PointKind::StartPoint, "SP_Gate.L", At(-50, 0, -100)});
    plan.points.push_back({PointKind::StartPoint, "SP_Gate.F", At(50, 0, -100) * math::Identity()});
    plan.points.push_back({PointKind::StartPoint, "SP_Path.L", At(-50, 0, 250)});
    plan.points.push_back({PointKind::StartPoint, "SP_Path.F", At(50, 0, 250)});
    plan.modelFiles = {"Role\\Rowan\\Rowan.xmf", "Role\\Tobin\\Tobin.xmf", "Role\\NPC_Guard\\NPC_Guard.xmf"};
    plan.models.push_back({"Rowan", 0, At(0, 0, 0)});
    plan.models.push_back({"Tobin", 1, At(0, 0, 0)});
    plan.models.push_back({"NPC_Guard", 2, At(0, 0, 300)});
    plan.models.push_back({"Lantern", 0, At(100, 0, 100)});
    return plan;
}

// Scene id 1. The wide view has three click areas: a square that changes scene to
// "Porch_PorchCam_Door", a triangle whose event is "cursorshape" with "3", and a triangle whose
// event is "dance". Its board event ties EventBoard_Path to the clue G_PathSeen. The near view has
// no click areas, and its attribute puts "Click Here" where the wide view names its background
// animation.
scene::GameDataPlan SceneFixture::YardGameData() {
    scene::GameDataPlan plan;
    plan.worldFile = "Yard.xwf";
    plan.sceneId = 1;
    scene::GameDataView wide;
    wide.camera = "YardWide";
    wide.clickAreas.push_back({PlainEvent("ToPorch", "ChangeScene", "Porch_PorchCam_Door"), {{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    wide.clickAreas.push_back({PlainEvent("Hand", "cursorshape", "3"), {{200, 200}, {300, 200}, {250, 300}}});
    wide.clickAreas.push_back({PlainEvent("Odd", "dance", "x"), {{500, 500}, {600, 500}, {550, 600}}});
    wide.boardEvents.push_back({PlainEvent("EventBoard_Path", "clue", "G_PathSeen")});
    wide.attribute = AttributeRecord{"YardWideAttr", "YardWideBg.ani", "YardWideFg.ani", "YardWideCam.ani", "Yard.lit",
                                     "x", "No"};
    scene::GameDataView near;
    near.camera = "YardNear";
    near.attribute = AttributeRecord{"YardNearAttr", "Click Here", "", "", "Yard.lit", "x", "Yes"};
    plan.views = {wide, near};
    return plan;
}

void SceneFixture::WriteGame() {
    std::vector<Act> acts(2);
    // Act "First" holds Yard and Porch and has speed rows for Rowan and Tobin; act "Second" holds
    // only Loft and has no speeds.
    acts[0] = {"First.csv", {"Yard.xwf", "Porch.xwf"}, "First", {{"Rowan", {0, 20, 120, 0}}, {"Tobin", {0, 25, 130, 0}}}};
    acts[1] = {"Second.csv", {"Loft.xwf"}, "Second", {}};
    WriteText("scene.txt", WriteActList(acts));
    WriteText("XWF\\Yard.xwf", scene::WriteWorldFile(YardWorld()));
    WriteText("XWF\\Porch.xwf", scene::WriteWorldFile(BrothersWorld("PorchCam", "Door")));
    WriteText("XWF\\Loft.xwf", scene::WriteWorldFile(BrothersWorld("LoftCam", "Stairs")));
    WriteBytes("GameLoader\\Yard.gd", scene::WriteGameDataFile(YardGameData()));
    WriteBytes("GameLoader\\Porch.gd",
               scene::WriteGameDataFile(PlainGameData(
                   "Porch.xwf", "PorchCam", {"PorchAttr", "PorchBg.ani", "Click Here", "PorchCam.ani", "Porch.lit", "x", "No"})));
    WriteBytes("GameLoader\\Loft.gd", scene::WriteGameDataFile(PlainGameData(
                                          "Loft.xwf", "LoftCam", {"LoftAttr", "LoftBg.ani", "Click Here", "Click Here", "", "x", "No"})));
    // Written as UTF-16LE with a CRLF ending: scene Yard, view YardWide, start point Gate.
    WriteBytes("GameLoader\\init.txt", platform::Utf8ToUtf16Le("Yard,YardWide,Gate\r\n", true));
    // Each animation named by the attribute records gets its .ani file and an 8 by 8 picture under
    // the same name; "Click Here" and the empty entries name no file.
    for (const char* name : {"YardWideBg", "YardWideFg", "YardWideCam", "PorchBg", "PorchCam", "LoftBg"}) {
        const std::string picture = std::string(name) + ".png";
        WriteBytes("2DOBJ\\" + std::string(name) + ".ani", OnePictureAnimation(picture));
        WriteBytes("2DOBJ\\" + picture, SmallPicture());
    }
    // Yard gets two lights and Porch one, while Loft's attribute names no light file.
    WriteBytes("Light\\Yard.lit", WriteLightFile({ShadowLight(), LampLight()}));
    WriteBytes("Light\\Porch.lit", WriteLightFile({LampLight()}));
    // Rowan, Tobin and the guard are 120, 110 and 130 tall. A failed write ends WriteGame at once
    // through ASSERT_TRUE, which also skips the final listing reset.
    for (const auto& [name, height] : {std::pair{"Rowan", 120.0f}, {"Tobin", 110.0f}, {"NPC_Guard", 130.0f}}) {
        const std::string folder = std::string("Role/") + name + "/" + name + ".xmf";
        ASSERT_TRUE(render::WriteModel(StandingBox(name, height), PathOf(folder)));
    }
    platform::ForgetAllDirectoryListings();
}

void SceneFixture::StartGame() {
    WriteGame();
    PersonInfo& guard = g_PersonList.emplace_back();
    guard.name = "NPC_Guard";
    guard.scene = "Yard";
    // Entering the act puts every listed person where his record says: where the world file has him.
    guard.position = {0, 0, 300};
    // The stage must be Game_LoadGame before the step runs; only one load step is run here.
    g_GameStage = Game_LoadGame;
    GameLoadGameStep();
}

}  // namespace scenetest

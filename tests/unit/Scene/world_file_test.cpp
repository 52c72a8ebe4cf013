/*
 * These tests check how ReadWorldText fills a World from tagged text: cameras, boxes sorted into
 * grounds, walls and event boards, named positions, start points and model entities. The file is
 * right-handed, so z is negated in positions and certain matrix elements are flipped in sign on
 * the way in. Damaged input is read too, with the reading rules that apply: a missing value is
 * taken from the next entity, a missing final line break is tolerated, and names are truncated.
 * Text written by WriteWorldFile must read back to the plan it came from. ReadModelFileList,
 * ReadCharacterEntities and ReadWorldFile's file lookup are also covered, with SceneFixture
 * collecting the error messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Scene/Character.h"
#include "Scene/PersonList.h"
#include "Scene/TextScan.h"
#include "Scene/WorldFile.h"
#include "SceneFixture.h"
#include "app/state/GameState.h"
#include "platform/sys/Message.h"
#include "render/D3DModel.h"

namespace {

using scenetest::SceneFixture;

// This is a fixed-tolerance comparison with no failure label, for values that come straight from
// parsing.
void ExpectNear(const math::Vec3& a, const math::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// Builds one BOX entity from a name, a 16-element matrix and a size line. Passing an empty size
// leaves the size line out, which produces a damaged box.
std::string BoxText(const std::string& name, const std::string& matrix, const std::string& size = "Size= 10, 20, 30") {
    return "<Entity name=\"" + name + "\" type=\"BOX\">\n<WorldMatrix>" + matrix + "</WorldMatrix>\n" + size + "\n</Entity>\n";
}

// The identity matrix, written row by row as the world file lists its 16 elements.
const char* kIdentity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1";

// Drops the text's final line break, then reads it into a fresh World that is returned by value.
World Read(const std::string& text) {
    World world;
    ReadWorldText(scene::DropFinalLineBreak(text), world);
    return world;
}

TEST(WorldFile, CamerasAreReadInFileOrderWithZNegated) {
    const World world = Read(
        "<CameraChunk Number=\"2\">\n"
        "<Entity name=\"Cam1\" type=\"CAMERA\">\n"
        "<position>1, 2, 3</position><lookat>4, 5, 6</lookat><up>0, 0, 1</up>\n"
        "<NearPlane>12.7</NearPlane><FarPlane>900</FarPlane><FOV>0.5</FOV><Aspect>2.0</Aspect>\n"
        "<Entity name=\"Cam2\" type=\"CAMERA\">\n"
        "<position>7, 8, 9</position><lookat>0, 0, 0</lookat><up>0, 1, 0</up>\n"
        "<NearPlane>1</NearPlane><FarPlane>2</FarPlane><FOV>1</FOV><Aspect>1</Aspect>\n");
    // The cameras must come back in file order.
    ASSERT_EQ(world.cameras.size(), 2u);
    const render::Camera3D& first = world.cameras[0]->camera;
    EXPECT_EQ(world.cameras[0]->name, "Cam1");
    EXPECT_EQ(world.cameras[1]->name, "Cam2");
    ExpectNear(first.eye, {1, 2, -3});
    ExpectNear(first.lookAt, {4, 5, -6});
    // The file's up of {0, 0, 1} is not kept.
    ExpectNear(first.up, {0, 1, 0});  // the views always look with y up
    EXPECT_EQ(first.nearPlane, 12.0f);  // read as an integer
    EXPECT_EQ(first.farPlane, 900.0f);
    EXPECT_FLOAT_EQ(first.fov, 0.5f);
    // Every camera that is read is marked as in view.
    EXPECT_EQ(first.inCameraView, 1);
    ExpectNear(world.cameras[1]->camera.eye, {7, 8, -9});
}

TEST(WorldFile, CameraChunkEdgeCases) {
    const std::string camera =
        "<Entity name=\"Only\" type=\"CAMERA\">\n<position>1, 1, 1</position><lookat>0, 0, 0</lookat><up>0, 1, 0</up>"
        "<NearPlane>1</NearPlane><FarPlane>2</FarPlane><FOV>1</FOV><Aspect>1</Aspect>\n";
    struct Case {
        std::string text;
        size_t cameras;
    } cases[] = {
        {camera, 0},                                        // no chunk
        {"<CameraChunk Number=\"0\">\n" + camera, 0},       // a count of 0
        {"<CameraChunk Number=\"3\">\n" + camera, 1},       // more counted than there are
        {"<CameraChunk Number=\"1\">\n" + camera + camera, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.text).cameras.size(), c.cameras) << c.text;
}

TEST(WorldFile, BoxesChangeSignsAndGetTheirAxes) {
    const World translated = Read(BoxText("Ground_A", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,5,1"));
    ASSERT_EQ(translated.grounds.size(), 1u);
    const AreaRectangle& box = *translated.grounds[0];
    EXPECT_EQ(box.name, "Ground_A");
    // The translation's z of 5 (m43) becomes a centre z of -5. With the identity rotation, the
    // axes stay the unit axes.
    ExpectNear(box.centre, {0, 0, -5});
    ExpectNear(box.axisX, {1, 0, 0});
    ExpectNear(box.axisY, {0, 1, 0});
    ExpectNear(box.axisZ, {0, 0, 1});
    ExpectNear(box.size, {10, 20, 30});

    // A quarter turn about y in the right-handed file: its axis x points along z here.
    const World turned = Read(BoxText("Ground_B", "0,0,-1,0,0,1,0,0,1,0,0,0,0,0,0,1"));
    ExpectNear(turned.grounds[0]->axisX, {0, 0, 1});
    // The same quarter turn shows up as a y angle of -pi/2.
    EXPECT_NEAR(turned.grounds[0]->angles.y, -std::numbers::pi_v<float> / 2, 1e-5f);

    // The seven elements that mix z with the other axes, and m12, m21, change sign.
    const World full = Read(BoxText("Wall_C", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"));
    // Traced through: m12, m13, m21, m23, m31, m32 and m43 flip sign (2, 3, 5, 7, 9, 10, 15). m14,
    // m24, m34 and m33 (4, 8, 12, 11) keep their signs.
    const math::Matrix expected{{{1, -2, -3, 4}, {-5, 6, -7, 8}, {-9, -10, 11, 12}, {13, 14, -15, 16}}};
    EXPECT_EQ(full.walls[0]->worldMatrix, expected);
}

TEST(WorldFile, BoxKindsAndDamagedBoxes) {
    // The name prefix sorts each box: Ground_ into grounds, EventBoard_ into eventBoards, and Wall
    // into walls.
    const std::string text = BoxText("Ground_1", kIdentity) + BoxText("EventBoard_Door", kIdentity) +
                             BoxText("WallEast", kIdentity) + BoxText("Ground_2", kIdentity, "") +
                             BoxText("Ground_3", kIdentity);
    const World world = Read(text);
    // Ground_2 has no size: the next "Size=" (Ground_3's) is taken, and reading goes on from
    // there, so Ground_3 itself is not read again.
    ASSERT_EQ(world.grounds.size(), 2u);
    EXPECT_EQ(world.grounds[1]->name, "Ground_2");
    EXPECT_EQ(world.eventBoards.size(), 1u);
    EXPECT_EQ(world.walls.size(), 1u);

    // Ground_X has no WorldMatrix of its own, so reading runs on into the next entity.
    const World noMatrix = Read("<Entity name=\"Ground_X\" type=\"BOX\">\n" + BoxText("Wall_Y", kIdentity));
    ASSERT_EQ(noMatrix.grounds.size(), 1u);  // the box stays, its matrix is Wall_Y's
    // A box with nothing after it is still kept, with a default-constructed matrix.
    const World lastBox = Read("<Entity name=\"Ground_Z\" type=\"BOX\">\n");
    ASSERT_EQ(lastBox.grounds.size(), 1u);
    EXPECT_EQ(lastBox.grounds[0]->worldMatrix, math::Matrix{});

    // 127 characters, well past what the name field reads.
    const std::string longName = "Ground_" + std::string(120, 'x');
    const World named = Read(BoxText(longName, kIdentity));
    EXPECT_EQ(named.grounds[0]->name, longName.substr(0, 99));  // 100 characters read, the last one dropped
}

TEST(WorldFile, AValueAtTheVeryEndIsKeptWithoutAFinalLineBreak) {
    // The size is the very last text, with no line break after it.
    const std::string box = "<Entity name=\"Ground_1\" type=\"BOX\">\n<WorldMatrix>" + std::string(kIdentity) +
                            "</WorldMatrix>\nSize= 10, 20, 30";
    // The last value must parse to 30 both without a final line break and with one.
    EXPECT_FLOAT_EQ(Read(box).grounds[0]->size.z, 30.0f);
    EXPECT_FLOAT_EQ(Read(box + "\n").grounds[0]->size.z, 30.0f);
}

TEST(WorldFile, GimbalTurnsKeepTheirAxes) {
    AreaRectangle box;
    // A y turn of pi/2 is the gimbal case. Here angles.z is forced to 0, and axisZ must still
    // equal the matrix applied to unit z.
    box.worldMatrix = math::RotationX(0.3f) * math::RotationY(std::numbers::pi_v<float> / 2);
    WorldMatrixToBox(box);
    EXPECT_EQ(box.angles.z, 0.0f);
    const math::Vec3 expected = math::TransformNormal({0, 0, 1}, box.worldMatrix);
    ExpectNear(box.axisZ, expected);
}

TEST(WorldFile, PositionsAndStartPoints) {
    const World world = Read(
        "<Entity name=\"POS_Hall_Back\" type=\"STARTPOINT\">\n<WorldMatrix>1,0,0,0,0,1,0,0,0,0,1,0,1,2,3,1</WorldMatrix>\n"
        "<Entity name=\"Marker\" type=\"STARTPOINT\">\n<WorldMatrix>" + std::string(kIdentity) + "</WorldMatrix>\n"
        "<ModelChunk Number=\"0\">\n"
        "<Entity name=\"SP_Door.L\" type=\"MODEL\">\n<WorldMatrix>0,0,1,0,0,1,0,0,-1,0,0,0,4,5,6,1</WorldMatrix>\n");
    // Only STARTPOINT names beginning POS_ become positions, and "Marker" is dropped. The name is
    // cut to the part between "POS_" and the next underscore, so "POS_Hall_Back" becomes "Hall".
    ASSERT_EQ(world.positions.size(), 1u);
    EXPECT_EQ(world.positions[0].name, "Hall");
    // m[3][2] is m43: the file's 3 becomes -3.
    EXPECT_EQ(world.positions[0].matrix.m[3][2], -3.0f);
    ASSERT_EQ(world.startPoints.size(), 1u);
    // A MODEL entity named with SP_ becomes a start point under the rest of its name.
    EXPECT_EQ(world.startPoints[0].name, "Door.L");
    const math::Matrix expected{{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {4, 5, -6, 1}}};  // only m43 changes
    EXPECT_EQ(world.startPoints[0].matrix, expected);
}

TEST(WorldFile, ModelEntitiesBecomeBrothersNpcsAndSlots) {
    SceneFixture fixture;
    g_pRoles = std::make_unique<RoleSet>();
    // Three roles are registered. The person records place NPC_Guard in Yard and NPC_Cook in
    // Kitchen.
    for (const char* role : {"Rowan", "NPC_Guard", "NPC_Cook"}) {
        auto model = std::make_unique<D3DMODEL>();
        model->characterName = role;
        CreateCharacter(std::move(model));
    }
    for (const auto& [role, sceneName] : {std::pair{"NPC_Guard", "Yard"}, {"NPC_Cook", "Kitchen"}}) {
        PersonInfo& person = g_PersonList.emplace_back();
        person.name = role;
        person.scene = sceneName;
    }
    World world;
    world.name = "Yard";
    std::string text = "<ModelChunk Number=\"0\">\n";
    for (const char* name : {"Rowan", "Tobin", "Rowan2", "NPC_Guard", "NPC_Cook", "NPC_Ghost", "Lantern"}) {
        text += "<Entity name=\"" + std::string(name) + "\" type=\"MODEL\" ID=\"0\">\n";
    }
    ReadWorldText(text, world);
    // Rowan becomes a brother. Tobin and NPC_Ghost have no role and yield messages. NPC_Cook is
    // skipped because it belongs to another scene. Rowan2 and Lantern become plain model slots.
    ASSERT_EQ(world.brothers.size(), 1u);
    EXPECT_EQ(world.brothers[0]->Name(), "Rowan");
    ASSERT_EQ(world.npcs.size(), 1u);  // the cook is in another scene
    EXPECT_EQ(world.npcs[0]->Name(), "NPC_Guard");
    ASSERT_EQ(world.models.size(), 2u);  // a brother's name with a digit is a plain slot
    EXPECT_EQ(world.models[0].name, "Rowan2");
    EXPECT_EQ(world.models[1].name, "Lantern");
    // The message text runs "lack role" straight into the name, in file order.
    EXPECT_EQ(fixture.Messages(), (std::vector<std::string>{"lack roleTobin", "lack roleNPC_Ghost"}));
}

TEST(WorldFile, WrittenFilesReadBack) {
    const scene::WorldFilePlan plan = SceneFixture::YardWorld();
    World world;
    // The plan is written out by WriteWorldFile and read straight back.
    ReadWorldText(scene::WriteWorldFile(plan), world);
    ASSERT_EQ(world.cameras.size(), plan.cameras.size());
    for (size_t i = 0; i < plan.cameras.size(); ++i) {
        EXPECT_EQ(world.cameras[i]->name, plan.cameras[i].name);
        ExpectNear(world.cameras[i]->camera.eye, plan.cameras[i].camera.eye);
        ExpectNear(world.cameras[i]->camera.lookAt, plan.cameras[i].camera.lookAt);
    }
    ASSERT_EQ(world.grounds.size(), 1u);
    // The matrix must round-trip exactly, not just closely.
    EXPECT_EQ(world.grounds[0]->worldMatrix, plan.boxes[0].matrix);
    EXPECT_EQ(world.walls[0]->name, "Wall_Hedge");
    ExpectNear(world.walls[0]->centre, {0, 0, 120});
    EXPECT_EQ(world.eventBoards[0]->name, "EventBoard_Path");
    // Positions hold only the plan's first point, and the plan's third point comes back as the
    // second start point.
    EXPECT_EQ(world.positions, (std::vector<SpecPosInfo>{{"Bench", plan.points[0].matrix}}));
    ASSERT_EQ(world.startPoints.size(), 4u);
    EXPECT_EQ(world.startPoints[1], (SpecPosInfo{"Gate.F", plan.points[2].matrix}));
}

TEST(WorldFile, ModelFileListsAndCharacterEntities) {
    SceneFixture fixture;
    const std::string text = scene::WriteWorldFile(SceneFixture::YardWorld());
    // Each model's file path is listed under the Role directory, in model order.
    EXPECT_EQ(ReadModelFileList(text), (std::vector<std::string>{"Role\\Rowan\\Rowan.xmf", "Role\\Tobin\\Tobin.xmf",
                                                                  "Role\\NPC_Guard\\NPC_Guard.xmf"}));
    const auto entities = ReadCharacterEntities(text);
    ASSERT_EQ(entities.size(), 3u);  // the lantern and the start points are not characters
    EXPECT_EQ(entities[2].name, "NPC_Guard");
    EXPECT_EQ(entities[2].modelId, 2);
    EXPECT_EQ(entities[2].matrix.m[3][2], 300.0f);

    // The two messages checked below match these two failed reads, in the same order: one with no
    // ModelChunk, and one whose file lies outside the allowed directories.
    EXPECT_EQ(ReadModelFileList("<Entity name=\"Rowan\" type=\"MODEL\">"), std::nullopt);
    EXPECT_EQ(ReadModelFileList("<ModelChunk Number=\"1\">\n<Model ID=\"0\"><File>Props\\Box.xmf</File></Model>"),
              std::nullopt);
    EXPECT_EQ(fixture.Messages(), (std::vector<std::string>{"Load Model in XMF Failed",
                                                            "XMF data must in directory SceneBG or Role "}));
}

TEST(WorldFile, AMissingFileFailsTheRead) {
    SceneFixture fixture;
    World world;
    // A file that does not exist makes the read fail.
    EXPECT_FALSE(ReadWorldFile("Nowhere.xwf", world));
    // The file is stored under XWF with a lower-case name and an upper-case extension.
    fixture.WriteText("XWF\\yard.XWF", scene::WriteWorldFile(SceneFixture::YardWorld()));
    EXPECT_TRUE(ReadWorldFile("Yard.xwf", world));  // letter case does not matter
    EXPECT_EQ(world.cameras.size(), 2u);
}

}  // namespace

/*
 * Tests the game data (.gd) files: CutRecordValues splits a record line into values,
 * ParseGameDataFile reads UTF-16LE text into marker entries and camera blocks, MakeEventRecord and
 * EventRecordValues convert between value lists and EventRecord, and WriteGameDataFile output
 * reads back. The last two tests let the fixture write a whole game, call LoadActList, then
 * LoadScene to fill a World's views; they also cover missing or damaged files and the messages
 * these log.
 */
#include <gtest/gtest.h>

#include "Scene/ActList.h"
#include "Scene/GameDataFile.h"
#include "Scene/SceneLoading.h"
#include "Scene/World.h"
#include "SceneFixture.h"
#include "media/Animation2D.h"
#include "platform/sys/Text.h"

namespace {

using Values = std::vector<std::string>;

// The first delimiter set ends only the first value and the later set ends every value after it.
TEST(GameData, RecordValuesAreCutWithTwoDelimiterSets) {
    struct Case {
        const char* line;
        const char* first;
        const char* later;
        size_t columns;
        Values values;
    } cases[] = {
        // A blank ends the first value of a click area; the rest stays in the second value.
        {"Door extra,b c,\td", "\t {,}", "{,", 29, {"Door", "extra", "b c", "\td"}},
        {"\t{Attr,bg.ani,,cam.ani}", "\t{,}", "{,}", 7, {"Attr", "bg.ani", "", "cam.ani", ""}},
        {"a,b,c,d", "\t{,}", "{,", 2, {"a", "b"}},  // values beyond the columns are dropped
        {"Solo", "\t{,}", "{,", 26, {"Solo"}},
        {"", "\t{,}", "{,", 26, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CutRecordValues(c.line, c.first, c.later, c.columns), c.values) << c.line;
}

std::vector<uint8_t> Utf16(const std::string& text) { return platform::Utf8ToUtf16Le(text, true); }

TEST(GameData, MarkersSectionsAndRecords) {
    // Read as follows: the text before any marker is ignored; SceneInfo gives the world file from
    // inside its marker; SceneID gives 7 with its blanks trimmed; the camera name is trimmed and
    // the text after the marker dropped. Lines after a click area's record that read as two
    // numbers become its points and any other line is skipped; "<\\Camera>" ends a camera block.
    const GameDataFile file = ParseGameDataFile(Utf16(
                                                    "any text\r\n"
                                                    "<SceneInfo Yard.xwf here>\r\n"
                                                    "<SceneID>=  7 \r\n"
                                                    "<Camera_ Wide > trailing\r\n"
                                                    "<Object2D>\r\n"
                                                    "{ this brace is outside every section\r\n"
                                                    "<ClickArea>\r\n"
                                                    "{\r\n"
                                                    "Door,x,x,x,Porch_Cam_Door,ChangeScene,5,once,POS_Door\r\n"
                                                    "1,2,\r\n"
                                                    "not a point\r\n"
                                                    "3.5,4,\r\n"
                                                    "}\r\n"
                                                    "<End>\r\n"
                                                    "<BoardEvent>\r\n"
                                                    "{\r\n"
                                                    "EventBoard_Path,G_Seen,clue,1\r\n"
                                                    "}\r\n"
                                                    "<End>\r\n"
                                                    "<Attribute>\r\n"
                                                    "{WideAttr,bg.ani,fg.ani,cam.ani,Yard.lit,x,Yes}\r\n"
                                                    "<End>\r\n"
                                                    "<\\Camera>\r\n"
                                                    "<Camera_Near>\r\n"
                                                    "<ClickArea>\r\n"
                                                    "{\r\n"
                                                    "Cut,x\r\n"),
                                                "Yard.gd");
    // SceneInfo, SceneID and the two cameras; the sections inside a camera make no entries of
    // their own.
    ASSERT_EQ(file.entries.size(), 4u);
    EXPECT_EQ(file.entries[0].worldFile, "Yard.xwf");
    EXPECT_EQ(file.entries[1].sceneId, 7);
    const GameDataCamera& wide = file.entries[2].camera;
    EXPECT_EQ(wide.name, "Wide");
    ASSERT_EQ(wide.clickAreas.size(), 1u);
    // Zero-based: the sixth value of the record line.
    EXPECT_EQ(wide.clickAreas[0].values[5], "ChangeScene");
    EXPECT_EQ(wide.clickAreas[0].points, (std::vector<math::Vec2>{{1, 2}, {3.5f, 4}}));
    ASSERT_EQ(wide.boardEvents.size(), 1u);
    EXPECT_EQ(wide.boardEvents[0], (Values{"EventBoard_Path", "G_Seen", "clue", "1"}));
    ASSERT_EQ(wide.attributes.size(), 1u);
    EXPECT_EQ(wide.attributes[0][6], "Yes");
    const GameDataCamera& near = file.entries[3].camera;  // the file ends inside it
    EXPECT_EQ(near.name, "Near");
    ASSERT_EQ(near.clickAreas.size(), 1u);
    // "Cut,x" is kept although the file stops before its block closes.
    EXPECT_TRUE(near.clickAreas[0].points.empty());
}

TEST(GameData, EventRecordsFollowTheColumnsOfTheirKind) {
    const Values board = {"Box", "Param_with_parts", "ClueS", "4", "ONCE", "POS_A", "H_Key", "GetClue"};
    // Type names match exactly: "ClueS" gives no record at all.
    EXPECT_EQ(MakeEventRecord(board, kBoardEventColumns), std::nullopt);  // "clues" names no type
    Values good = board;
    good[2] = "Clue";
    const auto record = MakeEventRecord(good, kBoardEventColumns);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->typeCode, kEventClue);
    EXPECT_EQ(record->param, "Param_with_parts");  // kept whole
    EXPECT_EQ(record->priority, "4");
    EXPECT_EQ(record->once, "ONCE");
    EXPECT_EQ(record->standPoint, "POS_A");
    EXPECT_EQ(record->keys[0], "H_Key");
    EXPECT_EQ(record->keys[1], "GetClue");
    EXPECT_EQ(record->keys[2], "");
    EXPECT_EQ(record->values[0], "");
    // Written back as 26 columns, the ones with nothing in them empty, and they read into the same
    // record.
    EXPECT_EQ(EventRecordValues(*record, kBoardEventColumns).size(), 26u);
    EXPECT_EQ(MakeEventRecord(EventRecordValues(*record, kBoardEventColumns), kBoardEventColumns), record);
}

TEST(GameData, WrittenFilesReadBack) {
    const scene::GameDataPlan plan = scenetest::SceneFixture::YardGameData();
    // Writes the fixture's Yard plan and parses the written bytes.
    const GameDataFile file = ParseGameDataFile(scene::WriteGameDataFile(plan), "Yard.gd");
    ASSERT_EQ(file.entries.size(), 4u);
    EXPECT_EQ(file.entries[0].worldFile, "Yard.xwf");
    EXPECT_EQ(file.entries[1].sceneId, 1);
    const GameDataCamera& wide = file.entries[2].camera;
    ASSERT_EQ(wide.clickAreas.size(), plan.views[0].clickAreas.size());
    for (size_t i = 0; i < wide.clickAreas.size(); ++i) {
        EXPECT_EQ(MakeEventRecord(wide.clickAreas[i].values, kClickAreaColumns).value_or(EventRecord{}).name,
                  i == 2 ? "" : plan.views[0].clickAreas[i].event.name);
        EXPECT_EQ(wide.clickAreas[i].points, plan.views[0].clickAreas[i].points);
    }
    EXPECT_EQ(wide.attributes[0], *plan.views[0].attribute);
    EXPECT_EQ(file.entries[3].camera.attributes[0], *plan.views[1].attribute);
}

TEST(GameData, LoadingASceneFillsItsViews) {
    scenetest::SceneFixture fixture;
    fixture.WriteGame();
    LoadActList();
    World world;
    // The ".gd" name is passed whole here; the tests below pass bare names.
    ASSERT_TRUE(LoadScene(world, "Yard.gd"));
    // The world's name is the file name without ".gd".
    EXPECT_EQ(world.name, "Yard");
    EXPECT_EQ(world.worldFileName, "Yard.xwf");
    EXPECT_EQ(world.sceneId, 1);
    EXPECT_TRUE(world.loaded);
    CameraScene& wide = *world.FindCamera("YardWide");
    ASSERT_EQ(wide.clickAreas.size(), 3u);
    // A change-scene area is clicked at its point.
    EXPECT_TRUE(wide.clickAreas[0]->usesClickPoint);
    EXPECT_EQ(wide.clickAreas[0]->event->typeCode, kEventChangeScene);
    EXPECT_FALSE(wide.clickAreas[1]->usesClickPoint);  // a cursor-shape area follows the pointer
    EXPECT_FALSE(wide.clickAreas[2]->event);            // "dance" is no type: an area without event
    EXPECT_EQ(wide.clickAreas[2]->points.size(), 3u);
    ASSERT_EQ(wide.boardEvents.size(), 1u);
    EXPECT_EQ(wide.boardEvents[0].name, "EventBoard_Path");
    EXPECT_EQ(wide.attributeName, "YardWideAttr");
    EXPECT_FALSE(wide.viewFlag);
    ASSERT_TRUE(wide.backgroundAnis && wide.foregroundAnis && wide.cameraAnis);
    EXPECT_FALSE(wide.backgroundAnis->view);  // screen placement
    EXPECT_TRUE(wide.cameraAnis->view);       // placed in the view's 3D camera
    // Both lights come from the view's light file.
    EXPECT_EQ(wide.lights.size(), 2u);

    // "Click Here" loads no pictures but still reads the light file.
    const CameraScene& near = *world.FindCamera("YardNear");
    EXPECT_EQ(near.backgroundAnis, nullptr);
    EXPECT_EQ(near.cameraAnis, nullptr);
    EXPECT_EQ(near.lights.size(), 2u);
    EXPECT_TRUE(near.viewFlag);
    EXPECT_TRUE(fixture.Messages().empty());
}

TEST(GameData, DamagedAndMissingFiles) {
    scenetest::SceneFixture fixture;
    fixture.WriteGame();
    LoadActList();
    World missing;
    // Loading fails, yet the world keeps the asked-for name; "can not find Cellar.gd" is logged.
    EXPECT_FALSE(LoadScene(missing, "Cellar"));
    EXPECT_EQ(missing.name, "Cellar");

    scene::GameDataPlan stray = scenetest::SceneFixture::YardGameData();
    // A first view block naming a camera the world does not have, with a "Click Here" attribute.
    stray.views.insert(stray.views.begin(), {"NoSuchView", {}, {}, AttributeRecord{"A", "Click Here", "", "", "", "", ""}});
    fixture.WriteBytes("GameLoader\\Stray.gd", scene::WriteGameDataFile(stray));
    World strayWorld;
    // Logs "gameData is error,Camera not match" and goes on with the other blocks.
    EXPECT_TRUE(LoadScene(strayWorld, "Stray"));  // the stray block is skipped, the rest loads
    EXPECT_EQ(strayWorld.FindCamera("YardWide")->clickAreas.size(), 3u);

    // Only a scene id, no SceneInfo marker.
    fixture.WriteBytes("GameLoader\\Nameless.gd", platform::Utf8ToUtf16Le("<SceneID>= 3\r\n", true));
    World nameless;
    EXPECT_FALSE(LoadScene(nameless, "Nameless"));  // no world file: nothing to play

    scene::GameDataPlan orphan = scenetest::SceneFixture::YardGameData();
    // The same plan with a world file of another name.
    orphan.worldFile = "Orphan.xwf";
    fixture.WriteBytes("GameLoader\\Orphan.gd", scene::WriteGameDataFile(orphan));
    World orphanWorld;
    EXPECT_FALSE(LoadScene(orphanWorld, "Orphan"));

    // Three messages for the four loads, in the order the loads ran.
    EXPECT_EQ(fixture.Messages(), (std::vector<std::string>{"can not find Cellar.gd", "gameData is error,Camera not match",
                                                            "Load Act Failed!"}));
}

}  // namespace

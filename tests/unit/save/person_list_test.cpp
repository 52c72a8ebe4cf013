// The person list: a new game's start list, and keeping the records and the characters in step.
#include <gtest/gtest.h>

#include "SaveTesting.h"
#include "logic/PartVisibility.h"
#include "platform/sys/Message.h"

namespace {

using savetest::GameFolders;

// Builds a person record from the given fields; the camera defaults to "NULL", the value the start
// list gives every person.
PersonInfo Record(std::string name, math::Vec3 position = {}, std::string scene = {}, std::string camera = "NULL") {
    PersonInfo person;
    person.name = std::move(name);
    person.position = position;
    person.scene = std::move(scene);
    person.camera = std::move(camera);
    return person;
}

// Each record is nine tokens: name, scene, three position values and four orientation values. The
// first line's quotes, "=", angle brackets and commas and the second line's tabs both parse.
// Reading stops at "end", so NPC_Ignored after it is never read. The Warden's last four values, 0,
// 1, 0, 0, become the quaternion {0, 1, 0, 0}.
TEST(StartList, RecordsOfNineTokensUntilEnd) {
    const StartPersonsParse read = ParseStartPersons(
        "\"NPC_Warden\" = <Gate>, 150.5, 0, -300, 0, 1, 0, 0\n"
        "NPC_Cook\tHall\t1\t2\t3\t0\t0\t0\t1\n"
        "end\n"
        "NPC_Ignored,Hall,0,0,0,0,0,0,1\n");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.persons.size(), 2u);
    const PersonInfo& warden = read.persons[0];
    EXPECT_EQ(warden.name, "NPC_Warden");
    EXPECT_EQ(warden.scene, "Gate");
    EXPECT_EQ(warden.position, (math::Vec3{150.5f, 0, -300}));
    EXPECT_EQ(warden.orientation, (math::Quat{0, 1, 0, 0}));
    // What the list does not say is a new game's: no view, standing idle, neither leading nor following.
    EXPECT_EQ(warden.camera, "NULL");
    EXPECT_EQ(warden.defaultMotion, "Default");
    EXPECT_FALSE(warden.leading);
    EXPECT_FALSE(warden.following);
    EXPECT_EQ(read.persons[1].name, "NPC_Cook");
    EXPECT_EQ(read.persons[1].position, (math::Vec3{1, 2, 3}));
}

// One bad record rejects the whole list, including the valid records before it. Each case leaves
// no persons and an error naming the problem: no "end", a record cut to four tokens, a word where
// a number belongs, and empty text.
TEST(StartList, ADamagedListIsRefusedWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"NPC_A,Gate,1,2,3,0,0,0,1\n", "end"},
        {"NPC_A,Gate,1,2,3,0,0,0,1\nNPC_B,Hall,1,2\nend\n", "cut short"},
        {"NPC_A,Gate,1,2,three,0,0,0,1\nend\n", "three"},
        {"", "end"},
    };
    for (const auto& [text, problem] : cases) {
        const StartPersonsParse read = ParseStartPersons(text);
        EXPECT_TRUE(read.persons.empty()) << text;
        EXPECT_NE(read.error.find(problem), std::string::npos) << text << ": " << read.error;
    }
}

// The start list lives at g_DataDir/data/start.txt and may use CRLF, and loading replaces whatever
// was already in g_PersonList. When the file is gone, loading fails, empties the list and shows
// one message naming the file.
TEST(StartList, ANewGameReadsTheDataFolders) {
    GameFolders folders;
    g_PersonList.push_back({});  // left over from an earlier game
    GameFolders::WriteText(g_DataDir / "data" / "start.txt", "NPC_Warden,Gate,1,0,2,0,0,0,1\r\nend\r\n");
    ASSERT_TRUE(LoadStartPersons());
    ASSERT_EQ(g_PersonList.size(), 1u);
    EXPECT_EQ(g_PersonList[0].name, "NPC_Warden");

    std::filesystem::remove(g_DataDir / "data" / "start.txt");
    platform::MessageCapture messages;
    EXPECT_FALSE(LoadStartPersons());
    EXPECT_TRUE(g_PersonList.empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("start.txt"), std::string::npos);
}

// UpdatePersonList appends one record per brother after the existing ones, Rowan first and then
// Tobin. Each record takes the model path, position, scene and view from its character, with
// controlled becoming leading and follower becoming following. A second call updates those records
// in place and leaves the cook's record untouched.
TEST(PersonRecords, TheBrothersRecordsFollowTheCharacters) {
    GameFolders folders;
    Character& rowan = GameFolders::AddCharacter("Rowan", "Role\\DrRowan\\DrRowan.xmf");
    Character& tobin = GameFolders::AddCharacter("Tobin", "Role\\Tobin\\Tobin.xmf");
    rowan.SetPosition({1, 2, 3});
    rowan.sceneName = "Hall";
    rowan.viewName = "HallCam2";
    rowan.controlled = true;
    tobin.follower = true;
    tobin.defaultMotion = "Lean";

    // Without brother records, one is made for each brother.
    g_PersonList = {Record("NPC_Cook")};
    UpdatePersonList();
    ASSERT_EQ(g_PersonList.size(), 3u);
    EXPECT_EQ(g_PersonList[1].name, "Rowan");
    EXPECT_EQ(g_PersonList[1].modelFile, "Role\\DrRowan\\DrRowan.xmf");
    EXPECT_EQ(g_PersonList[1].position, (math::Vec3{1, 2, 3}));
    EXPECT_EQ(g_PersonList[1].scene, "Hall");
    EXPECT_EQ(g_PersonList[1].camera, "HallCam2");
    EXPECT_TRUE(g_PersonList[1].leading);
    EXPECT_TRUE(g_PersonList[2].following);
    EXPECT_EQ(g_PersonList[2].defaultMotion, "Lean");

    // Existing records are refreshed in place; nothing is appended.
    rowan.SetPosition({7, 0, 9});
    UpdatePersonList();
    ASSERT_EQ(g_PersonList.size(), 3u);
    EXPECT_EQ(g_PersonList[1].position, (math::Vec3{7, 0, 9}));
    EXPECT_EQ(g_PersonList[0], Record("NPC_Cook"));
}

// With false, the cook takes his record's position, scene, view and default motion, and the motion
// reaches his model too; NPC_Absent has no character and is passed over. Rowan stays at the origin
// and uncontrolled until the call with true.
TEST(PersonRecords, RecordsArePutOntoTheCharactersBrothersOnlyWhenAsked) {
    GameFolders folders;
    Character& rowan = GameFolders::AddCharacter("Rowan");
    Character& cook = GameFolders::AddCharacter("NPC_Cook");
    PersonInfo cookRecord = Record("NPC_Cook", {5, 0, 6}, "Kitchen", "KitchenCam");
    cookRecord.defaultMotion = "Stir";
    PersonInfo rowanRecord = Record("Rowan", {-1, 0, -2}, "Hall", "HallCam1");
    rowanRecord.leading = true;
    g_PersonList = {cookRecord, rowanRecord, Record("NPC_Absent")};
    logic::g_PartVisibility = {{"NPC_Cook", "Hat", "Head", "0"}};

    ApplyPersonList(false);
    EXPECT_EQ(cook.Position(), (math::Vec3{5, 0, 6}));
    EXPECT_EQ(cook.sceneName, "Kitchen");
    EXPECT_EQ(cook.viewName, "KitchenCam");
    EXPECT_EQ(cook.defaultMotion, "Stir");
    EXPECT_EQ(cook.model->DefaultMotion(), "Stir");
    EXPECT_EQ(rowan.Position(), (math::Vec3{}));
    EXPECT_FALSE(rowan.controlled);

    ApplyPersonList(true);
    EXPECT_EQ(rowan.Position(), (math::Vec3{-1, 0, -2}));
    EXPECT_EQ(rowan.sceneName, "Hall");
    EXPECT_TRUE(rowan.controlled);
}

}  // namespace

// Saving the running game into a slot and loading it back, and what a save that cannot be
// loaded leaves of the game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "SaveTesting.h"
#include "logic/PartVisibility.h"
#include "logic/Timer.h"
#include "media/AudioPlay.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/sys/Message.h"
#include "save/SaveFile.h"
#include "save/SaveSlots.h"
#include "save/SlotPicture.h"
#include "story/Dialogue.h"
#include "story/GameUI.h"

namespace {

using savetest::GameFolders;

// A game in progress: the brothers as a team at the gate, a warden in the hall.
void StartPlaying() {
    Character& rowan = GameFolders::AddCharacter("Rowan", "Role\\Rowan\\Rowan.xmf");
    Character& tobin = GameFolders::AddCharacter("Tobin", "Role\\Tobin\\Tobin.xmf");
    GameFolders::AddCharacter("Warden");
    for (Character* brother : {&rowan, &tobin}) {
        brother->sceneName = "Gate.gd";
        brother->viewName = "GateWide";
    }
    rowan.SetPosition({100, 0, -50});
    // A unit quaternion (0.6² + 0.8² = 1); its y of 0.6 is what the loaded Rowan's orientation is
    // compared with.
    rowan.SetRotation({0, 0.6f, 0, 0.8f});
    tobin.SetPosition({130, 0, -60});
    // Joining the brothers as a team is what makes the saved mode "3"; separating Tobin and then
    // Rowan gives "2" and then "1".
    JoinTeam("Rowan", "Tobin", false);
    // The warden goes straight into the person list, with a scene, position and motion of its own.
    PersonInfo& warden = g_PersonList.emplace_back();
    warden.name = "Warden";
    warden.scene = "Hall.gd";
    warden.position = {5, 0, 5};
    warden.defaultMotion = "Sit";

    GameUI& ui = GetGameUI();
    ui.ClueCells = {{"H_metWarden", "Met the warden", ""}};
    // The middle cell is blank, and it is named as the hand item's source, so a load has a free
    // slot to return the lamp to.
    ui.InventoryCells = {
        {"oilcan", "An oil can", "", "oilcan.tga"}, story::BlankItem(), {"key", "A key", "", "key.tga"}};
    ui.HandItem = {"lamp", "A lamp", "", "lamp.tga"};
    ui.HandSourceSlot = 1;
    ui.Diary = {"Arrival", "The gate was locked."};
    g_TutorialState = 3;
    g_HeardLines = {{"w1a", 1}};
    // A failed load is expected to clear this music name, so it must start non-empty.
    g_CurrentMusic = "Gate.wav";
}

// Everything a load may change, as one comparable value.
struct GameSnapshot {
    std::vector<PersonInfo> persons;
    std::vector<story::ClueRow> clues;
    std::vector<story::ItemRow> items;
    story::ItemRow hand;
    std::vector<std::string> diary;
    int progress = 0;
    std::map<std::string, int> heard;
    std::string nextScene, nextCamera, brotherMode;
    int stage = 0;
    bool restore = false;
    // The defaulted comparison checks every field in declaration order, so any value a load
    // touches by mistake makes two snapshots unequal.
    bool operator==(const GameSnapshot&) const = default;
};

// Braced initialisation fills the fields in declaration order, so each value here must stay
// aligned with its member of GameSnapshot.
GameSnapshot Snapshot() {
    const GameUI& ui = GetGameUI();
    return {g_PersonList, ui.ClueCells, ui.InventoryCells, ui.HandItem,   ui.Diary,    g_TutorialState,
            g_HeardLines, g_NextScene,  g_NextCamera,      g_BrotherMode, g_GameStage, g_bRestoreFromSave};
}

TEST(SaveGame, ALoadedSlotBringsBackTheGameAsItWasSaved) {
    GameFolders folders;
    StartPlaying();
    // The person list is refreshed from the characters before writing, so the save holds the
    // brothers' current places.
    UpdatePersonList();
    ASSERT_TRUE(WriteSaveFile(7));
    ASSERT_TRUE(SaveSlotExists(7));
    // Writing a save leaves a picture request for its slot, and taking it returns the slot number.
    EXPECT_EQ(TakeSlotPictureRequest(), 7);
    const std::vector<PersonInfo> savedPersons = g_PersonList;

    // Play on: everything changes.
    GameUI& ui = GetGameUI();
    ui.ClueCells.push_back({"later", "", ""});
    ui.InventoryCells.clear();
    ui.HandItem = story::BlankItem();
    ui.Diary.push_back("more");
    g_TutorialState = 6;
    g_HeardLines["x9"] = 1;
    // With the person list emptied, the comparison below can only pass if the persons come back
    // from the file.
    g_PersonList.clear();

    ASSERT_TRUE(ReadSaveFile(7));
    EXPECT_EQ(g_PersonList, savedPersons);
    const PersonInfo* rowan = FindPerson("Rowan");
    ASSERT_NE(rowan, nullptr);
    EXPECT_EQ(rowan->modelFile, "Role\\Rowan\\Rowan.xmf");
    EXPECT_TRUE(rowan->leading);
    EXPECT_FLOAT_EQ(rowan->orientation.y, 0.6f);
    EXPECT_EQ(ui.ClueCells, (std::vector<story::ClueRow>{{"H_metWarden", "Met the warden", ""}}));
    // The lamp that was in the hand went back to its slot, not lost.
    EXPECT_TRUE(ui.HasItem("lamp"));
    EXPECT_TRUE(ui.HasItem("oilcan"));
    EXPECT_TRUE(ui.HasItem("key"));
    EXPECT_FALSE(ui.HandHoldsItem());
    EXPECT_EQ(ui.Diary, (std::vector<std::string>{"Arrival", "The gate was locked."}));
    EXPECT_EQ(g_TutorialState, 3);
    EXPECT_EQ(g_HeardLines.at("w1a"), 1);
    // "x9" was heard after the save, so heard lines are replaced by the file's, not merged with
    // them.
    EXPECT_EQ(g_HeardLines.count("x9"), 0u);
    // The load goes to the leader's scene and view, restoring the team.
    EXPECT_EQ(g_NextScene, "Gate.gd");
    EXPECT_EQ(g_NextCamera, "GateWide");
    // The load places the leader by its saved view, so no start point is set.
    EXPECT_EQ(g_NextStartPoint, "");
    EXPECT_TRUE(g_bRestoreFromSave);
    EXPECT_EQ(g_BrotherMode, "3");
}

TEST(SaveGame, SavingTwiceReplacesTheSlotCompletely) {
    GameFolders folders;
    StartPlaying();
    UpdatePersonList();
    ASSERT_TRUE(WriteSaveFile(0));
    GetGameUI().Diary.clear();
    GetGameUI().ClueCells.clear();
    ASSERT_TRUE(WriteSaveFile(0));
    const auto bytes = platform::ReadFileBytes(*SaveFilePath(0));
    ASSERT_TRUE(bytes);
    // The file must equal a fresh encoding of the current, emptied records, so nothing of the
    // first, longer save is left at its end.
    EXPECT_EQ(*bytes, EncodeSaveFile(GatherSaveRecords(), {}));
}

// One way to spoil a slot: a label for failure output, a function that damages the file, and a
// phrase the error message must contain.
struct BadSlot {
    const char* what;
    void (*make)(const std::filesystem::path& file);
    const char* problem;
};

TEST(SaveGame, ASaveThatCannotBeLoadedLeavesTheGameAsItWas) {
    const BadSlot cases[] = {
        {"missing", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, "cannot be opened"},
        {"cut short",
         [](const std::filesystem::path& file) {
             platform::Bytes bytes = *platform::ReadFileBytes(file);
             // Two thirds of the file, rounded down to an even byte count so it still ends on a
             // whole UTF-16 unit: 301 bytes become 200.
             bytes.resize(bytes.size() * 2 / 3 & ~size_t{1});
             GameFolders::WriteFile(file, bytes);
         },
         "cut short"},
        {"damaged",
         [](const std::filesystem::path& file) {
             std::string text = platform::Utf16LeToUtf8(*platform::ReadFileBytes(file));
             // Rowan's x of 100 appears as "100.000000"; replacing those 10 characters with "##"
             // leaves a field that is not a number.
             text.replace(text.find("100.000000"), 10, "##");
             // The byte-order mark is written again, so the only damage is the number.
             GameFolders::WriteFile(file, platform::Utf8ToUtf16Le(text, true));
         },
         "not a number"},
        {"not a save", [](const std::filesystem::path& file) { GameFolders::WriteText(file, "PK\x03\x04 zip"); },
         "byte-order mark"},
    };
    for (const BadSlot& c : cases) {
        // Each case gets its own GameFolders, so no case sees another's damaged slot.
        GameFolders folders;
        StartPlaying();
        UpdatePersonList();
        ASSERT_TRUE(WriteSaveFile(4)) << c.what;
        const std::filesystem::path file = *SaveFilePath(4);
        c.make(file);
        // Stage and next scene are set to values a successful load would change, so the snapshot
        // shows a failed load keeps them.
        g_GameStage = Game_Play;
        g_NextScene = "Somewhere";
        const GameSnapshot before = Snapshot();

        platform::MessageCapture messages;
        EXPECT_FALSE(ReadSaveFile(4)) << c.what;
        // Exactly one message, naming the file and the case's problem.
        ASSERT_EQ(messages.Texts().size(), 1u) << c.what;
        EXPECT_NE(messages.Texts()[0].find(file.string()), std::string::npos) << messages.Texts()[0];
        EXPECT_NE(messages.Texts()[0].find(c.problem), std::string::npos) << messages.Texts()[0];
        // A load always stops the music and empties these first; nothing else changes.
        EXPECT_EQ(g_CurrentMusic, "") << c.what;
        EXPECT_TRUE(g_PersonList.empty()) << c.what;
        EXPECT_TRUE(g_HeardLines.empty()) << c.what;
        // The expected state is the earlier snapshot with only the persons and heard lines
        // emptied.
        GameSnapshot expected = before;
        expected.persons.clear();
        expected.heard.clear();
        EXPECT_EQ(Snapshot(), expected) << c.what;
    }
}

// A file-size limit makes every write past it fail, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        // Only the soft limit is lowered; the hard limit stays, so the destructor can raise it
        // back.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the old handler returns, so no signal can arrive under the
        // default action.
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }

private:
    // The limits in force before, restored on destruction.
    rlimit previous_{};
    sighandler_t previousHandler_{};
};

TEST(SaveGame, AFailedWriteKeepsThePreviousSaveOfTheSlot) {
    GameFolders folders;
    StartPlaying();
    UpdatePersonList();
    ASSERT_TRUE(WriteSaveFile(2));
    const platform::Bytes previous = *platform::ReadFileBytes(*SaveFilePath(2));
    (void)TakeSlotPictureRequest();

    // 200 lines of 40 characters, twice as many bytes in UTF-16, far above the 256-byte limit.
    GetGameUI().Diary.assign(200, std::string(40, 'x'));  // a save far bigger than the limit
    platform::MessageCapture messages;
    {
        // The scope ends the limit before the file is read back.
        FileSizeLimit diskFull(256);
        EXPECT_FALSE(WriteSaveFile(2));
    }
    EXPECT_EQ(*platform::ReadFileBytes(*SaveFilePath(2)), previous);
    // A failed write requests no slot picture.
    EXPECT_FALSE(TakeSlotPictureRequest().has_value());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Save_File2"), std::string::npos);
    // Nothing half-written is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(g_SaveDir)) {
        // Only the save itself may be in the folder, so no partly written file is left.
        EXPECT_EQ(entry.path().filename(), "Save_File2");
    }
}

TEST(SaveGame, TimersRestartWithTheirWholeDelayAndPartsStayAsScriptsSetThem) {
    GameFolders folders;
    platform::ScopedManualClock clock(0.0, 1'000'000);
    StartPlaying();
    logic::StartTimer("chime", 20000, "ClockChime");
    // 15000 of the 20000 ms have passed.
    clock.clock().AdvanceMilliseconds(15000);  // 5000 ms left
    logic::g_PartVisibility = {{"Warden", "Hat", "Head", "0"}};
    UpdatePersonList();
    ASSERT_TRUE(WriteSaveFile(3));
    const std::string text = platform::Utf16LeToUtf8(*platform::ReadFileBytes(*SaveFilePath(3)));
    // The file records the timer's whole delay of 20000, not the 5000 ms left.
    EXPECT_NE(text.find("<TimeEntity>\nchime\n20000\n<\\TimeEntity>"), std::string::npos);
    EXPECT_NE(text.find("<NodeVisible>\nWarden\nHat\nHead\n0\n<\\NodeVisible>"), std::string::npos);

    // Other timers, no part visibility and another second of time, so everything checked after the
    // load must come from the file.
    logic::ClearTimers();
    logic::StartTimer("other", 100);
    logic::g_PartVisibility.clear();
    clock.clock().AdvanceMilliseconds(1000);
    ASSERT_TRUE(ReadSaveFile(3));
    const std::vector<logic::PendingTimer> timers = logic::PendingTimers();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].name, "chime");
    EXPECT_EQ(timers[0].remaining, 20000u);
    // The "ClockChime" target given at start is not restored; the loaded timer has none.
    EXPECT_EQ(timers[0].target, "");
    EXPECT_EQ(logic::g_PartVisibility, (std::vector<logic::PartVisibility>{{"Warden", "Hat", "Head", "0"}}));
}

TEST(SaveGame, TheModeRecordsWhoIsSteered) {
    GameFolders folders;
    StartPlaying();
    EXPECT_EQ(GatherSaveRecords().mode, "3");
    // With the brothers apart, each further separation lowers the mode: Tobin gives "2", then
    // Rowan "1".
    Separate("Tobin", false);
    EXPECT_EQ(GatherSaveRecords().mode, "2");
    Separate("Rowan", false);
    EXPECT_EQ(GatherSaveRecords().mode, "1");
}

TEST(SaveGame, TheStoryRulesComeFromTheData) {
    GameFolders folders;
    // The rules file is UTF-16 with a byte-order mark, a header line, then one rule and value per
    // line.
    GameFolders::WriteFile(g_DataDir / "GameLoader" / "SaveRules.csv",
                           platform::Utf8ToUtf16Le("rule,value\ntogetherflag,MustStay\n"
                                                   "tobinplace,1307.00;0.0;523;0;-0.430116;0;-0.902774\n"
                                                   "tobinscene,Study.gd\ntobincamera,Desk\n",
                                                   true));
    const SaveStoryRules& rules = GetSaveStoryRules();
    EXPECT_EQ(rules.togetherFlag, "MustStay");
    // The place is split at each semicolon and kept as text, so "1307.00" is not reformatted.
    EXPECT_EQ(rules.tobinPlace,
              (std::vector<std::string>{"1307.00", "0.0", "523", "0", "-0.430116", "0", "-0.902774"}));
    EXPECT_EQ(rules.tobinScene, "Study.gd");
    EXPECT_EQ(rules.tobinCamera, "Desk");
}

}  // namespace

// The slot list of the save and load screens: labels, rows, scrolling, hit tests and the save
// and load actions' effect on the game.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>

#include "SaveTesting.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Static.h"
#include "platform/sys/Message.h"
#include "save/SaveFile.h"
#include "save/SlotScreens.h"

namespace {

using savetest::GameFolders;

// Slot dates are local time; the tests pin the zone.
class UtcZone {
public:
    UtcZone() {
        if (const char* zone = getenv("TZ")) previous_ = zone;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

// Both screens with the three rows as the menu lays them out: picture, text and shade.
struct SlotDialogs {
    SlotDialogs() {
        for (gui::Dialog* dialog : {&save, &load}) {
            for (int row = 0; row < kSlotRowCount; ++row) {
                dialog->AddStatic(1000 + row, "", 20, 40 + 180 * row, 216, 162);
                dialog->AddStatic(2000 + row, "", 250, 40 + 180 * row, 200, 162);
                dialog->AddStatic(1003 + row, "", 20, 40 + 180 * row, 430, 162);
            }
        }
        save.SetLocation(100, 0);
        load.SetLocation(0, 20);
        SetSlotScreenDialogs(&save, &load);
    }
    ~SlotDialogs() { SetSlotScreenDialogs(nullptr, nullptr); }

    gui::Dialog save;
    gui::Dialog load;
};

void MakeSave(int slot, int year, int month, int day, int hour, int minute, int second) {
    SaveRecords records;
    PersonInfo rowan;
    rowan.name = "Rowan";
    rowan.scene = "Gate.gd";
    rowan.camera = "GateWide";
    rowan.leading = true;
    records.persons = {rowan};
    const auto path = *SaveFilePath(slot);
    GameFolders::WriteFile(path, EncodeSaveFile(records, {}));
    using namespace std::chrono;
    const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
    const auto when = date + hours{hour} + minutes{minute} + seconds{second};
    std::filesystem::last_write_time(path, file_clock::from_sys(when));
}

TEST(SlotLabels, DaysTakeTheirEnglishSuffixPaddedToFiveCharacters) {
    const std::pair<int, const char*> cases[] = {{1, "st   "},  {2, "nd   "},  {3, "rd   "},  {4, "th   "},
                                                 {11, "th   "}, {12, "th   "}, {13, "th   "}, {21, "st   "},
                                                 {22, "nd   "}, {23, "rd   "}, {30, "th   "}, {31, "st   "}};
    for (const auto& [day, suffix] : cases) EXPECT_STREQ(DaySuffix(day), suffix) << day;
}

TEST(SlotLabels, BothLayoutsOfTheLabel) {
    SlotTime time;
    time.year = 2026;
    time.month = 3;
    time.day = 22;
    time.hour = 9;
    time.minute = 5;
    time.second = 47;
    EXPECT_EQ(SlotLabel(time, 98), "\n\n22nd   Mar   2026 \n  09 : 05 : 47 \n99");
    time.month = 12;
    time.day = 11;
    time.hour = 23;
    EXPECT_EQ(SlotLabel(time, 0), "\n\n11th   Dec   2026 \n  23 : 05 : 47 \n1");
    EXPECT_EQ(AlternativeSlotLabel(time), "Day 11 Month 12 Year 2026 \n  23 : 5 : 47");
}

TEST(SlotList, TheRowsShowTheSavedSlotsFromTheFirstShownOne) {
    GameFolders folders;
    UtcZone utc;
    SlotDialogs dialogs;
    MakeSave(98, 2026, 1, 23, 18, 7, 3);
    MakeSave(96, 2025, 7, 4, 0, 0, 0);
    for (int i = 0; i < 120; ++i) ScrollSlotsDown();
    EXPECT_EQ(g_SlotScreen.FirstShownSlot, kLastFirstShownSlot);
    g_SlotScreen.SelectedSlot = 97;
    LoadSlotPictures();
    UpdateSlotList();

    for (gui::Dialog* dialog : {&dialogs.save, &dialogs.load}) {
        EXPECT_EQ(dialog->GetStatic(2002)->GetText(), "\n\n23rd   Jan   2026 \n  18 : 07 : 03 \n99");
        EXPECT_EQ(dialog->GetStatic(2000)->GetText(), "\n\n4th   Jul   2025 \n  00 : 00 : 00 \n97");
        EXPECT_EQ(dialog->GetStatic(2001)->GetText(), "");
        // A saved slot shows its own texture whole, an empty one the empty-slot area of the screen.
        EXPECT_EQ(dialog->GetControl(1002)->GetElement(0)->texture, 198);
        EXPECT_EQ(dialog->GetControl(1002)->GetElement(0)->textureRect, (gfx::Rect{0, 0, 216, 162}));
        EXPECT_EQ(dialog->GetControl(1001)->GetElement(0)->texture, 1);
        EXPECT_EQ(dialog->GetControl(1001)->GetElement(0)->textureRect, (gfx::Rect{750, 289, 969, 454}));
        // Every row but the selected one is shaded.
        EXPECT_TRUE(dialog->GetControl(1003)->GetVisible());
        EXPECT_FALSE(dialog->GetControl(1004)->GetVisible());
        EXPECT_TRUE(dialog->GetControl(1005)->GetVisible());
    }
}

TEST(SlotList, TheAlternativeLayoutHighlightsTheSelectedRow) {
    GameFolders folders;
    UtcZone utc;
    SlotDialogs dialogs;
    SetSlotScreenDialogs(&dialogs.save, &dialogs.load, SlotListLayout::Alternative);
    MakeSave(1, 2026, 2, 3, 4, 5, 6);
    g_SlotScreen.SelectedSlot = 1;
    UpdateSlotList();
    EXPECT_EQ(dialogs.load.GetStatic(2001)->GetText(), "Day 3 Month 2 Year 2026 \n  4 : 5 : 6");
    EXPECT_FALSE(dialogs.load.GetControl(1003)->GetVisible());
    EXPECT_TRUE(dialogs.load.GetControl(1004)->GetVisible());
    EXPECT_EQ(dialogs.load.GetControl(1004)->GetElement(0)->textureRect, (gfx::Rect{341, 512, 694, 635}));
}

TEST(SlotList, ScrollingStaysWithinTheSlots) {
    GameFolders folders;
    SlotDialogs dialogs;
    struct Case {
        int first;
        void (*scroll)();
        int expected;
    };
    const Case cases[] = {{0, ScrollSlotsUp, 0},     {1, ScrollSlotsUp, 0},     {96, ScrollSlotsDown, 96},
                          {95, ScrollSlotsDown, 96}, {40, ScrollSlotsDown, 41}, {40, ScrollSlotsUp, 39}};
    for (const Case& c : cases) {
        g_SlotScreen.FirstShownSlot = c.first;
        c.scroll();
        EXPECT_EQ(g_SlotScreen.FirstShownSlot, c.expected) << c.first;
    }
    // The wheel scrolls only while a slot screen is up: forward up, backward down.
    g_SlotScreen.FirstShownSlot = 10;
    ScrollSlotsByWheel(-120);
    EXPECT_EQ(g_SlotScreen.FirstShownSlot, 10);
    g_SlotScreen.SlotScreenShown = true;
    ScrollSlotsByWheel(-120);
    EXPECT_EQ(g_SlotScreen.FirstShownSlot, 11);
    ScrollSlotsByWheel(120);
    ScrollSlotsByWheel(120);
    EXPECT_EQ(g_SlotScreen.FirstShownSlot, 9);
}

TEST(SlotList, HitTestsTheShownScreensRowsInOrder) {
    GameFolders folders;
    SlotDialogs dialogs;
    // Row 1's picture reaches up over row 0's text: row 0 is tested first and wins.
    dialogs.save.GetControl(1001)->SetLocation(250, 150);
    struct Case {
        bool load;
        int x, y;
        int row;
    };
    const Case cases[] = {
        {false, 100 + 30, 50, 0},    // save screen (at x 100): row 0's picture
        {false, 100 + 260, 60, 0},   // row 0's text
        {false, 100 + 260, 195, 0},  // where row 0's text and row 1's picture overlap
        {false, 100 + 260, 310, 1},  // row 1's picture below row 0's text
        {false, 100 + 30, 400, 2},   // row 2's picture
        {false, 30, 50, -1},         // left of the save screen's rows
        {false, 100 + 30, 700, -1},  // below the rows
        {true, 30, 60, 0},           // load screen (at y 20): row 0
        {true, 30, 40 + 180 + 20 + 5, 1},
        {true, 30, 30, -1},  // above its rows
    };
    for (const Case& c : cases) {
        g_SlotScreen.SlotScreenIsLoad = c.load;
        EXPECT_EQ(HitTestRow(c.x, c.y), c.row) << c.x << "," << c.y << (c.load ? " load" : " save");
    }
    // A click picks a row only while the screen is up and above y 705.
    g_SlotScreen.SlotScreenIsLoad = false;
    EXPECT_EQ(SlotRowAtClick(130, 50), -1);
    g_SlotScreen.SlotScreenShown = true;
    EXPECT_EQ(SlotRowAtClick(130, 50), 0);
    dialogs.save.GetControl(1002)->SetLocation(20, 600);
    EXPECT_EQ(SlotRowAtClick(130, 704), 2);
    EXPECT_EQ(SlotRowAtClick(130, 705), -1);
}

TEST(SlotActions, SelectingSavingAndLoading) {
    GameFolders folders;
    SlotDialogs dialogs;
    GameFolders::AddCharacter("Rowan").controlled = true;
    FindCharacter("Rowan")->sceneName = "Hall.gd";
    FindCharacter("Rowan")->viewName = "HallMirror";
    g_SlotScreen.FirstShownSlot = 20;
    SelectSlot(1);
    EXPECT_EQ(g_SlotScreen.SelectedSlot, 21);
    EXPECT_TRUE(g_SlotScreen.SelectedSlotEmpty);

    // Confirming a load of the empty slot changes nothing but the flag, and the screen stays.
    g_GameStage = Game_Play;
    g_bNewGame = true;
    EXPECT_EQ(LoadSelectedSlot(true), SlotLoadResult::EmptySlot);
    EXPECT_FALSE(g_SlotScreen.SelectedSlotEmpty);
    EXPECT_FALSE(g_bNewGame);
    EXPECT_EQ(g_GameStage, Game_Play);
    EXPECT_FALSE(g_bLoadSave);

    ASSERT_TRUE(SaveSelectedSlot());
    EXPECT_TRUE(SaveSlotExists(21));
    ASSERT_NE(FindPerson("Rowan"), nullptr);  // the person list was refreshed before writing
    SelectSlot(1);
    EXPECT_FALSE(g_SlotScreen.SelectedSlotEmpty);

    // From the game the file is read at once; from the title it is only checked here.
    EXPECT_EQ(LoadSelectedSlot(true), SlotLoadResult::Started);
    EXPECT_EQ(g_GameStage, Game_ChangeScene);
    EXPECT_TRUE(g_bLoadSave);
    EXPECT_EQ(g_NextScene, "Hall.gd");
    EXPECT_EQ(g_NextCamera, "HallMirror");

    g_GameStage = Game_Title;
    g_bLoadSave = false;
    EXPECT_EQ(LoadSelectedSlot(false), SlotLoadResult::Started);
    EXPECT_EQ(g_GameStage, Game_LoadGame);
    EXPECT_EQ(g_LoadSlot, 21);
    EXPECT_TRUE(g_bLoadSave);
}

TEST(SlotActions, ADamagedSaveIsNotLoadedFromTheTitle) {
    GameFolders folders;
    SlotDialogs dialogs;
    GameFolders::WriteText(*SaveFilePath(0), "\xFF\xFE<");
    SelectSlot(0);
    g_GameStage = Game_Title;
    platform::MessageCapture messages;
    EXPECT_EQ(LoadSelectedSlot(false), SlotLoadResult::Failed);
    EXPECT_EQ(g_GameStage, Game_Title);
    EXPECT_FALSE(g_bLoadSave);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_NE(messages.Texts()[0].find("Save_File0"), std::string::npos);
}

}  // namespace

// The HUD's dialogs: where its controls are, the popup's time, the travel map, the phone, the
// journal pages, time and place, the inventory's scroll bar and the first-play hint box.
#include <gtest/gtest.h>

#include "DialogueTesting.h"
#include "StoryTesting.h"
#include "Scene/SceneLoading.h"
#include "app/state/GameState.h"
#include "media/MouseCursor.h"
#include "platform/sys/Log.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/null/NullBackend.h"
#include "platform/gui/Button.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/ScrollBar.h"
#include "story/HudShell.h"

namespace storytest {
namespace {

class HudTest : public ConversationTest {
protected:
    HudTest() : previousTutorial_(g_TutorialState) {}
    ~HudTest() override { g_TutorialState = previousTutorial_; }

    Hud& H() { return ui.hud; }
    void Update() { H().Update(platform::TimeMs()); }
    gui::Static& Text(gui::Dialog& dialog, int id) { return *dialog.GetStatic(id); }

private:
    int previousTutorial_;
};

TEST_F(HudTest, ControlsHaveTheirIdsPlacesAndSizes) {
    struct Case {
        gui::Dialog& dialog;
        int id;
        int x, y, width, height;
    };
    Hud& h = H();
    const Case cases[] = {
        {h.SubtitleDialog(), hud::kSubtitleBar, 0, 0, 1024, 140},
        {h.SubtitleDialog(), hud::kSpeakerName, 25, 20, 100, 140},
        {h.SubtitleDialog(), hud::kLineText, 130, 20, 874, 140},
        {h.SubtitleDialog(), hud::kConversationMarker, 978, 90, 26, 26},
        {h.InventoryDialog(), hud::kInventoryBackground, 0, 0, 555, 482},
        {h.InventoryDialog(), hud::kFirstSlotButton, 88, 52, 72, 72},
        {h.InventoryDialog(), hud::kFirstSlotButton + 5, 189, 153, 72, 72},
        {h.InventoryDialog(), hud::kFirstSlotButton + 15, 391, 355, 72, 72},
        {h.InventoryDialog(), hud::kFirstSlotOverlay + 15, 391, 355, 72, 72},
        {h.SideMenuDialog(), hud::kSideMenuBackground, 82, 0, 197, 124},
        {h.SideMenuDialog(), hud::kTimeText, 144, 25, 138, 21},
        {h.SideMenuDialog(), hud::kPlaceText, 144, 46, 138, 70},
        {h.SideMenuDialog(), hud::kTravelMapButton, 96, 32, 44, 60},
        {h.SideMenuDialog(), hud::kSelectModeButton, 173, 122, 80, 80},
        {h.SideMenuDialog(), hud::kPhonePanel, 20, 238, 219, 517},
        {h.SideMenuDialog(), hud::kDialButton, 50, 646, 27, 36},
        {h.SideMenuDialog(), hud::kNextPageButton, 150, 633, 36, 27},
        {h.SideMenuDialog(), hud::kPageText, 108, 554, 166, 20},
        {h.SideMenuDialog(), hud::kJournalText, 58, 340, 140, 200},
        {h.TravelMapDialog(), hud::kMapFrame, 0, 0, 802, 702},
        {h.TravelMapDialog(), hud::kMapPicture, 30, 58, 768, 480},
        {h.TravelMapDialog(), hud::kMapGameMenuButton, 538, 625, 234, 74},
        {h.OverlayDialog(), hud::kPopupMark, 355, 485, 90, 90},
        {h.OverlayDialog(), hud::kBottomBar, 0, 688, 1024, 80},
        {h.OverlayDialog(), hud::kBottomSpeaker, 15, 690, 105, 80},
        {h.OverlayDialog(), hud::kBottomText, 125, 690, 890, 80},
        {h.OverlayDialog(), hud::kLoadingStatus, 400, 200, 400, 180},
        {h.OverlayDialog(), hud::kHandItem, 0, 0, 86, 86},
        {h.OverlayDialog(), hud::kHoverLabel, 0, 0, 300, 150},
        {h.PopupDialog(), hud::kPopupFrame, 327, 450, 442, 160},
        {h.PopupDialog(), hud::kPopupText, 460, 500, 300, 650},
        {h.PopupDialog(), hud::kPopupPicture, 300, 80, 500, 500},
    };
    for (const Case& c : cases) {
        const gui::Control* control = c.dialog.GetControl(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->X(), c.x) << c.id;
        EXPECT_EQ(control->Y(), c.y) << c.id;
        EXPECT_EQ(control->Width(), c.width) << c.id;
        EXPECT_EQ(control->Height(), c.height) << c.id;
    }
    // The choice lines, the scroll bar, the phone list and the place buttons are there too.
    for (int id : {hud::kFirstChoice, hud::kFirstChoice + 2}) EXPECT_NE(h.SubtitleDialog().GetControl(id), nullptr);
    EXPECT_NE(h.InventoryDialog().GetScrollBar(hud::kInventoryScrollBar), nullptr);
    EXPECT_NE(h.SideMenuDialog().GetListBox(hud::kPhoneList), nullptr);
    EXPECT_NE(h.TravelMapDialog().GetControl(hud::kFirstPlaceButton + 14), nullptr);
    // Idle: the subtitles are out of view, the panels closed, the side menu and overlay shown.
    EXPECT_EQ(h.SubtitleDialog().Y(), 1024);
    EXPECT_FALSE(h.InventoryDialog().GetVisible());
    EXPECT_FALSE(h.TravelMapDialog().GetVisible());
    EXPECT_TRUE(h.SideMenuDialog().GetVisible());
    EXPECT_FALSE(h.PhoneOpen);
}

TEST_F(HudTest, TheGainedItemPopupStaysFourSecondsFromTheLastItem) {
    ui.GrantItems("G_Key");
    Update();
    EXPECT_TRUE(Text(H().PopupDialog(), hud::kPopupText).GetVisible());
    EXPECT_NE(Text(H().PopupDialog(), hud::kPopupText).GetText().find("Key"), std::string::npos);
    EXPECT_TRUE(H().OverlayDialog().GetControl(hud::kPopupMark)->GetVisible());
    Wait(3000);
    ui.GrantItems("G_Lamp");  // a new item starts the four seconds again
    Wait(3999);
    Update();
    EXPECT_TRUE(Text(H().PopupDialog(), hud::kPopupFrame).GetVisible());
    Wait(1);
    Update();
    EXPECT_FALSE(Text(H().PopupDialog(), hud::kPopupFrame).GetVisible());
    EXPECT_FALSE(Text(H().PopupDialog(), hud::kPopupText).GetVisible());
    EXPECT_FALSE(H().OverlayDialog().GetControl(hud::kPopupMark)->GetVisible());
}

TEST_F(HudTest, TheTravelMapShowsThePlacesWhoseConditionsHold) {
    H().content.travel = {{101, "Gate", "", "Gate.gd", "GateCam1", "Gate", 10, 20},
                          {102, "Hall", "H_GateOpen", "Hall.gd", "HallCam1", "Hall", 30, 40},
                          {103, "Mill", "H_GateOpen&N_MetWarden", "Mill.gd", "MillCam1", "Mill", 50, 60}};
    H().ShowTravelMap(true);
    EXPECT_FALSE(H().TravelMapDialog().GetVisible());  // not before an event has made it usable
    H().EnableTravelMap();
    ui.GrantClues("G_GateOpen;G_MetWarden");
    H().ShowTravelMap(true);
    EXPECT_TRUE(H().TravelMapDialog().GetVisible());
    const auto shown = [&](int button) { return H().TravelMapDialog().GetControl(button)->GetVisible(); };
    EXPECT_TRUE(shown(101));
    EXPECT_TRUE(shown(102));
    EXPECT_FALSE(shown(103));
    EXPECT_FALSE(shown(110));
    EXPECT_EQ(H().PlaceState[0], 2);
    EXPECT_EQ(H().PlaceState[2], 0);
    EXPECT_EQ(H().ShownPlaces(), (std::vector<std::string>{"Gate", "Hall"}));
    EXPECT_EQ(H().TravelMapDialog().GetControl(102)->X(), 30);
    EXPECT_EQ(H().TravelMapDialog().GetButton(102)->GetText(), "Hall");

    // The brothers are not together (there are none here): the brother says so.
    Load({{"hgtogether1aa", {{kText, "We should stay together."}}}});
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, 102, H().TravelMapDialog().GetControl(102));
    EXPECT_EQ(H().TravelTarget, 102);
    EXPECT_EQ(LineOnScreen(), "We should stay together.");
    // A place that is not available does nothing.
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, 103, H().TravelMapDialog().GetControl(103));
    EXPECT_EQ(H().TravelTarget, 102);
    H().ShowTravelMap(false);
    EXPECT_TRUE(H().ShownPlaces().empty());  // a closed map offers nothing
}

TEST_F(HudTest, ACallIsAnsweredByTheFirstCallWhoseConditionHolds) {
    Load({{"PM1", {{"Speaker", "Maud"}, {kText, "Hello, Rowan."}}}, {"PM2", {{"Speaker", "Maud"}, {kText, "The gate?"}}}});
    H().content.phone = {{"Maud", "H_GateOpen", "PM2", ""}, {"Maud", "", "PM1", ""}, {"Nobody", "", "", "G_MetWarden"}};
    ui.GrantClues("G_GateOpen");
    H().DialContact("Maud");
    EXPECT_TRUE(H().Busy());
    EXPECT_EQ(H().PendingCallLine, "PM2");
    Update();  // the phone is at the ear: it rings (no sound here, so it ends at once)
    Update();
    EXPECT_FALSE(H().Busy());
    EXPECT_EQ(LineOnScreen(), "The gate?");
    EXPECT_TRUE(Talk().state.phoneCall);
    Run(2500);
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(Talk().state.phoneCall);

    // Nobody answers: the phone goes down again; the contact's grants are given all the same.
    links_.motions.clear();
    H().DialContact("Nobody");
    EXPECT_TRUE(ui.HasClue("MetWarden"));
    EXPECT_EQ(H().PendingCallLine, "");
    Update();
    Update();
    EXPECT_FALSE(H().Busy());
    EXPECT_FALSE(Talking());
    EXPECT_FALSE(Talk().state.phoneCall);
}

TEST_F(HudTest, ThePhoneListsItsMenuContactsAndJournalPages) {
    H().content.phone = {{"Maud", "", "PM1", ""}, {"Tom", "", "PT1", ""}, {"Maud", "H_X", "PM2", ""}};
    ui.CaseNotes = {"One.", "Two.", "Three.", "Four."};
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, hud::kCellphoneButton, nullptr);
    ASSERT_TRUE(H().PhoneOpen);
    gui::ListBox& list = *H().SideMenuDialog().GetListBox(hud::kPhoneList);
    const auto items = [&] {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetSize(); ++i) texts.push_back(list.GetItem(i)->text);
        return texts;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"Phone List", "Journal", "Questlog"}));
    H().ShowPhoneView(Hud::PhoneView::Contacts);
    EXPECT_EQ(items(), (std::vector<std::string>{"Maud", "Tom"}));
    H().ShowPhoneView(Hud::PhoneView::Journal);
    EXPECT_EQ(Text(H().SideMenuDialog(), hud::kPageText).GetText(), "1 / 2");
    EXPECT_NE(Text(H().SideMenuDialog(), hud::kJournalText).GetText().find("One."), std::string::npos);
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, hud::kNextPageButton, nullptr);
    EXPECT_EQ(Text(H().SideMenuDialog(), hud::kPageText).GetText(), "2 / 2");
    EXPECT_NE(Text(H().SideMenuDialog(), hud::kJournalText).GetText().find("Four."), std::string::npos);
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, hud::kNextPageButton, nullptr);
    EXPECT_EQ(Text(H().SideMenuDialog(), hud::kPageText).GetText(), "2 / 2");
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, hud::kHidePhoneButton, nullptr);
    EXPECT_FALSE(H().PhoneOpen);
    EXPECT_FALSE(list.GetVisible());
}

TEST_F(HudTest, TheTimeIsTheFirstThatHolds) {
    H().content.times = {{"N_GateOpen", "Time: 08:30"}, {"H_GateOpen&N_MetWarden", "Time: 10:00"}, {"H_MetWarden", "Time: 11:00"}};
    struct Case {
        const char* clues;
        const char* time;
    };
    const Case cases[] = {
        {"", "Time: 08:30"},
        {"G_GateOpen", "Time: 10:00"},
        {"G_GateOpen;G_MetWarden", "Time: 11:00"},
        {"L_GateOpen", "Time: 08:30"},  // the first that holds wins
    };
    for (const Case& c : cases) {
        ui.GrantClues(c.clues);
        H().UpdateTimeAndPlace();
        EXPECT_EQ(Text(H().SideMenuDialog(), hud::kTimeText).GetText(), c.time) << c.clues;
    }
    H().content.times.erase(H().content.times.begin());
    ui.GrantClues("L_MetWarden");
    H().UpdateTimeAndPlace();
    EXPECT_EQ(Text(H().SideMenuDialog(), hud::kTimeText).GetText(), "");
}

TEST_F(HudTest, TheScrollBarChoosesTheRowsTheSlotsClick) {
    for (int i = 1; i <= 9; ++i) ui.GrantItems("G_Coin" + std::to_string(i), false);
    ui.GrantItems("G_Key;G_Lamp;G_Oil_Can;G_Envelope;G_Letter;G_Photo;G_Parcel;G_Compass;G_Box", false);
    ASSERT_GT(ui.InventoryCells.size(), 16u);
    H().RefreshGrid();  // what the game's inventory-changed service does
    gui::ScrollBar& scroll = *H().InventoryDialog().GetScrollBar(hud::kInventoryScrollBar);
    scroll.SetTrackPos(1);
    H().OnGuiEvent(gui::EVENT_SCROLLBAR_POSITION_CHANGED, hud::kInventoryScrollBar, &scroll);
    EXPECT_EQ(ui.FirstShownItem, 4);
    H().OnGuiEvent(gui::EVENT_BUTTON_CLICKED, hud::kFirstSlotButton, H().InventoryDialog().GetControl(hud::kFirstSlotButton));
    EXPECT_EQ(ui.HandItem.name, "Coin5");
}

TEST_F(HudTest, TheNewGamesHintBoxGoesWithTheNextLeftClick) {
    g_TutorialState = Hud::kNewGameHints;
    Update();
    gui::Control& picture = *H().PopupDialog().GetControl(hud::kPopupPicture);
    EXPECT_TRUE(picture.GetVisible());
    EXPECT_EQ(picture.GetElement(0)->texture, 6);
    // It stays up until a left click takes it away; then the later hints can follow.
    Wait(60000);
    Update();
    EXPECT_TRUE(picture.GetVisible());
    EXPECT_TRUE(H().HintClick());
    EXPECT_FALSE(picture.GetVisible());
    EXPECT_EQ(g_TutorialState, 0);
    Update();
    EXPECT_FALSE(picture.GetVisible());
    EXPECT_FALSE(H().HintClick());  // state 0: the click is the game's

    struct Case {
        int state;
        bool shown;
        int texture;
        int next;
    };
    const Case cases[] = {{1, true, 5, 2}, {2, false, 5, 3}, {4, true, 3, 5}, {5, false, 3, 6}};
    for (const Case& c : cases) {
        g_TutorialState = c.state;
        EXPECT_TRUE(H().HintClick()) << c.state;
        EXPECT_EQ(picture.GetVisible(), c.shown) << c.state;
        EXPECT_EQ(picture.GetElement(0)->texture, c.texture) << c.state;
        EXPECT_EQ(g_TutorialState, c.next) << c.state;
    }
}

// The loading texts a load sets reach the overlay's status, which only the loading screen's
// frame draws: alone (none of play's overlay controls), and never in play.
TEST_F(HudTest, TheLoadingStatusShowsTheLoadingTextsOnTheLoadingScreenOnly) {
    const auto device = gfx::CreateNullDevice();
    H().OnDeviceCreated(*device);
    H().OnDeviceReset();
    const gfx::NullBackend& calls = *gfx::NullBackendOf(*device);
    const auto draws = [&](auto render) {
        const size_t before = calls.CallsOf(gfx::CallKind::Draw).size();
        EXPECT_TRUE(device->BeginScene());
        render();
        EXPECT_TRUE(device->EndScene());
        return calls.CallsOf(gfx::CallKind::Draw).size() - before;
    };
    // Like the loading thread's frames, which pass no game time.
    const auto loadingFrame = [&] { H().RenderLoadingStatus(0.0f); };
    const auto playFrame = [&] { H().Render(0.02f); };
    H().SetHoverLabel("Warden");  // shown in play, over the scene

    const auto previousHook = g_LoadingTextShown;
    g_LoadingTextShown = [this](const std::string& text) { H().SetLoadingStatus(text); };
    SetLoadingText("");
    const size_t emptyLoading = draws(loadingFrame);
    const size_t playWithout = draws(playFrame);
    SetLoadingText("begin loadAct");
    g_LoadingTextShown = previousHook;
    EXPECT_EQ(Text(H().OverlayDialog(), hud::kLoadingStatus).GetText(), "begin loadAct");

    EXPECT_EQ(emptyLoading, 0u);  // nothing of play's overlay on the loading screen
    EXPECT_GT(draws(loadingFrame), 0u);
    // Shown at once, not fading in over frames that never come.
    const gfx::Color statusColour = Text(H().OverlayDialog(), hud::kLoadingStatus).GetElement(0)->fontColor.Current();
    EXPECT_EQ(gfx::ColorAlpha(statusColour), 255u);
    EXPECT_EQ(draws(playFrame), playWithout);
    EXPECT_GT(playWithout, 0u);
    // The loading frame puts play's overlay back as it was.
    EXPECT_TRUE(H().OverlayDialog().GetControl(hud::kHoverLabel)->GetVisible());
    EXPECT_FALSE(H().OverlayDialog().GetControl(hud::kLoadingStatus)->GetVisible());
    H().OnDeviceLost();
    H().OnDeviceDestroyed();
}

// A pointer on the HUD (or while the scene takes no pointing) points at no area of the scene:
// the hover label left from the last area goes; over the scene the label stays the scene's.
TEST(HudMouse, OnTheHudTheHoverLabelNamesNothing) {
    ResetGameState();
    RecordedServices services;
    platform::LogCapture log;  // no data folder here: the tables are missing
    Hud& hud = GetGameUI().hud;
    const auto label = [&] { return hud.OverlayDialog().GetStatic(hud::kHoverLabel)->GetText(); };
    struct Case {
        int x, y;
        bool handledByHud;
        std::string labelAfter;
    };
    const Case cases[] = {{40, 120, true, ""}, {600, 500, false, "Locked gate"}};
    for (const Case& c : cases) {
        hud.SetHoverLabel("Locked gate");
        PointerState pointer;
        EXPECT_EQ(HudTakesMouse(pointer, {}, c.x, c.y), c.handledByHud) << c.x;
        EXPECT_EQ(label(), c.labelAfter) << c.x;
    }
    ResetGameState();
}

}  // namespace
}  // namespace storytest

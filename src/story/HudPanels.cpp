// The side menu's panels: the brothers' panel, the phone with its contacts, calls, journal
// and quest log, the blinking reminder and the menu's slide.
#include "Scene/Character.h"
#include "app/state/GameState.h"
#include "logic/Condition.h"
#include "media/AudioPlay.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/Static.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Log.h"
#include "story/DialogueLinks.h"
#include "story/GameUI.h"
#include "story/Hud.h"
#include "story/HudIds.h"

namespace {

// This clue expression is checked each time the phone opens. It chooses the panel's picture and
// whether the dial button works.
constexpr const char* kChargedClue = "H_CellphoneCharged";
// The ringing sound plays when the call will be answered, and the other sound when nobody answers.
// The call moves on once the sound ends.
constexpr const char* kRingingSound = "Sound\\SoundEffect\\cellphone_wait.wav";
constexpr const char* kNoAnswerSound = "Sound\\SoundEffect\\cellphone_noanswer.wav";
// The phone goes to the ear once, then the at-ear motion loops; the call waits for that motion
// before making a sound. Putting the phone down plays once, and the idle motion follows it.
constexpr const char* kPhoneToEar = "Cellphone_1";
constexpr const char* kPhoneAtEar = "Cellphone_2";
constexpr const char* kPhoneDown = "Cellphone_3";
constexpr const char* kIdleMotion = "Default";
// OnPhoneListEvent matches the selected text against these by position: first the contacts, second
// the journal, third the quest log.
constexpr const char* kPhoneMenu[] = {"Phone List", "Journal", "Questlog"};

constexpr int kPhoneControls[] = {hud::kPhonePanel,      hud::kDialButton,     hud::kHidePhoneButton,
                                  hud::kBackToMenuButton, hud::kPhoneHomeButton, hud::kLastPageButton,
                                  hud::kNextPageButton,   hud::kPhoneList,       hud::kPageText,
                                  hud::kJournalText};
constexpr int kTeamControls[] = {hud::kTeamPanel,     hud::kChangeModeButton, hud::kSelectTobinButton,
                                 hud::kSelectRowanButton, hud::kTeamModeMark,   hud::kTobinPortrait,
                                 hud::kRowanPortrait};

std::string LeaderName() {
    const Character* leader = GetLeader();
    return leader ? leader->Name() : std::string();
}

// Plays a sound file of the data folder once on the effects channel; false when it cannot.
bool PlayEffect(const char* name) {
    // Returns false with no audio device, no file found, or a file that fails to load or play. The
    // volume is set only after playing has started.
    if (!g_pAudio2) return false;
    const auto path = DataPath(name);
    if (!path || !g_pAudio2->PlayFile(path->string()) || !g_pAudio2->Play()) return false;
    g_pAudio2->SetVolume(g_SoundVolume);
    return true;
}

// With no audio device this is false, so a call waiting on its sound moves on at the next update.
bool EffectPlaying() { return g_pAudio2 && g_pAudio2->IsPlaying(); }

}  // namespace

// ---- The side menu's buttons -----------------------------------------------------------------------

void Hud::OnSideMenuEvent(uint32_t event, int id) {
    if (event != gui::EVENT_BUTTON_CLICKED) return;
    switch (id) {
        case hud::kTravelMapButton: ShowTravelMap(true); break;
        case hud::kInventoryButton: ShowInventory(!inventory_->GetVisible()); break;
        case hud::kCellphoneButton: TogglePhone(); break;
        case hud::kGameMenuButton:
            if (g_StoryServices.openGameMenu) g_StoryServices.openGameMenu();
            break;
        // The visibility of the team panel's background stands for the whole panel, so this click
        // toggles the panel.
        case hud::kSelectModeButton: ShowTeamPanel(!sideMenu_->GetStatic(hud::kTeamPanel)->GetVisible()); break;
        case hud::kChangeModeButton:
            // In team mode, the leader goes off alone. When the brothers are apart, the leader
            // joins whichever of kFirstBrother and kSecondBrother is not leading; that is
            // kFirstBrother when the leader is neither.
            if (g_pRoles && g_pRoles->team) {
                Separate(LeaderName(), false);
            } else {
                const std::string leader = LeaderName();
                JoinTeam(leader, leader == kFirstBrother ? kSecondBrother : kFirstBrother, true);
            }
            UpdateTeamPanel();
            break;
        case hud::kSelectTobinButton:
        case hud::kSelectRowanButton: {
            // The Rowan button picks kFirstBrother and the Tobin button picks kSecondBrother,
            // matching the portraits UpdateTeamPanel lights. In team mode the chosen one leads the
            // re-formed team; when apart, the player just takes control of them.
            const std::string chosen = id == hud::kSelectRowanButton ? kFirstBrother : kSecondBrother;
            const std::string other = id == hud::kSelectRowanButton ? kSecondBrother : kFirstBrother;
            if (g_pRoles && g_pRoles->team) {
                JoinTeam(chosen, other, false);
            } else {
                TakeControl(chosen);
            }
            UpdateTeamPanel();
            break;
        }
        case hud::kDialButton:
            // Dialling needs a selected entry while the contact list is shown. On the menu, a
            // selection only changes the view.
            if (const gui::ListBoxItem* item = sideMenu_->GetListBox(hud::kPhoneList)->GetSelectedItem();
                item && phoneView == PhoneView::Contacts) {
                DialContact(item->text);
            }
            break;
        case hud::kHidePhoneButton: TogglePhone(); break;
        case hud::kBackToMenuButton:
        case hud::kPhoneHomeButton: ShowPhoneView(PhoneView::Menu); break;
        case hud::kLastPageButton: TurnJournalPage(-1); break;
        case hud::kNextPageButton: TurnJournalPage(1); break;
        default: break;
    }
}

void Hud::ShowTeamPanel(bool shown) {
    // All seven team controls, the mode mark among them, are set together; UpdateTeamPanel then
    // corrects the mark.
    for (int id : kTeamControls) sideMenu_->GetControl(id)->SetVisible(shown);
    if (shown) UpdateTeamPanel();
}

// The portrait of the brother who leads stands out; the mark shows team mode.
void Hud::UpdateTeamPanel() {
    const std::string leader = LeaderName();
    // The leader's portrait keeps its full colour and the other one is dimmed. With no leader,
    // both are dimmed.
    sideMenu_->GetControl(hud::kRowanPortrait)->GetElement(0)->textureColor.SetState(
        gui::ControlState::Normal, leader == kFirstBrother ? 0xFFFFFFFF : 0x80808080);
    sideMenu_->GetControl(hud::kTobinPortrait)->GetElement(0)->textureColor.SetState(
        gui::ControlState::Normal, leader == kSecondBrother ? 0xFFFFFFFF : 0x80808080);
    // The mark is only changed while the panel shows, so a hidden panel keeps it hidden.
    if (sideMenu_->GetStatic(hud::kTeamPanel)->GetVisible()) {
        sideMenu_->GetControl(hud::kTeamModeMark)->SetVisible(g_pRoles && g_pRoles->team);
    }
}

// ---- The phone ---------------------------------------------------------------------------------------

void Hud::TogglePhone() {
    // Closing only hides the phone controls. Opening checks the charge anew each time, picks one
    // of two panel textures, disables dialling when uncharged and always starts on the menu.
    PhoneOpen = !PhoneOpen;
    for (int id : kPhoneControls) sideMenu_->GetControl(id)->SetVisible(PhoneOpen);
    if (!PhoneOpen) return;
    PhoneCharged = EvaluateClueExpression(ui_, kChargedClue);
    sideMenu_->GetStatic(hud::kPhonePanel)->GetElement(0)->texture = PhoneCharged ? 3 : 4;
    sideMenu_->SetControlEnabled(hud::kDialButton, PhoneCharged);
    ShowPhoneView(PhoneView::Menu);
}

void Hud::ShowPhoneView(PhoneView view) {
    phoneView = view;
    gui::ListBox& list = *sideMenu_->GetListBox(hud::kPhoneList);
    // The list serves the menu and the contacts. The journal and quest log use the text, page
    // label and page buttons instead. Either group shows only while the phone is open, and each
    // view change starts at the first page.
    const bool listed = view == PhoneView::Menu || view == PhoneView::Contacts;
    list.SetVisible(PhoneOpen && listed);
    list.RemoveAllItems();
    if (view == PhoneView::Menu) {
        for (const char* entry : kPhoneMenu) list.AddItem(entry);
    } else if (view == PhoneView::Contacts) {
        for (const std::string& contact : content.Contacts()) list.AddItem(contact);
    }
    for (int id : {hud::kJournalText, hud::kPageText, hud::kLastPageButton, hud::kNextPageButton}) {
        sideMenu_->GetControl(id)->SetVisible(PhoneOpen && !listed);
    }
    JournalPage = 0;
    if (!listed) ShowJournalPage();
}

void Hud::OnPhoneListEvent(uint32_t event) {
    // Both the end of a selection and a double click choose a menu entry. Other list events, and
    // selections made outside the menu, are ignored.
    if (event != gui::EVENT_LISTBOX_SELECTION_END && event != gui::EVENT_LISTBOX_ITEM_DBLCLK) return;
    const gui::ListBoxItem* item = sideMenu_->GetListBox(hud::kPhoneList)->GetSelectedItem();
    if (!item || phoneView != PhoneView::Menu) return;
    if (item->text == kPhoneMenu[0]) ShowPhoneView(PhoneView::Contacts);
    if (item->text == kPhoneMenu[1]) ShowPhoneView(PhoneView::Journal);
    if (item->text == kPhoneMenu[2]) ShowPhoneView(PhoneView::Quests);
}

void Hud::DialContact(const std::string& name) {
    if (name.empty() || callStep_ != CallStep::None || ui_.conversation.Running()) return;
    // Contacts are told apart by the first letter of their names.
    const char letter = name.front();
    std::string contact;
    for (const std::string& candidate : content.Contacts()) {
        if (!candidate.empty() && candidate.front() == letter) {
            contact = candidate;
            break;
        }
    }
    PendingCallLine.clear();
    // Rows for the contact that have no line grant their clues on every call, whatever their
    // condition. Of the rows with a line, the first whose condition holds and whose line is in the
    // conversation table becomes the call's line.
    for (const story::PhoneRow& row : content.phone) {
        if (row.contact != contact) continue;
        if (row.line.empty()) {
            ui_.GrantClues(row.clues);
        } else if (PendingCallLine.empty() && EvaluateClueExpression(ui_, row.condition) &&
                   ui_.conversation.Table().FindRow(row.line)) {
            PendingCallLine = row.line;
        }
    }
    // The call is answered only when such a line was found; otherwise it rings out unanswered.
    callAnswered_ = !PendingCallLine.empty();
    ui_.conversation.state.phoneCall = true;
    const std::string leader = LeaderName();
    story::g_DialogueLinks.playMotion(leader, kPhoneToEar, false);
    story::g_DialogueLinks.playMotion(leader, kPhoneAtEar, true);
    // From here UpdatePhoneCall drives the call, and an open phone panel is closed out of the way.
    callStep_ = CallStep::Dialling;
    if (PhoneOpen) TogglePhone();
}

// A call, once the phone is at the player's ear: it rings, then the contact's line is said;
// or nobody answers and the phone goes down again.
void Hud::UpdatePhoneCall(uint32_t) {
    const std::string leader = LeaderName();
    switch (callStep_) {
        case CallStep::None: break;
        case CallStep::Dialling:
            // Waits until the leader's motion is the at-ear one; with no leader, it goes on at
            // once. A sound that fails to play reads as finished, so the call still advances.
            if (!leader.empty() && story::g_DialogueLinks.currentMotion(leader) != kPhoneAtEar) break;
            PlayEffect(callAnswered_ ? kRingingSound : kNoAnswerSound);
            callStep_ = callAnswered_ ? CallStep::Ringing : CallStep::NoAnswer;
            break;
        case CallStep::Ringing:
            if (EffectPlaying()) break;
            callStep_ = CallStep::None;
            // When the ringing ends, the pending line is said. This branch leaves phoneCall set,
            // whereas the unanswered branch clears it and puts the phone down.
            ui_.conversation.SayLine(PendingCallLine, true);
            break;
        case CallStep::NoAnswer:
            if (EffectPlaying()) break;
            callStep_ = CallStep::None;
            ui_.conversation.state.phoneCall = false;
            PutPhoneAway();
            break;
    }
}

void Hud::PutPhoneAway() {
    story::g_DialogueLinks.playMotion(LeaderName(), kPhoneDown, false);
    puttingPhoneAway_ = true;
}

void Hud::PutPhoneAwayWhenDone() {
    if (!puttingPhoneAway_) return;
    const std::string leader = LeaderName();
    // Waits for the down motion to finish, then loops the idle motion. With no leader, it finishes
    // at once.
    if (!leader.empty() && !story::g_DialogueLinks.motionFinished(leader, kPhoneDown)) return;
    story::g_DialogueLinks.playMotion(leader, kIdleMotion, true);
    puttingPhoneAway_ = false;
}

// ---- The journal ----------------------------------------------------------------------------------

std::vector<std::string> Hud::JournalPages() const {
    std::vector<std::string> pages;
    if (phoneView == PhoneView::Journal) {
        // Notes are grouped kNotesPerPage to a page, each line starting with "- ". If
        // kNotesPerPage is 5, then 12 notes make pages of 5, 5 and 2.
        for (size_t note = 0; note < ui_.CaseNotes.size(); note += kNotesPerPage) {
            std::string page;
            for (size_t i = note; i < std::min(note + kNotesPerPage, ui_.CaseNotes.size()); ++i) page += "- " + ui_.CaseNotes[i] + "\n";
            pages.push_back(page);
        }
    } else if (phoneView == PhoneView::Quests) {
        for (const story::Quest& quest : ui_.Quests) {
            std::string page = platform::Format("%d. %s\n%s\n", quest.number, quest.name.c_str(), quest.text.c_str());
            if (!quest.secondText.empty()) page += quest.secondText + "\n";
            for (const story::QuestContent& step : quest.contents) {
                // A step is ticked when its third text names a clue the player has. A step without
                // a third text is never ticked.
                const bool done = !step.texts[2].empty() && ui_.HasClue(step.texts[2]);
                page += (done ? "[x] " : "[ ] ") + step.texts[0] + "\n";
            }
            pages.push_back(page);
        }
    }
    return pages;
}

void Hud::ShowJournalPage() {
    const std::vector<std::string> pages = JournalPages();
    JournalPageCount = static_cast<int>(pages.size());
    // Pages are rebuilt each time and the page is clamped into range. With 3 pages, a request for
    // page 5 shows index 2 as "3 / 3". With no pages, the view shows page 0 and "0 / 0".
    JournalPage = std::clamp(JournalPage, 0, std::max(JournalPageCount - 1, 0));
    sideMenu_->GetStatic(hud::kJournalText)->SetText(pages.empty() ? "" : pages[static_cast<size_t>(JournalPage)]);
    sideMenu_->GetStatic(hud::kPageText)->SetText(
        platform::Format("%d / %d", JournalPageCount == 0 ? 0 : JournalPage + 1, JournalPageCount));
}

void Hud::TurnJournalPage(int delta) {
    // There is no bounds check here because ShowJournalPage clamps and stores the page. Pressing
    // next on the last page therefore stays there, and extra presses do not pile up.
    JournalPage += delta;
    ShowJournalPage();
}

// ---- Blink and popup -------------------------------------------------------------------------------

// The inventory button blinks after an item was gained until the inventory is opened.
void Hud::UpdateBlink(uint32_t now) {
    gui::Control& button = *sideMenu_->GetControl(hud::kInventoryButton);
    // An inactive blink keeps the button visible, so the button never stays hidden after the blink
    // stops. While the game is paused the blink freezes.
    if (!BlinkActive) {
        button.SetVisible(true);
        return;
    }
    if (g_GamePaused || now - BlinkTime < kBlinkMs) return;
    BlinkTime = now;
    BlinkOn = !BlinkOn;
    button.SetVisible(BlinkOn);
}

void Hud::UpdatePopupControls() {
    const bool shown = ui_.PopupVisible;
    gui::Static& picture = *popup_->GetStatic(hud::kPopupPicture);
    // A hint box takes the picture's place while it shows.
    if (shown && ui_.PopupPicture != shownPopupPicture_ && hintBox_ == 0) {
        shownPopupPicture_ = ui_.PopupPicture;
        if (const auto path = DataPath(shownPopupPicture_)) popup_->SetTexture(kPopupItemTexture, *path);
        picture.GetElement(0)->SetTexture(kPopupItemTexture, {});
        // A newly shown item picture also starts the inventory button's blink.
        BlinkActive = true;
    }
    // While a hint box shows, the picture's visibility is left as it is.
    if (hintBox_ == 0) picture.SetVisible(shown);
    popup_->GetStatic(hud::kPopupFrame)->SetVisible(shown);
    gui::Static& text = *popup_->GetStatic(hud::kPopupText);
    text.SetText(ui_.PopupText);
    text.SetVisible(shown);
    overlay_->GetStatic(hud::kPopupMark)->SetVisible(shown);
    // Forgetting the picture once the popup is hidden lets the same item load and blink again the
    // next time it pops up.
    if (!shown) shownPopupPicture_.clear();
}

// The conversation's course: saying a line, redirecting it by the player's items and clues,
// preparing the next step while a line shows, moving on when the voice ends or the player
// clicks, and the end.
#include "story/Conversation.h"

#include "app/state/GameState.h"
#include "logic/Condition.h"
#include "media/AudioPlay.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "story/DialogueLinks.h"
#include "story/GameUI.h"
#include "story/Hud.h"
#include "story/TimeRandom.h"

using story::DialogueColumn;

namespace {

std::vector<std::string> LineIds(std::string_view list) {
    std::vector<std::string> ids;
    for (std::string& id : platform::Split(list, ';')) {
        if (!id.empty()) ids.push_back(std::move(id));
    }
    return ids;
}

std::string JoinIds(const std::vector<std::string>& ids) {
    std::string list;
    for (const std::string& id : ids) list += (list.empty() ? "" : ";") + id;
    return list;
}

}  // namespace

Conversation::Conversation(GameUI& ui, Hud& hud) : ui_(ui), hud_(hud) {
    // New music (a script, a scene's own piece) is not to be covered by the piece a
    // conversation faded out.
    SetMusicReplacedListener([this] { ForgetFadedMusic(); });
}

Conversation::~Conversation() { SetMusicReplacedListener({}); }

bool Conversation::ScriptMode() const { return g_GameStage == Game_Script; }

int Conversation::FindLineRow(std::string_view id) const {
    if (const std::optional<int> row = table_.FindRow(id)) return *row;
    platform::ShowMessage("can not find dlg " + std::string(id));
    return -1;
}

bool Conversation::ItemConditionHolds(int row) const {
    return EvaluateItemExpression(ui_, Cell(row, story::kColItemEvent));
}

bool Conversation::ClueConditionHolds(int row) const {
    return EvaluateClueExpression(ui_, Cell(row, story::kColClueEvent));
}

int Conversation::BranchTarget(int row) const {
    const bool item = ItemConditionHolds(row);
    const bool clue = ClueConditionHolds(row);
    if (item && clue) return row;
    const DialogueColumn column = item ? story::kColClueJumpTo : clue ? story::kColItemJumpTo : story::kColNoJumpTo;
    const std::string_view target = Cell(row, column);
    if (target.empty()) return 0;
    return std::max(FindLineRow(target), 0);
}

// ---- Saying a line ----------------------------------------------------------------------------

void Conversation::SayLine(const std::string& lineIds, bool phoneCall) {
    std::vector<std::string> ids = LineIds(lineIds);
    if (ids.empty()) return;
    ConversationState& s = state;
    if (phoneCall) s.phoneCall = true;
    if (!ScriptMode()) FadeOutMusic();

    // Of several ids one is picked at random; the others, in their order, are the fallbacks.
    const size_t index = ids.size() < 2 ? 0 : static_cast<size_t>(story::RandomFromTime()) % ids.size();
    const std::string picked = ids[index];
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));

    // A new conversation does not move on from the last line of the one before.
    if (s.ended) s.previousRow = 0;
    if (s.currentRow != 0) s.previousRow = s.currentRow;
    s.currentRow = std::max(FindLineRow(picked), 0);
    s.choiceRows = {};
    s.inMenu = s.menuShown = s.ended = s.finishing = false;
    s.voiceEnded = false;

    if (ScriptMode() && !story::g_DialogueLinks.specialScript()) hud_.ShowBottomSubtitles(true);
    s.endMotion.clear();
    s.endMotionRole.clear();
    hud_.ShowConversationMarker(true);

    if (!ResolveLineBranch()) {
        if (!ids.empty()) {
            SayLine(JoinIds(ids), false);
            return;
        }
        StopAtEnd();
        return;
    }
    PresentCurrentLine(true);
    FinishLine(s.currentRow);
}

bool Conversation::ResolveLineBranch() {
    ConversationState& s = state;
    if (s.inMenu) return true;
    // A line that is not in the table is not said (its message was shown).
    if (s.currentRow <= 0) return false;
    const int target = BranchTarget(s.currentRow);
    if (target == s.currentRow) return true;
    if (target == 0) return false;
    s.inMenu = false;
    s.previousRow = s.currentRow;
    s.currentRow = target;
    return true;
}

void Conversation::PresentCurrentLine(bool findPartner) {
    ConversationState& s = state;
    const int row = s.currentRow;
    hud_.ShowSubtitles(true);
    s.lineStartTime = platform::TimeMs();
    MarkLineHeard(row);
    s.goodbyeChosen = false;
    s.TopicList.clear();
    // The menu is no longer on screen: the line and those after it move on by themselves.
    s.menuShown = false;
    s.voiceEnded = false;
    hud_.ShowLine(std::string(Cell(row, story::kColText)));
    s.currentLineId = std::string(table_.Id(row));
    const std::string speaker(Cell(row, story::kColSpeaker));
    SetSpeakerLabels(speaker.empty() ? "" : speaker + ":");
    ApplyLineExpression(Cell(row, story::kColExpression), speaker);
    PlayLineVoice(s.currentLineId, speaker);
    if (const std::string_view camera = Cell(row, story::kColCamera); !camera.empty()) {
        story::g_DialogueLinks.cutToCamera(std::string(camera));
    }
    if (findPartner && !ScriptMode()) FindPartner(row);
}

void Conversation::SetSpeakerLabels(const std::string& text) { hud_.SetSpeaker(text, true); }

void Conversation::FinishLine(int row) {
    ConversationState& s = state;
    if (const std::string_view clues = Cell(row, story::kColClue1); !clues.empty()) ui_.GrantClues(clues);
    for (DialogueColumn column : {story::kColItem1, story::kColItem2, story::kColItem3}) {
        if (const std::string_view items = Cell(row, column); !items.empty()) ui_.GrantItems(items, true, false);
    }
    const std::string_view next = Cell(row, story::kColJumpTo);
    if (s.currentRow != 0) s.previousRow = s.currentRow;
    if (next.empty()) {
        s.inMenu = true;
        s.currentRow = 0;
        BuildTopicList(table_.Id(row));
        if (!s.goodbyeChosen) FillChoiceSlots();
    } else {
        s.inMenu = false;
        s.currentRow = std::max(FindLineRow(next), 0);
    }
    if (ResolveLineBranch() && (s.currentRow != 0 || s.choiceRows[0] != 0)) return;
    StopAtEnd();
}

// Nothing more to say: the next advance ends the conversation.
void Conversation::StopAtEnd() {
    state.finishing = true;
    state.inMenu = state.menuShown = false;
    hud_.ShowConversationMarker(false);
    RestoreMusic();
}

// ---- Moving on --------------------------------------------------------------------------------

bool Conversation::LineVoicePlaying() const {
    return g_pAudio1 && !g_pAudio1->CurrentFile().empty() && g_pAudio1->IsPlaying();
}

void Conversation::Tick() {
    const uint32_t now = platform::TimeMs();
    UpdateApproach();
    UpdateMusicFade(now);
    UpdateLipSync();
    ConversationState& s = state;
    if (s.voiceEnded && now - s.voiceEndedAt > kVoiceEndPauseMs) {
        s.voiceEnded = false;
        Advance();
        return;
    }
    if (s.ended || s.voiceEnded || s.menuShown) return;
    const bool voiceCurrent = g_pAudio1 && !g_pAudio1->CurrentFile().empty();
    if (!voiceCurrent) {
        if (now - s.lineStartTime > kSilentLineMs) Advance();
    } else if (!g_pAudio1->IsPlaying()) {
        s.voiceEnded = true;
        s.voiceEndedAt = now;
    }
}

void Conversation::Advance() {
    ConversationState& s = state;
    if (!s.inMenu && LineVoicePlaying() && (!story::g_DialogueLinks.clickSkipsVoice() || ScriptMode())) return;
    if (!s.menuShown) {
        const std::string eventName(Cell(s.previousRow, story::kColEventName));
        if (!eventName.empty()) {
            EndThroughEvent(eventName);
            return;
        }
    }
    s.lineStartTime = platform::TimeMs();
    if (s.finishing) {
        if (ScriptMode()) hud_.ShowBottomSubtitles(false);
        EndConversation();
    } else if (s.inMenu) {
        s.menuShown = true;
        ShowMenu();
    } else {
        PresentCurrentLine(false);
        FinishLine(s.currentRow);
    }
}

void Conversation::Click() {
    // While the menu shows, clicks belong to its choice lines: showing it again would hide the
    // line being pressed under the pointer.
    if (state.ended || state.menuShown) return;
    // The click guards the choices that may appear under the pointer.
    state.lastClickTime = platform::TimeMs();
    Advance();
}

// ---- The end ----------------------------------------------------------------------------------

void Conversation::ApplyEndMotion() {
    ConversationState& s = state;
    if (s.endMotion.empty()) return;
    const std::string role = ExpressionRole(s.endMotionRole);
    if (!role.empty()) story::g_DialogueLinks.playMotion(role, s.endMotion, true);
    s.endMotion.clear();
    s.endMotionRole.clear();
}

void Conversation::EndConversation() {
    ConversationState& s = state;
    s.ended = true;
    s.finishing = true;
    s.inMenu = s.menuShown = s.voiceEnded = false;
    ApplyEndMotion();
    if (s.phoneCall) {
        s.phoneCall = false;
        hud_.PutPhoneAway();
    }
    if (g_pAudio1) g_pAudio1->Stop();
    // The subtitles leave the screen at every end, not only an end with an event.
    hud_.ShowConversationMarker(false);
    hud_.ShowSubtitles(false);
    RestoreMusic();
    s.speakerNpc.clear();
    if (!s.endClues.empty()) ui_.GrantClues(std::exchange(s.endClues, {}));
    if (!s.endItem.empty()) ui_.GrantItems(std::exchange(s.endItem, {}), true, false);
    if (!s.endEvent.empty()) story::g_DialogueLinks.fireEvent(std::exchange(s.endEvent, {}));
}

void Conversation::EndThroughEvent(const std::string& eventName) {
    // The line's event is heard once: a conversation the event starts does not fire it again.
    state.previousRow = 0;
    EndConversation();
    story::g_DialogueLinks.fireEvent(eventName);
}

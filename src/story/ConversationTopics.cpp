// The questions of a conversation: the topics a line offers (sub-menus flattened into one
// list), the three slots filled from the topics that are still worth asking, the menu, a
// choice clicked, and the test that tells a topic whose every line was heard.
#include <algorithm>

#include "Scene/Character.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Text.h"
#include "story/Conversation.h"
#include "story/DialogueLinks.h"
#include "story/Hud.h"

using story::DialogueColumn;

namespace {

// Sub-menus and line chains deeper than this are taken for a loop in the file.
constexpr int kMostNesting = 64;

// In the order Select1, Select2, Select3; AddTopics walks them backwards.
constexpr DialogueColumn kSelectColumns[] = {story::kColSelect1, story::kColSelect2, story::kColSelect3};

bool IsBrotherSpeaker(std::string_view speaker) {
    return speaker == kFirstBrother || speaker == kSecondBrother || speaker == "rowan/tobin";
}

}  // namespace

// Only the value 1 counts: the "nothing to ask" lines that StartFromTalkEvent sets to 0 stay
// unheard.
bool Conversation::Heard(int row) const {
    const auto found = g_HeardLines.find(std::string(table_.Id(row)));
    return found != g_HeardLines.end() && found->second == 1;
}

// Hearing a variant also marks its base line heard, so tests on the base see it.
void Conversation::MarkLineHeard(int row) {
    const std::string id(table_.Id(row));
    if (id.empty()) return;
    g_HeardLines[id] = 1;
    if (const auto base = rules.variantBase.find(id); base != rules.variantBase.end()) g_HeardLines[base->second] = 1;
}

// Sets the listed ids to 1 and leaves every other entry as it is.
void Conversation::ApplyPreHeardLines() {
    for (const std::string& id : rules.preHeard) g_HeardLines[id] = 1;
}

// Appends without clearing; PresentCurrentLine clears the list for each line.
void Conversation::BuildTopicList(std::string_view lineId) {
    const int row = FindLineRow(lineId);
    if (row > 0) AddTopics(row, 0);
}

// A target whose text is kOtherQuestionsText is a sub-menu: its own selects are flattened in
// instead of it, and past kMostNesting they are dropped. With Select1 a sub-menu of A and B and
// Select2 C, the list becomes C, B, A, so FillChoiceSlots, reading from the end, offers A, B, C.
// An unknown target is still appended; FillChoiceSlots skips it.
void Conversation::AddTopics(int row, int depth) {
    for (auto column = std::rbegin(kSelectColumns); column != std::rend(kSelectColumns); ++column) {
        const std::string target(Cell(row, *column));
        if (target.empty()) continue;
        const int targetRow = FindLineRow(target);
        if (targetRow > 0 && Cell(targetRow, story::kColText) == story::kOtherQuestionsText) {
            if (depth < kMostNesting) AddTopics(targetRow, depth + 1);
        } else {
            state.TopicList.push_back(target);
        }
    }
}

// Unfilled slots stay 0: ShowMenu skips them, and a 0 in slot 0 makes FinishLine end the
// conversation.
void Conversation::FillChoiceSlots() {
    ConversationState& s = state;
    s.choiceRows = {};
    size_t filled = 0;
    for (auto topic = s.TopicList.rbegin(); topic != s.TopicList.rend() && filled < s.choiceRows.size(); ++topic) {
        const int row = FindLineRow(*topic);
        if (row > 0 && ConditionsHold(row) && !IsTopicExhausted(row, false)) s.choiceRows[filled++] = row;
    }
}

// The visited ids are cleared on each call, so loop detection is per test.
bool Conversation::IsTopicExhausted(int row, bool farewellCounts) {
    state.VisitedLines.clear();
    return IsTopicExhaustedFrom(row, farewellCounts, 0);
}

bool Conversation::IsTopicExhaustedFrom(int row, bool farewellCounts, int depth) {
    const std::string id(table_.Id(row));
    // A line whose id starts with "h" is never exhausted.
    if (platform::StartsWith(id, "h")) return false;
    // Any unheard line, other than a sub-menu, means the topic still has something to say.
    if (!Heard(row) && Cell(row, story::kColText) != story::kOtherQuestionsText) return false;
    std::vector<std::string>& visited = state.VisitedLines;
    // A loop or a chain past kMostNesting counts as exhausted, so the recursion always stops.
    if (depth >= kMostNesting || std::find(visited.begin(), visited.end(), id) != visited.end()) return true;
    visited.push_back(id);

    // StartFromTalkEvent passes true; FillChoiceSlots passes false, so a farewell keeps its topic
    // on the menu.
    if (Cell(row, story::kColText) == story::kGoodbyeText) return farewellCounts;
    // A line followed must be heard (the test's first step) and lead nowhere new itself.
    const auto followed = [&](int next) { return next <= 0 || IsTopicExhaustedFrom(next, farewellCounts, depth + 1); };
    const std::string_view next = Cell(row, story::kColJumpTo);
    if (!next.empty()) {
        const int nextRow = FindLineRow(next);
        // A "jumpto" is followed through its conditions; an unknown target, or one whose
        // conditions lead nowhere, counts as exhausted.
        return followed(nextRow > 0 ? BranchTarget(nextRow) : 0);
    }
    for (DialogueColumn column : kSelectColumns) {
        const std::string_view target = Cell(row, column);
        if (target.empty()) continue;
        const int targetRow = FindLineRow(target);
        // Every select whose conditions hold must itself be exhausted.
        if (targetRow > 0 && ConditionsHold(targetRow) && !followed(targetRow)) return false;
    }
    return true;
}

void Conversation::ShowMenu() {
    const std::array<int, 3>& slots = state.choiceRows;
    const std::string firstSpeaker(Cell(slots[0], story::kColSpeaker));
    // The speaker label comes from slot 0 alone.
    hud_.SetSpeaker(firstSpeaker.empty() ? "" : firstSpeaker + ":", false);
    hud_.HideLineAndChoices();
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        const int row = slots[slot];
        if (row == 0) continue;
        std::string text(Cell(row, story::kColText));
        // A farewell shows the words of the line it leads to, which counts as heard from now.
        if (text == story::kGoodbyeText) {
            const int farewell = FindLineRow(Cell(row, story::kColJumpTo));
            MarkLineHeard(farewell);
            text = Cell(farewell, story::kColText);
        }
        hud_.ShowChoice(static_cast<int>(slot), text);
        // The expressions and camera of every shown choice are applied in slot order, so the last
        // slot's camera wins.
        ApplyLineExpression(Cell(row, story::kColExpression), std::string(Cell(row, story::kColSpeaker)));
        if (const std::string_view camera = Cell(row, story::kColCamera); !camera.empty()) {
            story::g_DialogueLinks.cutToCamera(std::string(camera));
        }
    }
}

void Conversation::ClickChoice(int slot) {
    ConversationState& s = state;
    if (slot < 0 || slot >= static_cast<int>(s.choiceRows.size()) || s.ended) return;
    // A choice clicked within kChoiceGuardMs of a click that skipped a line is ignored.
    if (platform::TimeMs() - s.lastClickTime < kChoiceGuardMs) return;
    const int row = s.choiceRows[static_cast<size_t>(slot)];
    if (row == 0) return;
    if (const std::string eventName(Cell(row, story::kColEventName)); !eventName.empty()) {
        EndThroughEvent(eventName);
        return;
    }
    MarkLineHeard(row);
    std::erase(s.TopicList, std::string(table_.Id(row)));
    // FinishLine prepares what follows the choice, and Advance then shows it.
    FinishLine(row);
    if (Cell(row, story::kColText) == story::kGoodbyeText) {
        // After a farewell no slots remain.
        s.choiceRows = {};
        s.goodbyeChosen = true;
    } else {
        s.goodbyeChosen = false;
    }
    Advance();
}

void Conversation::FindPartner(int row) {
    std::string speaker(Cell(row, story::kColSpeaker));
    // Brother lines are followed along their "jumpto" for up to kMostNesting steps to find the
    // first other speaker.
    for (int step = 0; IsBrotherSpeaker(speaker) && step < kMostNesting; ++step) {
        const std::string_view next = Cell(row, story::kColJumpTo);
        row = next.empty() ? 0 : table_.FindRow(next).value_or(0);
        speaker = Cell(row, story::kColSpeaker);
    }
    if (IsBrotherSpeaker(speaker)) return;
    std::string npc = rules.SpeakerToNpcId(speaker);
    // Only an id containing "NPC" counts as a partner.
    if (npc.find("NPC") == std::string::npos) npc.clear();
    // The brothers turn to a partner who joins the conversation.
    if (!npc.empty() && npc != state.speakerNpc && state.pendingNpc.empty()) StartApproach(npc, "");
    state.speakerNpc = std::move(npc);
}

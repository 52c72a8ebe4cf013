// How conversations begin: the act's dialogue file, a talk event (the partner found from the
// lines, the brother's "nothing to ask" line when every topic was heard) and the approach, in
// which the partner and the brothers turn to each other before the first line.
#include "Scene/Character.h"
#include "Scene/SceneLoading.h"
#include "app/state/GameState.h"
#include "media/AudioPlay.h"
#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "story/Conversation.h"
#include "story/DialogueLinks.h"

namespace {

constexpr std::string_view kNoDialogueFile = "NULL.csv";
// The brother's line when the partner has nothing new to say: to a woman, to a man.
constexpr const char* kNothingToAskLine = "hgnotalk1aa";
constexpr const char* kNothingToAskMaleLine = "hgnotalk2aa";
// Every this many cells read, the loading screen hears that the dialogue is still loading.
constexpr size_t kCellsPerProgressReport = 500;

size_t g_DialogueCellsRead = 0;

bool IsBrotherOrNobody(std::string_view speaker) {
    return speaker.empty() || speaker == kFirstBrother || speaker == kSecondBrother;
}

void ReportLoadingProgress(size_t cells) {
    const size_t before = g_DialogueCellsRead / kCellsPerProgressReport;
    g_DialogueCellsRead += cells;
    if (g_DialogueCellsRead / kCellsPerProgressReport != before) SetLoadingText("in loadtalkDlgFile");
}

}  // namespace

void Conversation::LoadFile(const std::string& fileName) {
    loadedFile_ = fileName;
    const auto path = DataPath(fileName);
    const auto bytes = path ? platform::ReadFileBytes(*path) : std::nullopt;
    if (!bytes) {
        platform::LogWarning("the dialogue file " + fileName + " cannot be read; the lines loaded before stay");
        return;
    }
    if (FileNameOf(fileName) == kNoDialogueFile) {
        SetTable({});
        return;
    }
    story::DialogueParse parse = story::ParseDialogueFile(*bytes, table_.Columns());
    story::LogTableProblems(*path, parse.problems);
    ReportLoadingProgress(parse.table.Cells().size());
    SetTable(std::move(parse.table));
}

void Conversation::SetTable(story::DialogueTable table) {
    // The column places stay for the next file, which may leave a column out.
    const story::DialogueColumns columns = table_.Columns();
    table_ = table.Cells().empty() ? story::DialogueTable({}, columns) : std::move(table);
    ApplyPreHeardLines();
}

void Conversation::StartFromTalkEvent(const TalkRequest& talk, bool usedUp) {
    ConversationState& s = state;
    s.endClues = talk.endClues;
    s.endItem = talk.endItem;
    s.endEvent = talk.endEvent;
    if (usedUp) return;

    const auto takeGender = [&](const std::string& npc) {
        if (const auto male = rules.npcIsMale.find(npc); male != rules.npcIsMale.end()) s.npcIsMale = male->second;
    };
    takeGender(talk.partner);
    s.TopicList.clear();
    if (talk.lines.find(';') != std::string::npos) {
        SayLine(talk.lines, false);
        return;
    }

    const int row = FindLineRow(talk.lines);
    if (row <= 0) return;
    std::string speaker(Cell(row, story::kColSpeaker));
    if (IsBrotherOrNobody(speaker)) {
        const std::string_view jump = Cell(row, story::kColJumpTo);
        const std::string_view next = jump.empty() ? Cell(row, story::kColSelect1) : jump;
        speaker = next.empty() ? std::string() : std::string(Cell(table_.FindRow(next).value_or(0), story::kColSpeaker));
    }
    if (!IsBrotherOrNobody(speaker)) takeGender(rules.SpeakerToNpcId(speaker));
    s.VisitedLines.clear();

    std::string partner = talk.partner;
    std::string line = talk.lines;
    if (IsTopicExhausted(row, true)) {
        partner.clear();
        line = s.npcIsMale ? kNothingToAskMaleLine : kNothingToAskLine;
        g_HeardLines[line] = 0;
    }
    if (partner.empty()) {
        SayLine(line, false);
    } else {
        StartApproach(partner, line);
    }
}

void Conversation::StartApproach(const std::string& npc, const std::string& firstLine) {
    state.pendingNpc = npc;
    state.pendingFirstLine = firstLine;
    state.approachStage = 0;
}

// Per frame while a partner is pending: the leader stops, the partner turns to him, the
// brothers turn to the partner, and then the first line is said. Scripts turn people
// themselves.
void Conversation::UpdateApproach() {
    ConversationState& s = state;
    if (s.pendingNpc.empty() || ScriptMode()) return;
    const Character* leader = GetLeader();
    const std::string leaderName = leader ? leader->Name() : std::string();
    // Without the partner (or a leader) in the scene nobody turns: the line is said at once.
    if ((!leader || !FindCharacter(s.pendingNpc)) && s.approachStage < 3) s.approachStage = 3;
    switch (s.approachStage) {
        case 0:
            story::g_DialogueLinks.stopRole(leaderName);
            s.approachStage = 1;
            break;
        case 1:
            if (story::g_DialogueLinks.turnTowards(s.pendingNpc, leaderName)) s.approachStage = 2;
            break;
        case 2: {
            const std::string companion = leaderName == kFirstBrother ? kSecondBrother : kFirstBrother;
            const bool leaderFaces = story::g_DialogueLinks.turnTowards(leaderName, s.pendingNpc);
            const bool companionFaces = !FindCharacter(companion) || story::g_DialogueLinks.turnTowards(companion, s.pendingNpc);
            if (leaderFaces && companionFaces) s.approachStage = 3;
            break;
        }
        case 3: {
            const std::string firstLine = std::exchange(s.pendingFirstLine, {});
            s.approachStage = 5;
            if (!firstLine.empty()) SayLine(firstLine, false);
            break;
        }
        default:
            s.pendingNpc.clear();
            s.pendingFirstLine.clear();
            s.approachStage = 0;
            break;
    }
}

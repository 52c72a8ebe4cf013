#pragma once
// A conversation is a walk through the rows of the act's dialogue file. A talk event, a
// script or the phone names a first line; the line shows as a subtitle with the speaker's
// name, its voice plays and moves the speaker's mouth, and when it ends the conversation
// follows the line's "jumpto" or offers up to three questions. Lines are redirected by the
// items and clues the player holds, grant clues and items as they start, and are remembered
// once heard, so that a topic whose lines were all heard is no longer offered.
//
// The next step is prepared while a line shows: `currentRow` names the line to show next (0:
// none) or, with `inMenu`, the question menu comes next; `previousRow` names the line on
// screen, whose "eventname" fires when the conversation moves on.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "story/Dialogue.h"
#include "story/DialogueFile.h"
#include "story/DialogueRules.h"

class GameUI;
class Hud;

struct ConversationState {
    int currentRow = 0;
    int previousRow = 0;
    std::array<int, 3> choiceRows{};
    bool inMenu = false;
    bool menuShown = false;     // the menu is on screen: no automatic advance
    bool finishing = false;     // the next advance ends the conversation
    bool ended = true;          // no conversation runs until the next SayLine
    bool goodbyeChosen = false;
    uint32_t lineStartTime = 0;
    uint32_t lastClickTime = 0;  // the last click that skipped a line
    bool voiceEnded = false;     // the line's voice stopped; the conversation moves on shortly
    uint32_t voiceEndedAt = 0;
    std::string currentLineId;   // the id of the line on screen
    std::string speakerNpc;      // the NPC role the brothers talk to
    std::string endMotion;       // played on endMotionRole when the conversation ends
    std::string endMotionRole;
    std::string savedMusic = "NULL";
    bool musicFaded = false;
    bool npcIsMale = false;
    std::string pendingNpc;      // the brothers turn to this role before pendingFirstLine
    std::string pendingFirstLine;
    int approachStage = 0;
    std::string endClues;  // the talk event's end actions
    std::string endItem;
    std::string endEvent;
    std::vector<std::string> TopicList;
    std::vector<std::string> VisitedLines;
    bool phoneCall = false;
};

// The three motions of a line's "expression" cell: "first@second$final", each part optional.
struct LineExpression {
    std::string first;
    std::string second;
    std::string final;
    bool operator==(const LineExpression&) const = default;
};
LineExpression SplitLineExpression(std::string_view cell);

class Conversation {
public:
    // A line's voice ended this long ago: the conversation moves on.
    static constexpr uint32_t kVoiceEndPauseMs = 500;
    // A line without a voice shows this long.
    static constexpr uint32_t kSilentLineMs = 1000;
    // A choice clicked this soon after a click that skipped a line is ignored.
    static constexpr uint32_t kChoiceGuardMs = 500;
    // The music fades out over this long when a conversation starts.
    static constexpr uint32_t kMusicFadeMs = 3000;
    // Subtitles while a conversation runs (the screen's bottom 140 pixels), and out of view.
    static constexpr int kSubtitleY = 628;
    static constexpr int kSubtitleHiddenY = 1024;

    Conversation(GameUI& ui, Hud& hud);
    ~Conversation();
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    // ---- The dialogue file -------------------------------------------------------------------
    // Reads a dialogue file of the data folder ("NULL.csv": an empty table); a file that does
    // not exist changes nothing. The pre-marked heard lines are applied after every load.
    void LoadFile(const std::string& fileName);
    // Takes a parsed table (tests, tools) and applies the pre-marked heard lines.
    void SetTable(story::DialogueTable table);
    const story::DialogueTable& Table() const { return table_; }
    const std::string& LoadedFile() const { return loadedFile_; }
    // Marks the pre-marked lines heard in g_HeardLines (also after a saved game is restored).
    void ApplyPreHeardLines();

    // ---- Starting and running ----------------------------------------------------------------
    void StartFromTalkEvent(const TalkRequest& talk, bool usedUp);
    void SayLine(const std::string& lineIds, bool phoneCall);
    // One frame: the approach, the music fade, lip sync, voices ending and silent lines.
    void Tick();
    void Advance();
    // A left click anywhere while a line shows: it skips the line (when the setting allows
    // cutting the voice). While the menu shows, the click is its choice lines'.
    void Click();
    // A click on choice line 0..2.
    void ClickChoice(int slot);
    bool Running() const { return !state.ended || !state.pendingNpc.empty(); }
    // A line or its question menu is showing: left clicks belong to the conversation.
    bool TakesClicks() const { return !state.ended; }
    // The voice channel plays the line on screen.
    bool LineVoicePlaying() const;

    // ---- The conversation's parts ----------------------------------------------------------------
    // The row of a line id, or -1 after the message "can not find dlg <id>".
    int FindLineRow(std::string_view id) const;
    bool ResolveLineBranch();
    void FinishLine(int row);
    void BuildTopicList(std::string_view lineId);
    void FillChoiceSlots();
    bool IsTopicExhausted(int row, bool farewellCounts);
    void MarkLineHeard(int row);
    void PlayLineVoice(const std::string& lineId, std::string speaker);
    void ApplyLineExpression(std::string_view cell, const std::string& speaker);
    void EndConversation();

    ConversationState state;
    story::DialogueRules rules;

private:
    std::string_view Cell(int row, story::DialogueColumn column) const { return table_.Cell(row, column); }
    bool ItemConditionHolds(int row) const;
    bool ClueConditionHolds(int row) const;
    bool ConditionsHold(int row) const { return ItemConditionHolds(row) && ClueConditionHolds(row); }
    // The line a row leads to by its conditions (itself when both hold); 0 when none.
    int BranchTarget(int row) const;
    bool Heard(int row) const;
    bool IsTopicExhaustedFrom(int row, bool farewellCounts, int depth);
    void AddTopics(int row, int depth);
    void PresentCurrentLine(bool findPartner);
    void FindPartner(int row);
    void ShowMenu();
    void SetSpeakerLabels(const std::string& text);
    void StopAtEnd();
    void EndThroughEvent(const std::string& eventName);
    void ApplyEndMotion();
    std::string ExpressionRole(const std::string& speaker) const;
    bool ScriptMode() const;
    void UpdateApproach();
    void StartApproach(const std::string& npc, const std::string& firstLine);

    // Music: faded out for the conversation and brought back after it.
    void FadeOutMusic();
    void UpdateMusicFade(uint32_t now);
    void RestoreMusic();
    void ForgetFadedMusic();

    void UpdateLipSync();

    GameUI& ui_;
    Hud& hud_;
    story::DialogueTable table_;
    std::string loadedFile_;
    bool musicFadeRunning_ = false;
    uint32_t musicFadeStart_ = 0;
};

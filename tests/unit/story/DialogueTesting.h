#pragma once
// Dialogue files written in code, and a GameUI whose conversation talks to recorders instead
// of the scene: motions, camera cuts, fired events and mouths are written down.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/gui/Static.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Message.h"
#include "platform/sys/Text.h"
#include "story/Dialogue.h"
#include "story/DialogueFile.h"
#include "story/DialogueLinks.h"
#include "story/GameUI.h"
#include "story/HudIds.h"
#include "story/PlainTable.h"
#include "StoryTesting.h"

namespace storytest {

// One line of a dialogue file: its id and the cells of the named columns.
struct Line {
    std::string id;
    std::map<std::string, std::string> cells;
};

// The text of a dialogue file with the header in `order` (default: the file's usual order).
inline std::string DialogueText(const std::vector<Line>& lines, std::vector<std::string> order = {}) {
    if (order.empty()) order.assign(story::kDialogueColumnNames.begin(), story::kDialogueColumnNames.end());
    std::vector<std::vector<std::string>> rows{order};
    for (const Line& line : lines) {
        std::vector<std::string>& row = rows.emplace_back();
        for (const std::string& column : order) {
            const auto cell = line.cells.find(column);
            row.push_back(column == "name" ? line.id : cell == line.cells.end() ? "" : cell->second);
        }
    }
    return story::FormatPlainTable(rows);
}

inline story::DialogueTable DialogueTableOf(const std::vector<Line>& lines) {
    story::DialogueColumns none{};
    return story::ParseDialogueFile(platform::Utf8ToUtf16Le(DialogueText(lines), true), none).table;
}

// The line text column's name.
inline const std::string kText(story::kDialogueColumnNames[story::kColText]);

// What the conversation asked of the scene.
class RecordedLinks {
public:
    RecordedLinks() : previous_(story::g_DialogueLinks) {
        story::DialogueLinks& links = story::g_DialogueLinks;
        links.playMotion = [this](const std::string& role, const std::string& motion, bool) {
            motions.push_back(role + ":" + motion);
        };
        links.currentMotion = [](const std::string&) { return std::string(); };
        links.motionFinished = [](const std::string&, const std::string&) { return true; };
        links.turnTowards = [this](const std::string& role, const std::string& to) {
            turns.push_back(role + ">" + to);
            return true;
        };
        links.stopRole = [](const std::string&) {};
        links.lipMotion = [this](const std::string& speaker, const std::string& motion, double) {
            mouths.push_back(speaker + ":" + motion);
        };
        links.fireEvent = [this](const std::string& event) { events.push_back(event); };
        links.cutToCamera = [this](const std::string& camera) { cameras.push_back(camera); };
        links.specialScript = [] { return false; };
        links.clickSkipsVoice = [this] { return clickSkips; };
    }
    ~RecordedLinks() { story::g_DialogueLinks = previous_; }
    RecordedLinks(const RecordedLinks&) = delete;
    RecordedLinks& operator=(const RecordedLinks&) = delete;

    std::vector<std::string> motions;
    std::vector<std::string> turns;
    std::vector<std::string> mouths;
    std::vector<std::string> events;
    std::vector<std::string> cameras;
    bool clickSkips = true;

private:
    story::DialogueLinks previous_;
};

// A GameUI with the small story, a manual clock at 10 s and recorders for the scene.
class ConversationTest : public ::testing::Test {
protected:
    ConversationTest() : clock_(0.0, 10000) { g_HeardLines.clear(); }
    ~ConversationTest() override { g_HeardLines.clear(); }

    Conversation& Talk() { return ui.conversation; }
    void Say(const std::string& ids) { ui.conversation.SayLine(ids, false); }
    void TalkEvent(const TalkRequest& talk, bool usedUp = false) { ui.conversation.StartFromTalkEvent(talk, usedUp); }
    bool Talking() const { return ui.conversation.Running(); }
    void Load(const std::vector<Line>& lines) { ui.conversation.SetTable(DialogueTableOf(lines)); }
    void Wait(uint64_t ms) { clock_.clock().AdvanceMilliseconds(ms); }
    // Frames of the conversation over `ms` milliseconds, 10 ms apart.
    void Run(uint64_t ms) {
        for (uint64_t t = 0; t < ms; t += 10) {
            Wait(10);
            ui.conversation.Tick();
        }
    }
    std::string LineOnScreen() { return ui.hud.SubtitleDialog().GetStatic(hud::kLineText)->GetText(); }
    std::string SpeakerOnScreen() { return ui.hud.SubtitleDialog().GetStatic(hud::kSpeakerName)->GetText(); }
    // The texts of the visible question lines, top to bottom.
    std::vector<std::string> ChoicesOnScreen() {
        std::vector<std::string> texts;
        for (int slot = 0; slot < hud::kChoiceCount; ++slot) {
            auto* choice = static_cast<gui::Static*>(ui.hud.SubtitleDialog().GetControl(hud::kFirstChoice + slot));
            if (choice->GetVisible()) texts.push_back(choice->GetText());
        }
        return texts;
    }
    bool Heard(const std::string& id) {
        const auto found = g_HeardLines.find(id);
        return found != g_HeardLines.end() && found->second == 1;
    }

    platform::ScopedManualClock clock_;
    platform::MessageCapture messages_;
    RecordedServices services_;
    RecordedLinks links_;
    GameUI ui{SmallStory()};
};

}  // namespace storytest

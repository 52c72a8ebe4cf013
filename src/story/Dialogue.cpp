// The conversation entries of Dialogue.h on the game's one GameUI. Each first makes sure the
// current act's dialogue file is the one loaded: acts name their file, and a new act brings
// its own.
#include "story/Dialogue.h"

#include "Scene/ActList.h"
#include "app/state/GameState.h"
#include "story/GameUI.h"

std::map<std::string, int> g_HeardLines;

namespace {

const ResetRegistration kHeardLinesReset([] { g_HeardLines.clear(); });

Conversation& GameConversation() {
    Conversation& conversation = GetGameUI().conversation;
    if (g_pCurrentAct && g_pCurrentAct->dialogueFile != conversation.LoadedFile()) {
        conversation.LoadFile(g_pCurrentAct->dialogueFile);
    }
    return conversation;
}

}  // namespace

void StartConversation(const TalkRequest& talk, bool usedUp) { GameConversation().StartFromTalkEvent(talk, usedUp); }

void SayLine(const std::string& lineIds, bool phoneCall) { GameConversation().SayLine(lineIds, phoneCall); }

bool IsConversationRunning() { return GetGameUI().conversation.Running(); }

void DialogueTick() { GameConversation().Tick(); }

void LoadDialogueFile(const std::string& fileName) { GetGameUI().conversation.LoadFile(fileName); }

void ApplyPreHeardLines() { GetGameUI().conversation.ApplyPreHeardLines(); }

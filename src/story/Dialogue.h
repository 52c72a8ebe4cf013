#pragma once
// Conversations as the rest of the game starts and watches them: talk events, the script's
// "Dialogue" command, the phone and the inventory's reaction lines all come in here. The
// conversation itself (the dialogue table, the lines, the question menu, voices and lip sync)
// lives in GameUI's Conversation (story/Conversation.h).
#include <map>
#include <string>

// What a talk event hands over when it fires.
struct TalkRequest {
    // The event's parameter: one line id, or several separated by ";" that are said at once
    // (one of them at random).
    std::string lines;
    // The NPC role the brothers turn to before the first line (the text after the first "_"
    // of the event's parameter); empty: the line is said at once.
    std::string partner;
    // Run when the conversation ends: clues granted, an item granted, a scene event fired.
    std::string endClues;
    std::string endItem;
    std::string endEvent;
};

// A talk event fired. The end actions are always taken over; unless `usedUp` (a once-only
// event that fired before), the conversation starts.
void StartConversation(const TalkRequest& talk, bool usedUp = false);

// Says a line id, or one of a ";"-list at random with the others as fallbacks, and goes on
// with the conversation it belongs to. `phoneCall` marks a call on the phone (the player puts
// the phone away when it ends).
void SayLine(const std::string& lineIds, bool phoneCall = false);

// A conversation is on: the brothers are turning to the partner, or a line or its question
// menu is showing, until the conversation has ended.
bool IsConversationRunning();

// One frame of the conversation: voices ending, silent lines timing out, lip sync. The play
// and script steps call it every frame.
void DialogueTick();

// The lines the player has heard, by line id: 1 heard, 0 not (or said again on purpose). Kept for
// the whole game and stored in saved games; a topic whose lines were all heard is not offered.
extern std::map<std::string, int> g_HeardLines;
// Marks the lines that count as heard from the start (the dialogue rules' "heard" rows). Done
// after every dialogue file load; a restored saved game calls it after filling g_HeardLines.
void ApplyPreHeardLines();

// Reads the dialogue file of the current act when it is not the one loaded ("NULL.csv": no
// dialogue). A file that does not exist leaves the loaded table as it is.
void LoadDialogueFile(const std::string& fileName);

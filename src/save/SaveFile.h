#pragma once
// The saved game's file: what it holds (SaveRecords), its bytes, and reading and writing it in
// a slot. The file is UTF-16LE text with the byte-order mark FF FE, every line ended by a
// single LF except the closing "<end>"; integers are written "%d", floats "%f". Sections, in
// this order: <Character> (the person list), <Clue>, <Item>, <Diary>, <Mode>, <Proc>,
// <DiaClue> (the heard dialogue lines), <BGMusic>, <NodeVisible> (model parts scripts showed
// or hid), <TimeEntity> (pending timers), each closed by its tag with a backslash
// ("<\Clue>"), then "<end>".
//
// Reading checks the whole file before anything of the game is touched, so a damaged save
// can never leave a half-loaded game behind.
#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "Scene/PersonList.h"
#include "platform/sys/Text.h"
#include "story/StoryTables.h"

// A model part shown or hidden by a script, as the script recorded it (four strings).
using NodeVisibilityRecord = std::array<std::string, 4>;

struct SavedTimer {
    std::string name;
    int delayMs = 0;
    bool operator==(const SavedTimer&) const = default;
};

struct SaveRecords {
    std::vector<PersonInfo> persons;
    std::vector<story::ClueRow> clues;
    std::vector<story::ItemRow> items;
    std::vector<std::string> diary;  // the journal list, two strings an entry
    std::string mode;                // "1" Rowan alone, "2" Tobin alone, "3" both, "" unknown
    int progress = -10;              // g_TutorialState
    std::map<std::string, int> heardLines;
    std::string music = "NULL";  // the background music's file name; "NULL" when none plays
    std::vector<NodeVisibilityRecord> nodeVisibility;
    std::vector<SavedTimer> timers;
};

// Story values the save writer needs, kept in the data file "GameLoader\SaveRules.csv"
// (UTF-16 table, header "rule", "value"): the clue that says the brothers may not part
// ("togetherflag"; it is never saved), and where the second brother is written to stand while
// that clue is held ("tobinplace": seven ";"-separated numbers, written as they are;
// "tobinscene"; "tobincamera").
struct SaveStoryRules {
    std::string togetherFlag;
    std::vector<std::string> tobinPlace;
    std::string tobinScene;
    std::string tobinCamera;
};
inline constexpr std::string_view kSaveRulesFile = "GameLoader\\SaveRules.csv";
// Reads the rules from the data folder; a missing or damaged file gives no rules (logged).
SaveStoryRules LoadSaveStoryRules();
// The rules of the game's data, read on first use (ResetGameState forgets them).
const SaveStoryRules& GetSaveStoryRules();

// The file's bytes. Clues whose name contains "nosave" and the together flag are left out;
// a journal list of odd length loses its last string.
platform::Bytes EncodeSaveFile(const SaveRecords& records, const SaveStoryRules& rules);

struct SaveParseResult {
    SaveRecords records;
    std::string error;  // what is wrong with the file; empty when it was read whole
    bool Ok() const { return error.empty(); }
};
// Reads and checks a whole file: the mark, every section present, closed and well formed
// (numbers are numbers, counts match, lists come in whole records), "<end>" at the end, and a
// leading character to take the scene from. Lines outside the sections are skipped.
SaveParseResult ParseSaveFile(std::span<const uint8_t> bytes);

// The first record marked as leading: the loaded game goes to its scene and view.
const PersonInfo* FirstLeader(const std::vector<PersonInfo>& persons);

// ---- The game's saved state ----
// Collects the records from the running game (the person list as it is; run
// UpdatePersonList first).
SaveRecords GatherSaveRecords();
// Puts the records into the running game: person list, clues, items, journal, the steering
// mode to restore, progress, heard lines, music name, part visibility, timers; the pending
// scene change to the leading character's scene and view, marked as a restore.
void ApplySaveRecords(const SaveRecords& records);

// The background music of a restored game starts once its scene has loaded (loading a game
// stops the music channel on the way): ApplySaveRecords names it ("" for none), the load
// steps' caller plays it afterwards.
void SetMusicToRestore(const std::string& fileName);
void ResumeRestoredMusic();

// Writes the running game into the slot's file without ever leaving a half-written file: a
// failed write keeps the slot's previous save and tells the player (false).
bool WriteSaveFile(int slot);
// Stops the music and empties the person list and the heard lines, then reads the slot's file
// whole. A missing, unreadable or damaged file shows a message naming the file and what is
// wrong and changes nothing else (false); a good one is applied (true).
bool ReadSaveFile(int slot);
// The slot a game load from the title reads (the load screen's choice, --start load:N).
extern int g_LoadSlot;
// The Game_LoadGame step's start. With g_bLoadSave set it reads g_LoadSlot: a save that
// cannot be read clears g_bLoadSave and sends the game back to the title (false) after its
// message. For a new game (g_bNewGame) it fills the person list from the start list.
bool PrepareGameLoad();

// The same check without touching the game: the message and false for a save that cannot be
// loaded.
bool CheckSaveFile(int slot);

/*
 * Keeps the global person list. ParseStartPersons cuts a new game's start list into tokens and
 * takes nine at a time until "end"; LoadStartPersons installs the records only when the whole list
 * parsed. FindPerson looks a record up by name. UpdatePersonList copies the brothers' live state
 * into the list, and ApplyPersonList copies records back onto the characters of the same names,
 * then applies part visibility. A registered reset empties the list.
 */
#include "Scene/PersonList.h"

#include <cstdlib>

#include "Scene/Character.h"
#include "Scene/TextScan.h"
#include "app/state/GameState.h"
#include "logic/PartVisibility.h"
#include "platform/sys/Log.h"
#include "platform/sys/Message.h"

std::vector<PersonInfo> g_PersonList;

namespace {

const ResetRegistration kPersonListReset([] { g_PersonList.clear(); });

constexpr std::string_view kStartSeparators = ",=<>\t\n\"";
constexpr std::string_view kStartListEnd = "end";
constexpr size_t kStartRecordTokens = 9;

// A token is a run of text between separators, trimmed of spaces; a run that is empty after
// trimming is dropped. For example, "Warden = <Gate>, 1.5" gives "Warden", "Gate" and "1.5",
// because the lone space between = and < trims to nothing.
std::vector<std::string_view> StartTokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const size_t begin = text.find_first_not_of(kStartSeparators, at);
        if (begin == std::string_view::npos) break;
        // find_first_of returns npos when no separator follows, so min clamps the last token to
        // the text's end.
        const size_t end = std::min(text.find_first_of(kStartSeparators, begin), text.size());
        // Spaces around the separators are layout ("Warden = <Gate>, 1.5"), not tokens.
        const std::string_view token = platform::TrimSpaces(text.substr(begin, end - begin));
        if (!token.empty()) tokens.push_back(token);
        at = end;
    }
    return tokens;
}

// The whole token must be a number: strtof has to consume every character, so "1.5x" and an empty
// token both fail.
std::optional<float> DecimalNumber(std::string_view token) {
    const std::string text(token);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// The record of a live character as it stands now.
void CopyFromCharacter(PersonInfo& person, const Character& character) {
    person.position = character.Position();
    person.orientation = character.Rotation();
    person.scene = character.sceneName;
    person.camera = character.viewName;
    person.following = character.follower;
    person.leading = character.controlled;
    person.defaultMotion = character.defaultMotion;
    // Without a model the record holds an empty model file.
    person.modelFile = character.model ? character.model->Folder() + character.model->FileName() : std::string();
}

void CopyToCharacter(const PersonInfo& person, Character& character) {
    // A brother saved in other clothes than the world file gives him wears them again.
    if (character.model && !person.modelFile.empty() &&
        person.modelFile != character.model->Folder() + character.model->FileName()) {
        ChangeCharacterModel(character, person.modelFile);
    }
    character.SetPosition(person.position);
    character.SetRotation(person.orientation);
    character.sceneName = person.scene;
    character.viewName = person.camera;
    character.follower = person.following;
    character.controlled = person.leading;
    character.defaultMotion = person.defaultMotion;
    if (character.model) {
        character.model->SetDefaultMotion(person.defaultMotion);
        character.model->PlayDefaultMotion();
    }
}

}  // namespace

PersonInfo* FindPerson(const std::string& name) {
    for (auto it = g_PersonList.rbegin(); it != g_PersonList.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

// The result is all or nothing: running out of tokens before "end", fewer than nine tokens left at
// a record's start, or a field that is not a number sets the error and clears every record parsed
// so far. For example, "Warden Gate 1 2 3 0 0 0 1 end" gives one person at (1, 2, 3), then "end"
// stops the loop.
StartPersonsParse ParseStartPersons(std::string_view text) {
    StartPersonsParse result;
    const std::vector<std::string_view> tokens = StartTokens(text);
    size_t at = 0;
    while (true) {
        if (at >= tokens.size()) {
            result.error = "the list does not end with \"end\"";
            break;
        }
        if (tokens[at] == kStartListEnd) break;
        if (tokens.size() - at < kStartRecordTokens) {
            result.error = platform::Format("the record of %s is cut short", std::string(tokens[at]).c_str());
            break;
        }
        PersonInfo person;
        person.name = tokens[at];
        person.scene = tokens[at + 1];
        float numbers[7];
        // The loop stops at the first bad field; value_or(0) only fills the array.
        for (size_t i = 0; i < 7 && result.error.empty(); ++i) {
            const auto value = DecimalNumber(tokens[at + 2 + i]);
            if (!value) {
                result.error = platform::Format("the record of %s has \"%s\" where a number belongs",
                                                person.name.c_str(), std::string(tokens[at + 2 + i]).c_str());
            }
            numbers[i] = value.value_or(0);
        }
        if (!result.error.empty()) break;
        person.position = {numbers[0], numbers[1], numbers[2]};
        person.orientation = {numbers[3], numbers[4], numbers[5], numbers[6]};
        result.persons.push_back(std::move(person));
        at += kStartRecordTokens;
    }
    if (!result.error.empty()) result.persons.clear();
    return result;
}

bool LoadStartPersons() {
    // The list is cleared first, so any failure below leaves it empty.
    g_PersonList.clear();
    const auto path = DataPath(kStartPersonsFile);
    const auto text = path ? scene::ReadWholeEightBitFile(*path) : std::nullopt;
    if (!text) {
        // This message uses the bare file name because the path may not have resolved.
        platform::ShowMessage(platform::Format("The start list %s cannot be read.", kStartPersonsFile));
        return false;
    }
    StartPersonsParse parsed = ParseStartPersons(*text);
    if (!parsed.error.empty()) {
        platform::ShowMessage(
            platform::Format("The start list %s is damaged: %s.", path->string().c_str(), parsed.error.c_str()));
        return false;
    }
    g_PersonList = std::move(parsed.persons);
    return true;
}

// Only brother records are refreshed, and one whose character is not found keeps its old values.
// Brothers are appended only when no brother record exists at all, so a list holding one brother
// never gains the other here.
void UpdatePersonList() {
    bool brotherListed = false;
    for (PersonInfo& person : g_PersonList) {
        if (!IsBrother(person.name)) continue;
        brotherListed = true;
        if (const Character* character = FindCharacter(person.name)) CopyFromCharacter(person, *character);
    }
    if (brotherListed) return;
    for (const char* name : {kFirstBrother, kSecondBrother}) {
        const Character* character = FindCharacter(name);
        if (!character) continue;
        PersonInfo& person = g_PersonList.emplace_back();
        person.name = name;
        CopyFromCharacter(person, *character);
    }
}

// Records without a live character of that name are skipped. Part visibility is applied even when
// the list is empty.
void ApplyPersonList(bool includeBrothers) {
    for (const PersonInfo& person : g_PersonList) {
        if (!includeBrothers && IsBrother(person.name)) continue;
        if (Character* character = FindCharacter(person.name)) CopyToCharacter(person, *character);
    }
    logic::ApplyPartVisibility();
}

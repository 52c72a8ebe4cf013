// The saved game's bytes: writing the sections and reading them back with every check made
// before the records are handed out.
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <set>

#include "Scene/Character.h"
#include "platform/sys/Log.h"
#include "save/SaveFile.h"
#include "story/TableRows.h"

namespace {

// Any line containing this text, even inside other text, ends the file for the reader: Read stops
// there, and Next rejects such a line inside a section.
constexpr std::string_view kEndTag = "<end>";
constexpr std::string_view kNoSaveMark = "nosave";
constexpr std::string_view kNoMusic = "NULL";
// How many lines the tobinplace rule must hold. WritePerson uses the rule only at exactly this
// count, and the loader clears it at any other count.
constexpr size_t kPlaceLines = 7;  // position x, y, z and rotation x, y, z, w

// The sections in file order; each closes with its tag's backslash form.
enum class Section { Character, Clue, Item, Diary, Mode, Proc, DiaClue, BGMusic, NodeVisible, TimeEntity };
struct SectionTag {
    Section section;
    std::string_view open;
    std::string_view close;
};
// The opening tags are compared with whole lines exactly. A line with leading spaces or a
// different case is not a tag, so Read skips it as a line between sections.
constexpr SectionTag kSections[] = {
    {Section::Character, "<Character>", "<\\Character>"},
    {Section::Clue, "<Clue>", "<\\Clue>"},
    {Section::Item, "<Item>", "<\\Item>"},
    {Section::Diary, "<Diary>", "<\\Diary>"},
    {Section::Mode, "<Mode>", "<\\Mode>"},
    {Section::Proc, "<Proc>", "<\\Proc>"},
    {Section::DiaClue, "<DiaClue>", "<\\DiaClue>"},
    {Section::BGMusic, "<BGMusic>", "<\\BGMusic>"},
    {Section::NodeVisible, "<NodeVisible>", "<\\NodeVisible>"},
    {Section::TimeEntity, "<TimeEntity>", "<\\TimeEntity>"},
};

// A clue is left out when "nosave" appears anywhere in its name, case included. For example,
// "door_nosave_2" is dropped and "Door_NoSave" is kept. The together flag is always left out.
bool Saved(const story::ClueRow& clue, const SaveStoryRules& rules) {
    return clue.name.find(kNoSaveMark) == std::string::npos && clue.name != rules.togetherFlag;
}

// An empty together flag never matches, so with no rules loaded the second brother is always
// written where he stands.
bool HoldsTogetherFlag(const SaveRecords& records, const SaveStoryRules& rules) {
    if (rules.togetherFlag.empty()) return false;
    for (const story::ClueRow& clue : records.clues) {
        if (clue.name == rules.togetherFlag) return true;
    }
    return false;
}

// ---- Writing -------------------------------------------------------------------------------------

class SaveWriter {
public:
    // Every line is ended by a single LF, including empty ones such as the blank line after each
    // person. Only End writes text without a line end.
    void Line(std::string_view text) {
        text_.append(text);
        text_.push_back('\n');
    }
    void Int(int value) { Line(platform::Format("%d", value)); }
    // "%f" writes six decimals, so 0.1234567 becomes "0.123457" and a reloaded position can differ
    // from the saved one by up to half a millionth.
    void Float(float value) { Line(platform::Format("%f", static_cast<double>(value))); }
    void End() { text_.append(kEndTag); }
    platform::Bytes Bytes() const { return platform::Utf8ToUtf16Le(text_, true); }

private:
    std::string text_;
};

// Writes the record ReadPersons expects, in the same order: name, the model only for a brother,
// seven place numbers (or the seven rule strings as written), scene, view, the two flags as 0 or
// 1, the motion and an empty line.
void WritePerson(SaveWriter& out, const PersonInfo& person, const SaveStoryRules& rules, bool togetherFlagHeld) {
    out.Line(person.name);
    if (IsBrother(person.name)) out.Line(person.modelFile);
    // The stored place is used only when the rule holds all seven values. Otherwise the brother's
    // real position, scene and view are written.
    if (togetherFlagHeld && person.name == kSecondBrother && rules.tobinPlace.size() == kPlaceLines) {
        for (const std::string& line : rules.tobinPlace) out.Line(line);
        out.Line(rules.tobinScene);
        out.Line(rules.tobinCamera);
    } else {
        for (float value : {person.position.x, person.position.y, person.position.z}) out.Float(value);
        for (float value : {person.orientation.x, person.orientation.y, person.orientation.z, person.orientation.w}) {
            out.Float(value);
        }
        out.Line(person.scene);
        out.Line(person.camera);
    }
    out.Int(person.following ? 1 : 0);
    out.Int(person.leading ? 1 : 0);
    out.Line(person.defaultMotion);
    out.Line("");
}

// ---- Reading -------------------------------------------------------------------------------------

struct ParseError {
    std::string text;
};

// The whole trimmed line must be a number. For "1.5x", strtof stops at "x", so nothing is
// returned. strtof's own forms such as "inf" or "nan" are accepted.
std::optional<float> ParseFloat(std::string_view line) {
    line = platform::TrimSpaces(line);
    if (line.empty()) return std::nullopt;
    const std::string text(line);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view line) {
    line = platform::TrimSpaces(line);
    // std::from_chars takes no leading '+', so one is removed here. "+12" reads as 12, while
    // "++12" fails.
    if (!line.empty() && line.front() == '+') line.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // An out-of-range value such as "99999999999" returns a range error from from_chars, so
    // nothing is returned.
    if (error != std::errc{} || end != line.data() + line.size() || line.empty()) return std::nullopt;
    return value;
}

class SaveReader {
public:
    explicit SaveReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Sections may come in any order here, and lines outside them are skipped. The checks for the
    // end tag, for a missing section and for a leader come only after the whole walk, so a single
    // failure throws ParseError before any caller sees records.
    void Read(SaveRecords& records) {
        std::set<Section> seen;
        bool ended = false;
        while (!ended && index_ < lines_.size()) {
            const std::string& line = lines_[index_++];
            if (line.find(kEndTag) != std::string::npos) {
                ended = true;
                break;
            }
            const SectionTag* tag = OpeningTag(line);
            if (!tag) continue;  // lines between the sections carry nothing
            // Fail reports index_, which already points past the tag. The number shown is
            // therefore the tag's own line counted from 1.
            if (!seen.insert(tag->section).second) Fail(platform::Format("the section %s appears twice", line.c_str()));
            ReadSection(*tag, records);
        }
        if (!ended) throw ParseError{"the file is cut short: it does not end with <end>"};
        for (const SectionTag& tag : kSections) {
            if (!seen.count(tag.section))
                throw ParseError{platform::Format("the section %.*s is missing", static_cast<int>(tag.open.size()),
                                                  tag.open.data())};
        }
        // ApplySaveRecords takes the scene and view from this record, so a file without a leader
        // is rejected.
        if (!FirstLeader(records.persons)) throw ParseError{"no character is marked as leading"};
    }

private:
    static const SectionTag* OpeningTag(std::string_view line) {
        for (const SectionTag& tag : kSections) {
            if (line == tag.open) return &tag;
        }
        return nullptr;
    }

    static bool IsTag(std::string_view line) {
        for (const SectionTag& tag : kSections) {
            if (line == tag.open || line == tag.close) return true;
        }
        return false;
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw ParseError{platform::Format("line %zu: %s", index_, what.c_str())};
    }

    // The next line; a file that stops inside a section is cut short.
    const std::string& Next(std::string_view what) {
        if (index_ >= lines_.size()) {
            throw ParseError{platform::Format("the file is cut short while reading %.*s", static_cast<int>(what.size()),
                                              what.data())};
        }
        const std::string& line = lines_[index_++];
        if (line.find(kEndTag) != std::string::npos)
            Fail(platform::Format("<end> comes inside %.*s", static_cast<int>(what.size()), what.data()));
        return line;
    }

    float NextFloat(std::string_view what) {
        const std::string& line = Next(what);
        const auto value = ParseFloat(line);
        if (!value)
            Fail(platform::Format("%.*s is not a number: \"%s\"", static_cast<int>(what.size()), what.data(),
                                  line.c_str()));
        return *value;
    }

    int NextInt(std::string_view what) {
        const std::string& line = Next(what);
        const auto value = ParseInt(line);
        if (!value)
            Fail(platform::Format("%.*s is not a whole number: \"%s\"", static_cast<int>(what.size()), what.data(),
                                  line.c_str()));
        return *value;
    }

    // Expects the label, a tab and a count of at least 0. For example, "DiaryNum\t4" gives 4,
    // while "DiaryNum 4" (with a space) or "DiaryNum\t-1" fails.
    int NextCount(std::string_view label) {
        const std::string& line = Next(label);
        const std::string prefix = std::string(label) + "\t";
        const auto value =
            platform::StartsWith(line, prefix) ? ParseInt(std::string_view(line).substr(prefix.size())) : std::nullopt;
        if (!value || *value < 0)
            Fail(platform::Format("expected \"%s\" and a count, found \"%s\"", std::string(label).c_str(),
                                  line.c_str()));
        return *value;
    }

    // The lines up to the section's closing tag, which must come before any other tag.
    std::vector<std::string> LinesUntilClose(const SectionTag& tag) {
        std::vector<std::string> lines;
        while (true) {
            const std::string& line = Next(tag.open);
            if (line == tag.close) return lines;
            if (OpeningTag(line))
                Fail(platform::Format("%s starts before %.*s is closed", line.c_str(),
                                      static_cast<int>(tag.close.size()), tag.close.data()));
            lines.push_back(line);
        }
    }

    void ExpectClose(const SectionTag& tag) {
        const std::string& line = Next(tag.open);
        if (line != tag.close)
            Fail(platform::Format("expected %.*s, found \"%s\"", static_cast<int>(tag.close.size()), tag.close.data(),
                                  line.c_str()));
    }

    // The lines of a list section as records of N lines, checked to come in whole records.
    template <size_t N>
    std::vector<std::array<std::string, N>> Records(const SectionTag& tag, const char* what) {
        const std::vector<std::string> lines = LinesUntilClose(tag);
        if (lines.size() % N != 0) {
            Fail(platform::Format("%.*s holds %zu lines, not whole %s of %zu lines", static_cast<int>(tag.open.size()),
                                  tag.open.data(), lines.size(), what, N));
        }
        std::vector<std::array<std::string, N>> records(lines.size() / N);
        for (size_t i = 0; i < lines.size(); ++i) records[i / N][i % N] = lines[i];
        return records;
    }

    // A name and a number on the next line ("%d").
    std::vector<std::pair<std::string, int>> NamedNumbers(const SectionTag& tag, const char* number) {
        std::vector<std::pair<std::string, int>> pairs;
        for (const auto& [name, text] : Records<2>(tag, "pairs")) {
            const auto value = ParseInt(text);
            if (!value)
                Fail(platform::Format("the %s of \"%s\" is not a number: \"%s\"", number, name.c_str(), text.c_str()));
            pairs.emplace_back(name, *value);
        }
        return pairs;
    }

    void ReadSection(const SectionTag& tag, SaveRecords& records) {
        switch (tag.section) {
            case Section::Character: ReadPersons(tag, records.persons); break;
            // Clues and items are built from fixed-size records, so field order here must match
            // the order EncodeSaveFile writes them.
            case Section::Clue:
                for (auto& [name, statement, remark] : Records<3>(tag, "clues"))
                    records.clues.push_back({name, statement, remark});
                break;
            case Section::Item:
                for (auto& [name, statement, remark, path] : Records<4>(tag, "items")) {
                    records.items.push_back({name, statement, remark, path});
                }
                break;
            case Section::Diary: {
                // The journal is counted rather than closed by a tag, so a tag that appears early
                // means the count is larger than the strings written. The count is not required to
                // be even.
                const int count = NextCount("DiaryNum");
                for (int i = 0; i < count; ++i) {
                    const std::string& line = Next("the journal list");
                    if (IsTag(line)) Fail(platform::Format("DiaryNum counts %d strings but %d are written", count, i));
                    records.diary.push_back(line);
                }
                ExpectClose(tag);
                break;
            }
            case Section::Mode:
                // The line is taken as it is, so an empty mode reads back as "".
                records.mode = Next("<Mode>");
                ExpectClose(tag);
                break;
            case Section::Proc:
                records.progress = NextInt("the progress value");
                ExpectClose(tag);
                break;
            case Section::DiaClue:
                // A line heard twice in the file keeps the mark of its last occurrence.
                for (const auto& [line, mark] : NamedNumbers(tag, "mark")) records.heardLines[line] = mark;
                break;
            case Section::BGMusic:
                records.music = Next("<BGMusic>");
                ExpectClose(tag);
                break;
            case Section::NodeVisible: records.nodeVisibility = Records<4>(tag, "records"); break;
            case Section::TimeEntity:
                for (const auto& [name, delay] : NamedNumbers(tag, "delay")) records.timers.push_back({name, delay});
                break;
        }
    }

    // Each record must match WritePerson line for line. Only a brother has the model line, and
    // IsBrother decides this from the name just read, so a renamed brother shifts every following
    // line.
    void ReadPersons(const SectionTag& tag, std::vector<PersonInfo>& persons) {
        const int count = NextCount("CharacterNum");
        for (int i = 0; i < count; ++i) {
            // The record is appended before it is checked. On failure the exception leaves a
            // partial list, which ParseSaveFile then discards.
            PersonInfo& person = persons.emplace_back();
            person.name = Next("a character's name");
            if (IsTag(person.name))
                Fail(platform::Format("CharacterNum counts %d characters but %d are written", count, i));
            if (person.name.empty()) Fail("a character has no name");
            if (IsBrother(person.name)) person.modelFile = Next("the brother's model");
            const std::string who = "the place of " + person.name;
            person.position = {NextFloat(who), NextFloat(who), NextFloat(who)};
            person.orientation.x = NextFloat(who);
            person.orientation.y = NextFloat(who);
            person.orientation.z = NextFloat(who);
            person.orientation.w = NextFloat(who);
            person.scene = Next("the scene of " + person.name);
            person.camera = Next("the view of " + person.name);
            person.following = NextInt("the following flag of " + person.name) != 0;
            person.leading = NextInt("the leading flag of " + person.name) != 0;
            person.defaultMotion = Next("the motion of " + person.name);
            const std::string& blank = Next("the end of a character");
            if (!blank.empty())
                Fail(platform::Format("the record of %s does not end with an empty line", person.name.c_str()));
        }
        ExpectClose(tag);
    }

    std::vector<std::string> lines_;
    size_t index_ = 0;
};

}  // namespace

const PersonInfo* FirstLeader(const std::vector<PersonInfo>& persons) {
    for (const PersonInfo& person : persons) {
        if (person.leading) return &person;
    }
    return nullptr;
}

// Sections are written in the fixed order the header gives, and all of them always appear, empty
// ones included. This makes every file this writer produces pass Read's section checks.
platform::Bytes EncodeSaveFile(const SaveRecords& records, const SaveStoryRules& rules) {
    SaveWriter out;
    const bool together = HoldsTogetherFlag(records, rules);
    out.Line("<Character>");
    // Counts every person, including any whose record takes the stored place.
    out.Line(platform::Format("CharacterNum\t%zu", records.persons.size()));
    for (const PersonInfo& person : records.persons) WritePerson(out, person, rules, together);
    out.Line("<\\Character>");

    out.Line("<Clue>");
    for (const story::ClueRow& clue : records.clues) {
        if (!Saved(clue, rules)) continue;
        for (const std::string* cell : {&clue.name, &clue.statement, &clue.remark}) out.Line(*cell);
    }
    out.Line("<\\Clue>");

    out.Line("<Item>");
    for (const story::ItemRow& item : records.items) {
        for (const std::string* cell : {&item.name, &item.statement, &item.remark, &item.path}) out.Line(*cell);
    }
    out.Line("<\\Item>");

    // Entries are pairs; a string without its partner is not an entry.
    const size_t diaryStrings = records.diary.size() - records.diary.size() % 2;
    out.Line("<Diary>");
    out.Line(platform::Format("DiaryNum\t%zu", diaryStrings));
    for (size_t i = 0; i < diaryStrings; ++i) out.Line(records.diary[i]);
    out.Line("<\\Diary>");

    out.Line("<Mode>");
    out.Line(records.mode);
    out.Line("<\\Mode>");
    out.Line("<Proc>");
    out.Int(records.progress);
    out.Line("<\\Proc>");

    out.Line("<DiaClue>");
    // The map is written in key order, one name line and one "%d" line for each heard line.
    for (const auto& [line, mark] : records.heardLines) {
        out.Line(line);
        out.Int(mark);
    }
    out.Line("<\\DiaClue>");

    out.Line("<BGMusic>");
    // An empty name is written as "NULL" because the reader takes this line as it stands, and
    // ApplySaveRecords turns "NULL" back into no music.
    out.Line(records.music.empty() ? std::string(kNoMusic) : records.music);
    out.Line("<\\BGMusic>");

    out.Line("<NodeVisible>");
    for (const NodeVisibilityRecord& record : records.nodeVisibility) {
        for (const std::string& cell : record) out.Line(cell);
    }
    out.Line("<\\NodeVisible>");

    out.Line("<TimeEntity>");
    for (const SavedTimer& timer : records.timers) {
        out.Line(timer.name);
        out.Int(timer.delayMs);
    }
    out.Line("<\\TimeEntity>");
    out.End();
    return out.Bytes();
}

// The order of checks matters. An empty file, a missing mark and an odd byte count each return
// their own message before any text is decoded.
SaveParseResult ParseSaveFile(std::span<const uint8_t> bytes) {
    SaveParseResult result;
    if (bytes.empty()) {
        result.error = "the file is empty";
        return result;
    }
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE) {
        result.error = "it is not a saved game (it does not start with the UTF-16 byte-order mark)";
        return result;
    }
    if (bytes.size() % 2 != 0) {
        result.error = "the file is cut short (it ends in half a character)";
        return result;
    }
    const std::string text = platform::Utf16LeToUtf8(bytes);
    // The split is made on LF only. Removing a trailing CR afterwards lets a file with CRLF line
    // ends read the same.
    std::vector<std::string> lines = platform::Split(text, '\n');
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    try {
        SaveReader(std::move(lines)).Read(result.records);
    } catch (const ParseError& error) {
        result.error = error.text;
        // Records are dropped on any error, so a failed parse never hands out part of a file.
        result.records = {};
    }
    return result;
}

SaveStoryRules LoadSaveStoryRules() {
    static constexpr std::array<std::string_view, 2> kHeader = {"rule", "value"};
    return story::ParseDataTable(
        kSaveRulesFile, story::TableOptions{}, [](const story::PlainTable& table, std::vector<std::string>& problems) {
            SaveStoryRules rules;
            for (const auto& [rule, value] : story::NamedColumnRows(table, kHeader, problems)) {
                // Rule names are matched exactly, in lower case. If a rule appears twice, the last
                // value wins.
                if (rule == "togetherflag") {
                    rules.togetherFlag = value;
                } else if (rule == "tobinplace") {
                    rules.tobinPlace = platform::Split(value, ';');
                    if (rules.tobinPlace.size() != kPlaceLines) {
                        problems.push_back(platform::Format("tobinplace holds %zu numbers instead of %zu",
                                                            rules.tobinPlace.size(), kPlaceLines));
                        // A wrong count leaves the rule empty. The writer then uses the brother's
                        // real place.
                        rules.tobinPlace.clear();
                    }
                } else if (rule == "tobinscene") {
                    rules.tobinScene = value;
                } else if (rule == "tobincamera") {
                    rules.tobinCamera = value;
                } else if (!rule.empty()) {
                    problems.push_back("unknown rule \"" + rule + "\"");
                }
            }
            return rules;
        });
}

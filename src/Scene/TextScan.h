#pragma once
// Reading the 8-bit files that are taken in whole (world files, the act list and the other
// token lists): the file as one text, searched with plain substring search, with numbers
// read after the pieces found the way a C runtime's scan patterns read them.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/Text.h"

namespace scene {

// The whole file as text: UTF-8 (Windows-1252 where the bytes are not UTF-8), CR LF read as
// LF. Its final line break is dropped, and only a line break: a file that ends without one
// keeps its last value. Nothing when the file cannot be read.
std::optional<std::string> ReadWholeEightBitFile(const std::filesystem::path& path);
std::string DropFinalLineBreak(std::string text);

// The pieces between any of the delimiter characters; empty pieces are skipped.
std::vector<std::string> Tokenize(std::string_view text, std::string_view delimiters);

// A cursor into a text for the scan-pattern style of reading. Every search starts at the
// cursor and, on success, leaves the cursor on the first character of the hit.
class TextCursor {
public:
    explicit TextCursor(std::string_view text, size_t position = 0) : text_(text), position_(position) {}

    size_t Position() const { return position_; }
    void MoveTo(size_t position) { position_ = std::min(position, text_.size()); }
    std::string_view Rest() const { return text_.substr(position_); }
    std::string_view Text() const { return text_; }

    // Moves onto the next occurrence of `piece`; false (cursor unmoved) when there is none.
    bool Find(std::string_view piece);
    // Find, then step over the piece.
    bool Skip(std::string_view piece);
    void Advance(size_t count) { MoveTo(position_ + count); }
    // Back to the first character of the cursor's line.
    void ToLineStart();
    // Onto the line feed that ends the cursor's line (the end of the text on the last line).
    void ToLineEnd();

    // "%d": blanks skipped, then a decimal integer; nothing (cursor unmoved) when no digits.
    std::optional<int> ReadInt();
    // "%f": blanks skipped, then a decimal number; nothing (cursor unmoved) when there is none.
    std::optional<float> ReadFloat();
    // "%f,%f,...": up to `count` numbers, each separated from the next by a comma that follows
    // it at once (blanks may come before a number, not before the comma). Returns how many
    // were read; the cursor ends after the last one.
    int ReadFloatList(float* values, int count);
    // "%s": the run of non-blank characters after any blanks, at most `maxCharacters` code
    // points; empty at the end of the text.
    std::string ReadWord(size_t maxCharacters = std::string::npos);

private:
    template <class Number>
    std::optional<Number> ReadNumber();
    void SkipBlanks();

    std::string_view text_;
    size_t position_;
};

// The lines of a UTF-16 text file, counted, for messages that name the file and the line.
class CountedLines {
public:
    // `what` names the file in messages: "light file Yard.lit".
    CountedLines(std::span<const uint8_t> bytes, std::string what);
    bool Next(std::string& line);
    // Logs "<what>, line <n>: <problem>" for the line read last.
    void Warn(const std::string& problem) const;

private:
    platform::Utf16LineReader reader_;
    std::string what_;
    int number_ = 0;
};

// The shortest decimal text that reads back as the same float ("0.5", "-12", "1e-07"): what
// the writers put into the files.
std::string FloatText(float value);

// The integer a C runtime reads from the start of a text (blanks, an optional sign, digits);
// 0 when there are no digits.
int LeadingInt(std::string_view text);

}  // namespace scene

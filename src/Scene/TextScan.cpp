/*
 * Text-scanning helpers for the scene files: reading a whole 8-bit file, splitting on delimiters,
 * formatting floats and numbering lines for warnings. TextCursor walks a text by one position.
 * Find and Skip search forward, the line moves stay within the current line, and the Read calls
 * parse at the position and move it only past what they read.
 */
#include "Scene/TextScan.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <cstdint>

#include "platform/sys/Files.h"
#include "platform/sys/Log.h"
#include "platform/sys/Text.h"

namespace scene {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Where a number may start after an optional '+' (from_chars takes '-' but not '+').
size_t AfterPlus(std::string_view text, size_t pos) {
    // A '+' is skipped only when a character other than '-' follows it: "+5" reads 5, while "+-5"
    // and a lone "+" stay unread.
    if (pos < text.size() && text[pos] == '+' && pos + 1 < text.size() && text[pos + 1] != '-') return pos + 1;
    return pos;
}

}  // namespace

std::optional<std::string> ReadWholeEightBitFile(const std::filesystem::path& path) {
    auto text = platform::ReadEightBitText(path);
    if (!text) return std::nullopt;
    return DropFinalLineBreak(std::move(*text));
}

std::string DropFinalLineBreak(std::string text) {
    // Only one final '\n' is removed; with "\r\n" the '\r' stays.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Runs of delimiters give no empty tokens: "a,,b," split on "," gives {"a", "b"}.
std::vector<std::string> Tokenize(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (pos < text.size()) {
        pos = text.find_first_not_of(delimiters, pos);
        if (pos == std::string_view::npos) break;
        const size_t end = std::min(text.find_first_of(delimiters, pos), text.size());
        tokens.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return tokens;
}

bool TextCursor::Find(std::string_view piece) {
    const size_t hit = text_.find(piece, position_);
    if (hit == std::string_view::npos) return false;
    // Leaves the position on the match; Skip then moves past it. A miss keeps the position.
    position_ = hit;
    return true;
}

bool TextCursor::Skip(std::string_view piece) {
    if (!Find(piece)) return false;
    position_ += piece.size();
    return true;
}

void TextCursor::ToLineStart() {
    while (position_ > 0 && text_[position_ - 1] != '\n') --position_;
}

void TextCursor::ToLineEnd() { position_ = std::min(text_.find('\n', position_), text_.size()); }

void TextCursor::SkipBlanks() {
    while (position_ < text_.size() && IsBlank(text_[position_])) ++position_;
}

template <class Number>
std::optional<Number> TextCursor::ReadNumber() {
    // Blanks are skipped on a local index, so a failed read leaves the position as it was.
    size_t pos = position_;
    while (pos < text_.size() && IsBlank(text_[pos])) ++pos;
    pos = AfterPlus(text_, pos);
    const char* first = text_.data() + pos;
    const char* last = text_.data() + text_.size();
    Number value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (end == first) return std::nullopt;
    // Out-of-range text still moves the position past its digits.
    position_ = static_cast<size_t>(end - text_.data());
    if (error != std::errc::result_out_of_range) return value;
    // What a C runtime gives: integers clamp, floats become infinity or zero.
    if constexpr (std::is_integral_v<Number>) {
        // For example, "99999999999" read as int gives the int maximum, and "-99999999999" gives
        // the minimum.
        return *first == '-' ? std::numeric_limits<Number>::min() : std::numeric_limits<Number>::max();
    } else {
        return static_cast<Number>(std::strtod(std::string(first, end).c_str(), nullptr));
    }
}

std::optional<int> TextCursor::ReadInt() { return ReadNumber<int>(); }

std::optional<float> TextCursor::ReadFloat() { return ReadNumber<float>(); }

// A comma must follow a number at once, though blanks may come after the comma: "1,2, 3" fills
// three values, "1 ,2" only one. Returns how many were read.
int TextCursor::ReadFloatList(float* values, int count) {
    int read = 0;
    while (read < count) {
        if (read > 0) {
            if (position_ >= text_.size() || text_[position_] != ',') break;
            ++position_;
        }
        const auto value = ReadFloat();
        if (!value) break;
        values[read++] = *value;
    }
    return read;
}

// maxCharacters counts UTF-8 characters, not bytes. The word ends at a blank, the end or the
// limit, and it is empty when nothing is left.
std::string TextCursor::ReadWord(size_t maxCharacters) {
    SkipBlanks();
    const size_t start = position_;
    size_t characters = 0;
    while (position_ < text_.size() && !IsBlank(text_[position_]) && characters < maxCharacters) {
        // Step over one whole UTF-8 sequence so a cut never splits a character.
        ++position_;
        while (position_ < text_.size() && (static_cast<unsigned char>(text_[position_]) & 0xC0) == 0x80) ++position_;
        ++characters;
    }
    return std::string(text_.substr(start, position_ - start));
}

std::string FloatText(float value) {
    // to_chars writes the shortest text that reads back to the same float.
    if (value == 0) value = 0;  // no "-0"
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

CountedLines::CountedLines(std::span<const uint8_t> bytes, std::string what) : reader_(bytes), what_(std::move(what)) {}

// Counts each line the reader gives, so Warn names the line last read.
bool CountedLines::Next(std::string& line) {
    if (!reader_.Next(line)) return false;
    ++number_;
    return true;
}

void CountedLines::Warn(const std::string& problem) const {
    platform::LogWarning(platform::Format("%s, line %d: %s", what_.c_str(), number_, problem.c_str()));
}

// Gives 0 both for "0" and when no number starts the text.
int LeadingInt(std::string_view text) { return TextCursor(text).ReadInt().value_or(0); }

}  // namespace scene

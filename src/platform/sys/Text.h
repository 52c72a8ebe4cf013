#pragma once
// Text encodings of the game's files. Inside the program every string is UTF-8; tables and
// files the game writes are UTF-16 little-endian with a byte-order mark; models, worlds and
// the act list are 8-bit text, read as UTF-8 where the bytes are valid and as Windows-1252
// where they are not.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using Bytes = std::vector<uint8_t>;

// UTF-16LE to UTF-8. A leading byte-order mark is skipped; an unpaired surrogate becomes
// U+FFFD; a final odd byte is dropped.
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);
// UTF-8 to UTF-16LE, optionally preceded by the byte-order mark FF FE.
Bytes Utf8ToUtf16Le(std::string_view text, bool withByteOrderMark);

// 8-bit text to UTF-8: valid UTF-8 sequences stay as they are, every other byte is taken
// as Windows-1252. A UTF-8 byte-order mark is skipped.
std::string EightBitToUtf8(std::span<const uint8_t> bytes);

// What a C runtime's text mode gives: every CR LF becomes LF.
std::string ToTextModeNewlines(std::string_view text);

// Code points of a UTF-8 string (invalid bytes become U+FFFD) and back.
std::u32string ToCodepoints(std::string_view utf8);
std::string FromCodepoints(std::u32string_view codepoints);
void AppendUtf8(std::string& out, char32_t codepoint);
size_t CodepointCount(std::string_view utf8);
// The first `count` code points of a UTF-8 string.
std::string FirstCodepoints(std::string_view utf8, size_t count);

// Reads UTF-16LE text line by line: the byte-order mark is skipped, lines end at LF, and a
// CR before the LF is dropped. The last line is returned even without a line break; an
// empty remainder after the last line break is not a line.
class Utf16LineReader {
public:
    explicit Utf16LineReader(std::span<const uint8_t> bytes);
    bool Next(std::string& line);

private:
    std::u16string text_;
    size_t pos_ = 0;
};

char AsciiLower(char c);
std::string AsciiLower(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Splits at every separator; "a;;b" gives "a", "", "b"; an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);
std::string_view TrimSpaces(std::string_view text);

}  // namespace platform

#pragma once
// The angle-bracket markup of model files. It looks like XML but is not parsed as XML: the
// readers either locate a literal piece of text and scan values out of it with a fixed
// pattern, or cut the text into tokens at a fixed set of delimiters. Both styles work on
// the whole file held in one string; nothing here copies or changes the text.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace render {

// What every model file reader answers. The loader as a whole reports CannotOpen for any
// file that failed.
enum class ModelResult : int {
    Ok = 0,
    NoMemory = 1,
    CannotOpen = 3,
    Malformed = 4,     // a required element is missing or a closing token is not where it must be
    NewerVersion = 6,  // the model file's version is newer than 1.0
};

struct TextFile {
    ModelResult result = ModelResult::Ok;
    std::string text;
};

// The whole file as UTF-8 (bytes that are not UTF-8 are Windows-1252), CR LF read as LF.
// The text ends at the first zero byte, as it does for the C string routines the format
// was made for.
TextFile ReadWholeTextFile(const std::filesystem::path& path);

// --- Locate and scan ---------------------------------------------------------------------

// From the start of `text`, the next '<' followed by a letter, digit or slash: `name`
// receives the run of letters, digits and slashes after it ("/Material" for a closing tag),
// and the offset just past the next '>' is returned (`tagStart`, when given, receives the
// offset of the '<'). With no such tag, or no '>' after it, `name` is emptied and 0 returned.
size_t FindNextTag(std::string_view text, std::string& name, size_t* tagStart = nullptr);

// The attribute routines find the first occurrence of `element` in `text`, take its tag to
// end at the next '>', and look for `attribute` followed by '=' inside that tag only (a
// plain substring, so "id" is also found at the end of "nodeid"). The value starts after
// the '=' and the opening quote. They return the offset just past the tag's '>', or 0 when
// the element, the tag end or the attribute is missing; the destination is then untouched.
size_t ReadIntAttribute(std::string_view text, std::string_view element, std::string_view attribute, int& out);
size_t ReadStringAttribute(std::string_view text, std::string_view element, std::string_view attribute,
                           std::string& out);

// The number of comma-separated values of `attribute` in the first "Node" tag of `text`:
// 0 when the attribute is missing or its value is empty.
int CountListValues(std::string_view text, std::string_view attribute);

// The text between the '>' that follows the first "Frame" and the next "</"; returns its
// length, 0 (and `out` untouched) when any of the three is missing.
size_t ReadFrameText(std::string_view text, std::string& out);

// Matches the start of `text` against a scanf-style pattern: a blank in the pattern skips
// any run of blanks (or none), %d reads a decimal integer, %f a real, and every other
// character must match itself. Values are stored as they are converted, so a mismatch
// leaves the fields after it as they were. Returns the number of values stored.
using ScanTarget = std::variant<int*, float*>;
int ScanPattern(std::string_view text, std::string_view pattern, std::initializer_list<ScanTarget> targets);

// --- Token stream ------------------------------------------------------------------------

// The shader file's delimiters.
inline constexpr std::string_view kDelimitersA = " ,=<>\t\n\"";
// The mesh and animation files' delimiters: '=' stays attached to attribute names.
inline constexpr std::string_view kDelimitersB = " ,<>\t\n\"";

class Tokenizer {
public:
    Tokenizer(std::string_view text, std::string_view delimiters);

    // The next token, or an empty view once the text is used up.
    std::string_view Next();
    void Skip(int count = 1);
    int NextInt();
    float NextReal();
    bool AtEnd();
    // Bytes not yet read; a count announced in a file can never exceed it.
    size_t Remaining() const { return text_.size() - pos_; }

private:
    void SkipDelimiters();

    std::string_view text_;
    size_t pos_ = 0;
    bool delimiter_[256] = {};
};

// The C library's conversions, without the locale: the leading integer of a token (0 when
// it has none) and its leading real.
int ToInt(std::string_view token);
float ToReal(std::string_view token);

}  // namespace render

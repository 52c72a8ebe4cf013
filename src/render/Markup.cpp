/*
 * Implements the markup helpers around two number parsers. ParseInt and ParseReal read a number at
 * the very start of a view and report how many characters it took: ScanPattern uses that length to
 * move on, while ToInt and ToReal keep only the value. FindAttribute and ValueEnd locate an
 * attribute's value inside an element's first tag for every attribute routine. A Tokenizer builds
 * its delimiter table once and keeps one read position, which Next and AtEnd move forward.
 */
#include "render/Markup.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <new>
#include <optional>

#include "platform/sys/Files.h"

namespace render {

namespace {

// The same six characters as isspace in the C locale, tested without the current locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// '/' lets closing tags such as "</Material>" be found; "<!", "<?" and a '<' before a blank are
// not tags.
bool IsTagNameChar(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/';
}

size_t SkipBlanks(std::string_view text, size_t pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

// A signed decimal integer at the very start of `text`, saturated to the int range.
bool ParseInt(std::string_view text, size_t& length, int& value) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const size_t firstDigit = pos;
    long long magnitude = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        // Past INT_MAX digits are still consumed but no longer added, so the long long cannot
        // overflow: "-99999999999" stops growing at 9999999999 and clamps to INT_MIN.
        if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (text[pos] - '0');
        ++pos;
    }
    if (pos == firstDigit) return false;
    if (negative) magnitude = -magnitude;
    // "-2147483648" reaches 2147483648, is negated and is exactly INT_MIN, so only values beyond
    // the range change here.
    value = static_cast<int>(std::clamp<long long>(magnitude, INT_MIN, INT_MAX));
    length = pos;
    return true;
}

// A real at the very start of `text` in the usual decimal or exponent form (also "inf" and
// "nan"). A value beyond the float range converts to 0.
bool ParseReal(std::string_view text, size_t& length, float& value) {
    size_t sign = 0;
    // from_chars takes no leading '+', so one is stepped over, but not before '-': "+-5" must fail
    // rather than read as -5.
    if (!text.empty() && text[0] == '+' && (text.size() < 2 || text[1] != '-')) sign = 1;
    float parsed = 0.0f;
    const char* first = text.data() + sign;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), parsed);
    if (error == std::errc::invalid_argument) return false;
    value = error == std::errc() ? parsed : 0.0f;
    length = static_cast<size_t>(end - text.data());
    return true;
}

// Where `attribute` followed by '=' starts inside the first tag of `element`.
struct AttributeSpot {
    size_t valueStart = 0;  // just after the '=' and the opening quote
    size_t tagEnd = 0;      // the tag's '>'
};

std::optional<AttributeSpot> FindAttribute(std::string_view text, std::string_view element,
                                           std::string_view attribute) {
    const size_t elementPos = text.find(element);
    if (elementPos == std::string_view::npos) return std::nullopt;
    const size_t tagEnd = text.find('>', elementPos);
    if (tagEnd == std::string_view::npos) return std::nullopt;
    const std::string_view tag = text.substr(0, tagEnd);
    for (size_t from = elementPos;;) {
        const size_t found = tag.find(attribute, from);
        if (found == std::string_view::npos) return std::nullopt;
        const size_t equals = found + attribute.size();
        // A match not followed by '=' is passed over: in `<Node name="child" child="4">` the
        // "child" inside the quotes is skipped and the attribute after it is used.
        if (equals < tag.size() && tag[equals] == '=') {
            // Steps over the '=' and the one character after it, taken as the opening quote; a
            // value that would start at or past '>' counts as missing.
            const size_t valueStart = equals + 2;
            if (valueStart >= tagEnd) return std::nullopt;
            return AttributeSpot{valueStart, tagEnd};
        }
        from = found + 1;
    }
}

// The value of an attribute runs to its closing quote, or to the end of the tag.
size_t ValueEnd(std::string_view text, const AttributeSpot& spot) {
    const size_t quote = text.substr(0, spot.tagEnd).find('"', spot.valueStart);
    return quote == std::string_view::npos ? spot.tagEnd : quote;
}

}  // namespace

TextFile ReadWholeTextFile(const std::filesystem::path& path) {
    TextFile file;
    try {
        std::optional<std::string> text = platform::ReadEightBitText(path);
        if (!text) {
            file.result = ModelResult::CannotOpen;
            return file;
        }
        file.text = std::move(*text);
        if (const size_t zero = file.text.find('\0'); zero != std::string::npos) file.text.resize(zero);
    } catch (const std::bad_alloc&) {
        file.text.clear();
        file.result = ModelResult::NoMemory;
    }
    return file;
}

size_t FindNextTag(std::string_view text, std::string& name, size_t* tagStart) {
    for (size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 1)) {
        if (lt + 1 >= text.size() || !IsTagNameChar(text[lt + 1])) continue;
        const size_t gt = text.find('>', lt + 1);
        if (gt == std::string_view::npos) break;
        size_t end = lt + 1;
        while (end < text.size() && IsTagNameChar(text[end])) ++end;
        name.assign(text.substr(lt + 1, end - lt - 1));
        if (tagStart) *tagStart = lt;
        // gt is at least lt + 1, so a found tag returns 2 or more and 0 is left free to mean none.
        return gt + 1;
    }
    name.clear();
    return 0;
}

size_t ReadIntAttribute(std::string_view text, std::string_view element, std::string_view attribute, int& out) {
    const auto spot = FindAttribute(text, element, attribute);
    if (!spot) return 0;
    out = ToInt(text.substr(spot->valueStart, spot->tagEnd - spot->valueStart));
    return spot->tagEnd + 1;
}

size_t ReadStringAttribute(std::string_view text, std::string_view element, std::string_view attribute,
                           std::string& out) {
    const auto spot = FindAttribute(text, element, attribute);
    if (!spot) return 0;
    out.assign(text.substr(spot->valueStart, ValueEnd(text, *spot) - spot->valueStart));
    return spot->tagEnd + 1;
}

int CountListValues(std::string_view text, std::string_view attribute) {
    const auto spot = FindAttribute(text, "Node", attribute);
    if (!spot) return 0;
    const size_t end = ValueEnd(text, *spot);
    if (end == spot->valueStart) return 0;
    int commas = 0;
    for (size_t i = spot->valueStart; i < end; ++i) commas += text[i] == ',';
    // Empty values between commas count too: "5,2,9" gives 3 and "5," gives 2.
    return 1 + commas;
}

size_t ReadFrameText(std::string_view text, std::string& out) {
    const size_t frame = text.find("Frame");
    if (frame == std::string_view::npos) return 0;
    const size_t gt = text.find('>', frame);
    if (gt == std::string_view::npos) return 0;
    const size_t close = text.find("</", gt);
    if (close == std::string_view::npos) return 0;
    // An empty frame such as "<Frame id="1"></Frame>" still assigns an empty `out` and returns 0.
    out.assign(text.substr(gt + 1, close - gt - 1));
    return out.size();
}

int ScanPattern(std::string_view text, std::string_view pattern, std::initializer_list<ScanTarget> targets) {
    const ScanTarget* target = targets.begin();
    int stored = 0;
    size_t pos = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (IsBlank(c)) {
            pos = SkipBlanks(text, pos);
            continue;
        }
        if (c == '%' && p + 1 < pattern.size() && (pattern[p + 1] == 'd' || pattern[p + 1] == 'f')) {
            ++p;
            if (target == targets.end()) return stored;
            pos = SkipBlanks(text, pos);
            size_t length = 0;
            bool parsed = false;
            // The target's type, not the letter after '%', picks the parser, so an int target
            // under %f still reads an integer.
            if (auto* integer = std::get_if<int*>(target)) {
                int value = 0;
                parsed = ParseInt(text.substr(pos), length, value);
                if (parsed) **integer = value;
            } else {
                float value = 0.0f;
                parsed = ParseReal(text.substr(pos), length, value);
                if (parsed) **std::get_if<float*>(target) = value;
            }
            // A failed number stops the scan with the earlier values kept, and a later literal
            // mismatch does not undo them: ">%f</Frame>" against ">0.5<x" stores 0.5 and returns
            // 1.
            if (!parsed) return stored;
            pos += length;
            ++stored;
            ++target;
            continue;
        }
        if (pos >= text.size() || text[pos] != c) return stored;
        ++pos;
    }
    return stored;
}

Tokenizer::Tokenizer(std::string_view text, std::string_view delimiters) : text_(text) {
    // Bytes index the table as unsigned char so characters above 127 do not index below it.
    for (char c : delimiters) delimiter_[static_cast<unsigned char>(c)] = true;
}

void Tokenizer::SkipDelimiters() {
    while (pos_ < text_.size() && delimiter_[static_cast<unsigned char>(text_[pos_])]) ++pos_;
}

std::string_view Tokenizer::Next() {
    SkipDelimiters();
    const size_t start = pos_;
    while (pos_ < text_.size() && !delimiter_[static_cast<unsigned char>(text_[pos_])]) ++pos_;
    // Runs of delimiters collapse, so ",," between two values yields no empty token; an empty view
    // only comes at the end.
    return text_.substr(start, pos_ - start);
}

void Tokenizer::Skip(int count) {
    for (int i = 0; i < count; ++i) Next();
}

int Tokenizer::NextInt() { return ToInt(Next()); }

float Tokenizer::NextReal() { return ToReal(Next()); }

// Not const: trailing delimiters are consumed, so text ending in delimiters counts as used up.
bool Tokenizer::AtEnd() {
    SkipDelimiters();
    return pos_ == text_.size();
}

int ToInt(std::string_view token) {
    const size_t start = SkipBlanks(token, 0);
    size_t length = 0;
    int value = 0;
    return ParseInt(token.substr(start), length, value) ? value : 0;
}

float ToReal(std::string_view token) {
    const size_t start = SkipBlanks(token, 0);
    size_t length = 0;
    float value = 0.0f;
    return ParseReal(token.substr(start), length, value) ? value : 0.0f;
}

}  // namespace render

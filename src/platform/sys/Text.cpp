/*
 * Converts between the encodings of the game's files and the program's UTF-8 strings, always by
 * way of code points. UTF-8 decoding accepts only shortest-form, in-range, non-surrogate
 * sequences. A rejected byte becomes U+FFFD in ToCodepoints and is reread as one Windows-1252 byte
 * in EightBitToUtf8. UTF-16 input is first read into 16-bit units after an optional FF FE mark,
 * then paired into code points; Utf16LineReader keeps the whole unit string and walks it with a
 * position. The remaining helpers work on ASCII only.
 */
#include "platform/sys/Text.h"

#include <array>

namespace platform {

namespace {

// Written in place of each byte or unit that cannot be decoded.
constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToCodepoint(uint8_t byte) {
    // Bytes in the table's range are looked up by offset; every other byte value is its own code
    // point.
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
    return byte;
}

// Decodes one UTF-8 sequence at `pos`; returns its length, or 0 when the bytes there are
// not a valid, shortest-form sequence.
size_t DecodeUtf8At(std::span<const uint8_t> bytes, size_t pos, char32_t& out) {
    // The caller keeps pos below bytes.size().
    const uint8_t lead = bytes[pos];
    if (lead < 0x80) {
        out = lead;
        return 1;
    }
    size_t length;
    char32_t value;
    char32_t minimum;
    // The lead byte's top bits give the length and leave its payload bits; minimum is the smallest
    // value that needs this length. Continuation bytes (10xxxxxx) and bytes from F8 up fall to the
    // last branch.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid and is never read past the end.
    if (pos + length > bytes.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = bytes[pos + i];
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values above U+10FFFF and surrogates; C0 80 decodes to 0, below the
    // minimum 0x80, so it is invalid.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::u16string ReadUtf16Units(std::span<const uint8_t> bytes) {
    size_t start = 0;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) start = 2;
    std::u16string units;
    // start is 2 only when there are at least two bytes, so the subtraction cannot wrap.
    units.reserve((bytes.size() - start) / 2);
    // i + 1 < size stops before a trailing odd byte, so that byte is dropped. Units are low byte
    // first: bytes 41 00 give 0x0041.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    return units;
}

std::string Utf16UnitsToUtf8(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace

// Chooses 1 to 4 bytes by range: U+00E9 is below 0x800, giving 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) { return Utf16UnitsToUtf8(ReadUtf16Units(bytes)); }

Bytes Utf8ToUtf16Le(std::string_view text, bool withByteOrderMark) {
    Bytes out;
    // Each code point takes at most twice its UTF-8 length in UTF-16, so this never reallocates.
    out.reserve(text.size() * 2 + 2);
    if (withByteOrderMark) out.insert(out.end(), {0xFF, 0xFE});
    auto put = [&out](char32_t unit) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    };
    // Going through ToCodepoints turns invalid UTF-8 into U+FFFD.
    for (char32_t cp : ToCodepoints(text)) {
        // Code points above U+FFFF become a surrogate pair, high unit first, which reverses the
        // pairing in Utf16UnitsToUtf8.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::string EightBitToUtf8(std::span<const uint8_t> bytes) {
    size_t pos = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) pos = 3;
    std::string out;
    out.reserve(bytes.size());
    while (pos < bytes.size()) {
        char32_t cp;
        const size_t length = DecodeUtf8At(bytes, pos, cp);
        // A rejected sequence costs only its first byte, so a valid sequence right after a stray
        // byte is still kept.
        if (length == 0) {
            AppendUtf8(out, Cp1252ToCodepoint(bytes[pos]));
            ++pos;
        } else {
            // Valid sequences are copied byte for byte, not re-encoded.
            out.append(reinterpret_cast<const char*>(&bytes[pos]), length);
            pos += length;
        }
    }
    return out;
}

std::string ToTextModeNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped; a lone CR stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

std::u32string ToCodepoints(std::string_view utf8) {
    const auto bytes = AsBytes(utf8);
    std::u32string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp;
        const size_t length = DecodeUtf8At(bytes, pos, cp);
        out.push_back(length ? cp : kReplacement);
        // An invalid byte advances by one, so each bad byte gives its own U+FFFD.
        pos += length ? length : 1;
    }
    return out;
}

std::string FromCodepoints(std::u32string_view codepoints) {
    std::string out;
    out.reserve(codepoints.size());
    for (char32_t cp : codepoints) AppendUtf8(out, cp);
    return out;
}

size_t CodepointCount(std::string_view utf8) { return ToCodepoints(utf8).size(); }

std::string FirstCodepoints(std::string_view utf8, size_t count) {
    const std::u32string cps = ToCodepoints(utf8);
    // substr clamps, so a count past the end returns the whole string.
    return FromCodepoints(std::u32string_view(cps).substr(0, count));
}

Utf16LineReader::Utf16LineReader(std::span<const uint8_t> bytes) : text_(ReadUtf16Units(bytes)) {}

bool Utf16LineReader::Next(std::string& line) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find(u'\n', pos_);
    // next skips the LF itself; for units "ab\r\n" the line is "ab" and pos_ reaches the end, so
    // the next call returns false.
    const size_t next = end == std::u16string::npos ? text_.size() : end + 1;
    if (end == std::u16string::npos) end = text_.size();
    if (end > pos_ && text_[end - 1] == u'\r') --end;
    line = Utf16UnitsToUtf8(std::u16string_view(text_).substr(pos_, end - pos_));
    pos_ = next;
    return true;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Compares byte by byte; non-ASCII bytes must match exactly.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        // Each separator closes a piece and the rest after the last one is always pushed, so n
        // separators give n + 1 pieces.
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string_view TrimSpaces(std::string_view text) {
    // Strips only space, tab, CR and LF.
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace platform

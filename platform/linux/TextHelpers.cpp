/*
 * Small byte-level text routines: hex digit values, UTF-8 encoding of a code point, C-style
 * control escapes, blank trimming and line splitting. The views they return point into the
 * caller's text, which must outlive them.
 */
#include "platform/linux/TextHelpers.h"

namespace tallowmere::linux_fs {

// Returns -1 for a character that is not a hex digit: 'b' gives 11 and 'G' gives -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Picks one to four bytes by range. 0xE9 is below 0x800 and gives the two bytes 0xC3 0xA9.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Maps the letter after a backslash to its control character; any other letter gives none, and the
// caller decides what to do with it.
std::optional<char> controlEscape(char letter) {
    switch (letter) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return std::nullopt;
    }
}

// Leading spaces and tabs are removed; at the end, carriage returns are removed as well.
std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Splits on "\n" and drops one "\r" before it. A final newline adds no empty line, but blank lines
// inside are passed on: "a\n\nb\n" gives "a", "", "b".
void forEachLine(std::string_view text, const std::function<void(std::string_view)>& onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        onLine(line);
    }
}

// Drops everything from the last newline on, so a partly written last line is left out: "a\nb\nc"
// gives "a\nb". Text with no newline gives an empty view.
std::string_view completeLines(std::string_view text) {
    const std::size_t lastNewline = text.rfind('\n');
    return lastNewline == std::string_view::npos ? std::string_view() : text.substr(0, lastNewline);
}

}  // namespace tallowmere::linux_fs

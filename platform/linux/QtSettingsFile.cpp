/*
 * Reads the text values of a Qt settings file into a flat map keyed "Section/key". parseQtSettings
 * walks the complete lines, tracks the current section and hands each trimmed value to
 * decodeValue, whose three outcomes decide whether the key is stored, dropped or the whole file
 * rejected.
 */
#include "platform/linux/QtSettingsFile.h"

#include "platform/linux/TextHelpers.h"

namespace tallowmere::linux_fs {
namespace {

// notText covers typed and list values, which are left out rather than failing the file.
enum class Value { text, notText, malformed };

// Decodes one value as Qt reads it back.
Value decodeValue(std::string_view raw, std::string& out) {
    out.clear();
    // A leading "@@" is an escaped literal "@", so "@@x" decodes to "@x"; a single leading "@"
    // starts a typed value.
    if (raw.substr(0, 1) == "@" && raw.substr(0, 2) != "@@")
        return Value::notText;
    if (raw.substr(0, 2) == "@@")
        raw.remove_prefix(1);
    bool quoted = false;
    unsigned pendingHighSurrogate = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // Quotes only toggle quoting and are not copied; a comma between them stays part of the
        // text.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == ',' && !quoted)
            return Value::notText;
        // A backslash as the last character is kept as is.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const char next = raw[++i];
        if (const auto control = controlEscape(next)) {
            out += *control;
            continue;
        }
        switch (next) {
            case 'x': {
                unsigned code = 0;
                int digits = 0;
                // Up to four hex digits make one UTF-16 unit; a high surrogate is held until a low
                // one follows, so \xD83D\xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                while (digits < 4 && i + 1 < raw.size() && hexDigit(raw[i + 1]) >= 0) {
                    code = code * 16 + static_cast<unsigned>(hexDigit(raw[++i]));
                    ++digits;
                }
                if (digits == 0)
                    return Value::malformed;
                if (code >= 0xD800 && code < 0xDC00) {
                    pendingHighSurrogate = code;
                } else if (code >= 0xDC00 && code < 0xE000 && pendingHighSurrogate != 0) {
                    appendUtf8(out,
                               0x10000 + ((pendingHighSurrogate - 0xD800) << 10) + (code - 0xDC00));
                    pendingHighSurrogate = 0;
                } else {
                    appendUtf8(out, code);
                }
                break;
            }
            default:
                out += next;
                break;
        }
    }
    return quoted ? Value::malformed : Value::text;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseQtSettings(std::string_view text) {
    std::map<std::string, std::string> values;
    std::string section = "General";
    // Qt ends every line it writes with a newline.
    text = completeLines(text);
    std::string decoded;
    bool wellFormed = true;
    forEachLine(text, [&](std::string_view rawLine) {
        const std::string_view line = trimmedBlanks(rawLine);
        if (!wellFormed || line.empty() || line.front() == ';' || line.front() == '#')
            return;
        if (line.front() == '[') {
            // A header needs at least one character between its brackets.
            if (line.back() != ']' || line.size() < 3) {
                wellFormed = false;
                return;
            }
            section = std::string(line.substr(1, line.size() - 2));
            if (section == "%General")
                section = "General";
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            wellFormed = false;
            return;
        }
        const std::string key = section + "/" + std::string(trimmedBlanks(line.substr(0, equals)));
        // A value that is not text erases an earlier text value of the same key, so the last
        // assignment wins either way.
        switch (decodeValue(trimmedBlanks(line.substr(equals + 1)), decoded)) {
            case Value::text:
                values[key] = decoded;
                break;
            case Value::notText:
                values.erase(key);
                break;
            case Value::malformed:
                wellFormed = false;
                break;
        }
    });
    if (!wellFormed)
        return std::nullopt;
    return values;
}

}  // namespace tallowmere::linux_fs

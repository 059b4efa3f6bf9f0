#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tallowmere::linux_fs {

// The text values of an INI file as Qt's settings class writes it: "[Section]" headers,
// "key=value" lines whose keys use "\" between groups, values optionally in double quotes
// with C escapes and "\xHHHH" UTF-16 code units. Values that are lists (an unquoted comma)
// or typed ("@Variant(...)") are not text and are left out. Keys are "Section/key" with the
// key's "\" kept ("Accounts/0\Folders\1\localPath"); keys outside a section are in
// "General".
// A last line without its newline was cut short while written and is left out.
// None for a file that is not of this form (a line that is neither a header, a comment,
// blank nor an assignment; an unterminated header or quote).
std::optional<std::map<std::string, std::string>> parseQtSettings(std::string_view text);

}  // namespace tallowmere::linux_fs

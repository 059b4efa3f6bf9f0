#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Small pieces of text handling that the readers of configuration files and mount tables
// share. Pure functions.
namespace tallowmere::linux_fs {

// 0 to 15 for a hexadecimal digit of either case, else -1.
int hexDigit(char c);

// Appends the UTF-8 form of the code point `code` (at most 0x10FFFF).
void appendUtf8(std::string& out, unsigned long code);

// The character a C escape "\<letter>" stands for (\a \b \f \n \r \t \v); none for any
// other letter.
std::optional<char> controlEscape(char letter);

// Blanks (space, tab) at both ends and a carriage return at the end taken off.
std::string_view trimmedBlanks(std::string_view text);

// Calls `onLine` for each line of `text` (split at "\n", a "\r" before it dropped), the
// last one also without a final newline.
void forEachLine(std::string_view text, const std::function<void(std::string_view)>& onLine);

// `text` up to its last newline: a configuration file's last line without one was cut short
// while the file was written (the clients end every line they write), and is not read.
std::string_view completeLines(std::string_view text);

}  // namespace tallowmere::linux_fs

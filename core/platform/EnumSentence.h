#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include "core/platform/EnumText.h"

namespace tallowmere {

// The display name in lower case, for the middle of a sentence: "low space".
template <TabledEnum E>
std::string lowercaseDisplayName(E value) {
    std::string text(displayName(value));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace tallowmere

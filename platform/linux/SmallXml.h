#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallowmere::linux_fs {

// One element of a small XML document: enough of XML to read a program's configuration
// file (elements, attributes, text, comments, the five named entities and numeric
// character references; no DTD, no CDATA).
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    // The element's own text, entities decoded, children's text left out.
    std::string text;
    std::vector<XmlElement> children;

    // The first child with this name; null when there is none.
    const XmlElement* child(std::string_view childName) const;
};

// The document's root element; none for a document that is not well-formed (an unclosed
// or mismatched element, a broken tag or reference, anything after the root).
std::optional<XmlElement> parseXml(std::string_view text);

}  // namespace tallowmere::linux_fs

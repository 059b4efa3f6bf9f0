/*
 * Parses a small XML document into a tree of XmlElement by recursive descent. Parser keeps one
 * cursor, m_at, into the text: document() skips the prolog, reads the root through element(),
 * which recurses for each child, and then requires that only whitespace, comments or processing
 * instructions follow. decoded() turns entity and character references in attribute values and
 * text into UTF-8, and a failure anywhere makes the whole parse yield none.
 */
#include "platform/linux/SmallXml.h"

#include <charconv>

#include "platform/linux/TextHelpers.h"

namespace tallowmere::linux_fs {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A name is any run of characters other than whitespace and tag delimiters; no further XML name
// rules are checked.
bool isNameChar(char c) {
    return !isSpace(c) && c != '=' && c != '>' && c != '/' && c != '<' && c != '"' && c != '\'';
}

// Text with its references decoded; none when a reference is broken.
std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        // A reference ends at the next ";" and must name one of the five entities or a number;
        // without a ";" the text is broken.
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.size() > 1 && name[0] == '#') {
            // Only a lowercase "x" marks hex: "&#x41;" and "&#65;" both give "A", while "&#;",
            // "&#x;", "&#0;" or a code above 0x10FFFF fail.
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned long code = 0;
            const auto [end2, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
            if (digits.empty() || error != std::errc() || end2 != digits.data() + digits.size() ||
                code == 0 || code > 0x10FFFF) {
                return std::nullopt;
            }
            appendUtf8(out, code);
        } else {
            return std::nullopt;
        }
        // Resume after the ";", which the loop's increment steps past.
        i = end;
    }
    return out;
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<XmlElement> document() {
        if (!skipMisc())
            return std::nullopt;
        auto root = element();
        // Anything but whitespace, comments or processing instructions after the root fails the
        // document.
        if (!root || !skipMisc() || m_at != m_text.size())
            return std::nullopt;
        return root;
    }

private:
    // Whitespace, comments and processing instructions between elements.
    bool skipMisc() {
        for (;;) {
            while (m_at < m_text.size() && isSpace(m_text[m_at])) ++m_at;
            // Each comment or instruction must be closed; whitespace is skipped again after it, so
            // several may follow one another.
            if (m_text.substr(m_at, 4) == "<!--") {
                const std::size_t end = m_text.find("-->", m_at + 4);
                if (end == std::string_view::npos)
                    return false;
                m_at = end + 3;
            } else if (m_text.substr(m_at, 2) == "<?") {
                const std::size_t end = m_text.find("?>", m_at + 2);
                if (end == std::string_view::npos)
                    return false;
                m_at = end + 2;
            } else {
                return true;
            }
        }
    }

    std::string_view name() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isNameChar(m_text[m_at])) ++m_at;
        return m_text.substr(start, m_at - start);
    }

    void skipSpace() {
        while (m_at < m_text.size() && isSpace(m_text[m_at])) ++m_at;
    }

    std::optional<XmlElement> element() {
        // Deeper than any configuration file goes: a hostile file cannot exhaust the stack.
        if (++m_depth > 64)
            return std::nullopt;
        if (m_text.substr(m_at, 1) != "<")
            return std::nullopt;
        ++m_at;
        XmlElement result;
        result.name = std::string(name());
        if (result.name.empty())
            return std::nullopt;
        for (;;) {
            skipSpace();
            if (m_at >= m_text.size())
                return std::nullopt;
            // A self-closing element has no text and no children.
            if (m_text.substr(m_at, 2) == "/>") {
                m_at += 2;
                --m_depth;
                return result;
            }
            if (m_text[m_at] == '>') {
                ++m_at;
                break;
            }
            const std::string attribute(name());
            skipSpace();
            // Each attribute needs an explicit quoted value; a repeated attribute name keeps the
            // last value.
            if (attribute.empty() || m_text.substr(m_at, 1) != "=")
                return std::nullopt;
            ++m_at;
            skipSpace();
            if (m_at >= m_text.size() || (m_text[m_at] != '"' && m_text[m_at] != '\''))
                return std::nullopt;
            const char quote = m_text[m_at++];
            const std::size_t end = m_text.find(quote, m_at);
            if (end == std::string_view::npos)
                return std::nullopt;
            auto value = decoded(m_text.substr(m_at, end - m_at));
            if (!value)
                return std::nullopt;
            result.attributes[attribute] = std::move(*value);
            m_at = end + 1;
        }
        for (;;) {
            // Content runs to the next "<"; a document that ends inside an element fails here.
            const std::size_t textEnd = m_text.find('<', m_at);
            if (textEnd == std::string_view::npos)
                return std::nullopt;
            auto text = decoded(m_text.substr(m_at, textEnd - m_at));
            if (!text)
                return std::nullopt;
            // Text pieces between children are joined, so whitespace around child elements stays
            // in text, while whitespace right after a comment in the content is swallowed by
            // skipMisc.
            result.text += *text;
            m_at = textEnd;
            if (m_text.substr(m_at, 2) == "</") {
                m_at += 2;
                // The closing tag must repeat the element's name exactly, with optional whitespace
                // before ">".
                if (name() != result.name)
                    return std::nullopt;
                skipSpace();
                if (m_text.substr(m_at, 1) != ">")
                    return std::nullopt;
                ++m_at;
                --m_depth;
                return result;
            }
            if (m_text.substr(m_at, 4) == "<!--" || m_text.substr(m_at, 2) == "<?") {
                if (!skipMisc())
                    return std::nullopt;
                continue;
            }
            auto child = element();
            if (!child)
                return std::nullopt;
            result.children.push_back(std::move(*child));
        }
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_depth = 0;
};

}  // namespace

// Linear search in document order, so with repeated names only the first child is found.
const XmlElement* XmlElement::child(std::string_view childName) const {
    for (const XmlElement& c : children) {
        if (c.name == childName)
            return &c;
    }
    return nullptr;
}

std::optional<XmlElement> parseXml(std::string_view text) {
    return Parser(text).document();
}

}  // namespace tallowmere::linux_fs

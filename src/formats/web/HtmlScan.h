#pragma once

#include <string>
#include <string_view>
#include <vector>

// A small reader of HTML as the checks need it: the page's tags with their attributes, its
// text and the contents of its style and script elements, in document order. It builds no tree
// and follows no reference; what it cannot make sense of is kept as text, so a hand-edited page
// is still checked as far as it goes.
namespace pregonix::web {

struct HtmlAttribute {
    std::string name;   // lower case
    std::string value;  // character references decoded
};

struct HtmlPiece {
    enum class Kind { StartTag, EndTag, Text, RawText };
    Kind kind = Kind::Text;
    std::string name;  // a tag's name, lower case; for RawText the element it is inside
    std::vector<HtmlAttribute> attributes;
    std::string text;  // Text: references decoded; RawText: as written
    const std::string* Attribute(std::string_view attribute) const;
};

std::vector<HtmlPiece> ScanHtml(std::string_view html);

// Character references (&amp; &lt; &gt; &quot; &#39; &apos; &nbsp; and numeric ones) as the
// characters they stand for; anything else is left as written.
std::string DecodeReferences(std::string_view text);

std::string AsciiLower(std::string_view text);

}  // namespace pregonix::web

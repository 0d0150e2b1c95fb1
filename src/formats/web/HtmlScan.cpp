/*
 * Cuts a page into a flat list of tags, text runs and raw script or style contents in a single
 * forward walk. ScanHtml gathers plain characters in a buffer and turns them into a piece whenever
 * markup begins, so the pieces keep the page's order. Text and attribute values pass through
 * DecodeReferences on the way, raw contents do not. Markup left open at the end of the input
 * simply runs to that end.
 */
#include "formats/web/HtmlScan.h"

#include <array>
#include <optional>

#include "text/Utf8.h"

namespace pregonix::web {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Decides whether "<" opens a tag: in "a < b" or "<3" no letter follows, so the "<" stays text.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A numeric reference's code point, or none when it is not a character.
std::optional<char32_t> NumericReference(std::string_view digits, bool hex) {
    // Eight digits at most keep the sum within 32 bits: the largest hex value is 0xFFFFFFFF.
    // Longer references are refused even when the extra digits are zeros.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    char32_t code = 0;
    for (const char c : digits) {
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (value < 0) return std::nullopt;
        // For "41" in hex this gives 4, then 4 * 16 + 1 = 65, the letter A.
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(value);
    }
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form, and zero is refused with
    // them; the caller then leaves the reference as written.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return code;
}

// The tags whose contents are not markup.
bool IsRawTextElement(std::string_view name) {
    return name == "script" || name == "style";
}

// Where `lower` (lower case) first occurs in `text` from `from` on, in any letter case.
std::size_t FindCaseless(std::string_view text, std::size_t from, std::string_view lower) {
    // Jumps from one "<" to the next, so `lower` must itself begin with "<" or it is never found.
    for (std::size_t at = text.find('<', from); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (AsciiLower(text.substr(at, lower.size())) == lower) return at;
    }
    return std::string_view::npos;
}

}  // namespace

// Changes ASCII letters only, so the bytes of UTF-8 sequences and the length stay the same.
std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// Wants a lower-case name, as ScanHtml stores them. The first of several equal attributes wins.
// Null means absent, while an attribute without a value gives an empty string. The pointer is into
// this piece and must not outlive it.
const std::string* HtmlPiece::Attribute(std::string_view attribute) const {
    for (const HtmlAttribute& candidate : attributes) {
        if (candidate.name == attribute) return &candidate.value;
    }
    return nullptr;
}

std::string DecodeReferences(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kNamed = {{
        {"amp", "&"},
        {"lt", "<"},
        {"gt", ">"},
        {"quot", "\""},
        {"apos", "'"},
        {"nbsp", "\xC2\xA0"},
        {"#39", "'"},
    }};
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) break;
        result.append(text.substr(at, amp - at));
        // A reference is short: look no further for its end, so that a text of many "&" is
        // read in one pass.
        const std::size_t end = text.substr(amp, 13).find(';');
        // `end` counts from the "&", so it is shifted to a position in `text`; npos is passed on
        // as it is, because adding to it would wrap round to a small number. The window of 13
        // includes the "&" and the ";", leaving at most 11 characters between them.
        const std::size_t semicolon = end == std::string_view::npos ? end : amp + end;
        if (semicolon == std::string_view::npos) {
            result += '&';
            at = amp + 1;
            continue;
        }
        const std::string_view body = text.substr(amp + 1, semicolon - amp - 1);
        bool done = false;
        for (const auto& [name, character] : kNamed) {
            if (body == name) {
                result.append(character);
                done = true;
                break;
            }
        }
        // The length test guards body[1]. A body of "#x" gets through it but has no digits left,
        // which NumericReference refuses.
        if (!done && body.size() > 1 && body[0] == '#') {
            const bool hex = body[1] == 'x' || body[1] == 'X';
            if (const auto code = NumericReference(body.substr(hex ? 2 : 1), hex)) {
                text::AppendUtf8(result, *code);
                done = true;
            }
        }
        if (done) {
            // Continues after the ";", so a decoded character is not read again: "&amp;lt;"
            // becomes "&lt;" and not "<".
            at = semicolon + 1;
        } else {
            // Gives up only the "&" and reads on right behind it, because a real reference may
            // start inside the rejected stretch: "&x&amp;" becomes "&x&".
            result += '&';
            at = amp + 1;
        }
    }
    // Adds what follows the last reference, or nothing when the loop ran to the end.
    result.append(text.substr(at));
    return result;
}

std::vector<HtmlPiece> ScanHtml(std::string_view html) {
    std::vector<HtmlPiece> pieces;
    std::string text;
    // Decodes a run only once it is complete, since a reference arrives one character at a time.
    // An empty run makes no piece, so adjacent tags have no blank text between them.
    const auto flushText = [&] {
        if (text.empty()) return;
        pieces.push_back(HtmlPiece{HtmlPiece::Kind::Text, "", {}, DecodeReferences(text)});
        text.clear();
    };

    std::size_t at = 0;
    while (at < html.size()) {
        const char c = html[at];
        if (c != '<') {
            text += c;
            ++at;
            continue;
        }
        const std::string_view rest = html.substr(at);
        // Comments must be tested before "<!", which they also start with; that branch would end
        // them at the first ">" inside.
        if (rest.starts_with("<!--")) {
            flushText();
            const std::size_t end = html.find("-->", at + 4);
            at = end == std::string_view::npos ? html.size() : end + 3;
            continue;
        }
        if (rest.starts_with("<!") || rest.starts_with("<?")) {
            flushText();
            const std::size_t end = html.find('>', at);
            at = end == std::string_view::npos ? html.size() : end + 1;
            continue;
        }
        const bool closing = rest.size() > 1 && rest[1] == '/';
        std::size_t cursor = at + (closing ? 2 : 1);
        // Only the "<" or the "<" of "</" is taken as text here; the characters after it go
        // through the loop as usual and join the same run.
        if (cursor >= html.size() || !IsNameStart(html[cursor])) {
            text += c;
            ++at;
            continue;
        }
        flushText();
        HtmlPiece tag;
        tag.kind = closing ? HtmlPiece::Kind::EndTag : HtmlPiece::Kind::StartTag;
        const std::size_t nameStart = cursor;
        while (cursor < html.size() && !IsSpace(html[cursor]) && html[cursor] != '>' &&
               html[cursor] != '/') {
            ++cursor;
        }
        tag.name = AsciiLower(html.substr(nameStart, cursor - nameStart));
        // Attributes: name, name=value, name="value", name='value'.
        while (cursor < html.size() && html[cursor] != '>') {
            // A "/" between attributes is skipped, so "<br/>" and "<br>" give the same piece.
            if (IsSpace(html[cursor]) || html[cursor] == '/') {
                ++cursor;
                continue;
            }
            const std::size_t attrStart = cursor;
            while (cursor < html.size() && !IsSpace(html[cursor]) && html[cursor] != '>' &&
                   html[cursor] != '=' && html[cursor] != '/') {
                ++cursor;
            }
            HtmlAttribute attribute{AsciiLower(html.substr(attrStart, cursor - attrStart)), ""};
            if (cursor == attrStart) ++cursor;  // a lone "=": skip it
            while (cursor < html.size() && IsSpace(html[cursor])) ++cursor;
            // Blanks are allowed on both sides of the "=". Without one the value stays empty, as
            // for "disabled" in "<input disabled>".
            if (cursor < html.size() && html[cursor] == '=') {
                ++cursor;
                while (cursor < html.size() && IsSpace(html[cursor])) ++cursor;
                if (cursor < html.size() && (html[cursor] == '"' || html[cursor] == '\'')) {
                    const char quote = html[cursor];
                    // A quoted value may contain ">" and blanks. If the quote is never closed, the
                    // value takes the rest of the page.
                    const std::size_t end = html.find(quote, cursor + 1);
                    const std::size_t stop = end == std::string_view::npos ? html.size() : end;
                    attribute.value = DecodeReferences(html.substr(cursor + 1, stop - cursor - 1));
                    cursor = end == std::string_view::npos ? html.size() : end + 1;
                } else {
                    const std::size_t valueStart = cursor;
                    // A "/" does not end an unquoted value, so href=a/b/ keeps both slashes.
                    while (cursor < html.size() && !IsSpace(html[cursor]) && html[cursor] != '>') {
                        ++cursor;
                    }
                    attribute.value =
                        DecodeReferences(html.substr(valueStart, cursor - valueStart));
                }
            }
            if (!attribute.name.empty()) tag.attributes.push_back(std::move(attribute));
        }
        at = cursor < html.size() ? cursor + 1 : html.size();
        // Copied because the tag is moved into the list before its name is needed again.
        const std::string name = tag.name;
        const bool raw = tag.kind == HtmlPiece::Kind::StartTag && IsRawTextElement(name);
        pieces.push_back(std::move(tag));
        if (raw) {
            // Everything up to the matching end tag, in any letter case, is the element's text.
            const std::size_t end = FindCaseless(html, at, "</" + name);
            // A length counted from `at`, not a position. The end tag is left in place, and the
            // next turn of the loop reads it as an ordinary tag.
            const std::size_t stop = end == std::string_view::npos ? html.size() - at : end - at;
            pieces.push_back(
                HtmlPiece{HtmlPiece::Kind::RawText, name, {}, std::string(html.substr(at, stop))});
            at += stop;
        }
    }
    // Text after the last tag has no markup behind it to trigger the flush.
    flushText();
    return pieces;
}

}  // namespace pregonix::web

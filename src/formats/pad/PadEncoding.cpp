/*
 * Turns the raw bytes of a PAD file into UTF-8 text and supplies the helpers that word its errors.
 * DecodeToUtf8 is the entry: it checks the size, then byte-order marks, then the look of UTF-16
 * without a mark, and asks DeclaredEncoding only when none of these matched. The first match wins,
 * so the order of the tests matters. The bytes then go through a converter or, for UTF-8, through
 * CheckedUtf8, which hands them back unchanged once they have all decoded. Failures found here
 * leave through Fail as a PadError, and nothing is kept between calls.
 */
#include "formats/pad/PadEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "formats/pad/PadValues.h"
#include "text/Cp1252.h"
#include "text/Utf16.h"
#include "text/Utf8.h"

namespace pregonix::pad {

// Since it does not return, DecodeToUtf8 can end on a call to it and the fault cases of FromUtf16
// need no break.
[[noreturn]] void Fail(const std::string& message) {
    throw PadError(message);
}

// Empty text counts as blank too.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(kWhiteSpace) == std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kWhiteSpace);
    // Text of white space alone has to leave here: `begin` is npos, and substr would throw for it.
    // Otherwise the result is a view into the caller's bytes and lives no longer than they do.
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}

std::string At(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            ++line;
            column = 1;
        } else if (c != '\n' && (c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string Shown(std::string_view text, bool asciiOnly) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool lead = (byte & 0xC0) != 0x80;
        // The cut falls only before a byte that starts a character, so a UTF-8 character is not
        // split; the result may run a few bytes past 40 to finish one.
        if (lead && shown.size() >= kShown) return shown + "...";
        shown.push_back((byte < 0x20 || byte == 0x7F || (asciiOnly && byte >= 0x80)) ? '?' : c);
    }
    return shown;
}
namespace {

// Changes ASCII letters only and does not depend on the locale, which is enough for comparing
// encoding names.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The length of the run of ASCII bytes at the start of `text`, eight bytes at a time where it
// can: most of a PAD file is ASCII, and it is read more than once.
std::size_t AsciiRun(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        // memcpy reads the eight bytes whatever their alignment. The mask tests the top bit of
        // each byte, so the byte order of the machine does not matter; the loop below then finds
        // the exact byte.
        std::memcpy(&word, text.data() + at, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

// The value of encoding="..." in the XML declaration that opens `bytes`, if it names one.
std::optional<std::string_view> DeclaredEncoding(std::string_view bytes) {
    // Walks the name="value" pairs after "<?xml" until one is named encoding, in any case.
    // Anything that breaks that form counts as no encoding named, which sends the caller to UTF-8.
    // The view returned points into `bytes`.
    std::size_t at = bytes.find_first_not_of(kWhiteSpace);
    if (at == std::string_view::npos || bytes.substr(at, 5) != "<?xml") return std::nullopt;
    at += 5;
    const std::size_t end = std::min(bytes.find("?>", at), bytes.size());
    const std::string_view declaration = bytes.substr(at, end - at);
    std::size_t i = 0;
    for (;;) {
        i = declaration.find_first_not_of(kWhiteSpace, i);
        if (i == std::string_view::npos) return std::nullopt;
        // A name that runs to the end of the declaration gives npos, which is cut back to the
        // declaration's length here.
        const std::size_t nameEnd = std::min(declaration.find_first_of(" \t\r\n=", i), end - at);
        const std::string_view name = declaration.substr(i, nameEnd - i);
        i = declaration.find_first_not_of(kWhiteSpace, nameEnd);
        if (i == std::string_view::npos || declaration[i] != '=') return std::nullopt;
        i = declaration.find_first_not_of(kWhiteSpace, i + 1);
        if (i == std::string_view::npos || (declaration[i] != '"' && declaration[i] != '\'')) {
            return std::nullopt;
        }
        // The closing quote must be the same sign as the opening one, so the other kind may stand
        // inside the value.
        const std::size_t close = declaration.find(declaration[i], i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        if (Lower(name) == "encoding") return declaration.substr(i + 1, close - i - 1);
        i = close + 1;
    }
}

std::string FromUtf16(std::string_view bytes, bool littleEndian) {
    text::FromUtf16 decoded = text::Utf16ToUtf8(bytes, littleEndian);
    switch (decoded.fault) {
        case text::FromUtf16::Fault::None:
            break;
        case text::FromUtf16::Fault::OddLength:
            Fail("the file is not valid UTF-16: it ends inside a character");
        case text::FromUtf16::Fault::HalfSurrogatePair:
            Fail("the file is not valid UTF-16: half a surrogate pair at " +
                 At(decoded.utf8, decoded.utf8.size()));
    }
    // A member of a local object is not moved from on its own in a return, so the move is spelled
    // out to spare a copy of the text.
    return std::move(decoded.utf8);
}

// `skipped` is the length of the byte-order mark before `bytes`, so the offset named is the
// file's own.
std::string CheckedUtf8(std::string_view bytes, std::size_t skipped) {
    // Jumps from one non-ASCII character to the next: NextCodePoint decodes one and moves `at`
    // past it, then AsciiRun skips the plain bytes that follow.
    for (std::size_t at = AsciiRun(bytes); at < bytes.size(); at += AsciiRun(bytes.substr(at))) {
        char32_t code = 0;
        if (!text::NextCodePoint(bytes, at, code)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(bytes[at]);
            Fail(std::string("the file is not valid UTF-8: the byte 0x") + kHex[byte >> 4] +
                 kHex[byte & 0xF] + " at " + At(bytes, at) + " (offset " +
                 std::to_string(at + skipped) +
                 "); a file in another encoding must name it in its declaration, e.g. "
                 "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>");
        }
    }
    return std::string(bytes);
}

}  // namespace

std::string DecodeToUtf8(std::string_view bytes) {
    // Comes before any decoding, so an oversized file costs no conversion.
    if (bytes.size() > kMaxPadBytes) {
        Fail("the file is " + std::to_string(bytes.size()) +
             " bytes long; Pregonix reads PAD files of up to " + std::to_string(kMaxPadBytes) +
             " bytes");
    }
    using namespace std::string_view_literals;
    // UTF-32's marks first: the little-endian one begins like UTF-16's.
    if (bytes.starts_with("\xFF\xFE\0\0"sv) || bytes.starts_with("\0\0\xFE\xFF"sv)) {
        Fail("the file's encoding UTF-32 is not one Pregonix reads");
    }
    if (bytes.starts_with("\xFF\xFE"sv)) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFE\xFF"sv)) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xEF\xBB\xBF"sv)) return CheckedUtf8(bytes.substr(3), 3);
    // UTF-16 without a mark still opens with "<?" in two-byte units.
    if (bytes.starts_with("<\0?\0"sv)) return FromUtf16(bytes, true);
    // The sv suffix keeps the NULs in the literal. As a plain C string this one would end at its
    // first byte, and every file starts with an empty string.
    if (bytes.starts_with("\0<\0?"sv)) return FromUtf16(bytes, false);

    const std::optional<std::string_view> declared = DeclaredEncoding(bytes);
    if (!declared) return CheckedUtf8(bytes, 0);
    const std::string name = Lower(*declared);
    if (name == "utf-8" || name == "utf8") return CheckedUtf8(bytes, 0);
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" || name == "latin1" ||
        name == "latin-1") {
        return text::Latin1ToUtf8(bytes);
    }
    if (name == "windows-1252" || name == "cp1252" || name == "cp-1252" || name == "x-cp1252") {
        return text::Cp1252ToUtf8(bytes);
    }
    // DeclaredEncoding found "<?xml" in single bytes, so a declaration that names UTF-16
    // contradicts the file it stands in.
    if (name.starts_with("utf-16") || name == "utf16") {
        Fail("the file's declaration names " + Shown(*declared, true) +
             ", but the file is not written in it (a UTF-16 PAD file begins with a byte-order "
             "mark)");
    }
    Fail("the file's encoding " + Shown(*declared, true) + " is not one Pregonix reads");
}
}  // namespace pregonix::pad

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/ReleaseRecord.h"

// The text functions every channel shares, so that one record gives the same text wherever
// two channels take the same field.
namespace pregonix::channel {

// Blanks trimmed around the text, CR LF and lone CR as LF, trailing blanks of each line and
// empty lines at both ends removed.
std::string Clean(std::string_view text);
// Clean, with every run of line breaks, tabs and blanks as one blank.
std::string Line(std::string_view text);

// Clean text split at empty lines; within a block, a run of lines starting "- ", "* " or "• "
// is a list (markers dropped), every other run of lines one paragraph (joined with blanks).
struct TextBlock {
    bool list = false;
    std::vector<std::string> items;  // a paragraph has one
    bool operator==(const TextBlock&) const = default;
};
std::vector<TextBlock> Blocks(std::string_view text);

// The first text that is not empty after Clean, as given; "" when none is.
std::string First(std::initializer_list<std::string_view> texts);

// The keywords split at "," and ";", trimmed, empty ones dropped; Tags also lower-cases them,
// writes inner blanks as "-" and drops later duplicates.
std::vector<std::string> Tags(std::string_view keywords);
std::vector<std::string> KeywordList(std::string_view keywords);

// The licence the channels name: the fact, else a word for the record's type (Freeware,
// Shareware, else Proprietary); nothing when both are empty.
std::optional<std::string> LicenseWord(const ReleaseRecord& record);

// The name as a package name: lower case, diacritics folded, runs of anything but a-z and 0-9
// as "-", none at either end.
std::string Slug(std::string_view name);

// The program's homepage: its information page, else the company's.
std::string Homepage(const ReleaseRecord& record);

// The installer for an architecture, or none.
const Installer* InstallerFor(const ReleaseRecord& record, std::string_view arch);

// The last path segment of a URL, query and fragment dropped ("widget13-x64.exe").
std::string UrlFileName(std::string_view url);

// Text for XML and HTML: "&", "<" and ">" as references, and in an attribute value (always in
// double quotes) the quote too; everything else, non-ASCII included, as it is.
std::string EscapeMarkup(std::string_view text, bool attribute = false);

// Characters (code points) of UTF-8 text, for limits counted in characters.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace pregonix::channel

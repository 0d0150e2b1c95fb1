#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// PAD (Portable Application Description) files: the XML download sites read. This layer works on
// bytes and Unicode text only (UTF-8 in std::string); which Pregonix field a PAD element feeds is
// the application's business.
namespace pregonix::pad {

// An element's path under XML_DIZ_INFO, e.g. "Program_Info/Program_Name".
using Path = std::string;
// Leaf elements and their text (UTF-8, entities decoded, exactly as in the file).
using Values = std::map<Path, std::string>;

// Bytes that are not a PAD file Pregonix can read; what() says why in words a user can read
// (for XML errors with the line and column).
class PadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxPadBytes = 4 * 1024 * 1024;

struct PadRead {
    std::string version;  // MASTER_PAD_VERSION as written, e.g. "3.11"; "" when missing
    // Every leaf element of the document by its path (the first one where a path repeats),
    // with its text as written: untrimmed, line breaks as they are in the file.
    Values values;
};

// Reads a PAD file of any version 1.x to 4.0 in the encoding its declaration names: UTF-8 (the
// default), UTF-16 with a byte-order mark, ISO-8859-1 or Windows-1252. No entity but XML's five
// (and character references) is expanded, and nothing is fetched: a DOCTYPE is skipped, and an
// entity it declares stays in the text as "&name;". Throws PadError for a file over
// kMaxPadBytes, bytes that are not XML (with line and column), XML whose root is not
// XML_DIZ_INFO, or an encoding it does not read. A character XML cannot hold is not XML: a
// reference to U+0000 anywhere, and any control character but in an element's value, where it
// is kept for the check to name (see FindControlCharacter).
PadRead ReadPad(std::string_view bytes);

// A control character of a value: U+0000 to U+001F but tab, line feed and carriage return,
// U+007F, or U+0080 to U+009F. Tab and line breaks are white space, which a value keeps where
// its element allows them and which a single-line field holds as blanks.
struct ControlCharacter {
    char32_t code;
    // Counted in characters from 1, in the value without the white space around it, as a
    // value is shown and checked.
    std::size_t position;
    bool operator==(const ControlCharacter&) const = default;
};
bool IsControlCharacter(char32_t code);
// The first control character of UTF-8 text; a malformed byte counts as one character.
std::optional<ControlCharacter> FindControlCharacter(std::string_view text);
// "the control character U+001B at character 12"
std::string Describe(const ControlCharacter& control);

// A value as a single-line field holds it: leading and trailing white space dropped, every run
// of white space (line breaks included) one blank.
std::string SingleLine(std::string_view text);
// A value as a multi-line field holds it: leading and trailing white space dropped, every line
// break (CR LF, CR or LF) a CR LF, the blanks and tabs that end a line dropped. A value that
// starts on a line of its own (the layout of a file that puts values on indented lines) loses
// the indentation all its lines share; an indent of its own, as in a list, stays.
std::string MultiLine(std::string_view text);

// The paths of a fresh PAD 3.11 file, in the format's order.
const std::vector<Path>& Pad311Paths();

// Writes a PAD 3.11 document, UTF-8 with its declaration, text inline. With `kept` (the bytes of
// an earlier PAD file) it is a copy of that document with the given values put in and every
// other element, attribute, comment and their order kept as they were, in the document's own
// line ends and indentation; a value equal to the document's leaves its element untouched. A
// path of `values` the document lacks is added where the 3.11 order puts it, indented like its
// neighbours. Without `kept` it is a fresh document (CR LF, tab-indented) with every element of
// Pad311Paths() in order, empty where `values` has nothing; its other paths go where the order
// puts them too (a second language after English, an element the order does not know last in
// its block). MASTER_PAD_VERSION is 3.11 and MASTER_PAD_EDITOR is `editor` in either case.
//
// Values are written as given: a line break stays the bytes it is (CR LF is not turned into
// "&#13;"), which ReadPad gives back exactly and any other XML reader sees as a line break. The
// kept document's DOCTYPE is dropped, and character references come out as the characters they
// stand for. Throws PadError when `kept` cannot be read, for a path that is not one of element
// names or a value that is not UTF-8, and for a value (given or kept) with a character XML
// cannot hold, U+0000 to U+001F but tab and line breaks: it names the element and where.
std::string WritePad(const Values& values, std::string_view kept, std::string_view editor);

// The values of the document WritePad would write, as ReadPad reads them back, for the check to
// look at before anything is written. A character XML cannot hold stays in its value here, so
// that the check can name it; a NUL is refused as by WritePad.
Values WrittenValues(const Values& values, std::string_view kept, std::string_view editor);

}  // namespace pregonix::pad

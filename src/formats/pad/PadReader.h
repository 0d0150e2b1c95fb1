#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/pad/PadValues.h"
#include "text/Control.h"

namespace pregonix::pad {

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
// is kept for the check to name (see ValueControlCharacter).
PadRead ReadPad(std::string_view bytes);

// A control character of a value: any but tab, line feed and carriage return, which are white
// space that a value keeps where its element allows them and which a single-line field holds as
// blanks. Its position counts characters in the value without the white space around it, as a
// value is shown and checked.
std::optional<text::ControlCharacter> ValueControlCharacter(std::string_view value);

// A value as a single-line field holds it: leading and trailing white space dropped, every run
// of white space (line breaks included) one blank.
std::string SingleLine(std::string_view text);
// A value as a multi-line field holds it: leading and trailing white space dropped, every line
// break (CR LF, CR or LF) a CR LF, the blanks and tabs that end a line dropped. A value that
// starts on a line of its own (the layout of a file that puts values on indented lines) loses
// the indentation all its lines share; an indent of its own, as in a list, stays.
std::string MultiLine(std::string_view text);

}  // namespace pregonix::pad

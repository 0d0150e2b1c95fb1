#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/pad/PadValues.h"

namespace pregonix::pad {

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

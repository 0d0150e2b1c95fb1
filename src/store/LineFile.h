#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/FileIo.h"

namespace pregonix::store {

// One item of a line file: its text and CR LF, also when empty or already ending in CR LF.
std::string WriteLine(std::string_view text);

// Reads a line file field by field. A field ends at a comma or a line end; leading blanks are
// skipped and trailing blanks dropped; a field that begins with a double quote runs to the next
// double quote, commas and line ends included.
//
// Bytes this program never writes are read as follows: a lone CR or a lone LF ends a line like
// CR LF does; bytes between a closing quote and the next delimiter are dropped; a quote that is
// never closed runs to the end of the file; NUL and bytes 0x80-0xFF are ordinary bytes.
class FieldReader {
  public:
    // With `doubledQuotes`, "" inside a quoted field stands for one quote (company.dat's own
    // extension; a file written by the plain rule never holds such a pair inside quotes).
    explicit FieldReader(std::string_view bytes, bool doubledQuotes = false)
        : bytes_(bytes), doubledQuotes_(doubledQuotes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }
    std::string ReadField();
    // The same field as a view into the bytes: under the plain rule every field is one run of
    // them, so nothing needs copying. Not for `doubledQuotes` readers.
    std::string_view ReadFieldView();

  private:
    bool AtLineEnd() const;
    void SkipLineEnd();
    void ConsumeDelimiter();  // the comma or line end behind a field, if any

    std::string_view bytes_;
    bool doubledQuotes_;
    std::size_t pos_ = 0;
};

// Every field of the text, in order, untouched beyond ReadField's own rules.
std::vector<std::string> ReadAllFields(std::string_view bytes);
std::vector<std::string_view> AllFieldViews(std::string_view bytes);

// The whole file as one text, line ends included.
inline std::string ReadAll(const Folder& folder, std::string_view name) {
    return ReadFileBytes(folder, name);
}

}  // namespace pregonix::store

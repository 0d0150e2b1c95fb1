#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ops/Fields.h"

// The release facts of a program version taken from its release file, without a window.
namespace pregonix::app {

// A figure too long for its field at any precision: the field is left empty rather than cut.
struct UnfitFigure {
    Field field;
    std::string figure;  // what the field would have held
    bool operator==(const UnfitFigure&) const = default;
};

// bytes (exact), kb (rounded to a whole number), mb (two decimals, fewer when the number needs
// the room) and the file name, each fitted to its program field. Windows-1252.
struct ReleaseSizes {
    std::string bytes, kb, mb, file;
    std::vector<UnfitFigure> leftEmpty;  // in the order of the fields
};

// The figures of a release file of `length` bytes; `file` is left empty.
ReleaseSizes SizesOfLength(std::uint64_t length);

// The figures and the name of a release file. Throws store::ContentError when its name is not
// one the file field can hold (a character Windows-1252 lacks, a control character, too long),
// and store::FileError when the file cannot be read.
ReleaseSizes SizesOfRelease(const std::filesystem::path& release);

// The figures and the name put into the program fields, as the sizes command, the window's
// Sizes From Release File and an installer added from its file put them.
void PutReleaseSizes(FieldTexts& texts, const ReleaseSizes& sizes);
// Whether bytes, kb and mb are all empty (blanks count as nothing), so that an installer added
// from its file may fill them.
bool HoldsNoSizes(const FieldTexts& texts);

// One line (CR LF) for each figure left empty: "kb is left empty: 1024000 is longer than its 6
// characters". Windows-1252.
std::string LeftEmptyNote(const ReleaseSizes& sizes);

// How the figures are fitted, said once for the command line's help and the window's message.
inline constexpr const char* kSizesRule =
    "bytes exact, kb rounded to a whole number, mb with two decimals, one from 100 MB on and none "
    "from 1000 MB on, so that each fits its field; a figure longer than its field at any "
    "precision leaves the field empty";

}  // namespace pregonix::app

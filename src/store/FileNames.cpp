/*
 * Decides which names may be used for files in the working folder, and builds the names of the
 * program-information and history files. Both builders trim and join their parts, refuse blank
 * ones, and then put the result through the same check that other callers can use directly. A
 * refusal leaves as a thrown FileError, so a name that is returned has passed the check.
 */
#include "store/FileNames.h"

#include <array>

#include "store/FileError.h"
#include "store/FixedText.h"

namespace pregonix::store {

namespace {

bool IsDeviceName(std::string_view name) {
    // Windows reserves these before the first full stop, blanks before it ignored.
    std::string base(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    base = UpperAscii(base);
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (const auto device : kPlain) {
        if (base == device) return true;
    }
    // "com1 .txt" is cut and upper-cased to "COM1" and so refused, while "COM10" has five
    // characters and passes.
    if (base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT"))) {
        const auto last = static_cast<unsigned char>(base[3]);
        // Digits, and the superscripts 1, 2, 3 (Windows-1252 0xB9, 0xB2, 0xB3).
        return (last >= '0' && last <= '9') || last == 0xB9 || last == 0xB2 || last == 0xB3;
    }
    return false;
}

[[noreturn]] void Refuse(std::string_view name, const char* why) {
    throw FileError(std::string(name), why);
}

}  // namespace

void CheckFileName(std::string_view name) {
    // Has to come first: back() further down is undefined on an empty view.
    if (name.empty()) Refuse(name, "the file name is empty");
    if (name == "." || name == "..") Refuse(name, "is not a valid file name");
    if (name.size() > 255) Refuse(name, "the file name is longer than 255 characters");
    for (const char ch : name) {
        // Where char is signed, a letter such as 0xE9 would be negative and be refused below as a
        // control character.
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b == 0x7F) Refuse(name, "the file name holds a control character");
        if (std::string_view("/\\").find(ch) != std::string_view::npos) {
            Refuse(name, "the file name holds a path separator (/ or \\)");
        }
        if (std::string_view("<>:\"|?*").find(ch) != std::string_view::npos) {
            Refuse(name, "the file name holds a character that file names may not hold (<>:\"|?*)");
        }
    }
    if (name.back() == ' ' || name.back() == '.') {
        Refuse(name, "the file name ends in a blank or a full stop");
    }
    if (IsDeviceName(name)) Refuse(name, "the file name is reserved for a device on Windows");
}

std::string ProgramFileName(std::string_view name, std::string_view version) {
    std::string file = Trim(name) + "_" + Trim(version) + "._PI";
    // Without either part the file would belong to no program that could be loaded again.
    if (TrimView(name).empty()) Refuse(file, "the program name is empty");
    if (TrimView(version).empty()) Refuse(file, "the version is empty");
    // The 255 limit applies to the joined name: "_" and "._PI" take five, leaving 250 for both
    // parts.
    CheckFileName(file);
    return file;
}

std::string HistoryFileName(std::string_view currentProgram) {
    std::string file = Trim(currentProgram) + ".hst";
    // Tested separately because a blank program text gives ".hst", which CheckFileName would
    // accept.
    if (TrimView(currentProgram).empty()) Refuse(file, "no program is named");
    CheckFileName(file);
    return file;
}

}  // namespace pregonix::store

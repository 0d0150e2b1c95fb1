/*
 * Turns the length and name of a release file into texts that fit the program's fields.
 * SizesOfRelease converts the name to Windows-1252 first and then hands the file's length to
 * SizesOfLength, which writes the byte, KB and MB figures and puts one that is too long into
 * leftEmpty instead of cutting it. PutReleaseSizes then carries the result into the field texts,
 * and LeftEmptyNote words the figures that were dropped. The widths come from FieldLimit, so a
 * changed limit changes the fit here too.
 */
#include "ops/ReleaseSizes.h"

#include <cstdio>

#include "store/FileError.h"
#include "store/FileIo.h"
#include "text/Control.h"
#include "text/Cp1252.h"

namespace pregonix::app {

namespace {

std::size_t Width(Field field) {
    return static_cast<std::size_t>(FieldLimit(field));
}

// The megabytes with as many decimals, two at most, as the field has room for.
std::string Megabytes(std::uint64_t length) {
    const double megabytes = static_cast<double>(length) / (1024.0 * 1024.0);
    std::string text;
    // Tries two decimals, then one, then none, and stops at the first text that fits: in a field
    // of five characters, 104857600 bytes give "100.00", which is too long, and then "100.0". When
    // even the whole number is too long it is returned uncut, and SizesOfLength records it as
    // unfit.
    for (const int decimals : {2, 1, 0}) {
        char figure[48];
        std::snprintf(figure, sizeof figure, "%.*f", decimals, megabytes);
        text = figure;
        if (text.size() <= Width(Field::appMB)) break;
    }
    return text;
}

// The name as the file field holds it, or the reason it cannot.
std::string FileFieldName(const std::filesystem::path& release) {
    const std::u8string u8 = release.filename().u8string();
    const std::string utf8(u8.begin(), u8.end());
    const std::string shown = text::Utf8ToCp1252Replacing(utf8);
    std::string name;
    // NextCodePoint moves `at` on, so the loop has no step of its own.
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        if (!text::NextCodePoint(utf8, at, code)) {
            throw store::ContentError(shown, "its name is not valid UTF-8");
        }
        const auto byte = text::UnicodeToCp1252(code);
        if (!byte) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            throw store::ContentError(shown, std::string("its name holds the character ") + hex +
                                                 ", which Windows-1252 cannot hold: the file "
                                                 "field cannot take the name");
        }
        if (text::IsControlByte(*byte)) {
            // The name is shown with the control replaced: a message never carries one raw.
            std::string named = shown;
            for (char& ch : named) {
                if (text::IsControlByte(static_cast<unsigned char>(ch))) ch = '?';
            }
            // One byte is kept for each character, so the bytes gathered so far plus one give the
            // position counted from 1.
            throw store::ContentError(named, "its name holds " + text::ControlCharacterName(*byte) +
                                                 " at position " + std::to_string(name.size() + 1) +
                                                 ", which the file field cannot take");
        }
        name.push_back(static_cast<char>(*byte));
    }
    if (name.size() > Width(Field::appFileName)) {
        throw store::ContentError(shown, "its name is " + std::to_string(name.size()) +
                                             " characters long; the file field holds at most " +
                                             std::to_string(Width(Field::appFileName)));
    }
    return name;
}

}  // namespace

ReleaseSizes SizesOfLength(std::uint64_t length) {
    ReleaseSizes sizes;
    // Adding 512 before the division rounds kb to the nearest whole number, half up: 1535 bytes
    // give 1 and 1536 give 2.
    const std::pair<Field, std::string> figures[] = {
        {Field::appBytes, std::to_string(length)},
        {Field::appKB, std::to_string((length + 512) / 1024)},
        {Field::appMB, Megabytes(length)},
    };
    // Same order as `figures`, since the shared index pairs a figure with its member.
    std::string* const fields[] = {&sizes.bytes, &sizes.kb, &sizes.mb};
    for (std::size_t i = 0; i < std::size(figures); ++i) {
        const auto& [field, figure] = figures[i];
        if (figure.size() <= Width(field)) {
            *fields[i] = figure;
        } else {
            sizes.leftEmpty.push_back({field, figure});
        }
    }
    return sizes;
}

ReleaseSizes SizesOfRelease(const std::filesystem::path& release) {
    // The name first: a file the field cannot name is refused before it is even looked at.
    std::string name = FileFieldName(release);
    ReleaseSizes sizes = SizesOfLength(store::OutsideFileLength(release));
    sizes.file = std::move(name);
    return sizes;
}

// Overwrites the four fields, so a figure left empty also clears what its field held.
void PutReleaseSizes(FieldTexts& texts, const ReleaseSizes& sizes) {
    texts[Field::appBytes] = sizes.bytes;
    texts[Field::appKB] = sizes.kb;
    texts[Field::appMB] = sizes.mb;
    texts[Field::appFileName] = sizes.file;
}

bool HoldsNoSizes(const FieldTexts& texts) {
    for (const Field field : {Field::appBytes, Field::appKB, Field::appMB}) {
        if (texts[field].find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
}

std::string LeftEmptyNote(const ReleaseSizes& sizes) {
    std::string note;
    for (const UnfitFigure& unfit : sizes.leftEmpty) {
        note += std::string(FieldRowOf(unfit.field).key) + " is left empty: " + unfit.figure +
                " is longer than its " + std::to_string(Width(unfit.field)) + " characters\r\n";
    }
    return note;
}

}  // namespace pregonix::app

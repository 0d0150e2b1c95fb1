// ReadPad over arbitrary bytes: a PadError or a document, never another exception or a crash.
// A document it reads, written back into itself, reads back with the same values, and writing
// that again changes nothing, unless a value holds a character XML cannot hold, which the
// writer refuses and the check names; the rule check takes whatever the reader gives.
#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "formats/pad/PadCheck.h"
#include "formats/pad/PadReader.h"
#include "formats/pad/PadWriter.h"

using namespace pregonix::pad;

namespace {

constexpr std::string_view kVersion = "MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION";
constexpr std::string_view kEditor = "MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR";

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A C0 control but tab and line breaks: in UTF-8 such a byte is always that character.
bool HoldsWhatXmlCannot(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);
    PadRead read;
    try {
        read = ReadPad(bytes);
    } catch (const PadError&) {
        return 0;
    }
    for (const auto& [path, text] : read.values) {
        FUZZ_CHECK(!path.empty());
        FUZZ_CHECK(SingleLine(text).find_first_of("\t\r\n") == std::string::npos);
        const std::string lines = MultiLine(text);
        for (std::size_t at = lines.find_first_of("\r\n"); at != std::string::npos;
             at = lines.find_first_of("\r\n", at + 2)) {
            FUZZ_CHECK(lines.compare(at, 2, "\r\n") == 0);
        }
    }

    CheckPad(read.values, PadVersion::V311);
    CheckPad(read.values, PadVersion::V40);

    // The writer sets the version and the editor itself, so what the document held there is
    // never written.
    const bool unwritable = std::any_of(read.values.begin(), read.values.end(), [](const auto& v) {
        return v.first != kVersion && v.first != kEditor && HoldsWhatXmlCannot(v.second);
    });
    if (unwritable) {
        bool refused = false;
        try {
            WritePad(read.values, bytes, "fuzz");
        } catch (const PadError&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return 0;
    }
    // Bytes ReadPad took are a document WritePad keeps; neither call may throw here.
    const std::string written = WritePad(read.values, bytes, "fuzz");
    const PadRead back = ReadPad(written);
    FUZZ_CHECK(back.version == "3.11");
    FUZZ_CHECK(back.values.at(Path(kEditor)) == "fuzz");
    for (const auto& entry : read.values) {
        const Path& path = entry.first;
        if (path == kVersion || path == kEditor) continue;
        const auto found = back.values.find(path);
        if (found != back.values.end()) {
            FUZZ_CHECK(found->second == entry.second);
            continue;
        }
        // The one value that may go: that of an empty block the version went into, e.g.
        // <MASTER_PAD_VERSION_INFO/>.
        FUZZ_CHECK(IsBlank(entry.second));
        FUZZ_CHECK(std::any_of(back.values.begin(), back.values.end(), [&](const auto& other) {
            return other.first.starts_with(path + "/");
        }));
    }
    for (const auto& [path, text] : back.values) {
        FUZZ_CHECK(read.values.contains(path) || path == kVersion || path == kEditor);
    }
    FUZZ_CHECK(WritePad(back.values, written, "fuzz") == written);
    return 0;
}

// The winget reader and check over arbitrary bytes, split at NUL into up to three files: a
// ChannelError or a read, never another exception or a crash. What a read gives, exported
// without an error, reads back and exports again to the same bytes.
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "formats/channel/Finding.h"
#include "formats/winget/Winget.h"

using namespace pregonix;

namespace {

channel::ChannelFiles Files(std::string_view input) {
    channel::ChannelFiles files;
    const char* names[] = {"manifests/a/A/B/1/A.B.yaml", "manifests/a/A/B/1/A.B.installer.yaml",
                           "manifests/a/A/B/1/A.B.locale.en-US.yaml"};
    std::size_t index = 0;
    std::string bytes;
    for (const char c : input) {
        if (c == '\0' && index < 2) {
            files.push_back({names[index++], std::move(bytes)});
            bytes.clear();
        } else {
            bytes += c;
        }
    }
    files.push_back({names[index], std::move(bytes)});
    return files;
}

// What a read gives, put back into a record as an import does.
channel::ReleaseRecord Applied(const channel::ChannelRead& read) {
    channel::ReleaseRecord record;
    for (const auto& [key, value] : read.fields) {
        std::string* member = key == "name"               ? &record.name
                              : key == "version"          ? &record.version
                              : key == "release"          ? &record.release
                              : key == "type"             ? &record.type
                              : key == "keywords"         ? &record.keywords
                              : key == "info-url"         ? &record.infoUrl
                              : key == "desc250"          ? &record.desc250
                              : key == "desc2000"         ? &record.desc2000
                              : key == "company.name"     ? &record.company.name
                              : key == "company.homepage" ? &record.company.homepage
                                                          : nullptr;
        FUZZ_CHECK(member != nullptr);
        *member = value;
    }
    record.facts = read.facts;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const channel::ChannelFiles files = Files(AsText(data, size));
    winget::CheckFiles(files);
    channel::ChannelRead read;
    try {
        read = winget::Read(files);
    } catch (const channel::ChannelError&) {
        return 0;
    }
    const channel::ChannelExport first = winget::Export(Applied(read));
    if (channel::HasErrors(first.findings)) return 0;
    const channel::ChannelExport second = winget::Export(Applied(winget::Read(first.files)));
    FUZZ_CHECK(second.files == first.files);
    return 0;
}

// The Chocolatey reader over arbitrary bytes, a nuspec and an install script split at the
// first '|': a ChannelError or values, never another exception or a crash. What it reads,
// exported, reads back into a record whose export is the same files; the checks take
// whatever the files hold.
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "formats/chocolatey/Chocolatey.h"

using namespace pregonix;

namespace {

channel::ReleaseRecord RecordFrom(const channel::ChannelRead& read) {
    channel::ReleaseRecord record;
    for (const auto& [key, value] : read.fields) {
        if (key == "name") record.name = value;
        if (key == "version") record.version = value;
        if (key == "info-url") record.infoUrl = value;
        if (key == "keywords") record.keywords = value;
        if (key == "desc80") record.desc80 = value;
        if (key == "desc2000") record.desc2000 = value;
        if (key == "company.name") record.company.name = value;
        if (key == "company.contact") record.company.contact = value;
    }
    record.facts = read.facts;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitInput(AsText(data, size), 2);
    channel::ChannelFiles files = {{"fuzz.nuspec", parts[0]}};
    if (!parts[1].empty()) files.push_back({"tools/chocolateyinstall.ps1", parts[1]});
    channel::ChannelRead read;
    try {
        read = chocolatey::Read(files);
    } catch (const channel::ChannelError&) {
        return 0;
    }
    (void)chocolatey::CheckFiles(files);

    const channel::ChannelExport first = chocolatey::Export(RecordFrom(read));
    FUZZ_CHECK(first.files.size() == 2);
    channel::ChannelRead again;
    try {
        again = chocolatey::Read(first.files);
    } catch (const channel::ChannelError&) {
        // Only a character XML cannot carry keeps an export from reading back, and the
        // checks name it.
        FUZZ_CHECK(channel::HasErrors(first.findings));
        return 0;
    }
    const channel::ChannelExport second = chocolatey::Export(RecordFrom(again));
    FUZZ_CHECK(second.files == first.files);
    (void)chocolatey::CheckFiles(first.files);
    return 0;
}

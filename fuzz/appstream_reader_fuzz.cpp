// The metainfo reader over arbitrary bytes: a ChannelError or what the file holds, never another
// exception or a crash; the rules take any file. A record made of what it read exports a file
// that reads back into the same record, so exporting that again changes nothing, unless the
// first export already had an error (a value the file cannot hold).
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "formats/appstream/Appstream.h"

using namespace pregonix;

namespace {

channel::ReleaseRecord RecordOf(const channel::ChannelRead& read) {
    channel::ReleaseRecord record;
    for (const auto& [key, value] : read.fields) {
        std::string* const target = key == "name"             ? &record.name
                                    : key == "desc45"         ? &record.desc45
                                    : key == "desc2000"       ? &record.desc2000
                                    : key == "company.name"   ? &record.company.name
                                    : key == "info-url"       ? &record.infoUrl
                                    : key == "keywords"       ? &record.keywords
                                    : key == "screenshot-url" ? &record.screenshotUrl
                                    : key == "version"        ? &record.version
                                    : key == "release"        ? &record.release
                                    : key == "type"           ? &record.type
                                                              : nullptr;
        FUZZ_CHECK(target != nullptr);
        *target = value;
    }
    record.facts = read.facts;
    if (!record.release.empty()) {
        record.releases = {
            {record.version, record.release, read.facts.releaseNotes, read.facts.releaseNotesUrl}};
    }
    record.today = "2026-01-01";
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);
    const channel::ChannelFiles files = {{"fuzz.metainfo.xml", std::string(bytes)}};
    appstream::CheckFiles(files);
    channel::ChannelRead read;
    try {
        read = appstream::Read(files);
    } catch (const channel::ChannelError&) {
        return 0;
    }
    const channel::ChannelExport first = appstream::Export(RecordOf(read));
    FUZZ_CHECK(first.files.size() == 1);
    channel::ChannelRead again;
    try {
        again = appstream::Read(first.files);
    } catch (const channel::ChannelError&) {
        FUZZ_CHECK(channel::HasErrors(first.findings));
        return 0;
    }
    const channel::ChannelExport second = appstream::Export(RecordOf(again));
    FUZZ_CHECK(second.files == first.files);
    return 0;
}

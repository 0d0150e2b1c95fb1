// The Scoop manifest reader over arbitrary bytes: a ChannelError or what the manifest holds,
// never another exception or a crash; the check takes the same bytes without throwing. What
// it reads, exported and read again, exports to the same bytes a second time.
#include <string>
#include <string_view>
#include <utility>

#include "FuzzInput.h"
#include "formats/scoop/Scoop.h"

using namespace pregonix;

namespace {

channel::ReleaseRecord RecordOf(const channel::ChannelRead& read) {
    channel::ReleaseRecord record;
    record.name = "Fuzz";
    record.type = "Freeware";
    const std::pair<std::string_view, std::string channel::ReleaseRecord::*> keys[] = {
        {"name", &channel::ReleaseRecord::name},
        {"version", &channel::ReleaseRecord::version},
        {"desc45", &channel::ReleaseRecord::desc45},
        {"info-url", &channel::ReleaseRecord::infoUrl},
        {"pad-xml-url", &channel::ReleaseRecord::padXmlUrl},
        {"type", &channel::ReleaseRecord::type},
    };
    for (const auto& [key, value] : read.fields) {
        bool known = false;
        for (const auto& [name, member] : keys) {
            if (name == key) {
                record.*member = value;
                known = true;
            }
        }
        FUZZ_CHECK(known);
    }
    record.facts = read.facts;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(AsText(data, size));
    const channel::ChannelFiles files = {{"bucket/fuzz.json", bytes}};
    scoop::CheckFiles(files);
    scoop::Recognises(files[0].path, bytes);
    channel::ChannelRead read;
    try {
        read = scoop::Read(files);
    } catch (const channel::ChannelError& error) {
        FUZZ_CHECK(std::string_view(error.what()).starts_with("bucket/fuzz.json: "));
        return 0;
    }
    const channel::ChannelExport first = scoop::Export(RecordOf(read));
    FUZZ_CHECK(first.files.size() == 1);
    const channel::ChannelRead again = scoop::Read(first.files);
    channel::ReleaseRecord record = RecordOf(again);
    const channel::ChannelExport second = scoop::Export(record);
    FUZZ_CHECK(second.files.size() == 1);
    const channel::ChannelExport third = scoop::Export(RecordOf(scoop::Read(second.files)));
    FUZZ_CHECK(third.files[0].bytes == second.files[0].bytes);
    return 0;
}

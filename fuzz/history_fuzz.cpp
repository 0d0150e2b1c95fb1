// The three history readers over arbitrary history bytes.
#include "FuzzInput.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/LineFile.h"

using namespace pregonix::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);
    std::vector<std::string> fields = ReadAllFields(bytes);
    for (auto& field : fields) field = Trim(field);

    const auto recorded = RecordedSites(fields);
    for (const auto& site : recorded) FUZZ_CHECK(site.size() <= size);

    const std::string site = Trim(bytes.substr(0, std::min<std::size_t>(size, 12)));
    std::size_t successes = 0;
    for (const auto& field : fields) successes += IsSuccessWith(field, site) ? 1 : 0;
    FUZZ_CHECK(successes <= fields.size());

    std::size_t listed = 0;
    for (const char* prefix : {"OK W", "OK M", "NO W", "NO M"}) {
        for (const auto& entry : SectionEntries(fields, prefix)) {
            FUZZ_CHECK(!entry.empty());
            ++listed;
        }
    }
    FUZZ_CHECK(listed <= fields.size());

    // A line built for any site is read back as one field naming that site, when the site holds
    // no comma and no line end, and starts with neither a quote nor a blank (picked sites never
    // do: they come from trimmed site lines).
    const std::string text(bytes.substr(0, std::min<std::size_t>(size, 200)));
    if (text.find_first_of(",\r\n") == std::string::npos) {
        const std::string line = HistoryLine("OK", "W", Date{2000, 3, 1}, text);
        auto back = ReadAllFields(WriteLine(line));
        FUZZ_CHECK(back.size() == 1);
        const std::string trimmedSite = Trim(text);
        if (!trimmedSite.empty() && !text.starts_with('"') && !text.starts_with(' ')) {
            back[0] = Trim(back[0]);
            FUZZ_CHECK(RecordedSites(back).count(trimmedSite) == 1);
        }
    }
    return 0;
}

// ReadField over arbitrary line-file bytes: always terminates, never reads past the end, and
// every field is made of bytes of the input.
#include "FuzzInput.h"
#include "store/LineFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);
    pregonix::store::FieldReader reader(bytes);
    std::size_t fields = 0;
    std::size_t total = 0;
    while (!reader.AtEnd()) {
        const std::string field = reader.ReadField();
        total += field.size();
        FUZZ_CHECK(++fields <= size + 1);  // each field consumes at least one byte
    }
    FUZZ_CHECK(total <= size);
    // Reading a line written by WriteLine of a text without comma, quote, blanks or line ends
    // gives the text back.
    std::string plain;
    for (const char c : bytes) {
        if (c != ',' && c != '"' && c != ' ' && c != '\r' && c != '\n') plain += c;
    }
    const auto back = pregonix::store::ReadAllFields(pregonix::store::WriteLine(plain));
    FUZZ_CHECK(back.size() == 1 && back[0] == plain);
    return 0;
}

#include "store/LineFile.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pregonix::store {

namespace {

// The position of the next comma, CR or LF from `at`, or the end. Eight bytes are tested at a
// time: a byte of w equal to c is a zero byte of w ^ (c in every byte), and the lowest zero byte
// is the lowest high bit of (v - 0x01...) & ~v & 0x80... (exact for the lowest one).
std::size_t FindDelimiter(std::string_view bytes, std::size_t at) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
#if defined(__SSE2__)
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (at < size && size - at >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, comma), _mm_cmpeq_epi8(block, cr)),
                         _mm_cmpeq_epi8(block, lf));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
        at += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull;
        constexpr std::uint64_t kHighs = 0x8080808080808080ull;
        const auto zeroBytes = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
        while (at < size && size - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, sizeof word);
            const std::uint64_t hits = zeroBytes(word ^ (kOnes * ',')) |
                                       zeroBytes(word ^ (kOnes * '\r')) |
                                       zeroBytes(word ^ (kOnes * '\n'));
            if (hits != 0) return at + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            at += 8;
        }
    }
    // The last bytes, and every byte where the word trick does not apply.
    while (at < size) {
        const auto c = static_cast<unsigned char>(data[at]);
        if (c <= ',' && (c == ',' || c == '\r' || c == '\n')) break;
        ++at;
    }
    return at;
}

}  // namespace

std::string WriteLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text);
    line.append("\r\n");
    return line;
}

bool FieldReader::AtLineEnd() const {
    return pos_ < bytes_.size() && (bytes_[pos_] == '\r' || bytes_[pos_] == '\n');
}

void FieldReader::SkipLineEnd() {
    if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') {
        pos_ += 2;
    } else {
        pos_ += 1;
    }
}

void FieldReader::ConsumeDelimiter() {
    if (AtEnd()) return;
    if (bytes_[pos_] == ',') {
        ++pos_;
    } else {
        SkipLineEnd();
    }
}

std::string_view FieldReader::ReadFieldView() {
    while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
    if (AtEnd()) return {};
    if (AtLineEnd()) {
        SkipLineEnd();
        return {};
    }
    if (bytes_[pos_] == '"') {
        const std::size_t start = pos_ + 1;
        const std::size_t close = bytes_.find('"', start);
        if (close == std::string_view::npos) {
            pos_ = bytes_.size();
            return bytes_.substr(start);
        }
        pos_ = FindDelimiter(bytes_, close + 1);
        ConsumeDelimiter();
        return bytes_.substr(start, close - start);
    }
    const std::size_t start = pos_;
    pos_ = FindDelimiter(bytes_, pos_);
    std::string_view field = bytes_.substr(start, pos_ - start);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    ConsumeDelimiter();
    return field;
}

std::string FieldReader::ReadField() {
    std::size_t at = pos_;
    while (at < bytes_.size() && bytes_[at] == ' ') ++at;
    // Only a quoted field of a doubled-quotes reader is not one run of the bytes.
    if (!doubledQuotes_ || at >= bytes_.size() || bytes_[at] != '"') {
        return std::string(ReadFieldView());
    }
    std::string field;
    ++at;
    while (at < bytes_.size()) {
        const std::size_t quote = bytes_.find('"', at);
        if (quote == std::string_view::npos) break;
        field.append(bytes_.substr(at, quote - at));
        if (quote + 1 < bytes_.size() && bytes_[quote + 1] == '"') {
            field += '"';
            at = quote + 2;
            continue;
        }
        pos_ = FindDelimiter(bytes_, quote + 1);
        ConsumeDelimiter();
        return field;
    }
    // Never closed: the field runs to the end.
    if (at < bytes_.size()) field.append(bytes_.substr(at));
    pos_ = bytes_.size();
    return field;
}

std::vector<std::string_view> AllFieldViews(std::string_view bytes) {
    std::vector<std::string_view> fields;
    FieldReader reader(bytes);
    while (!reader.AtEnd()) fields.push_back(reader.ReadFieldView());
    return fields;
}

std::vector<std::string> ReadAllFields(std::string_view bytes) {
    std::vector<std::string> fields;
    FieldReader reader(bytes);
    while (!reader.AtEnd()) fields.push_back(reader.ReadField());
    return fields;
}

}  // namespace pregonix::store

#include "store/LineFile.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pregonix::store {

namespace {

// The position of the next comma, CR or LF from `at`, or the end. Eight bytes are tested at a
// time: a byte of w equal to c is a zero byte of w ^ (c in every byte), and the lowest zero byte
// is the lowest high bit of (v - 0x01...) & ~v & 0x80... (exact for the lowest one).
std::size_t FindDelimiter(std::string_view bytes, std::size_t at) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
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

std::string FieldReader::ReadField() {
    while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
    if (AtEnd()) return {};
    if (AtLineEnd()) {
        SkipLineEnd();
        return {};
    }
    if (bytes_[pos_] == '"') {
        std::string field;
        std::size_t at = pos_ + 1;
        std::size_t close = std::string_view::npos;
        while (at < bytes_.size()) {
            const std::size_t quote = bytes_.find('"', at);
            if (quote == std::string_view::npos) break;
            field.append(bytes_.substr(at, quote - at));
            if (doubledQuotes_ && quote + 1 < bytes_.size() && bytes_[quote + 1] == '"') {
                field += '"';
                at = quote + 2;
                continue;
            }
            close = quote;
            break;
        }
        if (close == std::string_view::npos) {
            if (at < bytes_.size()) field.append(bytes_.substr(at));
            pos_ = bytes_.size();
            return field;
        }
        pos_ = FindDelimiter(bytes_, close + 1);
        if (AtEnd()) return field;
        if (bytes_[pos_] == ',') {
            ++pos_;
        } else {
            SkipLineEnd();
        }
        return field;
    }
    const std::size_t start = pos_;
    pos_ = FindDelimiter(bytes_, pos_);
    std::string_view field = bytes_.substr(start, pos_ - start);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    if (!AtEnd()) {
        if (bytes_[pos_] == ',') {
            ++pos_;
        } else {
            SkipLineEnd();
        }
    }
    return std::string(field);
}

std::vector<std::string> ReadAllFields(std::string_view bytes) {
    std::vector<std::string> fields;
    FieldReader reader(bytes);
    while (!reader.AtEnd()) fields.push_back(reader.ReadField());
    return fields;
}

}  // namespace pregonix::store

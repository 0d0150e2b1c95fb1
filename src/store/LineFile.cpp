#include "store/LineFile.h"

namespace pregonix::store {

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
        pos_ = close + 1;
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !AtLineEnd()) ++pos_;
        if (AtEnd()) return field;
        if (bytes_[pos_] == ',') {
            ++pos_;
        } else {
            SkipLineEnd();
        }
        return field;
    }
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && !AtLineEnd()) ++pos_;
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

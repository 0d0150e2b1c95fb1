#include "ui/TextBridge.h"

#include <QSet>

#include "text/Control.h"
#include "text/Cp1252.h"

namespace pregonix::ui {

namespace {

// In the raw text of a QTextDocument this parts two paragraphs, while U+2028 is a line break
// within one.
constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kCarriageReturnSymbol = 0x240D;

// Calls `use` with each code point of `text`; an unpaired surrogate is passed as it is.
template <typename Use>
void ForEachCodePoint(QStringView text, Use use) {
    // U+1F600 is stored as the two units D83D DE00; they are passed as one code point and the
    // index skips the second. Taken singly they would give two '?' in ToCp1252 instead of one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            use(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            use(char32_t{c.unicode()});
        }
    }
}

}  // namespace

// The cast to unsigned char matters where char is signed: the euro sign's byte 0x80 would
// otherwise arrive as a negative number. One UTF-16 unit is enough for any Windows-1252 character.
QString ToQString(std::string_view cp1252) {
    QString text;
    text.reserve(static_cast<qsizetype>(cp1252.size()));
    for (const char byte : cp1252) {
        text.append(
            QChar(static_cast<char16_t>(text::Cp1252ToUnicode(static_cast<unsigned char>(byte)))));
    }
    return text;
}

std::string ToCp1252(QStringView text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    ForEachCodePoint(text, [&](char32_t code) {
        const auto byte = text::UnicodeToCp1252(code);
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
    });
    return bytes;
}

bool IsStorable(char32_t code) {
    return text::UnicodeToCp1252(code).has_value();
}

QString UnstorableCharacters(QStringView text) {
    QString found;
    QSet<char32_t> seen;
    ForEachCodePoint(text, [&](char32_t code) {
        if (IsStorable(code) || seen.contains(code)) return;
        seen.insert(code);
        if (!found.isEmpty()) found.append(u' ');
        found.append(QString::fromUcs4(&code, 1));
    });
    return found;
}

// Storability is tested first, so the later tests see only characters that have a byte. A tab
// passes for FreeText alone, a line break for Lines as well.
bool IsEnterable(char32_t code, Takes takes) {
    if (!IsStorable(code)) return false;
    if (!text::IsControlCharacter(code)) return true;
    if (takes == Takes::Line) return false;
    if (code == u'\n' || code == u'\r') return true;
    return takes == Takes::FreeText && code == u'\t';
}

QString RefusalOf(QStringView text, Takes takes) {
    QString controls;
    QSet<char32_t> seen;
    ForEachCodePoint(text, [&](char32_t code) {
        // Characters without a byte are left to UnstorableCharacters below, so that none is named
        // in both halves of the message.
        if (!IsStorable(code) || IsEnterable(code, takes) || seen.contains(code)) return;
        seen.insert(code);
        if (!controls.isEmpty()) controls.append(u' ');
        // Four hexadecimal digits, filled up with zeros: 0x1B gives "001b", and toUpper() makes
        // the whole "U+001B".
        controls.append(QString("U+%1").arg(static_cast<uint>(code), 4, 16, QChar(u'0')).toUpper());
    });
    const QString unstorable = UnstorableCharacters(text);
    QString why;
    if (!unstorable.isEmpty()) {
        why = "Pregonix stores text in Windows-1252, which has no " + unstorable;
    }
    if (!controls.isEmpty()) {
        if (!why.isEmpty()) why += "; ";
        why += takes == Takes::Line    ? "a one-line field takes no control character: "
               : takes == Takes::Lines ? "a field takes no control character but a line break: "
                                       : "the notes take no control character but a line break "
                                         "or a tab: ";
        why += controls;
    }
    return why;
}

// "a", CR LF, "b", LF, "c" becomes "a", '\n', "b", U+2028, "c". The CR LF pair is tested before
// the single bytes; otherwise its CR would show up as the symbol.
QString ToDocumentText(std::string_view cp1252) {
    QString text;
    text.reserve(static_cast<qsizetype>(cp1252.size()));
    for (std::size_t i = 0; i < cp1252.size(); ++i) {
        const char byte = cp1252[i];
        if (byte == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') {
            text.append(u'\n');
            ++i;
        } else if (byte == '\n') {
            text.append(QChar(kLineSeparator));
        } else if (byte == '\r') {
            text.append(QChar(kCarriageReturnSymbol));
        } else {
            text.append(QChar(
                static_cast<char16_t>(text::Cp1252ToUnicode(static_cast<unsigned char>(byte)))));
        }
    }
    return text;
}

std::string FromDocumentText(QStringView raw) {
    std::string bytes;
    // The extra room is for line breaks, each of which grows from one unit to two bytes; beyond
    // that the string grows by itself.
    bytes.reserve(static_cast<std::size_t>(raw.size()) + 16);
    ForEachCodePoint(raw, [&](char32_t code) {
        if (code == kParagraphSeparator || code == u'\n') {
            bytes += "\r\n";
        } else if (code == kLineSeparator) {
            bytes.push_back('\n');
        } else if (code == kCarriageReturnSymbol) {
            bytes.push_back('\r');
        } else {
            const auto byte = text::UnicodeToCp1252(code);
            bytes.push_back(byte ? static_cast<char>(*byte) : '?');
        }
    });
    return bytes;
}

QString NormalizeLineBreaks(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out.append(u'\n');
        } else if (c == QChar(kParagraphSeparator) || c == QChar(kLineSeparator)) {
            out.append(u'\n');
        } else {
            out.append(c);
        }
    }
    return out;
}

}  // namespace pregonix::ui

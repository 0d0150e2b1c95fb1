#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <QStringView>

namespace pregonix::ui {

// Windows-1252 bytes and the widgets' Unicode text meet here and nowhere else.

// Byte for byte; the five unassigned bytes become the C1 controls of the same value.
QString ToQString(std::string_view cp1252);

// Character for character. Only for text already known to be storable (every field refuses
// what is not); a character without a byte would become '?'.
std::string ToCp1252(QStringView text);

// True when Windows-1252 has a byte for the character.
bool IsStorable(char32_t code);

// The distinct characters of `text` that Windows-1252 cannot store, in order of appearance,
// separated by blanks; empty when there are none. CR and LF are storable; the editors' own
// separators U+2028 and U+2029 are not.
QString UnstorableCharacters(QStringView text);

// What a field takes besides printable characters: nothing (a one-line field), line breaks (a
// multi-line field), or line breaks and tabs (the free text of the notes).
enum class Takes { Line, Lines, FreeText };

// Whether a field that takes `takes` takes the character: Windows-1252 has a byte for it, and
// it is no control character beyond the line breaks and tabs allowed. (A control character acts
// on a terminal when the text is printed, and XML cannot carry most of them.)
bool IsEnterable(char32_t code, Takes takes);

// Why a field refuses some of `text`, naming the characters (see UnstorableCharacters; a control
// character by its code, "U+001B"); empty when it takes all of it.
QString RefusalOf(QStringView text, Takes takes);

// Multi-line fields. In the stored text lines end in CR LF; in the editor's document a CR LF is a
// paragraph break. A lone LF (a file edited elsewhere) becomes a line separator, shown as a line
// break, and a lone CR the visible symbol U+240D, so that both come back as the same byte.
QString ToDocumentText(std::string_view cp1252);
// The inverse, from QTextDocument::toRawText(): paragraph breaks become CR LF.
std::string FromDocumentText(QStringView raw);

// Pasted or dropped text: every kind of line break becomes one '\n' (a CR LF in the field).
QString NormalizeLineBreaks(QStringView text);

}  // namespace pregonix::ui

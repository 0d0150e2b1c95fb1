/*
 * Filters what the user enters into text fields down to what can be stored. In the multi-line
 * field, keys, input methods and pasted text each have their line breaks normalized and then pass
 * through Admit, which drops characters and stops at the limit given by Room. Text set through
 * SetCp1252Text bypasses that path, so it may exceed the limit.
 */
#include "ui/Fields.h"

#include <climits>

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

// Stored length of editor text: a paragraph break is CR LF.
int StoredLengthOf(QStringView text) {
    // "ab", a break and "c" give 5. Selected text marks its breaks with the paragraph separator,
    // hence both forms.
    int length = 0;
    for (const QChar c : text)
        length += (c == QChar(QChar::ParagraphSeparator) || c == u'\n') ? 2 : 1;
    return length;
}

// A key press that the editor would turn into typed text (mirrors Qt's own test).
bool TypesText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty()) return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Compared exactly, so that AltGr, which may arrive as Ctrl+Alt, still counts as typing.
    if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    const QChar first = text.front();
    return first.isPrint() || first == u'\t' || first.category() == QChar::Other_Format ||
           first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
}

}  // namespace

Cp1252Validator::Cp1252Validator(RefusalNotice notice, QObject* parent)
    : QValidator(parent), notice_(std::move(notice)) {}

QValidator::State Cp1252Validator::validate(QString& input, int& /*pos*/) const {
    const QString why = RefusalOf(input, Takes::Line);
    if (why.isEmpty()) return Acceptable;
    if (notice_) notice_(why);
    return Invalid;
}

MultiLineField::MultiLineField(int limit, Takes takes, RefusalNotice notice, QWidget* parent)
    : QPlainTextEdit(parent), limit_(limit), takes_(takes), notice_(std::move(notice)) {}

int MultiLineField::StoredLength() const {
    const QTextDocument* doc = document();
    // The document counts one closing separator, taken off first; each break between blocks then
    // adds its second character. "ab" and "c" on two lines: 5 - 1 + 2 - 1 = 5.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

std::string MultiLineField::Cp1252Text() const {
    // Raw text keeps no-break spaces, which toPlainText would turn into ordinary ones.
    return FromDocumentText(document()->toRawText());
}

void MultiLineField::SetCp1252Text(const std::string& text) {
    setPlainText(ToDocumentText(text));
}

int MultiLineField::Room() const {
    if (limit_ <= 0) return INT_MAX;
    const int freed = StoredLengthOf(textCursor().selectedText());
    // The selection counts as free because the insertion replaces it: limit 10, 9 stored and a
    // selected break leave 3. Negative when the program set a longer text.
    return limit_ - (StoredLength() - freed);
}

QString MultiLineField::Admit(const QString& text) const {
    // Judges the whole text, so refused characters beyond the limit are named too; running out of
    // room gives no notice.
    const QString why = RefusalOf(text, takes_);
    if (!why.isEmpty() && notice_) notice_(why);
    QString admitted;
    admitted.reserve(text.size());
    int room = Room();
    for (const char32_t code : text.toUcs4()) {
        if (!IsEnterable(code, takes_)) continue;
        const int cost = code == U'\n' ? 2 : 1;
        // Stops rather than skips: with room for 1, a break followed by "x" admits nothing,
        // instead of letting "x" in without its break.
        if (cost > room) break;
        room -= cost;
        admitted.append(QChar(static_cast<char16_t>(code)));
    }
    return admitted;
}

void MultiLineField::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) return QPlainTextEdit::keyPressEvent(event);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries this modifier and must count as plain Enter.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (enter && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
        if (Room() < 2) return event->accept();
        // Shift+Enter would make a line separator; every typed break is a CR LF.
        if (mods == Qt::ShiftModifier) {
            textCursor().insertBlock();
            ensureCursorVisible();
            return event->accept();
        }
        return QPlainTextEdit::keyPressEvent(event);
    }
    if (TypesText(*event)) {
        const QString typed = NormalizeLineBreaks(event->text());
        const QString admitted = Admit(typed);
        // Text admitted whole goes on to Qt's own handling; only changed text is inserted here,
        // and the event then ends.
        if (admitted != typed) {
            if (!admitted.isEmpty()) {
                QTextCursor cursor = textCursor();
                cursor.insertText(admitted);
                setTextCursor(cursor);
                ensureCursorVisible();
            }
            return event->accept();
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineField::inputMethodEvent(QInputMethodEvent* event) {
    // Text still being composed passes unfiltered, as nothing is committed yet.
    if (event->commitString().isEmpty() || isReadOnly())
        return QPlainTextEdit::inputMethodEvent(event);
    const QString committed = NormalizeLineBreaks(event->commitString());
    const QString admitted = Admit(committed);
    // Compared with the original commit string, so normalized breaks also take the filtered route.
    if (admitted == event->commitString()) return QPlainTextEdit::inputMethodEvent(event);
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(admitted, event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&filtered);
}

void MultiLineField::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || source == nullptr || !source->hasText()) return;
    const QString admitted = Admit(NormalizeLineBreaks(source->text()));
    // Inserting an empty string would still delete the selection.
    if (admitted.isEmpty()) return;
    QTextCursor cursor = textCursor();
    cursor.insertText(admitted);
    setTextCursor(cursor);
    ensureCursorVisible();
}

}  // namespace pregonix::ui

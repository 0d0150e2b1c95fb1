#pragma once

#include <functional>
#include <string>

#include <QPlainTextEdit>
#include <QValidator>

#include "ui/TextBridge.h"

namespace pregonix::ui {

// Told why a field refused what was typed or pasted, naming the characters (RefusalOf).
using RefusalNotice = std::function<void(const QString& why)>;

// Refuses any edit of a single-line field that would bring in a character Windows-1252 cannot
// store or a control character, and says which characters those were.
class Cp1252Validator final : public QValidator {
    Q_OBJECT

  public:
    Cp1252Validator(RefusalNotice notice, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    RefusalNotice notice_;
};

// A multi-line field whose text is stored as Windows-1252 with CR LF line ends. Typing, pasting,
// dropping and input-method text are admitted only as far as the field takes them: characters
// without a byte, and control characters but its line breaks (and, for free text, tabs), are
// left out and named through the notice; the character limit, 0 for none, binds the stored
// length, in which a line break counts two. Text set by the program is never cut.
class MultiLineField final : public QPlainTextEdit {
    Q_OBJECT

  public:
    MultiLineField(int limit, Takes takes, RefusalNotice notice, QWidget* parent);

    int limit() const { return limit_; }
    // The length of the text as stored.
    int StoredLength() const;

    std::string Cp1252Text() const;
    void SetCp1252Text(const std::string& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // What of `text` (line breaks as '\n') may go in at the cursor, replacing the selection.
    QString Admit(const QString& text) const;
    int Room() const;

    int limit_;
    Takes takes_;
    RefusalNotice notice_;
};

}  // namespace pregonix::ui

#pragma once

#include <functional>
#include <string>

#include <QPlainTextEdit>
#include <QValidator>

namespace pregonix::ui {

// Told the characters a field refused because Windows-1252 cannot store them.
using RefusalNotice = std::function<void(const QString& characters)>;

// Refuses any edit of a single-line field that would bring in a character Windows-1252 cannot
// store, and says which characters those were.
class Cp1252Validator final : public QValidator {
    Q_OBJECT

  public:
    Cp1252Validator(RefusalNotice notice, QObject* parent);
    State validate(QString& input, int& pos) const override;

  private:
    RefusalNotice notice_;
};

// A multi-line field whose text is stored as Windows-1252 with CR LF line ends. Typing, pasting,
// dropping and input-method text are admitted only as far as they can be stored: characters
// without a byte are left out (and named through the notice), and the character limit, 0 for
// none, binds the stored length, in which a line break counts two. Text set by the program is
// never cut.
class MultiLineField final : public QPlainTextEdit {
    Q_OBJECT

  public:
    MultiLineField(int limit, RefusalNotice notice, QWidget* parent);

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
    RefusalNotice notice_;
};

}  // namespace pregonix::ui

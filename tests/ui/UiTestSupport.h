#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMessageBox>
#include <QPoint>
#include <QString>
#include <QTimer>

#include "window/WindowOps.h"

class QListView;
class QMainWindow;
class QWidget;

namespace pregonix::uitest {

// The one QApplication of a test program, made on first use (offscreen, as CTest runs it).
void EnsureApplication();

// Processes events until `done` holds or the time is up; true when it holds.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(5));

// A modal message box as it was seen before it was answered.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the modal message boxes that open while it lives, one per answer in turn, by
// clicking the button, from a timer, as a user would; records each box it answered.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::vector<QMessageBox::StandardButton> answers);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    const std::vector<SeenBox>& seen() const { return seen_; }

  private:
    void Poll();

    std::vector<QMessageBox::StandardButton> answers_;
    std::vector<SeenBox> seen_;
    std::unique_ptr<QTimer> timer_;
};

// The top-level message boxes still open (there must be none at the end of a test).
int OpenMessageBoxes();

// A click and a double-click as the window system delivers them (a double-click arrives as
// press, release, press, double-click, release), at `pos` in the widget, its centre by default.
void Click(QWidget* widget, QPoint pos = {}, Qt::MouseButton button = Qt::LeftButton);
void DoubleClick(QWidget* widget, QPoint pos = {}, Qt::MouseButton button = Qt::LeftButton);

// A click and a double-click on a row of a list, at the row's centre.
void ClickRow(QListView* list, int row, Qt::MouseButton button = Qt::LeftButton);
void DoubleClickRow(QListView* list, int row, Qt::MouseButton button = Qt::LeftButton);

// Replaces a field's text by typing, as a user does: select all, then type; '\n' is Enter.
void Type(QWidget* field, const QString& text);

// Chooses a menu item the way a user does: a click on its title in the menu bar, then on the
// item in the menu that opens. For a title that is itself a command, the click on the title.
void ChooseMenu(QMainWindow& window, const QString& itemName);

}  // namespace pregonix::uitest

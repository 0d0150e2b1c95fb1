/*
 * Drives real Qt widgets from tests by sending mouse and key events and by letting the event loop
 * run. EnsureApplication has to come first, since no widget can exist without a QApplication. The
 * click helpers aim at a widget's window, the row helpers build on them, and ChooseMenu uses
 * WaitUntil to follow a menu as it opens and closes. BoxAnswerer works from a timer, because a
 * modal box keeps the test's own code waiting until it is closed.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace pregonix::uitest {

namespace {

// Owns the QApplication and ends it when the tests end, before the program's exit, when Qt's
// own statics are already gone.
class ApplicationEnvironment final : public ::testing::Environment {
  public:
    ApplicationEnvironment() : application_(std::make_unique<QApplication>(argc_, argv_)) {}
    void TearDown() override { application_.reset(); }

  private:
    int argc_ = 1;
    char name_[20] = "pregonix_ui_test";
    char* argv_[2] = {name_, nullptr};
    // Declared last so that argc_ and argv_ are initialised before the QApplication is built and
    // outlive it; Qt keeps referring to both.
    std::unique_ptr<QApplication> application_;
};

}  // namespace

void EnsureApplication() {
    // Makes repeated calls harmless. The first call builds the QApplication in the environment's
    // constructor, so it exists as soon as this function returns, even when called from
    // SetUpTestSuite.
    if (QApplication::instance() != nullptr) return;
    // Google Test owns environments and tears them down after the last test.
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the first wait and again before giving up, so one that
    // already holds returns true without processing any events.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QTest::qWait(10);
    }
    return true;
}

BoxAnswerer::BoxAnswerer(std::vector<QMessageBox::StandardButton> answers)
    : answers_(std::move(answers)), timer_(std::make_unique<QTimer>()) {
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
    timer_->start(20);
}

BoxAnswerer::~BoxAnswerer() {
    timer_->stop();
}

void BoxAnswerer::Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The number of boxes seen is also the index of the next answer. Once the answers are used up,
    // further boxes are left open and unrecorded.
    if (box == nullptr || !box->isVisible() || seen_.size() >= answers_.size()) return;
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    if (box->defaultButton() != nullptr)
        seen.defaultButton = box->standardButton(box->defaultButton());
    const QMessageBox::StandardButton answer = answers_[seen_.size()];
    // Recorded before the click, so that the index has already moved on if the click leads to
    // another poll.
    seen_.push_back(seen);
    QAbstractButton* button = box->button(answer);
    if (button != nullptr) {
        button->click();
    } else {
        // The box lacks the wanted button; it is closed anyway so that the code waiting on it can
        // go on, and it still counts as seen.
        box->reject();
    }
}

int OpenMessageBoxes() {
    int open = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) ++open;
    }
    return open;
}

namespace {
QPoint InWindow(QWidget* widget, QPoint pos) {
    // The point (0, 0) is a null QPoint and so means the centre. For a 40 by 20 widget placed at
    // (10, 30) in its window, the centre (19, 9) becomes (29, 39).
    if (pos.isNull()) pos = widget->rect().center();
    return widget->mapTo(widget->window(), pos);
}
}  // namespace

void Click(QWidget* widget, QPoint pos, Qt::MouseButton button) {
    // The event goes to the native window and Qt picks the widget under the point, so anything
    // covering the widget gets the click instead. The window must have been shown before, as
    // windowHandle() is null until the native window exists.
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, InWindow(widget, pos));
}

void DoubleClick(QWidget* widget, QPoint pos, Qt::MouseButton button) {
    QTest::mouseDClick(widget->window()->windowHandle(), button, {}, InWindow(widget, pos));
}

void ChooseMenu(QMainWindow& window, const QString& itemName) {
    QMenuBar* bar = window.menuBar();
    for (QAction* title : bar->actions()) {
        // Items are matched by object name, not by their visible text. A name that is not found
        // clicks nothing and reports nothing, so the caller has to check the effect.
        if (title->objectName() == itemName) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            return;
        }
        QMenu* menu = title->menu();
        if (menu == nullptr) continue;
        for (QAction* item : menu->actions()) {
            if (item->objectName() != itemName) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
            if (!WaitUntil([&] { return menu->isVisible(); })) return;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            WaitUntil([&] { return !menu->isVisible(); });
            return;
        }
    }
}

void Type(QWidget* field, const QString& text) {
    field->setFocus();
    // Deleting the selection first means that an empty text clears the field.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c == u'\n') {
            QTest::keyClick(field, Qt::Key_Return);
        } else if (c.unicode() < 0x80) {
            QTest::keyClicks(field, QString(c));
        } else {
            // A key that types a character beyond ASCII, as a keyboard layout or IME sends it.
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void ClickRow(QListView* list, int row, Qt::MouseButton button) {
    // visualRect is in viewport coordinates, hence the click on the viewport rather than on the
    // list. Nothing scrolls here, so the row must already be in view.
    Click(list->viewport(), list->visualRect(list->model()->index(row, 0)).center(), button);
}

void DoubleClickRow(QListView* list, int row, Qt::MouseButton button) {
    DoubleClick(list->viewport(), list->visualRect(list->model()->index(row, 0)).center(), button);
}

}  // namespace pregonix::uitest

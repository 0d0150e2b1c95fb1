#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTextBrowser>

class QAction;

namespace pregonix::ui {

// The guide's browser: shows local pages only. Whatever a page asks for from the network
// (an image, a style sheet) is never fetched; a link out of the guide goes to the system's
// browser instead.
class GuideBrowser final : public QTextBrowser {
    Q_OBJECT

  public:
    explicit GuideBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;

    // A page of the guide or a place in one; anything else is not shown here.
    static bool IsLocal(const QUrl& url);

  private:
    void Follow(const QUrl& url);
};

// The help window: the user's guide in a browser with Back and Forward. One window, not
// modal, so the guide can stay open beside the work it explains; Escape closes it.
class HelpWindow final : public QMainWindow {
    Q_OBJECT

  public:
    // Looks for the guide's index.html in each folder in turn.
    explicit HelpWindow(QStringList guideFolders, QWidget* parent = nullptr);

    // Where an installed Pregonix keeps its guide, then the guide of the source tree it was
    // built from.
    static QStringList DefaultGuideFolders();

    // Shows the guide, loading it the first time, and brings the window to the front.
    void ShowGuide();

    GuideBrowser* browser() const { return browser_; }

  private:
    void Load();

    QStringList folders_;
    GuideBrowser* browser_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    bool loaded_ = false;
};

}  // namespace pregonix::ui

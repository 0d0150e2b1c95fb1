#include "ui/HelpWindow.h"

#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QToolBar>

namespace pregonix::ui {

namespace {

constexpr const char* kIndex = "index.html";

// Shown when no folder holds the guide, so that the user learns where it belongs.
QString MissingGuidePage(const QStringList& folders) {
    QString places;
    for (const QString& folder : folders) {
        places += "<li>" + QDir::cleanPath(folder).toHtmlEscaped() + "</li>";
    }
    return "<html><head><title>Pregonix help</title></head><body>"
           "<h1>The user's guide is not installed</h1>"
           "<p>Pregonix looks for its guide (" +
           QString(kIndex) + ") in these folders:</p><ul>" + places +
           "</ul><p>Install Pregonix again, or copy the guide into one of them.</p></body></html>";
}

// The platform's keys for a step, and the keys every browser knows, each once: a key named
// twice would make the shortcut ambiguous, and then neither fires.
QList<QKeySequence> WithKeys(QKeySequence::StandardKey standard, const QList<QKeySequence>& more) {
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    for (const QKeySequence& key : more) {
        if (!keys.contains(key)) keys << key;
    }
    return keys;
}

}  // namespace

GuideBrowser::GuideBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Links are followed here, so that one leading out of the guide never loads in this browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &GuideBrowser::Follow);
}

bool GuideBrowser::IsLocal(const QUrl& url) {
    return url.isLocalFile() || url.scheme() == "qrc" || url.scheme().isEmpty();
}

QVariant GuideBrowser::loadResource(int type, const QUrl& name) {
    if (!IsLocal(name)) return {};
    return QTextBrowser::loadResource(type, name);
}

void GuideBrowser::Follow(const QUrl& url) {
    if (IsLocal(url)) {
        setSource(url);
    } else {
        QDesktopServices::openUrl(url);
    }
}

HelpWindow::HelpWindow(QStringList guideFolders, QWidget* parent)
    : QMainWindow(parent), folders_(std::move(guideFolders)) {
    setObjectName("HelpWindow");
    setWindowTitle("Pregonix Help");
    // A window of its own beside the main window, which it neither blocks nor outlives.
    setWindowFlag(Qt::Window);
    // Closing only hides it, so the next opening finds it as it was left.
    setAttribute(Qt::WA_DeleteOnClose, false);

    browser_ = new GuideBrowser(this);
    browser_->setObjectName("HelpBrowser");
    browser_->setAccessibleName("Guide");
    setCentralWidget(browser_);

    auto* bar = addToolBar("Navigation");
    bar->setObjectName("HelpToolBar");
    bar->setMovable(false);
    back_ = bar->addAction("Back");
    back_->setObjectName("HelpBack");
    back_->setShortcuts(WithKeys(QKeySequence::Back, {QKeySequence(Qt::ALT | Qt::Key_Left),
                                                      QKeySequence(Qt::Key_Backspace)}));
    back_->setEnabled(false);
    forward_ = bar->addAction("Forward");
    forward_->setObjectName("HelpForward");
    forward_->setShortcuts(
        WithKeys(QKeySequence::Forward, {QKeySequence(Qt::ALT | Qt::Key_Right)}));
    forward_->setEnabled(false);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Pregonix Help") : title);
    });

    auto* close = new QAction("Close", this);
    close->setObjectName("HelpClose");
    close->setShortcut(Qt::Key_Escape);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);

    resize(720, 560);
}

QStringList HelpWindow::DefaultGuideFolders() {
    QStringList folders{QCoreApplication::applicationDirPath() + "/../share/doc/pregonix/guide"};
#ifdef PREGONIX_GUIDE_SOURCE_DIR
    folders << QString(PREGONIX_GUIDE_SOURCE_DIR);
#endif
    return folders;
}

void HelpWindow::Load() {
    for (const QString& folder : folders_) {
        const QFileInfo index(QDir(folder), kIndex);
        if (index.isFile()) {
            browser_->setSearchPaths({index.absolutePath()});
            browser_->setSource(QUrl::fromLocalFile(index.absoluteFilePath()));
            return;
        }
    }
    browser_->setHtml(MissingGuidePage(folders_));
    setWindowTitle("Pregonix Help");
}

void HelpWindow::ShowGuide() {
    if (!loaded_) {
        Load();
        loaded_ = true;
    }
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

}  // namespace pregonix::ui

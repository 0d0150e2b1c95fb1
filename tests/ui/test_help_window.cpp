// The help window through the real window, headless: Help > Contents and F1 open the guide,
// links inside it are followed and Back returns, links out of it go to the system's browser,
// Escape closes it, one window serves every opening, and a missing guide says where it belongs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QObject>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ui/HelpWindow.h"
#include "ui/QtMainWindow.h"

namespace pregonix {
namespace {

using uitest::ChooseMenu;
using uitest::EnsureApplication;
using uitest::OpenMessageBoxes;
using uitest::WaitUntil;

// Takes the URLs the guide hands to the system's browser.
class UrlCatcher final : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public slots:
    void Open(const QUrl& url) { opened << url; }
};

class HelpWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void TearDown() override { EXPECT_EQ(OpenMessageBoxes(), 0); }

    static QString Q(const std::filesystem::path& path) {
        return QString::fromStdU16String(path.u16string());
    }

    // A small guide of two pages, a picture of its own and one asked for from the network.
    void WriteFixtureGuide() {
        guide.Write("index.html",
                    "<html><head><title>Fixture guide</title></head><body>"
                    "<h1>First page</h1>"
                    "<p><a href=\"page2.html\">Second page of the guide</a></p>"
                    "<p><a href=\"https://example.com/outside\">A page outside the guide</a></p>"
                    "<p><img src=\"dot.png\"><img src=\"https://example.com/tracker.png\"></p>"
                    "</body></html>");
        guide.Write("page2.html",
                    "<html><head><title>Second page</title></head><body><h1>Second page</h1>"
                    "<p><a href=\"index.html\">Back to the start</a></p></body></html>");
        QImage dot(2, 2, QImage::Format_RGB32);
        dot.fill(Qt::red);
        ASSERT_TRUE(dot.save(Q(guide.path() / "dot.png")));
    }

    // The middle of the link to `href` as the browser shows it, in its viewport's coordinates.
    static QPoint LinkCentre(QTextBrowser* browser, const QString& href) {
        QTextDocument* document = browser->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.charFormat().anchorHref() != href) continue;
                QTextCursor cursor(document);
                cursor.setPosition(fragment.position() + fragment.length() / 2);
                return browser->cursorRect(cursor).center();
            }
        }
        ADD_FAILURE() << "no link to " << href.toStdString();
        return {};
    }

    static void ClickLink(QTextBrowser* browser, const QString& href) {
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, LinkCentre(browser, href));
    }

    static QString Page(const QTextBrowser* browser) { return browser->source().fileName(); }

    // Makes the window the active one, as a click on it would; a menu closing may hand the
    // activation back to the main window a moment later, so it is asked for until it holds.
    static void Activate(QWidget* window) {
        ASSERT_TRUE(WaitUntil([&] {
            if (QApplication::activeWindow() == window) return true;
            window->activateWindow();
            return false;
        }));
    }

    testing::TempFolder data;
    testing::TempFolder guide;
};

TEST_F(HelpWindowTest, ContentsAndF1OpenTheGuideInOneReusedWindowThatEscapeCloses) {
    ui::QtMainWindow window(data.path());
    // Whatever viewer this build names, the window's own guide is what is tested here.
    window.controller().UseHelpViewer("");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Not made before it is asked for.
    EXPECT_EQ(window.findChild<ui::HelpWindow*>(), nullptr);

    ChooseMenu(window, "mu_helpContents");
    auto* help = window.findChild<ui::HelpWindow*>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return help->isVisible(); }));
    EXPECT_TRUE(help->isWindow());
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->browser()->documentTitle(), "Pregonix user's guide");
    EXPECT_EQ(Page(help->browser()), "index.html");
    EXPECT_TRUE(help->browser()->toPlainText().contains("Getting started"));

    // Escape in the help window closes it; the main window goes on.
    Activate(help);
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !help->isVisible(); }));
    EXPECT_TRUE(window.isVisible());

    // F1 in the main window opens the same window again, as does Contents once more.
    Activate(&window);
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_TRUE(WaitUntil([&] { return help->isVisible(); }));
    ChooseMenu(window, "mu_helpContents");
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(window.findChildren<ui::HelpWindow*>().size(), 1);
    EXPECT_EQ(window.findChild<ui::HelpWindow*>(), help);
}

TEST_F(HelpWindowTest, LinksInsideTheGuideAreFollowedAndBackAndForwardReturn) {
    WriteFixtureGuide();
    ui::HelpWindow help({Q(guide.path())});
    help.ShowGuide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    Activate(&help);
    QTextBrowser* browser = help.browser();
    ASSERT_EQ(Page(browser), "index.html");
    auto* back = help.findChild<QToolBar*>("HelpToolBar")
                     ->widgetForAction(help.findChild<QAction*>("HelpBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isEnabled());

    ClickLink(browser, "page2.html");
    ASSERT_TRUE(WaitUntil([&] { return Page(browser) == "page2.html"; }));
    EXPECT_EQ(help.windowTitle(), "Second page");
    EXPECT_TRUE(back->isEnabled());

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(Page(browser), "index.html");
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Page(browser), "page2.html");
    QTest::keyClick(browser, Qt::Key_Backspace);
    EXPECT_EQ(Page(browser), "index.html");
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Page(browser), "index.html");
}

TEST_F(HelpWindowTest, ALinkOutOfTheGuideGoesToTheSystemBrowserAndNothingIsFetched) {
    WriteFixtureGuide();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    ui::HelpWindow help({Q(guide.path())});
    help.ShowGuide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));

    ClickLink(help.browser(), "https://example.com/outside");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("https://example.com/outside")});
    EXPECT_EQ(Page(help.browser()), "index.html");

    // The guide's own picture loads; one on the network is never asked for.
    const QUrl base = help.browser()->source();
    EXPECT_TRUE(help.browser()
                    ->loadResource(QTextDocument::ImageResource, base.resolved(QUrl("dot.png")))
                    .isValid());
    EXPECT_FALSE(
        help.browser()
            ->loadResource(QTextDocument::ImageResource, QUrl("https://example.com/tracker.png"))
            .isValid());
}

TEST_F(HelpWindowTest, AMissingGuideShowsWhereItIsLookedFor) {
    const std::filesystem::path elsewhere = guide.path() / "not-here";
    ui::HelpWindow help({Q(guide.path()), Q(elsewhere)});
    help.ShowGuide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    const QString text = help.browser()->toPlainText();
    EXPECT_TRUE(text.contains("not installed")) << text.toStdString();
    EXPECT_TRUE(text.contains(Q(guide.path()))) << text.toStdString();
    EXPECT_TRUE(text.contains(Q(elsewhere))) << text.toStdString();
    EXPECT_FALSE(help.findChild<QAction*>("HelpBack")->isEnabled());
}

}  // namespace
}  // namespace pregonix

#include "test_help_window.moc"
